// Display-list playback, pixel by pixel on small pictures: immediate and deferred playback,
// filled shapes with holes, XOR rubber bands, erasing, highlighting, point marks and bitmaps.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "afx/collections.h"
#include "dltest.h"

namespace {

struct Canvas {
  explicit Canvas(int w = 32, int h = 32, COLORREF background = kWhite) : img(Picture(w, h, background)), dc(&img) {
    dl.SetDeviceRect(0, 0, w, h);
  }
  QImage Shown() { return dc.Composed(); }
  QImage img;
  CDC dc;
  CDisplayList dl;
};

void Polyline(CDisplayList& dl, const std::vector<POINT>& pts) {
  dl.PolylineStart();
  for (const POINT& p : pts) dl.PolylinePoint(p.x, p.y);
  dl.PolylineEnd();
}

// An object drawn as an open polyline in a colour.
void DrawLine(CDisplayList& dl, CObDrafta* object, COLORREF colour, const std::vector<POINT>& pts) {
  dl.BeginObject(nullptr, object, 1);
  dl.SetPen(PS_SOLID, 0, colour);
  dl.BeginShape();
  Polyline(dl, pts);
  dl.EndShapeOutline();
  dl.EndObject(nullptr, object);
}

}  // namespace

TEST(DisplayListPlayback, ImmediateModeDrawsWhileRecordingAndOnReplay) {
  Canvas c;
  NamedLeaf a("a");
  c.dl.AttachDC(&c.dc);
  DrawLine(c.dl, &a, kRed, {{2, 2}, {10, 2}, {10, 8}});
  c.dl.DetachDC();
  EXPECT_EQ(CountColour(c.img, kRed), 8 + 6);
  EXPECT_EQ(PixelAt(c.img, 10, 7), kRed);
  EXPECT_EQ(PixelAt(c.img, 10, 8), kWhite) << "the last point is left unset";
  // Replayed onto a fresh picture: the same pixels.
  Canvas d;
  d.dl.AttachDC(&d.dc);
  DrawLine(d.dl, &a, kRed, {{2, 2}, {10, 2}, {10, 8}});
  d.dl.DetachDC();
  QImage fresh = Picture(32, 32);
  CDC dc(&fresh);
  d.dl.AttachDC(&dc);
  d.dl.Replay();
  d.dl.DetachDC();
  EXPECT_EQ(CountDifferent(fresh, c.img), 0);
}

TEST(DisplayListPlayback, PolylineOutsideAShapeIsDrawnOnlyInImmediateMode) {
  for (int mode : {1, 2}) {
    Canvas c;
    NamedLeaf a("a");
    c.dl.SetReplayMode(mode);
    c.dl.BeginObject(nullptr, &a, 1);
    c.dl.SetPen(PS_SOLID, 0, kRed);
    Polyline(c.dl, {{1, 1}, {20, 1}});
    c.dl.EndObject(nullptr, &a);
    c.dl.AttachDC(&c.dc);
    c.dl.Replay();
    c.dl.DetachDC();
    EXPECT_EQ(CountColour(c.img, kRed), mode == 1 ? 19 : 0) << "mode " << mode;
  }
}

TEST(DisplayListPlayback, FilledShapeWithAHoleByAlternateFill) {
  Canvas c;
  NamedLeaf a("a");
  c.dl.SetReplayMode(2);
  c.dl.AttachDC(&c.dc);
  c.dl.BeginObject(nullptr, &a, 1);
  c.dl.SetPen(PS_NULL, 0, 0);
  c.dl.SetBrush(BS_SOLID, 0, kBlue);
  c.dl.BeginShape();
  Polyline(c.dl, {{4, 4}, {24, 4}, {24, 24}, {4, 24}, {4, 4}});
  c.dl.PolylineStart();  // an empty sub-polyline is discarded
  c.dl.PolylineEnd();
  Polyline(c.dl, {{10, 10}, {18, 10}, {18, 18}, {10, 18}, {10, 10}});
  c.dl.EndShapeFilled();
  c.dl.EndObject(nullptr, &a);
  c.dl.DetachDC();
  EXPECT_EQ(PixelAt(c.img, 6, 6), kBlue);
  EXPECT_EQ(PixelAt(c.img, 22, 20), kBlue);
  EXPECT_EQ(PixelAt(c.img, 14, 14), kWhite) << "the hole stays empty";
  EXPECT_EQ(PixelAt(c.img, 2, 2), kWhite);
  EXPECT_EQ(PixelAt(c.img, 26, 26), kWhite);
  EXPECT_EQ(CountColour(c.img, kBlue), 20 * 20 - 8 * 8);
}

// A shape larger than the playback's first buffers: one ring of 2400 points (more than a batch
// of points) and 24 square holes (more rings than the first count buffer holds), so that both
// grow in the middle of the shape. Every point and ring must still reach the fill.
TEST(DisplayListPlayback, DeferredShapeBeyondThePlaybackBuffersFillsWhole) {
  Canvas c(610, 610);
  NamedLeaf a("a");
  c.dl.SetReplayMode(2);
  c.dl.AttachDC(&c.dc);
  c.dl.Clear();
  c.dl.BeginObject(nullptr, &a, 1);
  c.dl.SetPen(PS_NULL, 0, 0);
  c.dl.SetBrush(BS_SOLID, 0, kBlue);
  c.dl.BeginShape();
  std::vector<POINT> ring;
  for (int i = 0; i < 600; ++i) ring.push_back({5 + i, 5});
  for (int i = 0; i < 600; ++i) ring.push_back({605, 5 + i});
  for (int i = 0; i < 600; ++i) ring.push_back({605 - i, 605});
  for (int i = 0; i < 600; ++i) ring.push_back({5, 605 - i});
  ring.push_back({5, 5});
  Polyline(c.dl, ring);
  for (int k = 0; k < 24; ++k) {
    const int x = 20 + 24 * k;
    Polyline(c.dl, {{x, 300}, {x + 10, 300}, {x + 10, 310}, {x, 310}, {x, 300}});
  }
  c.dl.EndShapeFilled();
  c.dl.EndObject(nullptr, &a);
  c.dl.DetachDC();
  EXPECT_EQ(CountColour(c.img, kBlue), 600 * 600 - 24 * 10 * 10);
  EXPECT_EQ(PixelAt(c.img, 300, 100), kBlue);
  for (int k = 0; k < 24; ++k) EXPECT_EQ(PixelAt(c.img, 25 + 24 * k, 305), kWhite) << "hole " << k;
  EXPECT_EQ(PixelAt(c.img, 2, 2), kWhite);
}

// A deferred redraw paints the background under what it records again, and nothing else: a
// mark left on the picture outside that area stays. Cleared first (a full rebuild), the whole
// picture is painted again: what no object draws any more is gone.
TEST(DisplayListPlayback, DeferredRedrawPaintsWhatItRecordsOrAllAfterAClear) {
  for (bool cleared : {false, true}) {
    Canvas c;
    NamedLeaf a("a");
    c.dl.SetReplayMode(2);
    c.img.setPixel(28, 28, 0xFF00FF00u);  // left over from an object since removed
    c.dl.AttachDC(&c.dc);
    if (cleared) c.dl.Clear();
    DrawLine(c.dl, &a, kRed, {{2, 2}, {10, 2}});
    c.dl.DetachDC();
    EXPECT_EQ(CountColour(c.img, kRed), 8) << cleared;
    EXPECT_EQ(PixelAt(c.img, 28, 28), cleared ? kWhite : COLORREF(RGB(0, 255, 0))) << cleared;
    // The next deferred drawing collects its own area again.
    c.img.setPixel(28, 28, 0xFF00FF00u);
    NamedLeaf b("b");
    c.dl.AttachDC(&c.dc);
    DrawLine(c.dl, &b, kBlue, {{2, 6}, {10, 6}});
    c.dl.DetachDC();
    EXPECT_EQ(CountColour(c.img, kBlue), 8) << cleared;
    EXPECT_EQ(PixelAt(c.img, 28, 28), COLORREF(RGB(0, 255, 0))) << cleared;
  }
}

TEST(DisplayListPlayback, ShapeOfOneRingIsAPolygon) {
  Canvas c;
  NamedLeaf a("a");
  c.dl.SetReplayMode(2);
  c.dl.AttachDC(&c.dc);
  c.dl.BeginObject(nullptr, &a, 1);
  c.dl.SetPen(PS_SOLID, 0, kRed);
  c.dl.SetBrush(BS_SOLID, 0, kBlue);
  c.dl.BeginShape();
  Polyline(c.dl, {{4, 4}, {12, 4}, {12, 12}, {4, 12}});
  c.dl.EndShapeFilled();
  c.dl.EndObject(nullptr, &a);
  c.dl.DetachDC();
  EXPECT_EQ(PixelAt(c.img, 8, 8), kBlue);
  // Closed by the polygon: the edge back from (4, 12) to (4, 4) is outlined.
  EXPECT_EQ(PixelAt(c.img, 4, 8), kRed);
  EXPECT_EQ(PixelAt(c.img, 12, 8), kRed);
}

TEST(DisplayListPlayback, LongPolylineIsDrawnInBatchesThatShareTheirJoins) {
  // 5000 points, one pixel apart, zigzagging between two rows: drawn in XOR, a join drawn twice
  // or left out shows as a missing pixel.
  Canvas c(5001, 2);
  NamedLeaf a("a");
  c.dl.AttachXorDC(&c.dc);
  c.dl.BeginObject(nullptr, &a, 1);
  c.dl.SetPen(PS_SOLID, 0, kRed);
  c.dl.PolylineStart();
  for (int i = 0; i < 5000; ++i) c.dl.PolylinePoint(i, i % 2);
  c.dl.PolylineEnd();
  c.dl.EndObject(nullptr, &a);
  c.dl.DetachXorDC();
  const QImage shown = c.Shown();
  EXPECT_EQ(CountColour(shown, kRed), 4999);
  int wrong = 0;
  for (int i = 0; i < 4999; ++i) wrong += PixelAt(shown, i, i % 2) != kRed;
  EXPECT_EQ(wrong, 0);
}

TEST(DisplayListPlayback, XorDrawThenUndrawRestoresThePicture) {
  Canvas c;
  NamedLeaf a("a"), band("band");
  // A picture to draw over.
  c.dl.AttachDC(&c.dc);
  c.dl.BeginObject(nullptr, &a, 1);
  c.dl.SetPen(PS_SOLID, 0, kBlue);
  c.dl.SetBrush(BS_SOLID, 0, kGreen);
  c.dl.PointMark(12, 12, 20);
  c.dl.EndObject(nullptr, &a);
  c.dl.DetachDC();
  const QImage before = c.img.copy();
  const long records = c.dl.GetStore()->LiveCount();
  auto rubberBand = [&] {
    c.dl.AttachXorDC(&c.dc);
    DrawLine(c.dl, &band, kRed, {{0, 12}, {31, 12}, {31, 31}, {0, 0}});
    c.dl.PointMark(12, 12, 2);
    c.dl.DetachXorDC();
  };
  rubberBand();
  const QImage shown = c.Shown();
  EXPECT_GT(CountDifferent(shown, before), 40);
  EXPECT_EQ(PixelAt(shown, 3, 12), kRed) << "on the background the band shows its own colour";
  EXPECT_EQ(CountDifferent(c.img, before), 0) << "the picture itself is untouched";
  rubberBand();
  EXPECT_EQ(CountDifferent(c.Shown(), before), 0);
  EXPECT_EQ(c.dl.GetStore()->LiveCount(), records) << "rubber bands are never stored";
}

TEST(DisplayListPlayback, EraseOneObject) {
  NamedLeaf a("a"), b("b");
  auto draw = [&](Canvas& c) {
    c.dl.AttachDC(&c.dc);
    DrawLine(c.dl, &a, kRed, {{2, 10}, {20, 10}});
    DrawLine(c.dl, &b, kBlue, {{10, 2}, {10, 20}});
    c.dl.DetachDC();
  };
  // Immediate: drawn again in the background colour, crossing pixel included.
  {
    Canvas c;
    draw(c);
    c.dl.AttachDC(&c.dc);
    c.dl.EraseObject(&a);
    c.dl.DetachDC();
    EXPECT_EQ(CountColour(c.img, kRed), 0);
    EXPECT_EQ(CountColour(c.img, kBlue), 17);
    EXPECT_EQ(PixelAt(c.img, 10, 10), kWhite);
    EXPECT_EQ(Dump(c.dl).find("1a"), std::string::npos);
    EXPECT_NE(Dump(c.dl).find("1b"), std::string::npos);
  }
  // Deferred: the erased area is repainted and what remains is replayed into it.
  {
    Canvas c;
    draw(c);
    c.dl.SetReplayMode(2);
    c.dl.AttachDC(&c.dc);
    c.dl.EraseObject(&a);
    c.dl.DetachDC();
    EXPECT_EQ(CountColour(c.img, kRed), 0);
    EXPECT_EQ(CountColour(c.img, kBlue), 18);
    EXPECT_EQ(PixelAt(c.img, 10, 10), kBlue);
  }
  // In rubber-band mode erasing only beeps; an object never recorded changes nothing.
  {
    Canvas c;
    draw(c);
    const std::string records = Dump(c.dl);
    const QImage before = c.img.copy();
    const int beeps = qv::ui::BeepCount();
    c.dl.AttachXorDC(&c.dc);
    c.dl.EraseObject(&a);
    c.dl.DetachXorDC();
    EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
    NamedLeaf stranger("x");
    c.dl.AttachDC(&c.dc);
    c.dl.EraseObject(&stranger);
    c.dl.DetachDC();
    EXPECT_EQ(Dump(c.dl), records);
    EXPECT_EQ(CountDifferent(c.Shown(), before), 0);
  }
}

namespace {
std::vector<std::pair<CObDrafta*, int>> g_calls;
CDisplayList* g_drawInto = nullptr;
void Callback(CObDrafta* object, int code) {
  g_calls.emplace_back(object, code);
  if (g_drawInto && code != 103) {
    // Draws itself while the list plays back: drawn, never stored.
    g_drawInto->SetPen(PS_SOLID, 0, kGreen);
    g_drawInto->PolylineStart();
    g_drawInto->PolylinePoint(0, 5);
    g_drawInto->PolylinePoint(8, 5);
    g_drawInto->PolylineEnd();
  }
}
}  // namespace

TEST(DisplayListPlayback, CallbackObjectsDrawThemselvesOnPlaybackAndAreErased) {
  for (int mode : {1, 2}) {
    Canvas c;
    NamedLeaf tp("tp");
    g_calls.clear();
    g_drawInto = &c.dl;
    c.dl.SetReplayMode(mode);
    c.dl.BeginCallbackObject(nullptr, &tp, Callback);
    EXPECT_EQ(Dump(c.dl), "4tp");
    c.dl.AttachDC(&c.dc);
    c.dl.Replay();
    c.dl.DetachDC();
    EXPECT_EQ(Dump(c.dl), "4tp") << "the callback's own records are not stored";
    EXPECT_EQ(CountColour(c.img, kGreen), 8);
    c.dl.EraseObject(&tp);
    EXPECT_EQ(Dump(c.dl), "");
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].second, mode == 1 ? 101 : 102);
    EXPECT_EQ(g_calls[1].second, 103);
    EXPECT_EQ(g_calls[1].first, &tp);
    g_drawInto = nullptr;
  }
}

TEST(DisplayListPlayback, HighlightTogglesAndReplayClearsIt) {
  Canvas c;
  NamedLeaf a("a"), b("b");
  c.dl.SetHighlightColor(kGreen);
  c.dl.AttachDC(&c.dc);
  DrawLine(c.dl, &a, kRed, {{2, 4}, {20, 4}});
  DrawLine(c.dl, &b, kBlue, {{2, 8}, {20, 8}});
  c.dl.DetachDC();
  CObList objects;
  objects.AddTail(&a);
  auto toggle = [&] {
    c.dl.AttachXorDC(&c.dc);
    c.dl.DrawHighlighted(objects);
    c.dl.DetachXorDC();
  };
  toggle();
  EXPECT_EQ(CountColour(c.Shown(), kGreen), 18);
  EXPECT_EQ(CountColour(c.Shown(), kRed), 0);
  EXPECT_EQ(CountColour(c.Shown(), kBlue), 18) << "objects not listed are left alone";
  toggle();
  EXPECT_EQ(CountColour(c.Shown(), kGreen), 0);
  EXPECT_EQ(CountColour(c.Shown(), kRed), 18);
  // Outside rubber-band mode and playback it does nothing.
  c.dl.AttachDC(&c.dc);
  c.dl.DrawHighlighted(objects);
  c.dl.DetachDC();
  EXPECT_EQ(CountColour(c.Shown(), kRed), 18);
  // Highlighted, then an immediate replay draws it normally again and clears the mark.
  toggle();
  EXPECT_EQ(CountColour(c.Shown(), kGreen), 18);
  c.dl.AttachDC(&c.dc);
  c.dl.Replay();
  c.dl.DetachDC();
  EXPECT_EQ(CountColour(c.Shown(), kRed), 18);
  bool marked = false;
  for (auto* r = static_cast<DisplayListRecord*>(c.dl.GetStore()->First()); r;
       r = static_cast<DisplayListRecord*>(c.dl.GetStore()->Next()))
    marked = marked || (r->code == kDlPenColor && (uint32_t(r->value) & kDlHighlightMark));
  EXPECT_FALSE(marked);
}

TEST(DisplayListPlayback, PointMarkFigures) {
  struct Case {
    int kind, width, pixels;  // pixels in the pen colour
    int extent;               // the figure lies within (x - extent .. x + extent)
  } cases[] = {
      {0, 1, 8, 1},    {2, 1, 24, 3},  {0, 2, 20, 3},  {20, 1, 121, 5}, {24, 1, 9, 1},
      {40, 1, 21, 5},  {44, 1, 5, 1},  {50, 1, 1, 0},  {99, 1, 0, 0},   {34, 1, -1, 1},
      {10, 1, -1, 1},  {30, 2, -1, 11},
  };
  for (const Case& k : cases) {
    Canvas c;
    c.dl.SetLineWidth(k.width);
    c.dl.AttachDC(&c.dc);
    c.dl.SetPen(PS_SOLID, 0, kRed);
    c.dl.PointMark(16, 16, k.kind);
    c.dl.DetachDC();
    if (k.pixels >= 0) EXPECT_EQ(CountColour(c.img, kRed), k.pixels) << "kind " << k.kind;
    else EXPECT_GT(CountColour(c.img, kRed), 0) << "kind " << k.kind;
    int outside = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        outside += (std::abs(x - 16) > k.extent || std::abs(y - 16) > k.extent) && PixelAt(c.img, x, y) != kWhite;
    EXPECT_EQ(outside, 0) << "kind " << k.kind;
  }
}

TEST(DisplayListPlayback, BitmapsClippedToTheDeviceRectangle) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  QImage src(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.setPixel(x, y, qRgb(x * 60, y * 60, 7));
  struct Case {
    double x1, y1, x2, y2;
    int deviceRight;
    int drawn;  // pixels changed
  } cases[] = {
      {8, 8, 16, 16, 32, 64},     // each source pixel 2 x 2
      {8, 8, 16, 16, 12, 4 * 8},  // the right half is outside the device rectangle
      {40, 40, 48, 48, 32, 0},    // entirely outside
      {16, 16, 8, 8, 32, 64},     // corners in any order
      // Corners that are not finite map no source pixel.
      {-kInf, 8, 16, 16, 32, 0},
      {8, 8, kInf, kInf, 32, 0},
      {8, kNaN, 16, 16, 32, 0},
  };
  for (const Case& k : cases) {
    Canvas c;
    c.dl.SetDeviceRect(0, 0, k.deviceRight, 32);
    c.dl.AttachDC(&c.dc);
    c.dl.Bitmap(k.x1, k.y1, k.x2, k.y2, FALSE, CreateBitmapFromImage(src), nullptr);
    c.dl.DetachDC();
    EXPECT_EQ(32 * 32 - CountColour(c.img, kWhite), k.drawn) << k.x1 << " " << k.deviceRight;
    if (k.drawn && k.x1 < k.x2) {
      EXPECT_EQ(c.img.pixel(8, 8) & 0xFFFFFFu, src.pixel(0, 0) & 0xFFFFFFu);
      EXPECT_EQ(c.img.pixel(11, 9) & 0xFFFFFFu, src.pixel(1, 0) & 0xFFFFFFu);
    }
  }
  // With a mask: black mask pixels show the image, white ones keep the picture.
  QImage mask(4, 4, QImage::Format_RGB32);
  mask.fill(0xFF000000u);
  mask.setPixel(0, 0, 0xFFFFFFFFu);
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(0xFF0000FFu);
  image.setPixel(0, 0, 0xFF000000u);
  Canvas c(16, 16, kGreen);
  c.dl.AttachDC(&c.dc);
  c.dl.Bitmap(0, 0, 4, 4, TRUE, CreateBitmapFromImage(image), CreateBitmapFromImage(mask));
  c.dl.DetachDC();
  EXPECT_EQ(PixelAt(c.img, 0, 0), kGreen);
  EXPECT_EQ(PixelAt(c.img, 1, 1), kBlue);
  EXPECT_EQ(PixelAt(c.img, 5, 5), kGreen);
}

TEST(DisplayListPlayback, ReleasingWithAnEmptyUpdateRegionReplaysNothing) {
  Canvas c(16, 16, kGreen);
  NamedLeaf a("a");
  DrawLine(c.dl, &a, kRed, {{1, 1}, {10, 1}});  // recorded without a device context
  c.dl.SetReplayMode(2);
  c.dl.AttachDC(&c.dc);
  c.dl.DetachDC();
  EXPECT_EQ(CountColour(c.img, kGreen), 256);
  // A deferred recording repaints exactly its area and replays the whole list clipped to it.
  NamedLeaf b("b");
  c.dl.AttachDC(&c.dc);
  DrawLine(c.dl, &b, kBlue, {{1, 8}, {10, 8}});
  c.dl.DetachDC();
  EXPECT_EQ(CountColour(c.img, kBlue), 9);
  EXPECT_EQ(CountColour(c.img, kRed), 0) << "the first line lies outside the region";
  EXPECT_EQ(CountColour(c.img, kWhite), 11 * 2 - 9);
  // The device context gets its own clip back.
  RECT box;
  EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box.right, 16);
  EXPECT_EQ(box.bottom, 16);
}

TEST(DisplayListPlayback, PrinterContextIsNotClippedToTheUpdateRegion) {
  QImage page = Picture(16, 16, kGreen);
  CDC printer(&page, true);
  CDisplayList dl;
  NamedLeaf a("a"), b("b");
  DrawLine(dl, &a, kRed, {{1, 1}, {10, 1}});
  dl.SetReplayMode(2);
  dl.AttachDC(&printer);
  DrawLine(dl, &b, kBlue, {{1, 8}, {10, 8}});
  dl.DetachDC();
  printer.Flush();
  EXPECT_EQ(CountColour(page, kRed), 9);
  EXPECT_EQ(CountColour(page, kBlue), 9);
  EXPECT_EQ(CountColour(page, kWhite), 256 - 18) << "the background covers the whole page";
}
