// The simulated stock: sizing, the flat top after a reset, the strict lowest-height rule and its
// plane references, closed intervals at cell centres, and the packed form for rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "simulation/simstock.h"
#include "simulation/tests/simsupport.h"

namespace {

// Total of the references of every live plane: always the number of cells that refer to one.
long StockReferenceTotal(const SimStock& s) {
  long total = 0;
  const SimPlanePool& pool = s.Pool();
  for (int i = 0; i < pool.BlocksCreated() * pool.BlockSize(); ++i)
    if (pool.RefCount(i) > 0) total += pool.RefCount(i);
  return total;
}

TEST(SimStockTest, CellsForTheBoxAndItsPrecision) {
  struct Case {
    double sx, sy;
    int precision;
    bool usable;
    double cell;
    int nx, ny;
  } cases[] = {
      {100, 50, 2, true, std::sqrt(5000.0 / 250000.0), 707, 353},
      {100, 100, 1, true, 0.1, 1000, 1000},
      {30, 30, 3, true, 0.1, 300, 300},
      {100, 0, 2, false, 0, 0, 0},            // no y extent
      {1000, 0.0001, 1, false, 0, 0, 0},      // one count 0 only: no usable grid either
      {-5, 10, 2, false, 0, 0, 0},
  };
  for (const Case& k : cases) {
    double c;
    int nx, ny;
    EXPECT_EQ(SimStock::CellsForBox(k.sx, k.sy, k.precision, c, nx, ny), k.usable) << k.sx << " x " << k.sy;
    if (!k.usable) {
      EXPECT_EQ(nx, 0);
      EXPECT_EQ(ny, 0);
      continue;
    }
    EXPECT_NEAR(c, k.cell, 1e-12);
    EXPECT_EQ(nx, k.nx);
    EXPECT_EQ(ny, k.ny);
  }
}

TEST(SimStockTest, ResetGivesOneSharedTopPlane) {
  SimStock s;
  s.Init(40, 20, -2.0, 3.0, 8.0, 4.0, 1.5);
  EXPECT_EQ(s.GetMinZ(), kSimNoHeight);  // no cell has a height yet
  s.Reset();
  EXPECT_EQ(s.Pool().BlockSize(), 50 * 30 / 50);
  EXPECT_EQ(s.Pool().LiveCount(), 1);
  const int plane = s.GetCell(0, 0).plane;
  EXPECT_EQ(s.Pool().RefCount(plane), 40 * 20);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 40; ++c) {
      ASSERT_EQ(s.GetCell(c, r).z, 1.5);
      ASSERT_EQ(s.GetCell(c, r).plane, plane);
    }
  EXPECT_EQ(s.GetMinZ(), 1.5);
  EXPECT_EQ(s.GetMaxZ(), 1.5);
  const SimPlane& p = s.Pool().Plane(plane);
  EXPECT_NEAR(p.normal[2], 1.0, 1e-15);
  EXPECT_NEAR(p.d, -1.5, 1e-15);
  EXPECT_EQ(s.GetMinCorner()[0], -2.0);
  EXPECT_EQ(s.GetMaxCorner()[1], 7.0);
}

TEST(SimStockTest, OnlyStrictlyLowerPolygonsTakeCells) {
  SimStock s;
  s.Init(10, 10, 0.0, 0.0, 10.0, 10.0, 0.0);
  s.Reset();
  const int top = s.GetCell(5, 5).plane;
  // At the same height: nothing changes and no plane stays behind.
  const GxVector3 same[4] = {GxVector3(2, 2, 0), GxVector3(8, 2, 0), GxVector3(8, 8, 0), GxVector3(2, 8, 0)};
  s.DrawQuad(same);
  EXPECT_EQ(s.GetCell(5, 5).plane, top);
  EXPECT_EQ(s.Pool().LiveCount(), 1);
  // Above: the same.
  const GxVector3 above[3] = {GxVector3(0, 0, 1), GxVector3(10, 0, 1), GxVector3(5, 10, 1)};
  s.DrawTriangle(above);
  EXPECT_EQ(s.Pool().LiveCount(), 1);
  // Lower, over columns 2..7 and rows 2..7 (centres 2.5 .. 7.5 lie in [2, 8]).
  const GxVector3 low[4] = {GxVector3(2, 2, -1), GxVector3(8, 2, -1), GxVector3(8, 8, -1), GxVector3(2, 8, -1)};
  s.DrawQuad(low);
  EXPECT_EQ(s.Pool().LiveCount(), 2);
  int lowered = 0;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) lowered += s.GetCell(c, r).z == -1.0;
  EXPECT_EQ(lowered, 36);
  EXPECT_EQ(s.Pool().RefCount(top), 64);
  EXPECT_EQ(StockReferenceTotal(s), 100);
  EXPECT_EQ(s.GetMinZ(), -1.0);  // the extremes follow the drawing
  // A deeper polygon covering the first one whole frees its plane.
  const GxVector3 deeper[4] = {GxVector3(1, 1, -2), GxVector3(9, 1, -2), GxVector3(9, 9, -2), GxVector3(1, 9, -2)};
  s.DrawQuad(deeper);
  EXPECT_EQ(s.Pool().LiveCount(), 2);
  EXPECT_EQ(StockReferenceTotal(s), 100);
}


TEST(SimStockTest, AQuadOverCellsAllLowerIsPassedOverButOneHigherCellStillDrops) {
  // A sloped quad from -1 to -1.5 over rows and columns 2..7. The stock under it lies at -2 but
  // for one cell at -1.2, inside the quad's range of heights: only that cell may take the quad's
  // height, where the quad passes below it; a stock lower everywhere leaves the quad without a
  // plane.
  auto rect = [](SimStock& s, double x0, double y0, double x1, double y1, double z) {
    const GxVector3 p[4] = {GxVector3(x0, y0, z), GxVector3(x1, y0, z), GxVector3(x1, y1, z), GxVector3(x0, y1, z)};
    s.DrawQuad(p);
  };
  const GxVector3 quad[4] = {GxVector3(2, 2, -1), GxVector3(8, 2, -1.5), GxVector3(8, 8, -1.5), GxVector3(2, 8, -1)};
  SimStock s;
  s.Init(10, 10, 0.0, 0.0, 10.0, 10.0, 0.0);
  s.Reset();
  rect(s, 0, 0, 10, 10, -2);
  const int live = s.Pool().LiveCount();
  s.DrawQuad(quad);
  EXPECT_EQ(s.Pool().LiveCount(), live);
  EXPECT_EQ(StockReferenceTotal(s), 100);
  for (const auto& [c, r] : {std::pair{7, 7}, std::pair{5, 2}, std::pair{6, 6}, std::pair{2, 2}}) {
    s.Init(10, 10, 0.0, 0.0, 10.0, 10.0, 0.0);
    s.Reset();
    // Everything at -2 but the cell of column c and row r (cells of 1 mm, centres at halves).
    rect(s, 0, 0, 10, r, -2);
    rect(s, 0, r + 1, 10, 10, -2);
    rect(s, 0, r, c, r + 1, -2);
    rect(s, c + 1, r, 10, r + 1, -2);
    rect(s, 0, 0, 10, 10, -1.2);
    ASSERT_EQ(s.HeightAt(c, r), -1.2);
    s.DrawQuad(quad);
    // The cell's centre lies at x = c + 0.5, where the quad's height is -1 - 0.5 (x - 2) / 6.
    const double h = -1.0 - 0.5 * (c + 0.5 - 2.0) / 6.0;
    EXPECT_NEAR(s.HeightAt(c, r), std::min(h, -1.2), 1e-12) << c << "," << r;
    for (int rr = 0; rr < 10; ++rr)
      for (int cc = 0; cc < 10; ++cc) {
        if (cc == c && rr == r) continue;
        ASSERT_EQ(s.HeightAt(cc, rr), -2.0) << cc << "," << rr;
      }
    EXPECT_EQ(StockReferenceTotal(s), 100);
  }
}

// Level fills and sloped quads over cells already at, below and above their level, drawn again,
// wider, narrower and in between (the order a shortcut over cells already low would get wrong):
// every cell must end at the lowest height of the polygons covering its centre, and the plane
// references must still add up. Edges lie on whole millimetres (cells of 1 mm, centres at
// halves), so the covered centres are plain.
TEST(SimStockTest, LevelFillsOverCellsAlreadyLowKeepTheLowestHeight) {
  struct Piece {
    double x0, x1, y0, y1, zLeft, zRight;  // height along x: zLeft at x0, zRight at x1
  } pieces[] = {
      {10, 20, 2, 6, -1.0, -1.0},   // a level fill
      {10, 20, 2, 6, -1.0, -1.0},   // the same again: nothing to do
      {10, 20, 2, 6, -2.0, -2.0},   // the same cells lower: all drop
      {15, 30, 2, 6, -0.5, -0.5},   // higher, overlapping: only 20..30 drop
      {5, 35, 2, 6, -0.5, -0.5},    // the same level wider: only its ends drop
      {0, 40, 3, 4, -0.7, -0.7},    // lower than the last level over a part: drops where higher
      {12, 18, 1, 7, -3.0, 1.0},    // sloped across the rows: no level, a lower part
      {12, 18, 1, 7, -2.5, -2.5},   // level over a mix of lower and higher cells
      {11, 13, 2, 6, -2.6, -2.6},   // a narrow level row inside a wide record, lower
      {0, 40, 2, 6, -2.55, -2.55},  // wide and between the two levels before it
  };
  SimStock s;
  s.Init(40, 8, 0.0, 0.0, 40.0, 8.0, 0.0);
  s.Reset();
  for (const Piece& k : pieces) {
    const GxVector3 q[4] = {GxVector3(k.x0, k.y0, k.zLeft), GxVector3(k.x1, k.y0, k.zRight),
                            GxVector3(k.x1, k.y1, k.zRight), GxVector3(k.x0, k.y1, k.zLeft)};
    if (k.zLeft == k.zRight) {
      const double x[4] = {k.x0, k.x1, k.x1, k.x0}, y[4] = {k.y0, k.y0, k.y1, k.y1};
      s.DrawLevelPolygon(x, y, 4, k.zLeft);
    } else {
      s.DrawQuad(q);
    }
  }
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 40; ++c) {
      const double xc = c + 0.5, yc = r + 0.5;
      double expect = 0.0;
      for (const Piece& k : pieces) {
        if (xc < k.x0 || xc > k.x1 || yc < k.y0 || yc > k.y1) continue;
        const double z = k.zLeft + (k.zRight - k.zLeft) * (xc - k.x0) / (k.x1 - k.x0);
        expect = z < expect ? z : expect;
      }
      EXPECT_NEAR(s.HeightAt(c, r), expect, 1e-12) << "column " << c << ", row " << r;
    }
  EXPECT_EQ(StockReferenceTotal(s), 320);
  // A stock made anew is cut again by the same level fill.
  s.Init(40, 8, 0.0, 0.0, 40.0, 8.0, 0.0);
  s.Reset();
  const double x[4] = {10, 20, 20, 10}, y[4] = {2, 2, 6, 6};
  s.DrawLevelPolygon(x, y, 4, -1.0);
  EXPECT_EQ(s.HeightAt(15, 3), -1.0);
}

TEST(SimStockTest, CentresOnTheEdgesAreFilledAndTheHeightFollowsThePlane) {
  SimStock s;
  s.Init(10, 10, 0.0, 0.0, 10.0, 10.0, 5.0);
  s.Reset();
  // Edges through the centres of columns 2 and 6 and rows 3 and 5; a slope of 0.5 in x.
  const GxVector3 q[4] = {GxVector3(2.5, 3.5, 1.0), GxVector3(6.5, 3.5, 3.0), GxVector3(6.5, 5.5, 3.0),
                          GxVector3(2.5, 5.5, 1.0)};
  s.DrawQuad(q);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      const bool in = c >= 2 && c <= 6 && r >= 3 && r <= 5;
      const double expected = in ? 1.0 + 0.5 * (c - 2) : 5.0;
      ASSERT_NEAR(s.GetCell(c, r).z, expected, 1e-12) << c << "," << r;
    }
  // A quad given in bow-tie order is put back in order.
  SimStock t;
  t.Init(10, 10, 0.0, 0.0, 10.0, 10.0, 5.0);
  t.Reset();
  const GxVector3 bow[4] = {GxVector3(2.5, 3.5, 1.0), GxVector3(6.5, 3.5, 3.0), GxVector3(2.5, 5.5, 1.0),
                            GxVector3(6.5, 5.5, 3.0)};
  t.DrawQuad(bow);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) ASSERT_EQ(t.GetCell(c, r).z, s.GetCell(c, r).z) << c << "," << r;
}

TEST(SimStockTest, PolygonsOffTheGridOrVerticalChangeNothing) {
  SimStock s;
  s.Init(10, 10, 0.0, 0.0, 10.0, 10.0, 0.0);
  s.Reset();
  const GxVector3 off[4] = {GxVector3(20, 2, -1), GxVector3(30, 2, -1), GxVector3(30, 8, -1), GxVector3(20, 8, -1)};
  const GxVector3 vertical[4] = {GxVector3(2, 2, -1), GxVector3(8, 2, -1), GxVector3(8, 2, -3), GxVector3(2, 2, -3)};
  const GxVector3 line[4] = {GxVector3(2, 2, -1), GxVector3(8, 8, -1), GxVector3(8, 8, -1), GxVector3(2, 2, -1)};
  for (const GxVector3* q : {off, vertical, line}) {
    s.DrawQuad(q);
    EXPECT_EQ(s.GetMinZ(), 0.0);
    EXPECT_EQ(s.Pool().LiveCount(), 1);
  }
}

TEST(SimStockTest, PackAndUnpackKeepHeightsAndPlanes) {
  SimStock s;
  simtest::MakeStock(s, 0.0, 0.0, 20.0, 10.0, 0.0, 3);
  const GxVector3 a[3] = {GxVector3(1, 1, -1), GxVector3(15, 2, -3), GxVector3(6, 9, -0.5)};
  const GxVector3 b[4] = {GxVector3(10, 0, -2), GxVector3(19, 0, -2.5), GxVector3(19, 10, -1), GxVector3(10, 10, -0.2)};
  s.DrawTriangle(a);
  s.DrawQuad(b);
  const int n = s.Nx() * s.Ny();
  std::vector<double> z(static_cast<size_t>(n));
  std::vector<SimPlane> planes(static_cast<size_t>(n));
  for (int r = 0; r < s.Ny(); ++r)
    for (int c = 0; c < s.Nx(); ++c) {
      z[static_cast<size_t>(c + r * s.Nx())] = s.GetCell(c, r).z;
      planes[static_cast<size_t>(c + r * s.Nx())] = s.CellPlane(c, r);
    }
  const int live = s.Pool().LiveCount();
  s.PackPlanes();
  EXPECT_EQ(s.Pool().PackedCount(), live);
  auto same = [&](const char* when) {
    for (int r = 0; r < s.Ny(); ++r)
      for (int c = 0; c < s.Nx(); ++c) {
        const size_t i = static_cast<size_t>(c + r * s.Nx());
        ASSERT_EQ(s.GetCell(c, r).z, z[i]) << when;
        const SimPlane& p = s.CellPlane(c, r);
        ASSERT_EQ(p.d, planes[i].d) << when;
        ASSERT_EQ(p.normal[0], planes[i].normal[0]) << when;
      }
  };
  same("packed");
  s.UnpackPlanes();
  same("unpacked");
  EXPECT_EQ(s.Pool().LiveCount(), live);
  EXPECT_EQ(StockReferenceTotal(s), n);
  // The working pool cuts on as before.
  const GxVector3 c[3] = {GxVector3(0, 0, -9), GxVector3(20, 0, -9), GxVector3(0, 10, -9)};
  s.DrawTriangle(c);
  EXPECT_EQ(s.GetMinZ(), -9.0);
  EXPECT_EQ(StockReferenceTotal(s), n);
}

TEST(SimStockTest, PoolGrownOverManyBlocksKeepsItsRecords) {
  // Blocks of three records: forty planes make fourteen blocks, and every added block must
  // leave the planes, counts and the free chain of the earlier ones as they were.
  SimPlanePool pool;
  pool.Create(3);
  std::vector<int> ids;
  for (int k = 0; k < 40; ++k) {
    const int i = pool.Allocate();
    pool.Plane(i).d = k;
    pool.AddRef(i, k + 1);
    ids.push_back(i);
  }
  EXPECT_EQ(pool.BlocksCreated(), 14);
  std::vector<bool> seen(static_cast<size_t>(pool.BlocksCreated() * pool.BlockSize()), false);
  for (int k = 0; k < 40; ++k) {
    const int i = ids[static_cast<size_t>(k)];
    ASSERT_GE(i, 0);
    ASSERT_LT(i, pool.BlocksCreated() * pool.BlockSize());
    EXPECT_FALSE(seen[static_cast<size_t>(i)]) << "record " << i << " handed out twice";
    seen[static_cast<size_t>(i)] = true;
    EXPECT_EQ(pool.Plane(i).d, k);
    EXPECT_EQ(pool.RefCount(i), k + 1);
  }
  // Every other plane goes; new ones take freed records before the pool grows again.
  for (int k = 0; k < 40; k += 2) pool.Release(ids[static_cast<size_t>(k)], k + 1);
  EXPECT_EQ(pool.LiveCount(), 20);
  for (int k = 0; k < 22; ++k) {
    const int i = pool.Allocate();
    pool.Plane(i).d = 100 + k;
    pool.AddRef(i);
    ids.push_back(i);
  }
  EXPECT_EQ(pool.BlocksCreated(), 14);
  EXPECT_EQ(pool.LiveCount(), 42);
  for (int k = 1; k < 40; k += 2) EXPECT_EQ(pool.Plane(ids[static_cast<size_t>(k)]).d, k);
  // Packing keeps the live planes in the order of their records.
  std::vector<int32_t> remap;
  pool.Pack(remap);
  ASSERT_EQ(pool.PackedCount(), 42);
  for (size_t j = 0; j < ids.size(); ++j) {
    if (j < 40 && j % 2 == 0) continue;
    const int32_t k = remap[static_cast<size_t>(ids[j])];
    ASSERT_GE(k, 0);
    EXPECT_EQ(pool.PackedPlane(k).d, j < 40 ? static_cast<double>(j) : 100.0 + static_cast<double>(j - 40));
  }
  for (size_t i = 1; i < remap.size(); ++i)
    if (remap[i] >= 0)
      for (size_t h = i; h-- > 0;)
        if (remap[h] >= 0) {
          EXPECT_LT(remap[h], remap[i]);
          break;
        }
}


TEST(SimStockTest, SampledCutsTakeTheLowestSurfaceWithItsPlane) {
  // Points of a waving descent and climb, a disc and a sphere placed at each: every cell takes
  // the lowest surface over its centre (the points' order, ties and the patches they are split
  // into change nothing), its plane gives that height at the centre, and every reference is
  // counted once. A point far off, or no number, cuts nothing.
  std::vector<GxVector3> pts;
  for (int i = 0; i <= 600; ++i) {
    const double x = 1.0 + i * 0.03;
    // Heights in steps of three points: neighbours of equal height.
    pts.emplace_back(x, 5.0 + 0.6 * std::sin(x), -1.0 - 0.5 * std::sin(0.7 * (1.0 + (i / 3) * 0.09)));
  }
  pts.push_back(pts[300]);  // the same point again: a tie
  pts.emplace_back(1e300, 5.0, -4.0);
  pts.emplace_back(std::nan(""), 5.0, -4.0);
  for (const bool sphere : {false, true}) {
    SCOPED_TRACE(sphere ? "sphere" : "disc");
    SimStock s;
    simtest::MakeStock(s, 0.0, 0.0, 20.0, 10.0, 0.0, 3);
    const double R = 1.2;
    s.CutSampled(pts.data(), static_cast<int>(pts.size()), R, sphere);
    int lowered = 0;
    for (int r = 0; r < s.Ny(); r += 2)
      for (int c = 0; c < s.Nx(); c += 2) {
        const double x = s.ColumnCentre(c), y = s.RowCentre(r);
        double expected = 0.0;
        for (size_t i = 0; i + 2 < pts.size(); ++i) {
          const double d2 = (x - pts[i][0]) * (x - pts[i][0]) + (y - pts[i][1]) * (y - pts[i][1]);
          if (d2 > R * R) continue;
          expected = std::min(expected, pts[i][2] + (sphere ? R - std::sqrt(R * R - d2) : 0.0));
        }
        const double got = s.HeightAt(c, r);
        ASSERT_NEAR(got, expected, sphere ? 1e-5 : 0.0) << "at " << x << "," << y;
        if (got == 0.0) continue;
        ++lowered;
        const SimPlane& p = s.CellPlane(c, r);
        ASSERT_GT(p.normal[2], 0.0);
        ASSERT_NEAR(-(p.normal[0] * x + p.normal[1] * y + p.d) / p.normal[2], got, 1e-9);
        if (!sphere) {
          ASSERT_EQ(p.normal[2], 1.0);
        }
      }
    EXPECT_GT(lowered, 1500);
    EXPECT_EQ(StockReferenceTotal(s), s.Nx() * s.Ny());
    // The same points once more lower nothing and leave the pool as it was.
    const int live = s.Pool().LiveCount();
    s.CutSampled(pts.data(), static_cast<int>(pts.size()), R, sphere);
    EXPECT_EQ(s.Pool().LiveCount(), live);
    EXPECT_EQ(StockReferenceTotal(s), s.Nx() * s.Ny());
  }
}

}  // namespace
