/*
 * Checks a height map node by node: placement and size limits, triangle filling, the map's own
 * triangles, bilinear sampling, rescaling and copying. Each test builds its own map, and several
 * use a pitch of 1 so that coordinates and node indices compare directly. A node without a height
 * must equal kE exactly.
 */
#include "relief/grid/zmvectoriel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr float kE = ZmGrid::kEmpty;

TEST(ZmVectorielTest, InitPlacesNodesOnTheRectangleCorners) {
  ZmVectoriel m;
  ASSERT_TRUE(m.Init(3, 2, 2.0, 1.0, 10.0, 20.0, 0.0));
  EXPECT_DOUBLE_EQ(m.m_pitchX, 1.0);
  EXPECT_DOUBLE_EQ(m.m_pitchY, 1.0);
  EXPECT_DOUBLE_EQ(m.GetX(0), 10.0);
  EXPECT_DOUBLE_EQ(m.GetX(2), 12.0);
  EXPECT_DOUBLE_EQ(m.GetY(1), 21.0);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m.GetCells()[k], kE);
  uint32_t bits;
  // Emptiness is tested by float equality, so the exact bits of the marker matter; memcpy reads
  // them without breaking the aliasing rules.
  std::memcpy(&bits, &kE, 4);
  EXPECT_EQ(bits, 0x7149F2CAu);
  // Truncation toward zero: a fraction of a pitch before the origin is column 0.
  EXPECT_EQ(m.GetCol(10.0 - 0.4), 0);
  EXPECT_EQ(m.GetCol(10.0 - 1.2), -1);
}

TEST(ZmVectorielTest, GridsPastTheLimitsAreRefusedNotWrapped) {
  ZmVectoriel m;
  EXPECT_FALSE(m.Init(-3, 4, 1, 1, 0, 0, 0));
  // 70000 x 70000 is 4900000000, which in 32 bits would wrap to 605032704, a positive count that a
  // sign check alone would let through.
  EXPECT_FALSE(m.Init(70000, 70000, 1, 1, 0, 0, 0));
  EXPECT_FALSE(m.Init(ZmGrid::kMaxCount, ZmGrid::kMaxCount, 1, 1, 0, 0, 0));
  int nx = -1, ny = -1;
  m.GetSize(nx, ny);
  EXPECT_EQ(nx, 0);
  EXPECT_EQ(ny, 0);
  EXPECT_EQ(m.GetCells(), nullptr);
  // Out-of-grid access reads empty and writes nothing.
  ASSERT_TRUE(m.Init(2, 2, 1, 1, 0, 0, 0));
  m.m_grid.SetZ(5, 0, 1.0f);
  m.m_grid.SetZ(-1, 0, 1.0f);
  EXPECT_EQ(m.m_grid.GetZ(5, 0), kE);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m.GetCells()[k], kE);
  // One node a side: pitch 0, no division by zero, no triangles, samples empty.
  ASSERT_TRUE(m.Init(1, 5, 1, 1, 0, 0, 0));
  EXPECT_EQ(m.m_pitchX, 0.0);
  EXPECT_EQ(ZmVectoriel::GetTriangleCount(m), 0);
  EXPECT_EQ(ZmVectoriel::GetZAt(m, 0, 0.5), kE);
  m.FillTriangle(-1, -1, 1, 2, -1, 1, 0, 2, 1);
}

TEST(ZmVectorielTest, OverlappingFillsKeepTheHigherSurface) {
  for (int order = 0; order < 2; ++order) {
    ZmVectoriel m;
    // Eleven nodes over a length of 10 give a pitch of 1, so coordinates equal node indices. The
    // low quad reaches one unit past each side to cover the border nodes too.
    m.Init(11, 11, 10.0, 10.0, 0, 0, 0);
    auto low = [&] { m.FillQuad(-1, -1, 1.0f, 11, -1, 1.0f, 11, 11, 1.0f, -1, 11, 1.0f); };
    auto slope = [&] { m.FillTriangle(0, 0, 0.0f, 10, 0, 2.0f, 0, 10, 0.0f); };
    if (order) {
      low();
      slope();
    } else {
      slope();
      low();
    }
    // In the overlap the slope (height x / 5) wins where it is above 1.
    EXPECT_FLOAT_EQ(m.m_grid.GetZ(2, 2), 1.0f);
    // Node (8, 1) is inside the slope since 8 + 1 < 10, and 8 / 5 = 1.6 beats 1. Node (2, 2) would
    // get only 0.4 from it, and (10, 10) lies beyond it.
    EXPECT_FLOAT_EQ(m.m_grid.GetZ(8, 1), 1.6f);
    EXPECT_FLOAT_EQ(m.m_grid.GetZ(10, 10), 1.0f);
  }
}

TEST(ZmVectorielTest, TriangleRowRules) {
  ZmVectoriel m;
  m.Init(5, 5, 4.0, 4.0, 0, 0, 0);
  // A top 1e-12 below row 3 still covers it.
  m.FillQuad(0, 0, 1.0f, 4, 0, 1.0f, 4, 3.0 - 1e-12, 1.0f, 0, 3.0 - 1e-12, 1.0f);
  EXPECT_FLOAT_EQ(m.m_grid.GetZ(2, 3), 1.0f);
  EXPECT_EQ(m.m_grid.GetZ(2, 4), kE);
  // A span of no width writes nothing, even on a node.
  m.Clear();
  m.DrawSpan(2.0, 5.0f, 2.0, 5.0f, 1);
  for (int k = 0; k < 25; ++k) EXPECT_EQ(m.GetCells()[k], kE);
  // Triangles far outside, huge or crossing the grid never write outside it.
  m.FillTriangle(-1e300, -1e300, 1.0f, 1e300, -1e300, 1.0f, 0, 1e300, 1.0f);
  m.FillTriangle(-50, -50, 2.0f, 50, -50, 2.0f, 0, 50, 2.0f);
  for (int k = 0; k < 25; ++k) EXPECT_EQ(m.GetCells()[k], 2.0f) << k;
  // Height 3 would win wherever it was written, so cells still at 2 show that a triangle beyond
  // the grid is not clamped onto its edge.
  m.FillTriangle(100, 100, 3.0f, 120, 100, 3.0f, 110, 130, 3.0f);
  for (int k = 0; k < 25; ++k) EXPECT_EQ(m.GetCells()[k], 2.0f) << k;
}

TEST(ZmVectorielTest, TrianglesOfTheGrid) {
  ZmVectoriel m;
  const float cells[6] = {0, 1, 2, 3, 4, kE};
  m.Init(3, 2, 2.0, 1.0, 0, 0, 0, cells);
  // (3 - 1) * (2 - 1) squares of two triangles each; the count includes triangles with an empty
  // node.
  ASSERT_EQ(ZmVectoriel::GetTriangleCount(m), 4);
  GxVector3 a, b, c;
  EXPECT_TRUE(ZmVectoriel::GetTriangle(m, 0, a, b, c));
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[1], 0.0);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(b[1], 1.0);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_EQ(c[1], 1.0);
  EXPECT_TRUE(ZmVectoriel::GetTriangle(m, 1, a, b, c));
  EXPECT_EQ(a[0], 0.0);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(c[1], 1.0);
  EXPECT_EQ(b[2], 1.0);
  // Triangle 2 uses node (2, 1), which is empty.
  EXPECT_FALSE(ZmVectoriel::GetTriangle(m, 2, a, b, c));
  EXPECT_FALSE(ZmVectoriel::GetTriangle(m, 4, a, b, c));
  EXPECT_FALSE(ZmVectoriel::GetTriangle(m, -1, a, b, c));
}

TEST(ZmVectorielTest, BilinearSamples) {
  ZmVectoriel m;
  const float cells[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  m.Init(3, 3, 2.0, 2.0, 1.0, 1.0, 0, cells);
  EXPECT_DOUBLE_EQ(ZmVectoriel::GetZAtNormalized(m, 1.0, 1.0), 8.0);
  EXPECT_DOUBLE_EQ(ZmVectoriel::GetZAtNormalized(m, 0.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(ZmVectoriel::GetZAt(m, 2.0, 2.0), 4.0);
  EXPECT_DOUBLE_EQ(ZmVectoriel::GetZAt(m, 1.5, 1.5), 2.0);  // mean of 0, 1, 3, 4
  // The world lookup excludes the far edge, x = 1 + 2 = 3, although the normalised lookup above
  // accepts 1.0 there.
  EXPECT_EQ(ZmVectoriel::GetZAt(m, 3.0, 1.5), kE);          // last node column
  // 0.9 is a tenth of a pitch before the origin and would truncate to column 0, so truncation
  // alone cannot reject it.
  EXPECT_EQ(ZmVectoriel::GetZAt(m, 0.9, 1.5), kE);
  EXPECT_EQ(ZmVectoriel::GetZAt(m, 1e300, -1e300), kE);
  EXPECT_EQ(ZmVectoriel::GetZAt(m, std::nan(""), 1.5), kE);
  m.m_grid.SetZ(1, 1, kE);
  EXPECT_EQ(ZmVectoriel::GetZAt(m, 1.5, 1.5), kE);
}

TEST(ZmVectorielTest, BoundingBoxAndRescale) {
  ZmVectoriel m;
  m.Init(2, 2, 3.0, 4.0, 1.0, 2.0, 0);
  GxVector3 lo, hi;
  ZmVectoriel::GetBoundingBox(m, lo, hi);
  EXPECT_EQ(lo[2], 0.0);
  EXPECT_EQ(hi[2], 0.0);
  EXPECT_EQ(hi[0], 4.0);
  EXPECT_EQ(hi[1], 6.0);
  m.GetCells()[0] = 2.0f;
  m.GetCells()[1] = 2.0f;
  m.GetCells()[2] = INFINITY;
  // Both defined heights are 2, so the range is zero: they go to the lower bound 5 without a
  // division by zero, and the infinite cell becomes empty.
  ZmVectoriel::RescaleZ(m, 5.0, 9.0);
  EXPECT_EQ(m.GetCells()[0], 5.0f);
  EXPECT_EQ(m.GetCells()[1], 5.0f);
  EXPECT_EQ(m.GetCells()[2], kE);
  EXPECT_EQ(m.GetCells()[3], kE);
  // Copies are deep.
  ZmVectoriel c(m);
  c.GetCells()[0] = 7.0f;
  EXPECT_EQ(m.GetCells()[0], 5.0f);
  float lo2, hi2;
  c.m_grid.GetMinMax(lo2, hi2);
  EXPECT_EQ(lo2, 5.0f);
  EXPECT_EQ(hi2, 7.0f);
}

}  // namespace
