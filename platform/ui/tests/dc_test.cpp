// Device context: the pixel rules the display list relies on, checked pixel by pixel on small
// images.
#include "ui/dc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

QImage White(int w = 16, int h = 16) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(0xFFFFFFFFu);
  return img;
}

COLORREF At(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The picture as rows of characters: '.' white, 'r' red, 'b' blue, '?' anything else.
std::string Rows(const QImage& img, int x0, int y0, int x1, int y1) {
  std::string s;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const COLORREF c = At(img, x, y);
      s += c == kWhite ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : '?';
    }
    s += '\n';
  }
  return s;
}

int CountNot(const QImage& img, COLORREF c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += At(img, x, y) != c;
  return n;
}

}  // namespace

TEST(DeviceContext, PolylineLeavesItsLastPointUnset) {
  QImage img = White();
  CDC dc(&img);
  CPen pen(PS_SOLID, 0, kRed);
  dc.SelectObject(&pen);
  const POINT pts[] = {{1, 1}, {5, 1}, {5, 4}};
  dc.Polyline(pts, 3);
  dc.Flush();
  EXPECT_EQ(Rows(img, 0, 0, 7, 6),
            ".......\n"
            ".rrrrr.\n"
            ".....r.\n"
            ".....r.\n"
            ".......\n"
            ".......\n");
}

TEST(DeviceContext, BezierPiecesDrawFromTheCurrentPosition) {
  CPen pen(PS_SOLID, 0, kRed);
  // A piece whose control points lie on its chord is the chord itself, end left unset.
  QImage line = White();
  {
    CDC dc(&line);
    dc.SelectObject(&pen);
    dc.MoveTo(1, 2);
    EXPECT_EQ(dc.GetCurrentPosition().x, 1);
    const POINT straight[] = {{5, 2}, {9, 2}, {13, 2}};
    EXPECT_TRUE(dc.PolyBezierTo(straight, 3));
    EXPECT_EQ(dc.GetCurrentPosition().x, 13);
    EXPECT_EQ(dc.GetCurrentPosition().y, 2);
    // Counts that are not whole pieces draw nothing and keep the position.
    const POINT two[] = {{1, 10}, {5, 10}};
    EXPECT_FALSE(dc.PolyBezierTo(two, 2));
    EXPECT_FALSE(dc.PolyBezierTo(nullptr, 3));
    EXPECT_EQ(dc.GetCurrentPosition().x, 13);
    dc.Flush();
  }
  EXPECT_EQ(Rows(line, 0, 1, 16, 4), "................\n.rrrrrrrrrrrr...\n................\n");
  EXPECT_EQ(CountNot(line, kWhite), 12);

  // Two pieces, a half circle of radius 20 about (24, 24) from its left end over the top: every
  // pixel lies within a pixel of the circle, and the pieces join.
  QImage arc = White(48, 48);
  {
    CDC dc(&arc);
    dc.SelectObject(&pen);
    dc.MoveTo(4, 24);
    const int k = 11;  // 0.5523 of the radius, rounded
    const POINT half[] = {{4, 24 - k}, {24 - k, 4}, {24, 4}, {24 + k, 4}, {44, 24 - k}, {44, 24}};
    EXPECT_TRUE(dc.PolyBezierTo(half, 6));
    const POINT end = dc.GetCurrentPosition();
    EXPECT_EQ(end.x, 44);
    EXPECT_EQ(end.y, 24);
    dc.Flush();
  }
  int inked = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      if (At(arc, x, y) == kWhite) continue;
      ++inked;
      EXPECT_NEAR(std::hypot(x - 24.0, y - 24.0), 20.0, 1.2) << x << "," << y;
      EXPECT_LE(y, 24);
    }
  }
  EXPECT_GT(inked, 55);  // about a half circumference, 63 pixels
  EXPECT_EQ(At(arc, 4, 24), kRed);
  EXPECT_EQ(At(arc, 24, 4), kRed);
  EXPECT_EQ(At(arc, 44, 24), kWhite);  // the end stays unset, as at the end of a line
}

TEST(DeviceContext, RectangleAndEllipseExcludeRightAndBottom) {
  struct Case {
    bool pen, brush;
    const char* rows;
  } cases[] = {
      {true, false, "......\n.rrrr.\n.r..r.\n.r..r.\n.rrrr.\n......\n"},
      {true, true, "......\n.rrrr.\n.rbbr.\n.rbbr.\n.rrrr.\n......\n"},
      {false, true, "......\n.bbbb.\n.bbbb.\n.bbbb.\n.bbbb.\n......\n"},
  };
  for (const Case& c : cases) {
    QImage img = White();
    CDC dc(&img);
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kBlue);
    if (c.pen) dc.SelectObject(&pen);
    if (c.brush) dc.SelectObject(&brush);
    dc.Rectangle(1, 1, 5, 5);
    dc.Flush();
    EXPECT_EQ(Rows(img, 0, 0, 6, 6), c.rows) << "pen " << c.pen << " brush " << c.brush;
  }
  // An ellipse stays inside its box.
  QImage img = White();
  CDC dc(&img);
  CPen pen(PS_SOLID, 0, kRed);
  CBrush brush(kBlue);
  dc.SelectObject(&pen);
  dc.SelectObject(&brush);
  dc.Ellipse(2, 3, 12, 9);
  dc.Flush();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (x < 2 || x >= 12 || y < 3 || y >= 9) {
        EXPECT_EQ(At(img, x, y), kWhite) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(At(img, 7, 6), kBlue);
}

TEST(DeviceContext, PolyPolygonAlternateLeavesHolesEmpty) {
  // Outer square and an inner square: even-odd leaves the inner one empty, non-zero (same
  // direction) fills it.
  const POINT pts[] = {{1, 1}, {13, 1}, {13, 13}, {1, 13}, {5, 5}, {9, 5}, {9, 9}, {5, 9}};
  const int counts[] = {4, 4};
  for (int mode : {ALTERNATE, WINDING}) {
    QImage img = White();
    CDC dc(&img);
    CBrush brush(kBlue);
    dc.SelectObject(&brush);
    dc.SetPolyFillMode(mode);
    dc.PolyPolygon(pts, counts, 2);
    dc.Flush();
    EXPECT_EQ(At(img, 3, 3), kBlue);
    EXPECT_EQ(At(img, 7, 7), mode == ALTERNATE ? kWhite : kBlue);
    EXPECT_EQ(At(img, 14, 14), kWhite);
  }
}

TEST(DeviceContext, XorDrawingTwiceRestoresEveryPixel) {
  QImage img = White(24, 24);
  {
    CDC paint(&img);
    CBrush brush(RGB(10, 200, 30));
    paint.SelectObject(&brush);
    paint.Rectangle(3, 3, 15, 15);
  }
  const QImage before = img.copy();
  CDC dc(&img);
  CPen pen(PS_SOLID, 0, RGB(0, 255, 255));
  CBrush brush(RGB(255, 0, 255));
  dc.SelectObject(&pen);
  dc.SelectObject(&brush);
  dc.SetROP2(R2_XORPEN);
  auto draw = [&] {
    const POINT pts[] = {{0, 0}, {20, 12}, {4, 22}, {0, 0}};
    dc.Polyline(pts, 4);
    dc.Rectangle(5, 5, 19, 11);
    dc.Ellipse(8, 2, 22, 20);
    dc.SetPixel(1, 20, RGB(1, 2, 3));
  };
  draw();
  const QImage shown = dc.Composed();
  EXPECT_GT(CountNot(shown, kWhite) - CountNot(before, kWhite), 0);
  EXPECT_EQ(img, before) << "XOR drawing leaves the picture itself alone";
  // Where the rubber band lies on the white background, the screen shows white XOR the pen.
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
  draw();
  EXPECT_EQ(dc.Composed(), before.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(CountNot(dc.Overlay(), 0), 0);
}

TEST(DeviceContext, StretchBltCopiesAndMasks) {
  QImage src(2, 2, QImage::Format_RGB32);
  src.setPixel(0, 0, 0xFFFF0000u);
  src.setPixel(1, 0, 0xFF00FF00u);
  src.setPixel(0, 1, 0xFF0000FFu);
  src.setPixel(1, 1, 0xFFFFFFFFu);
  HBITMAP bmp = CreateBitmapFromImage(src);
  CDC memory;
  memory.SelectObject(bmp);

  QImage img = White(8, 8);
  CDC dc(&img);
  // Each source pixel becomes 2 x 2.
  dc.StretchBlt(2, 2, 4, 4, &memory, 0, 0, 2, 2, SRCCOPY);
  dc.Flush();
  EXPECT_EQ(At(img, 2, 2), kRed);
  EXPECT_EQ(At(img, 3, 3), kRed);
  EXPECT_EQ(At(img, 4, 3), RGB(0, 255, 0));
  EXPECT_EQ(At(img, 2, 5), kBlue);
  EXPECT_EQ(At(img, 6, 6), kWhite);
  EXPECT_EQ(At(img, 1, 1), kWhite);
  // Source-and then source-paint: a black mask pixel lets the image through, a white one keeps
  // the destination.
  QImage mask(1, 2, QImage::Format_RGB32);
  mask.setPixel(0, 0, 0xFF000000u);
  mask.setPixel(0, 1, 0xFFFFFFFFu);
  QImage picture(1, 2, QImage::Format_RGB32);
  picture.setPixel(0, 0, 0xFF0000FFu);
  picture.setPixel(0, 1, 0xFF000000u);
  HBITMAP m = CreateBitmapFromImage(mask), p = CreateBitmapFromImage(picture);
  QImage dst(1, 2, QImage::Format_RGB32);
  dst.fill(0xFFFF0000u);
  CDC out(&dst);
  memory.SelectObject(m);
  out.StretchBlt(0, 0, 1, 2, &memory, 0, 0, 1, 2, SRCAND);
  memory.SelectObject(p);
  out.StretchBlt(0, 0, 1, 2, &memory, 0, 0, 1, 2, SRCPAINT);
  memory.SelectObject(HBITMAP(nullptr));
  EXPECT_EQ(At(dst, 0, 0), kBlue);
  EXPECT_EQ(At(dst, 0, 1), kRed);
  DeleteBitmap(bmp);
  DeleteBitmap(m);
  DeleteBitmap(p);
}

TEST(DeviceContext, ClipRegionLimitsDrawing) {
  QImage img = White();
  CDC dc(&img);
  CRgn a, b;
  a.CreateRectRgn(0, 0, 4, 4);
  b.CreateRectRgn(10, 10, 12, 12);
  a.CombineRgn(&a, &b, RGN_OR);
  RECT box;
  EXPECT_EQ(a.GetRgnBox(&box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 12);
  dc.SelectClipRgn(&a);
  dc.FillSolidRect(0, 0, 16, 16, kRed);
  dc.SetPixel(6, 6, kBlue);  // outside the clip
  dc.Flush();
  EXPECT_EQ(CountNot(img, kWhite), 16 + 4);
  EXPECT_EQ(At(img, 11, 11), kRed);
  EXPECT_EQ(At(img, 6, 6), kWhite);
  // Intersecting with another region.
  CRgn c;
  c.CreateRectRgn(2, 2, 16, 16);
  dc.ExtSelectClipRgn(&c, RGN_AND);
  EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 2);
  dc.SelectClipRgn(nullptr);
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box.right, 16);
}

TEST(DeviceContext, RegionOfManyRectanglesIsTheirUnion) {
  CRgn r;
  r.CreateRectRgn(0, 0, 0, 0);
  RECT box;
  EXPECT_EQ(r.GetRgnBox(&box), NULLREGION);
  for (int i = 0; i < 3000; ++i) r.UnionRect(i % 97, i % 89, i % 97 + 3, i % 89 + 2);
  EXPECT_EQ(r.GetRgnBox(&box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 99);
  EXPECT_EQ(box.bottom, 90);
  int mismatches = 0;
  for (int y = -1; y < 92; ++y)
    for (int x = -1; x < 101; ++x) {
      bool inside = false;
      for (int i = 0; i < 3000 && !inside; ++i)
        inside = x >= i % 97 && x < i % 97 + 3 && y >= i % 89 && y < i % 89 + 2;
      mismatches += bool(r.PtInRegion(x, y)) != inside;
    }
  EXPECT_EQ(mismatches, 0);
}
