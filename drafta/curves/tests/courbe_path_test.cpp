// Path builders of the curve: the points and flags each builder stores, circular arcs as one to
// three rational quadratic segments, and the plug-in interface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "curves/contour.h"
#include "curves/contourset.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "geomclasses/boite.h"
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
  // The arc ends at (11, 2), not at the start: closing adds the line back to the start, which
  // the closed contour keeps last.
  EXPECT_TRUE(c->GetContour(0)->IsClosed());
  const std::vector<Node> n = Nodes(*c, 0);
  ASSERT_EQ(n.size(), 16u);
  ExpectNodes({n[3], n[4], n[10], n[12], n[14], n[15]}, {{4, 1, 0, 0.5, 12},
                                                         {5, 0, 0, 1, 13},
                                                         {11, 0, 0, 1, 13},
                                                         {12, 1, 0, 1, 15},
                                                         {11, 2, 0, 1, 13},
                                                         {0, 0, 0, 1, 13}});
  CourbeDelete(c);
  CourbeMoveTo(nullptr, 0, 0, 0);  // a null curve is ignored
}

// A closed spline whose first two poles are one point (A, A, B, C, A), drawn through the plug-in
// interface and closed again, keeps its whole outline: closing a closed contour changes nothing.
TEST(CurvePath, AClosedSplineWithTwoEqualFirstPolesKeepsItsOutline) {
  const double knots[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  const double x[] = {0, 0, 10, 10, 0}, y[] = {0, 0, 0, 10, 0}, z[] = {0, 0, 0, 0, 0}, w[] = {1, 1, 1, 1, 1};
  CCourbe* c = CourbeNew();
  CourbeNurbs(c, 3, 0, 0, knots, 5, x, y, z, w);
  ASSERT_NE(c->GetContour(0), nullptr);
  const int points = c->GetContour(0)->GetNbPoints();
  for (int again = 0; again < 2; ++again) {
    CourbeClosePath(c);
    EXPECT_TRUE(c->GetContour(0)->IsClosed());
    EXPECT_EQ(c->GetContour(0)->GetNbPoints(), points);
  }
  EXPECT_GE(points, 7);  // two cubic pieces and the start again
  c->RefreshBox();
  CCube3D box;
  c->GetBox(box);
  EXPECT_GT(box.GetMax().x - box.GetMin().x, 3);
  EXPECT_GT(box.GetMax().y - box.GetMin().y, 3);
  CourbeDelete(c);
}

namespace {

// The square [x0, x0 + side]² (metres) counter-clockwise, its start repeated at its end or not,
// then closed.
std::unique_ptr<CCourbe> Square(bool repeated, double x0, double y0, double side) {
  auto c = std::make_unique<CCourbe>();
  c->MoveTo(CVect3D(x0, y0, 0));
  c->LineTo(CVect3D(x0 + side, y0, 0), 0);
  c->LineTo(CVect3D(x0 + side, y0 + side, 0), 0);
  c->LineTo(CVect3D(x0, y0 + side, 0), 0);
  if (repeated) c->LineTo(CVect3D(x0, y0, 0), 0);
  c->ClosePath();
  c->RefreshBox();
  return c;
}

// The area (mm²) of what the operation answers for the curves handed to one set, each curve
// an operand; -1 when the operation fails.
double ResultArea(const std::vector<const CCourbe*>& operands, const std::function<int(int)>& operation) {
  const int set = ContourSetNew();
  if (set < 0) return -1;
  CExportWriter writer(101);
  writer.SetContourSet(set);
  for (size_t i = 0; i < operands.size(); ++i) {
    if (i > 0) ContourSetBegin(set);
    const_cast<CCourbe*>(operands[i])->Export(writer);
  }
  const int result = writer.HasFailed() ? -1 : operation(set);
  const double area = result >= 0 ? ContourSetArea(result) : -1;
  if (result >= 0) ContourSetFree(result);
  ContourSetFree(set);
  return area;
}

}  // namespace

TEST(CurvePath, AClosedPathIsClosedWhetherOrNotItRepeatsItsStart) {
  // Squares of 10 mm overlapping by 5 mm in x and y.
  for (const bool repeated : {true, false}) {
    SCOPED_TRACE(repeated ? "start repeated" : "start not repeated");
    const std::unique_ptr<CCourbe> a = Square(repeated, 0, 0, 0.010), b = Square(repeated, 0.005, 0.005, 0.010);
    ASSERT_TRUE(a->GetContour(0)->IsClosed());
    EXPECT_EQ(a->GetContour(0)->GetNbPoints(), 5);  // the start and the four corners it runs through
    const CCube3D box = *a->GetBoxPtr();
    EXPECT_NEAR(box.GetMax().x - box.GetMin().x, 0.010, 1e-15);
    const struct {
      const char* name;
      std::vector<const CCourbe*> operands;
      std::function<int(int)> operation;
      double area;
    } cases[] = {
        {"union", {a.get(), b.get()}, ContourSetUnion, 175},
        {"intersection", {a.get(), b.get()}, ContourSetIntersection, 25},
        {"subtraction", {a.get(), b.get()}, ContourSetSubtraction, 75},
        {"offset inwards by 1 mm", {a.get()}, [](int s) { return ContourSetOffset(s, 1.0, 0); }, 64},
        {"offset outwards by 1 mm", {a.get()}, [](int s) { return ContourSetOffset(s, -1.0, 0); },
         100 + 4 * 10 + kPi},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_NEAR(ResultArea(c.operands, c.operation), c.area, 1e-6);
    }
  }
  // A gap of a nanometre is closed by putting the end on the start, not by a closing line.
  CCourbe gap;
  gap.MoveTo(CVect3D(0, 0, 0));
  gap.LineTo(CVect3D(1, 0, 0), 0);
  gap.LineTo(CVect3D(1, 1, 0), 0);
  gap.LineTo(CVect3D(5e-10, 0, 0), 0);
  gap.ClosePath();
  ASSERT_TRUE(gap.GetContour(0)->IsClosed());
  EXPECT_EQ(gap.GetContour(0)->GetNbPoints(), 4);
}
