// Pocket rest machining: per pocket, the finishing tool's reach, the semi-roughing margin, the
// roughing tool's cleared area, the region difference and the final machining with a point tool
// (the region already holds tool-centre positions).
#include "engine/modules/pocketrest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/modules/contour2d.h"
#include "engine/modules/moduleframe.h"
#include "engine/modules/pathra98modules.h"
#include "engine/modules/sweeping.h"
#include "pathra98engine.h"

namespace {

const double kPi = 3.141592653589793;

// ---------------------------------------------------------------------------------------------
// Region difference on closed polylines.

struct Pt {
  double x, y;
};

// The rings of one file's region, flat: ring r holds points [start[r], start[r + 1]), closed
// implicitly (the last point joins the first).
struct Rings {
  std::vector<Pt> pts;
  std::vector<size_t> start{0};
  std::vector<double> box;  // per ring: y min, y max, x max (all a ray towards +x can meet)
  size_t Count() const { return start.size() - 1; }
  void Close() {
    // A ring of fewer than three points encloses nothing.
    if (pts.size() - start.back() < 3) {
      pts.resize(start.back());
      return;
    }
    double ymin = 1e300, ymax = -1e300, xmax = -1e300;
    for (size_t i = start.back(); i < pts.size(); ++i) {
      ymin = std::min(ymin, pts[i].y);
      ymax = std::max(ymax, pts[i].y);
      xmax = std::max(xmax, pts[i].x);
    }
    box.insert(box.end(), {ymin, ymax, xmax});
    start.push_back(pts.size());
  }
};

// Chord tolerance of the arcs turned into lines.
const double kChord = 0.002;
const double kEps = 1e-7;

void AddArc(std::vector<Pt>& out, const Pt& s, const T_stKxvRecord& r) {
  const double cx = r.v[3], cy = r.v[4];
  const double rs = std::hypot(s.x - cx, s.y - cy), re = std::hypot(r.v[0] - cx, r.v[1] - cy);
  double a0 = std::atan2(s.y - cy, s.x - cx), a1 = std::atan2(r.v[1] - cy, r.v[0] - cx);
  double sweep = a1 - a0;
  if (r.type == KXV_ARC_CCW) {
    while (sweep <= kEps) sweep += 2 * kPi;
  } else {
    while (sweep >= -kEps) sweep -= 2 * kPi;
  }
  const double radius = std::max(rs, re);
  int n = 1;
  if (radius > kChord) {
    const double step = 2.0 * std::acos(1.0 - kChord / radius);
    n = static_cast<int>(std::ceil(std::fabs(sweep) / step));
    n = std::clamp(n, 1, 2000);
  }
  for (int i = 1; i < n; ++i) {
    const double f = static_cast<double>(i) / n;
    const double a = a0 + sweep * f, rad = rs + (re - rs) * f;
    out.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
  }
  out.push_back({r.v[0], r.v[1]});
}

// The closed trajectories of a file; open ones (whose end is not their start) are no region.
// False when the file cannot be read.
bool ReadRings(const char* path, Rings& rings) {
  T_stKxvFile* f = kxv_open_readonly(path);
  if (!f) return false;
  T_stKxvRecord r;
  int got = 0;
  bool inRing = false;
  auto endRing = [&]() {
    if (!inRing) return;
    inRing = false;
    const size_t s = rings.start.back();
    if (rings.pts.size() - s >= 2) {
      const Pt& a = rings.pts[s];
      const Pt& b = rings.pts.back();
      if (std::hypot(a.x - b.x, a.y - b.y) > 1e-3) {
        rings.pts.resize(s);  // open
        return;
      }
      rings.pts.pop_back();  // the closing point is the first one
    }
    rings.Close();
  };
  bool sane = true;
  while (sane && (got = kxv_read_record(f, &r)) == 1) {
    // Coordinates beyond any machine (or not numbers at all) make no region: the file is damaged.
    const bool arc = r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW;
    if (arc || r.type == KXV_START || r.type == KXV_OPEN_START || r.type == KXV_LINE) {
      for (int k = 0; k < (arc ? 5 : 2); ++k) sane = sane && std::fabs(r.v[k]) < 1e9;
      if (!sane) break;
    }
    switch (r.type) {
      case KXV_START:
      case KXV_OPEN_START:
        endRing();
        inRing = true;
        rings.pts.push_back({r.v[0], r.v[1]});
        break;
      case KXV_LINE:
        if (inRing) {
          const Pt& p = rings.pts.back();
          if (std::fabs(p.x - r.v[0]) > kEps || std::fabs(p.y - r.v[1]) > kEps) rings.pts.push_back({r.v[0], r.v[1]});
        }
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW:
        if (inRing) AddArc(rings.pts, Pt(rings.pts.back()), r);
        break;
      default:
        break;
    }
  }
  endRing();
  kxv_close(f);
  return sane && got == 0;
}

double SignedArea(const Pt* p, size_t n) {
  double a = 0.0;
  for (size_t i = 0, j = n - 1; i < n; j = i++) a += (p[j].x - p[i].x) * (p[j].y + p[i].y);
  return a / 2.0;
}

// Even-odd crossing of the ray from (px, py) towards +x with one ring.
bool InsideRing(const Pt* p, size_t n, double px, double py) {
  bool in = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    if ((p[i].y > py) != (p[j].y > py) && px < (p[j].x - p[i].x) * (py - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  }
  return in;
}

// Even-odd: whether p lies inside the rings.
bool Inside(const Rings& rings, double px, double py) {
  bool in = false;
  for (size_t r = 0; r < rings.Count(); ++r) {
    const double* b = &rings.box[3 * r];
    if (py < b[0] || py > b[1] || px > b[2]) continue;  // the ray misses the ring
    if (InsideRing(rings.pts.data() + rings.start[r], rings.start[r + 1] - rings.start[r], px, py)) in = !in;
  }
  return in;
}

struct Edge {
  int from, to;  // point indexes
  double xmin, xmax, ymin, ymax;
  bool a;  // of region A
  std::vector<std::pair<double, int>> cuts;  // (parameter, point index)
};

struct Difference {
  std::vector<Pt> points;
  std::vector<Edge> edges;

  // Vertexes of equal coordinates, in one ring set or across both, are one point: the pieces
  // that meet there chain up, and edges the two sets share give the same piece twice.
  std::map<std::pair<double, double>, int> known;
  std::vector<int> ring;

  void AddRings(const Rings& rings, bool a) {
    for (size_t r = 0; r < rings.Count(); ++r) {
      const size_t n = rings.start[r + 1] - rings.start[r];
      ring.clear();
      for (size_t i = 0; i < n; ++i) {
        const Pt& p = rings.pts[rings.start[r] + i];
        const auto found = known.emplace(std::make_pair(p.x, p.y), static_cast<int>(points.size()));
        if (found.second) points.push_back(p);
        ring.push_back(found.first->second);
      }
      for (size_t i = 0; i < n; ++i) {
        Edge e;
        e.from = ring[i];
        e.to = ring[(i + 1) % n];
        if (e.from == e.to) continue;
        const Pt& p = points[e.from];
        const Pt& q = points[e.to];
        e.xmin = std::min(p.x, q.x);
        e.xmax = std::max(p.x, q.x);
        e.ymin = std::min(p.y, q.y);
        e.ymax = std::max(p.y, q.y);
        e.a = a;
        edges.push_back(e);
      }
    }
  }

  // Parameter of point q along edge e, when q lies on it.
  bool OnEdge(const Edge& e, const Pt& q, double* t) const {
    const Pt& p0 = points[e.from];
    const Pt& p1 = points[e.to];
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0.0) return false;
    const double u = ((q.x - p0.x) * dx + (q.y - p0.y) * dy) / len2;
    if (u <= 0.0 || u >= 1.0) return false;
    const double cx = p0.x + u * dx - q.x, cy = p0.y + u * dy - q.y;
    if (cx * cx + cy * cy > kEps * kEps) return false;
    *t = u;
    return true;
  }

  void Cut(Edge& a, Edge& b) {
    const Pt& p = points[a.from];
    const Pt& p2 = points[a.to];
    const Pt& q = points[b.from];
    const Pt& q2 = points[b.to];
    const double rx = p2.x - p.x, ry = p2.y - p.y, sx = q2.x - q.x, sy = q2.y - q.y;
    const double denom = rx * sy - ry * sx;
    const double lr = std::hypot(rx, ry), ls = std::hypot(sx, sy);
    if (lr <= 0.0 || ls <= 0.0) return;
    if (std::fabs(denom) > 1e-12 * lr * ls) {
      const double qpx = q.x - p.x, qpy = q.y - p.y;
      const double t = (qpx * sy - qpy * sx) / denom;
      const double u = (qpx * ry - qpy * rx) / denom;
      const double ta = kEps / lr, tb = kEps / ls;
      if (t < -ta || t > 1 + ta || u < -tb || u > 1 + tb) return;
      // A crossing at a vertex takes the vertex itself, so that the pieces meet exactly.
      const bool aEnd = t <= ta || t >= 1 - ta, bEnd = u <= tb || u >= 1 - tb;
      if (aEnd && bEnd) return;
      if (aEnd) {
        b.cuts.push_back({u, t <= ta ? a.from : a.to});
      } else if (bEnd) {
        a.cuts.push_back({t, u <= tb ? b.from : b.to});
      } else {
        const int k = static_cast<int>(points.size());
        points.push_back({p.x + t * rx, p.y + t * ry});
        a.cuts.push_back({t, k});
        b.cuts.push_back({u, k});
      }
      return;
    }
    // Parallel: an overlap cuts each at the other's end points.
    double t;
    if (OnEdge(a, q, &t)) a.cuts.push_back({t, b.from});
    if (OnEdge(a, q2, &t)) a.cuts.push_back({t, b.to});
    if (OnEdge(b, p, &t)) b.cuts.push_back({t, a.from});
    if (OnEdge(b, p2, &t)) b.cuts.push_back({t, a.to});
  }

  // Every edge of A against every edge of B whose box meets its own, in one sweep along x.
  void CutAll() {
    std::vector<int> order(edges.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [this](int i, int j) { return edges[i].xmin < edges[j].xmin; });
    std::vector<int> active[2];
    for (int i : order) {
      Edge& e = edges[i];
      std::vector<int>& other = active[e.a ? 1 : 0];
      size_t keep = 0;
      for (size_t k = 0; k < other.size(); ++k) {
        Edge& o = edges[other[k]];
        if (o.xmax < e.xmin - kEps) continue;  // behind the sweep for good
        other[keep++] = other[k];
        if (o.ymax < e.ymin - kEps || o.ymin > e.ymax + kEps) continue;
        if (e.a)
          Cut(e, o);
        else
          Cut(o, e);
      }
      other.resize(keep);
      active[e.a ? 0 : 1].push_back(i);
    }
  }
};

struct Piece {
  int from, to;
  bool used;
};

// Picks, among the pieces leaving vertex v, the one that turns most to the right from the way
// in: the boundary then hugs the region on its left and a vertex two rings touch at separates
// them.
int NextPiece(const std::vector<Piece>& pieces, const std::vector<int>& out, const std::vector<int>& outStart,
              const std::vector<Pt>& points, int v, double inx, double iny) {
  int best = -1;
  double bestAngle = 1e300;
  const double back = std::atan2(-iny, -inx);
  for (int k = outStart[v]; k < outStart[v + 1]; ++k) {
    const Piece& p = pieces[out[k]];
    if (p.used) continue;
    const Pt& a = points[p.from];
    const Pt& b = points[p.to];
    double cw = back - std::atan2(b.y - a.y, b.x - a.x);  // clockwise from the way back
    while (cw <= 1e-12) cw += 2 * kPi;
    while (cw > 2 * kPi + 1e-12) cw -= 2 * kPi;
    if (cw < bestAngle) {
      bestAngle = cw;
      best = out[k];
    }
  }
  return best;
}

// The region of `a` minus that of `b` (b may be empty) as closed rings, region on the left.
void Subtract(const Rings& a, const Rings& b, Rings& result) {
  Difference d;
  d.AddRings(a, true);
  d.AddRings(b, false);
  if (b.Count()) d.CutAll();
  // The pieces of every edge between its cuts.
  std::vector<Piece> pieces;
  for (Edge& e : d.edges) {
    std::sort(e.cuts.begin(), e.cuts.end());
    int prev = e.from;
    auto add = [&](int to) {
      const Pt& p = d.points[prev];
      const Pt& q = d.points[to];
      if (to != prev && std::hypot(q.x - p.x, q.y - p.y) > kEps) {
        pieces.push_back({prev, to, false});
        prev = to;
      }
    };
    for (const auto& c : e.cuts) add(c.second);
    add(e.to);
  }
  // A piece bounds the difference when the difference lies on one side of it only; it is kept
  // with the difference on its left.
  std::vector<Piece> kept;
  kept.reserve(pieces.size());
  auto inResult = [&](double x, double y) { return Inside(a, x, y) && !(b.Count() && Inside(b, x, y)); };
  for (const Piece& p : pieces) {
    const Pt& s = d.points[p.from];
    const Pt& e = d.points[p.to];
    const double len = std::hypot(e.x - s.x, e.y - s.y);
    const double h = std::min(1e-4, 0.25 * len);
    const double nx = -(e.y - s.y) / len * h, ny = (e.x - s.x) / len * h;
    const double mx = (s.x + e.x) / 2, my = (s.y + e.y) / 2;
    const bool left = inResult(mx + nx, my + ny), right = inResult(mx - nx, my - ny);
    if (left && !right) kept.push_back({p.from, p.to, false});
    if (right && !left) kept.push_back({p.to, p.from, false});
  }
  // Pieces that two coincident edges gave twice count once.
  std::sort(kept.begin(), kept.end(),
            [](const Piece& x, const Piece& y) { return x.from != y.from ? x.from < y.from : x.to < y.to; });
  kept.erase(std::unique(kept.begin(), kept.end(),
                         [](const Piece& x, const Piece& y) { return x.from == y.from && x.to == y.to; }),
             kept.end());
  // Pieces by the vertex they leave.
  const int nv = static_cast<int>(d.points.size());
  std::vector<int> outStart(nv + 1, 0), out(kept.size());
  for (const Piece& p : kept) ++outStart[p.from + 1];
  for (int v = 0; v < nv; ++v) outStart[v + 1] += outStart[v];
  {
    std::vector<int> fill(outStart.begin(), outStart.end() - 1);
    for (size_t i = 0; i < kept.size(); ++i) out[fill[kept[i].from]++] = static_cast<int>(i);
  }
  std::vector<Pt> ring;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].used) continue;
    ring.clear();
    const int first = kept[i].from;
    int cur = static_cast<int>(i);
    bool closed = false;
    for (size_t guard = 0; guard <= kept.size(); ++guard) {
      Piece& p = kept[cur];
      p.used = true;
      ring.push_back(d.points[p.from]);
      if (p.to == first) {
        closed = true;
        break;
      }
      const Pt& s = d.points[p.from];
      const Pt& e = d.points[p.to];
      cur = NextPiece(kept, out, outStart, d.points, p.to, e.x - s.x, e.y - s.y);
      if (cur < 0) break;
    }
    if (!closed || ring.size() < 3) continue;
    if (std::fabs(SignedArea(ring.data(), ring.size())) < 1e-10) continue;
    result.pts.insert(result.pts.end(), ring.begin(), ring.end());
    result.Close();
  }
}

// The rings as a contour file: closed trajectories at z 0 under an extended header with the
// default tool. False when it could not be written (the file is removed).
bool WriteRings(const char* path, const Rings& rings) {
  T_stKxvFile* f = kxv_create(path);
  if (!f) return false;
  T_stKxvHeader* h = kxv_header(f);
  double box[6];
  kxmod::BoxEmpty(box);
  for (const Pt& p : rings.pts) {
    const double b[6] = {p.x, p.y, 0.0, p.x, p.y, 0.0};
    kxmod::BoxWiden(box, b);
  }
  kxmod::SetTool(h, 1, 1.0, 0.0, 2.0, 0.0);
  kxmod::SetMachining(h, 2, 0.0, 0.0, 0, 0);
  kxmod::BoxToHeader(h, box);
  bool ok = kxv_save_header(f) == 0;
  T_stKxvRecord r;
  std::memset(&r, 0, sizeof r);
  for (size_t k = 0; ok && k < rings.Count(); ++k) {
    const size_t s = rings.start[k], e = rings.start[k + 1];
    for (size_t i = s; ok && i <= e; ++i) {
      const Pt& p = rings.pts[i == e ? s : i];
      r.type = i == s ? KXV_START : KXV_LINE;
      r.v[0] = p.x;
      r.v[1] = p.y;
      r.v[2] = 0.0;
      ok = kxv_write_record(f, &r) >= 0;
    }
  }
  if (kxv_close(f) != 0) ok = false;
  if (!ok) kxv_remove(path);
  return ok;
}

// Each ring turned so that the region lies on its left: outlines (inside an even number of the
// others) anticlockwise, islands clockwise.
void Orient(Rings& rings) {
  for (size_t r = 0; r < rings.Count(); ++r) {
    Pt* p = rings.pts.data() + rings.start[r];
    const size_t n = rings.start[r + 1] - rings.start[r];
    // A point just beside the ring's first edge, so that a shared vertex decides nothing.
    const double mx = (p[0].x + p[1].x) / 2, my = (p[0].y + p[1].y) / 2;
    int depth = 0;
    for (size_t o = 0; o < rings.Count(); ++o)
      if (o != r && InsideRing(rings.pts.data() + rings.start[o], rings.start[o + 1] - rings.start[o], mx, my))
        ++depth;
    const double area = SignedArea(p, n);
    if ((depth % 2 == 0) != (area > 0)) std::reverse(p, p + n);
  }
}

// ---------------------------------------------------------------------------------------------
// The module.

struct ToolArgs {
  int number;
  double radius, angle, tipWidth, tipRadius;
};

struct PokArgs {
  ToolArgs finish;
  double finishAllowance;
  int finishPasses;
  double finishMargin;
  ToolArgs rough;
  double roughAllowance;
  int roughPasses;
  double tipReduction;
  ToolArgs semi;
  int semiPasses;
  int contouring;
  double reserved;
  double stepover;
  double sweepAngle;
  int sweepMode, sweepType, angleBreaking;
  double depth, surfaceZ, startX, startY, startZ;
};

void StageError(int s) { kx_error("<085> POK Step %d :", s); }

// A work file of the temporary folder that goes when it goes out of scope.
struct Work {
  char path[KX_PATH_SIZE] = {0};
  bool own = false;
  bool Make(const char* prefix) {
    own = kx_temp_file_name(path, prefix) != 0;
    if (!own) path[0] = 0;
    return own;
  }
  // Takes a file another operation made (its name is ours to remove).
  void Adopt(const char* made) {
    Drop();
    std::snprintf(path, sizeof path, "%s", made);
    own = true;
  }
  // Names a file that is not ours (kept when this goes).
  void Borrow(const char* other) {
    Drop();
    std::snprintf(path, sizeof path, "%s", other);
    own = false;
  }
  void Drop() {
    if (own && path[0]) kxv_remove(path);
    own = false;
    path[0] = 0;
  }
  ~Work() { Drop(); }
};

bool Flank(double angle) { return angle > 0.5 && angle < 89.5; }

// What one pocket gave: besides 1 (written) and KX_ABORTED, nothing to machine or a failure.
const int kNothing = 0;
const int kFailed = -1;

// Whether a module that answered 0 for `path` only found nothing to do (every error it logged is
// "Nothing to do" for that file): a pocket the tool does not fit, not a failure of the
// computation.
bool NothingToDo(const char* path) {
  if (kx_error_count() == 0 || kx_test_break()) return false;
  char text[KX_PATH_SIZE + 256];
  std::snprintf(text, sizeof text, kx_error_text(18), path);
  const size_t n = std::strlen(text);
  static const char kError[] = " Error : ";
  const char* log = kx_messages();
  for (const char* e = std::strstr(log, kError); e; e = std::strstr(e + 1, kError))
    if (std::strncmp(e + sizeof kError - 1, text, n) != 0) return false;
  return true;
}

// The answer of stage s whose module gave `r` (0 or less) for `path`.
int StageResult(int r, int s, const char* path) {
  if (r == KX_ABORTED) return KX_ABORTED;
  if (NothingToDo(path)) return kNothing;
  kx_message("<085> POK Step %d :", s);
  kx_message("%s", "Break in computing");
  return kFailed;
}

// One offset of a cylindrical pseudo-tool (or the real tool) at the depth: where its centre runs.
int OneOffset(const char* out, const char* in, const PokArgs& a, int number, double radius, double angle,
              double tipWidth, double tipRadius, double allowance) {
  return contour2d_machine_classic(out, in, static_cast<int16_t>(number), radius, angle, tipWidth, tipRadius,
                                   a.depth, 1, allowance, 1.0, 1, -2.0, -2.0, 0.0, a.startX, a.startY, 0.0);
}

int OneContour(const char* outputPath, const char* inputPath, const PokArgs& a) {
  kx_begin_run();
  kxmod::StartPoint(a.startX, a.startY, a.startZ);
  const int tap = g_kxCalc.tap;
  struct TapBack {
    int value;
    ~TapBack() { g_kxCalc.tap = value; }
  } tapBack{tap};

  // 1. Where the finishing tool's flank reaches at the depth.
  Work pf0;
  if (!pf0.Make("PF0")) {
    StageError(0);
    kx_error("%s", kx_error_text(21));
    return kFailed;
  }
  double V = 0.0;
  if (Flank(a.finish.angle)) {
    V = std::tan(a.finish.angle * kPi / 180.0) * a.depth;
    const int r = OneOffset(pf0.path, inputPath, a, 0, V, 0.0, 2 * V, 0.0, a.finishAllowance);
    if (r <= 0) return StageResult(r, 1, pf0.path);
  } else {
    pf0.Borrow(inputPath);
  }

  // 2. The margin the semi-roughing tool's centre keeps from the finished walls.
  double D = std::fabs(a.finishMargin) + std::fabs(a.semi.tipWidth) / 2.0;
  if (std::fabs(a.finish.tipWidth) > D) D = a.finish.tipWidth;
  if (a.semi.angle > a.finish.angle && Flank(a.semi.angle)) {
    const double E = std::tan(a.semi.angle * kPi / 180.0) * std::fabs(a.depth) + std::fabs(a.semi.tipWidth) / 2.0;
    if (V + D < E) D = E - V;
  }

  // 3. The region the semi-roughing tool's centre may sweep.
  Work pf1;
  if (D <= 0.0) {
    pf1.Borrow(pf0.path);
  } else {
    if (!pf1.Make("PF1")) {
      StageError(2);
      kx_error("%s", kx_error_text(21));
      return kFailed;
    }
    g_kxCalc.tap = 0;
    const int r = OneOffset(pf1.path, pf0.path, a, a.finish.number, D, 0.0, 2 * D, 0.0, 0.0);
    g_kxCalc.tap = tap;
    if (r <= 0) return StageResult(r, 3, pf1.path);
  }

  // 4. Where the roughing tool's centre ran.
  Work pe0;
  if (!pe0.Make("PE0")) {
    StageError(4);
    kx_error("%s", kx_error_text(21));
    return kFailed;
  }
  const int rough = OneOffset(pe0.path, inputPath, a, a.rough.number, a.rough.radius, a.rough.angle,
                              a.rough.tipWidth, a.rough.tipRadius, a.roughAllowance);
  Work cleared;
  if (rough <= 0) {
    if (StageResult(rough, 5, pe0.path) != kNothing) return rough == KX_ABORTED ? KX_ABORTED : kFailed;
    pe0.Drop();  // the roughing tool fits nowhere: it cleared nothing
  } else {
    // 5. The area the roughing tool cleared: its centre's outline grown by its half tip.
    const double w = std::fabs(a.rough.tipWidth) / 2.0 - std::fabs(a.tipReduction);
    if (a.rough.tipWidth <= 0.0 || w <= 0.0) {
      if (!kxv_reverse_contours(pe0.path)) {
        StageError(7);
        kx_error("%s", "Inversion");
        return kFailed;
      }
      cleared.Adopt(pe0.path);
      pe0.own = false;
    } else {
      g_kxCalc.tap = 0;
      char grown[KX_PATH_SIZE];
      const int n = contour_file_offset(grown, pe0.path, w);
      g_kxCalc.tap = tap;
      if (grown[0]) cleared.Adopt(grown);
      if (n <= 0) {
        StageError(7);
        kx_error("%s", "Break in computing");
        return kFailed;
      }
    }
  }
  // 6. The work files the difference does not need.
  if (std::strcmp(pf1.path, pf0.path) != 0) pf0.Drop();
  pe0.Drop();

  // 7. What the roughing tool left of the region.
  Work pok;
  if (!pok.Make("POK")) {
    StageError(8);
    kx_error("%s", kx_error_text(21));
    return kFailed;
  }
  const int left = region_subtract_files(pok.path, pf1.path, cleared.path[0] ? cleared.path : "");
  pf1.Drop();
  pf0.Drop();
  cleared.Drop();
  if (!left) return kNothing;  // the roughing left nothing the tool may reach

  // 8. The rest machined by the tool's centre: POK holds centre positions already.
  double p = a.stepover;
  if (!(p > 0.0)) p = (g_kxCalc.KiKouYou ? 0.98 : 0.5) * a.semi.tipWidth;
  int r;
  if (!a.contouring) {
    r = bal_sweep_file(outputPath, pok.path, a.semi.number, 0.001, 0.0, 0.002, 0.0, a.depth, a.semiPasses, 0.0, p,
                       a.sweepAngle, a.sweepMode, a.sweepType, a.angleBreaking, a.surfaceZ, a.startX, a.startY,
                       a.startZ, 0.0);
  } else {
    const double q = 0.5 * a.semi.tipWidth < p ? 0.5 * a.semi.tipWidth : -2.0;
    r = contour2d_machine(outputPath, pok.path, static_cast<int16_t>(a.semi.number), 0.001, 0.0, 0.002, 0.0, a.depth,
                          a.semiPasses, 0.0, p, 0, -2.0, q, a.surfaceZ, a.startX, a.startY, a.startZ);
  }
  if (r <= 0) return StageResult(r, 10, outputPath);
  // 9. The header names the real tool.
  kxv_set_tool_info(outputPath, a.semi.number, a.semi.radius, a.semi.angle, a.semi.tipWidth, a.semi.tipRadius);
  return r;
}

int AllContours(const char* outputPath, const char* inputPath, const PokArgs& a) {
  Work one, path;
  if (!one.Make("FPOK") || !path.Make("PPOK")) {
    kx_error("%s", kx_error_text(21));
    return 0;
  }
  T_stContour tree;
  contour_init(&tree);
  T_stKxvHeader header;
  const int loaded = kxv_load_contours(inputPath, &header, &tree);
  if (loaded != 0) {
    contour_free_descendants(&tree);
    if (loaded != -177) kx_error(kx_error_text(13), loaded, inputPath);
    return 0;
  }
  kxv_remove(outputPath);
  // Every pocket on its own; the output is whole or not at all: a pocket that failed would
  // otherwise be left uncut under a toolpath that says the step is done.
  int result = 1;
  bool written = false;
  for (T_stContour* c = tree.child; c; c = c->next) {
    T_stContour single;
    contour_init(&single);
    T_stContour* next = c->next;
    T_stContour* prev = c->prev;
    T_stContour* parent = c->parent;
    // Alone with its islands, then back in its place.
    single.child = c;
    c->parent = &single;
    c->prev = c->next = nullptr;
    single.xmin = c->xmin;
    single.xmax = c->xmax;
    single.ymin = c->ymin;
    single.ymax = c->ymax;
    const int saved = kxv_save_contour_tree(one.path, &single, 1, 0, 0);
    c->parent = parent;
    c->prev = prev;
    c->next = next;
    if (saved <= 0) {
      kx_error(" Can't save datas in [%s] ", one.path);
      result = 0;
      break;
    }
    const int r = OneContour(path.path, one.path, a);
    if (r == KX_ABORTED) {
      result = KX_ABORTED;
      break;
    }
    if (r == kFailed) {
      result = 0;
      break;
    }
    if (r > 0) {
      if (kxv_append_contours(outputPath, path.path, written ? 0 : 1, 0) != 0) {
        kx_error(kx_error_text(14), -1, outputPath);
        result = 0;
        break;
      }
      written = true;
    }
    kxv_remove(path.path);
  }
  contour_free_descendants(&tree);
  if (result == 1 && !written) {
    kx_message(kx_error_text(18), outputPath);
    result = 0;
  }
  if (result != 1) kxv_remove(outputPath);
  return result;
}

PokArgs Pack(int fN, double fR, double fA, double fT, double fTR, double fAl, int fP, double fM, int rN, double rR,
             double rA, double rT, double rTR, double rAl, int rP, double tipReduction, int sN, double sR, double sA,
             double sT, double sTR, int sP, int contouring, double reserved, double stepover, double sweepAngle,
             int sweepMode, int sweepType, int angleBreaking, double depth, double surfaceZ, double x, double y,
             double z) {
  PokArgs a;
  a.finish = {fN, fR, fA, fT, fTR};
  a.finishAllowance = fAl;
  a.finishPasses = fP;
  a.finishMargin = fM;
  a.rough = {rN, rR, rA, rT, rTR};
  a.roughAllowance = rAl;
  a.roughPasses = rP;
  a.tipReduction = tipReduction;
  a.semi = {sN, sR, sA, sT, sTR};
  a.semiPasses = sP;
  a.contouring = contouring;
  a.reserved = reserved;
  a.stepover = stepover;
  a.sweepAngle = sweepAngle;
  a.sweepMode = sweepMode;
  a.sweepType = sweepType;
  a.angleBreaking = angleBreaking;
  a.depth = depth;
  a.surfaceZ = surfaceZ;
  a.startX = x;
  a.startY = y;
  a.startZ = z;
  return a;
}

}  // namespace

int region_subtract_files(const char* outputPath, const char* pathA, const char* pathB) {
  Rings a, b, result;
  if (!ReadRings(pathA, a) || a.Count() == 0) return 0;
  Orient(a);
  if (pathB && pathB[0] && ReadRings(pathB, b)) Orient(b);
  else b = Rings();
  Subtract(a, b, result);
  if (result.Count() == 0) return 0;
  return WriteRings(outputPath, result) ? 1 : 0;
}

int pok_rest_one_contour(const char* outputPath, const char* inputPath, int fN, double fR, double fA, double fT,
                         double fTR, double fAl, int fP, double fM, int rN, double rR, double rA, double rT,
                         double rTR, double rAl, int rP, double tipReduction, int sN, double sR, double sA, double sT,
                         double sTR, int sP, int contouring, double reserved, double stepover, double sweepAngle,
                         int sweepMode, int sweepType, int angleBreaking, double depth, double surfaceZ, double x,
                         double y, double z) {
  const PokArgs a = Pack(fN, fR, fA, fT, fTR, fAl, fP, fM, rN, rR, rA, rT, rTR, rAl, rP, tipReduction, sN, sR, sA, sT,
                         sTR, sP, contouring, reserved, stepover, sweepAngle, sweepMode, sweepType, angleBreaking,
                         depth, surfaceZ, x, y, z);
  return kxmod::Guarded(outputPath, [&]() {
    const int r = OneContour(outputPath, inputPath, a);
    return r == KX_ABORTED ? KX_ABORTED : r > 0 ? r : 0;
  });
}

int pok_rest_machining(const char* outputPath, const char* inputPath, int fN, double fR, double fA, double fT,
                       double fTR, double fAl, int fP, double fM, int rN, double rR, double rA, double rT, double rTR,
                       double rAl, int rP, double tipReduction, int sN, double sR, double sA, double sT, double sTR,
                       int sP, int contouring, double reserved, double stepover, double sweepAngle, int sweepMode,
                       int sweepType, int angleBreaking, double depth, double surfaceZ, double x, double y,
                       double z) {
  const PokArgs a = Pack(fN, fR, fA, fT, fTR, fAl, fP, fM, rN, rR, rA, rT, rTR, rAl, rP, tipReduction, sN, sR, sA, sT,
                         sTR, sP, contouring, reserved, stepover, sweepAngle, sweepMode, sweepType, angleBreaking,
                         depth, surfaceZ, x, y, z);
  return kxmod::Guarded(outputPath, [&]() { return AllContours(outputPath, inputPath, a); });
}
