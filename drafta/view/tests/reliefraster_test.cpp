// Contours rasterised into reliefs and sampled into profiles: straight and curved segments,
// B-splines, single points, and where profile samples land.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "relief/object/vbitmap.h"
#include "view/reliefraster.h"

namespace {

// An empty relief over (0, 0)-(size, size), nodes a pitch apart.
struct RasterRelief {
  RasterRelief(double size, int nodes) { relief.Set(0, 0, size, size, nodes, nodes, nullptr); }
  // The written nodes as points (x, y, height).
  std::vector<CVect3D> Written() {
    std::vector<CVect3D> out;
    for (int j = 0; j < relief.GetNbY(); ++j)
      for (int i = 0; i < relief.GetNbX(); ++i)
        if (*relief.GetCell(i, j) != CVbitmap::kEmpty) out.push_back(relief.GetNodePoint(i, j));
    return out;
  }
  CVbitmap relief;
};

TEST(ReliefRaster, StraightLinesAndSinglePointsLandOnTheirCells) {
  RasterRelief r(10, 41);
  CContour line;
  line.AddPoint(CVect3D(1, 2, 0.5), CPtCtr4D::kOnCurve);
  line.AddPoint(CVect3D(9, 2, 0.5), CPtCtr4D::kOnCurve);
  RasterizeContoursIntoRelief(&line, r.relief, 0.01);
  const std::vector<CVect3D> written = r.Written();
  ASSERT_FALSE(written.empty());
  for (const CVect3D& p : written) {
    EXPECT_NEAR(p.y, 2.0, 1e-9);
    EXPECT_NEAR(p.z, 0.5, 1e-6);
    EXPECT_GE(p.x, 1.0 - 1e-9);
    EXPECT_LE(p.x, 9.0 + 1e-9);
  }

  RasterRelief dot(10, 41);
  CContour one;
  one.AddPoint(CVect3D(5, 7.5, 2), CPtCtr4D::kOnCurve);
  RasterizeContoursIntoRelief(&one, dot.relief, 0.01);
  ASSERT_EQ(dot.Written().size(), 1u);
  EXPECT_NEAR(dot.Written()[0].x, 5, 1e-9);
  EXPECT_NEAR(dot.Written()[0].y, 7.5, 1e-9);
  EXPECT_NEAR(dot.Written()[0].z, 2, 1e-6);
}

// A rational quadratic quarter circle of radius 10 is halved until its pieces stay within the
// tolerance of the arc: every cell written lies on the circle within rounding to the nodes. A
// curve drawn as its chord alone would pass 2.9 inside it.
TEST(ReliefRaster, CurvesAreHalvedToTheTolerance) {
  const double w = std::sqrt(0.5);
  auto contourOf = [&] {
    auto* c = new CContour;
    c->AddPoint(CVect3D(10, 0, 1), CPtCtr4D::kOnCurve);
    c->AddPoint(CVect4D(10 * w, 10 * w, 1 * w, w), 0);
    c->AddPoint(CVect3D(0, 10, 1), CPtCtr4D::kOnCurve);
    return c;
  };
  // In a curve object: the tree is walked.
  CCourbe curve;
  curve.AddChild(contourOf());
  RasterRelief r(10, 81);
  RasterizeContoursIntoRelief(&curve, r.relief, 0.01);
  const std::vector<CVect3D> written = r.Written();
  ASSERT_GT(written.size(), 40u);
  bool nearStart = false, nearEnd = false, middle = false;
  for (const CVect3D& p : written) {
    EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 0.12) << p.x << "," << p.y;
    nearStart |= p.y < 0.2;
    nearEnd |= p.x < 0.2;
    middle |= std::fabs(p.x - p.y) < 0.2;
  }
  EXPECT_TRUE(nearStart && nearEnd && middle);
  // A zero tolerance ends too (the halving has a depth bound).
  RasterRelief z(10, 21);
  std::unique_ptr<CContour> again(contourOf());
  RasterizeContoursIntoRelief(again.get(), z.relief, 0.0);
  EXPECT_FALSE(z.Written().empty());
}

// Six control points are a uniform cubic B-spline of three pieces; its curve stays inside the
// control polygon's hull and is tangent to the first and last legs. Collinear control points on
// y = x / 2 give cells on that line only.
TEST(ReliefRaster, BSplineSegmentsFollowTheirCurve) {
  RasterRelief r(12, 49);
  CVect4D pts[6];
  for (int k = 0; k < 6; ++k) pts[k] = CVect4D(2.0 * k, k, 0.25, 1);
  RasterizeSegmentIntoRelief(pts, 6, r.relief, 0.001);
  const std::vector<CVect3D> written = r.Written();
  ASSERT_GT(written.size(), 20u);
  for (const CVect3D& p : written) EXPECT_NEAR(p.y, p.x / 2, 0.2) << p.x;
  // The first and last control points are the curve's ends.
  EXPECT_NE(*r.relief.GetCell(0, 0), CVbitmap::kEmpty);
  EXPECT_NE(*r.relief.GetCell(40, 20), CVbitmap::kEmpty);
}

TEST(ReliefRaster, ProfileSamplesLandByX) {
  // Three points (0, 1), (2.55, 2), (10, 3): 100 samples over x 0 to 10.
  CContour c;
  c.AddPoint(CVect3D(0, 1, 0), CPtCtr4D::kOnCurve);
  c.AddPoint(CVect3D(2.55, 2, 0), CPtCtr4D::kOnCurve);
  c.AddPoint(CVect3D(10, 3, 0), CPtCtr4D::kOnCurve);
  std::vector<float> profile(101, -7.0f);
  SampleContourIntoProfile(c, 100, profile.data());
  // A sample keeps the last piece end that fell into it.
  EXPECT_NEAR(profile[0], 1.0f, 0.1 / 2.55);
  EXPECT_FLOAT_EQ(profile[25], 2.0f);
  // Sample 100 (x = 10) lies outside the array and is dropped.
  EXPECT_EQ(profile[100], -7.0f);
  // Between the points the samples follow the lines, each within one sample's change.
  for (int i = 30; i < 100; ++i) {
    const double x = i / 10.0;
    EXPECT_NEAR(profile[static_cast<size_t>(i)], 2 + (x - 2.55) / 7.45, 0.1 / 7.45 + 1e-6) << i;
  }
  for (int i = 1; i < 25; ++i) EXPECT_NEAR(profile[static_cast<size_t>(i)], 1 + i / 25.5, 0.1 / 2.55 + 1e-6) << i;

  // A contour ending where it starts in x uses a scale of 1: one sample per unit of x.
  CContour up;
  up.AddPoint(CVect3D(0, 0, 0), CPtCtr4D::kOnCurve);
  up.AddPoint(CVect3D(3, 5, 0), CPtCtr4D::kOnCurve);
  up.AddPoint(CVect3D(0, 9, 0), CPtCtr4D::kOnCurve);
  std::vector<float> unit(5, -1.0f);
  SampleContourIntoProfile(up, 5, unit.data());
  EXPECT_FLOAT_EQ(unit[0], 9.0f);  // the last piece end at x = 0 is the way back
  EXPECT_FLOAT_EQ(unit[3], 5.0f);
  EXPECT_EQ(unit[4], -1.0f);
}

}  // namespace
