// The relief object: its record (validity, height ranges, node normals), the cell walk and its
// hit rules, and a rendered relief against values computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "relief/grid/zmvectoriel.h"
#include "rx/rxcamera.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxpreframe.h"
#include "rx/rxrelief.h"
#include "rx/rxscene.h"
#include "rx/tests/rxtestsupport.h"

namespace {

// nx x ny nodes at unit spacing from the origin, heights from a function.
template <class F>
void RxReliefGrid(ZmVectoriel& map, int nx, int ny, F height) {
  std::vector<float> z(static_cast<size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) z[i + j * nx] = height(i, j);
  map.Init(nx, ny, nx - 1, ny - 1, 0, 0, 0, z.data());
}

TEST(RxReliefRecord, ValidityRangesAndNormals) {
  ZmVectoriel map;
  RxReliefGrid(map, 5, 4, [](int i, int j) { return (i == 2 && j == 2) ? 1e30f : 3.0f; });
  RxRilvanGrid g;
  g.Build(&map);
  // The missing node makes the four cells around it invalid.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) {
      const bool around = (i == 1 || i == 2) && (j == 1 || j == 2);
      EXPECT_EQ(g.IsCellValid(i, j), !around) << i << "," << j;
    }
  EXPECT_FALSE(g.IsCellValid(4, 0));  // last column holds no cell
  EXPECT_FLOAT_EQ(g.GetCellLow(0, 0), 3.0f - 1e-6f);
  EXPECT_FLOAT_EQ(g.GetCellHigh(0, 0), 3.0f + 1e-6f);
  EXPECT_EQ(g.GetCellLow(1, 1), 1e30f);
  GxVector3 n;
  EXPECT_FALSE(g.GetNodeNormal(0, 0, n));  // grid corner: two neighbours
  ASSERT_TRUE(g.GetNodeNormal(1, 0, n));   // edge node: inner quadrants
  EXPECT_NEAR(n[2], 1, 1e-6);
  ASSERT_TRUE(g.GetNodeNormal(1, 1, n));
  EXPECT_NEAR(n[2], 1, 1e-6);
  EXPECT_FALSE(g.GetNodeNormal(2, 2, n));
  // (2, 1) lost its +y neighbour and still has three.
  EXPECT_TRUE(g.GetNodeNormal(2, 1, n));

  ZmVectoriel slope;
  RxReliefGrid(slope, 4, 4, [](int i, int) { return 0.5f * i; });
  RxRilvanGrid s;
  s.Build(&slope);
  ASSERT_TRUE(s.GetNodeNormal(1, 1, n));
  GxVector3 expected(-0.5, 0, 1);
  expected.Normalize();
  EXPECT_NEAR(n[0], expected[0], 1e-6);
  EXPECT_NEAR(n[2], expected[2], 1e-6);
}

class RxReliefWalk : public ::testing::Test {
 protected:
  RxMaterialUVMap* Hit(const GxVector3& o, const GxVector3& d, double& dist) {
    dist = 1e30;
    return static_cast<RxMaterialUVMap*>(obj.GetIntersectionNearestThan(RxRayon(o, d), dist));
  }
  void Make(int nx, int ny, float (*h)(int, int)) {
    RxReliefGrid(map, nx, ny, h);
    obj.Init(&map, &white);
    obj.BeginIntersection();
  }
  ZmVectoriel map;
  RxMaterialPhong white;
  RxObjet3DRilvan obj;
};

TEST_F(RxReliefWalk, VerticalRaysUseTheBilinearSurface) {
  // One cell, corners 0, 0, 0, 4: the triangles give 2 at the cell centre (on the diagonal), the
  // bilinear surface 1.
  Make(2, 2, [](int i, int j) { return (i == 1 && j == 1) ? 4.0f : 0.0f; });
  double dist = 0;
  RxMaterialUVMap* m = Hit(GxVector3(0.5, 0.5, 10), GxVector3(0, 0, -1), dist);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(m->GetPositionOfMaterial()[2], 1.0, 1e-9);
  EXPECT_NEAR(dist, 9.0, 1e-9);
  double u = 0, v = 0;
  m->GetPosUV(u, v);
  EXPECT_NEAR(u, 0.5, 1e-12);
  EXPECT_NEAR(v, 0.5, 1e-12);
  // Straight up from just above the surface (a shadow ray toward a light overhead) is no hit;
  // from below the surface it is.
  EXPECT_FALSE(obj.IsIntersection(RxRayon(GxVector3(0.25, 0.75, 1.0 + 1e-6), GxVector3(0, 0, 1))));
  EXPECT_TRUE(obj.IsIntersection(RxRayon(GxVector3(0.25, 0.75, -1), GxVector3(0, 0, 1))));
  // Corner nodes have no normals: the normal of the triangle (0,0,0), (1,0,0), (1,1,4) stands in,
  // never the (1, 1, 1) of the missing-normal marker.
  const GxVector3& n = m->GetNormale();
  const double k = 1 / std::sqrt(17.0);
  EXPECT_NEAR(n[0], 0, 1e-9);
  EXPECT_NEAR(n[1], -4 * k, 1e-9);
  EXPECT_NEAR(n[2], k, 1e-9);
}

TEST_F(RxReliefWalk, InvalidCellsMissAndHolesLetRaysThrough) {
  Make(4, 4, [](int i, int j) { return (i == 1 && j == 1) ? 1e30f : 1.0f; });
  double dist = 0;
  EXPECT_EQ(Hit(GxVector3(1.5, 1.5, 10), GxVector3(0, 0, -1), dist), nullptr);
  EXPECT_NE(Hit(GxVector3(2.5, 2.5, 10), GxVector3(0, 0, -1), dist), nullptr);
  EXPECT_FALSE(obj.IsIntersection(RxRayon(GxVector3(0.5, 0.5, 10), GxVector3(0, 0, -1))));
}

TEST_F(RxReliefWalk, APlaneWithHolesKeepsItsNormalInEveryCellAroundThemAndAtTheCorners) {
  // A tilted plane with two holes, one inside and one on the border: nodes beside them and the
  // grid's corners lack some neighbours, yet every cell that can be hit must give the plane's
  // own normal (no missing-normal marker may enter the interpolation).
  Make(7, 6, [](int i, int j) {
    if ((i == 2 && j == 2) || (i == 6 && j == 3)) return 1e30f;
    return 0.25f * i + 0.5f * j;
  });
  GxVector3 plane(-0.25, -0.5, 1);
  plane.Normalize();
  int hits = 0;
  for (double y = 0.05; y < 5; y += 0.3)
    for (double x = 0.05; x < 6; x += 0.3) {
      double dist = 0;
      RxMaterialUVMap* m = Hit(GxVector3(x, y, 20), GxVector3(0, 0, -1), dist);
      if (!m) continue;
      ++hits;
      const GxVector3& n = m->GetNormale();
      ASSERT_NEAR(n[0], plane[0], 1e-6) << x << "," << y;
      ASSERT_NEAR(n[1], plane[1], 1e-6) << x << "," << y;
      ASSERT_NEAR(n[2], plane[2], 1e-6) << x << "," << y;
    }
  // 30 cells less the four around each hole (two of the border one's are outside the grid).
  EXPECT_GT(hits, 200);
}

TEST_F(RxReliefWalk, AFlatReliefIsHitFromAboveAndAslant) {
  // A relief just made is flat: its box has no height, and it must be hit all the same.
  Make(5, 5, [](int, int) { return 0.0f; });
  double dist = 0;
  RxMaterialUVMap* m = Hit(GxVector3(1.5, 2.5, 10), GxVector3(0, 0, -1), dist);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(dist, 10, 1e-6);
  EXPECT_NEAR(m->GetNormale()[2], 1, 1e-9);
  m = Hit(GxVector3(-3, 2.2, 5), GxVector3(1, 0.1, -1), dist);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(m->GetPositionOfMaterial()[0], 2, 1e-6);
  EXPECT_TRUE(obj.IsIntersection(RxRayon(GxVector3(1.5, 2.5, 10), GxVector3(0, 0, -1))));
}

TEST_F(RxReliefWalk, SlantedRaysHitTheTrianglesNearestFirst) {
  // A ridge at x = 5 in a flat field: a ray from the left meets the ridge's near side first.
  Make(11, 6, [](int i, int) { return i == 5 ? 3.0f : 0.0f; });
  struct {
    GxVector3 origin, dir;
    double x;  // expected hit x
  } cases[] = {
      {GxVector3(-1, 2.3, 2.5), GxVector3(1, 0.05, -0.05), 4.0 + 2.5 / 3.0},   // ridge's near slope
      {GxVector3(12, 2.7, 2.5), GxVector3(-1, -0.05, -0.05), 6.0 - 2.5 / 3.0},  // from the right
      {GxVector3(0.2, 0.3, 5), GxVector3(0.1, 0.2, -1), -1},                    // steep, onto the flat
  };
  for (const auto& c : cases) {
    double dist = 0;
    RxMaterialUVMap* m = Hit(c.origin, c.dir, dist);
    ASSERT_NE(m, nullptr);
    GxVector3 d = c.dir;
    d.Normalize();
    const GxVector3 p = m->GetPositionOfMaterial();
    if (c.x >= 0) {
      // The ray's height at the hit equals the ridge's slope there.
      const double expectedZ = 3.0 * (1.0 - std::fabs(p[0] - 5.0));
      EXPECT_NEAR(p[2], expectedZ, 1e-6);
      EXPECT_NEAR(p[0], c.x, 0.2);
    } else {
      EXPECT_NEAR(p[2], 0.0, 1e-9);
    }
    EXPECT_NEAR((c.origin + d * dist - p).Length(), 0.0, 1e-6);
  }
  // A ray above every cell's range misses.
  double dist = 0;
  EXPECT_EQ(Hit(GxVector3(-1, 2.5, 3.5), GxVector3(1, 0.1, 0), dist), nullptr);
}

TEST_F(RxReliefWalk, DiagonalAndLeftEdgeOwnership) {
  // Two cells in x with a fold: the hit on the shared edge x = 1 comes from the cell on the left,
  // and a hit on a diagonal from the second triangle (above the diagonal).
  Make(3, 2, [](int i, int j) { return static_cast<float>(i * 0.5 + j * 0.25); });
  RxRilvanGrid g;
  g.Build(&map);
  RxGridRay ray;
  ray.Init(GxVector3(1.0, 0.5, 5), GxVector3(1.0, 0.5, -5));
  GxVector3 p;
  EXPECT_FALSE(g.GetIntersectionInCell(1, 0, ray, p));  // left edge of cell 1 is not its own
  EXPECT_TRUE(g.GetIntersectionInCell(0, 0, ray, p));
  EXPECT_NEAR(p[2], 0.5 + 0.125, 1e-9);
  // On the diagonal of cell 0: the first triangle rejects (its e2 edge), the second takes it.
  GxVector3 c(0, 0, 0), e1(1, 0, 0.5), diag(1, 1, 0.75), e01(0, 1, 0.25);
  RxGridRay down;
  down.Init(GxVector3(0.4, 0.4, 5), GxVector3(0.4, 0.4, -5));
  double t = 0;
  EXPECT_FALSE(GetIntersectionWithTriangle(c, e1, diag, down, t, p));
  EXPECT_TRUE(GetIntersectionWithTriangle(c, diag, e01, down, t, p));
}

TEST_F(RxReliefWalk, GridLinesAndFarEdges) {
  Make(6, 6, [](int i, int j) { return static_cast<float>(0.1 * i + 0.05 * j); });
  // Entering exactly on grid lines, and running along the far edge, stays inside the tables.
  const GxVector3 origins[] = {GxVector3(2, 3, 4), GxVector3(5, 5, 4), GxVector3(0, 5, 4), GxVector3(5, 0, 0.6)};
  const GxVector3 dirs[] = {GxVector3(1, 1, -2), GxVector3(-1, 0, -0.3), GxVector3(1, 0, -0.5), GxVector3(0, 1, -0.01)};
  for (int i = 0; i < 4; ++i) {
    double dist = 0;
    RxMaterialUVMap* m = Hit(origins[i], dirs[i], dist);
    if (!m) continue;
    const GxVector3 p = m->GetPositionOfMaterial();
    EXPECT_GE(p[0], -1e-9);
    EXPECT_LE(p[0], 5 + 1e-9);
    EXPECT_NEAR(p[2], 0.1 * p[0] + 0.05 * p[1], 0.02) << i;
  }
  // A single row has no cell.
  ZmVectoriel line;
  RxReliefGrid(line, 5, 1, [](int, int) { return 1.0f; });
  RxObjet3DRilvan flat;
  flat.Init(&line, &white);
  flat.BeginIntersection();
  EXPECT_FALSE(flat.IsIntersection(RxRayon(GxVector3(1, 0, 5), GxVector3(0, 0, -1))));
  flat.EndIntersection();
  flat.EndIntersection();
  // No height at all: box z 0..0 and nothing is hit.
  ZmVectoriel empty;
  RxReliefGrid(empty, 3, 3, [](int, int) { return 1e30f; });
  RxObjet3DRilvan none;
  none.Init(&empty, &white);
  EXPECT_EQ(none.GetLocalBox().m_min[2], 0.0);
  EXPECT_EQ(none.GetLocalBox().m_max[2], 0.0);
  none.BeginIntersection();
  EXPECT_FALSE(none.IsIntersection(RxRayon(GxVector3(1, 1, 5), GxVector3(0.1, 0, -1))));
}

// The nearest crossing ahead of the ray with any triangle of the grid's cells (1e30 for none),
// every triangle tested.
double RxBruteForceNearest(const ZmVectoriel& map, const RxRayon& ray) {
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  const float* z = map.GetCells();
  auto P = [&](int i, int j) { return GxVector3(i, j, z[i + j * nx]); };
  RxGridRay w;
  w.Init(ray.m_origin, ray.m_origin + ray.m_direction);
  double best = 1e30;
  for (int row = 0; row + 1 < ny; ++row)
    for (int col = 0; col + 1 < nx; ++col) {
      GxVector3 p;
      double t = 0;
      if (GetIntersectionWithTriangle(P(col, row), P(col + 1, row) - P(col, row), P(col + 1, row + 1) - P(col, row), w, t, p) && t > 1e-9)
        best = std::min(best, t);
      if (GetIntersectionWithTriangle(P(col, row), P(col + 1, row + 1) - P(col, row), P(col, row + 1) - P(col, row), w, t, p) && t > 1e-9)
        best = std::min(best, t);
    }
  return best;
}

float RxBumpyHeight(int i, int j) {
  return static_cast<float>(std::sin(i * 0.7) * std::cos(j * 0.5) + 0.3 * ((i * 7 + j * 3) % 5));
}

// A small repeatable source of numbers in [0, 1].
struct RxWalkRandom {
  unsigned seed = 12345;
  double operator()() {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65535.0;
  }
};

// The walk agrees with a brute-force test of every triangle on random rays over a bumpy grid.
TEST_F(RxReliefWalk, WalkAgreesWithEveryTriangle) {
  Make(17, 13, RxBumpyHeight);
  RxWalkRandom rnd;
  int hits = 0;
  for (int k = 0; k < 700; ++k) {
    GxVector3 o(rnd() * 24 - 4, rnd() * 20 - 4, 3 + rnd() * 3);
    GxVector3 target(rnd() * 16, rnd() * 12, rnd() * 1.5 - 0.5);
    // Past the first 400 rays: origins and targets on grid lines and on the far edges, and rays
    // running along an axis, where the cell indices are most easily off by one.
    if (k >= 400) {
      const int kind = k % 4;
      if (kind == 0) o[0] = target[0] = std::floor(target[0]);            // along a grid line x = i
      if (kind == 1) o[1] = target[1] = std::floor(target[1]);            // along a grid line y = j
      if (kind == 2) o[0] = target[0] = 16.0;                            // along the far edge
      if (kind == 3) { target[0] = std::floor(target[0]); target[1] = std::floor(target[1]); }  // onto a node
    }
    RxRayon ray(o, target - o);
    const double best = RxBruteForceNearest(map, ray);
    double dist = 1e30;
    RxMaterial* m = obj.GetIntersectionNearestThan(ray, dist);
    if (best < 1e29) {
      ++hits;
      ASSERT_NE(m, nullptr) << k;
      EXPECT_NEAR(dist, best, 1e-6) << k;
    } else {
      EXPECT_EQ(m, nullptr) << k;
    }
  }
  EXPECT_GT(hits, 350);
}

// Rays that start inside the relief's box, as shadow, reflected and refracted rays from a point
// of the surface do, in every direction: the walk finds the nearest crossing ahead, never one
// behind the origin, and a crossing behind the origin in a cell does not hide one ahead in it.
TEST_F(RxReliefWalk, RaysFromInsideTheBoxFindTheirNearestHit) {
  Make(17, 13, RxBumpyHeight);
  RxWalkRandom rnd;
  int hits = 0, misses = 0;
  for (int k = 0; k < 600; ++k) {
    const GxVector3 o(0.05 + rnd() * 15.9, 0.05 + rnd() * 11.9, -1.0 + rnd() * 3.2);
    GxVector3 d(rnd() * 2 - 1, rnd() * 2 - 1, rnd() * 2 - 1);
    if (d.Length() < 0.05) continue;
    RxRayon ray(o, d);
    const double best = RxBruteForceNearest(map, ray);
    double dist = 1e30;
    RxMaterial* m = obj.GetIntersectionNearestThan(ray, dist);
    if (best < 1e29) {
      ++hits;
      ASSERT_NE(m, nullptr) << k;
      EXPECT_NEAR(dist, best, 1e-6) << k;
      EXPECT_TRUE(obj.IsIntersection(ray)) << k;
    } else {
      ++misses;
      EXPECT_EQ(m, nullptr) << k << " at " << dist;
      EXPECT_FALSE(obj.IsIntersection(ray)) << k;
    }
  }
  EXPECT_GT(hits, 200);
  EXPECT_GT(misses, 50);
}

// A rendered relief: silhouette (the grid's footprint) and Phong shade at sampled pixels.
TEST(RxReliefRender, SilhouetteAndShade) {
  ZmVectoriel map;
  RxReliefGrid(map, 21, 21, [](int i, int j) {
    const double x = (i - 10) / 10.0, y = (j - 10) / 10.0;
    return static_cast<float>(2.0 * std::exp(-(x * x + y * y) * 2));
  });
  RxMaterialPhong white;
  RxObjet3DRilvan relief;
  relief.Init(&map, &white);
  RxScene scene;
  RxEnv env;
  scene.SetGestionnaireEnv(&env);
  scene.SetMilieu(1.0, ImgColor());
  scene.SetNbObject3D(1);
  scene.SetObject3D(0, &relief);
  RxLightUnidir sun;
  sun.Init(GxVector3(0, 0, -1), ImgColor(1.0f, 1.0f, 1.0f));
  scene.SetNbLight(1);
  scene.SetLight(0, &sun);
  RxCamera cam;
  cam.CreateCam(GxVector3(10, 10, 0), 16, 90, -90, 0, 10, 30, 80, 60);
  RxPreFrame* f = scene.Render(&cam);
  RxRilvanGrid g;
  g.Build(&map);
  int inside = 0, outside = 0;
  for (int y = 0; y < 60; y += 3)
    for (int x = 0; x < 80; x += 3) {
      const RxRayon ray = cam.GetRayFromPixel(x, y);
      GxVector3 p;
      ray.GetPointOfZ(0.0, p);
      const bool over = p[0] > 0.05 && p[0] < 19.95 && p[1] > 0.05 && p[1] < 19.95;
      const bool beyond = p[0] < -0.5 || p[0] > 20.5 || p[1] < -0.5 || p[1] > 20.5;
      if (beyond) {
        ++outside;
        EXPECT_EQ(f->GetIndexObject(x, y), 0xFFFFFFFFu) << x << "," << y;
      }
      if (!over) continue;
      ++inside;
      ASSERT_EQ(f->GetIndexObject(x, y), 0u) << x << "," << y;
      // The hit's shade from its normal, recomputed from the record at the hit point.
      const GxVector3 hit = ray.PosWithDelta(f->GetDepth(x, y));
      const int col = std::min(19, static_cast<int>(hit[0])), row = std::min(19, static_cast<int>(hit[1]));
      RxReliefHit h;
      g.SetHitFromPoint(hit, col, row, h);
      const double shade = RxTestDefaultPhong(h.normal, GxVector3(0, 0, 1), -ray.m_direction);
      EXPECT_NEAR(static_cast<int>(f->GetColor(x, y) & 0xFF), static_cast<int>(shade * 255), 2) << x << "," << y;
    }
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 20);
  delete f;
  scene.SetObject3D(0, nullptr);
  scene.SetLight(0, nullptr);
}

}  // namespace
