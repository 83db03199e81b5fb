// Outline vectorisation of large two-level pictures (a disc, a line of text from a system font,
// a scanned-like ragged shape): this library's vectoriser beside the potrace library on the same
// bitmaps. Prints time, nodes (curve segments) and the distance of the curves from the shape's true
// outline (the one the bitmap was drawn from) for both, and ours / theirs for each. Coordinates are
// pixel units with pixel (x, y) covering [x, x + 1] x [y, y + 1].
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imagelib/vectorise.h"

#ifdef QV_HAVE_POTRACE
#include <potracelib.h>
#endif
#ifdef QV_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#endif

namespace {

struct Picture {
  std::string name;
  int w = 0, h = 0;
  std::vector<uint8_t> on;  // row 0 at the bottom
  std::vector<std::vector<VecPoint>> truth;  // the true outline as closed polylines
};

// Nearest points of a dense sampling of the true outline, through a grid of buckets.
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
    return size_t(std::min(int((q.y - m_y0) / kCell), m_ny - 1)) * m_nx + std::min(int((q.x - m_x0) / kCell), m_nx - 1);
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

Fidelity Measure(const Outline& truth, const std::vector<VecPoint>& samples) {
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
void SampleCubic(VecPoint a, VecPoint b, VecPoint c, VecPoint d, std::vector<VecPoint>& out) {
  const double hull = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) + std::hypot(d.x - c.x, d.y - c.y);
  const int n = std::max(8, int(std::ceil(hull * 4)));
  for (int s = 1; s <= n; ++s) {
    const double t = double(s) / n, u = 1 - t;
    out.push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                   u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
  }
}

void SampleLine(VecPoint a, VecPoint b, std::vector<VecPoint>& out) {
  const int n = std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * 4)));
  for (int s = 1; s <= n; ++s) out.push_back({a.x + (b.x - a.x) * s / n, a.y + (b.y - a.y) * s / n});
}

std::vector<VecPoint> SampleOurs(const std::vector<VecCurve>& curves) {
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

Picture Disc() {
  Picture p{"disc 2000 x 2000", 2000, 2000, {}, {}};
  p.on.resize(size_t(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.on[size_t(y) * p.w + x] = std::hypot(x + 0.5 - 1000.3, y + 0.5 - 999.6) <= 870;
  p.truth.emplace_back();
  for (int i = 0; i < 8000; ++i) {
    const double a = 2 * M_PI * i / 8000;
    p.truth.back().push_back({1000.3 + 870 * std::cos(a), 999.6 + 870 * std::sin(a)});
  }
  return p;
}

Picture Ragged() {
  Picture p{"ragged shape 2400 x 2000", 2400, 2000, {}, {}};
  p.on.resize(size_t(p.w) * p.h);
  std::mt19937 rng(1404);
  std::normal_distribution<double> grain(0, 0.12);
  std::uniform_real_distribution<double> u(0, 1);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const double dx = x + 0.5 - 1200, dy = y + 0.5 - 1000, a = std::atan2(dy, dx);
      const double d = std::hypot(dx, dy) - (700 + 110 * std::sin(3 * a) + 60 * std::cos(7 * a));
      bool on = std::clamp(0.5 - d, 0.0, 1.0) + grain(rng) >= 0.5;
      if (d > 10 && u(rng) < 0.0005) on = true;
      p.on[size_t(y) * p.w + x] = on;
    }
  // The radius along the angle, sampled finely (the grain moves the edge by a fraction of a pixel).
  p.truth.emplace_back();
  for (int i = 0; i < 20000; ++i) {
    const double a = 2 * M_PI * i / 20000, r = 700 + 110 * std::sin(3 * a) + 60 * std::cos(7 * a);
    p.truth.back().push_back({1200 + r * std::cos(a), 1000 + r * std::sin(a)});
  }
  return p;
}

#ifdef QV_HAVE_FREETYPE
struct GlyphOutline {
  std::vector<std::vector<VecPoint>>* rings;
  double dx, dy;
  VecPoint At(const FT_Vector* v) const { return {v->x / 64.0 + dx, v->y / 64.0 + dy}; }
};
int GlyphMove(const FT_Vector* to, void* user) {
  auto* g = static_cast<GlyphOutline*>(user);
  g->rings->push_back({g->At(to)});
  return 0;
}
int GlyphLine(const FT_Vector* to, void* user) {
  auto* g = static_cast<GlyphOutline*>(user);
  g->rings->back().push_back(g->At(to));
  return 0;
}
int GlyphConic(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* g = static_cast<GlyphOutline*>(user);
  const VecPoint a = g->rings->back().back(), b = g->At(c), e = g->At(to);
  for (int s = 1; s <= 32; ++s) {
    const double t = s / 32.0, u = 1 - t;
    g->rings->back().push_back({u * u * a.x + 2 * u * t * b.x + t * t * e.x, u * u * a.y + 2 * u * t * b.y + t * t * e.y});
  }
  return 0;
}
int GlyphCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* g = static_cast<GlyphOutline*>(user);
  std::vector<VecPoint> seg;
  SampleCubic(g->rings->back().back(), g->At(c1), g->At(c2), g->At(to), seg);
  g->rings->back().insert(g->rings->back().end(), seg.begin(), seg.end());
  return 0;
}

Picture Text() {
  Picture p{"text 200 px glyphs", 0, 0, {}, {}};
  const char* fonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"};
  const char* font = nullptr;
  for (const char* f : fonts)
    if (std::ifstream(f).good()) font = f;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (font == nullptr || FT_Init_FreeType(&lib) || FT_New_Face(lib, font, 0, &face)) return p;
  FT_Set_Pixel_Sizes(face, 0, 200);
  const std::string text = "Quilvar & 2048 vectors";
  p.w = 40 + 130 * int(text.size());
  p.h = 320;
  p.on.assign(size_t(p.w) * p.h, 0);
  int penX = 20;
  const int baseline = 80;
  for (char ch : text) {
    // The outline the font library renders from, then its rendering.
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_DEFAULT)) continue;
    GlyphOutline g{&p.truth, double(penX), double(baseline)};
    const FT_Outline_Funcs funcs{GlyphMove, GlyphLine, GlyphConic, GlyphCubic, 0, 0};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &g);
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

template <class F>
double Seconds(F&& f, int reps) {
  double best = 1e300;
  for (int i = 0; i < reps; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// Segments of our contours: every on-curve point after the start, and the closing line.
long OurNodes(const std::vector<VecCurve>& curves) {
  long n = 0;
  for (const VecCurve& c : curves)
    for (const VecContour& k : c.contours) {
      for (size_t i = 1; i < k.kinds.size(); ++i) n += k.kinds[i] == 0;
      if (k.closed && (k.points.back().x != k.points.front().x || k.points.back().y != k.points.front().y)) ++n;
    }
  return n;
}

void Run(const Picture& p, int reps) {
  if (p.w == 0) return;
  VecImage image(p.w, p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.on[size_t(y) * p.w + x]) image.Set(x, y, true);
  std::vector<VecCurve> ours;
  const double oursSeconds = Seconds(
      [&] {
        VecImage work(image);
        ours.clear();
        VectorizeBitmap(work, VectorizeMakeRun(0, p.h, p.w, 0, p.w, p.h, nullptr), ours);
      },
      reps);
  size_t contours = 0;
  for (const VecCurve& c : ours) contours += c.contours.size();
  const Outline truth(p.truth);
  const Fidelity fo = Measure(truth, SampleOurs(ours));
  std::printf("%s\n  ours:   %8.1f ms, %zu contours, %ld nodes, from the outline: worst %.2f mean %.3f, outline "
              "from the curves: worst %.2f\n",
              p.name.c_str(), 1000 * oursSeconds, contours, OurNodes(ours), fo.worstOut, fo.meanOut, fo.worstIn);
  {
    // The same at the smallest allowance the dialog offers, for results as close as theirs.
    VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 0.5, 0.0, 0);
    std::vector<VecCurve> close;
    const double closeSeconds = Seconds(
        [&] {
          VecImage work(image);
          close.clear();
          VectorizeBitmap(work, VectorizeMakeRun(0, p.h, p.w, 0, p.w, p.h, nullptr), close);
        },
        reps);
    VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 1.5, 0.0, 0);
    const Fidelity fc = Measure(truth, SampleOurs(close));
    std::printf("  ours, allowance 0.5: %8.1f ms, %ld nodes, from the outline: worst %.2f mean %.3f, outline from "
                "the curves: worst %.2f\n",
                1000 * closeSeconds, OurNodes(close), fc.worstOut, fc.meanOut, fc.worstIn);
  }
#ifdef QV_HAVE_POTRACE
  const int dy = (p.w + 63) / 64;
  std::vector<potrace_word> map(size_t(dy) * p.h, 0);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.on[size_t(y) * p.w + x]) map[size_t(y) * dy + x / 64] |= potrace_word(1) << (63 - x % 64);
  potrace_bitmap_t bitmap{p.w, p.h, dy, map.data()};
  potrace_param_t* param = potrace_param_default();
  long nodes = 0, paths = 0;
  std::vector<VecPoint> samples;
  const double theirSeconds = Seconds(
      [&] {
        potrace_state_t* st = potrace_trace(param, &bitmap);
        nodes = paths = 0;
        samples.clear();
        if (st != nullptr && st->status == POTRACE_STATUS_OK)
          for (potrace_path_t* path = st->plist; path != nullptr; path = path->next) {
            ++paths;
            const potrace_curve_t& c = path->curve;
            nodes += c.n;
            if (c.n == 0) continue;
            VecPoint at{c.c[c.n - 1][2].x, c.c[c.n - 1][2].y};
            auto pt = [](const potrace_dpoint_t& q) { return VecPoint{q.x, q.y}; };
            for (int i = 0; i < c.n; ++i) {
              if (c.tag[i] == POTRACE_CORNER) {
                SampleLine(at, pt(c.c[i][1]), samples);
                SampleLine(pt(c.c[i][1]), pt(c.c[i][2]), samples);
              } else {
                SampleCubic(at, pt(c.c[i][0]), pt(c.c[i][1]), pt(c.c[i][2]), samples);
              }
              at = pt(c.c[i][2]);
            }
          }
        potrace_state_free(st);
      },
      1);
  const double theirSecondsTimed = Seconds(
      [&] {
        potrace_state_t* st = potrace_trace(param, &bitmap);
        potrace_state_free(st);
      },
      reps);
  potrace_param_free(param);
  const Fidelity ft = Measure(truth, samples);
  std::printf("  theirs: %8.1f ms, %ld contours, %ld nodes, from the outline: worst %.2f mean %.3f, outline "
              "from the curves: worst %.2f\n",
              1000 * theirSecondsTimed, paths, nodes, ft.worstOut, ft.meanOut, ft.worstIn);
  (void)theirSeconds;
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("  ours / theirs: time %.2f, nodes %.2f, worst distance %.2f, mean distance %.2f\n",
              ratio(oursSeconds, theirSecondsTimed), ratio(double(OurNodes(ours)), double(nodes)),
              ratio(fo.worstOut, ft.worstOut), ratio(fo.meanOut, ft.meanOut));
#else
  std::printf("  theirs: not measured (libpotrace not found)\n");
#endif
}

}  // namespace

// Optional argument: the one picture to run (disc, text or ragged), for profiling.
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 1.5, 0.0, 0);  // the application's outline settings
  if (only.empty() || only == "disc") Run(Disc(), reps);
#ifdef QV_HAVE_FREETYPE
  if (only.empty() || only == "text") Run(Text(), reps);
#endif
  if (only.empty() || only == "ragged") Run(Ragged(), reps);
  return 0;
}
