// The painting context: plotting with the refresh of both panes, the brush, lines, soften and
// sharpen, the eyedropper, palette picks and the one-level undo, through a pane whose mapping is
// one client pixel an image pixel.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <memory>
#include <set>
#include <tuple>

#include "imagelib/bmp.h"
#include "photra/colourslots.h"
#include "photra/toolcontext.h"
#include "ui/msgbox.h"

using photra::Point;
using photra::Rect;

namespace {

// One client pixel an image pixel, scrolled by (sx, sy); a client area of cw x ch.
class RecordingPane : public CImagePane {
 public:
  RecordingPane(const Bmp& image, int cw, int ch, int sx = 0, int sy = 0) : m_image(image), m_cw(cw), m_ch(ch), m_sx(sx), m_sy(sy) {}
  Point ClientToImage(Point c) const override { return Point{c.x + m_sx, c.y + m_sy}; }
  Point ClientToDib(Point c) const override {
    const Point i = ClientToImage(c);
    return Point{i.x, m_image.GetHeight() - 1 - i.y};
  }
  Point ImageToClient(Point i) const override { return Point{i.x - m_sx, i.y - m_sy}; }
  Point ImageToClientCentred(Point i) const override { return ImageToClient(i); }
  Rect PixelToClientRect(Point i) const override {
    const Point a = ImageToClient(i);
    return Rect{a.x, a.y, a.x + 1, a.y + 1};
  }
  bool IsClientRectInside(const Rect& r) const override {
    return r.left >= 0 && r.top >= 0 && r.right <= m_cw && r.bottom <= m_ch;
  }
  bool ClipToClient(Rect& r) const override {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, m_cw);
    r.bottom = std::min(r.bottom, m_ch);
    return r.right >= r.left && r.bottom >= r.top;
  }
  void FillClientRect(const Rect& r, int colour) override { fills.push_back({r, colour}); }
  void InvalidateClientRect(const Rect& r) override { invalidated.push_back(r); }
  void XorLine(Point a, Point b) override { Toggle(0, a, b); }
  void XorRectangle(Point a, Point b) override { Toggle(1, a, b); }
  void XorEllipse(Point a, Point b) override { Toggle(2, a, b); }

  std::vector<std::pair<Rect, int>> fills;
  std::vector<Rect> invalidated;
  std::set<std::tuple<int, int, int, int, int>> shown;

 private:
  void Toggle(int kind, Point a, Point b) {
    const auto key = std::make_tuple(kind, a.x, a.y, b.x, b.y);
    if (!shown.erase(key)) shown.insert(key);
  }
  const Bmp& m_image;
  int m_cw, m_ch, m_sx, m_sy;
};

}  // namespace

class PaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
    PhotraSetModifiersForTest(0);
  }
  void TearDown() override { PhotraSetModifiersForTest(-1); }
  // A w x h true-colour image, black, owned by the context; current colour `colour`.
  Bmp32& TrueColour(int w, int h, int colour = 0xFF0000) {
    auto* image = new Bmp32(w, h, 1, 1);
    image->Clear();
    delete context.GetImage();
    context.SetImage(image);
    memory.InitFromImage(*image);
    memory.Push(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF);
    context.SetColourMemory(&memory);
    return *image;
  }
  // A grey-level 8-bit image with its palette in the colour memory.
  Bmp& GreyLevels(int w, int h) {
    auto* image = new Bmp8(w, h, 1, 1);
    image->SetGreyLevels();
    delete context.GetImage();
    context.SetImage(image);
    memory.InitFromImage(*image);
    context.SetColourMemory(&memory);
    return *image;
  }
  int Count(const Bmp& image, int value) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) n += image.GetPixel(x, y) == value;
    return n;
  }
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
  CPaintContext context;
  CColourSlots memory;
};



TEST_F(PaintingTest, PlotsOnTheLastPixelAndNeverOutside) {
  Bmp32& image = TrueColour(10, 8);
  RecordingPane pane(image, 100, 100), other(image, 100, 100);
  context.PlotCurrent(&pane, &other, Point{9, 0});  // client top row: DIB row 7
  EXPECT_EQ(image.GetPixel(9, 7), 0xFF0000);
  ASSERT_EQ(pane.fills.size(), 1u);
  EXPECT_EQ(pane.fills[0].first, (Rect{9, 0, 10, 1}));
  EXPECT_EQ(other.fills.size(), 1u);
  for (Point outside : {Point{10, 0}, Point{-1, 3}, Point{3, 8}}) context.PlotCurrent(&pane, &other, outside);
  EXPECT_EQ(Count(image, 0xFF0000), 1);
  EXPECT_EQ(pane.fills.size(), 1u) << "nothing drawn for a point outside the image";
  EXPECT_TRUE(pane.invalidated.empty());
}

TEST_F(PaintingTest, APixelPartlyScrolledOutIsInvalidatedThereAndFilledWhereVisible) {
  Bmp32& image = TrueColour(10, 10);
  RecordingPane scrolled(image, 5, 5, 6, 0), whole(image, 100, 100);
  // Image pixel (5, 0) lies at client x -1 in the scrolled pane.
  context.PlotCurrent(&whole, &scrolled, Point{5, 0});
  EXPECT_EQ(whole.fills.size(), 1u);
  EXPECT_TRUE(scrolled.fills.empty());
  ASSERT_EQ(scrolled.invalidated.size(), 1u);
  EXPECT_EQ(scrolled.invalidated[0], (Rect{-1, 0, 0, 1}));
}

TEST_F(PaintingTest, BrushDiscRows) {
  struct Case {
    int size;
    std::vector<int> starts, lengths;
  };
  for (const Case& c : {Case{1, {0, 0}, {1, 0}}, Case{4, {2, 1, 0, 1, 2}, {1, 3, 5, 3, 1}}}) {
    context.SetBrushSize(c.size);
    context.BuildBrush();
    for (int r = 0; r <= c.size; ++r) {
      EXPECT_EQ(context.BrushStarts()[r], c.starts[r]) << "size " << c.size << " row " << r;
      EXPECT_EQ(context.BrushLengths()[r], c.lengths[r]) << "size " << c.size << " row " << r;
    }
  }
}

TEST_F(PaintingTest, ADabPaintsEachRowOnceAndPaintedGroundIsNotRepainted) {
  Bmp32& image = TrueColour(20, 20);
  RecordingPane pane(image, 100, 100);
  context.SetBrushSize(4);
  context.BuildBrush();
  context.BrushDab(&pane, nullptr, Point{10, 10}, 4);
  // Rows of 2, 4, 6, 4 and 2 pixels.
  EXPECT_EQ(Count(image, 0xFF0000), 18);
  EXPECT_EQ(pane.fills.size(), 5u);
  pane.fills.clear();
  context.BrushLine(&pane, nullptr, Point{10, 10}, Point{10, 10}, 4);
  EXPECT_TRUE(pane.fills.empty()) << "a dab over its own colour writes nothing";
  // Size 1: the span (x0, x0 + 1) on row y0 only.
  Bmp32& one = TrueColour(20, 20);
  context.SetBrushSize(1);
  context.BuildBrush();
  context.BrushDab(&pane, nullptr, Point{5, 5}, 1);
  EXPECT_EQ(Count(one, 0xFF0000), 2);
  EXPECT_EQ(one.GetPixel(5, 5), 0xFF0000);
  EXPECT_EQ(one.GetPixel(6, 5), 0xFF0000);
}

TEST_F(PaintingTest, LinesAreTheSameWhicheverEndComesFirst) {
  auto walk = [](int x1, int y1, int x2, int y2) {
    std::set<std::pair<int, int>> points;
    CPaintContext::WalkLine(x1, y1, x2, y2, [&](int x, int y) { points.insert({x, y}); });
    return points;
  };
  EXPECT_EQ(walk(10, 5, 2, 5), walk(2, 5, 10, 5));
  EXPECT_EQ(walk(10, 5, 2, 5).size(), 9u);
  EXPECT_EQ(walk(0, 0, 7, 3), walk(7, 3, 0, 0));
  EXPECT_EQ(walk(0, 0, 4, 4).size(), 5u) << "a diagonal walks along x, one point a column";
  EXPECT_EQ(walk(3, 0, 5, 9).size(), 10u) << "a steep line: one point a row";
}

TEST_F(PaintingTest, SoftenKeepsTheBorderToneAndSharpenClamps) {
  // A grey image softened at its corner stays grey: only the neighbours inside count.
  Bmp32& image = TrueColour(6, 6);
  image.Fill(0x808080);
  RecordingPane pane(image, 100, 100);
  context.SoftenSharpen(&pane, nullptr, Point{0, 0}, photra::kToolSoften);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image.GetPixel(x, y), 0x808080) << x << "," << y;
  // A white pixel on black: 10 x 255 / 6 clamps to 255.
  Bmp32& spot = TrueColour(7, 7);
  spot.SetPixel(3, 3, 0xFFFFFF);
  RecordingPane spotPane(spot, 100, 100);
  context.SoftenSharpen(&spotPane, nullptr, Point{3, 3}, photra::kToolSharpen);
  EXPECT_EQ(spot.GetPixel(3, 3), 0xFFFFFF);
}

TEST_F(PaintingTest, EyedropperAveragesSamplesTakenWithShift) {
  TrueColour(4, 4);
  PhotraSetModifiersForTest(1);
  context.AddEyedropperSample(255, 0, 0);
  context.AddEyedropperSample(0, 255, 0);
  context.AddEyedropperSample(0, 0, 255);
  EXPECT_EQ(context.CurrentDisplayColour(), 0xFF0000) << "samples only accumulate while Shift is held";
  PhotraSetModifiersForTest(0);
  context.AddEyedropperSample(0, 0, 0);
  EXPECT_EQ(context.CurrentDisplayColour(), 0x3F3F3F);
  context.AddEyedropperSample(300, 12, 7);  // components are bytes
  EXPECT_EQ(context.CurrentDisplayColour(), 0x2C0C07);
}

TEST_F(PaintingTest, PaletteIndexWithControlWarnsAndStillPicks) {
  GreyLevels(4, 4);
  PhotraSetModifiersForTest(2);
  context.PickPaletteIndex(200);
  EXPECT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(context.CurrentPixelValue(), 200);
  EXPECT_EQ(context.CurrentDisplayColour(), 0xC8C8C8);
}

// The colour swatch is repainted with the part of its window under it; a swatch no longer inside
// that window (its bar moved to another window) or a window gone repaints only the swatch.
TEST_F(PaintingTest, TheColourSwatchRepaintsWhereverItsBarWent) {
  GreyLevels(4, 4);
  auto window = std::make_unique<QWidget>();
  auto bar = std::make_unique<QWidget>(window.get());
  auto* swatch = new QWidget(bar.get());
  context.SetColourSwatch(swatch, window.get());
  context.PickPaletteIndex(10);  // inside its window
  bar->setParent(nullptr);       // the bar floats in a window of its own
  context.PickPaletteIndex(20);
  window.reset();
  context.PickPaletteIndex(30);
  bar.reset();  // the swatch goes with its bar
  context.PickPaletteIndex(40);
  EXPECT_EQ(context.CurrentPixelValue(), 40);
}

TEST_F(PaintingTest, UndoTwiceRestoresImageCopyAndGreyFlags) {
  Bmp32& first = TrueColour(3, 3);
  first.SetPixel(0, 0, 0x123456);
  context.SetGreyFlag(1);
  context.TakeUndoSnapshot();
  context.GetImage()->SetPixel(1, 1, 0x654321);
  context.SetGreyFlag(0);
  context.SwapUndo();
  EXPECT_EQ(context.GetImage()->GetPixel(1, 1), 0);
  EXPECT_EQ(context.GetGreyFlag(), 1);
  EXPECT_EQ(context.UndoImage()->GetPixel(1, 1), 0x654321);
  context.SwapUndo();
  EXPECT_EQ(context.GetImage()->GetPixel(1, 1), 0x654321);
  EXPECT_EQ(context.GetImage()->GetPixel(0, 0), 0x123456);
  EXPECT_EQ(context.GetGreyFlag(), 0);
  EXPECT_EQ(context.GetUndoGreyFlag(), 1);
}

TEST_F(PaintingTest, RectanglesAndRubberBands) {
  Bmp32& image = TrueColour(10, 10);
  RecordingPane pane(image, 100, 100), other(image, 100, 100);
  context.EmptyRectangle(&pane, &other, Point{20, 20}, Point{30, 30});
  EXPECT_EQ(Count(image, 0xFF0000), 0) << "a rectangle wholly outside writes nothing";
  EXPECT_TRUE(pane.invalidated.empty());
  context.FillRectangle(&pane, &other, Point{2, 2}, Point{4, 3});
  EXPECT_EQ(Count(image, 0xFF0000), 6);
  // A rubber band shown twice is gone from both panes.
  context.RubberLine(&pane, &other, Point{1, 1}, Point{5, 6});
  EXPECT_EQ(pane.shown.size(), 1u);
  EXPECT_EQ(other.shown.size(), 1u);
  context.RubberLine(&pane, &other, Point{1, 1}, Point{5, 6});
  context.RubberEllipse(&pane, &other, Point{1, 1}, Point{5, 6});
  context.RubberEllipse(&pane, &other, Point{1, 1}, Point{5, 6});
  EXPECT_TRUE(pane.shown.empty());
  EXPECT_TRUE(other.shown.empty());
}
