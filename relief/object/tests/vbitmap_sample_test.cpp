// Sampling the relief object, and piling heights of other objects onto it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "curves/contour_deform.h"
#include "geomclasses/bezierc.h"
#include "geomclasses/vect.h"
#include "objects/surface.h"
#include "objects/zone.h"
#include "relief/object/vbitmap_kxgrid.h"
#include "relief/object/vbitmap.h"

namespace {

constexpr float kVsE = CVbitmap::kEmpty;

std::unique_ptr<CVbitmap> VsRelief(double x0, double y0, double sx, double sy, int nx, int ny,
                                   const std::vector<float>& cells) {
  auto relief = std::make_unique<CVbitmap>();
  relief->Set(x0, y0, sx, sy, nx, ny, cells.data());
  return relief;
}

// A flat surface object over the square (x0, y0)-(x0 + 1, y0 + 1) at height z.
CSurface* VsSquareSurface(double x0, double y0, double z) {
  const CVect4D poles[4] = {CVect4D(x0, y0, z, 1), CVect4D(x0 + 1, y0, z, 1), CVect4D(x0, y0 + 1, z, 1),
                            CVect4D(x0 + 1, y0 + 1, z, 1)};
  const double knots[4] = {0, 0, 1, 1};
  auto* s = new CSurface;
  s->Set(1, 1, 0, 0, 2, 2, poles, knots, knots);
  return s;
}

TEST(VbitmapSample, HeightAtIsBilinearInsideTheRectangleOnly) {
  // Nodes x 0, 1, 2 and y 0, 1.
  auto relief = VsRelief(0, 0, 2, 1, 3, 2, {0, 1, kVsE, 2, 5, 7});
  double z = -9;
  ASSERT_TRUE(relief->HeightAt(0.5, 0.5, z));
  EXPECT_DOUBLE_EQ(z, (0 + 1 + 2 + 5) / 4.0);
  ASSERT_TRUE(relief->HeightAt(0.25, 0, z));
  EXPECT_DOUBLE_EQ(z, 0.25);
  struct Case {
    const char* what;
    double x, y;
  };
  const Case refused[] = {
      {"far x edge", 2, 0.5},       {"far y edge", 0.5, 1},  {"before the origin", -1e-9, 0.5},
      {"next to an empty node", 1.5, 0.5}, {"not a number", std::nan(""), 0.5}, {"far away", 1e300, 1e300},
  };
  for (const Case& c : refused) {
    z = -9;
    EXPECT_FALSE(relief->HeightAt(c.x, c.y, z)) << c.what;
    EXPECT_EQ(z, -9) << c.what;
  }
}

TEST(VbitmapSample, HighestHeightInADisc) {
  // Nodes every 0.1 over 0..0.4 x 0..0.4; one peak at node (2, 2).
  std::vector<float> cells(25, 1.0f);
  cells[2 + 5 * 2] = 3.0f;
  auto relief = VsRelief(0, 0, 0.4, 0.4, 5, 5, cells);
  CVect3D out(-1, -1, -1);
  // Radius 0 between nodes: the interpolated height there.
  ASSERT_TRUE(relief->GetHighestZInDisc(CVect2D(0.15, 0.15), out, 0));
  EXPECT_DOUBLE_EQ(out.z, 1.5);
  EXPECT_DOUBLE_EQ(out.x, 0.15);
  // A disc reaching the peak takes it.
  ASSERT_TRUE(relief->GetHighestZInDisc(CVect2D(0.15, 0.15), out, 0.08));
  EXPECT_DOUBLE_EQ(out.z, 3.0);
  // A disc reaching past the rectangle ignores what lies outside; one wholly outside finds nothing.
  ASSERT_TRUE(relief->GetHighestZInDisc(CVect2D(0.0, 0.0), out, 0.05));
  EXPECT_DOUBLE_EQ(out.z, 1.0);
  out = CVect3D(-1, -1, -1);
  EXPECT_FALSE(relief->GetHighestZInDisc(CVect2D(5, 5), out, 0.05));
  EXPECT_FALSE(relief->GetHighestZInDisc(CVect2D(std::nan(""), 0.2), out, 0.05));
  EXPECT_FALSE(relief->GetHighestZInDisc(CVect2D(0.2, 0.2), out, std::nan("")));
  EXPECT_EQ(out, CVect3D(-1, -1, -1));
  // A huge radius costs no more than the grid.
  ASSERT_TRUE(relief->GetHighestZInDisc(CVect2D(0.2, 0.2), out, 1e12));
  EXPECT_DOUBLE_EQ(out.z, 3.0);
  // An incomplete cell under a zero radius gives nothing.
  cells[1 + 5 * 1] = kVsE;
  auto holed = VsRelief(0, 0, 0.4, 0.4, 5, 5, cells);
  EXPECT_FALSE(holed->GetHighestZInDisc(CVect2D(0.15, 0.15), out, 0));
}

TEST(VbitmapSample, ReliefHeightsPileOntoDefinedCellsFromTheFirstReliefThatHasOne) {
  auto relief = VsRelief(0, 0, 1, 1, 2, 2, {1, kVsE, 1, 1});
  relief->RefreshBox();
  EXPECT_EQ(relief->AddReliefHeights(nullptr, 0.1), 4);
  EXPECT_EQ(relief->GetFlags(), 0);  // a null container changes nothing
  CZone others;
  auto* far = new CVbitmap;
  far->Set(10, 10, 1, 1, 2, 2, std::vector<float>(4, 9.0f).data());
  auto* low = new CVbitmap;
  low->Set(-1, -1, 3, 3, 4, 4, std::vector<float>(16, 2.0f).data());
  auto* high = new CVbitmap;
  high->Set(-1, -1, 3, 3, 4, 4, std::vector<float>(16, 5.0f).data());
  for (CVbitmap* r : {far, low, high}) others.AddChild(r);
  EXPECT_EQ(relief->AddReliefHeights(&others, 0.01), 4);
  EXPECT_EQ(relief->GetFlags(), 1);
  EXPECT_EQ(relief->GetZ(0, 0), 3.0f);
  EXPECT_EQ(relief->GetZ(1, 0), kVsE);  // empty cells never change
  EXPECT_EQ(relief->GetZ(1, 1), 3.0f);
  // Onto an empty relief: nothing changes.
  auto empty = VsRelief(0, 0, 1, 1, 2, 2, std::vector<float>(4, kVsE));
  empty->AddReliefHeights(&others, 0.01);
  EXPECT_EQ(empty->GetZ(0, 0), kVsE);
}

TEST(VbitmapSample, SurfaceHeightsComeFromTheFirstSurfaceAndTheToleranceIsGivenBack) {
  auto relief = VsRelief(0.25, 0.25, 0.5, 0.5, 2, 2, std::vector<float>(4, 1.0f));
  EXPECT_EQ(relief->AddSurfaceHeights(nullptr, 1e-4), 4);
  EXPECT_EQ(relief->GetZ(0, 0), 1.0f);
  CZone surfaces;
  surfaces.AddChild(VsSquareSurface(0, 0, 0.5));
  surfaces.AddChild(VsSquareSurface(0, 0, 2.0));
  const double tolerance = GetSurfaceTolerance();
  EXPECT_EQ(relief->AddSurfaceHeights(&surfaces, tolerance * 10 + 1e-4), 4);
  EXPECT_EQ(GetSurfaceTolerance(), tolerance);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(relief->GetZ(k % 2, k / 2), 1.5, 1e-6) << k;
}

TEST(VbitmapSample, ProjectionsStopWhenTheProgressIsAborted) {
  const ContourDeformServices saved = GetContourDeformServices();
  static int steps;
  steps = 0;
  ContourDeformServices services = saved;
  services.stepProgress = [](int n) { steps += n; };
  services.isProgressAborted = [] { return steps >= 3 ? 1 : 0; };
  SetContourDeformServices(services);
  auto relief = VsRelief(0, 0, 1, 1, 3, 2, std::vector<float>(6, 0.0f));
  CZone others;
  auto* under = new CVbitmap;
  under->Set(-1, -1, 3, 3, 2, 2, std::vector<float>(4, 1.0f).data());
  others.AddChild(under);
  EXPECT_EQ(relief->AddReliefHeights(&others, 0.0), 6);
  SetContourDeformServices(saved);
  EXPECT_EQ(steps, 3);
  const std::vector<float> expected = {1, 1, 1, 0, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(relief->GetZ(k % 3, k / 3), expected[static_cast<size_t>(k)]) << k;
}

// The contour deformations reach the relief's height in a disc through their hook.
TEST(VbitmapSample, TheContourHookAnswersForReliefsOnly) {
  const auto hook = GetContourDeformServices().highestZInDisc;
  ASSERT_NE(hook, nullptr);
  auto relief = VsRelief(0, 0, 1, 1, 2, 2, std::vector<float>(4, 0.25f));
  CVect3D out;
  EXPECT_EQ(hook(relief.get(), CVect2D(0.5, 0.5), out, 0.1), 1);
  EXPECT_DOUBLE_EQ(out.z, 0.25);
  CZone group;
  EXPECT_EQ(hook(&group, CVect2D(0.5, 0.5), out, 0.1), 0);
}

// The CAM kernel reads the relief in millimetres through its grid hook, and its drop cutter finds
// the relief's heights in metres again.
TEST(VbitmapSample, TheKernelGridIsTheReliefInMillimetres) {
  // 11 x 11 nodes over 0.01 m, flat at 0.002 with one node at 0.004 and one empty.
  std::vector<float> cells(121, 0.002f);
  cells[6 + 11 * 5] = 0.004f;
  cells[0] = kVsE;
  auto relief = VsRelief(0.1, 0.2, 0.01, 0.01, 11, 11, cells);
  ReliefKxGrid grid(*relief);
  const T_stKxReliefGrid* hook = grid.Get();
  EXPECT_EQ(hook->columns(hook->context), 11);
  EXPECT_EQ(hook->rows(hook->context), 11);
  double b[6];
  hook->size(hook->context, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  EXPECT_DOUBLE_EQ(b[0], 100);
  EXPECT_DOUBLE_EQ(b[4], 210);
  EXPECT_NEAR(b[5], 4, 1e-6);
  EXPECT_FLOAT_EQ(*hook->data(hook->context, 6, 5), 4.0f);
  EXPECT_EQ(*hook->data(hook->context, 0, 0), kVsE);
  EXPECT_EQ(hook->data(hook->context, 11, 0), nullptr);
  EXPECT_EQ(hook->data(hook->context, 0, -1), nullptr);
  T_stReliefStamp* stamp = relief_stamp_new(2.0, 0.0, M_PI / 2.0, 0.0, 0.0, 1.0, 1.0);  // flat end, 2 mm
  ASSERT_NE(stamp, nullptr);
  relief_stamp_attach(stamp, hook);
  relief_stamp_set_unit(stamp, 1.0);
  relief_cache_reset();
  EXPECT_NEAR(stamp->reliefDx, 0.001, 1e-12);
  EXPECT_NEAR(relief_cell_height(hook, stamp, 5, 5), 0.004, 1e-9);
  EXPECT_NEAR(relief_cell_height(hook, stamp, 2, 2), 0.002, 1e-9);
  relief_stamp_free(stamp);
  // A relief without cells gives an empty grid.
  CVbitmap none;
  ReliefKxGrid empty(none);
  EXPECT_EQ(empty.Get()->columns(empty.Get()->context), 0);
  EXPECT_EQ(empty.Get()->data(empty.Get()->context, 0, 0), nullptr);
}

}  // namespace
