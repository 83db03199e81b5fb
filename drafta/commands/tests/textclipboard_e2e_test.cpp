// Cut and paste of characters in the real program under a virtual X server: a free text is typed,
// its last two characters selected with Shift+Left and cut with Ctrl+X, the cursor taken to the
// start and the characters pasted back with Ctrl+V. Another X program (xclip) reads the clipboard
// while the program holds it: the cut characters as Unicode text and as Windows-1252 text. The
// saved drawing holds the text as edited.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/tests/e2etestsupport.h"
#include "text/paragraphe.h"

namespace fs = std::filesystem;

namespace {

class TextClipboardEndToEnd : public qv::e2e::ProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvtextclip");
    if (IsSkipped() || HasFatalFailure()) return;
    InstallMachineList();
  }
};

TEST_F(TextClipboardEndToEnd, CutCharactersReachOtherProgramsAndPasteBack) {
  if (!qv::e2e::Installed("xclip")) GTEST_SKIP() << "xclip is not installed";
  const fs::path drawing = work_ / "docs" / "clip.kxd";
  const fs::path unicode = work_ / "unicode.txt", ansi = work_ / "ansi.txt";
  const std::string steps =
      // Text > Free text; a click gives the canvas the focus, the next one places the text.
      "xdotool windowfocus --sync $win key --clearmodifiers alt+x; sleep 1; xdotool key Down Return; sleep 1.5\n"
      "xdotool mousemove --sync --window $win 600 400 click 1; sleep 1; xdotool click 1; sleep 1\n"
      "xdotool type --delay 40 'PLATE 42'; sleep 0.5\n"
      "xdotool key --delay 100 shift+Left shift+Left; sleep 0.5\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+x; sleep 1\n"
      "xclip -o -selection clipboard >'" + unicode.string() + "'\n"
      "xclip -o -selection clipboard -t 'text/plain;charset=windows-1252' >'" + ansi.string() + "'\n"
      "xdotool key Home; sleep 0.5\n"
      "xdotool windowfocus --sync $win key --clearmodifiers ctrl+v; sleep 1\n"
      "xdotool windowfocus --sync $win key ctrl+s; w=$(window '^Save As$'); sleep 1\n"
      "xdotool type '" + drawing.string() + "'; xdotool key Return\n"
      "i=0; while [ ! -e '" + drawing.string() + "' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; sleep 1\n"
      "xdotool windowfocus --sync $win key ctrl+q\n";
  const int status = RunSession("", steps, "1366x768x24");
  const std::string log = qv::e2e::Slurp(work_ / "program.log");
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(qv::e2e::Slurp(unicode), "42");
  EXPECT_EQ(qv::e2e::Slurp(ansi), "42");
  ASSERT_TRUE(fs::exists(drawing)) << log;

  CDraftaDoc back;
  ASSERT_TRUE(back.OnOpenDocument(drawing.c_str()));
  auto* layer = dynamic_cast<CCalque*>(back.GetTravail()->GetChild(0));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->GetChildCount(), 1);
  auto* text = dynamic_cast<CParagraphe*>(layer->GetChild(0)->GetChild(0));
  ASSERT_NE(text, nullptr);
  std::u16string chars(static_cast<size_t>(text->GetLength()) + 1, u'\0');
  chars.resize(static_cast<size_t>(text->GetAllText(chars.data())));
  EXPECT_EQ(chars, u"42PLATE ");
}

}  // namespace
