// The help in the real program, end to end: F1 in the main window and Help > Contents hand the
// shipped contents page to the desktop's opener (here a stand-in xdg-open first on the PATH, which
// only writes down what it is given), and no "Unable to open the help file" box shows.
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
  const std::string wait = "i=0; while [ \"$(cat '" + opened + "' 2>/dev/null | wc -l)\" -lt $n ] && [ $i -lt 150 ]; "
                           "do sleep 0.1; i=$((i+1)); done\n";
  const std::string steps =
      "xdotool windowfocus --sync $win key --clearmodifiers F1\n"
      "n=1; " + wait +
      "menu alt+h\n"
      "xdotool key --clearmodifiers c\n"
      "n=2; " + wait +
      "import -window root '" + (work_ / "after.png").string() + "'\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  const int status = RunSession("'" + drawing.string() + "'", steps);
  const std::string log = Slurp(work_ / "program.log");
  const std::string urls = Slurp(opened);
  const std::string contents = "file://" + (root_ / "LANGUAGE" / "US" / "HELP" / "index.html").string() + "\n";
  EXPECT_EQ(urls, contents + contents) << log;
  EXPECT_EQ(status, 0) << log;
}

}  // namespace
