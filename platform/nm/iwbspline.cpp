// B-spline curves and surfaces of the kernel over the geometry engine's B-splines.
#include <Geom_Curve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "nm/iwaxis2placement.h"
#include "nm/nmimpl.h"

namespace {
gp_Pnt ToPnt(const IwPoint3d& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
IwPoint3d FromPnt(const gp_Pnt& p) { return IwPoint3d(p.X(), p.Y(), p.Z()); }

// Size of the curve's poles, for relative tolerances.
double PoleSize(const Geom_BSplineCurve& c) {
  // The largest |x| + |y| + |z| of a pole, plus 1 so that a curve at the origin still gets a
  // tolerance above zero. If the largest pole is (3, -4, 0) the size is 8, and IsClosed then
  // allows 8e-9 by default.
  double s = 0;
  for (int i = 1; i <= c.NbPoles(); ++i) {
    const gp_Pnt p = c.Pole(i);
    s = std::fmax(s, std::fabs(p.X()) + std::fabs(p.Y()) + std::fabs(p.Z()));
  }
  return s + 1.0;
}
}  // namespace

// The wrapper keeps this very handle, and Trim, Transform and the other editors change the
// geometry in place. Pass a curve that nothing else uses, or a copy of it. The caller owns the
// object returned.
IwBSplineCurve* nm::MakeCurve(const Handle(Geom_BSplineCurve)& c, long dimension) {
  auto impl = std::make_unique<IwBSplineCurve::Impl>();
  impl->c = c;
  impl->dimension = dimension;
  return new IwBSplineCurve(std::move(impl));
}

IwBSplineSurface* nm::MakeSurface(const Handle(Geom_BSplineSurface)& s) {
  auto impl = std::make_unique<IwBSplineSurface::Impl>();
  impl->Set(s);
  return new IwBSplineSurface(std::move(impl));
}

// Curves.

IwBSplineCurve::IwBSplineCurve(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

IwBSplineCurve::IwBSplineCurve(IwContext&, long dimension, const curve& record)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->c = nu::CurveFromRecord(record);
  m_impl->dimension = dimension;
}

// Deep copy: edits to one curve do not reach the other. The cached record and evaluator are not
// carried over and are built again when first asked for.
IwBSplineCurve::IwBSplineCurve(const IwBSplineCurve& other)
    : IwCurve(other), m_impl(std::make_unique<Impl>()) {
  m_impl->dimension = other.m_impl->dimension;
  if (!other.m_impl->c.IsNull()) m_impl->c = Handle(Geom_BSplineCurve)::DownCast(other.m_impl->c->Copy());
}

IwBSplineCurve::~IwBSplineCurve() = default;

bool IwBSplineCurve::IsValid() const { return !m_impl->c.IsNull(); }
long IwBSplineCurve::GetDimension() const { return m_impl->dimension; }

// Builds a curve from distinct rising knots and their multiplicities. These must add up to points
// + degree + 1: a cubic with four points and knots {0, 1} needs {4, 4}, since 8 = 4 + 3 + 1. The
// two unnamed int parameters are ignored. The caller owns result, which stays null on failure.
IwStatus IwBSplineCurve::CreateCanonical(IwContext&, long dimension, long degree,
                                         const IwTA<IwPoint3d>& points, int,
                                         const IwTA<unsigned long>& multiplicities,
                                         const IwTA<double>& knots, int, const IwTA<double>* weights,
                                         const IwExtent1d* interval, IwBSplineCurve*& result) {
  result = nullptr;
  const unsigned n = points.GetSize(), k = knots.GetSize();
  if (degree < 1 || n < unsigned(degree) + 1 || k < 2 || multiplicities.GetSize() != k ||
      (dimension != 2 && dimension != 3) || (weights && weights->GetSize() != n))
    return IW_ERR_INVALID_ARGUMENT;
  unsigned long sum = 0;
  for (unsigned i = 0; i < k; ++i) {
    if (multiplicities[i] < 1 || multiplicities[i] > unsigned(degree) + 1) return IW_ERR_INVALID_ARGUMENT;
    // Written as a negated comparison so that a NaN knot is refused too; the weight test below
    // does the same.
    if (i && !(knots[i] > knots[i - 1])) return IW_ERR_INVALID_ARGUMENT;
    sum += multiplicities[i];
  }
  if (sum != n + unsigned(degree) + 1) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    TColgp_Array1OfPnt poles(1, int(n));
    for (unsigned i = 0; i < n; ++i) poles.SetValue(int(i) + 1, ToPnt(points[i]));
    TColStd_Array1OfReal kn(1, int(k));
    TColStd_Array1OfInteger mu(1, int(k));
    for (unsigned i = 0; i < k; ++i) {
      kn.SetValue(int(i) + 1, knots[i]);
      mu.SetValue(int(i) + 1, int(multiplicities[i]));
    }
    Handle(Geom_BSplineCurve) c;
    if (weights) {
      TColStd_Array1OfReal w(1, int(n));
      for (unsigned i = 0; i < n; ++i) {
        if (!((*weights)[i] > 0.0)) return IW_ERR_INVALID_ARGUMENT;
        w.SetValue(int(i) + 1, (*weights)[i]);
      }
      c = new Geom_BSplineCurve(poles, w, kn, mu, int(degree));
    } else {
      c = new Geom_BSplineCurve(poles, kn, mu, int(degree));
    }
    if (interval) {
      // The interval is cut to the range of the curve first: 0.25 to 2 on a curve over 0 to 1
      // keeps 0.25 to 1. An interval that misses the curve is refused, and Segment runs only if
      // something is really cut off.
      const double a = std::fmax(interval->GetMin(), c->FirstParameter());
      const double b = std::fmin(interval->GetMax(), c->LastParameter());
      if (!(b > a)) return IW_ERR_INVALID_ARGUMENT;
      if (a > c->FirstParameter() || b < c->LastParameter()) c->Segment(a, b);
    }
    result = nm::MakeCurve(c, dimension);
    return IW_SUCCESS;
  })
}

// A spline of degree 1 over 0 to 1, so parameter t gives from + t * (to - from). In dimension 2
// any z the caller passed is replaced by 0.
IwStatus IwBSplineCurve::CreateLineSegment(IwContext&, long dimension, const IwPoint3d& from,
                                           const IwPoint3d& to, IwBSplineCurve*& result) {
  result = nullptr;
  if (dimension != 2 && dimension != 3) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    TColgp_Array1OfPnt poles(1, 2);
    poles.SetValue(1, ToPnt(from));
    poles.SetValue(2, ToPnt(to));
    if (dimension == 2) {
      poles.ChangeValue(1).SetZ(0);
      poles.ChangeValue(2).SetZ(0);
    }
    TColStd_Array1OfReal kn(1, 2);
    kn.SetValue(1, 0.0);
    kn.SetValue(2, 1.0);
    TColStd_Array1OfInteger mu(1, 2);
    mu.SetValue(1, 2);
    mu.SetValue(2, 2);
    result = nm::MakeCurve(new Geom_BSplineCurve(poles, kn, mu, 1), dimension);
    return IW_SUCCESS;
  })
}

// The inverse of CreateCanonical, with knots given once each and their multiplicities beside them.
// A curve that is not rational leaves weights empty; to build it again pass null weights, since an
// empty array fails the size check there.
IwStatus IwBSplineCurve::GetCanonical(long& dimension, long& degree, IwTA<IwPoint3d>& points, int& form,
                                      IwTA<unsigned long>& multiplicities, IwTA<double>& knots,
                                      int& knotType, IwTA<double>& weights) const {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  const Geom_BSplineCurve& c = *m_impl->c;
  dimension = m_impl->dimension;
  degree = c.Degree();
  form = IW_CF_UNKNOWN;
  knotType = IW_KT_NONUNIFORM;
  points.RemoveAll();
  weights.RemoveAll();
  multiplicities.RemoveAll();
  knots.RemoveAll();
  for (int i = 1; i <= c.NbPoles(); ++i) points.Add(FromPnt(c.Pole(i)));
  if (c.IsRational())
    for (int i = 1; i <= c.NbPoles(); ++i) weights.Add(c.Weight(i));
  for (int i = 1; i <= c.NbKnots(); ++i) {
    knots.Add(c.Knot(i));
    multiplicities.Add(static_cast<unsigned long>(c.Multiplicity(i)));
  }
  return IW_SUCCESS;
}

// Walks the inner knots from the last to the first, so that removing one does not shift those
// still to be tried. A knot goes only if the curve stays within tolerance. Changed must follow, as
// after the other edits here, because the kept record and evaluator would otherwise answer for the
// old shape.
IwStatus IwBSplineCurve::RemoveExtraKnots(double tolerance) {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Geom_BSplineCurve& c = *m_impl->c;
    for (int i = c.NbKnots() - 1; i >= 2; --i) c.RemoveKnot(i, 0, tolerance);
    m_impl->Changed();
    return IW_SUCCESS;
  })
}

// Cuts the curve to the part of the interval that lies on it. Parameters keep their values, so
// trimming 0 to 1 by 0.2 to 0.5 leaves a curve over 0.2 to 0.5. No overlap is an error and changes
// nothing.
IwStatus IwBSplineCurve::Trim(const IwExtent1d& interval) {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Geom_BSplineCurve& c = *m_impl->c;
    const double a = std::fmax(interval.GetMin(), c.FirstParameter());
    const double b = std::fmin(interval.GetMax(), c.LastParameter());
    if (!(b > a)) return IW_ERR_INVALID_ARGUMENT;
    c.Segment(a, b);
    m_impl->Changed();
    return IW_SUCCESS;
  })
}

long IwBSplineCurve::GetNumberControlPoints() const { return IsValid() ? m_impl->c->NbPoles() : 0; }
long IwBSplineCurve::GetDegree() const { return IsValid() ? m_impl->c->Degree() : 0; }
// Counts knots with their multiplicity: a cubic with four poles has 4 + 3 + 1 = 8.
long IwBSplineCurve::GetNumberNaturalKnots() const {
  return IsValid() ? m_impl->c->NbPoles() + m_impl->c->Degree() + 1 : 0;
}

// Fills the record on first use and hands out the same one while recordValid holds. The record
// belongs to the curve, so the pointer must not be freed or kept past an edit. If filling fails
// the flag stays false, and the next call tries again.
curve* IwBSplineCurve::GetGwNurbPointer() {
  if (!IsValid()) return nullptr;
  if (!m_impl->recordValid) {
    try {
      m_impl->record.Fill(*m_impl->c);
    } catch (const Standard_Failure&) {
      return nullptr;
    }
    if (m_impl->dimension == 2)
      for (cpoint& q : m_impl->record.pts) q.z = NU_NOZ;
    m_impl->recordValid = true;
  }
  return &m_impl->record.rec;
}

// Scales each pole along the axes first and applies the placement second; the order matters, as
// the two steps do not commute in general. Moving the poles moves the whole curve with them, so
// weights and knots stay.
IwStatus IwBSplineCurve::Transform(const IwAxis2Placement& placement, const IwVector3d* scale) {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Geom_BSplineCurve& c = *m_impl->c;
    for (int i = 1; i <= c.NbPoles(); ++i) {
      IwPoint3d p = FromPnt(c.Pole(i));
      if (scale) p = IwPoint3d(p.x() * scale->x(), p.y() * scale->y(), p.z() * scale->z());
      c.SetPole(i, ToPnt(placement.TransformPoint(p)));
    }
    m_impl->Changed();
    return IW_SUCCESS;
  })
}

// Looks for corners at the inner knots strictly inside the interval. A knot of multiplicity m
// leaves p - m continuous derivatives, so only m >= p can break the tangent: a cubic is tested at
// multiplicity 3, not at 2. Solutions are appended to what the array already holds.
IwStatus IwBSplineCurve::FindBreaks(const IwExtent1d& interval, int, double, double tolerance,
                                    IwSolutionArray& solutions) const {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    const Geom_BSplineCurve& c = *m_impl->c;
    const int p = c.Degree();
    for (int i = 2; i < c.NbKnots(); ++i) {
      const double t = c.Knot(i);
      if (t <= interval.GetMin() || t >= interval.GetMax() || c.Multiplicity(i) < p) continue;
      gp_Pnt pt;
      gp_Vec left, right;
      // The span indexes make LocalD1 take the tangent from one side: first the span ending at
      // knot i, then the one starting there.
      c.LocalD1(t, i - 1, i, pt, left);
      c.LocalD1(t, i, i + 1, pt, right);
      const double ll = left.Magnitude(), rl = right.Magnitude();
      // The tolerance serves twice, as the shortest tangent length and as an angle in radians. The
      // length test comes first because the angle of a null vector raises an exception.
      bool brk = ll <= tolerance || rl <= tolerance;
      if (!brk) brk = left.Angle(right) > tolerance;
      if (brk) {
        IwSolution s;
        s.m_vStart[0] = s.m_vEnd[0] = t;
        solutions.Add(s);
      }
    }
    return IW_SUCCESS;
  })
}

IwStatus IwBSplineCurve::ApproximateCurve(IwContext&, const IwTA<double>& parameters, double tolerance,
                                          IwBSplineCurve*& result) const {
  result = nullptr;
  if (!IsValid() || !(tolerance > 0)) return IW_ERR_INVALID_ARGUMENT;
  const IwExtent1d whole = GetNaturalInterval();
  std::vector<double> cuts;
  for (unsigned i = 0; i < parameters.GetSize(); ++i) cuts.push_back(parameters[i]);
  if (cuts.empty()) cuts = {whole.GetMin(), whole.GetMax()};
  // The parameters ascend within the curve's interval.
  const double slack = 1e-12 * (std::fabs(whole.GetMin()) + std::fabs(whole.GetMax()) + 1);
  if (cuts.size() < 2 || !(cuts.front() >= whole.GetMin() - slack) || !(cuts.back() <= whole.GetMax() + slack))
    return IW_ERR_INVALID_ARGUMENT;
  for (std::size_t i = 1; i < cuts.size(); ++i)
    if (!(cuts[i] >= cuts[i - 1])) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    // Each span between two parameters is fitted on its own by C1 cubics within the tolerance,
    // so the new curve keeps the corners there; the spans are then joined end to end.
    const Handle(Geom_BSplineCurve)& c = m_impl->c;
    std::unique_ptr<GeomConvert_CompCurveToBSplineCurve> joined;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
      const double a = std::max(cuts[i - 1], whole.GetMin()), b = std::min(cuts[i], whole.GetMax());
      // Equal neighbours are allowed in the list and simply give no span. If no span is left at
      // all, joined stays null and the call ends as degenerate.
      if (b - a <= slack) continue;
      GeomConvert_ApproxCurve fit(Handle(Geom_Curve)(new Geom_TrimmedCurve(c, a, b)), tolerance, GeomAbs_C1, 1000, 3);
      // A fit can have a result and still miss the tolerance, so both are checked.
      if (!fit.HasResult() || fit.MaxError() > tolerance) return IW_ERR_KERNEL;
      if (!joined)
        joined = std::make_unique<GeomConvert_CompCurveToBSplineCurve>(fit.Curve());
      else if (!joined->Add(fit.Curve(), tolerance))
        return IW_ERR_KERNEL;
    }
    if (!joined) return IW_ERR_DEGENERATE;
    result = nm::MakeCurve(joined->BSplineCurve(), m_impl->dimension);
    return IW_SUCCESS;
  })
}

// The first call tries to load a fast evaluator and remembers the outcome in evalState, even
// though the method is const. Later calls take the fast branch at once, without asking IsValid,
// since kFast is set only with a curve present. Parameters that are not finite go to the engine.
IwStatus IwBSplineCurve::EvaluatePoint(double t, IwPoint3d& point) const {
  const Impl& m = *m_impl;
  if (m.evalState == Impl::kFast && std::isfinite(t)) {
    m.eval.Evaluate(t, &point[0]);
    return IW_SUCCESS;
  }
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  if (m.evalState == Impl::kUnloaded) {
    m.evalState = nu::LoadEvaluator(m.eval, m.c) ? Impl::kFast : Impl::kEngine;
    if (m.evalState == Impl::kFast && std::isfinite(t)) {
      m.eval.Evaluate(t, &point[0]);
      return IW_SUCCESS;
    }
  }
  NM_GUARD({
    point = FromPnt(m.c->Value(t));
    return IW_SUCCESS;
  })
}

IwExtent1d IwBSplineCurve::GetNaturalInterval() const {
  if (!IsValid()) return IwExtent1d();
  return IwExtent1d(m_impl->c->FirstParameter(), m_impl->c->LastParameter());
}

// Collects the extrema from the projection and then both ends of the interval, since the nearest
// point may be an end, where no perpendicular need exist. The request then decides what is
// reported from that list.
IwStatus IwBSplineCurve::GlobalPointSolve(const IwExtent1d& interval, int, const IwPoint3d& point,
                                          double tolerance, const IwCurve*, const void*, int request,
                                          IwSolutionArray& solutions) const {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    solutions.RemoveAll();
    const gp_Pnt P = ToPnt(point);
    const double a = interval.GetMin(), b = interval.GetMax();
    // Candidates: the interior extrema and both ends.
    IwSolutionArray found;
    GeomAPI_ProjectPointOnCurve proj;
    proj.Init(P, m_impl->c, a, b);
    for (int i = 1; i <= proj.NbPoints(); ++i) {
      IwSolution s;
      s.m_vStart[0] = s.m_vEnd[0] = proj.Parameter(i);
      s.m_dDistance = proj.Distance(i);
      found.Add(s);
    }
    for (double t : {a, b}) {
      IwSolution s;
      s.m_vStart[0] = s.m_vEnd[0] = t;
      s.m_dDistance = P.Distance(m_impl->c->Value(t));
      found.Add(s);
    }
    if (request == IW_SR_ALL) {
      // The ends are the last two entries. With three extrema, entries 0 to 2 are reported at any
      // distance, while 3 and 4 must lie within tolerance. The size is at least 2, so the
      // subtraction cannot wrap.
      for (unsigned i = 0; i < found.GetSize(); ++i)
        if (i < found.GetSize() - 2 || found[i].m_dDistance <= tolerance) solutions.Add(found[i]);
    } else {
      // Otherwise one nearest candidate is reported, however far away; of equal distances the
      // first found stays.
      unsigned best = 0;
      for (unsigned i = 1; i < found.GetSize(); ++i)
        if (found[i].m_dDistance < found[best].m_dDistance) best = i;
      solutions.Add(found[best]);
    }
    return IW_SUCCESS;
  })
}

// Solves for the nearest approaches of the two curves and keeps those within tolerance. Both
// curves must be B-splines. Parallel curves have no single meeting point, and the call then
// succeeds with an empty list.
IwStatus IwBSplineCurve::GlobalCurveIntersect(const IwExtent1d& interval, const IwCurve& other,
                                              const IwExtent1d& otherInterval, double tolerance,
                                              IwSolutionArray& solutions) const {
  const auto* o = dynamic_cast<const IwBSplineCurve*>(&other);
  if (!IsValid() || !o || !o->IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    solutions.RemoveAll();
    GeomAPI_ExtremaCurveCurve ext(m_impl->c, o->m_impl->c, interval.GetMin(), interval.GetMax(),
                                  otherInterval.GetMin(), otherInterval.GetMax());
    if (ext.IsParallel()) return IW_SUCCESS;
    for (int i = 1; i <= ext.NbExtrema(); ++i) {
      if (ext.Distance(i) > tolerance) continue;
      double t1, t2;
      ext.Parameters(i, t1, t2);
      bool dup = false;
      // Places are told apart by the parameter on this curve alone, with a relative allowance:
      // 2e-9 at t1 = 1.
      for (unsigned k = 0; k < solutions.GetSize(); ++k)
        if (std::fabs(solutions[k].m_vStart[0] - t1) <= 1e-9 * (1 + std::fabs(t1))) dup = true;
      if (dup) continue;
      IwSolution s;
      s.m_vStart[0] = s.m_vEnd[0] = t1;
      s.m_vStart[1] = s.m_vEnd[1] = t2;
      s.m_dDistance = ext.Distance(i);
      solutions.Add(s);
    }
    return IW_SUCCESS;
  })
}

bool IwBSplineCurve::IsClosed(const IwExtent1d& interval, double tolerance) const {
  if (!IsValid()) return false;
  try {
    const double tol = tolerance > 0 ? tolerance : 1e-9 * PoleSize(*m_impl->c);
    return m_impl->c->Value(interval.GetMin()).Distance(m_impl->c->Value(interval.GetMax())) <= tol;
  } catch (const Standard_Failure&) {
    return false;
  }
}

// A curve whose poles all coincide is a single point. A missing curve counts as degenerate too.
bool IwBSplineCurve::IsDegenerate() const {
  if (!IsValid()) return true;
  const Geom_BSplineCurve& c = *m_impl->c;
  const double tol = 1e-12 * PoleSize(c);
  for (int i = 2; i <= c.NbPoles(); ++i)
    if (c.Pole(i).Distance(c.Pole(1)) > tol) return false;
  return true;
}

// Adds up the chords between evenly spaced parameters, so apart from rounding the sum does not
// exceed the true length. The number in samples counts points: 5 give 4 chords, between 0, 0.25,
// 0.5, 0.75 and 1 of the interval. When an evaluation fails, length holds the sum so far.
IwStatus IwCurve::ApproximateLength(const IwExtent1d& interval, long samples, double& length) const {
  length = 0;
  if (samples < 2) return IW_ERR_INVALID_ARGUMENT;
  IwPoint3d previous;
  IwStatus status = EvaluatePoint(interval.GetMin(), previous);
  if (status != IW_SUCCESS) return status;
  for (long i = 1; i < samples; ++i) {
    IwPoint3d p;
    status = EvaluatePoint(interval.Evaluate(double(i) / double(samples - 1)), p);
    if (status != IW_SUCCESS) return status;
    length += (p - previous).Length();
    previous = p;
  }
  return IW_SUCCESS;
}

// Surfaces.

IwBSplineSurface::IwBSplineSurface(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

IwBSplineSurface::IwBSplineSurface(IwContext&, const surface& record) : m_impl(std::make_unique<Impl>()) {
  m_impl->Set(nu::SurfaceFromRecord(record));
}

IwBSplineSurface::IwBSplineSurface(const IwBSplineSurface& other)
    : IwSurface(other), m_impl(std::make_unique<Impl>()) {
  if (!other.m_impl->s.IsNull())
    m_impl->Set(Handle(Geom_BSplineSurface)::DownCast(other.m_impl->s->Copy()));
  // The base class is copied above, so the owner is reset here: the copy must not count as
  // belonging to whatever owns the other surface.
  SetOwner(nullptr);
}

IwBSplineSurface::IwBSplineSurface(IwContext&, const IwBSplineSurface& other) : IwBSplineSurface(other) {}

IwBSplineSurface::~IwBSplineSurface() = default;

bool IwBSplineSurface::IsValid() const { return !m_impl->s.IsNull(); }

// The first digit of a corner is its u, the second its v, so p10 is the point at u = 1, v = 0. The
// centre of the patch is the mean of the four corners.
IwStatus IwBSplineSurface::CreateBilinearSurface(IwContext&, const IwPoint3d& p00, const IwPoint3d& p10,
                                                 const IwPoint3d& p01, const IwPoint3d& p11,
                                                 IwBSplineSurface*& result) {
  result = nullptr;
  NM_GUARD({
    TColgp_Array2OfPnt poles(1, 2, 1, 2);
    poles.SetValue(1, 1, ToPnt(p00));
    poles.SetValue(2, 1, ToPnt(p10));
    poles.SetValue(1, 2, ToPnt(p01));
    poles.SetValue(2, 2, ToPnt(p11));
    TColStd_Array1OfReal kn(1, 2);
    kn.SetValue(1, 0.0);
    kn.SetValue(2, 1.0);
    TColStd_Array1OfInteger mu(1, 2);
    mu.SetValue(1, 2);
    mu.SetValue(2, 2);
    result = nm::MakeSurface(new Geom_BSplineSurface(poles, kn, kn, mu, mu, 1, 1));
    return IW_SUCCESS;
  })
}

long IwBSplineSurface::GetNumberControlPoints(int direction) const {
  if (!IsValid()) return 0;
  return direction == 0 ? m_impl->s->NbUPoles() : m_impl->s->NbVPoles();
}

long IwBSplineSurface::GetDegree(int direction) const {
  if (!IsValid()) return 0;
  return direction == 0 ? m_impl->s->UDegree() : m_impl->s->VDegree();
}

// An invalid surface gives 0 + 0 + 0. Three poles of degree 2 give 3 + 2 + 1 = 6.
long IwBSplineSurface::GetNumberNaturalKnots(int direction) const {
  return GetNumberControlPoints(direction) + GetDegree(direction) + (IsValid() ? 1 : 0);
}

surface* IwBSplineSurface::GetGwNurbPointer() {
  if (!IsValid()) return nullptr;
  if (!m_impl->recordValid) {
    try {
      m_impl->record.Fill(*m_impl->s);
    } catch (const Standard_Failure&) {
      return nullptr;
    }
    m_impl->recordValid = true;
  }
  return &m_impl->record.rec;
}

// The exchange edits the surface in place. Set is called again with the same handle so that what
// the wrapper keeps beside the surface follows the change.
IwStatus IwBSplineSurface::SwapUV() {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    m_impl->s->ExchangeUV();
    m_impl->Set(m_impl->s);
    return IW_SUCCESS;
  })
}

IwStatus IwBSplineSurface::GetCanonical(long& uDegree, long& vDegree, IwTA<IwPoint3d>& points,
                                        IwTA<unsigned long>& uMultiplicities, IwTA<double>& uKnots,
                                        IwTA<unsigned long>& vMultiplicities, IwTA<double>& vKnots,
                                        IwTA<double>& weights) const {
  points.RemoveAll();
  uMultiplicities.RemoveAll();
  uKnots.RemoveAll();
  vMultiplicities.RemoveAll();
  vKnots.RemoveAll();
  weights.RemoveAll();
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  const Geom_BSplineSurface& s = *m_impl->s;
  uDegree = s.UDegree();
  vDegree = s.VDegree();
  const int nu = s.NbUPoles(), nv = s.NbVPoles();
  points.Reserve(unsigned(nu * nv));
  // u runs fastest, for the points as for the weights: with four poles in u, pole (2, 3) lands at
  // index 2 * 4 + 1 = 9.
  for (int j = 1; j <= nv; ++j)
    for (int i = 1; i <= nu; ++i) points.Add(FromPnt(s.Pole(i, j)));
  if (s.IsURational() || s.IsVRational())
    for (int j = 1; j <= nv; ++j)
      for (int i = 1; i <= nu; ++i) weights.Add(s.Weight(i, j));
  for (int k = 1; k <= s.NbUKnots(); ++k) {
    uKnots.Add(s.UKnot(k));
    uMultiplicities.Add(static_cast<unsigned long>(s.UMultiplicity(k)));
  }
  for (int k = 1; k <= s.NbVKnots(); ++k) {
    vKnots.Add(s.VKnot(k));
    vMultiplicities.Add(static_cast<unsigned long>(s.VMultiplicity(k)));
  }
  return IW_SUCCESS;
}

// Finds the knot lines across which the surface is less than G1, and the worst continuity among
// them. Each candidate knot is examined from both sides; a surface without one is reported as G1.
// The breaks come out in rising order.
IwStatus IwBSplineSurface::CalculateContinuities(int direction, long& continuity, IwTA<double>& breaks) const {
  continuity = IW_CONT_G1;
  breaks.RemoveAll();
  if (!IsValid() || (direction != 0 && direction != 1)) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    const Geom_BSplineSurface& s = *m_impl->s;
    const bool inU = direction == 0;
    const int degree = inU ? s.UDegree() : s.VDegree();
    double size = 1;
    for (int i = 1; i <= s.NbUPoles(); ++i)
      for (int j = 1; j <= s.NbVPoles(); ++j) {
        const gp_Pnt p = s.Pole(i, j);
        size = std::fmax(size, std::fabs(p.X()) + std::fabs(p.Y()) + std::fabs(p.Z()));
      }
    const double tol = 1e-9 * size;
    // Only the knots inside the surface's range: an unclamped knot vector (a periodic surface
    // as many writers store it) has knots beyond its ends, where no side of a span is surface.
    const int first = inU ? s.FirstUKnotIndex() : s.FirstVKnotIndex();
    const int last = inU ? s.LastUKnotIndex() : s.LastVKnotIndex();
    const int acrossFirst = inU ? s.FirstVKnotIndex() : s.FirstUKnotIndex();
    const int acrossLast = inU ? s.LastVKnotIndex() : s.LastUKnotIndex();
    for (int k = first + 1; k < last; ++k) {
      if ((inU ? s.UMultiplicity(k) : s.VMultiplicity(k)) < degree) continue;  // C1 by its knots
      const double t = inU ? s.UKnot(k) : s.VKnot(k);
      long here = IW_CONT_G1;
      // Both sides of the knot line, at the middle and the ends of every span across it.
      for (int j = acrossFirst; j < acrossLast && here != IW_CONT_NONE; ++j)
        for (double f : {0.0, 0.5, 1.0}) {
          const double a0 = inU ? s.VKnot(j) : s.UKnot(j), a1 = inU ? s.VKnot(j + 1) : s.UKnot(j + 1);
          const double w = a0 + f * (a1 - a0);
          gp_Pnt pl, pr;
          gp_Vec ul, vl, ur, vr;
          if (inU) {
            // Evaluated from the span before the knot and then from the span after it; a plain
            // evaluation would see one side only.
            s.LocalD1(t, w, k - 1, k, j, j + 1, pl, ul, vl);
            s.LocalD1(t, w, k, k + 1, j, j + 1, pr, ur, vr);
          } else {
            s.LocalD1(w, t, j, j + 1, k - 1, k, pl, ul, vl);
            s.LocalD1(w, t, j, j + 1, k, k + 1, pr, ur, vr);
          }
          // The surface itself jumps here. No result is worse, so this ends the inner loop and,
          // through its condition, the outer one.
          if (pl.Distance(pr) > tol) {
            here = IW_CONT_NONE;
            break;
          }
          const gp_Vec& dl = inU ? ul : vl;
          const gp_Vec& dr = inU ? ur : vr;
          const double ll = dl.Magnitude(), lr = dr.Magnitude();
          if (ll <= tol || lr <= tol) continue;  // a collapsed line has no direction to keep
          // The length of the cross product over ll * lr is the sine of the angle, so directions
          // may differ by about 1e-7 radians. (1, 0, 0) against (2, 0, 0) passes. Against (-1, 0,
          // 0) the cross product is zero as well, and only the dot product shows that the surface
          // folds back.
          if (dl.Crossed(dr).Magnitude() > 1e-7 * ll * lr || dl.Dot(dr) <= 0) here = IW_CONT_G0;
        }
      // This test and std::min rely on the constants rising from NONE over G0 to G1.
      if (here < IW_CONT_G1) {
        breaks.Add(t);
        continuity = std::min(continuity, here);
      }
    }
    return IW_SUCCESS;
  })
}

// Unlike the curve's Trim, a domain that reaches past the surface is refused, not cut back. The
// work is done on a copy that replaces the surface only after Segment has succeeded.
IwStatus IwBSplineSurface::TrimWithDomain(const IwExtent2d& domain) {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  const IwExtent2d natural = GetNaturalUVDomain();
  const IwExtent1d &u = domain.GetUInterval(), &v = domain.GetVInterval();
  if (!(u.GetMin() < u.GetMax()) || !(v.GetMin() < v.GetMax()) ||
      u.GetMin() < natural.GetUInterval().GetMin() || u.GetMax() > natural.GetUInterval().GetMax() ||
      v.GetMin() < natural.GetVInterval().GetMin() || v.GetMax() > natural.GetVInterval().GetMax())
    return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Handle(Geom_BSplineSurface) copy = Handle(Geom_BSplineSurface)::DownCast(m_impl->s->Copy());
    copy->Segment(u.GetMin(), u.GetMax(), v.GetMin(), v.GetMax());
    m_impl->Set(copy);
    return IW_SUCCESS;
  })
}

// Shifts where a closed surface starts, without changing its shape: over 0 to 1 with start 0.25 it
// then runs from 0.25 to 1.25. The start may lie several periods away: if the engine returns knots
// from 0.25 for start 2.25, all knots move on by 2. Editing a copy keeps the surface as it was if
// a step throws.
IwStatus IwBSplineSurface::MoveSeam(int direction, double start) {
  if (!IsValid() || (direction != 0 && direction != 1) || !std::isfinite(start)) return IW_ERR_INVALID_ARGUMENT;
  const IwExtent2d natural = GetNaturalUVDomain();
  if (!IsClosed(natural, direction)) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Handle(Geom_BSplineSurface) copy = Handle(Geom_BSplineSurface)::DownCast(m_impl->s->Copy());
    double u0, u1, v0, v1;
    copy->Bounds(u0, u1, v0, v1);
    // Made periodic, the surface runs on past its seam; a period of it from `start` on is the
    // surface with its seam moved, clamped again as the NURBS records hold surfaces.
    // The engine gives the piece in its first period: its knots are moved on by whole periods
    // to where they were asked.
    const bool inU = direction == 0;
    if (inU) {
      if (!copy->IsUPeriodic()) copy->SetUPeriodic();
      copy->Segment(start, start + (u1 - u0), v0, v1);
      if (copy->IsUPeriodic()) copy->SetUNotPeriodic();
    } else {
      if (!copy->IsVPeriodic()) copy->SetVPeriodic();
      copy->Segment(u0, u1, start, start + (v1 - v0));
      if (copy->IsVPeriodic()) copy->SetVNotPeriodic();
    }
    TColStd_Array1OfReal knots(1, inU ? copy->NbUKnots() : copy->NbVKnots());
    inU ? copy->UKnots(knots) : copy->VKnots(knots);
    const double by = start - knots(1);
    for (int i = 1; i <= knots.Length(); ++i) knots(i) += by;
    inU ? copy->SetUKnots(knots) : copy->SetVKnots(knots);
    m_impl->Set(copy);
    return IW_SUCCESS;
  })
}

// Only the fast case is handled here; first use, values that are not finite and a missing surface
// all go through EvaluateSlow.
IwStatus IwBSplineSurface::EvaluatePoint(const IwPoint2d& uv, IwPoint3d& point) const {
  const Impl& m = *m_impl;
  const double u = uv.x(), v = uv.y();
  if (m.evalState == Impl::kFast && std::isfinite(u) && std::isfinite(v)) {
    m.eval.Evaluate(u, v, &point[0]);
    return IW_SUCCESS;
  }
  return m.EvaluateSlow(u, v, point);
}

IwStatus IwBSplineSurface::Impl::EvaluateSlow(double u, double v, IwPoint3d& point) const {
  if (s.IsNull()) return IW_ERR_INVALID_ARGUMENT;
  if (evalState == kUnloaded) {
    // The outcome is kept, so a surface the evaluator refuses goes to the adaptor from then on
    // without another try.
    evalState = nu::LoadEvaluator(eval, s) ? kFast : kEngine;
    if (evalState == kFast && std::isfinite(u) && std::isfinite(v)) {
      eval.Evaluate(u, v, &point[0]);
      return IW_SUCCESS;
    }
  }
  NM_GUARD({
    const gp_Pnt p = adaptor.Value(u, v);
    point.Set(p.X(), p.Y(), p.Z());
    return IW_SUCCESS;
  })
}

// The direction names the parameter that is held fixed: 0 fixes u, and the curve then runs along
// v.
IwStatus IwBSplineSurface::CreateIsoParametricCurve(IwContext&, int direction, double parameter,
                                                    IwBSplineCurve*& result) const {
  result = nullptr;
  if (!IsValid() || (direction != 0 && direction != 1)) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Handle(Geom_Curve) iso = direction == 0 ? m_impl->s->UIso(parameter) : m_impl->s->VIso(parameter);
    Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(iso);
    if (c.IsNull()) return IW_ERR_KERNEL;
    result = nm::MakeCurve(c, 3);
    return IW_SUCCESS;
  })
}

IwExtent2d IwBSplineSurface::GetNaturalUVDomain() const {
  if (!IsValid()) return IwExtent2d();
  double u0, u1, v0, v1;
  m_impl->s->Bounds(u0, u1, v0, v1);
  return IwExtent2d(u0, v0, u1, v1);
}

// Compares the two opposite sides of the domain at nine places, k / 8 of the way along them, and
// the answer rests on those nine pairs. The domain may be a part of the surface; its own sides are
// then compared.
bool IwBSplineSurface::IsClosed(const IwExtent2d& domain, int direction) const {
  if (!IsValid()) return false;
  try {
    const Geom_BSplineSurface& s = *m_impl->s;
    double size = 1;
    for (int i = 1; i <= s.NbUPoles(); ++i)
      for (int j = 1; j <= s.NbVPoles(); ++j) {
        const gp_Pnt p = s.Pole(i, j);
        size = std::fmax(size, std::fabs(p.X()) + std::fabs(p.Y()) + std::fabs(p.Z()));
      }
    const double tol = 1e-9 * size;
    for (int k = 0; k <= 8; ++k) {
      const double f = k / 8.0;
      gp_Pnt a, b;
      if (direction == 0) {
        const double v = domain.GetVInterval().Evaluate(f);
        a = s.Value(domain.GetUInterval().GetMin(), v);
        b = s.Value(domain.GetUInterval().GetMax(), v);
      } else {
        const double u = domain.GetUInterval().Evaluate(f);
        a = s.Value(u, domain.GetVInterval().GetMin());
        b = s.Value(u, domain.GetVInterval().GetMax());
      }
      if (a.Distance(b) > tol) return false;
    }
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

IwCurveClass::IwCurveClass(const IwCurve* curve, const IwExtent1d& range, const IwCurve*,
                           double tolerance, long intervals)
    : m_curve(curve), m_range(range), m_tolerance(tolerance) {
  // A count of zero or less is left out, since the cast to unsigned would turn a negative one into
  // a huge reservation.
  if (intervals > 0) {
    m_intervals.Reserve(unsigned(intervals));
    m_classes.Reserve(unsigned(intervals));
  }
}

// ---- Editing and measuring for the repair of trim loops ----

namespace {
// The distance between the segments [a0, a1] and [b0, b1].
double SegmentSegmentDistance(const IwPoint3d& a0, const IwPoint3d& a1, const IwPoint3d& b0, const IwPoint3d& b1,
                              double* sOut = nullptr, double* tOut = nullptr) {
  // Minimises the distance over s on the first segment and t on the second, each kept in 0 to 1. a
  // and e are the squared lengths; one close to zero means that segment is a point and its
  // parameter stays 0.
  const IwVector3d d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
  const double a = d1.Dot(d1), e = d2.Dot(d2), f = d2.Dot(r);
  double s = 0, t = 0;
  if (sOut) *sOut = 0;
  if (tOut) *tOut = 0;
  if (a <= 1e-300 && e <= 1e-300) return r.Length();
  if (a <= 1e-300) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = d1.Dot(r);
    if (e <= 1e-300) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = d1.Dot(d2), denom = a * e - b * b;
      // The best s on the unbounded lines, clamped. Parallel segments have no single best, so s
      // starts at 0 and t follows from it.
      s = denom > 1e-300 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      // A t outside the segment is clamped, and s is worked out again for that end. For
      // (0,0,0)-(2,0,0) against (3,1,0)-(3,3,0), s is 1.5, clamped to 1, and t is -0.5, so t
      // becomes 0 and s is again 1. The distance is that from (2,0,0) to (3,1,0), about 1.414.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  if (sOut) *sOut = s;
  if (tOut) *tOut = t;
  return ((a0 + d1 * s) - (b0 + d2 * t)).Length();
}
}  // namespace

IwStatus IwBSplineCurve::GetPolygon(IwTA<IwPoint3d>& points) const {
  points.RemoveAll();
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  const Geom_BSplineCurve& c = *m_impl->c;
  points.Reserve(unsigned(c.NbPoles()));
  for (int i = 1; i <= c.NbPoles(); ++i) points.Add(FromPnt(c.Pole(i)));
  return IW_SUCCESS;
}

// Evaluates the curve at its limits and does not read the end poles, which need not lie on the
// curve if it is periodic. The weights are those of the first and last pole, 1 for a curve that is
// not rational.
IwStatus IwBSplineCurve::GetEnds(IwPoint3d& start, IwPoint3d& end, double* startWeight, double* endWeight) const {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    const Geom_BSplineCurve& c = *m_impl->c;
    start = FromPnt(c.Value(c.FirstParameter()));
    end = FromPnt(c.Value(c.LastParameter()));
    if (startWeight) *startWeight = c.Weight(1);
    if (endWeight) *endWeight = c.Weight(c.NbPoles());
    return IW_SUCCESS;
  })
}

// The point comes multiplied by its weight: with weight 0.5, (1, 2, 0) sets the pole to (2, 4, 0).
// The weight itself stays. A periodic curve is opened first, because only then are the first and
// last poles its ends.
IwStatus IwBSplineCurve::EditEndPoint(const IwPoint3d& weightedPoint, int end) {
  if (!IsValid() || (end != IW_CE_START && end != IW_CE_END)) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Geom_BSplineCurve& c = *m_impl->c;
    if (c.IsPeriodic()) c.SetNotPeriodic();
    const int i = end == IW_CE_START ? 1 : c.NbPoles();
    const double w = c.Weight(i);
    if (!(w > 0)) return IW_ERR_DEGENERATE;
    IwPoint3d p = weightedPoint * (1.0 / w);
    if (m_impl->dimension == 2) p[2] = 0;
    c.SetPole(i, ToPnt(p));
    m_impl->Changed();
    return IW_SUCCESS;
  })
}

// The shape and parameters stay the same; the curve only gets more poles. A valid degree at or
// below the present one is a success that changes nothing.
IwStatus IwBSplineCurve::RaiseDegree(long degree) {
  if (!IsValid() || degree < 1 || degree > Geom_BSplineCurve::MaxDegree()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    if (degree > m_impl->c->Degree()) {
      m_impl->c->IncreaseDegree(int(degree));
      m_impl->Changed();
    }
    return IW_SUCCESS;
  })
}

// The range stays the same while the direction turns: on 0 to 1 the point at 0.3 is afterwards
// found at 0.7.
IwStatus IwBSplineCurve::ReverseParameterization() {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    m_impl->c->Reverse();
    m_impl->Changed();
    return IW_SUCCESS;
  })
}

// Builds a separate curve first, so refused input leaves this one as it was. The dimension is kept
// from before.
IwStatus IwBSplineCurve::SetCanonical(long degree, const IwTA<IwPoint3d>& points, int form,
                                      const IwTA<unsigned long>& multiplicities, const IwTA<double>& knots,
                                      int knotType, const IwTA<double>* weights) {
  IwContext context;
  IwBSplineCurve* made = nullptr;
  const IwStatus status = CreateCanonical(context, m_impl->dimension, degree, points, form, multiplicities, knots,
                                          knotType, weights, nullptr, made);
  if (status != IW_SUCCESS) return status;
  // The handle is shared for a moment; deleting made then drops only its reference, and the
  // geometry lives on here.
  m_impl->c = made->m_impl->c;
  m_impl->Changed();
  delete made;
  return IW_SUCCESS;
}

// Turns the curve into a polyline, splitting a piece in half while its end tangents differ by more
// than angleTolerance or its middle is off the chord by more than chordTolerance. A chordTolerance
// of 0 or less switches the second test off. Pieces start at the distinct knots, 2 * degree to a
// span, so a cubic span starts with 6; degree 1 needs one.
IwStatus IwBSplineCurve::Tessellate(const IwExtent1d& interval, double chordTolerance, double angleTolerance,
                                    IwTA<IwPoint3d>& points, IwTA<double>* parameters) const {
  points.RemoveAll();
  if (parameters) parameters->RemoveAll();
  if (!IsValid() || !(angleTolerance > 0) || !(interval.GetMax() >= interval.GetMin())) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    const Geom_BSplineCurve& c = *m_impl->c;
    const double a = std::fmax(interval.GetMin(), c.FirstParameter());
    const double b = std::fmin(interval.GetMax(), c.LastParameter());
    // Spans between the distinct knots inside the interval; within a span of a curve of degree
    // 1 the tangent does not turn.
    std::vector<double> cuts{a};
    for (int i = 1; i <= c.NbKnots(); ++i)
      if (c.Knot(i) > a && c.Knot(i) < b) cuts.push_back(c.Knot(i));
    cuts.push_back(b);
    const int pieces = c.Degree() == 1 ? 1 : 2 * c.Degree();
    const double cosLimit = std::cos(std::fmin(angleTolerance, M_PI));
    auto add = [&](double t, const gp_Pnt& p) {
      points.Add(FromPnt(p));
      if (parameters) parameters->Add(t);
    };
    add(a, c.Value(a));
    struct Piece {
      double t0, t1;
      int depth;
    };
    std::vector<Piece> stack;
    for (std::size_t k = 1; k < cuts.size(); ++k) {
      const double s0 = cuts[k - 1], s1 = cuts[k];
      // If the interval is a single parameter no piece is made, and the closing line repeats the
      // point, so the result has at least two.
      if (!(s1 > s0)) continue;
      // Pushed from last to first, because the stack hands back the last one pushed: points then
      // come out in rising order. Each piece adds only its end, as its start is the end of the one
      // before.
      for (int j = pieces - 1; j >= 0; --j) stack.push_back({s0 + (s1 - s0) * j / pieces, s0 + (s1 - s0) * (j + 1) / pieces, 0});
      while (!stack.empty()) {
        const Piece q = stack.back();
        stack.pop_back();
        bool split = false;
        // The depth limit ends the halving at a cusp, where the angle test would keep asking for
        // more; at the limit a piece is 1/65536 of its first size.
        if (q.depth < 16 && c.Degree() > 1) {
          gp_Pnt p0, p1, pm;
          gp_Vec d0, d1, dm;
          c.D1(q.t0, p0, d0);
          c.D1(q.t1, p1, d1);
          const double m0 = d0.Magnitude(), m1 = d1.Magnitude();
          // Compares cosines, so no angle is computed: a smaller dot product means a wider turn. A
          // tangent without length has no direction, and such a piece is left to the chord test.
          if (m0 > 1e-300 && m1 > 1e-300 && d0.Dot(d1) < cosLimit * m0 * m1) split = true;
          if (!split && chordTolerance > 0) {
            c.D1(0.5 * (q.t0 + q.t1), pm, dm);
            const gp_Pnt mid((p0.XYZ() + p1.XYZ()) * 0.5);
            if (mid.Distance(pm) > chordTolerance) split = true;
          }
        }
        if (split) {
          const double tm = 0.5 * (q.t0 + q.t1);
          stack.push_back({tm, q.t1, q.depth + 1});
          stack.push_back({q.t0, tm, q.depth + 1});
        } else {
          add(q.t1, c.Value(q.t1));
        }
      }
    }
    if (points.GetSize() == 1) add(b, c.Value(b));
    return IW_SUCCESS;
  })
}

// Works in three steps: it draws the curve as a polyline, finds pairs of pieces that come near
// each other, and solves each pair on the curve itself. A solution holds the lower parameter in
// slot 0 and the higher in slot 1. Too many candidates or a stop during the search leaves
// solutions empty; a stop while solving leaves those found so far.
IwStatus IwBSplineCurve::GlobalCurveSelfIntersect(const IwExtent1d& interval, double tolerance,
                                                  IwSolutionArray& solutions, IwInterrupt* interrupt) const {
  solutions.RemoveAll();
  if (!IsValid() || !(tolerance >= 0)) return IW_ERR_INVALID_ARGUMENT;
  IwTA<IwPoint3d> pts;
  IwTA<double> ts;
  // Five degrees keeps every piece of the polyline close to the curve it stands for.
  IwStatus status = Tessellate(interval, 0, 0.08726646259971647, pts, &ts);
  if (status != IW_SUCCESS) return status;
  const unsigned n = pts.GetSize();
  // Two pieces that are not neighbours need at least three pieces, that is four points.
  if (n < 4) return IW_SUCCESS;
  const bool closed = IsClosed(interval, tolerance);
  std::vector<double> along(n, 0.0), step(n - 1);
  for (unsigned i = 1; i < n; ++i) {
    step[i - 1] = (pts[i] - pts[i - 1]).Length();
    along[i] = along[i - 1] + step[i - 1];
  }
  // A piece of the polyline stands within a twentieth of its length of the curve, so two pieces
  // farther apart than the tolerance and that much are not where the curve meets itself. Each
  // piece's box is widened by half the tolerance and its own twentieth: pieces whose boxes do
  // not overlap are farther apart than that, and the sweep along the widest axis of the curve
  // looks only at pieces whose boxes overlap along it.
  const unsigned m = n - 1;
  std::vector<IwPoint3d> lo(m), hi(m);
  IwPoint3d all0 = pts[0], all1 = pts[0];
  for (unsigned i = 0; i < m; ++i) {
    const double grow = 0.5 * tolerance + 0.05 * step[i];
    for (int k = 0; k < 3; ++k) {
      lo[i][k] = std::fmin(pts[i][k], pts[i + 1][k]) - grow;
      hi[i][k] = std::fmax(pts[i][k], pts[i + 1][k]) + grow;
      all0[k] = std::fmin(all0[k], pts[i + 1][k]);
      all1[k] = std::fmax(all1[k], pts[i + 1][k]);
    }
  }
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (all1[k] - all0[k] > all1[axis] - all0[axis]) axis = k;
  std::vector<unsigned> order(m);
  for (unsigned i = 0; i < m; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return lo[a][axis] < lo[b][axis]; });
  struct Near {
    unsigned i, j;
    double si, sj, distance;
  };
  std::vector<Near> candidates;
  unsigned long looked = 0;
  for (unsigned a = 0; a < m; ++a) {
    const unsigned p = order[a];
    // The order is sorted by the low side, so the first box that starts beyond this one's high
    // side ends the search: all later ones start no nearer.
    for (unsigned b = a + 1; b < m && lo[order[b]][axis] <= hi[p][axis]; ++b) {
      // Counted before the filters, so that a long run of rejected pairs can still be interrupted.
      if (++looked % kSelfIntersectPoll == 0 && interrupt && interrupt->Stop()) return IW_ERR_STOPPED;
      const unsigned q = order[b];
      const unsigned i = std::min(p, q), j = std::max(p, q);
      // Neighbouring pieces share a point and would meet there each time.
      if (j < i + 2) continue;
      if (closed && i == 0 && j + 2 == n) continue;  // the two ends of a closed curve
      bool overlap = true;
      for (int k = 0; k < 3 && overlap; ++k) overlap = lo[i][k] <= hi[j][k] && lo[j][k] <= hi[i][k];
      if (!overlap) continue;
      // Pieces that lie within twice the tolerance of each other along the curve are near by
      // nature, not because the curve comes back to itself.
      double apart = along[j] - along[i + 1];
      // On a closed curve the way round through the start may be shorter. For a length of 10 with
      // the pieces at 0 to 1 and 8 to 9.5, it is 10 - 9.5 = 0.5 instead of 7.
      if (closed) apart = std::fmin(apart, along[n - 1] - (along[j + 1] - along[i]));
      if (apart <= 2 * tolerance) continue;
      double si = 0, sj = 0;
      const double near = SegmentSegmentDistance(pts[i], pts[i + 1], pts[j], pts[j + 1], &si, &sj);
      // A coarse test only: the twentieth allows for the curve standing off its polyline. The
      // tolerance alone decides after the solve below.
      if (near > tolerance + 0.05 * std::fmax(step[i], step[j])) continue;
      if (candidates.size() >= kSelfIntersectCandidates) return IW_ERR_TOO_COMPLEX;
      candidates.push_back({i, j, si, sj, near});
    }
  }
  // Along the curve, as a search pair by pair would find them.
  std::sort(candidates.begin(), candidates.end(),
            [](const Near& a, const Near& b) { return a.i != b.i ? a.i < b.i : a.j < b.j; });
  NM_GUARD({
    const Handle(Geom_BSplineCurve)& c = m_impl->c;
    unsigned solved = 0;
    for (const Near& k : candidates) {
      const unsigned i = k.i, j = k.j;
      // The nearest places on the two straight pieces, carried over to parameters. For degree 1
      // they are used as they are; otherwise they stand only if the solver finds nothing.
      double t1 = ts[i] + k.si * (ts[i + 1] - ts[i]), t2 = ts[j] + k.sj * (ts[j + 1] - ts[j]);
      double distance = k.distance;
      if (c->Degree() > 1) {
        if (++solved % 64 == 0 && interrupt && interrupt->Stop()) return IW_ERR_STOPPED;
        // The two short pieces of the curve on their own: the solver is quick on those.
        Handle(Geom_BSplineCurve) pi = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
        Handle(Geom_BSplineCurve) pj = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
        pi->Segment(ts[i], ts[i + 1]);
        pj->Segment(ts[j], ts[j + 1]);
        GeomAPI_ExtremaCurveCurve ext(pi, pj, ts[i], ts[i + 1], ts[j], ts[j + 1]);
        if (!ext.IsParallel() && ext.NbExtrema() > 0) {
          ext.LowerDistanceParameters(t1, t2);
          distance = ext.LowerDistance();
        }
      }
      if (distance > tolerance) continue;
      if (t2 < t1) std::swap(t1, t2);
      const double slack = 1e-9 * (1 + std::fabs(t1) + std::fabs(t2));
      if (t2 - t1 <= slack) continue;
      // Neighbouring pieces near one crossing give the same place: the closest stands for it.
      const gp_Pnt q1 = c->Value(t1), q2 = c->Value(t2);
      bool dup = false;
      for (unsigned o = 0; o < solutions.GetSize() && !dup; ++o) {
        IwSolution& s = solutions[o];
        // Places are compared as points, not as parameters, so several passes through one place
        // count as one solution.
        if (q1.Distance(c->Value(s.m_vStart[0])) > tolerance || q2.Distance(c->Value(s.m_vStart[1])) > tolerance)
          continue;
        dup = true;
        if (distance < s.m_dDistance) {
          s.m_vStart[0] = s.m_vEnd[0] = t1;
          s.m_vStart[1] = s.m_vEnd[1] = t2;
          s.m_dDistance = distance;
        }
      }
      if (dup) continue;
      IwSolution s;
      s.m_vStart[0] = s.m_vEnd[0] = t1;
      s.m_vStart[1] = s.m_vEnd[1] = t2;
      s.m_dDistance = distance;
      solutions.Add(s);
    }
    return IW_SUCCESS;
  })
}

// The box of the poles holds the curve, which lies within the hull of its poles when the weights
// are positive, but it can be larger than the curve. Cutting to the interval first gives poles
// closer to the wanted part. An interval that does not overlap the curve gives the box of the
// whole.
IwStatus IwBSplineCurve::CalculateBoundingBox(const IwExtent1d& interval, IwExtent3d& box) const {
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Handle(Geom_BSplineCurve) piece = m_impl->c;
    const double a = std::fmax(interval.GetMin(), piece->FirstParameter());
    const double b = std::fmin(interval.GetMax(), piece->LastParameter());
    if (b > a && (a > piece->FirstParameter() || b < piece->LastParameter())) {
      piece = Handle(Geom_BSplineCurve)::DownCast(piece->Copy());
      piece->Segment(a, b);
    }
    IwPoint3d lo = FromPnt(piece->Pole(1)), hi = lo;
    for (int i = 2; i <= piece->NbPoles(); ++i) {
      const IwPoint3d p = FromPnt(piece->Pole(i));
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::fmin(lo[k], p[k]);
        hi[k] = std::fmax(hi[k], p[k]);
      }
    }
    box.SetMinMax(lo, hi);
    return IW_SUCCESS;
  })
}

// ---- Closest points, dropping and lifting curves for the repair of trim loops ----

IwStatus IwBSplineCurve::CreatePlaneProjection(IwContext&, int kind, const IwPoint3d& origin, const IwVector3d& normal,
                                               const IwVector3d& direction, IwBSplineCurve*& result) const {
  result = nullptr;
  // How far the direction moves along the normal; near zero it runs parallel to the plane and
  // gives no projection. The only kind accepted is 0.
  const double along = direction.Dot(normal);
  if (!IsValid() || kind != 0 || !(std::fabs(along) > 1e-300)) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    // A parallel projection is affine: the projected poles with the same weights and knots
    // are the projected curve.
    Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(m_impl->c->Copy());
    for (int i = 1; i <= c->NbPoles(); ++i) {
      const IwPoint3d p = FromPnt(c->Pole(i));
      // Steps to the plane along direction, which need not be a unit vector: with the plane z = 0,
      // direction (0, 0, -2) and a pole at z = 6, t is -3 and z becomes 6 - 6 = 0.
      const double t = normal.Dot(p - origin) / along;
      c->SetPole(i, ToPnt(p - direction * t));
    }
    result = nm::MakeCurve(c, m_impl->dimension);
    return IW_SUCCESS;
  })
}

// Answers with points of the surface in order of distance. The tolerance does not limit that
// distance; it only decides when two solutions are the same point. IW_SR_ALL gives them all, any
// other request just the nearest.
IwStatus IwBSplineSurface::GlobalPointSolve(const IwExtent2d& domain, int, const IwPoint3d& point, double tolerance,
                                            const void*, int request, IwSolutionArray& solutions) const {
  solutions.RemoveAll();
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    const double u0 = domain.GetMin().x(), u1 = domain.GetMax().x();
    const double v0 = domain.GetMin().y(), v1 = domain.GetMax().y();
    GeomAPI_ProjectPointOnSurf proj(ToPnt(point), m_impl->s, u0, u1, v0, v1);
    std::vector<IwSolution> found;
    for (int i = 1; i <= proj.NbPoints(); ++i) {
      IwSolution s;
      proj.Parameters(i, s.m_vStart[0], s.m_vStart[1]);
      s.m_vEnd[0] = s.m_vStart[0];
      s.m_vEnd[1] = s.m_vStart[1];
      s.m_dDistance = proj.Distance(i);
      found.push_back(s);
    }
    // The projection misses points beyond the boundary; a coarse grid gives a start there.
    if (found.empty()) {
      IwSolution best;
      best.m_dDistance = 1e300;
      for (int i = 0; i <= 32; ++i)
        for (int j = 0; j <= 32; ++j) {
          // The grid has 33 by 33 points, both edges of the domain included. The best one is
          // reported without refinement, so its parameters lie on that grid.
          const double u = u0 + (u1 - u0) * i / 32, v = v0 + (v1 - v0) * j / 32;
          const double d = ToPnt(point).Distance(m_impl->s->Value(u, v));
          if (d < best.m_dDistance) {
            best.m_vStart[0] = best.m_vEnd[0] = u;
            best.m_vStart[1] = best.m_vEnd[1] = v;
            best.m_dDistance = d;
          }
        }
      found.push_back(best);
    }
    std::sort(found.begin(), found.end(),
              [](const IwSolution& a, const IwSolution& b) { return a.m_dDistance < b.m_dDistance; });
    // Solutions that stand for one point of the surface count once.
    std::vector<IwSolution> distinct;
    for (const IwSolution& s : found) {
      // Compared as points in space, so the two sides of a seam, or the many parameters of a pole,
      // give one solution: the nearest, as the list is sorted.
      bool same = false;
      for (const IwSolution& o : distinct)
        same = same || m_impl->s->Value(s.m_vStart[0], s.m_vStart[1]).Distance(
                           m_impl->s->Value(o.m_vStart[0], o.m_vStart[1])) <= std::fmax(tolerance, 1e-12);
      if (!same) distinct.push_back(s);
    }
    for (const IwSolution& s : distinct) {
      solutions.Add(s);
      if (request != IW_SR_ALL) break;
    }
    return IW_SUCCESS;
  })
}

// Puts the curve onto the surface as a polyline in the parameter plane through 33 nearest points.
// The caller gets one curve, which it owns, and one distance, the largest at a sample. That
// distance is reported and not held against tolerance.
IwStatus IwBSplineSurface::DropCurve(IwContext& context, const IwExtent2d& domain, const IwCurve& curve,
                                     const IwExtent1d& interval, double tolerance, IwTA<IwBSplineCurve*>& dropped,
                                     IwTA<double>& distances) const {
  dropped.RemoveAll();
  distances.RemoveAll();
  if (!IsValid()) return IW_ERR_INVALID_ARGUMENT;
  constexpr int kSamples = 33;
  IwTA<IwPoint3d> uv;
  double worst = 0;
  for (int i = 0; i < kSamples; ++i) {
    IwPoint3d p;
    IwStatus status = curve.EvaluatePoint(interval.Evaluate(double(i) / (kSamples - 1)), p);
    if (status != IW_SUCCESS) return status;
    IwSolutionArray s;
    status = GlobalPointSolve(domain, 0, p, tolerance, nullptr, IW_SR_SINGLE, s);
    if (status != IW_SUCCESS) return status;
    if (s.GetSize() == 0) return 1001L;
    worst = std::fmax(worst, s[0].m_dDistance);
    uv.Add(IwPoint3d(s[0].m_vStart[0], s[0].m_vStart[1], 0));
  }
  IwTA<double> knots;
  IwTA<unsigned long> mult;
  for (int i = 0; i < kSamples; ++i) {
    // The knots are the sample numbers 0 to 32, so the new curve has its own parameters, not those
    // of the given one. The multiplicities add up to 2 + 31 + 2 = 35 = 33 + 1 + 1.
    knots.Add(i);
    mult.Add(i == 0 || i == kSamples - 1 ? 2 : 1);
  }
  IwBSplineCurve* polyline = nullptr;
  const IwStatus status = IwBSplineCurve::CreateCanonical(context, 2, 1, uv, 0, mult, knots, 0, nullptr, nullptr, polyline);
  if (status != IW_SUCCESS) return status;
  dropped.Add(polyline);
  distances.Add(worst);
  return IW_SUCCESS;
}

// Fits a 3D curve to the surface points under a parameter curve. A fit that fails or misses the
// tolerance is tried again with more points. If none succeeds, the status is still success and
// lifted is null, so the caller has to look at the pointer.
IwStatus IwBSplineSurface::LiftCurve(IwContext&, const IwExtent2d&, const IwCurve& uvCurve, const IwExtent1d& interval,
                                     double tolerance, IwBSplineCurve*& lifted) const {
  lifted = nullptr;
  if (!IsValid() || !(tolerance > 0)) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    // Points of the traced curve, fitted within the tolerance; more when the fit misses.
    for (int samples = 17; samples <= 1025; samples = 2 * samples - 1) {
      // The rounds use 17, 33, 65 and so on up to 1025 points; going from n to 2 * n - 1 halves
      // the step and keeps the earlier places.
      TColgp_Array1OfPnt pts(1, samples);
      for (int i = 0; i < samples; ++i) {
        IwPoint3d q;
        const IwStatus status = uvCurve.EvaluatePoint(interval.Evaluate(double(i) / (samples - 1)), q);
        if (status != IW_SUCCESS) return status;
        pts.SetValue(i + 1, m_impl->s->Value(q.x(), q.y()));
      }
      GeomAPI_PointsToBSpline fit(pts, 3, 8, GeomAbs_C2, tolerance);
      if (!fit.IsDone()) continue;
      Handle(Geom_BSplineCurve) c = fit.Curve();
      // Checked between the fitted points too.
      double worst = 0;
      for (int i = 0; i <= 64; ++i) {
        IwPoint3d q;
        uvCurve.EvaluatePoint(interval.Evaluate(i / 64.0), q);
        GeomAPI_ProjectPointOnCurve on(m_impl->s->Value(q.x(), q.y()), c);
        // The nearest distance to the fitted curve is measured, not the one at equal parameters,
        // because the fit chooses its own parameters.
        if (on.NbPoints() > 0) worst = std::fmax(worst, on.LowerDistance());
      }
      if (worst > tolerance) continue;
      lifted = nm::MakeCurve(c, 3);
      return IW_SUCCESS;
    }
    return IW_SUCCESS;
  })
}
