// Surfaces of the NURBS library: IGES entity 128 parameters, elementary surfaces over the
// geometry engine, and the tessellation of naturally bounded surfaces.
#include <GeomAdaptor_Surface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <gp_Ax3.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <algorithm>
#include <map>
#include <cmath>
#include <vector>

#include "nu/nuimpl.h"
#include "nu/nuocct.h"

namespace {
constexpr double kDeg = 0.017453292519943295;
}  // namespace

short N_igs128(long K1, long K2, short M1, short M2, const double* knotsU, const double* knotsV,
               double** W, point** P, double, double, double, double, surface* S, stacks* st) {
  if (!knotsU || !knotsV || !W || !P || !S || K1 < M1 || K2 < M2 || M1 < 1 || M2 < 1) return 1;
  surface* r = S_getsur(K1, K2, M1, M2, K1 + M1 + 1, K2 + M2 + 1, st);
  if (!r) return 1;
  for (long i = 0; i <= K1 + M1 + 1; ++i) r->knu->U[i] = knotsU[i];
  for (long j = 0; j <= K2 + M2 + 1; ++j) r->knv->U[j] = knotsV[j];
  for (long i = 0; i <= K1; ++i)
    for (long j = 0; j <= K2; ++j) {
      const double w = W[i][j];
      const point& p = P[i][j];
      r->net->Pw[i][j] = {p.x * w, p.y * w, p.z * w, w};
    }
  if (!nu::SurfaceOk(r)) return 1;
  *S = *r;
  return 0;
}

short N_cmssph(const point* c, double r, double a0, double a1, double rev, short, short, surface* S,
               stacks* st) {
  if (!c || !S || !(r > 0) || !(rev > 0) || rev > 360 || a0 < 0 || a1 > 180 || !(a0 < a1) ||
      !nu::Finite({c->x, c->y, c->z, r, a0, a1, rev}))
    return 1;
  Handle(Geom_SphericalSurface) s = new Geom_SphericalSurface(gp_Ax3(gp_Pnt(c->x, c->y, c->z), gp::DZ(), gp::DX()), r);
  return nu::FromEngine(s, 0, rev * kDeg, (a0 - 90) * kDeg, (a1 - 90) * kDeg, S, st);
}

short N_cmsccp(const point* o, const point* x, const point* y, double r0, double r1, double a0,
               double a1, double h, short, short, surface* S, stacks* st) {
  if (!o || !x || !y || !S || !(a0 < a1) || a1 - a0 > 360 || h == 0 || r0 < 0 || r1 < 0 || (r0 == 0 && r1 == 0) ||
      !nu::Finite({o->x, o->y, o->z, x->x, x->y, x->z, y->x, y->y, y->z, r0, r1, a0, a1, h}))
    return 1;
  try {
    const gp_Vec X(x->x, x->y, x->z), Y(y->x, y->y, y->z);
    gp_Vec Z = X.Crossed(Y);
    if (Z.Magnitude() <= 1e-300 || X.Magnitude() <= 1e-300) return 1;
    if (h < 0) Z.Reverse();
    const double height = std::fabs(h);
    const gp_Ax3 ax(gp_Pnt(o->x, o->y, o->z), gp_Dir(Z), gp_Dir(X));
    if (r0 == r1) {
      Handle(Geom_CylindricalSurface) s = new Geom_CylindricalSurface(ax, r0);
      return nu::FromEngine(s, a0 * kDeg, a1 * kDeg, 0, height, S, st);
    }
    const double ang = std::atan2(r1 - r0, height);
    if (r0 > 0) {
      Handle(Geom_ConicalSurface) s = new Geom_ConicalSurface(ax, ang, r0);
      return nu::FromEngine(s, a0 * kDeg, a1 * kDeg, 0, height / std::cos(ang), S, st);
    }
    // Apex at the base: place the cone at the top, where its radius is r1, and run v backwards.
    gp_Ax3 top = ax;
    top.Translate(gp_Vec(ax.Direction()) * height);
    Handle(Geom_ConicalSurface) s = new Geom_ConicalSurface(top, ang, r1);
    return nu::FromEngine(s, a0 * kDeg, a1 * kDeg, -height / std::cos(ang), 0, S, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

// Tessellation.

namespace {
struct Uv {
  double u, v;
};

// Points of the surface being tessellated: through the span-patch evaluator, or the engine when
// the evaluator does not take the surface.
struct Points {
  GeomAdaptor_Surface engine;
  nu::SurfaceEvaluator fast;
  bool ok;
  explicit Points(const Handle(Geom_BSplineSurface)& g) : engine(g), ok(nu::LoadEvaluator(fast, g)) {}
  gp_Pnt Value(double u, double v) const {
    if (!ok) return engine.Value(u, v);
    double p[3];
    fast.Evaluate(u, v, p);
    return gp_Pnt(p[0], p[1], p[2]);
  }
};

// True when every curve of the outer loop runs along the border of the domain and there are no
// holes: the face is its whole surface.
bool NaturalLoop(curve** outer, long last, double u0, double u1, double v0, double v1) {
  const double tu = 1e-7 * (u1 - u0 + 1), tv = 1e-7 * (v1 - v0 + 1);
  double bu0 = 1e300, bu1 = -1e300, bv0 = 1e300, bv1 = -1e300;
  for (long k = 0; k <= last; ++k) {
    const curve* c = outer[k];
    if (!nu::CurveOk(c)) return false;
    for (long i = 0; i <= c->pol->n; ++i) {
      point p;
      A_euclid(&c->pol->Pw[i], &p);
      const bool side = std::fabs(p.x - u0) <= tu || std::fabs(p.x - u1) <= tu || std::fabs(p.y - v0) <= tv ||
                        std::fabs(p.y - v1) <= tv;
      if (!side) return false;
      bu0 = std::min(bu0, p.x);
      bu1 = std::max(bu1, p.x);
      bv0 = std::min(bv0, p.y);
      bv1 = std::max(bv1, p.y);
    }
  }
  return std::fabs(bu0 - u0) <= tu && std::fabs(bu1 - u1) <= tu && std::fabs(bv0 - v0) <= tv &&
         std::fabs(bv1 - v1) <= tv;
}

// The distinct knots of a direction within its range.
std::vector<double> Breaks(const knotvector* k, short p) {
  std::vector<double> knots;
  for (long i = p; i <= k->m - p; ++i)
    if (knots.empty() || k->U[i] > knots.back()) knots.push_back(k->U[i]);
  return knots;
}

// The number of pieces each knot span of one direction is cut into, so that the chord error
// estimated from second differences stays within half of tol: a cell of the grid departs from
// the surface by about the sum of the chord errors of its two directions. The differences are
// taken along lines at every knot of the other direction and halfway between.
std::vector<int> Cuts(const Points& s, const std::vector<double>& knots, bool alongU, const std::vector<double>& other,
                      double tol) {
  std::vector<double> lines;
  for (std::size_t j = 0; j < other.size(); ++j) {
    lines.push_back(other[j]);
    if (j + 1 < other.size()) lines.push_back(0.5 * (other[j] + other[j + 1]));
  }
  std::vector<int> out;
  for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
    const double a = knots[i], b = knots[i + 1];
    const int samples = 8;
    const double h = (b - a) / samples;
    double d2 = 0;
    for (const double o : lines) {
      auto at = [&](double q) { return alongU ? s.Value(q, o) : s.Value(o, q); };
      gp_Pnt P0 = at(a), P1 = at(a + h);
      for (int m = 1; m < samples; ++m) {
        const gp_Pnt P2 = at(a + (m + 1) * h);
        const gp_XYZ dd = P0.XYZ() - 2 * P1.XYZ() + P2.XYZ();
        d2 = std::max(d2, dd.Modulus() / (h * h));
        P0 = P1;
        P1 = P2;
      }
    }
    int cuts = 1;
    if (d2 > 0) cuts = int(std::ceil((b - a) / std::sqrt(8 * (0.5 * tol) / d2)));
    out.push_back(std::clamp(cuts, 1, 4096));
  }
  return out;
}

// The triangles cut a cell along its diagonal (du, dv), whose chord error also carries the
// twist of the surface. For every pair of knot spans the diagonal's error is estimated from
// second differences along it; where it exceeds tol both spans get more pieces.
void CheckDiagonals(const Points& s, const std::vector<double>& ku, const std::vector<double>& kv,
                    std::vector<int>& cu, std::vector<int>& cv, double tol) {
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<double> fu(cu.size(), 1.0), fv(cv.size(), 1.0);
    bool again = false;
    for (std::size_t i = 0; i < cu.size(); ++i)
      for (std::size_t j = 0; j < cv.size(); ++j) {
        const double du = (ku[i + 1] - ku[i]) / cu[i], dv = (kv[j + 1] - kv[j]) / cv[j];
        double err = 0;
        for (int a = 1; a <= 3; ++a)
          for (int b = 1; b <= 3; ++b) {
            const double u = ku[i] + (ku[i + 1] - ku[i]) * a / 4, v = kv[j] + (kv[j + 1] - kv[j]) * b / 4;
            const gp_XYZ dd = s.Value(u - du / 2, v - dv / 2).XYZ() - 2 * s.Value(u, v).XYZ() +
                              s.Value(u + du / 2, v + dv / 2).XYZ();
            // A step of half the diagonal: the chord error of the whole diagonal is 4 |dd| / 8.
            err = std::max(err, dd.Modulus() / 2);
          }
        if (err > tol) {
          const double f = std::sqrt(err / tol) * 1.05;
          fu[i] = std::max(fu[i], f);
          fv[j] = std::max(fv[j], f);
          again = true;
        }
      }
    if (!again) return;
    for (std::size_t i = 0; i < cu.size(); ++i) cu[i] = std::clamp(int(std::ceil(cu[i] * fu[i])), 1, 4096);
    for (std::size_t j = 0; j < cv.size(); ++j) cv[j] = std::clamp(int(std::ceil(cv[j] * fv[j])), 1, 4096);
  }
}

// The parameters of the grid lines: every knot and the cuts between.
std::vector<double> Stations(const std::vector<double>& knots, const std::vector<int>& cuts) {
  std::vector<double> out;
  for (std::size_t i = 0; i + 1 < knots.size(); ++i)
    for (int m = 0; m < cuts[i]; ++m) out.push_back(knots[i] + (knots[i + 1] - knots[i]) * m / cuts[i]);
  if (!knots.empty()) out.push_back(knots.back());
  return out;
}

// A trimmed face: its loops as polylines in the parameter plane, cut into convex pieces by
// horizontal slabs (at every station and every loop vertex) and vertical station lines. Inside
// a slab no loop vertex lies between its lines, so each loop edge crossing it spans it, and the
// region between the 2k-th and (2k + 1)-th crossing (by position) is inside (even-odd): holes
// need no orientation and no bridges.
struct Trimmed {
  const Points& surf;
  double tol, u0, u1, v0, v1, gap;
  std::vector<std::vector<Uv>> loops;

  gp_Pnt At(const Uv& p) const { return surf.Value(p.u, p.v); }

  Uv Clamp(const gp_Pnt& p) const { return {std::clamp(p.X(), u0, u1), std::clamp(p.Y(), v0, v1)}; }

  // Points of the curve from a to b (a excluded), halving each piece until its chord in space
  // stays within the tolerance of the mapped curve.
  void Refine(const Geom_BSplineCurve& c, double a, double b, const Uv& pa, const Uv& pb, int depth,
              std::vector<Uv>& out) const {
    const double m = 0.5 * (a + b);
    const Uv pm = Clamp(c.Value(m));
    const gp_Pnt A = At(pa), B = At(pb), M = At(pm);
    const gp_XYZ mid = 0.5 * (A.XYZ() + B.XYZ());
    if (depth < 16 && (depth < 1 || (mid - M.XYZ()).Modulus() > tol)) {
      Refine(c, a, m, pa, pm, depth + 1, out);
      Refine(c, m, b, pm, pb, depth + 1, out);
      return;
    }
    out.push_back(pb);
  }

  bool AddLoop(curve** cs, long last) {
    if (!cs || last < 0) return false;
    std::vector<Uv> pts;
    for (long k = 0; k <= last; ++k) {
      Handle(Geom_BSplineCurve) c = cs[k] ? nu::CurveFromRecord(*cs[k]) : nullptr;
      if (c.IsNull()) return false;
      TColStd_Array1OfReal knots(1, c->NbKnots());
      c->Knots(knots);
      Uv prev = Clamp(c->Value(knots(1)));
      // Each curve starts where the one before ends.
      if (!pts.empty() && std::hypot(prev.u - pts.back().u, prev.v - pts.back().v) > gap) return false;
      pts.push_back(prev);
      for (int i = 1; i < knots.Length(); ++i) {
        const Uv next = Clamp(c->Value(knots(i + 1)));
        Refine(*c, knots(i), knots(i + 1), prev, next, 0, pts);
        prev = next;
      }
    }
    if (std::hypot(pts.back().u - pts.front().u, pts.back().v - pts.front().v) > gap) return false;
    // Drop repeated points and the closing point.
    std::vector<Uv> clean;
    for (const Uv& p : pts)
      if (clean.empty() || p.u != clean.back().u || p.v != clean.back().v) clean.push_back(p);
    while (clean.size() > 1 && clean.back().u == clean.front().u && clean.back().v == clean.front().v) clean.pop_back();
    if (clean.size() < 3) return false;
    loops.push_back(std::move(clean));
    return true;
  }

  struct Edge {
    Uv lo, hi;  // lo.v < hi.v
  };

  // x of the edge at height y, the same for every caller.
  static double XAt(const Edge& e, double y) {
    if (y == e.lo.v) return e.lo.u;
    if (y == e.hi.v) return e.hi.u;
    return e.lo.u + (y - e.lo.v) / (e.hi.v - e.lo.v) * (e.hi.u - e.lo.u);
  }

  // The part of the convex polygon with x >= c (keepRight) or x <= c; points on the line are
  // computed from the ordered ends of the edge they cut.
  static void ClipX(const std::vector<Uv>& in, double c, bool keepRight, std::vector<Uv>& out) {
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Uv& p = in[i];
      const Uv& q = in[(i + 1) % n];
      const bool pin = keepRight ? p.u >= c : p.u <= c, qin = keepRight ? q.u >= c : q.u <= c;
      if (pin) out.push_back(p);
      if (pin != qin && p.u != c && q.u != c) {
        const bool pq = p.u < q.u || (p.u == q.u && p.v < q.v);
        const Uv& a = pq ? p : q;
        const Uv& b = pq ? q : p;
        out.push_back({c, a.v + (c - a.u) / (b.u - a.u) * (b.v - a.v)});
      }
    }
  }

  short Run(const std::vector<double>& us, const std::vector<double>& vs, double** U, double** V, long* npts,
            long*** polys, long** sizes, long* polyLast, stacks* st) const {
    std::vector<Edge> edges;
    std::vector<double> levels;
    double lo = 1e300, hi = -1e300;
    for (const auto& l : loops)
      for (std::size_t i = 0; i < l.size(); ++i) {
        const Uv& p = l[i];
        const Uv& q = l[(i + 1) % l.size()];
        levels.push_back(p.v);
        lo = std::min(lo, p.v);
        hi = std::max(hi, p.v);
        if (p.v != q.v) edges.push_back(p.v < q.v ? Edge{p, q} : Edge{q, p});
      }
    for (double y : vs)
      if (y > lo && y < hi) levels.push_back(y);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.lo.v < b.lo.v; });

    std::vector<std::vector<Uv>> pieces;
    std::vector<std::pair<double, const Edge*>> cross;
    std::vector<const Edge*> active;
    std::size_t next = 0;
    std::vector<Uv> quad, left, piece;
    for (std::size_t s = 0; s + 1 < levels.size(); ++s) {
      const double y0 = levels[s], y1 = levels[s + 1], ym = 0.5 * (y0 + y1);
      while (next < edges.size() && edges[next].lo.v <= y0) active.push_back(&edges[next++]);
      active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->hi.v <= y0; }),
                   active.end());
      cross.clear();
      for (const Edge* e : active) cross.emplace_back(XAt(*e, ym), e);
      if (cross.size() % 2 != 0) return 1;  // loops that are not closed
      std::sort(cross.begin(), cross.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t k = 0; k + 1 < cross.size(); k += 2) {
        const Edge& L = *cross[k].second;
        const Edge& R = *cross[k + 1].second;
        quad = {{XAt(L, y0), y0}, {XAt(R, y0), y0}, {XAt(R, y1), y1}, {XAt(L, y1), y1}};
        const double xmin = std::min(quad[0].u, quad[3].u), xmax = std::max(quad[1].u, quad[2].u);
        // Cut at the stations inside, left to right.
        std::vector<Uv> rest = quad;
        auto it = std::upper_bound(us.begin(), us.end(), xmin);
        for (; it != us.end() && *it < xmax; ++it) {
          ClipX(rest, *it, false, piece);
          if (piece.size() >= 3) pieces.push_back(piece);
          ClipX(rest, *it, true, left);
          rest.swap(left);
        }
        if (rest.size() >= 3) pieces.push_back(rest);
      }
    }

    // Points on the slab lines shared by pieces above and below go into both.
    std::vector<std::vector<double>> onLevel(levels.size());
    auto levelOf = [&](double y) -> long {
      auto i = std::lower_bound(levels.begin(), levels.end(), y);
      return i != levels.end() && *i == y ? long(i - levels.begin()) : -1;
    };
    for (const auto& p : pieces)
      for (const Uv& q : p) {
        const long l = levelOf(q.v);
        if (l >= 0) onLevel[std::size_t(l)].push_back(q.u);
      }
    for (auto& l : onLevel) {
      std::sort(l.begin(), l.end());
      l.erase(std::unique(l.begin(), l.end()), l.end());
    }
    std::vector<Uv> pts;
    std::vector<long> idx;
    std::vector<std::vector<long>> out;
    std::map<std::pair<double, double>, long> index;
    for (const auto& p : pieces) {
      std::vector<long> poly;
      auto add = [&](const Uv& q) {
        auto [i, fresh] = index.emplace(std::make_pair(q.u, q.v), long(pts.size()));
        if (fresh) pts.push_back(q);
        if (poly.empty() || poly.back() != i->second) poly.push_back(i->second);
      };
      for (std::size_t i = 0; i < p.size(); ++i) {
        const Uv& a = p[i];
        const Uv& b = p[(i + 1) % p.size()];
        add(a);
        const long l = a.v == b.v ? levelOf(a.v) : -1;
        if (l < 0) continue;
        const auto& xs = onLevel[std::size_t(l)];
        if (a.u < b.u) {
          for (auto x = std::upper_bound(xs.begin(), xs.end(), a.u); x != xs.end() && *x < b.u; ++x) add({*x, a.v});
        } else {
          auto x = std::lower_bound(xs.begin(), xs.end(), a.u);
          while (x != xs.begin() && *(x - 1) > b.u) add({*--x, a.v});
        }
      }
      while (poly.size() > 1 && poly.back() == poly.front()) poly.pop_back();
      if (poly.size() < 3) continue;
      // A piece with points along its sides would give flat triangles in a fan from one corner:
      // fan it from its centre instead.
      const std::size_t k = poly.size();
      bool straight = false;
      double cu = 0, cv = 0;
      for (std::size_t i = 0; i < k; ++i) {
        const Uv& a = pts[std::size_t(poly[(i + k - 1) % k])];
        const Uv& b = pts[std::size_t(poly[i])];
        const Uv& c = pts[std::size_t(poly[(i + 1) % k])];
        straight = straight || (b.u - a.u) * (c.v - b.v) - (b.v - a.v) * (c.u - b.u) == 0;
        cu += b.u;
        cv += b.v;
      }
      if (!straight) {
        out.push_back(std::move(poly));
        continue;
      }
      const long centre = long(pts.size());
      pts.push_back({cu / double(k), cv / double(k)});
      for (std::size_t i = 0; i < k; ++i) out.push_back({centre, poly[i], poly[(i + 1) % k]});
    }
    if (out.empty()) return 1;
    const long n = long(pts.size()), count = long(out.size());
    double* Uo = S_getr1d(n - 1, st);
    double* Vo = S_getr1d(n - 1, st);
    long** P = static_cast<long**>(nu::StackAlloc(st, sizeof(long*) * std::size_t(count)));
    long* Z = S_geti2d(count - 1, st);
    if (!Uo || !Vo || !P || !Z) return 1;
    for (long i = 0; i < n; ++i) {
      Uo[i] = pts[std::size_t(i)].u;
      Vo[i] = pts[std::size_t(i)].v;
    }
    for (long k = 0; k < count; ++k) {
      const auto& poly = out[std::size_t(k)];
      P[k] = S_geti2d(long(poly.size()) - 1, st);
      if (!P[k]) return 1;
      std::copy(poly.begin(), poly.end(), P[k]);
      Z[k] = long(poly.size());
    }
    *U = Uo;
    *V = Vo;
    *npts = n;
    *polys = P;
    *sizes = Z;
    *polyLast = count - 1;
    return 0;
  }
};
}  // namespace

short N_tessur(const surface* S, curve*** outer, curve**** holes, long which, long outerLast,
               long holeLast, const long* holeSizes, double chordTol, double, double paramTol, double** u,
               double** v, long* npts, long*** polys, long** sizes, long* polyLast, stacks* st) {
  if (!nu::SurfaceOk(S) || !outer || !*outer || outerLast < 0 || !u || !v || !npts || !polys || !sizes ||
      !polyLast || !(chordTol > 0) || holeLast < -1)
    return 1;
  if (holeLast >= 0 && (!holes || which < 0 || !holes[which] || !holeSizes)) return 1;
  try {
    Handle(Geom_BSplineSurface) g = nu::SurfaceFromRecord(*S);
    if (g.IsNull()) return 1;
    double u0, u1, v0, v1;
    g->Bounds(u0, u1, v0, v1);
    const Points a(g);
    const std::vector<double> bu = Breaks(S->knu, S->p), bv = Breaks(S->knv, S->q);
    std::vector<int> cu = Cuts(a, bu, true, bv, chordTol), cv = Cuts(a, bv, false, bu, chordTol);
    CheckDiagonals(a, bu, bv, cu, cv, chordTol);
    const std::vector<double> us = Stations(bu, cu), vs = Stations(bv, cv);
    if (holeLast >= 0 || !NaturalLoop(*outer, outerLast, u0, u1, v0, v1)) {
      // Loops whose curves leave gaps wider than paramTol (relative to the domain) are refused.
      const double gap = std::max(paramTol, 1e-9) * std::max({1.0, u1 - u0, v1 - v0});
      Trimmed t{a, chordTol, u0, u1, v0, v1, gap, {}};
      if (!t.AddLoop(*outer, outerLast)) return 1;
      for (long k = 0; k <= holeLast; ++k)
        if (!t.AddLoop(holes[which][k], holeSizes[k])) return 1;
      return t.Run(us, vs, u, v, npts, polys, sizes, polyLast, st);
    }
    const long nu = long(us.size()), nv = long(vs.size());
    if (nu < 2 || nv < 2 || double(nu) * double(nv) > 1e8) return 1;
    const long n = nu * nv, cells = (nu - 1) * (nv - 1);
    double* U = S_getr1d(n - 1, st);
    double* V = S_getr1d(n - 1, st);
    long** P = static_cast<long**>(nu::StackAlloc(st, sizeof(long*) * std::size_t(cells)));
    long* all = S_geti2d(4 * cells - 1, st);
    long* Z = S_geti2d(cells - 1, st);
    if (!U || !V || !P || !all || !Z) return 1;
    for (long j = 0; j < nv; ++j)
      for (long i = 0; i < nu; ++i) {
        U[j * nu + i] = us[std::size_t(i)];
        V[j * nu + i] = vs[std::size_t(j)];
      }
    long c = 0;
    for (long j = 0; j + 1 < nv; ++j)
      for (long i = 0; i + 1 < nu; ++i, ++c) {
        long* q = all + 4 * c;
        q[0] = j * nu + i;
        q[1] = j * nu + i + 1;
        q[2] = (j + 1) * nu + i + 1;
        q[3] = (j + 1) * nu + i;
        P[c] = q;
        Z[c] = 4;
      }
    *u = U;
    *v = V;
    *npts = n;
    *polys = P;
    *sizes = Z;
    *polyLast = cells - 1;
    return 0;
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_tesbat(long** polys, const long* sizes, long polyLast, long npts, long** first, long** second,
               long** third, long* last, stacks* st) {
  if (!polys || !sizes || !first || !second || !third || !last || polyLast < -1) return 1;
  long count = 0;
  for (long k = 0; k <= polyLast; ++k) {
    if (sizes[k] < 3 || !polys[k]) return 1;
    count += sizes[k] - 2;
  }
  long* A = S_geti2d(count - 1, st);
  long* B = S_geti2d(count - 1, st);
  long* C = S_geti2d(count - 1, st);
  if (!A || !B || !C) return 1;
  long t = 0;
  for (long k = 0; k <= polyLast; ++k) {
    const long* q = polys[k];
    for (long i = 0; i < sizes[k]; ++i)
      if (q[i] < 0 || q[i] >= npts) return 1;
    for (long i = 1; i + 1 < sizes[k]; ++i, ++t) {
      A[t] = q[0];
      B[t] = q[i];
      C[t] = q[i + 1];
    }
  }
  *first = A;
  *second = B;
  *third = C;
  *last = count - 1;
  return 0;
}
