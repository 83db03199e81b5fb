// The surface objects (wrapped NURBS, plane, cylinder, ruled surface, surface of revolution,
// tabulated cylinder, offset surface) and their conversion to NURBS.
#include "Iges/HwNlibObject.h"
#include "Iges/HwStatus.h"

#include <algorithm>
#include <cmath>
#include "geometry/HwNlibObject_local.h"

// ---- HwNlibSurface ----------------------------------------------------------------------------

long HwNlibSurface::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

// The base class refuses what depends on the kind of surface; a derived class that can evaluate
// overrides this.
long HwNlibSurface::Evaluate(double, double, Nu::point&) const { return HwFail(kHwFailure, kUnit); }

// The fallback reports a message but still succeeds, passing the parameters through unchanged.
// Callers therefore cannot tell from the status that no correction took place;
// CanCorrectForNurbsParameterization is the question to ask beforehand.
long HwNlibSurface::CorrectForNurbsParameterization(double u, double v, double& uNurbs, double& vNurbs) {
  iwos_ErrorMessage(1000, kUnit, __LINE__, "Cannot correct NURBS parameterization");
  uNurbs = u;
  vNurbs = v;
  return kHwOk;
}

long HwNlibSurface::MakeNurbs(Nu::stacks*, double, Nu::surface*&) const { return HwFail(kHwFailure, kUnit); }

long HwNlibSurface::BoundInfinite(const Nu::minmaxbox*) { return HwFail(kHwFailure, kUnit); }

// ---- HwNlibSURFACE ----------------------------------------------------------------------------

long HwNlibSURFACE::MakeCopy(HwNlibSurface*& copy) const {
  // The duplicate is made on the same stack as the original, so both depend on that stack staying
  // alive.
  Nu::surface* s = nullptr;
  HW_TRY(kUnit, MakeRawSurface(m_stack, s));
  if (U_surcop(m_nurbs, s, m_stack) != 0) return HwFail(kHwFailure, kUnit);
  copy = new (std::nothrow) HwNlibSURFACE(s, m_stack);
  return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

// Changes the wrapped NURBS in place, with nothing left pending, unlike the offset surface.
long HwNlibSURFACE::Transform(const Nu::rmatrix* matrix) {
  return N_surtra(m_nurbs, matrix) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibSURFACE::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const {
  return U_surpar(m_nurbs, &uStart, &uEnd, &vStart, &vEnd) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibSURFACE::Evaluate(double u, double v, Nu::point& point) const {
  double u0, u1, v0, v1;
  HW_TRY(kUnit, GetParameterRange(u0, u1, v0, v1));
  // The side argument is chosen separately per direction: 2 at or beyond the end of the range, 1
  // elsewhere. At the end parameter there is no span to the right, so the evaluation must come
  // from the left.
  if (N_surevn(m_nurbs, u, v, u >= u1 ? 2 : 1, v >= v1 ? 2 : 1, &point) != 0) return HwFail(kHwFailure, kUnit);
  return kHwOk;
}

// ---- HwNlibPlane ------------------------------------------------------------------------------

long HwNlibPlane::SetPlane(double A, double B, double C, double D) {
  Nu::point auxiliary;
  if (std::fabs(A) > 1e-10) {
    m_origin = {D / A, 0, 0};
    auxiliary = {0, 1, 0};
  } else if (std::fabs(B) > 1e-10) {
    m_origin = {0, D / B, 0};
    auxiliary = {1, 0, 0};
  } else if (std::fabs(C) > 1e-10) {
    m_origin = {0, 0, D / C};
    auxiliary = {1, 0, 0};
  } else {
    return HwFail(kHwFailure, kUnit);
  }
  Nu::point n{A, B, C};
  // Dividing by D is skipped when the plane passes through or very near the origin. The directions
  // below are not normalised: 0, 0, 2, 6 gives origin (0, 0, 3), n = (0, 0, 1/3), m_u = (0, 1/3,
  // 0) and m_v = (-1/9, 0, 0). Code that uses them must not count on unit length.
  if (std::fabs(D) >= 1e-10) n = {A / D, B / D, C / D};
  m_u = Cross(n, auxiliary);
  m_v = Cross(n, m_u);
  // Zero extents stand until BoundInfinite works out real ones from a box.
  m_uExtent = m_vExtent = 0;
  return kHwOk;
}

// Here the directions are made unit vectors, so u and v measure lengths. The members are assigned
// before the check, so after a failure the object holds the refused values; MakeFilled deletes
// such an object.
long HwNlibPlane::SetPlane(const Nu::point& origin, const Nu::point& u, const Nu::point& v, double uExtent,
                           double vExtent) {
  m_origin = origin;
  m_u = u;
  m_v = v;
  m_uExtent = uExtent;
  m_vExtent = vExtent;
  Normalise(m_u);
  Normalise(m_v);
  // Written so that directions that are no numbers fail too.
  if (!(std::fabs(Dot(m_u, m_v)) <= 1e-8)) return HwFail(kHwFailure, kUnit);
  return kHwOk;
}

long HwNlibPlane::MakeCopy(HwNlibSurface*& copy) const {
  return MakeFilled<HwNlibPlane>(copy,
                                 [&](HwNlibPlane& p) { return p.SetPlane(m_origin, m_u, m_v, m_uExtent, m_vExtent); });
}

// TransformDirection returns the stretch along a direction while leaving it normalised, so the
// extent takes over the scale. Under a uniform scaling by 2, a unit direction with extent 10 stays
// a unit direction and the extent becomes 20.
long HwNlibPlane::Transform(const Nu::rmatrix* matrix) {
  if (!matrix) return HwFail(kHwFailure, kUnit);
  A_trapoi(&m_origin, matrix, &m_origin);
  m_uExtent *= TransformDirection(m_u, matrix);
  m_vExtent *= TransformDirection(m_v, matrix);
  return kHwOk;
}

long HwNlibPlane::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const {
  uStart = vStart = 0;
  uEnd = m_uExtent;
  vEnd = m_vExtent;
  return kHwOk;
}

// No range check: BoundInfinite relies on this to evaluate at parameters outside the current
// extents, negative ones included.
long HwNlibPlane::Evaluate(double u, double v, Nu::point& p) const {
  p.x = m_origin.x + u * m_u.x + v * m_v.x;
  p.y = m_origin.y + u * m_u.y + v * m_v.y;
  p.z = m_origin.z + u * m_u.z + v * m_v.z;
  return kHwOk;
}

// ---- HwNlibCylinder ---------------------------------------------------------------------------

long HwNlibCylinder::SetCylinder(const Nu::point& origin, const Nu::point& xAxis, const Nu::point& yAxis,
                                 const Nu::point& axis, double radius, double height) {
  m_origin = origin;
  m_xAxis = xAxis;
  m_yAxis = yAxis;
  m_axis = axis;
  m_radius = radius;
  m_height = height;
  Normalise(m_xAxis);
  Normalise(m_yAxis);
  Normalise(m_axis);
  // The three axes must be mutually perpendicular to within 1e-8 after normalising. The tests are
  // written as negated comparisons so that NaN fails as well.
  if (!(std::fabs(Dot(m_xAxis, m_yAxis)) <= 1e-8) || !(std::fabs(Dot(m_xAxis, m_axis)) <= 1e-8) ||
      !(std::fabs(Dot(m_yAxis, m_axis)) <= 1e-8))
    return HwFail(kHwFailure, kUnit);
  return kHwOk;
}

long HwNlibCylinder::MakeCopy(HwNlibSurface*& copy) const {
  return MakeFilled<HwNlibCylinder>(
      copy, [&](HwNlibCylinder& c) { return c.SetCylinder(m_origin, m_xAxis, m_yAxis, m_axis, m_radius, m_height); });
}

// The radius follows the stretch of the x axis alone, and the factor of the y axis is dropped. The
// cross-section is thus kept a circle, which holds only for transforms that stretch both axes
// equally.
long HwNlibCylinder::Transform(const Nu::rmatrix* matrix) {
  if (!matrix) return HwFail(kHwFailure, kUnit);
  A_trapoi(&m_origin, matrix, &m_origin);
  m_radius *= TransformDirection(m_xAxis, matrix);
  TransformDirection(m_yAxis, matrix);
  m_height *= TransformDirection(m_axis, matrix);
  return kHwOk;
}

long HwNlibCylinder::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const {
  uStart = vStart = 0;
  uEnd = kTwoPi;
  vEnd = m_height;
  return kHwOk;
}

// u is an angle in radians from the x axis towards the y axis, and v a length along the axis from
// the origin. The range is not checked.
long HwNlibCylinder::Evaluate(double u, double v, Nu::point& p) const {
  const double c = m_radius * std::cos(u), s = m_radius * std::sin(u);
  p.x = m_origin.x + c * m_xAxis.x + s * m_yAxis.x + v * m_axis.x;
  p.y = m_origin.y + c * m_xAxis.y + s * m_yAxis.y + v * m_axis.y;
  p.z = m_origin.z + c * m_xAxis.z + s * m_yAxis.z + v * m_axis.z;
  return kHwOk;
}

// ---- HwNlibRuledSurface -----------------------------------------------------------------------

HwNlibRuledSurface::~HwNlibRuledSurface() {
  delete m_first;
  delete m_second;
}

// Both rails are copied before the old ones are deleted, so a failure leaves the surface as it
// was, and passing in the surface's own rails works too. With direction 1 the second rail is
// stored reversed; the direction itself is not kept.
long HwNlibRuledSurface::Create(const HwNlibCurve* first, const HwNlibCurve* second, unsigned form,
                                unsigned direction) {
  if (!first || !second) return HwFail(kHwFailure, kUnit);
  HwNlibCurve* a = nullptr;
  HwNlibCurve* b = nullptr;
  HW_TRY(kUnit, first->MakeCopy(a));
  long status = direction == 1 ? second->MakeReversedCopy(b) : second->MakeCopy(b);
  if (status != kHwOk) {
    delete a;
    return HwFail(status, kUnit);
  }
  delete m_first;
  delete m_second;
  m_first = a;
  m_second = b;
  m_form = form;
  return kHwOk;
}

// Direction 0 is passed because the stored second rail has already been reversed where necessary;
// repeating a 1 would turn it back.
long HwNlibRuledSurface::MakeCopy(HwNlibSurface*& copy) const {
  return MakeFilled<HwNlibRuledSurface>(copy,
                                        [&](HwNlibRuledSurface& r) { return r.Create(m_first, m_second, m_form, 0); });
}

long HwNlibRuledSurface::Transform(const Nu::rmatrix* matrix) {
  if (!m_first || !m_second) return HwFail(kHwFailure, kUnit);
  HW_TRY(kUnit, m_first->Transform(matrix));
  HW_TRY(kUnit, m_second->Transform(matrix));
  return kHwOk;
}

long HwNlibRuledSurface::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const {
  uStart = vStart = 0;
  uEnd = vEnd = 1;
  return kHwOk;
}

// Evaluate runs along the rails in their own parameters, which fits form 1 only. Form 0 is
// converted with the arc-length mode, and the same u would then mean different points.
bool HwNlibRuledSurface::CanEvaluate() const {
  return m_form == 1 && m_first && m_second && m_first->CanEvaluate() && m_second->CanEvaluate();
}

long HwNlibRuledSurface::Evaluate(double u, double v, Nu::point& p) const {
  if (!m_first || !m_second) return HwFail(kHwFailure, kUnit);
  double a0, a1, b0, b1;
  HW_TRY(kUnit, m_first->GetParameterRange(a0, a1));
  HW_TRY(kUnit, m_second->GetParameterRange(b0, b1));
  Nu::point p1, p2;
  // u from 0 to 1 is stretched linearly over each rail's own range: with a rail running from 2 to
  // 6, u = 0.25 evaluates it at 3. v then blends the two points, 0 giving the first rail and 1 the
  // second.
  HW_TRY(kUnit, m_first->Evaluate(a0 + (a1 - a0) * u, p1));
  HW_TRY(kUnit, m_second->Evaluate(b0 + (b1 - b0) * u, p2));
  p.x = (1 - v) * p1.x + v * p2.x;
  p.y = (1 - v) * p1.y + v * p2.y;
  p.z = (1 - v) * p1.z + v * p2.z;
  return kHwOk;
}

// The surface's NURBS is ruled between the rails' NURBS; its parameters are the surface's own only
// when both rails convert to polynomial curves in the ruling's parameterisation.
bool HwNlibRuledSurface::NurbsParameterizationCorrect() const {
  if (!m_first || !m_second) return false;
  // The answer needs a trial conversion of both rails, so this is not a cheap query. The curves go
  // on a local stack, and the mode must match the one MakeNurbs picks for the same form.
  HwNlibStack local;
  const HwNlibCurveNurbsMode mode = m_form == 0 ? HwNlibNurbsArcLength : HwNlibNurbsPolynomial;
  Nu::curve* a = nullptr;
  Nu::curve* b = nullptr;
  return m_first->MakeSingleNurbs(local, mode, 0.001, a) == kHwOk &&
         m_second->MakeSingleNurbs(local, mode, 0.001, b) == kHwOk && !U_iscurr(a) && !U_iscurr(b);
}

// ---- HwNlibSurfaceOfRevolution ----------------------------------------------------------------

HwNlibSurfaceOfRevolution::~HwNlibSurfaceOfRevolution() {
  delete m_axis;
  delete m_generatrix;
  // The corrector is created on demand in CorrectForNurbsParameterization and may still be null
  // here, which delete accepts.
  delete m_corrector;
}

long HwNlibSurfaceOfRevolution::Create(const HwNlibCurve* axis, const HwNlibCurve* generatrix, double startAngle,
                                       double endAngle) {
  if (!axis || !generatrix) return HwFail(kHwFailure, kUnit);
  HwNlibCurve* a = nullptr;
  HwNlibCurve* g = nullptr;
  HW_TRY(kUnit, axis->MakeCopy(a));
  long status = generatrix->MakeCopy(g);
  if (status != kHwOk) {
    delete a;
    return HwFail(status, kUnit);
  }
  // The new copies exist by now, so the old state can go. The corrector was built from the old
  // angles and must go with them; it is built again at the next correction.
  delete m_axis;
  delete m_generatrix;
  delete m_corrector;
  m_corrector = nullptr;
  m_axis = a;
  m_generatrix = g;
  m_startAngle = startAngle;
  m_endAngle = endAngle;
  return kHwOk;
}

// The corrector is not copied; the new surface makes its own when first needed.
long HwNlibSurfaceOfRevolution::MakeCopy(HwNlibSurface*& copy) const {
  return MakeFilled<HwNlibSurfaceOfRevolution>(
      copy, [&](HwNlibSurfaceOfRevolution& s) { return s.Create(m_axis, m_generatrix, m_startAngle, m_endAngle); });
}

// Only the axis and the generatrix move. The angles stay, and with them the corrector, which
// depends on nothing else.
long HwNlibSurfaceOfRevolution::Transform(const Nu::rmatrix* matrix) {
  if (!m_axis || !m_generatrix) return HwFail(kHwFailure, kUnit);
  HW_TRY(kUnit, m_axis->Transform(matrix));
  HW_TRY(kUnit, m_generatrix->Transform(matrix));
  return kHwOk;
}

// u runs along the generatrix in that curve's own parameter, v is the angle in radians. MakeNurbs
// works in degrees, which CorrectForNurbsParameterization accounts for.
long HwNlibSurfaceOfRevolution::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const {
  if (!m_generatrix) return HwFail(kHwFailure, kUnit);
  HW_TRY(kUnit, m_generatrix->GetParameterRange(uStart, uEnd));
  vStart = m_startAngle;
  vEnd = m_endAngle;
  return kHwOk;
}

// The angle can be corrected by the sector corrector whatever the generatrix is, so only the u
// direction decides.
bool HwNlibSurfaceOfRevolution::CanCorrectForNurbsParameterization() const {
  return m_generatrix &&
         (m_generatrix->NurbsParameterizationCorrect() || m_generatrix->CanCorrectForNurbsParameterization());
}

// ---- HwNlibTabulatedCylinder ------------------------------------------------------------------

HwNlibTabulatedCylinder::~HwNlibTabulatedCylinder() { delete m_directrix; }

// The copy is taken before the old directrix is deleted, so a failed call changes nothing and the
// surface's own directrix may be passed in.
long HwNlibTabulatedCylinder::Create(const HwNlibCurve* directrix, const Nu::point& terminate) {
  if (!directrix) return HwFail(kHwFailure, kUnit);
  HwNlibCurve* d = nullptr;
  HW_TRY(kUnit, directrix->MakeCopy(d));
  delete m_directrix;
  m_directrix = d;
  m_terminate = terminate;
  return kHwOk;
}

long HwNlibTabulatedCylinder::MakeCopy(HwNlibSurface*& copy) const {
  return MakeFilled<HwNlibTabulatedCylinder>(
      copy, [&](HwNlibTabulatedCylinder& t) { return t.Create(m_directrix, m_terminate); });
}

long HwNlibTabulatedCylinder::Transform(const Nu::rmatrix* matrix) {
  if (!m_directrix || !matrix) return HwFail(kHwFailure, kUnit);
  HW_TRY(kUnit, m_directrix->Transform(matrix));
  // The terminate value is a position, not a direction, so it is mapped as a point, translation
  // included, together with the directrix.
  A_trapoi(&m_terminate, matrix, &m_terminate);
  return kHwOk;
}

// Both parameters run from 0 to 1 whatever the directrix's range; the correction converts between
// the two.
long HwNlibTabulatedCylinder::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const {
  uStart = vStart = 0;
  uEnd = vEnd = 1;
  return kHwOk;
}

// v is linear along the straight generators, so the directrix alone decides.
bool HwNlibTabulatedCylinder::NurbsParameterizationCorrect() const {
  return m_directrix && m_directrix->NurbsParameterizationCorrect();
}

bool HwNlibTabulatedCylinder::CanCorrectForNurbsParameterization() const {
  return m_directrix && m_directrix->CanCorrectForNurbsParameterization();
}

// ---- HwNlibOffsetSurface ----------------------------------------------------------------------

HwNlibOffsetSurface::~HwNlibOffsetSurface() { delete m_base; }

// The base is copied, so later changes to the caller's surface do not reach this one.
long HwNlibOffsetSurface::Create(const HwNlibSurface* base, double nx, double ny, double nz, double distance) {
  if (!base) return HwFail(kHwFailure, kUnit);
  HwNlibSurface* b = nullptr;
  HW_TRY(kUnit, base->MakeCopy(b));
  delete m_base;
  m_base = b;
  m_indicator[0] = nx;
  m_indicator[1] = ny;
  m_indicator[2] = nz;
  m_distance = distance;
  return kHwOk;
}

long HwNlibOffsetSurface::MakeCopy(HwNlibSurface*& copy) const {
  return MakeFilled<HwNlibOffsetSurface>(copy, [&](HwNlibOffsetSurface& s) {
    HW_TRY(kUnit, s.Create(m_base, m_indicator[0], m_indicator[1], m_indicator[2], m_distance));
    // The base has been copied untransformed, so the waiting matrix must be handed over too, or
    // the copy would sit in the original's old place.
    return m_hasPending ? s.Transform(&m_pending) : 1000L;
  });
}

// The matrix is only remembered. The offset distance is measured on the untransformed base, so
// moving the base at once would change the result under scaling.
long HwNlibOffsetSurface::Transform(const Nu::rmatrix* matrix) {
  return AccumulatePending(m_hasPending, m_pending, matrix);
}

long HwNlibOffsetSurface::GetParameterRange(double& uStart, double& uEnd, double& vStart, double& vEnd) const {
  if (!m_base) return HwFail(kHwFailure, kUnit);
  return m_base->GetParameterRange(uStart, uEnd, vStart, vEnd);
}

// ---- Surfaces to NURBS ------------------------------------------------------------------------

namespace {
constexpr double kSurfDegrees = 57.29577951308232;

// The eight corners of a box.
void SurfBoxCorners(const Nu::minmaxbox& b, Nu::point (&corners)[8]) {
  // The bits of i choose the maximum for x, y and z: i = 5 is binary 101 and gives xmax, ymin,
  // zmax.
  for (int i = 0; i < 8; ++i) corners[i] = {i & 1 ? b.xmax : b.xmin, i & 2 ? b.ymax : b.ymin, i & 4 ? b.zmax : b.zmin};
}

// The distance of q from the line through a and b; false when a and b coincide.
bool SurfDistanceFromLine(const Nu::point& q, const Nu::point& a, const Nu::point& b, double& distance) {
  const Nu::point d{b.x - a.x, b.y - a.y, b.z - a.z};
  const double l = Length(d);
  // Phrased so that a NaN length is refused together with a vanishing one, before it is divided
  // by.
  if (!(l > 1e-300)) return false;
  const Nu::point w{q.x - a.x, q.y - a.y, q.z - a.z};
  // The cross product is the area spanned by line and offset, so dividing by the base gives the
  // height: a = (0,0,0), b = (4,0,0), q = (1,3,0) gives 12 / 4 = 3.
  distance = Length(Cross(d, w)) / l;
  return std::isfinite(distance);
}

// Solves w = u U + v V from two coordinate equations (U's components a1, a2, V's b1, b2).
bool SurfSolvePair(double a1, double b1, double a2, double b2, double w1, double w2, double& u, double& v) {
  // Components below 1e-10 count as zero, and the branches below pick an order of solving that
  // does not divide by one of them.
  const auto small = [](double x) { return std::fabs(x) < 1e-10; };
  if (!small(a1) && !small(b1) && !small(a2) && !small(b2)) {
    // General case, eliminating u. For u + v = 3 and u - v = 1, den is 1 + 1 = 2, v = (3 - 1) / 2
    // = 1 and u = (3 - 1) / 1 = 2. A tiny den means the two directions are parallel in this
    // projection.
    const double den = b1 - a1 * b2 / a2;
    if (small(den)) return false;
    v = (w1 - a1 * w2 / a2) / den;
    u = (w1 - b1 * v) / a1;
  } else if (!small(a1) && !small(b1) && !small(a2) && small(b2)) {
    u = w2 / a2;
    v = (w1 - a1 * u) / b1;
  } else if (!small(a1) && !small(b1) && small(a2) && !small(b2)) {
    v = w2 / b2;
    u = (w1 - b1 * v) / a1;
  } else if (!small(a1) && small(b1) && !small(b2)) {
    u = w1 / a1;
    v = (w2 - a2 * u) / b2;
  } else if (small(a1) && !small(b1) && !small(a2)) {
    v = w1 / b1;
    u = (w2 - b2 * v) / a2;
  } else {
    // What remains has a zero row, a zero column or no usable pivot, so these two coordinates
    // cannot settle u and v; the caller may try another pair.
    return false;
  }
  return std::isfinite(u) && std::isfinite(v);
}

// A cartesian point of a surface's control net.
Nu::point SurfNetPoint(const Nu::surface* s, long i, long j) {
  Nu::point p;
  A_euclid(&s->net->Pw[i][j], &p);
  return p;
}

// The bytes the approximation of an offset would take: per Bezier patch (a span between distinct
// knots in both directions) the number of pieces needed to follow its bending within the tolerance,
// summed over the largest of each row and column. A flat net needs no estimate.
long SurfOffsetWorkEstimate(const Nu::surface* s, short p, short q, double tolerance, double& bytes) {
  bytes = 0;
  const long n = s->net->n, m = s->net->m;
  {
    // Flat: every control point within the tolerance of the plane of the net's corners.
    const Nu::point o = SurfNetPoint(s, 0, 0), a = SurfNetPoint(s, n, 0), b = SurfNetPoint(s, 0, m);
    Nu::point normal = Cross({a.x - o.x, a.y - o.y, a.z - o.z}, {b.x - o.x, b.y - o.y, b.z - o.z});
    const double l = Length(normal);
    // Corners that coincide or lie on one line span no plane, so such a net is not treated as flat
    // and goes on to the estimate.
    bool flat = l > 1e-300;
    if (flat) {
      normal = {normal.x / l, normal.y / l, normal.z / l};
      for (long i = 0; i <= n && flat; ++i)
        for (long j = 0; j <= m && flat; ++j) {
          const Nu::point c = SurfNetPoint(s, i, j);
          flat = std::fabs(Dot({c.x - o.x, c.y - o.y, c.z - o.z}, normal)) <= tolerance;
        }
    }
    // bytes is still 0 here, so a flat surface passes the memory limit whatever the tolerance.
    if (flat) return kHwOk;
  }
  // A tolerance of zero, below zero or NaN would spoil the power below, so the estimate is left at
  // 0.
  if (!(tolerance > 0)) return kHwOk;
  // A smaller tolerance multiplies the pieces by f: for 0.001 and exponent 0.34, f is 1000^0.34,
  // about 10.47. MakeNurbs has already raised p and q to at least 2 and so gets this exponent.
  const double exponent = (p == 1 || q == 1) ? 0.5 : 0.34;
  const double f = std::pow(1 / tolerance, exponent);
  // The spans between distinct knots.
  HwStdVector<long> uSpans, vSpans;
  // Repeated knots enclose no surface and are skipped. With degree 2 and knots 0 0 0 0.5 1 1 1, n
  // is 3 and the spans kept start at indices 2 and 3.
  for (long i = s->p; i <= n; ++i)
    if (s->knu->U[i + 1] > s->knu->U[i]) uSpans.push_back(i);
  for (long j = s->q; j <= m; ++j)
    if (s->knv->U[j + 1] > s->knv->U[j]) vSpans.push_back(j);
  HW_TRY(kUnit, uSpans.IsOkay());
  HW_TRY(kUnit, vSpans.IsOkay());
  const unsigned r = uSpans.size(), c = vSpans.size();
  // No span in one direction means the knot vector covers no range at all.
  if (!r || !c) return HwFail(kHwFailure, kUnit);
  HwStdVector<double> rowMax, columnMax;
  rowMax.resize(r);
  columnMax.resize(c);
  HW_TRY(kUnit, rowMax.IsOkay());
  HW_TRY(kUnit, columnMax.IsOkay());
  bytes = 4.0 * r * c + 4.0 * r + 4.0 * c;
  const short sp = s->p, sq = s->q;
  for (unsigned a = 0; a < r; ++a)
    for (unsigned b = 0; b < c; ++b) {
      // Second differences of the control points acting on the patch, on a unit patch.
      const long i0 = uSpans[a] - sp, j0 = vSpans[b] - sq;
      double b1 = 0, b2 = 0, b3 = 0;
      for (long i = i0; i <= uSpans[a]; ++i)
        for (long j = j0; j <= vSpans[b]; ++j) {
          const Nu::point P = SurfNetPoint(s, i, j);
          // The second difference along u needs two more rows of the same patch; the tests keep
          // the indices within the control points that act on this span.
          if (i + 2 <= uSpans[a]) {
            const Nu::point P1 = SurfNetPoint(s, i + 1, j), P2 = SurfNetPoint(s, i + 2, j);
            b1 = std::max(b1, Length({P2.x - 2 * P1.x + P.x, P2.y - 2 * P1.y + P.y, P2.z - 2 * P1.z + P.z}));
          }
          if (j + 2 <= vSpans[b]) {
            const Nu::point P1 = SurfNetPoint(s, i, j + 1), P2 = SurfNetPoint(s, i, j + 2);
            b3 = std::max(b3, Length({P2.x - 2 * P1.x + P.x, P2.y - 2 * P1.y + P.y, P2.z - 2 * P1.z + P.z}));
          }
          if (i + 1 <= uSpans[a] && j + 1 <= vSpans[b]) {
            const Nu::point A = SurfNetPoint(s, i + 1, j), B = SurfNetPoint(s, i, j + 1),
                            C = SurfNetPoint(s, i + 1, j + 1);
            // The mixed difference measures twist. It is zero for a parallelogram of control
            // points, however steep.
            b2 = std::max(b2, Length({C.x - A.x - B.x + P.x, C.y - A.y - B.y + P.y, C.z - A.z - B.z + P.z}));
          }
        }
      // The factors of the degrees turn control point differences into bounds on the second
      // derivatives. For degree 1 the factor is 0, as a straight direction does not bend.
      b1 *= double(sp) * (sp - 1);
      b3 *= double(sq) * (sq - 1);
      b2 *= double(sp) * sq;
      // The usual bound for the error of a bilinear patch: one eighth of each pure second
      // derivative and one quarter of the mixed one.
      const double H = (b1 + b3) / 8 + b2 / 4;
      double K = std::sqrt(H);
      // Lower limit on the pieces for a patch that hardly bends. With p = q = 2 it is 4, and at
      // tolerance 0.001 the count becomes ceil(4 x 10.47) = 42.
      if (K < 2.0 * std::max(p, q)) K = 2.0 * std::max(p, q);
      const double count = std::trunc(std::ceil(K * f));
      // A division in one direction runs across the whole surface, so the most demanding patch
      // sets the count for its entire row and column.
      rowMax[a] = std::max(rowMax[a], count);
      columnMax[b] = std::max(columnMax[b], count);
    }
  double sum = 0;
  for (double x : rowMax) sum += x;
  for (double x : columnMax) sum += x;
  // For one patch with a count of 42, the fixed part is 4 + 4 + 4 = 12 and the sum 84, giving 12 +
  // 672 + 16 = 700.
  bytes += 8 * sum + 16;
  return kHwOk;
}

// Context of the point function that maps a parameter-space curve into a NURBS's parameters.
struct SurfTrimCorrection {
  HwNlibSurface* surface;
  const Nu::curve* uv;
  double end;
};

// Evaluates the uv curve at t and sends the point through the surface's correction, using x as u
// and y as v. A nonzero return signals failure to the approximation that calls it. At the end
// parameter side 2 is used, for the same reason as in HwNlibSURFACE::Evaluate.
short SurfCorrectedPoint(void* data, double t, Nu::point* out) {
  const SurfTrimCorrection& k = *static_cast<const SurfTrimCorrection*>(data);
  Nu::point p;
  if (N_curevn(k.uv, t, t >= k.end ? 2 : 1, &p) != 0) return 1;
  double u = 0, v = 0;
  if (k.surface->CorrectForNurbsParameterization(p.x, p.y, u, v) != kHwOk) return 1;
  *out = {u, v, 0};
  return 0;
}
}  // namespace

// Hands out a copy on the caller's stack and not the wrapped surface itself, so the caller may
// transform it without changing this object. Nothing is approximated, so the tolerance is not
// needed.
long HwNlibSURFACE::MakeNurbs(Nu::stacks* stack, double, Nu::surface*& nurbs) const {
  Nu::surface* s = nullptr;
  HW_TRY(kUnit, MakeRawSurface(stack, s));
  if (U_surcop(m_nurbs, s, stack) != 0) return HwFail(kHwFailure, kUnit);
  nurbs = s;
  return kHwOk;
}

long HwNlibPlane::ProjectToPlane(const Nu::point& p, double& u, double& v) const {
  // The foot along the unit normal: the directions of a plane made from IGES coefficients are not
  // of unit length.
  Nu::point n = Cross(m_u, m_v);
  Normalise(n);
  const double d = Dot({m_origin.x - p.x, m_origin.y - p.y, m_origin.z - p.z}, n);
  const Nu::point q{p.x + d * n.x, p.y + d * n.y, p.z + d * n.z};
  const Nu::point w{q.x - m_origin.x, q.y - m_origin.y, q.z - m_origin.z};
  // Three equations hold for two unknowns, and a pair of coordinates fails when the plane is seen
  // edge-on in it. For directions (1,0,0) and (0,0,1), x and y cannot give v, but x and z can, so
  // the pairs are tried in turn.
  if (SurfSolvePair(m_u.x, m_v.x, m_u.y, m_v.y, w.x, w.y, u, v) ||
      SurfSolvePair(m_u.x, m_v.x, m_u.z, m_v.z, w.x, w.z, u, v) ||
      SurfSolvePair(m_u.y, m_v.y, m_u.z, m_v.z, w.y, w.z, u, v))
    return kHwOk;
  return HwFail(kHwFailure, kUnit);
}

long HwNlibPlane::BoundInfinite(const Nu::minmaxbox* box) {
  if (!box) return HwFail(kHwFailure, kUnit);
  // Starting values far outside any usual parameter, so that the first corner replaces them.
  double u0 = 1e50, u1 = -1e50, v0 = 1e50, v1 = -1e50;
  Nu::point corners[8];
  SurfBoxCorners(*box, corners);
  for (const Nu::point& c : corners) {
    double u = 0, v = 0;
    HW_TRY(kUnit, ProjectToPlane(c, u, v));
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
  }
  Nu::point origin;
  // The new origin must be computed with the old one still in place. Parameters shift as a result:
  // if the box spans u from -5 to 15, the extent is 20 and the point formerly at u = 3 is now at u
  // = 8.
  HW_TRY(kUnit, Evaluate(u0, v0, origin));
  m_origin = origin;
  m_uExtent = u1 - u0;
  m_vExtent = v1 - v0;
  return kHwOk;
}

long HwNlibPlane::MakeNurbs(Nu::stacks* stack, double, Nu::surface*& nurbs) const {
  // Without extents there is nothing to build; the separate status lets a caller bound the plane
  // with BoundInfinite and try again.
  if (IsInfinite()) return HwFail(kHwInfiniteSurface, kUnit);
  // Degree 1 both ways with two by two control points, hence four knots in each direction.
  Nu::surface* s = S_getsur(1, 1, 1, 1, 3, 3, stack);
  if (!s) return HwFail(kHwOutOfMemory, kUnit);
  const double U = m_uExtent, V = m_vExtent;
  // Knots running to the extents and not to 1 make the NURBS parameters equal the plane's own, so
  // no correction is needed between the two.
  const double ku[4] = {0, 0, U, U}, kv[4] = {0, 0, V, V};
  for (int i = 0; i < 4; ++i) {
    s->knu->U[i] = ku[i];
    s->knv->U[i] = kv[i];
  }
  const double at[2][2][2] = {{{0, 0}, {0, V}}, {{U, 0}, {U, V}}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      Nu::point p;
      Evaluate(at[i][j][0], at[i][j][1], p);
      s->net->Pw[i][j] = {p.x, p.y, p.z, 1};
    }
  nurbs = s;
  return kHwOk;
}

// The height is the component along the unit axis. Removing it puts the point in the cross-section
// through the origin, where a frame change reduces the angle to atan2, between -pi and pi. The
// radius plays no part, so points off the cylinder work as well; with standard axes at the origin,
// (0, 5, 7) gives height 7 and angle pi/2.
long HwNlibCylinder::ProjectToCylinder(const Nu::point& p, double& angle, double& height) const {
  height = Dot({p.x - m_origin.x, p.y - m_origin.y, p.z - m_origin.z}, m_axis);
  const Nu::point q{p.x - height * m_axis.x, p.y - height * m_axis.y, p.z - height * m_axis.z};
  HwNlibStack local;
  Nu::rmatrix* frame = nullptr;
  HW_TRY(kUnit, MakeRawTransform(local, frame));
  const Nu::point o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  if (G_traort(&m_origin, &m_xAxis, &m_yAxis, &m_axis, &o, &x, &y, &z, frame) != 0) return HwFail(kHwFailure, kUnit);
  Nu::point r;
  A_trapoi(&q, frame, &r);
  angle = std::atan2(r.y, r.x);
  return std::isfinite(angle) && std::isfinite(height) ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibCylinder::BoundInfinite(const Nu::minmaxbox* box) {
  if (!box) return HwFail(kHwFailure, kUnit);
  double h0 = 1e50, h1 = -1e50;
  Nu::point corners[8];
  SurfBoxCorners(*box, corners);
  for (const Nu::point& c : corners) {
    double angle = 0, h = 0;
    HW_TRY(kUnit, ProjectToCylinder(c, angle, h));
    h0 = std::min(h0, h);
    h1 = std::max(h1, h);
  }
  // MakeNurbs extends the cylinder by the height to both sides of the origin, so the larger
  // distance covers the box. Corner heights from -3 to 8 give 8, and a surface from -8 to 8. The
  // angles are not needed, as the full turn is kept.
  m_height = std::max(std::fabs(h0), std::fabs(h1));
  return kHwOk;
}

long HwNlibCylinder::MakeNurbs(Nu::stacks* stack, double, Nu::surface*& nurbs) const {
  if (IsInfinite()) return HwFail(kHwInfiniteSurface, kUnit);
  // The surface starts one height below the origin and is two heights long.
  const Nu::point base{m_origin.x - m_height * m_axis.x, m_origin.y - m_height * m_axis.y,
                       m_origin.z - m_height * m_axis.z};
  Nu::surface* s = nullptr;
  HW_TRY(kUnit, MakeRawSurface(stack, s));
  // The angles 180 to 540 make a full turn whose seam lies opposite the x axis, which is also
  // where the angle from ProjectToCylinder jumps between -pi and pi.
  if (N_cmsccp(&base, &m_xAxis, &m_yAxis, m_radius, m_radius, 180, 540, 2 * m_height, 2, 1, s, stack) != 0)
    return HwFail(kHwFailure, kUnit);
  nurbs = s;
  return kHwOk;
}

long HwNlibRuledSurface::MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const {
  if (!m_first || !m_second) return HwFail(kHwFailure, kUnit);
  HwNlibStack local;
  // Form 0 pairs points of the two rails at equal arc length, other forms at equal parameter, so
  // both rails must be converted in the same mode.
  const HwNlibCurveNurbsMode mode = m_form == 0 ? HwNlibNurbsArcLength : HwNlibNurbsPolynomial;
  Nu::curve* a = nullptr;
  Nu::curve* b = nullptr;
  HW_TRY(kUnit, m_first->MakeSingleNurbs(local, mode, tolerance, a));
  HW_TRY(kUnit, m_second->MakeSingleNurbs(local, mode, tolerance, b));
  Nu::surface* s = nullptr;
  // The rails' curves live on the local stack; only the finished surface goes on the caller's,
  // where it outlasts this call.
  HW_TRY(kUnit, MakeRawSurface(stack, s));
  if (N_igs118(a, b, s, stack) != 0) return HwFail(kHwFailure, kUnit);
  nurbs = s;
  return kHwOk;
}

long HwNlibSurfaceOfRevolution::MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const {
  if (!m_axis || !m_generatrix) return HwFail(kHwFailure, kUnit);
  Nu::point a0, a1;
  // Only the end points of the axis curve are used, as a line; their order fixes the sense of
  // rotation.
  HW_TRY(kUnit, m_axis->GetEndPoints(a0, a1));
  HwNlibStack local;
  Nu::curve* g = nullptr;
  HW_TRY(kUnit, m_generatrix->MakeSingleNurbs(local, HwNlibNurbsExact, tolerance, g));
  Nu::surface* s = nullptr;
  HW_TRY(kUnit, MakeRawSurface(stack, s));
  // The stored angles are radians and are converted to degrees here, which makes the angular
  // parameter of the NURBS run in degrees too.
  if (N_igs120(&a0, &a1, g, m_startAngle * kSurfDegrees, m_endAngle * kSurfDegrees, s, stack) != 0)
    return HwFail(kHwFailure, kUnit);
  nurbs = s;
  return kHwOk;
}

// Corrects u through the generatrix and v through the circle, independently of each other. A
// rational circle does not run evenly with the angle, so v is first placed in a sector and then
// corrected within it.
long HwNlibSurfaceOfRevolution::CorrectForNurbsParameterization(double u, double v, double& uNurbs, double& vNurbs) {
  if (!m_generatrix) return HwFail(kHwFailure, kUnit);
  uNurbs = u;
  if (!m_generatrix->NurbsParameterizationCorrect())
    HW_TRY(kUnit, m_generatrix->CorrectForNurbsParameterization(u, uNurbs));
  if (!m_corrector) {
    // Built once and then kept, since it depends only on the two angles. This is why the method is
    // not const.
    m_corrector = new (std::nothrow) HwNurbsCircleParameterizationCorrector(m_startAngle, m_endAngle);
    if (!m_corrector) return HwFail(kHwOutOfMemory, kUnit);
  }
  HW_TRY(kUnit, m_corrector->IsOkay());
  unsigned sector = 0;
  double local = 0, tau = 0;
  HW_TRY(kUnit, m_corrector->FindSectorAndParameter(v, sector, local));
  HW_TRY(kUnit, m_corrector->CorrectForNurbsParameterization(local, tau));
  const double start = m_startAngle * kSurfDegrees, end = m_endAngle * kSurfDegrees;
  const double step = (end - start) / m_corrector->GetNumberSectors();
  // The sectors divide the sweep evenly in degrees. For a full turn from 0 with four sectors, step
  // is 90, and sector 1 with tau 0.5 gives 135.
  vNurbs = start + step * sector + step * tau;
  return kHwOk;
}

long HwNlibTabulatedCylinder::MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const {
  if (!m_directrix) return HwFail(kHwFailure, kUnit);
  HwNlibStack local;
  Nu::curve* d = nullptr;
  // The exact mode keeps the directrix's shape, which may yield a parameterisation other than its
  // own; CorrectForNurbsParameterization makes up for that.
  HW_TRY(kUnit, m_directrix->MakeSingleNurbs(local, HwNlibNurbsExact, tolerance, d));
  Nu::surface* s = nullptr;
  HW_TRY(kUnit, MakeRawSurface(stack, s));
  if (N_igs122(d, &m_terminate, s, stack) != 0) return HwFail(kHwFailure, kUnit);
  nurbs = s;
  return kHwOk;
}

long HwNlibTabulatedCylinder::CorrectForNurbsParameterization(double u, double v, double& uNurbs, double& vNurbs) {
  if (!m_directrix) return HwFail(kHwFailure, kUnit);
  double a = 0, b = 0;
  HW_TRY(kUnit, m_directrix->GetParameterRange(a, b));
  // An empty, reversed or NaN range is refused, as its length is the divisor below.
  if (!(b > a)) return HwFail(kHwFailure, kUnit);
  double t = a + (b - a) * u;
  if (!m_directrix->NurbsParameterizationCorrect())
    HW_TRY(kUnit, m_directrix->CorrectForNurbsParameterization(a + (b - a) * u, t));
  // The correction works in the directrix's own range and the result is brought back to 0..1. With
  // a range of 2 to 6, u = 0.25 becomes 3; if that is corrected to 3.2, uNurbs is 0.3.
  uNurbs = (t - a) / (b - a);
  vNurbs = v;
  return kHwOk;
}

long HwNlibOffsetSurface::MakeNurbs(Nu::stacks* stack, double tolerance, Nu::surface*& nurbs) const {
  if (!m_base) return HwFail(kHwFailure, kUnit);
  HwNlibStack local;
  Nu::surface* base = nullptr;
  HW_TRY(kUnit, m_base->MakeNurbs(local, tolerance, base));
  short p = 0, q = 0;
  if (U_surdeg(base, &p, &q) != 0) return HwFail(kHwFailure, kUnit);
  // The offset of a ruled or bilinear base is in general curved, so the approximation gets at
  // least degree 2 in each direction.
  p = std::max<short>(p, 2);
  q = std::max<short>(q, 2);
  double bytes = 0;
  // The estimate runs before any of the approximation's memory is taken, so a surface that would
  // need too much is refused early with its own status.
  HW_TRY(kUnit, SurfOffsetWorkEstimate(base, p, q, tolerance, bytes));
  if (bytes >= 32000001) return HwFail(kHwExcessiveMemory, kUnit);
  Nu::surface* s = nullptr;
  HW_TRY(kUnit, MakeRawSurface(stack, s));
  if (N_apposs(base, m_distance, p, q, tolerance, s, stack) != 0) return HwFail(kHwFailure, kUnit);
  // The offset is made first and moved afterwards, so the distance scales along with the shape:
  // distance 1 under a scaling by 2 ends up as 2.
  if (m_hasPending && N_surtra(s, &m_pending) != 0) return HwFail(kHwFailure, kUnit);
  nurbs = s;
  return kHwOk;
}

// True when the curve is, within the tolerance, a straight line of constant u or constant v.
// Testing the control points is enough, as a curve with positive weights stays within their hull.
// A missing curve or polygon counts as not iso.
bool HwTestForIsoCurve(const Nu::curve* curve, double tolerance) {
  const cpolygon* polygon = curve ? U_curpol(curve) : nullptr;
  if (!polygon || polygon->n < 1) return false;
  const long n = polygon->n;
  Nu::point q0, qn;
  A_euclid(&polygon->Pw[0], &q0);
  A_euclid(&polygon->Pw[n], &qn);
  // Refused only if both coordinates change: from (0, 0) to (5, 1) at tolerance 0.01 is slanted,
  // from (0, 0) to (5, 0) is not.
  if (std::fabs(q0.x - qn.x) > tolerance && std::fabs(q0.y - qn.y) > tolerance) return false;
  for (long i = 1; i < n; ++i) {
    Nu::point q;
    A_euclid(&polygon->Pw[i], &q);
    double d = 0;
    // If the ends coincide there is no line to measure from, so a closed curve with inner control
    // points is refused here.
    if (!SurfDistanceFromLine(q, q0, qn, d) || d < 0 || d > tolerance) return false;
  }
  return true;
}

// Replaces t by the first knot within 1e-12 of it, so that later comparisons with the knot are
// exact. The limit is absolute, not relative to the knots' range; without a near knot t stays as
// it is.
void HwAdjustIfNearKnot(unsigned count, double* knots, double& t) {
  for (unsigned i = 0; i < count; ++i)
    if (std::fabs(knots[i] - t) <= 1e-12) {
      t = knots[i];
      return;
    }
}

// Measures the exact NURBS form of the curve, so curve types need no box code of their own. The
// temporary curve goes on the local stack.
long CalculateMinMaxBox(const HwNlibCurve* curve, Nu::minmaxbox& box) {
  if (!curve) return HwFail(kHwFailure, kUnit);
  HwNlibStack local;
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, curve->MakeSingleNurbs(local, HwNlibNurbsExact, 1e-12, c));
  return N_curbox(c, &box) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long CorrectForNurbsParameterization(const HwNlibSurface* surface, const Nu::curve* uvCurve, double tolerance,
                                     Nu::stacks* stack, Nu::curve*& result) {
  if (!surface || !uvCurve) return HwFail(kHwFailure, kUnit);
  // The correction of a surface builds its sector corrector on first use and changes nothing else.
  HwNlibSurface* s = const_cast<HwNlibSurface*>(surface);
  double t0 = 0, t1 = 0;
  if (U_curpar(uvCurve, &t0, &t1) != 0) return HwFail(kHwFailure, kUnit);
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(stack, c));
  // u and v are corrected independently, so a line of constant u or v maps to another such line
  // and its two corrected ends describe it fully. Other curves bend under the correction and have
  // to be approximated.
  if (HwTestForIsoCurve(uvCurve, tolerance)) {
    Nu::point a, b;
    if (N_curevn(uvCurve, t0, 1, &a) != 0 || N_curevn(uvCurve, t1, 2, &b) != 0) return HwFail(kHwFailure, kUnit);
    // The correction fills in x and y only; z must be zero beforehand, as the result is a curve in
    // the parameter plane.
    Nu::point a2{0, 0, 0}, b2{0, 0, 0};
    HW_TRY(kUnit, s->CorrectForNurbsParameterization(a.x, a.y, a2.x, a2.y));
    HW_TRY(kUnit, s->CorrectForNurbsParameterization(b.x, b.y, b2.x, b2.y));
    if (N_igs110(&a2, &b2, c, stack) != 0) return HwFail(kHwFailure, kUnit);
  } else {
    // The context lives on this function's frame and is used only during the approximation call.
    // It carries t1 so that the last point is evaluated from the correct side.
    SurfTrimCorrection k{s, uvCurve, t1};
    if (N_apppca(SurfCorrectedPoint, &k, t0, t1, tolerance, c, stack) != 0) return HwFail(kHwFailure, kUnit);
  }
  result = c;
  return kHwOk;
}

// Corrects the curve piece by piece and joins the results in a composite. Each piece gets its own
// iso test, so four straight sides of a rectangular boundary remain straight lines instead of
// being approximated together.
long CorrectForNurbsParameterization(const HwNlibSurface* surface, const HwNlibCurve* uvCurve, double tolerance,
                                     Nu::stacks* stack, HwNlibCurve*& result) {
  if (!surface || !uvCurve) return HwFail(kHwFailure, kUnit);
  HwNlibStack local;
  HwStdVector<Nu::curve*> pieces;
  HW_TRY(kUnit, uvCurve->MakeNurbs(local, HwNlibNurbsPieces, tolerance, pieces));
  HwNlibCompositeCurve* composite = new (std::nothrow) HwNlibCompositeCurve;
  if (!composite) return HwFail(kHwOutOfMemory, kUnit);
  for (Nu::curve* piece : pieces) {
    Nu::curve* corrected = nullptr;
    // The corrected curve goes on the caller's stack, because the wrapper in the result keeps
    // pointing to it. That stack must therefore live as long as the composite; the uncorrected
    // pieces are needed only here.
    long status = CorrectForNurbsParameterization(surface, piece, tolerance, stack, corrected);
    HwNlibCURVE* wrapped = nullptr;
    if (status == kHwOk) {
      wrapped = new (std::nothrow) HwNlibCURVE(corrected, stack);
      status = wrapped ? composite->AddCurve(wrapped) : 1002;
    }
    if (status != kHwOk) {
      delete composite;
      return HwFail(status, kUnit);
    }
  }
  result = composite;
  return kHwOk;
}
