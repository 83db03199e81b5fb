// CMat4x4: the transformation matrix of the drawing (view rotations, window mappings,
// placement frames of surfaces).
//
// Column-vector convention: p' = M . p, translation in column 3, row 3 (0, 0, 0, 1) for every
// matrix built here; Mult(A, B) = A . B, so B acts first. This is NOT the convention of the
// maths library's GxMatrix4x4 (row vectors); the two types are never converted into each other.
// Stored form: the 16 doubles row by row, 128 bytes. Angles are radians; a positive angle
// turns a point clockwise seen from the positive half of the axis.
#pragma once

#include "geomclasses/vect.h"

class CMat4x4 : public CObject {
  DECLARE_SERIAL(CMat4x4)

 public:
  // The elements are meant to be filled by a builder, an assignment or loading; they start
  // at zero so that no stray value is ever read.
  CMat4x4() : m{} {}
  // diag(s, s, s, 1).
  explicit CMat4x4(double s);
  CMat4x4(const CMat4x4& o);
  CMat4x4& operator=(const CMat4x4& o);

  void Serialize(CArchive& ar) override;

  double Get(int row, int col) const { return m[row][col]; }
  void Set(int row, int col, double value) { m[row][col] = value; }

  // this = A . B; A and B may be this matrix.
  void Mult(const CMat4x4& a, const CMat4x4& b);
  CMat4x4& operator*=(const CMat4x4& b) {
    Mult(*this, b);
    return *this;
  }

  // Rows 0 to 2 applied to (x, y, z, 1); row 3 is not used and nothing is divided.
  CVect3D Transform(const CVect3D& p) const {
    return CVect3D(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                   m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                   m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
  }
  // The first two of the same values.
  void Transform(const CVect3D& p, CVect2D& out) const {
    out.x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
    out.y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
  }
  // The cartesian point is transformed and multiplied by w again; w is kept.
  CVect4D Transform(const CVect4D& q) const {
    const CVect3D c = Transform(q.GetPoint3D());
    return CVect4D(q.w * c.x, q.w * c.y, q.w * c.z, q.w);
  }

  // Gauss-Jordan inverse in place; false when a zero pivot cannot be exchanged (the matrix then
  // holds partly eliminated rows: keep a copy when the original is needed).
  bool Invert();

  // Identity with the translation in column 3.
  void SetTranslation(double tx, double ty, double tz);
  void SetTranslation(const CVect3D& t) { SetTranslation(t.x, t.y, t.z); }
  void SetRotX(double a);
  void SetRotY(double a);
  void SetRotZ(double a);
  // RotX(ax) . RotZ(az) . RotY(ay): ay acts first, then az, then ax.
  void SetRotation(double ax, double ay, double az);
  // World-to-local frame with origin O, z axis Z and x axis from the hint X.
  void SetFrame(const CVect3D& origin, CVect3D zAxis, CVect3D xHint);
  // RotY(b) . RotX(a) . Translation(-origin) with (a, b) = AxisAngles(axis).
  void SetAxisTransform(const CVect3D& origin, const CVect3D& axis);

 private:
  double m[4][4];
};

// Angles a (about x) and b (about y) that bring the direction onto the z axis.
void AxisAngles(const CVect3D& direction, double& a, double& b);
