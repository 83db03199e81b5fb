// The simulation camera and the rendering of the simulated stock, offscreen into pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bmp.h"
#include "simulation/simcamera.h"
#include "simulation/simcutter.h"
#include "simulation/simstock.h"
#include "simulation/simview.h"
#include "simulation/tests/simsupport.h"

namespace {

SimCamera WindowCamera() {
  SimCamera cam;
  cam.Setup(1280, 1024, -45, 135, 0, 30, 0.001, 1);
  return cam;
}

TEST(SimCameraTest, AxesOfTheWindowsView) {
  const SimCamera cam = WindowCamera();
  EXPECT_NEAR(cam.Forward()[0], -0.5, 1e-12);
  EXPECT_NEAR(cam.Forward()[1], 0.5, 1e-12);
  EXPECT_NEAR(cam.Forward()[2], -std::sqrt(0.5), 1e-12);
  // The axes are orthonormal and right-handed in view (up is towards +z).
  EXPECT_NEAR(GxDot(cam.Right(), cam.Up()), 0.0, 1e-12);
  EXPECT_NEAR(GxDot(cam.Right(), cam.Forward()), 0.0, 1e-12);
  EXPECT_NEAR(cam.Right().Length(), 1.0, 1e-12);
  EXPECT_GT(cam.Up()[2], 0.0);
  // The fitted unit cube's centre lies at the picture's centre, its corners inside.
  int col, row;
  cam.Project(GxVector3(0, 0, 0), col, row);
  EXPECT_NEAR(col, 640, 1);
  EXPECT_NEAR(row, 512, 1);
  // The bounding sphere fills the view: the corners touch the picture's edges, give or take the
  // few pixels by which a sphere's outline exceeds its tangent angle.
  int lowRow = 1 << 30, highRow = -(1 << 30);
  for (int i = 0; i < 8; ++i) {
    cam.Project(GxVector3(i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5), col, row);
    EXPECT_GE(col, 0);
    EXPECT_LT(col, 1280);
    lowRow = std::min(lowRow, row);
    highRow = std::max(highRow, row);
  }
  EXPECT_NEAR(lowRow, 0, 30);
  EXPECT_NEAR(highRow, 1023, 30);
  EXPECT_NEAR(cam.ViewDist(), std::sqrt(0.75) / std::tan(cam.VFov() / 2), 1e-9);
}

TEST(SimCameraTest, DepthScalingAndClippingAtTheImagePlane) {
  const SimCamera cam = WindowCamera();
  const double f = cam.NearDist();
  const double u = 1e-4;  // along right, in image-plane units
  const double ppu = 1280 / (2 * std::tan(15 * 3.14159265358979323846 / 180) * f);
  struct Case {
    double depth;
    double scale;
  } cases[] = {{0.0, 1.0}, {f, 0.5}, {3 * f, 0.25}};
  for (const Case& k : cases) {
    const GxVector3 p = cam.PlaneOrigin() + cam.Right() * u + cam.Forward() * k.depth;
    int col, row;
    cam.Project(p, col, row);
    EXPECT_EQ(col, static_cast<int>((k.scale * u + 640 / ppu) * ppu)) << k.depth;
    EXPECT_NEAR(row, 512, 1);
  }
  // A segment wholly in front of the image plane collapses onto one point of it; a segment
  // running parallel to the plane there is rejected; one crossing it is cut where it crosses.
  int c0, r0, c1, r1;
  const GxVector3 e = cam.Eye();
  ASSERT_TRUE(cam.ProjectSegment(e + cam.Forward() * (0.2 * f) + cam.Right() * (0.1 * f),
                                 e + cam.Forward() * (0.5 * f) + cam.Up() * (0.1 * f), c0, r0, c1, r1));
  EXPECT_EQ(c0, c1);
  EXPECT_EQ(r0, r1);
  EXPECT_FALSE(cam.ProjectSegment(e + cam.Forward() * (0.5 * f), e + cam.Forward() * (0.5 * f) + cam.Right(), c0, r0,
                                  c1, r1));
  ASSERT_TRUE(cam.ProjectSegment(e + cam.Forward() * (0.5 * f), cam.PlaneOrigin() + cam.Forward() * f, c0, r0, c1,
                                 r1));
  EXPECT_NEAR(c0, 640, 1);
  EXPECT_NEAR(c1, 640, 1);
}

TEST(SimCameraTest, RaysAndPicksLandOnTheirPixels) {
  SimCamera cam = WindowCamera();
  cam.FitToBox(GxVector3(0, 0, -10), GxVector3(100, 50, 0));
  for (int col : {0, 100, 640, 1279})
    for (int row : {0, 300, 1023}) {
      const SimRay ray = cam.RayThroughPixel(col, row);
      int c, r;
      cam.Project(ray.origin + ray.dir * 3.0, c, r);
      EXPECT_NEAR(c, col, 1);
      EXPECT_NEAR(r, row, 1);
      GxVector3 hit;
      ASSERT_TRUE(cam.PickAtHeight(col, row, -5.0, hit));
      EXPECT_NEAR(hit[2], -5.0, 1e-9);
      cam.Project(hit, c, r);
      EXPECT_NEAR(c, col, 1);
      EXPECT_NEAR(r, row, 1);
    }
  // Orbiting keeps the target and the distance.
  const GxVector3 target = cam.Eye() + cam.Forward() * cam.ViewDist();
  const double dist = cam.ViewDist();
  cam.SetAngles(-60, 200, 0);
  cam.Reorient();
  const GxVector3 target2 = cam.Eye() + cam.Forward() * cam.ViewDist();
  EXPECT_NEAR((target2 - target).Length(), 0.0, 1e-9);
  EXPECT_NEAR(cam.ViewDist(), dist, 1e-12);
  SimRay level(GxVector3(0, 0, 1), GxVector3(5, 5, 1));
  GxVector3 out;
  EXPECT_FALSE(level.AtHeight(0.0, out));
}

TEST(SimViewTest, TablesHoldTheirKnownValues) {
  SimView view;
  EXPECT_EQ(view.SlopeIndex(32768), 128);
  EXPECT_EQ(view.SlopeIndex(0), 1);
  EXPECT_EQ(view.SlopeIndex(65535), 255);
  EXPECT_EQ(view.Intensity(128, 128), 105);  // a flat area in slope mode
  // Every span entry stays within its triangle's columns and covers its three corners.
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b)
      for (int c = 0; c < 16; ++c)
        for (int d = 0; d < 16; ++d) {
          const int s = a - 7, X0 = s < 0 ? -s : 0;
          const int vx[3] = {X0, X0 + s, X0 + s + c}, vy[3] = {0, b, d};
          const uint8_t* e = view.SpanEntry(a * 4096 + b * 256 + c * 16 + d);
          ASSERT_EQ(e[0], b > d ? b : d);
          int lo = vx[0], hi = vx[0];
          for (int x : vx) lo = x < lo ? x : lo, hi = x > hi ? x : hi;
          const int base = X0 < vx[1] ? X0 : vx[1];
          for (int y = 0; y <= e[0]; ++y) {
            ASSERT_GE(base + e[1 + 2 * y], lo);
            ASSERT_LE(base + e[1 + 2 * y] + e[2 + 2 * y], hi);
          }
          if (b == 0 && d == 0) continue;  // a triangle flat on one row may lose an end
          for (int v = 0; v < 3; ++v) {
            const int x = vx[v] - base, y = vy[v];
            ASSERT_TRUE(x >= e[1 + 2 * y] && x <= e[1 + 2 * y] + e[2 + 2 * y]) << a << b << c << d << " corner " << v;
          }
        }
}

TEST(SimViewTest, SmallAndLargeTrianglesFillTheSamePixels) {
  // The span table and the general filler agree on triangles the table can hold.
  SimView view;
  Bmp32 table(64, 64, 1, 1), general(64, 64, 1, 1);
  const struct {
    int x0, y0, x1, y1, x2, y2;
  } tris[] = {{20, 10, 28, 14, 30, 20}, {20, 10, 13, 15, 25, 12}, {5, 5, 5, 9, 9, 5}};
  for (const auto& t : tris) {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) table.SetPixel(x, y, 0), general.SetPixel(x, y, 0);
    auto pack = [](int x, int y) { return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x); };
    view.FillSmallTriangle(table, pack(t.x0, t.y0), pack(t.x1, t.y1), pack(t.x2, t.y2), 0xFFFFFF);
    general.FillTriangle(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, 0xFFFFFF);
    int both = 0, onlyOne = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool a = table.GetPixel(x, y) != 0, b = general.GetPixel(x, y) != 0;
        both += a && b;
        onlyOne += a != b;
      }
    EXPECT_GT(both, 0);
    // Rounding at the edges may differ by a pixel per row, no more.
    EXPECT_LE(onlyOne, 2 * (std::abs(t.y2 - t.y0) + std::abs(t.y1 - t.y0) + 1)) << t.x0 << "," << t.y0;
  }
}

// A stock of 40 x 30 mm with a pocket 4 mm deep around a pillar that keeps the top.
struct SimViewScene {
  SimStock stock;
  double cell = 0;
  SimViewScene() {
    cell = simtest::MakeStock(stock, 0, 0, 40, 30, 0, 3);
    SimCutter cutter;
    cutter.Attach(&stock);
    cutter.SetCellSize(cell);
    cutter.SetTool(simtest::Tool(BdO_Cylindrique, 2.0));
    // Rings around the pillar at (20, 15), 3 mm to 9 mm from its centre.
    for (double r = 3.0; r <= 9.01; r += 1.5) {
      cutter.RestAt(GxVector3(20 - r, 15 - r, -4));
      cutter.LineTo(GxVector3(20 + r, 15 - r, -4));
      cutter.LineTo(GxVector3(20 + r, 15 + r, -4));
      cutter.LineTo(GxVector3(20 - r, 15 + r, -4));
      cutter.LineTo(GxVector3(20 - r, 15 - r, -4));
      cutter.Finish();
    }
    stock.PackPlanes();
  }
};

bool SimViewIsBrass(uint32_t p) {
  const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
  return r > 0 && std::abs(g - r * 192 / 255) <= 1 && std::abs(b - r * 16 / 255) <= 1;
}
bool SimViewIsGrey(uint32_t p) {
  const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
  return r > 0 && r == g && g == b;
}

TEST(SimViewTest, ShadedRenderShowsTopFloorsAndWalls) {
  SimViewScene scene;
  SimView view;
  view.AttachStock(&scene.stock, scene.cell);
  view.SetSimulationBox(GxVector3(0, 0, -10), GxVector3(40, 30, 0));
  view.Camera().Setup(640, 512, -45, 135, 0, 30, 0.001, 1);
  view.FitToScene();
  Bmp32 picture(640, 512, 1, 1);
  std::vector<double> fractions;
  ASSERT_TRUE(view.Render(picture, [&](double f) { fractions.push_back(f); }, SimView::kShadedMode));
  ASSERT_FALSE(fractions.empty());
  EXPECT_EQ(fractions.back(), 1.0);
  for (size_t i = 1; i < fractions.size(); ++i) EXPECT_LE(fractions[i - 1], fractions[i]);

  auto at = [&](double x, double y, double z) {
    int c, r;
    view.Camera().Project(GxVector3(x, y, z), c, r);
    return static_cast<uint32_t>(picture.GetPixel(c, r));
  };
  EXPECT_TRUE(SimViewIsGrey(at(3, 3, 0))) << std::hex << at(3, 3, 0);       // untouched top
  EXPECT_TRUE(SimViewIsBrass(at(26, 15, -4))) << std::hex << at(26, 15, -4);  // machined floor
  EXPECT_TRUE(SimViewIsGrey(at(20, 15, 0))) << std::hex << at(20, 15, 0);    // the pillar's top
  int black = 0, grey = 0, brass = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t p = static_cast<uint32_t>(picture.GetPixel(x, y));
      black += p == 0;
      grey += SimViewIsGrey(p);
      brass += SimViewIsBrass(p);
    }
  EXPECT_GT(grey, 10000);
  EXPECT_GT(brass, 5000);
  EXPECT_GT(black, 1000);  // the background and the walls
  // The texture marks walls steeper than 85 degrees black.
  Bmp32 texture(scene.stock.Nx(), scene.stock.Ny(), 40, 30);
  view.BuildShadedTexture(texture, nullptr);
  const int wallRow = scene.stock.RowOf(15.0);
  int blackInRow = 0;
  for (int c = 0; c + 1 < scene.stock.Nx(); ++c) blackInRow += texture.GetPixel(c, wallRow) == 0;
  EXPECT_GE(blackInRow, 4);  // both walls of the pocket and of the pillar
}

TEST(SimViewTest, NearCellsCoverFarOnesFromEveryDirection) {
  // Seen from any azimuth the pillar's top hides the floor behind it: the traversal must draw the
  // far cells first.
  SimViewScene scene;
  SimView view;
  view.AttachStock(&scene.stock, scene.cell);
  view.SetSimulationBox(GxVector3(0, 0, -10), GxVector3(40, 30, 0));
  for (double az : {0.0, 30.0, 45.0, 60.0, 135.0, 170.0, 225.0, 260.0, 315.0, 340.0}) {
    view.Camera().Setup(320, 256, -40, az, 0, 30, 0.001, 1);
    view.FitToScene();
    Bmp32 picture(320, 256, 1, 1);
    ASSERT_TRUE(view.Render(picture, nullptr, SimView::kShadedMode));
    int c, r;
    view.Camera().Project(GxVector3(20, 15, 0), c, r);
    EXPECT_TRUE(SimViewIsGrey(static_cast<uint32_t>(picture.GetPixel(c, r))))
        << "azimuth " << az << " " << std::hex << picture.GetPixel(c, r);
  }
}

TEST(SimViewTest, SlopeRenderAndBoxCorners) {
  SimStock flat;
  const double cell = simtest::MakeStock(flat, 0, 0, 20, 20, 0, 3);
  SimView view;
  view.AttachStock(&flat, cell);
  Bmp32 texture(flat.Nx(), flat.Ny(), 20, 20);
  view.BuildSlopeTexture(texture);
  EXPECT_EQ(texture.GetPixel(10, 10), 105 * 0x010101);
  EXPECT_EQ(texture.GetPixel(0, 10), 0);
  EXPECT_EQ(texture.GetPixel(10, flat.Ny() - 1), 0);

  view.Camera().Setup(1280, 1024, -45, 135, 0, 30, 0.001, 1);
  int cols[8], rows[8];
  const GxVector3 lo(1, 2, -3), hi(4, 5, 6);
  view.Camera().FitToBox(lo, hi);
  view.ProjectBoxCorners(lo, hi, cols, rows);
  int c, r;
  view.Camera().Project(GxVector3(4, 2, -3), c, r);  // k = 1: x maximum
  EXPECT_EQ(cols[1], c);
  EXPECT_EQ(rows[1], r);
  view.Camera().Project(GxVector3(1, 5, 6), c, r);  // i = 1, j = 1
  EXPECT_EQ(cols[6], c);
  EXPECT_EQ(rows[6], r);
  // Without a stock there is nothing to render.
  SimView empty;
  Bmp32 picture(8, 8, 1, 1);
  EXPECT_FALSE(empty.Render(picture, nullptr, SimView::kShadedMode));
}

}  // namespace
