// The ISO G-code driver (bin/drv_isocode, loaded by name and entered through ordinal 1) writes a
// job of one toolpath of 1,000,000 moves to a file; the reference writes the same bytes with one
// buffered write, and again with the guarantee the driver's output gives (a file beside it,
// flushed to the disk, renamed over it: whole or not at all). The goal: ours at most 2 times
// theirs. The two outputs are compared byte for byte before anything is timed. The driver's output
// is written by a thread of its own, whose waits for the disk overlap the driver's work; the
// processor time of the driver's runs, all their threads, is printed beside the wall times.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driverapi.h"
#include "job.h"
#include "pathra98/engine/kxvfile.h"
#include "templaterun.h"
#include "win/dynlib.h"
#include "win/installroot.h"

namespace {

constexpr int kMoves = 1000000;

struct Fixture {
  std::string dir, toolpath, machine, base, output, reference;
  std::string bytes;  // what the driver wrote
  HMODULE driver = nullptr;
  CutraUsiExporteFn entry = nullptr;
  bool ready = false;

  Fixture() {
    char tmpl[] = "/tmp/qvdrvbenchXXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    toolpath = dir + "/PATH.KXV";
    machine = dir + "/MAC.MAH";
    base = dir + "/OUT.U";
    output = base + "00";
    reference = dir + "/REF.NC";
    qv::SetInstallRoot(QV_TEST_ROOT);
    if (!WriteToolpath()) return;
    // The toolpath's tool: number 1, first of the used-tool list.
    BdOTool listed = templatetest::MakeTool("Engraver", 1, 1);
    BdOSetListOfUsedTool(1, &listed, 1);
    std::ofstream(machine, std::ios::binary) << "[Principal]\r\nNmax=-9999\r\n";  // one program, numbers wrapping
    driver = LoadLibrary("drv_isocode.dll");
    entry = driver ? reinterpret_cast<CutraUsiExporteFn>(qv::GetOrdinal1(driver)) : nullptr;
    if (!entry || !RunDriver()) return;
    bytes = Contents(output);
    ready = !bytes.empty() && WriteReference() && Same(reference, bytes);
  }
  ~Fixture() {
    if (driver) FreeLibrary(driver);
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }

  // A zigzag of short cuts at one depth, in millimetres.
  bool WriteToolpath() const {
    T_stKxvFile* f = kxv_create(toolpath.c_str());
    if (!f) return false;
    T_stKxvHeader* h = kxv_header(f);
    h->xmin = 0;
    h->xmax = 100;
    h->ymin = 0;
    h->ymax = 100;
    h->zmin = -0.5;
    h->zmax = 0;
    h->flags = 1;  // the header names the tool: position 0 of the used-tool list
    h->toolIndex = 0;
    bool ok = kxv_save_header(f) == 0;
    T_stKxvRecord r{};
    r.type = KXV_START;
    r.v[2] = -0.5;
    ok = ok && kxv_write_record(f, &r) >= 0;
    r.type = KXV_LINE;
    for (int i = 1; i <= kMoves && ok; ++i) {
      r.v[0] = (i % 1000) * 0.1;
      r.v[1] = (i / 1000) * 0.1 + ((i & 1) ? 0.05 : 0);
      ok = kxv_write_record(f, &r) >= 0;
    }
    return kxv_close(f) == 0 && ok;
  }

  bool RunDriver() const {
    Job job;
    job.SetName((dir + "/JOB.KXD").c_str());
    job.AddLay();
    job.AddPcr(toolpath.c_str(), "PATH", 1);
    job.NewFileOutFile(base.c_str(), 0, 0);
    return entry(machine.c_str(), "Principal", &job) == 1;
  }

  bool WriteReference() const {
    std::FILE* f = std::fopen(reference.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
  }

  // The same bytes with the guarantee the driver's output gives: written to a file beside the
  // reference, flushed to the disk, renamed over it (whole or not at all).
  bool WriteReferenceWhole() const {
    const std::string part = reference + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
              ::fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(part.c_str(), reference.c_str()) == 0;
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string got(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    if (!in.read(got.data(), static_cast<std::streamsize>(got.size()))) got.clear();
    return got;
  }
  static bool Same(const std::string& path, const std::string& bytes) { return Contents(path) == bytes; }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The two cases run in interleaved rounds, so that both meet the machine (other processes, the
// page cache holding the toolpath and the last output) in the same state; each round times one
// driver run (the job set-up and the run through the entry, nothing of the fixture) and one write
// of the reference.
struct Rounds {
  std::vector<double> ours, theirs, theirsWhole, oursCpu, oursSystem;
};
Rounds rounds;

double Seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// The processor time of the process so far, all threads: user and system.
void CpuSeconds(double* user, double* system) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  *user = Seconds(u.ru_utime);
  *system = Seconds(u.ru_stime);
}

void BM_IsoDriverMillionMoves(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ready) {
    state.SkipWithError("the driver run or its fixture failed");
    return;
  }
  for (auto _ : state) {
    double user0, system0, user1, system1;
    CpuSeconds(&user0, &system0);
    auto t0 = std::chrono::steady_clock::now();
    const bool ok = f.RunDriver();
    const double ours = Seconds(t0);
    CpuSeconds(&user1, &system1);
    rounds.oursCpu.push_back(user1 - user0 + system1 - system0);
    rounds.oursSystem.push_back(system1 - system0);
    t0 = std::chrono::steady_clock::now();
    const bool refOk = f.WriteReference();
    const double theirs = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    const bool wholeOk = f.WriteReferenceWhole();
    rounds.theirsWhole.push_back(Seconds(t0));
    if (!ok || !refOk || !wholeOk) state.SkipWithError("the run failed");
    state.SetIterationTime(ours);
    rounds.ours.push_back(ours);
    rounds.theirs.push_back(theirs);
  }
  state.counters["bytes"] = static_cast<double>(f.bytes.size());
  state.counters["same"] = Fixture::Same(f.output, f.bytes) ? 1 : 0;
}

BENCHMARK(BM_IsoDriverMillionMoves)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  // One driver run and its check, nothing timed: for a profiler's counts.
  if (argc == 2 && std::string(argv[1]) == "--once") return Shared().ready ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!rounds.ours.empty()) {
    const double ob = Best(rounds.ours), tb = Best(rounds.theirs);
    const double om = Median(rounds.ours), tm = Median(rounds.theirs);
    std::printf("%zu interleaved rounds, ours / theirs: best %.1f ms / %.1f ms = %.2f, median %.1f ms / %.1f ms = %.2f"
                " (goal: at most 2)\n",
                rounds.ours.size(), ob * 1000, tb * 1000, ob / tb, om * 1000, tm * 1000, om / tm);
    const double wb = Best(rounds.theirsWhole), wm = Median(rounds.theirsWhole);
    std::printf("against the same bytes written whole or not at all (a file beside, flushed to the disk, renamed):"
                " best %.1f ms = %.2f, median %.1f ms = %.2f\n",
                wb * 1000, ob / wb, wm * 1000, om / wm);
    std::printf("processor time of our runs (all threads): median %.1f ms, of it in the system: median %.1f ms\n",
                Median(rounds.oursCpu) * 1000, Median(rounds.oursSystem) * 1000);
  }
  return 0;
}
