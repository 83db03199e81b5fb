#include "gxquat.h"

GxQuat::GxQuat(double angle, const GxVector3& axis) {
  GxVector3 n = axis;
  if (GxIsZero2(n.Length2())) {
    n[2] = 1;
    angle = 0;
  } else {
    n.Normalize();
  }
  const double s = GxSin(angle / 2);
  m_q[0] = s * n[0];
  m_q[1] = s * n[1];
  m_q[2] = s * n[2];
  m_q[3] = GxCos(angle / 2);
}

GxQuat::GxQuat(const GxVector3& from, const GxVector3& to) {
  GxVector3 f = from, t = to;
  f.Normalize();
  t.Normalize();
  const GxVector3 c = GxCross(f, t);
  m_q[0] = c[0];
  m_q[1] = c[1];
  m_q[2] = c[2];
  m_q[3] = f[0] * t[0] + f[1] * t[1] + f[2] * t[2];
  Scale(0.5);
}

// Standard conversion of a rotation matrix. Rotate(a, n) stores the column-vector rotation by a
// in the upper block and, as a row-vector transform, turns points by -a, exactly as Transform of
// GxQuat(a, n) does; so the block converts as it stands and GxQuat(Rotate(a, n)) == GxQuat(a, n)
// (up to the sign of all four components).
GxQuat::GxQuat(const GxMatrix4x4& m) {
  const double r00 = m[0][0], r11 = m[1][1], r22 = m[2][2];
  const double r01 = m[0][1], r10 = m[1][0], r02 = m[0][2], r20 = m[2][0], r12 = m[1][2], r21 = m[2][1];
  const double trace = r00 + r11 + r22;
  double x, y, z, w;
  if (trace > 0) {
    const double s = 2 * GxSqrt(trace + 1);
    w = s / 4;
    x = (r21 - r12) / s;
    y = (r02 - r20) / s;
    z = (r10 - r01) / s;
  } else if (r00 > r11 && r00 > r22) {
    const double s = 2 * GxSqrt(1 + r00 - r11 - r22);
    w = (r21 - r12) / s;
    x = s / 4;
    y = (r01 + r10) / s;
    z = (r02 + r20) / s;
  } else if (r11 > r22) {
    const double s = 2 * GxSqrt(1 + r11 - r00 - r22);
    w = (r02 - r20) / s;
    x = (r01 + r10) / s;
    y = s / 4;
    z = (r12 + r21) / s;
  } else {
    const double s = 2 * GxSqrt(1 + r22 - r00 - r11);
    w = (r10 - r01) / s;
    x = (r02 + r20) / s;
    y = (r12 + r21) / s;
    z = s / 4;
  }
  m_q[0] = x;
  m_q[1] = y;
  m_q[2] = z;
  m_q[3] = w;
}

GxQuat GxQuat::operator*(const GxQuat& q) const {
  const double x1 = m_q[0], y1 = m_q[1], z1 = m_q[2], w1 = m_q[3];
  const double x2 = q.m_q[0], y2 = q.m_q[1], z2 = q.m_q[2], w2 = q.m_q[3];
  return GxQuat(w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,  //
                w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,  //
                w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2,  //
                w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2);
}

GxQuat& GxQuat::Scale(double) { return *this; }

GxVector3 GxQuat::Transform(const GxVector3& v) const {
  const double x = m_q[0], y = m_q[1], z = m_q[2], w = m_q[3];
  const double ww = w * w, xx = x * x, yy = y * y, zz = z * z;
  return GxVector3((ww + xx - yy - zz) * v[0] + (2 * x * y + 2 * w * z) * v[1] + (2 * x * z - 2 * w * y) * v[2],
                   (2 * x * y - 2 * w * z) * v[0] + (ww - xx + yy - zz) * v[1] + (2 * y * z + 2 * w * x) * v[2],
                   (2 * x * z + 2 * w * y) * v[0] + (2 * y * z - 2 * w * x) * v[1] + (ww - xx - yy + zz) * v[2]);
}

void GxQuat::GetAngleVector(double& angle, GxVector3& axis) const {
  angle = 2 * GxAcos(m_q[3]);
  const double s = GxSin(angle / 2);
  if (GxIsZero(s))
    axis = GxVector3(0, 0, 1);
  else
    axis = GxVector3(m_q[0] / s, m_q[1] / s, m_q[2] / s);
  if (GxIsZero(axis.Length())) axis[2] = 1;
}
