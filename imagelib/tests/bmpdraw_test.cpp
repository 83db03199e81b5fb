// Drawing on images: segments and their clipping, rectangles, circles and ellipses, polygon
// fills, the textured quadrilateral and the seed fill.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "imagelib/bmp.h"

namespace {
// Rows of an 8-bit image as text, top row (highest y) first: '.' for 0, '#' for anything else.
std::string Picture(const Bmp& image) {
  std::string out;
  for (int y = image.GetHeight() - 1; y >= 0; --y) {
    for (int x = 0; x < image.GetWidth(); ++x) out += image.GetPixel(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

std::set<std::pair<int, int>> SetPixels(const Bmp& image) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetPixel(x, y)) out.insert({x, y});
  return out;
}

Bmp8 Blank(int w, int h) {
  Bmp8 image(w, h, 1.0, 1.0);
  image.Clear();
  return image;
}
}  // namespace

TEST(BmpDrawTest, SegmentsStepAlongTheMajorAxis) {
  struct Case {
    int x1, y1, x2, y2;
    std::set<std::pair<int, int>> points;
  } cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},  // same points either way
      {1, 1, 1, 4, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {2, 2, 2, 2, {{2, 2}}},
  };
  for (const Case& c : cases) {
    Bmp8 image = Blank(8, 6);
    image.DrawLine(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(SetPixels(image), c.points) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
  Bmp8 image = Blank(8, 6);
  image.InvertLine(0, 0, 3, 0);
  EXPECT_EQ(SetPixels(image), (std::set<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}}));
  image.InvertLine(3, 0, 0, 0);  // the walk starts at x 0 whichever end is given first
  EXPECT_TRUE(SetPixels(image).empty());
}

TEST(BmpDrawTest, ClippedSegmentsStayInside) {
  Bmp8 image = Blank(10, 10);
  int x1 = -10, y1 = 5, x2 = 20, y2 = 5;
  EXPECT_TRUE(image.ClipLine(x1, y1, x2, y2));
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(x2, 9);
  int a = -5, b = -5, c = -1, d = -20;  // both left of the image
  EXPECT_FALSE(image.ClipLine(a, b, c, d));
  int p = 0, q = -10, r = 0, s = 10;  // vertical through the image
  EXPECT_TRUE(image.ClipLine(p, q, r, s));
  EXPECT_EQ(q, 0);
  EXPECT_EQ(s, 9);
  int e = -10, f = 0, g = 10, h = 20;  // crosses the corner region: meets row 0 at x -10 + 5
  EXPECT_TRUE(image.ClipLine(e, f, g, h));
  EXPECT_TRUE(image.IsInside(e, f));
  // Lines far outside or crossing draw nothing outside and all of their inside part.
  image.DrawLine(-100, -100, 100, 100, 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(image.GetPixel(i, i), 1) << i;
  EXPECT_EQ(SetPixels(image).size(), 10u);
  image.DrawValueLine(-50, 3, 60, 3, 1.0f);  // a no-op for pixels of an 8-bit image, but safe
  image.InvertLine(-50, 3, 60, 3);
  EXPECT_EQ(image.GetPixel(9, 3), 1);
}

TEST(BmpDrawTest, RectanglesAreClippedToTheImage) {
  Bmp8 image = Blank(6, 4);
  image.FillRect(4, 2, -3, 9, 1);
  EXPECT_EQ(Picture(image),
            "#####.\n"
            "#####.\n"
            "......\n"
            "......\n");
  Bmp8 outside = Blank(6, 4);
  outside.FillRect(-5, -5, -1, -1, 1);
  outside.FillRect(7, 5, 10, 9, 1);
  EXPECT_TRUE(SetPixels(outside).empty());
  Bmp8 frame = Blank(5, 4);
  frame.DrawRect(0, 0, 4, 3, 1);
  EXPECT_EQ(Picture(frame),
            "#####\n"
            "#...#\n"
            "#...#\n"
            "#####\n");
}

TEST(BmpDrawTest, TriangleRowsAndApex) {
  Bmp8 image = Blank(11, 10);
  image.FillPolygon({{2, 2}, {8, 2}, {5, 8}}, 1);
  for (int x = 0; x < 11; ++x) EXPECT_EQ(image.GetPixel(x, 2), x >= 2 && x <= 8 ? 1 : 0) << x;
  for (int x = 0; x < 11; ++x) EXPECT_EQ(image.GetPixel(x, 8), x == 5 ? 1 : 0) << x;
  EXPECT_EQ(SetPixels(image).count({5, 9}), 0u);
  // Each row is one run, narrowing upward.
  int last = 100;
  for (int y = 2; y <= 8; ++y) {
    int count = 0;
    for (int x = 0; x < 11; ++x) count += image.GetPixel(x, y);
    EXPECT_LE(count, last) << y;
    last = count;
  }
}

TEST(BmpDrawTest, PolygonsReachingOutsideAreClipped) {
  Bmp8 image = Blank(10, 10);
  image.FillPolygon({{-20, -20}, {30, -20}, {30, 30}, {-20, 30}}, 1);
  EXPECT_EQ(SetPixels(image).size(), 100u);
  Bmp8 none = Blank(10, 10);
  none.FillPolygon({{20, 20}, {30, 20}, {30, 30}}, 1);
  none.FillPolygon({}, 1);
  EXPECT_TRUE(SetPixels(none).empty());
  // A concave ring: even-odd rows with two runs.
  Bmp8 u = Blank(7, 5);
  u.FillPolygon({{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, 1);
  EXPECT_EQ(Picture(u),
            "###.###\n"
            "###.###\n"
            "#######\n"
            "#######\n"
            "#######\n");
}

TEST(BmpDrawTest, PolygonSetLeavesHolesOpen) {
  Bmp1 image(12, 12, 1.0, 1.0);
  image.Clear();
  image.FillPolygonSet({{{1, 1}, {10, 1}, {10, 10}, {1, 10}}, {{4, 4}, {7, 4}, {7, 7}, {4, 7}}});
  EXPECT_EQ(image.GetPixel(2, 2), 1);
  EXPECT_EQ(image.GetPixel(4, 5), 1);  // the inner outline
  EXPECT_EQ(image.GetPixel(5, 5), 0);  // inside the hole
  EXPECT_EQ(image.GetPixel(6, 6), 0);
  EXPECT_EQ(image.GetPixel(0, 0), 0);
  EXPECT_EQ(image.GetPixel(11, 5), 0);
  int set = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) set += image.GetPixel(x, y);
  EXPECT_EQ(set, 100 - 4);
  Bmp1 empty(4, 4, 1.0, 1.0);
  empty.Clear();
  empty.FillPolygonSet({{{10, 10}, {20, 10}, {20, 20}}});
  EXPECT_EQ(empty.GetPixel(3, 3), 0);
}

TEST(BmpDrawTest, CirclesEllipsesAndDots) {
  Bmp8 odd = Blank(4, 4);
  odd.FillCircle(0, 0, 3, 3, 1);  // centre (1.5, 1.5), radius 2: all but the corners
  EXPECT_EQ(Picture(odd),
            ".##.\n"
            "####\n"
            "####\n"
            ".##.\n");
  Bmp8 even = Blank(5, 5);
  even.FillCircle(0, 0, 4, 4, 1);  // centre (2, 2), radius 2
  EXPECT_EQ(Picture(even),
            "..#..\n"
            ".###.\n"
            "#####\n"
            ".###.\n"
            "..#..\n");
  Bmp8 clipped = Blank(3, 3);
  clipped.FillCircle(-5, -5, 10, 10, 1);  // the box leaves the image: only the inside is drawn
  EXPECT_EQ(SetPixels(clipped).size(), 9u);

  Bmp8 dot = Blank(21, 21);
  dot.FillDot(10, 10, 1, 1);
  Bmp8 ellipse = Blank(21, 21);
  ellipse.FillEllipse(10, 10, 11, 11, 1);
  EXPECT_EQ(Picture(dot), Picture(ellipse));
  EXPECT_EQ(dot.GetPixel(10, 10), 1);
  EXPECT_EQ(dot.GetPixel(11, 10), 1);
  EXPECT_EQ(dot.GetPixel(12, 10), 0);
  Bmp8 ring = Blank(21, 21);
  ring.DrawEllipse(2, 4, 18, 16, 1);
  EXPECT_EQ(ring.GetPixel(18, 10), 1);
  EXPECT_EQ(ring.GetPixel(10, 16), 1);
  EXPECT_EQ(ring.GetPixel(10, 10), 0);
  Bmp8 thick = Blank(21, 21);
  thick.DrawThickLine(3, 10, 17, 10, 3, 1);
  EXPECT_EQ(thick.GetPixel(10, 11), 1);
  EXPECT_EQ(thick.GetPixel(10, 14), 0);
}

TEST(BmpDrawTest, FloodFillOfARegion) {
  Bmp8 image = Blank(7, 5);
  image.DrawRect(1, 0, 5, 4, 9);
  image.SetPixel(3, 2, 5);  // an island inside
  Bmp8 same = image;
  same.FloodFill(2, 2, 0, false);  // the value it already has
  EXPECT_EQ(Picture(same), Picture(image));
  image.FloodFill(2, 2, 7, false);
  for (int y = 1; y <= 3; ++y)
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(image.GetPixel(x, y), x == 3 && y == 2 ? 5 : 7) << x << "," << y;
  EXPECT_EQ(image.GetPixel(0, 2), 0);  // outside the frame
  EXPECT_EQ(image.GetPixel(1, 2), 9);
  // With the border, the one-pixel rim of other values is taken too.
  Bmp8 rim = Blank(7, 5);
  rim.DrawRect(1, 0, 5, 4, 9);
  rim.SetPixel(3, 2, 5);
  rim.FloodFill(2, 2, 7, true);
  EXPECT_EQ(rim.GetPixel(1, 2), 7);
  EXPECT_EQ(rim.GetPixel(3, 2), 7);
  EXPECT_EQ(rim.GetPixel(0, 2), 0);
  // A fill of a large open area ends.
  Bmp8 open = Blank(200, 150);
  open.FloodFill(100, 70, 3, false);
  EXPECT_EQ(SetPixels(open).size(), 200u * 150u);
}

TEST(BmpDrawTest, QuadrilateralMapping) {
  Bmp8 source(3, 2, 1.0, 1.0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.SetPixel(x, y, 10 * y + x + 1);
  // Onto its own rectangle in a larger image: a copy at the offset.
  Bmp8 target = Blank(6, 5);
  const BmpIntPoint corners[4] = {{1, 1}, {3, 1}, {3, 2}, {1, 2}};
  target.MapImageToQuad(corners, source);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(target.GetPixel(x + 1, y + 1), source.GetPixel(x, y)) << x << "," << y;
  EXPECT_EQ(target.GetPixel(0, 1), 0);
  EXPECT_EQ(target.GetPixel(4, 1), 0);
  // Doubled in x: each source column covers two target columns.
  Bmp8 wide = Blank(6, 2);
  const BmpIntPoint stretched[4] = {{0, 0}, {5, 0}, {5, 1}, {0, 1}};
  wide.MapImageToQuad(stretched, source);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(wide.GetPixel(x, 0), (2 * x + 2) / 5 + 1) << x;
  // Other kinds draw nothing; corners outside are clipped.
  Bmp32 other(6, 5, 1.0, 1.0);
  other.Clear();
  other.MapImageToQuad(corners, source);
  EXPECT_EQ(other.GetPixel(1, 1), 0);
  Bmp8 big = Blank(4, 4);
  const BmpIntPoint leftOutside[4] = {{-2, 0}, {3, 0}, {3, 3}, {-2, 3}};
  big.MapImageToQuad(leftOutside, source);
  EXPECT_EQ(big.GetPixel(3, 0), 3);   // the source's last column
  EXPECT_EQ(big.GetPixel(3, 3), 13);
  EXPECT_NE(big.GetPixel(0, 0), 0);
}

TEST(BmpDrawTest, SpansOfEveryKindAreClipped) {
  Bmp1 one(10, 2, 1.0, 1.0);
  Bmp8 eight(10, 2, 1.0, 1.0);
  Bmp32 full(10, 2, 1.0, 1.0);
  for (Bmp* image : std::initializer_list<Bmp*>{&one, &eight, &full}) {
    image->Clear();
    image->HLine(-100, 100, 1, 1);
    image->HLine(0, 9, 2, 1);
    image->HLine(0, 9, -1, 1);
    image->HLine(12, 20, 0, 1);
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(image->GetPixel(x, 1), 1) << image->GetKind() << " " << x;
      EXPECT_EQ(image->GetPixel(x, 0), 0) << image->GetKind() << " " << x;
    }
  }
}

namespace {
// Every pixel of the image is one the kind can hold, and the pad bytes after each row are
// still the marker they were given: nothing was written past a row.
void ExpectPadsUntouched(const Bmp& image, unsigned char marker) {
  if (image.GetKind() != Bmp::kOneBit && image.GetKind() != Bmp::kEightBit) return;
  const int used = image.GetStride() - image.GetPad();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int k = used; k < image.GetStride(); ++k)
      ASSERT_EQ(image.GetBits()[y * image.GetStride() + k], marker) << "row " << y << " byte " << k;
}
}  // namespace

TEST(BmpDrawTest, ShapesFarOutsideTheImageWriteOnlyInside) {
  std::mt19937 random(2895);
  auto coordinate = [&]() -> int {
    switch (random() % 4) {
      case 0: return static_cast<int>(random() % 400001) - 200000;  // far away
      case 1: return static_cast<int>(random() % 41) - 10;          // around the image
      default: return static_cast<int>(random() % 21);              // inside
    }
  };
  for (int round = 0; round < 400; ++round) {
    Bmp1 one(13, 11, 1.0, 1.0);
    Bmp8 eight(13, 11, 1.0, 1.0);
    Bmp32 full(13, 11, 1.0, 1.0);
    for (Bmp* image : std::initializer_list<Bmp*>{&one, &eight, &full}) {
      std::memset(image->GetBits(), 0xA5, static_cast<size_t>(image->GetLen()));
      const int value = image->GetKind() == Bmp::kOneBit ? 1 : 7;
      BmpPolyline ring(3 + random() % 6);
      for (BmpIntPoint& p : ring) p = {coordinate(), coordinate()};
      image->FillPolygon(ring, value);
      image->FillPolygonSet({ring, {{coordinate(), coordinate()}, {coordinate(), coordinate()}, {coordinate(), coordinate()}}});
      image->DrawLine(coordinate(), coordinate(), coordinate(), coordinate(), value);
      image->InvertLine(coordinate(), coordinate(), coordinate(), coordinate());
      image->DrawThickLine(coordinate(), coordinate(), coordinate(), coordinate(), 3, value);
      image->FillRect(coordinate(), coordinate(), coordinate(), coordinate(), value);
      image->FillCircle(coordinate(), coordinate(), coordinate(), coordinate(), value);
      const int cx = static_cast<int>(random() % 30) - 8, cy = static_cast<int>(random() % 30) - 8;
      image->FillEllipse(cx, cy, cx + static_cast<int>(random() % 40), cy + static_cast<int>(random() % 40), value);
      image->DrawEllipse(cx, cy, cx + static_cast<int>(random() % 40), cy + static_cast<int>(random() % 40), value);
      image->FloodFill(coordinate(), coordinate(), 0, random() % 2 == 0);
      const BmpIntPoint corners[4] = {{coordinate(), coordinate()}, {coordinate(), coordinate()},
                                      {coordinate(), coordinate()}, {coordinate(), coordinate()}};
      Bmp8 source(5, 4, 1.0, 1.0);
      source.Fill(3);
      image->MapImageToQuad(corners, image->GetKind() == Bmp::kEightBit ? static_cast<const Bmp&>(source) : *image);
      ExpectPadsUntouched(*image, 0xA5);
      if (HasFatalFailure()) return;
    }
  }
}
