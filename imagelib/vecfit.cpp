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
// For every period b of 1 to 10 and position x of the chain (two turns for a closed one), the
// first position from x on whose code differs from the code b before it: a straight piece of
// period b started at a reaches up to that mismatch, so each piece is found without walking it.
struct PeriodTable {
  int size = 0;
  std::vector<int> next[11];
  void Build(bool closed, const uint8_t* c, int n) {
    size = closed ? 2 * n : n;
    for (int b = 1; b <= 10 && b < n; ++b) {
      std::vector<int>& nm = next[b];
      nm.assign(size + 1, size);
      int i = (size - 1) % n, j = (size - 1 - b) % n;  // x and x - b within the chain
      for (int x = size - 1; x >= b; --x) {
        nm[x] = c[i] != c[j] ? x : nm[x + 1];
        if (--i < 0) i = n - 1;
        if (--j < 0) j = n - 1;
      }
    }
  }
};

// The last index of the piece of the given period from a (its codes repeat with that period).
int PieceEnd(bool closed, int a, int period, const uint8_t* c, int n, const PeriodTable* table) {
  int e = a + period - 1;
  if (c[(a + period) % n] != c[a % n]) return e;
  const int limit = closed ? a + n : n;  // one turn at most: a closed chain never repeats whole
  if (table != nullptr) {
    if (a + period >= table->size) return e;
    return std::max(e, std::min(table->next[period][a + period], limit) - 1);
  }
  const int a0 = a % n;
  int i = (a + period) % n, j = a0, kp = 0;
  for (int x = a + period; x < limit; ++x) {
    if (c[i] != c[j]) break;
    e = x;
    if (++i == n) i = 0;
    if (++kp == period) {
      kp = 0;
      j = a0;
    } else if (++j == n) {
      j = 0;
    }
  }
  return e;
}

bool Segment(bool closed, int a, const uint8_t* c, const VecPoint* p, int n, bool adjust, int mode,
             const PeriodTable* table, int& start, int& end, VecPoint& p0, VecPoint& p1) {
  if (n < 2) return false;
  int b = std::min(10, n - 1);
  if (!closed) b = std::min(b, n - a);
  if (b < 1) return false;
  int best = -1;
  // Single-code runs accept only the period 1.
  for (int period = mode == 1 ? 1 : b; period >= 1; --period) {
    if (closed && mode == 0 && c[(a + period - 1) % n] == c[(a + n - 1) % n]) continue;
    const int e = PieceEnd(closed, a, period, c, n, table);
    const int len = e - a;
    const bool ok = mode == 0 ? len >= best && (period != 1 ? len + 1 >= 2 * period : len + 1 >= 3)
                              : len >= best;
    if (!ok) continue;
    best = len;
    start = (a + n - 1) % n;
    end = e;
    p0 = p[start];
    p1 = p[end % n];
    if (adjust) {
      const VecPoint h = Unit(Sub(p1, p0));
      const double half = std::max(std::fabs(h.x), std::fabs(h.y)) / 2;
      p0 = Sub(p0, Mul(Add(h, Perp(h)), half));
      p1 = Add(p1, Mul(Sub(h, Perp(h)), half));
    }
  }
  return best != -1;
}
}  // namespace

bool VecDigitalSegment(bool closed, int a, const uint8_t* c, const VecPoint* p, int n, bool adjust, int mode,
                       int& start, int& end, VecPoint& p0, VecPoint& p1) {
  return Segment(closed, a, c, p, n, adjust, mode, nullptr, start, end, p0, p1);
}

void VecPolygonize(bool closed, int n, const uint8_t* codes, const VecPoint* points, bool adjust, double tolerance,
                   std::vector<VecPoint>& vertices) {
  vertices.clear();
  if (n < 1) return;
  std::vector<Seg> segs;
  thread_local PeriodTable table;
  table.Build(closed, codes, n);
  const int limit = closed ? n : n - 1;
  int maxEnd = 0;
  Seg s;
  for (int i = 1; i <= limit; ++i) {
    bool found = Piece(closed, i, codes, points, n, adjust, 0, &table, s);
    if (!found && !closed && (i == 1 || i == n - 2)) found = Piece(closed, i, codes, points, n, adjust, 1, &table, s);
    if (found && s.rawEnd > maxEnd) {
      maxEnd = s.rawEnd;
      segs.push_back(s);
    }
  }
  if (segs.empty()) {
    for (int i = 1; i <= limit && Piece(closed, i, codes, points, n, adjust, 1, &table, s);) {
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
  std::vector<Seg> gap;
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
      if (!Piece(closed, (prev.end + L + 1) % n, codes, points, n, adjust, 1, &table, g)) break;
      gap.push_back(g);
      L += g.rawEnd - g.rawStart;
    }
    double best = -2;
    for (const Seg& g : gap) {
      const VecPoint dg = Sub(g.p1, g.p0);
      best = std::max({best, Cosine(dg, d1), Cosine(dg, d2)});
    }
    std::vector<Seg> inserted;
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
    if (dist2 <= tolerance) queue.push({{cs, i}, version[i]});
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

bool FitDense(const VecPoint* d, int D, VecPoint t1, VecPoint t2, double tolerance, VecPoint bezier[4]) {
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
  for (int i = 1; i < D; ++i) u[i] = u[i - 1] + std::sqrt(Norm2(Sub(d[i], d[i - 1])));
  const double total = u[D - 1];
  for (int i = 1; i < D; ++i) u[i] = total > 0 ? u[i] / total : 0;
  double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
  for (int i = 0; i < D; ++i) {
    const double t = u[i], s = 1 - t;
    const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
    const VecPoint a1 = Mul(t1, b1), a2 = Mul(t2, b2);
    c00 += Dot(a1, a1);
    c01 += Dot(a1, a2);
    c11 += Dot(a2, a2);
    const VecPoint tmp = Sub(d[i], Add(Mul(first, b0 + b1), Mul(last, b2 + b3)));
    x0 += Dot(a1, tmp);
    x1 += Dot(a2, tmp);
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
  for (int i = 1; i < D - 1; ++i) {
    const double t = u[i];
    const VecPoint p01 = Add(bezier[0], Mul(Sub(bezier[1], bezier[0]), t));
    const VecPoint p12 = Add(bezier[1], Mul(Sub(bezier[2], bezier[1]), t));
    const VecPoint p23 = Add(bezier[2], Mul(Sub(bezier[3], bezier[2]), t));
    const VecPoint p012 = Add(p01, Mul(Sub(p12, p01), t));
    const VecPoint p123 = Add(p12, Mul(Sub(p23, p12), t));
    const VecPoint on = Add(p012, Mul(Sub(p123, p012), t));
    if (Norm2(Sub(d[i], on)) > tolerance) return false;
  }
  return true;
}
}  // namespace

bool VecFitBezier(const VecPoint* q, int m, double tolerance, VecPoint bezier[4]) {
  if (m < 2) return false;
  VecPoint t1, t2;
  Tangents(q, m, t1, t2);
  thread_local std::vector<VecPoint> d;
  Densify(q, m, d, nullptr);
  return FitDense(d.data(), static_cast<int>(d.size()), t1, t2, tolerance, bezier);
}

VecPoint VecFrame::Map(VecPoint q) const {
  return {x1 + (x2 - x1) * (q.x + 0.5) / w, y2 + (y1 - y2) * (q.y + 0.5) / h};
}

void VecFitCurve(VecCurve& curve, bool closed, const VecPoint* v, int n, double allowance, double smoothing,
                 const VecRun& run) {
  if (n < 1) return;
  // Rounding lengths: incoming at 2i, outgoing at 2i + 1.
  std::vector<double> len(2 * static_cast<size_t>(n), 0.0);
  for (int i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    const VecPoint e1 = Unit(Sub(v[i], v[(i + n - 1) % n]));
    const VecPoint e2 = Unit(Sub(v[(i + 1) % n], v[i]));
    const double r = 4 * allowance / std::max(std::sqrt(Norm2(Sub(e2, e1))), 0.0001);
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
  auto fitRun = [&](int k, int len, VecPoint out[4]) {
    VecPoint t1, t2;
    Tangents(&Q[k], len, t1, t2);
    return FitDense(&dense[pos[k]], pos[k + len - 1] - pos[k] + 1, t1, t2, tol, out);
  };
  auto quadratic = [&](int at) {
    curve.CurveTo(f.Map(Mul(Add(Q[at], Mul(Q[at + 1], 2)), 1.0 / 3)),
                  f.Map(Mul(Add(Mul(Q[at + 1], 2), Q[at + 2]), 1.0 / 3)), f.Map(Q[at + 2]));
  };
  // Grows a fitted run of `first` points by two, one, two, ... while it fits; the longest fit is in bz.
  auto grow = [&](int k, int first, bool needFollower) {
    int bestLen = first;
    int len = first;
    for (int add = 2;; add = 3 - add) {
      len += add;
      if (k + len > N) break;
      if (needFollower && add == 2 && !(k + len < N)) break;
      if (!fitRun(k, len, fit)) break;
      bestLen = len;
      std::copy(fit, fit + 4, bz);
    }
    return bestLen;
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
