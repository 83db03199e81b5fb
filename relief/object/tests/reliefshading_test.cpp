// The relief shader's tables and grey levels, the mask image, and the object mask drawn over a
// relief's grid.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "imagelib/bmp.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "shell/selectionlist.h"
#include "relief/object/vbitmap.h"
#include "ui/dc.h"

namespace {

constexpr float kNone = ZmGrid::kEmpty;

// A map of nx x ny nodes one metre apart whose node (c, r) has the height f(c, r).
std::unique_ptr<ZmVectoriel> ShadingMap(int nx, int ny, const std::function<float(int, int)>& f) {
  auto map = std::make_unique<ZmVectoriel>();
  std::vector<float> cells(static_cast<size_t>(nx) * ny);
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) cells[static_cast<size_t>(c + r * nx)] = f(c, r);
  EXPECT_TRUE(map->Init(nx, ny, nx - 1.0, ny - 1.0, 0, 0, 0, cells.data()));
  return map;
}

struct ShadedPair {
  std::unique_ptr<Bmp8> image, mask;
};

ShadedPair ShadeBoth(CReliefShader& shader, ZmVectoriel& map) {
  shader.SetHeightMap(&map);
  Bmp8* mask = nullptr;
  ShadedPair out;
  out.image.reset(shader.ShadeWithMask(&mask));
  out.mask.reset(mask);
  return out;
}

bool OnRing(const Bmp& image, int x, int y) {
  return x == 0 || y == 0 || x == image.GetWidth() - 1 || y == image.GetHeight() - 1;
}

TEST(ReliefShader, TablesHoldTheirGoldenEntries) {
  CReliefShader shader;
  EXPECT_EQ(shader.SlopeAngle(32768), 128);  // flat
  EXPECT_EQ(shader.SlopeAngle(0), 1);        // slope -128
  EXPECT_EQ(shader.SlopeAngle(65535), 255);  // slope +128
  // Slope 1 is 45 degrees, 64 steps of pi/256 but for the table's constant, a little above pi,
  // which truncates it to 63.
  EXPECT_EQ(shader.SlopeAngle(32768 + 256), 191);
  EXPECT_EQ(shader.SlopeAngle(32768 - 256), 65);
  EXPECT_DOUBLE_EQ(shader.Sine(128), 0.0);
  EXPECT_NEAR(shader.Sine(192), 1.0, 1e-12);  // the sine takes twice the slope's angle
  EXPECT_NEAR(shader.Sine(64), -1.0, 1e-12);
  EXPECT_NEAR(shader.Norm(192, 64), std::sqrt(3.0), 1e-12);
  EXPECT_EQ(shader.ShadeLevel(128, 128), 105);
  double x = 0, y = 0, z = 0;
  shader.GetLightDirection(x, y, z);
  EXPECT_NEAR(x, -1 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(y, -1 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(z, -1 / std::sqrt(3.0), 1e-15);
}

TEST(ReliefShader, FlatReliefIsEvenInsideAndBlackOnTheRing) {
  CReliefShader shader;
  auto map = ShadingMap(7, 5, [](int, int) { return 2.5f; });
  ShadedPair s = ShadeBoth(shader, *map);
  ASSERT_TRUE(s.image && s.mask);
  EXPECT_EQ(s.image->GetWidth(), 7);
  EXPECT_EQ(s.image->GetHeight(), 5);
  EXPECT_DOUBLE_EQ(s.image->GetPhysicalWidth(), 6.0);
  EXPECT_DOUBLE_EQ(s.image->GetPhysicalHeight(), 4.0);
  EXPECT_TRUE(s.image->IsGrey());
  EXPECT_TRUE(s.mask->IsGrey());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(s.image->GetPixel(x, y), OnRing(*s.image, x, y) ? 0 : 105) << x << "," << y;
      EXPECT_EQ(s.mask->GetPixel(x, y), OnRing(*s.image, x, y) ? 255 : 105) << x << "," << y;
    }
  // The single image is the first of the pair.
  std::unique_ptr<Bmp8> single(shader.Shade());
  ASSERT_TRUE(single);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(single->GetPixel(x, y), s.image->GetPixel(x, y));
}

TEST(ReliefShader, EmptyCellsBlackOutTheirNeighboursOnly) {
  CReliefShader shader;
  auto all = ShadingMap(5, 5, [](int, int) { return kNone; });
  ShadedPair e = ShadeBoth(shader, *all);
  ASSERT_TRUE(e.image && e.mask);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(e.image->GetPixel(x, y), 0);
      EXPECT_EQ(e.mask->GetPixel(x, y), 255);
    }

  // One empty node at (3, 3): (2, 3), (4, 3), (3, 2) and (3, 4) lose a neighbour; the node itself
  // reads only its neighbours.
  auto holed = ShadingMap(7, 7, [](int c, int r) { return c == 3 && r == 3 ? kNone : 1.0f; });
  ShadedPair h = ShadeBoth(shader, *holed);
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x) {
      const bool dark = std::abs(x - 3) + std::abs(y - 3) == 1;
      EXPECT_EQ(h.image->GetPixel(x, y), dark ? 0 : 105) << x << "," << y;
      EXPECT_EQ(h.mask->GetPixel(x, y), dark ? 255 : 105) << x << "," << y;
    }
}

// Ramps of slope 1 along one axis: which way a face turns decides its level, and a face that
// turns away from the light gets the lowest level. Rows of the image are rows of the grid.
TEST(ReliefShader, RampsFacingAndFacingAwayFromTheLight) {
  CReliefShader shader;
  struct Case {
    const char* name;
    double lx, ly, lz;
    float dx, dy;  // height per node along x and y
    int level;
  } cases[] = {
      {"up x, default light", -1, -1, -1, 1, 0, 31},
      {"down x, default light", -1, -1, -1, -1, 0, 180},
      {"up y, default light", -1, -1, -1, 0, 1, 31},
      {"down y, default light", -1, -1, -1, 0, -1, 180},
      {"down y, light along -y", 0, -1, -1, 0, -1, 254},
      {"up y, light along -y", 0, -1, -1, 0, 1, 31},
      {"down x, light along -y", 0, -1, -1, -1, 0, 87},
  };
  for (const Case& c : cases) {
    shader.SetLightDirection(c.lx, c.ly, c.lz);
    auto map = ShadingMap(6, 6, [&](int col, int row) { return c.dx * col + c.dy * row; });
    ShadedPair s = ShadeBoth(shader, *map);
    ASSERT_TRUE(s.image) << c.name;
    for (int y = 1; y < 5; ++y)
      for (int x = 1; x < 5; ++x) EXPECT_EQ(s.image->GetPixel(x, y), c.level) << c.name << " " << x << "," << y;
  }
}

TEST(ReliefShader, SteepSlopesShadeLikeTheSteepestTheTableHolds) {
  CReliefShader shader;
  shader.SetLightDirection(1, 0, -1);
  auto level = [&](float slope) {
    auto map = ShadingMap(5, 3, [&](int c, int) { return slope * c; });
    ShadedPair s = ShadeBoth(shader, *map);
    return s.image ? s.image->GetPixel(2, 1) : -1;
  };
  EXPECT_EQ(level(1000.0f), level(127.0f));
  EXPECT_EQ(level(-1e20f), level(-128.0f));
  EXPECT_NE(level(127.0f), level(1.0f));
}

TEST(ReliefShader, LightIsStoredNormalisedAndAZeroLightIsRefused) {
  CReliefShader shader;
  shader.SetLightDirection(0, 0, -2);
  double x = 9, y = 9, z = 9;
  shader.GetLightDirection(x, y, z);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, -1.0);
  auto map = ShadingMap(4, 4, [](int, int) { return 0.0f; });
  ShadedPair s = ShadeBoth(shader, *map);
  EXPECT_EQ(s.image->GetPixel(1, 1), 255);
  // A light coming from below leaves a flat face unlit.
  shader.SetLightDirection(0, 0, 3);
  s = ShadeBoth(shader, *map);
  EXPECT_EQ(s.image->GetPixel(1, 1), 31);
  shader.SetLightDirection(0, 0, 0);
  shader.SetLightDirection(std::nan(""), 0, 0);
  shader.GetLightDirection(x, y, z);
  EXPECT_EQ(z, 1.0);
  EXPECT_EQ(shader.ShadeLevel(128, 128), 31);
}

TEST(ReliefShader, NoImageWithoutAMapOrNodes) {
  CReliefShader shader;
  EXPECT_EQ(shader.Shade(), nullptr);
  Bmp8* mask = reinterpret_cast<Bmp8*>(1);
  EXPECT_EQ(shader.ShadeWithMask(&mask), nullptr);
  EXPECT_EQ(mask, nullptr);
  ZmVectoriel none;
  shader.SetHeightMap(&none);
  EXPECT_EQ(shader.Shade(), nullptr);
  // A map of no extent has pitches of zero: its slopes count as flat, never as garbage.
  ZmVectoriel flat;
  std::vector<float> cells(9, 1.0f);
  ASSERT_TRUE(flat.Init(3, 3, 0.0, 0.0, 0, 0, 0, cells.data()));
  shader.SetHeightMap(&flat);
  std::unique_ptr<Bmp8> image(shader.Shade());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetPixel(1, 1), 105);
}

// ---- object masks

CCourbe* MaskSquare(double x0, double y0, double x1, double y1) {
  auto* contour = new CContour;
  const double pts[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (const auto& p : pts) contour->AddPoint(CVect3D(p[0], p[1], 0), CPtCtr4D::kOnCurve);
  contour->ClosePath();
  auto* curve = new CCourbe;
  curve->SetLineAttributes(PS_SOLID, 0, RGB(255, 0, 0));
  curve->SetFillAttributes(BS_SOLID, 0, RGB(0, 255, 0));
  curve->AddChild(contour);
  curve->RefreshBox();
  return curve;
}

struct MaskObjects {
  ~MaskObjects() {
    for (POSITION pos = list.GetHeadPosition(); pos;) delete list.GetNext(pos);
  }
  CObList list;
};

TEST(ObjectMask, EmptyListMeansEverythingInside) {
  CVbitmap relief;
  relief.Set(0, 0, 10, 5, 11, 6, nullptr);
  CObList none;
  std::unique_ptr<Bmp1> mask(RasterizeObjectMask(none, relief));
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->GetWidth(), 11);
  EXPECT_EQ(mask->GetHeight(), 6);
  EXPECT_DOUBLE_EQ(mask->GetPhysicalWidth(), 1.0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 11; ++x) EXPECT_EQ(mask->GetPixel(x, y), 0);
}

// A square over the lower left of the relief: its cells are 0, the others 1, with y upward (row
// 0 at the relief's lowest y). Cells on the square's edges may go either way.
TEST(ObjectMask, SquareCoversItsCellsWithYUpward) {
  CVbitmap relief;
  std::vector<float> cells(21 * 11, 0.0f);
  relief.Set(0, 0, 20, 10, 21, 11, cells.data());
  MaskObjects o;
  o.list.AddTail(MaskSquare(2, 1, 8, 6));
  std::unique_ptr<Bmp1> mask(RasterizeObjectMask(o.list, relief));
  ASSERT_TRUE(mask);
  ASSERT_EQ(mask->GetWidth(), 21);
  ASSERT_EQ(mask->GetHeight(), 11);
  int inside = 0, outside = 0;
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 21; ++i) {
      const bool in = i > 2 && i < 8 && j > 1 && j < 6;
      const bool out = i < 2 || i > 8 || j < 1 || j > 6;
      if (in) {
        EXPECT_EQ(mask->GetPixel(i, j), 0) << i << "," << j;
        ++inside;
      }
      if (out) {
        EXPECT_EQ(mask->GetPixel(i, j), 1) << i << "," << j;
        ++outside;
      }
    }
  EXPECT_EQ(inside, 5 * 4);
  EXPECT_GT(outside, 150);
}

}  // namespace

// ---- objects rendered into a true-colour image

namespace {

CCourbe* RenderSquare(double x0, double y0, double x1, double y1, COLORREF colour) {
  CCourbe* curve = MaskSquare(x0, y0, x1, y1);
  curve->SetLineAttributes(PS_SOLID, 0, static_cast<int>(colour));
  curve->SetFillAttributes(BS_SOLID, 0, static_cast<int>(colour));
  return curve;
}

TEST(ObjectImage, EmptyListIsWhiteAndObjectsCoverTheListsBoxWithYUpward) {
  CSelectionList none;
  std::unique_ptr<Bmp32> white(RenderObjectsToImage(none, 40, 30));
  ASSERT_TRUE(white);
  EXPECT_EQ(white->GetWidth(), 40);
  EXPECT_EQ(white->GetHeight(), 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) EXPECT_EQ(white->GetPixel(x, y), 0xFFFFFF);
  EXPECT_EQ(RenderObjectsToImage(none, 0, 30), nullptr);

  // A blue band along the bottom, a red one along the top, drawn at once (outlined): the box
  // (0, 0)-(10, 10) fills the picture, row 0 of the image is the lowest.
  std::unique_ptr<CCourbe> low(RenderSquare(0, 0, 10, 4, RGB(0, 0, 255)));
  std::unique_ptr<CCourbe> high(RenderSquare(0, 6, 10, 10, RGB(255, 0, 0)));
  CSelectionList list;
  list.AddTail(low.get());
  list.AddTail(high.get());
  std::unique_ptr<Bmp32> image(RenderObjectsToImage(list, 50, 50));
  ASSERT_TRUE(image);
  auto rgb = [&](int x, int y) { return image->GetPixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(rgb(25, 0), 0x0000FF);  // 0x00RRGGBB
  EXPECT_EQ(rgb(25, 49), 0xFF0000);
  EXPECT_EQ(rgb(25, 25), 0xFFFFFF);
  int blue = 0, red = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      blue += rgb(x, y) == 0x0000FF && y <= 21;
      red += rgb(x, y) == 0xFF0000 && y >= 28;
    }
  EXPECT_GT(blue, 100);
  EXPECT_GT(red, 100);
}

}  // namespace
