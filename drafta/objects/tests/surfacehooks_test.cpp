// The surface and solid objects' side of the contour deformations, through real objects: a
// surface object answers its own B-spline surface, a one-face solid its face converted.
#include <gtest/gtest.h>

#include <memory>

#include "curves/contour_deform.h"
#include "geomclasses/bsplines.h"
#include "gx/gx.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "objects/surfacehooks.h"

namespace {

class SurfaceHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetContourDeformServices();
    InstallSurfaceDeformServices();
  }
  void TearDown() override { SetContourDeformServices(saved_); }
  ContourDeformServices saved_;
};

// The patch over [0, 10] x [0, 20] rising from z = 1 at x = 0 to z = 3 at x = 10.
std::unique_ptr<CObBrep> Patch() {
  CObBrep* made = nullptr;
  EXPECT_EQ(BrepCreateBilinearSurface(GxVector3(0, 0, 1), GxVector3(10, 0, 3), GxVector3(0, 20, 1),
                                      GxVector3(10, 20, 3), &made),
            1);
  return std::unique_ptr<CObBrep>(made);
}

TEST_F(SurfaceHooks, ObjectsAnswerTheirSurfaces) {
  const ContourDeformServices& s = GetContourDeformServices();
  ASSERT_TRUE(s.surfaceOf && s.singleSurfaceOf);

  CSurface surface;
  EXPECT_EQ(s.surfaceOf(&surface), surface.GetBrep());
  std::unique_ptr<CObBrep> patch = Patch();
  ASSERT_TRUE(patch);
  EXPECT_EQ(s.surfaceOf(patch.get()), nullptr);

  CBSplineS out;
  ASSERT_EQ(s.singleSurfaceOf(patch.get(), out), 1);
  // The converted surface is the patch: its corners and its middle.
  const struct {
    double u, v, x, y, z;
  } cases[] = {{0, 0, 0, 0, 1}, {1, 0, 10, 0, 3}, {0, 1, 0, 20, 1}, {1, 1, 10, 20, 3}, {0.5, 0.5, 5, 10, 2}};
  for (const auto& c : cases) {
    CVect4D p;
    out.Evaluate(c.u, c.v, &p, nullptr, nullptr, nullptr);
    const CVect3D q = p.GetPoint3D();
    EXPECT_NEAR(q.x, c.x, 1e-9);
    EXPECT_NEAR(q.y, c.y, 1e-9);
    EXPECT_NEAR(q.z, c.z, 1e-9);
  }

  // An object without a solid has no surface; two faces are not one surface.
  CObBrep empty;
  EXPECT_EQ(s.singleSurfaceOf(&empty, out), 0);
  EXPECT_EQ(s.singleSurfaceOf(&surface, out), 0);
  std::unique_ptr<CObBrep> other = Patch();
  other->Translate(0, 30, 0);
  patch->MergeFrom({other.get()});
  EXPECT_EQ(s.singleSurfaceOf(patch.get(), out), 2);
}

}  // namespace
