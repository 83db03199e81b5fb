// Crossing search, resolution, welding and nesting of the kernel on large inputs: thousands of
// glyph-like contours, and one contour of 100,000 segments. Part 2 of the kernel (offsets)
// compares against these figures.
#include <benchmark/benchmark.h>

#include <cmath>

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
