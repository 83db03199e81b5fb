// Post-processors: photo effect, anti-aliasing on outlines, depth of field; each leaves its input
// as it was.
#include <gtest/gtest.h>

#include <cmath>

#include "rx/rxpost.h"
#include "rx/rxpreframe.h"

namespace {

// A frame of one colour, object 0 at depth 5 everywhere.
void RxPostFrame(RxPreFrame& f, int w, int h, unsigned long colour) {
  f.Init(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      f.SetColor(x, y, colour);
      f.SetDepth(x, y, 5);
      f.SetIndexObject(x, y, 0);
    }
}

bool RxPostSame(const RxPreFrame& a, const RxPreFrame& b) {
  int w = 0, h = 0;
  a.GetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (a.GetColor(x, y) != b.GetColor(x, y) || a.GetDepth(x, y) != b.GetDepth(x, y) ||
          a.GetIndexObject(x, y) != b.GetIndexObject(x, y))
        return false;
  return true;
}

TEST(RxPhotoEffect, InteriorKeptBordersBrighter) {
  RxPreFrame in;
  RxPostFrame(in, 6, 5, 0x303030);
  RxPreFrame before(in);
  RxPostProcessorEffetPhoto photo;
  RxPreFrame* out = photo.ComputeModifiedPreFrame(&in);
  EXPECT_TRUE(RxPostSame(in, before));
  EXPECT_EQ(out->GetColor(2, 2), 0x303030u);
  EXPECT_EQ(out->GetColor(0, 0), 0x909090u);  // corner: 5 - 2 neighbours = 3 times
  EXPECT_EQ(out->GetColor(2, 0), 0x606060u);  // edge: 5 - 3 = 2 times
  delete out;
  EXPECT_NEAR(GetMeanColor3x3(*in.GetPtrImg(), 0, 0).red, 0x30 / 255.0f, 1e-6);
}

TEST(RxAntiAliasing, OnlyBothSidesOfAnOutline) {
  RxPreFrame in;
  RxPostFrame(in, 6, 4, 0x000000);
  for (int y = 0; y < 4; ++y)
    for (int x = 3; x < 6; ++x) {
      in.SetColor(x, y, 0xFFFFFF);
      in.SetIndexObject(x, y, 1);
    }
  RxPreFrame before(in);
  RxPostProcessorAntiAliasing aa;
  RxPreFrame* out = aa.ComputeModifiedPreFrame(&in);
  EXPECT_TRUE(RxPostSame(in, before));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      if (x == 2 || x == 3) {
        // The 3 x 3 mean holds one white column left of the outline, two right of it.
        const int expected = x == 2 ? 85 : 170;
        EXPECT_EQ(static_cast<int>(out->GetColor(x, y) & 0xFF), expected) << x << "," << y;
      } else {
        EXPECT_EQ(out->GetColor(x, y), in.GetColor(x, y)) << x << "," << y;
      }
    }
  delete out;
  RxPreFrame single;
  RxPostFrame(single, 5, 5, 0x123456);
  single.SetColor(2, 2, 0xFFFFFF);
  out = aa.ComputeModifiedPreFrame(&single);
  EXPECT_TRUE(RxPostSame(*out, single));
  delete out;
}

class RxDepthOfField : public RxPostProcessorEffetChamps {
 public:
  using RxPostProcessorEffetChamps::CalcBornes;
};

TEST(RxDepthOfFieldTest, BoundsKernelsAndSharpPrimaries) {
  // Column x has depth 1 + x; object 0 (primary) on columns 4..5, object 1 elsewhere; column 0
  // met nothing.
  RxPreFrame in;
  RxPostFrame(in, 12, 9, 0x000000);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      in.SetDepth(x, y, x == 0 ? -1.0f : static_cast<float>(1 + x));
      in.SetIndexObject(x, y, x == 0 ? 0xFFFFFFFFul : (x == 4 || x == 5) ? 0 : 1);
      in.SetColor(x, y, (x + y) % 2 ? 0xFFFFFF : 0);
    }
  RxPreFrame before(in);
  RxDepthOfField dof;
  RxPreFrame* out = dof.ComputeModifiedPreFrame(&in);
  EXPECT_TRUE(RxPostSame(in, before));
  EXPECT_DOUBLE_EQ(dof.GetPrimaryNearest(), 5);
  EXPECT_DOUBLE_EQ(dof.GetPrimaryFarthest(), 6);
  EXPECT_DOUBLE_EQ(dof.GetNearLimit(), -5);  // 5 - 10 lies below every visible depth already
  EXPECT_DOUBLE_EQ(dof.GetFarLimit(), 16);   // 6 + 10
  struct {
    double depth;
    int kernel;
  } cases[] = {{5, 0}, {6, 0}, {5.5, -1}, {2, 29}, {0.5, 44}, {16, 99}, {11, 49}, {-1, -1}, {17, -1}};
  for (const auto& c : cases) EXPECT_EQ(dof.KernelFor(c.depth), c.kernel) << c.depth;
  for (int y = 0; y < 9; ++y) EXPECT_EQ(out->GetColor(0, y), in.GetColor(0, y));  // no hit: never blurred
  // Primary columns at the bounds get the lightest blur: a checker stays near its values.
  EXPECT_NE(out->GetColor(8, 4), in.GetColor(8, 4));
  delete out;

  // A primary object count of 2 makes both objects sharp; with none on the picture every visible
  // pixel is blurred with a kernel near 99.
  dof.SetNbPrimaryObjects(2);
  delete dof.ComputeModifiedPreFrame(&in);
  EXPECT_DOUBLE_EQ(dof.GetPrimaryNearest(), 2);
  dof.SetNbPrimaryObjects(0);
  delete dof.ComputeModifiedPreFrame(&in);
  EXPECT_GE(dof.KernelFor(12), 98);

  // Every primary pixel at one depth and nothing nearer: the near band has no width; kernel 0.
  RxPreFrame flat;
  RxPostFrame(flat, 4, 4, 0x808080);
  flat.SetDepth(3, 3, 9);
  flat.SetIndexObject(3, 3, 1);
  dof.SetNbPrimaryObjects(1);
  out = dof.ComputeModifiedPreFrame(&flat);
  EXPECT_EQ(dof.KernelFor(5), 0);
  EXPECT_EQ(out->GetColor(0, 0), 0x808080u);
  delete out;

  // Index -2 takes ten times the largest depth, on the copy only.
  RxPreFrame marked;
  RxPostFrame(marked, 3, 3, 0);
  marked.SetIndexObject(1, 1, static_cast<unsigned long>(-2));
  out = dof.ComputeModifiedPreFrame(&marked);
  EXPECT_EQ(out->GetDepth(1, 1), 50.0f);
  EXPECT_EQ(marked.GetDepth(1, 1), 5.0f);
  delete out;
}

}  // namespace
