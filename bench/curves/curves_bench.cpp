// Booleans and offsets of the contour sets (drafta/curves) against Clipper 6 on the same input:
//   - union of 1,000 overlapping regular 64-gons on a grid, each its own operand;
//   - union of 1,000 overlapping discs (ours: two arcs each; Clipper: polygons within the chord
//     tolerance);
//   - union of the glyph outlines of a line of text set so tightly that neighbours overlap;
//   - offsets (outwards and inwards) of the same inputs.
// Clipper is used at its best: integer coordinates at 1e6 per millimetre, one Execute with
// non-zero filling for the union, ClipperOffset with round joins whose arc tolerance is the chord
// tolerance (0.01 mm), the paths added at once. Our side is timed from the filled set to the
// result set (filling and reading back are not timed; for Clipper the paths are built before).
//
// Each case runs both sides in turn, round after round, and prints the medians of the processor
// times of the thread and of their ratio (ours / theirs, below 1: ours is faster), the contour
// counts and the areas of both results with their relative difference. Pin it to one core:
//   taskset -c 3 build/bench/CurvesEngineBench [rounds [part of a case name]]
#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "curves/contourset.h"
#include "engine_glyph_outlines.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kScale = 1e6;       // Clipper's integer unit: a nanometre
const double kChord = 0.01;      // chord tolerance, millimetres
int g_rounds = 7;
const char* g_only = nullptr;  // run only the cases whose name contains this

bool Wanted(const char* name) { return !g_only || std::strstr(name, g_only); }

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Pt {
  double x, y;
};
struct Shape {
  std::vector<Pt> ring;  // a polygon (counter-clockwise)
  double cx = 0, cy = 0, r = 0;  // or a disc when r > 0
};
using Operand = std::vector<Shape>;  // the rings of one operand

// Fills a set: every operand after the first behind a separator.
int Fill(const std::vector<Operand>& operands) {
  const int h = ContourSetNew();
  for (size_t i = 0; i < operands.size(); ++i) {
    if (i) ContourSetBegin(h);
    for (const Shape& s : operands[i]) {
      if (s.r > 0) {
        ContourSetMoveTo(h, s.cx + s.r, s.cy);
        ContourSetArcCCW(h, s.cx - s.r, s.cy, s.cx, s.cy);
        ContourSetArcCCW(h, s.cx + s.r, s.cy, s.cx, s.cy);
      } else {
        ContourSetMoveTo(h, s.ring[0].x, s.ring[0].y);
        for (size_t k = 1; k < s.ring.size(); ++k) ContourSetLineTo(h, s.ring[k].x, s.ring[k].y);
        ContourSetLineTo(h, s.ring[0].x, s.ring[0].y);
      }
    }
  }
  return h;
}

ClipperLib::IntPoint ToInt(double x, double y) {
  return {static_cast<ClipperLib::cInt>(std::llround(x * kScale)),
          static_cast<ClipperLib::cInt>(std::llround(y * kScale))};
}

// Clipper's paths of the same operands (discs as polygons within the chord tolerance).
ClipperLib::Paths ToPaths(const std::vector<Operand>& operands) {
  ClipperLib::Paths paths;
  for (const Operand& o : operands) {
    for (const Shape& s : o) {
      ClipperLib::Path p;
      if (s.r > 0) {
        const int n = static_cast<int>(std::ceil(kPi / std::acos(1.0 - kChord / s.r)));
        for (int i = 0; i < n; ++i) {
          const double a = 2 * kPi * i / n;
          p.push_back(ToInt(s.cx + s.r * std::cos(a), s.cy + s.r * std::sin(a)));
        }
      } else {
        for (const Pt& q : s.ring) p.push_back(ToInt(q.x, q.y));
      }
      paths.push_back(std::move(p));
    }
  }
  return paths;
}

double PathsArea(const ClipperLib::Paths& paths) {
  double a = 0;
  for (const ClipperLib::Path& p : paths) a += ClipperLib::Area(p);
  return a / (kScale * kScale);
}

int Contours(int h) {
  int n = 0, type;
  for (int more = ContourSetGetElement(h, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); more;
       more = ContourSetGetNext(h, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
    n += type == CONTOURSET_START;
  return n;
}

struct Result {
  double seconds;
  int contours;
  double area;
};

// The size of an input: rings and vertices of Clipper's paths.
std::string Size(const ClipperLib::Paths& paths) {
  size_t vertices = 0;
  for (const ClipperLib::Path& p : paths) vertices += p.size();
  return std::to_string(paths.size()) + " rings, " + std::to_string(vertices) + " vertices";
}

void Report(const char* name, const std::vector<Result>& ours, const std::vector<Result>& theirs) {
  std::vector<double> a, b, ratio;
  for (size_t i = 0; i < ours.size(); ++i) {
    a.push_back(ours[i].seconds);
    b.push_back(theirs[i].seconds);
    ratio.push_back(ours[i].seconds / theirs[i].seconds);
  }
  const double areaOurs = ours.back().area, areaTheirs = theirs.back().area;
  std::printf("%-34s ours %9.2f ms  Clipper %9.2f ms  ratio %5.2f | contours %5d / %5d | area %.4f / %.4f (%.1e)\n",
              name, 1e3 * Median(a), 1e3 * Median(b), Median(ratio), ours.back().contours, theirs.back().contours,
              areaOurs, areaTheirs, std::fabs(areaOurs - areaTheirs) / std::max(1e-12, std::fabs(areaTheirs)));
  std::fflush(stdout);
}

void Union(const char* name, const std::vector<Operand>& operands) {
  if (!Wanted(name)) return;
  const ClipperLib::Paths paths = ToPaths(operands);
  std::printf("%s: %s\n", name, Size(paths).c_str());
  std::vector<Result> ours, theirs;
  for (int round = 0; round < g_rounds; ++round) {
    const int h = Fill(operands);
    const double t0 = ThreadSeconds();
    const int r = ContourSetUnion(h);
    const double t1 = ThreadSeconds();
    ours.push_back({t1 - t0, Contours(r), ContourSetArea(r)});
    ContourSetFree(r);
    ContourSetFree(h);

    const double c0 = ThreadSeconds();
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    const double c1 = ThreadSeconds();
    theirs.push_back({c1 - c0, static_cast<int>(solution.size()), PathsArea(solution)});
  }
  Report(name, ours, theirs);
}

// Offsets by `grow` outwards (negative: inwards) of the region the rings cover. All rings go in
// as one operand: our offset resolves their overlaps into one region first; Clipper unites its
// offset rings, and for a shrink is given the union of the rings.
void Offset(const char* name, const std::vector<Operand>& operands, double grow) {
  if (!Wanted(name)) return;
  std::vector<Operand> one(1);
  for (const Operand& o : operands) one[0].insert(one[0].end(), o.begin(), o.end());
  const ClipperLib::Paths paths = ToPaths(one);
  std::vector<Result> ours, theirs;
  for (int round = 0; round < g_rounds; ++round) {
    const int h = Fill(one);
    const double t0 = ThreadSeconds();
    const int r = ContourSetOffset(h, -grow, 0.0);  // ours: positive shrinks
    const double t1 = ThreadSeconds();
    ours.push_back({t1 - t0, r >= 0 ? Contours(r) : -1, r >= 0 ? ContourSetArea(r) : 0.0});
    ContourSetFree(r);
    ContourSetFree(h);

    const double c0 = ThreadSeconds();
    ClipperLib::Paths solution;
    ClipperLib::ClipperOffset offset(2.0, kChord * kScale);
    if (grow < 0) {
      // Shrinking the region the rings cover: Clipper offsets each ring on its own, so the
      // overlapping rings are united first (ours resolves them inside the offset).
      ClipperLib::Clipper clipper;
      clipper.AddPaths(paths, ClipperLib::ptSubject, true);
      ClipperLib::Paths region;
      clipper.Execute(ClipperLib::ctUnion, region, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      offset.AddPaths(region, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    } else {
      offset.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    }
    offset.Execute(solution, grow * kScale);
    const double c1 = ThreadSeconds();
    theirs.push_back({c1 - c0, static_cast<int>(solution.size()), PathsArea(solution)});
  }
  Report(name, ours, theirs);
}

std::vector<Operand> Polygons(int count, int sides, double radius, double spacing) {
  std::vector<Operand> out;
  const int columns = static_cast<int>(std::sqrt(count));
  for (int i = 0; i < count; ++i) {
    const double cx = (i % columns) * spacing + 0.1 * std::sin(i), cy = (i / columns) * spacing + 0.1 * std::cos(i);
    Shape s;
    for (int k = 0; k < sides; ++k) {
      const double a = 2 * kPi * k / sides + 0.3 * i;
      s.ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    out.push_back({s});
  }
  return out;
}

std::vector<Operand> Discs(int count, double radius, double spacing) {
  std::vector<Operand> out;
  const int columns = static_cast<int>(std::sqrt(count));
  for (int i = 0; i < count; ++i) {
    Shape s;
    s.cx = (i % columns) * spacing + 0.1 * std::sin(i);
    s.cy = (i / columns) * spacing + 0.1 * std::cos(i);
    s.r = radius;
    out.push_back({s});
  }
  return out;
}

// A text of `count` glyphs (the font's glyphs in turn), each its own operand, advanced by 60% of
// their width so that neighbours overlap, in lines of 40.
std::vector<Operand> Text(const std::vector<glyphoutlines::Glyph>& glyphs, int count, double em) {
  std::vector<Operand> out;
  double x = 0, y = 0;
  for (int i = 0, g = 36; i < count; ++i, g = (g + 7) % static_cast<int>(glyphs.size())) {
    const glyphoutlines::Glyph& glyph = glyphs[g];
    double xmin = 1e30, xmax = -1e30;
    for (const auto& r : glyph)
      for (const auto& p : r) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
      }
    Operand o;
    for (const auto& r : glyph) {
      Shape s;
      for (const auto& p : r) s.ring.push_back({p.x - xmin + x, p.y + y});
      // Font outlines run clockwise; Clipper's non-zero union wants them counter-clockwise.
      std::reverse(s.ring.begin(), s.ring.end());
      o.push_back(s);
    }
    out.push_back(o);
    x += 0.6 * (xmax - xmin) + 0.05 * em;
    if ((i + 1) % 40 == 0) {
      x = 0;
      y -= 1.1 * em;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_rounds = std::max(1, std::atoi(argv[1]));
  if (argc > 2) g_only = argv[2];
  std::printf("medians of %d rounds, processor time of the thread; ratio = ours / Clipper\n", g_rounds);
  const std::vector<Operand> polygons = Polygons(1000, 64, 1.0, 1.5);
  const std::vector<Operand> discs = Discs(1000, 1.0, 1.5);
  Union("union 1000 64-gons", polygons);
  Union("union 1000 discs", discs);
  const std::vector<glyphoutlines::Glyph> glyphs =
      glyphoutlines::LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10.0, kChord);
  std::vector<Operand> text;
  if (!glyphs.empty()) {
    text = Text(glyphs, 400, 10.0);
    Union("union text 400 glyphs (10 mm)", text);
  }
  Offset("offset 1000 64-gons +0.2", polygons, 0.2);
  Offset("offset 1000 64-gons -0.2", polygons, -0.2);
  Offset("offset 1000 discs +0.2", discs, 0.2);
  if (!text.empty()) {
    Offset("offset text +0.2", text, 0.2);
    Offset("offset text -0.2", text, -0.2);
  }
  return 0;
}
