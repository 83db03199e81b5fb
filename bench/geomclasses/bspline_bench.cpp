// B-spline evaluation and flattening, which run for every curve the suite draws or machines:
// 10,000 cubic curves of 20 poles flattened to a chord tolerance of 1e-5 m, and 10 million
// evaluations (point and tangent by de Boor; points through the cached evaluator). The
// comparison with OpenCASCADE is bspline_anchor_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "geomclasses/bsplinec.h"
#include "geomclasses/listpt3d.h"

namespace {
constexpr int kCurves = 10000;
constexpr int kPoles = 20;
constexpr double kChord = 1e-5;

// Curves of a few centimetres, like engraved lettering, with varied weights.
std::vector<CBSplineC> MakeCurves() {
  uint32_t s = 12345;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  };
  std::vector<double> knots;
  for (int i = 0; i < 4; ++i) knots.push_back(0);
  for (int i = 1; i < kPoles - 3; ++i) knots.push_back(i);
  for (int i = 0; i < 4; ++i) knots.push_back(kPoles - 3);
  std::vector<CBSplineC> curves;
  curves.reserve(kCurves);
  std::vector<CVect4D> poles(kPoles);
  for (int c = 0; c < kCurves; ++c) {
    for (int i = 0; i < kPoles; ++i) {
      const double w = 0.8 + 0.4 * next();
      poles[i] = CVect4D((0.002 * i + 0.001 * next()) * w, 0.01 * next() * w, 0.0, w);
    }
    curves.emplace_back(3, 0, kPoles, poles.data(), knots.data());
  }
  return curves;
}

const std::vector<CBSplineC>& Curves() {
  static const std::vector<CBSplineC> curves = MakeCurves();
  return curves;
}

void BM_FlattenToPolyline(benchmark::State& state) {
  const std::vector<CBSplineC>& curves = Curves();
  long long points = 0;
  for (auto _ : state) {
    points = 0;
    for (const CBSplineC& c : curves) {
      CBSplineC poly(c);
      poly.ToPolyline(kChord, 1e100);
      points += poly.GetNbPoles();
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_FlattenToPolyline)->Unit(benchmark::kMillisecond);

void BM_FlattenToPointLists(benchmark::State& state) {
  const std::vector<CBSplineC>& curves = Curves();
  for (auto _ : state) {
    for (const CBSplineC& c : curves) {
      CListListPt3D lists;
      c.ToPointLists(&lists, kChord, 1e100);
      benchmark::DoNotOptimize(lists.GetSize());
    }
  }
}
BENCHMARK(BM_FlattenToPointLists)->Unit(benchmark::kMillisecond);

void BM_Evaluate10M(benchmark::State& state) {
  const std::vector<CBSplineC>& curves = Curves();
  constexpr int kPerCurve = 1000;  // 10,000 curves x 1000 parameters
  const double end = kPoles - 3;
  for (auto _ : state) {
    double sum = 0;
    for (const CBSplineC& c : curves)
      for (int i = 0; i < kPerCurve; ++i) {
        CVect4D p;
        CVect3D t;
        c.Evaluate(end * i / kPerCurve, &p, &t);
        sum += p.x + t.y;
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Evaluate10M)->Unit(benchmark::kMillisecond);

void BM_EvaluatorPoint10M(benchmark::State& state) {
  const std::vector<CBSplineC>& curves = Curves();
  constexpr int kPerCurve = 1000;
  const double end = kPoles - 3;
  for (auto _ : state) {
    double sum = 0;
    for (const CBSplineC& c : curves) {
      CBSplineEvaluator e(c);
      for (int i = 0; i < kPerCurve; ++i) sum += e.Point(end * i / kPerCurve).x;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EvaluatorPoint10M)->Unit(benchmark::kMillisecond);
}  // namespace
