// Out-of-line members of GxMatrix3x3 and GxMatrix4x4: adjugates, determinants, inverses, box
// transforms and the rotation builders.
#include "gx.h"

// ---------------------------------------------------------------- 3x3

namespace {
// Determinant of the 2x2 block in rows a, b and columns c, d.
inline double Minor2(const GxMatrix3x3& m, int a, int b, int c, int d) {
  return m[a][c] * m[b][d] - m[b][c] * m[a][d];
}
}  // namespace

// Transposed cofactors: entry (0, 1) is the negated minor left after removing row 1 and column 0.
// The product with the original matrix is the determinant times the identity, which Inverse relies
// on.
GxMatrix3x3 GxMatrix3x3::Adjoint() const {
  const GxMatrix3x3& s = *this;
  return GxMatrix3x3(Minor2(s, 1, 2, 1, 2), -Minor2(s, 0, 2, 1, 2), Minor2(s, 0, 1, 1, 2),
                     -Minor2(s, 1, 2, 0, 2), Minor2(s, 0, 2, 0, 2), -Minor2(s, 0, 1, 0, 2),
                     Minor2(s, 1, 2, 0, 1), -Minor2(s, 0, 2, 0, 1), Minor2(s, 0, 1, 0, 1));
}

double GxMatrix3x3::Determinant() const {
  const GxMatrix3x3& s = *this;
  return m[0][0] * Minor2(s, 1, 2, 1, 2) - m[0][1] * Minor2(s, 1, 2, 0, 2) + m[0][2] * Minor2(s, 1, 2, 0, 1);
}

GxMatrix3x3 GxMatrix3x3::Inverse() const {
  const double r = GxInv(Determinant());
  return Adjoint() * r;
}

GxBBox2 GxMatrix3x3::Transform(const GxBBox2& b) const {
  const GxVector2& lo = b[0];
  const GxVector2& hi = b[1];
  // All four corners are mapped because a rotation can make any of them the extreme one; mapping
  // only lo and hi could give a box that is too small.
  const GxVector2 corners[4] = {GxVector2(lo[0], lo[1]), GxVector2(hi[0], lo[1]), GxVector2(lo[0], hi[1]),
                                GxVector2(hi[0], hi[1])};
  GxVector2 mn = Transform(corners[0]);
  GxVector2 mx = mn;
  for (int c = 1; c < 4; ++c) {
    const GxVector2 p = Transform(corners[c]);
    for (int i = 0; i < 2; ++i) {
      if (p[i] < mn[i]) mn[i] = p[i];
      if (p[i] > mx[i]) mx[i] = p[i];
    }
  }
  GxBBox2 r;
  r[0] = mn;
  r[1] = mx;
  return r;
}

GxMatrix3x3 GxMatrix3x3::Rotate(double a) {
  const double c = GxCos(a), s = GxSin(a);
  return GxMatrix3x3(c, s, 0, -s, c, 0, 0, 0, 1);
}

// ---------------------------------------------------------------- 4x4

namespace {
// 3x3 minor of rows r1 < r2 < r3 and columns c1 < c2 < c3.
inline double Minor3(const GxMatrix4x4& m, const int* r, const int* c) {
  // Expands along the first chosen row, with signs +, -, +.
  return m[r[0]][c[0]] * (m[r[1]][c[1]] * m[r[2]][c[2]] - m[r[2]][c[1]] * m[r[1]][c[2]]) -
         m[r[0]][c[1]] * (m[r[1]][c[0]] * m[r[2]][c[2]] - m[r[2]][c[0]] * m[r[1]][c[2]]) +
         m[r[0]][c[2]] * (m[r[1]][c[0]] * m[r[2]][c[1]] - m[r[2]][c[0]] * m[r[1]][c[1]]);
}

// The three indices other than k, ascending.
const int kOthers[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
}  // namespace

GxMatrix4x4 GxMatrix4x4::Adjoint() const {
  GxMatrix4x4 a;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Rows come from j and columns from i, which transposes the cofactors: a.m[0][1] is the
      // negated minor without row 1 and column 0. Swapping the two would give the inverse of the
      // transpose.
      const double d = Minor3(*this, kOthers[j], kOthers[i]);
      a.m[i][j] = ((i + j) & 1) ? -d : d;
    }
  return a;
}

double GxMatrix4x4::Determinant() const {
  const int* r = kOthers[0];
  return m[0][0] * Minor3(*this, r, kOthers[0]) - m[0][1] * Minor3(*this, r, kOthers[1]) +
         m[0][2] * Minor3(*this, r, kOthers[2]) - m[0][3] * Minor3(*this, r, kOthers[3]);
}

GxMatrix4x4 GxMatrix4x4::Inverse() const {
  const double r = GxInv(Determinant());
  return Adjoint() * r;
}

GxBBox3 GxMatrix4x4::Transform(const GxBBox3& b) const {
  GxVector3 mn, mx;
  for (int c = 0; c < 8; ++c) {
    // The bits of c choose low or high per axis: c = 5 (binary 101) takes high x, low y, high z.
    const GxVector3 corner(b[c & 1][0], b[(c >> 1) & 1][1], b[(c >> 2) & 1][2]);
    const GxVector3 p = Transform(corner);
    if (c == 0) {
      mn = mx = p;
      continue;
    }
    for (int i = 0; i < 3; ++i) {
      if (p[i] < mn[i]) mn[i] = p[i];
      if (p[i] > mx[i]) mx[i] = p[i];
    }
  }
  GxBBox3 r;
  r[0] = mn;
  r[1] = mx;
  return r;
}

// Axis-angle formula, valid only for a unit axis, hence the division first; the axis must not have
// zero length. For axis (0, 0, 2), u is (0, 0, 1) and the z diagonal term is t + c = 1.
GxMatrix4x4 GxMatrix4x4::Rotate(double a, const GxVector3& axis) {
  const GxVector3 u = axis / axis.Length();
  const double x = u[0], y = u[1], z = u[2];
  const double c = GxCos(a), s = GxSin(a), t = 1 - c;
  return GxMatrix4x4(t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0,  //
                     t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0,  //
                     t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0,  //
                     0, 0, 0, 1);
}

namespace {
GxMatrix4x4 Frame(const GxVector3& a, const GxVector3& b, const GxVector3& c) {
  return GxMatrix4x4(a[0], a[1], a[2], 0, b[0], b[1], b[2], 0, c[0], c[1], c[2], 0, 0, 0, 0, 1);
}

// z' = z / |z| and the part of v perpendicular to z', normalised; false when degenerate.
bool FrameAxes(const GxVector3& z, const GxVector3& v, GxVector3& zn, GxVector3& vn) {
  const double len = z.Length();
  if (len == 0) return false;
  zn = z / len;
  // Removes the part of v along zn: z = (0, 0, 2) and v = (1, 0, 5) leave (1, 0, 0). When v is
  // parallel to z almost nothing remains, and no direction can be derived from it.
  vn = v - zn * GxDot(v, zn);
  if (GxIsZero2(vn.Length2())) return false;
  vn.Normalize();
  return true;
}
}  // namespace

GxMatrix4x4 GxMatrix4x4::RotationForZY(GxVector3& z, GxVector3& y) {
  GxVector3 zn, yn;
  // Degenerate input yields the identity, which a caller cannot tell from a genuine identity
  // result. The arguments are only read, although they are non-const references.
  if (!FrameAxes(z, y, zn, yn)) return Identity();
  return Frame(GxCross(yn, zn), yn, zn);
}

GxMatrix4x4 GxMatrix4x4::RotationForZX(GxVector3& z, GxVector3& x) {
  GxVector3 zn, xn;
  if (!FrameAxes(z, x, zn, xn)) return Identity();
  return Frame(xn, GxCross(xn, zn), zn);
}

// ---------------------------------------------------------------- decomposition

bool GxMatrix4x4::Unmatrix(double* out) {
  // Fills out with scales in 0..2, shears in 3..5, angles in 6..8, translation in 9..11 and
  // perspective in 12..15. Both failure returns come before the first write, so out is then
  // untouched. The work is done on a copy of the matrix.
  GxMatrix4x4 l(*this);
  const double d = l.m[3][3];
  if (d == 0) return false;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) l.m[i][j] = l.m[i][j] / d;

  GxMatrix4x4 p(l);
  p.m[0][3] = p.m[1][3] = p.m[2][3] = 0;
  p.m[3][3] = 1;
  // A singular 3x3 part has dependent rows, so the orthogonalisation below would divide by a zero
  // length.
  if (p.Determinant() == 0) return false;

  if (l.m[0][3] == 0 && l.m[1][3] == 0 && l.m[2][3] == 0) {
    out[12] = out[13] = out[14] = out[15] = 0;
  } else {
    const GxVector4 h(l.m[0][3], l.m[1][3], l.m[2][3], l.m[3][3]);
    const GxMatrix4x4 q = p.Inverse().Transpose();
    const GxVector4 persp = q * h;
    for (int i = 0; i < 4; ++i) out[12 + i] = persp[i];
    l.m[0][3] = l.m[1][3] = l.m[2][3] = 0;
    l.m[3][3] = 1;
  }

  for (int i = 0; i < 3; ++i) {
    out[9 + i] = l.m[3][i];
    l.m[3][i] = 0;
  }

  GxVector3 r0(l.m[0][0], l.m[0][1], l.m[0][2]);
  GxVector3 r1(l.m[1][0], l.m[1][1], l.m[1][2]);
  GxVector3 r2(l.m[2][0], l.m[2][1], l.m[2][2]);

  // Gram-Schmidt on the rows: each length is a scale, and each projection on an earlier row is a
  // shear, later divided by the scale of its own row. For r0 = (2, 0, 0) and r1 = (3, 4, 0), the
  // scales are 2 and 4 and the shear is 3 / 4 = 0.75.
  out[0] = r0.Length();
  r0.Normalize();
  out[3] = GxDot(r0, r1);
  r1 = r1 - r0 * out[3];
  out[1] = r1.Length();
  r1.Normalize();
  out[3] = out[3] / out[1];
  out[4] = GxDot(r0, r2);
  r2 = r2 - r0 * out[4];
  out[5] = GxDot(r1, r2);
  r2 = r2 - r1 * out[5];
  out[2] = r2.Length();
  r2.Normalize();
  out[4] = out[4] / out[2];
  out[5] = out[5] / out[2];

  // A negative triple product means the rows contain a reflection, which angles cannot express.
  // Negating all rows and all scales moves it into the scales and leaves their products unchanged.
  if (GxDot(r0, GxCross(r1, r2)) < 0) {
    for (int i = 0; i < 3; ++i) out[i] = -out[i];
    for (int i = 0; i < 3; ++i) {
      r0[i] = -r0[i];
      r1[i] = -r1[i];
      r2[i] = -r2[i];
    }
  }
  // The angles are read from the orthonormal rows, so this must follow the sign correction. With
  // r0 = (0, 1, 0), r1 = (-1, 0, 0) and r2 = (0, 0, 1), out[8] is pi/2 and the other two are 0.
  out[7] = GxAsin(-r0[2]);
  out[6] = GxAtan2(r1[2], r2[2]);
  out[8] = GxAtan2(r0[1], r0[0]);
  return true;
}
