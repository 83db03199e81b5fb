// The curve objects: the wrapped NURBS, straight, circle (with its parameterization corrector),
// conic, composite and offset curve.
#include "Iges/HwNlibObject.h"
#include "Iges/HwStatus.h"

#include <algorithm>
#include <cmath>
#include "geometry/HwNlibObject_local.h"

// ---- HwNlibCURVE ------------------------------------------------------------------------------

long HwNlibCURVE::MakeCopy(HwNlibCurve*& copy) const {
  // The duplicate is built on m_stack and the new object is given that same stack, so the original
  // and its copy both depend on it staying alive.
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(m_stack, c));
  if (U_curcop(m_nurbs, c, m_stack) != 0) return HwFail(kHwFailure, kUnit);
  copy = new (std::nothrow) HwNlibCURVE(c, m_stack);
  return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibCURVE::MakeReversedCopy(HwNlibCurve*& copy) const {
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(m_stack, c));
  if (N_currev(m_nurbs, c, m_stack) != 0) return HwFail(kHwFailure, kUnit);
  copy = new (std::nothrow) HwNlibCURVE(c, m_stack);
  return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibCURVE::Transform(const Nu::rmatrix* matrix) {
  return N_curtra(m_nurbs, matrix) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibCURVE::GetParameterRange(double& start, double& end) const {
  return U_curpar(m_nurbs, &start, &end) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNlibCURVE::Evaluate(double t, Nu::point& point) const {
  double t0 = 0, t1 = 0;
  HW_TRY(kUnit, GetParameterRange(t0, t1));
  return N_curevn(m_nurbs, t, t >= t1 ? 2 : 1, &point) == 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

// The object already is a NURBS curve, so its own parameter and the NURBS parameter are the same
// number.
long HwNlibCURVE::CorrectForNurbsParameterization(double t, double& tNurbs) {
  tNurbs = t;
  return kHwOk;
}

namespace {
// Arc-length knots are made by ReknotByChordLength, and a chord is as long as its curve only on
// straight segments. A degree above 1 or a rational curve is therefore refused before anything is
// allocated.
long CheckWrappedMode(const Nu::curve* c, HwNlibCurveNurbsMode mode) {
  if (mode == HwNlibNurbsArcLength && (U_curdeg(c) > 1 || U_iscurr(c))) return HwFail(kHwNoPolynomialForm, kUnit);
  return kHwOk;
}
}  // namespace

long HwNlibCURVE::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double, Nu::curve*& nurbs) const {
  HW_TRY(kUnit, CheckWrappedMode(m_nurbs, mode));
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(stack, c));
  if (U_curcop(m_nurbs, c, stack) != 0) return HwFail(kHwFailure, kUnit);
  if (mode == HwNlibNurbsArcLength) HW_TRY(kUnit, ReknotByChordLength(c));
  nurbs = c;
  return kHwOk;
}

// Extracts the part from t0 to t1. The wrapped curve's own stack serves the extraction, while the
// result goes on the caller's stack and so does not depend on this object's lifetime.
long HwNlibCURVE::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1, double,
                                  Nu::curve*& nurbs) const {
  HW_TRY(kUnit, CheckWrappedMode(m_nurbs, mode));
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(stack, c));
  if (N_toocsg(m_nurbs, t0, t1, c, m_stack, stack) != 0) return HwFail(kHwFailure, kUnit);
  if (mode == HwNlibNurbsArcLength) HW_TRY(kUnit, ReknotByChordLength(c));
  nurbs = c;
  return kHwOk;
}

// Gives one curve, or in pieces mode one curve for each stretch between tangent breaks. New curves
// are appended, so entries already in the vector stay in front of them.
long HwNlibCURVE::MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                            HwStdVector<Nu::curve*>& pieces) const {
  if (mode < HwNlibNurbsExact || mode > HwNlibNurbsArcLength)
    hw_failure("Unknown case in HwNlibCURVE::MakeNurbs", kUnit, __LINE__);
  Nu::curve* whole = nullptr;
  HW_TRY(kUnit, MakeSingleNurbs(stack, mode, tolerance, whole));
  HwStdVector<double> breaks;
  if (mode == HwNlibNurbsPieces) HW_TRY(kUnit, TangentBreaks(whole, 1.0, breaks));
  // Without breaks, which includes the modes that never look for them, the whole curve is the
  // single piece.
  if (breaks.empty()) {
    pieces.push_back(whole);
    return pieces.IsOkay() == kHwOk ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
  }
  double t0 = 0, t1 = 0;
  U_curpar(whole, &t0, &t1);
  HwNlibStack local;
  // n breaks give n + 1 pieces, hence the <= in the loop. With a range of 0 to 3 and breaks at 1
  // and 2, the passes cut 0 to 1, 1 to 2 and 2 to 3.
  for (unsigned i = 0; i <= breaks.size(); ++i) {
    const double a = i == 0 ? t0 : breaks[i - 1], b = i == breaks.size() ? t1 : breaks[i];
    Nu::curve* piece = nullptr;
    HW_TRY(kUnit, MakeRawCurve(stack, piece));
    if (N_toocsg(whole, a, b, piece, local, stack) != 0) return HwFail(kHwFailure, kUnit);
    pieces.push_back(piece);
    if (pieces.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  }
  return kHwOk;
}

long HwNlibCURVE::GetEndPoints(Nu::point& start, Nu::point& end) const {
  double t0 = 0, t1 = 0;
  HW_TRY(kUnit, GetParameterRange(t0, t1));
  if (N_curevn(m_nurbs, t0, 2, &start) != 0 || N_curevn(m_nurbs, t1, 1, &end) != 0) return HwFail(kHwFailure, kUnit);
  return kHwOk;
}

// ---- HwNlibStraight ---------------------------------------------------------------------------

long HwNlibStraight::MakeCopy(HwNlibCurve*& copy) const {
  copy = new (std::nothrow) HwNlibStraight(m_start, m_end);
  return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

// Swapping the ends is enough: the parameter still runs from 0 to 1, now starting at the old end.
long HwNlibStraight::MakeReversedCopy(HwNlibCurve*& copy) const {
  copy = new (std::nothrow) HwNlibStraight(m_end, m_start);
  return copy ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

long HwNlibStraight::Transform(const Nu::rmatrix* matrix) {
  if (!matrix) return HwFail(kHwFailure, kUnit);
  A_trapoi(&m_start, matrix, &m_start);
  A_trapoi(&m_end, matrix, &m_end);
  return kHwOk;
}

long HwNlibStraight::GetParameterRange(double& start, double& end) const {
  start = 0;
  end = 1;
  return kHwOk;
}

// Plain linear interpolation, with no clamping: t outside 0 to 1 gives points on the line beyond
// the ends. From x = 2 to x = 6, t = 0.25 gives x = 3.
long HwNlibStraight::Evaluate(double t, Nu::point& p) const {
  p.x = m_start.x + t * (m_end.x - m_start.x);
  p.y = m_start.y + t * (m_end.y - m_start.y);
  p.z = m_start.z + t * (m_end.z - m_start.z);
  return kHwOk;
}

// Interpolation is linear in t, so no correction is needed, unlike on a circle.
long HwNlibStraight::CorrectForNurbsParameterization(double t, double& tNurbs) {
  tNurbs = t;
  return kHwOk;
}

long HwNlibStraight::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1, double,
                                     Nu::curve*& nurbs) const {
  (void)mode;  // a line is the same in every mode
  Nu::point a, b;
  Evaluate(t0, a);
  Evaluate(t1, b);
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(stack, c));
  if (N_igs110(&a, &b, c, stack) != 0) return HwFail(kHwFailure, kUnit);
  nurbs = c;
  return kHwOk;
}

long HwNlibStraight::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                     Nu::curve*& nurbs) const {
  return MakeSingleNurbs(stack, mode, 0, 1, tolerance, nurbs);
}

long HwNlibStraight::GetEndPoints(Nu::point& start, Nu::point& end) const {
  start = m_start;
  end = m_end;
  return kHwOk;
}

// ---- HwNlibCircle -----------------------------------------------------------------------------

HwNlibCircle::~HwNlibCircle() { delete m_corrector; }

// Takes an arc in the plane z = zt from its center (x1, y1), start (x2, y2) and end (x3, y3). The
// radius comes from the start point alone; the end point contributes only its direction. Center
// (0, 0), start (2, 0) and end (0, 5) give radius 2 and an end angle of a quarter turn.
long HwNlibCircle::SetCircle(double zt, double x1, double y1, double x2, double y2, double x3, double y3) {
  m_center = {x1, y1, zt};
  m_xAxis = {1, 0, 0};
  m_yAxis = {0, 1, 0};
  m_radius = std::hypot(x2 - x1, y2 - y1);
  m_startAngle = std::atan2(y2 - y1, x2 - x1);
  m_endAngle = std::atan2(y3 - y1, x3 - x1);
  // The corrector is built from the two angles, so it is dropped with them and made again when
  // next needed.
  delete m_corrector;
  m_corrector = nullptr;
  if (!NormaliseAngles(m_startAngle, m_endAngle) || !std::isfinite(m_radius) || !std::isfinite(zt))
    return HwFail(kHwFailure, kUnit);
  return kHwOk;
}

// The axes may come in at any non-zero length, since they are normalised here, but they must be
// perpendicular. The fields are written before the checks, so after a failure the circle holds the
// rejected values and should not be used.
long HwNlibCircle::SetCircle(const Nu::point& center, const Nu::point& xAxis, const Nu::point& yAxis, double radius,
                             double startAngle, double endAngle) {
  m_center = center;
  m_xAxis = xAxis;
  m_yAxis = yAxis;
  m_radius = radius;
  m_startAngle = startAngle;
  m_endAngle = endAngle;
  Normalise(m_xAxis);
  Normalise(m_yAxis);
  // A new range makes a corrector built for the old one wrong.
  delete m_corrector;
  m_corrector = nullptr;
  // The negated comparison also rejects a NaN dot product, which a plain "greater than 1e-8" test
  // would let through.
  if (!NormaliseAngles(m_startAngle, m_endAngle) || !std::isfinite(m_radius) ||
      !(std::fabs(Dot(m_xAxis, m_yAxis)) <= 1e-8))
    return HwFail(kHwFailure, kUnit);
  return kHwOk;
}

long HwNlibCircle::MakeCopy(HwNlibCurve*& copy) const {
  return MakeFilled<HwNlibCircle>(copy, [&](HwNlibCircle& c) {
    return c.SetCircle(m_center, m_xAxis, m_yAxis, m_radius, m_startAngle, m_endAngle);
  });
}

// Mirroring the y axis and negating both angles keeps the points and turns the direction round.
// For an arc from 0 to pi/2 the copy starts at -pi/2, where sin is -1 and the mirrored axis gives
// +y, the old end point.
long HwNlibCircle::MakeReversedCopy(HwNlibCurve*& copy) const {
  const Nu::point y{-m_yAxis.x, -m_yAxis.y, -m_yAxis.z};
  return MakeFilled<HwNlibCircle>(
      copy, [&](HwNlibCircle& c) { return c.SetCircle(m_center, m_xAxis, y, m_radius, -m_endAngle, -m_startAngle); });
}

// The factor that TransformDirection returns for the x axis scales the radius. The angles are
// measured from the axes and do not change, so a corrector that already exists stays valid.
long HwNlibCircle::Transform(const Nu::rmatrix* matrix) {
  if (!matrix) return HwFail(kHwFailure, kUnit);
  A_trapoi(&m_center, matrix, &m_center);
  m_radius *= TransformDirection(m_xAxis, matrix);
  TransformDirection(m_yAxis, matrix);
  return kHwOk;
}

long HwNlibCircle::GetParameterRange(double& start, double& end) const {
  start = m_startAngle;
  end = m_endAngle;
  return kHwOk;
}

long HwNlibCircle::Evaluate(double t, Nu::point& p) const {
  const double c = m_radius * std::cos(t), s = m_radius * std::sin(t);
  p.x = m_center.x + c * m_xAxis.x + s * m_yAxis.x;
  p.y = m_center.y + c * m_xAxis.y + s * m_yAxis.y;
  p.z = m_center.z + c * m_xAxis.z + s * m_yAxis.z;
  return kHwOk;
}

// A rational arc does not run through its angles at constant speed. This finds the NURBS parameter
// at which the curve reaches the point at angle t. The corrector is built on first use and kept
// for later calls.
long HwNlibCircle::CorrectForNurbsParameterization(double t, double& tNurbs) {
  if (!m_corrector) {
    m_corrector = new (std::nothrow) HwNurbsCircleParameterizationCorrector(m_startAngle, m_endAngle);
    if (!m_corrector) return HwFail(kHwOutOfMemory, kUnit);
  }
  HW_TRY(kUnit, m_corrector->IsOkay());
  unsigned sector = 0;
  double local = 0, tau = 0;
  HW_TRY(kUnit, m_corrector->FindSectorAndParameter(t, sector, local));
  HW_TRY(kUnit, m_corrector->CorrectForNurbsParameterization(local, tau));
  // Sector index plus position within the sector is scaled back to the angle range. For an arc
  // from 0 to 2 there are two sectors of size 1; t = 1.5 gives sector 1, local 0.5 and, by
  // symmetry, tau 0.5, so the result is again 1.5. Away from sector middles and ends the two
  // parameters differ.
  tNurbs = (sector + tau) * m_corrector->GetSectorSize() + m_startAngle;
  return kHwOk;
}

// ---- HwNurbsCircleParameterizationCorrector ---------------------------------------------------

HwNurbsCircleParameterizationCorrector::HwNurbsCircleParameterizationCorrector(double startAngle, double endAngle)
    : m_startAngle(startAngle), m_endAngle(endAngle) {
  const double degrees = (endAngle - startAngle) * 57.29577951308232;
  // One sector per started quarter turn, so on arcs up to a full turn no sector exceeds 90
  // degrees. 120 degrees, for example, gives two sectors of 60.
  m_sectors = degrees <= 90 ? 1 : degrees <= 180 ? 2 : degrees <= 270 ? 3 : 4;
  m_sectorSize = (endAngle - startAngle) / m_sectors;
  const double c = std::cos(m_sectorSize), s = std::sin(m_sectorSize);
  // The sectors are congruent, so one arc on the unit circle, starting at angle 0, serves them
  // all; radius, center and axes play no part here.
  m_P0 = {1, 0, 0};
  m_P2 = {c, s, 0};
  // The middle control point is where the tangents at the sector's ends meet: the line x = 1
  // through P0 and the line through P2 along (-sin, cos).
  if (std::fabs(s) < 1e-12 || !(m_sectorSize > 0)) {
    m_P1 = {0, 0, 0};
    // A size of 0 marks the corrector as unusable: IsOkay tests exactly this, and it has to be
    // asked before the other methods are used.
    m_sectorSize = 0;
  } else {
    const double r = (c - 1) / s;
    // For a 90 degree sector c = 0 and s = 1, so r = -1 and the middle point is (1, 1), the corner
    // between (1, 0) and (0, 1).
    m_P1 = {1, s + r * c, 0};
  }
  // The weight that makes a quadratic rational curve over these three points an exact circular arc
  // is the cosine of half its angle, about 0.7071 for 90 degrees.
  m_w = std::cos(m_sectorSize / 2);
}

long HwNurbsCircleParameterizationCorrector::IsOkay() const {
  return m_sectorSize > 0 ? kHwOk : HwFail(kHwFailure, kUnit);
}

long HwNurbsCircleParameterizationCorrector::FindSectorAndParameter(double angle, unsigned& sector,
                                                                    double& local) const {
  // Angles less than 0.01 outside the range are pulled onto its nearer end; anything further out
  // is refused. With a range of 0 to 1, 1.005 becomes 1 and 1.02 fails with kHwOutsideDomain.
  if (angle < m_startAngle && m_startAngle - angle < 0.01) angle = m_startAngle;
  if (angle > m_endAngle && angle - m_endAngle < 0.01) angle = m_endAngle;
  if (angle < m_startAngle || angle > m_endAngle) return HwFail(kHwOutsideDomain, kUnit);
  sector = 0;
  local = angle - m_startAngle;
  // An angle exactly on a boundary stays at the end of the earlier sector. The bound on sector
  // keeps rounding in the subtractions from stepping past the last one.
  while (local > m_sectorSize && sector + 1 < m_sectors) {
    ++sector;
    local -= m_sectorSize;
  }
  return kHwOk;
}

// Turns the angle within the sector into its point on the unit circle, then looks for the curve
// parameter that yields this point.
long HwNurbsCircleParameterizationCorrector::CorrectForNurbsParameterization(double& local, double& t) const {
  const Nu::point p{std::cos(local), std::sin(local), 0};
  return FindParameter(p, t);
}

// Evaluates the sector's rational quadratic: the end points have weight 1, the middle one m_w, and
// dividing by the weighted sum d puts the point on the circle.
void HwNurbsCircleParameterizationCorrector::CalculatePoint(double t, Nu::point& point) const {
  const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * m_w, b2 = t * t;
  const double d = b0 + b1 + b2;
  point.x = (b0 * m_P0.x + b1 * m_P1.x + b2 * m_P2.x) / d;
  point.y = (b0 * m_P0.y + b1 * m_P1.y + b2 * m_P2.y) / d;
  point.z = (b0 * m_P0.z + b1 * m_P1.z + b2 * m_P2.z) / d;
}

// The parameters at which one coordinate of the sector takes the value x: 0, 1 or 2 roots.
unsigned HwNurbsCircleParameterizationCorrector::FindTrialParameters(double a, double b, double c, double x, double& t1,
                                                                     double& t2) const {
  const double w = m_w;
  // Setting the rational coordinate equal to x and multiplying by the denominator gives A t^2 + B
  // t + C = 0. The terms with x come from that denominator, (1-t)^2 + 2 w t (1-t) + t^2.
  const double A = (a - 2 * w * b + c) - 2 * x + 2 * x * w;
  const double B = 2 * w * b + 2 * x - 2 * a - 2 * x * w;
  const double C = a - x;
  const double D = B * B - 4 * A * C;
  // Close to a double root, rounding could push D just below zero and lose the solution, so it is
  // treated as one root at the vertex. If A is 0 as well, as for a coordinate that is zero
  // throughout, this coordinate tells nothing about t.
  if (std::fabs(D) < 1e-10) {
    if (A == 0) return 0;
    t1 = -B / (2 * A);
    return 1;
  }
  if (D < 0) return 0;
  // Giving the root the sign of B adds two numbers of like sign, which avoids the cancellation of
  // the textbook formula; the second root then follows from the product C / A of the two.
  const double q = -(B + (B > 0 ? 1.0 : -1.0) * std::sqrt(D)) / 2;
  if (A == 0 || q == 0) {
    // The quadratic degenerates to a line: its one root.
    if (B == 0) return 0;
    t1 = -C / B;
    return 1;
  }
  t1 = q / A;
  t2 = C / q;
  return 2;
}

// Solves for x first and goes on to the next coordinate only if the current one yields no root.
// The z coordinates are all 0 here and never yield one, so x or y has to decide.
long HwNurbsCircleParameterizationCorrector::FindParameter(const Nu::point& point, double& t) const {
  const double target[3] = {point.x, point.y, point.z};
  const double a[3] = {m_P0.x, m_P0.y, m_P0.z}, b[3] = {m_P1.x, m_P1.y, m_P1.z}, c[3] = {m_P2.x, m_P2.y, m_P2.z};
  for (int i = 0; i < 3; ++i) {
    double t1 = 0, t2 = 0;
    const unsigned roots = FindTrialParameters(a[i], b[i], c[i], target[i], t1, t2);
    if (roots == 0) continue;
    if (roots == 1) {
      t = t1;
      return kHwOk;
    }
    Nu::point p1, p2;
    CalculatePoint(t1, p1);
    CalculatePoint(t2, p2);
    // Both roots match in one coordinate, but only one gives the wanted point. On a 90 degree
    // sector the point at 45 degrees has x = 0.7071, with roots -0.7071 and 0.5; the first lands
    // at y = -0.7071, the second at y = +0.7071, so 0.5 is taken.
    t = Distance(p2, point) < Distance(p1, point) ? t2 : t1;
    return kHwOk;
  }
  return HwFail(kHwFailure, kUnit);
}

long HwNlibCircle::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double t0, double t1, double tolerance,
                                   Nu::curve*& nurbs) const {
  if (mode < HwNlibNurbsExact || mode > HwNlibNurbsArcLength)
    hw_failure("Unknown case in HwNlibCircle::MakeSingleNurbs", kUnit, __LINE__);
  constexpr double kDegrees = 57.29577951308232;
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(stack, c));
  // The modes up to HwNlibNurbsPieces get the exact rational arc, for which tolerance is not used;
  // the later ones get an approximation within tolerance. Both calls take degrees, while this
  // class keeps radians.
  const short made =
      mode <= HwNlibNurbsPieces
          ? N_conell(&m_center, &m_xAxis, &m_yAxis, m_radius, m_radius, t0 * kDegrees, t1 * kDegrees, c, stack)
          : N_appcir(&m_center, &m_xAxis, &m_yAxis, m_radius, t0 * kDegrees, t1 * kDegrees, tolerance, c, stack);
  if (made != 0) return HwFail(kHwFailure, kUnit);
  // The knots are rescaled so that the curve runs over the angles themselves or, in arc-length
  // mode, from 0 to the length of the arc. Radius 2 and angles 0 to 1.5 give knots from 0 to 3.
  const double a = mode == HwNlibNurbsArcLength ? 0 : t0;
  const double b = mode == HwNlibNurbsArcLength ? (t1 - t0) * m_radius : t1;
  if (U_curkts(c, a, b) != 0) return HwFail(kHwFailure, kUnit);
  nurbs = c;
  return kHwOk;
}

long HwNlibCircle::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                   Nu::curve*& nurbs) const {
  return MakeSingleNurbs(stack, mode, m_startAngle, m_endAngle, tolerance, nurbs);
}

long HwNlibCircle::GetEndPoints(Nu::point& start, Nu::point& end) const {
  Evaluate(m_startAngle, start);
  Evaluate(m_endAngle, end);
  return kHwOk;
}

// ---- HwNlibConic ------------------------------------------------------------------------------

HwNlibConic::HwNlibConic(double A, double B, double C, double D, double E, double F, double ZT, double X1, double Y1,
                         double X2, double Y2)
    : m_data{A, B, C, D, E, F, ZT, X1, Y1, X2, Y2} {
  M_inirma(&m_pending);
  // Q is the determinant of the quadratic part and delta that of the full 3 by 3 matrix of the
  // conic; their signs decide the kind. The unit circle A = C = 1, F = -1 has Q = 1 and delta =
  // -1, so (A + C) * delta = -2 makes it an ellipse. A = 1, E = -1 has Q = 0 and delta = -0.25, a
  // parabola.
  const double Q = A * C - B * B / 4;
  const double delta = A * (C * F - E * E / 4) - B * (B * F / 2 - D * E / 4) / 2 + D * (B * E / 4 - C * D / 2) / 2;
  if (std::fabs(Q) < 1e-14 && std::fabs(delta) > 1e-14)
    m_kind = Parabola;
  else if (Q > 0 && (A + C) * delta < 0)
    m_kind = Ellipse;
  else if (Q >= 0 || std::fabs(delta) <= 1e-14)
    m_kind = Degenerate;
  else
    m_kind = Hyperbola;
}

// The coefficients are stored as given, never transformed, so the copy is built from them and then
// receives the reverse flag and the pending matrix separately.
long HwNlibConic::MakeCopy(HwNlibCurve*& copy) const {
  const double* d = m_data;
  HwNlibConic* c = new (std::nothrow) HwNlibConic(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10]);
  if (!c) return HwFail(kHwOutOfMemory, kUnit);
  c->m_reversed = m_reversed;
  if (m_hasPending) {
    long status = c->Transform(&m_pending);
    if (status != kHwOk) {
      delete c;
      return HwFail(status, kUnit);
    }
  }
  copy = c;
  return kHwOk;
}

long HwNlibConic::MakeReversedCopy(HwNlibCurve*& copy) const {
  HW_TRY(kUnit, MakeCopy(copy));
  // MakeCopy has just created a HwNlibConic, which is what makes this static_cast valid.
  static_cast<HwNlibConic*>(copy)->ToggleReverseFlag();
  return kHwOk;
}

// The coefficients stay as they are; the matrix is gathered in m_pending and handed to Finish once
// the NURBS curve exists.
long HwNlibConic::Transform(const Nu::rmatrix* matrix) { return AccumulatePending(m_hasPending, m_pending, matrix); }

// The range is worked out from the stored coefficients and end points, taking the conic as
// centered on the origin and aligned with the axes. Other positions are reported as
// kHwConicNotStandard where the tests below detect them.
long HwNlibConic::GetParameterRange(double& start, double& end) const {
  const double A = m_data[0], C = m_data[2], D = m_data[3], E = m_data[4], F = m_data[5];
  const double X1 = m_data[7], Y1 = m_data[8], X2 = m_data[9], Y2 = m_data[10];
  switch (m_kind) {
    case Ellipse: {
      // With B, D and E zero the equation is A x^2 + C y^2 + F = 0, so the semi-axes are
      // sqrt(-F/A) and sqrt(-F/C). A = 0.25, C = 1, F = -1 gives a = 2 and b = 1.
      const double a = std::sqrt(-F / A), b = std::sqrt(-F / C);
      // An ellipse off the origin has no semi-axes here; its range would be made of NaNs.
      if (!(a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b))) return HwFail(kHwConicNotStandard, kUnit);
      start = std::atan2(Y1 / b, X1 / a);
      end = std::atan2(Y2 / b, X2 / a);
      // The start is brought into 0 to 2 pi and the end raised until it is not below the start. A
      // start of pi/2 with an end of -pi/2 becomes pi/2 to 3 pi/2.
      if (start < 0) start += kTwoPi;
      while (end < start) end += kTwoPi;
      return kHwOk;
    }
    case Hyperbola:
      // This branch opens along x, where y = b tan(t); the next opens along y, where x = a tan(t).
      // The end points are turned into t by the matching arctangent.
      if (A * F < 0 && F * C > 0) {
        const double b = std::sqrt(F / C);
        start = std::atan(Y1 / b);
        end = std::atan(Y2 / b);
      } else if (A * F > 0 && F * C < 0) {
        const double a = std::sqrt(F / A);
        start = std::atan(X1 / a);
        end = std::atan(X2 / a);
      } else {
        return HwFail(kHwConicNotStandard, kUnit);
      }
      if (start > end) std::swap(start, end);
      return kHwOk;
    case Parabola:
      if (std::fabs(A) > 1e-14 && std::fabs(E) > 1e-14) {
        // The coordinate itself is the parameter. When it falls from the first point to the
        // second, both values are negated so that the range still rises: X1 = 3 and X2 = 1 give -3
        // to -1.
        start = X1 < X2 ? X1 : -X1;
        end = X1 < X2 ? X2 : -X2;
      } else if (std::fabs(C) > 1e-14 && std::fabs(D) > 1e-14) {
        start = Y1 < Y2 ? Y1 : -Y1;
        end = Y1 < Y2 ? Y2 : -Y2;
      } else {
        return HwFail(kHwConicNotStandard, kUnit);
      }
      return kHwOk;
    default:
      return HwFail(kHwConicNotStandard, kUnit);
  }
}

long HwNlibConic::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double, Nu::curve*& nurbs) const {
  if (mode < HwNlibNurbsExact || mode > HwNlibNurbsArcLength)
    hw_failure("Unknown case in HwNlibConic::MakeSingleNurbs", kUnit, __LINE__);
  // The conic is offered in its rational form only, so the polynomial and arc-length modes are
  // refused; pieces mode gets the same single curve as exact mode.
  if (mode >= HwNlibNurbsPolynomial) return HwFail(kHwNoPolynomialForm, kUnit);
  const double* d = m_data;
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(stack, c));
  if (N_igs104(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], c, stack) != 0)
    return HwFail(kHwFailure, kUnit);
  return Finish(c, m_reversed, m_hasPending, m_pending, stack, nurbs);
}

// ---- HwNlibCompositeCurve ---------------------------------------------------------------------

HwNlibCompositeCurve::~HwNlibCompositeCurve() {
  for (HwNlibCurve* c : m_members) delete c;
}

// Ownership passes to the composite on entry, also when the call fails, so the caller must not use
// or delete curve after an error.
long HwNlibCompositeCurve::AddCurve(HwNlibCurve* curve) {
  m_members.push_back(curve);
  if (m_members.IsOkay() != kHwOk) {
    // The composite was to own it; with nowhere to keep it, it goes.
    delete curve;
    return HwFail(kHwOutOfMemory, kUnit);
  }
  return kHwOk;
}

long HwNlibCompositeCurve::AddCopyOfCurve(const HwNlibCurve* curve) {
  HwNlibCurve* c = nullptr;
  HW_TRY(kUnit, curve->MakeCopy(c));
  return AddCurve(c);
}

long HwNlibCompositeCurve::AddReversedCopyOfCurve(const HwNlibCurve* curve) {
  HwNlibCurve* c = nullptr;
  HW_TRY(kUnit, curve->MakeReversedCopy(c));
  return AddCurve(c);
}

// The reversed copy is made before the old member is deleted, so a failure leaves the composite as
// it was. The index is not checked and must be below the member count.
long HwNlibCompositeCurve::Reverse(unsigned index) {
  HwNlibCurve* r = nullptr;
  HW_TRY(kUnit, m_members[index]->MakeReversedCopy(r));
  delete m_members[index];
  m_members[index] = r;
  m_orientationSuspect = true;
  return kHwOk;
}

// Turns members round so that ends meet, without changing their order. The chain grows from member
// 0 in both directions: s is its open end towards the following members, r its open start towards
// the last ones.
long HwNlibCompositeCurve::FixupOrientations() {
  const unsigned n = m_members.size();
  if (n < 2) return kHwOk;
  Nu::point r, s, c, d, g, h;
  HW_TRY(kUnit, m_members[0]->GetEndPoints(r, s));
  HW_TRY(kUnit, m_members[1]->GetEndPoints(c, d));
  HW_TRY(kUnit, m_members[n - 1]->GetEndPoints(g, h));
  // keep is the smallest gap if member 0 stays as it is, flip the smallest if it is reversed. Both
  // look at the second and the last member, and a tie leaves member 0 alone.
  const double keep = std::fmin(std::fmin(Distance(s, c), Distance(s, d)), std::fmin(Distance(r, h), Distance(r, g)));
  const double flip = std::fmin(std::fmin(Distance(r, c), Distance(r, d)), std::fmin(Distance(s, h), Distance(s, g)));
  if (flip < keep) {
    HW_TRY(kUnit, Reverse(0));
    std::swap(r, s);
  }
  unsigned front = 1, back = n - 1;
  while (front < back) {
    HW_TRY(kUnit, m_members[front]->GetEndPoints(c, d));
    HW_TRY(kUnit, m_members[back]->GetEndPoints(g, h));
    // The side with the smaller gap is joined first, so a clear connection settles a member's
    // direction before a doubtful one does. A tie goes to the front.
    if (std::fmin(Distance(r, h), Distance(r, g)) >= std::fmin(Distance(s, c), Distance(s, d))) {
      if (Distance(s, c) > Distance(s, d)) {
        HW_TRY(kUnit, Reverse(front));
        // Once reversed, the member ends at its former start c, so this becomes the chain's open
        // end. At the back the same holds for r and h.
        s = c;
      } else {
        s = d;
      }
      ++front;
    } else {
      if (Distance(r, g) < Distance(r, h)) {
        HW_TRY(kUnit, Reverse(back));
        r = h;
      } else {
        r = g;
      }
      --back;
    }
  }
  // The last undecided member touches both open ends, so both joints are compared. Members 0 to 1
  // and 2 to 1 on a line give 0 for the reversed direction against 1 for the present one, so the
  // second becomes 1 to 2.
  if (front == back) {
    HW_TRY(kUnit, m_members[front]->GetEndPoints(c, d));
    if (std::fmin(Distance(r, c), Distance(s, d)) < std::fmin(Distance(s, c), Distance(r, d)))
      HW_TRY(kUnit, Reverse(front));
  }
  return kHwOk;
}

long HwNlibCompositeCurve::FillInGaps(double gap, bool closed) {
  // In a closed composite the first member is also compared with the last, so a closing bridge
  // goes in at index 0 and becomes the new first member.
  for (unsigned i = closed ? 0 : 1; i < m_members.size(); ++i) {
    const unsigned previous = i == 0 ? m_members.size() - 1 : i - 1;
    Nu::point a, b, c, d;
    HW_TRY(kUnit, m_members[previous]->GetEndPoints(a, b));
    HW_TRY(kUnit, m_members[i]->GetEndPoints(c, d));
    if (Distance(b, c) <= gap) continue;
    HwNlibStraight* bridge = new (std::nothrow) HwNlibStraight(b, c);
    if (!bridge) return HwFail(kHwOutOfMemory, kUnit);
    m_members.insert(i, bridge);
    if (m_members.IsOkay() != kHwOk) {
      delete bridge;
      return HwFail(kHwOutOfMemory, kUnit);
    }
    // Steps over the member that the insertion moved up by one; the loop's own increment then
    // reaches the next joint that has not been looked at.
    ++i;
  }
  return kHwOk;
}

long HwNlibCompositeCurve::MakeCopy(HwNlibCurve*& copy) const {
  return MakeFilled<HwNlibCompositeCurve>(copy, [&](HwNlibCompositeCurve& c) {
    for (const HwNlibCurve* m : m_members) HW_TRY(kUnit, c.AddCopyOfCurve(m));
    return 1000L;
  });
}

long HwNlibCompositeCurve::MakeReversedCopy(HwNlibCurve*& copy) const {
  return MakeFilled<HwNlibCompositeCurve>(copy, [&](HwNlibCompositeCurve& c) {
    // Both the order and each member have to be turned: A followed by B becomes reversed B
    // followed by reversed A. The test decrements after comparing, so the unsigned index ends
    // cleanly at 0.
    for (unsigned i = m_members.size(); i-- > 0;) HW_TRY(kUnit, c.AddReversedCopyOfCurve(m_members[i]));
    return 1000L;
  });
}

long HwNlibCompositeCurve::Transform(const Nu::rmatrix* matrix) {
  for (HwNlibCurve* m : m_members) HW_TRY(kUnit, m->Transform(matrix));
  return kHwOk;
}

// The range starts at 0 and adds up the members' spans, whatever their own start values. A
// straight over 0 to 1 followed by an arc over 0.5 to 2.5 gives 0 to 3.
long HwNlibCompositeCurve::GetParameterRange(double& start, double& end) const {
  start = 0;
  end = 0;
  for (const HwNlibCurve* m : m_members) {
    double a = 0, b = 0;
    HW_TRY(kUnit, m->GetParameterRange(a, b));
    end += b - a;
  }
  return kHwOk;
}

bool HwNlibCompositeCurve::NurbsParameterizationCorrect() const {
  for (const HwNlibCurve* m : m_members)
    if (!m->NurbsParameterizationCorrect()) return false;
  return true;
}

bool HwNlibCompositeCurve::CanCorrectForNurbsParameterization() const {
  for (const HwNlibCurve* m : m_members)
    if (!m->CanCorrectForNurbsParameterization()) return false;
  return true;
}

// The composite's parameter runs through its members one after the other, each over the length of
// its own range; a member is asked at its own parameter (its start plus the offset into its span)
// and its answer is moved back by the same amount.
long HwNlibCompositeCurve::CorrectForNurbsParameterization(double t, double& tNurbs) {
  tNurbs = t;
  if (t < 0) return kHwOk;
  double accumulated = 0;
  for (HwNlibCurve* m : m_members) {
    double a = 0, b = 0;
    HW_TRY(kUnit, m->GetParameterRange(a, b));
    // A parameter on a joint belongs to the following member. For a straight over 0 to 1 and an
    // arc over 0.5 to 2.5, t = 1.5 asks the arc at 0.5 + 0.5 = 1; an answer of 1 is moved back to
    // 1 + (1 - 0.5) = 1.5.
    if (t - accumulated < b - a) {
      if (m->NurbsParameterizationCorrect()) return kHwOk;
      double corrected = 0;
      HW_TRY(kUnit, m->CorrectForNurbsParameterization(a + (t - accumulated), corrected));
      tNurbs = accumulated + (corrected - a);
      return kHwOk;
    }
    accumulated += b - a;
  }
  // Reached when t is at or past the end of the last member, or there are no members; t is then
  // returned unchanged.
  return kHwOk;
}

long HwNlibCompositeCurve::MakeNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                     HwStdVector<Nu::curve*>& pieces) const {
  for (const HwNlibCurve* m : m_members) HW_TRY(kUnit, m->MakeNurbs(stack, mode, tolerance, pieces));
  return kHwOk;
}

long HwNlibCompositeCurve::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                           Nu::curve*& nurbs) const {
  // The members' pieces are only intermediate and live on a local stack; just the joined curve is
  // made on the caller's stack.
  HwNlibStack local;
  HwStdVector<Nu::curve*> pieces;
  HW_TRY(kUnit, MakeNurbs(local, mode, tolerance, pieces));
  if (pieces.empty()) return HwFail(kHwFailure, kUnit);
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(stack, c));
  if (pieces.size() == 1) {
    if (U_curcop(pieces[0], c, stack) != 0) return HwFail(kHwFailure, kUnit);
  } else {
    // S_getcua and N_igs102 are given the highest index, not the count, hence the size minus one:
    // three pieces pass 2.
    Nu::curve** all = S_getcua(long(pieces.size()) - 1, local);
    if (!all) return HwFail(kHwOutOfMemory, kUnit);
    for (unsigned i = 0; i < pieces.size(); ++i) all[i] = pieces[i];
    if (N_igs102(all, long(pieces.size()) - 1, tolerance, c, stack) != 0) return HwFail(kHwFailure, kUnit);
  }
  nurbs = c;
  return kHwOk;
}

// A composite cannot supply part of itself as one curve. A caller that asks for a range, as
// HwNlibOffsetCurve::MakeSingleNurbs does of its base, gets a failure.
long HwNlibCompositeCurve::MakeSingleNurbs(Nu::stacks*, HwNlibCurveNurbsMode, double, double, double,
                                           Nu::curve*&) const {
  return HwFail(kHwFailure, kUnit);
}

// Takes the start of the first member and the end of the last; the joints between them are not
// looked at.
long HwNlibCompositeCurve::GetEndPoints(Nu::point& start, Nu::point& end) const {
  if (m_members.empty()) return HwFail(kHwFailure, kUnit);
  Nu::point unused;
  HW_TRY(kUnit, m_members[0]->GetEndPoints(start, unused));
  HW_TRY(kUnit, m_members.back()->GetEndPoints(unused, end));
  return kHwOk;
}

// ---- HwNlibOffsetCurve ------------------------------------------------------------------------

HwNlibOffsetCurve::~HwNlibOffsetCurve() {
  delete m_base;
  delete m_function;
}

long HwNlibOffsetCurve::Create(const HwNlibCurve* base, HwNlibOffsetCurveDistanceType type, const HwNlibCurve* function,
                               unsigned coordinate, bool arcLength, double D1, double TD1, double D2, double TD2,
                               double nx, double ny, double nz, double TT1, double TT2) {
  // A distance function must be given for the function type and for no other, so m_function is
  // non-null exactly when m_type calls for it.
  if (!base || (type == HwNlibOffsetFunction) != (function != nullptr)) return HwFail(kHwFailure, kUnit);
  HwNlibCurve* b = nullptr;
  HW_TRY(kUnit, CopyCurve(base, b));
  HwNlibCurve* f = nullptr;
  if (function) {
    long status = CopyCurve(function, f);
    if (status != kHwOk) {
      delete b;
      return HwFail(status, kUnit);
    }
  }
  // Both copies exist by now, so an earlier failure has left the old definition complete. It also
  // means that base or function may point at the curves being replaced here.
  delete m_base;
  delete m_function;
  m_base = b;
  m_function = f;
  m_type = type;
  m_coordinate = coordinate;
  m_arcLength = arcLength;
  m_D1 = D1;
  m_TD1 = TD1;
  m_D2 = D2;
  m_TD2 = TD2;
  m_normal[0] = nx;
  m_normal[1] = ny;
  m_normal[2] = nz;
  m_TT1 = TT1;
  m_TT2 = TT2;
  return kHwOk;
}

// Create copies the base and the function again, so the two offset curves share nothing. The
// reverse flag and pending matrix are not part of Create and are carried over afterwards.
long HwNlibOffsetCurve::MakeCopy(HwNlibCurve*& copy) const {
  if (!m_base) return HwFail(kHwFailure, kUnit);
  return MakeFilled<HwNlibOffsetCurve>(copy, [&](HwNlibOffsetCurve& c) {
    HW_TRY(kUnit, c.Create(m_base, m_type, m_function, m_coordinate, m_arcLength, m_D1, m_TD1, m_D2, m_TD2, m_normal[0],
                           m_normal[1], m_normal[2], m_TT1, m_TT2));
    c.m_reversed = m_reversed;
    return m_hasPending ? c.Transform(&m_pending) : 1000L;
  });
}

long HwNlibOffsetCurve::MakeReversedCopy(HwNlibCurve*& copy) const {
  HW_TRY(kUnit, MakeCopy(copy));
  static_cast<HwNlibOffsetCurve*>(copy)->ToggleReverseFlag();
  return kHwOk;
}

long HwNlibOffsetCurve::Transform(const Nu::rmatrix* matrix) {
  return AccumulatePending(m_hasPending, m_pending, matrix);
}

long HwNlibOffsetCurve::GetParameterRange(double& start, double& end) const {
  start = m_TT1;
  end = m_TT2;
  return kHwOk;
}

namespace {
// What the offset point function needs of one offset curve while it is approximated.
struct OffsetContext {
  const Nu::curve* base;
  double base1;
  const Nu::curve* function;
  double function1;
  HwNlibOffsetCurveDistanceType type;
  unsigned coordinate;
  double D1, TD1, D2, TD2;
  Nu::point normal;
};

// Callback for N_apppca: writes the offset point at parameter s and returns 0, or returns 1 when
// no point can be formed there.
short OffsetPoint(void* data, double s, Nu::point* out) {
  const OffsetContext& k = *static_cast<const OffsetContext*>(data);
  double d = k.D1;
  if (k.type == HwNlibOffsetLinear) {
    if (k.TD2 == k.TD1) return 1;
    // The distance runs linearly from D1 at TD1 to D2 at TD2. With D1 = 1, D2 = 3, TD1 = 0 and TD2
    // = 4, s = 1 gives 1.5.
    d = k.D1 + (s - k.TD1) * (k.D2 - k.D1) / (k.TD2 - k.TD1);
  } else if (k.type == HwNlibOffsetFunction) {
    Nu::point f;
    if (k.coordinate < 1 || k.coordinate > 3 || N_curevn(k.function, s, s >= k.function1 ? 2 : 1, &f) != 0) return 1;
    // The function curve is read at the same s as the base, and one of its coordinates, 1 for x to
    // 3 for z, is the distance.
    d = k.coordinate == 1 ? f.x : k.coordinate == 2 ? f.y : f.z;
  }
  Nu::point P, T;
  if (N_curder(k.base, s, s >= k.base1 ? 2 : 1, &P, &T) != 0) return 1;
  // The offset direction is normal cross tangent: normal (0, 0, 1) and tangent (1, 0, 0) give (0,
  // 1, 0), the left side of the curve. Dividing by l below removes the lengths of both vectors, so
  // the normal need not be a unit vector.
  Nu::point n = Cross(k.normal, T);
  const double l = Length(n);
  // A zero tangent, or one parallel to the normal, leaves no direction to offset in. Written this
  // way, the test also catches a NaN length.
  if (!(l > 0)) return 1;
  out->x = P.x + d * n.x / l;
  out->y = P.y + d * n.y / l;
  out->z = P.z + d * n.z / l;
  return 0;
}
}  // namespace

long HwNlibOffsetCurve::MakeSingleNurbs(Nu::stacks* stack, HwNlibCurveNurbsMode mode, double tolerance,
                                        Nu::curve*& nurbs) const {
  // The other modes are refused. Even in exact mode the result is an approximation within
  // tolerance, since it is fitted through OffsetPoint.
  if (!m_base || (mode != HwNlibNurbsExact && mode != HwNlibNurbsPieces)) return HwFail(kHwFailure, kUnit);
  if (m_type != HwNlibOffsetUniform && m_type != HwNlibOffsetLinear && m_type != HwNlibOffsetFunction)
    return HwFail(kHwFailure, kUnit);
  HwNlibStack local;
  OffsetContext k{
      nullptr, 0, nullptr, 0, m_type, m_coordinate, m_D1, m_TD1, m_D2, m_TD2, {m_normal[0], m_normal[1], m_normal[2]}};
  // A uniform offset follows the base's own parameter; the others the parameter their
  // distances are given along.
  const HwNlibCurveNurbsMode baseMode = m_type == HwNlibOffsetUniform ? HwNlibNurbsPieces
                                        : m_arcLength                 ? HwNlibNurbsArcLength
                                                                      : HwNlibNurbsPolynomial;
  Nu::curve* base = nullptr;
  // Base and function curves live on the local stack and are needed only while N_apppca calls
  // OffsetPoint, so k must not be used after this method returns.
  HW_TRY(kUnit, m_base->MakeSingleNurbs(local, baseMode, m_TT1, m_TT2, tolerance, base));
  double s0 = 0, s1 = 0, f0 = 0;
  if (U_curpar(base, &s0, &s1) != 0) return HwFail(kHwFailure, kUnit);
  k.base = base;
  k.base1 = s1;
  if (m_type == HwNlibOffsetFunction) {
    Nu::curve* function = nullptr;
    HW_TRY(kUnit, m_function->MakeSingleNurbs(local, HwNlibNurbsPolynomial, tolerance, function));
    if (U_curpar(function, &f0, &k.function1) != 0) return HwFail(kHwFailure, kUnit);
    k.function = function;
  }
  Nu::curve* c = nullptr;
  HW_TRY(kUnit, MakeRawCurve(stack, c));
  // The approximation covers the range of the base curve just made, s0 to s1, which need not be
  // m_TT1 to m_TT2: an arc-length circle base, for instance, starts at 0.
  if (N_apppca(OffsetPoint, &k, s0, s1, tolerance, c, stack) != 0) return HwFail(kHwFailure, kUnit);
  // Reversal and the pending matrix come last, because the offset distances and the normal apply
  // to the curve as it was defined, before it was moved.
  return Finish(c, m_reversed, m_hasPending, m_pending, stack, nurbs);
}
