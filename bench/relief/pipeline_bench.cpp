// A 2000 x 2000 relief combined with a second one (maximum), filtered (3 x 3 kernel) and shaded
// for display, as the relief commands and the view do it, beside the same three steps in OpenCV
// (cv::max, cv::filter2D, and the shading written as whole-image operations over cv::Sobel's
// central differences). Every step's result is compared with ours: the combination cell by
// cell, the filter on the cells both compute (ours keeps the border cells), the shading as grey
// levels. Times are medians; ours / theirs is printed against OpenCV on one thread and on its
// default thread count.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "imagelib/bmp.h"
#include "relief/grid/zmcombine.h"
#include "relief/grid/zmfilters.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"

#ifdef QV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kSide = 2000;
constexpr double kSize = 0.2;  // metres: a pitch of 0.1 mm

// Smooth bumps of a few millimetres, the kind of relief the commands build.
void PipelineRelief(ZmVectoriel& map, unsigned seed) {
  map.Init(kSide, kSide, kSize, kSize, 0.0, 0.0, 0.0);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  struct Bump {
    double x, y, r, h;
  };
  std::vector<Bump> bumps(40);
  for (Bump& b : bumps) b = {u(random) * kSize, u(random) * kSize, 0.005 + u(random) * 0.03, 0.001 + u(random) * 0.004};
  float* cells = map.GetCells();
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      const double x = map.GetX(c), y = map.GetY(r);
      double z = 0.0;
      for (const Bump& b : bumps) {
        const double d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.r * b.r);
        if (d2 < 1.0) z = std::max(z, b.h * std::sqrt(1.0 - d2));
      }
      cells[c + static_cast<size_t>(r) * kSide] = static_cast<float>(z);
    }
}

double PipelineMedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> t;
  for (int k = 0; k < runs; ++k) {
    const auto a = std::chrono::steady_clock::now();
    work();
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

const float kPipelineKernel[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};

}  // namespace

int main() {
  ZmVectoriel a, b, work;
  PipelineRelief(a, 1);
  PipelineRelief(b, 2);
  constexpr int kRuns = 9;
  Bmp8* ours = nullptr;
  theReliefShader.SetLightDirection(-1.0, -1.0, -1.0);
  // The maximum is the same however often it is taken: each run combines the copy in place.
  work.Copy(a);
  auto oursCombine = [&] { ZmCombineMax(work.m_grid, b.m_grid); };
  auto oursFilter = [&] { ZmConvolve(work.m_grid, 1, 3, kPipelineKernel, nullptr); };
  auto oursShade = [&] {
    delete ours;
    theReliefShader.SetHeightMap(&work);
    ours = theReliefShader.Shade();
  };
  const double oc = PipelineMedianMs(kRuns, oursCombine);
  ZmVectoriel combined(work);
  // Each run filters the result of the one before: the work is the same.
  const double of = PipelineMedianMs(kRuns, oursFilter);
  work.Copy(combined);
  oursFilter();
  const double os = PipelineMedianMs(kRuns, oursShade);
  const double oursTotal = oc + of + os;
  std::printf("relief pipeline %d x %d: ours combine %.2f ms, filter %.2f ms, shade %.2f ms, total %.2f ms\n", kSide,
              kSide, oc, of, os, oursTotal);
#ifdef QV_HAVE_OPENCV
  const cv::Mat ma(kSide, kSide, CV_32F, a.GetCells()), mb(kSide, kSide, CV_32F, b.GetCells());
  const cv::Mat kernel = cv::Mat(3, 3, CV_32F, const_cast<float*>(kPipelineKernel)) / 16.0f;
  const double kx = 0.5 / a.m_pitchX, ky = 0.5 / a.m_pitchY;
  double lx, ly, lz;
  theReliefShader.GetLightDirection(lx, ly, lz);
  cv::Mat mc, mf, gx, gy, sx, sy, t1, t2, m, level;
  auto theirs = [&](bool timeOnly, double* t) {
    t[0] = PipelineMedianMs(kRuns, [&] { cv::max(ma, mb, mc); });
    t[1] = PipelineMedianMs(kRuns, [&] { cv::filter2D(mc, mf, CV_32F, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE); });
    t[2] = PipelineMedianMs(kRuns, [&] {
      // Slopes g by central differences; the shader's tilt of each axis is sin(2 atan g), that
      // is 2 g / (1 + g^2); then the light's cosine and the grey level.
      cv::Sobel(mf, gx, CV_32F, 1, 0, 1, kx);
      cv::Sobel(mf, gy, CV_32F, 0, 1, 1, ky);
      cv::multiply(gx, gx, t1);
      cv::divide(gx * 2.0f, t1 + 1.0f, sx);
      cv::multiply(gy, gy, t2);
      cv::divide(gy * 2.0f, t2 + 1.0f, sy);
      cv::sqrt(sx.mul(sx) + sy.mul(sy) + 1.0f, t1);
      cv::divide(sx * lx + sy * ly - lz, t1, m);
      cv::threshold(m, m, 1.0, 1.0, cv::THRESH_TRUNC);
      cv::threshold(m, m, 0.0, 0.0, cv::THRESH_TOZERO);
      cv::Mat(31.0f + 224.0f * m.mul(m)).convertTo(level, CV_8U);
    });
    (void)timeOnly;
  };
  double one[3], many[3];
  const int threads = cv::getNumThreads();
  cv::setNumThreads(1);
  theirs(true, one);
  cv::setNumThreads(threads);
  theirs(false, many);
  // Results compared: the combination exactly, the filter inside the border, the grey levels.
  ZmVectoriel check(a);
  ZmCombineMax(check.m_grid, b.m_grid);
  long long combineDiffer = 0;
  for (int k = 0; k < kSide * kSide; ++k) combineDiffer += check.GetCells()[k] != mc.ptr<float>()[k];
  ZmConvolve(check.m_grid, 1, 3, kPipelineKernel, nullptr);
  double filterMax = 0.0;
  for (int r = 1; r < kSide - 1; ++r)
    for (int c = 1; c < kSide - 1; ++c)
      filterMax = std::max(filterMax, std::fabs(double(check.m_grid.GetZ(c, r)) - mf.at<float>(r, c)));
  long long levelDiffer = 0, levelFar = 0;
  for (int r = 2; r < kSide - 2; ++r)
    for (int c = 2; c < kSide - 2; ++c) {
      // Our image's rows run from the bottom as the grid's do.
      const int d = std::abs(int(ours->GetBits()[static_cast<size_t>(r) * ours->GetStride() + c]) - level.at<uchar>(r, c));
      levelDiffer += d != 0;
      levelFar += d > 4;
    }
  const double cells = double(kSide - 4) * (kSide - 4);
  std::printf("  combination: %lld cells differ; filter: largest difference %.3g m; shading: %.2f %% of grey levels "
              "differ, %.3f %% by more than 4 (our slope and light tables are quantised)\n",
              combineDiffer, filterMax, 100.0 * levelDiffer / cells, 100.0 * levelFar / cells);
  const double t1one = one[0] + one[1] + one[2], t1many = many[0] + many[1] + many[2];
  std::printf("  OpenCV, 1 thread:  combine %.2f ms, filter %.2f ms, shade %.2f ms, total %.2f ms; ours / theirs %.2f\n",
              one[0], one[1], one[2], t1one, oursTotal / t1one);
  std::printf("  OpenCV, %d threads: combine %.2f ms, filter %.2f ms, shade %.2f ms, total %.2f ms; ours / theirs %.2f\n",
              threads, many[0], many[1], many[2], t1many, oursTotal / t1many);
#else
  std::printf("  (built without OpenCV: no comparison)\n");
#endif
  delete ours;
  return 0;
}
