// Shaded and flat fills of 8-bit images: the worked spans, edges and polygon clips, shapes that
// reach outside the image (nothing is written there, the part inside is exact), degenerate
// polygons and one-pixel images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpshade.h"
#include "imagelib/tests/shaderandom.h"

namespace {
// A test that counts painted pixels must use values whose low byte is not 0xEE, 238, or those
// pixels would go uncounted.
constexpr int kUntouched8 = 0xEE;  // what the fills must leave alone

Bmp8 Image(int w, int h) {
  Bmp8 image(w, h, 0.01, 0.01);
  image.Fill(kUntouched8);
  return image;
}

// Both x1 and x2 are included, so Row(image, y, 0, 8) gives nine values.
std::vector<int> Row(const Bmp8& image, int y, int x1, int x2) {
  std::vector<int> out;
  for (int x = x1; x <= x2; ++x) out.push_back(image.GetPixel(x, y));
  return out;
}

BmpValuePolygon Polygon(const std::vector<BmpValuePoint>& points) {
  BmpValuePolygon polygon;
  for (const BmpValuePoint& p : points) polygon.Append(p);
  return polygon;
}

// Turns points into plain vectors, which compare with == and print in a failure message. Point
// order is kept, so a comparison also tests the order the clip returns.
std::vector<std::vector<int>> Points(const BmpValuePointList& list) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back({list[i].x, list[i].y, list[i].value});
  return out;
}

int CountNot(const Bmp8& image, int value) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += image.GetPixel(x, y) != value;
  return n;
}
}  // namespace

TEST(Bmp8Shade, SpansInterpolateWithAHalfStepWhicheverEndComesFirst) {
  struct Case {
    int x1, x2, v1, v2;
    // Leftmost painted column, held apart because x1 may be the right end. The bytes are listed
    // from left to right whichever end comes first.
    int from;
    std::vector<int> bytes;
  } cases[] = {
      {2, 6, 0, 100, 2, {0, 25, 50, 75, 100}}, {6, 2, 100, 0, 2, {0, 25, 50, 75, 100}}, {4, 4, 7, 200, 4, {7}},
      {0, 2, 300, 300, 0, {44, 44, 44}},        // low 8 bits of the value
      {0, 3, 0, 10, 0, {0, 3, 7, 10}},          // 1.5 + 3.33 k truncated
      {0, 2, -6, 0, 0, {256 - 5, 256 - 2, 0}},  // negative values truncate toward zero: -11 / 2, -5 / 2
  };
  for (const Case& c : cases) {
    Bmp8 image = Image(10, 1);
    // Swapping the ends together with their values must give the same bytes, as the first two
    // cases show. When both ends are the same column, v1 wins: the third case paints 7 and ignores
    // 200.
    image.ShadeSpan(c.x1, c.x2, 0, c.v1, c.v2);
    EXPECT_EQ(Row(image, 0, c.from, c.from + int(c.bytes.size()) - 1), c.bytes) << c.x1 << ".." << c.x2;
    // Row looks only at the expected columns, so this count catches a pixel written beside them.
    EXPECT_EQ(CountNot(image, kUntouched8), int(c.bytes.size()));
  }
}

TEST(Bmp8Shade, SpanReachingOutsideKeepsItsValuesInsideAndWritesNothingElse) {
  // 0 at x = -10 up to 200 at x = 10: pixel x holds (20 * 0 + 10 + (x + 10) * 200) / 20.
  Bmp8 image = Image(6, 3);
  image.ShadeSpan(-10, 10, 1, 0, 200);
  EXPECT_EQ(Row(image, 1, 0, 5), (std::vector<int>{100, 110, 120, 130, 140, 150}));
  EXPECT_EQ(Row(image, 0, 0, 5), std::vector<int>(6, kUntouched8));
  EXPECT_EQ(Row(image, 2, 0, 5), std::vector<int>(6, kUntouched8));
  // Spans that miss the image on each of its four sides must be dropped, not moved to the nearest
  // column or row.
  image.ShadeSpan(-5, -1, 1, 9, 9);  // left of the image
  image.ShadeSpan(6, 100, 1, 9, 9);  // right of it
  image.ShadeSpan(0, 5, -1, 9, 9);   // rows outside
  image.ShadeSpan(0, 5, 3, 9, 9);
  // The six are the pixels of the first span; the four that missed have added none.
  EXPECT_EQ(CountNot(image, kUntouched8), 6);
  // Ends two thousand million apart are still exact.
  image.ShadeSpan(-2000000000, 2000000005, 0, -2000000000, 2000000005);
  // The value rises by one a column, so pixel x holds x. The span is 4000000005 wide, too much for
  // a signed 32-bit number, and its products reach about 8 * 10^18, just within signed 64 bits. At
  // x = 0 they cancel down to 2000000002 / 4000000005, which is 0.
  EXPECT_EQ(Row(image, 0, 0, 2), (std::vector<int>{0, 1, 2}));
}

// Spans of every width up to 600 pixels, and the widest, whole or cut by the image's left side,
// against the interpolation done one division a pixel.
TEST(Bmp8Shade, SpansOfEveryWidthAreExact) {
  // The division comes before the mask, and the order matters for values outside a byte: -40 is
  // kept as 216 and 300 as 44. A span of one pixel has n = 0, where the divisor 1 gives back v1.
  auto expected = [](int64_t n, int64_t v1, int64_t v2, int64_t k) {
    const int64_t d = n ? n : 1;
    return static_cast<int>((d * v1 + d / 2 + k * (v2 - v1)) / d) & 0xFF;
  };
  // Wide and narrow ranges, rising, falling and flat; the last pair starts below 0 and ends above
  // 255, so the stored byte wraps on the way.
  const int pairs[][2] = {{0, 255}, {255, 0}, {17, 200}, {3, 4}, {250, 251}, {128, 128}, {0, 1}, {-40, 300}};
  Bmp8 image(1101, 1, 0.01, 0.01);
  for (int n = 0; n <= 600; ++n)
    for (const auto& v : pairs)
      for (int start : {0, -7}) {
        // A start of -7 puts step 7 on column 0, so a cut span must enter the image with its later
        // value. Widths that end before column 0 leave nothing to compare.
        image.ShadeSpan(start, start + n, 0, v[0], v[1]);
        for (int x = std::max(start, 0); x <= start + n; ++x)
          ASSERT_EQ(image.GetPixel(x, 0), expected(n, v[0], v[1], x - start))
              << n << " " << v[0] << ".." << v[1] << " x " << x;
      }
  Bmp8 wide(65535, 1, 0.01, 0.01);
  // The first three widths are primes above every difference in the pairs, so a changing value is
  // whole only at the ends. The last fills the image from column 0 to 65534.
  for (int n : {4093, 32749, 65521, 65534})
    for (const auto& v : pairs) {
      wide.ShadeSpan(0, n, 0, v[0], v[1]);
      for (int x = 0; x <= n; ++x)
        ASSERT_EQ(wide.GetPixel(x, 0), expected(n, v[0], v[1], x)) << n << " " << v[0] << ".." << v[1];
    }
}

TEST(Bmp8Shade, QuadOfOneValueIsFlatEdgesIncludedAndAGradientStepsOneLevelAPixel) {
  Bmp8 image = Image(12, 10);
  // None of the four edges is level or upright, so the corners show that rounding along an edge
  // does not lose its end points.
  image.FillShadedQuad(2, 1, 77, 9, 3, 77, 8, 8, 77, 1, 6, 77);
  EXPECT_EQ(image.GetPixel(2, 1), 77);
  EXPECT_EQ(image.GetPixel(9, 3), 77);
  EXPECT_EQ(image.GetPixel(8, 8), 77);
  EXPECT_EQ(image.GetPixel(1, 6), 77);
  EXPECT_EQ(image.GetPixel(5, 5), 77);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_TRUE(image.GetPixel(x, y) == 77 || image.GetPixel(x, y) == kUntouched8);
  EXPECT_EQ(image.GetPixel(0, 0), kUntouched8);
  EXPECT_EQ(image.GetPixel(11, 9), kUntouched8);

  Bmp8 ramp = Image(256, 4);
  // Over 255 steps the value grows by one a column. The loop's step of 15 divides 255, so both end
  // columns are among those read.
  ramp.FillShadedQuad(0, 0, 0, 255, 0, 255, 255, 3, 255, 0, 3, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; x += 15) EXPECT_EQ(ramp.GetPixel(x, y), x) << x << "," << y;
}

TEST(Bmp8Shade, ShadedTriangleInterpolatesAlongEdgesAndRows) {
  Bmp8 image = Image(10, 10);
  // The corners make the value 10 * (x + y). On row 4 the left edge gives 40 and the slanted edge
  // meets the row at x = 4 with 80, so the span runs from 40 to 80.
  image.FillShadedTriangle(0, 0, 0, 8, 0, 80, 0, 8, 80);
  EXPECT_EQ(Row(image, 0, 0, 8), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80}));
  EXPECT_EQ(Row(image, 4, 0, 4), (std::vector<int>{40, 50, 60, 70, 80}));
  EXPECT_EQ(image.GetPixel(0, 8), 80);
  // The last row narrows to the single vertex, and the slanted edge x + y = 8 leaves out both this
  // pixel and (5, 4).
  EXPECT_EQ(image.GetPixel(1, 8), kUntouched8);
  EXPECT_EQ(image.GetPixel(5, 4), kUntouched8);
}

TEST(Bmp8Shade, FlatTriangleOfThreeEqualRowsTakesItsLastEdge) {
  Bmp8 image = Image(12, 8);
  // With no height every edge covers the same row, and the one drawn last, from column 6 back to
  // 2, sets the span. Column 9 stays bare although a vertex lies there.
  image.FillTriangle(2, 5, 9, 5, 6, 5, 33);
  EXPECT_EQ(Row(image, 5, 1, 10), (std::vector<int>{kUntouched8, 33, 33, 33, 33, 33, kUntouched8, kUntouched8, kUntouched8, kUntouched8}));
  EXPECT_EQ(CountNot(image, kUntouched8), 5);

  Bmp8 solid = Image(12, 8);
  // The value may exceed a byte; its low 8 bits are stored, 300 as 44. The first and last rows, 1
  // and 6, are both painted.
  solid.FillTriangle(1, 1, 10, 1, 1, 6, 300);
  EXPECT_EQ(Row(solid, 1, 1, 10), std::vector<int>(10, 300 & 0xFF));
  EXPECT_EQ(Row(solid, 6, 0, 2), (std::vector<int>{kUntouched8, 300 & 0xFF, kUntouched8}));
}

TEST(Bmp8Shade, TrianglesAndQuadsBeyondTheImageFillOnlyItsPixels) {
  // One value at every corner makes full cover easy to test: the slanted edges run along x + y =
  // 50, far past this small image, and the quad's coordinates go into the millions.
  struct Case {
    const char* name;
    void (*fill)(Bmp8&);
  } cases[] = {
      {"flat triangle", [](Bmp8& b) { b.FillTriangle(-40, -40, 90, -40, -40, 90, 5); }},
      {"shaded triangle", [](Bmp8& b) { b.FillShadedTriangle(-40, -40, 5, 90, -40, 5, -40, 90, 5); }},
      {"quad",
       [](Bmp8& b) { b.FillShadedQuad(-1000000, -900000, 5, 2000000, -5, 5, 3000000, 800000, 5, -7, 65535, 5); }},
  };
  for (const Case& c : cases) {
    Bmp8 image = Image(7, 5);
    c.fill(image);
    EXPECT_EQ(CountNot(image, 5), 0) << c.name;
  }
  // Wholly outside: nothing.
  Bmp8 image = Image(7, 5);
  image.FillTriangle(20, 20, 30, 20, 20, 30, 5);
  image.FillShadedQuad(-9, -9, 5, -2, -9, 5, -2, -2, 5, -9, -2, 5);
  EXPECT_EQ(CountNot(image, kUntouched8), 0);
}

TEST(Bmp8Shade, PolygonOfTheWorkedTriangle) {
  Bmp8 image = Image(10, 10);
  // Six columns or rows separate 0 from 60, so the value rises by 10 a pixel. Rows 2 and 8 are
  // both painted, the latter as one pixel.
  BmpValuePolygon polygon = Polygon({{2, 2, 0}, {8, 2, 60}, {2, 8, 60}});
  image.FillShadedPolygon(polygon);
  EXPECT_EQ(Row(image, 2, 2, 8), (std::vector<int>{0, 10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(Row(image, 8, 1, 3), (std::vector<int>{kUntouched8, 60, kUntouched8}));
  EXPECT_EQ(image.GetPixel(1, 2), kUntouched8);
  EXPECT_EQ(image.GetPixel(9, 2), kUntouched8);
  // Inside the image the caller's points stay as they were, in their order.
  EXPECT_EQ(Points(polygon), (std::vector<std::vector<int>>{{2, 2, 0}, {8, 2, 60}, {2, 8, 60}}));
}

TEST(Bmp8Shade, ClipInterpolatesTheValueWhereEdgesCrossTheBounds) {
  // The exit point is measured from its end outside, so its offset 6 / 8 truncates to 0 too.
  const BmpValuePolygon clipped = ClipValuePolygon(Polygon({{5, -3, 0}, {7, 5, 80}, {3, 5, 80}}), 10, 10);
  // The vertex above the image gives way to two crossings, one opening the list and one closing
  // it. Each is 3 / 8 of the way to 80, hence the value 30.
  EXPECT_EQ(Points(clipped), (std::vector<std::vector<int>>{{5, 0, 30}, {7, 5, 80}, {3, 5, 80}, {5, 0, 30}}));
  // Columns after rows; an edge across the whole image gives both its crossings; a polygon
  // without points comes back as it was.
  const BmpValuePolygon wide =
      ClipValuePolygon(Polygon({{-10, 2, 0}, {20, 2, 300}, {20, 4, 300}, {-10, 4, 0}}), 10, 10);
  // The value grows by 10 a column from 0 at x = -10, so column 0 has 100 and column 9 has 190.
  // The right bound is the last column, 9, not the width.
  EXPECT_EQ(Points(wide), (std::vector<std::vector<int>>{{0, 2, 100}, {9, 2, 190}, {9, 4, 190}, {0, 4, 100}}));
  EXPECT_EQ(ClipValuePolygon(BmpValuePolygon(), 10, 10).GetCount(), 0);
}

TEST(Bmp8Shade, PolygonPartlyOutsideIsFilledAsClippedAndTheCallerGetsTheClippedPoints) {
  Bmp8 image = Image(10, 10);
  BmpValuePolygon polygon = Polygon({{-10, 2, 0}, {20, 2, 300}, {20, 4, 300}, {-10, 4, 0}});
  image.FillShadedPolygon(polygon);
  EXPECT_EQ(Points(polygon), (std::vector<std::vector<int>>{{0, 2, 100}, {9, 2, 190}, {9, 4, 190}, {0, 4, 100}}));
  // Filling between the clipped points gives the same bytes as the uncut gradient would at these
  // columns, because the clip carried the values along. Rows 2 to 4 of ten pixels make the 30
  // below.
  EXPECT_EQ(Row(image, 3, 0, 9), (std::vector<int>{100, 110, 120, 130, 140, 150, 160, 170, 180, 190}));
  EXPECT_EQ(CountNot(image, kUntouched8), 30);
}

TEST(Bmp8Shade, DegeneratePolygons) {
  struct Case {
    const char* name;
    std::vector<BmpValuePoint> points;
    int painted;
  } cases[] = {
      {"no points", {}, 0},
      {"one point", {{4, 4, 9}}, 1},
      {"two points, a diagonal", {{1, 1, 9}, {5, 5, 9}}, 5},
      {"all on one row: its last edge decides", {{1, 3, 9}, {6, 3, 9}, {4, 3, 9}}, 4},
      {"wholly outside", {{20, 20, 9}, {30, 20, 9}, {25, 30, 9}}, 0},
      {"around the image", {{-5, -5, 9}, {50, -5, 9}, {50, 50, 9}, {-5, 50, 9}}, 64},
      {"repeated points", {{2, 2, 9}, {2, 2, 9}, {6, 2, 9}, {6, 2, 9}, {2, 6, 9}}, 15},
  };
  for (const Case& c : cases) {
    Bmp8 image = Image(8, 8);
    // Built anew for every case, since the fill may replace the points it is given. Repeated
    // points only add edges of no length: that case fills the triangle's 5 + 4 + 3 + 2 + 1 = 15
    // pixels.
    BmpValuePolygon polygon = Polygon(c.points);
    image.FillShadedPolygon(polygon);
    EXPECT_EQ(CountNot(image, kUntouched8), c.painted) << c.name;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_TRUE(image.GetPixel(x, y) == 9 || image.GetPixel(x, y) == kUntouched8) << c.name;
  }
}

TEST(Bmp8Shade, OnePixelImage) {
  Bmp8 image = Image(1, 1);
  BmpValuePolygon polygon = Polygon({{-3, -3, 0}, {3, -3, 60}, {3, 3, 120}, {-3, 3, 60}});
  image.FillShadedPolygon(polygon);
  EXPECT_EQ(image.GetPixel(0, 0), 60);  // the middle of corners 0, 60, 120, 60
  // The triangle passes around the pixel without a vertex on it, while the quad below has all four
  // corners there. Both must paint it.
  image.FillTriangle(-1, -1, 2, -1, -1, 2, 4);
  EXPECT_EQ(image.GetPixel(0, 0), 4);
  image.FillShadedQuad(0, 0, 8, 0, 0, 8, 0, 0, 8, 0, 0, 8);
  EXPECT_EQ(image.GetPixel(0, 0), 8);
  // With no width there is nothing to interpolate, and the first value, 250, is stored.
  image.ShadeSpan(0, 0, 0, 250, 0);
  EXPECT_EQ(image.GetPixel(0, 0), 250);
}

TEST(Bmp8Shade, PolygonFromAListKeepsItsPoints) {
  // More points are appended than the first capacity of a small list would hold, so the copy is
  // made from one that has grown.
  BmpValuePointList list(2, 10);
  for (int i = 0; i < 25; ++i) list.Append({i, 2 * i, 3 * i});
  const BmpValuePolygon polygon(list);
  ASSERT_EQ(polygon.GetCount(), 25);
  EXPECT_EQ(polygon.GetGrowth(), 10);
  // 35 is the 25 points plus one growth step of 10, so the polygon has room to take more.
  EXPECT_GE(polygon.GetCapacity(), 35);
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ((std::vector<int>{polygon[i].x, polygon[i].y, polygon[i].value}), (std::vector<int>{i, 2 * i, 3 * i}));
}

// Random shapes around a 5-pixel-wide image, whose rows carry three fill bytes: a span or edge
// written one pixel past either side lands in them. Every shape writes only the image's pixels,
// and only values its corners carry.
TEST(Bmp8Shade, RandomShapesNeverWriteOutsideTheImage) {
  ShadeTestRandom random(12345);
  Bmp8 image(5, 6, 0.01, 0.01);
  // The checks at the end index the raw bytes with a row length of 8 and take columns 5 to 7 as
  // fill bytes, so a different stride has to stop the test here.
  ASSERT_EQ(image.GetStride(), 8);
  for (int round = 0; round < 3000; ++round) {
    // Sets the raw memory, fill bytes included, because those are compared with this value after
    // every shape.
    std::memset(image.GetBits(), kUntouched8, static_cast<size_t>(image.GetLen()));
    random.StartRound(round);
    auto coordinate = [&] { return random.Coordinate(); };
    const int value = random.Next(0, 255);
    switch (round % 4) {
      case 0:
        // The order of evaluation of these arguments is not fixed by C++, so a round's shape can
        // vary with the compiler; the checks rely only on value.
        image.FillShadedQuad(coordinate(), coordinate(), value, coordinate(), coordinate(), value, coordinate(),
                             coordinate(), value, coordinate(), coordinate(), value);
        break;
      case 1:
        image.FillShadedTriangle(coordinate(), coordinate(), value, coordinate(), coordinate(), value, coordinate(),
                                 coordinate(), value);
        break;
      case 2:
        image.FillTriangle(coordinate(), coordinate(), coordinate(), coordinate(), coordinate(), coordinate(), value);
        break;
      default: {
        BmpValuePolygon polygon;
        // Inside braces the draws do run left to right, x before y. A count of 0 sends in an empty
        // polygon.
        for (int i = random.Next(0, 7); i > 0; --i) polygon.Append({coordinate(), coordinate(), value});
        image.FillShadedPolygon(polygon);
        for (int i = 0; i < polygon.GetCount(); ++i) ASSERT_TRUE(image.IsInside(polygon[i].x, polygon[i].y)) << round;
      }
    }
    // The fill bytes are no pixels, so the test reads memory directly. Every row gets the same
    // check, so it does not matter in which order rows are stored.
    const uint8_t* bits = image.GetBits();
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 5; ++x) ASSERT_TRUE(bits[y * 8 + x] == kUntouched8 || bits[y * 8 + x] == value) << round;
      for (int pad = 5; pad < 8; ++pad) ASSERT_EQ(bits[y * 8 + pad], kUntouched8) << "round " << round << " row " << y;
    }
  }
}
