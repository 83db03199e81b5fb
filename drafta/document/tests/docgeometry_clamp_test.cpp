// Keeping the selection inside the material: the clamps and the selection frame. The fixture's
// working box is (0.5, 0.5) to (7.5, 3.5).
#include <gtest/gtest.h>

#include <cmath>

#include "docgeometry_fixture.h"
#include "document/draftadoc.h"
#include "shell/workspaceflags.h"

namespace {

struct Frame {
  CVect3D c[4];
};
// The frame of the box (x0, y0)-(x1, y1) at height z.
Frame FrameOf(double x0, double y0, double x1, double y1, double z = 0) {
  return Frame{{CVect3D(x0, y0, z), CVect3D(x1, y0, z), CVect3D(x1, y1, z), CVect3D(x0, y1, z)}};
}
void ExpectFrame(const Frame& f, double x0, double y0, double x1, double y1, double tolerance = 0) {
  const Frame want = FrameOf(x0, y0, x1, y1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(f.c[i].x, want.c[i].x, tolerance) << "corner " << i;
    EXPECT_NEAR(f.c[i].y, want.c[i].y, tolerance) << "corner " << i;
  }
}

}  // namespace

class ClampTest : public GeometryTest {};

TEST_F(ClampTest, MovesAreShortenedToTheWorkingBoxOneAxisAtATime) {
  struct Case {
    const char* what;
    int on;
    double box[4];  // x0, y0, x1, y1
    double d[3], want[3];
  } cases[] = {
      {"off: the plain move", 0, {1, 1, 2, 2}, {10, -10, 3}, {10, -10, 3}},
      {"inside stays", 1, {1, 1, 2, 2}, {1, 1, 3}, {1, 1, 3}},
      {"right side pushed 0.25 beyond", 1, {1, 1, 2, 2}, {5.75, 0, 0}, {5.5, 0, 0}},
      {"left side, y independently", 1, {1, 1, 2, 2}, {-1, 1.75, 7}, {-0.5, 1.5, 7}},
      {"bottom", 1, {1, 1, 2, 2}, {0, -0.75, 0}, {0, -0.5, 0}},
      {"wider than the box: right side on the right edge", 1, {0, 1, 8, 2}, {0, 0, 0}, {-0.5, 0, 0}},
      {"already outside on the left comes back", 1, {0, 1, 1, 2}, {0, 0, 0}, {0.5, 0, 0}},
  };
  for (const Case& c : cases) {
    g_nMaterialLimit = c.on;
    double dx = c.d[0], dy = c.d[1], dz = c.d[2];
    doc->ClampMoveToMaterial(CCube3D(c.box[0], c.box[1], 0, c.box[2], c.box[3], 0), dx, dy, dz);
    EXPECT_EQ(dx, c.want[0]) << c.what;
    EXPECT_EQ(dy, c.want[1]) << c.what;
    EXPECT_EQ(dz, c.want[2]) << c.what;
  }
}

TEST_F(ClampTest, ScaleFactorsReduceOnlyTheAxesWiderThanTheWorkingBox) {
  g_nMaterialLimit = 1;
  double fx, fy, fz;
  doc->ClampScaleToMaterial(CCube3D(0, 0, 0, 14, 3, 5), fx, fy, fz);
  EXPECT_EQ(fx, 0.5);
  EXPECT_EQ(fy, 1.0);
  EXPECT_EQ(fz, 1.0);
  // Exactly as wide and as tall as the working box: not reduced.
  doc->ClampScaleToMaterial(CCube3D(9, 9, 0, 16, 12, 0), fx, fy, fz);
  EXPECT_EQ(fx, 1.0);
  EXPECT_EQ(fy, 1.0);
  g_nMaterialLimit = 0;
  doc->ClampScaleToMaterial(CCube3D(0, 0, 0, 14, 12, 5), fx, fy, fz);
  EXPECT_EQ(fx, 1.0);
  EXPECT_EQ(fy, 1.0);
}

TEST_F(ClampTest, FrameOperationsWithTheSwitchOffAreThePlainTransforms) {
  Frame f = FrameOf(1, 1, 2, 2);
  doc->MoveSelectionFrame(f.c, 10, 20, 0);
  ExpectFrame(f, 11, 21, 12, 22);
  f = FrameOf(1, 1, 2, 2);
  doc->ScaleSelectionFrame(f.c, 8, CVect3D(1, 1, 0));
  ExpectFrame(f, 1, 1, 9, 9);
  f = FrameOf(1, 1, 2, 2);
  doc->StretchSelectionFrame(f.c, 10, 0.5, 1, CVect3D(1, 1, 0));
  ExpectFrame(f, 1, 1, 11, 1.5);
}

TEST_F(ClampTest, ScalingAFrameIsReducedByTheSmallerAxisFactorThenMovedInside) {
  g_nMaterialLimit = 1;
  // Scaled by 2 about its lower left corner the frame is 8.75 x 4.8: 1.25 times the working
  // box's width and 1.6 times its height. Both axes are reduced by 1 / 1.6, to 5.46875 x 3, and
  // the frame comes back inside: its top on the working box's top.
  Frame f = FrameOf(1, 1, 5.375, 3.4, 0.25);
  doc->ScaleSelectionFrame(f.c, 2, CVect3D(1, 1, 0));
  ExpectFrame(f, 1, 0.5, 1 + 5.46875, 3.5, 1e-12);
  EXPECT_EQ(f.c[0].z, 0.25);  // z kept
}

TEST_F(ClampTest, StretchingOneAxisNeverReducesTheOther) {
  g_nMaterialLimit = 1;
  // Taller than the working box already; stretched in x only.
  Frame f = FrameOf(1, 0, 2, 4);
  doc->StretchSelectionFrame(f.c, 2, 1, 1, CVect3D(1, 0, 0));
  // y stays 0 to 4 (the move back inside puts its top on 3.5), x is 1 to 3.
  ExpectFrame(f, 1, -0.5, 3, 3.5);
  // Stretched in x beyond the box: reduced in x only.
  f = FrameOf(1, 1, 2, 2);
  doc->StretchSelectionFrame(f.c, 14, 1, 1, CVect3D(1, 1, 0));
  ExpectFrame(f, 0.5, 1, 7.5, 2);
}

TEST_F(ClampTest, RotatingAFrameTurnsItsCornersAboutTheCentreAndIsNeverClamped) {
  g_nMaterialLimit = 1;
  Frame f = FrameOf(1, 1, 3, 2, 0.5);
  doc->RotateSelectionFrame(f.c, M_PI / 2, CVect3D(1, 1, 0));
  const double want[4][2] = {{1, 1}, {1, 3}, {0, 3}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(f.c[i].x, want[i][0], 1e-15);
    EXPECT_NEAR(f.c[i].y, want[i][1], 1e-15);
    EXPECT_EQ(f.c[i].z, 0.5);
  }
}
