// The contour as a drawing object: transforms, orientation from the control polygon, box,
// counting and collecting, corresponding points in a twin copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/contourset.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/mat4x4.h"
#include "tests/contour_test_support.h"

using namespace contour_test;

TEST(ContourObject, OrientationFollowsTheControlPolygon) {
  struct Case {
    const char* name;
    CContour contour;
    int expected;
  };
  Case cases[] = {
      {"counter-clockwise square", Closed({{1, 0}, {1, 1}, {0, 1}, {0, 0}}), 1},
      {"clockwise square", Closed({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), 2},
      // A doubled corner skips the turns at both ends of the zero edge: 3π/2 remains.
      {"doubled corner", Closed({{1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), 1},
      // Off-curve points count: the polygon, not the curve.
      {"clockwise with handles", Closed({{0, 2, 0, 12}, {2, 2, 0, 12}, {2, 0}, {0, 0}}), 2},
      // Turns that cancel exactly (out and back) keep 1.
      {"degenerate back and forth", Closed({{1, 0}, {0, 0}}), 1},
      {"open", Open({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.contour.UpdateBox();
    EXPECT_EQ(c.contour.GetOrientation(), c.expected);
    EXPECT_EQ(c.contour.GetFlags(), 0);
  }
}

TEST(ContourObject, BoxHoldsTheCurve) {
  CContour c = Open({{0, 0, 1}, {2, 3, 0, 12}, {4, 0, -1}});
  c.UpdateBox();
  CCube3D box;
  c.GetBox(box);
  EXPECT_TRUE(box.Contains(CVect3D(0, 0, 1)));
  EXPECT_TRUE(box.Contains(CVect3D(4, 0, -1)));
  // The top of the parabola lies at y = 1.5.
  // The top of the parabola lies at y = 1.5, inside the box of the control polygon (y 3).
  EXPECT_GE(box.GetMax().y, 1.5);
  EXPECT_LE(box.GetMax().y, 3.0);
  EXPECT_NEAR(box.GetMin().y, 0.0, 1e-9);
  EXPECT_NEAR(box.GetMin().x, 0.0, 1e-9);
  EXPECT_NEAR(box.GetMax().x, 4.0, 1e-9);
  EXPECT_NEAR(box.GetMax().z, 1.0, 1e-9);

  CContour empty;
  empty.UpdateBox();
  empty.GetBox(box);
  EXPECT_GT(box.GetMin().x, box.GetMax().x);  // the empty box
}

// The box is the curve's own extent, for every kind of segment, closed contours, points after
// the last segment and a lone point: within the B-spline form's control-point box, holding
// every point of the curve and reached by one; a contour of many segments gets it in one pass.
TEST(ContourObject, BoxIsTheCurvesExtent) {
  const CContour mixed = Open({{0, 0, 1}, {1, 2, 0, 12}, {2, 0}, {3, -1, 0, 12}, {4, 3, 2, 12}, {5, 0}, {6, 1, 0, 12},
                               {7, -2, 0, 12}, {8, 4, 0, 12}, {9, 0, 0, 12}, {10, 1}, {11, 5, 0, 12}});
  const CContour closed = Closed({{0, 0}, {2, -1, 0, 12}, {4, 0}, {4, 3, 0, 12}, {0, 3}});
  const CContour lone = Open({{3, 4, 5}});
  CContour weighted;
  weighted.AddPoint(CVect4D(0, 0, 0, 1), 13);
  weighted.AddPoint(CVect4D(0.7, 0.7, 0.7, 0.7), 12);
  weighted.AddPoint(CVect4D(1, 0, 0, 1), 13);
  for (const CContour* c : std::initializer_list<const CContour*>{&mixed, &closed, &lone, &weighted}) {
    CContour copy(*c);
    copy.UpdateBox();
    const CVect3D box[2] = {copy.GetBoxPtr()->GetMin(), copy.GetBoxPtr()->GetMax()};
    CBSplineC spline;
    c->ToBSpline(spline);
    CVect3D lo, hi;
    spline.GetBox(lo, hi);
    // Sampled densely, the curve reaches the box to within the square of the step.
    CVect3D seenLo(1e30, 1e30, 1e30), seenHi(-1e30, -1e30, -1e30);
    const int segments = std::max(1, copy.GetNbSegments()), steps = 4000 * segments;
    for (int i = 0; i <= steps; ++i) {
      CVect4D p;
      copy.GetPointAt(double(i) * segments / steps, p);
      seenLo = Min3D(seenLo, p.GetPoint3D());
      seenHi = Max3D(seenHi, p.GetPoint3D());
    }
    const double seen[2][3] = {{seenLo.x, seenLo.y, seenLo.z}, {seenHi.x, seenHi.y, seenHi.z}};
    const double poles[2][3] = {{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}};
    for (int side = 0; side < 2; ++side) {
      const double got[3] = {box[side].x, box[side].y, box[side].z};
      const double sign = side == 0 ? 1 : -1;  // inwards from this side
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(sign * (got[axis] - poles[side][axis]), -1e-12);
        EXPECT_GE(sign * (seen[side][axis] - got[axis]), -1e-12);
        EXPECT_LE(sign * (seen[side][axis] - got[axis]), 1e-6);
      }
    }
  }
  CContour zigzag;
  for (int i = 0; i <= 100000; ++i) zigzag.AddPoint(CVect3D(i, i % 2, 0), 13);
  zigzag.UpdateBox();
  EXPECT_EQ(zigzag.GetBoxPtr()->GetMax(), CVect3D(100000, 1, 0));
}

// Arcs and cubics reach past their end points only as far as the curve does: the control
// points of an arc stand out by up to a third of its radius.
TEST(ContourObject, BoxOfCirclesAndCubicsIsExact) {
  const auto expectBox = [](CContour& c, const CVect3D& lo, const CVect3D& hi) {
    c.UpdateBox();
    const CCube3D& box = *c.GetBoxPtr();
    EXPECT_NEAR(box.GetMin().x, lo.x, 1e-12);
    EXPECT_NEAR(box.GetMin().y, lo.y, 1e-12);
    EXPECT_NEAR(box.GetMin().z, lo.z, 1e-12);
    EXPECT_NEAR(box.GetMax().x, hi.x, 1e-12);
    EXPECT_NEAR(box.GetMax().y, hi.y, 1e-12);
    EXPECT_NEAR(box.GetMax().z, hi.z, 1e-12);
  };
  // The unit circle as a full-turn arc from every start angle the builders take, and as the
  // circle shape.
  for (const double start : {0.0, 0.3, std::numbers::pi / 4, 2.0, 5.5}) {
    SCOPED_TRACE(start);
    CCourbe full;
    const CVect3D from(std::cos(start), std::sin(start), 0);
    full.MoveTo(from);
    full.ArcTTo(from, CVect3D(0, 0, 0), 0);
    expectBox(*full.GetContour(0), CVect3D(-1, -1, 0), CVect3D(1, 1, 0));
    CCourbe clockwise;
    clockwise.MoveTo(from);
    clockwise.ArcHTo(from, CVect3D(0, 0, 0), 0);
    expectBox(*clockwise.GetContour(0), CVect3D(-1, -1, 0), CVect3D(1, 1, 0));
    CCourbe shape;
    shape.AddCircle(0, 0, from.x, from.y, 0);
    expectBox(*shape.GetContour(0), CVect3D(-1, -1, 0), CVect3D(1, 1, 0));
  }
  // A quarter arc from (1, 0) to (0, 1): its box is the square between its ends.
  CCourbe quarter;
  quarter.MoveTo(CVect3D(1, 0, 0));
  quarter.ArcTTo(CVect3D(0, 1, 0), CVect3D(0, 0, 0), 0);
  expectBox(*quarter.GetContour(0), CVect3D(0, 0, 0), CVect3D(1, 1, 0));

  // The cubic (0, 0), (1, 3), (3, -3), (4, 0) in y: 9t(1 - t)(1 - 2t), turning where
  // 6t² - 6t + 1 = 0; in z a bump 3t(1 - t) high at t = 1/2 reaches 3/4; x grows throughout.
  const auto y = [](double t) { return 9 * t * (1 - t) * (1 - 2 * t); };
  const double t1 = 0.5 - std::sqrt(3.0) / 6, t2 = 0.5 + std::sqrt(3.0) / 6;
  CCourbe cubic;
  cubic.MoveTo(CVect3D(0, 0, 0));
  cubic.CurveTo(CVect3D(1, 3, 1), CVect3D(3, -3, 1), CVect3D(4, 0, 0), 0);
  expectBox(*cubic.GetContour(0), CVect3D(0, y(t2), 0), CVect3D(4, y(t1), 0.75));
}

TEST(ContourObject, TransformsKeepWeightsAndFlags) {
  auto make = [] {
    CContour c;
    c.AddPoint(CVect3D(2, 3, 4), 13);
    c.AddPoint(CVect4D(1, 1, 0, 0.5), 12);  // cartesian (2, 2, 0), weight 0.5
    c.SetFlags(0);
    return c;
  };
  auto at = [](const CContour& c, int i) { return c.GetPointArray()[i]->GetPoint3D(); };
  auto near = [](const CVect3D& p, double x, double y, double z) {
    return std::fabs(p.x - x) < 1e-12 && std::fabs(p.y - y) < 1e-12 && std::fabs(p.z - z) < 1e-12;
  };

  CContour m = make();
  EXPECT_EQ(m.Mirror(CVect3D(0, 0, 0), CVect3D(1, 0, 0)), 2);
  EXPECT_TRUE(near(at(m, 0), 2, -3, -4));  // across a line in space, not a plane
  EXPECT_EQ(m.GetFlags(), 1);

  CContour r = make();
  EXPECT_EQ(r.Rotate(std::numbers::pi / 2, CVect3D(1, 1, 0)), 2);
  EXPECT_TRUE(near(at(r, 1), 0, 2, 0));
  EXPECT_TRUE(near(at(r, 0), -1, 2, 4));

  CContour s = make();
  s.Scale(2, CVect3D(1, 1, 0));
  EXPECT_TRUE(near(at(s, 1), 3, 3, 0));
  EXPECT_EQ(s.GetPointArray()[1]->w, 0.5);
  EXPECT_EQ(s.GetPointArray()[1]->GetFlags(), 12);

  CContour a = make();
  EXPECT_EQ(a.ScaleXYZ(2, 3, -1, CVect3D(0, 0, 0)), 2);
  EXPECT_TRUE(near(at(a, 0), 4, 9, -4));

  CContour t = make();
  t.Translate(1, -1, 2);
  EXPECT_TRUE(near(at(t, 1), 3, 1, 2));
  EXPECT_EQ(t.GetPointArray()[1]->w, 0.5);
  EXPECT_EQ(t.GetFlags(), 1);

  CMat4x4 shift(1.0);  // identity, then a translation in the fourth column
  shift.Set(0, 3, 5);
  CContour x = make();
  EXPECT_EQ(x.Transform(shift), 2);
  EXPECT_TRUE(near(at(x, 1), 7, 2, 0));
  EXPECT_EQ(x.GetPointArray()[1]->w, 0.5);
}

TEST(ContourObject, CountsAndCollects) {
  CContour open = Open({{0, 0}, {1, 0}});
  CContour closed = Closed({{1, 0}, {0, 1}, {0, 0}});
  ContourCounts n;
  open.CountContours(n);
  EXPECT_EQ(n.valid, 1);
  EXPECT_EQ(n.closed, 0);
  EXPECT_EQ(n.open, 1);
  closed.CountContours(n);
  EXPECT_EQ(n.closed, 1);
  EXPECT_EQ(n.open, 0);

  CObList list;
  open.CollectContours(list);
  closed.CollectContours(list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetHead(), &closed);  // added at the head
}

TEST(ContourObject, FindCorrespondingPointInATwin) {
  CContour c = Open({{0, 0}, {1, 0}, {2, 0}});
  std::unique_ptr<CObDrafta> twinObject(c.Clone());
  auto* twin = static_cast<CContour*>(twinObject.get());

  CObDrafta* found = nullptr;
  ASSERT_EQ(c.FindCorresponding(CContour::PointAsPart(c.GetPointArray()[2]), twin, &found), 1);
  EXPECT_EQ(CContour::PartAsPoint(found), twin->GetPointArray()[2]);

  CPtCtr4D* typed = nullptr;
  ASSERT_EQ(c.FindCorrespondingPoint(c.GetPointArray()[1], twin, &typed), 1);
  EXPECT_EQ(typed, twin->GetPointArray()[1]);

  // A point of another contour, or a twin that is no contour, finds nothing.
  EXPECT_EQ(c.FindCorresponding(CContour::PointAsPart(twin->GetPointArray()[0]), twin, &found), 0);
  CContour shorter = Open({{0, 0}});
  EXPECT_EQ(c.FindCorrespondingPoint(c.GetPointArray()[2], &shorter, &typed), 1);
  EXPECT_EQ(typed, nullptr);  // the twin has no point there
}

namespace {

struct Element {
  int type;
  double x, y, cx, cy;
};

// What a contour writes into a fresh contour set (millimetres); cancel sets the writer's flag.
std::vector<Element> ExportToSet(CContour& c, int cancel = 0) {
  const int set = ContourSetNew();
  EXPECT_GE(set, 0);
  {
    CExportWriter w(101);
    w.SetContourSet(set);
    w.SetCancelFlag(&cancel);
    c.Export(w);
    w.Close();
  }
  std::vector<Element> out;
  int type, ri;
  double x, y, cx, cy, rd;
  for (int more = ContourSetGetElement(set, &type, &x, &y, &cx, &cy, &ri, &rd); more == 1;
       more = ContourSetGetNext(set, &type, &x, &y, &cx, &cy, &ri, &rd))
    out.push_back({type, x, y, cx, cy});
  ContourSetFree(set);
  return out;
}

}  // namespace

TEST(ContourObject, ExportsItsSegmentsAsAPath) {
  // From (0, 1) mm: a straight line down to the origin, along to (1, 0), then a quarter circle
  // about the origin back to the start, counter-clockwise.
  const double w = std::cos(std::numbers::pi / 4);
  CContour c;
  c.AddPoint(CVect3D(0, 0.001, 0), 13);
  c.AddPoint(CVect3D(0, 0, 0), 13);
  c.AddPoint(CVect3D(0.001, 0, 0), 13);
  c.AddPoint(CVect4D(0.001 * w, 0.001 * w, 0, w), 12);
  c.AddPoint(CVect3D(0, 0.001, 0), 13);
  c.ClosePath();
  const std::vector<Element> e = ExportToSet(c);
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e[0].type, 0);  // the start point
  EXPECT_NEAR(e[0].x, 0.0, 1e-9);
  EXPECT_NEAR(e[0].y, 1.0, 1e-9);
  EXPECT_EQ(e[1].type, 1);
  EXPECT_NEAR(e[1].y, 0.0, 1e-9);
  EXPECT_EQ(e[2].type, 1);
  EXPECT_NEAR(e[2].x, 1.0, 1e-9);
  for (size_t i = 3; i < e.size(); ++i) {
    EXPECT_EQ(e[i].type, 3) << i;
    EXPECT_NEAR(std::hypot(e[i].x, e[i].y), 1.0, 1e-6);
  }
  EXPECT_NEAR(e.back().x, 0.0, 1e-9);
  EXPECT_NEAR(e.back().y, 1.0, 1e-9);

  // A cancelled export writes nothing; an empty contour has nothing to write.
  EXPECT_TRUE(ExportToSet(c, 1).empty());
  CContour empty;
  EXPECT_TRUE(ExportToSet(empty).empty());
}
