// The relief renderer: shaded greys against the lighting formula worked out here, the frame and
// no-data rules, the difference re-shading, the camera's corrections, the span table and the
// perspective picture of a relief seen from straight above.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "imagelib/bmpfloat.h"
#include "photra/render/floatmatrix.h"
#include "photra/render/reliefcamera.h"
#include "photra/render/reliefrenderer.h"

namespace {

constexpr double kPiRender = 3.141592654;

// A relief of w x h cells of one unit each (so the cell size is 1 in x and y), heights from f.
std::unique_ptr<BmpFloat> RendererRelief(int w, int h, const std::function<float(int, int)>& f) {
  auto relief = std::make_unique<BmpFloat>(w, h, double(w), double(h));
  relief->SetXRange(0, w);
  relief->SetYRange(0, h);
  float zmin = 1e30f, zmax = -1e30f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float z = f(x, y);
      relief->SetValue(x, y, z);
      if (z != kBmpEmptyHeight) zmin = std::min(zmin, z), zmax = std::max(zmax, z);
    }
  relief->SetZRange(zmin, zmax);
  return relief;
}

void RendererDefaultLight(CReliefRenderer& renderer) {
  const double n = std::sqrt(0.4 * 0.4 + 0.4 * 0.4 + 1.0);
  renderer.m_light = CVect3D(0.4 / n, -0.4 / n, -1.0 / n);
  renderer.BuildIntensityTable();
}

// The grey of a cell whose heights rise by gx per cell in x and gy in y under the default light,
// from the slope angles: quantised angle, its sine, the normal and the squared cosine.
int RendererExpectedGrey(double gx, double gy) {
  auto angleIndex = [](double g) {
    g = std::clamp(g, -128.0, 127.0);
    const int i = static_cast<int>(g * 256 + 32768);
    return 128 + static_cast<int>(std::atan((i - 32768) / 256.0) * 256 / kPiRender);
  };
  const double sx = std::sin((angleIndex(gx) - 128) * kPiRender / 128);
  const double sy = std::sin((angleIndex(gy) - 128) * kPiRender / 128);
  const double n = std::sqrt(sx * sx + sy * sy + 1);
  const double l = std::sqrt(1.32);
  double c = -(sx / n * 0.4 / l + sy / n * -0.4 / l + 1 / n * -1 / l);
  c = std::clamp(c, 0.0, 1.0);
  return static_cast<int>(c * c * 224 + 31);
}

int RendererGrey(const CReliefRenderer& r, int x, int y) { return r.GetShadedPicture().GetPixel(x, y); }

TEST(ReliefShading, GreysFollowTheSlopeUnderTheDefaultLight) {
  struct Case {
    double gx, gy;
    int grey;  // -1: from RendererExpectedGrey only
  } cases[] = {
      {0, 0, 200}, {1, 0, 61}, {0, 1, -1}, {-1, 0, -1}, {0.5, -0.25, -1}, {3, 2, -1},
      {127, 0, -1},  // the end of the slope table
      {400, 0, -1},  // saturates like 127
  };
  for (const Case& c : cases) {
    auto relief = RendererRelief(8, 7, [&](int x, int y) { return float(c.gx * x + c.gy * y); });
    CReliefRenderer renderer;
    RendererDefaultLight(renderer);
    renderer.SetRelief(relief.get());
    renderer.RenderShaded();
    const int expected = c.grey >= 0 ? c.grey : RendererExpectedGrey(c.gx, c.gy);
    if (c.grey >= 0) {
      EXPECT_EQ(RendererExpectedGrey(c.gx, c.gy), c.grey);
    }
    for (int y = 1; y <= 4; ++y)
      for (int x = 1; x <= 5; ++x)
        ASSERT_EQ(RendererGrey(renderer, x, y), expected * 0x010101) << c.gx << "," << c.gy << " at " << x << "," << y;
    // The frame of the 7 x 6 picture stays black.
    for (int x = 0; x < 7; ++x) EXPECT_EQ(RendererGrey(renderer, x, 0) | RendererGrey(renderer, x, 5), 0);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(RendererGrey(renderer, 0, y) | RendererGrey(renderer, 6, y), 0);
  }
  auto steep = RendererRelief(8, 7, [](int x, int) { return float(400 * x); });
  auto atEnd = RendererRelief(8, 7, [](int x, int) { return float(127 * x); });
  auto gentler = RendererRelief(8, 7, [](int x, int) { return float(100 * x); });
  CReliefRenderer a, b, c;
  a.SetRelief(steep.get()), b.SetRelief(atEnd.get()), c.SetRelief(gentler.get());
  a.RenderShaded(), b.RenderShaded(), c.RenderShaded();
  EXPECT_EQ(RendererGrey(a, 3, 3), RendererGrey(b, 3, 3));
}

TEST(ReliefShading, AnEmptyCellBlackensItsFourNeighboursOnly) {
  auto relief = RendererRelief(9, 9, [](int x, int y) { return (x == 4 && y == 4) ? kBmpEmptyHeight : 0.0f; });
  CReliefRenderer renderer;
  RendererDefaultLight(renderer);
  renderer.SetRelief(relief.get());
  renderer.RenderShaded();
  for (int y = 1; y <= 6; ++y)
    for (int x = 1; x <= 6; ++x) {
      const bool neighbour = std::abs(x - 4) + std::abs(y - 4) == 1;
      EXPECT_EQ(RendererGrey(renderer, x, y), neighbour ? 0 : 200 * 0x010101) << x << "," << y;
    }
}

TEST(ReliefShading, TinyReliefsHaveNoInteriorPixels) {
  for (int n : {1, 2, 3}) {
    auto relief = RendererRelief(n, n, [](int, int) { return 0.0f; });
    CReliefRenderer renderer;
    renderer.SetRelief(relief.get());
    renderer.RenderShaded();
    renderer.RenderPerspective();
    const Bmp32& p = renderer.GetShadedPicture();
    EXPECT_EQ(p.GetWidth(), std::max(n - 1, 0));
    for (int y = 0; y < p.GetHeight(); ++y)
      for (int x = 0; x < p.GetWidth(); ++x) EXPECT_EQ(p.GetPixel(x, y), 0);
  }
}

TEST(ReliefShading, AReliefOfNoExtentIsShadedFlat) {
  // Extents of zero (a height file that says so) make the cell size 0 and every slope infinite.
  auto relief = RendererRelief(6, 6, [](int x, int) { return x == 3 ? 1.0f : 0.0f; });
  relief->SetXRange(0, 0);
  relief->SetYRange(0, 0);
  CReliefRenderer renderer;
  RendererDefaultLight(renderer);
  renderer.SetRelief(relief.get());
  renderer.RenderShaded();
  renderer.RenderPerspective();
  EXPECT_EQ(RendererGrey(renderer, 1, 1), 200 * 0x010101) << "equal heights";
  const int rising = RendererGrey(renderer, 2, 2) & 0xFF;
  EXPECT_GE(rising, 31);
}

TEST(ReliefShading, DifferenceShowsTheReliefLessTheToolBuffer) {
  auto relief = RendererRelief(10, 8, [](int x, int y) { return float(x * x) * 0.3f + float(y); });
  auto zero = RendererRelief(10, 8, [](int, int) { return 0.0f; });
  CReliefRenderer whole, part;
  RendererDefaultLight(whole), RendererDefaultLight(part);
  whole.SetRelief(relief.get()), part.SetRelief(relief.get());
  whole.RenderShaded();
  part.RenderShadedDifference(*zero, -5, -5, 50, 50);
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 7; ++x) EXPECT_EQ(RendererGrey(part, x, y), RendererGrey(whole, x, y)) << x << "," << y;
  // The rectangle reaching past the grid also writes the picture's last column and row (8, 6),
  // which the whole shading leaves black.
  EXPECT_NE(RendererGrey(part, 8, 3), 0);
  EXPECT_NE(RendererGrey(part, 3, 6), 0);
  EXPECT_EQ(RendererGrey(part, 0, 3) | RendererGrey(part, 3, 0), 0);

  // Taking off a buffer equal to the relief shows it flat, inside the rectangle only.
  CReliefRenderer flat;
  RendererDefaultLight(flat);
  flat.SetRelief(relief.get());
  flat.RenderShaded();
  flat.RenderShadedDifference(*relief, 2, 2, 4, 3);
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 7; ++x) {
      const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 3;
      EXPECT_EQ(RendererGrey(flat, x, y), inside ? 200 * 0x010101 : RendererGrey(whole, x, y)) << x << "," << y;
    }
  // Rectangles wholly outside change nothing.
  for (auto r : std::vector<std::array<int, 4>>{{-4, 0, 1, 5}, {0, -4, 5, 1}, {9, 0, 12, 5}, {0, 7, 5, 9}}) {
    CReliefRenderer untouched;
    untouched.SetRelief(relief.get());
    untouched.RenderShadedDifference(*relief, r[0], r[1], r[2], r[3]);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(RendererGrey(untouched, x, y), 0);
  }
}

TEST(ReliefCamera, SetUpKeepsTheNumbersInRange) {
  struct Case {
    float azimuth, elevation, zoom;
    float wantAzimuth, wantElevation, wantZoom;
  } cases[] = {
      {-10, -5, 0.1f, 349, 0, 0.5f},
      {400, 100, 100, 41, 90, 64},
      {800, 45, 2, 441, 45, 2},
      {0, 0, 0.5f, 0, 0, 0.5f},
      {359, 90, 64, 359, 90, 64},
  };
  for (const Case& c : cases) {
    const CReliefCamera camera(c.azimuth, c.elevation, 0, 400, 100, c.zoom, CVect3D(1, 2, 0));
    EXPECT_FLOAT_EQ(camera.GetAzimuth(), c.wantAzimuth);
    EXPECT_FLOAT_EQ(camera.GetElevation(), c.wantElevation);
    EXPECT_FLOAT_EQ(camera.GetZoom(), c.wantZoom);
  }
  // The eye lies focal + extra from the target, above the relief (negative z) and on the side
  // the azimuth points away from; the view vector is of unit length.
  const CReliefCamera camera(90, 30, 0, 400, 100, 2, CVect3D(10, 10, 0));
  const CVect3D toTarget = camera.GetTarget() - camera.GetEye();
  EXPECT_NEAR(toTarget.Norm(), 500, 1e-3);
  EXPECT_LT(camera.GetEye().z, 0);
  EXPECT_NEAR(camera.GetEye().x, 10 - 500 * std::cos(30 * kPiRender / 180), 1e-3);
  EXPECT_NEAR(camera.GetView().Norm(), 1, 1e-9);
  const CVect3D q = camera.ReferencePoint();
  EXPECT_NEAR((q - camera.GetEye()).Norm(), 400, 1e-3);
}

TEST(FloatMatrix, InverseDeterminantAndMinor) {
  // An orthonormal camera basis: its inverse is its transpose.
  const CReliefCamera camera(37, 52, 0, 400, 50, 1, CVect3D());
  const CFloatMatrix inverse = camera.ViewBasisInverse();
  const CVect3D rows[3] = {camera.GetRight(), camera.GetUp(), camera.GetView()};
  for (int i = 0; i < 3; ++i) {
    const double v[3] = {rows[i].x, rows[i].y, rows[i].z};
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(inverse.At(j, i), v[j], 1e-6) << i << "," << j;
  }
  // A general matrix times its inverse is the identity.
  const CFloatMatrix m(2, 1, 0, -1, 3, 2, 4, 0, 5);
  const CFloatMatrix mi = m.Inverse();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float sum = 0;
      for (int k = 0; k < 3; ++k) sum += m.At(i, k) * mi.At(k, j);
      EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-5f);
    }
  CFloatMatrix two(2, 2);
  two.At(0, 0) = 3, two.At(0, 1) = 5, two.At(1, 0) = 2, two.At(1, 1) = 7;
  EXPECT_FLOAT_EQ(two.Determinant(), 3 * 7 - 2 * 5);
  // Elements 1..9 column after column; the minor without row 1 and column 2 keeps rows 0 and 2
  // and columns 0 and 1.
  const CFloatMatrix n(1, 2, 3, 4, 5, 6, 7, 8, 9);
  const CFloatMatrix minor = n.Minor(1, 2);
  ASSERT_EQ(minor.GetRows(), 2);
  EXPECT_FLOAT_EQ(minor.At(0, 0), 1);
  EXPECT_FLOAT_EQ(minor.At(1, 0), 3);
  EXPECT_FLOAT_EQ(minor.At(0, 1), 4);
  EXPECT_FLOAT_EQ(minor.At(1, 1), 6);
  const CFloatMatrix t = n.Transpose();
  EXPECT_FLOAT_EQ(t.At(0, 1), n.At(1, 0));
  CVect3D v(3, 0, 4);
  v.Normalize();
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(v.z, 0.8);
}

// Pixels of grey set in the 3D picture, as (column, row) pairs.
std::vector<std::pair<int, int>> RendererPaintedPixels(const Bmp8& picture) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x)
      if (picture.GetPixel(x, y)) out.emplace_back(x, y);
  return out;
}

uint32_t RendererPacked(int column, int row) { return uint32_t(row) * 65536 + uint32_t(column); }

TEST(ReliefPerspective, SmallTrianglesComeFromTheSpanTable) {
  auto relief = RendererRelief(4, 4, [](int, int) { return 0.0f; });
  CReliefRenderer renderer;
  renderer.SetRelief(relief.get());
  renderer.PrepareSpanTable();
  const uint8_t* point = renderer.SpanEntry(7 * 4096);
  EXPECT_EQ(point[0], 0);
  EXPECT_EQ(point[1], 0);
  EXPECT_EQ(point[2], 0);

  // T (10, 20), A (10, 22), B (12, 22): spans of 1, 2 and 3 pixels from column 10.
  renderer.PaintTriangle(RendererPacked(12, 22), RendererPacked(10, 20), RendererPacked(10, 22), 9);
  const std::vector<std::pair<int, int>> want = {{10, 20}, {10, 21}, {11, 21}, {10, 22}, {11, 22}, {12, 22}};
  EXPECT_EQ(RendererPaintedPixels(renderer.GetPicture3D()), want);
  renderer.GetPicture3D().Clear();
  renderer.PaintTriangle(RendererPacked(5, 5), RendererPacked(5, 5), RendererPacked(5, 5), 3);
  EXPECT_EQ(RendererPaintedPixels(renderer.GetPicture3D()), (std::vector<std::pair<int, int>>{{5, 5}}));

  // The table and the general fill agree on triangles just inside the table's limits, and a
  // triangle beyond them (B 20 columns right of A) is still filled.
  struct Tri {
    int tc, tr, ac, ar, bc, br;
  } tris[] = {{30, 30, 23, 45, 38, 45}, {30, 30, 38, 31, 39, 40}, {50, 50, 40, 60, 60, 52}};
  for (const Tri& t : tris) {
    renderer.GetPicture3D().Clear();
    renderer.PaintTriangle(RendererPacked(t.tc, t.tr), RendererPacked(t.ac, t.ar), RendererPacked(t.bc, t.br), 1);
    const auto painted = RendererPaintedPixels(renderer.GetPicture3D());
    Bmp8 reference(800, 800, 1, 1);
    reference.Clear();
    reference.FillTriangle(t.tc, t.tr, t.ac, t.ar, t.bc, t.br, 1);
    const auto filled = RendererPaintedPixels(reference);
    // Both cover the three corners and agree to within an edge pixel per row.
    for (auto corner : {std::make_pair(t.tc, t.tr), std::make_pair(t.ac, t.ar), std::make_pair(t.bc, t.br)})
      EXPECT_NE(std::find(painted.begin(), painted.end(), corner), painted.end()) << t.tc;
    EXPECT_NEAR(double(painted.size()), double(filled.size()), 2.0 * (std::max({t.ar, t.br}) - t.tr + 1));
  }
}

// Seen from straight above with the target on the relief plane at (tx, ty), the eye 800 away
// and the plane at 400, a point moves by zoom / 2 pixels per unit: node (c, r) of quadrant 1 lies
// at world (c, r + 1) (its lines start at the top row, world y h - 1).
struct RendererTopView {
  float tx = 10, ty = 10, zoom = 8;
  int Column(float x) const { return int((x - tx) * zoom / 2 + 0.5f + 400); }
  int Row(float y) const { return int((y - ty) * zoom / 2 - 0.5f + 400); }
};

TEST(ReliefPerspective, TopViewPlacesNodesAndPaintsCellsWithTheirShade) {
  auto relief = RendererRelief(21, 21, [](int x, int y) { return (x == 15 && y == 6) ? kBmpEmptyHeight : 0.0f; });
  CReliefRenderer renderer;
  RendererDefaultLight(renderer);
  renderer.SetRelief(relief.get());
  const RendererTopView view;
  renderer.m_camera.SetUp(0, 90, 0, 400, 400, view.zoom, CVect3D(view.tx, view.ty, 0));
  renderer.GetPicture3D().Fill(77);
  renderer.RenderShaded();
  renderer.RenderPerspective();
  for (auto [c, r] : std::vector<std::pair<int, int>>{{0, 0}, {5, 5}, {19, 3}, {7, 19}, {19, 19}}) {
    const int32_t p = renderer.ProjectedNode(c, r);
    EXPECT_EQ(p & 0xFFFF, view.Column(float(c))) << c << "," << r;
    EXPECT_EQ(p >> 16, view.Row(float(r + 1))) << c << "," << r;
  }
  EXPECT_EQ(renderer.ProjectedNode(15, 6), -1);
  const Bmp8& picture = renderer.GetPicture3D();
  // A cell well inside takes the flat grey; cells of the first row and column the frame's 0.
  EXPECT_EQ(picture.GetPixel(view.Column(8.5f), view.Row(9.5f)), 200);
  EXPECT_EQ(picture.GetPixel(view.Column(0.5f), view.Row(9.5f)), 0);
  EXPECT_EQ(picture.GetPixel(view.Column(8.5f), view.Row(1.5f)), 0);
  // The four cells round the empty node keep what the picture held; outside the relief too.
  EXPECT_EQ(picture.GetPixel(view.Column(14.5f), view.Row(6.5f)), 77);
  EXPECT_EQ(picture.GetPixel(view.Column(15.5f), view.Row(7.5f)), 77);
  EXPECT_EQ(picture.GetPixel(view.Column(13.5f), view.Row(7.5f)), 200);
  EXPECT_EQ(picture.GetPixel(view.Column(-5), view.Row(-5)), 77);
  EXPECT_EQ(renderer.HeightAt(15, 6), 0.0f);

  // The box corners: the base corners at the relief's corners, y growing downward.
  const BmpPointArray box = renderer.ProjectedBounds();
  ASSERT_EQ(box.size(), 8u);
  EXPECT_NEAR(box[0].x, (0 - view.tx) * 4 + 400, 1);
  EXPECT_NEAR(box[6].x, (21 - view.tx) * 4 + 400, 1);
  EXPECT_NEAR(box[2].y, -(21 - view.ty) * 4 + 400, 1);
}

// A wall 20 cells high across the whole relief, with a band of ground sloping gently on each
// side just behind it (each band a grey of its own). Seen along the axis across the wall, from
// either side, the band behind the wall lies in its shadow and stays hidden, while the band in
// front shows: painting far to near holds in each of the four quadrants of the azimuth.
TEST(ReliefPerspective, GroundBehindAWallStaysHiddenInEveryQuadrant) {
  for (float azimuth : {0.0f, 90.0f, 180.0f, 270.0f}) {
    const bool acrossY = azimuth == 0.0f || azimuth == 180.0f;
    // u: the coordinate across the wall, v: along it.
    auto height = [](int u, int v) {
      if (u >= 18 && u <= 22) return 20.0f;
      if (u >= 25 && u <= 30) return 0.2f * v;          // the band on the far side of u
      if (u >= 10 && u <= 15) return 8.0f - 0.2f * v;   // the band on the near side of u
      return 0.0f;
    };
    auto relief = RendererRelief(41, 41, [&](int x, int y) { return acrossY ? height(y, x) : height(x, y); });
    CReliefRenderer renderer;
    RendererDefaultLight(renderer);
    renderer.SetRelief(relief.get());
    renderer.RenderShaded();
    const int highBand = acrossY ? RendererGrey(renderer, 20, 27) & 0xFF : RendererGrey(renderer, 27, 20) & 0xFF;
    const int lowBand = acrossY ? RendererGrey(renderer, 20, 12) & 0xFF : RendererGrey(renderer, 12, 20) & 0xFF;
    ASSERT_NE(highBand, lowBand);
    renderer.m_camera.SetUp(azimuth, 35, 0, 400, 60, 4, CVect3D(20.5, 20.5, 0));
    renderer.RenderPerspective();
    // Azimuth 0 looks towards high y and 90 towards high x: the high band is then behind.
    const bool highBehind = azimuth == 0.0f || azimuth == 90.0f;
    const int hidden = highBehind ? highBand : lowBand, shown = highBehind ? lowBand : highBand;
    int hiddenCount = 0, shownCount = 0;
    const Bmp8& picture = renderer.GetPicture3D();
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 800; ++x) {
        const int g = picture.GetPixel(x, y);
        hiddenCount += g == hidden;
        shownCount += g == shown;
      }
    EXPECT_GT(shownCount, 500) << azimuth;
    // A few pixels at the relief's sides, where the sight lines spread past the wall's ends.
    EXPECT_LT(hiddenCount, 20) << azimuth;
  }
}

TEST(ReliefPerspective, HeightAtMeasuresDownInCellSizes) {
  auto relief = RendererRelief(11, 11, [](int x, int) { return float(x); });
  CReliefRenderer renderer;
  renderer.SetRelief(relief.get());
  EXPECT_FLOAT_EQ(renderer.HeightAt(0, 3), 0.0f);
  EXPECT_FLOAT_EQ(renderer.HeightAt(10, 3), -10.0f);
}

TEST(ReliefPerspective, NodesBehindTheEyeAreHidden) {
  // A level view from 10 units in front of the relief's centre: the eye stands on the relief, so
  // the rows behind it (world y below 20) have no image. Node (30, 18), one unit behind the eye,
  // would otherwise mirror onto the picture's centre.
  auto relief = RendererRelief(61, 61, [](int, int) { return 0.0f; });
  CReliefRenderer renderer;
  renderer.SetRelief(relief.get());
  renderer.m_camera.SetUp(0, 0, 0, 400, -390, 2, CVect3D(30, 30, 0));
  renderer.RenderShaded();
  renderer.RenderPerspective();
  for (int r = 0; r <= 18; ++r)
    for (int c = 0; c < 60; ++c) ASSERT_EQ(renderer.ProjectedNode(c, r), -1) << c << "," << r;
  EXPECT_NE(renderer.ProjectedNode(30, 25), -1);
  EXPECT_EQ(renderer.ProjectedBounds().size(), 8u);
}

}  // namespace
