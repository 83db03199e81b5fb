#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/vectorise.h"

namespace {

double Dist(VecPoint a, VecPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Points along a contour: its lines, and its cubics at small steps.
std::vector<VecPoint> Sample(const VecContour& c, int steps = 16) {
  std::vector<VecPoint> out;
  if (c.points.empty()) return out;
  VecPoint cur = c.points[0];
  out.push_back(cur);
  for (size_t i = 1; i < c.points.size();) {
    if (c.kinds[i] == 1) {
      const VecPoint a = cur, b = c.points[i], d = c.points[i + 1], e = c.points[i + 2];
      for (int s = 1; s <= steps; ++s) {
        const double t = double(s) / steps, u = 1 - t;
        out.push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * d.x + t * t * t * e.x,
                       u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * d.y + t * t * t * e.y});
      }
      cur = e;
      i += 3;
    } else {
      for (int s = 1; s <= steps; ++s) {
        const double t = double(s) / steps;
        out.push_back({cur.x + (c.points[i].x - cur.x) * t, cur.y + (c.points[i].y - cur.y) * t});
      }
      cur = c.points[i];
      ++i;
    }
  }
  if (c.closed)
    for (int s = 1; s <= steps; ++s) {
      const double t = double(s) / steps;
      out.push_back({cur.x + (c.points[0].x - cur.x) * t, cur.y + (c.points[0].y - cur.y) * t});
    }
  return out;
}

double DistToSamples(VecPoint p, const std::vector<VecPoint>& samples) {
  double best = 1e300;
  for (const VecPoint& q : samples) best = std::min(best, Dist(p, q));
  return best;
}

// A run in pixel units: document point = pixel position + 0.5, so pixel (x, y) covers [x, x + 1] x [y, y + 1].
VecRun PixelRun(int w, int h) { return VectorizeMakeRun(0, h, w, 0, w, h, nullptr); }

struct ChainOf {
  std::vector<VecPoint> points;
  std::vector<uint8_t> codes;
};

// An open chain from the start point through the steps of the codes.
ChainOf OpenChain(int x, int y, const std::vector<int>& steps) {
  ChainOf c;
  c.points.push_back({double(x), double(y)});
  c.codes.push_back(0);
  for (int d : steps) {
    x += kVecDirX[d];
    y += kVecDirY[d];
    c.points.push_back({double(x), double(y)});
    c.codes.push_back(uint8_t(d));
  }
  return c;
}

TEST(VecPolygon, SmallBlocksBecomeRectanglesOnTheirOuterPixelEdges) {
  struct Case {
    std::vector<VecPoint> points;
    std::vector<uint8_t> codes;
    std::vector<VecPoint> corners;  // pixel units, centres at integers
  } cases[] = {
      {{{2, 1}, {2, 2}, {1, 2}, {1, 1}}, {0, 2, 4, 6}, {{0.5, 0.5}, {2.5, 0.5}, {2.5, 2.5}, {0.5, 2.5}}},
      {{{2, 1}, {1, 1}}, {0, 4}, {{0.5, 0.5}, {2.5, 0.5}, {2.5, 1.5}, {0.5, 1.5}}},
  };
  for (const Case& c : cases) {
    std::vector<VecPoint> v;
    VecPolygonize(true, int(c.points.size()), c.codes.data(), c.points.data(), true, 1.0, v);
    ASSERT_EQ(v.size(), 4u);
    for (const VecPoint& corner : c.corners) {
      double best = 1e9;
      for (const VecPoint& q : v) best = std::min(best, Dist(q, corner));
      EXPECT_LT(best, 1e-9) << corner.x << "," << corner.y;
    }
  }
}

TEST(VecPolygon, DigitalLineGivesOneEdge) {
  // Slope 1/3: steps east, east, north-east repeated.
  std::vector<int> steps;
  for (int i = 0; i < 12; ++i) steps.insert(steps.end(), {0, 0, 1});
  const ChainOf c = OpenChain(1, 1, steps);
  std::vector<VecPoint> v;
  VecPolygonize(false, int(c.points.size()), c.codes.data(), c.points.data(), false, 1.0, v);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v.front().x, 1);
  EXPECT_EQ(v.back().x, 37);
  EXPECT_EQ(v.back().y, 13);
}

TEST(VecPolygon, OpenPathKeepsItsEndsWhereTheyLieOnItsOwnLine) {
  // The path starts in the middle of its bottom edge and ends on the same edge further left:
  // going round, the start lies straight between the end and the next corner.
  std::vector<int> steps;
  steps.insert(steps.end(), 10, 0);
  steps.insert(steps.end(), 5, 2);
  steps.insert(steps.end(), 19, 4);
  steps.insert(steps.end(), 5, 6);
  steps.insert(steps.end(), 4, 0);
  const ChainOf c = OpenChain(10, 1, steps);
  std::vector<VecPoint> v;
  VecPolygonize(false, int(c.points.size()), c.codes.data(), c.points.data(), false, 1.0, v);
  ASSERT_GE(v.size(), 5u);
  EXPECT_EQ(Dist(v.front(), c.points.front()), 0);
  EXPECT_EQ(Dist(v.back(), c.points.back()), 0);
}

TEST(VecFit, TwoVertexOpenPolygonIsOneStraightCubic) {
  const VecPoint v[2] = {{0, 0}, {12, 5}};
  VecCurve curve;
  VecFitCurve(curve, false, v, 2, 0.5, -1.0, PixelRun(20, 20));
  ASSERT_EQ(curve.contours.size(), 1u);
  const VecContour& c = curve.contours[0];
  ASSERT_EQ(c.points.size(), 4u);
  EXPECT_EQ(c.kinds, (std::vector<unsigned char>{0, 1, 1, 0}));
  EXPECT_FALSE(c.closed);
  for (const VecPoint& p : c.points) {  // all on the line y = 5/12 x, shifted by the half pixel
    EXPECT_NEAR((p.y - 0.5) * 12 - (p.x - 0.5) * 5, 0.0, 1e-9);
  }
  EXPECT_NEAR(c.points[3].x, 12.5, 1e-12);
}

TEST(VecFit, SmoothingDecidesWhetherCornersAreRounded) {
  const VecPoint square[4] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
  struct Case {
    double smoothing, allowance, lo, hi;  // distance of the curve from each corner
  } cases[] = {
      {1.0, 0.5, 0.0, 1e-9},   // sharp: through the corners
      {-1.0, 0.5, 0.3, 0.75},  // rounded by about the allowance
      {-1.0, 1.5, 1.0, 2.0},
      {0.0, 0.5, 0.3, 0.75},   // a right angle is not below a cosine of 0
  };
  for (const Case& k : cases) {
    VecCurve curve;
    VecFitCurve(curve, true, square, 4, k.allowance, k.smoothing, PixelRun(40, 40));
    ASSERT_EQ(curve.contours.size(), 1u);
    EXPECT_TRUE(curve.contours[0].closed);
    const auto samples = Sample(curve.contours[0], 200);
    for (const VecPoint& v : square) {
      const double d = DistToSamples({v.x + 0.5, v.y + 0.5}, samples);
      EXPECT_GE(d, k.lo) << k.smoothing << " " << k.allowance;
      EXPECT_LE(d, k.hi) << k.smoothing << " " << k.allowance;
    }
    // The sides stay straight between the roundings.
    EXPECT_LT(DistToSamples({15.5, 0.5}, samples), 1e-6);
  }
}

TEST(VecFit, RoundingShrinksOnShortEdges) {
  // Edges of 2 pixels: the rounding lengths 4 x 1.5 / sqrt(2) are cut to fit the edges, so the
  // curve keeps within the fitting tolerance of the square.
  const VecPoint square[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  VecCurve curve;
  VecFitCurve(curve, true, square, 4, 1.5, -1.0, PixelRun(4, 4));
  for (const VecPoint& p : Sample(curve.contours[0], 50)) {
    EXPECT_GE(p.x, 0.5 - 1.5);
    EXPECT_LE(p.x, 2.5 + 1.5);
    EXPECT_GE(p.y, 0.5 - 1.5);
    EXPECT_LE(p.y, 2.5 + 1.5);
  }
}

TEST(VecFit, BezierFitOfSampledArcAndRefusalOfACorner) {
  std::vector<VecPoint> arc;
  for (int i = 0; i <= 8; ++i) {
    const double a = M_PI / 2 * i / 8;
    arc.push_back({20 * std::cos(a), 20 * std::sin(a)});
  }
  VecPoint b[4];
  EXPECT_TRUE(VecFitBezier(arc.data(), int(arc.size()), 0.25, b));
  EXPECT_NEAR(b[0].x, 20, 1e-12);
  EXPECT_NEAR(b[3].y, 20, 1e-12);
  // End tangents point from each end to its neighbour.
  EXPECT_NEAR((b[1].x - b[0].x) * (arc[1].y - arc[0].y) - (b[1].y - b[0].y) * (arc[1].x - arc[0].x), 0, 1e-9);
  EXPECT_NEAR((b[2].x - b[3].x) * (arc[7].y - arc[8].y) - (b[2].y - b[3].y) * (arc[7].x - arc[8].x), 0, 1e-9);
  const VecPoint corner[5] = {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}};
  EXPECT_FALSE(VecFitBezier(corner, 5, 0.25, b));
  const VecPoint same[3] = {{3, 3}, {3, 3}, {3, 3}};
  EXPECT_TRUE(VecFitBezier(same, 3, 0.25, b));
}

VecContour Open(std::vector<VecPoint> pts) {
  VecContour c;
  c.points = std::move(pts);
  c.kinds.assign(c.points.size(), 0);
  return c;
}

TEST(VecJoin, PathsMeetingAtAPixelBecomeOne) {
  VecCurve curve;
  curve.contours = {Open({{0, 0}, {5, 0}}), Open({{9, 4}, {5, 0}}), Open({{20, 20}, {30, 20}})};
  VecJoinPaths(curve, 1.5, 0);
  ASSERT_EQ(curve.contours.size(), 2u);
  const VecContour& c = curve.contours[0];
  ASSERT_EQ(c.points.size(), 3u);
  EXPECT_EQ(c.points[0].x, 0);
  EXPECT_EQ(c.points[1].x, 5);
  EXPECT_EQ(c.points[2].x, 9);
  EXPECT_FALSE(c.closed);
  EXPECT_FALSE(curve.contours[1].closed);
}

TEST(VecJoin, PathWhoseEndsMeetIsClosed) {
  VecCurve curve;
  curve.contours = {Open({{0, 0}, {10, 0}, {10, 10}, {0, 1}}), Open({{0, 50}, {1, 50}, {2, 50}, {0, 50}})};
  VecJoinPaths(curve, 1.5, 0);
  ASSERT_EQ(curve.contours.size(), 2u);
  EXPECT_TRUE(curve.contours[0].closed);
  EXPECT_EQ(curve.contours[0].points.size(), 5u);  // a copy of the start closes it
  EXPECT_TRUE(curve.contours[1].closed);
  EXPECT_EQ(curve.contours[1].points.size(), 4u);  // ends already equal
}

TEST(VecJoin, YJunctionJoinsTheMostOpposedEndsFirst) {
  VecCurve curve;
  curve.contours = {Open({{0, 10}, {0, 0.6}}), Open({{-10, 0}, {0, 0}}), Open({{10, 0.3}, {0.3, 0}})};
  VecJoinPaths(curve, 1.0, 0);
  ASSERT_EQ(curve.contours.size(), 2u);
  const VecPoint mean{0.1, 0.2};
  // The horizontal pair is one contour through the mean; the vertical one ends on the mean.
  const VecContour* horizontal = nullptr;
  const VecContour* vertical = nullptr;
  for (const VecContour& c : curve.contours) (c.points.size() == 3 ? horizontal : vertical) = &c;
  ASSERT_TRUE(horizontal && vertical);
  EXPECT_NEAR(Dist(horizontal->points[1], mean), 0, 1e-12);
  EXPECT_EQ(std::fabs(horizontal->points[0].x), 10);
  EXPECT_EQ(std::fabs(horizontal->points[2].x), 10);
  EXPECT_NEAR(Dist(vertical->points.back(), mean), 0, 1e-12);
}

// Distance of every sample of the curves from a true outline, and of the outline from the curves.
struct Fidelity {
  double worstOut = 0, worstIn = 0;
  size_t closedContours = 0, contours = 0;
};
Fidelity Compare(const std::vector<VecCurve>& curves, const std::vector<std::vector<VecPoint>>& truth) {
  Fidelity f;
  std::vector<VecPoint> ours;
  for (const VecCurve& c : curves)
    for (const VecContour& k : c.contours) {
      ++f.contours;
      f.closedContours += k.closed;
      const auto s = Sample(k, 64);
      ours.insert(ours.end(), s.begin(), s.end());
    }
  std::vector<VecPoint> dense;
  for (const auto& ring : truth)
    for (size_t i = 0; i < ring.size(); ++i) {
      const VecPoint a = ring[i], b = ring[(i + 1) % ring.size()];
      const int n = std::max(1, int(std::ceil(Dist(a, b) * 4)));
      for (int s = 0; s < n; ++s) dense.push_back({a.x + (b.x - a.x) * s / n, a.y + (b.y - a.y) * s / n});
    }
  for (const VecPoint& p : ours) f.worstOut = std::max(f.worstOut, DistToSamples(p, dense));
  for (const VecPoint& p : dense) f.worstIn = std::max(f.worstIn, DistToSamples(p, ours));
  return f;
}

std::vector<VecCurve> Vectorise(VecImage& image) {
  VecRun run = PixelRun(image.Width(), image.Height());
  std::vector<VecCurve> curves;
  VectorizeBitmap(image, run, curves);
  return curves;
}

TEST(Vectorize, DiscOutlineWithinAPixel) {
  VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 0.5, -1.0, 0);
  const int n = 80;
  const double cx = 40.3, cy = 39.6, r = 27.4;
  VecImage image(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) image.Set(x, y, std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r);
  const auto curves = Vectorise(image);
  std::vector<VecPoint> circle;
  for (int i = 0; i < 720; ++i) circle.push_back({cx + r * std::cos(i * M_PI / 360), cy + r * std::sin(i * M_PI / 360)});
  const Fidelity f = Compare(curves, {circle});
  EXPECT_EQ(f.contours, 1u);
  EXPECT_EQ(f.closedContours, 1u);
  EXPECT_LT(f.worstOut, 1.0);
  EXPECT_LT(f.worstIn, 1.0);
}

TEST(Vectorize, LargeDiscTakesFewCubicsWithinTheAllowance) {
  // A digitised circle is smooth enough for a handful of cubics at this allowance; runs that are
  // refitted after moving the points' parameters cover far more of it than chord-length fits
  // alone (17 here), and every cubic still keeps to the allowance.
  VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 0.5, -1.0, 0);
  const int n = 420;
  const double cx = 210.3, cy = 209.6, r = 180.4;
  VecImage image(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) image.Set(x, y, std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r);
  const auto curves = Vectorise(image);
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(curves[0].contours.size(), 1u);
  const VecContour& c = curves[0].contours[0];
  const long cubics = std::count(c.kinds.begin(), c.kinds.end(), 1) / 2;
  EXPECT_LE(cubics, 12) << cubics;
  // Within a pixel of the circle all round: finely sampled, each point's distance is exact, and the
  // samples' angles sweep the full turn without gaps.
  EXPECT_TRUE(c.closed);
  const auto samples = Sample(c, 1024);
  std::vector<double> angles;
  for (const VecPoint& p : samples) {
    EXPECT_LT(std::fabs(std::hypot(p.x - cx, p.y - cy) - r), 1.0);
    angles.push_back(std::atan2(p.y - cy, p.x - cx));
  }
  std::sort(angles.begin(), angles.end());
  double gap = angles.front() + 2 * M_PI - angles.back();
  for (size_t i = 1; i < angles.size(); ++i) gap = std::max(gap, angles[i] - angles[i - 1]);
  EXPECT_LT(gap * r, 1.0);
}

TEST(Vectorize, NoisyScannedShapeWithinAPixel) {
  VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 0.5, -1.0, 0);
  const int w = 140, h = 110;
  const double cx = 70, cy = 55;
  auto radius = [](double a) { return 38 + 6 * std::sin(3 * a) + 3 * std::cos(5 * a); };
  std::mt19937 rng(1404);
  std::uniform_real_distribution<double> u(0, 1);
  VecImage image(w, h);
  std::normal_distribution<double> grain(0, 0.12);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double d = std::hypot(dx, dy) - radius(std::atan2(dy, dx));
      // A scanner's grey: the pixel's share of the shape plus grain, thresholded at half.
      bool on = std::clamp(0.5 - d, 0.0, 1.0) + grain(rng) >= 0.5;
      if (d > 6 && u(rng) < 0.002) on = true;  // dust
      image.Set(x, y, on);
    }
  const auto curves = Vectorise(image);
  std::vector<VecPoint> truth;
  for (int i = 0; i < 2000; ++i) {
    const double a = 2 * M_PI * i / 2000;
    truth.push_back({cx + radius(a) * std::cos(a), cy + radius(a) * std::sin(a)});
  }
  ASSERT_FALSE(curves.empty());
  // The dust is dropped by the spot size; the shape is one closed contour.
  const Fidelity f = Compare(curves, {truth});
  EXPECT_EQ(f.contours, 1u);
  EXPECT_EQ(f.closedContours, 1u);
  EXPECT_LT(f.worstOut, 1.0);
  EXPECT_LT(f.worstIn, 1.0);
}

TEST(Vectorize, SpotSizeDropsShortOutlines) {
  VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 0.5, -1.0, 0);
  VecImage image(30, 12);
  for (int y = 3; y < 5; ++y)
    for (int x = 3; x < 5; ++x) image.Set(x, y, true);  // 4 boundary points
  for (int y = 3; y < 8; ++y)
    for (int x = 10; x < 15; ++x) image.Set(x, y, true);  // 16 boundary points
  const auto curves = Vectorise(image);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_GT(Sample(curves[0].contours[0])[0].x, 9);
}

TEST(Vectorize, EdgeTouchingShapeIsCutOnePixelInside) {
  VectorizeSetParameters(1, 0, 0.005, -1, 1.0, 0.5, 1.0, 0);
  VecImage image(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) image.Set(x, y, true);
  const auto curves = Vectorise(image);
  ASSERT_EQ(curves.size(), 1u);
  for (const VecPoint& p : Sample(curves[0].contours[0])) {
    EXPECT_GE(p.x, 1 - 1e-9);
    EXPECT_LE(p.x, 19 + 1e-9);
    EXPECT_GE(p.y, 1 - 1e-9);
    EXPECT_LE(p.y, 19 + 1e-9);
  }
}

TEST(Vectorize, CentreLineOfABarAndOutlineOfAWideDisc) {
  // A bar 5 pixels thick and a disc far wider than the thinning reaches.
  VectorizeSetParameters(1, 1, -3, -12, 1.0, 0.5, -1.0, 0);
  VecImage image(160, 80);
  for (int y = 10; y < 15; ++y)
    for (int x = 5; x < 70; ++x) image.Set(x, y, true);
  for (int y = 0; y < 80; ++y)
    for (int x = 80; x < 160; ++x) image.Set(x, y, std::hypot(x + 0.5 - 120, y + 0.5 - 40) <= 30);
  const auto curves = Vectorise(image);
  ASSERT_EQ(curves.size(), 2u);  // the path curve, then the thick disc's outline
  ASSERT_EQ(curves[0].contours.size(), 1u);
  const VecContour& path = curves[0].contours[0];
  EXPECT_FALSE(path.closed);
  const auto s = Sample(path);
  double minX = 1e9, maxX = -1e9;
  for (const VecPoint& p : s) {
    EXPECT_NEAR(p.y, 12.5, 1.0);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_LT(minX, 12);
  EXPECT_GT(maxX, 63);
  ASSERT_EQ(curves[1].contours.size(), 1u);
  EXPECT_TRUE(curves[1].contours[0].closed);
  for (const VecPoint& p : Sample(curves[1].contours[0])) EXPECT_NEAR(std::hypot(p.x - 120, p.y - 40), 30, 1.0);
}

TEST(Vectorize, ThinStrokesJoinIntoOneClosedCentreLine) {
  // A square frame three pixels wide: thinned, it is one loop of a path whose ends meet and are
  // closed by the joining; without it the path stays open.
  for (int fast : {0, 1}) {
    VectorizeSetParameters(1, 1, -3, -1, 1.0, 0.5, -1.0, fast);
    VecImage image(40, 40);
    for (int y = 4; y <= 31; ++y)
      for (int x = 4; x <= 31; ++x) image.Set(x, y, x <= 6 || x >= 29 || y <= 6 || y >= 29);
    const auto curves = Vectorise(image);
    ASSERT_EQ(curves.size(), 1u);
    if (fast) {
      for (const VecContour& c : curves[0].contours) EXPECT_FALSE(c.closed);
      continue;
    }
    ASSERT_EQ(curves[0].contours.size(), 1u);
    EXPECT_TRUE(curves[0].contours[0].closed);
    for (const VecPoint& p : Sample(curves[0].contours[0])) {
      const double toFrame = std::min({std::fabs(p.x - 6), std::fabs(p.x - 30), std::fabs(p.y - 6), std::fabs(p.y - 30)});
      EXPECT_LT(toFrame, 1.5) << p.x << "," << p.y;
    }
  }
}

class CancelAfter : public VecProgress {
 public:
  explicit CancelAfter(int pumps) : m_left(pumps) {}
  bool PumpMessages() override { return --m_left < 0; }
  void SetGlobalProgress(double f) override { last = f; }
  double last = -1;

 private:
  int m_left;
};

TEST(Vectorize, TwoColourPictureAndCancellation) {
  VectorizeSetParameters(0, 0, 0.005, -1, 1.0, 0.5, -1.0, 0);  // foreground: palette index 0
  Bmp1 picture(40, 30, 0.04, 0.03);
  picture.SetBlackWhitePalette();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) picture.SetPixel(x, y, 1);
  for (int y = 5; y < 12; ++y)
    for (int x = 5; x < 12; ++x) picture.SetPixel(x, y, 0);
  for (int y = 15; y < 25; ++y)
    for (int x = 20; x < 35; ++x) picture.SetPixel(x, y, 0);
  std::vector<VecCurve> curves(1);  // the caller's earlier content stays
  CancelAfter never(1000);
  ASSERT_TRUE(VectorizeTwoColour(picture, 0, 0.03, 0.04, 0, &never, curves));
  EXPECT_EQ(curves.size(), 3u);
  EXPECT_EQ(never.last, 1.0);
  // In document units: the first square spans 5 to 12 pixels of 1 mm.
  double minX = 1e9;
  for (const VecPoint& p : Sample(curves[1].contours[0])) minX = std::min(minX, p.x);
  EXPECT_NEAR(minX, 0.005, 0.0006);
  CancelAfter soon(1);
  EXPECT_FALSE(VectorizeTwoColour(picture, 0, 0.03, 0.04, 0, &soon, curves));
  EXPECT_EQ(curves.size(), 3u);
  Bmp8 grey(4, 4, 0.004, 0.004);
  EXPECT_FALSE(VectorizeTwoColour(grey, 0, 0.004, 0.004, 0, nullptr, curves));
  VectorizeSetParameters(1, 0, 0.005, 0.005, 1.0, 0.5, -1.0, 0);
}

}  // namespace

namespace {

TEST(Vectorize, RandomPicturesInBothModes) {
  // Speckle of every density and size, down to pictures that are all frame: runs end, every
  // outline is one closed contour with finite points, centre-line runs give their path curve.
  std::mt19937 rng(77);
  for (int round = 0; round < 60; ++round) {
    const int w = 1 + int(rng() % 60), h = 1 + int(rng() % 60);
    const double density = (rng() % 100) / 100.0;
    VecImage image(w, h);
    std::uniform_real_distribution<double> u(0, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.Set(x, y, u(rng) < density);
    for (int centre : {0, 1}) {
      VectorizeSetParameters(1, centre, centre ? -3 : 0.005, -1, round % 3 * 0.5, 0.5 + round % 4, round % 2 ? 0.0 : -1.0,
                             round % 5 == 0);
      VecImage work(image);
      const auto curves = Vectorise(work);
      if (centre) {
        ASSERT_GE(curves.size(), 1u);
      }
      for (size_t i = centre ? 1 : 0; i < curves.size(); ++i) {
        ASSERT_EQ(curves[i].contours.size(), 1u);
        EXPECT_TRUE(curves[i].contours[0].closed);
        for (const VecPoint& p : curves[i].contours[0].points) {
          EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
      }
    }
  }
  VectorizeSetParameters(1, 0, 0.005, 0.005, 1.0, 0.5, -1.0, 0);
}

}  // namespace

namespace {

class CancelOnPump : public VecProgress {
 public:
  explicit CancelOnPump(int pumps) : m_left(pumps) {}
  bool PumpMessages() override { return --m_left < 0; }

 private:
  int m_left;
};

TEST(Vectorize, ChosenColoursBecomeGroupsInListOrder) {
  VectorizeSetParameters(1, 0, 0.005, -1, 1.0, 0.5, -1.0, 0);
  Bmp8 reduced(40, 30, 0.04, 0.03);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) reduced.SetPixel(x, y, 7);
  auto block = [&](int x0, int y0, int x1, int y1, int index) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) reduced.SetPixel(x, y, index);
  };
  block(3, 3, 10, 10, 2);
  block(15, 3, 20, 8, 5);
  block(25, 15, 35, 25, 5);
  std::vector<std::vector<VecCurve>> groups;
  ASSERT_TRUE(VectorizeColours(reduced, {5, 9, 2}, 0, 0.03, 0.04, 0, nullptr, groups));
  ASSERT_EQ(groups.size(), 2u);  // index 9 has no pixel: no group
  EXPECT_EQ(groups[0].size(), 2u);
  EXPECT_EQ(groups[1].size(), 1u);
  // Index 7 (the rest, touching the edge) is not chosen; cancelling after the first colour leaves nothing.
  CancelOnPump cancel(1);
  EXPECT_FALSE(VectorizeColours(reduced, {5, 2}, 0, 0.03, 0.04, 0, &cancel, groups));
  EXPECT_TRUE(groups.empty());
  VectorizeSetParameters(1, 0, 0.005, 0.005, 1.0, 0.5, -1.0, 0);
}

}  // namespace
