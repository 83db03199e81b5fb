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
constexpr double kPi = 3.141592653589793;

// Calls f with every point of a 7 x 7 grid over the single surface of the object's solid.
void ForSurfacePoints(CObBrep* object, const std::function<void(const IwPoint3d&)>& f) {
  ASSERT_NE(object, nullptr);
  IwBrep* solid = object->GetBrep();
  ASSERT_NE(solid, nullptr);
  IwTA<IwSurface*> surfaces;
  solid->GetSurfaces(surfaces);
  ASSERT_EQ(surfaces.GetSize(), 1u);
  const IwExtent2d domain = surfaces[0]->GetNaturalUVDomain();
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
  std::unique_ptr<CObBrep> sphere(made);
  ForSurfacePoints(sphere.get(), [](const IwPoint3d& p) {
    EXPECT_NEAR((p - IwPoint3d(1, 2, 3)).Length(), 4, 1e-9);
  });
  // A revolution of pi/2 reaches the library as 90 degrees: one quarter about the axis.
  ASSERT_EQ(BrepCreateSphere(GxVector3(0, 0, 0), 1, 0, kPi, kPi / 2, 2, 2, &made), 1);
  std::unique_ptr<CObBrep> quarter(made);
  ForSurfacePoints(quarter.get(), [](const IwPoint3d& p) {
    EXPECT_GE(p.x(), -1e-9);
    EXPECT_GE(p.y(), -1e-9);
  });
  EXPECT_EQ(TakeReports(), 0);
}

TEST_F(ElementarySurfaces, CylinderIsTheConeWithEqualRadii) {
  CObBrep* made = nullptr;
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

TEST_F(ElementarySurfaces, BilinearPatchThroughItsCorners) {
  CObBrep* made = nullptr;
  ASSERT_EQ(BrepCreateBilinearSurface(GxVector3(0, 0, 0), GxVector3(4, 0, 0), GxVector3(0, 2, 0),
                                      GxVector3(4, 2, 2), &made),
            1);
  std::unique_ptr<CObBrep> patch(made);
  // z = x·y / 4 on this patch.
  ForSurfacePoints(patch.get(), [](const IwPoint3d& p) { EXPECT_NEAR(p.z(), p.x() * p.y() / 4, 1e-9); });
}

TEST_F(ElementarySurfaces, RefusedInputsLeaveNoObject) {
  const GxVector3 o(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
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
    CObBrep* out = nullptr;
    EXPECT_EQ(f(&out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_GE(TakeReports(), 1);
  }
}

}  // namespace
