// CInterpSplineC: the C2 cubic spline through a sequence of 3D points, as the control polygon of
// a cubic B-spline (centripetal parametrisation, Bessel end conditions).
//
// For n data points P0 ... P(n-1) the polygon has n + 2 points: P0, the second point (it fixes
// the start tangent), the inner points, the last-but-one point (the end tangent) and P(n-1).
// The curve object appends it, without its first point, to its current contour as a run of
// off-curve points ended by one on-curve point (the sketching tool, the digitised curves).
//
// Points are homogeneous CVect4D values; every computed point has weight 1 because every row of
// the system sums to 1. The class also converts its polygon into piecewise cubic Bezier form and
// splits a cubic Bezier at a parameter. Linear in the number of points; no fixed maximum.
#pragma once

#include "afx/cobject.h"
#include "geomclasses/vect.h"

class CInterpSplineC : public CObject {
 public:
  CInterpSplineC() = default;
  // A spline holding a copy of count points.
  CInterpSplineC(const CVect4D* points, int count);
  CInterpSplineC(const CInterpSplineC&) = delete;
  CInterpSplineC& operator=(const CInterpSplineC&) = delete;
  ~CInterpSplineC() override;

  // Replaces the polygon by a copy of count points (none for count <= 0); the knots stay.
  void SetPoints(const CVect4D* points, int count);
  int GetCount() const { return m_count; }
  // The polygon, owned by the spline, valid until the next change or its destruction.
  const CVect4D* GetPoints() const { return m_points; }
  int GetKnotCount() const { return m_knotCount; }
  const double* GetKnots() const { return m_knots; }

  // Replaces the polygon by the n + 2 control points of the interpolant. Consecutive points that
  // coincide are taken once (a repeated point would make a knot interval zero and the system
  // singular), so the polygon has two points more than the distinct points. One distinct point
  // gives a polygon of that point alone; no point (n < 1 or no array) an empty polygon.
  void Interpolate(int n, const CVect3D* points) { InterpolateWithEnds(n, points, nullptr, nullptr); }
  // The same; each end point given (not null) replaces the Bessel second or last-but-one point.
  void InterpolateWithEnds(int n, const CVect3D* points, const CVect3D* second, const CVect3D* lastButOne);

  // Writes the piecewise cubic Bezier points of the polygon into out and returns their number
  // (3 (count - 3) + 1, and 4 for a polygon of 2 or 4 points); with a null output only the
  // number. A polygon of 0, 1 or 3 points has no such form: 0, nothing written.
  int ToBezier(CVect4D* out);

  // values[i] = i for i = 0 ... count (count + 1 values).
  static void UniformKnots(int count, double* values);
  // Splits the cubic Bezier in[0 ... 3] at t into two cubic halves (de Casteljau).
  static void SplitCubic(const CVect4D* in, CVect4D* left, CVect4D* right, double t);

 private:
  void Reset();

  int m_count = 0;
  int m_knotCount = 0;
  CVect4D* m_points = nullptr;
  double* m_knots = nullptr;
};
