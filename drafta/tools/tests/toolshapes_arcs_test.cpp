// Circles and arcs by points, and the star: the centre through three points and its degenerate
// picks, the turning sense of the arcs, the star's radii and remembered angle.
#include <cmath>
#include <numbers>

#include "dialogdriving.h"
#include "shell/undostack.h"
#include "tools/canvastool.h"
#include "tools/shapememory.h"
#include "toolshapes_fixture.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(Circumcentre, CentreOfThreePointsAndPicksWithoutOne) {
  struct Case {
    const char* what;
    CVect3D a, b, c;
    bool exists;
    double cx, cy;
  };
  const Case cases[] = {
      {"right angle", {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, true, 1, 1},
      {"far from the origin", {1000, 1000, 0}, {1002, 1000, 0}, {1000, 1002, 0}, true, 1001, 1001},
      {"tiny drawing", {0, 0, 0}, {2e-6, 0, 0}, {0, 2e-6, 0}, true, 1e-6, 1e-6},
      {"collinear", {0, 0, 0}, {1, 1, 0}, {3, 3, 0}, false, 0, 0},
      {"two points equal", {0, 0, 0}, {0, 0, 0}, {1, 2, 0}, false, 0, 0},
      {"nearly collinear", {0, 0, 0}, {1, 1e-9, 0}, {2, 0, 0}, false, 0, 0},
      {"slightly bent is still a circle", {0, 0, 0}, {1, 1e-3, 0}, {2, 0, 0}, true, 1, -499.9995},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double cx = 0, cy = 0;
    ASSERT_EQ(Circumcentre(c.a, c.b, c.c, cx, cy), c.exists);
    if (!c.exists) continue;
    const double scale = std::max(1.0, std::fabs(c.cy));
    EXPECT_NEAR(cx, c.cx, 1e-9 * scale);
    EXPECT_NEAR(cy, c.cy, 1e-9 * scale);
  }
}

using CircleArcToolTest = ShapeToolTest;

TEST_F(CircleArcToolTest, CircleThroughThreePoints) {
  UseTool(56);
  ApplyAt(0, 0);
  EXPECT_EQ(Step(), 1);
  ApplyAt(2, 0);
  EXPECT_EQ(Step(), 100);
  ApplyAt(0, 2);
  EXPECT_EQ(Step(), 0);
  ASSERT_EQ(LayerCount(), 1);
  for (const CVect3D& p : Outline(0)) EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), std::sqrt(2.0), 1e-3);

  // Collinear or nearly collinear picks: nothing, not even an undo step.
  doc->GetUndoStack()->Undo();
  ASSERT_EQ(LayerCount(), 0);
  ASSERT_FALSE(doc->GetUndoStack()->CanUndo());
  for (double bend : {0.0, 1e-9}) {
    SCOPED_TRACE(bend);
    const std::string before = DrawingBytes();
    ApplyAt(0, 0);
    ApplyAt(1, bend);
    ApplyAt(2, 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(DrawingBytes(), before);
    EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  }
}

TEST_F(CircleArcToolTest, CircleThroughThreeTypedPointsIsRemembered) {
  using namespace dialogdriving;
  double x1 = 0, x2 = 0, x3 = 0;
  auto offered = [&](QWidget* dlg) {
    x1 = Metres(dlg, 653), x2 = Metres(dlg, 351), x3 = Metres(dlg, 255);
  };
  UseTool(56);
  ApplyAt(5, 5);
  Context().SetCurrentPoint(CVect3D(X(6), Y(6), 0));
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      offered(dlg);
      const std::pair<int, double> typed[] = {{653, X(0)}, {654, Y(0)}, {351, X(2)},
                                              {254, Y(0)}, {255, X(0)}, {256, Y(2)}};
      for (const auto& [id, value] : typed) TypeMetres(dlg, id, value);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  EXPECT_NEAR(x1, X(5), 1e-6) << "the points placed so far";
  EXPECT_NEAR(x2, X(6), 1e-6) << "the cursor";
  ASSERT_EQ(LayerCount(), 1);
  for (const CVect3D& p : Outline(0)) EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), std::sqrt(2.0), 1e-3);
  // The next dialog at rest offers the second and third points typed.
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      offered(dlg);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_NEAR(x2, X(2), 1e-6);
  EXPECT_NEAR(x3, X(0), 1e-6);
}

// The arc through three points turns the way the points do; Shift makes the cursor the point on
// the arc and the second click its end.
TEST_F(CircleArcToolTest, ArcThroughThreePointsTurnsTheWayThePointsGo) {
  struct Case {
    int flags;
    double y0, y1;  // extent of the arc in y
    double endX, endY;
  };
  const Case cases[] = {
      {0, 0, 1, -1, 0},               // (1,0) through (0,1) to (-1,0): counter-clockwise, upper half
      {kToolFlagShift, -1, 1, 0, 1},  // (1,0) through (-1,0) to (0,1): clockwise, three quarters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    UseTool(59);
    const int i = LayerCount();
    ApplyAt(1, 0);
    ApplyAt(0, 1);
    ApplyAt(-1, 0, c.flags);
    ASSERT_EQ(LayerCount(), i + 1);
    const std::vector<CVect3D> points = Outline(i);
    ASSERT_FALSE(points.empty());
    for (const CVect3D& p : points) EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-3);
    const Bounds b = OutlineBounds(i);
    EXPECT_NEAR(b.y0, c.y0, 1e-3);
    EXPECT_NEAR(b.y1, c.y1, 1e-3);
    // It starts at the first click.
    const CVect3D& first = points.front();
    const CVect3D& last = points.back();
    const bool forward = std::hypot(first.x - 1, first.y) < 1e-3;
    const CVect3D& end = forward ? last : first;
    EXPECT_NEAR(end.x, c.endX, 1e-3);
    EXPECT_NEAR(end.y, c.endY, 1e-3);
  }
  // Collinear: nothing.
  const std::string before = DrawingBytes();
  ApplyAt(0, 0);
  ApplyAt(1, 0);
  ApplyAt(3, 0);
  EXPECT_EQ(DrawingBytes(), before);
}

// The arc from a centre: counter-clockwise from B to the ray through C, clockwise with Ctrl;
// Shift makes A and B the ends of a diameter.
TEST_F(CircleArcToolTest, ArcFromCentreAndTwoPoints) {
  struct Case {
    const char* what;
    int flags;
    double x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"quarter, counter-clockwise", 0, 0, 0, 1, 1},
      {"three quarters, clockwise", kToolFlagCtrl, -1, -1, 1, 1},
      {"centre between A and B", kToolFlagShift, 0.5, 0, 1, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseTool(58);
    const int i = LayerCount();
    ApplyAt(0, 0);
    ApplyAt(1, 0, c.flags);
    ApplyAt(c.flags & kToolFlagShift ? 0.5 : 0, 1, c.flags);
    ASSERT_EQ(LayerCount(), i + 1);
    const Bounds b = OutlineBounds(i);
    EXPECT_NEAR(b.x0, c.x0, 1e-3);
    EXPECT_NEAR(b.y0, c.y0, 1e-3);
    EXPECT_NEAR(b.x1, c.x1, 1e-3);
    EXPECT_NEAR(b.y1, c.y1, 1e-3);
  }
  // A start on the centre: no radius, refused with a beep.
  const int beeps = qv::ui::BeepCount();
  const std::string before = DrawingBytes();
  ApplyAt(0, 0);
  ApplyAt(0, 0);
  ApplyAt(0, 1);
  EXPECT_EQ(DrawingBytes(), before);
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
}

TEST_F(CircleArcToolTest, TypedArcOffersTheGestureAndIsRemembered) {
  using namespace dialogdriving;
  double radius = 0, start = 0, end = 0;
  bool clockwise = true;
  auto offered = [&](QWidget* dlg) {
    radius = Metres(dlg, 137), start = Number(dlg, 1191), end = Number(dlg, 1192);
    clockwise = Checked(dlg, 1172);
  };
  UseTool(58);
  ApplyAt(0, 0);
  ApplyAt(0, -2);
  MoveAt(-1, 0);
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      offered(dlg);
      TypeMetres(dlg, 1188, X(0));
      TypeMetres(dlg, 1189, Y(0));
      TypeMetres(dlg, 137, kU);
      TypeDegrees(dlg, 1191, 0);
      TypeDegrees(dlg, 1192, 90);
      if (Checked(dlg, 1172)) dialogdriving::Click(dlg, 1172);  // counter-clockwise
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  EXPECT_NEAR(radius, 2 * kU, 1e-6);
  EXPECT_NEAR(start, -90, 1e-3);
  EXPECT_NEAR(std::fabs(end), 180, 1e-3);
  ASSERT_EQ(LayerCount(), 1);
  EXPECT_EQ(Step(), 0);
  const Bounds b = OutlineBounds(0);
  EXPECT_NEAR(b.x1, 1, 1e-3);
  EXPECT_NEAR(b.y1, 1, 1e-3);
  const ShapeMemory& m = TheShapeMemory();
  EXPECT_NEAR(m.Radius, kU, 1e-12);
  EXPECT_NEAR(m.Angle, kPi / 2, 1e-12);
  EXPECT_EQ(m.ArcCounterClockwise, 1);
  // At rest the dialog offers what was typed.
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      offered(dlg);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_NEAR(radius, kU, 1e-6);
  EXPECT_FALSE(clockwise);
}

TEST_F(CircleArcToolTest, CircleByTwoPointsDoesNothing) {
  UseTool(57);
  const std::string before = DrawingBytes();
  Drag(X(0), Y(0), X(3), Y(3));
  Click(X(4), Y(4));
  EXPECT_EQ(DrawingBytes(), before);
  EXPECT_EQ(Step(), 0);
}

using StarToolTest = ShapeToolTest;

TEST_F(StarToolTest, RadiiFromTheClicksAndTheRememberedAngle) {
  struct Case {
    int n;
    double vx, vy;
    double angle;
    double outer;  // the largest distance of the outline from the centre
  };
  const Case cases[] = {
      {5, 0, 3, kPi / 2 + 2 * kPi / 5, 3},  // the vertex outside the first radius, odd n
      {6, 0, 3, kPi / 2 + kPi / 6, 3},      // even n
      {5, 0, 0.5, kPi / 2, 1},              // the vertex inside: an inner corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    doc->SetToolValue(c.n);
    UseTool(54);
    const int i = LayerCount();
    ApplyAt(0, 0);
    EXPECT_EQ(Step(), 1);
    ApplyAt(1, 0);
    EXPECT_EQ(Step(), 100);
    ApplyAt(c.vx, c.vy);
    EXPECT_EQ(Step(), 0);
    ASSERT_EQ(LayerCount(), i + 1);
    double far = 0, near = 1e9;
    for (const CVect3D& p : Outline(i)) {
      far = std::max(far, std::hypot(p.x, p.y));
      near = std::min(near, std::hypot(p.x, p.y));
    }
    EXPECT_NEAR(far, c.outer, 1e-3);
    EXPECT_NEAR(near, std::min(1.0, std::hypot(c.vx, c.vy)), 1e-3);
    const ShapeMemory& m = TheShapeMemory();
    EXPECT_NEAR(m.StarAngle, c.angle, 1e-12);
    EXPECT_NEAR(m.Radius1, kU, 1e-12);
  }
}

TEST_F(StarToolTest, TypedStarOpensWithTheLargerRadiusFirst) {
  doc->SetToolValue(5);
  UseTool(54);
  ApplyAt(0, 0);
  ApplyAt(1, 0);
  ApplyAt(0, 3);
  using namespace dialogdriving;
  double outer = 0, inner = 0, angle = 0;
  std::string points;
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      outer = Metres(dlg, 1226), inner = Metres(dlg, 138), angle = Number(dlg, 139), points = Text(dlg, 1191);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_NEAR(outer, 3 * kU, 1e-6);
  EXPECT_NEAR(inner, kU, 1e-6);
  // The tool keeps the direction of the first point, the dialog shows a quarter turn more.
  EXPECT_NEAR(angle, 90 + 72 + 90, 1e-3);
  EXPECT_EQ(points, "5");
  EXPECT_EQ(LayerCount(), 1);

  // OK: the star of the dialog, its vertex at the second radius in the angle's direction (shown
  // as 135 degrees for 4 branches).
  {
    Answer answer([&](QWidget* dlg) {
      TypeMetres(dlg, 1188, X(0));
      TypeMetres(dlg, 1189, Y(0));
      TypeMetres(dlg, 1226, 2 * kU);
      TypeMetres(dlg, 138, kU);
      Type(dlg, 1191, "4");
      TypeDegrees(dlg, 139, 135);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  ASSERT_EQ(LayerCount(), 2);
  EXPECT_EQ(doc->GetToolValue(), 4);
  EXPECT_NEAR(TheShapeMemory().StarVertex.x, X(1), 1e-12);
  double far = 0;
  for (const CVect3D& p : Outline(1)) far = std::max(far, std::hypot(p.x, p.y));
  EXPECT_NEAR(far, 2, 1e-3);
}

TEST_F(StarToolTest, ShiftHalvesTheFirstRadiusAndEscapeLeavesNothing) {
  doc->SetToolValue(5);
  UseTool(54);
  ApplyAt(0, 0);
  ApplyAt(4, 0, kToolFlagShift);
  EXPECT_EQ(Step(), 100);
  ApplyAt(2, 3, kToolFlagShift);
  ASSERT_EQ(LayerCount(), 1);
  EXPECT_NEAR(TheShapeMemory().Radius1, 2 * kU, 1e-12);
  EXPECT_NEAR(TheShapeMemory().StarCentre.x, X(1), 1e-12) << "centre between the centre click and the vertex";

  const std::string before = DrawingBytes();
  Press(X(0), Y(0));
  Move(X(2), Y(0));
  Release(X(2), Y(0));
  Move(X(3), Y(3), 0);
  Escape();
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(DrawingBytes(), before);
}

}  // namespace
