// Crossing search, resolution, welding and nesting of the kernel on large inputs: thousands of
// glyph-like contours, and one contour of 100,000 segments. The resolution and welding of
// overlapping stars is compared with Clipper's union of the same stars (non-zero fill) when
// libpolyclipping-dev is present.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#ifdef QV_BENCH_CLIPPER
#include <clipper.hpp>
#endif

#include "bench_shapes.h"
#include "pathra98engine.h"

namespace {

using benchshapes::Star;

// A grid of stars, each overlapping its right neighbour, like the outlines of bold glyphs
// set too tightly.
void Glyphs(T_stContour* root, int count) {
  const int columns = static_cast<int>(std::sqrt(count)) + 1;
  for (int i = 0; i < count; ++i) Star(root, (i % columns) * 1.8, (i / columns) * 2.5, 1.0, 0.7, 16);
}

// Letters with two counters: an outer ring and two islands each, as a flat list.
void Letters(T_stContour* root, int count) {
  const int columns = static_cast<int>(std::sqrt(count)) + 1;
  for (int i = 0; i < count; ++i) {
    const double x = (i % columns) * 3.0, y = (i / columns) * 3.0;
    Star(root, x, y, 1.2, 1.0, 24);
    Star(root, x - 0.4, y, 0.3, 0.25, 8);
    Star(root, x + 0.4, y, 0.3, 0.25, 8);
  }
}

void BM_FindIntersections(benchmark::State& state) {
  T_stContour root;
  contour_init(&root);
  Glyphs(&root, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    contour_tree_find_intersections(&root);
    benchmark::DoNotOptimize(kx_crossings()->next);
    crossing_clear(kx_crossings());
  }
  contour_free_descendants(&root);
}
BENCHMARK(BM_FindIntersections)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_ResolveAndWeld(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    T_stContour root;
    contour_init(&root);
    Glyphs(&root, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    contour_tree_areas(&root);
    contour_tree_find_intersections(&root);
    contour_tree_resolve_intersections(&root);
    crossing_clear(kx_crossings());
    contour_tree_weld_cleanup(&root, 0);
    benchmark::DoNotOptimize(root.child);
    state.PauseTiming();
    contour_free_descendants(&root);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ResolveAndWeld)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

#ifdef QV_BENCH_CLIPPER
// CPU time of the thread: steadier than the wall clock on a shared machine, both sides alike.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n & 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The same stars as Clipper paths, at 10 nanometres.
ClipperLib::Paths StarPaths(const T_stContour* root) {
  ClipperLib::Paths paths;
  for (const T_stContour* c = root->child; c; c = c->next) {
    ClipperLib::Path p;
    const T_stElement* e = c->head;
    do {
      p.push_back({(ClipperLib::cInt)std::llround(e->x * 1e5), (ClipperLib::cInt)std::llround(e->y * 1e5)});
      e = e->next;
    } while (e != c->head);
    paths.push_back(p);
  }
  return paths;
}

// Signed area of every ring of a tree (islands count negative once the nesting orients them).
double TreeSignedArea(const T_stContour* c) {
  double a = 0.0;
  for (const T_stContour* k = c->child; k; k = k->next) a += contour_signed_area(k) + TreeSignedArea(k);
  return a;
}

// Resolution and welding of overlapping stars against Clipper's union of them (non-zero fill),
// in the same run: medians of several rounds, ratio ours / theirs, areas and ring counts of both.
void BM_ResolveAndWeldAgainstUnion(benchmark::State& state) {
  const int rounds = 5;
  for (auto _ : state) {
    std::vector<double> ours, theirs, ratio;
    double areaOurs = 0.0, areaTheirs = 0.0;
    int ringsOurs = 0, ringsTheirs = 0;
    for (int k = 0; k < rounds; ++k) {
      T_stContour root;
      contour_init(&root);
      Glyphs(&root, static_cast<int>(state.range(0)));
      const ClipperLib::Paths paths = StarPaths(&root);
      double t0 = ThreadSeconds();
      contour_tree_areas(&root);
      contour_tree_find_intersections(&root);
      contour_tree_resolve_intersections(&root);
      crossing_clear(kx_crossings());
      contour_tree_weld_cleanup(&root, 0);
      ours.push_back(ThreadSeconds() - t0);
      areaOurs = TreeSignedArea(&root);
      ringsOurs = contour_tree_count(&root);
      contour_free_descendants(&root);

      t0 = ThreadSeconds();
      ClipperLib::Clipper clipper;
      clipper.AddPaths(paths, ClipperLib::ptSubject, true);
      ClipperLib::Paths united;
      clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      theirs.push_back(ThreadSeconds() - t0);
      areaTheirs = 0.0;
      for (const ClipperLib::Path& p : united) areaTheirs += ClipperLib::Area(p) / 1e10;
      ringsTheirs = static_cast<int>(united.size());
      ratio.push_back(ours.back() / theirs.back());
    }
    state.counters["ours_ms"] = MedianOf(ours) * 1000.0;
    state.counters["theirs_ms"] = MedianOf(theirs) * 1000.0;
    state.counters["ratio"] = MedianOf(ratio);
    state.counters["area_ours"] = areaOurs;
    state.counters["area_theirs"] = areaTheirs;
    state.counters["area_diff_pct"] = 100.0 * (areaOurs - areaTheirs) / areaTheirs;
    state.counters["rings_ours"] = ringsOurs;
    state.counters["rings_theirs"] = ringsTheirs;
  }
}
BENCHMARK(BM_ResolveAndWeldAgainstUnion)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

void BM_Nesting(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    T_stContour root;
    contour_init(&root);
    Letters(&root, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    contour_tree_nest_fresh(&root, 1);
    benchmark::DoNotOptimize(root.child);
    state.PauseTiming();
    contour_free_descendants(&root);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Nesting)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// One ring of 100,000 segments: a comb of narrow teeth, closed underneath, searched against itself.
void BM_SelfIntersectionsOfALongRing(benchmark::State& state) {
  T_stContour root;
  contour_init(&root);
  T_stContour* c = contour_new_last_child(&root);
  const int teeth = static_cast<int>(state.range(0)) / 4;
  for (int i = 0; i < teeth; ++i) {
    const double x = i * 1.0;
    contour_add_line_xy(c, x, 10.0);
    contour_add_line_xy(c, x + 0.5, 10.0);
    contour_add_line_xy(c, x + 0.5, 0.0);
    contour_add_line_xy(c, x + 1.0, 0.0);
  }
  contour_add_line_xy(c, teeth * 1.0, -1.0);
  contour_add_line_xy(c, 0.0, -1.0);
  contour_update_box(c);
  for (auto _ : state) {
    benchmark::DoNotOptimize(contour_intersections(c, c));
    crossing_clear(kx_crossings());
  }
  contour_free_descendants(&root);
}
BENCHMARK(BM_SelfIntersectionsOfALongRing)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
