// The text tool (4): creating a text at a click, typing in place as one undo step per burst,
// deleting, the caret keys, and picking a text of the current layer.
#include <QtWidgets/QApplication>

#include <cstring>
#include <string>

#include "afx/cstring.h"
#include "document/textstyles.h"
#include "objects/calque.h"
#include "objects/tcolgr.h"
#include "tabletestsupport.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "tools/canvastool.h"
#include "text_fixture.h"

namespace {

std::u16string TextOf(CParagraphe* text) {
  if (!text) return u"<none>";
  std::u16string s(size_t(text->GetLength()) + 1, u'\0');
  s.resize(size_t(text->GetAllText(s.data())));
  return s;
}

class TextToolTest : public TextToolsTest {
 protected:
  void SetUp() override {
    TextToolsTest::SetUp();
    // The single-stroke fonts of the installation: texts get a layout and character boxes.
    FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF");
    savedCursorStyle_ = CursorStyle;
    for (int i = 0; i < FontGetCount(); ++i)
      if (strcasestr(FontGetName(i), "simplex")) CursorStyle.chr.font = i;
    doc->SetMode(kModeText);
    doc->SetToolValue(0);
    UseTool(4);
  }
  void TearDown() override {
    TextToolsTest::TearDown();
    CursorStyle = savedCursorStyle_;
    FontsExit();
  }
  // Characters as the keyboard types them; the burst is inserted once the queued input is handled.
  void Type(const std::u16string& s) {
    for (char16_t c : s) Char(c);
    QApplication::processEvents();
  }
  CParagraphe* Edited() { return doc->GetEditedText(); }
  int Steps() { return doc->GetUndoStack()->GetStepCount(); }
  void Caret(int anchor, int caret) { doc->SetTextSelection(anchor, caret); }
  int CaretEnd() {
    int a = 0, c = 0;
    doc->GetTextSelection(a, c);
    return c;
  }
  // A new text at (0.05, y) holding the characters.
  CParagraphe* MakeText(const std::u16string& s, double y = 0.05) {
    Click(0.05, y);
    Type(s);
    return Edited();
  }

 private:
  CTxtAttrStyle savedCursorStyle_;
};

// Done means: a click makes a text, typed characters land in it, and one undo removes the burst.
TEST_F(TextToolTest, TextTypedInPlaceIsOneUndoStepPerBurst) {
  Click(0.05, 0.05);
  ASSERT_EQ(LayerCount(), 1);
  ASSERT_NE(Edited(), nullptr);
  EXPECT_EQ(UndoText(), ": Create line text");
  EXPECT_EQ(CaretEnd(), 0);
  const int afterCreate = Steps();
  CVect3D at;
  Edited()->GetPoint(at);
  EXPECT_NEAR(at.x, 0.05, 1e-3);
  EXPECT_NEAR(at.y, 0.05, 1e-3);

  Type(u"Abc d");
  EXPECT_EQ(TextOf(Edited()), u"Abc d");
  EXPECT_EQ(CaretEnd(), 5);
  EXPECT_EQ(Steps(), afterCreate + 1);
  EXPECT_EQ(UndoText(), ": Character insertion");

  // A second burst is a step of its own, inserted at the caret.
  Caret(3, 3);
  Type(u"XY");
  EXPECT_EQ(TextOf(Edited()), u"AbcXY d");
  EXPECT_EQ(CaretEnd(), 5);

  doc->GetUndoStack()->Undo();
  EXPECT_EQ(TextOf(Edited()), u"Abc d");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(TextOf(Edited()), u"");
  EXPECT_EQ(LayerCount(), 1);
}

// A text left without a character goes, and the step that created it goes with it.
TEST_F(TextToolTest, AnEmptyTextLeftGoesWithItsCreation) {
  Click(0.05, 0.05);
  ASSERT_EQ(LayerCount(), 1);
  CObDrafta* second = nullptr;
  Click(0.15, 0.02);  // ends the editing of the first text, still empty
  ASSERT_EQ(LayerCount(), 1);
  second = LayerChild(0);
  EXPECT_EQ(Edited()->GetParent(), second);
  EXPECT_EQ(Steps(), 1);
  // A text with characters stays when it is left.
  Type(u"x");
  doc->SetEditedText(nullptr);
  EXPECT_EQ(LayerCount(), 1);
  EXPECT_EQ(Steps(), 2);
}

// Typed characters replace the selected ones; a burst still pending goes in before any other event.
TEST_F(TextToolTest, TypingReplacesTheSelectionAndFlushesBeforeOtherEvents) {
  MakeText(u"hello world");
  Caret(0, 5);
  for (char16_t c : std::u16string(u"HI")) Char(c);
  Key(36);  // Home: the burst goes in first, then the caret moves
  EXPECT_EQ(TextOf(Edited()), u"HI world");
  EXPECT_EQ(CaretEnd(), 0);
}

TEST_F(TextToolTest, CtrlPressOnEmptySpaceCreatesNothing) {
  Click(0.05, 0.05, MK_CONTROL);
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(Edited(), nullptr);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(TextToolTest, BackspaceAndTheEndOfTheText) {
  struct Case {
    const char* name;
    int anchor, caret;
    std::u16string expected;
    int caretAfter;
  } cases[] = {
      {"before the caret", 3, 3, u"abde", 2},
      {"a selection goes without moving first", 1, 3, u"ade", 1},
      {"a reversed selection too", 3, 1, u"ade", 1},
      {"nothing before the first character", 0, 0, u"abcde", 0},
  };
  double y = 0.01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeText(u"abcde", y += 0.02);
    Caret(c.anchor, c.caret);
    const int steps = Steps();
    Char(8);
    EXPECT_EQ(TextOf(Edited()), c.expected);
    EXPECT_EQ(CaretEnd(), c.caretAfter);
    EXPECT_EQ(Steps(), steps + (c.expected == u"abcde" ? 0 : 1));
    if (c.expected != u"abcde") {
      EXPECT_EQ(UndoText(), ": Delete character");
    }
    doc->SetEditedText(nullptr);
  }
}

TEST_F(TextToolTest, CaretKeys) {
  // Two lines: "ab cd" (0..4), return at 5, "efghij" (6..11), end marker at 12.
  struct Case {
    const char* name;
    int caret, key, keyFlags;
    int anchorAfter, caretAfter;
  } cases[] = {
      {"Home on the first line", 3, 36, 0, 0, 0},
      {"Home on the second line", 9, 36, 0, 6, 6},
      {"Ctrl+End", 2, 35, kToolFlagCtrl, 12, 12},
      {"End stops before the return", 1, 35, 0, 5, 5},
      {"Up on the first line does nothing", 2, 38, 0, 2, 2},
      {"Up to the same column", 8, 38, 0, 2, 2},
      {"Up to a shorter line stops before its return", 11, 38, 0, 5, 5},
      {"Down to the same column", 1, 40, 0, 7, 7},
      {"Down on the last line does nothing", 7, 40, 0, 7, 7},
      {"Left at the start stays", 0, 37, 0, 0, 0},
      {"Right stops at the end marker", 12, 39, 0, 12, 12},
      {"Ctrl+Left to the start of the word", 5, 37, kToolFlagCtrl, 3, 3},
      {"Ctrl+Right over the word and the blank", 0, 39, kToolFlagCtrl, 3, 3},
      {"Shift keeps the anchor", 3, 39, kToolFlagShift, 3, 4},
  };
  MakeText(u"ab cd\refghij");
  ASSERT_EQ(Edited()->GetLength(), 13);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Caret(c.caret, c.caret);
    SetToolKeyFlagsOverride(c.keyFlags);
    Key(c.key);
    SetToolKeyFlagsOverride(0);
    int a = 0, e = 0;
    doc->GetTextSelection(a, e);
    EXPECT_EQ(a, c.anchorAfter);
    EXPECT_EQ(e, c.caretAfter);
  }
}

// A press picks the caret on a text of the current layer; elsewhere it ends the editing and
// creates a new text there.
TEST_F(TextToolTest, PressesOnAndBesideTexts) {
  CParagraphe* first = MakeText(u"MMMM MMMM");
  ASSERT_NE(first, nullptr);
  CCube3D box;
  first->GetBox(box);
  ASSERT_FALSE(box.IsEmptyXY()) << "the text has no layout";
  const double y = (box.GetMin().y + box.GetMax().y) / 2;
  doc->SetEditedText(nullptr);
  ASSERT_EQ(Edited(), nullptr);
  Repaint();

  // Near the left end of the text: the caret goes before its first character.
  Click(box.GetMin().x + 1e-4, y);
  ASSERT_EQ(Edited(), first);
  EXPECT_EQ(CaretEnd(), 0);
  EXPECT_EQ(LayerCount(), 1);
  // Near the right end: after the last character.
  Click(box.GetMax().x - 1e-4, y);
  EXPECT_EQ(Edited(), first);
  EXPECT_EQ(CaretEnd(), 9);
  // Shift extends from the kept anchor.
  Caret(2, 2);
  Press(box.GetMin().x + 1e-4, y, MK_LBUTTON | MK_SHIFT);
  Release(box.GetMin().x + 1e-4, y, MK_SHIFT);
  int a = 0, e = 0;
  doc->GetTextSelection(a, e);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(e, 0);

  // Far away: a new text there, and the first one stays.
  Click(0.15, 0.02);
  EXPECT_EQ(LayerCount(), 2);
  ASSERT_NE(Edited(), nullptr);
  EXPECT_NE(Edited(), first);
  EXPECT_EQ(TextOf(LayerChild(0)->GetChildCount() ? static_cast<CParagraphe*>(LayerChild(0)->GetChild(0)) : nullptr),
            u"MMMM MMMM");
}

TEST_F(TextToolTest, DoubleClickSelectsTheWordAroundTheCaret) {
  MakeText(u"one two\tthree");
  struct Case {
    int caret, anchorAfter, caretAfter;
  } cases[] = {{5, 4, 7}, {4, 4, 7}, {0, 0, 3}, {13, 8, 13}, {8, 8, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    Caret(c.caret, c.caret);
    Canvas().DispatchToolEvent(kToolEventDoubleClick, 0);
    int a = 0, e = 0;
    doc->GetTextSelection(a, e);
    EXPECT_EQ(a, c.anchorAfter);
    EXPECT_EQ(e, c.caretAfter);
  }
}

// Vertical and diagonal kinds come from the tool value the command set.
TEST_F(TextToolTest, KindFromTheToolValue) {
  doc->SetToolValue(2);
  UseTool(4);
  Click(0.05, 0.05);
  ASSERT_NE(Edited(), nullptr);
  EXPECT_NEAR(Edited()->GetAngle(), -1.570796327, 1e-9);
  doc->SetEditedText(nullptr);
  doc->SetToolValue(1);
  UseTool(4);
  Click(0.1, 0.05);
  ASSERT_NE(Edited(), nullptr);
  EXPECT_EQ(Edited()->GetAngle(), 0.0);
}

}  // namespace

// In a table, Enter and Tab move the editing between the cells' laid-out texts (Shift the other
// way, Tab wrapping to the next row); Ctrl+Tab stays in the cell.
TEST_F(TextToolTest, EnterAndTabMoveBetweenTableCells) {
  CObTColGR* table = NewTwoByTwoTable();
  ASSERT_NE(table->GetCell(0, 0), nullptr);
  auto* group = new CZone;
  group->AddChild(table);
  layer->AddChild(group);
  doc->SetEditedText(table->FindCellText(0, 0, 0));
  ASSERT_EQ(TextOf(Edited()), u"0a");
  struct Step {
    int key, keys;
    const char16_t* cell;
  } steps[] = {{9, 0, u"0b"}, {9, 0, u"1a"}, {13, kToolFlagShift, u"0a"}, {13, 0, u"1a"},
               {9, kToolFlagShift, u"0b"}};
  for (const Step& s : steps) {
    SetToolKeyFlagsOverride(s.keys);
    Char(s.key);
    QApplication::processEvents();
    SetToolKeyFlagsOverride(0);
    EXPECT_EQ(TextOf(Edited()), s.cell) << s.key << " " << s.keys;
  }
  // Ctrl+Tab types a tab into the cell.
  SetToolKeyFlagsOverride(kToolFlagCtrl);
  Char(9);
  QApplication::processEvents();
  SetToolKeyFlagsOverride(0);
  EXPECT_EQ(TextOf(Edited()), u"\t0b");
}
