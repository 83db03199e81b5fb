// Value types of the outside B-rep kernel that the suite's own code reads: a 3D vector and the
// axis placement (origin and X, Y, Z axes) of a solid's local frame. The kernel stand-in will
// grow around them in this folder.
#pragma once

class IwVector3d {
 public:
  IwVector3d() : m_v{0.0, 0.0, 0.0} {}
  IwVector3d(double x, double y, double z) : m_v{x, y, z} {}

  double x() const { return m_v[0]; }
  double y() const { return m_v[1]; }
  double z() const { return m_v[2]; }
  double operator[](int i) const { return m_v[i]; }
  double& operator[](int i) { return m_v[i]; }

 private:
  double m_v[3];
};

class IwAxis2Placement {
 public:
  // The world frame.
  IwAxis2Placement()
      : m_origin(0, 0, 0), m_xAxis(1, 0, 0), m_yAxis(0, 1, 0), m_zAxis(0, 0, 1) {}
  IwAxis2Placement(const IwVector3d& origin, const IwVector3d& xAxis, const IwVector3d& yAxis,
                   const IwVector3d& zAxis)
      : m_origin(origin), m_xAxis(xAxis), m_yAxis(yAxis), m_zAxis(zAxis) {}

  const IwVector3d& GetOrigin() const { return m_origin; }
  const IwVector3d& GetXAxis() const { return m_xAxis; }
  const IwVector3d& GetYAxis() const { return m_yAxis; }
  const IwVector3d& GetZAxis() const { return m_zAxis; }

 private:
  IwVector3d m_origin;
  IwVector3d m_xAxis;
  IwVector3d m_yAxis;
  IwVector3d m_zAxis;
};
