// The fractal texture: the noise, the layer counts and weights of the five kinds, the fill's
// sampling and rescale, and the reproducibility of a seed.
#include "relief/compute/zmfractal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "gx/gx.h"
#include "relief/grid/zmvectoriel.h"

namespace {

// Three cells of the default texture on the 12 x 9 map below.
constexpr double kStoneGolden[3] = {0.0028583167586475611, 0.0023682806640863419, 0.002572003984823823};

std::vector<float> FractalTestCells(const ZmFractalSettings& s, int nx = 12, int ny = 9) {
  ZmVectoriel map;
  map.Init(nx, ny, 0.02, 0.015, 0.0, 0.0, 0.0);
  ZmApplyFractal(map, s);
  return std::vector<float>(map.GetCells(), map.GetCells() + nx * ny);
}

TEST(ZmFractalNoise, VanishesOnTheLatticeAndIsContinuousAcrossIt) {
  ZmFractalSeed(140474);
  for (const GxVector3& p : {GxVector3(0, 0, 0), GxVector3(3, -7, 12), GxVector3(-255, 256, 1)})
    EXPECT_EQ(ZmNoise3(p), 0.0) << p[0] << " " << p[1] << " " << p[2];
  // Each side of a lattice plane, of an integer wrap of the 256-entry table and of the
  // negative half: the two values meet.
  for (const GxVector3& p : {GxVector3(1.0, 0.3, 0.7), GxVector3(0.4, 255.0, 0.2), GxVector3(0.6, 0.1, -3.0),
                             GxVector3(-0.0, 0.45, 0.55)}) {
    for (int axis = 0; axis < 3; ++axis) {
      GxVector3 a = p, b = p;
      a[axis] -= 1e-4;
      b[axis] += 1e-4;
      EXPECT_NEAR(ZmNoise3(a), ZmNoise3(b), 2e-3) << axis;
    }
  }
  double lowest = 0, highest = 0;
  for (int k = 0; k < 2000; ++k) {
    const double n = ZmNoise3(GxVector3(k * 0.137, k * 0.291 - 40, k * 0.053));
    lowest = std::fmin(lowest, n);
    highest = std::fmax(highest, n);
  }
  EXPECT_GE(lowest, -1.0);
  EXPECT_LE(highest, 1.0);
  EXPECT_LT(lowest, -0.2);  // it does vary
  EXPECT_GT(highest, 0.2);
}

TEST(ZmFractalNoise, TablesAreRedrawnAfterEverySeeding) {
  const GxVector3 p(0.3, 0.6, 0.2);
  ZmFractalSeed(1);
  const double one = ZmNoise3(p);
  ZmFractalSeed(2);
  const double two = ZmNoise3(p);
  std::srand(99);  // the C library's own sequence plays no part
  (void)std::rand();
  ZmFractalSeed(1);
  EXPECT_NE(one, two);
  EXPECT_EQ(ZmNoise3(p), one);
}

// Each kind's value at a point, and how many times it leaves the point scaled.
double EvaluateFractalKind(int kind, GxVector3& p, double H, double lac, double octaves, double offset, double gain) {
  switch (kind) {
    case 0: return ZmFbm(p, H, lac, octaves, true);
    case 1: return ZmMultifractal(p, H, lac, octaves, offset, true);
    case 2: return ZmHeteroTerrain(p, H, lac, octaves, offset, true);
    case 3: return ZmHybridMultifractal(p, H, lac, octaves, offset, true);
    default: return ZmRidgedMultifractal(p, H, lac, octaves, offset, gain, true);
  }
}

TEST(ZmFractalKinds, LayerCountsAndValuesFollowEachKindsRule) {
  ZmFractalSeed(140474);
  const GxVector3 p0(0.37, 0.81, 0.29);
  const double lac = 2.0, H = 0.5, offset = 0.3, gain = 0.5;
  auto N = [&](int k) { return ZmNoise3(p0 * std::pow(lac, k)); };
  auto w = [&](int k) { return std::pow(lac, -k * H); };
  struct Case {
    int kind;
    double octaves;
    int scalings;
    double expected;
  };
  // Whole octaves 3: layers 0..2 for the first two kinds, 0..3 for the others.
  const double fbm3 = N(0) * w(0) + N(1) * w(1) + N(2) * w(2);
  const double multi3 = offset * N(0) * offset * N(1) * offset * N(2);
  double hetero3 = offset + N(0);
  for (int k = 1; k <= 3; ++k) hetero3 += hetero3 * w(k) * (N(k) + offset);
  double hybrid3 = (N(0) + offset) * w(0), weight = hybrid3;
  for (int k = 1; k <= 3; ++k) {
    weight = std::fmin(weight, 1.0) * (N(k) + offset) * w(k);
    hybrid3 += weight;
  }
  double s = std::pow(offset - std::fabs(N(0)), 2), ridged3 = s;
  for (int k = 1; k <= 3; ++k) {
    s = std::pow(offset - std::fabs(N(k)), 2) * std::fmin(std::fmax(s * gain, 0.0), 1.0);
    ridged3 += s * w(k);
  }
  const Case cases[] = {
      {0, 3.0, 3, fbm3},
      {0, 3.5, 3, fbm3 + 0.5 * N(3) * w(3)},
      {0, 0.5, 0, 0.5 * N(0)},
      {1, 3.0, 3, multi3},
      {1, 0.5, 0, 1.0 + 0.5 * N(0)},
      {2, 3.0, 4, hetero3},
      {2, 3.25, 4, hetero3 + hetero3 * 0.25 * w(4) * (N(4) + offset)},
      {3, 3.0, 4, hybrid3},
      {3, 3.5, 4, hybrid3 + 0.5 * N(4) * w(4)},
      {4, 3.0, 3, ridged3},
      {4, 3.9, 3, ridged3},  // no part layer
      {4, 0.5, 0, std::pow(offset - std::fabs(N(0)), 2)},
  };
  for (const Case& c : cases) {
    GxVector3 p = p0;
    EXPECT_NEAR(EvaluateFractalKind(c.kind, p, H, lac, c.octaves, offset, gain), c.expected, 1e-6)
        << "kind " << c.kind << " octaves " << c.octaves;
    EXPECT_NEAR(p[0], p0[0] * std::pow(lac, c.scalings), 1e-12) << "kind " << c.kind << " octaves " << c.octaves;
  }
}

TEST(ZmFractalFill, FirstCellSamplesTheOriginAndUnknownKindsWriteNothing) {
  ZmFractalSeed(140474);
  ZmVectoriel map;
  map.Init(5, 4, 1.0, 1.0, 0.0, 0.0, 0.0);
  ZmFractalFill(map, kZmFractalErode, 0.5, 2.0, 3.2, 0.3, 0.5, 4.0, 4.0);
  EXPECT_EQ(map.m_grid.GetZ(0, 0), 0.0f);
  // Cell (i, j) samples (i X / nx, j Y / ny, (X + Y)(i + j) / (nx + ny)).
  GxVector3 p(3 * 4.0 / 5, 2 * 4.0 / 4, 8.0 * 5 / 9);
  EXPECT_FLOAT_EQ(map.m_grid.GetZ(3, 2), static_cast<float>(ZmFbm(p, 0.5, 2.0, 3.2, true)));
  ZmFractalFill(map, kZmFractalLinearWaves, 0.5, 2.0, 0.5, 0.3, 0.5, 4.0, 4.0);
  EXPECT_EQ(map.m_grid.GetZ(0, 0), 1.0f);
  ZmFractalFill(map, kZmFractalLinearWaves, 0.5, 2.0, 2.0, 0.3, 0.5, 4.0, 4.0);
  EXPECT_EQ(map.m_grid.GetZ(0, 0), 0.0f);

  ZmVectoriel untouched;
  untouched.Init(3, 3, 1.0, 1.0, 0.0, 0.0, 0.0);
  for (int kind : {-1, 5}) {
    ZmFractalFill(untouched, kind, 0.5, 2.0, 3.2, 0.3, 0.5, 4.0, 4.0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(untouched.GetCells()[k], ZmVectoriel::kEmpty) << kind;
  }
  ZmVectoriel none;  // a map without cells is left alone
  ZmFractalFill(none, kZmFractalStone, 0.5, 2.0, 3.2, 0.3, 0.5, 4.0, 4.0);
}

TEST(ZmFractalTexture, SpansZeroToTheTotalHeightForEveryKind) {
  for (int kind = 0; kind <= 4; ++kind) {
    ZmFractalSettings s;
    s.kind = kind;
    s.totalHeight = 0.003;
    const std::vector<float> cells = FractalTestCells(s);
    float lo = 1e30f, hi = -1e30f;
    for (float z : cells) lo = std::fmin(lo, z), hi = std::fmax(hi, z);
    EXPECT_EQ(lo, 0.0f) << kind;
    EXPECT_FLOAT_EQ(hi, 0.003f) << kind;
  }
  // Without evolution every cell samples the origin: a constant texture, all 0.
  ZmFractalSettings flat;
  flat.kind = kZmFractalErode;
  flat.evolutionX = flat.evolutionY = 0.0;
  for (float z : FractalTestCells(flat)) EXPECT_EQ(z, 0.0f);
}

TEST(ZmFractalTexture, TheHeightRatioShapesTheTextureAndTheTotalHeightOnlyScalesIt) {
  ZmFractalSettings low;
  low.totalHeight = 0.002;
  ZmFractalSettings high = low;
  high.totalHeight = 0.02;
  const std::vector<float> a = FractalTestCells(low), b = FractalTestCells(high);
  for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(b[k], 10.0f * a[k], 1e-6f) << k;

  ZmFractalSettings rougher = low;
  rougher.heightRatio = 0.1;
  const std::vector<float> c = FractalTestCells(rougher);
  double change = 0;
  for (size_t k = 0; k < a.size(); ++k) change += std::fabs(c[k] - a[k]);
  EXPECT_GT(change / a.size(), 1e-5);
}

TEST(ZmFractalTexture, ASeedGivesTheSameTextureEveryTimeAndOnEveryMachine) {
  const ZmFractalSettings s;  // the sheet's defaults: "Stone", seed 140474
  const std::vector<float> first = FractalTestCells(s);
  ZmFractalSettings other = s;
  other.seed = 140475;
  const std::vector<float> different = FractalTestCells(other);
  EXPECT_NE(first, different);
  EXPECT_EQ(FractalTestCells(s), first);
  // Values of this installation's generator, which every machine repeats.
  EXPECT_NEAR(first[1 + 12 * 1], kStoneGolden[0], 1e-9);
  EXPECT_NEAR(first[7 + 12 * 4], kStoneGolden[1], 1e-9);
  EXPECT_NEAR(first[11 + 12 * 8], kStoneGolden[2], 1e-9);
}

}  // namespace
