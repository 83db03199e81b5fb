// Curve tools of the NURBS library: compatible curves, polynomial approximation of rational
// curves, curves through or near points, scalar functions and reparametrisation, Bezier pieces.
#include <GeomAPI_Interpolate.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfBoolean.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfVec.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <algorithm>
#include <cmath>
#include <vector>

#include "nu/nuimpl.h"
#include "nu/nuocct.h"

// Dense linear algebra and B-spline basis for the library's own fits.

bool nu::Solve(std::vector<double>& A, std::vector<double>& B, long n, long k) {
  // Gaussian elimination with partial pivoting, in place: A is n by n and B is n by k, both stored
  // row by row. On success B holds the solution; on failure both are left half reduced, so a
  // caller that needs the originals must pass copies.
  for (long c = 0; c < n; ++c) {
    long piv = c;
    for (long r = c + 1; r < n; ++r)
      if (std::fabs(A[std::size_t(r * n + c)]) > std::fabs(A[std::size_t(piv * n + c)])) piv = r;
    const double d = A[std::size_t(piv * n + c)];
    // Written as a negation so that a NaN pivot is refused along with a vanishing one.
    if (!(std::fabs(d) > 1e-300) || !std::isfinite(d)) return false;
    if (piv != c) {
      for (long j = 0; j < n; ++j) std::swap(A[std::size_t(c * n + j)], A[std::size_t(piv * n + j)]);
      for (long j = 0; j < k; ++j) std::swap(B[std::size_t(c * k + j)], B[std::size_t(piv * k + j)]);
    }
    for (long r = c + 1; r < n; ++r) {
      const double f = A[std::size_t(r * n + c)] / d;
      if (f == 0) continue;
      // Starting at column c is enough, because the columns to its left are already zero in both
      // rows.
      for (long j = c; j < n; ++j) A[std::size_t(r * n + j)] -= f * A[std::size_t(c * n + j)];
      for (long j = 0; j < k; ++j) B[std::size_t(r * k + j)] -= f * B[std::size_t(c * k + j)];
    }
  }
  // Back substitution runs from the last row up, since row c needs the solved rows below it, which
  // by then have replaced their right-hand sides in B.
  for (long c = n - 1; c >= 0; --c)
    for (long j = 0; j < k; ++j) {
      double s = B[std::size_t(c * k + j)];
      for (long i = c + 1; i < n; ++i) s -= A[std::size_t(c * n + i)] * B[std::size_t(i * k + j)];
      B[std::size_t(c * k + j)] = s / A[std::size_t(c * n + c)];
    }
  return true;
}

// Finds the index i with U[i] <= t < U[i+1] by bisection, where n is the last control point's
// index. With p = 2, n = 3 and U = 0 0 0 0.5 1 1 1, t = 0.5 gives 3. The right end t = 1 also
// gives 3, because the first test closes the last span; without it the end point would belong to
// no span. Values outside the range fall to the first or last span.
long nu::FindSpan(long n, int p, double t, const double* U) {
  if (t >= U[n + 1]) return n;
  if (t <= U[p]) return p;
  long lo = p, hi = n + 1;
  while (hi - lo > 1) {
    const long mid = (lo + hi) / 2;
    if (t < U[mid])
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

// Parameters grow with the distance travelled along the points and are scaled to 0..1: the
// one-dimensional points 0, 3, 4 give 0, 0.75, 1. If all points coincide the total is zero and the
// spacing becomes uniform instead. A repeated point gets the same parameter as its predecessor,
// which callers needing strictly increasing values must check themselves.
std::vector<double> nu::ChordParameters(const double* Q, long count, int dim) {
  std::vector<double> t(std::size_t(count), 0.0);
  double total = 0;
  for (long i = 1; i < count; ++i) {
    double s = 0;
    for (int d = 0; d < dim; ++d) {
      const double e = Q[i * dim + d] - Q[(i - 1) * dim + d];
      s += e * e;
    }
    total += std::sqrt(s);
    t[std::size_t(i)] = total;
  }
  for (long i = 1; i < count; ++i)
    t[std::size_t(i)] = total > 0 ? t[std::size_t(i)] / total : double(i) / double(count - 1);
  if (count > 1) t.back() = 1;
  return t;
}

// Builds n + p + 2 knots for control points 0..n from a non-empty, ascending t, and needs n >= p.
// The first and last p + 1 knots repeat the end parameters, so that the curve starts and ends on
// its end control points.
std::vector<double> nu::FitKnots(const std::vector<double>& t, long n, int p) {
  const long r = long(t.size()) - 1;
  std::vector<double> U(std::size_t(n + p + 2));
  for (int i = 0; i <= p; ++i) {
    U[std::size_t(i)] = t.front();
    U[std::size_t(n + 1 + i)] = t.back();
  }
  if (n == r) {
    // Interpolation: each inner knot the average of p consecutive parameters.
    for (long j = 1; j <= n - p; ++j) {
      double s = 0;
      for (long i = j; i < j + p; ++i) s += t[std::size_t(i)];
      // Averaging keeps the interpolation system solvable when the parameters strictly increase.
      // For t = 0, 0.25, 0.5, 0.75, 1 with p = 3 and n = 4, the one inner knot is (0.25 + 0.5 +
      // 0.75) / 3 = 0.5.
      U[std::size_t(j + p)] = s / p;
    }
  } else {
    // Approximation: every knot span holds some parameters.
    const double d = double(r + 1) / double(n - p + 1);
    for (long j = 1; j <= n - p; ++j) {
      // With 7 parameters, n = 4 and p = 3, d is 3.5, so j = 1 gives i = 3 and a = 0.5: the knot
      // lies halfway between t[2] and t[3]. Because fewer control points than parameters makes d
      // exceed 1, i - 1 never goes below 0.
      const long i = long(j * d);
      const double a = j * d - double(i);
      U[std::size_t(p + j)] = (1 - a) * t[std::size_t(i - 1)] + a * t[std::size_t(i)];
    }
  }
  return U;
}

// Finds the n + 1 control points of degree p whose curve fits count points of dimension dim, at
// the parameters t and over the knots U that FitKnots makes. P is cleared before Q is read, so Q
// must not point into P. After a false return the contents of P are not a fit.
bool nu::FitControlPoints(const double* Q, long count, int dim, const std::vector<double>& t, long n, int p,
                          const std::vector<double>& U, bool fixEnds, std::vector<double>& P) {
  const long r = count - 1;
  // The limits on dim and p also protect the fixed buffers below: R has 4 places, and N has 32 for
  // the p + 1 basis values.
  if (dim < 1 || dim > 4 || p < 1 || p > 25 || n < p || n > r || long(t.size()) != count || long(U.size()) != n + p + 2) return false;
  P.assign(std::size_t((n + 1) * dim), 0.0);
  double N[32];
  if (n == r) {
    // As many control points as points: the curve passes through them.
    std::vector<double> A(std::size_t((n + 1) * (n + 1)), 0.0), B(Q, Q + count * dim);
    for (long k = 0; k <= r; ++k) {
      const long span = FindSpan(n, p, t[std::size_t(k)], U.data());
      BasisFuns(span, t[std::size_t(k)], p, U.data(), N);
      // Only the p + 1 basis functions ending at index span are non-zero at this parameter, so the
      // rest of row k stays zero.
      for (int j = 0; j <= p; ++j) A[std::size_t(k * (n + 1) + span - p + j)] = N[j];
    }
    if (!Solve(A, B, n + 1, dim)) return false;
    P = B;
    return true;
  }
  // Least squares over the free control points; with fixEnds the first and last are the end
  // points.
  const long first = fixEnds ? 1 : 0, last = fixEnds ? n - 1 : n, m = last - first + 1;
  if (fixEnds) {
    for (int d = 0; d < dim; ++d) {
      P[std::size_t(d)] = Q[d];
      P[std::size_t(n * dim + d)] = Q[r * dim + d];
    }
  }
  // With fixEnds and n = 1 the two end points are already the whole answer.
  if (m <= 0) return true;
  std::vector<double> A(std::size_t(m * m), 0.0), B(std::size_t(m * dim), 0.0);
  for (long k = 0; k <= r; ++k) {
    const long span = FindSpan(n, p, t[std::size_t(k)], U.data());
    BasisFuns(span, t[std::size_t(k)], p, U.data(), N);
    double R[4] = {0, 0, 0, 0};
    for (int d = 0; d < dim; ++d) {
      R[d] = Q[k * dim + d];
      for (int j = 0; j <= p; ++j) {
        const long i = span - p + j;
        // A fixed control point is a known quantity, so its share moves to the right-hand side and
        // only the free ones are solved for. Without fixEnds nothing is subtracted here.
        if (i < first || i > last) R[d] -= N[j] * P[std::size_t(i * dim + d)];
      }
    }
    for (int a = 0; a <= p; ++a) {
      const long ia = span - p + a;
      if (ia < first || ia > last) continue;
      for (int b = 0; b <= p; ++b) {
        const long ib = span - p + b;
        if (ib < first || ib > last) continue;
        // Adds this point's part of the normal equations, the transposed basis matrix times
        // itself. Rows and columns count from the first free control point, hence the shift by
        // first, which is undone when the solution is copied to P.
        A[std::size_t((ia - first) * m + ib - first)] += N[a] * N[b];
      }
      for (int d = 0; d < dim; ++d) B[std::size_t((ia - first) * dim + d)] += N[a] * R[d];
    }
  }
  if (!Solve(A, B, m, dim)) return false;
  for (long i = 0; i < m; ++i)
    for (int d = 0; d < dim; ++d) P[std::size_t((i + first) * dim + d)] = B[std::size_t(i * dim + d)];
  return true;
}

namespace {
// The points as engine points, z missing taken as 0, with consecutive repeats dropped.
Handle(TColgp_HArray1OfPnt) Distinct(const point* Q, long n) {
  // n is the index of the last point, so n + 1 points are read. The result is null if a coordinate
  // is not finite or fewer than two distinct points remain.
  std::vector<gp_Pnt> v;
  double size = 0;
  for (long i = 0; i <= n; ++i) {
    const double z = Q[i].z == NU_NOZ ? 0.0 : Q[i].z;
    if (!nu::Finite({Q[i].x, Q[i].y, z})) return nullptr;
    size = std::max({size, std::fabs(Q[i].x), std::fabs(Q[i].y), std::fabs(z)});
    v.emplace_back(Q[i].x, Q[i].y, z);
  }
  const double eps = 1e-12 * (size + 1);
  std::vector<gp_Pnt> kept;
  // Each point is compared with the last one kept, so tiny steps that add up are still noticed.
  // Repeats that are not neighbours stay, which lets a closed outline return to its start.
  for (const gp_Pnt& p : v)
    if (kept.empty() || kept.back().Distance(p) > eps) kept.push_back(p);
  if (kept.size() < 2) return nullptr;
  Handle(TColgp_HArray1OfPnt) a = new TColgp_HArray1OfPnt(1, int(kept.size()));
  for (std::size_t i = 0; i < kept.size(); ++i) a->SetValue(int(i) + 1, kept[i]);
  return a;
}

Handle(Geom_BSplineCurve) Interpolate(const Handle(TColgp_HArray1OfPnt)& pts) {
  GeomAPI_Interpolate in(pts, Standard_False, 1e-12);
  in.Perform();
  return in.IsDone() ? in.Curve() : nullptr;
}

// Largest distance of the points from the curve.
double Deviation(const Handle(Geom_BSplineCurve)& c, const TColgp_HArray1OfPnt& pts) {
  double worst = 0;
  GeomAPI_ProjectPointOnCurve proj;
  for (int i = pts.Lower(); i <= pts.Upper(); ++i) {
    proj.Init(pts(i), c);
    // Projection finds only the feet of perpendiculars, and a point beyond an end of the curve may
    // have none. The end points are therefore measured as well.
    double d = std::min(pts(i).Distance(c->StartPoint()), pts(i).Distance(c->EndPoint()));
    if (proj.NbPoints() > 0) d = std::min(d, proj.LowerDistance());
    worst = std::max(worst, d);
  }
  return worst;
}
}  // namespace

// All curves are converted and made compatible before the first record is written, so a failure up
// to there leaves the inputs as they were. The results then replace the inputs one by one, and a
// failure while writing can leave the earlier ones already replaced.
short N_toocco(curve** curves, long n, stacks* st) {
  if (!curves || n < 0) return 1;
  std::vector<Handle(Geom_BSplineCurve)> cs;
  for (long i = 0; i <= n; ++i) {
    if (!curves[i]) return 1;
    cs.push_back(nu::CurveFromRecord(*curves[i]));
  }
  if (!nu::MakeCompatible(cs)) return 1;
  for (long i = 0; i <= n; ++i)
    if (nu::RecordFromCurve(cs[std::size_t(i)], curves[i], st) != 0) return 1;
  return 0;
}

short N_tooacc(curve** curves, long n, double tol, stacks* st) {
  // Exact compatibility is within every tolerance.
  if (!(tol >= 0)) return 1;
  return N_toocco(curves, n, st);
}

// Tries degrees from a, clamped to 1..9, up to 9 and keeps the first polynomial result within tol.
// A curve for which U_iscurr gives zero needs no approximation and is copied.
short N_appgca(const curve* C, double tol, short a, short, short, curve* out, stacks* st) {
  if (!C || !out || !(tol > 0)) return 1;
  if (!U_iscurr(C)) return U_curcop(C, out, st);
  Handle(Geom_BSplineCurve) g = nu::CurveFromRecord(*C);
  if (g.IsNull()) return 1;
  try {
    for (int degree = std::clamp<int>(a, 1, 9); degree <= 9; ++degree) {
      // The continuity asked for grows with the degree, as low degrees leave little freedom for
      // it: starting from a = 3, degrees 3 and 4 ask for C1 and degree 5 onward for C2.
      const GeomAbs_Shape order = degree >= 5 ? GeomAbs_C2 : degree >= 3 ? GeomAbs_C1 : GeomAbs_C0;
      GeomConvert_ApproxCurve ap(g, tol, order, 2000, degree);
      // The engine can have a result that misses the tolerance, so the reported error is tested
      // too before moving on to the next degree.
      if (!ap.HasResult() || !(ap.MaxError() <= tol)) continue;
      Handle(Geom_BSplineCurve) r = ap.Curve();
      if (r.IsNull() || r->IsRational()) continue;
      return nu::RecordFromCurve(r, out, st);
    }
  } catch (const Standard_Failure&) {
  }
  return 1;
}

// The caller supplies f with its arrays allocated: f->n must already equal n, and the knot vector
// must have room for n + p + 2 values. f is written only after the fit has succeeded.
short N_fitgfu(const double* values, long n, short p, const double* params, cfun* f) {
  if (!values || !params || !f || !f->c || !f->knt || !f->knt->U || n < 1 || p < 1 || p > n || p > 25) return 1;
  if (f->n != n || f->knt->room < n + p + 2) return 1;
  std::vector<double> t(params, params + n + 1);
  // Parameters must strictly increase; two equal ones would give two identical rows and a system
  // without a unique solution.
  for (long i = 0; i <= n; ++i)
    if (!std::isfinite(t[std::size_t(i)]) || !std::isfinite(values[i]) || (i > 0 && !(t[std::size_t(i)] > t[std::size_t(i - 1)])))
      return 1;
  const std::vector<double> U = nu::FitKnots(t, n, p);
  std::vector<double> c;
  if (!nu::FitControlPoints(values, n + 1, 1, t, n, p, U, false, c)) return 1;
  std::copy(c.begin(), c.end(), f->c);
  std::copy(U.begin(), U.end(), f->knt->U);
  // m is the index of the last knot, one less than the number of knots.
  f->knt->m = n + p + 1;
  f->p = p;
  return 0;
}

short N_gprcrp(const curve* C, const cfun* f, curve* out, stacks* st1, stacks*) {
  // C∘f for a piecewise linear, increasing f: the curve is broken at the images of f's
  // breakpoints and each piece takes its share of f's parameter range.
  if (!C || !f || !out || !f->c || !f->knt || !f->knt->U || f->p != 1 || f->n < 1 || f->knt->m != f->n + 2) return 1;
  const long n = f->n;
  std::vector<double> s(std::size_t(n + 1)), u(f->c, f->c + n + 1);
  // A degree 1 function repeats each end knot once, so its breakpoints are U[1] to U[n+1]: the
  // knots 0 0 1 3 3 with n = 2 give 0, 1, 3. The coefficients in u are the function's values at
  // those breakpoints.
  for (long i = 0; i <= n; ++i) s[std::size_t(i)] = f->knt->U[i + 1];
  for (long i = 1; i <= n; ++i)
    if (!(s[std::size_t(i)] > s[std::size_t(i - 1)]) || !(u[std::size_t(i)] > u[std::size_t(i - 1)])) return 1;
  Handle(Geom_BSplineCurve) g = nu::CurveFromRecord(*C);
  if (g.IsNull()) return 1;
  try {
    const double a = g->FirstParameter(), b = g->LastParameter(), eps = 1e-12 * (b - a);
    if (u.front() < a - eps || u.back() > b + eps) return 1;
    // Values past the curve's ends by no more than eps are rounding and are pulled back, so that
    // Segment gets a range inside the curve.
    u.front() = std::max(u.front(), a);
    u.back() = std::min(u.back(), b);
    if (u.front() > a || u.back() < b) g->Segment(u.front(), u.back());
    // Full multiplicity separates the pieces at each breakpoint, where the slope of f may jump.
    // Only then can the knots on either side be stretched by different factors without changing
    // the curve's shape.
    for (long i = 1; i < n; ++i) g->InsertKnot(u[std::size_t(i)], g->Degree(), eps, false);
    TColStd_Array1OfReal K(1, g->NbKnots());
    g->Knots(K);
    for (int k = 1; k <= K.Length(); ++k) {
      const double x = K(k);
      long i = long(std::upper_bound(u.begin(), u.end(), x) - u.begin()) - 1;
      i = std::clamp<long>(i, 0, n - 1);
      // Applies the inverse of f to the knot. With u = 0, 0.25, 1 and s = 0, 1, 3, the knot 0.625
      // lies in piece 1 and becomes 1 + 0.375 / 0.75 * 2 = 2. The clamp above puts the last knot
      // into the last piece.
      K(k) = s[std::size_t(i)] + (x - u[std::size_t(i)]) / (u[std::size_t(i + 1)] - u[std::size_t(i)]) *
                                      (s[std::size_t(i + 1)] - s[std::size_t(i)]);
    }
    K(1) = s.front();
    K(K.Length()) = s.back();
    // Knots very close together can collapse in the mapping, and the engine needs strictly
    // increasing ones.
    for (int k = 2; k <= K.Length(); ++k)
      if (!(K(k) > K(k - 1))) return 1;
    g->SetKnots(K);
    return nu::RecordFromCurve(g, out, st1);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_fitcae(const point* Q, long n, short, short b, short option1, double tol, short, curve* C, stacks* st) {
  // The upper limit on n keeps the engine's 1-based int indices in range.
  if (!Q || !C || n < 1 || n > 10000000 || !std::isfinite(tol)) return 1;
  try {
    Handle(TColgp_HArray1OfPnt) pts = Distinct(Q, n);
    if (pts.IsNull()) return 1;
    // b = 1: near the points within tol; otherwise through them.
    if (b == 1 && tol > 0 && pts->Length() > 3) {
      const GeomAbs_Shape order = option1 <= 0 ? GeomAbs_C0 : option1 == 1 ? GeomAbs_C1 : GeomAbs_C2;
      GeomAPI_PointsToBSpline ap(pts->Array1(), 3, 8, order, tol);
      if (ap.IsDone()) {
        Handle(Geom_BSplineCurve) c = ap.Curve();
        // The distance is measured again on the finished curve instead of relying on the engine's
        // tolerance. If it is too large, or the fit failed, control falls through to exact
        // interpolation.
        if (!c.IsNull() && Deviation(c, *pts) <= tol) return nu::RecordFromCurve(c, C, st);
      }
    }
    return nu::RecordFromCurve(Interpolate(pts), C, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_fitgca(const point* Q, long n, long ncp, short option, short, curve* C, stacks* st) {
  // n and ncp are last indices, not counts. The cap on ncp bounds the dense matrix built by
  // FitControlPoints, which at 4000 already takes about 128 MB.
  if (!Q || !C || n < 1 || ncp < 1 || ncp > n || ncp > 4000 || option < 1) return 1;
  std::vector<double> q(std::size_t(3 * (n + 1)));
  for (long i = 0; i <= n; ++i) {
    q[std::size_t(3 * i)] = Q[i].x;
    q[std::size_t(3 * i + 1)] = Q[i].y;
    q[std::size_t(3 * i + 2)] = Q[i].z == NU_NOZ ? 0.0 : Q[i].z;
    if (!nu::Finite({q[std::size_t(3 * i)], q[std::size_t(3 * i + 1)], q[std::size_t(3 * i + 2)]})) return 1;
  }
  // The degree is the option, at most what the control points allow.
  const int p = int(std::min<long>(option, ncp));
  const std::vector<double> t = nu::ChordParameters(q.data(), n + 1, 3);
  for (long i = 1; i <= n; ++i)
    if (!(t[std::size_t(i)] > t[std::size_t(i - 1)])) return 1;  // repeated points
  const std::vector<double> U = nu::FitKnots(t, ncp, p);
  std::vector<double> P;
  // The first and last points are met exactly and the others by least squares; with ncp equal to n
  // the curve passes through all of them.
  if (!nu::FitControlPoints(q.data(), n + 1, 3, t, ncp, p, U, true, P)) return 1;
  // S_getcur takes the last control point index, the degree and the last knot index, in that
  // order. C later receives a copy of this record, so both share the same control points and
  // knots.
  curve* c = S_getcur(ncp, short(p), ncp + p + 1, st);
  if (!c) return 1;
  for (long i = 0; i <= ncp; ++i)
    c->pol->Pw[i] = {P[std::size_t(3 * i)], P[std::size_t(3 * i + 1)], P[std::size_t(3 * i + 2)], 1.0};
  std::copy(U.begin(), U.end(), c->knt->U);
  if (!nu::CurveOk(c)) return 1;
  *C = *c;
  return 0;
}

short N_fitcca(const point* Q, long n, const point* vectors, short, short, double tol, curve* C, stacks* st) {
  if (!Q || !vectors || !C || n < 1 || n > 10000000) return 1;
  try {
    Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, int(n + 1));
    TColgp_Array1OfVec tangents(1, int(n + 1));
    Handle(TColStd_HArray1OfBoolean) flags = new TColStd_HArray1OfBoolean(1, int(n + 1));
    for (long i = 0; i <= n; ++i) {
      const double z = Q[i].z == NU_NOZ ? 0.0 : Q[i].z;
      const double vz = vectors[i].z == NU_NOZ ? 0.0 : vectors[i].z;
      // Repeated points are not dropped here, because the vectors belong to the points by index.
      // Coincident neighbours make the engine throw, which ends in status 1.
      if (!nu::Finite({Q[i].x, Q[i].y, z, vectors[i].x, vectors[i].y, vz})) return 1;
      pts->SetValue(int(i) + 1, gp_Pnt(Q[i].x, Q[i].y, z));
      const gp_Vec v(vectors[i].x, vectors[i].y, vz);
      tangents(int(i) + 1) = v;
      // A zero vector leaves the direction at that point free.
      flags->SetValue(int(i) + 1, v.Magnitude() > 1e-300);
    }
    // tol is the engine's measure for points being too close together, not a permitted distance
    // from them: the curve still goes through every point.
    GeomAPI_Interpolate in(pts, Standard_False, tol > 0 ? tol : 1e-12);
    // The last argument lets the engine rescale the vectors, so they give the tangent directions
    // and their lengths do not set the speed.
    in.Load(tangents, flags, Standard_True);
    in.Perform();
    if (!in.IsDone()) return 1;
    return nu::RecordFromCurve(in.Curve(), C, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_toocdc(const curve* C, curve*** pieces, long* last, stacks* st) {
  if (!C || !pieces || !last) return 1;
  Handle(Geom_BSplineCurve) g = nu::CurveFromRecord(*C);
  if (g.IsNull()) return 1;
  try {
    // If an end knot is not repeated degree + 1 times, cutting the curve to its own full range
    // makes it so. The control point indexing below relies on that.
    if (g->Multiplicity(1) <= g->Degree() || g->Multiplicity(g->NbKnots()) <= g->Degree())
      g->Segment(g->FirstParameter(), g->LastParameter());
    const int p = g->Degree();
    // With every inner knot at multiplicity p, each span has its own p + 1 control points and is a
    // Bezier piece.
    for (int i = 2; i < g->NbKnots(); ++i) g->IncreaseMultiplicity(i, p);
    nu::CurveRecord r;
    r.Fill(*g);
    const long count = g->NbKnots() - 1;
    curve** out = S_getcua(count - 1, st);
    if (!out) return 1;
    for (long k = 0; k < count; ++k) {
      curve* c = S_getcur(p, short(p), 2 * p + 1, st);
      if (!c) return 1;
      // Neighbouring pieces share their common end point: for degree 3, piece 0 takes points 0 to
      // 3 and piece 1 takes points 3 to 6.
      for (int j = 0; j <= p; ++j) c->pol->Pw[j] = r.pts[std::size_t(k * p + j)];
      for (int j = 0; j <= p; ++j) {
        // Each piece keeps its stretch of the original parameter range instead of being moved to
        // 0..1, so a parameter of C stays valid on the piece that contains it.
        c->knt->U[j] = g->Knot(int(k) + 1);
        c->knt->U[p + 1 + j] = g->Knot(int(k) + 2);
      }
      out[k] = c;
    }
    // Points without z keep their marker.
    if (!U_iscur3(C))
      for (long k = 0; k < count; ++k) U_cur3t2(out[k]);
    *pieces = out;
    *last = count - 1;
    return 0;
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_toocsg(const curve* C, double t0, double t1, curve* out, stacks*, stacks* result) {
  if (!C || !out || !(t0 < t1)) return 1;
  Handle(Geom_BSplineCurve) g = nu::CurveFromRecord(*C);
  if (g.IsNull()) return 1;
  // Lets t0 and t1 overshoot the ends by rounding only; such values are clamped before the cut,
  // and anything further out is refused.
  const double eps = 1e-12 * (std::fabs(g->FirstParameter()) + std::fabs(g->LastParameter()) + 1);
  if (t0 < g->FirstParameter() - eps || t1 > g->LastParameter() + eps) return 1;
  try {
    g->Segment(std::max(t0, g->FirstParameter()), std::min(t1, g->LastParameter()));
    if (nu::RecordFromCurve(g, out, result) != 0) return 1;
  } catch (const Standard_Failure&) {
    return 1;
  }
  // The conversion gives every point a z, so a curve that came without one gets its marker back.
  if (!U_iscur3(C)) U_cur3t2(out);
  return 0;
}

short U_curkts(curve* C, double a, double b) {
  if (!nu::CurveOk(C) || !(a < b)) return 1;
  double* U = C->knt->U;
  // The curve's range runs from U[p] to U[n+1], not from the first knot to the last. Both values
  // are saved first because the loop overwrites them. Mapping 0..2 to 10..20 gives f = 5 and sends
  // the knot 1 to 15.
  const double u0 = U[C->p], u1 = U[C->pol->n + 1];
  const double f = (b - a) / (u1 - u0);
  for (long i = 0; i <= C->knt->m; ++i) U[i] = a + (U[i] - u0) * f;
  U[C->p] = a;  // exactly, whatever the rounding
  U[C->pol->n + 1] = b;
  // Rounding could leave an outer knot just inside the pinned ends, and the knots must not
  // decrease. Outer knots that really lie beyond the range keep their place.
  for (long i = 0; i < C->p; ++i) U[i] = std::min(U[i], a);
  for (long i = C->pol->n + 2; i <= C->knt->m; ++i) U[i] = std::max(U[i], b);
  return 0;
}

short N_igs110(const point* P0, const point* P1, curve* C, stacks* st) {
  if (!P0 || !P1 || !C) return 1;
  curve* c = S_getcur(1, 1, 3, st);
  if (!c) return 1;
  c->pol->Pw[0] = {P0->x, P0->y, P0->z, 1};
  c->pol->Pw[1] = {P1->x, P1->y, P1->z, 1};
  const double U[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) c->knt->U[i] = U[i];
  *C = *c;
  return 0;
}

short N_conell(const point* c, const point* x, const point* y, double a, double b, double a0, double a1, curve* C,
               stacks* st) {
  if (!c || !x || !y || !C || !nu::Finite({a, b, a0, a1}) || !(a1 > a0) || a1 - a0 > 360 + 1e-9) return 1;
  // Each segment covers at most 90 degrees, which keeps the middle weight at cos 45° = 0.7071 or
  // more. A full turn takes four segments and nine control points.
  const long n = a1 - a0 <= 90 ? 1 : a1 - a0 <= 180 ? 2 : a1 - a0 <= 270 ? 3 : 4;
  constexpr double kRad = 3.141592653589793 / 180;
  const double size = (a1 - a0) * kRad / double(n), w = std::cos(size / 2);
  curve* r = S_getcur(2 * n, 2, 2 * n + 3, st);
  if (!r) return 1;
  // Control points are stored with their coordinates already multiplied by the weight. x and y are
  // used as given, so their lengths scale the radii a and b.
  auto at = [&](double t, double scale, cpoint& q, double weight) {
    // scale stretches the middle points onto the tangents' meeting point.
    const double ct = a * std::cos(t) * scale, sn = b * std::sin(t) * scale;
    q = {(c->x + ct * x->x + sn * y->x) * weight, (c->y + ct * x->y + sn * y->y) * weight,
         (c->z + ct * x->z + sn * y->z) * weight, weight};
  };
  for (long k = 0; k <= n; ++k) {
    const double t = a0 * kRad + double(k) * size;
    at(t, 1, r->pol->Pw[2 * k], 1);
    // For the first quarter of a unit circle the middle point is at 45 degrees, stretched by 1 /
    // 0.7071 to (1, 1), where the tangents at (1, 0) and (0, 1) meet.
    if (k < n) at(t + size / 2, 1 / w, r->pol->Pw[2 * k + 1], w);
  }
  double* U = r->knt->U;
  U[0] = U[1] = U[2] = 0;
  // Double inner knots join the quadratic segments: a full turn has 0 0 0 1 1 2 2 3 3 4 4 4. The
  // curve's parameter therefore counts segments and is not the angle.
  for (long k = 1; k < n; ++k) U[2 * k + 1] = U[2 * k + 2] = double(k);
  U[2 * n + 1] = U[2 * n + 2] = U[2 * n + 3] = double(n);
  *C = *r;
  return 0;
}

short N_appcir(const point* c, const point* x, const point* y, double r, double a0, double a1, double tol,
               curve* C, stacks* st) {
  if (!c || !x || !y || !C || !nu::Finite({r, a0, a1, tol}) || !(r > 0) || !(a1 > a0) || !(tol > 0)) return 1;
  try {
    // The approximation keeps the circle's own parameter, the angle.
    const gp_Dir dx(x->x, x->y, x->z), dy(y->x, y->y, y->z);
    // Unlike in N_conell, x and y are normalised and the radius comes from r alone. Their cross
    // product sets the normal, so angles grow from x towards y.
    Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(gp_Pnt(c->x, c->y, c->z), dx.Crossed(dy), dx), r);
    constexpr double kRad = 3.141592653589793 / 180;
    Handle(Geom_TrimmedCurve) arc = new Geom_TrimmedCurve(circle, a0 * kRad, a1 * kRad);
    GeomConvert_ApproxCurve ap(arc, tol, GeomAbs_C2, 200, 7);
    if (!ap.HasResult() || !(ap.MaxError() <= tol) || ap.Curve()->IsRational()) return 1;
    return nu::RecordFromCurve(ap.Curve(), C, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_igs102(curve** curves, long n, double tol, curve* C, stacks* st) {
  if (!curves || !C || n < 0 || !(tol > 0)) return 1;
  try {
    Handle(Geom_BSplineCurve) first = nu::CurveFromRecord(*curves[0]);
    if (first.IsNull()) return 1;
    GeomConvert_CompCurveToBSplineCurve join(first);
    // The end of the chain is tracked here so that each curve must start within tol of where the
    // previous one stopped.
    gp_Pnt end = first->EndPoint();
    for (long i = 1; i <= n; ++i) {
      Handle(Geom_BSplineCurve) g = curves[i] ? nu::CurveFromRecord(*curves[i]) : Handle(Geom_BSplineCurve)();
      // The engine would also join a curve at the other end or turned round; here order counts.
      if (g.IsNull() || g->StartPoint().Distance(end) > tol || !join.Add(g, tol, Standard_True)) return 1;
      end = g->EndPoint();
    }
    return nu::RecordFromCurve(join.BSplineCurve(), C, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

namespace {
// One rational quadratic segment P0, P1 (weight w), P2 over [0, 1] at height z.
short QuadraticSegment(double x0, double y0, double x1, double y1, double w, double x2, double y2, double z,
                       curve* K, stacks* st) {
  if (!nu::Finite({x0, y0, x1, y1, w, x2, y2, z}) || !(w > 0)) return 1;
  curve* r = S_getcur(2, 2, 5, st);
  if (!r) return 1;
  r->pol->Pw[0] = {x0, y0, z, 1};
  // The end points have weight 1, so only the middle point needs multiplying out.
  r->pol->Pw[1] = {x1 * w, y1 * w, z * w, w};
  r->pol->Pw[2] = {x2, y2, z, 1};
  const double U[] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) r->knt->U[i] = U[i];
  *K = *r;
  return 0;
}
}  // namespace

short N_igs104(double A, double B, double C, double D, double E, double F, double zt, double x1, double y1,
               double x2, double y2, curve* K, stacks* st) {
  // The conic is A x² + B xy + C y² + D x + E y + F = 0, lying at height zt. A mixed term would
  // mean turned axes and is refused. The end points are taken to lie on the conic; this is not
  // checked.
  if (!K || !nu::Finite({A, B, C, D, E, F, zt, x1, y1, x2, y2}) || std::fabs(B) > 1e-14) return 1;
  constexpr double kSmall = 1e-14, kDeg = 57.29577951308232;
  const bool noLinear = std::fabs(D) <= kSmall && std::fabs(E) <= kSmall;
  if (noLinear && A * F < 0 && C * F < 0) {  // ellipse
    const double a = std::sqrt(-F / A), b = std::sqrt(-F / C);
    // Dividing by the half axes first gives the ellipse's own parameter, not the polar angle, and
    // that is what N_conell expects.
    double t0 = std::atan2(y1 / b, x1 / a), t1 = std::atan2(y2 / b, x2 / a);
    // The arc runs counterclockwise from the first point to the second. With a = 2 and b = 1,
    // going from (2, 0) to (0, 1) is 90 degrees and the reverse is 270. Equal end points give the
    // full ellipse.
    if (t0 < 0) t0 += 2 * 3.141592653589793;
    while (t1 <= t0) t1 += 2 * 3.141592653589793;
    const point c{0, 0, zt}, x{1, 0, 0}, y{0, 1, 0};
    return N_conell(&c, &x, &y, a, b, t0 * kDeg, t1 * kDeg, K, st);
  }
  if (noLinear && A * C < 0 && std::fabs(F) > kSmall) {  // hyperbola
    // x = a s cosh u, y = b sinh u on the branch of sign s (or the same with x and y exchanged).
    const bool alongX = A * F < 0;
    const double a = std::sqrt(std::fabs(F / A)), b = std::sqrt(std::fabs(F / C));
    const double sign = (alongX ? x1 : y1) < 0 ? -1.0 : 1.0;
    if ((alongX ? x2 : y2) * sign <= 0) return 1;  // the ends lie on different branches
    const double u1 = alongX ? std::asinh(y1 / b) : std::asinh(x1 / a);
    const double u2 = alongX ? std::asinh(y2 / b) : std::asinh(x2 / a);
    // The middle point is where the end tangents meet. For x² - y² = 1 between u = -1 and u = 1,
    // um is 0 and w is cosh 1 = 1.543, which puts it at (0.648, 0).
    const double um = (u1 + u2) / 2, w = std::cosh((u2 - u1) / 2);
    const double mx = alongX ? sign * a * std::cosh(um) / w : a * std::sinh(um) / w;
    const double my = alongX ? b * std::sinh(um) / w : sign * b * std::cosh(um) / w;
    return QuadraticSegment(x1, y1, mx, my, w, x2, y2, zt, K, st);
  }
  if (std::fabs(F) <= kSmall && std::fabs(A) > kSmall && std::fabs(E) > kSmall && std::fabs(C) <= kSmall &&
      std::fabs(D) <= kSmall) {  // y = k x²: the tangents at the ends meet at ((x1 + x2) / 2, k x1 x2)
    // With k = 1 and ends at x = 0 and x = 2 the middle point is (1, 0). All weights are 1, since
    // a parabola needs no rational form.
    const double k = -A / E;
    return QuadraticSegment(x1, y1, (x1 + x2) / 2, k * x1 * x2, 1, x2, y2, zt, K, st);
  }
  if (std::fabs(F) <= kSmall && std::fabs(C) > kSmall && std::fabs(D) > kSmall && std::fabs(A) <= kSmall &&
      std::fabs(E) <= kSmall) {  // x = k y²
    const double k = -C / D;
    return QuadraticSegment(x1, y1, k * y1 * y2, (y1 + y2) / 2, 1, x2, y2, zt, K, st);
  }
  // Everything else is refused, for example an ellipse whose centre is not at the origin or a
  // parabola whose vertex is not there.
  return 1;
}

short N_curder(const curve* C, double t, short side, point* P, point* D) {
  if (!C || !P || !D) return 1;
  Handle(Geom_BSplineCurve) g = nu::CurveFromRecord(*C);
  if (g.IsNull()) return 1;
  const double eps = 1e-12 * (std::fabs(g->FirstParameter()) + std::fabs(g->LastParameter()) + 1);
  if (t < g->FirstParameter() - eps || t > g->LastParameter() + eps) return 1;
  t = std::clamp(t, g->FirstParameter(), g->LastParameter());
  try {
    gp_Pnt p;
    gp_Vec v;
    // LocalD1 between the knots on the asked side of t.
    int i1 = 0, i2 = 0;
    // Equal indices mean that t sits on a knot, where the derivative may differ from one side to
    // the other.
    g->LocateU(t, 1e-12, i1, i2, Standard_False);
    if (i1 == i2) {  // t on a knot
      // Side 2 asks for the span before the knot, any other value for the one after. At either end
      // of the curve the only existing span is used, whatever the side.
      if (side == 2 && i1 > g->FirstUKnotIndex()) i1 = i1 - 1;
      else if (i2 < g->LastUKnotIndex()) i2 = i2 + 1;
      else i1 = i1 - 1;
    }
    i1 = std::clamp(i1, g->FirstUKnotIndex(), g->LastUKnotIndex() - 1);
    // Evaluates within the chosen span alone. With knots 0, 1, 2 and t = 1, side 2 uses the span
    // 0..1 and otherwise 1..2, so a corner gives its one-sided derivative.
    g->LocalD1(t, i1, i1 + 1, p, v);
    *P = {p.X(), p.Y(), p.Z()};
    *D = {v.X(), v.Y(), v.Z()};
    return 0;
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_apppca(nu_pointfn f, void* context, double s0, double s1, double tol, curve* C, stacks* st) {
  if (!f || !C || !nu::Finite({s0, s1, tol}) || !(s1 > s0) || !(tol > 0)) return 1;
  // Cubic interpolation at more and more parameters until the midpoints agree within tol.
  for (int spans = 8; spans <= 4096; spans *= 2) {
    Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, spans + 1);
    Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, spans + 1);
    for (int i = 0; i <= spans; ++i) {
      // The last sample uses s1 itself, so rounding can't make f be asked for a value outside the
      // range.
      const double s = i == spans ? s1 : s0 + (s1 - s0) * i / spans;
      point p;
      if (f(context, s, &p) != 0 || !nu::Finite({p.x, p.y, p.z})) return 1;
      pts->SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
      params->SetValue(i + 1, s);
    }
    try {
      // Passing the parameters makes the curve share f's own parameter. The midpoint test below
      // compares both at the same s, so it also catches a curve with the right shape but the wrong
      // speed.
      GeomAPI_Interpolate in(pts, params, Standard_False, 1e-12);
      in.Perform();
      if (!in.IsDone()) return 1;
      Handle(Geom_BSplineCurve) g = in.Curve();
      double worst = 0;
      for (int i = 0; i < spans && worst <= tol; ++i) {
        const double s = s0 + (s1 - s0) * (i + 0.5) / spans;
        point p;
        if (f(context, s, &p) != 0) return 1;
        worst = std::max(worst, g->Value(s).Distance(gp_Pnt(p.x, p.y, p.z)));
      }
      if (worst <= tol) return nu::RecordFromCurve(g, C, st);
    } catch (const Standard_Failure&) {
      return 1;
    }
  }
  // Even 4096 spans did not reach tol; C has not been written.
  return 1;
}
