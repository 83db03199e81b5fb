// Vectors of the drawing: CVect2D (plane geometry), CVect3D (point and direction of every
// drawing object) and CVect4D (homogeneous control point of the rational curves and surfaces).
//
// All three are persistent value classes: they derive from CObject with serial schema 1 so that
// objects can embed them and store them through an archive; the stored form is the raw
// coordinates, x first, as little-endian doubles (16, 24 and 32 bytes), with no header.
// They are compiled into the main program, the CAM plug-in and the machining library alike.
//
// Arithmetic follows the drawing's habits exactly (no tolerance in ==, 3D normalisation that
// leaves near-zero vectors alone, 2D normalisation that divides unconditionally); the
// weight of a CVect4D takes part in every operation like the coordinates.
#pragma once

#include <cmath>

#include "afx/cobject.h"

class CVect2D : public CObject {
  DECLARE_SERIAL(CVect2D)

 public:
  CVect2D() : x(0.0), y(0.0) {}
  CVect2D(double ax, double ay) : x(ax), y(ay) {}
  CVect2D(const CVect2D& o) : CObject(), x(o.x), y(o.y) {}
  CVect2D& operator=(const CVect2D& o) {
    x = o.x;
    y = o.y;
    return *this;
  }

  void Serialize(CArchive& ar) override;

  CVect2D operator+(const CVect2D& o) const { return CVect2D(x + o.x, y + o.y); }
  CVect2D operator-(const CVect2D& o) const { return CVect2D(x - o.x, y - o.y); }
  CVect2D operator*(double s) const { return CVect2D(x * s, y * s); }
  CVect2D operator/(double s) const { return CVect2D(x / s, y / s); }
  CVect2D& operator+=(const CVect2D& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  CVect2D& operator-=(const CVect2D& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }

  double SquaredNorm() const { return x * x + y * y; }
  double Norm() const { return std::sqrt(std::fabs(SquaredNorm())); }
  // Divides without a test: callers check the squared norm first.
  void Normalize() {
    const double n = Norm();
    x /= n;
    y /= n;
  }
  // The vector turned by +90 degrees.
  CVect2D Perpendicular() const { return CVect2D(-y, x); }

  double x;
  double y;
};

class CVect3D : public CObject {
  DECLARE_SERIAL(CVect3D)

 public:
  CVect3D() : x(0.0), y(0.0), z(0.0) {}
  CVect3D(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  CVect3D(const CVect3D& o) : CObject(), x(o.x), y(o.y), z(o.z) {}
  CVect3D& operator=(const CVect3D& o) {
    x = o.x;
    y = o.y;
    z = o.z;
    return *this;
  }

  void Serialize(CArchive& ar) override;

  double GetX() const { return x; }
  double GetY() const { return y; }
  double GetZ() const { return z; }
  double& X() { return x; }
  double& Y() { return y; }
  double& Z() { return z; }
  CVect2D GetXY() const { return CVect2D(x, y); }

  // 1e101 in all three coordinates marks an undefined point; -1e101 is the upper corner of an
  // empty box, so that the first point added to a box replaces both corners.
  void SetUndefined() { x = y = z = 1e101; }
  void SetMinusUndefined() { x = y = z = -1e101; }

  CVect3D operator+(const CVect3D& o) const { return CVect3D(x + o.x, y + o.y, z + o.z); }
  CVect3D operator-(const CVect3D& o) const { return CVect3D(x - o.x, y - o.y, z - o.z); }
  CVect3D operator*(double s) const { return CVect3D(x * s, y * s, z * s); }
  CVect3D operator/(double s) const { return CVect3D(x / s, y / s, z / s); }
  CVect3D& operator+=(const CVect3D& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  CVect3D& operator-=(const CVect3D& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  CVect3D& operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  // Exact equality of the three coordinates, no tolerance.
  bool operator==(const CVect3D& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const CVect3D& o) const { return !(*this == o); }
  // Cross product.
  CVect3D operator^(const CVect3D& o) const {
    return CVect3D(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
  }

  double SquaredNorm() const { return x * x + y * y + z * z; }
  double Norm() const { return std::sqrt(std::fabs(SquaredNorm())); }
  // Divides by the norm only when it exceeds 1e-10: a (near-)zero vector stays as it was.
  void Normalize() {
    const double n = Norm();
    if (n > 1e-10) {
      x /= n;
      y /= n;
      z /= n;
    }
  }

  double x;
  double y;
  double z;
};

class CVect4D : public CObject {
  DECLARE_SERIAL(CVect4D)

 public:
  CVect4D() : x(0.0), y(0.0), z(0.0), w(1.0) {}
  CVect4D(double ax, double ay, double az, double aw) : x(ax), y(ay), z(az), w(aw) {}
  explicit CVect4D(const CVect3D& p) : x(p.x), y(p.y), z(p.z), w(1.0) {}
  CVect4D(const CVect4D& o) : CObject(), x(o.x), y(o.y), z(o.z), w(o.w) {}
  CVect4D& operator=(const CVect4D& o) {
    x = o.x;
    y = o.y;
    z = o.z;
    w = o.w;
    return *this;
  }

  void Serialize(CArchive& ar) override;

  double GetW() const { return w; }
  void SetW(double aw) { w = aw; }
  // Cartesian view; w = 0 is the caller's to exclude.
  CVect3D GetPoint3D() const { return CVect3D(x / w, y / w, z / w); }
  double GetX() const { return x / w; }
  double GetY() const { return y / w; }

  CVect4D operator+(const CVect4D& o) const { return CVect4D(x + o.x, y + o.y, z + o.z, w + o.w); }
  CVect4D operator-(const CVect4D& o) const { return CVect4D(x - o.x, y - o.y, z - o.z, w - o.w); }
  CVect4D operator*(double s) const { return CVect4D(x * s, y * s, z * s, w * s); }
  CVect4D operator/(double s) const { return CVect4D(x / s, y / s, z / s, w / s); }
  CVect4D& operator+=(const CVect4D& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    w += o.w;
    return *this;
  }
  CVect4D& operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    w /= s;
    return *this;
  }

  double x;
  double y;
  double z;
  double w;
};

// ---- plane helpers
inline double Dot2D(const CVect2D& a, const CVect2D& b) { return a.x * b.x + a.y * b.y; }
inline double Cross2D(const CVect2D& a, const CVect2D& b) { return a.x * b.y - a.y * b.x; }
inline double CosAngle2D(const CVect2D& a, const CVect2D& b) { return Dot2D(a, b) / (a.Norm() * b.Norm()); }
inline double SinAngle2D(const CVect2D& a, const CVect2D& b) { return Cross2D(a, b) / (a.Norm() * b.Norm()); }
inline double SquaredDistance2D(const CVect2D& a, const CVect2D& b) { return (a - b).SquaredNorm(); }
inline double Distance2D(const CVect2D& a, const CVect2D& b) { return (a - b).Norm(); }
// Distances between the (x, y) of two points.
inline double SquaredDistance2D(const CVect3D& a, const CVect3D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}
inline double Distance2D(const CVect3D& a, const CVect3D& b) { return std::sqrt(std::fabs(SquaredDistance2D(a, b))); }
inline CVect2D Min2D(const CVect2D& a, const CVect2D& b) {
  return CVect2D(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
}
inline CVect2D Max2D(const CVect2D& a, const CVect2D& b) {
  return CVect2D(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
}

// ---- space helpers
inline double Dot3D(const CVect3D& a, const CVect3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double SquaredDistance3D(const CVect3D& a, const CVect3D& b) { return (a - b).SquaredNorm(); }
inline double Distance3D(const CVect3D& a, const CVect3D& b) { return std::sqrt(std::fabs(SquaredDistance3D(a, b))); }
inline CVect3D Min3D(const CVect3D& a, const CVect3D& b) {
  return CVect3D(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline CVect3D Max3D(const CVect3D& a, const CVect3D& b) {
  return CVect3D(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
