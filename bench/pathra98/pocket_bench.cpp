// Pocketing of 2,000 glyph-like contours with holes by the 2D contour module's level computation
// (contour2d_offsets: offsets at the tool radius, then one stepover further each until nothing is
// left, written innermost first into a toolpath file) against Clipper (Debian's
// libpolyclipping-dev), which a user would pick instead, on the same input.
//
// Clipper at its best, as in offset_bench.cpp: integers at 10 nm, round joins at the kernel's
// chord tolerance, one offsetter per glyph, level k the glyph's outline offset by the radius +
// k x stepover (re-offsetting its own flattened output would add vertices level by level); it
// writes no file. Our time includes the toolpath file the module writes (in the temporary
// folder), which is read back outside the time: ring counts and total lengths of both sides are
// printed and compared (Clipper's arcs are chords at the tolerance, ours true arcs).
#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "clipper_support.h"
#include "contour2d.h"
#include "kxoffsets.h"
#include "pathra98engine.h"

namespace {

using namespace clipperbench;

const double kRadius = 0.5;
const double kStepover = 0.5;

struct Figures {
  double seconds = 0.0;
  double length = 0.0;
  int rings = 0;
  int slivers = 0;  // rings shorter than kSliver
};

// A ring this short lies within the tool's reach of the ring before it: the kernel drops such
// rings below its smallest contour, Clipper keeps them.
const double kSliver = 1.0;

// Length and trajectory count of a toolpath file.
void Measure(const char* path, Figures* f) {
  T_stKxvFile* file = kxv_open(path);
  if (!file) return;
  T_stKxvRecord r;
  double x = 0.0, y = 0.0, ring = -1.0;
  auto close = [&]() {
    if (ring < 0.0) return;
    f->length += ring;
    if (ring < kSliver) ++f->slivers;
  };
  while (kxv_read_record(file, &r) == 1) {
    if (r.type == KXV_START || r.type == KXV_OPEN_START) {
      close();
      ring = 0.0;
      ++f->rings;
    } else if (r.type == KXV_LINE) {
      ring += std::hypot(r.v[0] - x, r.v[1] - y);
    } else if (r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW) {
      const double a0 = std::atan2(y - r.v[4], x - r.v[3]), a1 = std::atan2(r.v[1] - r.v[4], r.v[0] - r.v[3]);
      double sweep = a1 - a0;
      if (r.type == KXV_ARC_CCW) {
        while (sweep <= 0) sweep += 2 * kPi;
      } else {
        while (sweep >= 0) sweep -= 2 * kPi;
      }
      ring += std::fabs(sweep) * std::hypot(x - r.v[3], y - r.v[4]);
    }
    x = r.v[0];
    y = r.v[1];
  }
  close();
  kxv_close(file);
}

double PathLength(const ClipperLib::Path& p) {
  double l = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const ClipperLib::IntPoint& a = p[i];
    const ClipperLib::IntPoint& b = p[(i + 1) % p.size()];
    l += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
  }
  return l / kScale;
}

Figures Ours(int count, const std::string& path) {
  T_stContour input;
  contour_init(&input);
  Glyphs(&input, count);
  Figures f;
  T_stKxvFile* out = kxv_create(path.c_str());
  if (!out) {
    contour_free_descendants(&input);
    return f;
  }
  kxv_header(out)->flags = 1;
  kxv_header(out)->mode = 2;
  kxv_save_header(out);
  double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  int produced = 0, contours = 0;
  const double t0 = Clock::now();
  contour2d_offsets(out, &input, 0, kRadius, kStepover, -1.0, 0, 0, 0.0, box, &produced, &contours);
  kxv_close(out);
  f.seconds = Seconds(t0);
  crossing_clear(kx_crossings());
  Measure(path.c_str(), &f);
  return f;
}

Figures Theirs(int count) {
  T_stContour input;
  contour_init(&input);
  Glyphs(&input, count);
  const std::vector<ClipperLib::Paths> glyphs = ToGlyphPaths(&input);
  contour_free_descendants(&input);
  std::vector<std::vector<ClipperLib::Paths>> levels(glyphs.size());
  ClipperLib::ClipperOffset co;
  co.ArcTolerance = kTolerance * kScale;
  Figures f;
  const double t0 = Clock::now();
  for (size_t i = 0; i < glyphs.size(); ++i) {
    co.Clear();
    co.AddPaths(glyphs[i], ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    for (int k = 0;; ++k) {
      ClipperLib::Paths out;
      co.Execute(out, -(kRadius + k * kStepover) * kScale);
      if (out.empty()) break;
      levels[i].push_back(std::move(out));
    }
  }
  f.seconds = Seconds(t0);
  for (const auto& glyph : levels)
    for (const ClipperLib::Paths& level : glyph)
      for (const ClipperLib::Path& p : level) {
        const double l = PathLength(p);
        f.length += l;
        if (l < kSliver) ++f.slivers;
        ++f.rings;
      }
  return f;
}

void BM_PocketGlyphs(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // Each ring its own trajectory, as Clipper gives them; the module's linking would join them.
  g_kxCalc.r2d = 0;
  char path[KX_PATH_SIZE];
  if (!kx_temp_file_name(path, "pkb")) {
    state.SkipWithError("no temporary file");
    return;
  }
  for (auto _ : state) {
    std::vector<double> ours, theirs;
    Figures a, b;
    for (int k = 0; k < kRounds; ++k) {
      a = Ours(count, path);
      b = Theirs(count);
      ours.push_back(a.seconds);
      theirs.push_back(b.seconds);
    }
    PutTimes(state.counters, ours, theirs);
    state.counters["rings_ours"] = a.rings;
    state.counters["rings_theirs"] = b.rings;
    state.counters["slivers_ours"] = a.slivers;
    state.counters["slivers_theirs"] = b.slivers;
    state.counters["length_ours"] = a.length;
    state.counters["length_theirs"] = b.length;
    const double diff = b.length > 0.0 ? 100.0 * (a.length - b.length) / b.length : 0.0;
    state.counters["length_diff_pct"] = diff;
    // Within 0.05 % of length, and the same rings but for the slivers.
    state.counters["agree"] =
        std::fabs(diff) <= 0.05 && std::abs((a.rings - a.slivers) - (b.rings - b.slivers)) <= b.rings / 1000 ? 1 : 0;
  }
  kxv_remove(path);
}
BENCHMARK(BM_PocketGlyphs)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
