/*
 * Checks OffsetForTool on 11 x 11 grids with a pitch of 0.001: a lone raised node must grow into a
 * dome, while a plateau must sink by a negative distance and stay as it is at distance zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

// A relief of 11 x 11 nodes over 10 x 10 mm with one raised node in the middle.
TEST(CVbitmapOffsetForTool, RaisesALoneNodeIntoADomeAndMarksTheBox) {
  for (int onlyDefined : {0, 1}) {
    SCOPED_TRACE(onlyDefined);
    CVbitmap relief;
    relief.Set(0.0, 0.0, 0.01, 0.01, 11, 11, nullptr);
    relief.SetPixel(5, 5, 0.002f);
    relief.UpdateBox();
    ASSERT_EQ(relief.GetFlags(), 0);
    relief.OffsetForTool(0.002, onlyDefined);  // two pitches
    EXPECT_EQ(relief.GetFlags(), 1);
    const ZmGrid& g = relief.GetZMap().m_grid;
    EXPECT_FLOAT_EQ(g.GetZ(5, 5), 0.004f);
    if (onlyDefined) {
      EXPECT_EQ(g.GetZ(6, 5), 1e30f);
    } else {
      // One pitch from the raised node the ball stands sqrt(4e-6 - 1e-6), about 0.00173, above
      // 0.002, so the cell holds about 0.00373.
      EXPECT_NEAR(g.GetZ(6, 5), 0.002 + std::sqrt(0.002 * 0.002 - 0.001 * 0.001), 1e-7);
      EXPECT_EQ(g.GetZ(7, 5), 1e30f);  // at the radius
    }
  }
}

TEST(CVbitmapOffsetForTool, NegativeDistanceLowersAndZeroKeepsTheRelief) {
  CVbitmap relief;
  relief.Set(0.0, 0.0, 0.01, 0.01, 11, 11, nullptr);
  for (int j = 2; j <= 8; ++j)
    for (int i = 2; i <= 8; ++i) relief.SetPixel(i, j, 0.003f);
  relief.OffsetForTool(0.0, 0);
  EXPECT_EQ(relief.GetZMap().m_grid.GetZ(5, 5), 0.003f);
  EXPECT_EQ(relief.GetZMap().m_grid.GetZ(1, 5), 1e30f);
  // The plateau reaches three pitches from node (5, 5), so its edge is beyond the one-pitch ball
  // there.
  relief.OffsetForTool(-0.001, 1);
  EXPECT_FLOAT_EQ(relief.GetZMap().m_grid.GetZ(5, 5), 0.002f);
  EXPECT_EQ(relief.GetZMap().m_grid.GetZ(1, 5), 1e30f);
}
