// The box solid: its vertices from the plan rectangle, and the solid it makes.
#include <gtest/gtest.h>

#include <memory>

#include "gx/gx.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/modelbrep/breputil.h"
#include "objects/obbrep.h"
#include "objects/tests/modelbrep_testsupport.h"

namespace {

using BoxVertices = ModelBrepTest;

void ExpectNear(const GxVector3& a, const GxVector3& b) {
  EXPECT_NEAR(a[0], b[0], 1e-12);
  EXPECT_NEAR(a[1], b[1], 1e-12);
  EXPECT_NEAR(a[2], b[2], 1e-12);
}

const GxVector3 kX(1, 0, 0), kY(0, 1, 0);

TEST_F(BoxVertices, PlanIsTheBottomForAPositiveHeight) {
  GxVector3 v[8];
  ASSERT_EQ(BrepBoxVertices(GxVector3(0, 10, 0), GxVector3(20, 0, 0), kX, kY, 5, v), 1);
  const GxVector3 bottom[4] = {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}};
  for (int i = 0; i < 4; ++i) {
    ExpectNear(v[i + 4], bottom[i]);
    ExpectNear(v[i], bottom[i] + GxVector3(0, 0, 5));
  }
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(BoxVertices, PlanIsTheTopForANegativeHeight) {
  GxVector3 v[8];
  ASSERT_EQ(BrepBoxVertices(GxVector3(0, 10, 0), GxVector3(20, 0, 0), kX, kY, -5, v), 1);
  const GxVector3 top[4] = {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}};
  for (int i = 0; i < 4; ++i) {
    ExpectNear(v[i], top[i]);
    ExpectNear(v[i + 4], top[i] - GxVector3(0, 0, 5));
  }
}

TEST_F(BoxVertices, AxesAreMadeUnitAndTheHeightFollowsTheirCross) {
  // Axes of length 3 and 2 give the same box; x and -y give a height along -z.
  GxVector3 v[8];
  ASSERT_EQ(BrepBoxVertices(GxVector3(0, 10, 0), GxVector3(20, 0, 0), kX * 3, kY * 2, 5, v), 1);
  ExpectNear(v[0], GxVector3(0, 0, 5));
  ASSERT_EQ(BrepBoxVertices(GxVector3(0, 10, 0), GxVector3(20, 0, 0), kX, -kY, 5, v), 1);
  ExpectNear(v[0], GxVector3(0, 0, -5));
}

TEST_F(BoxVertices, RefusedInputsReportAndWriteNothing) {
  struct Case {
    GxVector3 c1, c2, a, b;
    double h;
  };
  const Case cases[] = {
      {{0, 10, 0}, {20, 0, 0}, kX, kY, 0},                // no height
      {{0, 10, 0}, {20, 0, 0}, kX, kY, 1e-12},            // height within the zero tolerance
      {{0, 10, 0}, {20, 0, 0}, {0, 0, 0}, kY, 5},         // zero axis
      {{0, 10, 0}, {20, 0, 0}, kX, {1e-6, 1, 0}, 5},      // axes 5.7e-5 degrees off a right angle
      {{0, 10, 0}, {20, 0, 0}, kX, kX, 5},                // parallel axes
      {{20, 0, 0}, {0, 10, 0}, kX, kY, 5},                // corners in the opposite order
      {{0, 0, 0}, {20, 10, 0}, kX, kY, 5},                // corner1 lower left
      {{5, 5, 0}, {5, 5, 0}, kX, kY, 5},                  // corners meet
  };
  for (const Case& c : cases) {
    GxVector3 v[8];
    for (GxVector3& p : v) p = GxVector3(7, 7, 7);
    EXPECT_EQ(BrepBoxVertices(c.c1, c.c2, c.a, c.b, c.h, v), 0);
    EXPECT_GE(TakeReports(), 1);
    for (const GxVector3& p : v) ExpectNear(p, GxVector3(7, 7, 7));
  }
}

using UnitVector = ModelBrepTest;

TEST_F(UnitVector, NormalisesInPlaceOrRefusesZero) {
  GxVector3 v(3, 0, 4);
  ASSERT_EQ(BrepGxUnitVector(v, v), 1);
  ExpectNear(v, GxVector3(0.6, 0, 0.8));
  GxVector3 out(1, 2, 3);
  EXPECT_EQ(BrepGxUnitVector(GxVector3(1e-12, 0, 0), out), 0);
  EXPECT_TRUE(Reported("Error #  6666"));
  EXPECT_TRUE(Reported("Message=Invalid Input"));
  // The input is copied also when refused.
  ExpectNear(out, GxVector3(1e-12, 0, 0));
}

using BoxSolid = ModelBrepTest;

TEST_F(BoxSolid, RefusedBoxMakesNoObject) {
  CObBrep* made = nullptr;
  EXPECT_EQ(BrepCreateBox(GxVector3(20, 0, 0), GxVector3(0, 10, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 5,
                          &made),
            0);
  EXPECT_EQ(made, nullptr);
  EXPECT_GE(TakeReports(), 2);
}

}  // namespace
