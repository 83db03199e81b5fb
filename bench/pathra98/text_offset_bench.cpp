// The offsets the engraving and cutting modules make of a text, against Clipper (Debian's
// libpolyclipping-dev) at its best, on the same input: the outlines of a text set in DejaVu Sans
// (FreeType, curves flattened at 0.001 mm), 10 mm letters.
//
// - Cutting: every glyph cut outside at the tool radius (0.5 mm): the regions grow, their holes
//   shrink, as the cutting module offsets a slice (`pocket_offset_once`).
// - Engraving: the first clearing offset inside every glyph at the radius (0.25 mm), as the
//   engraving module's flat pass starts (`kx_offset_tree`, region by region).
//
// Clipper: integer coordinates at 10 nm, round joins with the kernel's chord tolerance as arc
// tolerance, one reused offsetter called glyph by glyph (the glyphs are set apart enough that no
// two offsets meet, so that the union Clipper would make of the whole text changes nothing).
//
// Both sides are timed by the thread's processor time, medians of several rounds. The results
// are compared: enclosed area, ring count, and the Hausdorff distance between the two sets of
// rings (each vertex of one set to the nearest segment of the other, both ways; arcs of the
// kernel flattened at the same tolerance). Ratio ours / theirs below 1: the kernel is faster.
#include <benchmark/benchmark.h>
#include <clipper.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "kxhatch.h"
#include "kxoffsets.h"
#include "pathra98engine.h"

namespace {

const double kTolerance = 0.001;  // chord tolerance, millimetres
const double kScale = 1e5;        // Clipper's integers: 10 nm
const int kRounds = 7;
const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using Ring = std::vector<std::pair<double, double>>;
using Glyph = std::vector<Ring>;

// Flattening of the outline's curves into a ring, in millimetres.
struct Flattener {
  double scale, ox, oy;
  Glyph* glyph;
  double cx = 0, cy = 0;
  void Point(double x, double y) { glyph->back().push_back({ox + x * scale, oy + y * scale}); }
  static int Move(const FT_Vector* to, void* u) {
    Flattener* f = static_cast<Flattener*>(u);
    f->glyph->emplace_back();
    f->cx = to->x;
    f->cy = to->y;
    f->Point(f->cx, f->cy);
    return 0;
  }
  static int Line(const FT_Vector* to, void* u) {
    Flattener* f = static_cast<Flattener*>(u);
    f->cx = to->x;
    f->cy = to->y;
    f->Point(f->cx, f->cy);
    return 0;
  }
  // Enough pieces that the chord error stays below the tolerance.
  int Pieces(double span) const {
    const double mm = span * scale;
    return std::max(2, static_cast<int>(std::ceil(std::sqrt(mm / (8.0 * kTolerance)))));
  }
  static int Conic(const FT_Vector* c, const FT_Vector* to, void* u) {
    Flattener* f = static_cast<Flattener*>(u);
    const double x0 = f->cx, y0 = f->cy;
    const int n = f->Pieces(std::hypot(c->x - x0, c->y - y0) + std::hypot(to->x - c->x, to->y - c->y));
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n, s = 1 - t;
      f->Point(s * s * x0 + 2 * s * t * c->x + t * t * to->x, s * s * y0 + 2 * s * t * c->y + t * t * to->y);
    }
    f->cx = to->x;
    f->cy = to->y;
    return 0;
  }
  static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    Flattener* f = static_cast<Flattener*>(u);
    const double x0 = f->cx, y0 = f->cy;
    const int n = f->Pieces(std::hypot(c1->x - x0, c1->y - y0) + std::hypot(c2->x - c1->x, c2->y - c1->y) +
                            std::hypot(to->x - c2->x, to->y - c2->y));
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n, s = 1 - t;
      f->Point(s * s * s * x0 + 3 * s * s * t * c1->x + 3 * s * t * t * c2->x + t * t * t * to->x,
               s * s * s * y0 + 3 * s * s * t * c1->y + 3 * s * t * t * c2->y + t * t * t * to->y);
    }
    f->cx = to->x;
    f->cy = to->y;
    return 0;
  }
};

// The glyphs of `lines` lines of text, 10 mm tall, set 3 mm apart.
std::vector<Glyph> TextGlyphs(int lines) {
  std::vector<Glyph> glyphs;
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, kFont, 0, &face)) return glyphs;
  const double scale = 10.0 / face->units_per_EM;
  const char text[] = "Quilvar engraves plates, signs & dials: 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  FT_Outline_Funcs funcs = {Flattener::Move, Flattener::Line, Flattener::Conic, Flattener::Cubic, 0, 0};
  for (int line = 0; line < lines; ++line) {
    double pen = 0.0;
    for (const char* p = text; *p; ++p) {
      if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_NO_SCALE)) continue;
      Glyph g;
      Flattener f{scale, pen, -line * 16.0, &g};
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &f);
      for (Ring& r : g)
        if (r.size() > 1 && r.front() == r.back()) r.pop_back();
      g.erase(std::remove_if(g.begin(), g.end(), [](const Ring& r) { return r.size() < 3; }), g.end());
      if (!g.empty()) glyphs.push_back(std::move(g));
      pen += face->glyph->advance.x * scale + 3.0;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return glyphs;
}

// The glyphs as the kernel reads a geometry file: rings nested, regions anticlockwise.
void KernelTree(const std::vector<Glyph>& glyphs, T_stContour* root) {
  for (const Glyph& g : glyphs)
    for (const Ring& r : g) {
      T_stContour* c = contour_new_last_child(root);
      for (const auto& p : r) contour_add_line_xy(c, p.first, p.second);
    }
  contour_tree_update_boxes(root);
  contour_tree_areas(root);
  contour_tree_nest(root, 1);
  contour_tree_update_boxes(root);
  contour_tree_areas(root);
}

// Clipper's input: one set of paths per glyph (the regions of a glyph, as the dot and the stem
// of an i, meet when they grow), the same rings as the kernel's.
std::vector<ClipperLib::Paths> ClipperGlyphs(const std::vector<Glyph>& glyphs) {
  std::vector<ClipperLib::Paths> out;
  for (const Glyph& g : glyphs) {
    ClipperLib::Paths paths;
    for (const Ring& r : g) {
      ClipperLib::Path p;
      for (const auto& q : r)
        p.push_back({(ClipperLib::cInt)std::llround(q.first * kScale), (ClipperLib::cInt)std::llround(q.second * kScale)});
      paths.push_back(std::move(p));
    }
    out.push_back(std::move(paths));
  }
  return out;
}

// Rings of a result as polylines in millimetres (the kernel's arcs flattened).
std::vector<Ring> KernelRings(const T_stContour* root) {
  std::vector<Ring> rings;
  T_stPolygonList list;
  if (polygon_list_tree(root, &list, kTolerance) != KX_POLY_OK) return rings;
  Ring r;
  for (int i = 0; i < list.count; ++i) {
    if (list.values[i] == KX_POLYGON_SEPARATOR) {
      rings.push_back(std::move(r));
      r.clear();
      continue;
    }
    r.push_back({list.values[i], list.values[i + 1]});
    ++i;
  }
  polygon_list_free(&list);
  return rings;
}

std::vector<Ring> ClipperRings(const std::vector<ClipperLib::Paths>& results) {
  std::vector<Ring> rings;
  for (const ClipperLib::Paths& ps : results)
    for (const ClipperLib::Path& p : ps) {
      Ring r;
      for (const ClipperLib::IntPoint& q : p) r.push_back({q.X / kScale, q.Y / kScale});
      rings.push_back(std::move(r));
    }
  return rings;
}

double Area(const std::vector<Ring>& rings) {
  double a = 0.0;
  for (const Ring& r : rings)
    for (size_t i = 0; i < r.size(); ++i) {
      const auto& p = r[i];
      const auto& q = r[(i + 1) % r.size()];
      a += p.first * q.second - q.first * p.second;
    }
  return a / 2.0;
}

// Largest distance from a vertex of `a` to the nearest segment of `b` (segments bucketed in a
// grid of 1 mm cells; the search widens ring by ring of cells until it cannot improve).
double Directed(const std::vector<Ring>& a, const std::vector<Ring>& b) {
  const double cell = 1.0;
  struct Seg {
    double x0, y0, x1, y1;
  };
  std::vector<Seg> segs;
  std::unordered_map<long long, std::vector<int>> grid;
  auto key = [](long long i, long long j) { return (i << 32) ^ (j & 0xffffffffLL); };
  for (const Ring& r : b)
    for (size_t i = 0; i < r.size(); ++i) {
      const auto& p = r[i];
      const auto& q = r[(i + 1) % r.size()];
      const int id = static_cast<int>(segs.size());
      segs.push_back({p.first, p.second, q.first, q.second});
      const long long i0 = std::floor(std::min(p.first, q.first) / cell), i1 = std::floor(std::max(p.first, q.first) / cell);
      const long long j0 = std::floor(std::min(p.second, q.second) / cell), j1 = std::floor(std::max(p.second, q.second) / cell);
      for (long long ii = i0; ii <= i1; ++ii)
        for (long long jj = j0; jj <= j1; ++jj) grid[key(ii, jj)].push_back(id);
    }
  auto dist = [](const Seg& s, double x, double y) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - s.x0 - t * dx, y - s.y0 - t * dy);
  };
  double worst = 0.0;
  for (const Ring& r : a)
    for (const auto& p : r) {
      const long long ci = std::floor(p.first / cell), cj = std::floor(p.second / cell);
      double best = 1e300;
      for (int k = 0; k < 64 && best > (k - 1) * cell; ++k)
        for (long long ii = ci - k; ii <= ci + k; ++ii)
          for (long long jj = cj - k; jj <= cj + k; ++jj) {
            if (std::max(std::llabs(ii - ci), std::llabs(jj - cj)) != k) continue;
            auto it = grid.find(key(ii, jj));
            if (it == grid.end()) continue;
            for (int id : it->second) best = std::min(best, dist(segs[id], p.first, p.second));
          }
      worst = std::max(worst, best);
    }
  return worst;
}

struct Clock {
  static double now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0.0 : (n & 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0);
}

// One case: `ours` offsets the tree (consumed) into the result; Clipper offsets by `d` (mm,
// negative inwards) glyph by glyph.
void TextCase(benchmark::State& state, double d, void (*ours)(T_stContour* input, T_stContour* result, double r)) {
  const std::vector<Glyph> glyphs = TextGlyphs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<double> tOurs, tTheirs, ratio;
    std::vector<Ring> ringsOurs, ringsTheirs;
    for (int k = 0; k < kRounds; ++k) {
      T_stContour input, result;
      contour_init(&input);
      contour_init(&result);
      KernelTree(glyphs, &input);
      const std::vector<ClipperLib::Paths> paths = ClipperGlyphs(glyphs);
      double t0 = Clock::now();
      ours(&input, &result, std::fabs(d));
      const double a = Clock::now() - t0;

      ClipperLib::ClipperOffset co;
      co.ArcTolerance = kTolerance * kScale;
      std::vector<ClipperLib::Paths> results(paths.size());
      t0 = Clock::now();
      for (size_t i = 0; i < paths.size(); ++i) {
        co.Clear();
        co.AddPaths(paths[i], ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        co.Execute(results[i], d * kScale);
      }
      const double b = Clock::now() - t0;
      tOurs.push_back(a);
      tTheirs.push_back(b);
      ratio.push_back(b > 0 ? a / b : 0.0);
      if (k == kRounds - 1) {
        ringsOurs = KernelRings(&result);
        ringsTheirs = ClipperRings(results);
      }
      contour_free_descendants(&result);
      contour_free_descendants(&input);
      crossing_clear(kx_crossings());
    }
    const double areaOurs = std::fabs(Area(ringsOurs)), areaTheirs = std::fabs(Area(ringsTheirs));
    const double hausdorff = std::max(Directed(ringsOurs, ringsTheirs), Directed(ringsTheirs, ringsOurs));
    state.counters["glyphs"] = static_cast<double>(glyphs.size());
    state.counters["ours_ms"] = Median(tOurs) * 1000.0;
    state.counters["theirs_ms"] = Median(tTheirs) * 1000.0;
    state.counters["ratio"] = Median(ratio);
    state.counters["rings_ours"] = static_cast<double>(ringsOurs.size());
    state.counters["rings_theirs"] = static_cast<double>(ringsTheirs.size());
    state.counters["area_diff_pct"] = areaTheirs > 0 ? 100.0 * (areaOurs - areaTheirs) / areaTheirs : 0.0;
    state.counters["hausdorff_mm"] = hausdorff;
    // The same rings, within the kernel's machining tolerance (Eps6, 0.01 mm: details below it
    // are cleaned away) everywhere.
    state.counters["agree"] = ringsOurs.size() == ringsTheirs.size() && hausdorff <= 0.01 ? 1 : 0;
  }
}

void BM_TextCuttingOffset(benchmark::State& state) {
  TextCase(state, 0.5, [](T_stContour* input, T_stContour* result, double r) {
    double box[4];
    pocket_offset_once(input, r, box, result);
  });
}
BENCHMARK(BM_TextCuttingOffset)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TextEngravingOffset(benchmark::State& state) {
  TextCase(state, -0.25, [](T_stContour* input, T_stContour* result, double r) {
    T_stContour aside;
    contour_init(&aside);
    kx_offset_tree(nullptr, input, result, &aside, r, 0, 1);
    contour_free_descendants(&aside);
  });
}
BENCHMARK(BM_TextEngravingOffset)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
