// Medial axis of many pockets against Boost.Polygon's Voronoi diagram of segments, side by side:
// a bounding square with 2,000 glyph-like holes (12 to 41 corners each, about 53,000 segments),
// on integer coordinates (Boost.Polygon's input) given to both as the same segments. Our timing
// covers Compute and Delete on fresh meshes (registration, neighbourhoods, every pocket's own
// diagram, the joins and the clearances); Boost's covers construct_voronoi. At the end the ratio
// Boost time / our time is printed (above 1: we are faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "vor/mxalgvor.h"

#ifdef QV_HAVE_BOOST_POLYGON
#include <boost/polygon/segment_data.hpp>
#include <boost/polygon/voronoi.hpp>
#endif

namespace {
struct Pt {
  long x, y;
};
// Contours in integer units (1 unit = 0.001): the bounding square clockwise, the holes
// counter-clockwise.
std::vector<std::vector<Pt>> artwork(int holes) {
  std::mt19937 g(11);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  const int cols = int(std::ceil(std::sqrt(double(holes))));
  const long side = long(cols * 20 + 10) * 1000;
  std::vector<std::vector<Pt>> cs = {{{0, 0}, {0, side}, {side, side}, {side, 0}}};
  for (int k = 0; k < holes; ++k) {
    const int n = 12 + k % 30;
    const double cx = 15 + (k % cols) * 20, cy = 15 + (k / cols) * 20;
    std::vector<Pt> c;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n, r = 6 * (1 + jitter(g));
      c.push_back({std::lround((cx + r * std::cos(a)) * 1000), std::lround((cy + r * std::sin(a)) * 1000)});
    }
    cs.push_back(c);
  }
  return cs;
}

const std::vector<std::vector<Pt>>& input() {
  static const std::vector<std::vector<Pt>> cs = artwork(2000);
  return cs;
}

double bestMx = 0, bestBoost = 0;
void keep(double& best, double t) {
  if (best == 0 || t < best) best = t;
}

void BM_MedialAxis_Mx(benchmark::State& st) {
  const auto& cs = input();
  for (auto _ : st) {
    st.PauseTiming();
    std::vector<MxPstMesh*> ms;
    for (const auto& c : cs) {
      MxPstMesh* m = MxPstMesh::CreateMesh();
      std::vector<MxPstMesh::vertex*> v;
      for (const Pt& p : c) v.push_back(m->AddVertex(GxVector3(p.x * 1e-3, p.y * 1e-3, 0)));
      for (size_t i = 0; i < v.size(); ++i) {
        MxPstMesh::vertex* e[2] = {v[i], v[(i + 1) % v.size()]};
        m->AddEdge(e, 0);
      }
      ms.push_back(m);
    }
    st.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    MxAlgVor vor;
    if (!vor.Compute(nullptr, ms.data(), long(ms.size()))) st.SkipWithError("Compute failed");
    vor.Delete(ms.data(), long(ms.size()));
    keep(bestMx, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    st.PauseTiming();
    for (MxPstMesh* m : ms) MxPstMesh::DestroyMesh(m);
    st.ResumeTiming();
  }
}
BENCHMARK(BM_MedialAxis_Mx)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef QV_HAVE_BOOST_POLYGON
void BM_MedialAxis_BoostPolygon(benchmark::State& st) {
  using Seg = boost::polygon::segment_data<int>;
  using P = boost::polygon::point_data<int>;
  std::vector<Seg> segs;
  for (const auto& c : input())
    for (size_t i = 0; i < c.size(); ++i) {
      const Pt& a = c[i];
      const Pt& b = c[(i + 1) % c.size()];
      segs.push_back(Seg(P(int(a.x), int(a.y)), P(int(b.x), int(b.y))));
    }
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    boost::polygon::voronoi_diagram<double> vd;
    boost::polygon::construct_voronoi(segs.begin(), segs.end(), &vd);
    benchmark::DoNotOptimize(vd.num_edges());
    keep(bestBoost, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}
BENCHMARK(BM_MedialAxis_BoostPolygon)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (bestMx > 0 && bestBoost > 0)
    std::printf("\nBoost.Polygon time / Mx time (above 1: Mx is faster): %.3f (%.1f ms / %.1f ms)\n",
                bestBoost / bestMx, bestBoost * 1e3, bestMx * 1e3);
  return 0;
}
