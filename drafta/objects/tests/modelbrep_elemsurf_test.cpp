// Elementary surfaces as B-rep objects: refused inputs, and points of the made surfaces on the
// shapes asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "nu/nu.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/tests/modelbrep_testsupport.h"

namespace {

using ElementarySurfaces = ModelBrepTest;
// Also the limit of the sphere's angle range in the tests below: kPi itself is accepted, kPi +
// 1e-12 is refused.
constexpr double kPi = 3.141592653589793;

// Calls f with every point of a 7 x 7 grid over the single surface of the object's solid.
void ForSurfacePoints(CObBrep* object, const std::function<void(const IwPoint3d&)>& f) {
  // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
  // carries on with its next statement.
  ASSERT_NE(object, nullptr);
  IwBrep* solid = object->GetBrep();
  ASSERT_NE(solid, nullptr);
  IwTA<IwSurface*> surfaces;
  solid->GetSurfaces(surfaces);
  // With no surface the index 0 below would be out of range, and with several the others would go
  // unchecked.
  ASSERT_EQ(surfaces.GetSize(), 1u);
  const IwExtent2d domain = surfaces[0]->GetNaturalUVDomain();
  // Both borders of the domain belong to the grid, since the fractions run from 0 to 1. The
  // divisor is 6.0 because integer division would give 0 for every i below 6.
  for (int i = 0; i <= 6; ++i) {
    for (int j = 0; j <= 6; ++j) {
      IwPoint3d p;
      ASSERT_EQ(surfaces[0]->EvaluatePoint(domain.Evaluate(i / 6.0, j / 6.0), p), IW_SUCCESS);
      f(p);
    }
  }
}

TEST_F(ElementarySurfaces, SphereAndItsQuarter) {
  CObBrep* made = nullptr;
  ASSERT_EQ(BrepCreateSphere(GxVector3(1, 2, 3), 4, 0, kPi, 2 * kPi, 2, 2, &made), 1);
  // Owning the first object here frees the pointer variable for the second call below.
  std::unique_ptr<CObBrep> sphere(made);
  ForSurfacePoints(sphere.get(), [](const IwPoint3d& p) {
    EXPECT_NEAR((p - IwPoint3d(1, 2, 3)).Length(), 4, 1e-9);
  });
  // A revolution of pi/2 reaches the library as 90 degrees: one quarter about the axis.
  ASSERT_EQ(BrepCreateSphere(GxVector3(0, 0, 0), 1, 0, kPi, kPi / 2, 2, 2, &made), 1);
  std::unique_ptr<CObBrep> quarter(made);
  // This shows that the patch stays within the quarter, not that it fills it. The extents test
  // below covers the rest: there the same quarter reaches 1 in both x and y.
  ForSurfacePoints(quarter.get(), [](const IwPoint3d& p) {
    EXPECT_GE(p.x(), -1e-9);
    EXPECT_GE(p.y(), -1e-9);
  });
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(ElementarySurfaces, CylinderIsTheConeWithEqualRadii) {
  CObBrep* made = nullptr;
  // The height 7 is measured from the centre (0, 0, 1) along the cross product of the two axes,
  // which is z, so the side runs from z = 1 to z = 8.
  ASSERT_EQ(BrepCreateCone(GxVector3(0, 0, 1), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 3, 3, 0, 2 * kPi, 7, 2, 1,
                           &made),
            1);
  std::unique_ptr<CObBrep> cylinder(made);
  ForSurfacePoints(cylinder.get(), [](const IwPoint3d& p) {
    EXPECT_NEAR(std::hypot(p.x(), p.y()), 3, 1e-9);
    EXPECT_GE(p.z(), 1 - 1e-9);
    EXPECT_LE(p.z(), 8 + 1e-9);
  });
}

// The solid's extent is the surface's own: where a sphere or a torus turns inside its face,
// along the boundary circles of cylinders and cones, at the corners of a patch.
TEST_F(ElementarySurfaces, ExtentsAreExact) {
  // The object is taken by reference: it is read once the call that makes it has run, whatever
  // the order in which the compiler evaluates the arguments.
  const auto made = [](int result, CObBrep*& object) {
    // EXPECT is used because a lambda that returns a value cannot contain ASSERT; the null check
    // in the loop stops the test instead.
    EXPECT_EQ(result, 1);
    return std::unique_ptr<CObBrep>(object);
  };
  CObBrep* out = nullptr;
  const struct {
    const char* name;
    // Building is put off until the loop calls it, so a failure while making the object is
    // reported under the name of its case.
    std::function<std::unique_ptr<CObBrep>()> make;
    IwPoint3d lo, hi;
  } cases[] = {
      {"sphere r 2 about (1, 2, 3)",
       [&] { return made(BrepCreateSphere(GxVector3(1, 2, 3), 2, 0, kPi, 2 * kPi, 2, 2, &out), out); },
       IwPoint3d(-1, 0, 1), IwPoint3d(3, 4, 5)},
      {"sphere r 40", [&] { return made(BrepCreateSphere(GxVector3(0, 0, 0), 40, 0, kPi, 2 * kPi, 2, 2, &out), out); },
       IwPoint3d(-40, -40, -40), IwPoint3d(40, 40, 40)},
      // The quarter about the axis from x to y: its rim is two half circles.
      {"quarter sphere", [&] { return made(BrepCreateSphere(GxVector3(0, 0, 0), 1, 0, kPi, kPi / 2, 2, 2, &out), out); },
       IwPoint3d(0, 0, -1), IwPoint3d(1, 1, 1)},
      {"cylinder r 3 from z 1 to 8",
       [&] {
         // Without end discs the box still reaches 3 in x and y, because the boundary circles lie
         // in the planes z = 1 and z = 8.
         return made(BrepCreateCone(GxVector3(0, 0, 1), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 3, 3, 0, 2 * kPi, 7, 2,
                                    1, &out),
                     out);
       },
       IwPoint3d(-3, -3, 1), IwPoint3d(3, 3, 8)},
      {"cone r 2 to 1",
       [&] {
         // The wider circle, radius 2 at z = 0, sets the extent in x and y; the narrower one at z
         // = 2 only sets the top.
         return made(BrepCreateCone(GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 2, 1, 0, 2 * kPi, 2, 2,
                                    1, &out),
                     out);
       },
       IwPoint3d(-2, -2, 0), IwPoint3d(2, 2, 2)},
      {"torus R 3 r 1",
       [&] {
         // The three points are the centre, a second point on the axis and a point on the tube's
         // centre line, which gives R = 3. The box then reaches 3 + 1 = 4 in x and y, and 1 - 1 =
         // 0 to 1 + 1 = 2 in z.
         return made(BrepCreateTorus(GxVector3(0, 0, 1), GxVector3(0, 0, 2), GxVector3(3, 0, 1), 1, 0, 2 * kPi,
                                     2 * kPi, 2, 2, &out),
                     out);
       },
       IwPoint3d(-4, -4, 0), IwPoint3d(4, 4, 2)},
      {"plane patch",
       [&] {
         // Here the corners alone decide the box, and the highest is (4, 2, 1).
         return made(BrepCreateBilinearSurface(GxVector3(0, 0, 0), GxVector3(4, 0, 0), GxVector3(0, 2, 1),
                                               GxVector3(4, 2, 1), &out),
                     out);
       },
       IwPoint3d(0, 0, 0), IwPoint3d(4, 2, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CObBrep> object = c.make();
    ASSERT_NE(object, nullptr);
    IwExtent3d box;
    ASSERT_EQ(object->GetBrep()->CalculateBoundingBox(box), IW_SUCCESS);
    // The diagonal of the expected box makes the tolerance relative: about 1.4e-10 for the sphere
    // of radius 40 and about 4.6e-12 for the plane patch.
    const double scale = (c.hi - c.lo).Length();
    for (int k = 0; k < 3; ++k) {
      // Picks coordinate k of a point, so that one loop compares x, y and z.
      const auto at = [k](const IwPoint3d& p) { return k == 0 ? p.x() : k == 1 ? p.y() : p.z(); };
      EXPECT_NEAR(at(box.GetMin()), at(c.lo), 1e-12 * scale) << k;
      EXPECT_NEAR(at(box.GetMax()), at(c.hi), 1e-12 * scale) << k;
    }
  }
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(ElementarySurfaces, BilinearPatchThroughItsCorners) {
  CObBrep* made = nullptr;
  // The corners come row by row, not round the border: the third, (0, 2, 0), lies opposite the
  // first across the patch's second direction. Lifting just the fourth to z = 2 twists the patch,
  // so at its middle (2, 1) the height is 0.5.
  ASSERT_EQ(BrepCreateBilinearSurface(GxVector3(0, 0, 0), GxVector3(4, 0, 0), GxVector3(0, 2, 0),
                                      GxVector3(4, 2, 2), &made),
            1);
  std::unique_ptr<CObBrep> patch(made);
  // z = x·y / 4 on this patch.
  ForSurfacePoints(patch.get(), [](const IwPoint3d& p) { EXPECT_NEAR(p.z(), p.x() * p.y() / 4, 1e-9); });
}

TEST_F(ElementarySurfaces, RefusedInputsLeaveNoObject) {
  // The point o serves as a centre and, in some calls below, as a direction of length zero.
  const GxVector3 o(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
  // The first two calls miss the permitted angle range by only 1e-12, so the limits have no slack.
  // The others bring empty ranges, zero radii, parallel or zero directions, a torus axis given by
  // two equal points, and null curves.
  const std::function<int(CObBrep**)> refused[] = {
      [&](CObBrep** out) { return BrepCreateSphere(o, 1, 0, kPi + 1e-12, 2 * kPi, 2, 2, out); },
      [&](CObBrep** out) { return BrepCreateSphere(o, 1, -1e-12, kPi, 2 * kPi, 2, 2, out); },
      [&](CObBrep** out) { return BrepCreateSphere(o, 1, 1, 1, 2 * kPi, 2, 2, out); },
      [&](CObBrep** out) { return BrepCreateSphere(o, 1, 0, kPi, 0, 2, 2, out); },
      [&](CObBrep** out) { return BrepCreateSphere(o, 0, 0, kPi, 2 * kPi, 2, 2, out); },
      [&](CObBrep** out) { return BrepCreateCone(o, x, x * 2, 1, 1, 0, 1, 1, 2, 1, out); },
      [&](CObBrep** out) { return BrepCreateCone(o, o, y, 1, 1, 0, 1, 1, 2, 1, out); },
      [&](CObBrep** out) { return BrepCreateTorus(o, GxVector3(0, 0, 1), x, 0, 0, 1, 0, 2, 2, out); },
      [&](CObBrep** out) { return BrepCreateTorus(o, o, x, 1, 0, 1, 1, 2, 2, out); },
      [&](CObBrep** out) { return BrepCreateEllipsoid(o, 1, 0, 1, 0, kPi, 1, 2, 2, out); },
      [&](CObBrep** out) { return BrepCreateParaboloid(o, 1, 0, 1, 1, 2, out); },
      [&](CObBrep** out) { return BrepCreateRevolution(nullptr, o, y, 0, 2, out); },
      [&](CObBrep** out) { return BrepCreateRevolution(nullptr, o, y, 1, 2, out); },
      [&](CObBrep** out) { return BrepCreateRuledSurface(nullptr, nullptr, 2, 0, nullptr, out); },
  };
  for (const auto& f : refused) {
    // A fresh null pointer for each call, so that an object left by one refusal cannot be blamed
    // on the next.
    CObBrep* out = nullptr;
    EXPECT_EQ(f(&out), 0);
    EXPECT_EQ(out, nullptr);
    // Taking the reports inside the loop empties the count each time, so every refusal has to
    // report for itself.
    EXPECT_GE(TakeReports(), 1);
  }
}

}  // namespace
