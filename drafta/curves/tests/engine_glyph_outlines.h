// Outlines of the glyphs of a TrueType font as closed polylines in millimetres, read with FreeType
// and flattened within a chord tolerance: the input of the glyph tests of the contour engine and
// of its benchmark. Header-only (the test and the benchmark compile it); needs FreeType.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace glyphoutlines {

struct Pt {
  double x, y;
};
using Ring = std::vector<Pt>;  // closed: the last point is not repeated
using Glyph = std::vector<Ring>;

struct Flattener {
  double scale;      // millimetres per font unit
  double tolerance;  // chord tolerance in millimetres
  Glyph* glyph;
  Pt last{0.0, 0.0};

  Pt At(const FT_Vector* v) const { return {v->x * scale, v->y * scale}; }
  void Add(Pt p) {
    Ring& r = glyph->back();
    if (!r.empty() && r.back().x == p.x && r.back().y == p.y) return;
    r.push_back(p);
    last = p;
  }
  // Pieces for a curve whose control polygon bends by `bend` (second difference): the chord
  // error of n equal parameter steps is at most bend / (8 n^2).
  int Steps(double bend) const {
    const int n = static_cast<int>(std::ceil(std::sqrt(bend / (8.0 * tolerance))));
    return std::clamp(n, 1, 1000);
  }
};

inline int MoveTo(const FT_Vector* to, void* user) {
  Flattener* f = static_cast<Flattener*>(user);
  f->glyph->emplace_back();
  f->Add(f->At(to));
  return 0;
}

inline int LineTo(const FT_Vector* to, void* user) {
  Flattener* f = static_cast<Flattener*>(user);
  f->Add(f->At(to));
  return 0;
}

inline int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  Flattener* f = static_cast<Flattener*>(user);
  const Pt p0 = f->last, p1 = f->At(control), p2 = f->At(to);
  const double bend = 2.0 * std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
  const int n = f->Steps(bend);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1.0 - t;
    f->Add({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
  }
  return 0;
}

inline int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Flattener* f = static_cast<Flattener*>(user);
  const Pt p0 = f->last, p1 = f->At(c1), p2 = f->At(c2), p3 = f->At(to);
  const double bend = 6.0 * std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                     std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
  const int n = f->Steps(bend);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    f->Add({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
  return 0;
}

// Every glyph of the font whose outline has at least one ring of three points or more, at an em
// of `emMillimetres`, flattened within `tolerance`. Empty when the font cannot be read.
inline std::vector<Glyph> LoadFont(const std::string& path, double emMillimetres, double tolerance) {
  std::vector<Glyph> glyphs;
  FT_Library library;
  if (FT_Init_FreeType(&library)) return glyphs;
  FT_Face face;
  if (FT_New_Face(library, path.c_str(), 0, &face)) {
    FT_Done_FreeType(library);
    return glyphs;
  }
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) continue;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    Glyph glyph;
    Flattener f{emMillimetres / face->units_per_EM, tolerance, &glyph};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &f)) continue;
    for (Ring& r : glyph) {
      // The outline closes itself: drop a last point that repeats the first.
      if (r.size() > 1 && r.back().x == r.front().x && r.back().y == r.front().y) r.pop_back();
    }
    glyph.erase(std::remove_if(glyph.begin(), glyph.end(), [](const Ring& r) { return r.size() < 3; }), glyph.end());
    if (!glyph.empty()) glyphs.push_back(std::move(glyph));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return glyphs;
}

}  // namespace glyphoutlines
