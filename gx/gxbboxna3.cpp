/*
 * Fits an oriented box to a point set: the constructor takes three axes from a Jacobi
 * decomposition of the points' second moments, then keeps the lowest and highest projection of the
 * points on each. Planes, corners and the world-aligned box are all rebuilt from those axes and
 * intervals, and the disjointness test sets one box's planes against the other's corners.
 */
#include "gxbboxna3.h"

#include "gxmatrixnxm.h"

GxBBoxNa3::GxBBoxNa3(int n, const GxVector3* points) {
  GxVector3 mean = GxVector3::Zero(3);
  for (int i = 0; i < n; ++i) mean += points[i];
  mean = mean / static_cast<double>(n);

  double cxx = 0, cxy = 0, cxz = 0, cyy = 0, cyz = 0, czz = 0;
  for (int i = 0; i < n; ++i) {
    const GxVector3 d = points[i] - mean;
    cxx += d[0] * d[0];
    cxy += d[0] * d[1];
    cxz += d[0] * d[2];
    cyy += d[1] * d[1];
    cyz += d[1] * d[2];
    czz += d[2] * d[2];
  }
  cxx /= n;
  cxy /= n;
  cxz /= n;
  cyy /= n;
  cyz /= n;
  czz /= n;

  // Mean squares on the diagonal, negated mean products off it (not the covariance matrix).
  const double mv[9] = {cxx, -cxy, -cxz, -cxy, cyy, -cyz, -cxz, -cyz, czz};
  const GxMatrixNxM m(3, 3, mv);
  GxMatrixNxM v(3, 3, nullptr);
  GxVectorN d(3, static_cast<const double*>(nullptr));
  if (m.Jacobi(v, d)) {
    for (int k = 0; k < 3; ++k) m_axes[k] = GxVector3(v[k][0], v[k][1], v[k][2]);
  } else {
    // World axes still give an enclosing box, since the extents are measured afterwards along
    // whichever axes were chosen.
    m_axes[0] = GxVector3(1, 0, 0);
    m_axes[1] = GxVector3(0, 1, 0);
    m_axes[2] = GxVector3(0, 0, 1);
  }

  for (int k = 0; k < 3; ++k) {
    m_min[k] = GxGetInfini();
    m_max[k] = -GxGetInfini();
  }
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      // Projected from the world origin, not the mean, so axis times extent is directly a point on
      // the face plane.
      const double t = GxDot(m_axes[k], points[i]);
      m_min[k] = GxMin(m_min[k], t);
      m_max[k] = GxMax(m_max[k], t);
    }
}

double GxBBoxNa3::WidthMax() const {
  double w = 0.0;
  for (int k = 0; k < 3; ++k) w = GxMax(w, Width(k));
  return w;
}

void GxBBoxNa3::CalcPlanes(GxVector3* points, GxVector3* normals) const {
  for (int k = 0; k < 3; ++k) {
    // Normals point outward: index 2k is the minimum face of axis k, 2k + 1 the maximum, so face 3
    // is the maximum side of axis 1.
    normals[2 * k] = -m_axes[k];
    points[2 * k] = m_axes[k] * m_min[k];
    normals[2 * k + 1] = m_axes[k];
    points[2 * k + 1] = m_axes[k] * m_max[k];
  }
}

void GxBBoxNa3::CalcCorners(GxVector3* c) const {
  const GxVector3 &a0 = m_axes[0], &a1 = m_axes[1], &a2 = m_axes[2];
  // Summing the axis multiples restores a corner only while the axes are orthonormal.
  c[0] = (a0 * m_min[0] + a1 * m_min[1]) + a2 * m_min[2];
  c[1] = c[0] + a0 * (m_max[0] - m_min[0]);
  c[2] = c[1] + a1 * (m_max[1] - m_min[1]);
  c[3] = c[2] + a0 * (m_min[0] - m_max[0]);
  c[4] = c[0] + a2 * (m_max[2] - m_min[2]);
  c[5] = c[4] + a0 * (m_max[0] - m_min[0]);
  c[6] = c[5] + a1 * (m_max[1] - m_min[1]);
  c[7] = c[6] + a0 * (m_min[0] - m_max[0]);
}

GxBBox3 GxBBoxNa3::GetBBox3() const {
  // Encloses the box's corners, so it can be larger than the points' own extent.
  GxVector3 c[8];
  CalcCorners(c);
  GxBBox3 b = GxBBox3::Empty(3);
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 3; ++k) {
      b[0][k] = GxMin(b[0][k], c[i][k]);
      b[1][k] = GxMax(b[1][k], c[i][k]);
    }
  return b;
}

namespace {
// True when one of a's face planes has every corner of b at least dGxZero outside.
bool Separates(const GxBBoxNa3& a, const GxBBoxNa3& b) {
  GxVector3 p[6], n[6], c[8];
  a.CalcPlanes(p, n);
  b.CalcCorners(c);
  for (int f = 0; f < 6; ++f) {
    bool all = true;
    for (int k = 0; k < 8 && all; ++k) {
      const double s = GxDot(n[f], c[k]) - GxDot(n[f], p[f]);
      if (s < GxGetZero()) all = false;
    }
    if (all) return true;
  }
  return false;
}
}  // namespace

// Each call tries only its first box's face normals, hence both orders. False does not prove
// overlap: boxes may be separated only along a direction perpendicular to an edge of each.
bool GxBBoxNa3::AreDisjoint(const GxBBoxNa3& other) const { return Separates(*this, other) || Separates(other, *this); }
