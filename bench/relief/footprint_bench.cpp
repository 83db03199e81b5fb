// The dilation of a 2000 x 2000 relief by a tool footprint, as theoretical machining runs it
// (ZmDilateFast, the block-profile engine), beside OpenCV's grey dilation.
//
// cv::dilate takes a flat structuring element, so the like-for-like case is a flat-bottom tool:
// its footprint's defined cells are the element and all its heights are equal. Both results are
// compared cell by cell, and ours / theirs is printed against OpenCV on one thread and on its
// default thread count.
//
// A ball and a V tool have footprints of many heights, which cv::dilate cannot take at once. The
// exact OpenCV route for them used here splits the footprint into its levels (the cells of one
// height each), dilates by each level's flat element, adds the level's height and keeps the
// maximum; its result is compared cell by cell too. Our full-window dilation (ZmDilate) is timed
// beside them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "relief/compute/zmfootprint.h"
#include "relief/compute/zmmorphology.h"
#include "relief/grid/zmgrid.h"

#ifdef QV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {
constexpr int kSize = 2000;
constexpr double kPitch = 0.0001;  // 0.1 mm: a relief of 200 x 200 mm
const double kPi = 3.14159265358979323846;

// Rolling hills 5 mm high with a fine grain, every cell defined.
const ZmGrid& Relief() {
  static const ZmGrid grid = [] {
    ZmGrid g;
    g.Alloc(kSize, kSize);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> grain(0.0f, 0.0002f);
    for (int j = 0; j < kSize; ++j)
      for (int i = 0; i < kSize; ++i)
        g.m_cells[i + static_cast<size_t>(j) * kSize] =
            static_cast<float>(0.0025 * (1 + std::sin(i * 0.011) * std::cos(j * 0.007 + 0.3 * std::sin(i * 0.002)))) +
            grain(rng);
    return g;
  }();
  return grid;
}

struct Tool {
  const char* name;
  ZmStamp footprint;
};
const Tool& ToolAt(int index) {
  static const Tool tools[] = {
      {"flat-bottom 3 mm", ZmToolFootprint(0.0015, 0.0, 0.0, 0.0, 0.0, kPitch, kPitch)},
      {"ball 3 mm", ZmToolFootprint(0.0015, 0.0, 0.0, 0.0015, 0.0, kPitch, kPitch)},
      {"V 60 degrees 3 mm", ZmToolFootprint(0.0015, 0.0, 30 * kPi / 180, 0.0, 0.0, kPitch, kPitch)},
  };
  return tools[index];
}
constexpr int kTools = 3;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Timing {
  double ours = 0, oursFull = 0, theirs1 = 0, theirsN = 0;
  long long differ = -1;
};
Timing g_timing[kTools];

void Keep(double& best, double seconds) {
  if (best == 0 || seconds < best) best = seconds;
}

#ifndef QV_HAVE_OPENCV
void BM_OursDilateFast(benchmark::State& state) {
  const Tool& tool = ToolAt(static_cast<int>(state.range(0)));
  ZmGrid out;
  out.Alloc(kSize, kSize);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ZmDilateFast(Relief(), out, tool.footprint);
    Keep(g_timing[state.range(0)].ours, Seconds(start));
    benchmark::DoNotOptimize(out.m_cells);
  }
}
BENCHMARK(BM_OursDilateFast)->DenseRange(0, kTools - 1)->Unit(benchmark::kMillisecond)->Iterations(7);
#endif

void BM_OursFullWindow(benchmark::State& state) {
  const Tool& tool = ToolAt(static_cast<int>(state.range(0)));
  ZmGrid out;
  out.Alloc(kSize, kSize);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ZmDilate(Relief(), out, tool.footprint);
    Keep(g_timing[state.range(0)].oursFull, Seconds(start));
    benchmark::DoNotOptimize(out.m_cells);
  }
}
BENCHMARK(BM_OursFullWindow)->DenseRange(0, kTools - 1)->Unit(benchmark::kMillisecond)->Iterations(2);

#ifdef QV_HAVE_OPENCV
// The footprint as flat elements, one per distinct height (a flat tool has one), with the
// height added after each.
struct Level {
  cv::Mat element;
  float add;
};
std::vector<Level> Levels(const ZmStamp& f) {
  std::map<float, cv::Mat> byDepth;
  const double zrange = f.GetZRange();
  for (int r = 0; r < f.GetRows(); ++r)
    for (int c = 0; c < f.GetColumns(); ++c) {
      const float s = f.GetZ(c, r);
      if (s == 1e30f) continue;
      const float add = static_cast<float>(zrange - s);
      cv::Mat& m = byDepth[add];
      if (m.empty()) m = cv::Mat::zeros(f.GetRows(), f.GetColumns(), CV_8U);
      m.at<uint8_t>(r, c) = 1;
    }
  std::vector<Level> levels;
  for (auto& [add, m] : byDepth) levels.push_back({m, add});
  return levels;
}

void OpenCvDilate(const cv::Mat& src, cv::Mat& out, const std::vector<Level>& levels, cv::Mat& work) {
  const cv::Point anchor(levels[0].element.cols / 2, levels[0].element.rows / 2);
  for (size_t n = 0; n < levels.size(); ++n) {
    cv::Mat& target = n == 0 ? out : work;
    cv::dilate(src, target, levels[n].element, anchor, 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    if (levels[n].add != 0.0f) target += cv::Scalar(levels[n].add);
    if (n > 0) cv::max(out, work, out);
  }
}

// Ours and theirs in turn within each iteration, so that a busy machine weighs on both alike;
// the best time of each is kept.
void BM_OursBesideOpenCv(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const bool oneThread = state.range(1) == 1;
  const ZmGrid& relief = Relief();
  const cv::Mat src(kSize, kSize, CV_32F, const_cast<float*>(relief.m_cells));
  const std::vector<Level> levels = Levels(ToolAt(index).footprint);
  const int threads = cv::getNumThreads();
  if (oneThread) cv::setNumThreads(1);
  cv::Mat out, work;
  ZmGrid ours;
  ours.Alloc(kSize, kSize);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ZmDilateFast(relief, ours, ToolAt(index).footprint);
    Keep(g_timing[index].ours, Seconds(start));
    start = std::chrono::steady_clock::now();
    OpenCvDilate(src, out, levels, work);
    Keep(oneThread ? g_timing[index].theirs1 : g_timing[index].theirsN, Seconds(start));
  }
  cv::setNumThreads(threads);
  state.counters["levels"] = static_cast<double>(levels.size());
  // Cell by cell.
  long long differ = 0;
  for (int j = 0; j < kSize; ++j)
    for (int i = 0; i < kSize; ++i)
      if (std::memcmp(&out.at<float>(j, i), &ours.m_cells[i + static_cast<size_t>(j) * kSize], sizeof(float)) != 0)
        ++differ;
  g_timing[index].differ = differ;
}
BENCHMARK(BM_OursBesideOpenCv)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kTools - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
#endif
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("relief: %d x %d cells at %.1f mm, every cell defined\n", kSize, kSize, kPitch * 1000);
  for (int t = 0; t < kTools; ++t) {
    const Timing& r = g_timing[t];
    int nx, ny;
    ToolAt(t).footprint.GetSize(nx, ny);
    std::printf("%s (%d x %d footprint):\n", ToolAt(t).name, nx, ny);
    std::printf("  ours, block profiles:  %8.1f ms (best of 7)\n", 1000 * r.ours);
    std::printf("  ours, full window:     %8.1f ms (best of 2)\n", 1000 * r.oursFull);
#ifdef QV_HAVE_OPENCV
    std::printf("  OpenCV, one thread:    %8.1f ms (best of 7, timed in turn with ours)\n", 1000 * r.theirs1);
    std::printf("  OpenCV, %2d threads:    %8.1f ms (best of 7, timed in turn with ours)\n", cv::getNumThreads(),
                1000 * r.theirsN);
    std::printf("  cells that differ: %lld of %lld\n", r.differ, static_cast<long long>(kSize) * kSize);
    if (r.theirs1 > 0 && r.theirsN > 0)
      std::printf("  ours / theirs: %.2f against one thread, %.2f against %d threads\n", r.ours / r.theirs1,
                  r.ours / r.theirsN, cv::getNumThreads());
#else
    std::printf("  OpenCV: not measured (not found at build time)\n");
#endif
  }
  return 0;
}
