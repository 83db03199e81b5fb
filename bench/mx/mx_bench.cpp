// Mesh library speed against Debian's admesh library, side by side in one run:
//   - writing a 1,000,000-triangle mesh as binary and text STL;
//   - reading those files (ours merges corners into shared vertices while it reads; admesh's
//     reader keeps a triangle soup, so its read is also timed followed by its own exact merge);
//   - merging the 3,000,000 corners of the triangle soup into shared vertices;
//   - 1,000,000 vertical ray casts against a 100,000-triangle relief.
// At the end the ratios admesh time / our time are printed (above 1: we are faster).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "alg/mxalghelpermeshbuilder.h"
#include "alg/mxalgrayfire.h"
#include "alg/mxstl.h"
#include "mxcache.h"
#include "mxpstmesh.h"

#ifdef QV_HAVE_ADMESH
extern "C" {
#include <admesh/stl.h>
}
#endif

namespace {
// A relief of nx * ny cells, two triangles each.
MxPstMesh* relief(int nx, int ny) {
  MxPstMesh* m = MxPstMesh::CreateMesh();
  std::vector<MxPstMesh::vertex*> v(size_t(nx + 1) * size_t(ny + 1));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      v[size_t(j) * size_t(nx + 1) + size_t(i)] =
          m->AddVertex(GxVector3(i * 0.1, j * 0.1, std::sin(i * 0.05) * std::cos(j * 0.07)));
  auto at = [&](int i, int j) { return v[size_t(j) * size_t(nx + 1) + size_t(i)]; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      MxPstMesh::vertex* a[3] = {at(i, j), at(i + 1, j), at(i + 1, j + 1)};
      MxPstMesh::vertex* b[3] = {at(i, j), at(i + 1, j + 1), at(i, j + 1)};
      m->AddFace(a, 0);
      m->AddFace(b, 0);
    }
  return m;
}

struct Files {
  std::string dir, binary, text, ourBinary, ourText;
  MxPstMesh* big = nullptr;
  Files() {
    char tmpl[] = "/tmp/mxbenchXXXXXX";
    dir = mkdtemp(tmpl);
    binary = dir + "/big_bin.stl";
    text = dir + "/big_txt.stl";
    ourBinary = dir + "/out_bin.stl";
    ourText = dir + "/out_txt.stl";
    big = relief(1000, 500);  // 1,000,000 triangles
    MxWriteStl(*big, binary.c_str(), true, nullptr, nullptr);
    MxWriteStl(*big, text.c_str(), false, nullptr, nullptr);
  }
  ~Files() {
    for (const std::string& f : {binary, text, ourBinary, ourText}) std::remove(f.c_str());
    rmdir(dir.c_str());
    MxPstMesh::DestroyMesh(big);
  }
};
Files& files() {
  static Files f;
  return f;
}

// ---------------------------------------------------------------- writing

void BM_WriteBinary_Mx(benchmark::State& st) {
  Files& f = files();
  for (auto _ : st) benchmark::DoNotOptimize(MxWriteStl(*f.big, f.ourBinary.c_str(), true, nullptr, nullptr));
}
void BM_WriteText_Mx(benchmark::State& st) {
  Files& f = files();
  for (auto _ : st) benchmark::DoNotOptimize(MxWriteStl(*f.big, f.ourText.c_str(), false, nullptr, nullptr));
}

// ---------------------------------------------------------------- reading (with merging)

void BM_ReadBinary_Mx(benchmark::State& st) {
  Files& f = files();
  for (auto _ : st) {
    MxPstMesh* m = MxPstMesh::CreateMesh();
    benchmark::DoNotOptimize(MxReadStl(*m, f.binary.c_str(), nullptr, nullptr));
    st.PauseTiming();
    if (m->GetNbFace() != 1000000) st.SkipWithError("wrong face count");
    MxPstMesh::DestroyMesh(m);
    st.ResumeTiming();
  }
}
void BM_ReadText_Mx(benchmark::State& st) {
  Files& f = files();
  for (auto _ : st) {
    MxPstMesh* m = MxPstMesh::CreateMesh();
    benchmark::DoNotOptimize(MxReadStl(*m, f.text.c_str(), nullptr, nullptr));
    st.PauseTiming();
    if (m->GetNbFace() != 1000000) st.SkipWithError("wrong face count");
    MxPstMesh::DestroyMesh(m);
    st.ResumeTiming();
  }
}

// ---------------------------------------------------------------- merging a triangle soup

std::vector<GxVector3>& soup() {
  static std::vector<GxVector3> corners = [] {
    std::vector<GxVector3> c;
    c.reserve(3000000);
    for (auto it = files().big->GetIterFace(); !it.End(); ++it)
      for (int k = 0; k < 3; ++k) {
        const GxVector3& p = (*it)->v[k]->coo;
        c.emplace_back(double(float(p[0])), double(float(p[1])), double(float(p[2])));
      }
    return c;
  }();
  return corners;
}

void BM_Merge_Mx(benchmark::State& st) {
  const std::vector<GxVector3>& c = soup();  // built before the timing starts
  for (auto _ : st) {
    st.PauseTiming();
    MxPstMesh* m = MxPstMesh::CreateMesh();
    st.ResumeTiming();
    {
      // As the STL reader fills: sizes reserved from the triangle count (about half as many
      // vertices), the corners of the triangle six ahead announced.
      MxAlgHelperMeshBuilder b(*m);
      b.Reserve(long(c.size() / 6), long(c.size() / 3));
      for (size_t i = 0; i < c.size(); i += 3) {
        if (i + 18 < c.size())
          for (size_t k = i + 18; k < i + 21; ++k) b.PrefetchVertex(c[k]);
        MxPstMesh::vertex* a = b.FindOrCreateVertex(c[i]);
        MxPstMesh::vertex* v = b.FindOrCreateVertex(c[i + 1]);
        b.FindOrCreateFace(a, v, b.FindOrCreateVertex(c[i + 2]), 0);
      }
    }
    st.PauseTiming();
    if (m->GetNbVertex() != 501 * 1001) st.SkipWithError("wrong vertex count");
    MxPstMesh::DestroyMesh(m);
    st.ResumeTiming();
  }
}

// ---------------------------------------------------------------- ray casts

void BM_RayCast1M_Mx(benchmark::State& st) {
  MxPstMesh* m = relief(250, 200);  // 100,000 triangles, 25 x 20
  // The renderer's setting for long ray-casting runs: deep trees kept for the whole run.
  MxCacheMgr scope(10, 20);
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  std::vector<MxAlgRayFire::Ray> rays(1000000);
  for (auto& r : rays) r = {GxVector3(next() * 25.0, next() * 20.0, 10.0), GxVector3(0, 0, -1)};
  MxAlgRayFire rf;
  long hits = 0;
  for (auto _ : st) {
    hits = 0;
    for (const auto& r : rays) {
      MxAlgRayFire::Solution sol;
      rf.Compute(*m, r, sol);
      hits += sol.found;
    }
  }
  st.counters["hits"] = double(hits);
  st.counters["rays/s"] = benchmark::Counter(1000000.0, benchmark::Counter::kIsIterationInvariantRate);
  MxPstMesh::DestroyMesh(m);
}

#ifdef QV_HAVE_ADMESH
void BM_WriteBinary_Admesh(benchmark::State& st) {
  Files& f = files();
  stl_file stl{};
  stl_open(&stl, const_cast<char*>(f.binary.c_str()));
  for (auto _ : st) stl_write_binary(&stl, f.ourBinary.c_str(), "bench");
  stl_close(&stl);
}
void BM_WriteText_Admesh(benchmark::State& st) {
  Files& f = files();
  stl_file stl{};
  stl_open(&stl, const_cast<char*>(f.binary.c_str()));
  for (auto _ : st) stl_write_ascii(&stl, f.ourText.c_str(), "bench");
  stl_close(&stl);
}
void readAdmesh(benchmark::State& st, const std::string& path, bool merge) {
  for (auto _ : st) {
    stl_file stl{};
    stl_open(&stl, const_cast<char*>(path.c_str()));
    if (merge) {
      stl_check_facets_exact(&stl);
      stl_generate_shared_vertices(&stl);
    }
    st.PauseTiming();
    if (stl.stats.number_of_facets != 1000000) st.SkipWithError("wrong facet count");
    stl_close(&stl);
    st.ResumeTiming();
  }
}
void BM_ReadBinary_Admesh(benchmark::State& st) { readAdmesh(st, files().binary, false); }
void BM_ReadBinaryMerge_Admesh(benchmark::State& st) { readAdmesh(st, files().binary, true); }
void BM_ReadText_Admesh(benchmark::State& st) { readAdmesh(st, files().text, false); }
void BM_ReadTextMerge_Admesh(benchmark::State& st) { readAdmesh(st, files().text, true); }
void BM_Merge_Admesh(benchmark::State& st) {
  Files& f = files();
  for (auto _ : st) {
    st.PauseTiming();
    stl_file stl{};
    stl_open(&stl, const_cast<char*>(f.binary.c_str()));
    st.ResumeTiming();
    stl_check_facets_exact(&stl);
    stl_generate_shared_vertices(&stl);
    st.PauseTiming();
    stl_close(&stl);
    st.ResumeTiming();
  }
}
#endif

// Collects each benchmark's real time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};
}  // namespace

BENCHMARK(BM_WriteBinary_Mx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteText_Mx)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadBinary_Mx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadText_Mx)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Merge_Mx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RayCast1M_Mx)->Unit(benchmark::kMillisecond)->Iterations(2);
#ifdef QV_HAVE_ADMESH
BENCHMARK(BM_WriteBinary_Admesh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteText_Admesh)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadBinary_Admesh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadBinaryMerge_Admesh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadText_Admesh)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadTextMerge_Admesh)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Merge_Admesh)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter rep;
  files();
  soup();
  benchmark::RunSpecifiedBenchmarks(&rep);
  const std::pair<const char*, const char*> pairs[] = {
      {"BM_WriteBinary_Admesh", "BM_WriteBinary_Mx"},   {"BM_WriteText_Admesh", "BM_WriteText_Mx"},
      {"BM_ReadBinary_Admesh", "BM_ReadBinary_Mx"},     {"BM_ReadBinaryMerge_Admesh", "BM_ReadBinary_Mx"},
      {"BM_ReadText_Admesh", "BM_ReadText_Mx"},         {"BM_ReadTextMerge_Admesh", "BM_ReadText_Mx"},
      {"BM_Merge_Admesh", "BM_Merge_Mx"}};
  std::printf("\nadmesh time / Mx time (above 1: Mx is faster)\n");
  for (const auto& [theirs, ours] : pairs) {
    auto t = rep.times.find(std::string(theirs) + "/iterations:" + (std::string(theirs).find("Text") != std::string::npos ? "2" : "3"));
    auto o = rep.times.find(std::string(ours) + "/iterations:" + (std::string(ours).find("Text") != std::string::npos ? "2" : "3"));
    if (t != rep.times.end() && o != rep.times.end())
      std::printf("  %-28s vs %-20s %6.2f\n", theirs, ours, t->second / o->second);
  }
  benchmark::Shutdown();
  return 0;
}
