// The magic wand's tracing of a marked region into closed polylines.
#include <gtest/gtest.h>

#include "imagelib/bmp.h"
#include "photra/dialogs/magicwanddlg.h"

namespace {

// A w x h image whose pixels listed by `marked` carry the region's mark.
Bmp32 WandImage(int w, int h, const std::function<bool(int, int)>& marked) {
  Bmp32 image(w, h, 1, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, marked(x, y) ? 0x2000000 : 0x123456);
  return image;
}

}  // namespace

TEST(MagicWand, TracedRegions) {
  struct Case {
    const char* what;
    std::function<bool(int, int)> marked;
    std::vector<size_t> points;  // per traced polyline
  };
  const Case cases[] = {
      {"a 10 x 10 square", [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15; }, {37}},
      {"a one-pixel line of 10", [](int x, int y) { return y == 7 && x >= 3 && x < 13; }, {19}},
      {"a square with a hole",
       [](int x, int y) { return x >= 2 && x < 14 && y >= 2 && y < 14 && !(x >= 6 && x < 10 && y >= 6 && y < 10); },
       {45, 17}},
      {"a single pixel", [](int x, int y) { return x == 4 && y == 4; }, {}},
  };
  for (const Case& c : cases) {
    const Bmp32 image = WandImage(20, 20, c.marked);
    const BmpPolylineArray lines = CMagicWandDlg::TraceContours(image, true);
    ASSERT_EQ(lines.size(), c.points.size()) << c.what;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), c.points[i]) << c.what << " line " << i;
      EXPECT_EQ(lines[i].front(), lines[i].back()) << c.what << ": closed";
    }
  }
}

TEST(MagicWand, ARegionAlongTheBorderRunsOnTheBorder) {
  const Bmp32 image = WandImage(10, 10, [](int x, int) { return x < 4; });
  const BmpPolylineArray lines = CMagicWandDlg::TraceContours(image, true);
  ASSERT_EQ(lines.size(), 1u);
  bool onTop = false, onBottom = false;
  for (const BmpIntPoint& p : lines[0]) {
    onTop |= p.y == 0;
    onBottom |= p.y == 9;
    EXPECT_LE(p.x, 3);
  }
  EXPECT_TRUE(onTop && onBottom);
  // Not accepting thin contours drops the line that runs out and back.
  const Bmp32 line = WandImage(20, 20, [](int x, int y) { return y == 7 && x >= 3 && x < 13; });
  EXPECT_TRUE(CMagicWandDlg::TraceContours(line, false).empty());
  EXPECT_EQ(CMagicWandDlg::TraceContours(image, false).size(), 1u);
}
