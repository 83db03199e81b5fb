// Medial axis of pockets against Boost.Polygon's Voronoi diagram of segments, on the same input.
//
// Inputs (integer coordinates in micrometres, Boost.Polygon's input; ours gets them in mm):
// - plates of straight-stroke letters E, H, T, L, F on a 25 x 35 mm pitch inside one frame, the
//   letters as holes (mx/tests/vor_plate.h), 10 x 10, 20 x 20, 40 x 40, 70 x 70 and 75 x 75
//   letters (about 1k, 4k, 15k, 47k and 54k segments), exact and jittered (each corner moved by
//   up to 20 micrometres in x and y, seed kJitterSeed). Boost.Polygon takes its fast path on
//   these (axis-parallel segments on a coarse grid) unless jittered;
// - a square with 2,000 glyph-like oblique holes (12 to 41 corners, about 53,000 segments).
//
// Our timing covers Compute and Delete on fresh meshes (registration, each pocket's own diagram,
// the joins across pockets, the clearances); Boost's covers construct_voronoi (which builds the
// whole diagram, inside the letters and outside the frame too). Each is run --reps times (default
// 5), alternately per input, and the medians are compared: ours / theirs (below 1: we are faster).
// Pin the process to one core (taskset -c N).
//
// Results are checked once per input, outside the timing: our diagram's property check (every
// bisector as far from its generators as from the nearest contour element; mx/tests/vor_check.h);
// then each of our vertices inside the pocket material (clearance above 0) is looked up among
// Boost's vertices that lie inside the material at the same place (within kSamePlace), and the
// clearances are compared. Locations are counted once (several vertex records at one point, as
// where more than three bisectors meet, are one location). Our vertices with no counterpart are
// split into points of degree 2 on a bisector (where a bridge between pockets started) and the
// others. A fingerprint of our diagram (counts and a hash of every vertex position and clearance,
// bit for bit) shows whether a change of the construction kept its result. An input checks right
// when our construction succeeds, the property check passes and, with Boost.Polygon, every place of
// each diagram has its counterpart in the other at the same clearance (within kSameClearance); the
// run exits with 1 when any input does not.
//
// --verify-skips runs, during the checks, the full crossing test on every dart the merge walks pass
// over and the check's walk of every pocket the relabelling answered for, and fails the input when
// the crossing test would have crossed one or such a walk fails.
//
//   VorBench [--reps=N] [--plates=10,20,40,70,75] [--no-oblique] [--no-check] [--verify-skips]
//            [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "vor/mxalgvor.h"
#include "vor/mxdiagvor.h"
#include "vor_check.h"
#include "vor_plate.h"

#ifdef QV_HAVE_BOOST_POLYGON
#include <boost/polygon/segment_data.hpp>
#include <boost/polygon/voronoi.hpp>
#endif

namespace {

constexpr uint32_t kJitterSeed = 20261217;
// Two vertices closer than this (mm) are at the same place.
constexpr double kSamePlace = 1e-6;
// Vertices with a clearance at most this (mm) lie on the contour.
constexpr double kOnContour = 1e-7;
// Largest clearance difference (mm) at a matched place for the two diagrams to agree.
constexpr double kSameClearance = 1e-9;

struct IPt {
  long x, y;  // micrometres
};
typedef std::vector<IPt> IContour;

struct Case {
  std::string name;
  std::vector<IContour> contours;  // the bounding contour clockwise first, the holes counter-clockwise
  long segments = 0;
  bool built = true;  // false: our construction fails on it (no timing)
};

// The bounding square with glyph-like oblique holes on a 20 mm grid.
std::vector<IContour> obliqueHoles(int holes) {
  std::mt19937 g(11);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  const int cols = int(std::ceil(std::sqrt(double(holes))));
  const long side = long(cols * 20 + 10) * 1000;
  std::vector<IContour> cs = {{{0, 0}, {0, side}, {side, side}, {side, 0}}};
  for (int k = 0; k < holes; ++k) {
    const int n = 12 + k % 30;
    const double cx = 15 + (k % cols) * 20, cy = 15 + (k / cols) * 20;
    IContour c;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n, r = 6 * (1 + jitter(g));
      c.push_back({std::lround((cx + r * std::cos(a)) * 1000), std::lround((cy + r * std::sin(a)) * 1000)});
    }
    cs.push_back(c);
  }
  return cs;
}

std::vector<IContour> letterPlate(int side, bool jittered) {
  vorplate::Plate p;
  p.rows = p.cols = side;
  p.jitterUm = jittered ? 20 : 0;
  p.seed = kJitterSeed;
  std::vector<IContour> cs;
  for (const vorplate::Contour& c : vorplate::LetterPlate(p)) {
    IContour ic;
    for (const vorplate::Pt& q : c) ic.push_back({std::lround(q.x * 1000), std::lround(q.y * 1000)});
    cs.push_back(ic);
  }
  return cs;
}

std::vector<MxPstMesh*> makeMeshes(const Case& c) {
  std::vector<MxPstMesh*> ms;
  std::vector<MxPstMesh::vertex*> v;
  for (const IContour& k : c.contours) {
    MxPstMesh* m = MxPstMesh::CreateMesh();
    v.clear();
    for (const IPt& p : k) v.push_back(m->AddVertex(GxVector3(double(p.x) * 1e-3, double(p.y) * 1e-3, 0)));
    for (size_t i = 0; i < v.size(); ++i) {
      MxPstMesh::vertex* e[2] = {v[i], v[(i + 1) % v.size()]};
      m->AddEdge(e, 0);
    }
    ms.push_back(m);
  }
  return ms;
}

void destroy(std::vector<MxPstMesh*>& ms) {
  for (MxPstMesh* m : ms) MxPstMesh::DestroyMesh(m);
  ms.clear();
}

// ------------------------------------------------------------------ timing

// Wall time and the thread's processor time of each run: on a loaded machine the processor time
// leaves out the waits for the core.
struct Samples {
  std::vector<double> ours, theirs, oursCpu, theirsCpu;
};
double cpuNow() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
std::vector<Case> cases;
std::map<std::string, Samples> samples;
// Inputs whose check failed (our construction, the property check or the comparison).
std::vector<std::string> disagreeing;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void runOurs(benchmark::State& st, const Case* c) {
  for (auto _ : st) {
    std::vector<MxPstMesh*> ms = makeMeshes(*c);
    const double c0 = cpuNow();
    const auto t0 = std::chrono::steady_clock::now();
    MxAlgVor vor;
    const long ok = vor.Compute(nullptr, ms.data(), long(ms.size()));
    vor.Delete(ms.data(), long(ms.size()));
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double ct = cpuNow() - c0;
    destroy(ms);
    if (!ok) {
      st.SkipWithError("Compute failed");
      break;
    }
    st.SetIterationTime(t);
    samples[c->name].ours.push_back(t);
    samples[c->name].oursCpu.push_back(ct);
  }
  st.counters["segments"] = double(c->segments);
}

#ifdef QV_HAVE_BOOST_POLYGON
typedef boost::polygon::segment_data<int> BSeg;
typedef boost::polygon::point_data<int> BPt;
typedef boost::polygon::voronoi_diagram<double> BDiagram;

std::vector<BSeg> boostSegments(const Case& c) {
  std::vector<BSeg> segs;
  for (const IContour& k : c.contours)
    for (size_t i = 0; i < k.size(); ++i) {
      const IPt& a = k[i];
      const IPt& b = k[(i + 1) % k.size()];
      segs.push_back(BSeg(BPt(int(a.x), int(a.y)), BPt(int(b.x), int(b.y))));
    }
  return segs;
}

void runTheirs(benchmark::State& st, const Case* c) {
  const std::vector<BSeg> segs = boostSegments(*c);
  for (auto _ : st) {
    const double c0 = cpuNow();
    const auto t0 = std::chrono::steady_clock::now();
    {
      BDiagram vd;
      boost::polygon::construct_voronoi(segs.begin(), segs.end(), &vd);
      benchmark::DoNotOptimize(vd.num_edges());
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    st.SetIterationTime(t);
    samples[c->name].theirs.push_back(t);
    samples[c->name].theirsCpu.push_back(cpuNow() - c0);
  }
  st.counters["segments"] = double(c->segments);
}
#endif

// ------------------------------------------------------------------ checks

struct Vtx {
  double x, y, d;  // mm
  int degree;
};

// Locations: points closer than kSamePlace are one (the first one's clearance is kept, the
// largest clearance difference within a location is reported).
class PlaceIndex {
public:
  explicit PlaceIndex(double cell) : cell_(cell) {}
  // Index of the location within kSamePlace of (x, y), or -1.
  long Find(double x, double y) const {
    const long cx = long(std::floor(x / cell_)), cy = long(std::floor(y / cell_));
    long best = -1;
    double bd = kSamePlace * kSamePlace;
    for (long i = cx - 1; i <= cx + 1; ++i)
      for (long j = cy - 1; j <= cy + 1; ++j) {
        auto it = grid_.find(key(i, j));
        if (it == grid_.end()) continue;
        for (long k : it->second) {
          const double dx = pts[size_t(k)].x - x, dy = pts[size_t(k)].y - y;
          const double d2 = dx * dx + dy * dy;
          if (d2 <= bd) {
            bd = d2;
            best = k;
          }
        }
      }
    return best;
  }
  long Add(const Vtx& v) {
    const long k = long(pts.size());
    pts.push_back(v);
    grid_[key(long(std::floor(v.x / cell_)), long(std::floor(v.y / cell_)))].push_back(k);
    return k;
  }
  // Adds v unless a location holds it; returns the location.
  long Merge(const Vtx& v, double& spread) {
    const long k = Find(v.x, v.y);
    if (k < 0) return Add(v);
    spread = std::max(spread, std::fabs(pts[size_t(k)].d - v.d));
    pts[size_t(k)].degree = std::max(pts[size_t(k)].degree, v.degree);
    return k;
  }
  std::vector<Vtx> pts;

private:
  static uint64_t key(long i, long j) { return (uint64_t(uint32_t(i)) << 32) | uint32_t(j); }
  double cell_;
  std::unordered_map<uint64_t, std::vector<long>> grid_;
};

// Inside the bounding contour and outside every hole (even-odd rule), coordinates in micrometres.
class Material {
public:
  explicit Material(const std::vector<IContour>& cs) : cs_(cs) {
    double size = 0;
    for (size_t i = 1; i < cs.size(); ++i) {
      Box b = box(cs[i]);
      boxes_.push_back(b);
      size += std::max(b.x1 - b.x0, b.y1 - b.y0);
      ox_ = std::min(ox_, b.x0);
      oy_ = std::min(oy_, b.y0);
    }
    cell_ = boxes_.empty() ? 1 : std::max(1.0, size / double(boxes_.size()));
    for (size_t i = 0; i < boxes_.size(); ++i) {
      const Box& b = boxes_[i];
      for (long x = cx(b.x0); x <= cx(b.x1); ++x)
        for (long y = cy(b.y0); y <= cy(b.y1); ++y) grid_[key(x, y)].push_back(long(i) + 1);
    }
  }
  bool operator()(double x, double y) const {
    if (!inside(cs_[0], x, y)) return false;
    auto it = grid_.find(key(cx(x), cy(y)));
    if (it == grid_.end()) return true;
    for (long i : it->second) {
      const Box& b = boxes_[size_t(i) - 1];
      if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1 && inside(cs_[size_t(i)], x, y)) return false;
    }
    return true;
  }

private:
  struct Box {
    double x0, y0, x1, y1;
  };
  static Box box(const IContour& c) {
    Box b{1e300, 1e300, -1e300, -1e300};
    for (const IPt& p : c) {
      b.x0 = std::min(b.x0, double(p.x));
      b.y0 = std::min(b.y0, double(p.y));
      b.x1 = std::max(b.x1, double(p.x));
      b.y1 = std::max(b.y1, double(p.y));
    }
    return b;
  }
  static bool inside(const IContour& c, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
      const double xi = double(c[i].x), yi = double(c[i].y), xj = double(c[j].x), yj = double(c[j].y);
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  }
  long cx(double x) const { return long(std::floor((x - ox_) / cell_)); }
  long cy(double y) const { return long(std::floor((y - oy_) / cell_)); }
  static uint64_t key(long i, long j) { return (uint64_t(uint32_t(i)) << 32) | uint32_t(j); }
  const std::vector<IContour>& cs_;
  std::vector<Box> boxes_;
  double ox_ = 1e300, oy_ = 1e300;  // grid origin: the holes' lowest corner
  double cell_ = 1;
  std::unordered_map<uint64_t, std::vector<long>> grid_;
};

struct OurDiagram {
  long darts = 0, records = 0;
  long bisectors = 0;
  double propertyErr = 0;
  bool propertyOk = false;
  std::vector<Vtx> vertices;  // one per vertex record reached by the face walk
  uint64_t hash = 0;
  // Darts the merge walks passed over, and (with --verify-skips) those the full crossing test would
  // have crossed with the pockets answered by the relabelling whose check's walk fails.
  long skipped = 0, refuted = 0;
  long walks = 0, visited = 0;
  long inRuns = 0, runs = 0;
  // Pockets whose check after a join the relabelling's walk answered.
  long loops = 0;
};

void fnv(uint64_t& h, const void* p, size_t n) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}

bool collectOurs(const Case& c, OurDiagram& out) {
  std::vector<MxPstMesh*> ms = makeMeshes(c);
  MxAlgVor vor;
  gVorSauts.sautes = gVorSauts.refutes = gVorSauts.visites = gVorSauts.marches = 0;
  gVorSauts.enBloc = gVorSauts.blocs = gVorSauts.boucles = 0;
  const bool ok = vor.Compute(nullptr, ms.data(), long(ms.size())) != 0;
  out.skipped = gVorSauts.sautes;
  out.refuted = gVorSauts.refutes;
  out.walks = gVorSauts.marches;
  out.visited = gVorSauts.visites;
  out.inRuns = gVorSauts.enBloc;
  out.runs = gVorSauts.blocs;
  out.loops = gVorSauts.boucles;
  if (ok) {
    out.darts = vor.GetNbBrins();
    out.records = vor.GetNbSommets();
    const vorcheck::Result r = vorcheck::Check(vor, ms.data(), long(ms.size()));
    out.bisectors = r.bisectors;
    out.propertyErr = r.maxErr;
    out.propertyOk = r.Ok(1e-6);
    // Darts per vertex record: the degree of the vertex.
    std::unordered_map<const mxSommetVor*, int> degree;
    MxAlgVorAlgoParcours walk;
    walk.ParcoursFaces(
        vor,
        [](void* u, MxAlgVor::BrinVor* d, bool continuing) {
          if (continuing) {
            for (MxAlgVor::BrinVor* x : {d, d->Alpha()})
              if (x->GetSommet()) ++(*static_cast<std::unordered_map<const mxSommetVor*, int>*>(u))[x->GetSommet()];
          }
          return true;
        },
        &degree);
    for (const auto& [s, n] : degree) out.vertices.push_back({s->point[0], s->point[1], s->dist, n / 2});
    std::sort(out.vertices.begin(), out.vertices.end(), [](const Vtx& a, const Vtx& b) {
      return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.d < b.d;
    });
    uint64_t h = 1469598103934665603ull;
    for (const Vtx& v : out.vertices) {
      fnv(h, &v.x, sizeof v.x);
      fnv(h, &v.y, sizeof v.y);
      fnv(h, &v.d, sizeof v.d);
    }
    fnv(h, &out.darts, sizeof out.darts);
    fnv(h, &out.records, sizeof out.records);
    out.hash = h;
  }
  vor.Delete(ms.data(), long(ms.size()));
  destroy(ms);
  return ok;
}

#ifdef QV_HAVE_BOOST_POLYGON
// Clearance of a Boost vertex (micrometres): its distance from the site of a cell around it.
double boostClearance(const BDiagram::vertex_type& v, const std::vector<BSeg>& segs) {
  const BDiagram::cell_type* cell = v.incident_edge()->cell();
  const BSeg& s = segs[cell->source_index()];
  const double ax = double(boost::polygon::low(s).x()), ay = double(boost::polygon::low(s).y());
  const double bx = double(boost::polygon::high(s).x()), by = double(boost::polygon::high(s).y());
  const double px = v.x(), py = v.y();
  if (cell->contains_point()) {
    const bool start = cell->source_category() == boost::polygon::SOURCE_CATEGORY_SEGMENT_START_POINT;
    return std::hypot(px - (start ? ax : bx), py - (start ? ay : by));
  }
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}
#endif

void check(const Case& c) {
  OurDiagram ours;
  std::printf("\n%s (%ld segments):\n", c.name.c_str(), c.segments);
  if (!collectOurs(c, ours)) {
    std::printf("  ours: Compute failed\n");
    disagreeing.push_back(c.name);
    return;
  }
  std::printf("  ours: %ld darts, %ld vertex records, %zu reached, %ld bisectors; fingerprint %016llx\n",
              ours.darts, ours.records, ours.vertices.size(), ours.bisectors, (unsigned long long)ours.hash);
  std::printf("  property check: %s (largest departure %.3g mm)\n", ours.propertyOk ? "ok" : "FAILS",
              ours.propertyErr);
  bool agree = ours.propertyOk;
  std::printf("  merge walks: %ld, darts visited %ld, passed over %ld (%ld in %ld runs passed over whole); pocket "
              "checks answered by the relabelling %ld",
              ours.walks, ours.visited, ours.skipped, ours.inRuns, ours.runs, ours.loops);
  if (gVorSauts.verif) {
    std::printf("; refuted by the full tests (a dart passed over that they cross, a pocket answered by the "
                "relabelling whose walk fails) %ld",
                ours.refuted);
    agree = agree && ours.refuted == 0;
  }
  std::printf("\n");
#ifdef QV_HAVE_BOOST_POLYGON
  const std::vector<BSeg> segs = boostSegments(c);
  BDiagram vd;
  boost::polygon::construct_voronoi(segs.begin(), segs.end(), &vd);
  const Material material(c.contours);
  PlaceIndex theirs(1e-3), mine(1e-3);
  double spreadTheirs = 0, spreadMine = 0;
  long theirsInside = 0, mineInside = 0;
  for (const auto& v : vd.vertices()) {
    if (!material(v.x(), v.y())) continue;
    const double d = boostClearance(v, segs) * 1e-3;
    if (d <= kOnContour) continue;
    ++theirsInside;
    int deg = 0;
    const auto* e = v.incident_edge();
    do {
      ++deg;
      e = e->rot_next();
    } while (e != v.incident_edge());
    theirs.Merge({v.x() * 1e-3, v.y() * 1e-3, d, deg}, spreadTheirs);
  }
  for (const Vtx& v : ours.vertices) {
    if (!(v.d > kOnContour)) continue;
    ++mineInside;
    mine.Merge(v, spreadMine);
  }
  long matched = 0, degree2 = 0, other = 0;
  double maxDd = 0, maxDp = 0;
  std::vector<char> used(theirs.pts.size(), 0);
  for (const Vtx& v : mine.pts) {
    const long k = theirs.Find(v.x, v.y);
    if (k < 0) {
      ++(v.degree == 2 ? degree2 : other);
      continue;
    }
    ++matched;
    used[size_t(k)] = 1;
    const Vtx& t = theirs.pts[size_t(k)];
    maxDd = std::max(maxDd, std::fabs(t.d - v.d));
    maxDp = std::max(maxDp, std::hypot(t.x - v.x, t.y - v.y));
  }
  const long theirsLeft = long(std::count(used.begin(), used.end(), 0));
  std::printf("  inside the material: ours %ld vertices at %zu places, Boost.Polygon %ld at %zu places\n", mineInside,
              mine.pts.size(), theirsInside, theirs.pts.size());
  std::printf("  matched places %ld; ours without a match: %ld of degree 2 (bridge starts on a bisector), %ld others; "
              "Boost's without a match %ld\n",
              matched, degree2, other, theirsLeft);
  std::printf("  largest difference at matched places: clearance %.3g mm, position %.3g mm "
              "(clearance spread within one place: ours %.3g, Boost %.3g)\n",
              maxDd, maxDp, spreadMine, spreadTheirs);
  // Every place of each diagram inside the material has its counterpart in the other, at the
  // same clearance.
  agree = agree && matched == long(mine.pts.size()) && theirsLeft == 0 && maxDd <= kSameClearance;
  std::printf("  %s\n", agree ? "agrees with Boost.Polygon" : "DIFFERS from Boost.Polygon");
#endif
  if (!agree) disagreeing.push_back(c.name);
}

std::vector<int> parseList(const char* s) {
  std::vector<int> v;
  while (*s) {
    char* end;
    const long x = std::strtol(s, &end, 10);
    if (end == s) break;
    if (x > 0 && x < 1000) v.push_back(int(x));
    s = *end == ',' ? end + 1 : end;
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 5;
  bool oblique = true, checks = true;
  std::vector<int> plates = {10, 20, 40, 70, 75};
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--reps=", 7) == 0)
      reps = std::max(1, std::atoi(argv[i] + 7));
    else if (std::strncmp(argv[i], "--plates=", 9) == 0)
      plates = parseList(argv[i] + 9);
    else if (std::strcmp(argv[i], "--no-oblique") == 0)
      oblique = false;
    else if (std::strcmp(argv[i], "--no-check") == 0)
      checks = false;
    else if (std::strcmp(argv[i], "--verify-skips") == 0)
      gVorSauts.verif = true;
    else
      rest.push_back(argv[i]);
  }
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());

  for (int side : plates)
    for (bool jit : {false, true}) {
      Case c;
      c.name = "plate" + std::to_string(side) + (jit ? "-jittered" : "-exact");
      c.contours = letterPlate(side, jit);
      cases.push_back(c);
    }
  if (oblique) cases.push_back(Case{"oblique2000", obliqueHoles(2000)});
  for (Case& c : cases) {
    c.segments = 0;
    for (const IContour& k : c.contours) c.segments += long(k.size());
  }
  if (checks) {
    for (const Case& c : cases) check(c);
    gVorSauts.verif = false;
    std::printf("\nresults: %zu of %zu inputs checked right", cases.size() - disagreeing.size(), cases.size());
    for (const std::string& n : disagreeing) std::printf("%s %s", &n == &disagreeing[0] ? "; wrong:" : ",", n.c_str());
    std::printf("\n");
  }
  std::printf("\n");
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark(("Ours/" + c.name).c_str(), runOurs, &c)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(reps);
#ifdef QV_HAVE_BOOST_POLYGON
    benchmark::RegisterBenchmark(("BoostPolygon/" + c.name).c_str(), runTheirs, &c)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(reps);
#endif
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nMedians of %d runs (processor time of the thread, then wall time); ratio ours / Boost.Polygon "
              "(below 1: ours is faster)\n",
              reps);
  std::printf("%-20s %8s %10s %10s %7s   %10s %10s %7s\n", "input", "segments", "ours ms", "Boost ms", "ratio",
              "wall ours", "wall Boost", "ratio");
  for (const Case& c : cases) {
    auto it = samples.find(c.name);
    if (it == samples.end()) continue;
    const Samples& s = it->second;
    const double a = median(s.oursCpu), b = median(s.theirsCpu), wa = median(s.ours), wb = median(s.theirs);
    if (a > 0 && b > 0)
      std::printf("%-20s %8ld %10.1f %10.1f %7.2f   %10.1f %10.1f %7.2f\n", c.name.c_str(), c.segments, a * 1e3,
                  b * 1e3, a / b, wa * 1e3, wb * 1e3, wa / wb);
    else if (a > 0)
      std::printf("%-20s %8ld %10.1f %10s %7s   %10.1f\n", c.name.c_str(), c.segments, a * 1e3, "-", "-", wa * 1e3);
    else if (b > 0)
      std::printf("%-20s %8ld %10s %10.1f %7s\n", c.name.c_str(), c.segments, "failed", b * 1e3, "-");
  }
  // A wrong result fails the run, whatever the times.
  return disagreeing.empty() ? 0 : 1;
}
