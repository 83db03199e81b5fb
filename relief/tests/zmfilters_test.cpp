#include "relief/grid/zmfilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "relief/grid/zmgrid.h"

namespace {

constexpr float kFilterE = ZmGrid::kEmpty;

ZmGrid FilterGrid(int nx, int ny, float value) {
  ZmGrid g;
  g.Alloc(nx, ny);
  for (int k = 0; k < nx * ny; ++k) g.m_cells[k] = value;
  return g;
}

bool FilterSameCells(const ZmGrid& a, const ZmGrid& b) {
  return a.m_nx == b.m_nx && a.m_ny == b.m_ny &&
         std::memcmp(a.m_cells, b.m_cells, sizeof(float) * a.m_nx * a.m_ny) == 0;
}

const float kFilterMean3[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};

TEST(ZmConvolve, MeanOfAPlaneKeepsItAndAnEmptyNeighbourCountsAsTheCentre) {
  ZmGrid g = FilterGrid(5, 5, 0.0f);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) g.SetZ(c, r, float(c + 10 * r));
  g.SetZ(0, 0, kFilterE);
  ASSERT_TRUE(ZmConvolve(g, 1, 3, kFilterMean3, nullptr));
  // (0, 0) would have held 0: the centre's 11 stands in for it.
  EXPECT_FLOAT_EQ(g.GetZ(1, 1), (99.0f + 11.0f) / 9.0f);
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < 4; ++c) {
      if (c == 1 && r == 1) continue;
      EXPECT_FLOAT_EQ(g.GetZ(c, r), float(c + 10 * r)) << c << "," << r;
    }
  // The outer ring is closer than n / 2 to the edge and keeps its heights.
  EXPECT_EQ(g.GetZ(0, 0), kFilterE);
  EXPECT_EQ(g.GetZ(4, 2), 24.0f);
}

TEST(ZmConvolve, EachPassReadsThePreviousOneAndKernelRowsRunAlongY) {
  ZmGrid g = FilterGrid(7, 7, 0.0f);
  g.SetZ(3, 3, 9.0f);
  ZmConvolve(g, 2, 3, kFilterMean3, nullptr);
  EXPECT_FLOAT_EQ(g.GetZ(3, 3), 1.0f);
  EXPECT_FLOAT_EQ(g.GetZ(4, 3), 6.0f / 9.0f);
  EXPECT_FLOAT_EQ(g.GetZ(5, 3), 3.0f / 9.0f);
  EXPECT_FLOAT_EQ(g.GetZ(5, 5), 1.0f / 9.0f);
  EXPECT_EQ(g.GetZ(6, 3), 0.0f);

  // A kernel that only weighs the cell below (row 0 of the kernel, middle column) moves the
  // heights up by one row.
  ZmGrid h = FilterGrid(3, 5, 0.0f);
  for (int r = 0; r < 5; ++r) h.SetZ(1, r, float(r));
  const float below[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
  ZmConvolve(h, 1, 3, below, nullptr);
  for (int r = 1; r < 4; ++r) EXPECT_EQ(h.GetZ(1, r), float(r - 1)) << r;
}

TEST(ZmConvolve, ZeroSumKernelsAreNotDividedAndAMaskLimitsTheCells) {
  const float laplace[9] = {0, -1, 0, -1, 4, -1, 0, -1, 0};
  ZmGrid g = FilterGrid(5, 5, 0.0f);
  g.SetZ(2, 2, 1.0f);
  ZmConvolve(g, 1, 3, laplace, nullptr);
  EXPECT_EQ(g.GetZ(2, 2), 4.0f);
  EXPECT_EQ(g.GetZ(1, 2), -1.0f);
  EXPECT_EQ(g.GetZ(1, 1), 0.0f);

  ZmGrid m = FilterGrid(5, 5, 0.0f), mask = FilterGrid(5, 5, kFilterE);
  m.SetZ(2, 2, 9.0f);
  m.SetZ(3, 3, kFilterE);
  mask.SetZ(1, 1, 0.0f);
  mask.SetZ(3, 3, 0.0f);  // masked in, but empty in the grid: stays empty
  ZmConvolve(m, 1, 3, kFilterMean3, &mask);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) {
      const float expected = c == 1 && r == 1 ? 1.0f : c == 2 && r == 2 ? 9.0f : c == 3 && r == 3 ? kFilterE : 0.0f;
      EXPECT_EQ(m.GetZ(c, r), expected) << c << "," << r;
    }
}

// Rows whose window holds no empty cell are summed a row at a time: the result must be the very
// floats of the cell-by-cell sum, next to empty cells, masked cells and the border alike.
TEST(ZmConvolve, WholeRowSumsGiveTheFloatsOfTheCellByCellSum) {
  auto reference = [](ZmGrid& g, int passes, int n, const float* kernel, const ZmGrid* mask) {
    const int nx = g.m_nx, ny = g.m_ny, h = n / 2;
    float sum = 0.0f;
    for (int k = 0; k < n * n; ++k) sum += kernel[k];
    std::vector<float> copy(g.m_cells, g.m_cells + nx * ny);
    for (int pass = 0; pass < passes; ++pass) {
      std::memcpy(copy.data(), g.m_cells, copy.size() * sizeof(float));
      for (int r = h; r < ny - h; ++r)
        for (int c = h; c < nx - h; ++c) {
          const int k = r * nx + c;
          const float centre = copy[k];
          if (centre == kFilterE || (mask && mask->m_cells[k] == kFilterE)) continue;
          float acc = 0.0f;
          for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
              const float v = copy[(r + i - h) * nx + c + j - h];
              acc += (v == kFilterE ? centre : v) * kernel[i * n + j];
            }
          g.m_cells[k] = sum != 0.0f ? acc / sum : acc;
        }
    }
  };
  std::srand(7);
  for (int n : {1, 3, 5}) {
    ZmGrid g = FilterGrid(41, 23, 0.0f), mask = FilterGrid(41, 23, 1.0f);
    for (int k = 0; k < 41 * 23; ++k) g.m_cells[k] = static_cast<float>(std::rand() % 1000) / 7.0f;
    // Empty cells in a few rows only, so that some windows are clean and some are not.
    for (int k : {3 * 41 + 5, 11 * 41 + 40, 12 * 41 + 0, 20 * 41 + 17}) g.m_cells[k] = kFilterE;
    for (int k : {6 * 41 + 9, 15 * 41 + 30}) mask.m_cells[k] = kFilterE;
    std::vector<float> kernel(n * n);
    for (float& w : kernel) w = static_cast<float>(std::rand() % 9) - 2.0f;
    for (const ZmGrid* m : {static_cast<const ZmGrid*>(nullptr), static_cast<const ZmGrid*>(&mask)}) {
      ZmGrid ours = g, expected = g;
      ASSERT_TRUE(ZmConvolve(ours, 2, n, kernel.data(), m));
      reference(expected, 2, n, kernel.data(), m);
      EXPECT_TRUE(FilterSameCells(ours, expected)) << n << (m ? " masked" : "");
    }
  }
}

TEST(ZmConvolve, RefusedArgumentsChangeNothing) {
  ZmGrid g = FilterGrid(6, 6, 1.0f);
  g.SetZ(3, 3, 5.0f);
  const ZmGrid before = g;
  const ZmGrid wrongMask = FilterGrid(6, 5, 0.0f);
  const float four[16] = {};
  EXPECT_FALSE(ZmConvolve(g, 1, 4, four, nullptr));
  EXPECT_FALSE(ZmConvolve(g, 1, 0, kFilterMean3, nullptr));
  EXPECT_FALSE(ZmConvolve(g, 1, 3, nullptr, nullptr));
  EXPECT_FALSE(ZmConvolve(g, 1, 3, kFilterMean3, &wrongMask));
  EXPECT_FALSE(ZmConvolve(g, -1, 3, kFilterMean3, nullptr));
  EXPECT_TRUE(FilterSameCells(g, before));
  // A kernel wider than the grid has no cell far enough from the edge.
  std::vector<float> wide(49, 1.0f);
  EXPECT_TRUE(ZmConvolve(g, 1, 7, wide.data(), nullptr));
  EXPECT_TRUE(FilterSameCells(g, before));
}

TEST(ZmNearestDefined, OffsetsReachADefinedCell) {
  // One source: every inner cell points straight at it.
  ZmGrid one = FilterGrid(11, 9, kFilterE);
  one.SetZ(6, 3, 0.5f);
  ZmGrid dx, dy;
  ZmNearestDefined(one, dx, dy);
  for (int r = 1; r < 8; ++r)
    for (int c = 1; c < 10; ++c) {
      EXPECT_EQ(dx.GetZ(c, r), float(6 - c)) << c << "," << r;
      EXPECT_EQ(dy.GetZ(c, r), float(3 - r)) << c << "," << r;
    }
  // Scattered sources: the offsets always land on one of them, close to the nearest.
  ZmGrid scattered = FilterGrid(40, 30, kFilterE);
  std::srand(7);
  for (int i = 0; i < 25; ++i) scattered.SetZ(1 + std::rand() % 38, 1 + std::rand() % 28, 1.0f);
  ZmNearestDefined(scattered, dx, dy);
  for (int r = 1; r < 29; ++r)
    for (int c = 1; c < 39; ++c) {
      const int tc = c + int(dx.GetZ(c, r)), tr = r + int(dy.GetZ(c, r));
      ASSERT_EQ(scattered.GetZ(tc, tr), 1.0f) << c << "," << r;
      double best = 1e9;
      for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 40; ++i)
          if (scattered.GetZ(i, j) != kFilterE) best = std::min(best, std::hypot(double(i - c), double(j - r)));
      EXPECT_LE(std::hypot(double(tc - c), double(tr - r)), best * 1.1 + 1.0) << c << "," << r;
    }
}

TEST(ZmDistanceTransform, CountsCellsToTheNearestSource) {
  ZmGrid region = FilterGrid(9, 9, 1.0f), dx = FilterGrid(9, 9, kFilterE), dy = FilterGrid(9, 9, kFilterE);
  ZmSetBorder(region, kFilterE);
  for (int k = 0; k < 81; ++k)
    if (region.m_cells[k] == kFilterE) dx.m_cells[k] = dy.m_cells[k] = 0.0f;
  ZmDistanceTransform(region, dx, dy);
  for (int r = 1; r < 8; ++r)
    for (int c = 1; c < 8; ++c) {
      const float d = std::hypot(dx.GetZ(c, r), dy.GetZ(c, r));
      EXPECT_EQ(d, float(std::min({c, r, 8 - c, 8 - r}))) << c << "," << r;
    }
}

TEST(ZmSection, WideStripRisesAlongTheProfileAndStaysFlatBeyondIt) {
  // 60 x 13 cells over 60 x 13: pitch 1. The straight profile from 0 to 1 over 4.
  ZmGrid g = FilterGrid(60, 13, 5.0f);
  ASSERT_TRUE(ZmSection(g, 0.0, 1.0, 4.0, 2.0, 0.5, 60.0, 13.0));
  for (int c = 0; c < 60; ++c) {
    EXPECT_EQ(g.GetZ(c, 0), kFilterE);
    EXPECT_EQ(g.GetZ(c, 12), kFilterE);
  }
  for (int r = 0; r < 13; ++r) {
    EXPECT_EQ(g.GetZ(0, r), kFilterE);
    EXPECT_EQ(g.GetZ(59, r), kFilterE);
  }
  for (int c : {20, 30, 40})
    for (int r = 1; r < 12; ++r) {
      const double edge = std::min(r, 12 - r);
      EXPECT_NEAR(g.GetZ(c, r), std::min(edge, 4.0) / 4.0, 1e-5) << c << "," << r;
    }
}

TEST(ZmSection, NarrowStripIsCompressedAndLoweredAndTooNarrowStaysFlat) {
  // Rows 1 .. 5 defined: the ridge lies 3 from the edge, below the profile's 4.
  ZmGrid g = FilterGrid(40, 7, 1.0f);
  ASSERT_TRUE(ZmSection(g, 0.1, 1.1, 4.0, 1.0, 0.9, 40.0, 7.0));
  EXPECT_NEAR(g.GetZ(20, 3), 0.1 + 1.0 * 3.0 / 4.0, 1e-6);
  // Row 1: the whole profile squeezed into the half-width puts it at 4/3 of 4 along the curve.
  EXPECT_NEAR(g.GetZ(20, 1), 0.5547547278, 1e-6);
  EXPECT_NEAR(g.GetZ(20, 5), 0.5547547278, 1e-6);

  // Two rows wide: every cell touches the edge, no ridge, the region stays at 0.
  ZmGrid thin = FilterGrid(30, 4, 2.0f);
  ASSERT_TRUE(ZmSection(thin, 0.5, 1.0, 1.0, 0.3, 0.8, 30.0, 4.0));
  for (int c = 1; c < 29; ++c) {
    EXPECT_EQ(thin.GetZ(c, 1), 0.0f) << c;
    EXPECT_EQ(thin.GetZ(c, 2), 0.0f) << c;
  }
}

TEST(ZmSection, DiscRisesAsADomeAlongTheProfile) {
  // A disc of radius 60 cells (pitch 1); the profile leaves the outline vertically and reaches
  // its top, 10, flat at the centre: z(d) = 10 (2 sqrt(d / 60) - d / 60) at distance d from the
  // edge, the edge lying half a cell past the last cell of the disc.
  const int n = 125, centre = 62;
  const double radius = 60.0;
  ZmGrid g = FilterGrid(n, n, kFilterE);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (std::hypot(c - centre, r - centre) <= radius) g.SetZ(c, r, 1.0f);
  ASSERT_TRUE(ZmSection(g, 0.0, 10.0, radius, 0.0, 10.0, n, n));
  auto dome = [&](double d) { return 10.0 * (2 * std::sqrt(d / radius) - d / radius); };
  EXPECT_NEAR(g.GetZ(centre, centre), 10.0, 1e-5);
  for (int angle = 0; angle < 360; angle += 15)
    for (double r : {5.0, 20.0, 35.0, 50.0, 57.0}) {
      const int c = centre + int(std::lround(r * std::cos(angle * 3.14159265358979 / 180)));
      const int row = centre + int(std::lround(r * std::sin(angle * 3.14159265358979 / 180)));
      const double d = radius + 0.5 - std::hypot(c - centre, row - centre);
      // One cell of the distance field's rounding, in height.
      const double slope = 10.0 * (1 / std::sqrt(radius * d) - 1 / radius);
      EXPECT_NEAR(g.GetZ(c, row), dome(d), slope + 0.02) << angle << " " << r;
    }
  EXPECT_EQ(g.GetZ(0, centre), kFilterE);
}

TEST(ZmSection, RefusedProfilesChangeNothing) {
  ZmGrid g = FilterGrid(8, 8, 1.0f);
  const ZmGrid before = g;
  EXPECT_FALSE(ZmSection(g, 0, 1, 0.0, 0.0, 0.5, 8, 8));
  EXPECT_FALSE(ZmSection(g, 0, 1, -1.0, 0.5, 0.5, 8, 8));
  EXPECT_FALSE(ZmSection(g, 0, 1, NAN, 0.5, 0.5, 8, 8));
  EXPECT_TRUE(FilterSameCells(g, before));
}

TEST(EvalSectionProfile, EndsLinearBranchAndCurve) {
  // Equal end angles: distance max is twice the control distance and t = x / (2 cx).
  EXPECT_DOUBLE_EQ(EvalSectionProfile(0.0, 1.0, 0.5, 1.0, 2.0, 0.5), 2 * 0.75 * 0.25 + 0.0625 * 0.5);
  EXPECT_DOUBLE_EQ(EvalSectionProfile(0.2, 0.9, 0.5, 0.3, 1.0, 0.0), 0.2);
  EXPECT_DOUBLE_EQ(EvalSectionProfile(0.2, 0.9, 0.5, 0.3, 1.0, 1.0), 0.5);
  EXPECT_DOUBLE_EQ(EvalSectionProfile(0.2, 0.9, 0.5, 0.3, 1.0, 7.0), 0.5);
  // The curve passes through the point it was built from at t = 0.5.
  const double cx = 0.3, dm = 1.0, x = 2 * 0.5 * 0.5 * cx + 0.25 * dm;
  EXPECT_NEAR(EvalSectionProfile(0.2, 0.9, 0.5, cx, dm, x), 0.25 * 0.2 + 0.5 * 0.9 + 0.25 * 0.5, 1e-12);
}

TEST(ZmProfileValue, ClampsAndInterpolates) {
  const float t3[3] = {1.0f, 4.0f, 10.0f};
  struct Case {
    float x, expected;
  } const cases[] = {{0.5f, 4.0f}, {1.0f, 10.0f}, {7.0f, 10.0f}, {0.0f, 1.0f}, {-2.0f, 1.0f}, {0.25f, 2.5f},
                     {0.75f, 7.0f}, {0.99999994f, 9.9999996f}, {NAN, 1.0f}};
  for (const Case& k : cases) EXPECT_FLOAT_EQ(ZmProfileValue(3, t3, k.x), k.expected) << k.x;
}

// A 9 x 5 grid: A in column 1, B in column 7, the zone between them, rows 1 .. 3.
struct TransitionFixture {
  ZmGrid out = FilterGrid(9, 5, kFilterE), a = FilterGrid(9, 5, kFilterE), b = FilterGrid(9, 5, kFilterE), zone = FilterGrid(9, 5, kFilterE);
  TransitionFixture() {
    for (int r = 1; r <= 3; ++r) {
      a.SetZ(1, r, 1.0f);
      b.SetZ(7, r, 3.0f);
      for (int c = 2; c <= 6; ++c) zone.SetZ(c, r, 0.0f);
    }
    for (int k = 0; k < 45; ++k) out.m_cells[k] = -7.0f;
  }
};

TEST(ZmTransition, BlendsByTheDistancesThroughTheProfile) {
  TransitionFixture f;
  const float rising[3] = {0.0f, 0.25f, 1.0f};
  ASSERT_TRUE(ZmTransition(f.out, f.a, f.b, f.zone, 3, rising));
  EXPECT_FLOAT_EQ(f.out.GetZ(4, 2), 1.0f + 2.0f * 0.25f);  // equidistant: the profile at 0.5
  EXPECT_FLOAT_EQ(f.out.GetZ(2, 2), 1.0f + 2.0f * ZmProfileValue(3, rising, 1.0f / 6.0f));
  EXPECT_EQ(f.out.GetZ(1, 2), 1.0f);
  EXPECT_EQ(f.out.GetZ(7, 1), 3.0f);
  EXPECT_EQ(f.out.GetZ(8, 2), kFilterE);  // the outer ring
  EXPECT_EQ(f.out.GetZ(4, 0), kFilterE);

  // A profile with equal ends is used as it is, not normalised.
  TransitionFixture g;
  const float bump[3] = {0.2f, 0.7f, 0.2f};
  ZmTransition(g.out, g.a, g.b, g.zone, 3, bump);
  EXPECT_FLOAT_EQ(g.out.GetZ(4, 2), 1.0f + 2.0f * 0.7f);

  // Scaling the table does not change a normalised blend.
  TransitionFixture h;
  const float scaled[3] = {2.0f, 2.5f, 4.0f};
  ZmTransition(h.out, h.a, h.b, h.zone, 3, scaled);
  EXPECT_FLOAT_EQ(h.out.GetZ(4, 2), 1.5f);
}

TEST(ZmTransition, WithoutOneSideTheZoneKeepsItsHeightsAndMismatchesAreRefused) {
  TransitionFixture f;
  const float table[2] = {0.0f, 1.0f};
  const ZmGrid noB = FilterGrid(9, 5, kFilterE);
  ASSERT_TRUE(ZmTransition(f.out, f.a, noB, f.zone, 2, table));
  EXPECT_EQ(f.out.GetZ(1, 2), 1.0f);
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(f.out.GetZ(c, 2), -7.0f) << c;

  TransitionFixture g;
  const ZmGrid before = g.out, small = FilterGrid(9, 4, kFilterE);
  EXPECT_FALSE(ZmTransition(g.out, g.a, g.b, small, 2, table));
  EXPECT_FALSE(ZmTransition(g.out, small, g.b, g.zone, 2, table));
  EXPECT_FALSE(ZmTransition(g.out, g.a, g.b, g.zone, 1, table));
  EXPECT_FALSE(ZmTransition(g.out, g.a, g.b, g.zone, 2, nullptr));
  EXPECT_TRUE(FilterSameCells(g.out, before));
}

}  // namespace
