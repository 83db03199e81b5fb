// Node smoothing, corner rounding and chamfering, and the offset of the control polygon.
#include <array>

#include "contour_geom_fixture.h"

using namespace cgeom_test;

namespace {

CPtCtr4D* At(CContour& c, int i) { return c.GetPointArray().GetAt(i); }

void ExpectElements(const CContour& c, const std::vector<std::array<double, 2>>& xy, double tol = 1e-12) {
  const std::vector<Pt> e = Elements(c);
  ASSERT_EQ(e.size(), xy.size());
  for (size_t i = 0; i < xy.size(); ++i) {
    EXPECT_NEAR(e[i].x, xy[i][0], tol) << i;
    EXPECT_NEAR(e[i].y, xy[i][1], tol) << i;
  }
}

// The corner (0, 0) of the polyline (−5, 0), (0, 0), (0, 5): a left turn of 90°.
void LeftTurn(CContour& c, double z = 0) { Fill(c, {On(-5, 0, z), On(0, 0, z), On(0, 5, z)}); }

}  // namespace

TEST(ContourCorner, RoundCornerMakesTheTangentArc) {
  CContour c;
  LeftTurn(c);
  ASSERT_EQ(c.RoundCorner(At(c, 1), 1.0), 1);
  ExpectElements(c, {{-5, 0}, {-1, 0}, {0, 0}, {0, 1}, {0, 5}});
  const std::vector<Pt> e = Elements(c);
  EXPECT_NEAR(e[2].w, std::cos(kPi / 4), 1e-15);
  EXPECT_EQ(e[1].flags, 1);
  EXPECT_EQ(e[2].flags, 0);
  EXPECT_EQ(e[3].flags, kOn);  // the moved corner keeps its flags
  // The new segment is the arc of radius 1 about (−1, 1), tangent to both lines at its ends.
  for (double u = 1.0; u <= 2.0; u += 0.125) {
    CVect4D p;
    c.GetPointAt(u, p);
    EXPECT_NEAR(Distance3D(Cartesian(p), CVect3D(-1, 1, 0)), 1.0, 1e-14) << u;
  }
  CVect4D p, tip;
  c.GetTangentAt(1.0 + 1e-9, p, tip);
  CVect3D d = Cartesian(tip) - Cartesian(p);
  EXPECT_NEAR(d.y / d.x, 0.0, 1e-6);  // along the incoming line (+x)
  c.GetTangentAt(2.0, p, tip);
  d = Cartesian(tip) - Cartesian(p);
  EXPECT_NEAR(d.x / d.y, 0.0, 1e-9);  // along the outgoing line (+y)
  EXPECT_GT(d.y, 0.0);
  EXPECT_NEAR(c.GetSegmentLength(1), kPi / 2, 1e-5);
}

TEST(ContourCorner, RoundCornerTurningRightAndAboveTheGround) {
  // A right turn, at height 2: the new points take the corner's height (not 0).
  CContour c;
  Fill(c, {On(-5, 0, 2), On(0, 0, 2), On(0, -5, 2)});
  ASSERT_EQ(c.RoundCorner(At(c, 1), 2.0), 1);
  ExpectElements(c, {{-5, 0}, {-2, 0}, {0, 0}, {0, -2}, {0, -5}});
  for (const Pt& p : Elements(c)) EXPECT_DOUBLE_EQ(p.z, 2.0);
  CVect4D p;
  c.GetPointAt(1.5, p);
  EXPECT_NEAR(Distance3D(Cartesian(p), CVect3D(-2, -2, 2)), 2.0, 1e-14);
}

TEST(ContourCorner, ChamferCorner) {
  CContour c;
  LeftTurn(c, 0.5);
  ASSERT_EQ(c.ChamferCorner(At(c, 1), 1.0), 1);
  ExpectElements(c, {{-5, 0}, {-1, 0}, {0, 1}, {0, 5}});
  EXPECT_EQ(Elements(c)[1].flags, 1);
  EXPECT_DOUBLE_EQ(Elements(c)[1].z, 0.5);
}

TEST(ContourCorner, NodesThatAreRefused) {
  struct Case {
    const char* what;
    std::initializer_list<Pt> points;
    int node;
  } cases[] = {
      {"off-curve neighbour", {On(-5, 0), Off(-1, 0), On(0, 0), On(0, 5)}, 2},
      {"first node of an open contour", {On(0, 0), On(5, 0), On(5, 5)}, 0},
      {"last node of an open contour", {On(0, 0), On(5, 0), On(5, 5)}, 2},
      {"collinear lines", {On(0, 0), On(5, 0), On(9, 0)}, 1},
      {"straight back", {On(0, 0), On(5, 0), On(1, 0)}, 1},
      {"neighbour on the node", {On(0, 0), On(5, 0), On(5, 0), On(5, 5)}, 1},
      {"off-curve node", {On(-5, 0), Off(0, 0), On(0, 5)}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CContour c;
    Fill(c, k.points);
    c.SetFlags(0);
    const std::vector<Pt> before = Elements(c);
    EXPECT_EQ(c.RoundCorner(At(c, k.node), 1.0), 0);
    EXPECT_EQ(c.ChamferCorner(At(c, k.node), 1.0), 0);
    EXPECT_EQ(c.SmoothNode(At(c, k.node)), 0);
    EXPECT_EQ(Elements(c).size(), before.size());
    EXPECT_EQ(c.GetFlags(), 0);
  }
  CContour c, other;
  LeftTurn(c);
  LeftTurn(other);
  EXPECT_EQ(c.RoundCorner(At(other, 1), 1.0), 0);  // a point of another contour
  EXPECT_EQ(c.RoundCorner(nullptr, 1.0), 0);
  EXPECT_EQ(c.RoundCorner(At(c, 1), 0.0), 0);
  EXPECT_EQ(c.ChamferCorner(At(c, 1), -1.0), 0);
}

TEST(ContourCorner, CornerOfAClosedContourWrapsAround) {
  // The start point of a closed square (stored last) is a corner like the others.
  CContour c;
  Fill(c, {On(0, 0), On(4, 0), On(4, 4), On(0, 4), On(0, 0)}, true);
  const int last = c.GetPointArray().GetSize() - 1;
  ASSERT_EQ(c.ChamferCorner(At(c, last), 1.0), 1);
  ExpectElements(c, {{4, 0}, {4, 4}, {0, 4}, {0, 1}, {1, 0}});
  CVect3D start;
  c.GetStartPoint3D(start);
  ExpectPoint(start, 1, 0, 0, 1e-15);
}

TEST(ContourCorner, SmoothNodeLinesUpTheHandles) {
  CContour c;
  Fill(c, {On(-3, 0), Off(-2, 0), On(0, 0), Off(0, 1), On(3, 3)});
  ASSERT_EQ(c.SmoothNode(At(c, 2)), 1);
  ExpectElements(c, {{-3, 0}, {-4.0 / 3, -2.0 / 3}, {0, 0}, {2.0 / 3, 1.0 / 3}, {3, 3}}, 1e-15);
  EXPECT_EQ(Elements(c)[2].flags, kOn);
  // Weights of the handles are kept.
  CContour w;
  Fill(w, {On(-3, 0), Off(-2, 0, 0, 0.5), On(0, 0), Off(0, 1, 0, 2.0), On(3, 3)});
  ASSERT_EQ(w.SmoothNode(At(w, 2)), 1);
  EXPECT_EQ(Elements(w)[1].w, 0.5);
  EXPECT_EQ(Elements(w)[3].w, 2.0);
  ExpectElements(w, {{-3, 0}, {-4.0 / 3, -2.0 / 3}, {0, 0}, {2.0 / 3, 1.0 / 3}, {3, 3}}, 1e-15);
}

TEST(ContourOffset, OpenPolyline) {
  for (double d : {1.0, -1.0}) {
    CContour c;
    Fill(c, {On(0, 0), On(10, 0)});
    ASSERT_EQ(c.Offset(d, 0), 1);
    ExpectElements(c, {{0, d}, {10, d}});
  }
  // An interior node on a straight run gives one point in every join mode.
  for (int join : {0, 1, 2}) {
    CContour c;
    Fill(c, {On(0, 0), On(5, 0), On(10, 0)});
    c.Offset(1.0, join);
    ExpectElements(c, {{0, 1}, {5, 1}, {10, 1}});
  }
}

TEST(ContourOffset, SquareWithEachJoin) {
  auto square = [](CContour& c) { Fill(c, {On(0, 0), On(10, 0), On(10, 10), On(0, 10), On(0, 0)}, true); };
  // Elements of the closed square: (10, 0), (10, 10), (0, 10), (0, 0), the start stored last.
  // Offset by 1 to the left of a counter-clockwise square: inwards.
  {
    CContour c;
    square(c);
    ASSERT_EQ(c.Offset(1.0, 1), 1);  // mitre: T1, M, T2 at every corner
    ExpectElements(c, {{10, 1}, {9, 1}, {9, 0}, {9, 10}, {9, 9}, {10, 9}, {0, 9}, {1, 9}, {1, 10}, {1, 0}, {1, 1},
                       {0, 1}});
    const std::vector<Pt> e = Elements(c);
    EXPECT_EQ(e[0].flags, kOn);
    EXPECT_EQ(e[1].flags, kOn & ~2);
    EXPECT_EQ(c.GetOrientation(), 2);  // still closed
  }
  {
    CContour c;
    square(c);
    ASSERT_EQ(c.Offset(1.0, 2), 1);  // bevel: T1, T2
    ExpectElements(c, {{10, 1}, {9, 0}, {9, 10}, {10, 9}, {0, 9}, {1, 10}, {1, 0}, {0, 1}});
  }
  {
    CContour c;
    Fill(c, {On(0, 0, 3), On(10, 0, 3), On(10, 10, 3), On(0, 10, 3), On(0, 0, 3)}, true);
    ASSERT_EQ(c.Offset(1.0, 0), 1);  // arc: T1 (tangent), M with weight cos 45°, T2 (tangent)
    const std::vector<Pt> e = Elements(c);
    ASSERT_EQ(e.size(), 12u);
    EXPECT_EQ(e[0].flags, kOn | 2);
    EXPECT_EQ(e[1].flags, kOn & ~3);
    EXPECT_EQ(e[2].flags, kOn | 3);
    EXPECT_NEAR(e[1].w, std::cos(kPi / 4), 1e-15);
    ExpectPoint(CVect3D(e[1].x, e[1].y, e[1].z), 9, 1, 3, 1e-14);  // the height is kept
    // Each corner's three points are an arc of radius 1 about the old corner.
    for (double u = 0.0; u <= 1.0; u += 0.25) {
      CVect4D p;
      c.GetPointAt(1.0 + u, p);  // segment 1: T1 (10, 1), M, T2 (9, 0) about (10, 0)
      EXPECT_NEAR(Distance3D(Cartesian(p), CVect3D(10, 0, 3)), 1.0, 1e-14) << u;
    }
  }
}

TEST(ContourOffset, OffCurvePointsMoveToTheOffsetVertex) {
  // A cubic whose control polygon turns: every control point moves onto the offset polygon.
  CContour c;
  Fill(c, {On(0, 0), Off(0, 4), Off(4, 4), On(4, 0)});
  ASSERT_EQ(c.Offset(1.0, 0), 1);  // to the left of a clockwise run: outwards
  ExpectElements(c, {{-1, 0}, {-1, 5}, {5, 5}, {5, 0}});
  EXPECT_EQ(c.Offset(0.0, 0), 0);  // nothing to do
  CContour empty;
  EXPECT_EQ(empty.Offset(1.0, 0), 0);
}
