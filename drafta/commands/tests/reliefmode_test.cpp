// Relief editing mode: entering it on a selected relief, on a new relief over the selection or
// from an image, choosing the relief in edition, and the frame of the relief commands (their
// combination into the edited relief, the commit as one step that undo takes back exactly, the
// area mask of shapes, the stop on Escape).
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/relief/reliefmode.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "dialogdriving.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "objects/travail.h"
#include "objects/support.h"
#include "relief/dialogs/createreliefdlg.h"
#include "relief/object/vbitmap.h"
#include "reliefmode_fixture.h"
#include "shell/draftaapi.h"
#include "shell/draftaapp.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "ui/modaltest.h"

namespace {

constexpr float kModeEmpty = CVbitmap::kEmpty;

bool ModeSameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

using ReliefModeTest = ReliefCommandTest;

TEST_F(ReliefModeTest, AGroupHoldingOneReliefIsEditedWithoutMakingAnything) {
  CZone* group = AddRelief(4, 3, 0, 0, 0.003, 0.002, [](int i, int j) { return float(i + j); });
  EditRelief(group);
  EXPECT_EQ(doc->GetMode(), 4);
  EXPECT_EQ(doc->GetTool(), 5);
  EXPECT_EQ(Edited(), group->GetChild(0));
  EXPECT_EQ(LayerCount(), 1);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// Without the dialog the grid has four nodes more a side than the step allows, with two steps of
// margin all round, and the selection is cleared; at exactly 250000 nodes no dialog is shown.
TEST_F(ReliefModeTest, ANewReliefOverTheSelectionHasTwoStepsOfMarginEachSide) {
  CZone* curve = AddCurve({{0.0, 0.0, 0}, {0.05, 0.05, 0}});  // 0.05 x 0.05: 500 x 500 steps
  CZone* relief = AddRelief(2, 2, 0.01, 0.01, 0.001, 0.001, [](int, int) { return 0.f; });
  // A group holding a relief and another object is not a relief to edit.
  auto* both = new CZone;
  both->AddChild(static_cast<CObDrafta*>(relief->GetChild(0)->Clone()));
  both->AddChild(static_cast<CObDrafta*>(curve->GetChild(0)->Clone()));
  both->RefreshBox();
  layer->AddChild(both);
  Pick({both});
  int dialogs = 0;
  qv::ui::NextModal watch([&](QWidget* w) { dialogs += w != nullptr; });
  Run(33067);
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(LayerCount(), 4);
  auto* made = dynamic_cast<CVbitmap*>(Child(3)->GetChild(0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Edited(), made);
  EXPECT_EQ(made->GetNbX(), 504);
  EXPECT_EQ(made->GetNbY(), 504);
  EXPECT_NEAR(made->GetNodeX(0), 0.0 - 0.0002, 1e-12);
  EXPECT_NEAR(made->GetNodeY(0), 0.0 - 0.0002, 1e-12);
  EXPECT_NEAR(made->GetNodeX(503), 0.0502, 1e-12);
  EXPECT_EQ(made->GetZ(17, 40), kModeEmpty);
  EXPECT_EQ(doc->GetSelectionCount(), 0);
  EXPECT_EQ(doc->GetMode(), 4);
  Undo();
  EXPECT_EQ(LayerCount(), 3);
}

// Past 250000 nodes, with Shift, or with nothing selected, the creation dialog decides; its
// Cancel leaves everything as it was.
TEST_F(ReliefModeTest, TheCreationDialogOpensPastTheNodeLimitWithShiftOrWithoutSelection) {
  struct Case {
    const char* what;
    CVect3D to;
    int keys;
    bool select;
    double width;  // shown, metres
  } cases[] = {
      {"250000 nodes and one row more", {0.05, 0.0501, 0}, 0, true, 0.05},
      {"Shift", {0.01, 0.01, 0}, kKeyShift, true, 0.01},
      {"nothing selected", {0.01, 0.01, 0}, 0, false, 0.05},
  };
  SetCurrentUnit(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZone* curve = AddCurve({{0, 0, 0}, c.to});
    const int before = LayerCount();
    if (c.select)
      Pick({curve});
    else
      Pick({});
    HoldKeys(c.keys);
    double shown = -1;
    bool opened = false;
    qv::ui::NextModal answer([&](QWidget* w) {
      opened = w != nullptr;
      if (!w) return;
      shown = dialogdriving::Metres(w, CCreateReliefDlg::IDC_WIDTH);
      dialogdriving::Click(w, 2);  // Cancel
    });
    Run(33067);
    HoldKeys(0);
    EXPECT_TRUE(opened);
    EXPECT_NEAR(shown, c.width, 1e-9);
    EXPECT_EQ(LayerCount(), before);
    EXPECT_EQ(doc->GetMode(), 1);
  }
}

TEST_F(ReliefModeTest, AnImageWithACurveBecomesAReliefThroughTheCurveReadAsAGraph) {
  // 4 x 2 pixels of levels 0, 85, 170, 255; the curve rises from 0 to 1 as a straight line, so
  // the height of a level is about level / 255 (the table has 255 entries over 0..1).
  CZone* image = AddImage(4, 2, 0.0, 0.0, 0.004, 0.002, [](int x, int) { return x * 85; });
  CZone* curve = AddCurve({{0, 0, 0}, {1, 1, 0}});
  Pick({image, curve});
  Run(33067);
  ASSERT_EQ(LayerCount(), 3);
  CVbitmap* made = Edited();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, Child(2)->GetChild(0));
  ASSERT_EQ(made->GetNbX(), 4);
  ASSERT_EQ(made->GetNbY(), 2);
  EXPECT_NEAR(made->GetNodeX(3), 0.004, 1e-12);
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(made->GetZ(x, 1), x * 85 / 255.0, 0.01) << x;
  EXPECT_EQ(UndoText(), ": New Relivo object");
}

// A photo alone: the grey-levels dialog's heights (Bottom 0 to Top 5 mm by default) laid into the
// plate, white on its working surface and black 5 mm below, where a machine cuts it.
TEST_F(ReliefModeTest, APhotoBecomesAReliefInThePlateWhiteOnTheSurface) {
  CSupport* support = doc->GetTravail()->GetSupport();
  double x0, y0, z0, w, h, t;
  support->GetDimensions(&x0, &y0, &z0, &w, &h, &t);
  support->SetDimensions(x0, y0, 0.005, w, h, t);
  support->SetMarginsZ(0.002, 0);
  const double surface = support->GetSurfaceZ();
  CZone* image = AddImage(4, 2, 0.0, 0.0, 0.004, 0.002, [](int x, int) { return x * 85; });
  Pick({image});
  std::string title;
  qv::ui::NextModal answer([&](QWidget* dlg) {
    if (!dlg) return;
    title = dlg->windowTitle().toStdString();
    dialogdriving::Click(dlg, IDOK);
  });
  Run(33067);
  EXPECT_EQ(title, "Relief from grey levels");
  CVbitmap* made = Edited();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->GetNbX(), 4);
  EXPECT_NEAR(made->GetZ(3, 0), surface, 1e-6);
  EXPECT_NEAR(made->GetZ(0, 0), surface - 0.005, 1e-6);
  for (int x = 1; x < 4; ++x) EXPECT_GT(made->GetZ(x, 0), made->GetZ(x - 1, 0)) << x;
}

TEST_F(ReliefModeTest, ChangingTheEditedRelief) {
  CZone* a = AddRelief(3, 3, 0, 0, 0.002, 0.002, [](int, int) { return 1.f; });
  CZone* b = AddRelief(3, 3, 0.01, 0, 0.002, 0.002, [](int, int) { return 2.f; });
  CZone* c = AddRelief(3, 3, 0.02, 0, 0.002, 0.002, [](int, int) { return 3.f; });
  EditRelief(a);
  // The relief of the object selected first wins; the mode stays.
  Pick({c, b});
  Run(33205);
  EXPECT_EQ(Edited(), c->GetChild(0));
  EXPECT_EQ(doc->GetSelectionCount(), 0);
  EXPECT_EQ(doc->GetMode(), 4);
  // With nothing selected and nothing pending it acts as "Relivo tools" (here: the dialog).
  bool opened = false;
  qv::ui::NextModal answer([&](QWidget* w) {
    opened = w != nullptr;
    if (w) dialogdriving::Click(w, 2);
  });
  Pick({});
  Run(33205);
  EXPECT_TRUE(opened);
  EXPECT_EQ(Edited(), c->GetChild(0));
}

TEST_F(ReliefModeTest, WhenTheModeCommandsAreEnabled) {
  CZone* a = AddRelief(3, 3, 0, 0, 0.002, 0.002, [](int, int) { return 1.f; });
  EXPECT_TRUE(Enabled(33067));
  EXPECT_TRUE(Enabled(33205));
  EXPECT_FALSE(Enabled(32867));  // only in relief mode
  doc->SetMode(kModeText);
  EXPECT_FALSE(Enabled(33067));
  EXPECT_FALSE(Enabled(33205));
  doc->SetMode(kModeObjects);
  EditRelief(a);
  EXPECT_TRUE(Enabled(33067));
  EXPECT_TRUE(reliefcmd::ReliefCommandEnabled(*doc));
  doc->SetMode(kModeObjects);
  EXPECT_FALSE(reliefcmd::ReliefCommandEnabled(*doc));
}

// The viewer clears the program's handle of its window when it closes: "Relief viewer" is offered
// again and opens a new viewer, as many times as the user likes.
TEST_F(ReliefModeTest, TheReliefViewerOpensAgainOnceClosed) {
  CDraftaApp app;
  CZone* a = AddRelief(5, 4, 0, 0, 0.004, 0.003, [](int i, int j) { return 0.0001f * float(i + j); });
  EditRelief(a);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Enabled(32867));
    Run(32867);
    ASSERT_NE(app.m_hReliefViewer, nullptr);
    EXPECT_FALSE(Enabled(32867));
    auto* window = static_cast<QWidget*>(app.m_hReliefViewer);
    EXPECT_TRUE(window->isVisible());
    window->close();  // the close box
    QCoreApplication::processEvents();
    EXPECT_EQ(app.m_hReliefViewer, nullptr);
  }
  EXPECT_TRUE(Enabled(32867));
}

namespace {

// The action of the viewer's menu bar for the command.
QAction* ViewerMenuAction(QWidget* window, UINT id) {
  auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
  if (!bar) return nullptr;
  for (QAction* title : bar->actions())
    if (QMenu* menu = title->menu())
      for (QAction* action : menu->actions())
        if (action->data().toInt() == static_cast<int>(id)) return action;
  return nullptr;
}

void ViewerMouse(QWidget* pane, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), pane->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(pane, &event);
}

}  // namespace

// The viewer of the edited relief, open, and an engraving drawn across the middle of its pane.
class ReliefViewerTest : public ReliefModeTest {
 protected:
  QWidget* OpenViewer() {
    Run(32867);
    return static_cast<QWidget*>(app.m_hReliefViewer);
  }
  void EngraveInViewer(QWidget* window) {
    QWidget* pane = window->findChild<QWidget*>("Vue3D_1");
    ASSERT_NE(pane, nullptr);
    QAction* engrave = ViewerMenuAction(window, 32911);
    ASSERT_NE(engrave, nullptr);
    engrave->trigger();
    // Laid out, the pane shows the relief from its top left corner, a pixel a cell.
    QCoreApplication::processEvents();
    const QPoint from(15, 20), to(45, 20);
    ViewerMouse(pane, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 8; ++k)
      ViewerMouse(pane, QEvent::MouseMove, from + (to - from) * k / 8, Qt::NoButton, Qt::LeftButton);
    ViewerMouse(pane, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  void QuitViewer(QWidget* window) {
    QAction* quit = ViewerMenuAction(window, 57665);
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    QCoreApplication::processEvents();
  }
  // The program's idle time, and the refresh it posts.
  void Idle() {
    app.OnIdle(0);
    QCoreApplication::processEvents();
  }
  // The drawing's own change of the edited relief: one cell raised, as one step.
  void RaiseCellInDrawing(int cell, float z) {
    std::unique_ptr<CVbitmap> changed(static_cast<CVbitmap*>(Edited()->Clone()));
    VbitmapGetData(changed.get())[cell] = z;
    ASSERT_TRUE(reliefcmd::CommitEditedRelief(*doc, std::move(changed), 0));
  }
  CDraftaApp app;
};

// The viewer works on a copy of the edited relief: an engraving in it leaves the drawing alone
// until Quit, which hands the relief back as one undo step that marks the drawing modified.
// Closing it any other way asks first when the copy was changed: Cancel keeps the viewer open,
// No drops the edits, Yes hands them back as Quit does; an unchanged copy closes without a word.
TEST_F(ReliefViewerTest, ClosingAChangedViewerAsksWhetherTheReliefGoesBack) {
  CZone* a = AddRelief(61, 41, 0, 0, 0.06, 0.04, [](int, int) { return 0.002f; });
  EditRelief(a);
  const std::vector<float> before = Heights(Edited());
  doc->SetModifiedFlag(FALSE);
  {
    QWidget* window = OpenViewer();
    ASSERT_NE(window, nullptr);
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(app.m_hReliefViewer, nullptr);
    EXPECT_EQ(boxes->Count(), 0u) << "nothing was changed: no question";
  }
  const struct {
    bool quit;
    std::vector<int> answers;  // one close of the window each
    bool handedBack;
  } cases[] = {{false, {IDCANCEL, IDNO}, false}, {false, {IDYES}, true}, {true, {}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "quit " << c.quit << ", " << c.answers.size() << " answers");
    boxes->Clear();
    QWidget* window = OpenViewer();
    ASSERT_NE(window, nullptr);
    EngraveInViewer(window);
    EXPECT_TRUE(ModeSameBits(Heights(Edited()), before)) << "the drawing waits for the viewer";
    EXPECT_FALSE(doc->IsModified());
    for (int answer : c.answers) boxes->Answer(answer);
    if (c.quit) QuitViewer(window);
    for (int answer : c.answers) {
      window->close();
      QCoreApplication::processEvents();
      if (answer == IDCANCEL) {
        EXPECT_EQ(app.m_hReliefViewer, window) << "Cancel keeps the viewer";
        EXPECT_TRUE(window->isVisible());
      }
    }
    ASSERT_EQ(boxes->Count(), c.answers.size());
    if (!c.answers.empty())
      EXPECT_NE(boxes->Last().text.find("hand it back to the drawing"), std::string::npos) << boxes->Last().text;
    EXPECT_EQ(app.m_hReliefViewer, nullptr);
    const std::vector<float> after = Heights(Edited());
    if (!c.handedBack) {
      EXPECT_TRUE(ModeSameBits(after, before));
      EXPECT_FALSE(doc->IsModified());
      EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
      continue;
    }
    EXPECT_LT(*std::min_element(after.begin(), after.end()), 0.002f) << "the engraving came back";
    EXPECT_TRUE(doc->IsModified());
    Undo();
    EXPECT_TRUE(ModeSameBits(Heights(Edited()), before)) << "one step takes it back";
    EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
    doc->SetModifiedFlag(FALSE);
  }
}

// Leaving relief mode closes the viewer as its close box does: changed, it asks first; Yes hands
// the relief back to the relief that was in edition, No drops it, Cancel keeps the viewer open.
TEST_F(ReliefViewerTest, LeavingReliefModeAsksBeforeTheViewersEditsGo) {
  CZone* a = AddRelief(61, 41, 0, 0, 0.06, 0.04, [](int, int) { return 0.002f; });
  for (int answer : {IDCANCEL, IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    EditRelief(a);
    boxes->Clear();
    QWidget* window = OpenViewer();
    ASSERT_NE(window, nullptr);
    EngraveInViewer(window);
    boxes->Answer(answer);
    doc->SetMode(kModeObjects);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes->Count(), 1u);
    EXPECT_NE(boxes->Last().text.find("hand it back to the drawing"), std::string::npos) << boxes->Last().text;
    const std::vector<float> now = Heights(static_cast<CVbitmap*>(a->GetChild(0)));
    const bool engraved = *std::min_element(now.begin(), now.end()) < 0.002f;
    EXPECT_EQ(engraved, answer == IDYES);
    if (answer == IDCANCEL) {
      EXPECT_EQ(app.m_hReliefViewer, window) << "the viewer stays";
      ASSERT_NE(app.m_hReliefModule, nullptr) << "with its plug-in";
      boxes->Answer(IDNO);
      window->close();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(app.m_hReliefViewer, nullptr);
  }
  Undo();
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo()) << "one step: the relief handed back";
}

// Closing the drawing (File > Close, Exit) with the viewer open on changes asks about them before
// the drawing's own question, which then covers what was handed back; Cancel keeps both open.
TEST_F(ReliefViewerTest, ClosingTheDrawingAsksAboutTheViewersEditsFirst) {
  CZone* a = AddRelief(61, 41, 0, 0, 0.06, 0.04, [](int, int) { return 0.002f; });
  EditRelief(a);
  doc->SetModifiedFlag(FALSE);
  QWidget* window = OpenViewer();
  ASSERT_NE(window, nullptr);
  EngraveInViewer(window);
  boxes->Answer(IDCANCEL);
  EXPECT_FALSE(doc->SaveModified());
  EXPECT_EQ(app.m_hReliefViewer, window);
  ASSERT_EQ(boxes->Count(), 1u);
  boxes->Answer(IDYES);  // the relief goes back
  boxes->Answer(IDNO);   // the drawing is not saved
  EXPECT_TRUE(doc->SaveModified());
  ASSERT_EQ(boxes->Count(), 3u);
  EXPECT_NE(boxes->Calls()[1].text.find("hand it back to the drawing"), std::string::npos) << boxes->Calls()[1].text;
  EXPECT_NE(boxes->Calls()[2].text.find("Save changes"), std::string::npos) << boxes->Calls()[2].text;
  EXPECT_EQ(app.m_hReliefViewer, nullptr);
  const std::vector<float> now = Heights(static_cast<CVbitmap*>(a->GetChild(0)));
  EXPECT_LT(*std::min_element(now.begin(), now.end()), 0.002f) << "handed back before the drawing's question";
}

// The program's idle time refreshes an open viewer from the drawing: a change of the relief in the
// main window shows in the viewer at once, and what the viewer hands back builds on it.
TEST_F(ReliefViewerTest, IdleTimeRefreshesTheViewerFromTheDrawing) {
  CZone* a = AddRelief(61, 41, 0, 0, 0.06, 0.04, [](int, int) { return 0.002f; });
  EditRelief(a);
  QWidget* window = OpenViewer();
  ASSERT_NE(window, nullptr);
  QCoreApplication::processEvents();  // shown and active: no activation refreshes it from here on
  constexpr int kCell = 5 + 5 * 61;  // far from the engraving
  RaiseCellInDrawing(kCell, 0.003f);
  Idle();
  EngraveInViewer(window);
  QuitViewer(window);
  EXPECT_EQ(boxes->Count(), 0u) << boxes->Last().text;
  const std::vector<float> after = Heights(Edited());
  EXPECT_FLOAT_EQ(after[kCell], 0.003f) << "the drawing's change is kept";
  EXPECT_LT(*std::min_element(after.begin(), after.end()), 0.002f) << "and the viewer's engraving";
}

// A change of the relief in the main window while the viewer holds edits not handed back never
// replaces them silently: the user chooses to hand the viewer's relief back over the change (Undo
// in the main window takes it back) or to drop the viewer's edits.
TEST_F(ReliefViewerTest, AChangeInTheDrawingAsksBeforeItReplacesTheViewersEdits) {
  CZone* a = AddRelief(61, 41, 0, 0, 0.06, 0.04, [](int, int) { return 0.002f; });
  EditRelief(a);
  constexpr int kCell = 5 + 5 * 61;
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer);
    boxes->Clear();
    QWidget* window = OpenViewer();
    ASSERT_NE(window, nullptr);
    EngraveInViewer(window);
    RaiseCellInDrawing(kCell, 0.003f);
    boxes->Answer(answer);
    Idle();
    ASSERT_EQ(boxes->Count(), 1u);
    EXPECT_NE(boxes->Last().text.find("changed in the main window"), std::string::npos) << boxes->Last().text;
    // The next idle pass asks no more: the question was answered.
    Idle();
    EXPECT_EQ(boxes->Count(), 1u);
    std::vector<float> now = Heights(Edited());
    const bool engraved = *std::min_element(now.begin(), now.end()) < 0.002f;
    EXPECT_EQ(engraved, answer == IDYES) << "Yes hands the viewer's relief back at once";
    QuitViewer(window);
    EXPECT_EQ(boxes->Count(), 1u);
    EXPECT_EQ(app.m_hReliefViewer, nullptr);
    now = Heights(Edited());
    if (answer == IDYES) {
      EXPECT_FLOAT_EQ(now[kCell], 0.002f) << "the viewer's relief went over the change";
      EXPECT_LT(*std::min_element(now.begin(), now.end()), 0.002f);
      Undo();
      EXPECT_FLOAT_EQ(Heights(Edited())[kCell], 0.003f) << "Undo brings the drawing's change back";
    } else {
      EXPECT_FLOAT_EQ(now[kCell], 0.003f) << "the drawing's change stays";
      EXPECT_GE(*std::min_element(now.begin(), now.end()), 0.002f) << "the viewer's edits were dropped";
    }
    Undo();
    EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  }
}

// What the viewer hands back is refused for a relief of another grid, and makes no step when it
// holds the relief's own cells.
TEST_F(ReliefModeTest, AHandedBackReliefOfAnotherGridIsRefused) {
  CZone* a = AddRelief(4, 3, 0, 0, 0.003, 0.002, [](int i, int j) { return float(i + j); });
  EditRelief(a);
  std::vector<float> cells = Heights(Edited());
  CRilvanExt record{};
  record.nx = 4, record.ny = 3;
  record.cells = cells.data();
  EXPECT_EQ(VbitmapPutCur(&record), 1);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo()) << "nothing changed: no step";
  cells[5] = 9.0f;
  record.nx = 3, record.ny = 4;
  EXPECT_EQ(VbitmapPutCur(&record), 0);
  record.cells = nullptr;
  EXPECT_EQ(VbitmapPutCur(&record), 0);
  EXPECT_EQ(VbitmapPutCur(nullptr), 0);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  record.nx = 4, record.ny = 3;
  record.cells = cells.data();
  EXPECT_EQ(VbitmapPutCur(&record), 1);
  EXPECT_FLOAT_EQ(Heights(Edited())[5], 9.0f);
  EXPECT_TRUE(doc->GetUndoStack()->CanUndo());
}

// ---- the frame

// Mode by mode, the three kinds of node of the combination table: both defined, only the computed
// relief defined, only the edited one defined; and one where neither is.
TEST_F(ReliefModeTest, ACombinedReliefFollowsTheTableOfModes) {
  CZone* group = AddRelief(4, 1, 0, 0, 0.003, 0.001, [](int i, int) { return i == 0 ? 6.f : i == 2 ? 5.f : kModeEmpty; });
  EditRelief(group);
  struct Case {
    int mode;
    float both, computedOnly, editedOnly;
  } cases[] = {{0, 2, 7, 5}, {1, 8, 7, 5}, {2, 4, 7, 5}, {3, 6, 7, 5}, {4, 2, 7, 5}, {5, 4, 7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto computed = reliefcmd::EmptyOnGrid(*Edited());
    computed->SetPixel(0, 0, 2.0);
    computed->SetPixel(1, 0, 7.0);
    auto result = reliefcmd::CombineIntoEdited(*doc, *computed, c.mode, false);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Heights(result.get()), (std::vector<float>{c.both, c.computedOnly, c.editedOnly, kModeEmpty}));
  }
  // Only where the edited relief was defined: the computed-only node stays empty.
  auto computed = reliefcmd::EmptyOnGrid(*Edited());
  computed->SetPixel(0, 0, 2.0);
  computed->SetPixel(1, 0, 7.0);
  auto result = reliefcmd::CombineIntoEdited(*doc, *computed, 1, true);
  EXPECT_EQ(Heights(result.get()), (std::vector<float>{8, kModeEmpty, 5, kModeEmpty}));
}

TEST_F(ReliefModeTest, CombiningInsideShapesLeavesTheNodesOutsideThem) {
  CZone* group = AddRelief(11, 11, 0, 0, 0.01, 0.01, [](int, int) { return 1.f; });
  CZone* square = AddCurve({{0.0027, 0.0027, 0}, {0.0053, 0.0027, 0}, {0.0053, 0.0053, 0}, {0.0027, 0.0053, 0}}, true);
  EditRelief(group);
  auto computed = reliefcmd::EmptyOnGrid(*Edited());
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 11; ++i) computed->SetPixel(i, j, 9.0);
  CObList shapes;
  shapes.AddTail(square);
  auto result = reliefcmd::CombineIntoEdited(*doc, *computed, 0, false, &shapes);
  ASSERT_NE(result, nullptr);
  // Nodes 3 to 5 lie inside the square on both axes.
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 11; ++i) {
      const bool inside = i >= 3 && i <= 5 && j >= 3 && j <= 5;
      EXPECT_EQ(result->GetZ(i, j), inside ? 9.f : 1.f) << i << "," << j;
    }
}

TEST_F(ReliefModeTest, ACommittedReliefIsEditedAndUndoGivesTheOldOneBackBitForBit) {
  CZone* group = AddRelief(5, 4, 0, 0, 0.004, 0.003,
                           [](int i, int j) { return (i + j) % 3 == 0 ? kModeEmpty : 0.001f * float(i * 7 + j) / 3.f; });
  EditRelief(group);
  CVbitmap* old = Edited();
  const std::vector<float> before = Heights(old);
  const Bytes drawing = Snapshot();
  auto changed = reliefcmd::CloneEdited(*doc);
  changed->NegateHeights();
  const std::vector<float> after = Heights(changed.get());
  ASSERT_TRUE(reliefcmd::CommitEditedRelief(*doc, std::move(changed), reliefcmd::kLabelNewRelief));
  EXPECT_NE(Edited(), old);
  EXPECT_TRUE(ModeSameBits(Heights(Edited()), after));
  Undo();
  EXPECT_EQ(Edited(), old);
  EXPECT_TRUE(ModeSameBits(Heights(Edited()), before));
  EXPECT_EQ(Snapshot(), drawing);
  Redo();
  EXPECT_TRUE(ModeSameBits(Heights(Edited()), after));
}

TEST_F(ReliefModeTest, TheProgressOfALongCommandStopsOnEscape) {
  {
    reliefcmd::ReliefProgress progress(5000);
    for (int k = 0; k < 5000; ++k) ASSERT_TRUE(progress.Step(k));
  }
  PressEscapeInProgress();
  reliefcmd::ReliefProgress progress(5000);
  int reached = 0;
  while (reached < 5000 && progress.Step(reached)) ++reached;
  EXPECT_EQ(reached, 0);
  EXPECT_TRUE(progress.Stopped());
  EXPECT_FALSE(progress.Step(4999));
}

TEST(ReliefGraphTable, AContourReadAsAGraph) {
  struct Case {
    const char* what;
    std::vector<CVect3D> points;
    std::vector<float> want;  // n = want.size()
  } cases[] = {
      {"straight rise", {{0, 0, 0}, {4, 2, 0}}, {0, 0.25f, 0.5f, 0.75f}},
      {"falling", {{0, 3, 0}, {4, 1, 0}}, {0, 0.25f, 0.5f, 0.75f}},  // spans are signed: the end is 1
      {"step up then flat", {{0, 0, 0}, {2, 1, 0}, {4, 1, 0}}, {0, 0.5f, 1, 1}},
      {"flat (no y span)", {{0, 5, 0}, {4, 5, 0}}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCourbe curve;
    curve.MoveTo(c.points[0]);
    for (size_t k = 1; k < c.points.size(); ++k) curve.LineTo(c.points[k], 0);
    ASSERT_NE(curve.GetContour(0), nullptr);
    std::vector<float> table(c.want.size(), -7.f);
    ASSERT_TRUE(reliefcmd::SampleContourAsGraph(*curve.GetContour(0), int(table.size()), table.data()));
    for (size_t k = 0; k < table.size(); ++k) EXPECT_NEAR(table[k], c.want[k], 1e-5) << k;
  }
}

}  // namespace
