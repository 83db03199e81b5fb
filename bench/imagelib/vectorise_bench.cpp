// Outline vectorisation of large two-level pictures (a disc, a line of text from a system font,
// a scanned-like ragged shape): this library's vectoriser beside the potrace library on the same
// bitmaps. Prints time, nodes (curve segments) and the distance of the curves from the shape's true
// outline (the one the bitmap was drawn from) for both, and ours / theirs for each. Coordinates are
// pixel units with pixel (x, y) covering [x, x + 1] x [y, y + 1].
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imagelib/vectorise.h"

#include "imagelib/tests/vecdistance.h"

#ifdef QV_HAVE_POTRACE
#include <potracelib.h>
#endif

namespace {

using vecdistance::Fidelity;
using vecdistance::Outline;
using vecdistance::Picture;
using vecdistance::SampleCubic;
using vecdistance::SampleLine;

template <class F>
double Seconds(F&& f, int reps) {
  double best = 1e300;
  for (int i = 0; i < reps; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// Segments of our contours: every on-curve point after the start, and the closing line.
long OurNodes(const std::vector<VecCurve>& curves) {
  long n = 0;
  for (const VecCurve& c : curves)
    for (const VecContour& k : c.contours) {
      for (size_t i = 1; i < k.kinds.size(); ++i) n += k.kinds[i] == 0;
      if (k.closed && (k.points.back().x != k.points.front().x || k.points.back().y != k.points.front().y)) ++n;
    }
  return n;
}

void Run(const Picture& p, int reps) {
  if (p.w == 0) return;
  VecImage image(p.w, p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.on[size_t(y) * p.w + x]) image.Set(x, y, true);
  std::vector<VecCurve> ours;
  const double oursSeconds = Seconds(
      [&] {
        VecImage work(image);
        ours.clear();
        VectorizeBitmap(work, VectorizeMakeRun(0, p.h, p.w, 0, p.w, p.h, nullptr), ours);
      },
      reps);
  size_t contours = 0;
  for (const VecCurve& c : ours) contours += c.contours.size();
  const Outline truth(p.truth);
  const Fidelity fo = vecdistance::Measure(truth, vecdistance::SampleCurves(ours));
  std::printf("%s\n  ours:   %8.1f ms, %zu contours, %ld nodes, from the outline: worst %.2f mean %.3f, outline "
              "from the curves: worst %.2f\n",
              p.name.c_str(), 1000 * oursSeconds, contours, OurNodes(ours), fo.worstOut, fo.meanOut, fo.worstIn);
  {
    // The same at the smallest allowance the dialog offers, for results as close as theirs.
    VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 0.5, 0.0, 0);
    std::vector<VecCurve> close;
    const double closeSeconds = Seconds(
        [&] {
          VecImage work(image);
          close.clear();
          VectorizeBitmap(work, VectorizeMakeRun(0, p.h, p.w, 0, p.w, p.h, nullptr), close);
        },
        reps);
    VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 1.5, 0.0, 0);
    const Fidelity fc = vecdistance::Measure(truth, vecdistance::SampleCurves(close));
    std::printf("  ours, allowance 0.5: %8.1f ms, %ld nodes, from the outline: worst %.2f mean %.3f, outline from "
                "the curves: worst %.2f\n",
                1000 * closeSeconds, OurNodes(close), fc.worstOut, fc.meanOut, fc.worstIn);
  }
#ifdef QV_HAVE_POTRACE
  const int dy = (p.w + 63) / 64;
  std::vector<potrace_word> map(size_t(dy) * p.h, 0);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.on[size_t(y) * p.w + x]) map[size_t(y) * dy + x / 64] |= potrace_word(1) << (63 - x % 64);
  potrace_bitmap_t bitmap{p.w, p.h, dy, map.data()};
  potrace_param_t* param = potrace_param_default();
  long nodes = 0, paths = 0;
  std::vector<VecPoint> samples;
  const double theirSeconds = Seconds(
      [&] {
        potrace_state_t* st = potrace_trace(param, &bitmap);
        nodes = paths = 0;
        samples.clear();
        if (st != nullptr && st->status == POTRACE_STATUS_OK)
          for (potrace_path_t* path = st->plist; path != nullptr; path = path->next) {
            ++paths;
            const potrace_curve_t& c = path->curve;
            nodes += c.n;
            if (c.n == 0) continue;
            VecPoint at{c.c[c.n - 1][2].x, c.c[c.n - 1][2].y};
            auto pt = [](const potrace_dpoint_t& q) { return VecPoint{q.x, q.y}; };
            for (int i = 0; i < c.n; ++i) {
              if (c.tag[i] == POTRACE_CORNER) {
                SampleLine(at, pt(c.c[i][1]), samples);
                SampleLine(pt(c.c[i][1]), pt(c.c[i][2]), samples);
              } else {
                SampleCubic(at, pt(c.c[i][0]), pt(c.c[i][1]), pt(c.c[i][2]), samples);
              }
              at = pt(c.c[i][2]);
            }
          }
        potrace_state_free(st);
      },
      1);
  const double theirSecondsTimed = Seconds(
      [&] {
        potrace_state_t* st = potrace_trace(param, &bitmap);
        potrace_state_free(st);
      },
      reps);
  potrace_param_free(param);
  const Fidelity ft = vecdistance::Measure(truth, samples);
  std::printf("  theirs: %8.1f ms, %ld contours, %ld nodes, from the outline: worst %.2f mean %.3f, outline "
              "from the curves: worst %.2f\n",
              1000 * theirSecondsTimed, paths, nodes, ft.worstOut, ft.meanOut, ft.worstIn);
  (void)theirSeconds;
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("  ours / theirs: time %.2f, nodes %.2f, worst distance %.2f, mean distance %.2f\n",
              ratio(oursSeconds, theirSecondsTimed), ratio(double(OurNodes(ours)), double(nodes)),
              ratio(fo.worstOut, ft.worstOut), ratio(fo.meanOut, ft.meanOut));
#else
  std::printf("  theirs: not measured (libpotrace not found)\n");
#endif
}

}  // namespace

// Optional argument: the one picture to run (disc, text or ragged), for profiling.
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 1.5, 0.0, 0);  // the application's outline settings
  if (only.empty() || only == "disc") Run(vecdistance::Disc(2000, 2000, 1000.3, 999.6, 870), reps);
#ifdef QV_HAVE_FREETYPE
  if (only.empty() || only == "text") Run(vecdistance::Text("Quilvar & 2048 vectors", 200), reps);
#endif
  if (only.empty() || only == "ragged") Run(vecdistance::Ragged(1.0), reps);
  return 0;
}
