// A deterministic font for the layout tests: fixed metrics and rectangular glyphs, so that every
// position the layout computes can be checked by hand. The fixture empties the font registry and
// lists two such fonts, "Layout A" (index 0) and "Layout B" (index 1, taller ascent), then
// empties the registry again.
//
// Metrics in font units (1 = character height):
//   ordinary glyph: left bearing 0.1, black box 0.6, right bearing 0.1; outline (-0.3, 0)-(0.3, 0.7)
//   "M": 0.05, 0.9, 0.05;  "i": 0.1, 0.2, 0.1;  space: 0.1, 0.2, 0.1 (advance 0.4)
//   "T": outline from y = -0.1 to y = 1.0 (the quarter-turn measure)
//   ascent 0.9 (B: 1.2), descent 0.25 (B: 0.3), descent with gap 0.4 (B: 0.5)
//   kerning "A" "V": -0.2;  index 0.5 / -0.25;  exponent 0.5 / 0.5;  underline -0.15 / 0.05
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "curves/courbe.h"
#include "geomclasses/vect.h"
#include "text/fontengine.h"
#include "text/txtattrstyle.h"
#include "text/txtline.h"

namespace layouttest {

class TestFont : public CFontEngine {
 public:
  TestFont(const char* fontName, double ascent, double descent, double gap)
      : m_ascent(ascent), m_descent(descent), m_gap(gap) {
    SetName(fontName);
    kind = FONT_KIND_TRUETYPE;
  }
  int Select() override { return 1; }
  void Release() override {}
  void GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) override {
    double l, w, r;
    GetGlyphMetrics(code, &l, &w, &r);
    const double y0 = code == 'T' ? -0.1 : 0.0;
    const double y1 = code == 'T' ? 1.0 : 0.7;
    const double xs[4] = {-w / 2, w / 2, w / 2, -w / 2};
    const double ys[4] = {y0, y0, y1, y1};
    curve->MoveTo(CVect3D(t.X(xs[0], ys[0]), t.Y(xs[0], ys[0]), 0));
    for (int k = 1; k < 4; ++k) curve->LineTo(CVect3D(t.X(xs[k], ys[k]), t.Y(xs[k], ys[k]), 0), 0);
    curve->LineTo(CVect3D(t.X(xs[0], ys[0]), t.Y(xs[0], ys[0]), 0), 0);
    curve->ClosePath();
  }
  void GetGlyphMetrics(int code, double* l, double* w, double* r) override {
    *l = 0.1, *w = 0.6, *r = 0.1;
    if (code == 'M') *l = 0.05, *w = 0.9, *r = 0.05;
    if (code == 'i' || code == ' ') *l = 0.1, *w = 0.2, *r = 0.1;
  }
  void GetFontMetrics(double* a, double* d, double* g) override { *a = m_ascent, *d = m_descent, *g = m_gap; }
  double GetKerning(int first, int second) override { return first == 'A' && second == 'V' ? -0.2 : 0.0; }
  void GetCharRange(int* first, int* last) override { *first = 32, *last = 0xFFFE; }
  int HasGlyph(int) override { return 1; }
  void GetSubscript(double* s, double* d) override { *s = 0.5, *d = -0.25; }
  void GetSuperscript(double* s, double* d) override { *s = 0.5, *d = 0.5; }
  void GetStrikeout(double* p, double* t) override { *p = 0.3, *t = 0.05; }
  void GetUnderline(double* p, double* t) override { *p = -0.15, *t = 0.05; }
  void DrawGlyph(int, const CGlyphTransform&, HDC) override {}

 private:
  double m_ascent, m_descent, m_gap;
};

// A character of font 0 ("Layout A") of the given height (metres).
inline CTxtAttrChar Char(int code, double height = 0.01) {
  CTxtAttrChar c;
  c.font = 0;
  c.code = code;
  c.height = height;
  return c;
}

// The characters of the text in the style of proto, appended to the line.
inline void AddText(CTxtLine& line, const std::u16string& text, const CTxtAttrChar& proto) {
  for (char16_t u : text) {
    CTxtAttrChar c = proto;
    c.code = u;
    line.AddChar(c);
  }
}

class LayoutFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontsExit();
    FontListAdd(new TestFont("Layout A", 0.9, 0.25, 0.4));
    FontListAdd(new TestFont("Layout B", 1.2, 0.3, 0.5));
    ASSERT_EQ(FontGetCount(), 2);
    ASSERT_EQ(FontFindByName("Layout A"), 0);
  }
  void TearDown() override { FontsExit(); }
};

}  // namespace layouttest
