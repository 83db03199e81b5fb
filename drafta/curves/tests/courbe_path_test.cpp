// Path builders of the curve: the points and flags each builder stores, circular arcs as one to
// three rational quadratic segments, and the plug-in interface.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "tests/courbe_testutil.h"

using namespace curve_test;

namespace {

constexpr double kPi = std::numbers::pi;
const double kQuarter = std::cos(kPi / 4);

// The arc's nodes from (1, 0): the controls and ends stored by one builder call.
std::vector<Node> ArcFromUnitX(bool clockwise, const CVect3D& end, int flags = 0) {
  CCourbe c;
  c.MoveTo(CVect3D(1, 0, 0));
  if (clockwise)
    c.ArcHTo(end, CVect3D(0, 0, 0), flags);
  else
    c.ArcTTo(end, CVect3D(0, 0, 0), flags);
  return Nodes(c, 0);
}

}  // namespace

TEST(CurvePath, BuildersStorePointsWithTheirFlags) {
  CCourbe c;
  c.MoveTo(CVect3D(0, 0, 0));
  c.LineTo(CVect3D(1, 0, 0), 0);
  c.LineTo(CVect3D(2, 0, 0), 2);
  c.Curve2To(CVect3D(3, 1, 0), CVect3D(4, 0, 0), 0);
  c.RationalCurve2To(CVect4D(2.5, 0.5, 0, 0.5), CVect4D(6, 0, 0, 1), 2);
  c.CurveTo(CVect3D(7, 1, 0), CVect3D(8, 1, 0), CVect3D(9, 0, 0), 0);
  c.RationalCurveTo(CVect4D(20, 4, 0, 2), CVect4D(22, 4, 0, 2), CVect4D(12, 0, 0, 1), 2);
  const CVect4D run[3] = {CVect4D(13, 1, 0, 1), CVect4D(14, 1, 0, 1), CVect4D(15, 0, 0, 1)};
  c.PolyCurveTo(run, 3, 0);
  c.PolyCurveTo(run + 2, 1, 2);  // one point: a straight segment
  EXPECT_EQ(c.GetFlags(), 1);
  ExpectNodes(Nodes(c, 0), {{0, 0, 0, 1, 13},  {1, 0, 0, 1, 13},  {2, 0, 0, 1, 15},  {3, 1, 0, 1, 12},
                            {4, 0, 0, 1, 13},  {5, 1, 0, 0.5, 12}, {6, 0, 0, 1, 15},  {7, 1, 0, 1, 12},
                            {8, 1, 0, 1, 12},  {9, 0, 0, 1, 13},  {10, 2, 0, 2, 12}, {11, 2, 0, 2, 12},
                            {12, 0, 0, 1, 15}, {13, 1, 0, 1, 12}, {14, 1, 0, 1, 12}, {15, 0, 0, 1, 13},
                            {15, 0, 0, 1, 15}});
}

TEST(CurvePath, ContoursStartWithMoveToAndSegmentsNeedOne) {
  CCourbe c;
  c.LineTo(CVect3D(1, 1, 0), 0);
  c.CurveTo(CVect3D(1, 1, 0), CVect3D(2, 1, 0), CVect3D(3, 1, 0), 0);
  c.ArcTTo(CVect3D(1, 0, 0), CVect3D(0, 0, 0), 0);
  c.ClosePath();
  EXPECT_EQ(c.GetChildCount(), 0);

  c.MoveTo(CVect3D(1, 2, 3));
  c.MoveTo(CVect3D(4, 5, 6));
  ASSERT_EQ(c.GetChildCount(), 2);
  ExpectNodes(Nodes(c, 0), {{1, 2, 3, 1, 13}});
  ExpectNodes(Nodes(c, 1), {{4, 5, 6, 1, 13}});

  c.LineTo(CVect3D(5, 5, 6), 0);
  c.LineTo(CVect3D(4, 5, 6), 0);
  c.ClosePath();  // the repeated first point goes, the contour is closed
  EXPECT_TRUE(c.GetContour(1)->IsClosed());
  EXPECT_EQ(c.GetContour(1)->GetNbPoints(), 3);
}

TEST(CurvePath, QuarterArcCounterClockwiseIsOneSegment) {
  const std::vector<Node> n = ArcFromUnitX(false, CVect3D(0, 1, 0), 2);
  ExpectNodes(n, {{1, 0, 0, 1, 13}, {1, 1, 0, kQuarter, 12}, {0, 1, 0, 1, 15}});
  // The control point is stored as (w, w, 0, w).
  CCourbe c;
  c.MoveTo(CVect3D(1, 0, 0));
  c.ArcTTo(CVect3D(0, 1, 0), CVect3D(0, 0, 0), 0);
  const CPtCtr4D* control = c.GetContour(0)->GetPointArray()[1];
  EXPECT_NEAR(control->x, kQuarter, 1e-15);
  EXPECT_NEAR(control->y, kQuarter, 1e-15);
  EXPECT_EQ(control->z, 0.0);
}

TEST(CurvePath, ThreeQuarterArcClockwiseIsThreeSegments) {
  const std::vector<Node> n = ArcFromUnitX(true, CVect3D(0, 1, 0));
  ExpectNodes(n, {{1, 0, 0, 1, 13},
                  {1, -1, 0, kQuarter, 12},
                  {0, -1, 0, 1, 15},
                  {-1, -1, 0, kQuarter, 12},
                  {-1, 0, 0, 1, 15},
                  {-1, 1, 0, kQuarter, 12},
                  {0, 1, 0, 1, 13}});
}

TEST(CurvePath, AnArcEndingAtItsStartIsAFullCircleBothWays) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise);
    const std::vector<Node> n = ArcFromUnitX(clockwise, CVect3D(1, 0, 0));
    ASSERT_EQ(n.size(), 7u);
    const double s = clockwise ? -1 : 1, r3 = std::sqrt(3.0) / 2;
    // 120-degree segments of weight cos(pi / 3) = 0.5; controls at twice the radius.
    ExpectNodes(n,
                {{1, 0, 0, 1, 13},
                 {1, s * 2 * r3, 0, 0.5, 12},
                 {-0.5, s * r3, 0, 1, 15},
                 {-2, 0, 0, 0.5, 12},
                 {-0.5, -s * r3, 0, 1, 15},
                 {1, -s * 2 * r3, 0, 0.5, 12},
                 {1, 0, 0, 1, 13}},
                1e-12);
  }
}

TEST(CurvePath, SegmentCountFollowsTheSweep) {
  struct Case {
    double sweep;
    size_t nodes;
  };
  const double third = 2 * kPi / 3;
  for (const Case& k : {Case{third - 1e-9, 3}, Case{third + 1e-9, 5}, Case{2 * third - 1e-9, 5},
                        Case{2 * third + 1e-9, 7}, Case{0.1, 3}}) {
    SCOPED_TRACE(k.sweep);
    const std::vector<Node> n = ArcFromUnitX(false, CVect3D(std::cos(k.sweep), std::sin(k.sweep), 0));
    ASSERT_EQ(n.size(), k.nodes);
    const int segments = static_cast<int>(k.nodes - 1) / 2;
    EXPECT_NEAR(n[1].w, std::cos(k.sweep / (2 * segments)), 1e-12);
  }
}

TEST(CurvePath, TheArcTakesTheEndsRadiusAndHeight) {
  CCourbe c;
  c.MoveTo(CVect3D(2, 0, 0));
  c.ArcTTo(CVect3D(-1, 0, 5), CVect3D(0, 0, 0), 0);  // a half turn: two segments of radius 1
  const std::vector<Node> n = Nodes(c, 0);
  ASSERT_EQ(n.size(), 5u);
  ExpectNodes({n[0]}, {{2, 0, 0, 1, 13}});  // the current point is not moved onto the circle
  ExpectNodes({n[2], n[4]}, {{0, 1, 5, 1, 15}, {-1, 0, 5, 1, 13}});
  EXPECT_NEAR(n[1].z, 5.0, 1e-12);  // the first control point already takes the end's height
}

TEST(CurvePath, PluginInterface) {
  CCourbe* c = CourbeNew();
  CourbeMoveTo(c, 0, 0, 0);
  CourbeLineTo(c, 1, 0, 0);
  CourbeCurve2To(c, 2, 1, 0, 3, 0, 0);
  CourbeCurve2To(c, 2, 0.5, 0, 0.5, 5, 0, 0, 1);  // homogeneous control and end
  CourbeCurveTo(c, 6, 1, 0, 7, 1, 0, 8, 0, 0);
  CourbeCurveTo(c, 9, 1, 0, 99, 10, 1, 0, 99, 11, 0, 0, 99);  // every fourth value ignored
  CourbeArcTTo(c, 11, 2, 0, 11, 1, 0);
  CourbeClosePath(c);
  CourbeSetColor(c, 0xFF);
  int colour = 0;
  c->GetLineAttributes(nullptr, nullptr, &colour);
  EXPECT_EQ(colour, 0xFF);
  const std::vector<Node> n = Nodes(*c, 0);
  ASSERT_EQ(n.size(), 16u);
  ExpectNodes({n[4], n[5], n[11], n[13], n[15]},
              {{4, 1, 0, 0.5, 12}, {5, 0, 0, 1, 13}, {11, 0, 0, 1, 13}, {12, 1, 0, 1, 15}, {11, 2, 0, 1, 13}});
  EXPECT_FALSE(c->GetContour(0)->IsClosed());  // the arc ends at (11, 2), not at the start
  CourbeDelete(c);
  CourbeMoveTo(nullptr, 0, 0, 0);  // a null curve is ignored
}
