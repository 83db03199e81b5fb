// The two-point shape tools: rectangle, rounded rectangle, ellipse, circle and polygon, their
// constraints, their typed forms, the remembered values and the refusal of shapes of no extent.
#include <cmath>
#include <numbers>

#include "dialogdriving.h"
#include "shell/undostack.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/shapememory.h"
#include "toolshapes_fixture.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

constexpr double kTol = 1e-6;

using TwoPointShapeTest = ShapeToolTest;

// Every two-point shape from exactly placed points, with and without its key constraints: the
// extent of the curve it creates.
TEST_F(TwoPointShapeTest, BuildsEachShapeFromItsTwoPointsAndKeys) {
  struct Case {
    const char* what;
    int tool;
    double toolValue;
    double ex, ey;
    int flags;
    double x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"rectangle", 50, 0, 3, 2, 0, 0, 0, 3, 2},
      {"rectangle made square by Ctrl: the larger side wins", 50, 0, 3, -7, kToolFlagCtrl, 0, -7, 7, 0},
      {"rectangle centred by Shift", 50, 0, 2, 1, kToolFlagShift, -2, -1, 2, 1},
      {"rectangle square and centred", 50, 0, -1, 3, kToolFlagCtrl | kToolFlagShift, -3, -3, 3, 3},
      {"rectangle drawn backwards", 50, 0, -3, -2, 0, -3, -2, 0, 0},
      {"rounded rectangle", 51, 0.005, 3, 2, 0, 0, 0, 3, 2},
      {"ellipse", 52, 0, 4, 2, 0, 0, 0, 4, 2},
      {"ellipse made a circle by Ctrl", 52, 0, 3, -7, kToolFlagCtrl, 0, -7, 7, 0},
      {"ellipse centred by Shift", 52, 0, 4, 2, kToolFlagShift, -4, -2, 4, 2},
      {"circle through the second point", 55, 0, 3, 4, 0, -5, -5, 5, 5},
      {"circle on a diameter with Shift", 55, 0, 4, 0, kToolFlagShift, 0, -2, 4, 2},
      {"circle ignores Ctrl", 55, 0, 3, 4, kToolFlagCtrl, -5, -5, 5, 5},
      {"square polygon from its centre and a vertex", 53, 4, 2, 0, 0, -2, -2, 2, 2},
      {"polygon on a diameter with Shift", 53, 4, 4, 0, kToolFlagShift, 0, -2, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->SetToolValue(c.toolValue);
    doc->SetToolValue2(0);
    UseTool(c.tool);
    const int before = LayerCount();
    ApplyAt(0, 0);
    EXPECT_EQ(Step(), 100);
    ApplyAt(c.ex, c.ey, c.flags);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(doc->GetTool(), c.tool) << "the tool stays for the next shape";
    ASSERT_EQ(LayerCount(), before + 1);
    const Bounds b = OutlineBounds(before);
    EXPECT_NEAR(b.x0, c.x0, 1e-3);
    EXPECT_NEAR(b.y0, c.y0, 1e-3);
    EXPECT_NEAR(b.x1, c.x1, 1e-3);
    EXPECT_NEAR(b.y1, c.y1, 1e-3);
  }
}

// The corner radius and kind of the rounded rectangle come from the command's values: the kind
// shows in the outline's corner, cut straight or rounded.
TEST_F(TwoPointShapeTest, RoundedRectangleTakesRadiusAndKindFromTheToolValues) {
  for (int chamfered : {0, 1}) {
    SCOPED_TRACE(chamfered ? "chamfered" : "rounded");
    doc->SetToolValue(0.01);  // one unit
    doc->SetToolValue2(chamfered);
    UseTool(51);
    const int i = LayerCount();
    ApplyAt(0, 0);
    ApplyAt(4, 4);
    ASSERT_EQ(LayerCount(), i + 1);
    // The point of the outline nearest to the corner (0, 0): on the chamfer's line x + y = 1,
    // or on the quarter circle about (1, 1).
    double nearest = 1e9;
    for (const CVect3D& p : Outline(i)) nearest = std::min(nearest, std::hypot(p.x, p.y));
    const double expected = chamfered ? std::sqrt(0.5) : std::sqrt(2.0) - 1;
    EXPECT_NEAR(nearest, expected, 2e-3);
  }
}

TEST_F(TwoPointShapeTest, DragCreatesOnReleaseAndAClickWaitsForTheSecondClick) {
  UseTool(50);
  Drag(X(0), Y(0), X(4), Y(3));
  ASSERT_EQ(LayerCount(), 1);
  Bounds b = OutlineBounds(0);
  const double pixel = 1.0 / 2200 / kU * 1.01;  // half a pixel either way, in units
  EXPECT_NEAR(b.x1 - b.x0, 4, 2 * pixel);
  EXPECT_NEAR(b.y1 - b.y0, 3, 2 * pixel);

  // A press with a move of 3 pixels, released: no shape yet, the gesture waits.
  const POINT p = Dev(X(1), Y(1));
  Canvas().OnLButtonDown(MK_LBUTTON, p);
  Canvas().OnMouseMove(MK_LBUTTON, POINT{p.x + 3, p.y});
  Canvas().OnLButtonUp(0, POINT{p.x + 3, p.y});
  EXPECT_EQ(LayerCount(), 1);
  EXPECT_EQ(Step(), 100);
  // Pressing again does nothing by itself; the release far away ends the shape there.
  Move(X(3), Y(2), 0);
  Click(X(5), Y(4));
  ASSERT_EQ(LayerCount(), 2);
  b = OutlineBounds(1);
  EXPECT_NEAR(b.x0, 1, pixel);
  EXPECT_NEAR(b.y0, 1, pixel);
  EXPECT_NEAR(b.x1, 5, pixel);
  EXPECT_NEAR(b.y1, 4, pixel);
  EXPECT_EQ(Step(), 0);
}

TEST_F(TwoPointShapeTest, TheRubberBandHoldsTheShapeTheReleaseWouldMake) {
  UseTool(55);
  Press(X(0), Y(0));
  Move(X(2), Y(0));
  Move(X(3), Y(0));
  CElasticShape* band = Canvas().GetRubberBand();
  ASSERT_NE(band, nullptr);
  ASSERT_NE(band->GetObject(), nullptr) << "the band shows a candidate circle";
  EXPECT_EQ(LayerCount(), 0) << "the candidate never enters the drawing";
  Release(X(3), Y(0));
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  EXPECT_EQ(LayerCount(), 1);
}

TEST_F(TwoPointShapeTest, EscapeLeavesTheDrawingAsItWas) {
  for (int tool : {50, 51, 52, 53, 55}) {
    SCOPED_TRACE(tool);
    doc->SetToolValue(tool == 53 ? 5 : 0.002);
    UseTool(tool);
    const std::string before = DrawingBytes();
    Press(X(0), Y(0));
    Move(X(2), Y(1));
    Move(X(3), Y(2));
    Escape();
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
    Release(X(3), Y(2));
    EXPECT_EQ(DrawingBytes(), before);
  }
}

// The undo step holds the whole shape: undoing it leaves the layer as it was.
TEST_F(TwoPointShapeTest, OneUndoStepPerShape) {
  UseTool(52);
  ApplyAt(0, 0);
  ApplyAt(3, 2);
  ASSERT_EQ(LayerCount(), 1);
  ASSERT_TRUE(doc->GetUndoStack()->CanUndo());
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// A shape without extent enters nothing into the drawing; the user hears it.
TEST_F(TwoPointShapeTest, RefusesAShapeOfNoExtentWithABeep) {
  struct Case {
    int tool;
    double ex, ey;
    int flags;
  };
  const Case cases[] = {
      {50, 3, 0, 0}, {50, 0, 3, kToolFlagShift}, {51, 0, 0, 0}, {52, 4, 0, 0}, {55, 0, 0, 0}, {53, 0, 0, kToolFlagShift},
  };
  doc->SetToolValue(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    UseTool(c.tool);
    const int beeps = qv::ui::BeepCount();
    const std::string before = DrawingBytes();
    ApplyAt(0, 0);
    ApplyAt(c.ex, c.ey, c.flags);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(DrawingBytes(), before);
    EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  }
  // A zero-width rectangle typed in the dialog is refused alike.
  UseTool(50);
  const int beeps = qv::ui::BeepCount();
  {
    using namespace dialogdriving;
    Answer answer([](QWidget* dlg) {
      TypeMetres(dlg, 1188, 0.05);
      TypeMetres(dlg, 1189, 0.01);
      TypeMetres(dlg, 208, 0);
      TypeMetres(dlg, 260, 0.01);
      dialogdriving::Click(dlg, 1222);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
}

// The remembered values after a drag are what the next dialog offers, and a gesture in
// progress offers its own points instead.
TEST_F(TwoPointShapeTest, TypedFormsOfferTheLastShapeOrTheGestureInProgress) {
  using namespace dialogdriving;
  // What the rectangle dialog shows; it is cancelled.
  struct Seen {
    double x = 0, y = 0, width = 0, height = 0, radius = 0;
    int mode = -1;
    bool topLeft = false;
  } seen;
  auto look = [&seen] {
    return [&seen](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      seen.x = Metres(dlg, 1188), seen.y = Metres(dlg, 1189);
      seen.width = Metres(dlg, 208), seen.height = Metres(dlg, 260), seen.radius = Metres(dlg, 203);
      seen.mode = Checked(dlg, 1183) ? 0 : Checked(dlg, 1184) ? 1 : Checked(dlg, 1185) ? 2 : -1;
      seen.topLeft = Checked(dlg, 1216);
      dialogdriving::Click(dlg, IDCANCEL);
    };
  };
  UseTool(50);
  ApplyAt(0, 0);
  ApplyAt(2, 1, kToolFlagShift);
  ASSERT_EQ(LayerCount(), 1);
  {
    Answer answer(look());
    F2();
  }
  EXPECT_NEAR(seen.x, X(-2), kTol);
  EXPECT_NEAR(seen.y, Y(-1), kTol);
  EXPECT_NEAR(seen.width, 4 * kU, kTol);
  EXPECT_NEAR(seen.height, 2 * kU, kTol);
  EXPECT_EQ(seen.mode, 0);
  EXPECT_EQ(LayerCount(), 1) << "Cancel creates nothing";

  // During a gesture: the points of the gesture, squared by Ctrl.
  ApplyAt(1, 1);
  Move(X(4), Y(-2), 0);  // the band past the click distance: the second point follows
  Context().SetCurrentPoint(CVect3D(X(4), Y(-2), 0));
  {
    Answer answer(look());
    Canvas().DispatchToolEvent(kToolEventTypePosition, kToolFlagCtrl);
  }
  EXPECT_EQ(Step(), 100) << "Cancel keeps the gesture";
  EXPECT_NEAR(seen.x, X(1), 1e-3);
  EXPECT_NEAR(seen.width, seen.height, 1e-6) << "square";
  EXPECT_TRUE(seen.topLeft) << "going right and down: the start is the top-left corner";

  // The rounded rectangle's dialog opens on its own kind and radius.
  Escape();
  doc->SetToolValue(0.004);
  doc->SetToolValue2(1);
  UseTool(51);
  {
    Answer answer(look());
    F2();
  }
  EXPECT_EQ(seen.mode, 2);
  EXPECT_NEAR(seen.radius, 0.004, kTol);

  // The circle: centre and radius of the last circle drawn.
  double circleX = 0, circleY = 0, circleRadius = 0;
  bool centred = false;
  UseTool(55);
  ApplyAt(0, 0);
  ApplyAt(4, 0, kToolFlagShift);
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      circleX = Metres(dlg, 1188), circleY = Metres(dlg, 1189), circleRadius = Metres(dlg, 137);
      centred = Checked(dlg, 1220);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_NEAR(circleX, X(2), kTol);
  EXPECT_NEAR(circleY, Y(0), kTol);
  EXPECT_NEAR(circleRadius, 2 * kU, kTol);
  EXPECT_TRUE(centred);
}

TEST_F(TwoPointShapeTest, TypedShapesAreCreatedAndRemembered) {
  using namespace dialogdriving;
  UseTool(50);
  {
    Answer answer([](QWidget* dlg) {
      TypeMetres(dlg, 1188, 0.02);
      TypeMetres(dlg, 1189, 0.03);
      TypeMetres(dlg, 208, 0.04);
      TypeMetres(dlg, 260, 0.02);
      dialogdriving::Click(dlg, 1184);
      TypeMetres(dlg, 203, 0.002);
      dialogdriving::Click(dlg, 1222);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  ASSERT_EQ(LayerCount(), 1);
  const ShapeMemory& m = TheShapeMemory();
  EXPECT_NEAR(m.RefPoint.x, 0.02, kTol);
  EXPECT_NEAR(m.Width, 0.04, kTol);
  EXPECT_NEAR(m.Height, 0.02, kTol);
  EXPECT_NEAR(doc->GetToolValue(), 0.002, kTol) << "the radius becomes the tool's value";

  // The polygon during a gesture whose two points coincide offers angle 0 and radius 0; the typed
  // polygon starts at its angle.
  std::string sides;
  double radius = -1, angle = -1;
  doc->SetToolValue(6);
  UseTool(53);
  ApplyAt(1, 1);
  MoveAt(3, 3);  // away and back: the second point on the first
  MoveAt(1, 1);
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      sides = Text(dlg, 205), radius = Metres(dlg, 203), angle = Number(dlg, 266);
      TypeMetres(dlg, 1188, X(0));
      TypeMetres(dlg, 1189, Y(0));
      TypeMetres(dlg, 203, 2 * kU);
      TypeDegrees(dlg, 266, 45);
      Type(dlg, 205, "4");
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  EXPECT_EQ(sides, "6");
  EXPECT_EQ(radius, 0.0);
  EXPECT_EQ(angle, 0.0);
  ASSERT_EQ(LayerCount(), 2);
  EXPECT_EQ(Step(), 0);
  // A square standing on its corner: its vertices on the axes at distance 2.
  const Bounds b = OutlineBounds(1);
  EXPECT_NEAR(b.x1, std::sqrt(2.0), 1e-3);
  EXPECT_NEAR(b.y1, std::sqrt(2.0), 1e-3);
  EXPECT_EQ(doc->GetToolValue(), 4);
  EXPECT_NEAR(TheShapeMemory().Angle, std::numbers::pi / 4, kTol);
}

}  // namespace
