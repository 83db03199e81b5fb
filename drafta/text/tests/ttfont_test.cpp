// The system TrueType engine: fixture fonts written by the test (so that every design unit is
// known), the native outline rules on hand-made outlines, and the installed DejaVu Sans checked
// against FreeType itself.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "archivebytes.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "geomclasses/boite.h"
#include "text/fontengine.h"
#include "text/glyphdraw.h"
#include "text/paragraphe.h"
#include "text/ttfont.h"
#include "text/txtattrstyle.h"
#include "ui/dc.h"

namespace fs = std::filesystem;

namespace {

// ---- a small TrueType font writer for fixtures

struct Pt {
  int x, y;
  bool on;
};
using Contour = std::vector<Pt>;

struct FixtureGlyph {
  int code;  // -1: the .notdef glyph
  int advance;
  std::vector<Contour> contours;
};

struct FixtureFont {
  int em = 2048;
  bool os2 = true;
  int winAscent = 1900, winDescent = 500;
  int hheaAscent = 1800, hheaDescent = -450, lineGap = 200;
  int capHeight = 1400;
  int subSize = 1300, subOffset = 280, supSize = 1300, supOffset = 980;
  int strikeSize = 100, strikePos = 530;
  int underPos = -150, underSize = 90;
  std::vector<FixtureGlyph> glyphs;
  std::vector<std::tuple<int, int, int>> kern;  // first code, second code, amount
};

void Put16(std::string& s, int v) {
  s.push_back(char((v >> 8) & 0xFF));
  s.push_back(char(v & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, int(v >> 16));
  Put16(s, int(v & 0xFFFF));
}

std::string BuildFont(const FixtureFont& f) {
  std::vector<FixtureGlyph> glyphs = f.glyphs;
  if (glyphs.empty() || glyphs[0].code != -1) glyphs.insert(glyphs.begin(), {-1, f.em / 2, {}});
  std::map<int, int> glyphOf;
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (glyphs[i].code >= 0) glyphOf[glyphs[i].code] = int(i);
  std::map<std::string, std::string> t;

  std::string glyf, loca, hmtx;
  int maxPoints = 0, maxContours = 0;
  for (const FixtureGlyph& g : glyphs) {
    Put32(loca, uint32_t(glyf.size()));
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0, n = 0;
    for (const Contour& c : g.contours)
      for (const Pt& p : c) {
        if (n++ == 0) xmin = xmax = p.x, ymin = ymax = p.y;
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x), ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
      }
    Put16(hmtx, g.advance);
    Put16(hmtx, xmin);
    if (g.contours.empty()) continue;
    maxPoints = std::max(maxPoints, n);
    maxContours = std::max(maxContours, int(g.contours.size()));
    Put16(glyf, int(g.contours.size()));
    Put16(glyf, xmin), Put16(glyf, ymin), Put16(glyf, xmax), Put16(glyf, ymax);
    int end = -1;
    for (const Contour& c : g.contours) Put16(glyf, end += int(c.size()));
    Put16(glyf, 0);  // no instructions
    for (const Contour& c : g.contours)
      for (const Pt& p : c) glyf.push_back(char(p.on ? 1 : 0));
    int last = 0;
    for (const Contour& c : g.contours)
      for (const Pt& p : c) Put16(glyf, p.x - last), last = p.x;
    last = 0;
    for (const Contour& c : g.contours)
      for (const Pt& p : c) Put16(glyf, p.y - last), last = p.y;
    while (glyf.size() % 4) glyf.push_back(0);
  }
  Put32(loca, uint32_t(glyf.size()));
  t["glyf"] = glyf;
  t["loca"] = loca;
  t["hmtx"] = hmtx;

  std::string head;
  Put32(head, 0x10000), Put32(head, 0x10000), Put32(head, 0), Put32(head, 0x5F0F3CF5);
  Put16(head, 0), Put16(head, f.em);
  for (int i = 0; i < 16; ++i) head.push_back(0);
  Put16(head, -1000), Put16(head, -1000), Put16(head, 3000), Put16(head, 3000);
  Put16(head, 0), Put16(head, 8), Put16(head, 2), Put16(head, 1), Put16(head, 0);
  t["head"] = head;

  std::string hhea;
  Put32(hhea, 0x10000), Put16(hhea, f.hheaAscent), Put16(hhea, f.hheaDescent), Put16(hhea, f.lineGap);
  Put16(hhea, 3000);
  for (int i = 0; i < 11; ++i) Put16(hhea, i == 4 ? 1 : 0);
  Put16(hhea, int(glyphs.size()));
  t["hhea"] = hhea;

  std::string maxp;
  Put32(maxp, 0x10000), Put16(maxp, int(glyphs.size())), Put16(maxp, maxPoints), Put16(maxp, maxContours);
  for (int i = 0; i < 4; ++i) Put16(maxp, 0);
  Put16(maxp, 2);
  for (int i = 0; i < 8; ++i) Put16(maxp, 0);
  t["maxp"] = maxp;

  // cmap: one format 4 subtable, a segment per code.
  std::vector<int> codes;
  for (auto& [code, g] : glyphOf) codes.push_back(code);
  codes.push_back(0xFFFF);
  int segs = int(codes.size());
  int p2 = 1, sel = 0;
  while (p2 * 2 <= segs) p2 *= 2, ++sel;
  std::string sub;
  Put16(sub, 4), Put16(sub, 16 + 8 * segs), Put16(sub, 0), Put16(sub, 2 * segs), Put16(sub, 2 * p2),
      Put16(sub, sel), Put16(sub, 2 * segs - 2 * p2);
  for (int c : codes) Put16(sub, c);
  Put16(sub, 0);
  for (int c : codes) Put16(sub, c);
  for (int c : codes) Put16(sub, c == 0xFFFF ? 1 : (glyphOf[c] - c) & 0xFFFF);
  for (int i = 0; i < segs; ++i) Put16(sub, 0);
  std::string cmap;
  Put16(cmap, 0), Put16(cmap, 1), Put16(cmap, 3), Put16(cmap, 1), Put32(cmap, 12);
  t["cmap"] = cmap + sub;

  std::string post;
  Put32(post, 0x30000), Put32(post, 0), Put16(post, f.underPos), Put16(post, f.underSize);
  for (int i = 0; i < 5; ++i) Put32(post, 0);
  t["post"] = post;

  if (f.os2) {
    std::string os2;
    Put16(os2, 4), Put16(os2, 1000), Put16(os2, 400), Put16(os2, 5), Put16(os2, 0);
    Put16(os2, 1300), Put16(os2, f.subSize), Put16(os2, 0), Put16(os2, f.subOffset);
    Put16(os2, 1300), Put16(os2, f.supSize), Put16(os2, 0), Put16(os2, f.supOffset);
    Put16(os2, f.strikeSize), Put16(os2, f.strikePos), Put16(os2, 0);
    for (int i = 0; i < 10; ++i) os2.push_back(0);
    for (int i = 0; i < 4; ++i) Put32(os2, 0);
    os2.append("QVLR");
    Put16(os2, 0x40), Put16(os2, 32), Put16(os2, 0xFFFF);
    Put16(os2, f.hheaAscent), Put16(os2, f.hheaDescent), Put16(os2, f.lineGap);
    Put16(os2, f.winAscent), Put16(os2, f.winDescent);
    Put32(os2, 1), Put32(os2, 0);
    Put16(os2, 1000), Put16(os2, f.capHeight), Put16(os2, 0), Put16(os2, 32), Put16(os2, 2);
    t["OS/2"] = os2;
  }

  if (!f.kern.empty()) {
    std::string k;
    int n = int(f.kern.size());
    Put16(k, 0), Put16(k, 1), Put16(k, 0), Put16(k, 14 + 6 * n), Put16(k, 1);
    Put16(k, n), Put16(k, 6), Put16(k, 0), Put16(k, 0);
    for (auto& [a, b, v] : f.kern) Put16(k, glyphOf[a]), Put16(k, glyphOf[b]), Put16(k, v & 0xFFFF);
    t["kern"] = k;
  }

  std::string out;
  int n = int(t.size());
  int pw = 1, es = 0;
  while (pw * 2 <= n) pw *= 2, ++es;
  Put32(out, 0x10000), Put16(out, n), Put16(out, pw * 16), Put16(out, es), Put16(out, n * 16 - pw * 16);
  uint32_t offset = uint32_t(12 + 16 * n);
  std::string body;
  for (auto& [tag, data] : t) {  // std::map keeps the tags sorted, as the directory must be
    out.append(tag);
    Put32(out, 0), Put32(out, offset + uint32_t(body.size())), Put32(out, uint32_t(data.size()));
    body.append(data);
    while (body.size() % 4) body.push_back(0);
  }
  return out + body;
}

Contour Box(int x0, int y0, int x1, int y1, bool clockwise) {
  if (clockwise) return {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
  return {{x0, y0, true}, {x1, y0, true}, {x1, y1, true}, {x0, y1, true}};
}

// The standard fixture: em 2048, an M whose black box reaches 1500 units.
FixtureFont StandardFixture() {
  FixtureFont f;
  f.glyphs = {
      {-1, 1000, {Box(100, 0, 900, 1400, true)}},
      {32, 512, {}},
      {'M', 1600, {Box(100, 0, 1500, 1500, true)}},
      // An O: outer contour clockwise, inner one counter-clockwise, quadratic runs with implied
      // midpoints and a contour that starts off the curve.
      {'O', 1400,
       {{{700, 0, true}, {100, 0, false}, {100, 1400, false}, {700, 1400, true}, {1300, 1400, false},
         {1300, 0, false}},
        {{700, 200, true}, {1100, 200, false}, {1100, 1200, false}, {700, 1200, true}, {300, 1200, false},
         {300, 200, false}}}},
      // Three-point quadratic run with odd and negative sums: midpoints truncate toward zero.
      {'Q', 900, {{{0, 0, true}, {-101, 201, false}, {0, 401, false}, {400, 0, true}}}},
      // A stroke there and back, for the single-line rule: A, B, C, B, A.
      {'A', 1300, {{{0, 0, true}, {0, 1000, true}, {500, 1000, true}, {0, 1000, true}, {0, 0, true}}}},
      {'V', 1300, {Box(0, 0, 1200, 1500, true)}},
      // A contour whose points are all off the curve starts on the midpoint of its last and first.
      {'S', 1000, {{{101, 0, false}, {800, 0, false}, {800, 701, false}, {0, 700, false}}}},
      {0xE9, 1000, {Box(50, 0, 950, 1000, true)}},
  };
  f.kern = {{'A', 'V', -150}, {'V', 'A', -120}, {'A', 'V', -99}};
  return f;
}

class TtFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qvtt_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& bytes, const char* name = "fixture.ttf") {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path dir;
};

struct Node {
  double x, y;
  int flags;
};

std::vector<Node> Nodes(CContour* c) {
  std::vector<Node> v;
  // The stored elements: an open contour from its start on, a closed one with its start last.
  const CPtCtrArray& a = c->GetPointArray();
  for (int i = 0; i < a.GetSize(); ++i) {
    CPtCtr4D* p = a[i];
    v.push_back({p->GetX(), p->GetY(), p->GetFlags()});
  }
  return v;
}

std::vector<std::vector<Node>> Contours(CCourbe& curve) {
  std::vector<std::vector<Node>> v;
  for (int i = 0; CContour* c = curve.GetContour(i); ++i) v.push_back(Nodes(c));
  return v;
}

// Twice the signed area of the control polygon (positive counter-clockwise).
double Area(const std::vector<Node>& n) {
  double a = 0;
  for (size_t i = 0; i < n.size(); ++i) {
    const Node& p = n[i];
    const Node& q = n[(i + 1) % n.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

const CGlyphTransform kIdentity(1, 0, 0, 0, 1, 0);
constexpr int kOn = 13, kMid = 15, kCtl = 12;

}  // namespace

// ---- the native outline rules on hand-made outlines

TEST(TtOutline, QuadraticRunsAndTheirImpliedMidpoints) {
  const int32_t outline[] = {kTtPolygon, 4, 0, 0,
                             kTtQSpline, 3, -101, 201, 0, 401, 400, 0,   // two pieces, a midpoint
                             kTtQSpline, 2, 500, 100, 400, 0,            // ends where it stands: nothing
                             kTtQSpline, 1, 400, 0,                      // the same
                             kTtQSpline, 1, 300, -50};                   // one point: a line
  CCourbe curve;
  TtOutlineToCurve(outline, int(std::size(outline)), 0, 1.0, 0, kIdentity, &curve);
  auto c = Contours(curve);
  ASSERT_EQ(c.size(), 1u);
  std::vector<Node> want = {{-101, 201, kCtl}, {-50, 301, kMid}, {0, 401, kCtl}, {400, 0, kOn},
                            {300, -50, kOn},   {0, 0, kOn}};
  // The start point goes at the end when the contour is closed.
  ASSERT_EQ(c[0].size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(c[0][i].x, want[i].x) << i;
    EXPECT_DOUBLE_EQ(c[0][i].y, want[i].y) << i;
    EXPECT_EQ(c[0][i].flags & 0x3FF, want[i].flags) << i;
  }
  EXPECT_TRUE(curve.GetContour(0)->IsClosed());
}

TEST(TtOutline, CubicRunsInGroupsOfThreeAndShortRunsBeep) {
  const int32_t outline[] = {kTtPolygon, 2, 0, 0,
                             kTtCSpline, 7, 0, 100, 100, 100, 100, 0, 200, 0, 200, 50, 300, 0, 999, 999,
                             kTtCSpline, 2, 5, 5, 6, 6};
  int beeps = qv::ui::BeepCount();
  CCourbe curve;
  TtOutlineToCurve(outline, int(std::size(outline)), 0, 1.0, 0, kIdentity, &curve);
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  auto c = Contours(curve);
  ASSERT_EQ(c.size(), 1u);
  // Two cubic pieces (the seventh point is no piece), the line back to the start.
  std::vector<Node> want = {{0, 100, kCtl},  {100, 100, kCtl}, {100, 0, kOn}, {200, 0, kCtl},
                            {200, 50, kCtl}, {300, 0, kOn},    {0, 0, kOn}};
  ASSERT_EQ(c[0].size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(c[0][i].x, want[i].x) << i;
    EXPECT_DOUBLE_EQ(c[0][i].y, want[i].y) << i;
    EXPECT_EQ(c[0][i].flags & 0x3FF, want[i].flags) << i;
  }
}

TEST(TtOutline, SingleLineStrokeIsDrawnOnceAndLeftOpen) {
  // A, then the line run B, C, B, A: only A to B is drawn, the contour stays open.
  const int32_t stroke[] = {kTtPolygon, 1, 0, 0, kTtLine, 4, 0, 1000, 500, 1000, 0, 1000, 0, 0};
  CCourbe open;
  TtOutlineToCurve(stroke, int(std::size(stroke)), 0, 1.0, 1, kIdentity, &open);
  auto c = Contours(open);
  ASSERT_EQ(c.size(), 1u);
  ASSERT_EQ(c[0].size(), 2u);
  EXPECT_DOUBLE_EQ(c[0][1].y, 1000);
  EXPECT_FALSE(open.GetContour(0)->IsClosed());

  // The same polygon in a normal font: every line, and no extra line back to the start (it
  // ends there), only the closing.
  CCourbe closed;
  TtOutlineToCurve(stroke, int(std::size(stroke)), 0, 1.0, 0, kIdentity, &closed);
  c = Contours(closed);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].size(), 4u);  // B, C, B and the start (the duplicate first point is dropped)
  EXPECT_TRUE(closed.GetContour(0)->IsClosed());
}

TEST(TtOutline, ScaleShiftAndTransformApplyToEveryPoint) {
  const int32_t square[] = {kTtPolygon, 1, 100, 0, kTtLine, 3, 100, 300, 500, 300, 500, 0};
  // Black box 100..500: half its width 200 plus its left edge 100 centres it on 0.
  CGlyphTransform t(2, 0, 10, 0, 2, -4);
  CCourbe curve;
  TtOutlineToCurve(square, int(std::size(square)), 300, 0.01, 0, t, &curve);
  auto c = Contours(curve);
  ASSERT_EQ(c.size(), 1u);
  ASSERT_EQ(c[0].size(), 4u);
  EXPECT_DOUBLE_EQ(c[0][0].x, 2 * (100 - 300) * 0.01 + 10);
  EXPECT_DOUBLE_EQ(c[0][0].y, 2 * 300 * 0.01 - 4);
  EXPECT_DOUBLE_EQ(c[0][1].x, 2 * (500 - 300) * 0.01 + 10);
}

TEST(TtOutline, DamagedOutlinesStopWithoutReadingPastTheirEnd) {
  const int32_t good[] = {kTtPolygon, 2, 0, 0, kTtLine, 2, 10, 10, 20, 0, kTtQSpline, 3, 1, 2, 3, 4, 5, 6,
                          kTtPolygon, 1, 50, 50, kTtCSpline, 3, 1, 1, 2, 2, 3, 3};
  const int n = int(std::size(good));
  for (int len = 0; len <= n; ++len) {
    std::vector<int32_t> v(good, good + len);
    CCourbe curve;
    TtOutlineToCurve(v.data(), len, 0, 1.0, 0, kIdentity, &curve);
    ASSERT_LE(curve.GetChildCount(), 2) << len;
  }
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    std::vector<int32_t> v(good, good + n);
    v[rng() % n] = int32_t(rng() % 2 ? rng() : rng() % 8);
    CCourbe curve;
    TtOutlineToCurve(v.data(), n, 0, 1.0, round % 2, kIdentity, &curve);
    ASSERT_LE(curve.GetChildCount(), 2) << round;
  }
}

TEST(TtOutline, DrawingOnADeviceContext) {
  QImage img(120, 120, QImage::Format_RGB32);
  img.fill(0xFFFFFFFFu);
  CDC dc(&img);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  dc.SelectObject(&pen);
  // A quadratic arch from (10, 10) over the control (60, 110) to (110, 10), then back by a line
  // that ends short of the start: the closing line and the one-pixel step paint the start.
  const int32_t arch[] = {kTtPolygon, 2, 10, 10, kTtQSpline, 2, 60, 110, 110, 10, kTtLine, 1, 20, 10};
  CGlyphTransform t(1, 0, 0, 0, -1, 115);
  TtOutlineToDC(arch, int(std::size(arch)), 0, 1.0, 0, t, &dc);
  dc.Flush();
  auto dark = [&](int x, int y) { return (img.pixel(x, y) & 0xFFFFFFu) == 0; };
  EXPECT_TRUE(dark(10, 105));      // the start pixel
  EXPECT_TRUE(dark(60, 115 - 60));  // the top of the arch (half way to the control)
  EXPECT_FALSE(dark(60, 115 - 100));  // not the control polygon
  EXPECT_TRUE(dark(15, 105));      // the closing line
  // A cubic piece is drawn as the curve itself, and the next piece starts where it ended: an arch
  // from (0, 0) over the controls (10, 40) and (40, 40) to (40, 0), then a line back to x = 20.
  QImage cubicImg(50, 50, QImage::Format_RGB32);
  cubicImg.fill(0xFFFFFFFFu);
  CDC dc2(&cubicImg);
  dc2.SelectObject(&pen);
  const int32_t cubic[] = {kTtPolygon, 2, 0, 0, kTtCSpline, 3, 10, 40, 40, 40, 40, 0, kTtLine, 1, 20, 0};
  TtOutlineToDC(cubic, int(std::size(cubic)), 0, 1.0, 1, CGlyphTransform(1, 0, 5, 0, -1, 45), &dc2);
  dc2.Flush();
  auto dark2 = [&](int x, int y) { return (cubicImg.pixel(x, y) & 0xFFFFFFu) == 0; };
  // The curve's middle (t = 1/2) is at (23.75, 30): device (28.75, 15); the controls stay blank.
  bool top = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) top = top || dark2(29 + dx, 15 + dy);
  EXPECT_TRUE(top);
  EXPECT_FALSE(dark2(15, 5));
  EXPECT_FALSE(dark2(45, 5));
  // The line back runs along the base line from the curve's end, not from its start.
  EXPECT_TRUE(dark2(35, 45));
  EXPECT_TRUE(dark2(28, 45));
  EXPECT_FALSE(dark2(10, 45));
}

// ---- the engine on fixture fonts

TEST_F(TtFontTest, MetricsComeInCapHeightsAndEmFractions) {
  std::string path = Write(BuildFont(StandardFixture()));
  CGdiFontEngine e("Fixture", path.c_str(), 0);
  EXPECT_EQ(e.kind, 5);
  e.Select();
  EXPECT_EQ(e.GetEmSize(), 2048);
  EXPECT_DOUBLE_EQ(e.GetUnitScale(), 1.0 / 1500);
  double a, b, c;
  e.GetUnderline(&a, &b);
  EXPECT_DOUBLE_EQ(a, -150.0 / 2048);
  EXPECT_DOUBLE_EQ(b, 90.0 / 2048);
  e.GetStrikeout(&a, &b);
  EXPECT_DOUBLE_EQ(a, 530.0 / 2048);
  EXPECT_DOUBLE_EQ(b, 100.0 / 2048);
  e.GetSubscript(&a, &b);
  EXPECT_DOUBLE_EQ(a, 1300.0 / 2048);
  EXPECT_DOUBLE_EQ(b, -280.0 / 2048);
  e.GetSuperscript(&a, &b);
  EXPECT_DOUBLE_EQ(a, 1300.0 / 2048);
  EXPECT_DOUBLE_EQ(b, 980.0 / 2048);
  // Ascent and descent of the Windows metrics; the gap is what the line spacing of the
  // horizontal header has beyond them: 200 - ((1900 + 500) - (1800 + 450)) = 50.
  e.GetFontMetrics(&a, &b, &c);
  EXPECT_DOUBLE_EQ(a, 1900.0 / 1500);
  EXPECT_DOUBLE_EQ(b, 500.0 / 1500);
  EXPECT_DOUBLE_EQ(c, 550.0 / 1500);
  // The M's black box spans one unit of height.
  CCourbe m;
  e.GetGlyphOutline('M', kIdentity, &m);
  double top = -1e9, bottom = 1e9;
  auto mc = Contours(m);
  ASSERT_EQ(mc.size(), 1u);
  for (auto& n : mc[0]) top = std::max(top, n.y), bottom = std::min(bottom, n.y);
  EXPECT_DOUBLE_EQ(top - bottom, 1.0);
  // The 8-bit range: the lowest and highest Windows-1252 characters held (space and e acute).
  int first, last;
  e.GetCharRange(&first, &last);
  EXPECT_EQ(first, 32);
  EXPECT_EQ(last, 0xE9);
  EXPECT_EQ(e.HasGlyph(0x4E00), 1);  // every code, as the system answers
}

TEST_F(TtFontTest, GlyphMetricsCentreTheBlackBox) {
  std::string path = Write(BuildFont(StandardFixture()));
  CGdiFontEngine e("Fixture", path.c_str(), 0);
  e.Select();
  const double s = 1.0 / 1500;
  struct Case {
    int code;
    double left, width, right;
  } cases[] = {
      {'M', 100, 1400, 100}, {'V', 0, 1200, 100}, {'Q', -101, 501, 500}, {32, 0, 0, 512},
      {0x4E00, 100, 800, 100},  // not in the font: the .notdef glyph
  };
  for (const Case& c : cases) {
    double l, w, r;
    e.GetGlyphMetrics(c.code, &l, &w, &r);
    EXPECT_DOUBLE_EQ(l, c.left * s) << c.code;
    EXPECT_DOUBLE_EQ(w, c.width * s) << c.code;
    EXPECT_DOUBLE_EQ(r, c.right * s) << c.code;
  }
  // Outline x' = (x - B/2 - A)·s: the V's box 0..1200 runs from -600 to 600.
  CCourbe v;
  e.GetGlyphOutline('V', kIdentity, &v);
  double lo = 1e9, hi = -1e9;
  auto vc = Contours(v);
  ASSERT_EQ(vc.size(), 1u);
  for (auto& n : vc[0]) lo = std::min(lo, n.x), hi = std::max(hi, n.x);
  EXPECT_DOUBLE_EQ(lo, -600 * s);
  EXPECT_DOUBLE_EQ(hi, 600 * s);
  // A space has no outline.
  CCourbe space;
  e.GetGlyphOutline(32, kIdentity, &space);
  EXPECT_EQ(space.GetChildCount(), 0);
}

TEST_F(TtFontTest, AnOGivesTwoClosedContoursOfOppositeDirection) {
  std::string path = Write(BuildFont(StandardFixture()));
  CGdiFontEngine e("Fixture", path.c_str(), 0);
  e.Select();
  CCourbe o;
  e.GetGlyphOutline('O', kIdentity, &o);
  auto c = Contours(o);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_TRUE(o.GetContour(0)->IsClosed());
  EXPECT_TRUE(o.GetContour(1)->IsClosed());
  EXPECT_LT(Area(c[0]) * Area(c[1]), 0);
  // Outer: quadratic run 100,0 / 100,1400 / 700,1400 (one implied midpoint), then the run that
  // closes on the start: 1300,1400 / 1300,0 / 700,0.
  const double s = 1.0 / 1500;
  ASSERT_EQ(c[0].size(), 8u);
  EXPECT_EQ(c[0][1].flags & 0x3FF, kMid);
  EXPECT_DOUBLE_EQ(c[0][1].x, (100 - 700) * s);
  EXPECT_DOUBLE_EQ(c[0][1].y, 700 * s);
  EXPECT_EQ(c[0][7].flags & 0x3FF, kOn);
  EXPECT_DOUBLE_EQ(c[0][7].x, 0);  // the start (700 - 600 - 100), last in a closed contour
}

TEST_F(TtFontTest, ContourStartsFollowTheFirstOnCurvePoint) {
  std::string path = Write(BuildFont(StandardFixture()));
  CGdiFontEngine e("Fixture", path.c_str(), 0);
  e.Select();
  // All points off the curve: the start is the midpoint of the last and the first point,
  // (0 + 101) / 2 = 50 and (700 + 0) / 2 = 350; the box is 0..800.
  CCourbe s;
  e.GetGlyphOutline('S', kIdentity, &s);
  auto c = Contours(s);
  ASSERT_EQ(c.size(), 1u);
  const double k = 1.0 / 1500;
  EXPECT_DOUBLE_EQ(c[0].back().x, (50 - 400) * k);
  EXPECT_DOUBLE_EQ(c[0].back().y, 350 * k);
  EXPECT_EQ(c[0].back().flags & 0x3FF, kOn);
  // Four quadratic pieces joined at three implied midpoints, closing on the start.
  int mids = 0, ctl = 0;
  for (auto& n : c[0]) mids += (n.flags & 0x3FF) == kMid, ctl += (n.flags & 0x3FF) == kCtl;
  EXPECT_EQ(ctl, 4);
  EXPECT_EQ(mids, 3);
}

TEST_F(TtFontTest, KxOpenFontsDrawEachStrokeOnce) {
  std::string path = Write(BuildFont(StandardFixture()));
  CGdiFontEngine open("Stencil (KX Open)", path.c_str(), 0);
  CGdiFontEngine normal("Stencil", path.c_str(), 0);
  open.Select();
  normal.Select();
  EXPECT_EQ(open.IsSingleLine(), 1);
  EXPECT_EQ(normal.IsSingleLine(), 0);
  CCourbe a, b;
  open.GetGlyphOutline('A', kIdentity, &a);
  normal.GetGlyphOutline('A', kIdentity, &b);
  ASSERT_EQ(a.GetChildCount(), 1);
  EXPECT_EQ(a.GetContour(0)->GetPointArray().GetSize(), 2);
  EXPECT_FALSE(a.GetContour(0)->IsClosed());
  ASSERT_EQ(b.GetChildCount(), 1);
  EXPECT_TRUE(b.GetContour(0)->IsClosed());
}

TEST_F(TtFontTest, KerningPairsByCodeFirstListedWins) {
  std::string path = Write(BuildFont(StandardFixture()));
  CGdiFontEngine e("Fixture", path.c_str(), 0);
  e.Select();
  EXPECT_EQ(e.GetKerningPairCount(), 2);
  EXPECT_DOUBLE_EQ(e.GetKerning('A', 'V'), -150.0 / 1500);
  EXPECT_DOUBLE_EQ(e.GetKerning('V', 'A'), -120.0 / 1500);
  EXPECT_DOUBLE_EQ(e.GetKerning('A', 'A'), 0);
  EXPECT_DOUBLE_EQ(e.GetKerning('A' + 0x10000, 'V'), -150.0 / 1500);  // the low 16 bits name the code
  FixtureFont bare = StandardFixture();
  bare.kern.clear();
  CGdiFontEngine none("Bare", Write(BuildFont(bare), "bare.ttf").c_str(), 0);
  none.Select();
  EXPECT_DOUBLE_EQ(none.GetKerning('A', 'V'), 0);
}

TEST_F(TtFontTest, UnitScaleFallsBackWithoutACapitalM) {
  FixtureFont noM = StandardFixture();
  noM.glyphs.erase(noM.glyphs.begin() + 2);  // the M
  CGdiFontEngine capped("NoM", Write(BuildFont(noM), "nom.ttf").c_str(), 0);
  capped.Select();
  EXPECT_DOUBLE_EQ(capped.GetUnitScale(), 1.0 / 1400);  // the declared cap height
  FixtureFont bare = noM;
  bare.os2 = false;
  CGdiFontEngine em("NoOS2", Write(BuildFont(bare), "noos2.ttf").c_str(), 0);
  em.Select();
  EXPECT_DOUBLE_EQ(em.GetUnitScale(), 1.0 / 2048);  // the em
  double a, d, g;
  em.GetFontMetrics(&a, &d, &g);
  EXPECT_DOUBLE_EQ(a, 1800.0 / 2048);  // the horizontal header's ascent and descent
  EXPECT_DOUBLE_EQ(d, 450.0 / 2048);
  EXPECT_DOUBLE_EQ(g, 650.0 / 2048);
  // An M without height (a flat mark) counts as no M.
  FixtureFont flat = StandardFixture();
  flat.glyphs[2].contours = {Box(0, -200, 1000, 0, true)};
  CGdiFontEngine f("Flat", Write(BuildFont(flat), "flat.ttf").c_str(), 0);
  f.Select();
  EXPECT_DOUBLE_EQ(f.GetUnitScale(), 1.0 / 1400);
}

TEST_F(TtFontTest, MissingFontFileGivesEmptyGlyphsAndFiniteValues) {
  CGdiFontEngine e("Gone", (dir / "gone.ttf").string().c_str(), 0);
  EXPECT_EQ(e.Select(), 0);
  CCourbe curve;
  e.GetGlyphOutline('A', kIdentity, &curve);
  EXPECT_EQ(curve.GetChildCount(), 0);
  double l = 7, w = 7, r = 7, a, d, g;
  e.GetGlyphMetrics('A', &l, &w, &r);
  EXPECT_EQ(l + w + r, 0);
  e.GetFontMetrics(&a, &d, &g);
  EXPECT_TRUE(std::isfinite(a) && std::isfinite(d) && std::isfinite(g));
  e.GetUnderline(&a, &d);
  EXPECT_TRUE(std::isfinite(a) && std::isfinite(d));
  e.Release();
}

TEST_F(TtFontTest, CachedGlyphsNeedNoFontFile) {
  std::string path = Write(BuildFont(StandardFixture()));
  CGdiFontEngine e("Fixture", path.c_str(), 0);
  e.Select();
  CCourbe first;
  e.GetGlyphOutline('O', kIdentity, &first);
  EXPECT_TRUE(e.IsFileOpen());
  e.Release();
  EXPECT_FALSE(e.IsFileOpen());
  e.Select();
  CCourbe again;
  e.GetGlyphOutline('O', kIdentity, &again);
  double l, w, r;
  e.GetGlyphMetrics('O', &l, &w, &r);
  EXPECT_FALSE(e.IsFileOpen());  // nothing read again
  auto a = Contours(first), b = Contours(again);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].size(), b[i].size());
    for (size_t j = 0; j < a[i].size(); ++j) EXPECT_EQ(a[i][j].x, b[i][j].x);
  }
  CCourbe other;
  e.GetGlyphOutline('V', kIdentity, &other);  // a glyph not read yet opens the file
  EXPECT_TRUE(e.IsFileOpen());
  EXPECT_EQ(other.GetChildCount(), 1);
}

TEST_F(TtFontTest, DamagedFontFilesNeverCrash) {
  const std::string good = BuildFont(StandardFixture());
  auto exercise = [&](const std::string& bytes, const char* name) {
    std::string path = Write(bytes, name);
    CGdiFontEngine e("Damaged", path.c_str(), 0);
    e.Select();
    double v[3];
    e.GetFontMetrics(&v[0], &v[1], &v[2]);
    for (double x : v) ASSERT_TRUE(std::isfinite(x));
    for (int code : {int('M'), int('O'), int('Q'), int('A'), int('V'), int('S'), 32, 0xE9, 0x4E00}) {
      CCourbe curve;
      e.GetGlyphOutline(code, kIdentity, &curve);
      e.GetGlyphMetrics(code, &v[0], &v[1], &v[2]);
      for (double x : v) ASSERT_TRUE(std::isfinite(x));
    }
    ASSERT_TRUE(std::isfinite(e.GetKerning('A', 'V')));
    e.Release();
  };
  for (size_t n = 0; n < good.size(); ++n) exercise(good.substr(0, n), "cut.ttf");
  std::mt19937 rng(5);
  for (int round = 0; round < 600; ++round) {
    std::string bytes = good;
    for (int k = 0; k < 4; ++k) bytes[rng() % bytes.size()] ^= char(1 << (rng() % 8));
    exercise(bytes, "flip.ttf");
  }
}

// The kern table is read by the engine itself: every cut of it and random flips of its bytes
// give some of its pairs or none, never a read past its end.
TEST_F(TtFontTest, DamagedKerningTablesGiveCleanPairs) {
  FixtureFont f = StandardFixture();
  for (int i = 0; i < 40; ++i) f.kern.push_back({'V', 'V', i});
  const std::string good = BuildFont(f);
  // The directory record of the kern table: tag, checksum, offset, length.
  size_t record = good.find("kern");
  ASSERT_NE(record, std::string::npos);
  auto get32 = [&](const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
  };
  const uint32_t offset = get32(good, record + 8), length = get32(good, record + 12);
  auto check = [&](const std::string& bytes, int maxPairs) {
    std::string path = Write(bytes, "kern.ttf");
    CGdiFontEngine e("Kern", path.c_str(), 0);
    e.Select();
    ASSERT_LE(e.GetKerningPairCount(), maxPairs);
    for (int a : {int('A'), int('V')})
      for (int b : {int('A'), int('V')}) ASSERT_TRUE(std::isfinite(e.GetKerning(a, b)));
  };
  for (uint32_t n = 0; n <= length; ++n) {
    std::string cut = good;
    for (int k = 0; k < 4; ++k) cut[record + 12 + k] = char((n >> (24 - 8 * k)) & 0xFF);
    check(cut, 43);
  }
  std::mt19937 rng(3);
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = good;
    for (int k = 0; k < 3; ++k) bytes[offset + rng() % length] ^= char(1 << (rng() % 8));
    // A flipped count may claim more pairs than the table holds: only those it holds are read.
    check(bytes, int(length / 6));
  }
}

// ---- the installed fonts, checked against FreeType itself

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The segments FreeType's own walk gives, in font units, with the points of the curve they
// should become: one entry per curve point (the closing line to an equal point left out).
struct Walk {
  std::vector<std::vector<Node>> contours;
  double shift, scale;
};

int WalkMove(const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  w->contours.push_back({{(to->x - w->shift) * w->scale, to->y * w->scale, kOn}});
  return 0;
}
int WalkLine(const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  w->contours.back().push_back({(to->x - w->shift) * w->scale, to->y * w->scale, kOn});
  return 0;
}
int WalkConic(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  w->contours.back().push_back({(c->x - w->shift) * w->scale, c->y * w->scale, kCtl});
  w->contours.back().push_back({(to->x - w->shift) * w->scale, to->y * w->scale, kOn});
  return 0;
}
int WalkCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  w->contours.back().push_back({(c1->x - w->shift) * w->scale, c1->y * w->scale, kCtl});
  w->contours.back().push_back({(c2->x - w->shift) * w->scale, c2->y * w->scale, kCtl});
  w->contours.back().push_back({(to->x - w->shift) * w->scale, to->y * w->scale, kOn});
  return 0;
}

// Compares the engine with FreeType on every code of the range the font maps: the advance, and
// the outline point for point (contours of FreeType's walk closed the way a contour closes).
void CompareWithFreeType(const char* file, int first, int last, bool* sawCubic) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, file, 0, &face), 0);
  CGdiFontEngine e("Reference", file, 0);
  e.Select();
  ASSERT_EQ(e.GetEmSize(), face->units_per_EM);
  ASSERT_EQ(FT_Load_Char(face, 'M', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  FT_BBox mbox;
  FT_Outline_Get_CBox(&face->glyph->outline, &mbox);
  const double scale = 1.0 / double(mbox.yMax);
  EXPECT_DOUBLE_EQ(e.GetUnitScale(), scale);
  int compared = 0;
  for (int code = first; code <= last; ++code) {
    if (FT_Get_Char_Index(face, FT_ULong(code)) == 0) continue;
    ASSERT_EQ(FT_Load_Char(face, FT_ULong(code), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    double l, w, r;
    e.GetGlyphMetrics(code, &l, &w, &r);
    EXPECT_NEAR(l + w + r, face->glyph->metrics.horiAdvance * scale, 1e-12) << code;
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    Walk walk;
    walk.shift = double((box.xMax - box.xMin) / 2 + box.xMin);
    walk.scale = scale;
    FT_Outline_Funcs funcs{WalkMove, WalkLine, WalkConic, WalkCubic, 0, 0};
    if (face->glyph->outline.n_points > 0) {
      ASSERT_EQ(FT_Outline_Decompose(&face->glyph->outline, &funcs, &walk), 0);
    }
    CCourbe curve;
    e.GetGlyphOutline(code, kIdentity, &curve);
    auto got = Contours(curve);
    // A contour of one point (an anchor) draws nothing; a closed contour holds its start last, once.
    std::vector<std::vector<Node>> want;
    for (auto& c : walk.contours) {
      Node start = c.front();
      c.erase(c.begin());
      auto same = [&](const Node& n) { return std::abs(n.x - start.x) < 1e-12 && std::abs(n.y - start.y) < 1e-12; };
      if (std::all_of(c.begin(), c.end(), same)) continue;
      if (!same(c.back())) c.push_back(start);
      // FreeType closes a contour whose last point repeats its start with a line of no length,
      // which a curve does not keep.
      if (c.size() >= 2 && c[c.size() - 2].flags == kOn && c.back().flags == kOn &&
          std::abs(c[c.size() - 2].x - start.x) < 1e-12 && std::abs(c[c.size() - 2].y - start.y) < 1e-12)
        c.pop_back();
      want.push_back(c);
    }
    ASSERT_EQ(got.size(), want.size()) << code;
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(got[i].size(), want[i].size()) << code << " contour " << i;
      for (size_t j = 0; j < want[i].size(); ++j) {
        ASSERT_NEAR(got[i][j].x, want[i][j].x, 1e-12) << code;
        ASSERT_NEAR(got[i][j].y, want[i][j].y, 1e-12) << code;
        ASSERT_EQ(got[i][j].flags & 1, want[i][j].flags & 1) << code;
        if ((got[i][j].flags & 0x3FF) == kCtl && j + 2 < want[i].size() && (want[i][j + 1].flags & 1) == 0)
          *sawCubic = true;
      }
      EXPECT_TRUE(curve.GetContour(int(i))->IsClosed());
    }
    ++compared;
  }
  EXPECT_GT(compared, 50);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace

TEST(TtSystemFont, OutlinesAndAdvancesMatchFreeType) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  bool cubic = false;
  CompareWithFreeType(kDejaVu, 32, 0x17F, &cubic);
  EXPECT_FALSE(cubic);
}

TEST(TtSystemFont, CubicOutlinesOfOpenTypeFontsStayCubic) {
  const char* candidates[] = {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
                              "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf",
                              "/usr/share/fonts/opentype/urw-base35/P052-Italic.otf",
                              "/usr/share/fonts/opentype/urw-base35/URWBookman-Light.otf",
                              "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf",
                              "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf",
                              "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf"};
  int compared = 0;
  for (const char* file : candidates) {
    if (!fs::exists(file)) continue;
    SCOPED_TRACE(file);
    bool cubic = false;
    CompareWithFreeType(file, 32, 0xFF, &cubic);
    EXPECT_TRUE(cubic);
    ++compared;
  }
  if (compared == 0) GTEST_SKIP() << "no OpenType font with cubic outlines installed";
}

TEST(TtSystemFont, KerningAgreesWithFreeType) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, kDejaVu, 0, &face), 0);
  CGdiFontEngine e("DejaVu Sans", kDejaVu, 0);
  e.Select();
  EXPECT_GT(e.GetKerningPairCount(), 100);
  int kerned = 0;
  for (int a = 'A'; a <= 'z'; ++a)
    for (int b = 'A'; b <= 'z'; ++b) {
      FT_Vector k;
      ASSERT_EQ(FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_UNSCALED, &k),
                0);
      ASSERT_NEAR(e.GetKerning(a, b), k.x * e.GetUnitScale(), 1e-12) << char(a) << char(b);
      kerned += k.x != 0;
    }
  EXPECT_GT(kerned, 10);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// Glyphs come from outlines kept in font units, into contours that are used again from glyph to
// glyph: each placed contour must be what a plain contour of the same points gives itself (box and
// orientation from its own update), the glyph's box asked alone must be the curve's box bit for bit,
// and a contour used again, whatever the previous user did to it, must come out as a new one would.
// Gives the number of contours checked.
int CheckPlacedGlyph(CGdiFontEngine& e, int code, const CGlyphTransform& t, CCourbe& reused) {
  GlyphFreeKeptContours();
  CCourbe fresh;
  e.GetGlyphOutline(code, t, &fresh);
  {
    CCourbe copy;
    e.GetGlyphOutline(code, t, &copy);
    copy.RefreshBox();
    CCube3D box;
    EXPECT_EQ(e.GetGlyphBox(code, t, &box), copy.GetChildCount() > 0 ? 1 : 0) << code;
    if (copy.GetChildCount() > 0) {
      const double got[6] = {box.GetMin().x, box.GetMin().y, box.GetMin().z, box.GetMax().x, box.GetMax().y, box.GetMax().z};
      const CCube3D& want = *copy.GetBoxPtr();
      const double expected[6] = {want.GetMin().x, want.GetMin().y, want.GetMin().z,
                                  want.GetMax().x, want.GetMax().y, want.GetMax().z};
      EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0)
          << code << " transform " << t.a << " " << t.b << " " << t.c << " " << t.d << " " << t.e << " " << t.f;
    }
    GlyphEmptyCurve(&copy);
  }
  int contours = 0;
  for (int i = 0; CContour* c = fresh.GetContour(i); ++i, ++contours) {
    const CPtCtrArray& points = c->GetPointArray();
    CContour plain;
    if (c->IsClosed()) plain.AddPointCopy(*points[points.GetSize() - 1]);
    for (int j = 0; j < points.GetSize(); ++j) plain.AddPointCopy(*points[j]);
    if (c->IsClosed()) plain.ClosePath();
    plain.UpdateBox();
    c->RefreshBox();
    EXPECT_EQ(testbytes::StoreInline(*c), testbytes::StoreInline(plain)) << code << " contour " << i;
  }
  // What a callback may do to the curve it is handed before the walk empties it.
  for (int i = 0; CContour* c = reused.GetContour(i); ++i) {
    c->Reverse();
    c->Translate(1, 2, 3);
    c->AddPoint(CVect3D(5, 5, 5), 1);
    c->GetPointArray()[0]->SetFlags(0x3FF);
  }
  if (reused.GetChildCount() > 1) {
    CObDrafta* taken = reused.GetChild(0);
    reused.RemoveChild(0);
    delete taken;
  }
  GlyphEmptyCurve(&reused);
  e.GetGlyphOutline(code, t, &reused);
  reused.RefreshBox();
  fresh.RefreshBox();
  EXPECT_EQ(testbytes::StoreInline(reused), testbytes::StoreInline(fresh)) << code;
  return contours;
}

TEST(TtSystemFont, PlacedContoursAreThoseOfPlainContoursWhateverTheirPreviousUse) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  CGdiFontEngine e("DejaVu Sans", kDejaVu, 0);
  e.Select();
  const CGlyphTransform transforms[] = {
      kIdentity,
      CGlyphTransform(0.01, 0.004, 0.3, -0.002, 0.011, -0.2),  // turned, slanted, moved
      CGlyphTransform(-0.01, 0, 0.05, 0, 0.01, 0),             // mirrored
      CGlyphTransform(-0.01, 0, 0.05, 0, -0.013, 0.02),        // mirrored both ways, moved
      CGlyphTransform(0.01, -0.0, 0.1, -0.0, 0.012, -0.1),     // axes kept through signed zeros
      CGlyphTransform(-1, 0, 0, 0, -1, 0),                     // turned half way about the origin
      CGlyphTransform(1e-4, 0, 3e11, 0, 1e-4, -3e11),          // far away: rounding decides
      CGlyphTransform(1e-6, 7e-7, 3e9, -7e-7, 1e-6, -3e9),     // the same, turned
      CGlyphTransform(1e4, 0, 0, 0, 1e-3, 0),                  // stretched far from a similarity
      CGlyphTransform(0, 0, 2, 0, 0, 3),                       // flattened to a point
  };
  CCourbe reused;
  int contours = 0;
  for (int code = 32; code <= 0x17F; ++code) {
    for (const CGlyphTransform& t : transforms) {
      contours += CheckPlacedGlyph(e, code, t, reused);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(contours, 1000);
  GlyphEmptyCurve(&reused);
  GlyphFreeKeptContours();
}

// Text set straight places its glyphs through transforms that keep the axes, where boxes come from
// the few poles that can reach them along each axis: random scales of either sign and shifts from
// nothing to far away, some putting a glyph's edge on zero, must give what the plain contours give.
TEST(TtSystemFont, StraightGlyphsAnywhereKeepTheBoxesOfPlainContours) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  CGdiFontEngine e("DejaVu Sans", kDejaVu, 0);
  e.Select();
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto scale = [&] { return (random() % 2 ? 1.0 : -1.0) * std::pow(10.0, -5.0 + 5.0 * (unit(random) + 1.0) / 2.0); };
  CCourbe reused;
  for (int round = 0; round < 24; ++round) {
    const double a = scale(), d = round % 3 == 0 ? a : scale();
    double shift[2];
    for (double& s : shift) {
      switch (random() % 4) {
        case 0: s = 0.0; break;
        case 1: s = unit(random); break;
        case 2: s = unit(random) * std::pow(10.0, double(random() % 12)); break;
        default: s = -a * double(random() % 1500); break;  // an edge of some glyph placed on zero
      }
    }
    const CGlyphTransform t(a, round % 5 == 0 ? -0.0 : 0.0, shift[0], 0.0, d, shift[1]);
    for (int code = 33; code <= 0x17F; code += 1 + int(random() % 3)) {
      CheckPlacedGlyph(e, code, t, reused);
      if (HasFailure()) return;
    }
  }
  GlyphEmptyCurve(&reused);
  GlyphFreeKeptContours();
}

// A text laid out in one font, then set in another, is drawn in the second: nothing of the first
// font's outlines or of the curves the first walk handed out stays behind.
TEST(TtSystemFont, AFontSwitchBetweenLayoutsGivesTheNewFontsOutlines) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  FontsExit();
  FontsInitTrueType();
  int missing = 0;
  const int sans = FontFindByName("DejaVu Sans", &missing);
  ASSERT_EQ(missing, 0);
  const int serif = FontFindByName("DejaVu Serif", &missing);
  if (missing) GTEST_SKIP() << "DejaVu Serif is not installed";
  using Bytes = testbytes::Bytes;
  auto draw = [](CParagraphe& p, bool spoil) {
    Bytes all;
    struct Walk {
      Bytes* out;
      bool spoil;
    } walk{&all, spoil};
    p.EnumGlyphs(
        [](CCourbe* curve, CVect3D*, int, void* user) {
          auto* w = static_cast<Walk*>(user);
          curve->RefreshBox();
          const Bytes one = testbytes::StoreInline(*curve);
          w->out->insert(w->out->end(), one.begin(), one.end());
          if (w->spoil && curve->GetContour(0)) {
            curve->GetContour(0)->Reverse();
            curve->Translate(0.5, 0.5, 0);
          }
        },
        &walk);
    return all;
  };
  auto text = [](int font) {
    auto p = std::make_unique<CParagraphe>();
    p->SetLayoutMode(2);
    CTxtAttrStyle style;
    style.chr.font = font;
    style.chr.height = 0.01;
    int at = 0;
    p->InsertText(u"Quilvar AVATAR fjord \u00e9t\u00e9\r2024 (KX)", at, style);
    p->Recompute();
    return p;
  };
  const Bytes inSerif = draw(*text(serif), false);
  auto p = text(sans);
  const Bytes inSans = draw(*p, true);
  CTxtAttrStyle serifStyle;
  serifStyle.SetUndefined();
  serifStyle.chr.font = serif;
  p->SetStyle(serifStyle, 0, p->GetLength());
  p->Recompute();
  EXPECT_NE(inSans, inSerif);
  EXPECT_EQ(draw(*p, true), inSerif);
  FontsExit();
}

// A text drawn after a change made since its last layout, with no layout in between, is drawn as
// the change leaves it: the same as a first drawing on a thread that has laid nothing out.
TEST(TtSystemFont, ADrawingAfterAChangeWithoutLayoutShowsTheChange) {
  const char* serifFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  if (!fs::exists(kDejaVu) || !fs::exists(serifFile)) GTEST_SKIP() << "DejaVu Sans and Serif are not installed";
  using Bytes = testbytes::Bytes;
  auto draw = [](CParagraphe& p) {
    Bytes all;
    p.EnumGlyphs(
        [](CCourbe* curve, CVect3D* corners, int kind, void* user) {
          auto* out = static_cast<Bytes*>(user);
          curve->RefreshBox();
          const Bytes one = testbytes::StoreInline(*curve);
          out->insert(out->end(), one.begin(), one.end());
          out->push_back(static_cast<unsigned char>(kind));
          for (int k = 0; k < 4; ++k) {
            const double v[2] = {corners[k].x, corners[k].y};
            const auto* b = reinterpret_cast<const unsigned char*>(v);
            out->insert(out->end(), b, b + sizeof v);
          }
        },
        &all);
    return all;
  };
  auto fresh = [&](CParagraphe& p) {
    Bytes out;
    std::thread([&] { out = draw(p); }).join();
    return out;
  };
  auto line = [](CCourbe* curve, double x0, double x1, double y) {
    curve->MoveTo(CVect3D(x0, y, 0));
    curve->LineTo(CVect3D(x1, y, 0), 0);
  };
  auto setChar = [](CParagraphe& p, auto edit) {
    CTxtAttrStyle style;
    style.SetUndefined();
    edit(style);
    p.SetStyle(style, 0, p.GetLength());
  };
  struct Case {
    const char* what;
    std::function<void(CParagraphe&)> change;
  };
  const Case cases[] = {
      {"nothing", [](CParagraphe&) {}},
      {"a character's height", [&](CParagraphe& p) { setChar(p, [](CTxtAttrStyle& s) { s.chr.height = 0.02; }); }},
      {"the underline", [&](CParagraphe& p) { setChar(p, [](CTxtAttrStyle& s) { s.chr.flags.underline = 1; }); }},
      {"the alignment", [&](CParagraphe& p) { setChar(p, [](CTxtAttrStyle& s) { s.para.flags.alignment = 0; }); }},
      {"the text", [](CParagraphe& p) {
         int first = 2, last = 4;
         p.Delete(first, last);
       }},
      {"a base line moved", [](CParagraphe& p) { p.GetBaseCurve()->GetContour(0)->Translate(0.01, 0.02, 0); }},
      {"a base line shortened", [](CParagraphe& p) {
         p.GetBaseCurve()->GetContour(1)->Scale(0.5, CVect3D(0, -0.02, 0));
       }},
      {"the base curve replaced", [&](CParagraphe& p) {
         auto* curve = new CCourbe;
         line(curve, 0.01, 0.2, 0.05);
         p.SetBaseCurve(curve);
       }},
      // Changes only what the layout stores for the next one, not the drawing.
      {"the layout mode", [](CParagraphe& p) { p.SetLayoutMode(1); }},
      {"the font list", [&](CParagraphe&) {
         // The text's font index now names another font.
         FontsExit();
         FontListAdd(new CGdiFontEngine("Index Zero", serifFile, 0));
       }},
  };
  for (const Case& c : cases) {
    FontsExit();
    FontListAdd(new CGdiFontEngine("Index Zero", kDejaVu, 0));
    CParagraphe p;
    line(p.GetBaseCurve(), 0, 0.15, 0);
    line(p.GetBaseCurve(), 0, 0.15, -0.02);
    CTxtAttrStyle style;
    style.chr.font = 0;
    style.chr.height = 0.01;
    int at = 0;
    p.InsertText(u"AVATAR fjord\rWAVY caf\u00e9", at, style);
    p.Recompute();
    const Bytes before = draw(p);
    c.change(p);
    const Bytes after = draw(p);
    EXPECT_EQ(after, fresh(p)) << c.what;
    const bool same = std::strcmp(c.what, "nothing") == 0 || std::strcmp(c.what, "the layout mode") == 0;
    if (!same) {
      EXPECT_NE(after, before) << c.what;
    }
  }
  FontsExit();
}

TEST(TtSystemFont, DrawnGlyphFillsItsBlackBoxOnTheDevice) {
  // A font of quadratic outlines and fonts of cubic (CFF) ones: the font list's samples are drawn
  // this way.
  const char* files[] = {kDejaVu, "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf",
                         "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf",
                         "/usr/share/fonts/opentype/urw-base35/P052-Roman.otf"};
  int drawn = 0;
  for (const char* file : files) {
    if (!fs::exists(file)) continue;
    SCOPED_TRACE(file);
    CGdiFontEngine e("Sample", file, 0);
    e.Select();
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    CDC dc(&img);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    // 100 pixels per cap height, the base line at y = 150, the glyph centred on x = 100.
    const double s = 100;
    e.DrawGlyph('O', CGlyphTransform(s, 0, 100, 0, -s, 150), &dc);
    dc.Flush();
    int x0 = 1000, x1 = -1, y0 = 1000, y1 = -1;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if ((img.pixel(x, y) & 0xFFFFFFu) == 0) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    double l, w, r;
    e.GetGlyphMetrics('O', &l, &w, &r);
    ASSERT_LE(x0, x1);
    EXPECT_NEAR(x1 - x0, w * s, 3);
    EXPECT_NEAR((x0 + x1) / 2.0, 100, 2);
    // The O sits on the base line and rises to about the cap height (overshoot included).
    EXPECT_NEAR(y1, 150, 3);
    EXPECT_NEAR(150 - y0, 100, 5);
    // The inside of the O stays empty: outlines only, and no stroke across it.
    for (int x = 90; x <= 110; ++x) EXPECT_EQ(img.pixel(x, 100) & 0xFFFFFFu, 0xFFFFFFu) << x;
    ++drawn;
  }
  EXPECT_GT(drawn, 0);
}

TEST(TtSystemFont, EnumerationListsStylesByFullNameAndTheCommonAliases) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  FontsExit();
  int before = FontGetCount();
  int added = FontsInitTrueType();
  EXPECT_GT(added, 0);
  EXPECT_EQ(FontGetCount(), before + added);
  int notFound = 1;
  int regular = FontFindByName("DejaVu Sans", &notFound);
  EXPECT_EQ(notFound, 0);
  EXPECT_EQ(FontGetKind(regular), 5);
  FontFindByName("DejaVu Sans Bold", &notFound);
  EXPECT_EQ(notFound, 0);
  // Every record is a TrueType style; type 1 and bitmap fonts are not listed.
  for (int i = before; i < FontGetCount(); ++i) ASSERT_EQ(FontGetKind(i), 5);
  FontFindByName("Nimbus Sans Narrow Bold Oblique", &notFound);  // only a Type 1 font here
  if (!fs::exists("/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-BoldOblique.otf")) {
    EXPECT_EQ(notFound, 1);
  }
  // The fallback font of the registry exists when a font of its metrics is installed.
  if (fs::exists("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf") ||
      fs::exists("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")) {
    int arial = FontFindByName("Arial", &notFound);
    EXPECT_EQ(notFound, 0);
    FontSelect(arial);
    auto* rec = dynamic_cast<CGdiFontEngine*>(FontGetCurrent());
    ASSERT_NE(rec, nullptr);
    EXPECT_NE(std::string(rec->GetFile()).find("LiberationSans-Regular"), std::string::npos);
    FontFindByName("Arial Bold", &notFound);
    EXPECT_EQ(notFound, 0);
  }
  // A second enumeration meets only names already listed.
  EXPECT_EQ(FontsInitTrueType(), 0);
  FontsExit();
  FontsExitTrueType();
}
