// Reliefs on the canvas: shaded from above with their holes showing what lies below, a wire mesh
// in the other views or with shading off, and the box outline in both.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <vector>

#include "canvasdrawtest.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "view/drawobject.h"

namespace {

constexpr COLORREF kFlatGrey = RGB(105, 105, 105);

int CanvasReliefCount(CDisplayList& list, int code) {
  const std::vector<int> codes = Codes(list);
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

COLORREF CanvasReliefPixel(TestCanvas& t, double X, double Y) {
  const DevPoint p = t.Map(X, Y);
  return PixelAt(t.image, static_cast<int>(p.x), static_cast<int>(p.y));
}

// A flat relief over (10, 5)-(30, 25), 21 x 21 nodes a unit apart, whose rows from 14 up are
// empty.
struct HalfRelief {
  HalfRelief() {
    std::vector<float> cells(21 * 21, 1.0f);
    for (int j = 14; j < 21; ++j)
      for (int i = 0; i < 21; ++i) cells[static_cast<size_t>(i + 21 * j)] = CVbitmap::kEmpty;
    relief.Set(10, 5, 20, 20, 21, 21, cells.data());
    relief.RefreshBox();
  }
  CVbitmap relief;
};

class CanvasRelief : public ::testing::Test {
 protected:
  void SetUp() override { theReliefShader.SetLightDirection(-1, -1, -1); }
};

TEST_F(CanvasRelief, TopViewShadesAndLetsTheHolesThrough) {
  HalfRelief h;
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.RenderRilvan = 1;
  t.Begin();
  DrawRelief(t.state, &h.relief, 1);
  t.End();
  EXPECT_EQ(CanvasReliefCount(t.dc, kDlBitmap), 1);
  // Inside the defined part the flat grey of the default light; in the empty rows, upward in y,
  // the white below shows through (neither black nor grey).
  EXPECT_EQ(CanvasReliefPixel(t, 20, 10), kFlatGrey);
  EXPECT_EQ(CanvasReliefPixel(t, 15, 15), kFlatGrey);
  EXPECT_EQ(CanvasReliefPixel(t, 20, 22), kWhite);
  // The 21 pixels of the picture span the 20 units of the grid: pixel 13 (next to the empty
  // rows, black in the picture) lets the white through, pixel 12 below it is grey.
  EXPECT_EQ(CanvasReliefPixel(t, 20, 5 + 13.5 * 20 / 21), kWhite);
  EXPECT_EQ(CanvasReliefPixel(t, 20, 5 + 12.5 * 20 / 21), kFlatGrey);
  EXPECT_EQ(CanvasReliefPixel(t, 35, 10), kWhite);
  // The yellow box outline.
  const CCube3D& b = *h.relief.GetBoxPtr();
  const double x0 = b.GetMin().x, y0 = b.GetMin().y, x1 = b.GetMax().x, y1 = b.GetMax().y;
  const auto box = Loop({t.Map(x0, y0), t.Map(x0, y1), t.Map(x1, y1), t.Map(x1, y0)});
  EXPECT_EQ(MissedSamples(t.image, RGB(255, 255, 0), box), 0);
  // The record is the relief's own and pickable.
  const std::vector<DisplayListRecord> records = Records(t.dc);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().code, kDlBeginObject);
  EXPECT_EQ(records.front().object, &h.relief);
  EXPECT_EQ(records.front().value, 1);
}

TEST_F(CanvasRelief, OtherViewsAndShadingOffDrawTheWireMesh) {
  HalfRelief h;
  // From above with shading off: 20 world units at 10 pixels a unit would allow 40 lines 5
  // pixels apart, the grid has 21 each way; the rows from 14 up are empty and the columns stop
  // there. Then the box. The lines lie on the nodes.
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.RenderRilvan = 0;
  t.prefs.CoulNeutre = kRed;
  t.Begin();
  DrawRelief(t.state, &h.relief, 1);
  t.End();
  EXPECT_EQ(CanvasReliefCount(t.dc, kDlBitmap), 0);
  EXPECT_EQ(CanvasReliefCount(t.dc, kDlPolylineStart), 14 + 21 + 1);
  EXPECT_EQ(MissedSamples(t.image, kRed, {t.MapSegment(10, 5, 30, 5), t.MapSegment(10, 18, 30, 18)}), 0);
  EXPECT_EQ(CanvasReliefPixel(t, 10.5, 5.5), kWhite);

  // Another view with shading on is a wire mesh too, never a picture.
  TestCanvas side(400, 300, 0, 0, 40, 30);
  side.dc.SetViewDirection(4);
  side.dc.SetWorldWindow(-40, -30, 40, 30, 1);
  side.prefs.RenderRilvan = 1;
  side.Begin();
  DrawRelief(side.state, &h.relief, 0);
  side.End();
  EXPECT_EQ(CanvasReliefCount(side.dc, kDlBitmap), 0);
  EXPECT_EQ(CanvasReliefCount(side.dc, kDlBeginObject), 0);
  EXPECT_GT(CanvasReliefCount(side.dc, kDlPolylineStart), 10);
}

TEST_F(CanvasRelief, ZoomedFarOutLeavesTheFirstAndLastLines) {
  HalfRelief h;
  // 1000 world units across 400 pixels: the relief is 8 pixels wide.
  TestCanvas t(400, 300, 0, 0, 1000, 750);
  t.prefs.RenderRilvan = 0;
  t.Begin();
  DrawRelief(t.state, &h.relief, 1);
  t.End();
  // Rows 0 and 20 (empty) and columns 0 and 20 (up to row 13), then the box.
  EXPECT_EQ(CanvasReliefCount(t.dc, kDlPolylineStart), 1 + 2 + 1);
}

// The object drawing of previews shows the same shaded picture: row 0 of the grid at the bottom.
TEST_F(CanvasRelief, ShadedPictureHasTheGridsLowestRowAtTheBottom) {
  HalfRelief h;
  QImage picture;
  ASSERT_TRUE(ShadeReliefPicture(h.relief, picture));
  ASSERT_EQ(picture.width(), 21);
  ASSERT_EQ(picture.height(), 21);
  EXPECT_EQ(qGray(picture.pixel(10, 20 - 5)), 105);
  EXPECT_EQ(qGray(picture.pixel(10, 20 - 16)), 0);
  EXPECT_EQ(qGray(picture.pixel(0, 20 - 5)), 0);
  CVbitmap none;
  EXPECT_FALSE(ShadeReliefPicture(none, picture));
}

}  // namespace
