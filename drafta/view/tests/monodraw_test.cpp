// Monochrome drawing: closed curves filled black in pass 1, open contours white in pass 2, lists
// walked from the last object to the first, on a white picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "afx/collections.h"
#include "canvasdrawtest.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "view/monodraw.h"

namespace {

// These tests draw small scenes of squares and lines and check them in two ways. Some draw between
// Begin and End and then read pixels of the finished image. The others skip that step and read the
// records that drawing left in the device context. Scenes are given in drawing units and every
// expected pixel comes through Map, so one set of checks serves both the fitted and the zoomed
// view.
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Rounds the mapped point to the nearest pixel. No range check is made here, so callers pick
// points that lie in the current view.
COLORREF At(TestCanvas& t, double X, double Y) {
  const DevPoint p = t.Map(X, Y);
  return PixelAt(t.image, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

// Corners run once around the outline without repeating the first; the closing edge is left to the
// contour's closed flag.
std::vector<DevPoint> Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The owner of the objects of a list.
struct Objects {
  // The list holds bare pointers and does not delete what they point to. GetNext moves pos on
  // before the object is deleted.
  ~Objects() {
    for (POSITION pos = list.GetHeadPosition(); pos;) delete list.GetNext(pos);
  }
  CObList list;
};

TEST(Monochrome, ClosedSquareBlackAndOpenLineWhiteAcrossIt) {
  TestCanvas t(400, 300, 0, 0, 40, 30);
  Objects o;
  o.list.AddTail(CurveOf({PolygonContour(Square(10, 5, 30, 25), true)}, kRed, kGreen));
  o.list.AddTail(CurveOf({PolygonContour({{0, 15}, {40, 15}}, false)}, kRed, kGreen));
  auto check = [&](const char* when) {
    t.Begin();
    DrawObjectListMonochrome(o.list, t.dc);
    t.End();
    const auto square = Loop({t.Map(10, 5), t.Map(30, 5), t.Map(30, 25), t.Map(10, 25)});
    // Only the stretch from x = 10 to 30 is sampled: outside the square a white line on white
    // paper would prove nothing.
    const std::vector<DevSegment> line = {t.MapSegment(10, 15, 30, 15)};
    // Black only inside or on the square, white along the line inside it.
    EXPECT_EQ(At(t, 20, 20), kBlack) << when;
    EXPECT_EQ(At(t, 12, 8), kBlack) << when;
    EXPECT_EQ(At(t, 20, 15), kWhite) << when;
    EXPECT_EQ(At(t, 5, 15), kWhite) << when;
    EXPECT_EQ(MissedSamples(t.image, kWhite, line, 0.75), 0) << when;
    // No other colour at all.
    EXPECT_EQ(CountColour(t.image, kBlack) + CountColour(t.image, kWhite), t.width * t.height) << when;
    // Pixel rows grow downwards, so (10, 25) is the top left corner and (30, 5) the bottom right.
    // One pixel of slack allows for edge rounding.
    const DevPoint a = t.Map(10, 25), b = t.Map(30, 5);
    int outside = 0;
    for (int j = 0; j < t.height; ++j)
      for (int i = 0; i < t.width; ++i)
        if (PixelAt(t.image, i, j) == kBlack && (i < a.x - 1 || i > b.x + 1 || j < a.y - 1 || j > b.y + 1)) ++outside;
    EXPECT_EQ(outside, 0) << when;
    (void)square;
  };
  check("fitted");
  t.Zoom(5, 2.5, 35, 25);
  check("zoomed in");
}

TEST(Monochrome, RingHasAWhiteMiddle) {
  TestCanvas t(400, 300, 0, 0, 40, 30);
  // Both squares run in the same direction, so the hole cannot depend on opposite winding.
  std::unique_ptr<CCourbe> ring(CurveOf({PolygonContour(Square(10, 5, 30, 25), true),
                                         PolygonContour(Square(15, 10, 25, 20), true)},
                                        kRed, kGreen));
  t.Begin();
  DrawSingleObjectMonochrome(ring.get(), t.dc);
  t.End();
  EXPECT_EQ(At(t, 12, 15), kBlack);
  EXPECT_EQ(At(t, 20, 15), kWhite);
  EXPECT_EQ(At(t, 35, 15), kWhite);
}

TEST(Monochrome, OpenCurvesDrawNothingInPassOneAndWhiteLinesInPassTwo) {
  Objects o;
  o.list.AddTail(CurveOf({PolygonContour({{0, 15}, {40, 15}}, false)}, kRed, kGreen));
  TestCanvas single(400, 300, 0, 0, 40, 30);
  DrawSingleObjectMonochrome(o.list.GetHead(), single.dc);
  const std::vector<int> codes = Codes(single.dc);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), int(kDlPolylineStart)), 0);

  TestCanvas both(400, 300, 0, 0, 40, 30);
  DrawObjectListMonochrome(o.list, both.dc);
  bool whitePen = false;
  for (const DisplayListRecord& r : Records(both.dc)) whitePen = whitePen || (r.code == kDlPenColor && r.value == 0xFFFFFF);
  EXPECT_TRUE(whitePen);
  const std::vector<int> c2 = Codes(both.dc);
  // Exactly one polyline: the open contour is not drawn a second time by the other pass.
  EXPECT_EQ(std::count(c2.begin(), c2.end(), int(kDlPolylineStart)), 1);

  // An empty list must leave no record at all, not even a pen change.
  CObList empty;
  TestCanvas none(400, 300, 0, 0, 40, 30);
  DrawObjectListMonochrome(empty, none.dc);
  EXPECT_TRUE(Codes(none.dc).empty());
}

// Both passes take the list from its last element to its first.
TEST(Monochrome, ListIsDrawnFromLastToFirstInBothPasses) {
  Objects o;
  o.list.AddTail(CurveOf({PolygonContour({{1, 1}, {2, 2}}, false)}, kRed, kGreen));
  o.list.AddTail(CurveOf({PolygonContour({{3, 3}, {4, 4}}, false)}, kRed, kGreen));
  o.list.AddTail(CurveOf({PolygonContour(Square(5, 5, 6, 6), true)}, kRed, kGreen));
  o.list.AddTail(CurveOf({PolygonContour(Square(7, 7, 8, 8), true)}, kRed, kGreen));
  TestCanvas t(400, 300, 0, 0, 40, 30);
  DrawObjectListMonochrome(o.list, t.dc);
  const std::string d = Dump(t.dc);
  // An offset in the dump stands for drawing order. Coordinates are rounded because the searched
  // text holds whole numbers.
  auto pos = [&](double X, double Y) {
    const DevPoint p = t.Map(X, Y);
    return d.find("52(" + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)) + ")");
  };
  ASSERT_NE(pos(7, 7), std::string::npos);
  // A missing point gives npos, the largest value, so the last comparison below would pass without
  // this check.
  ASSERT_NE(pos(1, 1), std::string::npos);
  EXPECT_LT(pos(7, 7), pos(5, 5));  // pass 1: the last closed curve first
  EXPECT_LT(pos(5, 5), pos(3, 3));  // then pass 2
  EXPECT_LT(pos(3, 3), pos(1, 1));  // the last open curve first
}

}  // namespace
