// Relief finishing of a 2000 x 2000 relief by the Relivo engine ("Finition": tool positions,
// access mask, regions, surface zigzags, the toolpath file written), beside the tool positions
// OpenCV's grey dilation computes for the same tool footprint.
//
// cv::dilate takes a flat structuring element, so a flat-bottom tool is the like-for-like case:
// the heights are compared twice, the engine's tool-position grid against OpenCV's cell by cell,
// and every point of the written toolpath file against OpenCV's height at its node. Ours and
// theirs run in turn within each iteration, so a busy machine weighs on both alike; the best time
// of each is kept. A ball's finishing is timed as well, ours alone (its footprint has many
// heights; bench/relief compares such dilations level by level).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/modules/rilvanengine.h"
#include "generation/driverframe.h"
#include "generation/progress.h"
#include "pathra98engine.h"
#include "relief/compute/zmfootprint.h"
#include "relief/compute/zmmorphology.h"

#ifdef QV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

// The engine shows its two steps in the plug-in's progress dialog; there is none here.
void ProgressDlgSetStepCount(int) {}
void ProgressDlgSetStep(int) {}

namespace {
constexpr int kRelivoSize = 2000;
constexpr double kRelivoPitch = 0.0001;  // 0.1 mm: 200 x 200 mm
constexpr double kRelivoStepover = 0.0003;

// A carved panel in metres: a shallow dish 4 mm deep with ripples round its centre and a few
// raised bosses, on a base whose outer band of 5 mm is left empty (the relief's defined area is
// not its whole grid, so the access mask has a border to shrink from).
const ZmGrid& RelivoRelief() {
  static const ZmGrid grid = [] {
    ZmGrid g;
    g.Alloc(kRelivoSize, kRelivoSize);
    const double c = (kRelivoSize - 1) / 2.0;
    const double bosses[4][2] = {{500, 600}, {1400, 450}, {700, 1500}, {1550, 1350}};
    for (int row = 0; row < kRelivoSize; ++row) {
      float* out = g.m_cells + static_cast<size_t>(row) * kRelivoSize;
      for (int col = 0; col < kRelivoSize; ++col) {
        if (col < 50 || row < 50 || col >= kRelivoSize - 50 || row >= kRelivoSize - 50) {
          out[col] = ZmGrid::kEmpty;
          continue;
        }
        const double r = std::hypot(col - c, row - c) / c;
        double z = 0.004 * (1.0 - r * r) * -1.0 + 0.0005 * std::cos(r * 40.0);
        for (const auto& b : bosses) {
          const double d2 = ((col - b[0]) * (col - b[0]) + (row - b[1]) * (row - b[1])) / (120.0 * 120.0);
          if (d2 < 1.0) z += 0.003 * std::sqrt(1.0 - d2);
        }
        out[col] = static_cast<float>(z + 0.005);
      }
    }
    return g;
  }();
  return grid;
}

struct RelivoTool {
  const char* name;
  ZmToolDesc desc;
};
RelivoTool RelivoToolAt(int index) {
  RelivoTool t;
  if (index == 0) {
    t.name = "flat-bottom 3 mm";
    t.desc.Set(t.name, 0.0015, 0.003, 0.0, 0.0);
  } else {
    t.name = "ball 3 mm";
    t.desc.Set(t.name, 0.0015, 0.0, 0.0, 0.0015);
  }
  return t;
}
constexpr int kRelivoTools = 2;

double RelivoSeconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
void RelivoKeep(double& best, double s) {
  if (best == 0 || s < best) best = s;
}

struct RelivoTiming {
  double finish = 0, positions = 0, theirs1 = 0, theirsN = 0;
  long long gridDiffer = -1, points = 0, pointsOff = -1;
  double worstPoint = 0;
  long long fileBytes = 0;
};
RelivoTiming g_relivo[kRelivoTools];

// The run's own folder under /tmp, made on first use; it goes with all it holds when the program
// ends, by main's return or by an exit() on the way (a failed step only skips its benchmark).
class RelivoScratch {
 public:
  RelivoScratch() {
    char templ[] = "/tmp/relivobenchXXXXXX";
    if (mkdtemp(templ))
      folder_ = templ;
    else
      std::perror("RelivoBench: no scratch folder under /tmp");
  }
  ~RelivoScratch() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  RelivoScratch(const RelivoScratch&) = delete;
  RelivoScratch& operator=(const RelivoScratch&) = delete;
  // Empty when the folder could not be made.
  std::string File(const char* name) const { return folder_.empty() ? std::string() : folder_ + "/" + name; }

 private:
  std::string folder_;
};

const std::string& RelivoOutput() {
  static const RelivoScratch scratch;
  static const std::string path = scratch.File("finish.000");
  return path;
}

// One finishing step into a fresh toolpath file.
bool RelivoFinish(const ZmToolDesc& tool) {
  CRilvanEngine engine;
  float lo, hi;
  RelivoRelief().GetMinMax(lo, hi);
  engine.SetExtents(0, 0, lo, (kRelivoSize - 1) * kRelivoPitch, (kRelivoSize - 1) * kRelivoPitch, hi);
  engine.SetClearance(0.002);
  if (RelivoOutput().empty()) return false;
  T_stKxvWriter* w = kxv_writer_create(RelivoOutput().c_str(), pcrdriver::kToolpathTitle, 1, tool.radius * 1000, 0,
                                       0, 0, kRelivoStepover * 1000, 0, 10, 10, 1);
  if (!w) return false;
  kxv_writer_set_drawing(w, 0);
  CRilvanStep step;
  step.mode = CRilvanStep::kFinition;
  step.width[0] = kRelivoStepover;
  ZmGrid stock;
  const bool ok = engine.ComputeStep(w, tool, step, RelivoRelief(), stock, true);
  return kxv_writer_close(w, nullptr, nullptr, nullptr) && ok;
}

void BM_RelivoFinish(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const RelivoTool tool = RelivoToolAt(index);
  const ZmStamp S = ZmStampFromTool(tool.desc, kRelivoPitch, kRelivoPitch);
  ZmGrid T;
  T.Alloc(kRelivoSize, kRelivoSize);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!RelivoFinish(tool.desc)) state.SkipWithError("finishing failed");
    RelivoKeep(g_relivo[index].finish, RelivoSeconds(start));
    start = std::chrono::steady_clock::now();
    ZmDilateFast(RelivoRelief(), T, S);
    RelivoKeep(g_relivo[index].positions, RelivoSeconds(start));
  }
}
BENCHMARK(BM_RelivoFinish)->DenseRange(0, kRelivoTools - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

#ifdef QV_HAVE_OPENCV
// The footprint's defined cells as OpenCV's structuring element: a flat tool's footprint is one
// height, so one grey dilation gives its tool positions.
cv::Mat RelivoElement(const ZmStamp& f) {
  cv::Mat m = cv::Mat::zeros(f.GetRows(), f.GetColumns(), CV_8U);
  for (int r = 0; r < f.GetRows(); ++r)
    for (int c = 0; c < f.GetColumns(); ++c)
      if (f.GetZ(c, r) != 1e30f) m.at<uint8_t>(r, c) = 1;
  return m;
}

// The toolpath file's points against OpenCV's tool positions at their nodes: each point is the
// tip height there (tool position - H), in millimetres.
void RelivoCompareFile(const cv::Mat& theirs, double H, RelivoTiming& t) {
  T_stKxvFile* f = kxv_open_readonly(RelivoOutput().c_str());
  if (!f) return;
  T_stKxvRecord r;
  long long points = 0, off = 0;
  double worst = 0;
  while (kxv_read_record(f, &r) == 1) {
    if (r.type != KXV_LINE) continue;  // a start is the approach above the first point
    const double ci = r.v[0] / 1000.0 / kRelivoPitch, cj = r.v[1] / 1000.0 / kRelivoPitch;
    const int i = static_cast<int>(std::lround(ci)), j = static_cast<int>(std::lround(cj));
    if (i < 0 || j < 0 || i >= kRelivoSize || j >= kRelivoSize) {
      ++off;
      continue;
    }
    const double expected = (theirs.at<float>(j, i) - H) * 1000.0;
    const double d = std::fabs(r.v[2] - expected);
    worst = std::max(worst, d);
    if (d > 1e-4) ++off;
    ++points;
  }
  t.points = points;
  t.pointsOff = off;
  t.worstPoint = worst;
  kxv_close(f);
  struct stat st;
  if (stat(RelivoOutput().c_str(), &st) == 0) t.fileBytes = static_cast<long long>(st.st_size);
}

void BM_RelivoBesideOpenCv(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const bool oneThread = state.range(1) == 1;
  const RelivoTool tool = RelivoToolAt(index);
  const ZmStamp S = ZmStampFromTool(tool.desc, kRelivoPitch, kRelivoPitch);
  const ZmGrid& relief = RelivoRelief();
  // OpenCV knows no empty cell: they become the lowest float, which never wins a maximum.
  cv::Mat src(kRelivoSize, kRelivoSize, CV_32F);
  for (int j = 0; j < kRelivoSize; ++j)
    for (int i = 0; i < kRelivoSize; ++i) {
      const float z = relief.m_cells[i + static_cast<size_t>(j) * kRelivoSize];
      src.at<float>(j, i) = z == ZmGrid::kEmpty ? -std::numeric_limits<float>::max() : z;
    }
  const cv::Mat element = RelivoElement(S);
  const cv::Point anchor(element.cols / 2, element.rows / 2);
  const int threads = cv::getNumThreads();
  if (oneThread) cv::setNumThreads(1);
  cv::Mat out;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!RelivoFinish(tool.desc)) state.SkipWithError("finishing failed");
    RelivoKeep(g_relivo[index].finish, RelivoSeconds(start));
    start = std::chrono::steady_clock::now();
    cv::dilate(src, out, element, anchor, 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    RelivoKeep(oneThread ? g_relivo[index].theirs1 : g_relivo[index].theirsN, RelivoSeconds(start));
  }
  cv::setNumThreads(threads);
  const ZmGrid& T = RilvanToolPositions();
  long long differ = 0;
  for (int j = 0; j < kRelivoSize; ++j)
    for (int i = 0; i < kRelivoSize; ++i) {
      const size_t k = i + static_cast<size_t>(j) * kRelivoSize;
      if (relief.m_cells[k] != ZmGrid::kEmpty && std::memcmp(&out.at<float>(j, i), &T.m_cells[k], sizeof(float)))
        ++differ;
    }
  g_relivo[index].gridDiffer = differ;
  RelivoCompareFile(out, S.GetZRange(), g_relivo[index]);
}
BENCHMARK(BM_RelivoBesideOpenCv)
    ->ArgsProduct({{0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
#endif


void RelivoReport() {
  long long defined = 0;
  for (size_t k = 0; k < static_cast<size_t>(kRelivoSize) * kRelivoSize; ++k)
    defined += RelivoRelief().m_cells[k] != ZmGrid::kEmpty;
  std::printf("relief: %d x %d nodes at %.1f mm, %lld defined; finishing stepover %.1f mm\n", kRelivoSize, kRelivoSize,
              kRelivoPitch * 1000, defined, kRelivoStepover * 1000);
  for (int t = 0; t < kRelivoTools; ++t) {
    const RelivoTiming& r = g_relivo[t];
    std::printf("%s:\n", RelivoToolAt(t).name);
    std::printf("  ours, whole finishing step:       %8.1f ms (best)\n", 1000 * r.finish);
    std::printf("  ours, tool positions alone:       %8.1f ms (best)\n", 1000 * r.positions);
#ifdef QV_HAVE_OPENCV
    if (t != 0) continue;
    std::printf("  OpenCV dilation, one thread:      %8.1f ms (best, timed in turn with ours)\n", 1000 * r.theirs1);
    std::printf("  OpenCV dilation, %2d threads:      %8.1f ms\n", cv::getNumThreads(), 1000 * r.theirsN);
    std::printf("  tool-position cells that differ:  %lld of %lld defined\n", r.gridDiffer, defined);
    std::printf("  file points: %lld, off OpenCV's height by more than 1e-4 mm: %lld (worst %.2g mm), %lld bytes\n",
                r.points, r.pointsOff, r.worstPoint, r.fileBytes);
    if (r.theirs1 > 0 && r.theirsN > 0)
      std::printf("  ours / theirs: %.2f against one thread, %.2f against %d threads (whole step against the "
                  "dilation alone)\n",
                  r.finish / r.theirs1, r.finish / r.theirsN, cv::getNumThreads());
#else
    std::printf("  OpenCV: not measured (not found at build time)\n");
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  RelivoReport();
  benchmark::Shutdown();
  return 0;
}
