// The few NURBS curve services the mesh library's polyline fitting calls: a global least-squares
// approximation within an error bound, the split of a curve into Bezier segments, and straight
// lines. Our own small implementation of these published algorithms; nothing else of a NURBS
// library is offered.
#pragma once

#include <cstddef>
#include <vector>

// A control point in homogeneous form (x, y, z already multiplied by w) or a plain point (w = 1).
struct NuPoint {
  double x = 0, y = 0, z = 0, w = 1;
  NuPoint() = default;
  NuPoint(double px, double py, double pz, double pw = 1) : x(px), y(py), z(pz), w(pw) {}
};
using NuPointVector = std::vector<NuPoint>;
using NuDoubleVector = std::vector<double>;

class NuNurbsCurveArray;

class NuNurbsCurve {
public:
  NuNurbsCurve() = default;

  // Replaces the curve by one of the given degree that passes within error of every point
  // (measured at each point's chord-length parameter). More control points are used until the
  // bound holds; when a least-squares fit cannot reach it, the polyline through the points,
  // raised to the degree, is used (it passes through every point).
  void globalApproxErrBnd3(const NuPointVector& points, int degree, double error);
  // The straight line from p0 to p1 as a curve of the degree (1: two control points; at most 7).
  void makeLine(const NuPoint& p0, const NuPoint& p1, int degree);
  // The Bezier segments of the curve, in curve order, each with degree + 1 control points.
  int decompose(NuNurbsCurveArray& out) const;

  int degree() const { return deg; }
  const NuPointVector& controlPoints() const { return P; }
  const NuDoubleVector& knots() const { return U; }
  // Cartesian point of the curve at parameter u.
  NuPoint eval(double u) const;

private:
  int deg = 0;
  NuPointVector P;  // homogeneous control points
  NuDoubleVector U;  // knot vector, clamped
  bool fit(const NuPointVector& q, const NuDoubleVector& ub, int m, double error);
  void polyline(const NuPointVector& q, const NuDoubleVector& ub, int degree);
};

// Owns its curves.
class NuNurbsCurveArray {
public:
  NuNurbsCurveArray() = default;
  ~NuNurbsCurveArray();
  NuNurbsCurveArray(const NuNurbsCurveArray&) = delete;
  NuNurbsCurveArray& operator=(const NuNurbsCurveArray&) = delete;
  int n() const { return int(curves.size()); }
  NuNurbsCurve& operator[](int i) { return *curves[std::size_t(i)]; }
  const NuNurbsCurve& operator[](int i) const { return *curves[std::size_t(i)]; }
  void add(NuNurbsCurve* c) { curves.push_back(c); }
  void clear();

private:
  std::vector<NuNurbsCurve*> curves;
};
