// The selection tool: clicks, Ctrl toggles, rectangles, the current layer, drags handed to the
// move tool, handles handed to the scale tools, arrow keys.
#include <unistd.h>

#include <cstdlib>

#include <QtWidgets/QLineEdit>

#include "camtools_fixture.h"
#include "objects/matrix.h"
#include "select_fixture.h"
#include "shell/prefview.h"
#include "draftacore.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace {

class SelectionToolTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    doc->SetMode(kModeObjects);
    UseTool(2);
    a = AddSquare(0.020, 0.020, 0.040, 0.040);
    b = AddSquare(0.080, 0.020, 0.100, 0.040);
  }
  CZone* a = nullptr;
  CZone* b = nullptr;
};

// A double click on a live multi-copy object opens its "Matrix" dialog; on OK the object is
// replaced by one laid out anew, in one undo step.
class SelectMatrix : public SelectTest {
 protected:
  // A live matrix of two 20 mm squares, 10 mm apart, in a group on the layer.
  CZone* AddMatrix() {
    auto* matrix = new CObMatrix;
    MatrixParams p;
    p.columns = 2;
    p.rows = 1;
    p.totalNumber = 2;
    p.gapX = p.gapY = 0.01;
    p.owner = matrix;
    matrix->SetParams(&p, 1);
    CZone source;
    auto* square = new CCourbe;
    square->AddRectangle(0.02, 0.02, 0.04, 0.04, 0);
    square->RefreshBox();
    source.AddChild(square);
    source.RefreshBox();
    matrix->SetSource(&source, *source.GetBoxPtr());
    matrix->Regenerate();
    matrix->RefreshBox();
    auto* group = new CZone;
    group->AddChild(matrix);
    group->RefreshBox();
    layer->AddChild(group);
    layer->RefreshBox();
    Repaint();
    return group;
  }
};

TEST_F(SelectMatrix, DoubleClickEditsTheMatrix) {
  CZone* group = AddMatrix();
  auto* before = static_cast<CObMatrix*>(group->GetChild(0));
  const int steps = UndoCount();
  std::string caption;
  {
    qv::ui::NextModal edit([&](QWidget* w) {
      caption = w->windowTitle().toStdString();
      for (QLineEdit* e : w->findChildren<QLineEdit*>())  // "Nb. X:" 2 becomes 1
        if (e->text() == "2") {
          e->setText("1");
          e->setModified(true);
        }
      qv::ui::FindButton(w, "OK")->click();
    });
    DoubleClick(0.02, 0.03);  // the left side of the first square
    Release(0.02, 0.03);
  }
  EXPECT_EQ(caption, "Matrix");
  auto* after = dynamic_cast<CObMatrix*>(group->GetChild(0));
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->GetParams()->columns, 1);
  EXPECT_EQ(after->GetGenerated()->GetChild(0)->GetChildCount(), 1);
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_TRUE(IsSelected(group));
}

TEST_F(SelectMatrix, CancelLeavesTheMatrix) {
  CZone* group = AddMatrix();
  auto* before = group->GetChild(0);
  const std::string drawing = DrawingBytes();
  {
    qv::ui::NextModal edit([](QWidget* w) { qv::ui::FindButton(w, "Cancel")->click(); });
    DoubleClick(0.02, 0.03);
    Release(0.02, 0.03);
  }
  EXPECT_EQ(group->GetChild(0), before);
  EXPECT_TRUE(DrawingBytes() == drawing);
}

}  // namespace

// A click on an unselected object replaces the selection; a click on a selected one keeps the
// whole selection; a click on empty space clears it.
TEST_F(SelectionToolTest, ClicksChooseReplaceKeepOrClear) {
  Click(0.020, 0.030);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(a));
  Click(0.080, 0.030);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(b));

  doc->Select(nullptr);
  doc->ToggleSelect(a);
  doc->ToggleSelect(b);
  Click(0.020, 0.030);
  EXPECT_EQ(Selection().GetCount(), 2) << "a click on a selected object keeps the others";
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(doc->GetToolStep(), 0);

  Click(0.060, 0.070);
  EXPECT_EQ(Selection().GetCount(), 0);
}

// Ctrl-press toggles the object and starts nothing.
TEST_F(SelectionToolTest, CtrlPressTogglesOnly) {
  doc->Select(a);
  Press(0.080, 0.030, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  Release(0.080, 0.030, MK_CONTROL);
  EXPECT_EQ(Selection().GetCount(), 2);
  Click(0.020, 0.030, MK_CONTROL);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(b));
}

// A rectangle selects what it wholly encloses; with Ctrl it toggles every enclosed object.
TEST_F(SelectionToolTest, RectangleSelectsEnclosedObjectsOnly) {
  // Encloses a, cuts through b.
  Drag(0.010, 0.050, 0.090, 0.010);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(a));
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);

  // Both enclosed, Ctrl: a leaves, b enters.
  Drag(0.010, 0.050, 0.110, 0.010, MK_CONTROL);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(b));

  // An empty rectangle clears the selection.
  Drag(0.150, 0.090, 0.180, 0.060);
  EXPECT_EQ(Selection().GetCount(), 0);
}

// Objects of another layer are never selected, neither by a click nor by a rectangle.
TEST_F(SelectionToolTest, OtherLayerIsNeverSelected) {
  auto* other = new CCalque;
  doc->GetTravail()->AddChild(other);
  CZone* far = AddSquare(0.120, 0.020, 0.140, 0.040, other);
  Click(0.120, 0.030);
  EXPECT_FALSE(IsSelected(far));
  Drag(0.110, 0.050, 0.150, 0.010);
  EXPECT_EQ(Selection().GetCount(), 0);
}

// A drag of a selected object hands over to the move tool once past 5 pixels and moves the
// whole selection by the drag, as one undo step; back to the selection tool afterwards.
TEST_F(SelectionToolTest, DragMovesTheSelection) {
  doc->ToggleSelect(a);
  doc->ToggleSelect(b);
  const int steps = UndoCount();
  Press(0.030, 0.020);
  Move(0.031, 0.020);  // within 5 pixels: still the selection tool
  EXPECT_EQ(doc->GetTool(), 2);
  Move(0.040, 0.030);
  EXPECT_EQ(doc->GetTool(), 10);
  Move(0.050, 0.030);
  Release(0.050, 0.030);
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(UndoCount(), steps + 1);
  ASSERT_EQ(LayerCount(), 2);
  ExpectBox(BoxOf(LayerChild(0)), 0.040, 0.030, 0.060, 0.050);
  ExpectBox(BoxOf(LayerChild(1)), 0.100, 0.030, 0.120, 0.050);
}

// Escape in the middle of a drag leaves the drawing as it was.
TEST_F(SelectionToolTest, EscapeDuringDragChangesNothing) {
  const std::string before = DrawingBytes();
  Press(0.030, 0.020);
  Move(0.040, 0.030);
  Move(0.060, 0.050);
  ASSERT_EQ(doc->GetTool(), 10);
  Escape();
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  Release(0.060, 0.050);
  EXPECT_TRUE(DrawingBytes() == before);
}

// A press on a corner handle hands over to the scale tool with the opposite corner fixed.
TEST_F(SelectionToolTest, CornerHandleScalesAboutTheOppositeCorner) {
  doc->Select(a);
  Repaint();
  const CVect3D h = HandlePoint(3);  // max x, max y
  Press(h.x, h.y);
  EXPECT_EQ(doc->GetTool(), 12);
  EXPECT_NEAR(doc->GetStartPoint()->x, 0.020, 1e-9);
  EXPECT_NEAR(doc->GetStartPoint()->y, 0.020, 1e-9);
  Move(0.050, 0.055);
  Move(0.060, 0.060);
  Release(0.060, 0.060);
  EXPECT_EQ(doc->GetTool(), 2);
  ExpectBox(BoxOf(LayerChild(0)), 0.020, 0.020, 0.060, 0.060, 1e-3);
}

// Which tool each handle hands over to, and the fixed point it leaves in the document.
TEST_F(SelectionToolTest, HandlesHandOverWithTheirFixedPoints) {
  struct Case {
    int handle, tool;
    double fx, fy;
  } const cases[] = {{0, 12, 0.040, 0.040}, {1, 12, 0.020, 0.040}, {2, 12, 0.040, 0.020}, {4, 13, 0.020, 0.030},
                     {5, 13, 0.040, 0.030}, {6, 14, 0.030, 0.020}, {7, 14, 0.030, 0.040}, {8, 15, 0.030, 0.030}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    doc->Select(a);
    Repaint();
    const CVect3D h = HandlePoint(c.handle);
    Press(h.x, h.y);
    EXPECT_EQ(doc->GetTool(), c.tool);
    EXPECT_NEAR(doc->GetStartPoint()->x, c.fx, 1e-9);
    EXPECT_NEAR(doc->GetStartPoint()->y, c.fy, 1e-9);
    Escape();
    Release(h.x, h.y);
    EXPECT_EQ(doc->GetTool(), 2);
  }
}

// A click on a side or corner handle, or up to 6 pixels off its mark, changes nothing: the cursor
// is put on the handle but the pointer stays where it went down, and a button up within 5 pixels
// of the press ends the gesture, even after a wobble away from the handle.
TEST_F(SelectionToolTest, ClickOnOrNearAHandleChangesNothing) {
  constexpr int kTool[8] = {12, 12, 12, 12, 13, 13, 14, 14};
  struct Case {
    int pressX, pressY;      // from the handle's mark
    int releaseX, releaseY;  // from the press
  } const cases[] = {{0, 0, 0, 0},  {6, 0, 0, 0},  {-6, 0, 0, 0}, {0, 6, 0, 0},
                     {0, -6, 0, 0}, {6, -6, 0, 0}, {-6, 6, 0, 0}, {6, 6, 4, 4}};
  doc->Select(a);
  const std::string before = DrawingBytes();
  const int steps = UndoCount();
  for (int handle = 0; handle < 8; ++handle) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "handle " << handle << ", press " << c.pressX << " " << c.pressY
                                      << ", release " << c.releaseX << " " << c.releaseY);
      Repaint();
      const POINT h = Canvas().GetHandles()[handle];
      const POINT press{h.x + c.pressX, h.y + c.pressY};
      const POINT release{press.x + c.releaseX, press.y + c.releaseY};
      Canvas().OnLButtonDown(MK_LBUTTON, press);
      ASSERT_EQ(doc->GetTool(), kTool[handle]);
      if (c.releaseX || c.releaseY) Canvas().OnMouseMove(MK_LBUTTON, release);
      Canvas().OnLButtonUp(0, release);
      EXPECT_EQ(doc->GetTool(), 2);
      EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
      EXPECT_EQ(UndoCount(), steps);
      EXPECT_TRUE(DrawingBytes() == before);
    }
  }
}

// A real drag from a press 6 pixels off a side handle stretches from the handle: the side goes to
// the pointer, the opposite side stays.
TEST_F(SelectionToolTest, DragFromNearASideHandleStretchesFromTheHandle) {
  struct Case {
    int child, handle;
    POINT press;  // from the handle's mark
    POINT drag;   // from the press
    double x0, y0, x1, y1;
  } const cases[] = {{0, 4, {6, 0}, {20, 0}, 0.020, 0.020, 0.040, 0.040},
                     {1, 6, {0, -6}, {0, -20}, 0.080, 0.020, 0.100, 0.040}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    doc->Select(LayerChild(c.child));
    Repaint();
    const int steps = UndoCount();
    const POINT h = Canvas().GetHandles()[c.handle];
    const POINT press{h.x + c.press.x, h.y + c.press.y};
    const POINT release{press.x + c.drag.x, press.y + c.drag.y};
    Canvas().OnLButtonDown(MK_LBUTTON, press);
    Canvas().OnMouseMove(MK_LBUTTON, POINT{press.x + c.drag.x / 2, press.y + c.drag.y / 2});
    Canvas().OnMouseMove(MK_LBUTTON, release);
    Canvas().OnLButtonUp(0, release);
    EXPECT_EQ(doc->GetTool(), 2);
    EXPECT_EQ(UndoCount(), steps + 1);
    const CVect3D to = World(release);
    ExpectBox(BoxOf(LayerChild(c.child)), c.x0, c.y0, c.drag.x ? to.x : c.x1, c.drag.y ? to.y : c.y1, 5e-5);
  }
}

// The handles work at the height the profile chooses: REFZ 1 is the box's top.
TEST_F(SelectionToolTest, HandleHeightFollowsTheProfile) {
  char path[] = "/tmp/qvselectXXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  DraftaSetProfileFile(path);
  auto* curve = CurveOf(a);
  curve->Translate(0, 0, 0.004);  // z from 0.004 (the square is flat)
  CZone* tall = AddSquare(0.020, 0.050, 0.030, 0.060);
  CurveOf(tall)->Translate(0, 0, 0.010);
  tall->RefreshBox();
  a->RefreshBox();
  struct Case {
    int refz;
    double z;
  } const cases[] = {{0, 0.004}, {1, 0.010}, {2, 0.007}, {3, 0.004}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refz);
    qv::ProfileWriteInt(path, "HOMOTETIE", "REFZ", c.refz);
    doc->Select(nullptr);
    doc->ToggleSelect(a);
    doc->ToggleSelect(tall);
    Repaint();
    const CVect3D h = HandlePoint(3);
    Press(h.x, h.y);
    ASSERT_EQ(doc->GetTool(), 12);
    EXPECT_NEAR(doc->GetStartPoint()->z, c.z, 1e-9);
    EXPECT_NEAR(Canvas().GetCursorWorldPoint().z, c.z, 1e-9);
    Escape();
    Release(h.x, h.y);
  }
  DraftaSetProfileFile("");
  ::unlink(path);
}

// The arrow keys move the selection by the view's arrow step; nothing without a selection.
TEST_F(SelectionToolTest, ArrowKeysNudgeTheSelection) {
  view->GetPreferences().DepArrow = 0.001;
  const std::string before = DrawingBytes();
  Key(39);
  EXPECT_TRUE(DrawingBytes() == before);
  doc->Select(a);
  struct Case {
    int key;
    double dx, dy;
  } const cases[] = {{37, -0.001, 0}, {38, 0, 0.001}, {39, 0.001, 0}, {40, 0, -0.001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const CCube3D old = BoxOf(LayerChild(0));
    Key(c.key);
    const CCube3D now = BoxOf(LayerChild(0));
    EXPECT_NEAR(now.GetMin().x - old.GetMin().x, c.dx, 1e-12);
    EXPECT_NEAR(now.GetMin().y - old.GetMin().y, c.dy, 1e-12);
  }
}

// A double click on a curve's outline, selected or not, in a group or straight on the layer,
// opens no editor and leaves drawing and selection as they were: the pick answers a control
// point of the contour, which has no parent of its own and must be walked from its contour.
TEST_F(SelectionToolTest, DoubleClickOnACurveChangesNothing) {
  auto* circle = new CCourbe;
  circle->AddCircle(0.15, 0.05, 0.16, 0.05, 0.0);
  CZone* grouped = testdrawing::AppendCurveGroup(layer, circle);
  auto* loose = new CCourbe;
  loose->AddCircle(0.15, 0.02, 0.155, 0.02, 0.0);
  loose->RefreshBox();
  layer->AddChild(loose);
  layer->RefreshBox();
  Repaint();
  for (const bool selectFirst : {false, true}) {
    SCOPED_TRACE(selectFirst);
    for (const CVect3D at : {CVect3D(0.16, 0.05, 0), CVect3D(0.155, 0.02, 0), CVect3D(0.02, 0.03, 0)}) {
      if (selectFirst) Click(at.x, at.y);
      const int selected = Selection().GetCount();
      const std::string before = DrawingBytes();
      DoubleClick(at.x, at.y);
      Release(at.x, at.y);
      EXPECT_EQ(Selection().GetCount(), selected);
      EXPECT_TRUE(DrawingBytes() == before);
      EXPECT_EQ(doc->GetTool(), 2);
    }
  }
  EXPECT_EQ(CDrawCanvas::GetLayerChild(CContour::PointAsPart(circle->GetContour(0)->GetControlPoint(1))), grouped);
  EXPECT_EQ(CDrawCanvas::GetLayerChild(CContour::PointAsPart(loose->GetContour(0)->GetControlPoint(0))), loose);
}

// The double click on pictures: anywhere on a picture of the current layer, its outline or its
// inside, selects the picture's group and opens the bitmap editor on it.
namespace {

class SelectPictureTest : public CamToolsTest {
 protected:
  void SetUp() override {
    CamToolsTest::SetUp();
    doc->SetMode(kModeObjects);
    UseTool(2);
  }
  // A picture in a group of its own on a second layer, which is not the current one.
  void AddImageOnAnotherLayer(double x0, double y0, double x1, double y1) {
    auto* second = new CCalque;
    doc->GetTravail()->AddChild(second);
    AddImage(x0, y0, x1, y1, second);
  }
  // The selection holds `selected` alone, or nothing when it is null.
  void ExpectSelectedAlone(CObDrafta* selected) {
    if (selected) {
      ASSERT_EQ(Selection().GetCount(), 1);
      EXPECT_TRUE(IsSelected(selected));
    } else {
      EXPECT_EQ(Selection().GetCount(), 0);
    }
  }
};

TEST_F(SelectPictureTest, DoubleClickAnywhereOnAPictureOpensTheEditorOnTheTopmostOne) {
  CImage* lower = AddImage(0.010, 0.050, 0.090, 0.090);
  CImage* upper = AddImage(0.060, 0.010, 0.120, 0.045);
  CImage* overlapping = AddImage(0.100, 0.030, 0.140, 0.045);  // drawn over `upper`
  AddImageOnAnotherLayer(0.150, 0.050, 0.190, 0.090);
  int editor = 0;
  CountCommand(32903, editor);

  struct Case {
    const char* what;
    double x, y;
    CObDrafta* opened;  // the group selected and edited, null when the editor stays closed
  };
  const Case cases[] = {
      {"inside, away from the outline", 0.050, 0.060, lower->GetParent()},
      {"on the outline", 0.010, 0.070, lower->GetParent()},
      {"inside the picture drawn last of two", 0.110, 0.040, overlapping->GetParent()},
      {"inside the picture under it only", 0.070, 0.030, upper->GetParent()},
      {"beside every picture", 0.030, 0.020, nullptr},
      {"inside a picture of another layer", 0.170, 0.070, nullptr},
  };
  ASSERT_EQ(PickedOnLines(0.050, 0.060), nullptr) << "the inside point lies off every displayed line";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->Select(nullptr);
    editor = 0;
    DoubleClick(c.x, c.y);
    Release(c.x, c.y);
    EXPECT_EQ(editor, c.opened ? 1 : 0);
    ExpectSelectedAlone(c.opened);
  }
}

// A click inside a picture of the current layer selects the layer's child that holds it, the
// topmost where pictures overlap, as a click on a line selects a curve; a line near the click
// goes first; Ctrl toggles; a press inside drags it.
TEST_F(SelectPictureTest, AClickInsideAPictureSelectsIt) {
  CImage* lower = AddImage(0.010, 0.050, 0.090, 0.090);
  CImage* upper = AddImage(0.060, 0.010, 0.120, 0.045);
  CImage* overlapping = AddImage(0.100, 0.030, 0.140, 0.045);
  CImage* grouped = AddImage(0.150, 0.010, 0.190, 0.040);
  auto* curve = new CCourbe;
  curve->AddRectangle(0.160, 0.020, 0.170, 0.030, 0);
  curve->RefreshBox();
  grouped->GetParent()->AddChild(curve);
  grouped->GetParent()->RefreshBox();
  CZone* square = AddSquare(0.020, 0.060, 0.030, 0.070);  // drawn over `lower`
  AddImageOnAnotherLayer(0.150, 0.050, 0.190, 0.090);

  struct Case {
    const char* what;
    double x, y;
    CObDrafta* selected;  // null: the selection stays empty
  };
  const Case cases[] = {
      {"inside, away from the outline", 0.050, 0.080, lower->GetParent()},
      {"inside the picture drawn last of two", 0.110, 0.040, overlapping->GetParent()},
      {"inside the picture under it only", 0.070, 0.030, upper->GetParent()},
      {"inside a picture grouped with a curve", 0.180, 0.035, grouped->GetParent()},
      {"on a curve's line inside a picture", 0.020, 0.065, square},
      {"beside every picture", 0.030, 0.020, nullptr},
      {"inside a picture of another layer", 0.170, 0.070, nullptr},
  };
  ASSERT_EQ(PickedOnLines(0.050, 0.080), nullptr) << "the inside point lies off every displayed line";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->Select(nullptr);
    Click(c.x, c.y);
    ExpectSelectedAlone(c.selected);
  }
  doc->Select(upper->GetParent());
  Click(0.050, 0.080, MK_CONTROL);
  EXPECT_EQ(Selection().GetCount(), 2);
  Click(0.050, 0.080, MK_CONTROL);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(upper->GetParent()));

  doc->Select(nullptr);
  const CCube3D before = BoxOf(lower->GetParent());
  Drag(0.050, 0.080, 0.060, 0.085);
  const CCube3D after = BoxOf(layer->GetChild(0));
  // Moved by the drag, to the canvas's pixels.
  EXPECT_NEAR(after.GetMin().x - before.GetMin().x, 0.010, 1e-3);
  EXPECT_NEAR(after.GetMin().y - before.GetMin().y, 0.005, 1e-3);
}

// Only a group holding the picture alone is what the editor takes: a picture grouped with other
// objects opens nothing from its inside.
TEST_F(SelectPictureTest, APictureGroupedWithOtherObjectsOpensNothingFromItsInside) {
  CImage* image = AddImage(0.010, 0.050, 0.090, 0.090);
  auto* curve = new CCourbe;
  curve->AddRectangle(0.150, 0.010, 0.160, 0.020, 0);
  curve->RefreshBox();
  image->GetParent()->AddChild(curve);
  image->GetParent()->RefreshBox();
  layer->RefreshBox();
  Repaint();
  int editor = 0;
  CountCommand(32903, editor);
  DoubleClick(0.050, 0.060);
  Release(0.050, 0.060);
  EXPECT_EQ(editor, 0);
}

}  // namespace
