// Pictures drawn from a known outline and the distance of vectorised curves from that outline,
// shared by the vectoriser's tests and its bench. Coordinates are pixel units with pixel (x, y)
// covering [x, x + 1] x [y, y + 1], row 0 at the bottom.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imagelib/vectorise.h"

#if defined(QV_TEST_FREETYPE) || defined(QV_HAVE_FREETYPE)
#define QV_VECDISTANCE_FREETYPE 1
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#endif

namespace vecdistance {

struct Picture {
  std::string name;
  int w = 0, h = 0;
  std::vector<uint8_t> on;                   // row 0 at the bottom
  std::vector<std::vector<VecPoint>> truth;  // the true outline as closed polylines
};

// Nearest points of a dense sampling of a set of closed polylines, through a grid of buckets.
class Outline {
 public:
  explicit Outline(const std::vector<std::vector<VecPoint>>& rings) {
    for (const auto& r : rings)
      for (size_t i = 0; i < r.size(); ++i) {
        const VecPoint a = r[i], b = r[(i + 1) % r.size()];
        const int n = std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * 8)));
        for (int k = 0; k < n; ++k) m_points.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n});
      }
    for (const VecPoint& q : m_points) {
      m_x0 = std::min(m_x0, q.x);
      m_y0 = std::min(m_y0, q.y);
      m_x1 = std::max(m_x1, q.x);
      m_y1 = std::max(m_y1, q.y);
    }
    m_nx = int((m_x1 - m_x0) / kCell) + 1;
    m_ny = int((m_y1 - m_y0) / kCell) + 1;
    m_cells.resize(size_t(m_nx) * m_ny);
    for (const VecPoint& q : m_points) m_cells[Cell(q)].push_back(q);
  }
  bool Empty() const { return m_points.empty(); }
  const std::vector<VecPoint>& Points() const { return m_points; }
  double Distance(VecPoint p) const {
    const int cx = std::clamp(int((p.x - m_x0) / kCell), 0, m_nx - 1);
    const int cy = std::clamp(int((p.y - m_y0) / kCell), 0, m_ny - 1);
    double best = 1e300;
    for (int ring = 0; ring < std::max(m_nx, m_ny); ++ring) {
      for (int y = cy - ring; y <= cy + ring; ++y)
        for (int x = cx - ring; x <= cx + ring; ++x) {
          if (x < 0 || y < 0 || x >= m_nx || y >= m_ny) continue;
          if (std::max(std::abs(x - cx), std::abs(y - cy)) != ring) continue;
          for (const VecPoint& q : m_cells[size_t(y) * m_nx + x])
            best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
        }
      // Cells further out are at least `ring` cells away.
      if (best < ring * kCell) break;
    }
    return best;
  }

 private:
  static constexpr double kCell = 4.0;
  size_t Cell(VecPoint q) const {
    return size_t(std::min(int((q.y - m_y0) / kCell), m_ny - 1)) * m_nx +
           std::min(int((q.x - m_x0) / kCell), m_nx - 1);
  }
  std::vector<VecPoint> m_points;
  std::vector<std::vector<VecPoint>> m_cells;
  double m_x0 = 1e300, m_y0 = 1e300, m_x1 = -1e300, m_y1 = -1e300;
  int m_nx = 1, m_ny = 1;
};

// How far a result lies from the true outline: the worst and mean distance of its curves from the
// outline, and the worst distance of the outline from its curves (a missed part shows there).
struct Fidelity {
  double worstOut = 0, meanOut = 0, worstIn = 0;
};

inline Fidelity Measure(const Outline& truth, const std::vector<VecPoint>& samples) {
  Fidelity f;
  if (truth.Empty() || samples.empty()) return f;
  for (const VecPoint& p : samples) {
    const double d = truth.Distance(p);
    f.worstOut = std::max(f.worstOut, d);
    f.meanOut += d;
  }
  f.meanOut /= double(samples.size());
  const Outline ours({samples});
  for (size_t i = 0; i < truth.Points().size(); i += 4)
    f.worstIn = std::max(f.worstIn, ours.Distance(truth.Points()[i]));
  return f;
}

// Steps of about a quarter pixel (the control polygon bounds the length).
inline void SampleCubic(VecPoint a, VecPoint b, VecPoint c, VecPoint d, std::vector<VecPoint>& out) {
  const double hull =
      std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) + std::hypot(d.x - c.x, d.y - c.y);
  const int n = std::max(8, int(std::ceil(hull * 4)));
  for (int s = 1; s <= n; ++s) {
    const double t = double(s) / n, u = 1 - t;
    out.push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                   u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
  }
}

inline void SampleLine(VecPoint a, VecPoint b, std::vector<VecPoint>& out) {
  const int n = std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * 4)));
  for (int s = 1; s <= n; ++s) out.push_back({a.x + (b.x - a.x) * s / n, a.y + (b.y - a.y) * s / n});
}

inline std::vector<VecPoint> SampleCurves(const std::vector<VecCurve>& curves) {
  std::vector<VecPoint> out;
  for (const VecCurve& c : curves)
    for (const VecContour& k : c.contours) {
      if (k.points.empty()) continue;
      out.push_back(k.points[0]);
      for (size_t i = 1; i < k.points.size();) {
        if (k.kinds[i] == 1 && i + 2 < k.points.size()) {
          SampleCubic(k.points[i - 1], k.points[i], k.points[i + 1], k.points[i + 2], out);
          i += 3;
        } else {
          SampleLine(k.points[i - 1], k.points[i], out);
          ++i;
        }
      }
      if (k.closed) SampleLine(k.points.back(), k.points.front(), out);
    }
  return out;
}

// A disc of the given radius round (cx, cy); a pixel is on when its centre lies inside.
inline Picture Disc(int w, int h, double cx, double cy, double r) {
  Picture p{"disc " + std::to_string(w) + " x " + std::to_string(h), w, h, {}, {}};
  p.on.resize(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.on[size_t(y) * w + x] = std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r;
  const int steps = std::max(720, int(std::ceil(2 * M_PI * r * 2)));
  p.truth.emplace_back();
  for (int i = 0; i < steps; ++i) {
    const double a = 2 * M_PI * i / steps;
    p.truth.back().push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

// A lobed shape as a scanner sees it: each pixel's share of the shape plus grain, thresholded at
// half, and dust beyond the shape. scale 1 is a 2400 x 2000 picture.
inline Picture Ragged(double scale) {
  const int w = int(std::lround(2400 * scale)), h = int(std::lround(2000 * scale));
  Picture p{"ragged shape " + std::to_string(w) + " x " + std::to_string(h), w, h, {}, {}};
  p.on.resize(size_t(w) * h);
  const double cx = w / 2.0, cy = h / 2.0;
  auto radius = [scale](double a) { return scale * (700 + 110 * std::sin(3 * a) + 60 * std::cos(7 * a)); };
  std::mt19937 rng(1404);
  std::normal_distribution<double> grain(0, 0.12);
  std::uniform_real_distribution<double> u(0, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double d = std::hypot(dx, dy) - radius(std::atan2(dy, dx));
      bool on = std::clamp(0.5 - d, 0.0, 1.0) + grain(rng) >= 0.5;
      if (d > 10 && u(rng) < 0.0005) on = true;
      p.on[size_t(y) * w + x] = on;
    }
  // The radius along the angle, sampled finely (the grain moves the edge by a fraction of a pixel).
  const int steps = std::max(2000, int(20000 * scale));
  p.truth.emplace_back();
  for (int i = 0; i < steps; ++i) {
    const double a = 2 * M_PI * i / steps, r = radius(a);
    p.truth.back().push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

#ifdef QV_VECDISTANCE_FREETYPE
namespace detail {
struct GlyphOutline {
  std::vector<std::vector<VecPoint>>* rings;
  double dx, dy;
  VecPoint At(const FT_Vector* v) const { return {v->x / 64.0 + dx, v->y / 64.0 + dy}; }
};
inline int GlyphMove(const FT_Vector* to, void* user) {
  auto* g = static_cast<GlyphOutline*>(user);
  g->rings->push_back({g->At(to)});
  return 0;
}
inline int GlyphLine(const FT_Vector* to, void* user) {
  auto* g = static_cast<GlyphOutline*>(user);
  g->rings->back().push_back(g->At(to));
  return 0;
}
inline int GlyphConic(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* g = static_cast<GlyphOutline*>(user);
  const VecPoint a = g->rings->back().back(), b = g->At(c), e = g->At(to);
  for (int s = 1; s <= 32; ++s) {
    const double t = s / 32.0, u = 1 - t;
    g->rings->back().push_back(
        {u * u * a.x + 2 * u * t * b.x + t * t * e.x, u * u * a.y + 2 * u * t * b.y + t * t * e.y});
  }
  return 0;
}
inline int GlyphCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* g = static_cast<GlyphOutline*>(user);
  std::vector<VecPoint> seg;
  SampleCubic(g->rings->back().back(), g->At(c1), g->At(c2), g->At(to), seg);
  g->rings->back().insert(g->rings->back().end(), seg.begin(), seg.end());
  return 0;
}
}  // namespace detail

// A line of text from the system's sans serif font at the given glyph height in pixels, with the
// outlines the font library renders from; an empty picture (w = 0) when the font is missing.
inline Picture Text(const std::string& text, int pixels) {
  Picture p{"text " + std::to_string(pixels) + " px glyphs", 0, 0, {}, {}};
  const char* fonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"};
  const char* font = nullptr;
  for (const char* f : fonts)
    if (std::ifstream(f).good()) font = f;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (font == nullptr || FT_Init_FreeType(&lib)) return p;
  if (FT_New_Face(lib, font, 0, &face)) {
    FT_Done_FreeType(lib);
    return p;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
  p.w = pixels / 5 + (pixels * 13 / 20) * int(text.size());
  p.h = pixels * 8 / 5;
  p.on.assign(size_t(p.w) * p.h, 0);
  int penX = pixels / 10;
  const int baseline = pixels * 2 / 5;
  for (char ch : text) {
    // The outline the font library renders from, then its rendering.
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_NO_HINTING)) continue;
    detail::GlyphOutline g{&p.truth, double(penX), double(baseline)};
    const FT_Outline_Funcs funcs{detail::GlyphMove, detail::GlyphLine, detail::GlyphConic, detail::GlyphCubic, 0, 0};
    const size_t before = p.truth.size();
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &g);
    // Contours of a single point mark places for the font's own use; no picture shows them.
    p.truth.erase(std::remove_if(p.truth.begin() + long(before), p.truth.end(),
                                 [](const std::vector<VecPoint>& r) {
                                   double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
                                   for (const VecPoint& q : r) {
                                     x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
                                     y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
                                   }
                                   return x1 - x0 < 0.5 && y1 - y0 < 0.5;
                                 }),
                  p.truth.end());
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) continue;
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned c = 0; c < bm.width; ++c) {
        const int x = penX + face->glyph->bitmap_left + int(c);
        const int y = baseline + face->glyph->bitmap_top - 1 - int(r);
        if (x >= 0 && x < p.w && y >= 0 && y < p.h && bm.buffer[r * bm.pitch + c] >= 128) p.on[size_t(y) * p.w + x] = 1;
      }
    penX += int(face->glyph->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return p;
}
#endif

}  // namespace vecdistance
