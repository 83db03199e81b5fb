// Offsets of the kernel against the polygon offsetting library that Debian ships (Clipper, from
// libpolyclipping-dev), in one run and on the same input: one inward and one outward offset of
// 2,000 glyph-like contours with holes (4,000 rings), and the pocket clearing (successive
// offsets to exhaustion) of 200 of them.
//
// Clipper is used at its best: integer coordinates at 10 nm, round joins whose arc tolerance is
// the kernel's chord tolerance, one offset call per glyph (given all rings at once it unions
// them, which costs it much more and which the kernel, region by region, does not do), and each
// pocket level made by offsetting the glyph's original outline by k x step (re-offsetting its own
// flattened output would add vertices level after level). The kernel offsets region by region
// and each pocket level from the previous one, as the toolpath entries do.
//
// Each case runs several rounds and reports the medians of both times and of their ratio
// (ours / theirs, below 1: the kernel is faster), the ring counts and the enclosed areas of both
// results (arcs flattened at the same tolerance) with their difference.
#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "clipper_support.h"
#include "kxhatch.h"
#include "kxoffsets.h"
#include "pathra98engine.h"

namespace {

using namespace clipperbench;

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

// The figures of one round.
struct Round {
  double ours = 0.0, theirs = 0.0;
  double areaOurs = 0.0, areaTheirs = 0.0;
  int ringsOurs = 0, ringsTheirs = 0;
};

void Report(benchmark::State& state, const std::vector<Round>& rounds) {
  std::vector<double> ours, theirs;
  for (const Round& r : rounds) {
    ours.push_back(r.ours);
    theirs.push_back(r.theirs);
  }
  const Round& last = rounds.back();
  PutTimes(state.counters, ours, theirs);
  state.counters["rings_ours"] = last.ringsOurs;
  state.counters["rings_theirs"] = last.ringsTheirs;
  state.counters["area_ours"] = last.areaOurs;
  state.counters["area_theirs"] = last.areaTheirs;
  const double areaDiff = last.areaTheirs != 0.0 ? 100.0 * (last.areaOurs - last.areaTheirs) / last.areaTheirs : 0.0;
  state.counters["area_diff_pct"] = areaDiff;
  // The results agree when the areas are within 0.01 % and the ring counts within 0.1 % (the
  // last pocket levels may keep or lose a sliver on either side of the tolerances).
  const bool agree = std::fabs(areaDiff) <= 0.01 && std::abs(last.ringsOurs - last.ringsTheirs) <= last.ringsTheirs / 1000;
  state.counters["agree"] = agree ? 1 : 0;
}

// One offset of every glyph by Clipper, glyph by glyph.
void ClipperEach(const std::vector<ClipperLib::Paths>& glyphs, double d, Round* round) {
  ClipperLib::ClipperOffset co;
  co.ArcTolerance = kTolerance * kScale;
  ClipperLib::Paths out;
  std::vector<ClipperLib::Paths> results(glyphs.size());
  const double t0 = Clock::now();
  for (size_t i = 0; i < glyphs.size(); ++i) {
    co.Clear();
    co.AddPaths(glyphs[i], ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    co.Execute(results[i], d * kScale);
  }
  round->theirs = Seconds(t0);
  for (const ClipperLib::Paths& r : results) {
    round->areaTheirs += std::fabs(PathsArea(r));
    round->ringsTheirs += static_cast<int>(r.size());
  }
}

// One offset of every glyph by the kernel (`ours` fills the result from the input, which it
// may consume) and by Clipper (by d, negative inwards), round after round.
void OffsetCase(benchmark::State& state, double d, void (*ours)(T_stContour* input, T_stContour* result)) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<Round> rounds;
    for (int k = 0; k < kRounds; ++k) {
      Round round;
      T_stContour input, result;
      contour_init(&input);
      contour_init(&result);
      Glyphs(&input, count);
      const std::vector<ClipperLib::Paths> glyphs = ToGlyphPaths(&input);
      const double t0 = Clock::now();
      ours(&input, &result);
      round.ours = Seconds(t0);
      round.areaOurs = std::fabs(TreeArea(&result));
      round.ringsOurs = contour_tree_count(&result);
      ClipperEach(glyphs, d, &round);
      rounds.push_back(round);
      contour_free_descendants(&result);
      contour_free_descendants(&input);
      crossing_clear(kx_crossings());
    }
    Report(state, rounds);
  }
}

// One inward offset of every glyph: the regions shrink, the holes grow.
void BM_OffsetInward(benchmark::State& state) {
  OffsetCase(state, -1.0, [](T_stContour* input, T_stContour* result) {
    T_stContour aside;
    contour_init(&aside);
    kx_offset_tree(nullptr, input, result, &aside, 1.0, 0, 1);
    contour_free_descendants(&aside);
  });
}
BENCHMARK(BM_OffsetInward)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One outward offset of every glyph: the outlines grow, the holes shrink (the kernel offsets the
// glyphs as islands of a frame around them all).
void BM_OffsetOutward(benchmark::State& state) {
  OffsetCase(state, 1.0, [](T_stContour* input, T_stContour* result) {
    double box[4];
    pocket_offset_once(input, 1.0, box, result);
  });
}
BENCHMARK(BM_OffsetOutward)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Successive inward offsets of every glyph until nothing is left; the rings of every level.
void BM_PocketClearing(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const double d = 0.5;
  for (auto _ : state) {
    std::vector<Round> rounds;
    for (int k = 0; k < kRounds; ++k) {
      Round round;
      T_stContour input;
      contour_init(&input);
      Glyphs(&input, count);
      const std::vector<ClipperLib::Paths> glyphs = ToGlyphPaths(&input);

      // The kernel, glyph by glyph as the toolpath entries go region by region: each level from
      // the previous one; the areas are measured outside the time.
      while (input.child) {
        T_stContour level;
        contour_init(&level);
        contour_set_only_child(input.child, &level);
        while (level.child) {
          T_stContour next, aside;
          contour_init(&next);
          contour_init(&aside);
          const double t0 = Clock::now();
          kx_offset_tree(nullptr, &level, &next, &aside, d, 0, 1);
          contour_free_descendants(&level);
          contour_free_descendants(&aside);
          crossing_clear(kx_crossings());
          round.ours += Seconds(t0);
          round.areaOurs += TreeArea(&next);
          round.ringsOurs += contour_tree_count(&next);
          contour_take_over(&next, &level);
        }
      }

      // Clipper: level k of a glyph is its outline offset by k x step, until nothing is left.
      std::vector<std::vector<ClipperLib::Paths>> levels(glyphs.size());
      ClipperLib::ClipperOffset co;
      co.ArcTolerance = kTolerance * kScale;
      const double t0 = Clock::now();
      for (size_t i = 0; i < glyphs.size(); ++i) {
        co.Clear();
        co.AddPaths(glyphs[i], ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        for (int j = 1;; ++j) {
          ClipperLib::Paths out;
          co.Execute(out, -j * d * kScale);
          if (out.empty()) break;
          levels[i].push_back(std::move(out));
        }
      }
      round.theirs = Seconds(t0);
      for (const auto& glyph : levels)
        for (const ClipperLib::Paths& p : glyph) {
          round.areaTheirs += PathsArea(p);
          round.ringsTheirs += static_cast<int>(p.size());
        }
      rounds.push_back(round);
    }
    Report(state, rounds);
  }
}
BENCHMARK(BM_PocketClearing)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
