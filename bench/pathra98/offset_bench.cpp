// Offsets of the kernel against the polygon offsetting library that Debian ships (Clipper, from
// libpolyclipping-dev), in one run and on the same input: one inward and one outward offset of
// 2,000 glyph-like contours with holes, and the full pocket clearing (successive offsets to
// exhaustion) of 200 of them. Each case reports both times, their ratio (ours / theirs) and the
// enclosed area of both results, arcs flattened at the same tolerance.
#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <chrono>
#include <cmath>
#include <vector>

#include "kxhatch.h"
#include "kxoffsets.h"
#include "pathra98engine.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kTolerance = 0.001;  // chord tolerance of the arcs, millimetres
const double kScale = 1e5;        // Clipper works in integers: 10 nanometres

// A glyph: a wavy outer ring (anticlockwise) with a hole (clockwise), about 20 mm across, the
// size of engraved lettering.
void Glyph(T_stContour* root, double cx, double cy, int seed) {
  T_stContour* outer = contour_new_last_child(root);
  const int n = 40;
  for (int i = 1; i <= n; ++i) {
    const double a = 2.0 * kPi * i / n;
    const double r = 10.0 + 0.8 * std::sin(5.0 * a + seed) + 0.4 * std::cos(3.0 * a - seed);
    contour_add_line_xy(outer, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  contour_update_box(outer);
  outer->area = contour_signed_area(outer);
  T_stContour* hole = contour_new_last_child(outer);
  for (int i = n; i >= 1; --i) {
    const double a = 2.0 * kPi * i / n;
    const double r = 3.5 + 0.5 * std::sin(4.0 * a + seed);
    contour_add_line_xy(hole, cx + 1.0 + r * std::cos(a), cy + r * std::sin(a));
  }
  contour_update_box(hole);
  hole->area = contour_signed_area(hole);
}

void Glyphs(T_stContour* root, int count) {
  const int columns = static_cast<int>(std::sqrt(count)) + 1;
  for (int i = 0; i < count; ++i) Glyph(root, (i % columns) * 26.0, (i / columns) * 26.0, i);
}

ClipperLib::Paths ToPaths(const T_stContour* root) {
  ClipperLib::Paths paths;
  std::vector<const T_stContour*> stack;
  for (const T_stContour* c = root->child; c; c = c->next) {
    stack.push_back(c);
    for (const T_stContour* k = c->child; k; k = k->next) stack.push_back(k);
  }
  for (const T_stContour* c : stack) {
    ClipperLib::Path p;
    const T_stElement* e = c->head;
    do {
      p.push_back({(ClipperLib::cInt)std::llround(e->x * kScale), (ClipperLib::cInt)std::llround(e->y * kScale)});
      e = e->next;
    } while (e != c->head);
    paths.push_back(p);
  }
  return paths;
}

double PathsArea(const ClipperLib::Paths& paths) {
  double a = 0.0;
  for (const ClipperLib::Path& p : paths) a += ClipperLib::Area(p);
  return a / (kScale * kScale);
}

// Enclosed area of a tree's rings (every depth), arcs flattened at the tolerance.
double TreeArea(const T_stContour* root) {
  T_stPolygonList list;
  if (polygon_list_tree(root, &list, kTolerance) != KX_POLY_OK) return 0.0;
  double a = 0.0;
  int start = 0;
  for (int i = 0; i <= list.count; ++i) {
    if (i == list.count || list.values[i] == KX_POLYGON_SEPARATOR) {
      const int m = (i - start) / 2;
      for (int k = 0; k < m; ++k) {
        const double* p = list.values + start + 2 * k;
        const double* q = list.values + start + 2 * ((k + 1) % m);
        a += p[0] * q[1] - q[0] * p[1];
      }
      start = i + 1;
    }
  }
  polygon_list_free(&list);
  return a / 2.0;
}

ClipperLib::Paths ClipperOffset(const ClipperLib::Paths& in, double d) {
  ClipperLib::ClipperOffset co;
  co.ArcTolerance = kTolerance * kScale;
  co.AddPaths(in, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  co.Execute(out, d * kScale);
  return out;
}

double Seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

void Report(benchmark::State& state, double ours, double theirs, double areaOurs, double areaTheirs) {
  state.counters["ours_ms"] = ours * 1000.0;
  state.counters["theirs_ms"] = theirs * 1000.0;
  state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
  state.counters["area_ours"] = areaOurs;
  state.counters["area_theirs"] = areaTheirs;
  state.counters["area_diff_pct"] = areaTheirs != 0.0 ? 100.0 * (areaOurs - areaTheirs) / areaTheirs : 0.0;
}

// One inward and one outward offset of every glyph.
void BM_OffsetInOut(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const double d = 1.0;
  for (auto _ : state) {
    T_stContour input;
    contour_init(&input);
    Glyphs(&input, count);
    const ClipperLib::Paths paths = ToPaths(&input);

    auto t0 = std::chrono::steady_clock::now();
    T_stContour inward, aside, outward;
    contour_init(&inward);
    contour_init(&aside);
    contour_init(&outward);
    kx_offset_tree(nullptr, &input, &inward, &aside, d, 0, 1);
    double box[4];
    pocket_offset_once(&input, d, box, &outward);
    const double ours = Seconds(t0);
    const double areaOurs = TreeArea(&inward) + std::fabs(TreeArea(&outward));

    t0 = std::chrono::steady_clock::now();
    ClipperLib::Paths in = ClipperOffset(paths, -d);
    ClipperLib::Paths out = ClipperOffset(paths, d);
    const double theirs = Seconds(t0);
    const double areaTheirs = PathsArea(in) + std::fabs(PathsArea(out));
    Report(state, ours, theirs, areaOurs, areaTheirs);
    contour_free_descendants(&inward);
    contour_free_descendants(&aside);
    contour_free_descendants(&outward);
    contour_free_descendants(&input);
    crossing_clear(kx_crossings());
  }
}
BENCHMARK(BM_OffsetInOut)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Successive inward offsets of every glyph until nothing is left; the rings of every level.
void BM_PocketClearing(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const double d = 0.5;
  for (auto _ : state) {
    T_stContour input;
    contour_init(&input);
    Glyphs(&input, count);
    const ClipperLib::Paths paths = ToPaths(&input);

    auto t0 = std::chrono::steady_clock::now();
    double areaOurs = 0.0;
    T_stContour level;
    contour_init(&level);
    contour_take_over(&input, &level);
    while (level.child) {
      T_stContour next, aside;
      contour_init(&next);
      contour_init(&aside);
      kx_offset_tree(nullptr, &level, &next, &aside, d, 0, 1);
      contour_free_descendants(&level);
      contour_free_descendants(&aside);
      crossing_clear(kx_crossings());
      areaOurs += TreeArea(&next);
      contour_take_over(&next, &level);
    }
    const double ours = Seconds(t0);

    t0 = std::chrono::steady_clock::now();
    double areaTheirs = 0.0;
    ClipperLib::Paths current = paths;
    while (!current.empty()) {
      current = ClipperOffset(current, -d);
      areaTheirs += PathsArea(current);
    }
    const double theirs = Seconds(t0);
    Report(state, ours, theirs, areaOurs, areaTheirs);
  }
}
BENCHMARK(BM_PocketClearing)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
