// Transforms of the relief object.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geomclasses/vect.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

constexpr float kVtE = CVbitmap::kEmpty;

std::unique_ptr<CVbitmap> VtRelief(double x0, double y0, double sx, double sy, int nx, int ny,
                                   const std::vector<float>& cells) {
  auto relief = std::make_unique<CVbitmap>();
  relief->Set(x0, y0, sx, sy, nx, ny, cells.empty() ? nullptr : cells.data());
  return relief;
}

std::vector<float> VtCells(const CVbitmap& relief) {
  const float* c = relief.GetZMap().GetCells();
  return std::vector<float>(c, c + relief.GetNbX() * relief.GetNbY());
}

TEST(VbitmapTransform, TranslateMovesTheOriginAndRaisesDefinedCells) {
  auto relief = VtRelief(0, 0, 2, 1, 3, 2, {1, kVtE, 2, 3, 4, 5});
  relief->RefreshBox();
  relief->Translate(1, 2, 0);
  EXPECT_EQ(relief->GetFlags(), 1);
  EXPECT_DOUBLE_EQ(relief->GetNodeX(0), 1);
  EXPECT_DOUBLE_EQ(relief->GetNodeX(2), 3);
  EXPECT_DOUBLE_EQ(relief->GetZMap().GetX(2), 3);
  EXPECT_DOUBLE_EQ(relief->GetNodeY(1), 3);
  EXPECT_EQ(VtCells(*relief), (std::vector<float>{1, kVtE, 2, 3, 4, 5}));
  relief->Translate(0, 0, 0.5);
  EXPECT_EQ(VtCells(*relief), (std::vector<float>{1.5f, kVtE, 2.5f, 3.5f, 4.5f, 5.5f}));
}

TEST(VbitmapTransform, ScaleAboutAPoint) {
  // By 2 about the origin: sizes and heights doubled, counts and origin kept.
  auto relief = VtRelief(1, 1, 2, 1, 3, 2, {1, kVtE, 2, 3, 4, 5});
  relief->Scale(2, CVect3D(1, 1, 0));
  EXPECT_EQ(relief->GetNbX(), 3);
  EXPECT_DOUBLE_EQ(relief->GetZMap().GetExtentX(), 4);
  EXPECT_DOUBLE_EQ(relief->GetZMap().GetExtentY(), 2);
  EXPECT_DOUBLE_EQ(relief->GetNodeX(0), 1);
  EXPECT_EQ(VtCells(*relief), (std::vector<float>{2, kVtE, 4, 6, 8, 10}));

  // By -1 about the rectangle's centre: the same rectangle, the grid turned half a turn, the
  // heights mirrored about the centre's z.
  relief = VtRelief(0, 0, 2, 1, 3, 2, {1, kVtE, 2, 3, 4, 5});
  relief->Scale(-1, CVect3D(1, 0.5, 1));
  EXPECT_DOUBLE_EQ(relief->GetNodeX(0), 0);
  EXPECT_DOUBLE_EQ(relief->GetZMap().GetExtentX(), 2);
  EXPECT_EQ(VtCells(*relief), (std::vector<float>{-3, -2, -1, 0, kVtE, 1}));

  // A factor of 0 or no number would collapse the rectangle: the relief is left as it is.
  for (double f : {0.0, std::nan("")}) {
    auto kept = VtRelief(0, 0, 2, 1, 3, 2, {1, 2, 3, 4, 5, 6});
    kept->RefreshBox();
    kept->Scale(f, CVect3D(0, 0, 0));
    kept->ScaleAxes(f, 1, 1, CVect3D(0, 0, 0));
    kept->ScaleAxes(1, f, 1, CVect3D(0, 0, 0));
    EXPECT_DOUBLE_EQ(kept->GetZMap().GetExtentX(), 2) << f;
    EXPECT_DOUBLE_EQ(kept->GetZMap().GetExtentY(), 1) << f;
    EXPECT_EQ(VtCells(*kept), (std::vector<float>{1, 2, 3, 4, 5, 6})) << f;
  }
}

TEST(VbitmapTransform, ScaleAxesMirrorsANegativeAxis) {
  auto relief = VtRelief(0, 0, 2, 1, 3, 2, {1, kVtE, 2, 3, 4, 5});
  relief->ScaleAxes(-1, 1, 1, CVect3D(1, 0.5, 0));
  EXPECT_DOUBLE_EQ(relief->GetNodeX(0), 0);
  EXPECT_EQ(VtCells(*relief), (std::vector<float>{2, kVtE, 1, 5, 4, 3}));
  relief->ScaleAxes(1, 3, 2, CVect3D(0, 0, 1));
  EXPECT_DOUBLE_EQ(relief->GetZMap().GetExtentY(), 3);
  EXPECT_EQ(VtCells(*relief), (std::vector<float>{3, kVtE, 1, 9, 7, 5}));
}

TEST(VbitmapTransform, RotateReRasterisesTheTriangles) {
  // A quarter turn of 101 x 51 nodes over 1.0 x 0.5, every cell defined: 50 x 102 over 0.5 x 1.0.
  std::vector<float> cells(101 * 51);
  for (int j = 0; j < 51; ++j)
    for (int i = 0; i < 101; ++i) cells[static_cast<size_t>(i + 101 * j)] = static_cast<float>(i * 0.01);
  auto relief = VtRelief(0, 0, 1.0, 0.5, 101, 51, cells);
  relief->Rotate(M_PI / 2, CVect3D(0, 0, 0));
  EXPECT_EQ(relief->GetFlags(), 1);
  EXPECT_EQ(relief->GetNbX(), 50);
  EXPECT_EQ(relief->GetNbY(), 102);
  EXPECT_NEAR(relief->GetZMap().GetExtentX(), 0.5, 1e-12);
  EXPECT_NEAR(relief->GetZMap().GetExtentY(), 1.0, 1e-12);
  EXPECT_NEAR(relief->GetNodeX(0), -0.5, 1e-12);
  // Height grows with the old x, which is the new y.
  double z = 0;
  ASSERT_TRUE(relief->HeightAt(-0.25, 0.6, z));
  EXPECT_NEAR(z, 0.6, 1e-3);

  // A turn of 0 gives back a complete relief; an isolated defined cell disappears.
  auto flat = VtRelief(0, 0, 1, 1, 3, 3, std::vector<float>(9, 2.0f));
  flat->Rotate(0, CVect3D(0, 0, 0));
  EXPECT_EQ(VtCells(*flat), std::vector<float>(9, 2.0f));
  auto lone = VtRelief(0, 0, 1, 1, 3, 3, {2, kVtE, kVtE, kVtE, kVtE, kVtE, kVtE, kVtE, 2});
  lone->Rotate(0, CVect3D(0, 0, 0));
  EXPECT_EQ(lone->GetNbX(), 3);
  EXPECT_EQ(VtCells(*lone), std::vector<float>(9, kVtE));
}

// A sliver turned across the axes would get fewer than two nodes a side (a grid with no pitch):
// it keeps two.
TEST(VbitmapTransform, RotateKeepsAtLeastTwoNodesASide) {
  auto relief = VtRelief(0, 0, 1.0, 0.01, 100, 2, std::vector<float>(200, 1.0f));
  relief->Rotate(M_PI / 2, CVect3D(0, 0, 0));
  EXPECT_GE(relief->GetNbX(), 2);
  EXPECT_GE(relief->GetNbY(), 2);
  EXPECT_GT(relief->GetZMap().m_pitchX, 0);
  int defined = 0;
  for (float z : VtCells(*relief)) defined += z != kVtE;
  EXPECT_GT(defined, 0);
}

TEST(VbitmapTransform, NegateAndMirrorNegateUpdateTheBox) {
  auto relief = VtRelief(0, 0, 4, 1, 5, 1, {1, 2, kVtE, 4, 5});
  relief->MirrorNegate();
  EXPECT_EQ(VtCells(*relief), (std::vector<float>{-5, -4, kVtE, -2, -1}));
  EXPECT_EQ(relief->GetFlags(), 0);
  EXPECT_EQ(relief->GetBoxPtr()->GetMin().z, -5);
  auto even = VtRelief(0, 0, 3, 1, 4, 1, {1, 2, 3, kVtE});
  even->MirrorNegate();
  EXPECT_EQ(VtCells(*even), (std::vector<float>{kVtE, -3, -2, -1}));
  relief->NegateHeights();
  EXPECT_EQ(relief->GetBoxPtr()->GetMax().z, 5);
  relief->NegateHeights();
  relief->NegateHeights();
  EXPECT_EQ(VtCells(*relief), (std::vector<float>{5, 4, kVtE, 2, 1}));
}

}  // namespace
