// Helpers of the paragraph tests (paragraphe_test.cpp, parastore_test.cpp) and of the tests that
// engrave a text: a font of boxes registered as the installed list, so that every measure is
// known, and text in and out of a paragraph.
#pragma once

#include <string>

#include "curves/courbe.h"
#include "geomclasses/vect.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"

namespace paratest {

// Every visible glyph is a closed box 0.6 wide and 0.7 high with bearings of 0.1; a space is
// 0.8 wide.
class BoxFont : public CFontEngine {
 public:
  explicit BoxFont(const char* fontName = "Arial") {
    SetName(fontName);
    kind = FONT_KIND_KXF;
  }
  int Select() override { return 1; }
  void Release() override {}
  void GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) override {
    if (code == 0 || code == 9 || code == 13 || code == 32) return;
    const double x[4] = {-0.3, 0.3, 0.3, -0.3}, y[4] = {0.0, 0.0, 0.7, 0.7};
    curve->MoveTo(CVect3D(t.X(x[0], y[0]), t.Y(x[0], y[0]), 0));
    for (int i = 1; i < 4; ++i) curve->LineTo(CVect3D(t.X(x[i], y[i]), t.Y(x[i], y[i]), 0), 0);
    curve->LineTo(CVect3D(t.X(x[0], y[0]), t.Y(x[0], y[0]), 0), 0);
    curve->ClosePath();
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
  void GetSubscript(double* s, double* d) override {
    *s = 0.5;
    *d = -0.5;
  }
  void GetSuperscript(double* s, double* d) override {
    *s = 0.5;
    *d = 0.5;
  }
  void GetStrikeout(double* p, double* t) override {
    *p = 0.3;
    *t = 0.05;
  }
  void GetUnderline(double* p, double* t) override {
    *p = -0.1;
    *t = 0.05;
  }
  void DrawGlyph(int, const CGlyphTransform&, HDC) override {}
};

// The installed list holds the box font alone (index 0).
inline void UseBoxFontOnly() {
  FontsExit();
  FontListAdd(new BoxFont);
  FontSelect(0);
}

// Two box fonts: "Arial" (index 0) and "Zeta" (index 1).
inline void UseTwoBoxFonts() {
  FontsExit();
  FontListAdd(new BoxFont);
  FontListAdd(new BoxFont("Zeta"));
  FontSelect(0);
}

inline std::u16string AllText(CParagraphe& p) {
  std::u16string s(static_cast<size_t>(p.GetLength()) + 1, u'\0');
  s.resize(static_cast<size_t>(p.GetAllText(s.data())));
  return s;
}

// Appends the text at the end of the paragraph.
inline void Insert(CParagraphe& p, const std::u16string& text, const CTxtAttrStyle& style = CTxtAttrStyle()) {
  int index = p.GetLength() - 1;
  p.InsertText(text.c_str(), index, style);
}

// The text in the font, `height` tall, laid out freely from (x, y) metres and recomputed (the box
// is left to the caller).
inline void LayOutText(CParagraphe& p, const std::u16string& text, int font, double x, double y, double height) {
  p.SetLayoutMode(2);
  p.SetPoint(CVect3D(x, y, 0));
  CTxtAttrStyle style;
  style.chr.font = font;
  style.chr.height = height;
  Insert(p, text, style);
  p.Recompute();
}

}  // namespace paratest
