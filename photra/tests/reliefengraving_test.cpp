// The engraving stamp and the gouge: footprints of each section, the two profiles, the stamp's
// reference height and its carving and adding, and the channel the gouge leaves in the buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "imagelib/bmpfloat.h"
#include "photra/views/reliefengraving.h"

namespace {

std::unique_ptr<BmpFloat> EngravingGrid(int w, int h, const std::function<float(int, int)>& f) {
  auto grid = std::make_unique<BmpFloat>(w, h, 0.001 * w, 0.001 * h);
  float zmin = 1e30f, zmax = -1e30f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float z = f(x, y);
      grid->SetValue(x, y, z);
      if (z != kBmpEmptyHeight) zmin = std::min(zmin, z), zmax = std::max(zmax, z);
    }
  grid->SetZRange(zmin, zmax);
  return grid;
}

int EngravingCellsSet(const Bmp1& footprint) {
  int n = 0;
  for (int y = 0; y < footprint.GetHeight(); ++y)
    for (int x = 0; x < footprint.GetWidth(); ++x) n += footprint.GetPixel(x, y) ? 1 : 0;
  return n;
}

TEST(EngravingTool, FootprintOfEachSection) {
  struct Case {
    int section, diameter, cells;
  } cases[] = {
      {CEngravingTool::kDisc, 3, 5},   {CEngravingTool::kDisc, 4, 12},  {CEngravingTool::kDisc, 5, 13},
      {CEngravingTool::kSquare, 4, 16}, {CEngravingTool::kCross, 5, 9},  {CEngravingTool::kCross, 4, 7},
      {CEngravingTool::kFree, 6, 0},
  };
  for (const Case& c : cases) {
    CEngravingTool tool;
    tool.SetUp(0.0004f, 0.0004f, c.diameter);
    tool.BuildFootprint(c.section);
    EXPECT_EQ(EngravingCellsSet(tool.GetFootprint()), c.cells) << "section " << c.section << " d " << c.diameter;
  }
  CEngravingTool diamond;
  diamond.SetUp(0, 1, 5);
  diamond.BuildFootprint(CEngravingTool::kDiamond);
  const Bmp1& f = diamond.GetFootprint();
  EXPECT_TRUE(f.GetPixel(2, 2));
  EXPECT_TRUE(f.GetPixel(2, 0));
  EXPECT_FALSE(f.GetPixel(0, 0));
  EXPECT_FALSE(f.GetPixel(4, 4));
}

TEST(EngravingTool, RoundedAndConicalProfiles) {
  // Tool height equal to height: no plinth; the rim is 0 and the centre the tool height.
  CEngravingTool round;
  round.SetUp(0.5f, 0.5f, 5);
  EXPECT_FLOAT_EQ(round.GetProfile().GetValue(0, 0), 0.0f);
  // Centre of a 5-cell tool: c = 2.5, the cell (2, 2) lies at r = 0.707.
  const double r = std::sqrt(0.5);
  EXPECT_NEAR(round.GetProfile().GetValue(2, 2), std::sin(std::acos(2 * r / 5)) * 0.5, 1e-6);
  // A plinth of |T - height| under the dome.
  CEngravingTool raised;
  raised.SetUp(0.25f, 1.0f, 5);
  EXPECT_FLOAT_EQ(raised.GetProfile().GetValue(0, 0), 0.75f);
  EXPECT_NEAR(raised.GetProfile().GetValue(2, 2), 0.75 + std::sin(std::acos(2 * r / 5)), 1e-6);
  // Conical, base 2: m = max(|trunc(i - c)|, |trunc(j - c)|) - 1, the weight of T is h - m.
  CEngravingTool cone;
  cone.SetUp(0.0f, 1.0f, 8);
  cone.SetBase(2);
  cone.SetProfileKind(0);
  // h = 4, c = 4: cell (4, 4) has m = 0, value 4 T / 3; cell (0, 4) m = 3, value (3 D + T) / 3.
  EXPECT_FLOAT_EQ(cone.GetProfile().GetValue(4, 4), 4.0f / 3.0f);
  EXPECT_FLOAT_EQ(cone.GetProfile().GetValue(0, 4), (3.0f * 1.0f + 1.0f) / 3.0f);
}

TEST(EngravingTool, StampCarvesOnceAndAddsOnFlat) {
  auto relief = EngravingGrid(20, 20, [](int x, int) { return 1.0f + 0.01f * x; });
  auto buffer = EngravingGrid(20, 20, [](int, int) { return 0.0f; });
  CEngravingTool tool;
  tool.SetUp(0.1f, 0.1f, 5);
  tool.Stamp(10, 10, *relief, *buffer);
  // The lowest cell under the footprint is column 8 (the disc reaches x = 8 on row 10).
  const float reference = 1.0f + 0.01f * 8;
  const float centre = tool.GetProfile().GetValue(2, 2);
  EXPECT_NEAR(relief->GetValue(10, 10) - buffer->GetValue(10, 10), reference - centre, 1e-6);
  EXPECT_FLOAT_EQ(buffer->GetValue(13, 10), 0.0f) << "outside the footprint";
  const auto once = std::make_unique<BmpFloat>(*buffer);
  tool.Stamp(10, 10, *relief, *buffer);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_FLOAT_EQ(buffer->GetValue(x, y), once->GetValue(x, y)) << x << "," << y;
  EXPECT_FLOAT_EQ(relief->GetValue(10, 10), 1.1f) << "the relief waits for the release";

  // Adding with the mean action on a flat relief of 0 raises the footprint to the profile.
  auto flat = EngravingGrid(12, 12, [](int, int) { return 0.0f; });
  auto raise = EngravingGrid(12, 12, [](int, int) { return 0.0f; });
  CEngravingTool add;
  add.SetUp(0.2f, 0.2f, 5);
  add.SetMachiningMode(1);
  add.SetActionOnSurface(1);
  add.Stamp(6, 6, *flat, *raise);
  EXPECT_NEAR(-raise->GetValue(6, 6), add.GetProfile().GetValue(2, 2), 1e-6);
  EXPECT_NEAR(-raise->GetValue(6, 5), add.GetProfile().GetValue(2, 1), 1e-6);
}

TEST(EngravingTool, HolesUnderAStampAreFilledAndFreeSectionStampsNothing) {
  auto relief = EngravingGrid(10, 10, [](int x, int y) { return (x == 5 && y == 5) ? kBmpEmptyHeight : 2.0f + 0.1f * y; });
  auto buffer = EngravingGrid(10, 10, [](int, int) { return 0.0f; });
  CEngravingTool tool;
  tool.SetUp(0.1f, 0.1f, 3);
  tool.Stamp(5, 5, *relief, *buffer);
  EXPECT_FLOAT_EQ(relief->GetValue(5, 5), 2.0f) << "the relief's lowest height";
  CEngravingTool free;
  free.SetUp(0.1f, 0.1f, 6);
  free.BuildFootprint(CEngravingTool::kFree);
  auto untouched = EngravingGrid(10, 10, [](int, int) { return 0.0f; });
  free.Stamp(5, 5, *relief, *untouched);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(untouched->GetValue(x, y), 0.0f);
}

TEST(GougeRecord, AChannelOfTheWidthBelowTheTerrain) {
  auto relief = EngravingGrid(60, 40, [](int, int) { return 3.0f; });
  auto buffer = EngravingGrid(60, 40, [](int, int) { return 0.0f; });
  CGougeRecord gouge;
  gouge.SetUp(0.0004f, 0.5f, 15, 0);
  double direction[2] = {0, 0};
  BmpIntPoint rect[2];
  gouge.Sweep(direction, {10, 20}, {40, 20}, *relief, *buffer, rect);
  // The first segment is a rectangle 15 cells wide (7 on each side of the line).
  EXPECT_EQ(rect[0].y, 13);
  EXPECT_EQ(rect[1].y, 27);
  EXPECT_EQ(rect[0].x, 10);
  EXPECT_EQ(rect[1].x, 40);
  EXPECT_NEAR(direction[1], -1.0, 1e-12);
  EXPECT_FLOAT_EQ(buffer->GetValue(25, 20), 0.5f) << "the floor lies the depth below";
  EXPECT_FLOAT_EQ(buffer->GetValue(25, 14), 0.5f);
  EXPECT_FLOAT_EQ(buffer->GetValue(25, 26), 0.5f);
  EXPECT_FLOAT_EQ(buffer->GetValue(25, 29), 0.0f);
  EXPECT_DOUBLE_EQ(gouge.GetSweptLength(), 30.0);
  // A zero-length segment changes nothing, the direction included.
  gouge.Sweep(direction, {40, 20}, {40, 20}, *relief, *buffer, rect);
  EXPECT_NEAR(direction[1], -1.0, 1e-12);
  // The next segment turns upward and starts from the previous end edge.
  gouge.Sweep(direction, {40, 20}, {40, 35}, *relief, *buffer, rect);
  EXPECT_FLOAT_EQ(buffer->GetValue(40, 30), 0.5f);
  EXPECT_NEAR(direction[0], 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(gouge.GetSweptLength(), 45.0);

  // On a slope the floor follows the terrain between the two end edges.
  auto slope = EngravingGrid(60, 40, [](int x, int) { return 0.1f * x; });
  auto cut = EngravingGrid(60, 40, [](int, int) { return 0.0f; });
  double d2[2] = {0, 0};
  CGougeRecord along;
  along.SetUp(0, 0.5f, 5, 0);
  along.Sweep(d2, {10, 20}, {40, 20}, *slope, *cut, rect);
  for (int x : {12, 25, 38}) EXPECT_NEAR(slope->GetValue(x, 20) - cut->GetValue(x, 20), 0.1 * x - 0.5, 1e-4) << x;
}

}  // namespace
