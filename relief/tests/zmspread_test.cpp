// The spread texture: the random table, the placement engine's even distribution and angles,
// and the solids it writes into a height map.
#include "relief/compute/zmspread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "gx/gx.h"
#include "relief/grid/zmvectoriel.h"

namespace {

constexpr float kSpreadEmpty = ZmVectoriel::kEmpty;
constexpr double kSpreadRad = 3.14159265358979323846 / 180.0;

struct SpreadPlacement {
  int col, row;
  double z, ax, ay, az;
};

// A map of nx x ny nodes one millimetre apart, origin (0.01, 0.02).
void SpreadMapOf(ZmVectoriel& map, int nx, int ny) { map.Init(nx, ny, (nx - 1) * 0.001, (ny - 1) * 0.001, 0.01, 0.02, 0.0); }

// count placements of an engine set up on the map.
std::vector<SpreadPlacement> SpreadPlace(ZmVectoriel& map, int total, int count, bool rotate = false, double step = 30.0,
                             double heightRange = 0.0) {
  ZmSpreader engine;
  engine.SetHeightMap(&map);
  engine.SetSeed(140474);
  engine.SetOrientation(rotate, rotate, rotate, step, heightRange);
  engine.SetRangeX(45 * kSpreadRad, 135 * kSpreadRad);
  engine.SetRangeY(45 * kSpreadRad, 135 * kSpreadRad);
  engine.SetRangeZ(45 * kSpreadRad, 135 * kSpreadRad);
  engine.SetTotal(total);
  std::vector<SpreadPlacement> out;
  for (int k = 0; k < count; ++k) {
    double x, y, z, ax, ay, az;
    EXPECT_TRUE(engine.NextPlacement(x, y, z, ax, ay, az));
    out.push_back({static_cast<int>(std::lround((x - 0.01) / 0.001)), static_cast<int>(std::lround((y - 0.02) / 0.001)),
                   z, ax, ay, az});
  }
  return out;
}

TEST(ZmRandomTableTest, DrawsThreeValuesOfTheSequenceForEachEntry) {
  ZmRandomTable table;
  table.Init(2, 1);
  // Seed 1 starts the sequence 41, 18467, 6334, 26500, 19169, 15724.
  ASSERT_EQ(table.GetCount(), 2);
  EXPECT_DOUBLE_EQ(table.Get(0), (41.0 * 18467 + 6334) / 1073709056.0);
  EXPECT_DOUBLE_EQ(table.Get(1), (26500.0 * 19169 + 15724) / 1073709056.0);
  EXPECT_DOUBLE_EQ(table.Get(5), table.Get(1));
  table.Init(0, 1);
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.Get(3), 0.0);
}

TEST(ZmSpreaderTest, FirstElementStandsOnTheCentreAndAPoolOfOneWalksTheShuffledOrder) {
  ZmVectoriel map;
  SpreadMapOf(map, 7, 6);  // 42 cells: fewer than total + 5000, one candidate at a time
  const std::vector<SpreadPlacement> p = SpreadPlace(map, 100, 1 + 42 + 5, true, 1.0, 0.003);
  EXPECT_EQ(p[0].col, 3);
  EXPECT_EQ(p[0].row, 3);
  std::set<std::pair<int, int>> visited;
  for (int k = 1; k <= 42; ++k) visited.insert({p[k].col, p[k].row});
  EXPECT_EQ(visited.size(), 42u);  // every cell once
  // More elements than cells: the order starts again, and a cell gives the same offsets.
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(p[42 + k].col, p[k].col) << k;
    EXPECT_EQ(p[42 + k].row, p[k].row) << k;
    EXPECT_EQ(p[42 + k].z, p[k].z) << k;
    EXPECT_EQ(p[42 + k].ax, p[k].ax) << k;
    EXPECT_EQ(p[42 + k].ay, p[k].ay) << k;
    EXPECT_EQ(p[42 + k].az, p[k].az) << k;
  }
}

TEST(ZmSpreaderTest, ElementsSpreadEvenlyOverARoomyGrid) {
  ZmVectoriel map;
  SpreadMapOf(map, 120, 100);  // 12000 cells >= total + 5000: farthest of 5000 candidates
  const std::vector<SpreadPlacement> p = SpreadPlace(map, 12, 12);
  double closest = 1e30;
  for (size_t a = 0; a < p.size(); ++a)
    for (size_t b = a + 1; b < p.size(); ++b)
      closest = std::fmin(closest, std::hypot(p[a].col - p[b].col, p[a].row - p[b].row));
  // Twelve points on 120 x 100 cells: a random scatter would come far closer.
  EXPECT_GT(closest, 18.0);
  // The second goes to a far corner of the centre.
  EXPECT_GT(std::hypot(p[1].col - 60, p[1].row - 50), 65.0);
}

TEST(ZmSpreaderTest, AnglesAndHeightOffsets) {
  ZmVectoriel map;
  SpreadMapOf(map, 9, 9);
  // No axis turns: every element gets each from-angle rounded down to the step, 45 -> 30.
  for (const SpreadPlacement& e : SpreadPlace(map, 20, 20)) {
    EXPECT_DOUBLE_EQ(e.ax, 30.0);
    EXPECT_DOUBLE_EQ(e.ay, 30.0);
    EXPECT_DOUBLE_EQ(e.az, 30.0);
    EXPECT_EQ(e.z, 0.0);  // a height range of 0
  }
  // Turning axes: multiples of the step between the rounded ends.
  std::set<double> seen;
  for (const SpreadPlacement& e : SpreadPlace(map, 60, 60, true, 30.0, 0.002)) {
    for (double a : {e.ax, e.ay, e.az}) {
      EXPECT_EQ(std::fmod(a, 30.0), 0.0) << a;
      EXPECT_GE(a, 30.0);
      EXPECT_LE(a, 120.0);
      seen.insert(a);
    }
    EXPECT_GE(e.z, 0.0);
    EXPECT_LE(e.z, 0.002);
  }
  EXPECT_GE(seen.size(), 3u);
  // A step of 0 quantises nothing, and the height offset and angle X share their draw.
  for (const SpreadPlacement& e : SpreadPlace(map, 30, 30, true, 0.0, 0.002)) {
    EXPECT_TRUE(std::isfinite(e.ax) && std::isfinite(e.ay) && std::isfinite(e.az));
    EXPECT_NEAR((e.ax - 45.0) / 90.0, e.z / 0.002, 1e-9);
  }
  // A step that divides the from-angle keeps it after the trip through radians.
  ZmSpreader engine;
  engine.SetHeightMap(&map);
  engine.SetSeed(3);
  engine.SetOrientation(false, false, false, 20.0, 0.0);
  engine.SetRangeX(60 * kSpreadRad, 0.0);
  engine.SetRangeY(140 * kSpreadRad, 0.0);
  engine.SetRangeZ(-40 * kSpreadRad, 0.0);
  double x, y, z, ax, ay, az;
  ASSERT_TRUE(engine.NextPlacement(x, y, z, ax, ay, az));
  EXPECT_DOUBLE_EQ(ax, 60.0);
  EXPECT_DOUBLE_EQ(ay, 140.0);
  EXPECT_DOUBLE_EQ(az, -40.0);
}

std::vector<double> spreadProgressLog;
void LogSpreadProgress(int, double fraction) { spreadProgressLog.push_back(fraction); }

TEST(ZmSpreaderTest, ReportsProgressAndRefusesAMapWithoutNodes) {
  ZmVectoriel map;
  SpreadMapOf(map, 4, 4);
  ZmSpreader engine;
  engine.SetHeightMap(&map);
  engine.SetSeed(1);
  engine.SetOrientation(false, false, false, 30, 0);
  engine.SetTotal(4);
  spreadProgressLog.clear();
  engine.SetProgress(LogSpreadProgress);
  engine.SpreadSpheres(4, 0.001);
  EXPECT_EQ(spreadProgressLog, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  EXPECT_EQ(engine.GetPlaced(), 4);

  ZmVectoriel none;
  ZmSpreader idle;
  idle.SetHeightMap(&none);
  idle.SetOrientation(false, false, false, 30, 0);
  double x, y, z, ax, ay, az;
  EXPECT_FALSE(idle.NextPlacement(x, y, z, ax, ay, az));
  idle.SpreadCubes(3, 0.001);  // nothing, no crash
}

TEST(ZmElementsTest, OrientationFrameIsOrthonormal) {
  GxVector3 u, v, w;
  ZmOrientationFrame(0, 0, 0, u, v, w);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(u[i], (GxVector3(0, -1, 0))[i], 1e-12);
    EXPECT_NEAR(v[i], (GxVector3(0, 0, -1))[i], 1e-12);
    EXPECT_NEAR(w[i], (GxVector3(1, 0, 0))[i], 1e-12);
  }
  for (const GxVector3& a : {GxVector3(30, 60, 90), GxVector3(135, -45, 10), GxVector3(270, 89, 200)}) {
    ZmOrientationFrame(a[0], a[1], a[2], u, v, w);
    EXPECT_NEAR(u.Length(), 1, 1e-12);
    EXPECT_NEAR(v.Length(), 1, 1e-12);
    EXPECT_NEAR(w.Length(), 1, 1e-12);
    EXPECT_NEAR(GxDot(u, v), 0, 1e-12);
    EXPECT_NEAR(GxDot(u, w), 0, 1e-12);
    EXPECT_NEAR(GxDot(v, w), 0, 1e-12);
  }
}

// A 21 x 21 map of 1 mm pitch from the origin.
void SpreadPlate(ZmVectoriel& map) { map.Init(21, 21, 0.02, 0.02, 0.0, 0.0, 0.0); }

TEST(ZmElementsTest, CubeAndSphereTopsAndTheHigherSurfaceWins) {
  ZmVectoriel map;
  SpreadPlate(map);
  // Edge 6 mm centred on (10, 10) mm at height 1 mm: the top at 4 mm over x, y 7 .. 13.
  ZmAddCube(map, 0.010, 0.010, 0.001, 0.006, 0, 0, 0);
  for (int c = 8; c <= 12; ++c)
    for (int r = 8; r <= 12; ++r) EXPECT_FLOAT_EQ(map.m_grid.GetZ(c, r), 0.004f) << c << "," << r;
  EXPECT_EQ(map.m_grid.GetZ(5, 10), kSpreadEmpty);
  EXPECT_EQ(map.m_grid.GetZ(10, 15), kSpreadEmpty);
  // A sphere of radius 4 mm on (13, 10): higher than the cube near its centre, lower at its
  // edge, where the cube stays.
  ZmAddSphere(map, 0.013, 0.010, 0.0, 0.004);
  EXPECT_FLOAT_EQ(map.m_grid.GetZ(13, 10), 0.004f);  // equal: kept
  EXPECT_FLOAT_EQ(map.m_grid.GetZ(16, 10), static_cast<float>(std::sqrt(16e-6 - 9e-6)));
  EXPECT_FLOAT_EQ(map.m_grid.GetZ(10, 10), 0.004f);  // the cube above the sphere's 2.6 mm
  ZmAddSphere(map, 0.010, 0.010, 0.002, 0.003);      // 5 mm at its centre
  EXPECT_FLOAT_EQ(map.m_grid.GetZ(10, 10), 0.005f);
  EXPECT_FLOAT_EQ(map.m_grid.GetZ(8, 8), 0.004f);
}

TEST(ZmElementsTest, SphereOnTheBorderWritesOnlyInsideTheGrid) {
  ZmVectoriel map;
  SpreadPlate(map);
  ZmAddSphere(map, 0.0, 0.020, 0.0, 0.0035);  // on the top-left corner node
  EXPECT_FLOAT_EQ(map.m_grid.GetZ(0, 20), 0.0035f);
  EXPECT_FLOAT_EQ(map.m_grid.GetZ(2, 19), static_cast<float>(std::sqrt(12.25e-6 - 5e-6)));
  EXPECT_EQ(map.m_grid.GetZ(4, 20), kSpreadEmpty);
  ZmAddSphere(map, -0.05, -0.05, 0.0, 0.003);  // far outside: nothing
  int written = 0;
  for (int k = 0; k < 21 * 21; ++k) written += map.GetCells()[k] != kSpreadEmpty;
  EXPECT_EQ(written, 13);  // 4 + 4 + 3 + 2 nodes on rows 20 down to 17
}

TEST(ZmElementsTest, ConeAndPyramidLieOnTheirSideWithTheApexTowardsPlusY) {
  ZmVectoriel map;
  SpreadPlate(map);
  // Radius 5 mm, axis 7.07 mm along y from 6.465 (base disc) to 13.535 (apex), at height 0.
  ZmAddCone(map, 0.010, 0.010, 0.0, 1.414 * 0.005, 0.005, 0, 0, 0);
  const float base = map.m_grid.GetZ(10, 7), middle = map.m_grid.GetZ(10, 10), tip = map.m_grid.GetZ(10, 13);
  EXPECT_NEAR(base, 0.005 * (13.535 - 7) / 7.07, 1e-4);
  EXPECT_NEAR(middle, 0.0025, 1e-4);
  EXPECT_NEAR(tip, 0.005 * (13.535 - 13) / 7.07, 1e-4);
  EXPECT_EQ(map.m_grid.GetZ(10, 5), kSpreadEmpty);  // behind the base disc
  EXPECT_EQ(map.m_grid.GetZ(10, 14), kSpreadEmpty);
  // Across the axis the section is the circle of the radius there.
  const double r7 = 0.005 * (13.535 - 7) / 7.07;
  EXPECT_NEAR(map.m_grid.GetZ(13, 7), std::sqrt(r7 * r7 - 9e-6), 1e-4);

  ZmVectoriel pyramid;
  SpreadPlate(pyramid);
  // Base side 6 mm upright through P at y = 10, apex 4.242 mm further at y = 14.242.
  ZmAddPyramid(pyramid, 0.010, 0.010, 0.0, 0.006, 1.414 * 0.006, 0, 0, 0);
  EXPECT_NEAR(pyramid.m_grid.GetZ(10, 11), 0.003 * (14.242 - 11) / 4.242, 1e-5);
  EXPECT_NEAR(pyramid.m_grid.GetZ(10, 14), 0.003 * (14.242 - 14) / 4.242, 1e-5);
  EXPECT_EQ(pyramid.m_grid.GetZ(10, 15), kSpreadEmpty);
  EXPECT_EQ(pyramid.m_grid.GetZ(10, 9), kSpreadEmpty);
}

TEST(ZmElementsTest, SelectionCopiesAreTurnedAndMovedAndAnEmptySelectionAddsNothing) {
  // A 4 x 2 mm plateau 1.5 mm high, its origin height 0.5 mm: copies stand 1 mm above their
  // placement.
  ZmVectoriel selection;
  std::vector<float> heights(5 * 3, 0.0015f);
  selection.Init(5, 3, 0.004, 0.002, 0.1, 0.2, 0.0005, heights.data());
  for (double angle : {0.0, 90.0}) {
    ZmVectoriel map;
    SpreadPlate(map);
    ZmSpreader engine;
    engine.SetHeightMap(&map);
    engine.SetSeed(1);
    engine.SetOrientation(false, false, false, 30, 0);
    engine.SetRangeX(angle * kSpreadRad, 0);
    engine.SetTotal(1);
    engine.SpreadSelection(1, selection);  // the first copy on the centre (10, 10) mm
    int cols = 0, rows = 0;
    for (int c = 0; c < 21; ++c) cols += map.m_grid.GetZ(c, 10) != kSpreadEmpty;
    for (int r = 0; r < 21; ++r) rows += map.m_grid.GetZ(10, r) != kSpreadEmpty;
    EXPECT_FLOAT_EQ(map.m_grid.GetZ(10, 10), 0.001f) << angle;
    EXPECT_EQ(cols, angle == 0 ? 5 : 3) << angle;
    EXPECT_EQ(rows, angle == 0 ? 3 : 5) << angle;
  }
  ZmVectoriel empty, map;
  empty.Init(4, 3, 0.003, 0.002, 0, 0, 0);
  SpreadPlate(map);
  ZmSpreader engine;
  engine.SetHeightMap(&map);
  engine.SetOrientation(false, false, false, 30, 0);
  engine.SetTotal(5);
  engine.SpreadSelection(5, empty);
  for (int k = 0; k < 21 * 21; ++k) EXPECT_EQ(map.GetCells()[k], kSpreadEmpty);
}

}  // namespace
