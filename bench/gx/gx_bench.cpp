// Distance queries and 4x4 point transforms over 10 million random queries each, so that later
// changes to the maths library can be compared.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "gx.h"
#include "gxdist.h"

namespace {

constexpr int kQueries = 10'000'000;
constexpr int kPool = 1 << 16;  // random points reused cyclically, to keep the data in cache

const std::vector<GxVector3>& Points() {
  static const std::vector<GxVector3> pts = [] {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(-10, 10);
    std::vector<GxVector3> v(kPool);
    for (GxVector3& p : v) p = GxVector3(u(rng), u(rng), u(rng));
    return v;
  }();
  return pts;
}

inline const GxVector3& P(int i) { return Points()[static_cast<size_t>(i) & (kPool - 1)]; }

void BM_PointSegment(benchmark::State& state) {
  Points();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kQueries; ++i) {
      double d2;
      GxDist2MinPtSeg(P(i), P(i + 1), P(i + 2), d2, nullptr, nullptr);
      sum += d2;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_PointTriangle(benchmark::State& state) {
  Points();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kQueries; ++i) {
      double d2;
      GxDist2MinPtTri(P(i), P(i + 1), P(i + 2), P(i + 3), d2, nullptr, nullptr);
      sum += d2;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_SegmentSegment(benchmark::State& state) {
  Points();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kQueries; ++i) {
      double d2;
      GxDist2MinSegSeg(P(i), P(i + 1), P(i + 2), P(i + 3), d2, nullptr, nullptr);
      sum += d2;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_Transform4x4(benchmark::State& state) {
  Points();
  const GxMatrix4x4 m = GxMatrix4x4::Scale(1.5, 0.5, 2) * GxMatrix4x4::Rotate(0.7, GxVector3(1, 2, 3)) *
                        GxMatrix4x4::Translate(4, -2, 1);
  for (auto _ : state) {
    GxVector3 acc(0, 0, 0);
    for (int i = 0; i < kQueries; ++i) acc += m.Transform(P(i));
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

}  // namespace

BENCHMARK(BM_PointSegment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointTriangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentSegment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transform4x4)->Unit(benchmark::kMillisecond);
