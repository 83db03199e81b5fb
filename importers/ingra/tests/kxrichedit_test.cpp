// The rich-edit wrapper: lines, selection and its text, character and paragraph records.
#include <gtest/gtest.h>

#include <cstring>

#include <QtWidgets/QTextEdit>

#include "kxrichedit.h"
#include "ui/app.h"

namespace {
class KXRichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    ASSERT_TRUE(edit.Create());
    // A line break takes one position: "one" is 0 to 2, "two words" 4 to 12, "three" 14 to 18, and
    // the text ends at 19.
    edit.GetHandle()->setPlainText("one\ntwo words\nthree");
  }
  KXRichEditCtrl edit;
};
}  // namespace

TEST_F(KXRichEditTest, LinesAndSelection) {
  struct Line {
    int line, index, length;
    const char* text;
  } lines[] = {{0, 0, 3, "one"}, {1, 4, 9, "two words"}, {2, 14, 5, "three"}, {3, -1, 0, ""}};
  for (const Line& l : lines) {
    SCOPED_TRACE(l.line);
    EXPECT_EQ(edit.LineIndex(l.line), l.index);
    // LineLength takes a character position, not a line number; index + 1 shows that a position
    // inside the line works as well as its start.
    if (l.index >= 0) EXPECT_EQ(edit.LineLength(l.index + 1), l.length);
    char buffer[64] = {};
    EXPECT_EQ(edit.GetLine(l.line, buffer, sizeof buffer), l.length);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(l.length)), l.text);
  }
  // The size at the start of the buffer limits the copy.
  char small[8] = {};
  EXPECT_EQ(edit.GetLine(1, small, 5), 5);
  EXPECT_EQ(std::string(small, 5), "two w");

  edit.SetSel(4, 7);
  long start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 7);
  char text[32];
  // The result is 8 for three selected characters, so it cannot serve as the length of the string.
  EXPECT_EQ(edit.GetSelText(text, sizeof text), 8);
  EXPECT_STREQ(text, "two");
  // A buffer smaller than the selection: no more than its size, still terminated.
  char two[2] = {'x', 'x'};
  EXPECT_EQ(edit.GetSelText(two, sizeof two), 2);
  EXPECT_EQ(two[0], 't');
  EXPECT_EQ(two[1], '\0');
  // An end of -1 selects up to the end of the text, read back as the real position 19.
  edit.SetSel(10, -1);
  edit.GetSel(start, end);
  EXPECT_EQ(end, 19);
}

TEST_F(KXRichEditTest, CharacterAndParagraphRecordsReadBack) {
  edit.SetSel(4, 7);
  CHARFORMAT set{};
  // Underline is in the mask but not in the effects, which asks for it to be switched off rather
  // than left as it is.
  set.dwMask = kCfmBold | kCfmSize | kCfmColor | kCfmUnderline;
  set.dwEffects = kCfmBold;
  // Heights and indents are in twips, 20 to the point: 12 x 20 = 240, and 1440 below is one inch.
  set.yHeight = 240;  // 12 points
  set.crTextColor = 0x0000ff;  // red
  EXPECT_TRUE(edit.SetSelectionCharFormat(set));
  // The call fills in the size itself; the caller's record started at zero.
  EXPECT_EQ(set.cbSize, 60u);
  CHARFORMAT got{};
  const unsigned long mask = edit.GetSelectionCharFormat(got);
  EXPECT_EQ(got.cbSize, 60u);
  // The returned mask may hold more bits than were set, so only the requested ones are compared.
  EXPECT_EQ(mask & set.dwMask, set.dwMask);
  EXPECT_EQ(got.dwEffects & (kCfmBold | kCfmUnderline | kCfeAutoColor), kCfmBold);
  EXPECT_EQ(got.yHeight, 240);
  EXPECT_EQ(got.crTextColor, 0x0000ffu);
  // The rest of the text keeps its own attributes.
  edit.SetSel(0, 1);
  CHARFORMAT plain{};
  edit.GetSelectionCharFormat(plain);
  EXPECT_EQ(plain.dwEffects & kCfmBold, 0u);

  PARAFORMAT para{};
  para.dwMask = kPfmAlignment | kPfmStartIndent | kPfmRightIndent;
  para.wAlignment = 3;
  para.dxStartIndent = 1440;
  para.dxRightIndent = 720;
  EXPECT_TRUE(edit.SetParaFormat(para));
  EXPECT_EQ(para.cbSize, 156u);
  PARAFORMAT back{};
  EXPECT_NE(edit.GetParaFormat(back) & kPfmAlignment, 0u);
  EXPECT_EQ(back.wAlignment, 3);
  EXPECT_EQ(back.dxStartIndent, 1440);
  EXPECT_EQ(back.dxRightIndent, 720);
  // The mask still names the alignment, so a value out of range makes the whole call fail.
  para.wAlignment = 9;
  EXPECT_FALSE(edit.SetParaFormat(para));
}

// A wrapper without a window answers -1, 0 or false. Copies refer to one window, and deleting the
// wrapper that created it must leave the others with a null handle, not a dangling one.
TEST(KXRichEditWindow, CopiesShareTheWindowThatGoesOnce) {
  qv::ui::EnsureApplication();
  KXRichEditCtrl none;
  EXPECT_EQ(none.LineIndex(0), -1);
  char buffer[8] = {};
  EXPECT_EQ(none.GetSelText(buffer, sizeof buffer), 0);
  CHARFORMAT f{};
  EXPECT_FALSE(none.SetDefaultCharFormat(f));
  {
    // On the heap, so that the owner can be destroyed while the copy is still in scope.
    auto* owner = new KXRichEditCtrl;
    ASSERT_TRUE(owner->Create(0, 10, 20, 300, 200, nullptr));
    KXRichEditCtrl copy;
    copy = *owner;
    EXPECT_EQ(copy.GetHandle(), owner->GetHandle());
    delete owner;  // the window goes with the first
    EXPECT_EQ(copy.GetHandle(), nullptr);
  }
}
