// "Run" in the machining dialog: the job placed by the dialog goes through the test driver (from
// the installation's bin folder) to numbered files, to a private CUPS queue and to a serial line
// (a pseudo-terminal), and the same bytes arrive on each.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>

#include <filesystem>
#include <string>

#include "job.h"
#include "jobtestsupport.h"
#include "machdlg.h"
#include "machdlg_testsupport.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/tests/cupsdfixture.h"

using machdlgtest::Request;
using machdlgtest::Root;

namespace {

class MachDlgRun : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    // The drivers of the build's installation tree.
    std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/bin", root.file("bin"));
    request.add(root, kBox, 0);
  }

  // Runs the dialog and presses "Run" once.
  void PressRun(CMachiningDlg& dlg) {
    request.give(dlg, root);
    qv::ui::RunModal(dlg, [&] {
      auto* run = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(machdlg::kIdRun));
      ASSERT_NE(run, nullptr);
      run->click();
      dlg.EndDialog(IDCANCEL);
    });
  }

  // What the test driver writes after its first line (the output folder text) for the job placed
  // on standard point 4 at (0.1, 0.2, 0): the material's upper left corner (0, 0.1, top 0.005)
  // goes there.
  static std::string Body() {
    return "L0 panel 0 axis -1 offset 0.000000\n"
           "P path 1 tool PCR-TOOL-NUMBER 0 colour -1 box 0.120000 0.130000 -0.002000 0.150000 0.160000 0.000000\n"
           "0 0.120000 0.130000 0.000000 0.000000 0.000000 0.000000\n"
           "1 0.150000 0.160000 -0.002000 0.000000 0.000000 0.000000\n"
           "255 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
  }
  static std::string Read(const std::string& path) { return Root::ReadFile(path); }

  static constexpr double kBox[6] = {0.02, 0.03, 0.003, 0.05, 0.06, 0.005};
  static constexpr const char* kMachine =
      "DLL=CutraTestDriver.dll\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\nSTDPOINT_4=0.1,0.2,0\r\n"
      "POSITION_CALAGE=4\r\n";
  Root root;
  qv::ui::ModuleScope module{"CUTRA"};
  Request request;
  qv::ui::MessageBoxRecorder boxes;
};

std::string Tail(const std::string& text) {
  const size_t eol = text.find('\n');
  return eol == std::string::npos ? std::string() : text.substr(eol + 1);
}

TEST_F(MachDlgRun, ToNumberedFiles) {
  root.machines({{"Files", std::string(kMachine) + "SENDTO=2\r\nNUMSTART=3\r\n"}});
  CMachiningDlg dlg;
  PressRun(dlg);
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : std::string());
  const std::string out = Read(root.file("PLATE.U03"));
  EXPECT_EQ(out, "; folder " + root.file("PLATE") + "\n" + Body());
  // The settings reached the machine file before the run.
  EXPECT_NE(root.read("CONFIG/MAC#0.MAH").find("SENDTO=2"), std::string::npos);
}

TEST_F(MachDlgRun, ToTheSpoolerQueue) {
  qv::test::PrivateCupsd cupsd;
  const std::string why = cupsd.Start();
  if (why.rfind("cupsd is not installed", 0) == 0) GTEST_SKIP() << why;
  ASSERT_TRUE(why.empty()) << why;
  root.machines({{"Queue", std::string(kMachine) + "SENDTO=1\r\nPORT=1\r\nPORTDESCR=q\r\n"}});
  CMachiningDlg dlg;
  PressRun(dlg);
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : std::string());
  const std::string expected = "; folder ON_PORT\n" + Body();
  EXPECT_EQ(cupsd.WaitForOutput(expected.size()), expected) << cupsd.Log();
}

TEST_F(MachDlgRun, ToTheSerialLine) {
  cutratest::PseudoTerminal line;
  ASSERT_TRUE(line.IsOpen());
  const std::string slave = line.SlaveName();
  root.machines({{"Line", std::string(kMachine) + "SENDTO=1\r\nPORT=2\r\nPORTDESCR=" + slave + "\r\n"}});
  const std::string expected = "; folder " + slave + "\n" + Body();
  line.StartReading(expected.size());
  CMachiningDlg dlg;
  PressRun(dlg);
  const std::string got = line.Received();
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : std::string());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Tail(got), Body());
}

TEST_F(MachDlgRun, OkNeverLoadsTheDriver) {
  root.machines({{"Files", std::string(kMachine) + "SENDTO=2\r\nNUMSTART=3\r\n"}});
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::RunModal(dlg, [&] {
    qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(IDOK))->click();
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(std::filesystem::exists(root.file("PLATE.U03")));
  EXPECT_NE(root.read("CONFIG/MAC#0.MAH").find("SENDTO=2"), std::string::npos);
}

TEST_F(MachDlgRun, MissingDriverIsReportedAndNothingIsWritten) {
  root.machines({{"Files", "DLL=NoSuchDriver.dll\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\nSENDTO=2\r\n"}});
  CMachiningDlg dlg;
  PressRun(dlg);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Library can't be load : NoSuchDriver.dll");
  EXPECT_FALSE(std::filesystem::exists(root.file("PLATE.U00")));
}

}  // namespace
