// Rotation quaternion (x, y, z, w): the vector part first, the scalar part last.
#pragma once

#include "gx.h"

class GxQuat {
 public:
  GxQuat() : m_q{0, 0, 0, 1} {}  // the identity
  GxQuat(double x, double y, double z, double w) : m_q{x, y, z, w} {}
  explicit GxQuat(const double* q) : m_q{q[0], q[1], q[2], q[3]} {}
  explicit GxQuat(const float* q) : m_q{q[0], q[1], q[2], q[3]} {}
  // Rotation by angle (radians) about axis; a null axis gives the identity.
  GxQuat(double angle, const GxVector3& axis);
  // (f^ x t^, f^ . t^): a unit quaternion whose angle is twice the angle between the directions.
  GxQuat(const GxVector3& from, const GxVector3& to);
  // The rotation held in the upper 3x3 block of a row-vector transform (scale-free).
  explicit GxQuat(const GxMatrix4x4& m);

  double& operator[](int i) { return m_q[i]; }
  const double& operator[](int i) const { return m_q[i]; }

  bool operator==(const GxQuat& o) const {
    for (int i = 0; i < 4; ++i)
      if (!GxIsEq(m_q[i], o.m_q[i])) return false;
    return true;
  }
  bool operator!=(const GxQuat& o) const { return !(*this == o); }
  template <GxReal F>
  void CopyTo(F* out) const {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<F>(m_q[i]);
  }

  // Hamilton product this x q.
  GxQuat operator*(const GxQuat& q) const;
  GxQuat& operator*=(const GxQuat& q) { return *this = *this * q; }
  // Returns the quaternion unchanged.
  GxQuat& Scale(double t);
  // Applies the rotation to v as a row vector (no normalisation: a non-unit quaternion also scales).
  GxVector3 Transform(const GxVector3& v) const;
  void GetAngleVector(double& angle, GxVector3& axis) const;

 private:
  double m_q[4];
};
