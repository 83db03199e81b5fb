/*
 * Checks the vector types and the stored forms of vectors, lines, planes and boxes. The first
 * tests cover homogeneous weights, normalising, equality and the plane helpers. The storage tests
 * then compare the written bytes with a list of doubles put together by hand, and read them back,
 * so a change in field order, size or normalisation is noticed.
 */
#include "geomclasses/vect.h"

#include <gtest/gtest.h>

#include "archive_util.h"
#include "geomclasses/boite.h"
#include "geomclasses/dte.h"

TEST(Vect, HomogeneousPointKeepsItsCartesianPointWhenScaled) {
  const CVect4D origin;
  EXPECT_EQ(origin.GetW(), 1.0);
  EXPECT_EQ(origin.GetPoint3D(), CVect3D(0, 0, 0));
  // Scaling multiplies the weight too, so (1, 2, 3) becomes (2, 4, 6) with weight 2. The fields
  // show the scaled numbers, while GetX, GetY and GetPoint3D divide by the weight and return the
  // original point.
  const CVect4D p = CVect4D(CVect3D(1, 2, 3)) * 2.0;
  EXPECT_EQ(p.x, 2.0);
  EXPECT_EQ(p.y, 4.0);
  EXPECT_EQ(p.z, 6.0);
  EXPECT_EQ(p.w, 2.0);
  EXPECT_EQ(p.GetPoint3D(), CVect3D(1, 2, 3));
  EXPECT_EQ(p.GetX(), 1.0);
  EXPECT_EQ(p.GetY(), 2.0);
}

TEST(Vect, NormalizeLeavesNearZeroVectorsAlone) {
  // A length this close to zero gives no dependable direction, so the vector stays as it is
  // instead of being blown up to unit length.
  CVect3D tiny(1e-11, 0, 0);
  tiny.Normalize();
  EXPECT_EQ(tiny, CVect3D(1e-11, 0, 0));
  CVect3D v(3, 4, 0);
  v.Normalize();
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(v.y, 0.8);
  EXPECT_EQ(v.z, 0.0);
}

TEST(Vect, EqualityHasNoToleranceAndPlaneHelpers) {
  EXPECT_FALSE(CVect3D(1, 2, 3) == CVect3D(1, 2, 3.0000000001));
  // Perpendicular is a quarter turn counterclockwise, from (1, 0) to (0, 1).
  EXPECT_EQ(CVect2D(1, 0).Perpendicular().x, 0.0);
  EXPECT_EQ(CVect2D(1, 0).Perpendicular().y, 1.0);
  EXPECT_EQ(Cross2D(CVect2D(1, 0), CVect2D(0, 1)), 1.0);
  EXPECT_EQ(SinAngle2D(CVect2D(1, 0), CVect2D(0, 1)), 1.0);
  EXPECT_EQ(Min3D(CVect3D(1, 5, 2), CVect3D(3, 0, 2)), CVect3D(1, 0, 2));
  EXPECT_EQ(Max3D(CVect3D(1, 5, 2), CVect3D(3, 0, 2)), CVect3D(3, 5, 2));
  EXPECT_EQ((CVect3D(1, 0, 0) ^ CVect3D(0, 1, 0)), CVect3D(0, 0, 1));
}

// Golden stored forms: raw little-endian doubles in field order, nothing else.
TEST(Vect, StoredFormsAreTheRawCoordinates) {
  // The value 1e-300 would become zero in single precision, so it shows that the full double is
  // stored.
  CVect3D v(1.5, -2.0, 1e-300);
  const std::vector<unsigned char> bytes = StoreBytes(v);
  std::vector<unsigned char> golden;
  PutDouble(golden, 1.5);
  PutDouble(golden, -2.0);
  PutDouble(golden, 1e-300);
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(bytes, golden);
  CVect3D back;
  ASSERT_TRUE(LoadBytes(back, bytes));
  EXPECT_EQ(back, v);

  CVect2D v2(0.1, 0.2);
  CVect4D v4(1, 2, 3, 0.5);
  CVect2D b2;
  CVect4D b4;
  std::vector<unsigned char> g2, g4;
  for (double v : {0.1, 0.2}) PutDouble(g2, v);
  for (double v : {1.0, 2.0, 3.0, 0.5}) PutDouble(g4, v);
  EXPECT_EQ(StoreBytes(v2), g2);
  EXPECT_EQ(StoreBytes(v4), g4);
  ASSERT_TRUE(LoadBytes(b2, StoreBytes(v2)));
  ASSERT_TRUE(LoadBytes(b4, StoreBytes(v4)));
  EXPECT_EQ(b2.x, 0.1);
  EXPECT_EQ(b2.y, 0.2);
  EXPECT_EQ(b4.w, 0.5);
  EXPECT_EQ(b4.z, 3.0);
}

TEST(Vect, LineAndBoxFormsAreConcatenations) {
  CDte2D d2;
  // The two points define a line whose direction is reduced to unit length: (0, 2) is stored as
  // (0, 1), followed by the first point.
  d2.Set(CVect2D(1, 1), CVect2D(1, 3));
  CDte3D d3;
  d3.Set(CVect3D(0, 0, 1), CVect3D(0, 0, 5));
  // The normal (0, 0, 2) is reduced to (0, 0, 1), and d is its dot product with the point (1, 1,
  // 7), which is 7.
  CPlan3D plane(CVect3D(0, 0, 2), CVect3D(1, 1, 7));
  CBoite2D b2;
  // The corners are given in reverse, and Set must sort them into minimum (0, 1) and maximum (2,
  // 3).
  b2.Set(CVect2D(2, 3), CVect2D(0, 1));
  CBoite3D b3;
  b3.m_min = CVect3D(-1, -2, -3);
  b3.m_max = CVect3D(1, 2, 3);
  // Sorting is done for each coordinate separately: (5, 0, 3) and (1, 2, 3) become minimum (1, 0,
  // 3) and maximum (5, 2, 3), so neither given corner is stored unchanged.
  CCube3D cube(5, 0, 3, 1, 2, 3);

  std::vector<unsigned char> golden;
  for (double v : {0.0, 1.0, 1.0, 1.0}) PutDouble(golden, v);  // direction, then point
  EXPECT_EQ(StoreBytes(d2), golden);
  golden.clear();
  for (double v : {0.0, 0.0, 1.0, 7.0}) PutDouble(golden, v);  // unit normal, d
  EXPECT_EQ(StoreBytes(plane), golden);
  golden.clear();
  for (double v : {1.0, 0.0, 3.0, 5.0, 2.0, 3.0}) PutDouble(golden, v);
  EXPECT_EQ(StoreBytes(cube), golden);
  auto doubles = [](std::initializer_list<double> values) {
    std::vector<unsigned char> b;
    for (double v : values) PutDouble(b, v);
    return b;
  };
  EXPECT_EQ(StoreBytes(d3), doubles({0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(StoreBytes(b2), doubles({0, 1, 2, 3}));
  EXPECT_EQ(StoreBytes(b3), doubles({-1, -2, -3, 1, 2, 3}));

  // The targets are default objects, so the values checked below must come from the stored bytes.
  CDte2D d2b;
  CDte3D d3b;
  CPlan3D pb;
  CBoite2D b2b;
  CBoite3D b3b;
  CCube3D cb;
  ASSERT_TRUE(LoadBytes(d2b, StoreBytes(d2)));
  ASSERT_TRUE(LoadBytes(d3b, StoreBytes(d3)));
  ASSERT_TRUE(LoadBytes(pb, StoreBytes(plane)));
  ASSERT_TRUE(LoadBytes(b2b, StoreBytes(b2)));
  ASSERT_TRUE(LoadBytes(b3b, StoreBytes(b3)));
  ASSERT_TRUE(LoadBytes(cb, StoreBytes(cube)));
  EXPECT_EQ(d2b.GetPoint().y, 1.0);
  EXPECT_EQ(d2b.GetDirection().y, 1.0);
  EXPECT_EQ(d3b.GetDirection(), CVect3D(0, 0, 1));
  EXPECT_EQ(d3b.GetPoint(), CVect3D(0, 0, 1));
  EXPECT_EQ(pb.GetD(), 7.0);
  EXPECT_EQ(b2b.GetMin().x, 0.0);
  EXPECT_EQ(b2b.GetMax().y, 3.0);
  EXPECT_EQ(b3b.m_min, CVect3D(-1, -2, -3));
  EXPECT_EQ(cb, cube);
}

TEST(Vect, TruncatedStoredFormRaisesTheArchiveException) {
  CVect3D v(1, 2, 3);
  std::vector<unsigned char> bytes = StoreBytes(v);
  // Of the 24 bytes 20 remain, which cuts the third double in half. Two complete coordinates are
  // not enough for a successful load.
  bytes.resize(20);
  CVect3D back;
  EXPECT_FALSE(LoadBytes(back, bytes));
}
