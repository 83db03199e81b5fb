/*
 * Checks the passes laid between the feet and centres of an inscribed offset, from single formulas
 * up to whole trees. A profile function maps the position between foot and centre to a share of
 * the height; Identity, Square and Constant make the expected numbers easy to work out. The last
 * test builds centre and foot trees from a square contour and follows the passes through the same
 * nesting.
 */
#include "geomclasses/profilepasses.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geomclasses/discoffset.h"
#include "geomclasses/listpt3d.h"

namespace {
double Identity(double t) { return t; }
double Square(double t) { return t * t; }
double Constant(double) { return 0.7; }

// An index without a point is recorded as a failure, and the default point is returned.
CVect3D Point(CListPt3D& l, int i) {
  CVect3D p;
  EXPECT_TRUE(l.GetPoint(i, p));
  return p;
}
}  // namespace

TEST(ProfilePasses, StrictLocalMaxima) {
  CListListPt3D level;
  CListPt3D* l = new CListPt3D;
  l->BeginAdd();
  int x = 0;
  // In the closed sequence 1, 3, 2, 3, 3 only index 1 is higher than both neighbours. Indexes 3
  // and 4 have equal heights side by side, so neither is a strict maximum.
  for (double z : {1.0, 3.0, 2.0, 3.0, 3.0}) l->AddPoint(CVect3D(x++, 0, z));
  l->EndAdd(nullptr);
  l->SetClosed(true);
  level.Add(l);
  CListPt3D out;
  LocalMaxZ(&level, out);
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(Point(out, 0), CVect3D(1, 0, 3));
}

TEST(ProfilePasses, WarpAndBlend) {
  EXPECT_DOUBLE_EQ(ProfileWarp(0.5, Square, 1), 1.0 / 3);
  // A warp of 0 returns the profile itself, 0.3 * 0.3. The loop below shows that straight and
  // constant profiles keep their value under the warps tried.
  EXPECT_EQ(ProfileWarp(0.3, Square, 0), 0.09);
  for (double x : {-0.5, 0.5, 2.0}) {
    EXPECT_NEAR(ProfileWarp(0.3, Identity, x), 0.3, 1e-15);
    EXPECT_NEAR(ProfileWarp(0.3, Constant, x), 0.7, 1e-15);
  }
  // Between the zones: ((1 - r) f + r g) times the main warp.
  const double main = ProfileWarp(0.4, Square, 0.5);
  EXPECT_NEAR(ProfileBlend(0.5, 0.4, Square, 2, 0.5, 3, 1, 2, 1, 10, 1), (0.5 * 1 + 0.5 * 2) * main, 1e-15);
  // At r = 0 the average of that value and the one under the warp c.
  const double side = ProfileWarp(0.4, Square, 2);
  EXPECT_NEAR(ProfileBlend(0, 0.4, Square, 2, 0.5, 3, 1, 2, 1, 10, 1), (main + side) / 2, 1e-15);
  const double other = ProfileWarp(0.4, Square, 3);
  // The other end mirrors this with the factor 2 and the warp 3: the main value 2 * main is
  // averaged with 2 * other.
  EXPECT_NEAR(ProfileBlend(1, 0.4, Square, 2, 0.5, 3, 1, 2, 1, 10, 1), (2 * main + 2 * other) / 2, 1e-15);
}

TEST(ProfilePasses, PassPointsAndSegments) {
  CListPt3D out;
  out.BeginAdd();
  ProfilePassPoint(out, 0.5, Identity, CVect3D(0, 0, 0), CVect3D(2, 2, 2));
  // The plan position moves linearly while the height follows the profile. At 0.25 of the way from
  // (10, 0, 0) to (10, 2, 2), y is 2 * 0.25 = 0.5 and z is 2 * 0.25^2 = 0.125. Just the far end of
  // the segment is added, so consecutive segments do not repeat their common point.
  ProfilePassSegment(out, 0.25, Square, CVect3D(0, 0, 0), CVect3D(10, 0, 0), CVect3D(0, 2, 2), CVect3D(10, 2, 2));
  // Degenerate centre segment: one point from the ends.
  ProfilePassSegment(out, 0.5, Identity, CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(0, 1, 1), CVect3D(0, 1, 1));
  out.EndAdd(nullptr);
  ASSERT_EQ(out.GetSize(), 3);
  EXPECT_EQ(Point(out, 0), CVect3D(1, 1, 1));
  EXPECT_EQ(Point(out, 1), CVect3D(10, 0.5, 2 * 0.0625));
  EXPECT_EQ(Point(out, 2), CVect3D(0.5, 0.5, 0.5));

  // A radius growing along the segment gives the points of the fan's edges.
  CListPt3D grow;
  grow.BeginAdd();
  // The height grows from 1 to 3 along the segment, so one end point is not enough. At position 1
  // the last point must coincide with the far centre.
  ProfilePassSegment(grow, 1, Identity, CVect3D(0, 0, 0), CVect3D(10, 0, 0), CVect3D(0, 1, 1), CVect3D(10, 3, 3));
  grow.EndAdd(nullptr);
  ASSERT_GE(grow.GetSize(), 2);
  EXPECT_EQ(Point(grow, grow.GetSize() - 1), CVect3D(10, 3, 3));
}

TEST(ProfilePasses, PassesFollowTheShapeOfTheCentreTree) {
  CListListPt3D root;
  CListListPt3D* level = new CListListPt3D;
  CListPt3D* contour = new CListPt3D;
  contour->BeginAdd();
  for (CVect3D p : {CVect3D(0, 0, 0), CVect3D(10, 0, 0), CVect3D(10, 10, 0), CVect3D(0, 10, 0)}) contour->AddPoint(p);
  contour->EndAdd(nullptr);
  contour->SetClosed(true);
  // From here the parents own the nested lists, so the test does not delete them.
  level->Add(contour);
  level->EndAdd(nullptr);
  root.Add(level);
  root.EndAdd(nullptr);
  CListListPt3D centres, feet;
  InscribedOffsetTree(&root, level, 2, 0, 0.01, 0.99, centres, feet);

  CListListPt3D passes;
  // Three passes place one on the feet, one between and one on the centres.
  ProfilePasses(&centres, &feet, 3, passes, Identity);
  ASSERT_EQ(passes.GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    // GetAt does not give the concrete list type, so each level is cast and checked. These
    // assertions stop the test before the unchecked casts further down could use a null pointer.
    auto* pass = dynamic_cast<CListListPt3D*>(passes.GetAt(i));
    ASSERT_NE(pass, nullptr);
    ASSERT_EQ(pass->GetSize(), 1);
    auto* lvl = dynamic_cast<CListListPt3D*>(pass->GetAt(0));
    ASSERT_NE(lvl, nullptr);
    EXPECT_TRUE(lvl->IsClosed());
    ASSERT_EQ(lvl->GetSize(), 1);
    auto* list = dynamic_cast<CListPt3D*>(lvl->GetAt(0));
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->GetSize(), 0);
  }
  // Pass 0 lies on the feet (z 0), the last on the centres (z the radius).
  auto first = dynamic_cast<CListPt3D*>(dynamic_cast<CListListPt3D*>(dynamic_cast<CListListPt3D*>(passes.GetAt(0))->GetAt(0))->GetAt(0));
  auto last = dynamic_cast<CListPt3D*>(dynamic_cast<CListListPt3D*>(dynamic_cast<CListListPt3D*>(passes.GetAt(2))->GetAt(0))->GetAt(0));
  for (int i = 0; i < first->GetSize(); ++i) EXPECT_EQ(Point(*first, i).z, 0.0);
  // The largest height is compared, so this check does not require every point of the last pass to
  // reach the radius.
  double top = 0;
  for (int i = 0; i < last->GetSize(); ++i) top = std::fmax(top, Point(*last, i).z);
  EXPECT_NEAR(top, 2.0, 1e-12);
}
