// Helpers of the Braille text and table tests: the fonts they lay texts out in, so that every
// glyph and measure is known, and the load of damaged stored forms.
//
// Fonts: "Arial" is the box font of the paragraph tests (every glyph the square (-0.3, 0)-(0.3,
// 0.7) in font units, advance 0.8); "Test Braille" has the same metrics and draws the letters a
// to j as their six-dot cells, dot k a square of side 0.1 centred at (-0.15, 0.6), (-0.15, 0.35),
// (-0.15, 0.1) for dots 1, 2, 3 and at x = +0.15 for dots 4, 5, 6.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "../../text/tests/paratestsupport.h"
#include "afx/carchive.h"
#include "objects/loadedschema.h"
#include "tests/testsupport.h"

namespace brailletest {

class BrailleFont : public paratest::BoxFont {
 public:
  BrailleFont() : BoxFont("Test Braille") {}
  // The dots of a to j (bit k - 1 set for dot k); 0 for other codes.
  static int Dots(int code) {
    static constexpr int kCells[10] = {0x01, 0x03, 0x09, 0x19, 0x11, 0x0B, 0x1B, 0x13, 0x0A, 0x1A};
    return code >= 'a' && code <= 'j' ? kCells[code - 'a'] : 0;
  }
  void GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) override {
    const int dots = Dots(code);
    for (int k = 0; k < 6; ++k)
      if (dots & (1 << k)) Square(t, curve, k < 3 ? -0.15 : 0.15, 0.6 - 0.25 * (k % 3));
  }

 private:
  static void Square(const CGlyphTransform& t, CCourbe* curve, double cx, double cy) {
    const double xs[4] = {cx - 0.05, cx + 0.05, cx + 0.05, cx - 0.05};
    const double ys[4] = {cy - 0.05, cy - 0.05, cy + 0.05, cy + 0.05};
    curve->MoveTo(CVect3D(t.X(xs[0], ys[0]), t.Y(xs[0], ys[0]), 0));
    for (int i = 1; i < 4; ++i) curve->LineTo(CVect3D(t.X(xs[i], ys[i]), t.Y(xs[i], ys[i]), 0), 0);
    curve->LineTo(CVect3D(t.X(xs[0], ys[0]), t.Y(xs[0], ys[0]), 0), 0);
    curve->ClosePath();
  }
};

// The installed list: "Arial" (index 0) and "Test Braille" (index 1). The fixture that installs it
// empties the list again afterwards (FontsExit).
inline void UseTestFonts() {
  FontsExit();
  FontListAdd(new paratest::BoxFont("Arial"));
  FontListAdd(new BrailleFont);
  FontSelect(0);
}

}  // namespace brailletest
