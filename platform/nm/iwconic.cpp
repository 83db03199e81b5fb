// Straight lines and ellipses of the kernel.
#include "nm/iwconic.h"

#include <algorithm>
#include <cmath>

namespace {
// The kernel's own closeness when a caller passes none.
constexpr double kConicTolerance = 1e-7;

// Any dimension other than 2 returns the value unchanged. IwPoint3d is an alias of IwVector3d, so
// directions and axes go through here too, and lengths measured later for a plane curve carry no z
// part.
IwPoint3d Flatten(const IwPoint3d& p, long dimension) { return dimension == 2 ? IwPoint3d(p.x(), p.y(), 0) : p; }
}  // namespace

// Lines.

IwLine::IwLine(IwContext& context, const IwPoint3d& origin, const IwVector3d& direction, const IwExtent1d& interval,
               long dimension)
    : m_origin(Flatten(origin, dimension)), m_direction(Flatten(direction, dimension)), m_interval(interval),
      m_dimension(dimension == 2 ? 2 : 3) {
  // Origin (1,0,0), direction (2,0,0) and interval [0,3] give control points (1,0,0) and (7,0,0)
  // with knots 0 and 3. At t = 1.5 spline and line both give x = 4, so parameters found on the
  // spline hold for the line unchanged.
  IwBSplineCurve* path = nullptr;
  const double t0 = interval.GetMin(), t1 = interval.GetMax();
  IwTA<IwPoint3d> points;
  points.Add(m_origin + m_direction * t0);
  points.Add(m_origin + m_direction * t1);
  IwTA<unsigned long> mult;
  mult.Add(2);
  mult.Add(2);
  IwTA<double> knots;
  knots.Add(t0);
  knots.Add(t1);
  // A constructor has no status to return: on failure m_path stays null, the solvers answer
  // IW_ERR_DEGENERATE and IsDegenerate is true.
  if (IwBSplineCurve::CreateCanonical(context, m_dimension, 1, points, IW_CF_UNKNOWN, mult, knots, IW_KT_UNIFORM,
                                      nullptr, nullptr, path) == IW_SUCCESS)
    m_path.reset(path);
}

IwLine::~IwLine() = default;

IwStatus IwLine::EvaluatePoint(double t, IwPoint3d& point) const {
  point = m_origin + m_direction * t;
  return IW_SUCCESS;
}

IwStatus IwLine::GlobalPointSolve(const IwExtent1d& interval, int operation, const IwPoint3d& point, double tolerance,
                                  const IwCurve* reserved1, const void* reserved2, int request,
                                  IwSolutionArray& solutions) const {
  if (!m_path) return IW_ERR_DEGENERATE;
  return m_path->GlobalPointSolve(interval, operation, Flatten(point, m_dimension), tolerance, reserved1, reserved2,
                                  request, solutions);
}

IwStatus IwLine::GlobalCurveIntersect(const IwExtent1d& interval, const IwCurve& other,
                                      const IwExtent1d& otherInterval, double tolerance,
                                      IwSolutionArray& solutions) const {
  if (!m_path) return IW_ERR_DEGENERATE;
  return m_path->GlobalCurveIntersect(interval, other, otherInterval, tolerance, solutions);
}

// The origin cancels out, so this is the distance between the two end points. Direction (2,0,0)
// over a length of 1e-8 gives 2e-8, closed under the default tolerance.
bool IwLine::IsClosed(const IwExtent1d& interval, double tolerance) const {
  return (m_direction * interval.GetLength()).Length() <= (tolerance > 0 ? tolerance : kConicTolerance);
}

bool IwLine::IsDegenerate() const { return !m_path || (m_direction * m_interval.GetLength()).Length() <= kConicTolerance; }

// Ellipses.

IwEllipse::IwEllipse(IwContext&, const IwPoint3d& centre, const IwVector3d& xAxis, const IwVector3d& yAxis,
                     const IwExtent1d& interval, double xRadius, double yRadius, long dimension)
    : m_centre(Flatten(centre, dimension)), m_xAxis(Flatten(xAxis, dimension)), m_yAxis(Flatten(yAxis, dimension)),
      m_interval(interval), m_xRadius(xRadius), m_yRadius(yRadius), m_dimension(dimension == 2 ? 2 : 3) {}

IwPoint3d IwEllipse::Point(double t) const {
  return m_centre + m_xAxis * (m_xRadius * std::cos(t)) + m_yAxis * (m_yRadius * std::sin(t));
}

// The derivative by t, deliberately not made unit length: the Newton step in GlobalPointSolve
// needs its true size.
IwVector3d IwEllipse::Tangent(double t) const {
  return m_xAxis * (-m_xRadius * std::sin(t)) + m_yAxis * (m_yRadius * std::cos(t));
}

IwStatus IwEllipse::EvaluatePoint(double t, IwPoint3d& point) const {
  if (!std::isfinite(t)) return IW_ERR_INVALID_ARGUMENT;
  point = Point(t);
  return IW_SUCCESS;
}

IwStatus IwEllipse::GlobalPointSolve(const IwExtent1d& interval, int, const IwPoint3d& point, double tolerance,
                                     const IwCurve*, const void*, int request, IwSolutionArray& solutions) const {
  solutions.RemoveAll();
  const double a = interval.GetMin(), b = interval.GetMax();
  // Written as !(a <= b) so that a NaN end fails as well as a reversed interval; a == b passes.
  if (!(a <= b) || !std::isfinite(a) || !std::isfinite(b)) return IW_ERR_INVALID_ARGUMENT;
  const IwPoint3d q = Flatten(point, m_dimension);
  const auto distance = [&](double t) { return (Point(t) - q).Length(); };
  // Local minima of the distance among samples a degree apart (the ends among them, so that a
  // minimum just inside an end is not lost to it), refined by Newton steps on (P - Q)·P' = 0 and
  // kept inside the interval; then both ends themselves.
  const int n = std::max(8, int(std::ceil((b - a) / 0.0174533)));
  // Infinity beyond both ends lets the first and last samples count as minima against their single
  // neighbour.
  const auto sample = [&](int i) { return i < 0 || i > n ? HUGE_VAL : distance(a + (b - a) * i / n); };
  IwSolutionArray found;
  double previous = HUGE_VAL, current = sample(0);
  for (int i = 0; i <= n; ++i) {
    const double next = sample(i + 1);
    // With strict comparisons a minimum midway between two equal samples would be missed.
    if (current <= previous && current <= next) {
      double t = a + (b - a) * i / n;
      for (int k = 0; k < 20; ++k) {
        const IwVector3d d = Point(t) - q, d1 = Tangent(t);
        const IwVector3d d2 = m_xAxis * (-m_xRadius * std::cos(t)) + m_yAxis * (-m_yRadius * std::sin(t));
        // f is half the slope of the squared distance and g the derivative of f. For a circle of
        // radius 2 about the origin and q = (3,0,0), g is 4 + 2 = 6 at t = 0, the nearest point,
        // and 4 - 10 = -6 at t = pi, the farthest.
        const double f = d.Dot(d1), g = d1.Dot(d1) + d.Dot(d2);
        // Without a positive g the step would head for a maximum, so the t reached so far is kept.
        if (g <= 0) break;
        const double step = f / g;
        t = std::min(b, std::max(a, t - step));
        if (std::fabs(step) < 1e-15) break;
      }
      IwSolution s;
      s.m_vStart[0] = s.m_vEnd[0] = t;
      s.m_dDistance = distance(t);
      found.Add(s);
    }
    previous = current;
    current = next;
  }
  // Entries below this index are refined minima, those from it on the two ends; the IW_SR_ALL
  // branch relies on that order.
  const unsigned inner = found.GetSize();
  for (double t : {a, b}) {
    IwSolution s;
    s.m_vStart[0] = s.m_vEnd[0] = t;
    s.m_dDistance = distance(t);
    found.Add(s);
  }
  // Minima are returned at whatever distance they lie; the tolerance filters only the ends.
  if (request == IW_SR_ALL) {
    for (unsigned i = 0; i < found.GetSize(); ++i)
      if (i < inner || found[i].m_dDistance <= tolerance) solutions.Add(found[i]);
  } else {
    // The two ends are in the list by now, so found[0] exists. The strict comparison lets the
    // earlier entry win a tie, a refined minimum before an end.
    unsigned best = 0;
    for (unsigned i = 1; i < found.GetSize(); ++i)
      if (found[i].m_dDistance < found[best].m_dDistance) best = i;
    solutions.Add(found[best]);
  }
  return IW_SUCCESS;
}

IwStatus IwEllipse::GlobalCurveIntersect(const IwExtent1d&, const IwCurve&, const IwExtent1d&, double,
                                         IwSolutionArray& solutions) const {
  solutions.RemoveAll();
  return IW_ERR_NOT_AVAILABLE;
}

bool IwEllipse::IsClosed(const IwExtent1d& interval, double tolerance) const {
  return (Point(interval.GetMin()) - Point(interval.GetMax())).Length() <=
         (tolerance > 0 ? tolerance : kConicTolerance);
}

// Both half-axes must collapse. With one left the curve still runs along a segment, so it does not
// count as degenerate.
bool IwEllipse::IsDegenerate() const {
  return m_xRadius * m_xAxis.Length() <= kConicTolerance && m_yRadius * m_yAxis.Length() <= kConicTolerance;
}
