// Cursor snapping: each snap mode on worked positions, driven by pointer events through the
// canvas, with the idle tool current so that only the snapping moves the cursor.
#include <cmath>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/calque.h"
#include "objects/grille.h"
#include "objects/marker.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/prefview.h"
#include "shell/workspaceflags.h"
#include "core_fixture.h"
#include "tools/canvastool.h"

namespace {

constexpr double kUndefinedValue = 1e101;

class SnapTest : public CoreToolTest {
 protected:
  void SetUp() override {
    CoreToolTest::SetUp();
    UseTool(8);  // idle: only the snapping moves the cursor
  }
  void TearDown() override {
    g_nMaterialLimit = 0;
    CoreToolTest::TearDown();
  }

  // The world point that a pointer at (x, y) gives without snapping.
  CVect3D Unsnapped(double x, double y) {
    const int mode = doc->GetSnapMode();
    doc->SetSnapMode(7);
    Move(x, y, 0);
    doc->SetSnapMode(mode);
    return Cursor();
  }
  CVect3D PressAt(double x, double y, int flags = MK_LBUTTON) {
    Press(x, y, flags);
    Release(x, y, 0);
    return Cursor();
  }
  CVect3D MoveTo(double x, double y) {
    Move(x, y, 0);
    return Cursor();
  }
  static bool Undefined(const CVect3D& p) { return p.x == kUndefinedValue && p.y == kUndefinedValue; }
};

void ExpectPoint(const CVect3D& p, double x, double y, double tol, const char* what) {
  EXPECT_NEAR(p.x, x, tol) << what;
  EXPECT_NEAR(p.y, y, tol) << what;
}

}  // namespace

// Grid and guides: the grid node nearest to the pointer, a guide line within the tolerance, their
// order (the guide first, then the grid), and no snapping outside the plan view or with nothing
// in reach.
TEST_F(SnapTest, GridAndGuidesSnapOnlyInThePlanView) {
  CGrille* grid = doc->GetTravail()->GetGrid();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->SetSteps(0.01, 0.01, 0.01), 1);
  grid->SetOrigin(0, 0, 0);
  doc->SetSnapMode(0);

  grid->SetActive(1);
  ExpectPoint(PressAt(0.0523, 0.0318), 0.05, 0.03, 1e-12, "nearest node");
  ExpectPoint(PressAt(0.1471, 0.0862), 0.15, 0.09, 1e-12, "nearest node, rounding up");
  ExpectPoint(*doc->GetSnapPoint(), 0.15, 0.09, 1e-12, "the snapped point is the reference mark");

  // Grid off, no guide: the cursor stays where the pointer is and no mark is shown.
  grid->SetActive(0);
  const CVect3D free = Unsnapped(0.0523, 0.0318);
  const CVect3D got = PressAt(0.0523, 0.0318);
  EXPECT_EQ(got.x, free.x);
  EXPECT_EQ(got.y, free.y);
  EXPECT_TRUE(Undefined(*doc->GetSnapPoint()));

  // A vertical guide at x = 0.0735: within the tolerance the cursor lands on it.
  auto* guide = new CRepere;
  guide->SetGuide(1, 0.0735, CVect3D());
  doc->GetTravail()->GetGuides()->AddChild(guide);
  EXPECT_NEAR(PressAt(0.0735 + 2 * Px(), 0.04).x, 0.0735, 1e-12);
  EXPECT_NEAR(PressAt(0.0735 + 12 * Px(), 0.04).x, Unsnapped(0.0735 + 12 * Px(), 0.04).x, 1e-12);

  // Guide, then grid: the grid has the last word.
  grid->SetActive(1);
  ExpectPoint(PressAt(0.0735 + 2 * Px(), 0.0412), 0.07, 0.04, 1e-12, "guide then grid");

  // Any other view: nothing moves.
  Canvas().SetViewDirection(2, 0, 0, 0);
  Canvas().OnPaint();
  const CVect3D front = Unsnapped(0.0523, 0.0318);
  const CVect3D pressed = PressAt(0.0523, 0.0318);
  EXPECT_EQ(pressed.x, front.x);
  EXPECT_EQ(pressed.y, front.y);
  EXPECT_EQ(pressed.z, front.z);
}

// Marker and control point modes take the first marker, or control point, under the pointer;
// far from one the cursor is free.
TEST_F(SnapTest, MarkerAndControlPointModes) {
  AddMarker(0.1234, 0.0567);
  AddPolyline({{0.0311, 0.0222, 0}, {0.0811, 0.0222, 0}});
  struct Case {
    int mode;
    double x, y;        // the pointer
    bool snaps;
    double ex, ey;      // the snapped point
  };
  const double p = 2 * Px();
  const Case cases[] = {
      {10, 0.1234 + p, 0.0567 - p, true, 0.1234, 0.0567},
      {10, 0.1234 + 20 * p, 0.0567, false, 0, 0},
      {10, 0.0811 + p, 0.0222, false, 0, 0},  // a control point is no marker
      {1, 0.0811 + p, 0.0222 + p, true, 0.0811, 0.0222},
      {1, 0.0311 - p, 0.0222, true, 0.0311, 0.0222},
      {1, 0.1234 + p, 0.0567, false, 0, 0},  // a marker is no control point
  };
  for (const Case& c : cases) {
    doc->SetSnapMode(c.mode);
    const CVect3D got = PressAt(c.x, c.y);
    if (c.snaps) {
      ExpectPoint(got, c.ex, c.ey, 1e-12, "snapped");
    } else {
      const CVect3D free = Unsnapped(c.x, c.y);
      EXPECT_EQ(got.x, free.x) << "mode " << c.mode;
      EXPECT_EQ(got.y, free.y) << "mode " << c.mode;
    }
  }
}

// Along the contour, centre of gravity and centre of element on a closed square of side 0.04
// whose lower left corner is (0.04, 0.03).
TEST_F(SnapTest, CurveModesOnASquare) {
  AddPolyline({{0.04, 0.03, 0}, {0.08, 0.03, 0}, {0.08, 0.07, 0}, {0.04, 0.07, 0}}, true);
  const double p = 2 * Px();

  doc->SetSnapMode(2);  // along: onto the edge, where the pointer is along it
  const CVect3D along = PressAt(0.0612, 0.03 + p);
  EXPECT_NEAR(along.y, 0.03, 1e-9);
  EXPECT_NEAR(along.x, 0.0612, Px());
  const CVect3D side = PressAt(0.08 - p, 0.0555);
  EXPECT_NEAR(side.x, 0.08, 1e-9);
  EXPECT_NEAR(side.y, 0.0555, Px());

  doc->SetSnapMode(5);  // centre of gravity; the second mark is the picked segment's point
  ExpectPoint(PressAt(0.0612, 0.07 - p), 0.06, 0.05, 1e-12, "centroid");
  EXPECT_FALSE(Undefined(*doc->GetSnapPoint2()));

  doc->SetSnapMode(6);  // the middle of the edge under the pointer, by length
  ExpectPoint(PressAt(0.0712, 0.03 + p), 0.06, 0.03, 1e-12, "middle of the bottom edge");
  ExpectPoint(PressAt(0.04 + p, 0.0433), 0.04, 0.05, 1e-12, "middle of the left edge");

  // Nothing under the pointer: free.
  for (int mode : {2, 5, 6}) {
    doc->SetSnapMode(mode);
    const CVect3D got = PressAt(0.15, 0.02);
    EXPECT_EQ(got.x, Unsnapped(0.15, 0.02).x) << "mode " << mode;
  }
}

// The crossing of two curves; one curve alone gives no crossing.
TEST_F(SnapTest, IntersectionNeedsTwoCurves) {
  doc->SetSnapMode(11);
  const double p = 2 * Px();
  AddPolyline({{0.02, 0.02, 0}, {0.18, 0.08, 0}});
  const CVect3D alone = PressAt(0.1 + p, 0.05);
  EXPECT_EQ(alone.x, Unsnapped(0.1 + p, 0.05).x);
  AddPolyline({{0.02, 0.08, 0}, {0.18, 0.02, 0}});
  // The crossing is found on screen, then put back on the first curve: within a pixel of (0.1,
  // 0.05) and exactly on that curve.
  const CVect3D crossing = PressAt(0.1 + p, 0.05 - p);
  EXPECT_NEAR(crossing.x, 0.1, Px());
  EXPECT_NEAR(crossing.y, 0.05, Px());
  const bool onFirst = std::fabs((crossing.y - 0.02) - (crossing.x - 0.02) * 0.375) < 1e-12;
  const bool onSecond = std::fabs((crossing.y - 0.08) + (crossing.x - 0.02) * 0.375) < 1e-12;
  EXPECT_TRUE(onFirst || onSecond);
}

// The crossing is the curves' own, not that of their displayed polylines: two lines, and a line
// through a circle (its chords stand off the arc), against the crossing worked out by hand, from
// pointers around it, a fraction of a pixel apart.
TEST_F(SnapTest, IntersectionIsTheExactCrossingOfTheCurves) {
  doc->SetSnapMode(11);
  const double px = Px();
  const CVect3D offsets[] = {{0.3, -0.2, 0}, {-0.45, 0.1, 0}, {0.0, 0.4, 0}, {1.2, 0.7, 0}};

  // Lines P + s d and Q + t e.
  const CVect3D P(0.021, 0.0213, 0), d(0.157, 0.0617, 0), Q(0.0237, 0.0791, 0), e(0.1459, -0.0603, 0);
  AddPolyline({P, P + d});
  AddPolyline({Q, Q + e});
  const double s = ((Q.x - P.x) * e.y - (Q.y - P.y) * e.x) / (d.x * e.y - d.y * e.x);
  const CVect3D X = P + d * s;
  for (const CVect3D& o : offsets) {
    SCOPED_TRACE(o.x);
    ExpectPoint(PressAt(X.x + o.x * px, X.y + o.y * px), X.x, X.y, 1e-9, "two lines");
  }

  // A circle of centre C and radius r, and the line R + t f through it: the crossing of larger t.
  while (layer->GetChildCount() > 0) {
    CObDrafta* old = layer->GetChild(0);
    layer->RemoveChild(0);
    delete old;
  }
  const CVect3D C(0.1, 0.05, 0), R(0.03, 0.0317, 0), f(0.14, 0.0461, 0);
  const double r = 0.0311;
  auto* circle = new CCourbe;
  circle->AddCircle(C.x, C.y, C.x + r, C.y, 0.0);
  circle->RefreshBox();
  layer->AddChild(circle);
  AddPolyline({R, R + f});
  const CVect3D w = R - C;
  const double qa = f.x * f.x + f.y * f.y, qb = 2 * (w.x * f.x + w.y * f.y), qc = w.x * w.x + w.y * w.y - r * r;
  const double t = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
  const CVect3D Y = R + f * t;
  for (const CVect3D& o : offsets) {
    SCOPED_TRACE(o.x);
    const CVect3D got = PressAt(Y.x + o.x * px, Y.y + o.y * px);
    ExpectPoint(got, Y.x, Y.y, 1e-9, "a line and a circle");
    EXPECT_NEAR(std::hypot(got.x - C.x, got.y - C.y), r, 1e-9);
  }
}

// Tangent mode: the press on a curve anchors; later moves slide along the tangent line when near
// it and are free elsewhere, with the anchor still shown; a double click on the anchor ends it.
TEST_F(SnapTest, TangentAnchorSlidesAlongTheLine) {
  CCourbe* curve = AddPolyline({{0.02, 0.03, 0}, {0.1, 0.03, 0}});
  doc->SetSnapMode(3);
  const double p = 2 * Px();

  // The free positions, taken first: a pointer event in another mode would end the anchor.
  const CVect3D free1 = Unsnapped(0.15, 0.03 + p), free2 = Unsnapped(0.16, 0.07), free3 = Unsnapped(0.17, 0.03 - p);

  // Before the press: a move near the curve shows the curve point but anchors nothing.
  EXPECT_NEAR(MoveTo(0.05, 0.03 + p).y, 0.03, 1e-9);
  EXPECT_NEAR(MoveTo(0.15, 0.03 + p).y, free1.y, 1e-12);

  Press(0.05, 0.03 + p);
  const CVect3D anchor = Cursor();
  EXPECT_NEAR(anchor.y, 0.03, 1e-9);
  ExpectPoint(*doc->GetSnapPoint2(), anchor.x, anchor.y, 0, "anchor shown");

  // Beyond the curve's end, near its tangent line: on the line.
  const CVect3D slid = MoveTo(0.16, 0.03 + p);
  EXPECT_NEAR(slid.y, 0.03, 1e-9);
  EXPECT_NEAR(slid.x, 0.16, Px());
  // Far from the line: free, the anchor still marked.
  EXPECT_NEAR(MoveTo(0.16, 0.07).y, free2.y, 1e-12);
  ExpectPoint(*doc->GetSnapPoint2(), anchor.x, anchor.y, 0, "anchor still shown");
  // Near the anchor: the anchor itself.
  ExpectPoint(MoveTo(anchor.x + p, anchor.y + p), anchor.x, anchor.y, 0, "on the anchor");

  // The curve leaves the drawing while anchored: the line stays the one pressed on.
  ASSERT_EQ(layer->GetChild(layer->GetChildCount() - 1), curve);
  layer->RemoveChild(layer->GetChildCount() - 1);
  delete curve;
  Redraw();
  EXPECT_NEAR(MoveTo(0.17, 0.03 - p).y, 0.03, 1e-9);

  // A double click near the anchor ends it.
  DoubleClick(anchor.x + p, anchor.y);
  EXPECT_NEAR(MoveTo(0.17, 0.03 - p).y, free3.y, 1e-12);
  EXPECT_TRUE(Undefined(*doc->GetSnapPoint2()));
}

// Orthogonal mode: the line through the anchor perpendicular to the curve; another mode drops the
// anchor.
TEST_F(SnapTest, OrthogonalAnchorAndModeChange) {
  AddPolyline({{0.02, 0.03, 0}, {0.18, 0.03, 0}});
  doc->SetSnapMode(4);
  const double p = 2 * Px();
  Press(0.1, 0.03 + p);
  const CVect3D anchor = Cursor();
  const CVect3D up = MoveTo(anchor.x + p, 0.08);
  EXPECT_NEAR(up.x, anchor.x, 1e-9);
  EXPECT_NEAR(up.y, 0.08, Px());

  doc->SetSnapMode(7);
  MoveTo(0.12, 0.08);
  doc->SetSnapMode(4);
  EXPECT_NEAR(MoveTo(anchor.x + p, 0.08).x, Unsnapped(anchor.x + p, 0.08).x, 1e-12);
}

// Axis lines through the last applied position (mode 8) or the start point (mode 9): X, then Y,
// then Z are tried, a later axis replacing an earlier one; an axis seen end-on is skipped.
TEST_F(SnapTest, AxisLinesThroughTheReference) {
  const double p = 2 * Px();
  struct Case {
    int mode;
    CVect3D reference;
    double x, y;      // the pointer
    bool snaps;
    int keptAxis;     // the axis whose coordinate comes from the cursor
  };
  const Case cases[] = {
      {8, {0.05, 0.05, 0}, 0.12, 0.05 + p, true, 0},      // near the X line
      {8, {0.05, 0.05, 0}, 0.05 - p, 0.08, true, 1},      // near the Y line
      {8, {0.05, 0.05, 0}, 0.05 + p, 0.05 + p, true, 1},  // near both: Y wins
      {8, {0.05, 0.05, 0}, 0.12, 0.09, false, 0},         // near neither
      {8, {0.05, 0.05, 0.01}, 0.12, 0.05 + p, true, 0},   // z differs: Z is seen end-on
      {9, {0.03, 0.07, 0}, 0.03 + p, 0.02, true, 1},      // the start point
  };
  for (const Case& c : cases) {
    doc->SetSnapMode(c.mode);
    if (c.mode == 8) {
      doc->SetReferencePoint(c.reference);
      doc->SetStartPoint(CVect3D(0.19, 0.01, 0));
    } else {
      doc->SetStartPoint(c.reference);
      doc->SetReferencePoint(CVect3D(0.19, 0.01, 0));
    }
    const CVect3D free = Unsnapped(c.x, c.y);
    Move(c.x, c.y, 0);
    const CVect3D got = Cursor();
    if (!c.snaps) {
      EXPECT_EQ(got.x, free.x);
      EXPECT_EQ(got.y, free.y);
      continue;
    }
    EXPECT_EQ(got.x, c.keptAxis == 0 ? free.x : c.reference.x) << c.x << "," << c.y;
    EXPECT_EQ(got.y, c.keptAxis == 1 ? free.y : c.reference.y) << c.x << "," << c.y;
    EXPECT_EQ(got.z, c.reference.z);
  }
}

// Keep-inside-material: the cursor outside the work box is clamped onto its border, in every
// mode, snapped or not.
TEST_F(SnapTest, MaterialLimitClampsThePointer) {
  CSupport* support = doc->GetTravail()->GetSupport();
  support->SetDimensions(0, 0, 0, 0.15, 0.08, 0);
  support->SetMarginsX(0.01, 0.01);
  support->SetMarginsY(0.01, 0.01);
  support->SetMarginsZ(0, 0);
  g_nMaterialLimit = 1;
  doc->SetSnapMode(7);
  ExpectPoint(PressAt(0.17, 0.09), 0.14, 0.07, 1e-12, "upper right corner of the work box");
  ExpectPoint(PressAt(0.005, 0.04), 0.01, Unsnapped(0.005, 0.04).y, 1e-12, "left edge");
  const CVect3D inside = Unsnapped(0.07, 0.04);
  const CVect3D got = PressAt(0.07, 0.04);
  EXPECT_EQ(got.x, inside.x);
  EXPECT_EQ(got.y, inside.y);
  // A snapped point outside is clamped too.
  AddMarker(0.145, 0.05);
  doc->SetSnapMode(10);
  ExpectPoint(PressAt(0.145, 0.05), 0.14, 0.05, 1e-12, "marker beyond the margin");
  g_nMaterialLimit = 0;
  ExpectPoint(PressAt(0.145, 0.05), 0.145, 0.05, 1e-12, "switch off");
}

// Dragged frames snap to the guides by their corners in the plan view only.
TEST_F(SnapTest, DisplacementSnapsTheFrameToGuides) {
  auto* guide = new CRepere;
  guide->SetGuide(1, 0.1, CVect3D());
  doc->GetTravail()->GetGuides()->AddChild(guide);
  Move(0.05, 0.05, 0);
  CCursorPoint cursor = Canvas().GetCurrentPoint();
  const CVect3D before = cursor.world;
  // The frame's left edge lies 2 pixels right of the guide: the cursor follows the correction.
  Canvas().SnapDisplacementToGuides(cursor, CVect3D(0.1 + 2 * Px(), 0.02, 0), CVect3D(0.13, 0.04, 0));
  EXPECT_NEAR(cursor.world.x, before.x - 2 * Px(), 1e-12);
  EXPECT_EQ(cursor.world.y, before.y);
  EXPECT_EQ(cursor.device.x, Canvas().GetCurrentPoint().device.x);

  Canvas().SetViewDirection(2, 0, 0, 0);
  CCursorPoint front = Canvas().GetCurrentPoint();
  const CVect3D unchanged = front.world;
  Canvas().SnapDisplacementToGuides(front, CVect3D(0.1 + 2 * Px(), 0.02, 0), CVect3D(0.13, 0.04, 0));
  EXPECT_EQ(front.world.x, unchanged.x);
}

namespace {
// A view that counts the requests to redraw the snap marks.
class MarkCounter : public CView {
 public:
  void OnUpdate(CView*, intptr_t hint, CObject*) override {
    if (hint == 4) ++marks;
  }
  int marks = 0;
};
}  // namespace

// The marks are redrawn (removed, then drawn) only when a reference point changes.
TEST_F(SnapTest, MarksRedrawOnlyOnChange) {
  AddMarker(0.1, 0.05);
  doc->SetSnapMode(10);
  MarkCounter counter;
  doc->AddView(&counter);
  const double p = 2 * Px();
  struct Case {
    double x, y;
    int redraws;
  };
  const Case cases[] = {
      {0.1 + p, 0.05, 2},  // onto the marker: old marks off, new marks on
      {0.1 - p, 0.05, 0},  // the same marker: nothing to redraw
      {0.1, 0.05 + p, 0},
      {0.15, 0.02, 2},     // off it: the mark goes
      {0.16, 0.02, 0},     // still nothing
  };
  for (const Case& c : cases) {
    counter.marks = 0;
    Move(c.x, c.y, 0);
    EXPECT_EQ(counter.marks, c.redraws) << c.x << "," << c.y;
  }
  doc->RemoveView(&counter);
}

// In an axonometric view all three axis lines show: near the reference all three pass, and Z,
// tried last, gives the result.
TEST_F(SnapTest, AxisLinesZWinsInAnAxonometricView) {
  Canvas().SetViewDirection(4, 0, 0, 0);
  Canvas().OnPaint();
  const CVect3D r(0.05, 0.05, 0.0);
  double dx, dy;
  Context().WorldToDeviceExact(r, dx, dy);
  const POINT near = {int(std::lround(dx)) + 1, int(std::lround(dy)) + 1};
  doc->SetSnapMode(7);
  Canvas().OnMouseMove(0, near);
  const CVect3D free = Cursor();
  ASSERT_TRUE(free.x != r.x && free.y != r.y && free.z != r.z);
  doc->SetReferencePoint(r);
  doc->SetSnapMode(8);
  Canvas().OnMouseMove(0, near);
  const CVect3D got = Cursor();
  EXPECT_EQ(got.x, r.x);
  EXPECT_EQ(got.y, r.y);
  EXPECT_EQ(got.z, free.z);
}
