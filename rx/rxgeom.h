// Rays, bounding boxes and object placement of the ray tracer. Points and vectors are row
// vectors (p' = p . M, translation in row 3); angles are degrees at the interface.
#pragma once

#include "gx/gx.h"

class RxRayon {
 public:
  RxRayon() = default;
  RxRayon(const GxVector3& origin, const GxVector3& direction) { Init(origin, direction); }
  virtual ~RxRayon() = default;
  RxRayon(const RxRayon&) = default;
  RxRayon& operator=(const RxRayon&) = default;

  // Copies both and normalises the direction.
  void Init(const GxVector3& origin, const GxVector3& direction) {
    m_origin = origin;
    m_direction = direction;
    m_direction.Normalize();
  }
  // The point of the ray on the plane x (y, z) = value; false when the ray runs parallel to the
  // plane or the plane lies behind the origin.
  bool GetPointOfX(double x, GxVector3& out) const { return PointOfAxis(0, x, out); }
  bool GetPointOfY(double y, GxVector3& out) const { return PointOfAxis(1, y, out); }
  bool GetPointOfZ(double z, GxVector3& out) const { return PointOfAxis(2, z, out); }
  // Ray parameter of a point on the ray, measured on the first axis the direction moves along.
  double GetDelta(const GxVector3& p) const;
  GxVector3 PosWithDelta(double t) const { return m_origin + m_direction * t; }

  GxVector3 m_origin;
  GxVector3 m_direction;

 private:
  bool PointOfAxis(int axis, double value, GxVector3& out) const;
};

class RxBoundingBox {
 public:
  RxBoundingBox() : m_min(0, 0, 0), m_max(1, 1, 1) {}
  RxBoundingBox(const GxVector3& a, const GxVector3& b) { Init(a, b); }
  virtual ~RxBoundingBox() = default;
  RxBoundingBox(const RxBoundingBox&) = default;
  RxBoundingBox& operator=(const RxBoundingBox&) = default;

  // Corners in any order: per axis the smaller value goes to the minimum.
  void Init(const GxVector3& a, const GxVector3& b);
  void Merge(const RxBoundingBox& other);
  double GetWidth() const { return m_max[0] - m_min[0]; }
  double GetLarge() const { return m_max[1] - m_min[1]; }
  double GetHeight() const { return m_max[2] - m_min[2]; }
  GxVector3 GetBouleEnglobante(double& radius) const;
  bool PointIn(const GxVector3& p) const;
  bool Intersection(const RxRayon& ray) const;
  // Entry and exit points (out holds six); see the module note for the special cases.
  void LieuIntersection(const RxRayon& ray, GxVector3* out) const;

  GxVector3 m_min;
  GxVector3 m_max;
};

class RxWCBoundingBox {
 public:
  RxWCBoundingBox() = default;
  virtual ~RxWCBoundingBox() = default;
  RxWCBoundingBox(const RxWCBoundingBox&) = default;
  RxWCBoundingBox& operator=(const RxWCBoundingBox&) = default;

  GxVector3 GetBouleEnglobante(double& radius) const;
  RxBoundingBox GetBBox() const;

  GxVector3 m_corners[8];
};

// Placement: local to world matrix with a lazily computed inverse. Every modifier except
// SetPosition and SetMatrice post-multiplies (M := M . T): the step applies in world axes.
class RxParam {
 public:
  RxParam();
  RxParam(const RxParam&) = default;
  RxParam& operator=(const RxParam&) = default;
  virtual ~RxParam() = default;

  void SetPosition(const GxVector3& position, double a, double b, double c);
  void SetPosition(const GxVector3& position, const GxVector3& axisX, const GxVector3& axisY);
  void SetPosition(const GxVector3& position, const GxVector3& axisX, const GxVector3& axisY,
                   const GxVector3& axisZ);
  // Look-at: local x from `from` toward `to`.
  void SetPosition(const GxVector3& from, const GxVector3& to);
  void SetPosition(const GxVector3& position);
  void RotationX(double degrees);
  void RotationY(double degrees);
  void RotationZ(double degrees);
  void RotationXYZ(double a, double b, double c);
  void SetMatrice(const GxMatrix4x4& m);
  const GxMatrix4x4& GetMatrice() const { return m_matrix; }
  void ScaleXYZ(double sx, double sy, double sz);
  void ScaleX(double s) { ScaleXYZ(s, 1, 1); }
  void ScaleY(double s) { ScaleXYZ(1, s, 1); }
  void ScaleZ(double s) { ScaleXYZ(1, 1, s); }
  void Translation(const GxVector3& v);

  GxVector3 GetPtLCInWC(const GxVector3& p) const { return m_matrix.Transform(p); }
  GxVector3 GetVectorLCInWC(const GxVector3& v) const {
    return GxVector3(v[0] * m_matrix[0][0] + v[1] * m_matrix[1][0] + v[2] * m_matrix[2][0],
                     v[0] * m_matrix[0][1] + v[1] * m_matrix[1][1] + v[2] * m_matrix[2][1],
                     v[0] * m_matrix[0][2] + v[1] * m_matrix[1][2] + v[2] * m_matrix[2][2]);
  }
  RxRayon GetRayonWCForLC(const RxRayon& world) const;
  RxRayon GetRayonLCForWC(const RxRayon& local) const;
  RxWCBoundingBox GetWCBoundingBox(const RxBoundingBox& local) const;

 private:
  void Changed() { m_inverseValid = false; }
  mutable bool m_inverseValid = true;
  GxMatrix4x4 m_matrix;
  mutable GxMatrix4x4 m_inverse;
};
