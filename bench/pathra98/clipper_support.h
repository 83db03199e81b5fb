// What the benchmarks against Clipper (Debian's libpolyclipping-dev) share: the glyph-like
// contours with holes, their conversion to Clipper's integer paths, areas, and the thread's
// processor clock with the medians of the rounds.
#pragma once
#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "pathra98engine.h"

namespace clipperbench {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTolerance = 0.001;  // chord tolerance of the arcs, millimetres
inline constexpr double kScale = 1e5;        // Clipper works in integers: 10 nanometres
inline constexpr int kRounds = 7;            // rounds per case, for the medians

// A glyph: a wavy outer ring (anticlockwise) with a hole (clockwise), about 20 mm across, the
// size of engraved lettering.
inline void Glyph(T_stContour* root, double cx, double cy, int seed) {
  T_stContour* outer = contour_new_last_child(root);
  const int n = 40;
  for (int i = 1; i <= n; ++i) {
    const double a = 2.0 * kPi * i / n;
    const double r = 10.0 + 0.8 * std::sin(5.0 * a + seed) + 0.4 * std::cos(3.0 * a - seed);
    contour_add_line_xy(outer, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  contour_update_box(outer);
  outer->area = contour_signed_area(outer);
  T_stContour* hole = contour_new_last_child(outer);
  for (int i = n; i >= 1; --i) {
    const double a = 2.0 * kPi * i / n;
    const double r = 3.5 + 0.5 * std::sin(4.0 * a + seed);
    contour_add_line_xy(hole, cx + 1.0 + r * std::cos(a), cy + r * std::sin(a));
  }
  contour_update_box(hole);
  hole->area = contour_signed_area(hole);
}

inline void Glyphs(T_stContour* root, int count) {
  const int columns = static_cast<int>(std::sqrt(count)) + 1;
  for (int i = 0; i < count; ++i) Glyph(root, (i % columns) * 26.0, (i / columns) * 26.0, i);
}

inline ClipperLib::Path ToPath(const T_stContour* c) {
  ClipperLib::Path p;
  const T_stElement* e = c->head;
  do {
    p.push_back({(ClipperLib::cInt)std::llround(e->x * kScale), (ClipperLib::cInt)std::llround(e->y * kScale)});
    e = e->next;
  } while (e != c->head);
  return p;
}

// One set of paths per glyph: its outer ring and its hole.
inline std::vector<ClipperLib::Paths> ToGlyphPaths(const T_stContour* root) {
  std::vector<ClipperLib::Paths> glyphs;
  for (const T_stContour* c = root->child; c; c = c->next) {
    ClipperLib::Paths paths{ToPath(c)};
    for (const T_stContour* k = c->child; k; k = k->next) paths.push_back(ToPath(k));
    glyphs.push_back(std::move(paths));
  }
  return glyphs;
}

inline double PathsArea(const ClipperLib::Paths& paths) {
  double a = 0.0;
  for (const ClipperLib::Path& p : paths) a += ClipperLib::Area(p);
  return a / (kScale * kScale);
}

// Times are the CPU time of the thread: on a machine shared with other work they are steadier
// than the wall clock, and both sides are measured alike.
struct Clock {
  static double now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }
};

inline double Seconds(double since) { return Clock::now() - since; }

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0.0 : (n & 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0);
}

// The medians of both sides' times (milliseconds) and of their ratio, ours / theirs, into the
// benchmark's counters.
template <class Counters>
void PutTimes(Counters& counters, const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> ratio;
  for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
    ratio.push_back(theirs[i] > 0.0 ? ours[i] / theirs[i] : 0.0);
  counters["ours_ms"] = Median(ours) * 1000.0;
  counters["theirs_ms"] = Median(theirs) * 1000.0;
  counters["ratio"] = Median(ratio);
}

}  // namespace clipperbench
