#include "geomclasses/contourdiscs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomclasses/bsplinec.h"
#include "geomclasses/dte.h"

namespace {
// A closed polyline: the last pole repeats the first.
CBSplineC Contour(std::initializer_list<CVect2D> pts) {
  std::vector<CVect4D> poles;
  for (const CVect2D& p : pts) poles.push_back(CVect4D(p.x, p.y, 0, 1));
  poles.push_back(poles.front());
  std::vector<double> knots{0};
  for (size_t i = 0; i < poles.size(); ++i) knots.push_back(static_cast<double>(i));
  knots.push_back(static_cast<double>(poles.size() - 1));
  return CBSplineC(1, 1, static_cast<int>(poles.size()), poles.data(), knots.data());
}
}  // namespace

TEST(ContourDiscs, DiscRadiusAgainstVertices) {
  const CBSplineC sq = Contour({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  // Nothing on the side the direction points to: the start radius, or it over the cosine.
  EXPECT_EQ(MaxDiscRadius(CVect2D(0, 0), CVect2D(0, 2), CVect2D(-1, 0), 3, 0, 1, &sq), 3.0);
  const CVect2D d(std::sqrt(0.5), std::sqrt(0.5));
  EXPECT_NEAR(MaxDiscRadius(CVect2D(0, 0), CVect2D(-1, 0), d, 0.1, 1, 1, &sq), 0.1 / std::sqrt(0.5), 1e-15);
  // The vertex at P itself does not shrink the disc; the others do.
  EXPECT_NEAR(MaxDiscRadius(CVect2D(0, 0), CVect2D(0, 2), d, 10, 0, 1, &sq), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(VertexInCircle(CVect2D(1, 1), 1.42, 1, &sq), 1);
  EXPECT_EQ(VertexInCircle(CVect2D(1, 1), 1.41, 1, &sq), 0);
  EXPECT_EQ(VertexInCircle(CVect2D(0, 1), 1.0, 1, &sq), 0);  // on the circle: not inside
}

TEST(ContourDiscs, BisectionAlongALine) {
  const CBSplineC sq = Contour({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const CDte2D diag(CVect2D(1, 1), CVect2D(1, 0), true);
  double low = 0, high = 0.5;
  EXPECT_EQ(BisectRadiusOnLine(0.01, diag, 1, &sq, &low, &high), 0.5);  // empty at high
  low = 0;
  high = 3;
  const double t = BisectRadiusOnLine(1e-6, diag, 1, &sq, &low, &high);
  EXPECT_LE(std::fabs(high - low), 1e-6);
  EXPECT_NEAR(t, 1.0, 1e-5);  // the circle at (1 + t, 1) of radius t reaches the vertices (2, 0), (2, 2) at t = 1
  low = 0;
  high = 3;
  EXPECT_NEAR(BisectRadiusOnLine(0, diag, 1, &sq, &low, &high), 1.0, 1e-9);  // ends without a precision
}

TEST(ContourDiscs, CentreLineOfASquare) {
  const CBSplineC sq = Contour({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  CBSplineC line;
  ContourCentreLine(10, 0, 0.1, 0, 1, &sq, &line);
  ASSERT_EQ(line.GetNbPoles(), 5);
  EXPECT_EQ(line.GetDegree(), 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(line.GetPoint(i).x, 1, 1e-12);
    EXPECT_NEAR(line.GetPoint(i).y, 1, 1e-12);
    EXPECT_NEAR(line.GetPoint(i).z, std::sqrt(2.0), 1e-12);
  }
  const double k[] = {0, 0, 1, 2, 3, 4, 4};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(*line.GetKnot(i), k[i]);
}

TEST(ContourDiscs, SharpLeftTurnsKeepSmallDiscsOnTheVertex) {
  const CBSplineC sq = Contour({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  std::vector<CVect4D> out;
  VertexCentres(0, 10, 0, 2.0, 0, 1, &sq, out);  // the disc (radius sqrt 2) is below the step
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].x, 0.0);
  EXPECT_EQ(out[0].y, 0.0);
  EXPECT_EQ(out[0].z, 0.0);
}

TEST(ContourDiscs, CornerCentresAreAtMostAStepApart) {
  // Clockwise square: every corner turns right, so fans of centres join the edges.
  const CBSplineC cw = Contour({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
  std::vector<CVect4D> out;
  FillCornerCentres(CVect2D(0, 0), CVect2D(2, 0), CVect2D(-1, 0), CVect2D(0, -1), 1, 0, 0.1, 1, &cw, out);
  ASSERT_GT(out.size(), 10u);
  CVect2D prev(-1, 0);
  for (const CVect4D& c : out) {
    EXPECT_LE(Distance2D(prev, CVect2D(c.x, c.y)), 0.1 + 1e-12);
    EXPECT_NEAR(c.z, std::hypot(c.x, c.y), 1e-12);  // radius: distance from the corner
    prev = CVect2D(c.x, c.y);
  }
  EXPECT_EQ(out.back().x, 0.0);
  EXPECT_EQ(out.back().y, -1.0);
  out.clear();
  FillCornerCentres(CVect2D(0, 0), CVect2D(2, 0), CVect2D(-1, 0), CVect2D(-1, 0.05), 1, 0, 0.1, 1, &cw, out);
  EXPECT_EQ(out.size(), 1u);  // close enough already: only D

  CBSplineC line;
  ContourCentreLine(1, 0, 0.2, 0, 1, &cw, &line);
  for (int i = 1; i < line.GetNbPoles(); ++i)
    EXPECT_LE(Distance2D(line.GetPoint(i - 1).GetPoint3D().GetXY(), line.GetPoint(i).GetPoint3D().GetXY()), 2.0 + 1e-9);
}

TEST(ContourDiscs, BisectorEvents) {
  // A long rectangle: the bisector from a corner meets the bisector of the next corner.
  const CBSplineC rect = Contour({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
  const CDte2D bis(CVect2D(0, 0), VertexNormal2D(CVect2D(0, 1), CVect2D(0, 0), CVect2D(4, 0)), true);
  double tMin = 0, tMax = 10;
  // Meets the bisector of (0, 1) at (0.5, 0.5): an upper bound only, so no event pair.
  EXPECT_EQ(BisectorEvent(1e-9, bis, 0, 0, 1, &rect, &tMin, &tMax), 0);
  EXPECT_NEAR(tMax, std::sqrt(0.5), 1e-12);
  EXPECT_EQ(tMin, 0.0);
  // A lower bound below that one, from a vertex whose bisector meets the line farther from it.
  const CBSplineC other = Contour({{0.3, -0.3}, {0.4, -0.6}, {0.5, -0.3}});
  const CBSplineC both[] = {rect, other};
  tMin = 0;
  tMax = 10;
  EXPECT_EQ(BisectorEvent(1.0, bis, 0, 0, 2, both, &tMin, &tMax), 1);
  EXPECT_GT(tMin, 0.0);
  EXPECT_LT(tMin, tMax);
  tMin = 0;
  tMax = 10;
  EXPECT_EQ(BisectorEvent(1e-9, bis, 0, 0, 0, &rect, &tMin, &tMax), 0);  // no contours, no event
  EXPECT_EQ(tMax, 10.0);
}
