// Editing operations of the curve: connecting ends, cutting, editing between nodes, exploding,
// refining, fitted figures and tick marks; the NURBS builder and the contour-wise operations
// that rest on the contour editing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/contour_deform.h"
#include "curves/courbe.h"
#include "tests/courbe_testutil.h"

using namespace curve_test;

namespace {

constexpr double kLink = 5e-05;   // the document's linking distance at start-up
constexpr double kMerge = 1e-05;  // and its merging distance

// Two open lines along x, (0, 0)-(1, 0) and (1 + gap, 0)-(2, 0).
void TwoLines(CCourbe& c, double gap) {
  c.AddLine(0, 0, 1, 0, 0);
  c.AddLine(1 + gap, 0, 2, 0, 0);
}

}  // namespace

TEST(CurveEdit, AutoConnectLinksMergesOrLeavesEndsByTheirDistance) {
  CCourbe linked, merged, apart;
  TwoLines(linked, 3e-5);  // 0.03 mm: a linking segment
  TwoLines(merged, 5e-6);  // 0.005 mm: one node
  TwoLines(apart, 1e-4);   // 0.1 mm: left apart
  for (CCourbe* c : {&linked, &merged, &apart}) c->AutoConnect(kLink, kMerge);

  ASSERT_EQ(linked.GetChildCount(), 1);  // reversed by the second pass
  ExpectNodes(Nodes(linked, 0), {{2, 0, 0, 1, 13}, {1 + 3e-5, 0, 0, 1, 13}, {1, 0, 0, 1, 13}, {0, 0, 0, 1, 13}});
  ASSERT_EQ(merged.GetChildCount(), 1);
  ExpectNodes(Nodes(merged, 0), {{2, 0, 0, 1, 13}, {1, 0, 0, 1, 13}, {0, 0, 0, 1, 13}});
  EXPECT_EQ(apart.GetChildCount(), 2);
  EXPECT_FALSE(linked.GetContour(0)->IsClosed());
}

TEST(CurveEdit, AutoConnectClosesAContourWhoseEndsMeetAndLeavesClosedOnes) {
  CCourbe c;
  const CVect3D p[4] = {CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(1, 1, 0), CVect3D(0, 3e-5, 0)};
  c.AddPolyline(p, 4);
  c.AddRectangle(5, 5, 6, 6, 0);
  const std::vector<Node> rectangle = Nodes(c, 1);
  c.AutoConnect(kLink, kMerge);
  ASSERT_EQ(c.GetChildCount(), 2);
  EXPECT_TRUE(c.GetContour(0)->IsClosed());
  EXPECT_EQ(c.GetContour(0)->GetNbSegments(), 4);  // with a closing segment
  ExpectNodes(Nodes(c, 1), rectangle);
}

TEST(CurveEdit, AutoConnectJoinsAChainInAnyOrder) {
  // Pieces of one path stored out of order; every one ends up in one contour.
  CCourbe c;
  c.AddLine(2, 0, 3, 0, 0);
  c.AddLine(0, 0, 1, 0, 0);
  c.AddLine(3, 0, 4, 0, 0);
  c.AddLine(1, 0, 2, 0, 0);
  c.AutoConnect(kLink, kMerge);
  ASSERT_EQ(c.GetChildCount(), 1);
  EXPECT_EQ(c.GetContour(0)->GetNbPoints(), 5);
  EXPECT_NEAR(c.GetTotalLength(), 4.0, 1e-9);
}

TEST(CurveEdit, FindNearestEndPrefersTheEarlierContourAndItsStart) {
  CCourbe c;
  c.AddLine(1, 0, 5, 0, 0);
  c.AddLine(-1, 0, -5, 0, 0);
  c.AddLine(0, 1, 0, -1, 0);  // start and end both at distance 1
  CPtCtr4D origin(0, 0, 0, 1, 13);
  int isStart = -1, index = -1;
  double distance = 0;
  EXPECT_EQ(c.FindNearestEnd(nullptr, &origin, 2, &isStart, &distance, &index), c.GetContour(0));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(isStart, 1);
  EXPECT_EQ(distance, 1.0);
  EXPECT_EQ(c.FindNearestEnd(c.GetContour(0), &origin, 2, &isStart, &distance, &index), c.GetContour(1));
  EXPECT_EQ(c.FindNearestEnd(nullptr, &origin, 0.5, &isStart, &distance, &index), nullptr);
}

TEST(CurveEdit, ConnectEndsOfOneContourClosesIt) {
  CCourbe c;
  const CVect3D p[4] = {CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(1, 1, 0), CVect3D(0, 1e-3, 0)};
  c.AddPolyline(p, 4);
  CContour* k = c.GetContour(0);
  c.ConnectEnds(k, k->GetStartPoint(), k, k->GetStartPoint());  // the same point: nothing
  EXPECT_FALSE(k->IsClosed());
  c.ConnectEnds(k, k->GetStartPoint(), k, k->GetLastPoint());  // 1 mm apart: a closing segment
  EXPECT_TRUE(k->IsClosed());
  EXPECT_EQ(k->GetNbSegments(), 4);
}

TEST(CurveEdit, ConnectEndsOfTwoContours) {
  struct Case {
    bool firstAtStart, secondAtStart;
    std::vector<Node> joined;
  };
  // c1 from (0, 0) to (-1, 0), c2 from (0, 1) to (0, 2), picked at the ends named.
  const Case cases[] = {
      {true, true, {{-1, 0, 0, 1, 13}, {0, 0, 0, 1, 13}, {0, 1, 0, 1, 13}, {0, 2, 0, 1, 13}}},  // c1 reversed
      {false, true, {{0, 0, 0, 1, 13}, {-1, 0, 0, 1, 13}, {0, 1, 0, 1, 13}, {0, 2, 0, 1, 13}}},
      {false, false, {{0, 0, 0, 1, 13}, {-1, 0, 0, 1, 13}, {0, 2, 0, 1, 13}, {0, 1, 0, 1, 13}}},
      {true, false, {{0, 1, 0, 1, 13}, {0, 2, 0, 1, 13}, {0, 0, 0, 1, 13}, {-1, 0, 0, 1, 13}}},  // onto c2
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.firstAtStart << k.secondAtStart);
    CCourbe c;
    c.AddLine(0, 0, -1, 0, 0);
    c.AddLine(0, 1, 0, 2, 0);
    CContour *c1 = c.GetContour(0), *c2 = c.GetContour(1);
    c.ConnectEnds(c1, k.firstAtStart ? c1->GetStartPoint() : c1->GetLastPoint(), c2,
                  k.secondAtStart ? c2->GetStartPoint() : c2->GetLastPoint());
    ASSERT_EQ(c.GetChildCount(), 1);
    ExpectNodes(Nodes(c, 0), k.joined);
  }

  // Ends closer than 0.05 mm become one node; a rational end node takes weight 1 first.
  CCourbe c;
  c.AddLine(0, 0, 1, 0, 0);
  c.MoveTo(CVect3D(1, 2e-5, 0));
  c.LineTo(CVect3D(2, 0, 0), 0);
  CContour *c1 = c.GetContour(0), *c2 = c.GetContour(1);
  c1->GetLastPoint()->Set(CVect3D(1, 0, 0), 2.0, 13);
  c.ConnectEnds(c1, c1->GetLastPoint(), c2, c2->GetStartPoint());
  ASSERT_EQ(c.GetChildCount(), 1);
  ExpectNodes(Nodes(c, 0), {{0, 0, 0, 1, 13}, {1, 0, 0, 1, 13}, {2, 0, 0, 1, 13}});

  // Points of a contour that is not this curve's change nothing.
  CCourbe other;
  other.AddLine(5, 5, 6, 6, 0);
  c.ConnectEnds(c.GetContour(0), c.GetContour(0)->GetLastPoint(), other.GetContour(0),
                other.GetContour(0)->GetStartPoint());
  EXPECT_EQ(c.GetChildCount(), 1);
  EXPECT_EQ(other.GetChildCount(), 1);
}

TEST(CurveEdit, CutAtPoint) {
  CCourbe c;
  c.AddRectangle(0, 0, 2, 1, 0);
  CContour* r = c.GetContour(0);
  CPtCtr4D* corner = r->GetPointArray()[1];  // (2, 1)
  c.CutAtPoint(r, corner);
  ASSERT_EQ(c.GetChildCount(), 1);
  EXPECT_FALSE(r->IsClosed());
  const std::vector<Node> open = Nodes(c, 0);
  ASSERT_EQ(open.size(), 5u);
  ExpectNodes({open.front(), open.back()}, {{2, 1, 0, 1, 13}, {2, 1, 0, 1, 13}});

  c.CutAtPoint(r, r->GetPointArray()[2]);  // (0, 0): an open contour splits in two
  ASSERT_EQ(c.GetChildCount(), 2);
  ExpectNodes(Nodes(c, 0), {{2, 1, 0, 1, 13}, {2, 0, 0, 1, 13}, {0, 0, 0, 1, 13}});
  ExpectNodes(Nodes(c, 1), {{0, 0, 0, 1, 13}, {0, 1, 0, 1, 13}, {2, 1, 0, 1, 13}});
}

TEST(CurveEdit, CutAtParametersCutsACopyIntoHalves) {
  for (int closePieces : {1, 0}) {
    SCOPED_TRACE(closePieces);
    CCourbe c;
    c.AddRectangle(0, 0, 2, 1, 0);
    const std::vector<Node> before = Nodes(c, 0);
    double u1 = 0.5, u2 = 2.5;  // (0, 0.5) on the first side, (2, 0.5) on the third
    CPtrArray points, params;
    points.Add(c.GetContour(0)->GetStartPoint());
    points.Add(c.GetContour(0)->GetStartPoint());
    params.Add(&u1);
    params.Add(&u2);
    CCourbe* cut = nullptr;
    c.CutAtParameters(points, params, &cut, closePieces);
    std::unique_ptr<CCourbe> owned(cut);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(u1, 0.0);
    EXPECT_EQ(u2, 0.0);
    ExpectNodes(Nodes(c, 0), before);  // the curve itself is unchanged
    ASSERT_EQ(cut->GetChildCount(), 2);
    double length = 0;
    for (int i = 0; i < 2; ++i) {
      const CContour* piece = cut->GetContour(i);
      EXPECT_EQ(piece->IsClosed(), closePieces == 1);
      EXPECT_EQ(piece->GetNbSegments(), closePieces ? 4 : 3);
      length += piece->GetLength();
      CVect3D a, b;
      piece->GetStartPoint3D(a);
      EXPECT_NEAR(a.y, 0.5, 1e-12);
      if (!closePieces) {
        piece->GetLastPoint3D(b);
        EXPECT_NEAR(b.y, 0.5, 1e-12);
        EXPECT_NEAR(std::fabs(b.x - a.x), 2.0, 1e-12);
      }
    }
    EXPECT_NEAR(length, closePieces ? 10.0 : 6.0, 1e-9);
  }
}

// Cuts on several contours: the contours not cut keep their places, the pieces follow in the
// order of each contour's largest parameter, every piece running backwards; a curve of many
// contours is cut in one pass over its children.
TEST(CurveEdit, CutAtParametersOnSeveralContours) {
  CCourbe c;
  for (int y = 0; y < 3; ++y) c.AddLine(0, y, 10, y, 0);
  double u[3] = {0.3, 0.6, 0.2};
  CPtrArray points, params;
  for (const int line : {0, 2, 2}) points.Add(c.GetContour(line)->GetStartPoint());
  for (double& v : u) params.Add(&v);
  CCourbe* raw = nullptr;
  c.CutAtParameters(points, params, &raw, 0);
  const std::unique_ptr<CCourbe> cut(raw);
  ASSERT_EQ(cut->GetChildCount(), 6);
  // 0.2 is read on the first segment of the line already cut at 0.6: 0.2 of 6.
  const double expected[6][3] = {{0, 1, 10}, {10, 2, 6}, {6, 2, 1.2}, {1.2, 2, 0}, {10, 0, 3}, {3, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    CVect3D a, b;
    cut->GetContour(i)->GetStartPoint3D(a);
    cut->GetContour(i)->GetLastPoint3D(b);
    EXPECT_NEAR(a.x, expected[i][0], 1e-12);
    EXPECT_NEAR(a.y, expected[i][1], 1e-12);
    EXPECT_NEAR(b.x, expected[i][2], 1e-12);
  }
  EXPECT_EQ(c.GetChildCount(), 3);

  CCourbe many;
  const int lines = 20000;
  for (int y = 0; y < lines; ++y) many.AddLine(0, y, 10, y, 0);
  std::vector<double> values;
  values.reserve(2 * lines);
  CPtrArray manyPoints, manyParams;
  for (int y = 0; y < lines; ++y)
    for (const double v : {0.25, 0.5}) {
      values.push_back(v);
      manyPoints.Add(many.GetContour(0)->GetStartPoint());  // replaced below
      manyParams.Add(&values.back());
    }
  int k = 0;
  for (POSITION pos = many.GetFirstChildPosition(); pos; k += 2) {
    CPtCtr4D* start = static_cast<CContour*>(many.GetNextChild(pos))->GetStartPoint();
    manyPoints.SetAt(k, start);
    manyPoints.SetAt(k + 1, start);
  }
  many.CutAtParameters(manyPoints, manyParams, &raw, 0);
  const std::unique_ptr<CCourbe> manyCut(raw);
  ASSERT_EQ(manyCut->GetChildCount(), 3 * lines);
  CVect3D first, last;
  manyCut->GetContour(0)->GetStartPoint3D(first);  // the contour cut first runs 10 → 5
  manyCut->GetContour(3 * lines - 1)->GetLastPoint3D(last);
  EXPECT_EQ(first, CVect3D(10, 0, 0));
  EXPECT_EQ(last, CVect3D(0, lines - 1, 0));
}

TEST(CurveEdit, EditingBetweenNodes) {
  CCourbe c;
  const CVect3D p[4] = {CVect3D(0, 0, 0), CVect3D(1, 1, 0), CVect3D(2, -1, 0), CVect3D(3, 0, 0)};
  c.AddPolyline(p, 4);
  CContour* k = c.GetContour(0);
  CPtCtr4D *a = k->GetPointArray()[0], *b = k->GetPointArray()[3];
  EXPECT_EQ(c.DeleteBetweenNodes(a, a, 0, 0), 0);
  EXPECT_EQ(k->GetNbPoints(), 4);
  CPtCtr4D corner(CVect3D(1.5, 5, 0), 1.0, 13);
  EXPECT_EQ(c.ReplaceBetweenNodes(a, b, &corner, 0), 1);
  ExpectNodes(Nodes(c, 0), {{0, 0, 0, 1, 13}, {1.5, 5, 0, 1, 13}, {3, 0, 0, 1, 13}});
  EXPECT_EQ(c.DeleteBetweenNodes(k->GetPointArray()[0], k->GetPointArray()[2], 0, 0), 1);
  ExpectNodes(Nodes(c, 0), {{0, 0, 0, 1, 13}, {3, 0, 0, 1, 13}});
  EXPECT_EQ(k->GetFlags(), 0);  // the contour's box was refreshed
}

TEST(CurveEdit, ExplodeGivesOneOpenContourPerSegment) {
  CCourbe c;
  c.AddRectangle(0, 0, 2, 1, 0);
  c.AddCircle(5, 5, 6, 5, 0);
  c.AddLine(9, 9, 10, 10, 0);
  std::unique_ptr<CCourbe> pieces(c.Explode());
  ASSERT_EQ(pieces->GetChildCount(), 4 + 3 + 1);
  ExpectNodes(Nodes(*pieces, 0), {{0, 0, 0, 1, 13}, {0, 1, 0, 1, 13}});
  ExpectNodes(Nodes(*pieces, 3), {{2, 0, 0, 1, 13}, {0, 0, 0, 1, 13}});
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(pieces->GetContour(i)->IsClosed());
  for (int i = 4; i < 7; ++i) EXPECT_EQ(pieces->GetContour(i)->GetNbPoints(), 3) << i;  // 120-degree arcs
  EXPECT_NEAR(pieces->GetTotalLength(), c.GetTotalLength(), 1e-9);
  EXPECT_EQ(c.GetChildCount(), 3);
}

TEST(CurveEdit, RefineHalvesEverySegment) {
  CCourbe c;
  const CVect3D p[3] = {CVect3D(0, 0, 0), CVect3D(4, 0, 0), CVect3D(4, 2, 0)};
  c.AddPolyline(p, 3);
  c.AddCircle(0, 10, 1, 10, 0);
  std::unique_ptr<CCourbe> fine(c.Refine());
  ASSERT_EQ(fine->GetChildCount(), 2);
  ExpectNodes(Nodes(*fine, 0),
              {{0, 0, 0, 1, 13}, {2, 0, 0, 1, 3}, {4, 0, 0, 1, 13}, {4, 1, 0, 1, 3}, {4, 2, 0, 1, 13}});
  const CContour& circle = *fine->GetContour(1);
  EXPECT_EQ(circle.GetNbSegments(), 6);
  EXPECT_TRUE(circle.IsClosed());
  EXPECT_NEAR(circle.GetLength(), 2 * std::numbers::pi, 1e-5);
  EXPECT_EQ(c.GetContour(1)->GetNbSegments(), 3);  // the curve itself keeps its segments
}

// Refine gives what splitting each original segment k at 2k + 0.5 gives, for every kind of
// segment, open and closed contours, an off-curve start and off-curve points after the last
// segment; and a contour of many segments is refined in one pass.
TEST(CurveEdit, RefineMatchesSplittingSegmentBySegment) {
  CCourbe c;
  c.MoveTo(CVect3D(0, 0, 0));
  c.LineTo(CVect3D(2, 0, 0), 0);
  c.RationalCurve2To(CVect4D(2.4, 0.4, 0, 0.8), CVect4D(3, 1, 0, 1), 0);
  c.CurveTo(CVect3D(3, 2, 1), CVect3D(2, 3, 1), CVect3D(1, 3, 0), 0);
  const CVect4D spline[5] = {CVect4D(0, 3, 0, 1), CVect4D(-1, 2, 0, 1), CVect4D(-2, 2, 0, 1),
                             CVect4D(-2, 1, 0, 1), CVect4D(0, 0, 0, 1)};
  c.PolyCurveTo(spline, 5, 0);
  c.ClosePath();
  c.MoveTo(CVect3D(5, 5, 0));
  c.Curve2To(CVect3D(6, 6, 0), CVect3D(7, 5, 0), 0);
  c.LineTo(CVect3D(8, 5, 0), 0);
  c.GetCurrentContour()->AddPoint(CVect3D(9, 6, 0), 12);  // in no segment
  auto offStart = std::make_unique<CContour>();
  offStart->AddPoint(CVect3D(0, -1, 0), 12);
  offStart->AddPoint(CVect3D(1, -2, 0), 13);
  offStart->AddPoint(CVect3D(2, -1, 0), 13);
  c.AddChild(offStart.release());

  std::unique_ptr<CCourbe> fine(c.Refine());
  ASSERT_EQ(fine->GetChildCount(), c.GetChildCount());
  for (int i = 0; i < c.GetChildCount(); ++i) {
    SCOPED_TRACE(i);
    CContour expected(*c.GetContour(i));
    const int segments = expected.GetNbSegments();
    for (int k = 0; k < segments; ++k) {
      CPtCtr4D* made = nullptr;
      ASSERT_EQ(expected.SplitSegment(2 * k + 0.5, &made), 1);
    }
    const CContour& actual = *fine->GetContour(i);
    EXPECT_EQ(actual.GetOrientation(), expected.GetOrientation());
    ExpectNodes(Nodes(actual), Nodes(expected), 0.0);
  }

  CCourbe zigzag;
  zigzag.MoveTo(CVect3D(0, 0, 0));
  for (int i = 1; i <= 100000; ++i) zigzag.LineTo(CVect3D(i, i % 2, 0), 0);
  std::unique_ptr<CCourbe> halved(zigzag.Refine());
  const CContour& h = *halved->GetContour(0);
  ASSERT_EQ(h.GetNbSegments(), 200000);
  EXPECT_EQ(h.GetPointArray()[199999]->GetPoint3D(), CVect3D(99999.5, 0.5, 0));
}

TEST(CurveEdit, ContoursReplacedByFittedFigures) {
  // A rectangle 4 wide and 2 high about (3, 4) at height 1, its box not refreshed yet.
  auto rectangle = [](CCourbe& c) { c.AddRectangle(1, 3, 5, 5, 1); };
  CCourbe circles, ellipses, rectangles;
  for (CCourbe* c : {&circles, &ellipses, &rectangles}) rectangle(*c);
  circles.ConvertToCircles();
  ellipses.ConvertToEllipses();
  rectangles.ConvertToRectangles();
  for (CCourbe* c : {&circles, &ellipses, &rectangles}) ASSERT_EQ(c->GetChildCount(), 1);

  // The circle through the corners (mean radius sqrt(5)), starting at angle 0, clockwise.
  const double r = std::sqrt(5.0);
  const std::vector<Node> n = Nodes(circles, 0);
  ASSERT_EQ(n.size(), 6u);
  ExpectNodes({n.back()}, {{3 + r, 4, 1, 1, 15}}, 1e-12);
  circles.RefreshBox();
  EXPECT_EQ(circles.GetContour(0)->GetOrientation(), 2);
  EXPECT_NEAR(circles.GetTotalLength(), 2 * std::numbers::pi * r, 1e-5);

  // The ellipse keeps the box's proportion 2: radii sqrt(8) and sqrt(2) through the corners.
  const double rx = std::sqrt(8.0), ry = std::sqrt(2.0);
  const std::vector<Node> e = Nodes(ellipses, 0);
  ASSERT_EQ(e.size(), 8u);
  ExpectNodes({e[1], e[3], e[5], e[7]},
              {{3 - rx, 4, 1, 1, 15}, {3, 4 + ry, 1, 1, 15}, {3 + rx, 4, 1, 1, 15}, {3, 4 - ry, 1, 1, 15}}, 1e-12);

  // The fitted rectangle has the same sides, given as (right, top) and (left, bottom).
  CCourbe expected;
  expected.AddRectangle(5, 5, 1, 3, 1);
  ExpectNodes(Nodes(rectangles, 0), Nodes(expected, 0), 1e-12);
}

TEST(CurveEdit, TickMarksAlongTheFirstContour) {
  CCourbe c;
  CPtrArray ticks;
  c.GetTickMarks(4, 1, ticks);
  EXPECT_EQ(ticks.GetSize(), 0);
  c.AddLine(0, 0, 10, 0, 0);
  c.AddLine(0, 5, 0, 9, 0);
  c.GetTickMarks(0, 1, ticks);
  EXPECT_EQ(ticks.GetSize(), 0);
  c.GetTickMarks(4, 0.5, ticks);
  ASSERT_EQ(ticks.GetSize(), 10);
  for (int i = 0; i < 5; ++i) {
    const auto* p = static_cast<CVect3D*>(ticks[2 * i]);
    const auto* o = static_cast<CVect3D*>(ticks[2 * i + 1]);
    EXPECT_NEAR(p->x, 2.5 * i, 1e-9);
    EXPECT_NEAR(p->y, 0, 1e-12);
    EXPECT_NEAR(o->x, 2.5 * i, 1e-9);
    EXPECT_NEAR(o->y, 0.5, 1e-12);  // along the left normal
  }
  for (int i = 0; i < ticks.GetSize(); ++i) delete static_cast<CVect3D*>(ticks[i]);
}

TEST(CurveEdit, NurbsBuilderAppendsBezierPieces) {
  const double w = std::cos(std::numbers::pi / 4);
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double x[3] = {1, w, 0}, y[3] = {0, w, 1}, z[3] = {0, 0, 0}, weights[3] = {1, w, 1};
  CCourbe c;
  CourbeNurbs(&c, 2, 0, 0, knots, 3, x, y, z, weights);
  ASSERT_EQ(c.GetChildCount(), 1);
  const std::vector<Node> n = Nodes(c, 0);
  ASSERT_EQ(n.size(), 3u);
  ExpectNodes({n[0]}, {{1, 0, 0, 1, 13}});
  EXPECT_NEAR(n[1].x, 1, 1e-12);
  EXPECT_NEAR(n[1].y, 1, 1e-12);
  EXPECT_NEAR(n[1].w, w, 1e-12);
  EXPECT_NEAR(n[2].x, 0, 1e-12);
  EXPECT_NEAR(n[2].y, 1, 1e-12);
  EXPECT_NEAR(c.GetTotalLength(), std::numbers::pi / 2, 1e-5);

  // A closed spline (a full circle of four quarters) is a closed contour.
  const double circleKnots[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  const double cx[9] = {1, w, 0, -w, -1, -w, 0, w, 1}, cy[9] = {0, w, 1, w, 0, -w, -1, -w, 0};
  const double cz[9] = {}, cw[9] = {1, w, 1, w, 1, w, 1, w, 1};
  CCourbe closed;
  CourbeNurbs(&closed, 2, 1, 0, circleKnots, 9, cx, cy, cz, cw);
  ASSERT_EQ(closed.GetChildCount(), 1);
  EXPECT_TRUE(closed.GetContour(0)->IsClosed());
  EXPECT_NEAR(closed.GetTotalLength(), 2 * std::numbers::pi, 1e-5);

  CCourbe fresh;  // without a contour the pieces become one
  fresh.NurbsTo(2, 0, 0, knots, 3, x, y, z, weights);
  EXPECT_EQ(fresh.GetChildCount(), 1);

  const double zero[3] = {1, 0, 1};  // a weight 0 has no cartesian point: nothing is built
  CCourbe refused;
  CourbeNurbs(&refused, 2, 0, 0, knots, 3, x, y, z, zero);
  refused.NurbsTo(1, 0, 0, knots, 1, x, y, z, weights);  // fewer poles than the order
  const double decreasing[6] = {0, 0, 1, 0, 1, 1}, flat[6] = {0, 0, 0, 0, 0, 0};
  CourbeNurbs(&refused, 2, 0, 0, decreasing, 3, x, y, z, weights);
  CourbeNurbs(&refused, 2, 0, 0, flat, 3, x, y, z, weights);
  // A plug-in's wild degree or count is refused without reading past the arrays.
  CourbeNurbs(&refused, std::numeric_limits<int>::max(), 0, 0, knots, 3, x, y, z, weights);
  CourbeNurbs(&refused, 2, 0, 0, knots, std::numeric_limits<int>::min(), x, y, z, weights);
  EXPECT_EQ(refused.GetChildCount(), 0);
}

TEST(CurveEdit, ContourWiseOperations) {
  CCourbe c;
  c.AddLine(0, 0, 10, 0, 0);
  c.AddLine(0, 1, 0, 4, 0);
  EXPECT_EQ(c.ReverseContours(), 2);
  ExpectNodes(Nodes(c, 0), {{10, 0, 0, 1, 13}, {0, 0, 0, 1, 13}});

  CCourbe target;
  target.AddLine(10, 2, 0, 2, 0);
  EXPECT_EQ(c.MorphContours(1, 3, &target), 2);  // halfway; the second contour has no partner
  ExpectNodes(Nodes(c, 0), {{10, 1, 0, 1, 13}, {0, 1, 0, 1, 13}});
  ExpectNodes(Nodes(c, 1), {{0, 4, 0, 1, 13}, {0, 1, 0, 1, 13}});

  EXPECT_EQ(c.SubdivideContours(1e-3, 2.5), 5 + 3);  // sum of the new point counts
  EXPECT_EQ(c.GetContour(0)->GetNbPoints(), 5);

  // The relief projection: without the relief's hook every contour reports -1, so does the curve.
  CCourbe reliefs;
  reliefs.AddLine(0, 0, 1, 1, 0);  // stands for a relief object in the container
  const ContourDeformServices saved = GetContourDeformServices();
  SetContourDeformServices(ContourDeformServices{});
  EXPECT_EQ(c.ProjectContoursOnReliefs(&reliefs, 0.1), -1);
  ContourDeformServices services;
  services.highestZInDisc = [](CObDrafta*, const CVect2D& centre, CVect3D& out, double) {
    out = CVect3D(centre.x, centre.y, 0.25);
    return 1;
  };
  SetContourDeformServices(services);
  EXPECT_EQ(c.ProjectContoursOnReliefs(&reliefs, 0.1), 5 + 3);  // the points of both contours
  SetContourDeformServices(saved);
  EXPECT_NEAR(Nodes(c, 1).front().z, 0.25, 1e-15);
}

namespace {

// The connection as the contour operations describe it, one nearest-end search over every
// contour at a time: the reference for the curve's own AutoConnect.
void ReferenceAutoConnect(CCourbe& c, double link, double merge) {
  for (int i = 0; i < c.GetChildCount(); ++i) {
    CContour* k = c.GetContour(i);
    if (k->GetOrientation() != 0) continue;
    for (int pass = 0; pass < 2; ++pass) {
      for (;;) {
        int isStart = 0, index = -1;
        double d = 0;
        CContour* r = c.FindNearestEnd(k, k->GetLastPoint(), link, &isStart, &d, &index);
        if (!r) break;
        if (d > merge) k->AddPointCopy(isStart ? *r->GetStartPoint() : *r->GetLastPoint());
        k->AppendContour(r, isStart ? 0 : 1);
        c.DeleteContour(r);
        if (index < i) --i;
      }
      if (pass == 0) k->Reverse();
    }
    k->CloseIfNear(link, merge);
  }
}

}  // namespace

TEST(CurveEdit, AutoConnectAgreesWithTheContourByContourSearch) {
  // Pieces whose ends fall on a coarse lattice, moved by less than, about, and more than the
  // linking distance: many ties, merges, links and closings.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> lattice(0, 12), move(0, 5);
  const double offsets[6] = {0, 3e-6, 2e-5, 5e-5, 6e-5, 1e-3};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    CCourbe mine, reference;
    for (int k = 0; k < 150; ++k) {
      const CVect3D a(lattice(random) * 1e-3 + offsets[move(random)], lattice(random) * 1e-3, 0);
      const CVect3D b(lattice(random) * 1e-3, lattice(random) * 1e-3 + offsets[move(random)], 0);
      for (CCourbe* c : {&mine, &reference}) c->AddLine(a.x, a.y, b.x, b.y, 0);
    }
    mine.AutoConnect(kLink, kMerge);
    ReferenceAutoConnect(reference, kLink, kMerge);
    ASSERT_EQ(mine.GetChildCount(), reference.GetChildCount());
    EXPECT_LT(mine.GetChildCount(), 100);  // most pieces were joined
    for (int i = 0; i < mine.GetChildCount(); ++i) {
      ExpectNodes(Nodes(mine, i), Nodes(reference, i), 0.0);
      EXPECT_EQ(mine.GetContour(i)->GetOrientation(), reference.GetContour(i)->GetOrientation());
    }
  }
}
