// The real program, end to end, asked for a new picture larger than a picture holds: with nothing
// selected the bitmap editor's button of the tool palette opens "New Image"; OK with 32768 x 32768
// pixels in 16 m colours (4 GB of pixels, once the end of the program) is refused with a message,
// the dialog staying open; Cancel then closes it, and the program quits cleanly. Screenshots are
// kept in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/draftadoc.h"
#include "shell/tests/e2etestsupport.h"

namespace fs = std::filesystem;

namespace {

class NewImageEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvnewimg");
    if (IsSkipped() || HasFatalFailure()) return;
    InstallMachineList();
  }
};

TEST_F(NewImageEndToEnd, APictureLargerThanAPictureHoldsIsRefusedWithAMessage) {
  const fs::path drawing = work_ / "docs" / "empty.kxd";
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
  const fs::path shots = work_ / "shots";
  fs::create_directories(shots);
  // The dialog opens over the middle of the screen: pixels across at (670, 230), down at (670, 258),
  // "16 m colors" at (590, 501), OK at (649, 567), Cancel at (735, 567). The refusal's box has the
  // dialog's caption: two windows of that name while it shows.
  const fs::path counts = work_ / "counts";
  const std::string steps =
      "sleep 1\n"
      "xdotool mousemove --sync 300 400 click 1; sleep 0.5\n"
      "xdotool mousemove --sync 18 429 click 1\n"
      "dlg=$(window '^New Image$'); sleep 1\n"
      "import -window root '" + (shots / "opened.png").string() + "'\n"
      "xdotool mousemove --sync 670 230 click 1 key --clearmodifiers ctrl+a type 32768\n"
      "xdotool mousemove --sync 670 258 click 1 key --clearmodifiers ctrl+a type 32768\n"
      "xdotool mousemove --sync 590 501 click 1; sleep 0.3\n"
      "import -window root '" + (shots / "typed.png").string() + "'\n"
      "xdotool mousemove --sync 649 567 click 1\n"
      "i=0; while [ \"$(count '^New Image$')\" -lt 2 ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done; sleep 0.5\n"
      "count '^New Image$' >'" + counts.string() + "'\n"
      "import -window root '" + (shots / "refused.png").string() + "'\n"
      "xdotool key --clearmodifiers Return; sleep 1\n"
      "count '^New Image$' >>'" + counts.string() + "'\n"
      "xdotool mousemove --sync 735 567 click 1; sleep 1\n"
      "count '^New Image$' >>'" + counts.string() + "'\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+q\n";
  const int status = RunSession("'" + drawing.string() + "'", steps, "1366x768x24");
  std::error_code ec;
  fs::create_directories(QV_TEST_ARTEFACTS, ec);
  for (const char* shot : {"opened.png", "typed.png", "refused.png"})
    fs::copy_file(shots / shot, fs::path(QV_TEST_ARTEFACTS) / (std::string("newimage-") + shot),
                  fs::copy_options::overwrite_existing, ec);
  ASSERT_EQ(status, 0) << qv::e2e::Slurp(work_ / "program.log");
  // The box over the open dialog, then the dialog alone, then nothing after Cancel.
  EXPECT_EQ(qv::e2e::Slurp(counts), "2\n1\n0\n");
}

}  // namespace
