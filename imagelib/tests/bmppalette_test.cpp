// Palettes and the colour helpers on packed colours.
#include <gtest/gtest.h>

#include "imagelib/bmppalette.h"

namespace {
// The packed values are 0xRRGGBB. The list has no index operator, so `i` counts along and keeps
// the entries in the order written, which the index checks below depend on.
BmpPalette PaletteOf(std::initializer_list<int> colours) {
  BmpPalette p(static_cast<int>(colours.size()));
  int i = 0;
  for (int c : colours) p.SetAt(i++, BmpColor(c));
  return p;
}
}  // namespace

TEST(BmpColourTest, GreyOfColourWeighsBlueGreenRed) {
  // Greys are given as one byte; multiplying by 0x010101 repeats it in all three channels, so 130
  // (0x82) becomes 0x828282. The three single-channel greys add up to 254 while white must give
  // 255, so a sum of channels truncated one by one would fail.
  struct Case {
    int colour, grey;
  } cases[] = {{0xFFFFFF, 255}, {0xFF0000, 130}, {0x0000FF, 76}, {0x00FF00, 48}, {0x000000, 0}};
  for (const Case& c : cases) EXPECT_EQ(GreyOfColor(c.colour), c.grey * 0x010101) << std::hex << c.colour;
  // A grey stays itself.
  for (int v = 0; v < 256; ++v) ASSERT_EQ(GreyOfColor(v * 0x010101), v * 0x010101) << v;
}

TEST(BmpColourTest, PackedColourHelpers) {
  int r, g, b;
  SplitColor(0x123456, r, g, b);
  EXPECT_EQ(r, 0x12);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x56);
  // The byte above the 24 colour bits is dropped, not carried along: 0x7F goes, and 12 34 56
  // becomes 56 34 12.
  EXPECT_EQ(SwapRedBlue(0x7F123456), 0x563412);
  // Squared differences summed over the channels, without a root: 2 x 2 + 0 + 2 x 2 = 8.
  EXPECT_EQ(ColorDistance2(0x010203, 0x030201), 8);
  EXPECT_EQ(IsGreyColor(0x808080), 1);
  EXPECT_EQ(IsGreyColor(0x808081), 0);
  EXPECT_EQ(ColorRgbBits(0x4123456), 0x123456);
  EXPECT_EQ(BmpColor(0x102030).Pack(), 0x102030);
}

TEST(BmpColourTest, FloatChannelsKeepFullIntensity) {
  struct Case {
    // Scaling by 255 and truncating would give 127 for 0.5 and 254 for 0.999. Full intensity must
    // not wrap to 0, and values outside 0 to 1 clamp to the nearer end.
    float value;
    int channel;
  } cases[] = {{0.5f, 128}, {0.999f, 255}, {1.0f, 255}, {0.0f, 0}, {1.5f, 255}, {-0.2f, 0}};
  for (const Case& c : cases) EXPECT_EQ(BmpColor(c.value, 0.0f, 0.0f).GetRed(), c.channel) << c.value;
}

TEST(BmpColourTest, HsvOfPrimariesAndBack) {
  struct Case {
    int r, g, b;
    // Hue is in degrees, saturation and value run from 0 to 1. Black has no hue or saturation of
    // its own, and both must come out as 0.
    float h, s, v;
  } cases[] = {{0, 0, 0, 0, 0, 0}, {255, 0, 0, 0, 1, 1}, {0, 255, 0, 120, 1, 1}, {0, 0, 255, 240, 1, 1},
               {255, 0, 255, 300, 1, 1}};
  for (const Case& c : cases) {
    float h, s, v;
    RgbToHsv(c.r, c.g, c.b, h, s, v);
    EXPECT_FLOAT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_FLOAT_EQ(s, c.s);
    EXPECT_FLOAT_EQ(v, c.v);
    int r, g, b;
    // Fed with the computed values rather than the table's, so this checks the round trip.
    HsvToRgb(h, s, v, r, g, b);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
  int r, g, b;
  HsvToRgb(360, 1, 1, r, g, b);  // the hue wraps to 0
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

TEST(BmpPaletteTest, GreyRampIsExactlyTheRamp) {
  BmpPalette ramp;
  ramp.SetGreyRamp();
  EXPECT_EQ(ramp.GetCount(), 256);
  EXPECT_EQ(ramp.IsGreyRamp(), 1);
  BmpPalette off = ramp;
  off.SetAt(7, BmpColor(uint8_t{7}, uint8_t{7}, uint8_t{8}));
  EXPECT_EQ(off.IsGreyRamp(), 0);
  // Every entry here lies on the ramp; only the count of 255 makes the answer 0.
  BmpPalette short255(255);
  for (int i = 0; i < 255; ++i) short255.SetAt(i, BmpColor(i * 0x010101));
  EXPECT_EQ(short255.IsGreyRamp(), 0);
  EXPECT_EQ(BmpPalette().IsGreyRamp(), 0);
}

TEST(BmpPaletteTest, CopiesAreDeep) {
  BmpPalette a = PaletteOf({0x112233, 0x445566});
  BmpPalette b(a);
  // Changing the copy shows whether the entries are shared: `a` must still hold its first colour.
  b.SetAt(0, BmpColor(0));
  EXPECT_EQ(a.GetAt(0).Pack(), 0x112233);
  BmpPalette c;
  c.Assign(a);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.GetAt(1).Pack(), 0x445566);
  // Assigning an empty palette must also drop the two entries already held.
  c.Assign(BmpPalette());
  EXPECT_EQ(c.GetCount(), 0);
}

TEST(BmpPaletteTest, CorrectionsOfEntries) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*apply)(BmpPalette&);
    // RGB corrections are percentages of the channel itself: green 100 at +50 gives 150.
    // Brightness is added: 0xF8 + 10 passes 255 and stops there. Contrast -127 halves the distance
    // from the mean 128: 0 becomes 64 and 255 becomes 191. Value -50 takes 255 to 127, truncated.
    int before, after;
  } cases[] = {
      {"rgb 0", [](BmpPalette& p) { p.AdjustRGB(0, 0, 0); }, 0xC80A0A, 0xC80A0A},
      {"red +100 caps", [](BmpPalette& p) { p.AdjustRGB(100, 0, 0); }, 0xC80A0A, 0xFF0A0A},
      {"red -100", [](BmpPalette& p) { p.AdjustRGB(-100, 0, 0); }, 0xC80A0A, 0x000A0A},
      {"red -150 removes, never fills", [](BmpPalette& p) { p.AdjustRGB(-150, 0, 0); }, 0xC80A0A, 0x000A0A},
      {"green +50", [](BmpPalette& p) { p.AdjustRGB(0, 50, 0); }, 0x0A640A, 0x0A960A},
      {"contrast 0 0", [](BmpPalette& p) { p.Contrast(0, 0, 0x808080); }, 0x10F080, 0x10F080},
      {"brightness +10 clamps", [](BmpPalette& p) { p.Contrast(10, 0, 0x808080); }, 0x10F8FA, 0x1AFFFF},
      {"contrast -127 halves about the mean", [](BmpPalette& p) { p.Contrast(0, -127, 0x808080); }, 0x00FF80,
       0x40BF80},
      {"negative", [](BmpPalette& p) { p.Negative(); }, 0x0010FF, 0xFFEF00},
      {"hsv 0", [](BmpPalette& p) { p.AdjustHSV(0, 0, 0); }, 0xFF0000, 0xFF0000},
      {"value -50", [](BmpPalette& p) { p.AdjustHSV(0, 0, -50); }, 0xFF0000, 0x7F0000},
      {"saturation -100 gives grey", [](BmpPalette& p) { p.AdjustHSV(0, -100, 0); }, 0xFF0000, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    BmpPalette p = PaletteOf({c.before});
    c.apply(p);
    EXPECT_EQ(p.GetAt(0).Pack(), c.after) << c.what;
  }
  // Two entries, so a correction that stops after the first is caught.
  BmpPalette p = PaletteOf({0x123456, 0xFEDCBA});
  p.Negative();
  p.Negative();
  EXPECT_EQ(p.GetAt(0).Pack(), 0x123456);
  EXPECT_EQ(p.GetAt(1).Pack(), 0xFEDCBA);
}

TEST(BmpPaletteTest, FindExactAndNearestTakeTheFirst) {
  const BmpColor ten(uint8_t{10}, uint8_t{10}, uint8_t{10});
  // Squared distances are 300, 300 and 4, so the last entry wins.
  EXPECT_EQ(PaletteOf({0x000000, 0x141414, 0x0A0A0C}).FindNearest(ten), 2);
  EXPECT_EQ(PaletteOf({0x000000, 0x141414}).FindNearest(ten), 0);  // both at 300
  // Of two equal entries the lower index is returned.
  EXPECT_EQ(PaletteOf({0x010101, 0x0A0A0A, 0x0A0A0A}).FindExact(ten), 1);
  EXPECT_EQ(PaletteOf({0x010101}).FindExact(ten), -1);
  EXPECT_EQ(BmpPalette().FindExact(ten), -1);
  // Nearest has an answer for any palette with entries, so -1 here means there was nothing to
  // choose from.
  EXPECT_EQ(BmpPalette().FindNearest(ten), -1);
}
