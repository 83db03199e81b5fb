#include "relief/compute/zmgeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "relief/grid/zmvectoriel.h"

namespace {

constexpr float kGeometryTestEmpty = ZmGrid::kEmpty;

TEST(ZmGeometryTest, ResamplingSpacesPointsEvenlyByLength) {
  const GxVector3 line[] = {{0, 0, 0}, {10, 0, 0}};
  GxVector3* five = ZmResamplePolyline(2, line, 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(five[i][0], 2.5 * i, 1e-12);
  delete[] five;
  // m = 1 counts as 2: the two ends.
  GxVector3* ends = ZmResamplePolyline(2, line, 1);
  EXPECT_EQ(ends[0][0], 0.0);
  EXPECT_EQ(ends[1][0], 10.0);
  delete[] ends;
  // An L of length 4 with a repeated corner: no division by zero, no duplicate.
  const GxVector3 bent[] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  EXPECT_DOUBLE_EQ(ZmPolylineLength(bent, 4), 4.0);
  GxVector3* p = ZmResamplePolyline(4, bent, 5);
  const double expect[5][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(p[i][0], expect[i][0], 1e-12) << i;
    EXPECT_NEAR(p[i][1], expect[i][1], 1e-12) << i;
  }
  delete[] p;
  // No length at all: copies of the point rather than numbers that are not numbers.
  const GxVector3 dot[] = {{3, 4, 5}, {3, 4, 5}};
  GxVector3* d = ZmResamplePolyline(2, dot, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d[i][1], 4.0);
  delete[] d;
  EXPECT_EQ(ZmPolylineLength(line, 1), 0.0);
}

TEST(ZmGeometryTest, LookUpTableMapsHeightsByIndex) {
  ZmVectoriel map;
  const float cells[] = {0.0f, 0.1f, 0.9f, 1.0f, kGeometryTestEmpty, 0.5f};
  map.Init(3, 2, 1.0, 1.0, 0.0, 0.0, 0.0, cells);
  const double table[] = {0, 1, 2, 3, 4};
  ZmApplyLookUpTable(&map, 4, table);
  const float expect[] = {0.0f, 0.4f, 3.0f, 4.0f, kGeometryTestEmpty, 2.0f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(map.GetCells()[i], expect[i], 1e-6) << i;
  EXPECT_EQ(map.GetCells()[4], kGeometryTestEmpty);

  // All heights equal, or none defined: nothing changes (the range divides).
  const float flat[] = {0.3f, 0.3f, kGeometryTestEmpty, 0.3f};
  ZmVectoriel level;
  level.Init(2, 2, 1.0, 1.0, 0.0, 0.0, 0.0, flat);
  ZmApplyLookUpTable(&level, 4, table);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(level.GetCells()[i], flat[i]);
  ZmVectoriel none;
  none.Init(2, 2, 1.0, 1.0, 0.0, 0.0, 0.0);
  ZmApplyLookUpTable(&none, 4, table);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(none.GetCells()[i], kGeometryTestEmpty);
}

// A 5 x 5 source over [0, 4]^2 sloping in x: z = x / 4, with one empty corner node.
ZmVectoriel GeometryTestSlope() {
  ZmVectoriel m;
  m.Init(5, 5, 4.0, 4.0, 0.0, 0.0, 0.0);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) m.GetCells()[c + 5 * r] = static_cast<float>(c / 4.0);
  m.GetCells()[24] = kGeometryTestEmpty;
  return m;
}

TEST(ZmGeometryTest, PlacingACopyTurnsAndMovesIt) {
  const ZmVectoriel source = GeometryTestSlope();
  ZmVectoriel dest;
  dest.Init(21, 21, 10.0, 10.0, -5.0, -5.0, 0.0);
  // A quarter turn about the source's origin turns +x into +y; then up by 1 and right by 1.
  ZmPlaceRelief(&dest, &source, 1.0, 0.0, 1.0, 90.0, GxVector3(0, 0, 0), nullptr);
  auto at = [&](double x, double y) {
    return dest.m_grid.GetZ(static_cast<int>(std::lround((x + 5) * 2)), static_cast<int>(std::lround((y + 5) * 2)));
  };
  EXPECT_NEAR(at(1.0, 0.0), 1.0, 1e-6);
  EXPECT_NEAR(at(1.0, 2.0), 1.5, 1e-6);
  EXPECT_NEAR(at(0.0, 3.0), 1.75, 1e-6);
  EXPECT_NEAR(at(-2.0, 1.0), 1.25, 1e-6);
  EXPECT_EQ(at(2.0, 1.0), kGeometryTestEmpty);
  // The empty corner (4, 4) lands at (-3, 4): the triangles round it are skipped.
  EXPECT_EQ(at(-3.0, 4.0), kGeometryTestEmpty);
}

TEST(ZmGeometryTest, WarpingOntoTheSourcesOwnRectangleReproducesIt) {
  const ZmVectoriel source = GeometryTestSlope();
  for (double lift : {0.0, 0.5}) {
    const GxVector3 c0[] = {{0, 0, lift}, {4, 0, lift}};
    const GxVector3 c1[] = {{0, 4, lift}, {2, 4, lift}, {4, 4, lift}};
    const GxVector3 c2[] = {{0, 0, lift}, {0, 4, lift}};
    const GxVector3 c3[] = {{4, 0, lift}, {4, 4, lift}};
    ZmVectoriel dest;
    dest.Init(5, 5, 4.0, 4.0, 0.0, 0.0, 0.0);
    int calls = 0;
    static int* callCount;
    callCount = &calls;
    ZmWarpByCurves(&dest, &source, 2, c0, 3, c1, 2, c2, 2, c3, 5, 5, [](int, double f) {
      EXPECT_GE(f, 0.0);
      EXPECT_LT(f, 1.0);
      ++*callCount;
    });
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(dest.GetCells()[i], source.GetCells()[i] + lift, 1e-6) << i;
  }
}

TEST(ZmGeometryTest, WarpingIntoABentQuadrilateralFollowsTheCurves) {
  // The bottom edge bowed down by 1 at its middle, the other three straight: the source's
  // bottom row follows the bow, its top row stays, the middle row bows by half.
  ZmVectoriel source;
  source.Init(3, 3, 2.0, 2.0, 0.0, 0.0, 0.0);
  for (int i = 0; i < 9; ++i) source.GetCells()[i] = 1.0f;
  const GxVector3 bottom[] = {{0, 0, 0}, {1, -1, 0}, {2, 0, 0}};
  const GxVector3 top[] = {{0, 2, 0}, {2, 2, 0}};
  const GxVector3 left[] = {{0, 0, 0}, {0, 2, 0}};
  const GxVector3 right[] = {{2, 0, 0}, {2, 2, 0}};
  ZmVectoriel dest;
  dest.Init(21, 41, 2.0, 4.0, 0.0, -2.0, 0.0);
  ZmWarpByCurves(&dest, &source, 3, bottom, 2, top, 2, left, 2, right, 3, 3, [](int, double) {});
  auto at = [&](double x, double y) {
    return dest.m_grid.GetZ(static_cast<int>(std::lround(x * 10)), static_cast<int>(std::lround((y + 2) * 10)));
  };
  EXPECT_NEAR(at(1.0, -0.9), 1.0f, 1e-6);
  EXPECT_EQ(at(1.0, -1.1), kGeometryTestEmpty);
  EXPECT_NEAR(at(1.0, 1.9), 1.0f, 1e-6);
  EXPECT_EQ(at(1.0, 2.1), kGeometryTestEmpty);
}

TEST(ZmGeometryTest, WarpingWithoutAQuadrilateralDrawsNothing) {
  const ZmVectoriel source = GeometryTestSlope();
  const GxVector3 edge[] = {{0, 0, 0}, {4, 0, 0}};
  const GxVector3 top[] = {{0, 4, 0}, {4, 4, 0}};
  const GxVector3 side[] = {{0, 0, 0}, {0, 4, 0}};
  const GxVector3 point[] = {{1, 1, 0}, {1, 1, 0}};
  // A loop back to its start: length, but a chord of none.
  const GxVector3 loop[] = {{0, 0, 0}, {2, -1, 0}, {0, 0, 0}};
  const struct {
    const GxVector3* c0;
    int n0;
    const GxVector3* c2;
    int a, b;
  } cases[] = {{point, 2, side, 5, 5}, {edge, 2, point, 5, 5}, {loop, 3, side, 5, 5}, {edge, 2, side, 1, 5},
               {edge, 2, side, 5, 1}};
  for (const auto& k : cases) {
    ZmVectoriel dest;
    dest.Init(5, 5, 4.0, 4.0, 0.0, 0.0, 0.0);
    ZmWarpByCurves(&dest, &source, k.n0, k.c0, 2, top, 2, k.c2, 2, side, k.a, k.b, nullptr);
    for (int i = 0; i < 25; ++i) ASSERT_EQ(dest.GetCells()[i], kGeometryTestEmpty) << k.a << " " << k.b;
  }
}

TEST(ZmGeometryTest, WarpPointClampsToTheLastCell) {
  const ZmVectoriel source = GeometryTestSlope();
  // A 3 x 3 warped grid doubling the source in both directions.
  GxVector3 grid[9];
  for (int s = 0; s < 3; ++s)
    for (int j = 0; j < 3; ++j) grid[s * 3 + j] = GxVector3(4.0 * j, 4.0 * s, 0.0);
  const GxVector3 corner = ZmWarpPoint(&source, GxVector3(4, 4, 0.25), 3, 3, grid);
  EXPECT_NEAR(corner[0], 8.0, 1e-12);
  EXPECT_NEAR(corner[1], 8.0, 1e-12);
  EXPECT_NEAR(corner[2], 0.25, 1e-12);
  const GxVector3 mid = ZmWarpPoint(&source, GxVector3(1, 3, 0), 3, 3, grid);
  EXPECT_NEAR(mid[0], 2.0, 1e-12);
  EXPECT_NEAR(mid[1], 6.0, 1e-12);
}

TEST(ZmGeometryTest, VectorHelpers) {
  const struct {
    GxVector3 p, q, axis;
    double sine, cos2;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1.0, 0.0},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, -1.0, 0.0},
      {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}, std::sqrt(0.5), 0.5},
      {{1, 0, 0}, {1, -1, 0}, {0, 0, 1}, -std::sqrt(0.5), 0.5},
      {{2, 0, 0}, {-3, 0, 0}, {0, 0, 1}, 0.0, 1.0},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1.0, 0.0},
  };
  for (const auto& k : cases) {
    EXPECT_NEAR(ZmSignedSine(k.p, k.q, k.axis), k.sine, 1e-12);
    EXPECT_NEAR(ZmSquaredCosine(k.p, k.q), k.cos2, 1e-12);
  }
}

}  // namespace
