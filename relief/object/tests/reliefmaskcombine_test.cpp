// A relief combined into a copy of another: the six modes in the dialogs' order, the outline of
// drawing objects, the previously defined area, and reliefs that cannot be matched.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "ui/dc.h"

namespace {

constexpr float kMcEmpty = CVbitmap::kEmpty;

// A relief over (0, 0)-(10, 10), 11 x 11 nodes, of one height (or empty).
std::unique_ptr<CVbitmap> McRelief(float z, int n = 11) {
  auto r = std::make_unique<CVbitmap>();
  std::vector<float> cells(static_cast<size_t>(n) * n, z);
  r->Set(0, 0, 10, 10, n, n, cells.data());
  return r;
}

struct McObjects {
  ~McObjects() {
    for (POSITION pos = list.GetHeadPosition(); pos;) delete list.GetNext(pos);
  }
  CObList list;
};

class MaskedCombination : public ::testing::Test {
 protected:
  void TearDown() override { SetReliefDefinedAreaOnly(0); }
};

TEST_F(MaskedCombination, ModesFollowTheDialogsOrder) {
  const struct {
    int mode;
    float want;
  } cases[] = {{0, 2.0f}, {1, 3.0f}, {2, -1.0f}, {3, 2.0f}, {4, 1.0f}, {5, 1.5f}};
  for (const auto& c : cases) {
    auto a = McRelief(1.0f), b = McRelief(2.0f);
    CObList none;
    std::unique_ptr<CVbitmap> r(CombineReliefInMask(*a, none, c.mode, *b));
    ASSERT_TRUE(r) << c.mode;
    EXPECT_EQ(r->GetZ(5, 5), c.want) << c.mode;
    EXPECT_EQ(a->GetZ(5, 5), 1.0f) << c.mode;  // the target is not touched
    EXPECT_NEAR(r->GetBoxPtr()->GetMax().z, c.want, 1e-6) << c.mode;
  }
  // Another mode, or reliefs of other counts: an unchanged copy.
  auto a = McRelief(1.0f), b = McRelief(2.0f), small = McRelief(2.0f, 5);
  CObList none;
  std::unique_ptr<CVbitmap> other(CombineReliefInMask(*a, none, 6, *b));
  EXPECT_EQ(other->GetZ(5, 5), 1.0f);
  std::unique_ptr<CVbitmap> unmatched(CombineReliefInMask(*a, none, 1, *small));
  EXPECT_EQ(unmatched->GetZ(3, 3), 1.0f);
  EXPECT_EQ(unmatched->GetNbX(), 11);
}

TEST_F(MaskedCombination, PreviouslyDefinedAreaKeepsEmptyCellsEmpty) {
  auto a = McRelief(1.0f), b = McRelief(2.0f);
  for (int j = 0; j < 11; ++j) a->SetPixel(0, j, kMcEmpty);
  CObList none;
  std::unique_ptr<CVbitmap> all(CombineReliefInMask(*a, none, 1, *b));
  EXPECT_EQ(all->GetZ(0, 4), 2.0f);  // an empty cell takes the other's height
  SetReliefDefinedAreaOnly(1);
  auto b2 = McRelief(2.0f);
  std::unique_ptr<CVbitmap> kept(CombineReliefInMask(*a, none, 1, *b2));
  EXPECT_EQ(kept->GetZ(0, 4), kMcEmpty);
  EXPECT_EQ(kept->GetZ(1, 4), 3.0f);
  EXPECT_EQ(b2->GetZ(0, 4), kMcEmpty);  // the other relief is changed in place
}

// Outside the objects the target keeps its heights; the other relief loses its cells there.
TEST_F(MaskedCombination, OnlyInsideTheObjects) {
  auto a = McRelief(1.0f), b = McRelief(2.0f);
  McObjects o;
  auto* contour = new CContour;
  const double corners[5][2] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}, {2, 2}};
  for (const auto& p : corners) contour->AddPoint(CVect3D(p[0], p[1], 0), CPtCtr4D::kOnCurve);
  contour->ClosePath();
  auto* curve = new CCourbe;
  curve->SetFillAttributes(BS_SOLID, 0, RGB(0, 0, 255));
  curve->AddChild(contour);
  curve->RefreshBox();
  o.list.AddTail(curve);
  std::unique_ptr<CVbitmap> r(CombineReliefInMask(*a, o.list, 1, *b));
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 11; ++i) {
      // Cells on the outline may go either way (the fill rule of the drawing).
      const bool in = i >= 3 && i <= 7 && j >= 3 && j <= 5;
      const bool out = i <= 1 || i >= 9 || j <= 1 || j >= 7;
      if (in) EXPECT_EQ(r->GetZ(i, j), 3.0f) << i << "," << j;
      if (out) {
        EXPECT_EQ(r->GetZ(i, j), 1.0f) << i << "," << j;
        EXPECT_EQ(b->GetZ(i, j), kMcEmpty) << i << "," << j;
      }
    }
}

}  // namespace
