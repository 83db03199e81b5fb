// The toolpath creation window, as the CAM module shows, hides and feeds it: the profile keys
// that remember whether it was open, the selection counts and the availability marks they give,
// its context menu, its placement, its layout and what Compute asks before anything is computed.
#include <QtGui/QFontMetrics>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include "cam/camwindows.h"
#include "cam/camwndcreate.h"
#include "cam/camwndlist.h"
#include "camwnd_support.h"
#include "objects/toolpath.h"
#include "shell/selectionlist.h"
#include "shell/snappalettebase.h"
#include "ui/msgbox.h"

namespace {

class CreateWindowTest : public CamWindowsTest {
 protected:
  CWCreateToolPath* Window() { return dynamic_cast<CWCreateToolPath*>(GetMainFrame()->m_pToolpathTypeWnd); }
  // The first type item of the kind under the "Available" branch, or null.
  QTreeWidgetItem* TypeItem(int kind) {
    CWCreateToolPath* w = Window();
    CPNodeTypePcr* available = w->Tree().GetAvalaibleRoot();
    for (int i = 0; available && i < available->GetNbChild(); ++i)
      if (!available->GetChild(i)->IsGroup() && available->GetChild(i)->GetKind() == kind)
        return w->TreeCtrl().FindItem(available->GetChild(i));
    return nullptr;
  }
  int ImageOfKind(int kind) {
    QTreeWidgetItem* item = TypeItem(kind);
    return item ? CTypeTreeCtrl::ImageOf(item) : -1;
  }
  // The window closed as the user closes it, and gone.
  void CloseWindow() {
    Window()->OnClose();
    QCoreApplication::sendPostedEvents();
  }
};

}  // namespace

// First entry (no keys) opens both windows; a key of 0 keeps its window closed; hiding with
// saving writes the keys that the next entry follows, hiding without saving leaves them alone.
TEST_F(CreateWindowTest, TheProfileRemembersWhetherTheWindowWasOpen) {
  EXPECT_FALSE(IsCreateWindowVisible());
  OpenToolPathWindowsFromProfile();
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(IsCreateWindowVisible());
  EXPECT_TRUE(IsListWindowVisible());
  EXPECT_EQ(Window()->GetDialog()->windowTitle().toStdString(), "Create toolpath");

  ToggleCreateWindow();
  EXPECT_FALSE(IsCreateWindowVisible());
  ASSERT_NE(Window(), nullptr) << "hiding keeps the window";
  HideToolPathWindows(true);
  EXPECT_FALSE(IsListWindowVisible());
  EXPECT_EQ(ProfileInt("CREATETOOLPATH", "CreateWindow_Open", -1), 0);
  EXPECT_EQ(ProfileInt("LISTTOOLPATH", "ListWindow_Open", -1), 1);
  OpenToolPathWindowsFromProfile();
  EXPECT_FALSE(IsCreateWindowVisible());
  EXPECT_TRUE(IsListWindowVisible());

  // A missing window counts as hidden.
  GetToolPathListWindow()->OnClose();
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(GetToolPathListWindow(), nullptr);
  SaveToolPathWindowsState();
  EXPECT_EQ(ProfileInt("LISTTOOLPATH", "ListWindow_Open", -1), 0);

  ShowCreateWindow();
  SaveToolPathWindowsState();
  EXPECT_EQ(ProfileInt("CREATETOOLPATH", "CreateWindow_Open", -1), 1);
  HideToolPathWindows(false);
  EXPECT_FALSE(IsCreateWindowVisible());
  EXPECT_EQ(ProfileInt("CREATETOOLPATH", "CreateWindow_Open", -1), 1);
  OpenToolPathWindowsFromProfile();
  EXPECT_TRUE(IsCreateWindowVisible());
}

// The space bar's return to the CAM selection tool reads the windows' open state through the
// query the windows install.
TEST_F(CreateWindowTest, TheCanvasToolsAskTheWindowsWhetherTheyAreOpen) {
  extern int (*g_camWindowOpen)(int which);
  ShowCreateWindow();
  ASSERT_NE(g_camWindowOpen, nullptr);
  EXPECT_EQ(g_camWindowOpen(0), 1);
  EXPECT_EQ(g_camWindowOpen(1), 0);
  HideCreateWindow();
  EXPECT_EQ(g_camWindowOpen(0), 0);
}

// Counted over the whole document when nothing is selected, over the selection otherwise; the
// marks of the types follow, and so does the kind query of the list window.
TEST_F(CreateWindowTest, SelectionCountsDecideTheAvailabilityMarks) {
  constexpr int kPlotting = 0, kReliefKind = 14;
  ShowCreateWindow();
  ASSERT_NE(TypeItem(kPlotting), nullptr);
  EXPECT_TRUE(Window()->Census().noSelection);
  EXPECT_EQ(ImageOfKind(kPlotting), CTypeTreeCtrl::kImageNotComputable) << "an empty drawing";
  EXPECT_FALSE(IsToolPathKindCreatable(kPlotting));

  CZone* a = AddSquare(0, 0, 0.01, 0.01);
  AddSquare(0.02, 0, 0.03, 0.01);
  RefreshToolPathSelection();
  EXPECT_EQ(Window()->Census().closedContours, 2) << "the whole document";
  EXPECT_TRUE(Window()->Census().noSelection);
  EXPECT_EQ(ImageOfKind(kPlotting), CTypeTreeCtrl::kImageComputable);
  EXPECT_EQ(ImageOfKind(kReliefKind), CTypeTreeCtrl::kImageNotComputable);
  EXPECT_TRUE(IsToolPathKindCreatable(kPlotting));
  // A kind that cannot be made says what it needs, on the pointer and in the status bar; one that can
  // says nothing there.
  const std::string tip = TypeItem(kReliefKind)->toolTip(0).toStdString();
  EXPECT_NE(tip.find("needs a relief"), std::string::npos) << tip;
  EXPECT_EQ(TypeItem(kReliefKind)->statusTip(0).toStdString(), tip);
  EXPECT_TRUE(TypeItem(kPlotting)->toolTip(0).isEmpty());
  // Compute on it tells the same, and makes nothing.
  {
    qv::ui::MessageBoxRecorder boxes;
    Window()->TreeCtrl().SelectItem(TypeItem(kReliefKind));
    Window()->OnCompute();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("needs a relief"), std::string::npos) << boxes.Last().text;
  }

  doc->Select(a);
  RefreshToolPathSelection();
  EXPECT_EQ(Window()->Census().closedContours, 1);
  EXPECT_FALSE(Window()->Census().noSelection);
  EXPECT_EQ(ImageOfKind(kPlotting), CTypeTreeCtrl::kImageComputable);
}

// The menu's items by what is selected in the tree.
TEST_F(CreateWindowTest, ContextMenuFollowsTheSelectedItem) {
  AddSquare(0, 0, 0.01, 0.01);
  ShowCreateWindow();
  CWCreateToolPath* w = Window();
  CTypeTreeCtrl& tree = w->TreeCtrl();
  struct Case {
    const char* what;
    QTreeWidgetItem* item;
    bool copyFirst;
    bool remove, duplicate, compute;
  } const cases[] = {
      {"nothing selected", nullptr, false, false, false, false},
      {"a group", tree.FindItem(w->Tree().GetAvalaibleRoot()), false, true, false, false},
      {"a computable type", TypeItem(0), false, true, false, true},
      {"a type not computable", TypeItem(14), false, true, false, false},
      {"a type after Copy", TypeItem(0), true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.Tree()->setCurrentItem(nullptr);
    tree.Tree()->clearSelection();
    if (c.item) tree.SelectItem(c.item);
    if (c.copyFirst) w->OnCommand(CWCreateToolPath::ID_COPYITEM, 0);
    const CWCreateToolPath::MenuState state = w->AllowRigthForPopUp();
    EXPECT_TRUE(state.addGroup);
    EXPECT_EQ(state.remove, c.remove);
    EXPECT_EQ(state.copy, c.item != nullptr);
    EXPECT_EQ(state.duplicate, c.duplicate);
    EXPECT_EQ(state.compute, c.compute);
  }
}

// The menu's commands reach the tree.
TEST_F(CreateWindowTest, MenuCommandsEditTheTree) {
  ShowCreateWindow();
  CWCreateToolPath* w = Window();
  CPNodeTypePcr* available = w->Tree().GetAvalaibleRoot();
  const int before = available->GetNbChild();
  w->TreeCtrl().SelectItem(TypeItem(0));
  w->OnCommand(CWCreateToolPath::ID_COPYITEM, 0);
  w->OnCommand(CWCreateToolPath::ID_PASTEITEM, 0);
  EXPECT_EQ(available->GetNbChild(), before + 1);
  w->OnCommand(CWCreateToolPath::ID_ADDGROUP, 0);
  EXPECT_EQ(available->GetNbChild(), before + 2);
}

// Compute asks string 606 when nothing is selected and stops on No; a group never computes; with
// no item selected nothing is asked at all.
TEST_F(CreateWindowTest, ComputeAsksBeforeWorkingOnTheWholeDrawing) {
  AddSquare(0, 0, 0.01, 0.01);
  ShowCreateWindow();
  CWCreateToolPath* w = Window();
  qv::ui::MessageBoxRecorder boxes;
  w->TreeCtrl().Tree()->setCurrentItem(nullptr);
  w->TreeCtrl().Tree()->clearSelection();
  w->OnCompute();
  EXPECT_EQ(boxes.Count(), 0u);

  w->TreeCtrl().SelectItem(w->TreeCtrl().FindItem(w->Tree().GetAvalaibleRoot()));
  boxes.Answer(IDYES);
  w->OnDblclkTreeCreatepath();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "No selection ! Computation on all layers ? ");
  EXPECT_EQ(doc->GetTravail()->GetToolPaths()->GetChildCount(), 0);

  w->TreeCtrl().SelectItem(TypeItem(0));
  boxes.Answer(IDNO);
  w->OnCompute();
  EXPECT_EQ(boxes.Count(), 2u) << "No ends the command before the document is saved";

  // Enter presses no button; the button does compute.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w->GetDialog(), &enter);
  EXPECT_EQ(boxes.Count(), 2u);
  boxes.Answer(IDNO);
  qobject_cast<QAbstractButton*>(w->GetDlgItemWidget(CWCreateToolPath::IDC_COMPUTE))->click();
  EXPECT_EQ(boxes.Count(), 3u);
}

namespace {

// The left button at `at` of the tree's viewport: pressed and released, or the second press of a
// double-click and its release.
void ClickTree(QTreeWidget* view, const QPoint& at, bool second) {
  QWidget* port = view->viewport();
  const QPoint global = port->mapToGlobal(at);
  QMouseEvent press(second ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, QPointF(at), QPointF(global),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(global), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(port, &release);
}

// Whether an edit box is open on the tree's current item.
bool Editing(QTreeWidget* view) {
  if (view->indexWidget(view->currentIndex())) return true;
  for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return true;
  return false;
}

// Events handled for longer than the desktop's double-click time.
void PastDoubleClickTime() {
  QEventLoop loop;
  QTimer::singleShot(QApplication::doubleClickInterval() + 300, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

// A double-click on the selected kind opens it (here: the question asked when nothing is selected)
// and leaves no edit box in the tree; a single click on the selected kind still renames it.
TEST_F(CreateWindowTest, DoubleClickOnAKindOpensItAndEditsNothing) {
  AddSquare(0, 0, 0.01, 0.01);
  ShowCreateWindow();
  CWCreateToolPath* w = Window();
  QTreeWidgetItem* kind = TypeItem(0);
  ASSERT_NE(kind, nullptr);
  QTreeWidget* view = w->TreeCtrl().Tree();
  for (QTreeWidgetItem* p = kind->parent(); p; p = p->parent()) p->setExpanded(true);
  w->TreeCtrl().SelectItem(kind);
  view->scrollToItem(kind);
  const QPoint at = view->visualItemRect(kind).center();
  ASSERT_EQ(view->itemAt(at), kind);
  // What the double-click opens is modal: the program handles events while it is shown (here
  // longer than the double-click time), and is answered No.
  struct Shown {
    int count = 0;
    static int Answer(void* self, const qv::ui::MessageBoxCall&) {
      ++static_cast<Shown*>(self)->count;
      PastDoubleClickTime();
      return IDNO;
    }
  } boxes;
  qv::ui::MessageBoxHandler previous = nullptr;
  void* previousContext = nullptr;
  qv::ui::SetMessageBoxHandler(&Shown::Answer, &boxes, &previous, &previousContext);
  ClickTree(view, at, false);
  ClickTree(view, at, true);
  PastDoubleClickTime();
  EXPECT_EQ(boxes.count, 1) << "the double-click opens the kind";
  EXPECT_FALSE(Editing(view)) << "an edit box is left in the tree";

  // One click on the kind selected, nothing more: its name is edited in place.
  ClickTree(view, at, false);
  PastDoubleClickTime();
  EXPECT_TRUE(Editing(view));
  EXPECT_EQ(boxes.count, 1);
  qv::ui::SetMessageBoxHandler(previous, previousContext);
}

// A stored placement of ten numbers is applied; nine numbers are ignored; closing writes the
// placement and the type tree, forgets the window and deletes it.
TEST_F(CreateWindowTest, PlacementIsReadBackAndClosingWritesTheTree) {
  WriteProfile("CREATETOOLPATH", "WindowPos", "0,1,0,0,0,0,10,20,310,420");
  ShowCreateWindow();
  QRect g = Window()->GetDialog()->geometry();
  EXPECT_EQ(g, QRect(10, 20, 300, 400));
  CloseWindow();
  EXPECT_EQ(GetMainFrame()->m_pToolpathTypeWnd, nullptr);
  EXPECT_EQ(ProfileString("CREATETOOLPATH", "WindowPos"), "0,1,0,0,0,0,10,20,310,420");
  EXPECT_TRUE(std::filesystem::exists(TppPath()));

  WriteProfile("CREATETOOLPATH", "WindowPos", "0,1,0,0,0,0,50,60,350");
  ShowCreateWindow();
  g = Window()->GetDialog()->geometry();
  EXPECT_NE(g.topLeft(), QPoint(50, 60));

  WindowPlacementRecord p;
  EXPECT_FALSE(ParseWindowPlacement("0,1,0,0,0,0,10,20,310,420,7", p)) << "eleven numbers";
  EXPECT_FALSE(ParseWindowPlacement("", p));
  ASSERT_TRUE(ParseWindowPlacement("2,3,-1,-1,-8,-8,1,2,3,4", p));
  EXPECT_EQ(FormatWindowPlacement(p), "2,3,-1,-1,-8,-8,1,2,3,4");
}

// A damaged stored placement never shrinks or blows up the window: a rectangle turned inside out
// moves the window (its frame) to its corner at the window's own size, and numbers out of range are ignored.
TEST_F(CreateWindowTest, DamagedPlacementKeepsTheWindowsSize) {
  ShowCreateWindow();
  const QSize own = Window()->GetDialog()->size();
  ASSERT_GT(own.width(), 100);
  CloseWindow();
  const struct {
    const char* stored;
    bool moved;
    QPoint at;
  } cases[] = {{"0,1,0,0,0,0,310,420,10,20", true, {310, 420}},
               {"0,1,0,0,0,0,10,20,99999999999,420", false, {}},
               {"0,1,0,0,0,0,10,20,2000000000,2000000000", true, {10, 20}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteProfile("CREATETOOLPATH", "WindowPos", c.stored);
    ShowCreateWindow();
    QDialog* dialog = Window()->GetDialog();
    EXPECT_EQ(dialog->size(), own);
    if (c.moved) {
      EXPECT_EQ(dialog->pos(), c.at);
    }
    CloseWindow();
  }
}

// The renamed and added groups of the user's branch come back with the next window.
TEST_F(CreateWindowTest, TheUsersTreeSurvivesTheWindow) {
  ShowCreateWindow();
  Window()->TreeCtrl().SelectItem(TypeItem(0));
  Window()->OnCommand(CWCreateToolPath::ID_ADDGROUP, 0);
  const std::string outline = typestest::Outline(Window()->Tree().GetAvalaibleRoot());
  CloseWindow();
  ShowCreateWindow();
  EXPECT_EQ(typestest::Outline(Window()->Tree().GetAvalaibleRoot()), outline);

  // Destroyed without being closed, as when the main frame goes: kept all the same.
  Window()->TreeCtrl().SelectItem(TypeItem(0));
  Window()->OnCommand(CWCreateToolPath::ID_ADDGROUP, 0);
  const std::string second = typestest::Outline(Window()->Tree().GetAvalaibleRoot());
  delete Window();
  EXPECT_EQ(GetMainFrame()->m_pToolpathTypeWnd, nullptr);
  ShowCreateWindow();
  EXPECT_EQ(typestest::Outline(Window()->Tree().GetAvalaibleRoot()), second);
}

// However small the window, the button stays whole inside it; the tree fills the rest.
TEST_F(CreateWindowTest, LayoutKeepsTheButtonVisible) {
  ShowCreateWindow();
  CWCreateToolPath* w = Window();
  QWidget* button = w->GetDlgItemWidget(CWCreateToolPath::IDC_COMPUTE);
  const int bw = button->width(), bh = button->height();
  w->OnSize(300, 400);
  EXPECT_EQ(button->pos(), QPoint((300 - bw) / 2, 400 - bh - 2));
  EXPECT_EQ(w->TreeCtrl().Tree()->geometry(), QRect(2, 2, 296, 400 - bh - 6));
  w->OnSize(1, 1);
  EXPECT_EQ(button->pos(), QPoint(8, 14));
  EXPECT_GE(button->x(), 0);
  EXPECT_GE(button->y(), 0);
}

// The main frame leaving the CAM module hides the window and writes its key; coming back shows
// it again. Point editing inside the module is not leaving it.
TEST_F(CreateWindowTest, LeavingTheCamModuleHidesAndRemembers) {
  CMainFrame* main = GetMainFrame();
  ShowCreateWindow();
  main->SwitchWorkspace(6, 2);
  EXPECT_TRUE(IsCreateWindowVisible());
  main->SwitchWorkspace(6, 1);
  EXPECT_FALSE(IsCreateWindowVisible());
  EXPECT_EQ(ProfileInt("CREATETOOLPATH", "CreateWindow_Open", -1), 1);
  main->SwitchWorkspace(1, 6);
  OpenToolPathWindowsFromProfile();
  EXPECT_TRUE(IsCreateWindowVisible());
  HideCreateWindow();
  main->SwitchWorkspace(6, 4);
  EXPECT_EQ(ProfileInt("CREATETOOLPATH", "CreateWindow_Open", -1), 0);
  main->SwitchWorkspace(4, 6);
  OpenToolPathWindowsFromProfile();
  EXPECT_FALSE(IsCreateWindowVisible());
}

// The document's own selection changes reach the shown creation window's marks; a hidden window
// catches up when it is shown again.
TEST_F(CreateWindowTest, TheDocumentsSelectionChangesReachTheMarks) {
  constexpr int kPlotting = 0;
  ShowCreateWindow();
  EXPECT_EQ(ImageOfKind(kPlotting), CTypeTreeCtrl::kImageNotComputable);
  CZone* a = AddSquare(0, 0, 0.01, 0.01);
  AddSquare(0.02, 0, 0.03, 0.01);

  doc->Select(a);
  EXPECT_FALSE(Window()->Census().noSelection);
  EXPECT_EQ(Window()->Census().closedContours, 1);
  EXPECT_EQ(ImageOfKind(kPlotting), CTypeTreeCtrl::kImageComputable);
  doc->Select(nullptr);
  EXPECT_TRUE(Window()->Census().noSelection);
  EXPECT_EQ(Window()->Census().closedContours, 2) << "the whole document";

  HideCreateWindow();
  doc->Select(a);
  ShowCreateWindow();
  EXPECT_EQ(Window()->Census().closedContours, 1);
}

// The windows open at their templates' sizes (158 x 199 and 148 x 190 dialog units) and lay their
// children out themselves whenever they are resized: the creation window's button centred at the
// bottom under the tree, the list window's tree over the whole window; and neither gets smaller
// than its layout needs.
TEST_F(CreateWindowTest, ResizingTheWindowsLaysThemOut) {
  ShowCreateWindow();
  ShowListWindow();
  QDialog* create = Window()->GetDialog();
  const auto units = [](QWidget* w, int cx, int cy) {
    const QFontMetrics fm(w->font());
    return QSize(cx * fm.averageCharWidth() / 4, cy * fm.height() / 8);
  };
  EXPECT_EQ(create->size(), units(create, 158, 199));
  EXPECT_EQ(GetToolPathListWindow()->GetDialog()->size(), units(GetToolPathListWindow()->GetDialog(), 148, 190));
  QWidget* button = Window()->GetDlgItemWidget(CWCreateToolPath::IDC_COMPUTE);
  const int bw = button->width(), bh = button->height();
  create->resize(300, 400);
  QCoreApplication::processEvents();
  ASSERT_EQ(create->size(), QSize(300, 400));
  EXPECT_EQ(button->pos(), QPoint((300 - bw) / 2, 400 - bh - 2));
  EXPECT_EQ(Window()->TreeCtrl().Tree()->geometry(), QRect(2, 2, 296, 400 - bh - 6));
  EXPECT_EQ(create->minimumSize(), QSize(bw + 16, bh + 16));

  QDialog* list = GetToolPathListWindow()->GetDialog();
  list->resize(200, 250);
  QCoreApplication::processEvents();
  ASSERT_EQ(list->size(), QSize(200, 250));
  EXPECT_EQ(GetToolPathListWindow()->TreeCtrl().Tree()->geometry(), QRect(2, 2, 198, 248));
  EXPECT_EQ(list->minimumSize(), QSize(64, 64));
}

// A document that goes, or whose drawing is replaced, takes the list window showing its toolpaths
// with it; the list window of another document stays.
TEST_F(CreateWindowTest, TheListWindowGoesWithItsDocument) {
  static CView* active = nullptr;
  active = &view;
  DocServices().activeView = [] { return active; };
  auto other = std::make_unique<CDraftaDoc>();
  CDraftaView otherView;
  other->AddView(&otherView);

  ShowListWindow();
  CWListToolPath* mine = GetToolPathListWindow();
  ASSERT_NE(mine, nullptr);
  other->RemoveView(&otherView);
  other.reset();
  EXPECT_EQ(GetToolPathListWindow(), mine) << "another document went";

  mine->OnClose();
  QCoreApplication::sendPostedEvents();
  other = std::make_unique<CDraftaDoc>();
  other->AddView(&otherView);
  active = &otherView;
  ShowListWindow();
  CWListToolPath* theirs = GetToolPathListWindow();
  ASSERT_NE(theirs, nullptr);
  ASSERT_EQ(theirs->Link().GetRoot(), other->GetTravail()->GetToolPaths());
  ASSERT_NE(theirs->TreeCtrl().RootItem(), nullptr);
  active = &view;
  other->RemoveView(&otherView);
  other.reset();
  EXPECT_EQ(GetToolPathListWindow(), nullptr);
  EXPECT_EQ(theirs->TreeCtrl().RootItem(), nullptr) << "no item is left on the document's toolpaths";
  EXPECT_EQ(theirs->Link().GetRoot(), nullptr);
  QCoreApplication::sendPostedEvents();
  ShowListWindow();
  ASSERT_NE(GetToolPathListWindow(), nullptr);
  EXPECT_EQ(GetToolPathListWindow()->Link().GetRoot(), doc->GetTravail()->GetToolPaths());

  // A drawing read into the document replaces the toolpaths the window shows: it goes too.
  doc->DeleteContents();
  EXPECT_EQ(GetToolPathListWindow(), nullptr);
  QCoreApplication::sendPostedEvents();
}

// The right button opens the window's menu anywhere in it, over the button too.
TEST_F(CreateWindowTest, TheMenuOpensAnywhereInTheWindow) {
  ShowCreateWindow();
  QWidget* button = Window()->GetDlgItemWidget(CWCreateToolPath::IDC_COMPUTE);
  QStringList shown;
  QTimer::singleShot(0, [&shown] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) shown << action->text() + (action->isEnabled() ? "" : " (grayed)");
      menu->close();
    }
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(button, &click);
  EXPECT_EQ(shown.join(", ").toStdString(),
            "Add a group, Delete (grayed), Copy path (grayed), Duplicate path (grayed), Compute... (grayed)");
}

// Closing the drawing closes the toolpath windows with it, so that none stays over an empty main
// window; in the CAM module their open state is kept for the next drawing.
TEST_F(CreateWindowTest, TheWindowsCloseWithTheDrawing) {
  OpenToolPathWindowsFromProfile();
  ASSERT_TRUE(IsCreateWindowVisible());
  ASSERT_TRUE(IsListWindowVisible());
  doc->OnCloseDocument();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(IsCreateWindowVisible());
  EXPECT_FALSE(IsListWindowVisible());
  EXPECT_EQ(ProfileInt("CREATETOOLPATH", "CreateWindow_Open", -1), 1);
}
