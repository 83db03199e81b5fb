// The double line on polylines that can be checked by hand: caps, the three joins on a right
// angle, the cut mitre of a sharp corner, collinear points, a closed square and a U-turn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "tests/courbe_testutil.h"

using namespace curve_test;

namespace {

const double kW = std::cos(std::acos(-1.0) / 4);

std::vector<CVect3D> Corner() { return {CVect3D(0, 0, 0), CVect3D(10, 0, 0), CVect3D(10, 10, 0)}; }

CCourbe& Build(CCourbe& c, const std::vector<CVect3D>& p, double left, double right, int join, int cap) {
  c.AddDoubleLine(p.data(), static_cast<int>(p.size()), 0, left, right, join, cap);
  return c;
}

}  // namespace

TEST(DoubleLine, CapsOfASingleSegment) {
  const std::vector<CVect3D> p = {CVect3D(0, 0, 0), CVect3D(10, 0, 0)};
  CCourbe straight;
  Build(straight, p, 1, 2, 0, 1);
  ASSERT_EQ(straight.GetChildCount(), 1);
  EXPECT_TRUE(straight.GetContour(0)->IsClosed());
  ExpectNodes(Nodes(straight, 0), {{0, 1, 0, 1, 13}, {10, 1, 0, 1, 13}, {10, -2, 0, 1, 13}, {0, -2, 0, 1, 13}});

  CCourbe round;  // half circles of radius 1.5 about (0, -0.5) and (10, -0.5), clockwise
  Build(round, p, 1, 2, 0, 2);
  ASSERT_EQ(round.GetChildCount(), 1);
  ExpectNodes(Nodes(round, 0), {{-1.5, -2, 0, kW, 12},
                                {-1.5, -0.5, 0, 1, 15},
                                {-1.5, 1, 0, kW, 12},
                                {0, 1, 0, 1, 15},
                                {10, 1, 0, 1, 13},
                                {11.5, 1, 0, kW, 12},
                                {11.5, -0.5, 0, 1, 15},
                                {11.5, -2, 0, kW, 12},
                                {10, -2, 0, 1, 15},
                                {0, -2, 0, 1, 13}},
              1e-12);

  CCourbe none;  // two open sides
  Build(none, p, 1, 2, 0, 0);
  ASSERT_EQ(none.GetChildCount(), 2);
  ExpectNodes(Nodes(none, 0), {{0, 1, 0, 1, 13}, {10, 1, 0, 1, 13}});
  ExpectNodes(Nodes(none, 1), {{10, -2, 0, 1, 13}, {0, -2, 0, 1, 13}});
  EXPECT_FALSE(none.GetContour(1)->IsClosed());
}

TEST(DoubleLine, JoinsOfARightAngle) {
  // Left of (0, 0) -> (10, 0) -> (10, 10) is the inside of the turn: the mitre point (9, 1).
  struct Case {
    int join;
    std::vector<Node> outside;  // the right side, from the far end back to the start
  };
  const Case cases[] = {
      {0, {{11, 10, 0, 1, 13}, {11, 0, 0, 1, 13}, {11, -1, 0, 1, 13}, {10, -1, 0, 1, 13}, {0, -1, 0, 1, 13}}},
      {1, {{11, 10, 0, 1, 13}, {11, 0, 0, 1, 13}, {10, -1, 0, 1, 13}, {0, -1, 0, 1, 13}}},
      {2, {{11, 10, 0, 1, 13}, {11, 0, 0, 1, 13}, {11, -1, 0, kW, 12}, {10, -1, 0, 1, 15}, {0, -1, 0, 1, 13}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.join);
    CCourbe c;
    Build(c, Corner(), 1, 1, k.join, 0);
    ASSERT_EQ(c.GetChildCount(), 2);
    ExpectNodes(Nodes(c, 0), {{0, 1, 0, 1, 13}, {9, 1, 0, 1, 13}, {9, 10, 0, 1, 13}}, 1e-12);
    ExpectNodes(Nodes(c, 1), k.outside, 1e-12);
  }
}

TEST(DoubleLine, ASharpMitreIsCutAtThreeTimesTheDistance) {
  // Out along x and almost straight back: the right side goes round the outside of (10, 0).
  CCourbe c;
  Build(c, {CVect3D(0, 0, 0), CVect3D(10, 0, 0), CVect3D(0, 1, 0)}, 1, 1, 0, 0);
  ASSERT_EQ(c.GetChildCount(), 2);
  const std::vector<Node> right = Nodes(c, 1);
  ASSERT_EQ(right.size(), 6u);
  // m (end of the incoming side line), m + 3 along it, o - 3 along the outgoing one, o.
  const CVect3D m(right[1].x, right[1].y, 0), cut1(right[2].x, right[2].y, 0);
  EXPECT_NEAR(Distance3D(m, CVect3D(10, 0, 0)), 1.0, 1e-12);
  EXPECT_NEAR(Distance3D(m, cut1), 3.0, 1e-12);
  ExpectNodes({right[3], right[4], right[5]}, {{13, -1, 0, 1, 13}, {10, -1, 0, 1, 13}, {0, -1, 0, 1, 13}}, 1e-12);
}

TEST(DoubleLine, CollinearPointsAddNoArc) {
  CCourbe c;
  Build(c, {CVect3D(0, 0, 0), CVect3D(5, 0, 0), CVect3D(10, 0, 0)}, 1, 1, 2, 1);
  ASSERT_EQ(c.GetChildCount(), 1);
  ExpectNodes(Nodes(c, 0), {{0, 1, 0, 1, 13},
                            {5, 1, 0, 1, 13},
                            {10, 1, 0, 1, 13},
                            {10, -1, 0, 1, 13},
                            {5, -1, 0, 1, 13},
                            {0, -1, 0, 1, 13}});
}

TEST(DoubleLine, AClosedSquareGivesTwoClosedOutlines) {
  CCourbe c;
  Build(c,
        {CVect3D(0, 0, 0), CVect3D(10, 0, 0), CVect3D(10, 10, 0), CVect3D(0, 10, 0), CVect3D(0, 0, 0)}, 1, 1, 0,
        0);
  ASSERT_EQ(c.GetChildCount(), 2);
  ASSERT_TRUE(c.GetContour(0)->IsClosed());
  ASSERT_TRUE(c.GetContour(1)->IsClosed());
  ExpectNodes(Nodes(c, 0), {{9, 9, 0, 1, 13}, {1, 9, 0, 1, 13}, {1, 1, 0, 1, 13}, {9, 1, 0, 1, 13}}, 1e-12);
  // The outside: each corner through the end of one side line, the mitre corner and the start
  // of the next.
  const std::vector<Node> outside = Nodes(c, 1);
  ASSERT_EQ(outside.size(), 12u);
  int corners = 0;
  for (const Node& n : outside) {
    EXPECT_TRUE(std::fabs(n.x + 1) < 1e-12 || std::fabs(n.x - 11) < 1e-12 || std::fabs(n.y + 1) < 1e-12 ||
                std::fabs(n.y - 11) < 1e-12);
    if ((std::fabs(n.x + 1) < 1e-12 || std::fabs(n.x - 11) < 1e-12) &&
        (std::fabs(n.y + 1) < 1e-12 || std::fabs(n.y - 11) < 1e-12))
      ++corners;
  }
  EXPECT_EQ(corners, 4);
  c.RefreshBox();
  EXPECT_EQ(*c.GetBoxPtr(), CCube3D(-1, -1, 0, 11, 11, 0));
}

TEST(DoubleLine, DegenerateInput) {
  CCourbe one;
  Build(one, {CVect3D(1, 1, 0)}, 1, 1, 0, 1);
  EXPECT_EQ(one.GetChildCount(), 0);
  one.AddDoubleLine(nullptr, 3, 0, 1, 1, 0, 1);
  EXPECT_EQ(one.GetChildCount(), 0);

  // A U-turn has no mitre point; every point stays finite.
  for (int join : {0, 1, 2}) {
    CCourbe u;
    Build(u, {CVect3D(0, 0, 0), CVect3D(10, 0, 0), CVect3D(5, 0, 0)}, 1, 2, join, 1);
    ASSERT_EQ(u.GetChildCount(), 1);
    for (const Node& n : Nodes(u, 0)) EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y)) << join;
  }
}
