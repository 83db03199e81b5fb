// The quick preview: the traversal chosen from the camera's plan angle, the cells filled with
// their node's grey where the camera sees them, holes where a node has no height, and curves
// drawn only for a record that has a mesh.
#include <gtest/gtest.h>

#include <vector>

#include "commands/relief/reliefrender.h"
#include "gx/gx.h"
#include "imagelib/bmp.h"
#include "relief/grid/zmvectoriel.h"
#include "rx/rxcamera.h"
#include "rx/rxrelief.h"
#include "shadra/quickpreview.h"
#include "shadra/renderscene.h"

namespace {

constexpr int kQpW = 80, kQpH = 60;

// A flat n x n grid over a unit square; node (i, j) greys 10 + 20 i + 3 j in the shade picture.
struct QpScene {
  explicit QpScene(int nx, int ny) : nx(nx), ny(ny), shade(nx, ny, 1, 1) {
    std::vector<float> cells(static_cast<size_t>(nx) * ny, 0.0f);
    EXPECT_TRUE(grid.Init(nx, ny, 1.0, 1.0, 0.0, 0.0, 0.0, cells.data()));
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) shade.SetPixel(i, j, 0x7F7F00 | (10 + 20 * i + 3 * j));
  }
  void Start(const tDataMesh* curves = nullptr) {
    stage = std::make_unique<ShadraReliefStage>(&grid, kQpW, kQpH);
    preview.SetScene(&grid, stage->ReliefObject(), &shade, curves);
    preview.SetCamera(&stage->Camera());
    preview.SetSize(kQpW, kQpH);
    preview.Render();
  }
  // The preview pixel under a point of the relief's own coordinates (false when not seen).
  bool PixelAt(double x, double y, int& value) const {
    int px = 0, py = 0;
    if (!stage->Camera().GetPixelFromWC(stage->ReliefObject()->GetWCFromLC(GxVector3(x, y, 0)), px, py)) return false;
    value = preview.Image().GetPixel(px, kQpH - 1 - py);
    return true;
  }
  double Step() const { return 1.0 / (nx - 1); }
  int nx, ny;
  ZmVectoriel grid;
  Bmp32 shade;
  std::unique_ptr<ShadraReliefStage> stage;
  CQuickPreview preview;
};

int QpCount(const Bmp8& image, int value) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += image.GetPixel(x, y) == value;
  return n;
}

}  // namespace

TEST(QuickPreview, TraversalFromThePlanAngle) {
  const struct {
    double angle;
    int quadrant;
  } cases[] = {{0, 0},   {44.9, 0}, {45, 1},   {134.9, 1}, {135, 2}, {225, 3},
               {315, 0}, {360, 0},  {-30, 0},  {400, 0},   {-100, 3}, {920, 2}};
  for (const auto& c : cases) EXPECT_EQ(CQuickPreview::Quadrant(c.angle), c.quadrant) << c.angle;
}

TEST(QuickPreview, CellsTakeTheirNodesGreyAndHolesStayBlack) {
  QpScene s(5, 5);
  s.grid.GetCells()[3 + 3 * 5] = ZmVectoriel::kEmpty;
  s.Start();
  const double d = s.Step();
  const struct {
    int i, j;
    int grey;  // 0: a hole
  } cases[] = {{0, 0, 10}, {1, 2, 36}, {3, 0, 70}, {0, 3, 19}, {2, 2, 0}, {3, 2, 0}, {2, 3, 0}, {3, 3, 0}};
  for (const auto& c : cases) {
    int value = -1;
    ASSERT_TRUE(s.PixelAt((c.i + 0.5) * d, (c.j + 0.5) * d, value)) << c.i << "," << c.j;
    EXPECT_EQ(value, c.grey) << "cell " << c.i << "," << c.j;
  }
  // Rendering again gives the same picture: the nodes are projected afresh and the picture cleared.
  const int grey36 = QpCount(s.preview.Image(), 36);
  EXPECT_GT(grey36, 0);
  s.preview.Render();
  EXPECT_EQ(QpCount(s.preview.Image(), 36), grey36);
}

TEST(QuickPreview, CurvesOnlyWithAMeshAndOneRowGivesNoCell) {
  // A curve across the middle, where the hole around the centre node leaves it uncovered.
  GxVector3 line[] = {GxVector3(0.3, 0.5, 0), GxVector3(0.5, 0.5, 0), GxVector3(0.7, 0.5, 0)};
  GxVector3* points[] = {line};
  int counts[] = {3};
  tDataMesh curves;
  curves.polylineCount = 1;
  curves.pointCounts = counts;
  curves.points = points;
  {
    QpScene s(5, 5);
    s.grid.GetCells()[2 + 2 * 5] = ZmVectoriel::kEmpty;
    s.Start(&curves);
    EXPECT_EQ(QpCount(s.preview.Image(), 255), 0) << "no mesh: the polylines are not drawn";
  }
  // The mesh is only tested for presence: any non-null pointer stands for one here.
  curves.mesh = reinterpret_cast<MxPstMesh*>(&counts);
  QpScene s(5, 5);
  s.grid.GetCells()[2 + 2 * 5] = ZmVectoriel::kEmpty;
  s.Start(&curves);
  EXPECT_GT(QpCount(s.preview.Image(), 255), 3);
  int value = 0;
  ASSERT_TRUE(s.PixelAt(0.5, 0.5, value));
  EXPECT_EQ(value, 255) << "the curve lies on the rows of the relief it was drawn on";
  ASSERT_TRUE(s.PixelAt(0.1, 0.1, value));
  EXPECT_EQ(value, 10) << "cells cover what they are drawn over";

  // One row of nodes gives no cell: only the curves are left.
  ZmVectoriel row;
  const float heights[] = {0, 0, 0, 0, 0};
  ASSERT_TRUE(row.Init(5, 1, 1.0, 0.0, 0.0, 0.0, 0.0, heights));
  s.preview.SetScene(&row, s.stage->ReliefObject(), &s.shade, &curves);
  s.preview.Render();
  EXPECT_EQ(QpCount(s.preview.Image(), 255) + QpCount(s.preview.Image(), 0), kQpW * kQpH);
  EXPECT_GT(QpCount(s.preview.Image(), 255), 3);
}

TEST(QuickPreview, NearerCellsHideTheOnesBehindThemFromEverySide) {
  // A ridge across the view: the far slope lies behind the near one on the screen, so only the
  // order of drawing decides which grey shows there.
  const struct {
    double plan;
    bool ridgeAlongY;  // the ridge runs along y (the camera looks along x)
    double farX, farY;
    int nearGrey;
  } cases[] = {{0, true, 0.75, 0.5, 50}, {180, true, 0.25, 0.5, 150}, {90, false, 0.5, 0.75, 50},
               {270, false, 0.5, 0.25, 150}, {-170, true, 0.25, 0.5, 150}, {30, true, 0.75, 0.5, 50}};
  for (const auto& c : cases) {
    QpScene s(3, 3);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const int k = c.ridgeAlongY ? i : j;
        s.grid.GetCells()[i + 3 * j] = k == 1 ? 1.0f : 0.0f;
        s.shade.SetPixel(i, j, k == 0 ? 50 : 150);
      }
    s.Start();
    s.stage->Camera().CreateCam(GxVector3(0, 0, 0), 20, c.plan, -15, 0, 10, 40, kQpW, kQpH);
    s.preview.Render();  // every node in the picture: no cell is dropped at the border
    int px = 0, py = 0;
    ASSERT_TRUE(s.stage->Camera().GetPixelFromWC(
        s.stage->ReliefObject()->GetWCFromLC(GxVector3(c.farX, c.farY, 0.5)), px, py))
        << c.plan;
    EXPECT_EQ(s.preview.Image().GetPixel(px, kQpH - 1 - py), c.nearGrey) << "plan " << c.plan;
  }
}
