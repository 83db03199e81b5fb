// CBrepEdgeCurve: one edge of a B-rep solid kept as a rational B-spline curve (degree, poles,
// knots, homogeneous poles), ready for a drawing callback. The solid owns, copies (Clone),
// transforms and frees these records.
#pragma once

#include "geomclasses/vect.h"

class CMat4x4;
class GxMatrix4x4;
class IwAxis2Placement;

class CBrepEdgeCurve {
 public:
  // Copies degree + poleCount + 1 knots and poleCount poles.
  CBrepEdgeCurve(int degree, int poleCount, const double* knots, const CVect4D* poles);
  CBrepEdgeCurve(const CBrepEdgeCurve&) = delete;
  CBrepEdgeCurve& operator=(const CBrepEdgeCurve&) = delete;
  ~CBrepEdgeCurve();

  CBrepEdgeCurve* Clone() const;

  // Column-vector matrix of the drawing, applied to each homogeneous pole.
  void Transform(const CMat4x4& m);
  // Each pole (x, y, z, w) as a row vector times the matrix; all four coordinates written back.
  void Transform(const GxMatrix4x4& m);
  // The per-axis scale first (when given), then the placement: rows sx X, sy Y, sz Z with 0 and
  // the origin with 1, so a pole becomes x sx X + y sy Y + z sz Z + w origin, weight unchanged.
  void Transform(const IwAxis2Placement& placement, const double* scale);

  int GetDegree() const { return m_degree; }
  int GetPoleCount() const { return m_poleCount; }
  const double* GetKnots() const { return m_knots; }
  const CVect4D* GetPoles() const { return m_poles; }

 private:
  int m_degree;
  int m_poleCount;
  double* m_knots;
  CVect4D* m_poles;
};
