// The help in the real program, end to end: F1 in the main window and Help > Contents show the
// shipped contents page in the program's own help window, one window for both, on a desktop whose
// browser launcher (here a stand-in xdg-open first on the PATH, which only writes down what it is
// given) is never asked; no "Unable to open the help file" box shows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/draftadoc.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Slurp;

class HelpEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvhelp");
    if (IsSkipped()) return;
    InstallMachineList();
    const fs::path bin = work_ / "fakebin";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >>'" << (work_ / "opened.log").string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (bin.string() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    if (!savedPath_.empty()) setenv("PATH", savedPath_.c_str(), 1);
    qv::e2e::ProgramTest::TearDown();
  }
  std::string savedPath_;
};

TEST_F(HelpEndToEnd, F1AndHelpContentsOpenTheShippedContentsPage) {
  const fs::path drawing = work_ / "docs" / "plate.kxd";
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
  const std::string opened = (work_ / "opened.log").string();
  const std::string counts = (work_ / "counts").string();
  const std::string steps =
      "xdotool windowfocus --sync $win key --clearmodifiers F1\n"
      "help=$(window '^Quilvar help: Contents$')\n"
      "echo f1 $(count '^Quilvar help: Contents$') >>'" + counts + "'\n"
      "import -window root '" + (work_ / "help.png").string() + "'\n"
      "xdotool windowfocus --sync $win; sleep 0.3; menu alt+h\n"
      "xdotool key --clearmodifiers c; sleep 1\n"
      "echo menu $(count '^Quilvar help') >>'" + counts + "'\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  const int status = RunSession("'" + drawing.string() + "'", steps);
  const std::string log = Slurp(work_ / "program.log");
  const std::string shown = Slurp(work_ / "counts");
  EXPECT_NE(shown.find("f1 1"), std::string::npos) << shown << log;
  EXPECT_NE(shown.find("menu 1"), std::string::npos) << "one help window\n" << shown << log;
  EXPECT_FALSE(fs::exists(opened)) << "the desktop's launcher was asked: " << Slurp(opened);
  EXPECT_EQ(log.find("Unable to open the help file"), std::string::npos) << log;
  std::error_code ec;
  fs::create_directories(QV_TEST_ARTEFACTS, ec);
  fs::copy_file(work_ / "help.png", fs::path(QV_TEST_ARTEFACTS) / "help-window.png", fs::copy_options::overwrite_existing,
                ec);
  EXPECT_EQ(status, 0) << log;
}

}  // namespace
