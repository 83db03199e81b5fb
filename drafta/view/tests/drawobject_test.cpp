// Object drawing into a drawing context: curves in their own attributes (filled rings, open
// outlines), holes, the work plate and the material, reliefs, images, the preferences left
// untouched by paragraphs, and the drawing file's thumbnail. Pictures are compared with the
// outlines computed from the objects, before and after a zoom.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>

#include "canvasdrawtest.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docfile.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/trou.h"
#include "relief/object/vbitmap.h"
#include "text/paragraphe.h"
#include "view/drawobject.h"

namespace {

int CountCode(CDisplayList& list, int code) {
  const std::vector<int> codes = Codes(list);
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

COLORREF At(TestCanvas& t, double X, double Y) {
  const DevPoint p = t.Map(X, Y);
  return PixelAt(t.image, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

std::vector<DevPoint> Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A closed curve of two contours is one filled shape: the band between them takes the fill, the
// middle stays empty, both outlines take the pen; an open curve is an outline only.
TEST(DrawObject, RingIsFilledWithItsHoleAndOpenCurveIsOutlined) {
  TestCanvas t(400, 300, 0, 0, 40, 30);
  std::unique_ptr<CCourbe> ring(CurveOf({PolygonContour(Square(10, 5, 30, 25), true),
                                         PolygonContour(Square(15, 10, 25, 20), true)},
                                        kBlue, kGreen));
  std::unique_ptr<CCourbe> open(CurveOf({PolygonContour({{2, 2}, {38, 28}}, false)}, kRed, kGreen));
  auto check = [&](const char* when) {
    t.Begin();
    DrawObject(ring.get(), t.dc, t.prefs);
    DrawObject(open.get(), t.dc, t.prefs);
    t.End();
    std::vector<DevSegment> outlines = Loop({t.Map(10, 5), t.Map(30, 5), t.Map(30, 25), t.Map(10, 25)});
    for (const DevSegment& s : Loop({t.Map(15, 10), t.Map(25, 10), t.Map(25, 20), t.Map(15, 20)}))
      outlines.push_back(s);
    const std::vector<DevSegment> line = {t.MapSegment(2, 2, 38, 28)};
    EXPECT_EQ(MissedSamples(t.image, kBlue, outlines), 0) << when;
    EXPECT_EQ(StrayPixels(t.image, kBlue, outlines), 0) << when;
    EXPECT_EQ(MissedSamples(t.image, kRed, line), 0) << when;
    EXPECT_EQ(StrayPixels(t.image, kRed, line), 0) << when;
    EXPECT_EQ(At(t, 12, 15), kGreen) << when;  // the band
    EXPECT_EQ(At(t, 20, 12), kWhite) << when;  // the hole (away from the red line)
    EXPECT_EQ(At(t, 31, 12), kWhite) << when;  // outside
  };
  check("fitted");
  t.Zoom(8, 3, 32, 21);
  check("zoomed in");

  TestCanvas r(400, 300, 0, 0, 40, 30);
  DrawObject(ring.get(), r.dc, r.prefs);
  DrawObject(open.get(), r.dc, r.prefs);
  EXPECT_EQ(CountCode(r.dc, kDlShapeFilled), 1);
  EXPECT_EQ(CountCode(r.dc, kDlShapeOutline), 1);
  EXPECT_EQ(CountCode(r.dc, kDlBeginObject), 0);  // no object records
}

TEST(DrawObject, HoleInsideShowsCrossRimsAndSidesOutsideOnlyPenAndBrush) {
  TestCanvas t(400, 300, 0, 0, 40, 30);
  CTrou hole;
  hole.SetPosition(20, 15, 0);
  hole.SetRadius(5);
  hole.SetDepth(2);
  hole.SetStyle(PS_SOLID, 0, static_cast<int>(kRed));
  hole.SetFillStyle(BS_HOLLOW, 0, 0);
  hole.RefreshBox();
  auto check = [&](const char* when) {
    // Played at once: the rims are polylines outside any shape.
    t.Begin(1);
    DrawObject(&hole, t.dc, t.prefs);
    t.End();
    const DevPoint c = t.Map(20, 15);
    const double r = t.Map(25, 15).x - c.x;
    std::vector<DevSegment> rim;
    for (int k = 0; k < 72; ++k) {
      const double a0 = k * M_PI / 36, a1 = (k + 1) * M_PI / 36;
      rim.push_back({{c.x + r * std::cos(a0), c.y + r * std::sin(a0)}, {c.x + r * std::cos(a1), c.y + r * std::sin(a1)}});
    }
    std::vector<DevSegment> all = rim;
    all.push_back({{c.x - 5, c.y}, {c.x + 6, c.y}});  // the cross, kind 40
    all.push_back({{c.x, c.y - 5}, {c.x, c.y + 6}});
    EXPECT_EQ(MissedSamples(t.image, kRed, rim), 0) << when;
    // The side lines are seen end-on from above: dots on the rim.
    EXPECT_EQ(StrayPixels(t.image, kRed, all, {}, 2.0), 0) << when;
  };
  check("fitted");
  t.Zoom(10, 7.5, 30, 22.5);
  check("zoomed in");

  TestCanvas r(400, 300, 0, 0, 40, 30);
  DrawObject(&hole, r.dc, r.prefs);
  EXPECT_EQ(CountCode(r.dc, kDlPointMark), 1);
  EXPECT_EQ(CountCode(r.dc, kDlPolylineStart), 2 + 8);
  TestCanvas away(400, 300, 100, 100, 140, 130);
  DrawObject(&hole, away.dc, away.prefs);
  EXPECT_EQ(Codes(away.dc), (std::vector<int>{kDlPenStyle, kDlPenWidth, kDlPenColor, kDlBrushStyle, kDlBrushHatch,
                                              kDlBrushColor}));
}

// The work plate draws every layer, hidden ones too, and not its material; the material passed
// in directly draws its box only when it is to be shown.
TEST(DrawObject, WorkPlateDrawsHiddenLayersAndMaterialOnlyDirectly) {
  TestCanvas t(400, 300, -5, -5, 35, 25);
  t.prefs.SupportVisible = 1;
  t.prefs.SupportCouleurBord = kRed;
  CTravail plate;
  plate.GetSupport()->SetDimensions(0, 0, 0, 30, 20, 1);
  auto* layer = new CCalque;
  layer->SetVisible(0);
  layer->AddChild(CurveOf({PolygonContour(Square(5, 5, 10, 10), false)}, kBlue, kBlue));
  plate.AddChild(layer);
  plate.RefreshBox();
  t.Begin();
  DrawObject(&plate, t.dc, t.prefs);
  t.End();
  EXPECT_GT(CountColour(t.image, kBlue), 0);
  EXPECT_EQ(CountColour(t.image, kRed), 0);

  t.Begin();
  DrawObject(plate.GetSupport(), t.dc, t.prefs);
  t.End();
  const auto box = Loop({t.Map(0, 0), t.Map(30, 0), t.Map(30, 20), t.Map(0, 20)});
  EXPECT_EQ(MissedSamples(t.image, kRed, box), 0);
  EXPECT_EQ(StrayPixels(t.image, kRed, box), 0);

  t.prefs.SupportVisible = 0;
  t.Begin();
  DrawObject(plate.GetSupport(), t.dc, t.prefs);
  t.End();
  EXPECT_EQ(CountColour(t.image, kRed), 0);
}

// Printing hands the view's own preferences to DrawObject: drawing a text must not switch the
// view's contour-direction display off.
TEST(DrawObject, ParagraphLeavesThePreferencesAsTheyWere) {
  TestCanvas t(100, 100, 0, 0, 10, 10);
  t.prefs.VisuSens = 1;
  CParagraphe text;
  DrawObject(&text, t.dc, t.prefs);
  EXPECT_EQ(t.prefs.VisuSens, 1);
}

// A relief away from the top view is a wire mesh with lines at least 5 pixels apart: 100 x 50
// pixels give 20 column lines and 10 row lines; 6 x 6 pixels give 2 of each; an empty cell
// breaks a line. From above, the shaded picture and its yellow box.
TEST(DrawObject, ReliefWireMeshCountsAndTopView) {
  // Polylines of the relief's mesh in a rotated view where a pixel is 0.1 units.
  auto meshLines = [](CVbitmap& relief) {
    CD3toD2 dc;
    dc.SetViewport({0, 0}, {400, 300});
    dc.SetViewDirection(4);
    dc.SetWorldWindow(0, 0, 40, 30, 1);
    CPrefDraftaView prefs;
    DrawObject(&relief, dc, prefs);
    EXPECT_EQ(CountCode(dc, kDlBitmap), 0);
    return CountCode(dc, kDlPolylineStart);
  };
  struct Case {
    double w, h;
    int polylines;
  };
  for (const Case& c : {Case{10, 5, 20 + 10}, Case{0.6, 0.6, 2 + 2}}) {
    CVbitmap relief;
    std::vector<float> cells(40 * 30, 0.0f);
    relief.Set(0, 0, c.w, c.h, 40, 30, cells.data());
    relief.RefreshBox();
    EXPECT_EQ(meshLines(relief), c.polylines) << c.w;
  }
  CVbitmap relief;
  std::vector<float> cells(3 * 3, 1.0f);
  cells[4] = CVbitmap::kEmpty;  // the middle cell
  relief.Set(0, 0, 10, 10, 3, 3, cells.data());
  relief.RefreshBox();
  // Rows 0, 1 (broken in two), 2 and the same for the columns.
  EXPECT_EQ(meshLines(relief), 4 + 4);

  TestCanvas top(400, 300, 0, 0, 40, 30);
  DrawObject(&relief, top.dc, top.prefs);
  EXPECT_EQ(CountCode(top.dc, kDlPolylineStart), 1);
  EXPECT_EQ(CountCode(top.dc, kDlBitmap), 1);
}

// From above with bitmaps shown, the picture covers its rectangle, column 0 along x1 and the
// first stored row along y2; in other views, or with bitmaps off, nothing is drawn.
TEST(DrawObject, ImageIsABitmapOnlyFromAbove) {
  QImage source(2, 2, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(1, 0, qRgb(0, 0, 255));
  source.setPixel(0, 1, qRgb(0, 255, 0));
  source.setPixel(1, 1, qRgb(0, 0, 0));
  CImage image;
  ASSERT_EQ(image.SetBitmap(source, 10, 10, 30, 20, 0), 1);
  image.RefreshBox();
  TestCanvas t(400, 300, 0, 0, 40, 30);
  t.prefs.VisuBitmap = 1;
  auto check = [&](const char* when) {
    t.Begin();
    DrawObject(&image, t.dc, t.prefs);
    t.End();
    // Stored row 0 (the picture's bottom row) lies along y2.
    const unsigned stored00 = image.GetPixel(0, 0) & 0xFFFFFF;
    const unsigned stored10 = image.GetPixel(1, 0) & 0xFFFFFF;
    auto colourOf = [](unsigned rgb) { return RGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); };
    EXPECT_EQ(At(t, 12, 18), colourOf(stored00)) << when;
    EXPECT_EQ(At(t, 28, 18), colourOf(stored10)) << when;
    EXPECT_NE(At(t, 12, 12), At(t, 12, 18)) << when;
    EXPECT_EQ(At(t, 7, 7), kWhite) << when;
  };
  check("fitted");
  t.Zoom(5, 5, 35, 27.5);
  check("zoomed in");

  t.prefs.VisuBitmap = 0;
  DrawObject(&image, t.dc, t.prefs);
  CD3toD2 side;
  side.SetViewport({0, 0}, {100, 100});
  side.SetViewDirection(3);
  CPrefDraftaView prefs;
  prefs.VisuBitmap = 1;
  DrawObject(&image, side, prefs);
  EXPECT_EQ(CountCode(side, kDlBitmap), 0);
}

// The thumbnail shows the layers from above with a 5 % margin, in the 16 colours, bottom row
// first, high nibble first.
TEST(DrawObject, ThumbnailOfTheLayers) {
  CTravail plate;
  auto* layer = new CCalque;
  layer->AddChild(CurveOf({PolygonContour(Square(0, 0, 10, 10), true)}, RGB(0, 0, 0), RGB(0, 0, 0)));
  plate.AddChild(layer);
  plate.RefreshBox();
  DocFileHeader h;
  EXPECT_EQ(RenderDocumentThumbnail(plate, h), 5200u);
  EXPECT_EQ(h.thumbInfo.biWidth, 100);
  EXPECT_EQ(h.thumbInfo.biBitCount, 4);
  auto index = [&](int x, int rowFromBottom) {
    const BYTE b = h.thumbPixels[rowFromBottom * DocFileHeader::kThumbRowBytes + x / 2];
    return x % 2 == 0 ? b >> 4 : b & 15;
  };
  // The square's outline from 5 % to 95 % (device 4.5 to 94.5 of a 99-pixel viewport), black;
  // the thumbnail is replayed at once, so its shapes are outlined, not filled.
  auto blackNear = [&](int x, int row) {
    for (int d = -1; d <= 1; ++d)
      if (index(x + d, row) == 0) return true;
    return false;
  };
  EXPECT_TRUE(blackNear(5, 50));
  EXPECT_TRUE(blackNear(95, 50));
  EXPECT_TRUE(blackNear(50, 94) || blackNear(50, 95) || blackNear(50, 96));
  EXPECT_EQ(h.thumbPalette[0].red, 0);
  EXPECT_EQ(index(50, 50), 15);  // inside, white
  EXPECT_EQ(index(1, 1), 15);    // the margin
  EXPECT_EQ(index(98, 98), 15);
  // The renderer is the document's.
  EXPECT_EQ(GetThumbnailRenderer(), &RenderDocumentThumbnail);
}

}  // namespace
