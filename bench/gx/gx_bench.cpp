// Distance queries of the maths library against the textbook closed forms, side by side in one
// run, plus the 4x4 point transform.
//
// The anchors below are the usual closed forms for the closest point on a segment, on a triangle
// (by its vertex, edge and face regions) and between two segments, written inline the way a user
// would write them for speed. Both sides answer the same queries from the same random points and
// both produce a squared distance from a closest point, so they do the same work.
//
// main() first checks the point-triangle distance against a brute-force minimum over the three
// edges and the interior on a million random queries, compares our squared distances with the
// anchors' (largest absolute and relative difference), then times ours and the anchor in short
// alternating runs (thread CPU time), prints the median time of each and the median of the
// per-run ratios ours / anchor (below 1: we are faster), and finally runs the Google Benchmark
// entries. Pin it to one core: taskset -c N GxBench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <string_view>
#include <vector>

#include "gx.h"
#include "gxdist.h"

namespace {

constexpr int kQueries = 1'000'000;
constexpr int kPool = 1 << 15;  // 768 KiB of points: stays in the core's cache

const GxVector3* Pool() {
  static const std::vector<GxVector3> pts = [] {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> u(-10, 10);
    std::vector<GxVector3> v(kPool);
    for (GxVector3& p : v) p = GxVector3(u(rng), u(rng), u(rng));
    return v;
  }();
  return pts.data();
}

// Query i takes its k-th point at i + k (1 + i / kPool): a million distinct tuples from the pool.
struct Points {
  const GxVector3* pool = Pool();
  const GxVector3& operator()(int i, int k) const {
    return pool[static_cast<unsigned>(i + k * (1 + (i >> 15))) & (kPool - 1)];
  }
};

// ---------------------------------------------------------------- textbook closed forms

using V = GxVector3;

inline double Dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V Sub(const V& a, const V& b) { return V(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }
inline V Mad(const V& a, const V& d, double t) { return V(a[0] + d[0] * t, a[1] + d[1] * t, a[2] + d[2] * t); }
inline double Dist2(const V& a, const V& b) {
  const V d = Sub(a, b);
  return Dot(d, d);
}

inline double AnchorPtSeg(const V& p, const V& a, const V& b) {
  const V ab = Sub(b, a);
  const double t = Dot(Sub(p, a), ab);
  if (t <= 0) return Dist2(p, a);
  const double den = Dot(ab, ab);
  if (t >= den) return Dist2(p, b);
  return Dist2(p, Mad(a, ab, t / den));
}

inline double AnchorPtTri(const V& p, const V& a, const V& b, const V& c) {
  const V ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return Dist2(p, a);
  const V bp = Sub(p, b);
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return Dist2(p, b);
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return Dist2(p, Mad(a, ab, d1 / (d1 - d3)));
  const V cp = Sub(p, c);
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return Dist2(p, c);
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return Dist2(p, Mad(a, ac, d2 / (d2 - d6)));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return Dist2(p, Mad(b, Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
  const double den = 1 / (va + vb + vc);
  const double v = vb * den, w = vc * den;
  return Dist2(p, Mad(Mad(a, ab, v), ac, w));
}

inline double Clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

inline double AnchorSegSeg(const V& p1, const V& q1, const V& p2, const V& q2) {
  const V d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  const double a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  constexpr double eps = 1e-22;
  double s, t;
  if (a <= eps && e <= eps) {
    s = t = 0;
  } else if (a <= eps) {
    s = 0;
    t = Clamp01(f / e);
  } else {
    const double c = Dot(d1, r);
    if (e <= eps) {
      t = 0;
      s = Clamp01(-c / a);
    } else {
      const double b = Dot(d1, d2), den = a * e - b * b;
      s = den != 0 ? Clamp01((b * f - c * e) / den) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  return Dist2(Mad(p1, d1, s), Mad(p2, d2, t));
}

// ---------------------------------------------------------------- the query kinds
// Lambdas, not functions: each has its own type, so every loop below is compiled around its query.
// Every one is forced inline into the loops, so that neither side pays a call per query where
// the compiler's size limit would keep the larger bodies out of line.

const auto OursPtSeg = [](const Points& P, int i) __attribute__((always_inline)) {
  double d2;
  GxDist2MinPtSeg(P(i, 0), P(i, 1), P(i, 2), d2);
  return d2;
};
const auto TheirsPtSeg = [](const Points& P, int i) __attribute__((always_inline)) {
  return AnchorPtSeg(P(i, 0), P(i, 1), P(i, 2));
};
const auto OursPtTri = [](const Points& P, int i) __attribute__((always_inline)) {
  double d2;
  GxDist2MinPtTri(P(i, 0), P(i, 1), P(i, 2), P(i, 3), d2);
  return d2;
};
const auto TheirsPtTri = [](const Points& P, int i) __attribute__((always_inline)) {
  return AnchorPtTri(P(i, 0), P(i, 1), P(i, 2), P(i, 3));
};
const auto OursSegSeg = [](const Points& P, int i) __attribute__((always_inline)) {
  double d2;
  GxDist2MinSegSeg(P(i, 0), P(i, 1), P(i, 2), P(i, 3), d2);
  return d2;
};
const auto TheirsSegSeg = [](const Points& P, int i) __attribute__((always_inline)) {
  return AnchorSegSeg(P(i, 0), P(i, 1), P(i, 2), P(i, 3));
};

template <class F>
double Sweep(F f, int begin = 0, int end = kQueries) {
  const Points P;
  double sum = 0;
  for (int i = begin; i < end; ++i) sum += f(P, i);
  return sum;
}

template <class F>
void Run(benchmark::State& state, F f) {
  for (auto _ : state) benchmark::DoNotOptimize(Sweep(f));
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_PointSegment(benchmark::State& s) { Run(s, OursPtSeg); }
void BM_PointSegment_Anchor(benchmark::State& s) { Run(s, TheirsPtSeg); }
void BM_PointTriangle(benchmark::State& s) { Run(s, OursPtTri); }
void BM_PointTriangle_Anchor(benchmark::State& s) { Run(s, TheirsPtTri); }
void BM_SegmentSegment(benchmark::State& s) { Run(s, OursSegSeg); }
void BM_SegmentSegment_Anchor(benchmark::State& s) { Run(s, TheirsSegSeg); }

void BM_Transform4x4(benchmark::State& state) {
  const Points P;
  const GxMatrix4x4 m = GxMatrix4x4::Scale(1.5, 0.5, 2) * GxMatrix4x4::Rotate(0.7, GxVector3(1, 2, 3)) *
                        GxMatrix4x4::Translate(4, -2, 1);
  for (auto _ : state) {
    GxVector3 acc(0, 0, 0);
    for (int i = 0; i < kQueries; ++i) acc += m.Transform(P(i, 0));
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

// ---------------------------------------------------------------- checks and paired timing

// Brute force: the smallest of the three edge distances and, when the foot of p on the plane falls
// inside, the distance to the plane.
double BruteSeg(const V& p, const V& a, const V& b) {
  const V ab = Sub(b, a);
  const double t = Clamp01(Dot(Sub(p, a), ab) / Dot(ab, ab));
  return Dist2(p, Mad(a, ab, t));
}
double BrutePtTri(const V& p, const V& a, const V& b, const V& c) {
  double best = std::min({BruteSeg(p, a, b), BruteSeg(p, b, c), BruteSeg(p, c, a)});
  const V e1 = Sub(b, a), e2 = Sub(c, a), w = Sub(p, a);
  const double a11 = Dot(e1, e1), a12 = Dot(e1, e2), a22 = Dot(e2, e2), b1 = Dot(w, e1), b2 = Dot(w, e2);
  const double det = a11 * a22 - a12 * a12;
  const double u = (a22 * b1 - a12 * b2) / det, v = (a11 * b2 - a12 * b1) / det;
  if (u >= 0 && v >= 0 && u + v <= 1) best = std::min(best, Dist2(p, Mad(Mad(a, e1, u), e2, v)));
  return best;
}

void CheckPointTriangle() {
  const Points P;
  int above = 0, offTriangle = 0;
  double worst = 1;
  for (int i = 0; i < kQueries; ++i) {
    double d2;
    GxVector3 cp;
    GxDist2MinPtTri(P(i, 0), P(i, 1), P(i, 2), P(i, 3), d2, nullptr, &cp);
    const double ref = BrutePtTri(P(i, 0), P(i, 1), P(i, 2), P(i, 3));
    if (d2 > ref * (1 + 1e-9) + 1e-18) ++above;
    if (d2 != Dist2(P(i, 0), cp) || BrutePtTri(cp, P(i, 1), P(i, 2), P(i, 3)) > 1e-18) ++offTriangle;
    worst = std::max(worst, d2 / std::max(ref, 1e-300));
  }
  std::printf("point-triangle against brute force, %d queries: %d above the minimum (worst ratio %.12g), "
              "%d closest points off the triangle or not at the distance\n",
              kQueries, above, worst, offTriangle);
}

// CPU time of this thread: on a shared machine, time spent descheduled does not count.
double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

template <class F, class G>
void Compare(const char* name, F ours, G theirs) {
  const Points P;
  double absDiff = 0, relDiff = 0;
  for (int i = 0; i < kQueries; ++i) {
    const double a = ours(P, i), b = theirs(P, i);
    absDiff = std::max(absDiff, std::fabs(a - b));
    relDiff = std::max(relDiff, std::fabs(a - b) / std::max(std::fabs(b), 1e-300));
  }
  // Short alternating runs (a tenth of the queries each, in turn) so that a run seldom spans a
  // switch to another process of a busy machine; the ratio of each pair is kept.
  constexpr int kRuns = 101, kSlice = kQueries / 10;
  std::vector<double> to, tt, ratio;
  volatile double sink = 0;
  for (int r = 0; r < kRuns; ++r) {
    const int begin = (r % 10) * kSlice;
    auto time = [&](auto f) {
      const double t0 = ThreadSeconds();
      sink = sink + Sweep(f, begin, begin + kSlice);
      return ThreadSeconds() - t0;
    };
    double a, b;
    if (r % 2) {
      a = time(ours);
      b = time(theirs);
    } else {
      b = time(theirs);
      a = time(ours);
    }
    to.push_back(a);
    tt.push_back(b);
    ratio.push_back(a / b);
  }
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  const double mo = median(to), mt = median(tt);
  std::printf("%-16s ours %6.2f ns  anchor %6.2f ns  ours/anchor %.3f (ratio of medians %.3f)  "
              "max |diff| %.3g (relative %.3g)\n",
              name, mo * 1e9 / kSlice, mt * 1e9 / kSlice, median(ratio), mo / mt, absDiff, relDiff);
}

}  // namespace

BENCHMARK(BM_PointSegment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointSegment_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointTriangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointTriangle_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentSegment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentSegment_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transform4x4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // --benchmark_filter alone (no checks, no paired timing): for profiling one entry.
  bool paired = true;
  for (int i = 1; i < argc; ++i) paired = paired && std::string_view(argv[i]).find("--benchmark_filter") != 0;
  if (paired) {
    CheckPointTriangle();
    Compare("point-segment", OursPtSeg, TheirsPtSeg);
    Compare("point-triangle", OursPtTri, TheirsPtTri);
    Compare("segment-segment", OursSegSeg, TheirsSegSeg);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
