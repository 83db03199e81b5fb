/*
 * Holds its own copies of an edge's knots and poles and moves the edge by multiplying each
 * homogeneous pole by a matrix, leaving the knots alone. The placement overload builds a
 * row-vector matrix and passes it to the GxMatrix4x4 overload.
 */
#include "geomclasses/brepedgecurve.h"

#include <cstring>

#include "geomclasses/mat4x4.h"
#include "gx.h"
#include "nm/iwaxis2placement.h"

CBrepEdgeCurve::CBrepEdgeCurve(int degree, int poleCount, const double* knots, const CVect4D* poles)
    : m_degree(degree), m_poleCount(poleCount < 0 ? 0 : poleCount), m_knots(nullptr), m_poles(nullptr) {
  // Degree 3 with 4 poles needs 3 + 4 + 1 = 8 knots; without poles both arrays have length zero,
  // which delete[] accepts.
  const int nKnots = m_poleCount > 0 ? m_degree + m_poleCount + 1 : 0;
  m_knots = new double[nKnots];
  m_poles = new CVect4D[m_poleCount];
  if (knots) std::memcpy(m_knots, knots, sizeof(double) * nKnots);
  if (poles)
    for (int i = 0; i < m_poleCount; ++i) m_poles[i] = poles[i];
}

CBrepEdgeCurve::~CBrepEdgeCurve() {
  delete[] m_knots;
  delete[] m_poles;
}

CBrepEdgeCurve* CBrepEdgeCurve::Clone() const { return new CBrepEdgeCurve(m_degree, m_poleCount, m_knots, m_poles); }

void CBrepEdgeCurve::Transform(const CMat4x4& m) {
  for (int i = 0; i < m_poleCount; ++i) m_poles[i] = m.Transform(m_poles[i]);
}

void CBrepEdgeCurve::Transform(const GxMatrix4x4& m) {
  for (int i = 0; i < m_poleCount; ++i) {
    const CVect4D p = m_poles[i];
    double r[4];
    // Row 3 is scaled by w, which suits premultiplied coordinates: with identity axes and origin x
    // = 5, a pole x = 6, w = 2 becomes 16, cartesian 8 = 3 + 5.
    for (int j = 0; j < 4; ++j) r[j] = p.x * m[0][j] + p.y * m[1][j] + p.z * m[2][j] + p.w * m[3][j];
    m_poles[i] = CVect4D(r[0], r[1], r[2], r[3]);
  }
}

void CBrepEdgeCurve::Transform(const IwAxis2Placement& placement, const double* scale) {
  const IwVector3d& X = placement.GetXAxis();
  const IwVector3d& Y = placement.GetYAxis();
  const IwVector3d& Z = placement.GetZAxis();
  const IwVector3d& O = placement.GetOrigin();
  const double sx = scale ? scale[0] : 1.0, sy = scale ? scale[1] : 1.0, sz = scale ? scale[2] : 1.0;
  // Scale first, then the placement: x sx X + y sy Y + z sz Z + w O.
  const GxMatrix4x4 m(X.x() * sx, X.y() * sx, X.z() * sx, 0.0, Y.x() * sy, Y.y() * sy, Y.z() * sy, 0.0, Z.x() * sz,
                      Z.y() * sz, Z.z() * sz, 0.0, O.x(), O.y(), O.z(), 1.0);
  Transform(m);
}
