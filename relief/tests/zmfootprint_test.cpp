#include "relief/compute/zmfootprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "footprint_testsupport.h"

using footprint_test::Filled;
using footprint_test::kEmpty;
using footprint_test::RandomRelief;
using footprint_test::SameGrid;
using footprint_test::ReferenceMorphology;

namespace {
const double kFootPi = 3.14159265358979323846;

// Footprints that the direct operations must handle: tools, a ball, an asymmetric and
// even-sized one, and one whose centre lies outside it.
std::vector<ZmStamp> FootprintZoo() {
  std::vector<ZmStamp> zoo;
  zoo.push_back(ZmToolFootprint(0.0012, 0.0, 0.0, 0.0012, 0.0, 0.0005, 0.0005));         // ball nose
  zoo.push_back(ZmToolFootprint(0.002, 0.0001, 30 * kFootPi / 180, 0.0, 0.0, 0.0005, 0.0004));  // V tool
  zoo.push_back(ZmToolFootprint(0.001, 0.0, 0.0, 0.0, 0.0, 0.0005, 0.0005));              // flat
  ZmStamp ball;
  ball.MakeBall(40, 30, 0.02, 0.015, 0.0011);
  zoo.push_back(ball);
  ZmStamp odd;
  odd.Init(4, 3, 0, 0);
  const float v[12] = {0.001f, kEmpty, 0.0f, 0.0003f, kEmpty, 0.0002f, 0.0001f, 0.0004f, 0.0f, 0.0f, kEmpty, 0.0007f};
  for (int k = 0; k < 12; ++k) odd.SetZ(k % 4, k / 4, v[k]);
  odd.UpdateZRange();
  zoo.push_back(odd);
  ZmStamp ring;
  ring.Init(3, 3, 0, 0);
  for (int k = 0; k < 9; ++k) ring.SetZ(k % 3, k / 3, kEmpty);
  ring.SetZ(2, 1, 0.0005f);  // only the right neighbour
  ring.UpdateZRange();
  zoo.push_back(ring);
  return zoo;
}

}  // namespace

TEST(ZmToolFootprint, ShapeGivesTheFootprintWithItsLowestPointAtZero) {
  CToolShape shape;
  shape.Set("V", 0.0031, 0.0002, 45 * kFootPi / 180, 0.0001);
  const ZmStamp a = ZmToolFootprintOf(shape, 0.0005, 0.001);
  const ZmStamp b = ZmToolFootprint(0.0031, 0.0002, 45 * kFootPi / 180, 0.0001, 0.0, 0.0005, 0.001);
  ASSERT_EQ(a.GetColumns(), 2 * 6 + 3);
  ASSERT_EQ(a.GetRows(), 2 * 3 + 3);
  EXPECT_DOUBLE_EQ(a.GetWidth(), 15 * 0.0005);
  EXPECT_EQ(a.GetZ(7, 4), 0.0f);
  EXPECT_EQ(a.GetZMin(), 0.0f);
  EXPECT_EQ(std::memcmp(a.GetCells(), b.GetCells(), sizeof(float) * 15 * 9), 0);
  const ZmStamp raised = ZmToolFootprint(0.0031, 0.0002, 45 * kFootPi / 180, 0.0001, 0.01, 0.0005, 0.001);
  EXPECT_EQ(raised.GetZ(7, 4), 0.01f);
}

TEST(ZmDilateErode, MatchTheirDefinitionOnRandomGrids) {
  const std::vector<ZmStamp> zoo = FootprintZoo();
  const int sizes[][2] = {{37, 23}, {2, 9}, {5, 1}, {1, 1}, {64, 64}};
  for (size_t f = 0; f < zoo.size(); ++f)
    for (const auto& size : sizes)
      for (bool dilate : {true, false}) {
        SCOPED_TRACE(testing::Message() << "footprint " << f << ", " << size[0] << " x " << size[1]
                                        << (dilate ? ", dilation" : ", erosion"));
        const ZmGrid src = RandomRelief(size[0], size[1], static_cast<unsigned>(f * 31 + size[0]));
        // Cells the operation must not write keep a mark.
        ZmGrid got = Filled(size[0], size[1], 7.0f), want = got;
        ReferenceMorphology(src, want, zoo[f], dilate);
        if (dilate)
          ZmDilate(src, got, zoo[f]);
        else
          ZmErode(src, got, zoo[f]);
        EXPECT_TRUE(SameGrid(got, want));
      }
}

TEST(ZmDilateErode, FlatFootprintClosesAndOpensAPeak) {
  // A 3 x 3 flat footprint: a single raised cell spreads to its neighbours and shrinks back.
  ZmStamp flat;
  flat.Init(3, 3, 0, 0);
  for (int k = 0; k < 9; ++k) flat.SetZ(k % 3, k / 3, 0.0f);
  flat.UpdateZRange();
  ZmGrid g = Filled(5, 1, 0.0f), d = Filled(5, 1, 0.0f), e = Filled(5, 1, 0.0f);
  g.SetZ(2, 0, 1.0f);
  ZmDilate(g, d, flat);
  const float dilated[5] = {0, 1, 1, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.GetZ(i, 0), dilated[i]) << i;
  ZmErode(d, e, flat);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e.GetZ(i, 0), g.GetZ(i, 0)) << i;

  // Grids of other sizes are not touched.
  ZmGrid small = Filled(4, 1, 5.0f);
  ZmDilate(g, small, flat);
  ZmErode(g, small, flat);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(small.GetZ(i, 0), 5.0f);
}

TEST(ZmOffset, ZeroDistanceLeavesTheGridAsItWas) {
  ZmGrid g = RandomRelief(20, 15, 3);
  const ZmGrid before = g;
  ZmOffset(g, 0.019, 0.014, 0.0, false);
  EXPECT_TRUE(SameGrid(g, before));
  // A grid of one column has no pitch: nothing moves either.
  ZmGrid column = Filled(1, 6, 0.5f);
  ZmOffset(column, 0.0, 0.005, 0.002, false);
  EXPECT_EQ(column.GetZ(0, 3), 0.5f);
}

TEST(ZmOffset, IsolatedCellBecomesADomeOrOnlyRises) {
  const float h = 0.25f;
  const double d = 0.3;  // three pitches of 0.1
  for (bool onlyDefined : {false, true}) {
    SCOPED_TRACE(onlyDefined);
    ZmGrid g = Filled(11, 11, kEmpty);
    g.SetZ(5, 5, h);
    ZmOffset(g, 1.0, 1.0, d, onlyDefined);
    for (int j = 0; j < 11; ++j)
      for (int i = 0; i < 11; ++i) {
        const double rho2 = 0.01 * ((i - 5) * (i - 5) + (j - 5) * (j - 5));
        const bool inside = rho2 < d * d - 1e-12 && (!onlyDefined || (i == 5 && j == 5));
        if (!inside) {
          EXPECT_EQ(g.GetZ(i, j), kEmpty) << i << "," << j;
          continue;
        }
        EXPECT_NEAR(g.GetZ(i, j), h + std::sqrt(d * d - rho2), 1e-6) << i << "," << j;
      }
    EXPECT_FLOAT_EQ(g.GetZ(5, 5), static_cast<float>(h + d));
  }
}

TEST(ZmOffset, NegativeDistanceLowersAPlateau) {
  for (bool onlyDefined : {false, true}) {
    SCOPED_TRACE(onlyDefined);
    ZmGrid g = Filled(21, 21, kEmpty);
    for (int j = 5; j <= 15; ++j)
      for (int i = 5; i <= 15; ++i) g.SetZ(i, j, 1.0f);
    ZmOffset(g, 2.0, 2.0, -0.2, onlyDefined);  // two pitches
    EXPECT_FLOAT_EQ(g.GetZ(10, 10), 0.8f);
    EXPECT_FLOAT_EQ(g.GetZ(5, 5), 0.8f);  // a corner sees its own cell under the ball's top
    EXPECT_EQ(g.GetZ(0, 0), kEmpty);      // beyond the radius
    if (onlyDefined)
      EXPECT_EQ(g.GetZ(4, 10), kEmpty);
    else
      EXPECT_FLOAT_EQ(g.GetZ(4, 10), static_cast<float>(1.0 - std::sqrt(0.04 - 0.01)));
  }
}

TEST(ZmStampImprint, LowersDefinedCellsToTheToolSurfaceOnly) {
  const ZmStamp tool = ZmToolFootprint(0.002, 0.0, 45 * kFootPi / 180, 0.0, 0.0, 0.001, 0.001);  // 7 x 7 cone
  ZmGrid g = Filled(8, 8, 0.01f);
  g.SetZ(1, 1, kEmpty);
  ZmStampImprint(g, tool, 1, 1, 0.0f);  // partly outside the grid
  EXPECT_EQ(g.GetZ(1, 1), kEmpty);      // an empty cell is never filled
  EXPECT_FLOAT_EQ(g.GetZ(2, 1), 0.001f);
  EXPECT_FLOAT_EQ(g.GetZ(3, 1), 0.002f);
  EXPECT_EQ(g.GetZ(4, 1), 0.01f);       // beyond the tool's radius
  EXPECT_EQ(g.GetZ(3, 3), 0.01f);       // distance 2.83 mm: outside
  ZmStampImprint(g, tool, 1, 1, 0.05f);  // a tool above everything changes nothing
  EXPECT_FLOAT_EQ(g.GetZ(2, 1), 0.001f);
}

TEST(ZmStampFits, TrueUnlessACellRisesAboveTheToolSurface) {
  const ZmStamp tool = ZmToolFootprint(0.002, 0.0, 45 * kFootPi / 180, 0.0, 0.0, 0.001, 0.001);
  ZmGrid g = Filled(8, 8, 0.0f);
  EXPECT_TRUE(ZmStampFits(g, tool, 4, 4, 0.0f));
  EXPECT_FALSE(ZmStampFits(g, tool, 4, 4, -0.0001f));
  g.SetZ(6, 4, 0.0025f);  // two cells off the axis, the cone is 0.002 high there
  EXPECT_FALSE(ZmStampFits(g, tool, 4, 4, 0.0f));
  g.SetZ(6, 4, kEmpty);
  EXPECT_TRUE(ZmStampFits(g, tool, 4, 4, 0.0f));
  EXPECT_TRUE(ZmStampFits(g, tool, 40, -30, -1.0f));  // wholly outside the grid
}

TEST(ZmToolFootprint, ToolTooLargeForThePitchGivesNoFootprint) {
  // Counts past the largest grid, and pitches that give no ratio at all.
  EXPECT_EQ(ZmToolFootprint(10.0, 0.0, 0.0, 0.0, 0.0, 0.0001, 0.0001).GetColumns(), 0);
  EXPECT_EQ(ZmToolFootprint(0.001, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0001).GetColumns(), 0);
  EXPECT_EQ(ZmToolFootprint(0.001, 0.0, 0.0, 0.0, 0.0, 0.0001, -0.0001).GetColumns(), 0);
  EXPECT_EQ(ZmToolFootprint(0.001, 0.0, 0.0, 0.0, 0.0, 0.0001, 0.0001).GetColumns(), 23);
  // A ball far past the largest grid is refused like a grid without a pitch, and an offset by it
  // changes nothing.
  ZmStamp ball;
  ball.MakeBall(11, 11, 0.001, 0.001, 1000.0);
  EXPECT_EQ(ball.GetColumns(), 0);
  ZmGrid g = Filled(11, 11, 0.5f);
  ZmOffset(g, 0.001, 0.001, 1000.0, false);
  EXPECT_EQ(g.GetZ(5, 5), 0.5f);
}
