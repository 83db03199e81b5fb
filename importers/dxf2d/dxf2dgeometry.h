// Plane geometry of the 2D DXF import: the affine maps of object coordinate systems and block
// references, and the rational B-spline forms of ellipse arcs and of curves through fit points.
#pragma once

#include <vector>

namespace dxf2d {

struct P2 {
  double x = 0, y = 0;
};

// x' = a x + b y + e, y' = c x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  P2 operator()(P2 p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }
  P2 Linear(P2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
  double Det() const { return a * d - b * c; }
  // A rotation with a uniform scale, mirrored or not: circles stay circles. `scale` is the factor.
  bool Similar(double& scale) const;
};
// First `inner`, then `outer`.
Affine Compose(const Affine& outer, const Affine& inner);
// The object coordinate system of an extrusion direction seen from above (the arbitrary axis
// rule), with the elevation along the direction.
Affine ObjectSystem(const double extrusion[3], double elevation);

// A rational B-spline in the plane: poles (x, y) with weights, clamped knots.
struct PlaneSpline {
  int degree = 0;
  std::vector<P2> poles;
  std::vector<double> weights;
  std::vector<double> knots;
};
// The arc of the ellipse centre + cos t * major + sin t * minor for t from t0 to t1 (t1 > t0,
// at most one turn), as rational quadratic pieces of at most a quarter turn, mapped by m.
PlaneSpline EllipseSpline(P2 centre, P2 major, P2 minor, double t0, double t1, const Affine& m);
// A cubic through the points (chord-length parameters; end tangents when given, zero length for
// none), as Bezier pieces.
PlaneSpline FitSpline(const std::vector<P2>& points, P2 startTangent, P2 endTangent);
// Makes the knot vector clamped at both ends (inserting knots at the ends of the curve's range),
// so that the first and last poles are the curve's ends. False when the spline is unusable.
bool ClampSpline(PlaneSpline& spline);

}  // namespace dxf2d
