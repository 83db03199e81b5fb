// The module's entry points: the hand-shake, the machine setup window and the machining dialog
// through CutraMachining, run end to end to a file, a private CUPS queue and a pseudo-terminal.
#include "cutraentry.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

#include <filesystem>
#include <string>
#include <vector>

#include "cutramodule.h"
#include "jobtestsupport.h"
#include "machdlg_testsupport.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/installroot.h"
#include "win/tests/cupsdfixture.h"

using namespace cutratest;

namespace {

TEST(CutraEntry, HandShakeWithoutLanguageFilesKeepsTheModuleTexts) {
  TempDir root;
  qv::SetInstallRoot(root.path);
  RegisterCutraStrings();
  EXPECT_EQ(BonjourCutra(), 1);
  EXPECT_EQ(CutraString(818), "Mess 18");
  EXPECT_EQ(CutraRootPath(), root.path);
  qv::SetInstallRoot("");
}

TEST(CutraEntry, SetupShowsTheMachineWindowInTheCallersUnit) {
  qv::ui::EnsureApplication();
  machdlgtest::Root root;
  root.machines({{"Mill", "DIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n"}});
  std::string title;
  int metrics = -1, unit = -1;
  {
    qv::ui::NextModal look([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      title = w->windowTitle().toStdString();
      metrics = CutraIsMetrics();
      unit = CutraGetUnit();
    });
    CutraSetup(nullptr, 1);
  }
  EXPECT_EQ(title, "Setup machine");
  EXPECT_EQ(unit, 1);
  EXPECT_EQ(metrics, 0);
  EXPECT_EQ(CutraGetUnit(), 1) << "the unit stays until the next entry";
  CutraSetUnit(0);
}

// CutraMachining with three toolpath files on layers 3, 5, 3 (three layers, in argument order):
// "Run" once, then the window closed. What the test driver writes after its first line is the
// same on every channel.
class CutraEntryMachining : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/bin", root.file("bin"));
    const double boxes[3][6] = {{0.02, 0.03, 0.003, 0.05, 0.06, 0.005},
                                {0.01, 0.01, 0.004, 0.03, 0.02, 0.005},
                                {0.04, 0.05, 0.002, 0.07, 0.08, 0.005}};
    const int layers[3] = {3, 5, 3};
    for (int i = 0; i < 3; ++i) request.add(root, boxes[i], layers[i]);
  }

  // Runs the entry point in inches; the machining window is driven as the user would.
  void RunEntry() {
    std::vector<char*> files, names;
    for (auto& s : request.files) files.push_back(s.data());
    for (auto& s : request.names) names.push_back(s.data());
    std::string job = root.file("PLATE.KXD");
    MacSetMacName("");  // the drawing forgets the machine of the last run: each run takes the default
    const double* m = request.material;
    qv::ui::NextModal act([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      metricsDuringRun = CutraIsMetrics();
      QPushButton* run = qv::ui::FindButton(w, "Run");
      ASSERT_NE(run, nullptr);
      run->click();
    });
    CutraMachining(nullptr, job.data(), 1, 3, files.data(), names.data(), request.layers.data(), m[0], m[1], m[2],
                   m[3], m[4], m[5]);
    CutraSetUnit(0);
  }

  static std::string Tail(const std::string& text) {
    const size_t eol = text.find('\n');
    return eol == std::string::npos ? std::string() : text.substr(eol + 1);
  }

  static constexpr const char* kMachine =
      "DLL=CutraTestDriver.dll\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\nSTDPOINT_4=0.1,0.2,0\r\n"
      "POSITION_CALAGE=4\r\n";
  machdlgtest::Root root;
  machdlgtest::Request request;
  qv::ui::MessageBoxRecorder boxes;
  int metricsDuringRun = -1;
};

TEST_F(CutraEntryMachining, RunsTheSameBytesToAFileAQueueAndASerialLine) {
  // File.
  root.machines({{"Files", std::string(kMachine) + "SENDTO=2\r\nNUMSTART=1\r\n"}});
  RunEntry();
  EXPECT_EQ(metricsDuringRun, 0) << "inches while the window is open";
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : std::string());
  const std::string fromFile = machdlgtest::Root::ReadFile(root.file("PLATE.U01"));
  const std::string body = Tail(fromFile);
  // Three layers: files 1 and 3 are on two different layers, as their runs of layer numbers.
  ASSERT_NE(body.find("L2 "), std::string::npos) << fromFile;
  EXPECT_EQ(body.find("L3 "), std::string::npos) << fromFile;
  EXPECT_LT(body.find("P path 1 "), body.find("P path 2 "));
  EXPECT_LT(body.find("P path 2 "), body.find("P path 3 "));

  // The spooler.
  qv::test::PrivateCupsd cupsd;
  const std::string why = cupsd.Start();
  if (why.rfind("cupsd is not installed", 0) != 0) {
    ASSERT_TRUE(why.empty()) << why;
    root.machines({{"Queue", std::string(kMachine) + "SENDTO=1\r\nPORT=1\r\nPORTDESCR=q\r\n"}});
    RunEntry();
    const std::string expected = "; folder ON_PORT\n" + body;
    EXPECT_EQ(cupsd.WaitForOutput(expected.size()), expected) << cupsd.Log();
  }

  // The serial line: a pseudo-terminal.
  PseudoTerminal line;
  ASSERT_TRUE(line.IsOpen());
  const std::string slave = line.SlaveName();
  root.machines({{"Line", std::string(kMachine) + "SENDTO=1\r\nPORT=2\r\nPORTDESCR=" + slave + "\r\n"}});
  const std::string expected = "; folder " + slave + "\n" + body;
  line.StartReading(expected.size());
  RunEntry();
  EXPECT_EQ(line.Received(), expected);
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : std::string());
}

TEST(CutraSounds, TheEndOfARunHasItsPlainWaveFile) {
  const std::string path = std::string(QV_TEST_ROOT) + "/SOUNDS/SndFinUsi.wav";
  const std::string b = ReadAll(path);
  ASSERT_GE(b.size(), 44u) << path;
  auto le32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
  };
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(le32(4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(b[20], 1) << "PCM";
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(le32(40), b.size() - 44);
  EXPECT_LT(b.size(), 64u * 1024u);
}

}  // namespace
