/*
 * Builds, combines, inverts and stores 4x4 matrices that act on column vectors. The single-axis
 * rotations clean their sine and cosine and write all sixteen elements through SetRows; composite
 * builders make one local matrix per step and join them with Mult, the step that acts first
 * standing rightmost. Mult computes into a local array, which is what lets those builders pass
 * *this as an operand.
 */
#include "geomclasses/mat4x4.h"

#include <cstring>

#include "afx/carchive.h"

IMPLEMENT_SERIAL(CMat4x4, CObject, 1)

namespace {
// Quarter and half turns must give exact matrices.
double Clean(double v) {
  // cos(pi/2) comes out near 6e-17 and becomes 0. Sine and cosine are snapped separately: at an
  // angle of 1e-5 the cosine becomes exactly 1 while the sine stays 1e-5.
  if (std::fabs(v) < 1e-10) return 0.0;
  if (std::fabs(v) > 0.9999999999) return v > 0.0 ? 1.0 : -1.0;
  return v;
}

// Column 3 is zeroed too, so a translation has to be written after this call.
void SetRows(double (*m)[4], double a00, double a01, double a02, double a10, double a11, double a12, double a20,
             double a21, double a22) {
  const double r[4][4] = {{a00, a01, a02, 0.0}, {a10, a11, a12, 0.0}, {a20, a21, a22, 0.0}, {0.0, 0.0, 0.0, 1.0}};
  std::memcpy(m, r, sizeof(r));
}
}  // namespace

CMat4x4::CMat4x4(double s) : m{} {
  m[0][0] = m[1][1] = m[2][2] = s;
  m[3][3] = 1.0;
}

CMat4x4::CMat4x4(const CMat4x4& o) : CObject() { std::memcpy(m, o.m, sizeof(m)); }

CMat4x4& CMat4x4::operator=(const CMat4x4& o) {
  std::memcpy(m, o.m, sizeof(m));
  return *this;
}

void CMat4x4::Serialize(CArchive& ar) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      if (ar.IsStoring())
        ar << m[i][j];
      else
        ar >> m[i][j];
    }
}

void CMat4x4::Mult(const CMat4x4& a, const CMat4x4& b) {
  double r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  std::memcpy(m, r, sizeof(m));
}

// Row operations that make m diagonal are applied to q as well, which starts as the identity;
// dividing each row of q by its pivot at the end gives the inverse.
bool CMat4x4::Invert() {
  double q[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Pivots are not chosen by size: rows are exchanged only for an exact zero.
  for (int r = 0; r < 4; ++r) {
    if (m[r][r] == 0.0) {
      int i = r;
      while (i < 4 && m[i][r] == 0.0) ++i;
      if (i == 4) return false;
      // Columns left of r are already zero in both rows, so this swap starts at r; q is swapped
      // whole.
      for (int c = r; c < 4; ++c) std::swap(m[r][c], m[i][c]);
      for (int c = 0; c < 4; ++c) std::swap(q[r][c], q[i][c]);
    }
    for (int s = r + 1; s < 4; ++s) {
      const double f = m[s][r] / m[r][r];
      for (int c = r; c < 4; ++c) m[s][c] -= f * m[r][c];
      for (int c = 0; c < 4; ++c) q[s][c] -= f * q[r][c];
    }
  }
  for (int r = 3; r >= 0; --r) {
    if (m[r][r] == 0.0) {
      int i = 0;
      while (i < r && m[i][r] == 0.0) ++i;
      if (i == r) return false;
      for (int c = r; c < 4; ++c) std::swap(m[r][c], m[i][c]);
      for (int c = 0; c < 4; ++c) std::swap(q[r][c], q[i][c]);
    }
    for (int s = r - 1; s >= 0; --s) {
      const double f = m[s][r] / m[r][r];
      for (int c = 3; c >= r; --c) m[s][c] -= f * m[r][c];
      for (int c = 3; c >= 0; --c) q[s][c] -= f * q[r][c];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) q[r][c] /= m[r][r];
  std::memcpy(m, q, sizeof(m));
  return true;
}

void CMat4x4::SetTranslation(double tx, double ty, double tz) {
  SetRows(m, 1, 0, 0, 0, 1, 0, 0, 0, 1);
  m[0][3] = tx;
  m[1][3] = ty;
  m[2][3] = tz;
}

// A quarter turn takes (0, 1, 0) to (0, 0, -1).
void CMat4x4::SetRotX(double a) {
  const double c = Clean(std::cos(a)), s = Clean(std::sin(a));
  SetRows(m, 1, 0, 0, 0, c, s, 0, -s, c);
}

void CMat4x4::SetRotY(double a) {
  const double c = Clean(std::cos(a)), s = Clean(std::sin(a));
  SetRows(m, c, 0, -s, 0, 1, 0, s, 0, c);
}

void CMat4x4::SetRotZ(double a) {
  const double c = Clean(std::cos(a)), s = Clean(std::sin(a));
  SetRows(m, c, s, 0, -s, c, 0, 0, 0, 1);
}

void CMat4x4::SetRotation(double ax, double ay, double az) {
  CMat4x4 rx, ry, rz;
  rx.SetRotX(ax);
  ry.SetRotY(ay);
  rz.SetRotZ(az);
  Mult(rx, rz);
  Mult(*this, ry);
}

void CMat4x4::SetFrame(const CVect3D& origin, CVect3D z, CVect3D x) {
  z.Normalize();
  // A hint parallel to z, or too short, gives no x direction: world x replaces it, or world y when
  // z runs along world x.
  if ((x ^ z).SquaredNorm() < 1e-10) {
    x = CVect3D(1, 0, 0);
    if ((x ^ z).SquaredNorm() < 1e-10) x = CVect3D(0, 1, 0);
  }
  x = x - z * Dot3D(x, z);
  x.Normalize();
  if (x.SquaredNorm() >= 1e-10) {
    const CVect3D y = x ^ z;
    SetRows(m, x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z);
  } else {
    SetRows(m, 1, 0, 0, 0, 1, 0, 0, 0, 1);
  }
  CMat4x4 t;
  t.SetTranslation(-origin.x, -origin.y, -origin.z);
  Mult(*this, t);
}

void CMat4x4::SetAxisTransform(const CVect3D& origin, const CVect3D& axis) {
  double a, b;
  AxisAngles(axis, a, b);
  CMat4x4 ry, rx, t;
  ry.SetRotY(b);
  rx.SetRotX(a);
  t.SetTranslation(-origin.x, -origin.y, -origin.z);
  Mult(ry, rx);
  Mult(*this, t);
}

void AxisAngles(const CVect3D& direction, double& a, double& b) {
  CVect3D d = direction;
  d.Normalize();
  // For a direction along x, r is 0 and a is set to 0 without dividing: (1, 0, 0) gives a = 0, b =
  // pi/2.
  const double r = std::sqrt(d.y * d.y + d.z * d.z);
  a = r != 0.0 ? std::atan2(d.y / r, d.z / r) : 0.0;
  b = std::atan2(d.x, r);
}
