// Shaded polygon fills of 32-bit images: flat and gradient fills on worked values, the clip
// that replaces the caller's polygon, the extreme rows each fill keeps or leaves, vertex
// records clipped value by value, and shapes that reach outside the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmppoints.h"
#include "imagelib/tests/shaderandom.h"

namespace {
// Backdrop the tests look for to find unpainted pixels. Its three channels differ, so a grey shape
// colour such as those of the random test can never equal it, and a painted pixel is not mistaken
// for a bare one.
constexpr int kBack = 0x123456;

Bmp32 Image(int w, int h) {
  Bmp32 image(w, h, 0.01, 0.01);
  image.Fill(kBack);
  return image;
}

// Works both ways round: against kBack it gives the number of painted pixels, against the fill's
// own colour a result of 0 proves that the whole image is covered.
int CountNot(const Bmp32& image, int value) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += image.GetPixel(x, y) != value;
  return n;
}

BmpColorPointList Colours(const std::vector<BmpColorPoint>& points) {
  BmpColorPointList list;
  for (const BmpColorPoint& p : points) list.Append(p);
  return list;
}

std::vector<std::vector<int>> Points(const BmpColorPointList& list) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back({list[i].x, list[i].y, list[i].colour});
  return out;
}

// Puts one number in each interpolated value, so a clip that treats them alike must return them
// equal. The number has to fit 16 bits, since u and v are narrowed to uint16_t while the others
// stay int.
BmpVertexRecord Vertex(int x, int y, int all) {
  BmpVertexRecord r;
  r.x = x;
  r.y = y;
  r.u = r.v = static_cast<uint16_t>(all);
  r.w = r.red = r.green = r.blue = all;
  return r;
}

// Channels are separate whole numbers here, not a packed word: 0x7F, 0x3A, 0x11 stand for the
// pixel 0x7F3A11. The remaining values, u, v and w, stay 0.
BmpVertexRecord Coloured(int x, int y, int red, int green, int blue) {
  BmpVertexRecord r = Vertex(x, y, 0);
  r.red = red;
  r.green = green;
  r.blue = blue;
  return r;
}

BmpVertexRecordList Records(const std::vector<BmpVertexRecord>& points) {
  BmpVertexRecordList list;
  for (const BmpVertexRecord& p : points) list.Append(p);
  return list;
}

bool RowIs(const Bmp32& image, int y, int value) {
  for (int x = 0; x < image.GetWidth(); ++x)
    if (image.GetPixel(x, y) != value) return false;
  return true;
}
}  // namespace

// Interpolating between equal ends must not drift by a level, whatever the slope of the edges. The
// three fills get the same colour in their own input forms and share one check.
TEST(Bmp32Shade, EqualColoursFillWithThatColourExactly) {
  const int colour = 0x7F3A11;
  Bmp32 polygon = Image(12, 12);
  BmpColorPointList triangle = Colours({{1, 1, colour}, {10, 4, colour}, {3, 10, colour}});
  polygon.FillShadedPolygon(triangle);
  Bmp32 quad = Image(12, 12);
  EXPECT_EQ(quad.FillShadedQuad(1, 1, colour, 10, 1, colour, 10, 9, colour, 1, 9, colour), 9);
  Bmp32 vertex = Image(12, 12);
  BmpVertexRecordList records =
      Records({Coloured(1, 1, 0x7F, 0x3A, 0x11), Coloured(10, 4, 0x7F, 0x3A, 0x11), Coloured(3, 10, 0x7F, 0x3A, 0x11)});
  vertex.FillVertexPolygon(records);
  for (const Bmp32* image : {&polygon, &quad, &vertex}) {
    // The loop below also accepts kBack, so an image left unpainted would pass it; this count
    // rules that out.
    EXPECT_GT(CountNot(*image, kBack), 20);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) EXPECT_TRUE(image->GetPixel(x, y) == colour || image->GetPixel(x, y) == kBack);
  }
  EXPECT_EQ(quad.GetPixel(1, 1), colour);
  EXPECT_EQ(quad.GetPixel(10, 9), colour);
}

TEST(Bmp32Shade, GradientQuadFromBlackToWhiteStepsOneLevelAPixel) {
  // 256 columns give 255 steps for 255 levels, so pixel x holds the grey level x exactly. The
  // quad's rows 0 and 2 are both its extremes and both must be painted.
  Bmp32 image = Image(256, 3);
  image.FillShadedQuad(0, 0, 0, 255, 0, 0xFFFFFF, 255, 2, 0xFFFFFF, 0, 2, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 256; ++x) ASSERT_EQ(image.GetPixel(x, y), x * 0x010101) << x << "," << y;
  // The channels run apart: red up, blue down, green held.
  Bmp32 mixed = Image(5, 1);
  // The right end is passed first, and each colour stays with its own end: 0x0040FF at x = 4,
  // 0xFF4000 at x = 0. Red at x = 1 is (4 * 255 + 2 - 255) / 4 = 191, or 0xBF.
  mixed.ShadedHLine(4, 0, 0, 0x0040FF, 0xFF4000);
  const int expected[5] = {0xFF4000, 0xBF4040, 0x804080, 0x4040BF, 0x0040FF};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(mixed.GetPixel(x, 0), expected[x]) << x;
}

// Spans of every width up to 600 pixels and the widest, channel by channel, against the
// interpolation done one division a pixel.
TEST(Bmp32Shade, SpansOfEveryWidthAreExact) {
  // Reference for one channel: d / 2 is the half step that rounds to the nearest level. A span of
  // one pixel has n = 0, and using 1 as divisor then yields c1 unchanged.
  auto channel = [](int64_t n, int64_t c1, int64_t c2, int64_t k) {
    const int64_t d = n ? n : 1;
    return static_cast<int>((d * c1 + d / 2 + k * (c2 - c1)) / d);
  };
  // Each channel is worked out alone and only then shifted into place, so a falling blue cannot
  // borrow from green.
  auto expected = [&](int64_t n, int a, int b, int64_t k) {
    return channel(n, a >> 16 & 0xFF, b >> 16 & 0xFF, k) << 16 | channel(n, a >> 8 & 0xFF, b >> 8 & 0xFF, k) << 8 |
           channel(n, a & 0xFF, b & 0xFF, k);
  };
  // The pairs cover all channels rising together, channels running in opposite directions, a
  // single level of change in blue alone, and no change at all.
  const int pairs[][2] = {{0x000000, 0xFFFFFF}, {0xFF0080, 0x00FF7F}, {0x123456, 0x123457}, {0x808080, 0x808080}};
  Bmp32 image(1101, 1, 0.01, 0.01);
  for (int n = 0; n <= 600; ++n)
    for (const auto& c : pairs)
      for (int start : {0, -5}) {
        // With start at -5 the first five pixels fall left of the image, yet pixel 0 must hold the
        // value of step 5, not the span's first colour. For n below 5 the span misses the image
        // and the check loop runs zero times.
        image.ShadedHLine(start, start + n, 0, c[0], c[1]);
        for (int x = std::max(start, 0); x <= start + n; ++x)
          ASSERT_EQ(image.GetPixel(x, 0), expected(n, c[0], c[1], x - start)) << n << " x " << x;
      }
  Bmp32 wide(65535, 1, 0.01, 0.01);
  // 4093, 32749 and 65521 are primes larger than any channel difference, so a changing channel
  // hits a whole level only at the two ends. 65534 is the last column of this image.
  for (int n : {4093, 32749, 65521, 65534})
    for (const auto& c : pairs) {
      wide.ShadedHLine(0, n, 0, c[0], c[1]);
      for (int x = 0; x <= n; ++x) ASSERT_EQ(wide.GetPixel(x, 0), expected(n, c[0], c[1], x)) << n << " x " << x;
    }
  // Wider than any image: the span from far left keeps its values where it crosses the image.
  image.ShadedHLine(-100000, 100000, 0, 0x000000, 0xFFFFFF);
  for (int x = 0; x < 1101; x += 100) EXPECT_EQ(image.GetPixel(x, 0), expected(200000, 0, 0xFFFFFF, x + 100000)) << x;
}

TEST(Bmp32Shade, ThePolygonIsClippedFirstAndTheCallerGetsTheClippedVertices) {
  Bmp32 image = Image(10, 10);
  // A diamond with one vertex beyond each side of the image. Each of those vertices is replaced by
  // the two points where its edges cross the bound, hence eight points below.
  BmpColorPointList polygon = Colours({{5, -3, 0x000000}, {12, 5, 0x800000}, {5, 12, 0xFF0000}, {-2, 5, 0x800000}});
  // Must come before the fill, which overwrites polygon with the clipped vertices; taken
  // afterwards it would clip an already clipped list.
  const BmpColorPointList expected = ClipColorPolygon(polygon, 10, 10);
  image.FillShadedPolygon(polygon);
  EXPECT_EQ(Points(polygon), Points(expected));
  EXPECT_EQ(Points(polygon).size(), 8u);
  EXPECT_EQ(image.GetPixel(5, 0), 0x300000);  // both crossings of row 0 lie 3/8 of the way to red 0x80
  EXPECT_EQ(image.GetPixel(0, 0), kBack);
  EXPECT_EQ(image.GetPixel(9, 9), kBack);
}

TEST(Bmp32Shade, PolygonLargerThanTheImageCoversIt) {
  Bmp32 image = Image(4, 3);
  BmpColorPointList polygon =
      Colours({{-10, -10, 0x0000FF}, {20, -10, 0x0000FF}, {20, 20, 0x0000FF}, {-10, 20, 0x0000FF}});
  image.FillShadedPolygon(polygon);
  EXPECT_EQ(CountNot(image, 0x0000FF), 0);
  // The bounds are the last column and row, 3 and 2, not the width and height. The clipped list
  // need not begin with the caller's first vertex, so code that uses it afterwards cannot match
  // points by index.
  EXPECT_EQ(Points(polygon), (std::vector<std::vector<int>>{{3, 2, 0xFF}, {0, 2, 0xFF}, {0, 0, 0xFF}, {3, 0, 0xFF}}));
  Bmp32 records = Image(4, 3);
  BmpVertexRecordList big = Records(
      {Coloured(-10, -10, 9, 9, 9), Coloured(20, -10, 9, 9, 9), Coloured(20, 20, 9, 9, 9), Coloured(-10, 20, 9, 9, 9)});
  records.FillVertexPolygon(big);
  EXPECT_EQ(big.GetCount(), 4);
  // Clipping puts the lower edge on row 2, and the vertex fill leaves the largest row of the
  // polygon it is given after clipping. A shape reaching far below the image therefore still
  // leaves the last image row bare.
  for (int y = 0; y < 2; ++y) EXPECT_TRUE(RowIs(records, y, 0x090909)) << y;
  EXPECT_TRUE(RowIs(records, 2, kBack));  // the clipped polygon's largest row
}

TEST(Bmp32Shade, VertexFillLeavesItsLargestRowWhileTheShadedFillTakesBoth) {
  Bmp32 shaded = Image(8, 8);
  // Six columns by rows 1 to 6 make 36 pixels for the shaded fill. The vertex fill stops after row
  // 5 and paints 30, so two vertex polygons that share a horizontal edge do not paint that row
  // twice.
  BmpColorPointList square = Colours({{1, 1, 0x00FF00}, {6, 1, 0x00FF00}, {6, 6, 0x00FF00}, {1, 6, 0x00FF00}});
  shaded.FillShadedPolygon(square);
  Bmp32 vertex = Image(8, 8);
  BmpVertexRecordList records = Records(
      {Coloured(1, 1, 0, 255, 0), Coloured(6, 1, 0, 255, 0), Coloured(6, 6, 0, 255, 0), Coloured(1, 6, 0, 255, 0)});
  vertex.FillVertexPolygon(records);
  for (int x = 1; x <= 6; ++x) {
    EXPECT_EQ(shaded.GetPixel(x, 1), 0x00FF00);
    EXPECT_EQ(shaded.GetPixel(x, 6), 0x00FF00);
    EXPECT_EQ(vertex.GetPixel(x, 1), 0x00FF00);
    EXPECT_EQ(vertex.GetPixel(x, 6), kBack);
  }
  EXPECT_EQ(CountNot(shaded, kBack), 36);
  EXPECT_EQ(CountNot(vertex, kBack), 30);
}

TEST(Bmp32Shade, VertexFillInterpolatesInFixedPoint) {
  // Red from 0 at x = 0 to 255 at x = 8: (32768 / 8 + k * (255 * 65536 / 8)) >> 16.
  Bmp32 image = Image(10, 5);
  BmpVertexRecordList records = Records(
      {Coloured(0, 0, 0, 0, 0), Coloured(8, 0, 255, 0, 40), Coloured(8, 4, 255, 0, 40), Coloured(0, 4, 0, 0, 0)});
  image.FillVertexPolygon(records);
  // At k = 1 this is (4096 + 2088960) >> 16 = 31, because the added half is divided by the width
  // too and is worth only 1/16 of a level. A shaded span over the same ends would give (4 + 255) /
  // 8 = 32, so the two fills are not interchangeable to the level.
  const int red[9] = {0, 31, 63, 95, 127, 159, 191, 223, 255};
  const int blue[9] = {0, 5, 10, 15, 20, 25, 30, 35, 40};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x <= 8; ++x) EXPECT_EQ(image.GetPixel(x, y), red[x] << 16 | blue[x]) << x << "," << y;
  EXPECT_EQ(image.GetPixel(9, 0), kBack);
  EXPECT_TRUE(RowIs(image, 4, kBack));
}

TEST(Bmp32Shade, VertexClipInterpolatesEveryValue) {
  Bmp32 image = Image(10, 10);
  const BmpVertexRecordList clipped =
      image.ClipVertexPolygon(Records({Vertex(5, -3, 0), Vertex(7, 5, 80), Vertex(3, 5, 80)}));
  // Only the top vertex is outside, and two crossings take its place, which makes four records.
  // Row 0 is 3 / 8 of the way down from y = -3 to 5, so each value becomes 80 * 3 / 8 = 30.
  ASSERT_EQ(clipped.GetCount(), 4);
  const BmpVertexRecord& entry = clipped[0];
  EXPECT_EQ((std::vector<int>{entry.x, entry.y, entry.u, entry.v, entry.w, entry.red, entry.green, entry.blue}),
            (std::vector<int>{5, 0, 30, 30, 30, 30, 30, 30}));
  // The second crossing closes the list. It lands on the same pixel as the first, as the column
  // offset of 6 / 8 is cut to 0 on both edges, and the clip keeps both records.
  EXPECT_EQ((std::vector<int>{clipped[3].x, clipped[3].y, clipped[3].red}), (std::vector<int>{5, 0, 30}));
  // A polygon wholly inside keeps its records; one without any comes back empty.
  const BmpVertexRecordList inside =
      image.ClipVertexPolygon(Records({Vertex(1, 1, 1), Vertex(8, 2, 2), Vertex(4, 8, 3)}));
  ASSERT_EQ(inside.GetCount(), 3);
  EXPECT_EQ((std::vector<int>{inside[2].x, inside[2].y, inside[2].blue}), (std::vector<int>{4, 8, 3}));
  EXPECT_EQ(image.ClipVertexPolygon(BmpVertexRecordList()).GetCount(), 0);
}

TEST(Bmp32Shade, FlatTriangleAndShapesReachingOutsideFillOnlyTheImage) {
  Bmp32 inside = Image(10, 10);
  // Rows 1 to 8 hold 8, 7, down to 1 pixels, 36 in all. The slanted edge runs along x + y = 9, so
  // (5, 5) is just beyond it.
  inside.FillTriangle(1, 1, 8, 1, 1, 8, 0xABCDEF);
  EXPECT_EQ(inside.GetPixel(1, 1), 0xABCDEF);
  EXPECT_EQ(inside.GetPixel(8, 1), 0xABCDEF);
  EXPECT_EQ(inside.GetPixel(1, 8), 0xABCDEF);
  EXPECT_EQ(inside.GetPixel(5, 5), kBack);
  EXPECT_EQ(CountNot(inside, kBack), 36);

  // Each fill surrounds the whole image, so a full cover of 7 is expected. The coordinates are
  // large on purpose for the arithmetic: the quad's edge distances multiply to more than 32 bits
  // hold, and the span is 4000000000 wide although both its ends fit an int.
  struct Case {
    const char* name;
    void (*fill)(Bmp32&);
  } cases[] = {
      {"triangle", [](Bmp32& b) { b.FillTriangle(-20, -20, 40, -20, -20, 40, 7); }},
      {"quad", [](Bmp32& b) { b.FillShadedQuad(-300000, -5, 7, 900000, -700000, 7, 65535, 65535, 7, -1, 400000, 7); }},
      {"span",
       [](Bmp32& b) {
         for (int y = -3; y < 13; ++y) b.ShadedHLine(-2000000000, 2000000000, y, 7, 7);
       }},
  };
  for (const Case& c : cases) {
    Bmp32 image = Image(10, 10);
    c.fill(image);
    EXPECT_EQ(CountNot(image, 7), 0) << c.name;
  }
  // Shapes wholly to the upper left and lower right must vanish, not be squeezed onto the nearest
  // border pixels.
  Bmp32 image = Image(10, 10);
  image.FillShadedQuad(-9, -9, 7, -2, -9, 7, -2, -2, 7, -9, -2, 7);
  image.FillTriangle(20, 12, 30, 12, 20, 30, 7);
  EXPECT_EQ(CountNot(image, kBack), 0);
}

TEST(Bmp32Shade, DegeneratePolygonsAndOnePixelImages) {
  Bmp32 image = Image(6, 6);
  BmpColorPointList none;
  image.FillShadedPolygon(none);
  BmpVertexRecordList noRecords;
  image.FillVertexPolygon(noRecords);
  BmpVertexRecordList flat = Records({Coloured(1, 2, 9, 9, 9), Coloured(5, 2, 9, 9, 9)});
  image.FillVertexPolygon(flat);  // horizontal edges only: no row between the extremes
  EXPECT_EQ(CountNot(image, kBack), 0);
  // One vertex is its own smallest and largest row, and since the shaded fill keeps both it paints
  // exactly one pixel.
  BmpColorPointList point = Colours({{3, 3, 0x111111}});
  image.FillShadedPolygon(point);
  EXPECT_EQ(CountNot(image, kBack), 1);
  EXPECT_EQ(image.GetPixel(3, 3), 0x111111);

  Bmp32 one = Image(1, 1);
  BmpColorPointList around = Colours({{-3, -3, 0x000000}, {3, -3, 0x3C3C3C}, {3, 3, 0x787878}, {-3, 3, 0x3C3C3C}});
  one.FillShadedPolygon(around);
  // The image's only pixel is the centre of the square, halfway between the opposite corners 0x00
  // and 0x78, which is 0x3C.
  EXPECT_EQ(one.GetPixel(0, 0), 0x3C3C3C);
  one.FillTriangle(0, 0, 0, 0, 0, 0, 0x050505);
  EXPECT_EQ(one.GetPixel(0, 0), 0x050505);
}

// Random shapes near and far around a small image: only the shape's colour lands in it, and the
// clipped polygons the caller gets back lie inside.
TEST(Bmp32Shade, RandomShapesFillOnlyTheImageWithTheirColour) {
  ShadeTestRandom random(777);
  Bmp32 image(6, 5, 0.01, 0.01);
  for (int round = 0; round < 3000; ++round) {
    image.Fill(kBack);
    // Called at the start of each round, before any coordinate is drawn. The lambda only shortens
    // the calls below.
    random.StartRound(round);
    auto c = [&] { return random.Coordinate(); };
    const int grey = random.Next(0, 255), colour = grey * 0x010101;
    switch (round % 4) {
      case 0:
        // C++ leaves the order in which arguments are evaluated open, so the same draws may form
        // different shapes under different compilers. The checks hold for any shape and must not
        // come to depend on a particular one.
        image.FillShadedQuad(c(), c(), colour, c(), c(), colour, c(), c(), colour, c(), c(), colour);
        break;
      case 1:
        image.FillTriangle(c(), c(), c(), c(), c(), c(), colour);
        break;
      case 2: {
        BmpColorPointList polygon;
        // The count is drawn once, when the loop starts. A draw of 0 leaves the polygon empty,
        // which the fill has to accept.
        for (int i = random.Next(0, 7); i > 0; --i) polygon.Append({c(), c(), colour});
        image.FillShadedPolygon(polygon);
        // The list now holds what the fill put back, so this tests the clipped points and not the
        // random ones.
        for (int i = 0; i < polygon.GetCount(); ++i) ASSERT_TRUE(image.IsInside(polygon[i].x, polygon[i].y)) << round;
        break;
      }
      default: {
        BmpVertexRecordList polygon;
        for (int i = random.Next(0, 7); i > 0; --i) polygon.Append(Coloured(c(), c(), grey, grey, grey));
        image.FillVertexPolygon(polygon);
        for (int i = 0; i < polygon.GetCount(); ++i) ASSERT_TRUE(image.IsInside(polygon[i].x, polygon[i].y)) << round;
      }
    }
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        ASSERT_TRUE(image.GetPixel(x, y) == kBack || image.GetPixel(x, y) == colour) << "round " << round;
  }
}
