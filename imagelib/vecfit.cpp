// Vector stage of the vectoriser: digital straight pieces of a chain, the polygon over them, the
// rounded control sequence and the cubic segments fitted over it, and the joining of path ends.
#include <algorithm>
#include <cmath>
#include <queue>

#include "imagelib/vectorise.h"

namespace {
inline VecPoint Add(VecPoint a, VecPoint b) { return {a.x + b.x, a.y + b.y}; }
inline VecPoint Sub(VecPoint a, VecPoint b) { return {a.x - b.x, a.y - b.y}; }
inline VecPoint Mul(VecPoint a, double k) { return {a.x * k, a.y * k}; }
inline double Dot(VecPoint a, VecPoint b) { return a.x * b.x + a.y * b.y; }
inline double Norm2(VecPoint a) { return a.x * a.x + a.y * a.y; }
inline VecPoint Perp(VecPoint a) { return {-a.y, a.x}; }
inline VecPoint Mid(VecPoint a, VecPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
inline VecPoint Unit(VecPoint a) {
  const double l = std::sqrt(Norm2(a));
  return l > 0 ? VecPoint{a.x / l, a.y / l} : VecPoint{0, 0};
}
inline double Cosine(VecPoint a, VecPoint b) {
  const double l = std::sqrt(Norm2(a) * Norm2(b));
  return l > 0 ? Dot(a, b) / l : 1.0;
}
inline bool Same(VecPoint a, VecPoint b) { return a.x == b.x && a.y == b.y; }

// Lines through a and b with their directions; false when parallel.
bool Intersect(VecPoint pa, VecPoint da, VecPoint pb, VecPoint db, double& ta, double& tb) {
  const double cross = da.x * db.y - da.y * db.x;
  if (cross == 0.0) return false;
  const VecPoint r = Sub(pb, pa);
  ta = (r.x * db.y - r.y * db.x) / cross;
  tb = (r.x * da.y - r.y * da.x) / cross;
  return true;
}

struct Seg {
  int start = 0, end = 0;  // reduced modulo n
  int rawStart = 0, rawEnd = 0;
  VecPoint p0, p1;
};

struct PeriodTable;
bool Segment(bool closed, int a, const uint8_t* c, const VecPoint* p, int n, bool adjust, int mode,
             const PeriodTable* table, int& start, int& end, VecPoint& p0, VecPoint& p1);

bool Piece(bool closed, int a, const uint8_t* c, const VecPoint* p, int n, bool adjust, int mode,
           const PeriodTable* table, Seg& s) {
  int start = 0, end = 0;
  if (!Segment(closed, a, c, p, n, adjust, mode, table, start, end, s.p0, s.p1)) return false;
  s.rawStart = a - 1;
  s.rawEnd = end;
  s.start = start;
  s.end = end % n;
  return true;
}
}  // namespace

namespace {
// The codes laid out over two turns and a little more (cx[i] = c[i mod n]), so that the piece
// search reads them without a division per comparison.
void UnwrapCodes(const uint8_t* c, int n, std::vector<uint8_t>& cx) {
  cx.resize(2 * static_cast<size_t>(n) + 16);
  for (size_t i = 0, j = 0; i < cx.size(); ++i) {
    cx[i] = c[j];
    if (++j == static_cast<size_t>(n)) j = 0;
  }
}

// For every period b of 1 to 10 and position x of the chain (two turns for a closed one), the
// first position from x on whose code differs from the code b before it: a straight piece of
// period b started at a reaches up to that mismatch, so each piece is found without walking it.
struct PeriodTable {
  int size = 0;
  std::vector<uint8_t> codes;  // unwrapped
  std::vector<int> next[11];
  void Build(bool closed, const uint8_t* c, int n) {
    size = closed ? 2 * n : n;
    UnwrapCodes(c, n, codes);
    const uint8_t* cx = codes.data();
    for (int b = 1; b <= 10 && b < n; ++b) {
      std::vector<int>& nm = next[b];
      nm.resize(size + 1);
      int* out = nm.data();
      out[size] = size;
      for (int x = size - 1; x >= b; --x) out[x] = cx[x] != cx[x - b] ? x : out[x + 1];
    }
  }
};

// The last index of the piece of the given period from a (its codes repeat with that period);
// cx are the unwrapped codes.
int PieceEnd(bool closed, int a, int period, const uint8_t* cx, int n, const PeriodTable* table) {
  int e = a + period - 1;
  if (cx[a + period] != cx[a]) return e;
  const int limit = closed ? a + n : n;  // one turn at most: a closed chain never repeats whole
  if (table != nullptr) {
    if (a + period >= table->size) return e;
    return std::max(e, std::min(table->next[period][a + period], limit) - 1);
  }
  for (int x = a + period, j = a, kp = 0; x < limit; ++x) {
    if (cx[x] != cx[j]) break;
    e = x;
    if (++kp == period) {
      kp = 0;
      j = a;
    } else {
      ++j;
    }
  }
  return e;
}

// a lies in 0..n; cx are the unwrapped codes.
bool Segment(bool closed, int a, const uint8_t* cx, const VecPoint* p, int n, bool adjust, int mode,
             const PeriodTable* table, int& start, int& end, VecPoint& p0, VecPoint& p1) {
  if (n < 2) return false;
  int b = std::min(10, n - 1);
  if (!closed) b = std::min(b, n - a);
  if (b < 1) return false;
  int best = -1;
  const int before = a == 0 ? n - 1 : a - 1;  // the point before index a
  const uint8_t codeBefore = cx[before];
  // Single-code runs accept only the period 1.
  for (int period = mode == 1 ? 1 : b; period >= 1; --period) {
    if (closed && mode == 0 && cx[a + period - 1] == codeBefore) continue;
    const int e = PieceEnd(closed, a, period, cx, n, table);
    const int len = e - a;
    const bool ok = mode == 0 ? len >= best && (period != 1 ? len + 1 >= 2 * period : len + 1 >= 3)
                              : len >= best;
    if (!ok) continue;
    best = len;
    start = before;
    end = e;
  }
  if (best == -1) return false;
  p0 = p[start];
  p1 = p[end >= n ? end - n : end];
  if (adjust) {
    const VecPoint h = Unit(Sub(p1, p0));
    const double half = std::max(std::fabs(h.x), std::fabs(h.y)) / 2;
    p0 = Sub(p0, Mul(Add(h, Perp(h)), half));
    p1 = Add(p1, Mul(Sub(h, Perp(h)), half));
  }
  return true;
}
}  // namespace

bool VecDigitalSegment(bool closed, int a, const uint8_t* c, const VecPoint* p, int n, bool adjust, int mode,
                       int& start, int& end, VecPoint& p0, VecPoint& p1) {
  if (n < 2 || a < 0 || a > n) return false;
  thread_local std::vector<uint8_t> cx;
  UnwrapCodes(c, n, cx);
  return Segment(closed, a, cx.data(), p, n, adjust, mode, nullptr, start, end, p0, p1);
}

void VecPolygonize(bool closed, int n, const uint8_t* codes, const VecPoint* points, bool adjust, double tolerance,
                   std::vector<VecPoint>& vertices) {
  vertices.clear();
  if (n < 1) return;
  std::vector<Seg> segs;
  thread_local PeriodTable table;
  table.Build(closed, codes, n);
  const uint8_t* cx = table.codes.data();
  const int limit = closed ? n : n - 1;
  int maxEnd = 0;
  Seg s;
  for (int i = 1; i <= limit; ++i) {
    bool found = Piece(closed, i, cx, points, n, adjust, 0, &table, s);
    if (!found && !closed && (i == 1 || i == n - 2)) found = Piece(closed, i, cx, points, n, adjust, 1, &table, s);
    if (found && s.rawEnd > maxEnd) {
      maxEnd = s.rawEnd;
      segs.push_back(s);
    }
  }
  if (segs.empty()) {
    for (int i = 1; i <= limit && Piece(closed, i, cx, points, n, adjust, 1, &table, s);) {
      segs.push_back(s);
      maxEnd = std::max(maxEnd, s.rawEnd);
      i = s.rawEnd + 1;
    }
  }
  if (closed) {
    size_t drop = 0;
    while (drop < segs.size() && segs[drop].rawStart < maxEnd - n && segs[drop].rawEnd < maxEnd - n) ++drop;
    segs.erase(segs.begin(), segs.begin() + static_cast<long>(drop));
  }

  std::vector<VecPoint> v;
  v.reserve(2 * static_cast<size_t>(n) + 2);
  if (!closed) v.push_back(points[0]);
  const double cos45 = std::cos(M_PI / 4);
  std::vector<Seg> gap, inserted;
  int insertions = 0;  // every insertion narrows a gap; the budget only guards odd chains
  for (size_t ci = closed ? 0 : 1; ci < segs.size(); ++ci) {
    const Seg prev = segs[ci == 0 ? segs.size() - 1 : ci - 1];
    const Seg cur = segs[ci];
    int X;
    if (segs.size() == 1)
      X = cur.end < cur.start ? cur.start - cur.end : cur.start + n - cur.end;
    else
      X = cur.start - prev.end;
    if (prev.end < prev.start && prev.start < cur.start) X -= n;
    if (cur.start < prev.start && prev.start < prev.end) X += n;
    const VecPoint d1 = Sub(prev.p1, prev.p0), d2 = Sub(cur.p1, cur.p0);
    auto angleRule = [&]() {
      if (Cosine(d1, d2) < cos45) {
        v.push_back(prev.p1);
        v.push_back(cur.p0);
      } else {
        v.push_back(Mid(prev.p1, cur.p0));
      }
    };
    if ((X < 1 || Norm2(Sub(prev.p1, cur.p0)) <= 2 * tolerance * tolerance) && X <= tolerance + 1) {
      double t1 = 0, t2 = 0;
      if (!Intersect(prev.p0, d1, cur.p0, d2, t1, t2)) {
        angleRule();
        continue;
      }
      VecPoint q = Add(prev.p0, Mul(d1, t1));
      if ((t1 < 0 || t1 > 1 || t2 < 0 || t2 > 1) && (Norm2(Sub(q, prev.p1)) > 1 || Norm2(Sub(q, cur.p0)) > 1)) {
        angleRule();
        continue;
      }
      if (t1 < 0.5) q = Mid(prev.p0, prev.p1);
      if (t2 > 0.5) q = Mid(cur.p0, cur.p1);
      v.push_back(q);
      continue;
    }
    // A real gap: the single-code runs inside it; those that best follow either side are inserted
    // and the corner is taken again against the first of them.
    gap.clear();
    for (int L = 0; L < X;) {
      Seg g;
      if (!Piece(closed, (prev.end + L + 1) % n, cx, points, n, adjust, 1, &table, g)) break;
      gap.push_back(g);
      L += g.rawEnd - g.rawStart;
    }
    double best = -2;
    for (const Seg& g : gap) {
      const VecPoint dg = Sub(g.p1, g.p0);
      best = std::max({best, Cosine(dg, d1), Cosine(dg, d2)});
    }
    inserted.clear();
    for (const Seg& g : gap) {
      const VecPoint dg = Sub(g.p1, g.p0);
      if (Cosine(dg, d1) >= best || Cosine(dg, d2) >= best) inserted.push_back(g);
    }
    if (inserted.empty()) {
      angleRule();
      continue;
    }
    if (insertions > 2 * n) {
      angleRule();
      continue;
    }
    insertions += static_cast<int>(inserted.size());
    segs.insert(segs.begin() + static_cast<long>(ci), inserted.begin(), inserted.end());
    --ci;  // the same position again (wraps to 0 at the first), against the first inserted piece
  }
  if (!closed) v.push_back(points[n - 1]);

  // Coincident vertices.
  std::vector<VecPoint> kept;
  kept.reserve(v.size());
  for (const VecPoint& q : v)
    if (kept.empty() || Norm2(Sub(q, kept.back())) > 0.0001) kept.push_back(q);
  if (closed && kept.size() > 1 && Norm2(Sub(kept.back(), kept.front())) < 0.0001) kept.pop_back();
  if (!v.empty() && kept.size() < (closed ? 3u : 2u)) kept.push_back(v.back());

  // Nearly straight vertices close to the line of their neighbours go, the straightest first. The
  // ends of an open polygon stay: they are where the path ends.
  const int m = static_cast<int>(kept.size());
  std::vector<int> prevOf(m), nextOf(m), version(m, 0);
  std::vector<char> alive(m, 1);
  for (int i = 0; i < m; ++i) {
    prevOf[i] = (i + m - 1) % m;
    nextOf[i] = (i + 1) % m;
  }
  const double cos3 = std::cos(0.05235987755982988);
  using Entry = std::pair<std::pair<double, int>, int>;  // ((cosine, index), version)
  std::priority_queue<Entry> queue;
  // An offset of more than 0.4 pixel from the neighbours' line is the shape's own bend rather than
  // the staircase of the pixels, whatever the tolerance: dropping such vertices one after another
  // let the polygon of a large disc run a pixel inside it.
  constexpr double kStraightReach = 0.4;
  const double straightLimit = std::min(tolerance, kStraightReach * kStraightReach);
  auto consider = [&](int i) {
    ++version[i];
    if (!closed && (i == 0 || i == m - 1)) return;
    const VecPoint a = kept[prevOf[i]], b = kept[i], c = kept[nextOf[i]];
    const double cs = Cosine(Sub(c, b), Sub(b, a));
    if (cs < cos3) return;
    const VecPoint dir = Sub(c, a);
    const double l2 = Norm2(dir);
    double dist2;
    if (l2 > 0) {
      const double cross = dir.x * (b.y - a.y) - dir.y * (b.x - a.x);
      dist2 = cross * cross / l2;
    } else {
      dist2 = Norm2(Sub(b, a));
    }
    if (dist2 <= straightLimit) queue.push({{cs, i}, version[i]});
  };
  int alives = m;
  const int least = closed ? 3 : 2;
  if (m > least)
    for (int i = 0; i < m; ++i) consider(i);
  while (!queue.empty() && alives > least) {
    const Entry e = queue.top();
    queue.pop();
    const int i = e.first.second;
    if (!alive[i] || e.second != version[i]) continue;
    alive[i] = 0;
    --alives;
    const int a = prevOf[i], c = nextOf[i];
    nextOf[a] = c;
    prevOf[c] = a;
    consider(a);
    consider(c);
  }
  for (int i = 0; i < m; ++i)
    if (alive[i]) vertices.push_back(kept[i]);
}

namespace {
// End tangents of a run: towards the first point that differs from each end.
void Tangents(const VecPoint* q, int m, VecPoint& t1, VecPoint& t2) {
  t1 = t2 = VecPoint{0, 0};
  for (int j = 1; j < m; ++j)
    if (!Same(q[j], q[0])) {
      t1 = Unit(Sub(q[j], q[0]));
      break;
    }
  for (int j = m - 2; j >= 0; --j)
    if (!Same(q[j], q[m - 1])) {
      t2 = Unit(Sub(q[j], q[m - 1]));
      break;
    }
}

// Steps of at most one pixel, so that the tolerance test sees long edges too. pos (when given)
// receives the index in d of each point of q.
void Densify(const VecPoint* q, int m, std::vector<VecPoint>& d, std::vector<int>* pos) {
  d.clear();
  d.push_back(q[0]);
  if (pos != nullptr) pos->assign(1, 0);
  for (int i = 1; i < m; ++i) {
    const double len = std::sqrt(Norm2(Sub(q[i], q[i - 1])));
    const int k = static_cast<int>(std::ceil(len));
    for (int j = 1; j <= k; ++j) {
      const double f = static_cast<double>(j) / k;
      d.push_back(Add(Mul(q[i], f), Mul(q[i - 1], 1 - f)));
    }
    if (pos != nullptr) pos->push_back(static_cast<int>(d.size()) - 1);
  }
}

// Least-squares lengths of the two end tangents for the parameters u, control points into bezier.
void SolveTangentLengths(const VecPoint* d, int D, const double* u, VecPoint t1, VecPoint t2, VecPoint bezier[4]) {
  const VecPoint first = d[0], last = d[D - 1];
  double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
  const double t1t2 = Dot(t1, t2), t1t1 = Dot(t1, t1), t2t2 = Dot(t2, t2);
  for (int i = 0; i < D; ++i) {
    const double t = u[i], s = 1 - t;
    const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
    c00 += b1 * b1 * t1t1;
    c01 += b1 * b2 * t1t2;
    c11 += b2 * b2 * t2t2;
    const double ab = b0 + b1, cd = b2 + b3;
    const VecPoint tmp{d[i].x - (first.x * ab + last.x * cd), d[i].y - (first.y * ab + last.y * cd)};
    x0 += b1 * Dot(t1, tmp);
    x1 += b2 * Dot(t2, tmp);
  }
  double det = c00 * c11 - c01 * c01;
  if (det == 0) det = c00 * c11 * 1e-11;
  const double chord = std::sqrt(Norm2(Sub(last, first))) / 3;
  double alpha1 = det != 0 ? (x0 * c11 - x1 * c01) / det : -1;
  double alpha2 = det != 0 ? (c00 * x1 - c01 * x0) / det : -1;
  if (!(alpha1 >= 0) || !(alpha2 >= 0)) alpha1 = alpha2 = chord;
  bezier[0] = first;
  bezier[1] = Add(first, Mul(t1, alpha1));
  bezier[2] = Add(last, Mul(t2, alpha2));
  bezier[3] = last;
}

// Chord-length parameters give a first cubic; when some point misses it by a little, the
// parameters are moved to the nearest points of that cubic (a Newton step each) and the lengths
// solved again. The cubic is only kept when every inner point lies within the tolerance, so
// the extra rounds never loosen the result; they let a run cover more of the outline.
// arc (when given) holds the running length along d, so that the chord-length parameters of any
// stretch of one densified sequence need no square roots.
bool FitDense(const VecPoint* d, const double* arc, int D, VecPoint t1, VecPoint t2, double tolerance,
              VecPoint bezier[4]) {
  thread_local std::vector<double> u;
  const VecPoint first = d[0], last = d[D - 1];
  if (D == 1) {
    bezier[0] = bezier[1] = bezier[2] = bezier[3] = first;
    return true;
  }
  if (D == 2) {
    const double s = std::sqrt(Norm2(Sub(last, first))) / 3;
    bezier[0] = first;
    bezier[1] = Add(first, Mul(t1, s));
    bezier[2] = Add(last, Mul(t2, s));
    bezier[3] = last;
    return true;
  }
  u.resize(D);
  u[0] = 0;
  if (arc != nullptr) {
    const double from = arc[0], total = arc[D - 1] - from;
    for (int i = 1; i < D; ++i) u[i] = total > 0 ? (arc[i] - from) / total : 0;
  } else {
    for (int i = 1; i < D; ++i) u[i] = u[i - 1] + std::sqrt(Norm2(Sub(d[i], d[i - 1])));
    const double total = u[D - 1];
    for (int i = 1; i < D; ++i) u[i] = total > 0 ? u[i] / total : 0;
  }
  // Misses beyond three times the tolerance distance are not worth another round.
  const double hopeless = 9 * tolerance;
  constexpr int kRounds = 4;
  double worstBefore = hopeless;
  for (int round = 0;; ++round) {
    SolveTangentLengths(d, D, u.data(), t1, t2, bezier);
    double worst = 0;
    for (int i = 1; i < D - 1; ++i) {
      const double t = u[i], s = 1 - t;
      const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
      const double ex = b0 * bezier[0].x + b1 * bezier[1].x + b2 * bezier[2].x + b3 * bezier[3].x - d[i].x;
      const double ey = b0 * bezier[0].y + b1 * bezier[1].y + b2 * bezier[2].y + b3 * bezier[3].y - d[i].y;
      const double e = ex * ex + ey * ey;
      if (e > tolerance) {
        if (round == kRounds || e > hopeless) return false;
        worst = std::max(worst, e);
      }
    }
    if (worst == 0) return true;
    // A round that barely narrowed the worst miss will not close it in the rounds left.
    if (worst > 0.8 * worstBefore) return false;
    worstBefore = worst;
    // Derivative control points of the cubic (first and second), for the Newton steps.
    const VecPoint q1[3] = {Mul(Sub(bezier[1], bezier[0]), 3), Mul(Sub(bezier[2], bezier[1]), 3),
                            Mul(Sub(bezier[3], bezier[2]), 3)};
    const VecPoint q2[2] = {Mul(Sub(q1[1], q1[0]), 2), Mul(Sub(q1[2], q1[1]), 2)};
    for (int i = 1; i < D - 1; ++i) {
      const double t = u[i], s = 1 - t;
      const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
      const VecPoint r{b0 * bezier[0].x + b1 * bezier[1].x + b2 * bezier[2].x + b3 * bezier[3].x - d[i].x,
                       b0 * bezier[0].y + b1 * bezier[1].y + b2 * bezier[2].y + b3 * bezier[3].y - d[i].y};
      const VecPoint d1{s * s * q1[0].x + 2 * s * t * q1[1].x + t * t * q1[2].x,
                        s * s * q1[0].y + 2 * s * t * q1[1].y + t * t * q1[2].y};
      const VecPoint d2{s * q2[0].x + t * q2[1].x, s * q2[0].y + t * q2[1].y};
      const double den = Dot(d1, d1) + Dot(r, d2);
      if (den > 0) u[i] = std::clamp(t - Dot(r, d1) / den, 0.0, 1.0);
    }
  }
}
}  // namespace

bool VecFitBezier(const VecPoint* q, int m, double tolerance, VecPoint bezier[4]) {
  if (m < 2) return false;
  VecPoint t1, t2;
  Tangents(q, m, t1, t2);
  thread_local std::vector<VecPoint> d;
  Densify(q, m, d, nullptr);
  return FitDense(d.data(), nullptr, static_cast<int>(d.size()), t1, t2, tolerance, bezier);
}

VecPoint VecFrame::Map(VecPoint q) const {
  return {x1 + (x2 - x1) * (q.x + 0.5) / w, y2 + (y1 - y2) * (q.y + 0.5) / h};
}

void VecFitCurve(VecCurve& curve, bool closed, const VecPoint* v, int n, double allowance, double smoothing,
                 const VecRun& run) {
  VecFitCurve(curve, closed, v, n, allowance, allowance, smoothing, run);
}

void VecFitCurve(VecCurve& curve, bool closed, const VecPoint* v, int n, double rounding, double allowance,
                 double smoothing, const VecRun& run) {
  if (n < 1) return;
  // Rounding lengths: incoming at 2i, outgoing at 2i + 1.
  std::vector<double> len(2 * static_cast<size_t>(n), 0.0);
  for (int i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    const VecPoint e1 = Unit(Sub(v[i], v[(i + n - 1) % n]));
    const VecPoint e2 = Unit(Sub(v[(i + 1) % n], v[i]));
    const double r = 4 * rounding / std::max(std::sqrt(Norm2(Sub(e2, e1))), 0.0001);
    len[2 * i] = len[2 * i + 1] = Dot(e1, e2) < smoothing ? 0.0 : r;
  }
  if (!closed && n >= 2) {
    len[0] = len[1] = len[2 * (n - 1)] = len[2 * (n - 1) + 1] = 0;
    len[2 * 1] = 0;
    len[2 * (n - 2) + 1] = 0;
  }
  const int edges = closed ? n : n - 1;
  for (int i = 1; i <= edges; ++i) {
    const int a = i - 1, b = i % n;
    double& out = len[2 * a + 1];
    double& in = len[2 * b];
    const double L = std::sqrt(Norm2(Sub(v[b], v[a])));
    if (out + in > L) {
      if (out != 0 && in != 0) {
        const double k = L / (out + in);
        out *= k;
        in *= k;
      } else {
        out = in = 0;
      }
    }
  }
  std::vector<VecPoint> Q;
  Q.reserve(3 * static_cast<size_t>(n) + 2);
  if (!closed) Q.push_back(v[0]);
  for (int i = 1; i <= edges; ++i) {
    const int a = i - 1, b = i % n;
    const VecPoint u = Unit(Sub(v[b], v[a]));
    Q.push_back(Add(v[a], Mul(u, len[2 * a + 1])));
    Q.push_back(Sub(v[b], Mul(u, len[2 * b])));
    Q.push_back(v[b]);
  }
  if (closed) Q.push_back(Q[0]);

  const VecFrame& f = run.frame;
  const double tol = allowance * allowance;
  const int N = static_cast<int>(Q.size());
  VecPoint bz[4], fit[4];
  // Every run is a stretch of Q, and its densification a stretch of Q's: made once.
  std::vector<VecPoint> dense;
  std::vector<int> pos;
  Densify(Q.data(), N, dense, &pos);
  std::vector<double> arc(dense.size());
  arc[0] = 0;
  for (size_t i = 1; i < dense.size(); ++i) arc[i] = arc[i - 1] + std::sqrt(Norm2(Sub(dense[i], dense[i - 1])));
  auto fitRun = [&](int k, int len, VecPoint out[4]) {
    VecPoint t1, t2;
    Tangents(&Q[k], len, t1, t2);
    return FitDense(&dense[pos[k]], &arc[pos[k]], pos[k + len - 1] - pos[k] + 1, t1, t2, tol, out);
  };
  auto quadratic = [&](int at) {
    curve.CurveTo(f.Map(Mul(Add(Q[at], Mul(Q[at + 1], 2)), 1.0 / 3)),
                  f.Map(Mul(Add(Mul(Q[at + 1], 2), Q[at + 2]), 1.0 / 3)), f.Map(Q[at + 2]));
  };
  // The longest run from k that fits, among the lengths first, first + 2, first + 3, first + 5, ...
  // (runs end at positions 0 or 1 modulo 3); with needFollower a run ending at position 1 modulo 3
  // (first + 2, first + 5, ...) needs an entry of Q after it. The run of `first` points fits and its
  // cubic is in bz. Lengths are probed at doubling steps and the last step halved back, so a long run
  // costs a few fits instead of one per length; every length kept has a fit within the tolerance.
  auto lengthAt = [&](int first, int j) { return first + 3 * (j / 2) + (j % 2 == 1 ? 2 : 0); };
  auto allowed = [&](int k, int first, bool needFollower, int j) {
    const int len = lengthAt(first, j);
    if (k + len > N) return false;
    return !(needFollower && j % 2 == 1 && !(k + len < N));
  };
  auto grow = [&](int k, int first, bool needFollower) {
    int good = 0, bad = -1;
    for (int step = 1;; step *= 2) {
      const int j = good + step;
      if (!allowed(k, first, needFollower, j)) {
        // The last allowed length is the ceiling of the search.
        int top = j - 1;
        while (top > good && !allowed(k, first, needFollower, top)) --top;
        if (top == good) break;
        if (fitRun(k, lengthAt(first, top), fit)) {
          good = top;
          std::copy(fit, fit + 4, bz);
        } else {
          bad = top;
        }
        break;
      }
      if (!fitRun(k, lengthAt(first, j), fit)) {
        bad = j;
        break;
      }
      good = j;
      std::copy(fit, fit + 4, bz);
    }
    while (bad > good + 1) {
      const int j = good + (bad - good) / 2;
      if (fitRun(k, lengthAt(first, j), fit)) {
        good = j;
        std::copy(fit, fit + 4, bz);
      } else {
        bad = j;
      }
    }
    return lengthAt(first, good);
  };
  curve.MoveTo(f.Map(Q[0]));
  int k = 0;
  while (k < N - 1) {
    run.Local(static_cast<double>(k) / (N - 1));
    if (k % 3 == 0) {
      if (k + 5 <= N && fitRun(k, 5, bz)) {
        const int got = grow(k, 5, false);
        curve.CurveTo(f.Map(bz[1]), f.Map(bz[2]), f.Map(bz[3]));
        k += got - 1;
      } else {
        if (fitRun(k, 4, bz)) {
          curve.CurveTo(f.Map(bz[1]), f.Map(bz[2]), f.Map(bz[3]));
        } else {
          curve.LineTo(f.Map(Q[k + 1]));
          quadratic(k + 1);
        }
        k += 3;
      }
    } else {
      if (k + 4 <= N && fitRun(k, 4, bz)) {
        const int got = grow(k, 4, true);
        curve.CurveTo(f.Map(bz[1]), f.Map(bz[2]), f.Map(bz[3]));
        k += got - 1;
      } else {
        quadratic(k);
        k += 2;
      }
    }
  }
  if (closed) curve.ClosePath();
  run.Local(1.0);
}
