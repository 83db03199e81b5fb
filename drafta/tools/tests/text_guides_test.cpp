// Guide tool (1000), origin tool (1001) and the projections onto a guide (tools 41 to 43).
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "tools/canvastool.h"
#include "text_fixture.h"
#include "ui/stringtable.h"

namespace {

class GuideToolTest : public TextToolsTest {
 protected:
  CPlanRepere* Guides() { return doc->GetTravail()->GetGuides(); }
  int GuideCount() { return Guides()->GetChildCount(); }
  CRepere* Guide(int i) { return static_cast<CRepere*>(Guides()->GetChild(i)); }
  void GuideOf(int i, int& kind, double& value) {
    CVect3D anchor;
    Guide(i)->GetGuide(kind, value, anchor);
  }
  // The pointer over a ruler or the zero-point button: device points left of or above the canvas.
  void PointerAt(int x, int y) { Canvas().OnMouseMove(MK_LBUTTON, POINT{x, y}); }
  // A press on the top ruler (new guide of the kind), or on a guide of the canvas (option: its
  // index plus one), starts the temporary guide tool as the ruler and the selection tools do.
  void StartGuideTool(int kind, int option) {
    doc->SetToolValue(kind);
    doc->SetToolOption(option);
    doc->SetTemporaryTool(1000);
  }
  // A group holding the rectangle (x0, y0)-(x1, y1) in the layer; returns its curve.
  CCourbe* AddRectangle(double x0, double y0, double x1, double y1) {
    auto* curve = new CCourbe;
    curve->AddRectangle(x0, y0, x1, y1, 0.0);
    auto* group = new CZone;
    group->AddChild(curve);
    layer->AddChild(group);
    doc->GetTravail()->RefreshBox();
    return curve;
  }
};

TEST_F(GuideToolTest, NewGuideDraggedFromTheRuler) {
  UseTool(2);
  PointerAt(150, -4);
  StartGuideTool(kGuideHorizontal, 0);
  ASSERT_EQ(doc->GetTool(), 1000);
  Move(0.07, 0.025);
  Release(0.07, 0.025);
  ASSERT_EQ(GuideCount(), 1);
  int kind = -1;
  double value = 0;
  GuideOf(0, kind, value);
  EXPECT_EQ(kind, kGuideHorizontal);
  EXPECT_DOUBLE_EQ(value, Canvas().GetCurrentPoint().world.y);
  EXPECT_NEAR(value, 0.025, 1e-3);
  EXPECT_EQ(UndoText(), ": Add guide");
  EXPECT_EQ(doc->GetTool(), 2);
}

// A guide grabbed beside its line lands exactly under the pointer.
TEST_F(GuideToolTest, GrabbedGuideLandsUnderThePointer) {
  doc->AddGuide(kGuideVertical, 0.01, CVect3D(0, 0, 0));
  UseTool(2);
  Move(0.0104, 0.05);
  StartGuideTool(kGuideHorizontal, 1);
  Move(0.02, 0.05);
  Move(0.03, 0.05);
  Release(0.03, 0.05);
  ASSERT_EQ(GuideCount(), 1);
  int kind = -1;
  double value = 0;
  GuideOf(0, kind, value);
  EXPECT_EQ(kind, kGuideVertical);
  EXPECT_DOUBLE_EQ(value, Canvas().GetCurrentPoint().world.x);
  EXPECT_EQ(UndoText(), ": Move guide");
}

TEST_F(GuideToolTest, CtrlCopiesAndTheRulerRemoves) {
  doc->AddGuide(kGuideHorizontal, 0.02, CVect3D(0, 0, 0));
  UseTool(2);
  Move(0.1, 0.02);
  StartGuideTool(kGuideVertical, 1);
  Move(0.1, 0.06, MK_LBUTTON | MK_CONTROL);
  Release(0.1, 0.06, MK_CONTROL);
  ASSERT_EQ(GuideCount(), 2);
  int kind = -1;
  double value = 0;
  GuideOf(0, kind, value);
  EXPECT_EQ(value, 0.02);
  GuideOf(1, kind, value);
  EXPECT_EQ(kind, kGuideHorizontal);
  EXPECT_NEAR(value, 0.06, 1e-3);

  // Dragged up into the ruler and released there: the guide goes.
  Move(0.1, 0.06);
  StartGuideTool(kGuideVertical, 2);
  Move(0.1, 0.08);
  PointerAt(200, -5);
  Canvas().OnLButtonUp(0, POINT{200, -5});
  EXPECT_EQ(GuideCount(), 1);
  EXPECT_EQ(UndoText(), ": Remove guide");
}

TEST_F(GuideToolTest, ShortDragEscapeAndNewGuideOverTheRulerLeaveTheDrawing) {
  doc->AddGuide(kGuideVertical, 0.05, CVect3D(0, 0, 0));
  const std::string before = DrawingBytes();
  const int steps = doc->GetUndoStack()->GetStepCount();
  UseTool(2);
  // Released within 5 pixels of the press.
  Move(0.05, 0.05);
  StartGuideTool(kGuideHorizontal, 1);
  Canvas().OnLButtonUp(0, Dev(0.05, 0.05));
  EXPECT_EQ(doc->GetTool(), 2);
  // Escape in the middle of a drag.
  StartGuideTool(kGuideHorizontal, 1);
  Move(0.09, 0.05);
  Escape();
  EXPECT_EQ(doc->GetTool(), 2);
  // A new guide brought back over the ruler.
  PointerAt(100, -3);
  StartGuideTool(kGuideHorizontal, 0);
  Move(0.05, 0.05);
  PointerAt(100, -3);
  Canvas().OnLButtonUp(0, POINT{100, -3});
  EXPECT_TRUE(DrawingBytes() == before);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps);
}

// The dropped point becomes the origin, as one step that can be undone.
TEST_F(GuideToolTest, OriginDroppedMovesTheDrawingUndoably) {
  AddRectangle(0.02, 0.03, 0.05, 0.06);
  doc->AddGuide(kGuideVertical, 0.05, CVect3D(0, 0, 0));
  const std::string before = DrawingBytes();
  double x0, y0, z0, w, h, d;
  doc->GetTravail()->GetSupport()->GetDimensions(&x0, &y0, &z0, &w, &h, &d);
  UseTool(2);
  PointerAt(-3, -3);
  doc->SetTemporaryTool(1001);
  Move(0.012, 0.007);
  // The point dropped on, read before the drop: the view then shows the moved drawing afresh.
  const CVect3D p = Canvas().GetCurrentPoint().world;
  Release(0.012, 0.007);
  EXPECT_EQ(doc->GetTool(), 2);
  // The layer was replaced by its moved copy, which is the current layer now.
  CObDrafta* moved = doc->GetTravail()->GetChild(0);
  ASSERT_NE(moved, layer);
  EXPECT_EQ(doc->GetCurrentLayer(), moved);
  CCube3D box;
  moved->GetChild(0)->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 0.02 - p.x, 1e-12);
  EXPECT_NEAR(box.GetMin().y, 0.03 - p.y, 1e-12);
  int kind = -1;
  double value = 0;
  GuideOf(0, kind, value);
  EXPECT_NEAR(value, 0.05 - p.x, 1e-12);
  double mx, my, mz;
  doc->GetTravail()->GetSupport()->GetDimensions(&mx, &my, &mz, &w, &h, &d);
  EXPECT_NEAR(mx, x0 - p.x, 1e-12);
  EXPECT_NEAR(my, y0 - p.y, 1e-12);
  EXPECT_EQ(UndoText(), ": Move origin");
  ASSERT_TRUE(doc->GetUndoStack()->CanUndo());
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(DrawingBytes() == before);
  EXPECT_EQ(doc->GetTravail()->GetChild(0), layer);
  EXPECT_EQ(doc->GetCurrentLayer(), layer);
}

TEST_F(GuideToolTest, OriginReleasedOverTheButtonOrWithoutMoveDoesNothing) {
  AddRectangle(0.02, 0.03, 0.05, 0.06);
  const std::string before = DrawingBytes();
  UseTool(2);
  PointerAt(-3, -3);
  doc->SetTemporaryTool(1001);
  Canvas().OnLButtonUp(0, POINT{2, 2});  // within 5 pixels of the canvas's corner
  PointerAt(-3, -3);
  doc->SetTemporaryTool(1001);
  Move(0.05, 0.05);
  PointerAt(-4, 30);
  Canvas().OnLButtonUp(0, POINT{-4, 30});
  EXPECT_TRUE(DrawingBytes() == before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  EXPECT_EQ(doc->GetTool(), 2);
}

// Point projections onto each kind of guide: a guide that cannot take the projection leaves the
// point where it is.
TEST_F(GuideToolTest, ProjectionRulesOfTheGuideKinds) {
  const double kPi = 3.14159265358979323846;
  struct Case {
    const char* name;
    int how;  // 0 vertical, 1 horizontal, 2 orthogonal
    int kind;
    double value;
    CVect3D anchor;
    CVect3D expected;  // for the point (0.04, 0.02, 0)
  } cases[] = {
      {"vertical onto a horizontal line", 0, kGuideHorizontal, 0.05, {}, {0.04, 0.05, 0}},
      {"vertical onto a vertical line", 0, kGuideVertical, 0.01, {}, {0.04, 0.02, 0}},
      {"vertical onto a depth guide", 0, kGuideDepth, 0.01, {}, {0.04, 0.02, 0}},
      {"vertical onto a 45 degree line", 0, kGuideInclined, kPi / 4, {0.01, 0.0, 0}, {0.04, 0.03, 0}},
      {"vertical onto an upright inclined line", 0, kGuideInclined, kPi / 2, {0.01, 0.0, 0}, {0.04, 0.02, 0}},
      {"horizontal onto a vertical line", 1, kGuideVertical, 0.01, {}, {0.01, 0.02, 0}},
      {"horizontal onto a horizontal line", 1, kGuideHorizontal, 0.05, {}, {0.04, 0.02, 0}},
      {"horizontal onto a 45 degree line", 1, kGuideInclined, kPi / 4, {0.01, 0.0, 0}, {0.03, 0.02, 0}},
      {"horizontal onto a flat inclined line", 1, kGuideInclined, 0.0, {0.01, 0.0, 0}, {0.04, 0.02, 0}},
      {"orthogonal onto a vertical line", 2, kGuideVertical, 0.01, {}, {0.01, 0.02, 0}},
      {"orthogonal onto a 45 degree line takes its z", 2, kGuideInclined, kPi / 4, {0.0, 0.0, 0.003},
       {0.03, 0.03, 0.003}},
  };
  CCourbe* curve = AddRectangle(0.04, 0.02, 0.08, 0.06);
  doc->SetMode(kModePoints);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->SetEditedCurve(curve);
    ASSERT_EQ(doc->GetEditedCurve(), curve);
    CContour* contour = curve->GetContour(0);
    CPtCtr4D* point = nullptr;
    for (int i = 0; i < contour->GetNbControlPoints(); ++i) {
      const CVect3D p = contour->GetControlPoint(i)->GetPoint3D();
      if (p.x == 0.04 && p.y == 0.02) point = contour->GetControlPoint(i);
    }
    ASSERT_NE(point, nullptr);
    const int index = contour->IndexOf(point);
    doc->SelectPoint(static_cast<CObject*>(point));
    auto* guide = new CRepere;
    guide->SetGuide(c.kind, c.value, c.anchor);
    int done = 0;
    if (c.how == 0) done = doc->ProjectPointsVertically(guide);
    else if (c.how == 1) done = doc->ProjectPointsHorizontally(guide);
    else done = doc->ProjectPointsOrthogonally(guide);
    delete guide;
    EXPECT_EQ(done, 1);
    EXPECT_EQ(UndoText(), c.how == 0   ? ": Vertical projection of selected points"
                          : c.how == 1 ? ": Horizontal projection of selected points"
                                       : ":Orthogonal projection of selected points");
    EXPECT_TRUE(doc->GetSelectedPoints()->IsEmpty());
    auto* projected = static_cast<CCourbe*>(doc->GetEditedCurve());
    ASSERT_NE(projected, curve);
    const CVect3D r = projected->GetContour(0)->GetControlPoint(index)->GetPoint3D();
    EXPECT_NEAR(r.x, c.expected.x, 1e-12);
    EXPECT_NEAR(r.y, c.expected.y, 1e-12);
    EXPECT_NEAR(r.z, c.expected.z, 1e-12);
    doc->GetUndoStack()->Undo();
    doc->SetEditedCurve(nullptr);
  }
}

class ProjectionToolTest : public GuideToolTest {
 protected:
  void SetUp() override {
    GuideToolTest::SetUp();
    AddRectangle(0.02, 0.02, 0.06, 0.06);
    doc->AddGuide(kGuideHorizontal, 0.03, CVect3D(0, 0, 0));
    Arm();
  }
  // Point mode on the layer's curve with its two points at y = 0.06 selected.
  void Arm() {
    doc->SetMode(kModePoints);
    auto* curve = static_cast<CCourbe*>(LayerChild(0)->GetChild(0));
    doc->SetEditedCurve(curve);
    CObList top;
    CContour* contour = curve->GetContour(0);
    for (int i = 0; i < contour->GetNbControlPoints(); ++i)
      if (contour->GetControlPoint(i)->GetPoint3D().y == 0.06)
        top.AddTail(static_cast<CObject*>(contour->GetControlPoint(i)));
    ASSERT_EQ(top.GetCount(), 2);
    doc->SelectPoints(top);
    Repaint();
  }
  // The y of every control point of the edited curve.
  std::vector<double> Ys() {
    std::vector<double> ys;
    CContour* contour = static_cast<CCourbe*>(doc->GetEditedCurve())->GetContour(0);
    for (int i = 0; i < contour->GetNbControlPoints(); ++i) ys.push_back(contour->GetControlPoint(i)->GetPoint3D().y);
    return ys;
  }
};

TEST_F(ProjectionToolTest, ClickOnTheGuideProjectsTheSelectedPoints) {
  UseTool(41);
  ASSERT_EQ(doc->GetTool(), 41);
  Click(0.15, 0.03);
  int at03 = 0, at02 = 0;
  for (double y : Ys()) {
    if (y == 0.03) ++at03;
    if (y == 0.02) ++at02;
  }
  EXPECT_EQ(at03, 2);
  EXPECT_EQ(at02, 2);
  EXPECT_EQ(UndoText(), ": Vertical projection of selected points");
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 2);  // the guide, the projection
  // No point left selected: the point tool is back.
  EXPECT_EQ(doc->GetTool(), 3);
}

// A pixel of jitter between press and release still projects; a real move does not.
TEST_F(ProjectionToolTest, JitterWithinTheClickToleranceKeepsTheGuide) {
  struct Case {
    int dx;
    bool projects;
  } cases[] = {{1, true}, {5, true}, {12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    Arm();
    UseTool(43);
    const POINT at = Dev(0.15, 0.03);
    Canvas().OnLButtonDown(MK_LBUTTON, at);
    Canvas().OnMouseMove(MK_LBUTTON, POINT{at.x + c.dx, at.y});
    Canvas().OnLButtonUp(0, POINT{at.x + c.dx, at.y});
    EXPECT_EQ(doc->GetSelectedPoints()->IsEmpty(), c.projects);
    EXPECT_EQ(doc->GetTool(), c.projects ? 3 : 43);
    if (c.projects) doc->GetUndoStack()->Undo();
  }
}

// The projection commands' texts: the menu's and the status bar's.
TEST_F(ProjectionToolTest, CommandTexts) {
  const struct {
    UINT id;
    const char* text;
  } commands[] = {{551, "Vertical projection on guide line\nVertical projection"},
                  {552, "Horizontal projection on guide line\nHorizontal projection"},
                  {550, "Orthogonal projection on guide line\nOrthogonal projection"}};
  ASSERT_TRUE(qv::ui::EnsureModuleStrings("DRAFTA"));
  for (const auto& c : commands) {
    std::string text;
    ASSERT_TRUE(qv::ui::FindModuleString("DRAFTA", c.id, text)) << c.id;
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(ProjectionToolTest, WithoutSelectedPointsThePointToolReturns) {
  doc->SelectPoint(nullptr);
  UseTool(42);
  EXPECT_EQ(doc->GetTool(), 3);
}

}  // namespace

// The selection tool hands a pressed guide to the guide tool, which moves that guide and no other.
TEST_F(GuideToolTest, SelectionToolPressOnAGuideMovesThatGuide) {
  doc->AddGuide(kGuideVertical, 0.01, CVect3D(0, 0, 0));
  doc->AddGuide(kGuideVertical, 0.05, CVect3D(0, 0, 0));
  Repaint();
  UseTool(2);
  Press(0.05, 0.05);
  ASSERT_EQ(doc->GetTool(), 1000);
  Move(0.06, 0.05);
  Move(0.08, 0.05);
  Release(0.08, 0.05);
  ASSERT_EQ(GuideCount(), 2);
  int kind = -1;
  double first = 0, second = 0;
  GuideOf(0, kind, first);
  GuideOf(1, kind, second);
  EXPECT_DOUBLE_EQ(first, 0.01);
  EXPECT_NEAR(second, 0.08, 1e-3);
  EXPECT_EQ(doc->GetTool(), 2);
}
