// Mesh library speed against Debian's admesh library, side by side in one run:
//   - writing a 1,000,000-triangle mesh as binary and text STL;
//   - reading STL into a merged, indexed mesh: ours merges corners into shared vertices while it
//     reads; admesh reads a triangle soup, then connects it (exact edge matching, the step its
//     vertex sharing needs) and shares the vertices. Binary files with the triangles in mesh order
//     and the same triangles shuffled, and the text file. The binary read+merge pairs are also
//     timed round by round, alternating the two libraries, for medians under a varying load;
//   - merging the 3,000,000 corners of the triangle soup into shared vertices;
//   - 1,000,000 vertical ray casts against a 100,000-triangle relief.
// At the end the ratios of the medians, our time / admesh time, are printed (below 1: we are faster),
// with the vertex and facet counts of both.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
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

// The binary file with its records in a random order (fixed seed).
void shuffleRecords(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), {});
  const size_t n = (b.size() - 84) / 50;
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = uint32_t(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(4242));
  std::string out = b.substr(0, 84);
  out.resize(b.size());
  for (size_t i = 0; i < n; ++i) std::memcpy(&out[84 + 50 * i], &b[84 + 50 * size_t(order[i])], 50);
  std::ofstream(to, std::ios::binary) << out;
}

struct Files {
  std::string dir, binary, shuffled, text, ourBinary, ourText;
  MxPstMesh* big = nullptr;
  Files() {
    char tmpl[] = "/tmp/mxbenchXXXXXX";
    dir = mkdtemp(tmpl);
    binary = dir + "/big_bin.stl";
    shuffled = dir + "/big_shuffled.stl";
    text = dir + "/big_txt.stl";
    ourBinary = dir + "/out_bin.stl";
    ourText = dir + "/out_txt.stl";
    big = relief(1000, 500);  // 1,000,000 triangles
    MxWriteStl(*big, binary.c_str(), true, nullptr, nullptr);
    MxWriteStl(*big, text.c_str(), false, nullptr, nullptr);
    shuffleRecords(binary, shuffled);
  }
  ~Files() {
    for (const std::string& f : {binary, shuffled, text, ourBinary, ourText}) std::remove(f.c_str());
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

// Our read into a merged mesh: vertices, faces; the seconds it took.
struct Counts {
  long vertices = 0, facets = 0;
  double cpu = 0;  // processor seconds of the read
};
// Processor time of this process, seconds: on a loaded machine it shows what the wall clock
// hides (time spent waiting for a core).
double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double readMx(const std::string& path, Counts& c) {
  MxPstMesh* m = MxPstMesh::CreateMesh();
  const double c0 = cpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  MxReadStl(*m, path.c_str(), nullptr, nullptr);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  c = {m->GetNbVertex(), m->GetNbFace()};
  c.cpu = cpuSeconds() - c0;
  MxPstMesh::DestroyMesh(m);
  return s;
}
void readBench(benchmark::State& st, const std::string& path) {
  for (auto _ : st) {
    Counts c;
    st.SetIterationTime(readMx(path, c));
    if (c.facets != 1000000) st.SkipWithError("wrong face count");
  }
}
void BM_ReadBinary_Mx(benchmark::State& st) { readBench(st, files().binary); }
void BM_ReadShuffled_Mx(benchmark::State& st) { readBench(st, files().shuffled); }
void BM_ReadText_Mx(benchmark::State& st) { readBench(st, files().text); }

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
// admesh's way to a merged, indexed mesh at its best settings: read, connect the facets by
// exact edge matching (which also drops facets with two equal corners), share the vertices.
// Nothing else (no nearby matching, hole filling or normal repair). The seconds it took.
double readAdmeshMerged(const std::string& path, bool merge, Counts& c) {
  stl_file stl{};
  const double c0 = cpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  stl_open(&stl, const_cast<char*>(path.c_str()));
  if (merge) {
    stl_check_facets_exact(&stl);
    stl_generate_shared_vertices(&stl);
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  c = {merge ? long(stl.stats.shared_vertices) : 0, long(stl.stats.number_of_facets), cpuSeconds() - c0};
  stl_close(&stl);
  return s;
}
void readAdmesh(benchmark::State& st, const std::string& path, bool merge) {
  for (auto _ : st) {
    Counts c;
    st.SetIterationTime(readAdmeshMerged(path, merge, c));
    if (c.facets != 1000000) st.SkipWithError("wrong facet count");
  }
}
void BM_ReadBinaryOnly_Admesh(benchmark::State& st) { readAdmesh(st, files().binary, false); }
void BM_ReadBinary_Admesh(benchmark::State& st) { readAdmesh(st, files().binary, true); }
void BM_ReadShuffled_Admesh(benchmark::State& st) { readAdmesh(st, files().shuffled, true); }
void BM_ReadText_Admesh(benchmark::State& st) { readAdmesh(st, files().text, true); }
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

// Collects each benchmark's median real time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        times[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
}  // namespace

constexpr int kReps = 5;
#define QV_BENCH(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kReps)
QV_BENCH(BM_WriteBinary_Mx);
QV_BENCH(BM_WriteText_Mx);
QV_BENCH(BM_ReadBinary_Mx)->UseManualTime();
QV_BENCH(BM_ReadShuffled_Mx)->UseManualTime();
QV_BENCH(BM_ReadText_Mx)->UseManualTime();
QV_BENCH(BM_Merge_Mx);
BENCHMARK(BM_RayCast1M_Mx)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
#ifdef QV_HAVE_ADMESH
QV_BENCH(BM_WriteBinary_Admesh);
QV_BENCH(BM_WriteText_Admesh);
QV_BENCH(BM_ReadBinaryOnly_Admesh)->UseManualTime();
QV_BENCH(BM_ReadBinary_Admesh)->UseManualTime();
QV_BENCH(BM_ReadShuffled_Admesh)->UseManualTime();
QV_BENCH(BM_ReadText_Admesh)->UseManualTime();
QV_BENCH(BM_Merge_Admesh);
#endif

int main(int argc, char** argv) {
  // --rounds=N: rounds of the alternating read+merge comparison (0 skips it).
  int rounds = 5;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = std::atoi(argv[i] + 9);
      for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
      --argc;
      --i;
    }
  benchmark::Initialize(&argc, argv);
  RatioReporter rep;
  files();
  soup();
  benchmark::RunSpecifiedBenchmarks(&rep);
  const std::pair<const char*, const char*> pairs[] = {
      {"BM_WriteBinary_Mx", "BM_WriteBinary_Admesh"}, {"BM_WriteText_Mx", "BM_WriteText_Admesh"},
      {"BM_ReadBinary_Mx", "BM_ReadBinary_Admesh"},   {"BM_ReadShuffled_Mx", "BM_ReadShuffled_Admesh"},
      {"BM_ReadText_Mx", "BM_ReadText_Admesh"},       {"BM_Merge_Mx", "BM_Merge_Admesh"}};
  std::printf("\nMx time / admesh time, medians of %d (below 1: Mx is faster; reads are read+merge on both sides)\n",
              kReps);
  for (const auto& [ours, theirs] : pairs) {
    auto o = rep.times.find(ours);
    auto t = rep.times.find(theirs);
    if (t != rep.times.end() && o != rep.times.end())
      std::printf("  %-22s %8.1f ms  vs %-26s %8.1f ms  %6.2f\n", ours, o->second, theirs, t->second,
                  o->second / t->second);
  }
#ifdef QV_HAVE_ADMESH
  // Read+merge of the binary files, ours and admesh's alternating round by round.
  if (rounds > 0) {
    std::printf("\nRead+merge, alternating, %d rounds (median ms; ratio Mx / admesh: of the medians, and the "
                "median of the per-round ratios)\n",
                rounds);
    for (const auto& [name, path] : {std::pair<const char*, std::string>{"ordered", files().binary},
                                     std::pair<const char*, std::string>{"shuffled", files().shuffled}}) {
      std::vector<double> ours, theirs, ratio, oursCpu, theirsCpu;
      Counts co, ct;
      for (int r = 0; r < rounds; ++r) {
        ours.push_back(readMx(path, co));
        theirs.push_back(readAdmeshMerged(path, true, ct));
        ratio.push_back(ours.back() / theirs.back());
        oursCpu.push_back(co.cpu);
        theirsCpu.push_back(ct.cpu);
      }
      std::printf("  %-9s Mx %7.1f ms  admesh %7.1f ms  ratio %5.2f  per-round %5.2f   processor time: Mx %7.1f ms  "
                  "admesh %7.1f ms  ratio %5.2f\n",
                  name, 1e3 * median(ours), 1e3 * median(theirs), median(ours) / median(theirs), median(ratio),
                  1e3 * median(oursCpu), 1e3 * median(theirsCpu), median(oursCpu) / median(theirsCpu));
      std::printf("            counts: Mx %ld vertices %ld faces, admesh %ld shared vertices %ld facets%s\n",
                  co.vertices, co.facets, ct.vertices, ct.facets,
                  co.vertices == ct.vertices && co.facets == ct.facets ? " (equal)" : " (DIFFER)");
    }
  }
#endif
  benchmark::Shutdown();
  return 0;
}
