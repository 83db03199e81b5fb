// Fonts of the Braille text and table tests, so that every glyph and measure is known: a Braille
// font whose letters a to j are their six-dot cells, each dot a small square, and a font of plain
// boxes named "Arial" for the printed line and the cells of tables.
//
// Font units (1 = character height): every glyph's advance is 0.8 (black box 0.6, bearings 0.1);
// a space advances 0.8 and draws nothing. Box glyph: the square (-0.3, 0)-(0.3, 0.7). Braille
// dot k: a square of side 0.1 centred at (-0.15, 0.6), (-0.15, 0.35), (-0.15, 0.1) for dots 1, 2,
// 3 and at x = +0.15 for dots 4, 5, 6.
#pragma once

#include <string>

#include "curves/courbe.h"
#include "geomclasses/vect.h"
#include "text/fontengine.h"

namespace brailletest {

class TestFont : public CFontEngine {
 public:
  TestFont(const char* fontName, bool braille) : m_braille(braille) {
    SetName(fontName);
    kind = FONT_KIND_TRUETYPE;
  }
  // The dots of a to j (bit k - 1 set for dot k); 0 for other codes.
  static int Dots(int code) {
    static constexpr int kCells[10] = {0x01, 0x03, 0x09, 0x19, 0x11, 0x0B, 0x1B, 0x13, 0x0A, 0x1A};
    return code >= 'a' && code <= 'j' ? kCells[code - 'a'] : 0;
  }
  int Select() override { return 1; }
  void Release() override {}
  void GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) override {
    if (code == 0 || code == 9 || code == 13 || code == 32) return;
    if (!m_braille) {
      Square(t, curve, 0, 0.35, 0.3, 0.35);
      return;
    }
    const int dots = Dots(code);
    for (int k = 0; k < 6; ++k)
      if (dots & (1 << k)) Square(t, curve, k < 3 ? -0.15 : 0.15, 0.6 - 0.25 * (k % 3), 0.05, 0.05);
  }
  void GetGlyphMetrics(int code, double* l, double* w, double* r) override {
    *l = *w = *r = 0.0;
    if (code == 0 || code == 9 || code == 13) return;
    if (code == 32) {
      *w = 0.8;
      return;
    }
    *l = 0.1;
    *w = 0.6;
    *r = 0.1;
  }
  void GetFontMetrics(double* a, double* d, double* g) override {
    *a = 0.8;
    *d = 0.2;
    *g = 0.25;
  }
  double GetKerning(int, int) override { return 0.0; }
  void GetCharRange(int* first, int* last) override {
    *first = 32;
    *last = 255;
  }
  int HasGlyph(int) override { return 1; }
  void GetSubscript(double* s, double* d) override { *s = 0.5, *d = -0.5; }
  void GetSuperscript(double* s, double* d) override { *s = 0.5, *d = 0.5; }
  void GetStrikeout(double* p, double* t) override { *p = 0.3, *t = 0.05; }
  void GetUnderline(double* p, double* t) override { *p = -0.1, *t = 0.05; }
  void DrawGlyph(int, const CGlyphTransform&, HDC) override {}

 private:
  // The closed square of half sides (hx, hy) centred at (cx, cy).
  static void Square(const CGlyphTransform& t, CCourbe* curve, double cx, double cy, double hx, double hy) {
    const double xs[4] = {cx - hx, cx + hx, cx + hx, cx - hx}, ys[4] = {cy - hy, cy - hy, cy + hy, cy + hy};
    curve->MoveTo(CVect3D(t.X(xs[0], ys[0]), t.Y(xs[0], ys[0]), 0));
    for (int i = 1; i < 4; ++i) curve->LineTo(CVect3D(t.X(xs[i], ys[i]), t.Y(xs[i], ys[i]), 0), 0);
    curve->LineTo(CVect3D(t.X(xs[0], ys[0]), t.Y(xs[0], ys[0]), 0), 0);
    curve->ClosePath();
  }

  bool m_braille;
};

// The installed list: "Arial" boxes (index 0) and "Test Braille" (index 1). The fixture that
// installs it empties the list again afterwards (FontsExit).
inline void UseTestFonts() {
  FontsExit();
  FontListAdd(new TestFont("Arial", false));
  FontListAdd(new TestFont("Test Braille", true));
  FontSelect(0);
}

}  // namespace brailletest
