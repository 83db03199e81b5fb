#include "relief/compute/zmsweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "relief/grid/zmvectoriel.h"

namespace {

constexpr float kSweepTestEmpty = ZmGrid::kEmpty;

std::vector<GxVector3> SweepTestHalfDisc(double radius, int segments) {
  std::vector<GxVector3> pts;
  for (int i = 0; i <= segments; ++i) {
    const double a = 3.14159265358979323846 * (1.0 - static_cast<double>(i) / segments);
    pts.emplace_back(radius + radius * std::cos(a), radius * std::sin(a), 0.0);
  }
  return pts;
}

ZmSweepCurve SweepTestCurve(std::vector<GxVector3> pts, bool closed = false) {
  ZmSweepCurve c;
  c.SetPoints(static_cast<int>(pts.size()), pts.data());
  c.SetClosed(closed);
  return c;
}

ZmSweepSection SweepTestSection(const std::vector<GxVector3>& a, const std::vector<GxVector3>& b) {
  ZmSweepSection s;
  s.SetCurves(static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
  return s;
}

// A map over [x0, x0 + sx] x [y0, y0 + sy] with the given pitch, all empty.
ZmVectoriel SweepTestMap(double x0, double y0, double sx, double sy, double pitch) {
  ZmVectoriel m;
  const int nx = static_cast<int>(std::lround(sx / pitch)) + 1;
  const int ny = static_cast<int>(std::lround(sy / pitch)) + 1;
  m.Init(nx, ny, sx, sy, x0, y0, 0.0);
  return m;
}

float SweepTestAt(const ZmVectoriel& m, double x, double y) {
  const int c = static_cast<int>(std::lround((x - m.GetOriginX()) / m.m_pitchX));
  const int r = static_cast<int>(std::lround((y - m.GetOriginY()) / m.m_pitchY));
  return m.m_grid.GetZ(c, r);
}

// ---------------------------------------------------------------- curves and sections

TEST(ZmSweepCurveTest, EvaluateRunsOverTheVertexIndices) {
  // Uneven vertices: the parameter follows the index, not the length.
  const ZmSweepCurve c = SweepTestCurve({{0, 0, 0}, {1, 0, 0}, {5, 2, 0}});
  const struct {
    double s, x, y;
  } cases[] = {{0.0, 0, 0}, {-1.0, 0, 0}, {0.5, 1, 0}, {0.25, 0.5, 0}, {0.75, 3, 1}, {1.0, 5, 2}, {7.0, 5, 2}};
  for (const auto& k : cases) {
    const GxVector3 p = c.Evaluate(k.s);
    EXPECT_NEAR(p[0], k.x, 1e-12) << k.s;
    EXPECT_NEAR(p[1], k.y, 1e-12) << k.s;
  }
}

TEST(ZmSweepCurveTest, PointAtXFindsVerticesInterpolatesAndExtrapolates) {
  const ZmSweepCurve c = SweepTestCurve({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {4, 0, 0}, {5, 1, 0}});
  const struct {
    double x, y;
  } cases[] = {{0, 0}, {1, 2}, {0.5, 1}, {3, 1}, {4, 0}, {4.5, 0.5}, {5, 1}, {6, 2}, {-1, -2}};
  for (const auto& k : cases) EXPECT_NEAR(c.PointAtX(k.x)[1], k.y, 1e-12) << k.x;
  // On y, for a curve rising in y, the same search.
  const ZmSweepCurve r = SweepTestCurve({{3, 0, 0}, {5, 1, 0}, {5, 4, 0}});
  EXPECT_NEAR(r.PointAtY(0.5)[0], 4.0, 1e-12);
  EXPECT_NEAR(r.PointAtY(2.5)[0], 5.0, 1e-12);
}

TEST(ZmSweepCurveTest, ExtremesTakeTheFirstOccurrence) {
  const ZmSweepCurve c = SweepTestCurve({{0, 1, 0}, {1, 0, 0}, {2, 3, 0}, {3, 0, 0}, {4, 3, 0}});
  int lo = -5, hi = -5;
  EXPECT_EQ(c.GetMinY(lo), 0.0);
  EXPECT_EQ(c.GetMaxY(hi), 3.0);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 2);
  ZmSweepCurve empty;
  empty.GetMinY(lo);
  EXPECT_EQ(lo, -1);
}

TEST(ZmSweepCurveTest, FrameAveragesTheNormalsAndTakesTheIncomingDirectionOnAReversal) {
  // A right angle: the across vector is the bisector of the two left normals.
  const ZmSweepCurve corner = SweepTestCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  GxVector3 across, up;
  corner.GetFrame(1, across, up);
  EXPECT_NEAR(across[0], -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(across[1], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(up[2], 1.0, 1e-12);
  // Open ends: the left normal of the end segment.
  corner.GetFrame(2, across, up);
  EXPECT_NEAR(across[0], -1.0, 1e-12);
  // Turning back on itself: across is the incoming direction.
  const ZmSweepCurve back = SweepTestCurve({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  back.GetFrame(1, across, up);
  EXPECT_NEAR(across[0], 1.0, 1e-12);
  EXPECT_NEAR(across[1], 0.0, 1e-12);
  // A closed curve repeats its first point: vertex 0 looks back to count - 2.
  const ZmSweepCurve square = SweepTestCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, true);
  square.GetFrame(0, across, up);
  EXPECT_NEAR(across[0], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(across[1], std::sqrt(0.5), 1e-12);
  // A repeated vertex borrows its neighbour's direction instead of dividing by zero.
  const ZmSweepCurve repeated = SweepTestCurve({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  repeated.GetFrame(0, across, up);
  EXPECT_NEAR(across[1], 1.0, 1e-12);
  repeated.GetFrame(1, across, up);
  EXPECT_NEAR(across[1], 1.0, 1e-12);
}

TEST(ZmSweepSectionTest, NormalizeAnchorsAtTheLeftmostPointOrTheBoxCorner) {
  // The leftmost point is not the lowest: anchored there, the lower points get negative y.
  const std::vector<GxVector3> v = {{2, 3, 0}, {4, 1, 0}, {6, 5, 0}};
  ZmSweepSection s = SweepTestSection(v, v);
  s.Normalize(true, false);
  EXPECT_DOUBLE_EQ(s.GetWidth1(), 4.0);
  EXPECT_DOUBLE_EQ(s.GetHeight1(), 4.0);
  EXPECT_NEAR(s.GetCurve1()[0][1], 0.0, 1e-12);
  EXPECT_NEAR(s.GetCurve1()[1][0], 0.5, 1e-12);
  EXPECT_NEAR(s.GetCurve1()[1][1], -0.5, 1e-12);
  EXPECT_NEAR(s.GetCurve1()[2][1], 0.5, 1e-12);
  ZmSweepSection c = SweepTestSection(v, v);
  c.Normalize(false, true);
  EXPECT_NEAR(c.GetCurve1()[0][0], -0.5, 1e-12);
  EXPECT_NEAR(c.GetCurve1()[1][1], 0.0, 1e-12);
  EXPECT_NEAR(c.GetCurve1()[2][1], 1.0, 1e-12);
  // A flat section has height 1 and every point at y 0.
  const std::vector<GxVector3> flat = {{0, 2, 0}, {3, 2, 0}};
  ZmSweepSection f = SweepTestSection(flat, flat);
  f.Normalize(true, false);
  EXPECT_EQ(f.GetHeight1(), 1.0);
  EXPECT_EQ(f.GetCurve1()[1][1], 0.0);
  // Closed: the first point is appended to each curve.
  ZmSweepSection closed = SweepTestSection(v, v);
  closed.SetClosed(true);
  closed.Normalize(true, false);
  EXPECT_EQ(closed.GetCount1(), 4);
  EXPECT_EQ(closed.GetCount2(), 4);
}

TEST(ZmSweepSectionTest, PlacementsLandTheSectionInSpace) {
  const std::vector<GxVector3> v = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  ZmSweepSection s = SweepTestSection(v, v);
  s.Normalize(true, false);
  GxVector3 p0, p1;
  // Between two points: x = 1 lands on the second one, height the section's own (1).
  s.PlaceBetween({0, 0, 1}, {0, 4, 1}, 99.0, false);
  s.EvaluateIndex(1, p0, p1);
  EXPECT_NEAR(p0[1], 2.0, 1e-12);
  EXPECT_NEAR(p0[2], 2.0, 1e-12);
  EXPECT_NEAR(p1[1], 4.0, 1e-12);
  // Coincident points: every point on the vertical through them.
  s.PlaceBetween({3, 3, 0}, {3, 3, 0}, 0.0, false);
  s.EvaluateIndex(0, p0, p1);
  EXPECT_EQ(p1[0], 3.0);
  EXPECT_EQ(p1[1], 3.0);
  EXPECT_NEAR(p1[2], 1.0, 1e-12);
  // On one rail the section spreads to the left of the direction over its own width (2),
  // mirrored from the far edge back.
  s.SetOneRail(true);
  s.PlaceAlong({0, 0, 0}, {1, 0, 0}, 0.0, 1.0, false);
  s.EvaluateIndex(1, p0, p1);
  EXPECT_NEAR(p0[1], 1.0, 1e-12);
  EXPECT_NEAR(p1[1], 2.0, 1e-12);
  s.PlaceAlong({0, 0, 0}, {1, 0, 0}, 0.0, 1.0, true);
  s.EvaluateIndex(0, p0, p1);
  EXPECT_NEAR(p0[1], 2.0, 1e-12);
  // A vertical direction has no left normal: no numbers that are not numbers.
  s.PlaceAlong({1, 1, 0}, {0, 0, 1}, 0.0, 1.0, false);
  s.EvaluateIndex(1, p0, p1);
  EXPECT_TRUE(std::isfinite(p1[0]) && std::isfinite(p1[1]) && std::isfinite(p1[2]));
}

TEST(ZmSweepSectionTest, OneCurveGivenTwiceIsTheSameWhateverTheBlend) {
  const std::vector<GxVector3> v = {{0, 0, 0}, {1, 2, 0}, {3, 1, 0}};
  ZmSweepSection s = SweepTestSection(v, v);
  s.Normalize(true, false);
  GxVector3 a0, a1, b0, b1;
  s.PlaceBetween({0, 0, 0}, {5, 0, 0}, 0.0, false);
  s.EvaluateAt(0.3, 0.7, a0, a1);
  s.SetT(0.8);
  s.PlaceBetween({0, 0, 0}, {5, 0, 0}, 0.0, false);
  s.EvaluateAt(0.3, 0.7, b0, b1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a0[k], b0[k], 1e-12);
    EXPECT_NEAR(a1[k], b1[k], 1e-12);
  }
}

TEST(ZmSweepSectionTest, AssignmentReusesTheArraysOfTheCopy) {
  const std::vector<GxVector3> v = SweepTestHalfDisc(1.0, 32);
  const ZmSweepSection s = SweepTestSection(v, v);
  ZmSweepSection w = s;
  const GxVector3* before = w.GetCurve1();
  for (int i = 0; i < 5; ++i) w = s;
  EXPECT_EQ(w.GetCurve1(), before);
  EXPECT_EQ(w.GetCount1(), 33);
}

// ---------------------------------------------------------------- along paths

// The analytic heights of a section extruded to the left of a rail along +x at y = railY, z = railZ.
struct SweepTestProfile {
  const char* name;
  std::vector<GxVector3> points;
  std::function<double(double)> height;  // height above the rail at distance d to its left
  double width;
};

std::vector<SweepTestProfile> SweepTestProfiles() {
  return {
      {"half disc", SweepTestHalfDisc(1.0, 256),
       [](double d) { return std::sqrt(std::max(0.0, 1.0 - (d - 1.0) * (d - 1.0))); }, 2.0},
      // A V-groove: the anchor is the leftmost point, so the groove runs below the rail's z.
      {"V-groove", {{0, 1, 0}, {1, 0, 0}, {2, 1, 0}}, [](double d) { return -std::min(d, 2.0 - d); }, 2.0},
  };
}

struct SweepTestMode {
  const char* name;
  std::function<void(ZmSweeper&, const ZmSweepCurve& rail, const ZmSweepCurve& rail2)> setUp;
  double shift;  // the band starts this far to the left of the rail (the tube is centred)
};

TEST(ZmSweeperTest, AStraightPathGivesTheExtrudedProfileInEveryMode) {
  const double railY = 0.5, railZ = 1.0;
  // Collinear intermediate vertices exercise the straight corners of the one-rail mode.
  const ZmSweepCurve rail =
      SweepTestCurve({{0, railY, railZ}, {1, railY, railZ}, {2.5, railY, railZ}, {3, railY, railZ}, {4, railY, railZ}});
  const ZmSweepCurve rail2 = SweepTestCurve({{0, railY + 2, railZ}, {4, railY + 2, railZ}});
  const SweepTestMode modes[] = {
      {"basic sharp", [](ZmSweeper& s, const ZmSweepCurve& r, const ZmSweepCurve&) { s.SetOneRail(r); }, 0.0},
      {"basic rounded",
       [](ZmSweeper& s, const ZmSweepCurve& r, const ZmSweepCurve&) {
         s.SetOneRail(r);
         s.SetCornerKinds(2, 2);
       },
       0.0},
      {"per segment",
       [](ZmSweeper& s, const ZmSweepCurve& r, const ZmSweepCurve&) {
         s.SetOneRail(r);
         s.SetCornerKinds(3, 3);
       },
       0.0},
      {"smooth",
       [](ZmSweeper& s, const ZmSweepCurve& r, const ZmSweepCurve&) {
         s.SetOneRail(r);
         s.SetCornerKinds(5, 5);
       },
       0.0},
      {"tube",
       [](ZmSweeper& s, const ZmSweepCurve& r, const ZmSweepCurve&) {
         s.SetOneRail(r);
         s.SetCornerKinds(4, 4);
       },
       -1.0},
      {"two rails", [](ZmSweeper& s, const ZmSweepCurve& r, const ZmSweepCurve& r2) { s.SetTwoRails(r, r2); }, 0.0},
  };
  for (const SweepTestProfile& profile : SweepTestProfiles()) {
    for (const SweepTestMode& mode : modes) {
      SCOPED_TRACE(std::string(profile.name) + ", " + mode.name);
      ZmVectoriel map = SweepTestMap(-1.0, -1.0, 6.0, 5.0, 0.05);
      ZmSweeper sweeper;
      sweeper.SetGrid(&map);
      mode.setUp(sweeper, rail, rail2);
      sweeper.SetSection(SweepTestSection(profile.points, profile.points));
      sweeper.Run();
      const double y0 = railY + mode.shift;
      for (double x = 0.0; x <= 4.0 + 1e-9; x += 0.35) {
        for (double d = 0.05; d < profile.width - 0.01; d += 0.15) {
          const float z = SweepTestAt(map, x, y0 + d);
          ASSERT_NE(z, kSweepTestEmpty) << x << " " << d;
          EXPECT_NEAR(z, railZ + profile.height(d), 2e-4) << x << " " << d;
        }
        // Nothing beside the band.
        EXPECT_EQ(SweepTestAt(map, x, y0 - 0.1), kSweepTestEmpty) << x;
        EXPECT_EQ(SweepTestAt(map, x, y0 + profile.width + 0.1), kSweepTestEmpty) << x;
      }
      // Nor beyond the path's ends.
      EXPECT_EQ(SweepTestAt(map, -0.1, y0 + 1.0), kSweepTestEmpty);
      EXPECT_EQ(SweepTestAt(map, 4.1, y0 + 1.0), kSweepTestEmpty);
    }
  }
}

TEST(ZmSweeperTest, ASweepKeepsTheHigherOfTheReliefAndTheNewSurface) {
  ZmVectoriel map = SweepTestMap(-1.0, -1.0, 6.0, 4.0, 0.05);
  for (int i = 0; i < map.m_grid.m_nx * map.m_grid.m_ny; ++i) map.GetCells()[i] = 0.5f;
  const std::vector<GxVector3> disc = SweepTestHalfDisc(1.0, 128);
  ZmSweeper sweeper;
  sweeper.SetGrid(&map);
  sweeper.SetOneRail(SweepTestCurve({{0, 0, 0}, {4, 0, 0}}));
  sweeper.SetSection(SweepTestSection(disc, disc));
  sweeper.Run();
  EXPECT_NEAR(SweepTestAt(map, 2.0, 1.0), 1.0, 1e-3);    // the top of the half disc
  EXPECT_FLOAT_EQ(SweepTestAt(map, 2.0, 0.05), 0.5f);    // the disc is lower there
  EXPECT_FLOAT_EQ(SweepTestAt(map, 2.0, -0.5), 0.5f);    // outside the band
}

TEST(ZmSweeperTest, TwoProfilesBlendFromTheFirstAtTheStartToTheSecondAtTheEnd) {
  // The second curve has another count (evaluated by parameter) and three times the height.
  const std::vector<GxVector3> first = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  const std::vector<GxVector3> second = {{0, 0, 0}, {0.5, 1.5, 0}, {1, 3, 0}, {1.5, 1.5, 0}, {2, 0, 0}};
  ZmVectoriel map = SweepTestMap(-1.0, -1.0, 6.0, 4.0, 0.05);
  ZmSweeper sweeper;
  sweeper.SetGrid(&map);
  sweeper.SetTwoRails(SweepTestCurve({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}), SweepTestCurve({{0, 2, 0}, {4, 2, 0}}));
  sweeper.SetSection(SweepTestSection(first, second));
  sweeper.Run();
  EXPECT_NEAR(SweepTestAt(map, 0.0, 1.0), 1.0, 1e-5);
  EXPECT_NEAR(SweepTestAt(map, 2.0, 1.0), 2.0, 1e-5);
  EXPECT_NEAR(SweepTestAt(map, 4.0, 1.0), 3.0, 1e-5);
  EXPECT_NEAR(SweepTestAt(map, 4.0, 0.5), 1.5, 1e-5);
}

TEST(ZmSweeperTest, TheCompressionCurveSetsTheHeightAlongThePath) {
  const std::vector<GxVector3> ridge = {{0, 0, 0}, {1, 5, 0}, {2, 0, 0}};
  const struct {
    double offset;
    double zStart, zMiddle, zEnd;
  } cases[] = {{0.0, 0.0, 1.0, 2.0}, {0.5, -0.5, 0.5, 1.5}};
  for (const auto& k : cases) {
    ZmVectoriel map = SweepTestMap(-1.0, -1.0, 6.0, 4.0, 0.05);
    ZmSweeper sweeper;
    sweeper.SetGrid(&map);
    sweeper.SetOneRail(SweepTestCurve({{0, 0, 0}, {4, 0, 0}}));
    sweeper.SetSection(SweepTestSection(ridge, ridge));
    // Rising linearly by 2 over a curve drawn anywhere: the section's own height (5) no longer counts.
    sweeper.SetCompression(SweepTestCurve({{10, 7, 0}, {30, 9, 0}}), k.offset);
    sweeper.Run();
    EXPECT_NEAR(SweepTestAt(map, 0.0, 1.0), k.zStart, 1e-5) << k.offset;
    EXPECT_NEAR(SweepTestAt(map, 2.0, 1.0), k.zMiddle, 1e-5) << k.offset;
    EXPECT_NEAR(SweepTestAt(map, 4.0, 1.0), k.zEnd, 1e-5) << k.offset;
  }
}

// A flat section of width 1 at height 1 along a rail with one turn; which cells of the corner
// region are filled tells the corner kind.
struct SweepTestCorner {
  double x, y;
  bool filled[4];  // for kinds 0 sharp, 1 bevelled, 2 rounded, 3 none
};

void SweepTestCorners(const std::vector<GxVector3>& railPoints, const std::vector<SweepTestCorner>& probes,
                      bool innerSide) {
  const std::vector<GxVector3> flat = {{0, 0, 0}, {1, 0, 0}};
  for (int kind = 0; kind < 4; ++kind) {
    if (innerSide && kind == 3) continue;
    SCOPED_TRACE(kind);
    ZmVectoriel map = SweepTestMap(-1.0, -3.0, 5.0, 5.0, 0.05);
    ZmSweeper sweeper;
    sweeper.SetGrid(&map);
    sweeper.SetOneRail(SweepTestCurve(railPoints));
    sweeper.SetCornerKinds(innerSide ? 0 : kind, innerSide ? kind : 0);
    sweeper.SetSection(SweepTestSection(flat, flat));
    sweeper.Run();
    for (const SweepTestCorner& p : probes) {
      const float z = SweepTestAt(map, p.x, p.y);
      if (p.filled[kind])
        EXPECT_NEAR(z, 1.0, 1e-6) << p.x << " " << p.y;
      else
        EXPECT_EQ(z, kSweepTestEmpty) << p.x << " " << p.y;
    }
    // The straight parts are there in every case.
    EXPECT_NEAR(SweepTestAt(map, 1.0, 0.5), 1.0, 1e-6);
  }
}

TEST(ZmSweeperTest, TheExteriorKindShapesTheOutsideOfARightTurn) {
  // (0,0) -> (2,0) -> (2,-2): the section lies to the left, so the wedge opens at (2,0) towards
  // (3,1), where the far edges of the two segments meet with the sharp kind.
  SweepTestCorners({{0, 0, 1}, {2, 0, 1}, {2, -2, 1}},
                   {{2.4, 0.3, {true, true, true, false}},
                    {2.6, 0.55, {true, false, true, false}},
                    {2.9, 0.8, {true, false, false, false}},
                    {2.5, -1.0, {true, true, true, true}}},
                   false);
}

TEST(ZmSweeperTest, TheInnerKindShapesTheRailSideOfALeftTurn) {
  // (0,0) -> (2,0) -> (2,2): the section lies inside the turn, its far edges meet at (1,1) and
  // the rail side sweeps round the square [1,2] x [0,1] about that point.
  SweepTestCorners({{0, 0, 1}, {2, 0, 1}, {2, 2, 1}},
                   {{1.9, 0.05, {true, false, false, false}},
                    {1.6, 0.35, {true, false, true, false}},
                    {1.3, 0.6, {true, true, true, false}},
                    {1.5, 1.5, {true, true, true, false}}},
                   true);
}

TEST(ZmSweeperTest, AClosedRailIsSweptAllRound) {
  // A square rail run anticlockwise: the section lies inside, every side is covered.
  const std::vector<GxVector3> flat = {{0, 0, 0}, {0.5, 0, 0}};
  ZmVectoriel map = SweepTestMap(-1.0, -1.0, 5.0, 5.0, 0.05);
  ZmSweeper sweeper;
  sweeper.SetGrid(&map);
  sweeper.SetOneRail(SweepTestCurve({{0, 0, 1}, {3, 0, 1}, {3, 3, 1}, {0, 3, 1}, {0, 0, 1}}, true));
  sweeper.SetSection(SweepTestSection(flat, flat));
  sweeper.Run();
  for (const auto& p : std::vector<std::pair<double, double>>{{1.5, 0.25}, {2.75, 1.5}, {1.5, 2.75}, {0.25, 1.5},
                                                              {0.1, 0.1}, {2.9, 2.9}, {0.45, 0.05}})
    EXPECT_NEAR(SweepTestAt(map, p.first, p.second), 1.0, 1e-6) << p.first << " " << p.second;
  EXPECT_EQ(SweepTestAt(map, 1.5, 1.5), kSweepTestEmpty);
  EXPECT_EQ(SweepTestAt(map, 1.5, -0.1), kSweepTestEmpty);
}

TEST(ZmSweeperTest, InputThatCannotBeSweptLeavesTheGridAsItWas) {
  const std::vector<GxVector3> ridge = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  const std::vector<GxVector3> upright = {{1, 0, 0}, {1, 1, 0}};  // no width to normalise by
  const ZmSweepCurve rail = SweepTestCurve({{0, 0, 0}, {4, 0, 0}});
  const struct {
    const char* name;
    std::vector<GxVector3> section;
    ZmSweepCurve rail;
    bool compression;
    ZmSweepCurve compressionCurve;
  } cases[] = {
      {"section without width", upright, rail, false, {}},
      {"one rail point", ridge, SweepTestCurve({{1, 1, 0}}), false, {}},
      {"repeated rail point", ridge, SweepTestCurve({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}), false, {}},
      {"compression without x extent", ridge, rail, true, SweepTestCurve({{2, 0, 0}, {2, 1, 0}})},
  };
  for (const auto& k : cases) {
    for (int kind : {0, 3, 4}) {
      ZmVectoriel map = SweepTestMap(-1.0, -1.0, 6.0, 4.0, 0.1);
      ZmSweeper sweeper;
      sweeper.SetGrid(&map);
      sweeper.SetOneRail(k.rail);
      sweeper.SetCornerKinds(kind, kind);
      sweeper.SetSection(SweepTestSection(k.section, k.section));
      if (k.compression) sweeper.SetCompression(k.compressionCurve, 0.0);
      sweeper.Run();
      for (int i = 0; i < map.m_grid.m_nx * map.m_grid.m_ny; ++i)
        ASSERT_EQ(map.GetCells()[i], kSweepTestEmpty) << k.name << " kind " << kind;
    }
  }
}

// ---------------------------------------------------------------- fit between two views

ZmSweepCurve SweepTestRectangle(double x0, double y0, double x1, double y1) {
  return SweepTestCurve({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}}, true);
}

TEST(ZmFitSweeperTest, RectangularViewsAndAHalfDiscGiveAHalfCylinder) {
  const std::vector<GxVector3> disc = SweepTestHalfDisc(1.0, 256);
  ZmVectoriel map = SweepTestMap(-1.0, -1.0, 4.0, 6.0, 0.05);
  ZmFitSweeper fit;
  fit.SetGrid(&map);
  // The lateral view stands anywhere in y (it is moved onto the top view); its x from the
  // marker (0.5) to 2.5 is the thickness 2; markerZ lifts everything by 0.25.
  fit.SetViews(SweepTestRectangle(0, 0, 2, 4), SweepTestRectangle(0.5, 10, 2.5, 14), 0.5, 0.25);
  fit.SetSection(SweepTestSection(disc, disc));
  ASSERT_EQ(fit.Run(), kZmFitDone);
  for (double y = 0.0; y <= 4.0 + 1e-9; y += 0.5)
    for (double x = 0.05; x < 1.99; x += 0.15) {
      const double expected = 0.25 + 2.0 * std::sqrt(std::max(0.0, 1.0 - (x - 1.0) * (x - 1.0)));
      EXPECT_NEAR(SweepTestAt(map, x, y), expected, 1e-3) << x << " " << y;
    }
  EXPECT_EQ(SweepTestAt(map, 1.0, 4.1), kSweepTestEmpty);
  EXPECT_EQ(SweepTestAt(map, 2.1, 2.0), kSweepTestEmpty);
}

TEST(ZmFitSweeperTest, TheOutlinesShapeTheSectionAtEveryLevel) {
  // A top view narrowing linearly from x 0..2 at y 0 to 0.5..1.5 at y 4, a lateral view whose
  // thickness falls from 2 to 1: a ridge section follows both.
  const std::vector<GxVector3> ridge = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  const ZmSweepCurve top = SweepTestCurve({{0, 0, 0}, {2, 0, 0}, {1.5, 4, 0}, {0.5, 4, 0}, {0, 0, 0}}, true);
  const ZmSweepCurve lateral = SweepTestCurve({{0, 0, 0}, {2, 0, 0}, {1, 4, 0}, {0, 4, 0}, {0, 0, 0}}, true);
  ZmVectoriel map = SweepTestMap(-1.0, -1.0, 4.0, 6.0, 0.05);
  ZmFitSweeper fit;
  fit.SetGrid(&map);
  fit.SetViews(top, lateral, 0.0, 0.0);
  fit.SetSection(SweepTestSection(ridge, ridge));
  ASSERT_EQ(fit.Run(), kZmFitDone);
  EXPECT_NEAR(SweepTestAt(map, 1.0, 0.0), 2.0, 1e-5);
  EXPECT_NEAR(SweepTestAt(map, 1.0, 2.0), 1.5, 1e-5);
  EXPECT_NEAR(SweepTestAt(map, 1.0, 4.0), 1.0, 1e-5);
  // At y 2 the top view spans 0.25..1.75 and the ridge stands 1.5 high: 0.3 in, 0.6 up.
  EXPECT_NEAR(SweepTestAt(map, 0.55, 2.0), 0.6, 1e-5);
  EXPECT_EQ(SweepTestAt(map, 0.15, 2.0), kSweepTestEmpty);
}

TEST(ZmFitSweeperTest, ViewsThatCannotBeFittedAreRefusedAndNothingIsDrawn) {
  const std::vector<GxVector3> ridge = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  const std::vector<GxVector3> upright = {{1, 0, 0}, {1, 1, 0}};
  // Going down and up again on its left side.
  const ZmSweepCurve notched =
      SweepTestCurve({{0, 0, 0}, {2, 0, 0}, {2, 4, 0}, {0, 4, 0}, {0, 3, 0}, {0.5, 1, 0}, {0.5, 2, 0}, {0, 0, 0}}, true);
  const ZmSweepCurve flat = SweepTestCurve({{0, 1, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  const ZmSweepCurve lat4 = SweepTestRectangle(0, 0, 1, 4);
  const struct {
    const char* name;
    ZmSweepCurve top, lateral;
    std::vector<GxVector3> section;
    int code;
  } cases[] = {
      {"top 0.5 % taller", SweepTestRectangle(0, 0, 2, 4.02), lat4, ridge, kZmFitDone},
      {"top 2 % taller", SweepTestRectangle(0, 0, 2, 4.08), lat4, ridge, kZmFitHeightsDiffer},
      {"lateral taller", SweepTestRectangle(0, 0, 2, 4), SweepTestRectangle(0, 0, 1, 5), ridge, kZmFitDone},
      {"notched top", notched, lat4, ridge, kZmFitBadTop},
      {"notched lateral", SweepTestRectangle(0, 0, 2, 4), notched, ridge, kZmFitBadLateral},
      {"flat top", flat, lat4, ridge, kZmFitBadTop},
      {"flat lateral", SweepTestRectangle(0, 0, 2, 4), flat, ridge, kZmFitBadLateral},
      {"section without width", SweepTestRectangle(0, 0, 2, 4), lat4, upright, kZmFitBadSection},
  };
  for (const auto& k : cases) {
    ZmVectoriel map = SweepTestMap(-1.0, -1.0, 4.0, 7.0, 0.1);
    ZmFitSweeper fit;
    fit.SetGrid(&map);
    fit.SetViews(k.top, k.lateral, 0.0, 0.0);
    fit.SetSection(SweepTestSection(k.section, k.section));
    EXPECT_EQ(fit.Run(), k.code) << k.name;
    bool drawn = false;
    for (int i = 0; i < map.m_grid.m_nx * map.m_grid.m_ny; ++i) drawn |= map.GetCells()[i] != kSweepTestEmpty;
    EXPECT_EQ(drawn, k.code == kZmFitDone) << k.name;
  }
}

TEST(ZmFitSweeperTest, SplittingCutsAFlatBottomAndTopAtTheirEnds) {
  ZmSweepCurve a, b;
  ASSERT_TRUE(ZmFitSweeper::SplitView(SweepTestRectangle(1, 2, 3, 6), a, b));
  // Each chain rises from the bottom to the top edge, normalised in y, x kept.
  ASSERT_EQ(a.GetCount(), 2);
  ASSERT_EQ(b.GetCount(), 2);
  EXPECT_EQ(a.GetPoint(0)[1], 0.0);
  EXPECT_EQ(a.GetPoint(1)[1], 1.0);
  EXPECT_EQ(a.GetPoint(0)[0] + b.GetPoint(0)[0], 4.0);
  EXPECT_EQ(std::fabs(a.GetPoint(1)[0] - b.GetPoint(1)[0]), 2.0);
}

}  // namespace
