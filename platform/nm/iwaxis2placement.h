// IwAxis2Placement: a right-handed frame (origin and unit X, Y, Z axes), the kernel's rigid
// transform: a point (x, y, z) of the frame is origin + x·X + y·Y + z·Z in the world.
#pragma once

#include "nm/iwtypes.h"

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

  // Moves the frame by v (the transform is followed by a translation).
  void Translate(const IwVector3d& v);
  // Turns the frame by angle (radians, right hand) about the axis through the world origin
  // (the transform is followed by the rotation). A zero axis gives IW_ERR_DEGENERATE and
  // changes nothing.
  IwStatus RotateAboutAxis(double angle, const IwVector3d& axis);
  // result = this transform followed by `by`.
  IwStatus TransformAxis2Placement(const IwAxis2Placement& by, IwAxis2Placement& result) const;
  // The frame at origin with the unit x axis and the y axis made perpendicular to it inside
  // their plane; Z = X × Y. Axes of zero length or parallel axes give IW_ERR_DEGENERATE and
  // change nothing.
  IwStatus SetCanonical(const IwVector3d& origin, const IwVector3d& xAxis, const IwVector3d& yAxis);
  // The world point of a frame point, and the world direction of a frame direction.
  IwPoint3d TransformPoint(const IwPoint3d& p) const;
  IwVector3d TransformVector(const IwVector3d& v) const;

 private:
  IwVector3d m_origin;
  IwVector3d m_xAxis;
  IwVector3d m_yAxis;
  IwVector3d m_zAxis;
};
