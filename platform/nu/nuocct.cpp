// Records of the NURBS library to and from the geometry engine's B-splines.
#include "nu/nuocct.h"

#include <GeomConvert.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "nu/nuimpl.h"

namespace {
// Distinct values and multiplicities of a flat knot vector (exactly equal values merge).
void Distinct(const double* U, long m, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults) {
  // Relies on U being non-decreasing, so equal knots are neighbours and comparing with the last
  // value is enough. m is the highest index, not the count: U = 0,0,0,0.5,1,1,1 has m = 6 and
  // gives the values 0, 0.5, 1 with multiplicities 3, 1, 3. The caller owns both new arrays.
  std::vector<double> v;
  std::vector<int> k;
  for (long i = 0; i <= m; ++i) {
    if (!v.empty() && U[i] == v.back())
      ++k.back();
    else {
      v.push_back(U[i]);
      k.push_back(1);
    }
  }
  knots = new TColStd_Array1OfReal(1, int(v.size()));
  mults = new TColStd_Array1OfInteger(1, int(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) {
    knots->SetValue(int(i) + 1, v[i]);
    mults->SetValue(int(i) + 1, k[i]);
  }
}

// Record points are stored multiplied by their weight, while the engine wants plain coordinates
// and the weight apart: (2, 4, 6) with w = 2 becomes the point (1, 2, 3) with weight 2.
bool Cartesian(const cpoint& q, gp_Pnt& p, double& w) {
  w = q.w == NU_NOW ? 1.0 : q.w;
  // Written as a negated comparison so that a NaN weight fails too; it also keeps the divisions
  // below away from zero.
  if (!(w > 0.0) || !std::isfinite(w)) return false;
  const double z = q.z == NU_NOZ ? 0.0 : q.z;
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(z)) return false;
  p.SetCoord(q.x / w, q.y / w, z / w);
  return true;
}
}  // namespace

Handle(Geom_BSplineCurve) nu::CurveFromRecord(const curve& rec) {
  // Must come first: the code below follows rec.pol and rec.knt and trusts their counts.
  if (!CurveOk(&rec)) return nullptr;
  try {
    const long n = rec.pol->n;
    TColgp_Array1OfPnt poles(1, int(n + 1));
    TColStd_Array1OfReal weights(1, int(n + 1));
    bool rational = false;
    for (long i = 0; i <= n; ++i) {
      gp_Pnt p;
      double w;
      if (!Cartesian(rec.pol->Pw[i], p, w)) return nullptr;
      poles.SetValue(int(i) + 1, p);
      weights.SetValue(int(i) + 1, w);
      // One weight away from 1 makes the whole curve rational. Otherwise the weights are dropped,
      // which gives a polynomial curve that callers such as FollowRails can work with.
      if (std::fabs(w - 1.0) >= 1e-12) rational = true;
    }
    TColStd_Array1OfReal* knots = nullptr;
    TColStd_Array1OfInteger* mults = nullptr;
    Distinct(rec.knt->U, rec.knt->m, knots, mults);
    // Takes ownership at once, so the arrays are freed on either return and also when the engine's
    // constructor throws on data it refuses.
    std::unique_ptr<TColStd_Array1OfReal> k(knots);
    std::unique_ptr<TColStd_Array1OfInteger> m(mults);
    if (rational) return new Geom_BSplineCurve(poles, weights, *k, *m, rec.p);
    return new Geom_BSplineCurve(poles, *k, *m, rec.p);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

Handle(Geom_BSplineSurface) nu::SurfaceFromRecord(const surface& rec) {
  if (!SurfaceOk(&rec)) return nullptr;
  try {
    const long n = rec.net->n, m = rec.net->m;
    TColgp_Array2OfPnt poles(1, int(n + 1), 1, int(m + 1));
    TColStd_Array2OfReal weights(1, int(n + 1), 1, int(m + 1));
    bool rational = false;
    // The first index runs along u and the second along v, in the record's net as in the engine's
    // arrays, so no transposition is needed.
    for (long i = 0; i <= n; ++i)
      for (long j = 0; j <= m; ++j) {
        gp_Pnt p;
        double w;
        if (!Cartesian(rec.net->Pw[i][j], p, w)) return nullptr;
        poles.SetValue(int(i) + 1, int(j) + 1, p);
        weights.SetValue(int(i) + 1, int(j) + 1, w);
        if (std::fabs(w - 1.0) >= 1e-12) rational = true;
      }
    TColStd_Array1OfReal *uk = nullptr, *vk = nullptr;
    TColStd_Array1OfInteger *um = nullptr, *vm = nullptr;
    Distinct(rec.knu->U, rec.knu->m, uk, um);
    Distinct(rec.knv->U, rec.knv->m, vk, vm);
    std::unique_ptr<TColStd_Array1OfReal> a(uk), b(vk);
    std::unique_ptr<TColStd_Array1OfInteger> c(um), d(vm);
    if (rational) return new Geom_BSplineSurface(poles, weights, *uk, *vk, *um, *vm, rec.p, rec.q);
    return new Geom_BSplineSurface(poles, *uk, *vk, *um, *vm, rec.p, rec.q);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

// The record built here points into this object's own vectors and members. It holds only while the
// object stays in place and its vectors are not resized; a copied or moved object would carry a
// rec that still points at the old one. Sections therefore sizes its vector before filling.
void nu::CurveRecord::Fill(const Geom_BSplineCurve& c) {
  const int n = c.NbPoles();
  pts.resize(std::size_t(n));
  for (int i = 1; i <= n; ++i) {
    const gp_Pnt p = c.Pole(i);
    const double w = c.Weight(i);
    // Back to weighted coordinates, the reverse of Cartesian.
    pts[std::size_t(i - 1)] = {p.X() * w, p.Y() * w, p.Z() * w, w};
  }
  // Poles + degree + 1 flat knots is the count for a non-periodic curve: 4 poles of degree 3 give
  // 8 knots, stored below with highest index 7. MakeCompatible and FromEngine remove periodicity
  // before their results get here.
  TColStd_Array1OfReal seq(1, n + c.Degree() + 1);
  c.KnotSequence(seq);
  knots.assign(seq.begin(), seq.end());
  pol = {n - 1, pts.data(), n};
  kv = {long(knots.size()) - 1, knots.data(), long(knots.size())};
  rec = {&pol, short(c.Degree()), &kv};
}

void nu::SurfaceRecord::Fill(const Geom_BSplineSurface& s) {
  const int nu = s.NbUPoles(), nv = s.NbVPoles();
  pts.resize(std::size_t(nu) * std::size_t(nv));
  rows.resize(std::size_t(nu));
  for (int i = 1; i <= nu; ++i) {
    // Each row is a window into the one block pts, so pts must have its final size before this
    // loop. With 4 poles along v, row 2 starts at pts[8].
    rows[std::size_t(i - 1)] = pts.data() + std::size_t(i - 1) * std::size_t(nv);
    for (int j = 1; j <= nv; ++j) {
      const gp_Pnt p = s.Pole(i, j);
      const double w = s.Weight(i, j);
      rows[std::size_t(i - 1)][j - 1] = {p.X() * w, p.Y() * w, p.Z() * w, w};
    }
  }
  TColStd_Array1OfReal su(1, nu + s.UDegree() + 1), sv(1, nv + s.VDegree() + 1);
  s.UKnotSequence(su);
  s.VKnotSequence(sv);
  ku.assign(su.begin(), su.end());
  kv.assign(sv.begin(), sv.end());
  net = {nu - 1, nv - 1, rows.data(), nu, nv};
  knu = {long(ku.size()) - 1, ku.data(), long(ku.size())};
  knv = {long(kv.size()) - 1, kv.data(), long(kv.size())};
  rec = {&net, short(s.UDegree()), short(s.VDegree()), &knu, &knv};
}

short nu::RecordFromCurve(const Handle(Geom_BSplineCurve)& c, curve* out, stacks* st) {
  if (c.IsNull() || !out) return 1;
  try {
    // r owns the arrays its record points to and ends with this block, so the result has to be put
    // on st rather than handed out as r.rec.
    CurveRecord r;
    r.Fill(*c);
    return U_curcop(&r.rec, out, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short nu::RecordFromSurface(const Handle(Geom_BSplineSurface)& s, surface* out, stacks* st) {
  if (s.IsNull() || !out) return 1;
  try {
    SurfaceRecord r;
    r.Fill(*s);
    return U_surcop(&r.rec, out, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}

short nu::FromEngine(const Handle(Geom_Surface)& s, double u0, double u1, double v0, double v1, surface* S,
                 stacks* st) {
  try {
    // Trimming comes before conversion so that unbounded surfaces, such as planes, have a finite
    // range to convert. Bounds the engine refuses raise an exception and end in 1.
    Handle(Geom_Surface) t = new Geom_RectangularTrimmedSurface(s, u0, u1, v0, v1);
    Handle(Geom_BSplineSurface) b = GeomConvert::SurfaceToBSplineSurface(t);
    if (b->IsUPeriodic()) b->SetUNotPeriodic();
    if (b->IsVPeriodic()) b->SetVNotPeriodic();
    // Clamped ends: the record's knot vectors start and end with degree + 1 equal knots.
    if (b->UMultiplicity(1) <= b->UDegree() || b->VMultiplicity(1) <= b->VDegree() ||
        b->UMultiplicity(b->NbUKnots()) <= b->UDegree() || b->VMultiplicity(b->NbVKnots()) <= b->VDegree()) {
      // Segmenting to the surface's own bounds keeps the shape and raises the end knots to full
      // multiplicity, for degree 3 up to 4.
      double a0, a1, c0, c1;
      b->Bounds(a0, a1, c0, c1);
      b->Segment(a0, a1, c0, c1);
    }
    return RecordFromSurface(b, S, st);
  } catch (const Standard_Failure&) {
    return 1;
  }
}


// Works on the engine objects behind the handles, so anyone sharing them sees the change, and a
// false result can leave them partly converted. The order matters: clamping and degree elevation
// alter multiplicities, and the ranges must agree before knots can be compared.
bool nu::MakeCompatible(std::vector<Handle(Geom_BSplineCurve)>& curves) {
  if (curves.empty()) return false;
  try {
    // This pass also rejects null handles before any curve has been modified.
    int degree = 1;
    for (const auto& c : curves) {
      if (c.IsNull()) return false;
      degree = std::max(degree, c->Degree());
    }
    double a = 0, b = 1;
    for (std::size_t k = 0; k < curves.size(); ++k) {
      Handle(Geom_BSplineCurve)& c = curves[k];
      if (c->IsPeriodic()) c->SetNotPeriodic();
      if (c->Multiplicity(1) <= c->Degree() || c->Multiplicity(c->NbKnots()) <= c->Degree())
        c->Segment(c->FirstParameter(), c->LastParameter());
      if (c->Degree() < degree) c->IncreaseDegree(degree);
      const double f = c->FirstParameter(), l = c->LastParameter();
      if (k == 0) {
        a = f;
        b = l;
        continue;
      }
      if (f == a && l == b) continue;
      // An affine change of parameter: the knots move, the poles stay.
      TColStd_Array1OfReal knots(1, c->NbKnots());
      c->Knots(knots);
      // For example, knot 5 of a curve over [0, 10] moves to 3 when the first curve spans [2, 4].
      for (int i = 1; i <= knots.Length(); ++i) knots(i) = a + (knots(i) - f) / (l - f) * (b - a);
      // The ends are set outright because rounding in the formula could miss a or b by a last
      // digit.
      knots(1) = a;
      knots(knots.Length()) = b;
      c->SetKnots(knots);
    }
    // The union of the knots, each with the largest multiplicity it has on any curve.
    const double eps = 1e-10 * (b - a);
    std::vector<std::pair<double, int>> merged;
    for (const auto& c : curves)
      for (int i = 1; i <= c->NbKnots(); ++i) MergeKnot(merged, c->Knot(i), c->Multiplicity(i), eps);
    TColStd_Array1OfReal K(1, int(merged.size()));
    TColStd_Array1OfInteger M(1, int(merged.size()));
    for (std::size_t i = 0; i < merged.size(); ++i) {
      K(int(i) + 1) = merged[i].first;
      M(int(i) + 1) = merged[i].second;
    }
    for (auto& c : curves) {
      // With the last argument false, M holds the multiplicities to reach, not amounts to add, so
      // knots a curve already has are only topped up.
      c->InsertKnots(K, M, eps, false);
      if (c->NbKnots() != K.Length()) return false;
      // Knots that matched within eps may still differ slightly; this makes them identical on all
      // curves. Skin depends on it, as it takes the knots of the first section for all of them.
      c->SetKnots(K);
    }
    // Skin reads the control points of every section by the first one's count, so unequal counts
    // must not pass.
    for (const auto& c : curves)
      if (c->NbPoles() != curves[0]->NbPoles()) return false;
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

void nu::MergeKnot(std::vector<std::pair<double, int>>& merged, double u, int m, double eps) {
  // Finds the first entry not below u - eps, the only candidate needed when entries lie more than
  // eps apart. A match keeps its old value; otherwise u goes in just before that entry, which
  // keeps the list sorted. With {0, 4}, {1, 4}, adding 0.5 once puts {0.5, 1} between them.
  auto it = std::lower_bound(merged.begin(), merged.end(), u - eps,
                             [](const std::pair<double, int>& e, double v) { return e.first < v; });
  if (it != merged.end() && std::fabs(it->first - u) <= eps)
    it->second = std::max(it->second, m);
  else
    merged.insert(it, {u, m});
}

bool nu::LoadEvaluator(SurfaceEvaluator& e, const Handle(Geom_BSplineSurface)& s) {
  e.Clear();
  if (s.IsNull()) return false;
  try {
    Handle(Geom_BSplineSurface) g = s;
    double u0, u1, v0, v1;
    // Taken from the surface as given, since the period set at the end is the length of this
    // range.
    s->Bounds(u0, u1, v0, v1);
    const bool pu = s->IsUPeriodic(), pv = s->IsVPeriodic();
    if (pu || pv) {
      // Removing periodicity changes the object in place, so it is done on a copy and the caller's
      // surface stays periodic.
      g = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
      if (pu) g->SetUNotPeriodic();
      if (pv) g->SetVNotPeriodic();
    }
    const int nu = g->NbUPoles(), nv = g->NbVPoles();
    TColStd_Array1OfReal U(1, nu + g->UDegree() + 1), V(1, nv + g->VDegree() + 1);
    g->UKnotSequence(U);
    g->VKnotSequence(V);
    std::vector<double> xyz(std::size_t(nu) * std::size_t(nv) * 3), w;
    const TColgp_Array2OfPnt& poles = g->Poles();
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        const gp_Pnt& p = poles(poles.LowerRow() + i, poles.LowerCol() + j);
        // Rows along u, v running fastest, three numbers per pole; the weights below use the same
        // order. Unlike in the records, these coordinates are not multiplied by the weights.
        double* d = xyz.data() + (std::size_t(i) * std::size_t(nv) + std::size_t(j)) * 3;
        d[0] = p.X();
        d[1] = p.Y();
        d[2] = p.Z();
      }
    // For a polynomial surface w stays empty and Load receives a null weight pointer.
    if (g->IsURational() || g->IsVRational()) {
      const TColStd_Array2OfReal* weights = g->Weights();
      if (!weights) return false;
      w.resize(std::size_t(nu) * std::size_t(nv));
      for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
          w[std::size_t(i) * std::size_t(nv) + std::size_t(j)] =
              (*weights)(weights->LowerRow() + i, weights->LowerCol() + j);
    }
    if (!e.Load(g->UDegree(), g->VDegree(), &U(1), nu, &V(1), nv, xyz.data(), w.empty() ? nullptr : w.data()))
      return false;
    if (pu) e.SetPeriodic(0, u0, u1 - u0);
    if (pv) e.SetPeriodic(1, v0, v1 - v0);
    return true;
  } catch (const Standard_Failure&) {
    // An exception may come after part of the work, so the evaluator is emptied again rather than
    // left half set up.
    e.Clear();
    return false;
  }
}

bool nu::LoadEvaluator(CurveEvaluator& e, const Handle(Geom_BSplineCurve)& c) {
  e.Clear();
  if (c.IsNull()) return false;
  try {
    Handle(Geom_BSplineCurve) g = c;
    const bool periodic = c->IsPeriodic();
    if (periodic) {
      // As for surfaces, only a copy is unrolled; the period further down is read from the
      // untouched c.
      g = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
      g->SetNotPeriodic();
    }
    const int n = g->NbPoles();
    TColStd_Array1OfReal U(1, n + g->Degree() + 1);
    g->KnotSequence(U);
    std::vector<double> xyz(std::size_t(n) * 3), w;
    for (int i = 0; i < n; ++i) {
      const gp_Pnt& p = g->Pole(i + 1);
      xyz[std::size_t(i) * 3] = p.X();
      xyz[std::size_t(i) * 3 + 1] = p.Y();
      xyz[std::size_t(i) * 3 + 2] = p.Z();
    }
    if (g->IsRational())
      for (int i = 1; i <= n; ++i) w.push_back(g->Weight(i));
    if (!e.Load(g->Degree(), &U(1), n, xyz.data(), w.empty() ? nullptr : w.data())) return false;
    if (periodic) e.SetPeriodic(c->FirstParameter(), c->LastParameter() - c->FirstParameter());
    return true;
  } catch (const Standard_Failure&) {
    e.Clear();
    return false;
  }
}
