// Device context: thin solid polylines in copy mode, which are rasterised straight into the
// picture, checked against the line rule worked out pixel by pixel, against the painter where the
// two agree, and across the cases that still go through the painter.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/dc.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;
constexpr uint32_t kRedPixel = 0xFFFF0000u;

using Pixels = std::set<std::pair<int, int>>;

QImage White(int w, int h, QImage::Format f = QImage::Format_RGB32) {
  QImage img(w, h, f);
  img.fill(kWhitePixel);
  return img;
}

// Pixels that are not white.
Pixels Marked(const QImage& img) {
  Pixels s;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) s.insert({x, y});
  return s;
}

// The line rule on its own terms: one pixel per step along the longer axis, from the first point up
// to (not including) the last; across it the pixel nearest the exact line, a tie to the smaller
// coordinate. Only pixels inside [0, w) x [0, h) and the clip box are kept.
void ExpectedSegment(Pixels& out, POINT a, POINT b, const RECT& box) {
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t D = xMajor ? std::llabs(dx) : std::llabs(dy);
  // Only the steps whose major coordinate lies in the box (the far points would take too long).
  const int64_t u0 = xMajor ? a.x : a.y, lo = xMajor ? box.left : box.top, hi = xMajor ? box.right : box.bottom;
  const bool down = (xMajor ? dx : dy) < 0;
  const int64_t first = std::max<int64_t>(0, down ? u0 - hi + 1 : lo - u0);
  const int64_t end = std::min<int64_t>(D, down ? u0 - lo + 1 : hi - u0);
  for (int64_t i = first; i < end; ++i) {
    const int64_t du = down ? -i : i;
    // The minor coordinate times D (128 bits: the far points pass 64).
    const __int128 t = __int128(xMajor ? a.y : a.x) * D + __int128(xMajor ? dy : dx) * i;
    int64_t v = int64_t(t / D) - ((t % D != 0) && (t < 0));
    if (2 * (t - __int128(v) * D) > D) ++v;
    const int64_t x = xMajor ? a.x + du : v, y = xMajor ? v : a.y + du;
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) out.insert({int(x), int(y)});
  }
}

Pixels Expected(const std::vector<POINT>& pts, const RECT& box) {
  Pixels s;
  for (size_t i = 1; i < pts.size(); ++i) ExpectedSegment(s, pts[i - 1], pts[i], box);
  return s;
}

// Drawn through a device context, clipped to the union of the rectangles when there are any.
Pixels DrawWithDc(const std::vector<POINT>& pts, int w, int h, const std::vector<RECT>& clip = {}) {
  QImage img = White(w, h);
  CDC dc(&img);
  CPen pen(PS_SOLID, 0, kRed);
  dc.SelectObject(&pen);
  CRgn rgn;
  if (!clip.empty()) {
    rgn.CreateRectRgn(0, 0, 0, 0);
    for (const RECT& c : clip) rgn.UnionRect(c.left, c.top, c.right, c.bottom);
    dc.SelectClipRgn(&rgn);
  }
  dc.Polyline(pts.data(), int(pts.size()));
  dc.Flush();
  return Marked(img);
}

Pixels DrawWithPainter(const std::vector<POINT>& pts, int w, int h) {
  QImage img = White(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QBrush(QColor(255, 0, 0)), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  std::vector<QPoint> q;
  for (const POINT& pt : pts) q.emplace_back(pt.x, pt.y);
  p.drawPolyline(q.data(), int(q.size()));
  p.end();
  return Marked(img);
}

std::string Show(const Pixels& s) {
  std::string out;
  for (const auto& [x, y] : s) out += std::to_string(x) + "," + std::to_string(y) + " ";
  return out;
}

struct Lcg {
  uint64_t s = 0x9E3779B97F4A7C15ULL;
  int Next(int n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return int((s >> 33) % uint64_t(n));
  }
};

}  // namespace

// Where the painter's pixels are those of the rule (rows, columns, diagonals drawn right or down,
// and lengths 0 to 2), the direct drawing gives exactly its picture.
TEST(DeviceContextLines, MatchesThePainterOnRowsColumnsAndDiagonals) {
  const std::vector<std::vector<POINT>> cases = {
      {{3, 3}, {3, 3}},            // length 0: nothing
      {{3, 3}, {4, 3}},            // length 1: the first point only
      {{3, 3}, {3, 4}},            //
      {{3, 3}, {5, 3}},            // length 2
      {{3, 3}, {4, 4}},            //
      {{2, 5}, {17, 5}},           // a row
      {{6, 1}, {6, 18}},           // a column
      {{1, 1}, {15, 15}},          // the diagonals
      {{1, 15}, {15, 1}},          //
      {{2, 2}, {12, 2}, {12, 14}},  // a corner
      {{0, 0}, {19, 0}},           // along the picture's edges
      {{19, 0}, {19, 19}},         //
      {{-5, 7}, {25, 7}},          // through the picture
      {{-3, -3}, {23, 23}},        //
  };
  for (const auto& pts : cases) {
    EXPECT_EQ(Show(DrawWithDc(pts, 20, 20)), Show(DrawWithPainter(pts, 20, 20)))
        << "from " << pts[0].x << "," << pts[0].y << " to " << pts.back().x << "," << pts.back().y;
  }
}

// Every octant and slope, drawn both ways, with and without a clip rectangle, with far points:
// the pixels of the rule, nothing outside the picture or the clip.
TEST(DeviceContextLines, FollowTheLineRuleInEveryDirection) {
  constexpr int W = 40, H = 30;
  const RECT whole{0, 0, W, H};
  const RECT clips[] = {{5, 4, 31, 22}, {0, 0, 1, 30}, {39, 29, 40, 30}, {-10, -10, 60, 60}};
  Lcg r;
  std::vector<std::vector<POINT>> cases;
  // A star of segments from one centre: all slopes p/q up to 7 in all eight octants.
  for (int p = -7; p <= 7; ++p)
    for (int q = -7; q <= 7; ++q) {
      cases.push_back({{20, 15}, {20 + q * 2, 15 + p * 2}});
      cases.push_back({{20 + q * 2, 15 + p * 2}, {20, 15}});
    }
  // Ties: half-way steps across the major axis.
  cases.push_back({{1, 1}, {5, 3}});
  cases.push_back({{5, 3}, {1, 1}});
  cases.push_back({{30, 1}, {26, 27}});
  cases.push_back({{26, 27}, {30, 1}});
  // Random polylines, some running far outside the picture.
  for (int k = 0; k < 200; ++k) {
    std::vector<POINT> pts;
    const int n = 2 + r.Next(5);
    const int span = k < 150 ? 50 : 200000;
    for (int i = 0; i < n; ++i) pts.push_back({r.Next(span) - span / 2 + W / 2, r.Next(span) - span / 2 + H / 2});
    cases.push_back(pts);
  }
  cases.push_back({{-2000000000, 15}, {2000000000, 16}});
  cases.push_back({{20, -2000000000}, {21, 2000000000}});
  // Far both ways, through the picture: the first pixel inside is found without passing 64 bits.
  cases.push_back({{20 - 2000000000, 15 - 1500000000}, {20 + 2000000000, 15 + 1500000000}});
  cases.push_back({{21 + 1999999999, 14 - 1500000001}, {21 - 2000000000, 14 + 1500000000}});
  cases.push_back({{20 - 1300000000, 15 + 2000000000}, {20 + 1300000001, 15 - 2000000000}});
  for (const auto& pts : cases) {
    const std::string where = "from " + std::to_string(pts[0].x) + "," + std::to_string(pts[0].y) + " to " +
                              std::to_string(pts.back().x) + "," + std::to_string(pts.back().y);
    EXPECT_EQ(Show(DrawWithDc(pts, W, H)), Show(Expected(pts, whole))) << where;
    for (const RECT& c : clips) {
      const RECT box{std::max<LONG>(c.left, 0), std::max<LONG>(c.top, 0), std::min<LONG>(c.right, W),
                     std::min<LONG>(c.bottom, H)};
      EXPECT_EQ(Show(DrawWithDc(pts, W, H, {c})), Show(Expected(pts, box))) << where << " clipped";
    }
    // A clip of several rectangles, touching and overlapping, some across the picture's edge.
    const std::vector<RECT> several = {{2, 2, 12, 9}, {12, 2, 20, 5}, {8, 6, 30, 14}, {25, 20, 45, 35}, {0, 26, 3, 30}};
    Pixels inside;
    for (const auto& p : Expected(pts, whole))
      for (const RECT& c : several)
        if (p.first >= c.left && p.first < c.right && p.second >= c.top && p.second < c.bottom) inside.insert(p);
    EXPECT_EQ(Show(DrawWithDc(pts, W, H, several)), Show(inside)) << where << " clipped to several";
  }
}

// The last point stays unset whichever way the polyline goes, and the joins are drawn once each: a
// closed figure has every corner, an open one all but its end.
TEST(DeviceContextLines, LastPointUnsetInEveryDirection) {
  const std::vector<std::vector<POINT>> cases = {
      {{10, 10}, {3, 10}}, {{10, 10}, {10, 3}}, {{10, 10}, {4, 4}}, {{10, 10}, {3, 8}}, {{10, 10}, {8, 3}},
      {{10, 10}, {17, 10}}, {{10, 10}, {10, 17}}, {{10, 10}, {16, 16}}, {{10, 10}, {17, 12}}, {{10, 10}, {12, 17}},
  };
  for (const auto& pts : cases) {
    const Pixels s = DrawWithDc(pts, 20, 20);
    EXPECT_TRUE(s.count({pts[0].x, pts[0].y})) << pts[1].x << "," << pts[1].y;
    EXPECT_FALSE(s.count({pts[1].x, pts[1].y})) << pts[1].x << "," << pts[1].y;
  }
  const std::vector<POINT> square = {{2, 2}, {12, 2}, {12, 9}, {2, 9}, {2, 2}};
  const Pixels s = DrawWithDc(square, 16, 16);
  EXPECT_EQ(s.size(), size_t(2 * (10 + 7)));
  for (const POINT& p : square) EXPECT_TRUE(s.count({p.x, p.y})) << p.x << "," << p.y;
}

// The picture's formats with alpha get the same opaque pixels; other formats, wide and dotted pens
// still draw (through the painter); a clip of two rectangles apart keeps the gap between them.
TEST(DeviceContextLines, OtherCasesStillDraw) {
  const std::vector<POINT> pts = {{1, 1}, {14, 6}, {3, 12}};
  const Pixels rule = Expected(pts, RECT{0, 0, 16, 16});
  for (QImage::Format f : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
    QImage img = White(16, 16, f);
    CDC dc(&img);
    CPen pen(PS_SOLID, 1, kRed);
    dc.SelectObject(&pen);
    dc.Polyline(pts.data(), 3);
    dc.Flush();
    EXPECT_EQ(Show(Marked(img)), Show(rule)) << f;
    EXPECT_EQ(img.pixel(1, 1), kRedPixel);
  }
  {
    QImage img = White(16, 16, QImage::Format_RGB16);
    CDC dc(&img);
    CPen pen(PS_SOLID, 0, kRed);
    dc.SelectObject(&pen);
    dc.Polyline(pts.data(), 3);
    dc.Flush();
    EXPECT_GT(Marked(img).size(), size_t(10));
    EXPECT_EQ(img.pixel(1, 1), kRedPixel);
  }
  struct PenCase {
    int style, width;
  } pens[] = {{PS_DOT, 0}, {PS_SOLID, 3}};
  for (const PenCase& c : pens) {
    QImage img = White(16, 16);
    CDC dc(&img);
    CPen pen(c.style, c.width, kRed);
    dc.SelectObject(&pen);
    const POINT row[] = {{1, 8}, {15, 8}};
    dc.Polyline(row, 2);
    dc.Flush();
    const Pixels s = Marked(img);
    if (c.style == PS_DOT) {
      EXPECT_LT(s.size(), size_t(14)) << "dots leave gaps";
      EXPECT_GT(s.size(), size_t(2));
    } else {
      EXPECT_TRUE(s.count({8, 7}) && s.count({8, 9})) << "three pixels wide";
    }
  }
  // A clip of two rectangles: only their pixels.
  QImage img = White(16, 16);
  CDC dc(&img);
  CPen pen(PS_SOLID, 0, kRed);
  dc.SelectObject(&pen);
  CRgn a, b, both;
  a.CreateRectRgn(0, 0, 4, 16);
  b.CreateRectRgn(10, 0, 16, 16);
  both.CreateRectRgn(0, 0, 0, 0);
  both.CombineRgn(&a, &b, RGN_OR);
  dc.SelectClipRgn(&both);
  const POINT row[] = {{0, 5}, {16, 5}};
  dc.Polyline(row, 2);
  dc.Flush();
  Pixels want;
  for (int x : {0, 1, 2, 3, 10, 11, 12, 13, 14, 15}) want.insert({x, 5});
  EXPECT_EQ(Show(Marked(img)), Show(want));
}

// Direct pixels and the painter's drawing interleave in the order of the calls, and an image that
// shares its pixels with another is drawn into alone.
TEST(DeviceContextLines, KeepsOrderWithThePainterAndLeavesSharedCopiesAlone) {
  QImage img = White(16, 16);
  const QImage before = img;
  CDC dc(&img);
  CPen pen(PS_SOLID, 0, kRed);
  dc.SelectObject(&pen);
  dc.FillSolidRect(0, 0, 16, 8, RGB(0, 0, 255));
  const POINT column[] = {{4, 0}, {4, 16}};
  dc.Polyline(column, 2);
  dc.FillSolidRect(0, 4, 16, 6, RGB(0, 255, 0));
  const QImage copy = img;  // a copy while drawing
  dc.Polyline(column + 0, 2);
  const POINT row[] = {{0, 12}, {16, 12}};
  dc.Polyline(row, 2);
  dc.Flush();
  EXPECT_EQ(img.pixel(4, 2), kRedPixel);
  EXPECT_EQ(img.pixel(4, 5), kRedPixel) << "the second column is drawn over the green band";
  EXPECT_EQ(img.pixel(6, 5), 0xFF00FF00u);
  EXPECT_EQ(img.pixel(6, 2), 0xFF0000FFu);
  EXPECT_EQ(img.pixel(6, 12), kRedPixel);
  EXPECT_EQ(Marked(before).size(), size_t(0)) << "the image shared before drawing keeps its pixels";
  EXPECT_EQ(copy.pixel(6, 12), kWhitePixel);
}

// Polygon outlines drawn with a thin solid pen follow the same rule, as closed polylines over the
// fill: every corner set, no pixel of the fill where the outline lies.
TEST(DeviceContextLines, PolygonOutlinesFollowTheLineRule) {
  const std::vector<POINT> pts = {{2, 3}, {25, 7}, {18, 22}, {4, 15}, {9, 9}, {14, 13}, {20, 11}, {12, 8}};
  const int counts[] = {4, 4};
  const RECT whole{0, 0, 30, 26};
  Pixels outline;
  for (int ring = 0; ring < 2; ++ring) {
    std::vector<POINT> closed(pts.begin() + 4 * ring, pts.begin() + 4 * ring + 4);
    closed.push_back(closed.front());
    for (const auto& p : Expected(closed, whole)) outline.insert(p);
  }
  for (bool brush : {false, true}) {
    QImage img = White(30, 26);
    CDC dc(&img);
    CPen pen(PS_SOLID, 0, kRed);
    CBrush blue(RGB(0, 0, 255));
    dc.SelectObject(&pen);
    if (brush) dc.SelectObject(&blue);
    dc.PolyPolygon(pts.data(), counts, 2);
    dc.Flush();
    Pixels red, filled;
    for (int y = 0; y < 26; ++y)
      for (int x = 0; x < 30; ++x) {
        if (img.pixel(x, y) == kRedPixel) red.insert({x, y});
        if (img.pixel(x, y) == 0xFF0000FFu) filled.insert({x, y});
      }
    EXPECT_EQ(Show(red), Show(outline)) << "brush " << brush;
    EXPECT_EQ(filled.empty(), !brush);
    if (brush) {
      EXPECT_TRUE(filled.count({8, 14})) << "inside the outer ring";
      EXPECT_FALSE(filled.count({14, 11})) << "the inner ring is a hole";
    }
  }
}
