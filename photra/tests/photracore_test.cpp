// The editor's pure parts: the four remembered colours, the spray's dot source and the mask's
// shapes and transformations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "imagelib/bmp.h"
#include "photra/colourslots.h"
#include "photra/mask.h"
#include "photra/sprayparams.h"
#include "win/crand.h"

using photra::Point;
using photra::Rect;

namespace {

// Returned by value, so each operation in the tests starts from a fresh set of slots and can't see
// what an earlier one did.
CColourSlots TrueColourSlots() {
  Bmp32 image(2, 2, 1, 1);
  CColourSlots memory;
  memory.InitFromImage(image);
  return memory;
}

// Reads as many slots as the memory reports, in order, so comparing the result checks the number
// of slots as well as their colours.
std::vector<int> Colours(const CColourSlots& s) {
  std::vector<int> out;
  for (int i = 0; i < s.GetCount(); ++i) out.push_back(s.GetColour(i));
  return out;
}

}  // namespace

TEST(ColourSlots, OperationsOnTheFourTrueColours) {
  constexpr int kBlack = 0, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;
  EXPECT_EQ(Colours(TrueColourSlots()), (std::vector<int>{kBlack, kWhite, kRed, kBlue}));
  CColourSlots rotated = TrueColourSlots();
  // Every colour moves one slot forward and the first wraps round to the last, so nothing is lost.
  rotated.Rotate();
  EXPECT_EQ(Colours(rotated), (std::vector<int>{kWhite, kRed, kBlue, kBlack}));
  CColourSlots current = TrueColourSlots();
  // An exchange of slots 0 and 2, not a rotation: white and blue keep their places.
  current.MakeCurrent(2);
  EXPECT_EQ(Colours(current), (std::vector<int>{kRed, kWhite, kBlack, kBlue}));
  CColourSlots pushed = TrueColourSlots();
  // The new colour takes slot 0 and the others move back by one; the count stays at four, so the
  // last one, blue, drops out.
  pushed.Push(0, 255, 0);
  EXPECT_EQ(Colours(pushed), (std::vector<int>{kGreen, kBlack, kWhite, kRed}));
  EXPECT_EQ(pushed.GetDrawValue(0), kGreen);  // true colour: the colour is what painting writes
}

TEST(ColourSlots, PaletteImagesCarryTheirIndices) {
  Bmp8 grey(2, 2, 1, 1);
  grey.SetGreyLevels();
  CColourSlots eight;
  eight.InitFromImage(grey);
  ASSERT_EQ(eight.GetCount(), 4);
  // Slots run against the palette: slot 0 holds index 3 and slot 3 holds index 0. For a palette
  // image the draw value is the index, not the colour; in a grey palette index 3 shows as
  // 0x030303.
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(eight.GetIndex(slot), 3 - slot);
    EXPECT_EQ(eight.GetDrawValue(slot), 3 - slot);
    EXPECT_EQ(eight.GetColour(slot), (3 - slot) * 0x010101);
  }
  Bmp1 two(2, 2, 1, 1);
  two.SetBlackWhitePalette();
  CColourSlots one;
  one.InitFromImage(two);
  // A two-colour palette fills only two slots, so callers must go by the count and not assume
  // four.
  ASSERT_EQ(one.GetCount(), 2);
  EXPECT_EQ(one.GetIndex(0), 1);
  EXPECT_EQ(one.GetColour(0), 0xFFFFFF);
  EXPECT_EQ(one.GetIndex(1), 0);
  // A palette change reaches the memory through their indices.
  BmpPalette palette = two.GetPalette();
  // Index 1 is held by slot 0, so the change must show there: 10, 20, 30 is 0x0A141E. The refresh
  // has to follow SetPalette, since it reads the image's palette.
  palette.SetAt(1, BmpColor(uint8_t{10}, uint8_t{20}, uint8_t{30}));
  two.SetPalette(palette);
  one.RefreshFromPalette(two);
  EXPECT_EQ(one.GetColour(0), 0x0A141E);
}

TEST(SprayParams, DotsFollowTheClock) {
  CSprayParams spray;  // speed 1000 dots a second
  // Preset to a point other than the spray's centre, so that a write to it would show.
  Point out{7, 7};
  spray.StartSprayAt(5000);
  EXPECT_EQ(spray.NextDotAt(Point{10, 10}, out, 5000), photra::kNoDot);
  EXPECT_EQ(out, (Point{7, 7})) << "no dot due: the point is left alone";
  // The time is passed in, so the count doesn't depend on the machine: 50 ms at 1000 dots a second
  // makes 50 dots due, and the call after the last of them ends the loop.
  int dots = 0;
  while (spray.NextDotAt(Point{10, 10}, out, 5050) != photra::kNoDot) ++dots;
  EXPECT_EQ(dots, 50);
  spray.SetSpeed(2000);
  // Starting again also clears the dots already given out: 10 ms at 2000 a second makes 20 due,
  // fewer than the 50 of the first run.
  spray.StartSprayAt(0);
  dots = 0;
  while (spray.NextDotAt(Point{10, 10}, out, 10) != photra::kNoDot) ++dots;
  EXPECT_EQ(dots, 20);
}

TEST(SprayParams, ColoursByWeightAndDotsWithinTheRadius) {
  CSprayParams spray;
  spray.SetColourCount(2);
  spray.SetColour(0, 0x111111);
  spray.SetColour(1, 0x222222);
  spray.SetWeight(0, 0);
  spray.SetWeight(1, 255);
  // Follows the weights, so that the total the dots are drawn against is 0 + 255.
  spray.RecomputeTotal();
  spray.SetSize(1);
  // One second at the default speed makes 1000 dots due, so the 500 calls below can't run out and
  // get kNoDot.
  spray.StartSprayAt(0);
  // A fixed seed makes the sequence of colours and offsets repeatable.
  qv::CrtSrand(1);
  int zeros = 0;
  for (int i = 0; i < 500; ++i) {
    Point out;
    const int colour = spray.NextDotAt(Point{20, 20}, out, 1000);
    ASSERT_NE(colour, photra::kNoDot);
    if (colour == 0x111111) ++zeros;
    EXPECT_LE(std::abs(out.x - 20), 1);
    EXPECT_LE(std::abs(out.y - 20), 1);
  }
  // Colour 0 only for a random number of 0: a rare event, never most of the dots.
  EXPECT_LT(zeros, 3);
}

TEST(SprayParams, ColourCountGrowsAndKeepsWhatItAllocated) {
  CSprayParams spray;
  spray.SetColourCount(2);
  spray.SetColour(1, 0xABCDEF);
  spray.SetWeight(1, 9);
  // Growing past the two allocated entries adds new ones with colour 0 and weight 0.
  spray.SetColourCount(4);
  EXPECT_EQ(spray.GetAllocated(), 4);
  EXPECT_EQ(spray.GetColour(3), 0);
  EXPECT_EQ(spray.GetWeight(3), 0);
  // Lowering changes only the number in use; the allocation stays at 4.
  spray.SetColourCount(2);
  EXPECT_EQ(spray.GetAllocated(), 4);
  EXPECT_EQ(spray.GetColour(1), 0xABCDEF);
  spray.SetColourCount(4);
  EXPECT_EQ(spray.GetColour(1), 0xABCDEF) << "lowering and raising again keeps the entries";
}

// ---- mask

TEST(Mask, RectangleAndItsCornerDrag) {
  CMask mask;
  mask.SetImageSize(100, 100);
  // Equal corners, as when a drag begins: the shape has no area but already has its four vertices.
  mask.SetRectangle(Point{5, 6}, Point{5, 6});
  ASSERT_TRUE(mask.HasShape());
  EXPECT_EQ(mask.front().size(), 4u);
  EXPECT_EQ(mask.GetPlacement(), (Rect{5, 6, 5, 6}));
  mask.DragRectangleCorner(Point{15, 26});
  EXPECT_EQ(mask.GetPlacement(), (Rect{5, 6, 15, 26}));
  // The maxima start at 0: a rectangle wholly at negative x gets a placement ending at 0.
  mask.SetRectangle(Point{-20, 5}, Point{-10, 8});
  EXPECT_EQ(mask.GetPlacement().right, 0);
}

TEST(Mask, EllipseIsBuiltFinerAndDrawnIntoItsBox) {
  CMask mask;
  mask.SetImageSize(500, 300);
  mask.SetEllipse(Point{100, 100}, Point{110, 104}, 80);
  EXPECT_EQ(mask.GetPlacement(), (Rect{100, 100, 110, 104}));
  ASSERT_EQ(mask.front().size(), 80u);
  // b = 5, k = 500 / 5 = 100: the first vertex lies at (c.x + rx) * ... in shape space.
  EXPECT_EQ(mask.front()[0], (Point{105 * 100 + 5 * 100, 102 * 100}));
  // Scales shape space back to pixels: with k = 100 the first vertex (11000, 10200) becomes (110,
  // 102), the right end of the box.
  const BmpPolylineArray image = mask.ToImagePolylines();
  const Rect box = CMask::BoundsOf(image);
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.right, 110);
  EXPECT_GE(box.top, 100);
  EXPECT_LE(box.bottom, 104);
}

TEST(Mask, RotationRecomputesFromTheReference) {
  CMask mask;
  mask.SetImageSize(200, 200);
  mask.SetRectangle(Point{50, 50}, Point{90, 70});
  // Transformations start from this saved shape, so it must be saved after the shape is set and
  // before the first of them.
  mask.SaveReference();
  // Copies only the polylines out of the mask; the placement is kept apart and compared
  // separately.
  const BmpPolylineArray reference = mask;
  const Rect placement = mask.GetPlacement();
  mask.Rotate(90);
  EXPECT_NE(static_cast<BmpPolylineArray&>(mask), reference);
  mask.Rotate(359.7);  // whole degrees: 359
  CMask by359 = mask;
  mask.Rotate(359);
  EXPECT_EQ(static_cast<BmpPolylineArray&>(mask), static_cast<BmpPolylineArray&>(by359));
  // After three rotations the vertices match exactly, which they could not be relied on to do if
  // each turn worked on the rounded result of the one before.
  mask.Rotate(0);
  EXPECT_EQ(static_cast<BmpPolylineArray&>(mask), reference);
  EXPECT_EQ(mask.GetPlacement(), placement);
}

TEST(Mask, TapersNarrowOneEdgeAndThinShapesStayWhole) {
  CMask mask;
  mask.SetImageSize(200, 200);
  mask.SetRectangle(Point{0, 0}, Point{100, 100});
  mask.SaveReference();
  mask.TaperHorizontal(1000);  // more than half the width: the top edge becomes a point
  const BmpPolyline& top = mask.front();
  EXPECT_EQ(top[0].x, top[1].x) << "both top corners meet";
  mask.TaperHorizontal(0);
  EXPECT_EQ(mask.front()[1], (Point{100, 0})) << "back to the press point restores the shape";
  // A shape one unit across has no half-width to narrow: it stays as it was, with no division
  // by 0.
  CMask thin;
  thin.SetImageSize(200, 200);
  thin.SetRectangle(Point{10, 10}, Point{11, 60});
  thin.SaveReference();
  const BmpPolylineArray narrow = thin;
  thin.TaperHorizontal(30);
  EXPECT_EQ(static_cast<BmpPolylineArray&>(thin), narrow);
  // Now one unit high, for the vertical taper. The reference is saved again, or the taper would
  // start from the upright shape.
  thin.SetRectangle(Point{10, 10}, Point{60, 11});
  thin.SaveReference();
  const BmpPolylineArray flat = thin;
  thin.TaperVertical(30);
  EXPECT_EQ(static_cast<BmpPolylineArray&>(thin), flat);
}

TEST(Mask, PullingEveryOtherVertexOfAHexagonMakesAStar) {
  CMask mask;
  mask.SetImageSize(300, 300);
  mask.SetEllipse(Point{100, 100}, Point{200, 200}, 6);
  // Every second vertex from 0 to 5 is chosen: 0, 2 and 4.
  mask.m_take = 1;
  mask.m_every = 2;
  mask.m_from = 0;
  mask.m_to = 5;
  mask.SaveReference();
  const BmpPolylineArray reference = mask;
  const Point c = mask.Centroid();
  // Far more than the distance to the centre: the chosen vertices stop at the centroid and don't
  // pass beyond it.
  mask.PullVertices(100000);
  for (int j = 0; j < 6; ++j) {
    if (j % 2 == 0)
      EXPECT_EQ(mask.front()[j], c) << "vertex " << j;
    else
      EXPECT_EQ(mask.front()[j], reference.front()[j]) << "vertex " << j;
  }
}

TEST(Mask, StretchAndDibRows) {
  CMask mask;
  mask.SetImageSize(100, 50);
  mask.SetRectangle(Point{10, 5}, Point{20, 15});
  // DIB rows count from the bottom: row 5 of 50 becomes 50 - 1 - 5 = 44, while x is unchanged.
  const BmpPolylineArray dib = mask.ToDibPolylines();
  EXPECT_EQ(dib.front()[0], (Point{10, 44}));
  // Stretching ends on the last pixel, 99 for a width of 100, and leaves the other direction
  // alone.
  mask.StretchHorizontally();
  EXPECT_EQ(mask.GetPlacement().left, 0);
  EXPECT_EQ(mask.GetPlacement().right, 99);
  mask.StretchVertically();
  EXPECT_EQ(mask.GetPlacement().top, 0);
  EXPECT_EQ(mask.GetPlacement().bottom, 49);
}

TEST(Mask, SymbolFromAPlotterFileFillsTheImageKeepingItsProportions) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "photra_symbol.hpg";
  {
    // The inner block closes the stream, so the whole text is on disk before the mask reads it.
    std::ofstream out(file);
    // Twice as wide as high.
    out << "IN;\nPU;PA0,0;PD;\nPA0,0\nPA800,0\nPA800,400\nPA0,400\nPA0,0\nPU;\n";
  }
  CMask mask;
  mask.SetImageSize(100, 100);
  ASSERT_TRUE(mask.LoadFromFile(file.string().c_str()));
  // One scale serves both directions, and the width limits it: 100 / 800 = 1/8, so the height of
  // 400 becomes 50.
  EXPECT_EQ(mask.GetPlacement(), (Rect{0, 0, 100, 50}));
  std::filesystem::remove(file);
  // A file that cannot be read leaves the mask as it was.
  EXPECT_FALSE(mask.LoadFromFile("/nonexistent/photra.hpg"));
  EXPECT_EQ(mask.GetPlacement(), (Rect{0, 0, 100, 50}));
  EXPECT_TRUE(mask.HasShape());
}
