// Glyph-like contours shared by the kernel's benchmarks.
#pragma once
#include <cmath>

#include "pathra98engine.h"

namespace benchshapes {

// A star of `points` tips around (cx, cy), anticlockwise.
inline T_stContour* Star(T_stContour* parent, double cx, double cy, double outer, double inner, int points) {
  const double pi = 3.14159265358979323846;
  T_stContour* c = contour_new_last_child(parent);
  for (int i = 1; i <= 2 * points; ++i) {
    const double a = pi * i / points;
    const double r = (i & 1) ? inner : outer;
    contour_add_line_xy(c, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  contour_update_box(c);
  c->area = contour_signed_area(c);
  return c;
}

}  // namespace benchshapes
