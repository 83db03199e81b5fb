/*
 * Checks vectors, placements, extents and the attribute list of an object on small inputs whose
 * results can be worked out by hand. Degenerate input is checked through the returned status, and
 * for a zero vector and a refused frame also through the value staying as it was. The tests share
 * no objects, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nm/iwaxis2placement.h"
#include "nm/iwtypes.h"

namespace {
constexpr double kPi = 3.141592653589793;

void ExpectNear(const IwVector3d& a, const IwVector3d& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x(), b.x(), tol);
  EXPECT_NEAR(a.y(), b.y(), tol);
  EXPECT_NEAR(a.z(), b.z(), tol);
}

TEST(IwVector, UnitizeRefusesZero) {
  IwVector3d v(3, 0, 4);
  EXPECT_EQ(v.Unitize(), IW_SUCCESS);
  ExpectNear(v, IwVector3d(0.6, 0, 0.8));
  IwVector3d z;
  EXPECT_EQ(z.Unitize(), IW_ERR_DEGENERATE);
  ExpectNear(z, IwVector3d());
}

TEST(IwAxis2Placement, RotationAboutCentreKeepsTheCentreLine) {
  // −centre, rotate about z, +centre: points on the vertical line through the centre stay.
  const IwVector3d centre(5, 7, 0);
  IwAxis2Placement a, b, c, ab, abc;
  a.Translate(-centre);
  ASSERT_EQ(b.RotateAboutAxis(0.7, IwVector3d(0, 0, 1)), IW_SUCCESS);
  c.Translate(centre);
  // The receiver's transform applies first and the argument's second; the other order would turn
  // about the wrong point.
  ASSERT_EQ(a.TransformAxis2Placement(b, ab), IW_SUCCESS);
  ASSERT_EQ(ab.TransformAxis2Placement(c, abc), IW_SUCCESS);
  ExpectNear(abc.TransformPoint(IwPoint3d(5, 7, 3)), IwPoint3d(5, 7, 3));
  // A quarter turn takes (6, 7, 0) to (5, 8, 0).
  IwAxis2Placement q, qq, qqq;
  q.Translate(-centre);
  IwAxis2Placement r;
  // The axis has length 2, yet the angle stays a quarter turn: (6, 7, 0) goes to (1, 0, 0), (0, 1,
  // 0), then (5, 8, 0).
  r.RotateAboutAxis(kPi / 2, IwVector3d(0, 0, 2));
  q.TransformAxis2Placement(r, qq);
  qq.TransformAxis2Placement(c, qqq);
  ExpectNear(qqq.TransformPoint(IwPoint3d(6, 7, 0)), IwPoint3d(5, 8, 0));
  EXPECT_EQ(r.RotateAboutAxis(1, IwVector3d()), IW_ERR_DEGENERATE);
}

TEST(IwAxis2Placement, SetCanonicalMakesARightHandedFrame) {
  IwAxis2Placement p;
  // The second direction need not be square to x: (1, 3, 0) loses its part along x and gives y =
  // (0, 1, 0).
  ASSERT_EQ(p.SetCanonical(IwPoint3d(1, 2, 3), IwVector3d(2, 0, 0), IwVector3d(1, 3, 0)), IW_SUCCESS);
  ExpectNear(p.GetXAxis(), IwVector3d(1, 0, 0));
  ExpectNear(p.GetYAxis(), IwVector3d(0, 1, 0));
  ExpectNear(p.GetZAxis(), IwVector3d(0, 0, 1));
  ExpectNear(p.TransformPoint(IwPoint3d(1, 1, 1)), IwPoint3d(2, 3, 4));
  const IwAxis2Placement before = p;
  EXPECT_EQ(p.SetCanonical(IwPoint3d(), IwVector3d(0, 0, 0), IwVector3d(0, 1, 0)), IW_ERR_DEGENERATE);
  // A second direction opposite to x leaves nothing to make y from.
  EXPECT_EQ(p.SetCanonical(IwPoint3d(), IwVector3d(1, 0, 0), IwVector3d(-2, 0, 0)), IW_ERR_DEGENERATE);
  ExpectNear(p.GetOrigin(), before.GetOrigin());
}

TEST(IwAObject, AttributesAreOwnedReplacedAndCopied) {
  IwAObject a;
  EXPECT_EQ(a.FindAttribute(100), nullptr);
  a.AddAttribute(new IwVector3dAttribute(100, IwVector3d(1, 2, 3)));
  // The id 100 is already present, so this replaces the first attribute and the count stays 1.
  a.AddAttribute(new IwVector3dAttribute(100, IwVector3d(255, 0, 0)));
  EXPECT_EQ(a.GetAttributeCount(), 1u);
  IwAObject b(a);
  auto* attr = dynamic_cast<IwVector3dAttribute*>(b.FindAttribute(100));
  ASSERT_NE(attr, nullptr);
  // The copy holds an attribute object of its own, which is why removing it from b leaves a's in
  // place.
  EXPECT_NE(attr, a.FindAttribute(100));
  ExpectNear(attr->GetVector(), IwVector3d(255, 0, 0));
  b.RemoveAttribute(100);
  EXPECT_EQ(b.FindAttribute(100), nullptr);
  EXPECT_NE(a.FindAttribute(100), nullptr);
}

TEST(IwExtent, FractionsMapOntoTheRange) {
  const IwExtent2d d(1, 10, 3, 20);
  // The corners are (1, 10) and (3, 20), so u = 1 + 0.5 · 2 and v = 10 + 0.25 · 10.
  const IwPoint2d p = d.Evaluate(0.5, 0.25);
  EXPECT_DOUBLE_EQ(p.x(), 2);
  EXPECT_DOUBLE_EQ(p.y(), 12.5);
}

// A box gathered from points away from the origin must not reach back to it.
TEST(IwExtent, InitLeavesNothingForTheFirstPointToWidenFrom) {
  IwExtent2d box(0, 0, 0, 0);
  box.Init();
  double u0 = box.GetMin().x(), v0 = box.GetMin().y(), u1 = box.GetMax().x(), v1 = box.GetMax().y();
  for (const IwPoint2d& p : {IwPoint2d(2, 5), IwPoint2d(3, 4)}) {
    u0 = std::fmin(u0, p.x());
    u1 = std::fmax(u1, p.x());
    v0 = std::fmin(v0, p.y());
    v1 = std::fmax(v1, p.y());
  }
  EXPECT_EQ(u0, 2);
  EXPECT_EQ(u1, 3);
  EXPECT_EQ(v0, 4);
  EXPECT_EQ(v1, 5);
  // An empty box is inverted, its minimum above its maximum.
  EXPECT_GT(box.GetUInterval().GetMin(), box.GetUInterval().GetMax());
}
}  // namespace
