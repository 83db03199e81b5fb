// A font that only has a name, for the tests of whatever stores and finds fonts by name alone
// (attributes, the document font table): it draws nothing and measures everything as zero.
#pragma once

#include "text/fontengine.h"

namespace testfonts {

class NameOnlyFont : public CFontEngine {
 public:
  explicit NameOnlyFont(const char* fontName) {
    SetName(fontName);
    kind = FONT_KIND_TRUETYPE;
  }
  int Select() override { return 1; }
  void Release() override {}
  void GetGlyphOutline(int, const CGlyphTransform&, CCourbe*) override {}
  void GetGlyphMetrics(int, double* l, double* w, double* r) override { *l = *w = *r = 0; }
  void GetFontMetrics(double* a, double* d, double* g) override { *a = *d = *g = 0; }
  double GetKerning(int, int) override { return 0; }
  void GetCharRange(int* first, int* last) override { *first = *last = 0; }
  int HasGlyph(int) override { return 0; }
  void GetSubscript(double* s, double* t) override { *s = *t = 0; }
  void GetSuperscript(double* s, double* t) override { *s = *t = 0; }
  void GetStrikeout(double* p, double* t) override { *p = *t = 0; }
  void GetUnderline(double* p, double* t) override { *p = *t = 0; }
  void DrawGlyph(int, const CGlyphTransform&, HDC) override {}
};

}  // namespace testfonts
