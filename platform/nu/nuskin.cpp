// Surfaces of the NURBS library made from curves (skinning, sweeping, Coons patches) and from
// grids of points (fits), and the extension of a surface beyond an edge.
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomFill_BSplineCurves.hxx>
#include <GeomLib.hxx>
#include <Geom_BoundedSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <algorithm>
#include <cmath>
#include <vector>

#include "nu/nuimpl.h"
#include "nu/nuocct.h"

namespace {
// Copies the sections 0..n and makes them compatible; their records on the records.
bool Sections(curve** sections, long n, std::vector<nu::CurveRecord>& recs) {
  if (!sections || n < 1) return false;
  std::vector<Handle(Geom_BSplineCurve)> cs;
  for (long k = 0; k <= n; ++k) {
    if (!sections[k]) return false;
    cs.push_back(nu::CurveFromRecord(*sections[k]));
  }
  if (!nu::MakeCompatible(cs)) return false;
  recs.resize(cs.size());
  for (std::size_t k = 0; k < cs.size(); ++k) recs[k].Fill(*cs[k]);
  return true;
}

// Parameters along the rows (alongV) or the columns, averaged over the other direction.
bool GridParameters(const std::vector<double>& q, long n, long m, bool alongV, std::vector<double>& t) {
  const long count = alongV ? m + 1 : n + 1, lines = alongV ? n + 1 : m + 1;
  t.assign(std::size_t(count), 0.0);
  std::vector<double> line(std::size_t(3 * count));
  long used = 0;
  for (long l = 0; l < lines; ++l) {
    for (long k = 0; k < count; ++k) {
      const long i = alongV ? l : k, j = alongV ? k : l;
      std::copy_n(&q[std::size_t(3 * (i * (m + 1) + j))], 3, &line[std::size_t(3 * k)]);
    }
    const std::vector<double> c = nu::ChordParameters(line.data(), count, 3);
    bool ok = true;
    for (long k = 1; k < count; ++k) ok = ok && c[std::size_t(k)] > c[std::size_t(k - 1)];
    if (!ok) continue;
    for (long k = 0; k < count; ++k) t[std::size_t(k)] += c[std::size_t(k)];
    ++used;
  }
  if (used == 0) return false;
  for (double& x : t) x /= double(used);
  t.front() = 0;
  t.back() = 1;
  return true;
}
// Parameters across the sections: the chord lengths between corresponding control points,
// averaged over the control points.
bool Across(const std::vector<nu::CurveRecord>& recs, std::vector<double>& t) {
  const long n = long(recs.size()) - 1, cols = recs[0].pol.n + 1;
  std::vector<double> q(std::size_t(3 * (n + 1) * cols));
  for (long k = 0; k <= n; ++k)
    for (long i = 0; i < cols; ++i) {
      point p;
      A_euclid(&recs[std::size_t(k)].pts[std::size_t(i)], &p);
      double* d = &q[std::size_t(3 * (k * cols + i))];
      d[0] = p.x;
      d[1] = p.y;
      d[2] = p.z;
    }
  return GridParameters(q, n, cols - 1, false, t);
}

// The surface through the compatible sections at the parameters t, with degree q and knots V
// across them: each column of weighted control points is interpolated.
short Skin(const std::vector<nu::CurveRecord>& recs, const std::vector<double>& t, int q,
           const std::vector<double>& V, surface* S, stacks* st) {
  const long n = long(recs.size()) - 1, cols = recs[0].pol.n;
  surface* s = S_getsur(cols, n, recs[0].rec.p, short(q), recs[0].kv.m, n + q + 1, st);
  if (!s) return 1;
  std::vector<double> Q(std::size_t(4 * (n + 1))), P;
  for (long i = 0; i <= cols; ++i) {
    for (long k = 0; k <= n; ++k) {
      const cpoint& c = recs[std::size_t(k)].pts[std::size_t(i)];
      Q[std::size_t(4 * k)] = c.x;
      Q[std::size_t(4 * k + 1)] = c.y;
      Q[std::size_t(4 * k + 2)] = c.z;
      Q[std::size_t(4 * k + 3)] = c.w;
    }
    if (!nu::FitControlPoints(Q.data(), n + 1, 4, t, n, q, V, false, P)) return 1;
    for (long k = 0; k <= n; ++k) {
      cpoint& c = s->net->Pw[i][k];
      c = {P[std::size_t(4 * k)], P[std::size_t(4 * k + 1)], P[std::size_t(4 * k + 2)], P[std::size_t(4 * k + 3)]};
      if (!(c.w > 0)) return 1;  // the interpolated weights must stay positive
    }
  }
  std::copy(recs[0].knots.begin(), recs[0].knots.end(), s->knu->U);
  std::copy(V.begin(), V.end(), s->knv->U);
  if (!nu::SurfaceOk(s)) return 1;
  *S = *s;
  return 0;
}
}  // namespace

namespace {
short FollowRails(curve** rails, const std::vector<double>& t, surface* S, stacks* st);
}  // namespace

short N_ascase(curve** sections, long n, short, short, short, short d2, double, double, short, surface* S,
               stacks* caller, stacks*) {
  if (!S || n < 1) return 1;
  std::vector<nu::CurveRecord> recs;
  std::vector<double> t;
  try {
    if (!Sections(sections, n, recs) || !Across(recs, t)) return 1;
  } catch (const Standard_Failure&) {
    return 1;
  }
  // d2 is the degree across the sections, at most what their number allows.
  const int q = int(std::clamp<long>(d2, 1, std::min<long>(n, 25)));
  return Skin(recs, t, q, nu::FitKnots(t, n, q), S, caller);
}

short N_ascsbc(curve** sections, long n, surface**, short, short* out1, short* out2, curve** rails, short p, double,
               short, const double* params, knotvector* K, surface* S, stacks* caller, stacks*) {
  if (out1) *out1 = 0;
  if (out2) *out2 = 0;
  if (!S || n < 1) return 1;
  std::vector<nu::CurveRecord> recs;
  std::vector<double> t;
  try {
    if (!Sections(sections, n, recs)) return 1;
  } catch (const Standard_Failure&) {
    return 1;
  }
  if (params && K) {
    // The sections sit on the rails at the given parameters; the knots across come with them.
    if (p < 1 || p > n || !K->U || K->m != n + p + 1) return 1;
    t.assign(params, params + n + 1);
    for (long k = 1; k <= n; ++k)
      if (!std::isfinite(t[std::size_t(k)]) || !(t[std::size_t(k)] > t[std::size_t(k - 1)])) return 1;
    if (t.front() != K->U[0] || t.back() != K->U[K->m]) return 1;
    if (Skin(recs, t, p, std::vector<double>(K->U, K->U + K->m + 1), S, caller) != 0) return 1;
    try {
      return FollowRails(rails, t, S, caller);
    } catch (const Standard_Failure&) {
      return 1;
    }
  }
  if (!Across(recs, t)) return 1;
  const int q = int(std::clamp<long>(p < 1 ? 3 : p, 1, std::min<long>(n, 25)));
  return Skin(recs, t, q, nu::FitKnots(t, n, q), S, caller);
}

short N_asctsw(const curve* trajectory, const curve* section, surface* S, stacks* st) {
  // The section moved along the trajectory without turning: S(u, v) = section(u) + T(v) − T(v0).
  // With the product of the weights the rational sum is exact.
  if (!nu::CurveOk(trajectory) || !nu::CurveOk(section) || !S) return 1;
  const long n = section->pol->n, m = trajectory->pol->n;
  surface* s = S_getsur(n, m, section->p, trajectory->p, section->knt->m, trajectory->knt->m, st);
  if (!s) return 1;
  point t0;
  A_euclid(&trajectory->pol->Pw[0], &t0);
  // The trajectory's first point is on the curve (clamped ends).
  if (trajectory->knt->U[trajectory->p] != trajectory->knt->U[0]) return 1;
  for (long i = 0; i <= n; ++i) {
    const cpoint& a = section->pol->Pw[i];
    const double wa = a.w == NU_NOW ? 1.0 : a.w;
    point pa;
    A_euclid(&a, &pa);
    for (long j = 0; j <= m; ++j) {
      const cpoint& b = trajectory->pol->Pw[j];
      const double wb = b.w == NU_NOW ? 1.0 : b.w;
      if (!(wa > 0) || !(wb > 0)) return 1;
      point pb;
      A_euclid(&b, &pb);
      const double w = wa * wb;
      s->net->Pw[i][j] = {(pa.x + pb.x - t0.x) * w, (pa.y + pb.y - t0.y) * w, (pa.z + pb.z - t0.z) * w, w};
    }
  }
  std::copy(section->knt->U, section->knt->U + section->knt->m + 1, s->knu->U);
  std::copy(trajectory->knt->U, trajectory->knt->U + trajectory->knt->m + 1, s->knv->U);
  if (!nu::SurfaceOk(s)) return 1;
  *S = *s;
  return 0;
}

short N_ascblc(curve** c12, curve** c34, surface* S, stacks* caller, stacks*) {
  if (!c12 || !c34 || !S || !c12[0] || !c12[1] || !c34[0] || !c34[1]) return 1;
  try {
    Handle(Geom_BSplineCurve) c[4] = {nu::CurveFromRecord(*c12[0]), nu::CurveFromRecord(*c12[1]),
                                      nu::CurveFromRecord(*c34[0]), nu::CurveFromRecord(*c34[1])};
    for (const auto& h : c)
      if (h.IsNull()) return 1;
    // The bilinearly blended patch. The engine wants the four sides as a loop: P(u, 0), P(1, v),
    // P(u, 1), P(0, v); it turns them head to tail itself and refuses sides that do not meet.
    GeomFill_BSplineCurves fill(c[0], c[3], c[1], c[2], GeomFill_StretchStyle);
    Handle(Geom_BSplineSurface) s = fill.Surface();
    if (s.IsNull()) return 1;
    return nu::RecordFromSurface(s, S, caller);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

namespace {
// The union of the knot vectors of the surfaces in one direction, as engine arrays.
void Union(const Handle(Geom_BSplineSurface)* g, int count, bool inU, double eps, TColStd_Array1OfReal& K,
           TColStd_Array1OfInteger& M) {
  std::vector<std::pair<double, int>> merged;
  for (int k = 0; k < count; ++k) {
    const Geom_BSplineSurface& s = *g[k];
    const int n = inU ? s.NbUKnots() : s.NbVKnots();
    for (int i = 1; i <= n; ++i)
      nu::MergeKnot(merged, inU ? s.UKnot(i) : s.VKnot(i), inU ? s.UMultiplicity(i) : s.VMultiplicity(i), eps);
  }
  K.Resize(1, int(merged.size()), false);
  M.Resize(1, int(merged.size()), false);
  for (std::size_t i = 0; i < merged.size(); ++i) {
    K(int(i) + 1) = merged[i].first;
    M(int(i) + 1) = merged[i].second;
  }
}

// The control net of s (its counts and degrees set) fitted to the grid q of (n + 1) x (m + 1)
// points (row i along v) at the parameters tu, tv with the knots U, V: through the points when
// the counts agree, else in the least-squares sense. The tensor-product problem splits: every
// row fitted along v, then every column of those control points along u.
bool TensorFit(const std::vector<double>& q, long n, long m, const std::vector<double>& tu,
               const std::vector<double>& tv, const std::vector<double>& U, const std::vector<double>& V, surface* s) {
  const long nu_ = s->net->n, nv = s->net->m;
  std::vector<double> R(std::size_t(3 * (n + 1) * (nv + 1))), P, line(std::size_t(3 * (n + 1)));
  for (long i = 0; i <= n; ++i) {
    if (!nu::FitControlPoints(&q[std::size_t(3 * i * (m + 1))], m + 1, 3, tv, nv, s->q, V, false, P)) return false;
    std::copy(P.begin(), P.end(), &R[std::size_t(3 * i * (nv + 1))]);
  }
  for (long l = 0; l <= nv; ++l) {
    for (long i = 0; i <= n; ++i) std::copy_n(&R[std::size_t(3 * (i * (nv + 1) + l))], 3, &line[std::size_t(3 * i)]);
    if (!nu::FitControlPoints(line.data(), n + 1, 3, tu, nu_, s->p, U, false, P)) return false;
    for (long i = 0; i <= nu_; ++i)
      s->net->Pw[i][l] = {P[std::size_t(3 * i)], P[std::size_t(3 * i + 1)], P[std::size_t(3 * i + 2)], 1.0};
  }
  std::copy(U.begin(), U.end(), s->knu->U);
  std::copy(V.begin(), V.end(), s->knv->U);
  return nu::SurfaceOk(s);
}

// The sum of polynomial surfaces over one domain, brought to common degrees and knots; null when
// they do not fit together.
Handle(Geom_BSplineSurface) Sum(Handle(Geom_BSplineSurface)* g, int count, double eu, double ev) {
  int du = 1, dv = 1;
  for (int k = 0; k < count; ++k) {
    du = std::max(du, g[k]->UDegree());
    dv = std::max(dv, g[k]->VDegree());
  }
  for (int k = 0; k < count; ++k) g[k]->IncreaseDegree(du, dv);
  TColStd_Array1OfReal ku(1, 1), kv(1, 1);
  TColStd_Array1OfInteger mu(1, 1), mv(1, 1);
  Union(g, count, true, eu, ku, mu);
  Union(g, count, false, ev, kv, mv);
  for (int k = 0; k < count; ++k) {
    Handle(Geom_BSplineSurface)& h = g[k];
    h->InsertUKnots(ku, mu, eu, false);
    h->InsertVKnots(kv, mv, ev, false);
    if (h->NbUKnots() != ku.Length() || h->NbVKnots() != kv.Length() || h->NbUPoles() != g[0]->NbUPoles() ||
        h->NbVPoles() != g[0]->NbVPoles())
      return nullptr;
  }
  TColgp_Array2OfPnt poles(1, g[0]->NbUPoles(), 1, g[0]->NbVPoles());
  for (int i = 1; i <= poles.ColLength(); ++i)
    for (int j = 1; j <= poles.RowLength(); ++j) {
      gp_XYZ p(0, 0, 0);
      for (int k = 0; k < count; ++k) p += g[k]->Pole(i, j).XYZ();
      poles(i, j) = gp_Pnt(p);
    }
  return new Geom_BSplineSurface(poles, ku, kv, mu, mv, du, dv);
}

// Bends the skin through the sections so that its edges u = start and u = end run along the
// rails: the differences between each rail and its edge, ruled across u, are added. They vanish
// at the sections, which the surface keeps passing through. Rational skins, rails on another
// range or rails that miss the sections' ends leave the skin as it is.
short FollowRails(curve** rails, const std::vector<double>& t, surface* S, stacks* st) {
  if (!rails || (!rails[0] && !rails[1])) return 0;
  Handle(Geom_BSplineSurface) g = nu::SurfaceFromRecord(*S);
  if (g.IsNull() || g->IsURational() || g->IsVRational()) return 0;
  double u0, u1, v0, v1;
  g->Bounds(u0, u1, v0, v1);
  double size = 0;
  for (int i = 1; i <= g->NbUPoles(); ++i)
    for (int j = 1; j <= g->NbVPoles(); ++j) size = std::max(size, g->Pole(i, j).XYZ().Modulus());
  const double tol = 1e-7 * (1 + size), ev = 1e-9 * std::max(1.0, v1 - v0);
  Handle(Geom_BSplineCurve) D[2];
  for (int r = 0; r < 2; ++r) {
    Handle(Geom_BSplineCurve) E = Handle(Geom_BSplineCurve)::DownCast(g->UIso(r ? u1 : u0));
    if (E.IsNull()) return 0;
    if (!rails[r]) {
      D[r] = Handle(Geom_BSplineCurve)::DownCast(E->Copy());
      for (int i = 1; i <= D[r]->NbPoles(); ++i) D[r]->SetPole(i, gp::Origin());
      continue;
    }
    Handle(Geom_BSplineCurve) R = nu::CurveFromRecord(*rails[r]);
    if (R.IsNull() || R->IsRational() || std::fabs(R->FirstParameter() - v0) > ev ||
        std::fabs(R->LastParameter() - v1) > ev)
      return 0;
    for (double x : t)
      if (R->Value(x).Distance(E->Value(x)) > tol) return 0;
    std::vector<Handle(Geom_BSplineCurve)> cs{R, E};
    if (!nu::MakeCompatible(cs)) return 0;
    D[r] = cs[0];
    for (int i = 1; i <= D[r]->NbPoles(); ++i) D[r]->SetPole(i, gp_Pnt(cs[0]->Pole(i).XYZ() - cs[1]->Pole(i).XYZ()));
  }
  std::vector<Handle(Geom_BSplineCurve)> ds{D[0], D[1]};
  if (!nu::MakeCompatible(ds)) return 0;
  const int n = ds[0]->NbPoles();
  TColgp_Array2OfPnt poles(1, 2, 1, n);
  for (int j = 1; j <= n; ++j) {
    poles(1, j) = ds[0]->Pole(j);
    poles(2, j) = ds[1]->Pole(j);
  }
  TColStd_Array1OfReal ku(1, 2), kv(1, ds[0]->NbKnots());
  TColStd_Array1OfInteger mu(1, 2), mv(1, ds[0]->NbKnots());
  ku(1) = u0;
  ku(2) = u1;
  mu(1) = mu(2) = 2;
  ds[0]->Knots(kv);
  ds[0]->Multiplicities(mv);
  Handle(Geom_BSplineSurface) parts[2] = {g, new Geom_BSplineSurface(poles, ku, kv, mu, mv, 1, ds[0]->Degree())};
  Handle(Geom_BSplineSurface) sum = Sum(parts, 2, 1e-10 * std::max(1.0, u1 - u0), 1e-10 * std::max(1.0, v1 - v0));
  if (sum.IsNull()) return 0;
  return nu::RecordFromSurface(sum, S, st);
}

bool Increasing(const std::vector<double>& t) {
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!std::isfinite(t[i]) || (i > 0 && !(t[i] > t[i - 1]))) return false;
  return true;
}
}  // namespace

short N_ascgor(curve** A, const double* paramsA, long nA, curve** B, const double* paramsB, long nB, short, short,
               short, short, short, surface* S, stacks* st1, stacks* st2) {
  // Gordon surface of a curve network: the A curves run in u and sit at v = paramsA, the B curves
  // run in v and sit at u = paramsB. The sum of the skin through A and the skin through B less
  // the surface through their crossing points.
  if (!S || !paramsA || !paramsB || nA < 1 || nB < 1) return 1;
  std::vector<double> ta(paramsA, paramsA + nA + 1), tb(paramsB, paramsB + nB + 1);
  if (!Increasing(ta) || !Increasing(tb)) return 1;
  try {
    std::vector<nu::CurveRecord> ra, rb;
    if (!Sections(A, nA, ra) || !Sections(B, nB, rb)) return 1;
    for (const auto* r : {&ra, &rb})
      for (const auto& c : *r)
        if (U_iscurr(&c.rec)) return 1;  // the sum needs polynomial curves
    // The A curves span the B curves' positions and the other way round.
    auto snap = [](std::vector<double>& t, const std::vector<double>& knots) {
      const double a = knots.front(), b = knots.back(), e = 1e-9 * std::max(1.0, b - a);
      if (std::fabs(t.front() - a) > e || std::fabs(t.back() - b) > e) return false;
      t.front() = a;
      t.back() = b;
      return true;
    };
    if (!snap(tb, ra[0].knots) || !snap(ta, rb[0].knots)) return 1;
    const int qa = int(std::min<long>(3, nA)), pb = int(std::min<long>(3, nB));
    const std::vector<double> Va = nu::FitKnots(ta, nA, qa), Ub = nu::FitKnots(tb, nB, pb);
    surface la, lb;
    U_inisur(&la);
    U_inisur(&lb);
    if (Skin(ra, ta, qa, Va, &la, st2) != 0 || Skin(rb, tb, pb, Ub, &lb, st2) != 0 || U_swapuv(&lb, st2) != 0) return 1;
    // The surface through the crossings A_i(tb[j]), interpolated along u, then along v.
    surface* t = S_getsur(nB, nA, short(pb), short(qa), nB + pb + 1, nA + qa + 1, st2);
    if (!t) return 1;
    std::vector<double> q(std::size_t(3 * (nA + 1) * (nB + 1)));
    for (long i = 0; i <= nA; ++i) {
      Handle(Geom_BSplineCurve) c = nu::CurveFromRecord(ra[std::size_t(i)].rec);
      if (c.IsNull()) return 1;
      for (long j = 0; j <= nB; ++j) {
        const gp_Pnt x = c->Value(tb[std::size_t(j)]);
        double* d = &q[std::size_t(3 * (j * (nA + 1) + i))];
        d[0] = x.X();
        d[1] = x.Y();
        d[2] = x.Z();
      }
    }
    if (!TensorFit(q, nB, nA, tb, ta, Ub, Va, t)) return 1;
    Handle(Geom_BSplineSurface) g[3] = {nu::SurfaceFromRecord(la), nu::SurfaceFromRecord(lb), nu::SurfaceFromRecord(*t)};
    if (g[0].IsNull() || g[1].IsNull() || g[2].IsNull()) return 1;
    g[2]->Scale(gp::Origin(), -1);  // subtracted
    const double eu = 1e-10 * std::max(1.0, tb.back() - tb.front()), ev = 1e-10 * std::max(1.0, ta.back() - ta.front());
    Handle(Geom_BSplineSurface) sum = Sum(g, 3, eu, ev);
    if (sum.IsNull()) return 1;
    return nu::RecordFromSurface(sum, S, st1);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

namespace {
bool Grid(point** Q, long n, long m, std::vector<double>& q) {
  if (!Q || n < 1 || m < 1 || double(n + 1) * double(m + 1) > 1e7) return false;
  q.resize(std::size_t(3 * (n + 1) * (m + 1)));
  for (long i = 0; i <= n; ++i) {
    if (!Q[i]) return false;
    for (long j = 0; j <= m; ++j) {
      const point& p = Q[i][j];
      const double z = p.z == NU_NOZ ? 0.0 : p.z;
      if (!nu::Finite({p.x, p.y, z})) return false;
      double* d = &q[std::size_t(3 * (i * (m + 1) + j))];
      d[0] = p.x;
      d[1] = p.y;
      d[2] = z;
    }
  }
  return true;
}

}  // namespace

short N_fitsae(point** Q, long n, long m, short, short, short c, short d, double tol, short e, short, surface* S,
               stacks* st) {
  std::vector<double> q;
  if (!S || !(tol > 0) || !Grid(Q, n, m, q)) return 1;
  try {
    TColgp_Array2OfPnt pts(1, int(n + 1), 1, int(m + 1));
    for (long i = 0; i <= n; ++i)
      for (long j = 0; j <= m; ++j) {
        const double* p = &q[std::size_t(3 * (i * (m + 1) + j))];
        pts.SetValue(int(i) + 1, int(j) + 1, gp_Pnt(p[0], p[1], p[2]));
      }
    // c and d are the lowest degrees wanted; e the continuity order between the pieces.
    const int degMin = std::clamp<int>(std::min(c, d), 1, 8);
    const GeomAbs_Shape order = e <= 0 ? GeomAbs_C0 : e == 1 ? GeomAbs_C1 : GeomAbs_C2;
    GeomAPI_PointsToBSplineSurface ap(pts, degMin, 8, order, tol);
    if (!ap.IsDone()) return 1;
    return nu::RecordFromSurface(ap.Surface(), S, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short N_fitgsa(point** Q, long n, long m, long nu_, long nv, short du, short dv, short, surface* S, stacks* st) {
  std::vector<double> q;
  if (!S || nu_ < 1 || nv < 1 || nu_ > n || nv > m || du < 1 || dv < 1 || du > nu_ || dv > nv || du > 25 ||
      dv > 25 || !Grid(Q, n, m, q))
    return 1;
  std::vector<double> tu, tv;
  if (!GridParameters(q, n, m, false, tu) || !GridParameters(q, n, m, true, tv)) return 1;
  const std::vector<double> U = nu::FitKnots(tu, nu_, du), V = nu::FitKnots(tv, nv, dv);
  surface* s = S_getsur(nu_, nv, du, dv, nu_ + du + 1, nv + dv + 1, st);
  if (!s || !TensorFit(q, n, m, tu, tv, U, V, s)) return 1;
  if (!nu::SurfaceOk(s)) return 1;
  *S = *s;
  return 0;
}

short N_surxsd(const surface* S, double d, short a, short b, short c, surface* out, stacks* st1, stacks*) {
  // a: 1 the u direction, 2 the v direction; b: 1 the start side, 2 the end side; c: the
  // continuity order of the joint (at most 3).
  if (!out || !(d > 0) || !std::isfinite(d) || (a != 1 && a != 2) || (b != 1 && b != 2)) return 1;
  Handle(Geom_BSplineSurface) g = nu::SurfaceFromRecord(*S);
  if (g.IsNull()) return 1;
  try {
    Handle(Geom_BoundedSurface) s = g;
    GeomLib::ExtendSurfByLength(s, d, std::clamp<int>(c, 1, 3), a == 1, b == 2);
    Handle(Geom_BSplineSurface) r = Handle(Geom_BSplineSurface)::DownCast(s);
    if (r.IsNull() || r == g) return 1;
    return nu::RecordFromSurface(r, out, st1);
  } catch (const Standard_Failure&) {
    return 1;
  }
}
