// The snap palette: the button order and the snap modes, the selection shown in the window, the
// keys, the grid check boxes as undo steps, its placement in POSSNAP, and a palette whose
// document has been closed.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <memory>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/grille.h"
#include "objects/travail.h"
#include "shell/snappalette.h"
#include "shell/undostack.h"
#include "shelltestroot.h"
#include "ui/app.h"
#include "win/profile.h"

namespace {

// The program's profile of the private installation (the test program has a profile of its own).
std::string Ini() { return qv::InstallRoot() + "/CONFIG/DRAFTA.INI"; }

// The index in the table is the button and the value is its mode, so button 2 stands for mode 10.
// The twelve values are 0 to 11 with each used once, which is what makes the way back unambiguous.
TEST(SnapModes, ButtonOrderAndModesConvertBothWays) {
  const int modes[12] = {7, 0, 10, 1, 2, 3, 4, 5, 6, 11, 8, 9};
  for (int b = 0; b < 12; ++b) {
    EXPECT_EQ(SnapButtonToMode(b), modes[b]) << b;
    EXPECT_EQ(SnapModeToButton(modes[b]), b) << b;
  }
  // 12 is the first value past the end for buttons and modes alike. Both functions answer -1,
  // which the palette also uses for no selection.
  for (int bad : {-1, 12, 100}) {
    EXPECT_EQ(SnapButtonToMode(bad), -1) << bad;
    EXPECT_EQ(SnapModeToButton(bad), -1) << bad;
  }
}

TEST(WindowPlacementText, AllTenFieldsOrNothing) {
  WindowPlacementRecord w;
  ASSERT_TRUE(ParseWindowPlacement("0,1,-1,-1,-1,-1,10,20,310,220", w));
  EXPECT_EQ(w.showCmd, 1u);
  EXPECT_EQ(w.left, 10);
  EXPECT_EQ(w.bottom, 220);
  EXPECT_EQ(FormatWindowPlacement(w), "0,1,-1,-1,-1,-1,10,20,310,220");
  // The bad texts cover an empty string, nine fields, an empty tenth field, a letter, a number too
  // large for 32 bits, wrong separators, an eleventh field and trailing text.
  for (const char* bad : {"", "0,1,-1,-1,-1,-1,10,20,310", "0,1,-1,-1,-1,-1,10,20,310,", "a,1,2,3,4,5,6,7,8,9",
                          "0,1,2,3,4,5,6,7,8,99999999999", "0;1;2;3;4;5;6;7;8;9", "0,1,2,3,4,5,6,7,8,9,10",
                          "0,1,2,3,4,5,6,7,8,9x"}) {
    // The record gets a recognisable value first. A parser that filled fields as it went would
    // overwrite it before finding the fault near the end of the text.
    WindowPlacementRecord untouched;
    untouched.left = 77;
    EXPECT_FALSE(ParseWindowPlacement(bad, untouched)) << bad;
    EXPECT_EQ(untouched.left, 77) << bad;
  }
}

// A view that keeps the labels of the undo steps performed in its document.
class StepView : public CView {
 public:
  // The object may be null, so it is tested before its class is asked for. The cast is only made
  // once the class is known to be an undo step.
  void OnUpdate(CView*, intptr_t hint, CObject* object) override {
    if (hint == 1 && object && object->IsKindOf(RUNTIME_CLASS(CUndoStep)))
      labels.push_back(static_cast<CUndoStep*>(object)->m_label);
  }
  std::vector<UINT> labels;
};

// A document that is the active one of a view the tests hold.
class SnapPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    doc = std::make_unique<CDraftaDoc>();
    doc->AddView(&view);
    s_active = &view;
    DocServices().activeView = [] { return s_active; };
  }
  void TearDown() override {
    // A test may already have closed the palette, which leaves slot null. The events are then run
    // while the document and the hook are still there for the closing to use.
    if (slot) slot->Destroy();
    Settle();
    DocServices().activeView = nullptr;
    s_active = nullptr;
  }
  // Closing is completed through the event queue, so tests that close the palette call this before
  // they look at slot.
  static void Settle() { QCoreApplication::processEvents(); }
  // Creates the palette only when slot is null. With a palette already there the same call toggles
  // its visibility, so calling Open twice in a row would hide it.
  CSnapPalette* Open() {
    ToggleSnapPalette(slot, doc.get());
    return slot;
  }
  QString NameLine() const { return static_cast<QLabel*>(slot->GetDlgItemWidget(CSnapPalette::kNameLine))->text(); }
  // Returns all checked buttons instead of the first, so that two buttons checked together would
  // be noticed.
  std::vector<int> CheckedButtons() const {
    std::vector<int> on;
    for (int i = 0; i < 12; ++i)
      if (static_cast<QToolButton*>(slot->GetDlgItemWidget(CSnapPalette::kFirstButton + i))->isChecked())
        on.push_back(i);
    return on;
  }
  // The key goes to a button inside the palette, as it would with the focus there. The palette
  // must therefore handle keys that arrive at its child controls.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(slot->GetDlgItemWidget(CSnapPalette::kFirstButton), &press);
  }
  // Fetch the grid anew after each change: a step replaces the grid object, so an older pointer
  // may no longer be the one in the drawing.
  CGrille* Grid() const { return doc->GetTravail()->GetGrid(); }

  ShellTestRoot installation;
  StepView view;
  std::unique_ptr<CDraftaDoc> doc;
  CSnapPalette* slot = nullptr;
  static inline CView* s_active = nullptr;
};

TEST_F(SnapPaletteTest, OpensOnTheDocumentsModeAndSelectingSetsIt) {
  // The mode is set before opening, so the palette has to read it from the document. Mode 10
  // belongs to button 2.
  doc->SetSnapMode(10);
  Open();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->GetSelected(), 2);
  EXPECT_EQ(NameLine(), "Marker");
  EXPECT_EQ(CheckedButtons(), std::vector<int>{2});

  static_cast<QToolButton*>(slot->GetDlgItemWidget(CSnapPalette::kFirstButton + 1))->click();
  EXPECT_EQ(doc->GetSnapMode(), 0);
  EXPECT_EQ(NameLine(), "Grid and guide");
  EXPECT_EQ(CheckedButtons(), std::vector<int>{1});
}

TEST_F(SnapPaletteTest, NextAndPreviousWrapAndFollowTheKeys) {
  Open();
  // Button 11 is the last, so Next goes round to button 0 with mode 7, and Previous returns to
  // button 11 with mode 9.
  slot->Select(11);
  slot->Next();
  EXPECT_EQ(slot->GetSelected(), 0);
  EXPECT_EQ(doc->GetSnapMode(), 7);
  slot->Previous();
  EXPECT_EQ(slot->GetSelected(), 11);
  EXPECT_EQ(doc->GetSnapMode(), 9);

  // Ctrl+F and Ctrl+keypad 6 step forward, Ctrl+D and Ctrl+keypad 4 step back. From 11 the
  // selection runs 0, 1, 0 and ends on 11 again.
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(slot->GetSelected(), 0);
  Key(Qt::Key_6, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(slot->GetSelected(), 1);
  Key(Qt::Key_D, Qt::ControlModifier);
  Key(Qt::Key_4, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(slot->GetSelected(), 11);
  EXPECT_EQ(NameLine(), "Base point (on one axis)");
  // The same letters without Ctrl are swallowed and change nothing.
  Key(Qt::Key_F);
  EXPECT_EQ(slot->GetSelected(), 11);
}

TEST_F(SnapPaletteTest, AnUnknownModeSelectsNoButtonAndChangesNothing) {
  doc->SetSnapMode(42);
  Open();
  EXPECT_EQ(slot->GetSelected(), -1);
  EXPECT_EQ(doc->GetSnapMode(), 42);
  EXPECT_EQ(CheckedButtons(), std::vector<int>{});
  // Next counts on from -1, so it lands on button 0 and only now replaces the unknown mode, with
  // 7.
  slot->Next();
  EXPECT_EQ(doc->GetSnapMode(), 7);
}

TEST_F(SnapPaletteTest, EachGridCheckBoxIsOneUndoStep) {
  // The two flags differ, so a check box that read the wrong one would show it at once.
  Grid()->SetActive(1);
  Grid()->SetVisible(0);
  Open();
  auto* enable = static_cast<QCheckBox*>(slot->GetDlgItemWidget(CSnapPalette::kEnableGrid));
  auto* show = static_cast<QCheckBox*>(slot->GetDlgItemWidget(CSnapPalette::kViewGrid));
  EXPECT_TRUE(enable->isChecked());
  EXPECT_FALSE(show->isChecked());
  CGrille* before = Grid();

  enable->click();
  // The step puts a changed copy of the grid in place and keeps the old object. The copy must
  // carry over the flag that was not clicked, and undo below brings the old object back by
  // address.
  EXPECT_NE(Grid(), before);
  EXPECT_EQ(Grid()->IsActive(), 0);
  EXPECT_EQ(Grid()->IsVisible(), 0);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1);
  EXPECT_EQ(view.labels, std::vector<UINT>{32835u});

  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Grid(), before);
  EXPECT_EQ(Grid()->IsActive(), 1);
  EXPECT_EQ(Grid()->IsVisible(), 0);
}

TEST_F(SnapPaletteTest, CtrlGSwitchesBothGridFlagsAndShowsThem) {
  Open();
  // Only when both flags are on does the key switch them off. Any other mix, such as active but
  // hidden, switches both on.
  const struct {
    int active, visible, after;
  } cases[] = {{1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  for (const auto& c : cases) {
    Grid()->SetActive(c.active);
    Grid()->SetVisible(c.visible);
    const int steps = doc->GetUndoStack()->GetStepCount();
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Grid()->IsActive(), c.after);
    EXPECT_EQ(Grid()->IsVisible(), c.after);
    // The stack holds at most three steps here, so the four rounds give counts of 1, 2, 3 and 3.
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), std::min(steps + 1, 3));
    EXPECT_EQ(slot->IsGridEnabled(), c.after);
    EXPECT_EQ(static_cast<QCheckBox*>(slot->GetDlgItemWidget(CSnapPalette::kViewGrid))->isChecked(), c.after == 1);
  }
}

TEST_F(SnapPaletteTest, ToggleHidesAndShowsAgainWithTheDocumentsState) {
  Open();
  ASSERT_TRUE(slot->GetWidget()->isVisible());
  CSnapPalette* first = slot;
  ToggleSnapPalette(slot, doc.get());
  EXPECT_EQ(slot, first);
  EXPECT_FALSE(slot->GetWidget()->isVisible());
  // The mode changes while the palette is hidden. Showing it again must read the document afresh,
  // and mode 11 gives button 9.
  doc->SetSnapMode(11);
  ToggleSnapPalette(slot, doc.get());
  EXPECT_TRUE(slot->GetWidget()->isVisible());
  EXPECT_EQ(NameLine(), "Intersection");
}

TEST_F(SnapPaletteTest, DoubleClickSelectsAndHidesWithoutDestroying) {
  Open();
  QWidget* button = slot->GetDlgItemWidget(CSnapPalette::kFirstButton + 4);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(button, &dbl);
  Settle();
  // The events have been run by now, so a pending destruction would already have cleared slot.
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(doc->GetSnapMode(), 2);
  EXPECT_FALSE(slot->GetWidget()->isVisible());
}

TEST_F(SnapPaletteTest, EnterEscapeAndF3CloseAndStoreThePlacement) {
  for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_F3}) {
    Open();
    slot->GetWidget()->setGeometry(40, 50, 300, 200);
    Key(key);
    Settle();
    EXPECT_EQ(slot, nullptr) << key;
    WindowPlacementRecord w;
    ASSERT_TRUE(ParseWindowPlacement(qv::ProfileGetString(Ini().c_str(), "POSSNAP", "WindowPos", "").c_str(), w)) << key;
    EXPECT_EQ(w.flags, 0u);
    // Right and bottom are stored as position plus size, 40 + 300 = 340 and 50 + 200 = 250. That
    // is one more than QRect::right() and QRect::bottom() would give.
    EXPECT_EQ(w.left, 40);
    EXPECT_EQ(w.top, 50);
    EXPECT_EQ(w.right, 340);
    EXPECT_EQ(w.bottom, 250);
  }
  // The next palette opens where the last one was.
  Open();
  EXPECT_EQ(slot->GetWidget()->geometry(), QRect(40, 50, 300, 200));
}

TEST_F(SnapPaletteTest, AnIncompletePlacementLeavesTheWindowWhereItIs) {
  // Only nine of the ten fields are there, so the whole text is refused and none of its numbers
  // may move the window.
  qv::ProfileWriteString(Ini().c_str(), "POSSNAP", "WindowPos", "0,1,-1,-1,-1,-1,5,5,400");
  Open();
  EXPECT_NE(slot->GetWidget()->geometry().topLeft(), QPoint(5, 5));
}

TEST_F(SnapPaletteTest, AfterItsDocumentIsDestroyedThePaletteActsOnTheActiveOne) {
  Open();
  doc.reset();  // the document goes while the palette stays open
  s_active = nullptr;
  slot->Select(3);  // no document at all: nothing to set, nothing touched
  slot->Refresh();
  EXPECT_EQ(slot->GetDocument(), nullptr);

  auto other = std::make_unique<CDraftaDoc>();
  CView otherView;
  other->AddView(&otherView);
  s_active = &otherView;
  // The palette has no document left, so the key makes it take the document of the active view
  // before it acts.
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(slot->GetDocument(), other.get());
  EXPECT_EQ(other->GetSnapMode(), SnapButtonToMode(slot->GetSelected()));
  // Closes the palette while the second document still exists, and clears slot so that TearDown
  // does not destroy it again.
  slot->Destroy();
  slot = nullptr;
}

}  // namespace
