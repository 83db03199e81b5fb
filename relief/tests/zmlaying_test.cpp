#include "relief/grid/zmlaying.h"

#include <gtest/gtest.h>

#include <cstring>

#include "relief/grid/zmvectoriel.h"

namespace {

constexpr float kLayE = ZmGrid::kEmpty;

// nx x ny nodes one unit apart from (x0, y0), every height z.
ZmVectoriel LayMap(int nx, int ny, float z, double x0 = 0.0, double y0 = 0.0) {
  ZmVectoriel m;
  m.Init(nx, ny, nx - 1.0, ny - 1.0, x0, y0, 0.0);
  for (int k = 0; k < nx * ny; ++k) m.GetCells()[k] = z;
  return m;
}

bool LaySame(const ZmVectoriel& a, const ZmVectoriel& b) {
  int nx = 0, ny = 0;
  a.GetSize(nx, ny);
  return std::memcmp(a.GetCells(), b.GetCells(), sizeof(float) * nx * ny) == 0;
}

TEST(ZmLay, UnknownModesChangeNothing) {
  ZmVectoriel target = LayMap(4, 4, 1.0f), source = LayMap(4, 4, 3.0f);
  const ZmVectoriel before = target;
  for (int mode : {3, 4, -1}) {
    EXPECT_FALSE(ZmLay(target, source, mode)) << mode;
    EXPECT_TRUE(LaySame(target, before)) << mode;
  }
}

TEST(ZmLay, OnContactLowersTheSourceUntilItTouches) {
  // A flat source at 5 with one bump at 6 over a flat target at 2: lowered by 3, only the bump
  // rises above the target.
  ZmVectoriel target = LayMap(6, 6, 2.0f), source = LayMap(6, 6, 5.0f);
  source.m_grid.SetZ(2, 3, 6.0f);
  ASSERT_TRUE(ZmLay(target, source, kZmLayOnContact));
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_FLOAT_EQ(target.m_grid.GetZ(c, r), c == 2 && r == 3 ? 3.0f : 2.0f);
  EXPECT_EQ(source.m_grid.GetZ(2, 3), 6.0f);

  // A source dipping into the target is raised to touch it.
  ZmVectoriel low = LayMap(6, 6, 1.0f);
  low.m_grid.SetZ(4, 4, 0.5f);
  ZmVectoriel t2 = LayMap(6, 6, 2.0f);
  ASSERT_TRUE(ZmLayOnContact(t2, low));
  EXPECT_FLOAT_EQ(t2.m_grid.GetZ(1, 1), 2.5f);
  EXPECT_FLOAT_EQ(t2.m_grid.GetZ(4, 4), 2.0f);

  // Beside the target: true, nothing written.
  ZmVectoriel beside = LayMap(3, 3, 9.0f, 20.0, 0.0), t3 = LayMap(4, 4, 1.0f);
  const ZmVectoriel before = t3;
  EXPECT_TRUE(ZmLayOnContact(t3, beside));
  EXPECT_TRUE(LaySame(t3, before));
}

TEST(ZmLay, OnTopStandsTheSourceOnTheTargetsHighestPoint) {
  ZmVectoriel target = LayMap(6, 6, 0.0f), source = LayMap(6, 6, 1.0f);
  target.m_grid.SetZ(3, 2, 7.0f);
  source.m_grid.SetZ(1, 4, 2.0f);
  ASSERT_TRUE(ZmLay(target, source, kZmLayOnTop));  // raised by 6
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_FLOAT_EQ(target.m_grid.GetZ(c, r), c == 1 && r == 4 ? 8.0f : 7.0f);

  // A small source over part of a larger target: only the nodes under it change.
  ZmVectoriel big = LayMap(20, 20, 0.0f), piece = LayMap(5, 5, 1.0f, 5.0, 6.0);
  big.m_grid.SetZ(7, 8, 3.0f);
  big.m_grid.SetZ(15, 15, 9.0f);  // not under the source: plays no part
  ASSERT_TRUE(ZmLayOnTop(big, piece));
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c) {
      const bool under = c >= 5 && c <= 9 && r >= 6 && r <= 10;
      const float expected = under ? 3.0f : (c == 15 && r == 15 ? 9.0f : 0.0f);
      EXPECT_FLOAT_EQ(big.m_grid.GetZ(c, r), expected) << c << "," << r;
    }

  ZmVectoriel apart = LayMap(3, 3, 1.0f, 10.0, 10.0), t2 = LayMap(4, 4, 0.0f);
  const ZmVectoriel before = t2;
  EXPECT_FALSE(ZmLayOnTop(t2, apart));
  EXPECT_TRUE(LaySame(t2, before));
}

TEST(ZmLay, SkewedOverAFlatTargetAddsTheSourceToIt) {
  ZmVectoriel target = LayMap(30, 30, 2.0f), source = LayMap(30, 30, 0.0f);
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c) source.m_grid.SetZ(c, r, 0.01f * c + 0.02f * r);
  ASSERT_TRUE(ZmLay(target, source, kZmLaySkewed));
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c) {
      // The source has no bilinear height on its last node column and row: those stay.
      const float expected = c < 29 && r < 29 ? 2.0f + source.m_grid.GetZ(c, r) : 2.0f;
      EXPECT_FLOAT_EQ(target.m_grid.GetZ(c, r), expected) << c << "," << r;
    }
}

TEST(ZmLay, SkewedOverATiltedTargetFollowsItsPlane) {
  ZmVectoriel target = LayMap(30, 25, 0.0f), source = LayMap(20, 20, 0.5f, 4.0, 2.0);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 30; ++c) target.m_grid.SetZ(c, r, 0.01f * c - 0.03f * r + 1.0f);
  const ZmVectoriel before = target;
  ASSERT_TRUE(ZmLaySkewed(target, source));
  int changed = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 30; ++c) {
      const bool under = c >= 4 && c < 23 && r >= 2 && r < 21;
      const float expected = before.m_grid.GetZ(c, r) + (under ? 0.5f : 0.0f);
      EXPECT_NEAR(target.m_grid.GetZ(c, r), expected, 1e-5) << c << "," << r;
      changed += under;
    }
  EXPECT_EQ(changed, 19 * 19);
}

TEST(ZmLay, SkewedWithoutSupportPointsChangesNothing) {
  struct Case {
    const char* what;
    ZmVectoriel target, source;
  };
  ZmVectoriel holed = LayMap(30, 30, kLayE);
  Case cases[] = {
      {"apart", LayMap(10, 10, 1.0f), LayMap(5, 5, 1.0f, 30.0, 0.0)},
      // Touching along an edge: a window of one node column, no second point beside the top.
      {"touching", LayMap(10, 10, 1.0f), LayMap(5, 5, 1.0f, 9.0, 2.0)},
      {"no target height", holed, LayMap(30, 30, 1.0f)},
      // Too small for a third point more than 10 from the axis.
      {"small", LayMap(10, 10, 1.0f), LayMap(8, 8, 1.0f, 1.0, 1.0)},
  };
  for (Case& k : cases) {
    const ZmVectoriel before = k.target;
    EXPECT_FALSE(ZmLaySkewed(k.target, k.source)) << k.what;
    EXPECT_TRUE(LaySame(k.target, before)) << k.what;
  }
}

}  // namespace
