// Curve smoothing through the smoothing library: the points a contour hands over.
#include "contour_test_support.h"

#include <gtest/gtest.h>

using namespace contour_test;

TEST(SmoothingPoints, OpenContourInOrderClosedFromItsStartPointRoundToItAgain) {
  const CContour open = Open({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  double xy[10] = {};
  ASSERT_EQ(open.GetNbPoints(), 4);
  ASSERT_EQ(open.GetSmoothingPoints(xy, 4), 1);
  const double expectOpen[] = {0, 0, 1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(xy[i], expectOpen[i]) << i;

  const CContour closed = Closed({{1, 0}, {1, 1}, {0, 1}, {0, 0}});  // 4 elements, start (0, 0)
  ASSERT_EQ(closed.GetNbPoints(), 5);
  ASSERT_EQ(closed.GetSmoothingPoints(xy, 5), 1);
  const double expectClosed[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(xy[i], expectClosed[i]) << i;
}

TEST(SmoothingPoints, MoreThanTheContourHoldsFails) {
  const CContour open = Open({{0, 0}, {1, 0}, {1, 1}});
  double xy[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(open.GetSmoothingPoints(xy, 4), 0);
  EXPECT_EQ(xy[0], 7);  // nothing written
  EXPECT_EQ(open.GetSmoothingPoints(nullptr, 3), 0);
  EXPECT_EQ(CContour().GetSmoothingPoints(xy, 1), 0);
  EXPECT_EQ(CContour().GetSmoothingPoints(xy, 0), 1);
}

TEST(SmoothingPoints, RationalPointsGoOverAtTheirPlace) {
  CContour c;
  c.AddPoint(CVect3D(0, 0, 0), 13);
  c.AddPoint(CVect4D(0.5 * 0.7071, 0.5 * 0.7071, 0, 0.7071), 12);  // stored x·w, y·w, z·w, w
  c.AddPoint(CVect3D(1, 0, 0), 13);
  double xy[6];
  ASSERT_EQ(c.GetSmoothingPoints(xy, 3), 1);
  EXPECT_DOUBLE_EQ(xy[2], 0.5);
  EXPECT_DOUBLE_EQ(xy[3], 0.5);
}
