/*
 * Tests the splitter from its layout arithmetic up to complete mouse drags. LayoutRowCol is
 * checked alone with plain numbers; the fixture then builds a splitter with two panes and sends it
 * synthetic mouse and key events, comparing tracker rectangles, ideal sizes and pane geometry. A
 * drag starts with a press on a bar, moves the trackers, and changes the ideal sizes when it is
 * accepted. The same arithmetic recurs throughout: a border of 2 pixels, bars of 7 and trackers 4
 * wide.
 */
#include "kxclasswindow.h"
#include "splitterkx.h"
#include "testutil.h"
#include "ui/controls.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using Info = CSplitterKX::CRowColInfo;

struct LayoutCase {
  const char* what;
  std::vector<Info> in;  // minimum, ideal (current is computed)
  int size;
  std::vector<int> expected;
};

// The gap is 7. With 300, the first entry takes 100 and the last gets 300 - 100 - 7 = 193. With
// 107 nothing would remain after the gap, so the first takes all 107; with 108 one pixel is left
// for the second. A hidden entry still costs its gap: 200 - 7 - 7 = 186. In the case with minimum
// 120, just 93 pixels remain, so that entry and the one after it get 0.
TEST(SplitterLayout, OneDirection) {
  const LayoutCase cases[] = {
      {"the last takes the rest", {{0, 100, -1}, {0, 50, -1}}, 300, {100, 193}},
      {"too little for the gap: the rest goes to the first", {{0, 100, -1}, {0, 50, -1}}, 104, {104, 0}},
      {"exactly the gap left", {{0, 100, -1}, {0, 50, -1}}, 107, {107, 0}},
      {"one more than the gap", {{0, 100, -1}, {0, 50, -1}}, 108, {100, 1}},
      {"first larger than the space", {{0, 400, -1}, {0, 50, -1}}, 300, {300, 0}},
      {"no space", {{0, 100, -1}, {0, 50, -1}}, 0, {0, 0}},
      {"negative space counts as none", {{0, 100, -1}, {0, 50, -1}}, -20, {0, 0}},
      {"below its minimum an entry is hidden", {{30, 20, -1}, {0, 0, -1}, {0, 10, -1}}, 200, {0, 0, 186}},
      {"a later entry that does not fit its minimum empties the rest",
       {{0, 100, -1}, {120, 150, -1}, {0, 10, -1}},
       200,
       {100, 0, 0}},
      {"three entries", {{0, 50, -1}, {0, 60, -1}, {0, 1, -1}}, 300, {50, 60, 176}},
  };
  for (const LayoutCase& c : cases) {
    std::vector<Info> info = c.in;
    // Works in place: the current sizes are written into the copy, and the table stays untouched.
    CSplitterKX::LayoutRowCol(info.data(), static_cast<int>(info.size()), c.size, 7);
    std::vector<int> got;
    for (const Info& e : info) got.push_back(e.nCurSize);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// A parent window with a 1 x 2 splitter at (10, 10), 304 x 204 (inside 300 x 200), and two panes.
class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    m_parent.resize(400, 300);
    ASSERT_TRUE(m_split.CreateStatic(&m_parent, 1, 2));
    m_split.Window()->setGeometry(10, 10, 304, 204);
    // The panes are children of the parent window and not of the splitter, so their geometry is in
    // the parent's coordinates.
    m_left = new QWidget(&m_parent);
    m_right = new QWidget(&m_parent);
    m_split.AttachWin(0, 0, QSize(100, 80), m_left);
    m_split.AttachWin(0, 1, QSize(50, 80), m_right);
    // Attaching records the panes and their ideal sizes; the geometry the tests compare is set up
    // by this call.
    m_split.RecalcLayout();
  }

  // Takes a point in the splitter's coordinates and delivers the event before returning, so a test
  // can check the result on its next line. A release reports no button as still held.
  void Mouse(QEvent::Type type, QPoint pt) {
    QMouseEvent e(type, QPointF(pt), QPointF(m_split.Window()->mapToGlobal(pt)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_split.Window(), &e);
  }
  void Key(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_split.Window(), &e);
  }

  // Declared before the splitter and therefore destroyed after it; the panes are its children and
  // are deleted with it.
  QWidget m_parent;
  CSplitterKX m_split;
  QWidget* m_left = nullptr;
  QWidget* m_right = nullptr;
};

TEST_F(SplitterTest, PanesAreSiblingsPlacedOverTheSplitter) {
  EXPECT_EQ(m_left->parentWidget(), &m_parent);
  // 10 for the splitter plus 2 for the border gives 12. The right pane starts at 12 + 100 + 7 =
  // 119 and is 300 - 100 - 7 = 193 wide.
  EXPECT_EQ(m_left->geometry(), QRect(12, 12, 100, 200));
  EXPECT_EQ(m_right->geometry(), QRect(119, 12, 193, 200));
  EXPECT_EQ(m_split.GetPane(0, 1), m_right);
  EXPECT_EQ(m_split.GetPane(1, 0), nullptr);
  EXPECT_EQ(m_split.IdFromRowCol(1, 2), 0xE900 + 16 + 2);
  EXPECT_TRUE(KxIsWindowOfClass(m_split.Window(), "SplitterKX"));
}

TEST_F(SplitterTest, PanesFollowWhenTheSplitterMoves) {
  // Qt holds back the move event of a hidden widget until it is shown, so the panes could not
  // follow without this.
  m_parent.show();
  m_split.Window()->move(30, 40);
  EXPECT_EQ(m_left->geometry(), QRect(32, 42, 100, 200));
  EXPECT_EQ(m_right->geometry(), QRect(139, 42, 193, 200));
}

// The inside starts at 2 and the left column is 100 wide, so the 7 pixels of the bar are x = 102
// to 108.
TEST_F(SplitterTest, HitTestFindsTheBar) {
  EXPECT_EQ(m_split.HitTest(QPoint(50, 50)), 0);     // in the left pane
  EXPECT_EQ(m_split.HitTest(QPoint(102, 50)), 201);  // first pixel of the bar
  EXPECT_EQ(m_split.HitTest(QPoint(108, 50)), 201);  // last
  EXPECT_EQ(m_split.HitTest(QPoint(109, 50)), 0);
  EXPECT_EQ(m_split.HitTest(QPoint(105, 1)), 0);     // on the border, outside the inside rectangle
}

TEST_F(SplitterTest, DraggingAColumnBarResizesTheColumns) {
  Mouse(QEvent::MouseButtonPress, QPoint(105, 50));
  ASSERT_TRUE(m_split.IsTracking());
  ASSERT_EQ(m_split.DrawnTrackers().size(), 1u);
  // The tracker is centred on the mouse: 105 less half of 4 is 103.
  EXPECT_EQ(m_split.DrawnTrackers()[0], QRect(103, 2, 4, 200));
  Mouse(QEvent::MouseMove, QPoint(150, 60));
  ASSERT_EQ(m_split.DrawnTrackers().size(), 1u);
  EXPECT_EQ(m_split.DrawnTrackers()[0], QRect(148, 2, 4, 200));  // the mouse less half the tracker
  Mouse(QEvent::MouseButtonRelease, QPoint(150, 60));

  EXPECT_FALSE(m_split.IsTracking());
  EXPECT_TRUE(m_split.DrawnTrackers().empty());
  // The tracker's left edge, one pixel back, in the pane's coordinates: 147 - 2.
  EXPECT_EQ(m_split.ColumnInfo(0).nIdealSize, 145);
  EXPECT_EQ(m_left->geometry(), QRect(12, 12, 145, 200));
  EXPECT_EQ(m_right->geometry(), QRect(12 + 145 + 7, 12, 300 - 145 - 7, 200));
}

// The tracker is held between 2 and 298 however far the mouse goes. The ideal size is still 100
// after Escape, since moving the tracker does not touch it.
TEST_F(SplitterTest, DragStopsAtTheLimitAndEscapeDropsIt) {
  const QRect before = m_left->geometry();
  Mouse(QEvent::MouseButtonPress, QPoint(105, 50));
  Mouse(QEvent::MouseMove, QPoint(1000, 50));
  ASSERT_EQ(m_split.DrawnTrackers().size(), 1u);
  EXPECT_EQ(m_split.DrawnTrackers()[0].left(), 302 - 4);  // inside right less the tracker width
  Mouse(QEvent::MouseMove, QPoint(-50, 50));
  EXPECT_EQ(m_split.DrawnTrackers()[0].left(), 2);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(m_split.IsTracking());
  EXPECT_TRUE(m_split.DrawnTrackers().empty());
  EXPECT_EQ(m_split.ColumnInfo(0).nIdealSize, 100);
  EXPECT_EQ(m_left->geometry(), before);
}

TEST_F(SplitterTest, EnterAcceptsAndDoubleClickDrops) {
  Mouse(QEvent::MouseButtonPress, QPoint(105, 50));
  Mouse(QEvent::MouseMove, QPoint(60, 50));
  Key(Qt::Key_Return);
  EXPECT_EQ(m_split.ColumnInfo(0).nIdealSize, 55);  // 60 - 2 - 1 - 2

  // The column is now 55 wide, which puts the bar at x = 57 to 63, so this press has to land there
  // and not at the old 105.
  Mouse(QEvent::MouseButtonPress, QPoint(59, 50));
  ASSERT_TRUE(m_split.IsTracking());
  Mouse(QEvent::MouseMove, QPoint(200, 50));
  Mouse(QEvent::MouseButtonDblClick, QPoint(200, 50));
  EXPECT_FALSE(m_split.IsTracking());
  EXPECT_EQ(m_split.ColumnInfo(0).nIdealSize, 55);
}

// The window that had the focus before a drag has it again afterwards, whether the drag is
// accepted or dropped; one that took the focus during the drag keeps it.
TEST_F(SplitterTest, FocusGoesBackAfterTracking) {
  auto* edit = new QLineEdit(&m_parent);
  auto* other = new QLineEdit(&m_parent);
  edit->setGeometry(0, 250, 100, 20);
  other->setGeometry(150, 250, 100, 20);
  m_parent.show();
  m_parent.activateWindow();
  // Focus can be read back from the application only while the window is active.
  QApplication::setActiveWindow(&m_parent);
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);

  Mouse(QEvent::MouseButtonPress, QPoint(105, 50));
  ASSERT_TRUE(m_split.IsTracking());
  EXPECT_EQ(QApplication::focusWidget(), m_split.Window());  // the splitter takes the keys
  Mouse(QEvent::MouseMove, QPoint(150, 60));
  Mouse(QEvent::MouseButtonRelease, QPoint(150, 60));
  EXPECT_EQ(QApplication::focusWidget(), edit);

  // The accepted drag left the column 145 wide and its bar at x = 147 to 153. Escape drops the
  // second drag, so the third can press at the same point.
  Mouse(QEvent::MouseButtonPress, QPoint(150, 50));
  ASSERT_TRUE(m_split.IsTracking());
  Key(Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), edit);

  Mouse(QEvent::MouseButtonPress, QPoint(150, 50));
  ASSERT_TRUE(m_split.IsTracking());
  other->setFocus();
  Key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), other);
}

// A change of the desktop's settings (theme, style) lays the panes out again (here: a pane moved
// away by hand is put back in its cell).
TEST_F(SplitterTest, SettingsChangeRedoesTheLayout) {
  m_parent.show();
  m_left->setGeometry(200, 200, 10, 10);
  QEvent theme(QEvent::ThemeChange);
  QCoreApplication::sendEvent(m_split.Window(), &theme);
  EXPECT_EQ(m_left->geometry(), QRect(12, 12, 100, 200));

  m_left->setGeometry(200, 200, 10, 10);
  QEvent style(QEvent::StyleChange);
  QCoreApplication::sendEvent(m_split.Window(), &style);
  EXPECT_EQ(m_left->geometry(), QRect(12, 12, 100, 200));

  // Hidden, the splitter waits for its next resize.
  m_parent.hide();
  m_left->setGeometry(200, 200, 10, 10);
  QCoreApplication::sendEvent(m_split.Window(), &theme);
  EXPECT_EQ(m_left->geometry(), QRect(200, 200, 10, 10));
}

TEST(Splitter, CrossingDragMovesBothBars) {
  qv::ui::EnsureApplication();
  QWidget parent;
  parent.resize(300, 300);
  CSplitterKX split;
  ASSERT_TRUE(split.CreateStatic(&parent, 2, 2));
  split.Window()->setGeometry(0, 0, 204, 204);
  // Filled row by row, so index 3 is the pane in row 1, column 1.
  std::vector<QWidget*> panes;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      panes.push_back(new QWidget(&parent));
      split.AttachWin(r, c, QSize(60, 70), panes.back());
    }
  split.RecalcLayout();
  // Row bar below row 0 at y 72..78, column bar right of column 0 at x 62..68.
  EXPECT_EQ(split.HitTest(QPoint(65, 75)), 301);
  EXPECT_EQ(split.HitTest(QPoint(65, 20)), 201);
  EXPECT_EQ(split.HitTest(QPoint(20, 75)), 101);

  // Tracking is started and stopped by direct calls here, so just the move arrives as an event. It
  // sets both positions at once: x = 100 gives column 95, and y = 120 gives row 115.
  split.StartTracking(301);
  EXPECT_EQ(split.DrawnTrackers().size(), 2u);
  QMouseEvent move(QEvent::MouseMove, QPointF(100, 120), QPointF(100, 120), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(split.Window(), &move);
  split.StopTracking(TRUE);
  EXPECT_EQ(split.ColumnInfo(0).nIdealSize, 100 - 2 - 1 - 2);
  EXPECT_EQ(split.RowInfo(0).nIdealSize, 120 - 2 - 1 - 2);
  EXPECT_EQ(panes[3]->geometry().topLeft(), QPoint(2 + 95 + 7, 2 + 115 + 7));
}

const qv::ui::ControlSpec kSplitControls[] = {
    {300, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, 0, "SplitterKX"},
    {301, qv::ui::Ctl::Edit, "&Left:"},
};

TEST(Splitter, TemplateControlIsBlankUntilTakenOver) {
  qv::ui::EnsureApplication();
  ASSERT_TRUE(qv::ui::IsControlClassRegistered("SplitterKX"));  // registered when the library loaded
  ASSERT_TRUE(qv::ui::IsControlClassRegistered("BulleKX"));
  QWidget host;
  qv::ui::BuiltControls built;
  ASSERT_TRUE(qv::ui::BuildControls(&host, kSplitControls, built));
  QWidget* window = built.byId.at(300);
  EXPECT_TRUE(KxIsWindowOfClass(window, "SplitterKX"));
  EXPECT_FALSE(window->autoFillBackground());

  CSplitterKX split;
  // Takes over a window that the dialog template has already built, instead of creating one as
  // CreateStatic does.
  ASSERT_TRUE(split.SubclassWindow(window));
  // Has to come before AttachWin, which needs the cells to exist.
  split.Init_Subclass(0, 1);  // a count of 0 keeps the default rows
  EXPECT_EQ(split.GetRowCount(), 1);
  EXPECT_EQ(split.GetColumnCount(), 1);
  split.Init_Subclass(3, 3);  // already set up: nothing changes
  EXPECT_EQ(split.GetColumnCount(), 1);

  QWidget* edit = built.byId.at(301);
  window->setGeometry(0, 0, 104, 54);
  split.AttachWin(0, 0, QSize(10, 10), edit);
  split.RecalcLayout();
  // The single cell takes the whole inside, 104 - 4 by 54 - 4, although the ideal size was 10 by
  // 10.
  EXPECT_EQ(edit->geometry(), QRect(2, 2, 100, 50));  // taken out of the dialog's layout, laid out here
}

}  // namespace
