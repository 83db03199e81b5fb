// The relief's sweep operations, masked copy and flat skin on real height maps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gx/gx.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/zmflatskin.h"
#include "relief/object/vbitmap.h"

namespace {

constexpr float kVbSweepEmpty = ZmGrid::kEmpty;

// A relief over [-1, 5] x [-1, 4] at a pitch of 0.05, all empty.
void VbSweepRelief(CVbitmap& relief) { relief.Set(-1.0, -1.0, 6.0, 5.0, 121, 101, nullptr); }

float VbSweepAt(CVbitmap& relief, double x, double y) {
  const ZmVectoriel& m = relief.GetZMap();
  return m.m_grid.GetZ(static_cast<int>(std::lround((x - m.GetOriginX()) / m.m_pitchX)),
                       static_cast<int>(std::lround((y - m.GetOriginY()) / m.m_pitchY)));
}

std::vector<float> VbSweepCells(CVbitmap& relief) {
  const ZmVectoriel& m = relief.GetZMap();
  return std::vector<float>(m.GetCells(), m.GetCells() + m.m_grid.m_nx * m.m_grid.m_ny);
}

TEST(VbitmapSweep, ATubeAlongAStraightPathIsTheExtrudedHalfDisc) {
  std::vector<GxVector3> disc;
  for (int i = 0; i <= 200; ++i) {
    const double a = 3.14159265358979323846 * (1.0 - i / 200.0);
    disc.emplace_back(1.0 + std::cos(a), std::sin(a), 0.0);
  }
  const GxVector3 rail[] = {{0, 1.5, 0.5}, {4, 1.5, 0.5}};
  CVbitmap relief;
  VbSweepRelief(relief);
  relief.SweepOneRail(2, rail, false, 201, disc.data(), false, 201, disc.data(), false, 4, 4);
  for (double x : {0.0, 1.3, 2.0, 4.0})
    for (double y = 0.55; y < 2.5; y += 0.1)
      EXPECT_NEAR(VbSweepAt(relief, x, y), 0.5 + std::sqrt(std::max(0.0, 1.0 - (y - 1.5) * (y - 1.5))), 2e-4)
          << x << " " << y;
  EXPECT_EQ(VbSweepAt(relief, 2.0, 2.6), kVbSweepEmpty);
}

TEST(VbitmapSweep, OneOpenSectionCurveMakesTheSectionOpen) {
  // A groove: closed, its closing edge runs across the top and fills the groove in; with one of
  // the two curves open, the groove itself is swept.
  const GxVector3 groove[] = {{0, 1, 0}, {1, 0, 0}, {2, 1, 0}};
  const GxVector3 rail1[] = {{0, 0, 0}, {4, 0, 0}};
  const GxVector3 rail2[] = {{0, 2, 0}, {4, 2, 0}};
  CVbitmap open, mixed, closed;
  for (CVbitmap* r : {&open, &mixed, &closed}) VbSweepRelief(*r);
  open.SweepTwoRails(2, rail1, false, 2, rail2, false, 3, groove, false, 3, groove, false);
  mixed.SweepTwoRails(2, rail1, false, 2, rail2, false, 3, groove, true, 3, groove, false);
  closed.SweepTwoRails(2, rail1, false, 2, rail2, false, 3, groove, true, 3, groove, true);
  EXPECT_EQ(VbSweepCells(open), VbSweepCells(mixed));
  EXPECT_NEAR(VbSweepAt(open, 2.0, 1.0), -1.0, 1e-6);
  EXPECT_NEAR(VbSweepAt(open, 2.0, 0.5), -0.5, 1e-6);
  EXPECT_NEAR(VbSweepAt(closed, 2.0, 1.0), 0.0, 1e-6);
}

TEST(VbitmapSweep, ASweepRaisesOnlyWhereItIsHigher) {
  const GxVector3 flat[] = {{0, 0, 0}, {1, 0, 0}};
  const GxVector3 rail[] = {{0, 0, 0.3}, {4, 0, 0.3}};
  std::vector<float> cells(121 * 101, 0.5f);
  cells[0] = kVbSweepEmpty;
  CVbitmap relief;
  relief.Set(-1.0, -1.0, 6.0, 5.0, 121, 101, cells.data());
  relief.SweepOneRail(2, rail, false, 2, flat, false, 2, flat, false, 0, 0);
  EXPECT_EQ(VbSweepCells(relief), cells);
  const GxVector3 high[] = {{0, 0, 0.8}, {4, 0, 0.8}};
  relief.SweepOneRail(2, high, false, 2, flat, false, 2, flat, false, 0, 0);
  EXPECT_NEAR(VbSweepAt(relief, 2.0, 0.5), 0.8, 1e-6);
  EXPECT_FLOAT_EQ(VbSweepAt(relief, 2.0, -0.5), 0.5f);
}

TEST(VbitmapSweep, AFitWithANotchedTopViewChangesNothing) {
  const GxVector3 notched[] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}, {0, 2, 0}, {0.5, 1, 0}, {0.5, 1.5, 0}};
  const GxVector3 lateral[] = {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}, {0, 3, 0}};
  const GxVector3 tent[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  CVbitmap relief;
  VbSweepRelief(relief);
  EXPECT_EQ(relief.SweepFit(7, notched, 4, lateral, 0.0, 3, tent, false, 3, tent, false, 0.0), -2);
  for (float z : VbSweepCells(relief)) ASSERT_EQ(z, kVbSweepEmpty);
  const GxVector3 top[] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
  EXPECT_EQ(relief.SweepFit(4, top, 4, lateral, 0.0, 3, tent, false, 3, tent, false, 0.0), 0);
  EXPECT_NEAR(VbSweepAt(relief, 1.0, 1.5), 1.0, 1e-6);
}

TEST(VbitmapGeometry, CopyMaskedKeepsTheSourceInsideTheMask) {
  const float source[] = {1, 2, kVbSweepEmpty, 4, 5, 6};
  const float mask[] = {0, kVbSweepEmpty, 0, 0, kVbSweepEmpty, 9};
  const float before[] = {7, 7, 7, 7, 7, 7};
  CVbitmap from, by, to;
  from.Set(0, 0, 2, 1, 3, 2, source);
  by.Set(0, 0, 2, 1, 3, 2, mask);
  to.Set(0, 0, 2, 1, 3, 2, before);
  ASSERT_TRUE(to.CopyMasked(from, by));
  const std::vector<float> expect = {1, kVbSweepEmpty, kVbSweepEmpty, 4, kVbSweepEmpty, 6};
  EXPECT_EQ(VbSweepCells(to), expect);
  // An empty mask empties everything.
  CVbitmap none;
  none.Set(0, 0, 2, 1, 3, 2, nullptr);
  ASSERT_TRUE(to.CopyMasked(from, none));
  for (float z : VbSweepCells(to)) EXPECT_EQ(z, kVbSweepEmpty);
  // Other counts are refused and nothing is read out of bounds or changed.
  CVbitmap small;
  small.Set(0, 0, 2, 1, 2, 2, nullptr);
  to.Set(0, 0, 2, 1, 3, 2, before);
  EXPECT_FALSE(to.CopyMasked(small, by));
  EXPECT_FALSE(to.CopyMasked(from, small));
  EXPECT_EQ(VbSweepCells(to), std::vector<float>(before, before + 6));
}

// A 31 x 31 map over [0, 30]^2 with a plateau of height 2 on columns and rows 10..20.
ZmVectoriel VbSkinPlateau() {
  ZmVectoriel m;
  m.Init(31, 31, 30.0, 30.0, 0.0, 0.0, 0.0);
  for (int r = 10; r <= 20; ++r)
    for (int c = 10; c <= 20; ++c) m.GetCells()[c + 31 * r] = 2.0f;
  return m;
}

TEST(VbitmapGeometry, AFlatSkinAddsABandRoundThePlateau) {
  const ZmVectoriel plateau = VbSkinPlateau();
  const struct {
    double width, angle;
    bool constantZ;
    double z;
    double at7, at8, at9;  // heights 3, 2 and 1 outside the left edge; NaN: empty
  } cases[] = {
      {3.0, 0.0, false, 0.0, 2.0, 2.0, 2.0},
      {2.0, 3.14159265358979323846 / 6, false, 0.0, NAN, NAN, 2.0 + 1.0 / std::sqrt(3.0)},
      {3.0, 0.0, true, 0.5, 0.5, 0.5, 0.5},
      // Falling outward: 1 per node at 45 degrees, over a reach of 3 cos 45.
      {3.0, -3.14159265358979323846 / 4, false, 0.0, NAN, 0.0, 1.0},
  };
  for (const auto& k : cases) {
    std::unique_ptr<ZmVectoriel> skin(ZmFlatSkin(&plateau, k.width, k.angle, k.constantZ, k.z));
    ASSERT_TRUE(skin);
    const double expect[3] = {k.at7, k.at8, k.at9};
    for (int i = 0; i < 3; ++i) {
      for (int side = 0; side < 4; ++side) {
        // Outside the middle of each edge, 3 - i nodes away.
        const int d = 3 - i;
        const int c = side == 0 ? 10 - d : side == 1 ? 20 + d : 15;
        const int r = side == 2 ? 10 - d : side == 3 ? 20 + d : 15;
        const float z = skin->m_grid.GetZ(c, r);
        if (std::isnan(expect[i]))
          EXPECT_EQ(z, kVbSweepEmpty) << k.width << " " << d << " side " << side;
        else
          EXPECT_NEAR(z, expect[i], 1e-5) << k.width << " " << d << " side " << side;
      }
    }
    // The plateau itself is unchanged, the far field stays empty.
    EXPECT_EQ(skin->m_grid.GetZ(15, 15), 2.0f);
    EXPECT_EQ(skin->m_grid.GetZ(10, 15), 2.0f);
    EXPECT_EQ(skin->m_grid.GetZ(3, 15), kVbSweepEmpty);
  }
  // The source is not changed.
  const ZmVectoriel fresh = VbSkinPlateau();
  for (int i = 0; i < 31 * 31; ++i) ASSERT_EQ(plateau.GetCells()[i], fresh.GetCells()[i]);
}

TEST(VbitmapGeometry, AHoleKeepsItsEmptyCells) {
  // The plateau with a hole of 5 x 5 nodes in its middle: the hole's band lies inside the
  // region, under the plateau's own heights, and the hole stays empty.
  ZmVectoriel ring = VbSkinPlateau();
  for (int r = 13; r <= 17; ++r)
    for (int c = 13; c <= 17; ++c) ring.GetCells()[c + 31 * r] = kVbSweepEmpty;
  std::unique_ptr<ZmVectoriel> skin(ZmFlatSkin(&ring, 2.0, 0.0, false, 0.0));
  ASSERT_TRUE(skin);
  for (int r = 13; r <= 17; ++r)
    for (int c = 13; c <= 17; ++c) EXPECT_EQ(skin->m_grid.GetZ(c, r), kVbSweepEmpty) << c << " " << r;
  EXPECT_NEAR(skin->m_grid.GetZ(8, 15), 2.0, 1e-6);  // the outer band is there
}

TEST(VbitmapGeometry, AFlatSkinWithoutOutwardReachIsTheSourceAlone) {
  const ZmVectoriel plateau = VbSkinPlateau();
  for (double angle : {3.14159265358979323846 / 2, 0.0}) {
    std::unique_ptr<ZmVectoriel> skin(ZmFlatSkin(&plateau, angle == 0.0 ? 0.0 : 1.0, angle, false, 0.0));
    ASSERT_TRUE(skin);
    for (int i = 0; i < 31 * 31; ++i) ASSERT_EQ(skin->GetCells()[i], plateau.GetCells()[i]) << angle;
  }
}

}  // namespace
