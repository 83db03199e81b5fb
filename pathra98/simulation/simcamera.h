// The perspective camera of the simulation window: set from view angles, a field of view and an
// image size, fitted around a box; projects points and segments to pixels (clipping at the image
// plane) and casts a ray through any pixel. Lengths are millimetres; angles are given in degrees.
//
// Camera coordinates: x along right, y along up, z the depth beyond the image plane, which lies
// nearDist in front of the eye. Pixel rows grow upwards.
#pragma once

#include "gx.h"

struct SimRay {
  GxVector3 origin{0.0, 0.0, 0.0};
  GxVector3 end{0.0, 0.0, 0.0};
  GxVector3 dir{0.0, 0.0, 0.0};  // end - origin

  SimRay() = default;
  SimRay(const GxVector3& from, const GxVector3& to) : origin(from), end(to), dir(to - from) {}
  GxVector3 PointAt(double t) const { return origin + dir * t; }
  // Where the ray's line crosses the height z; false when it runs level.
  bool AtHeight(double z, GxVector3& out) const;
};

struct SimBox {
  GxVector3 min{0.0, 0.0, 0.0};
  GxVector3 max{0.0, 0.0, 0.0};
  void SetFromPoints(const GxVector3& a, const GxVector3& b);
};

class SimCamera {
 public:
  // Stores everything, computes the axes and image metrics and fits the unit cube around the
  // origin. The simulation window uses 1280, 1024, -45, 135, 0, 30, 0.001 and 1.
  void Setup(int widthPx, int heightPx, double elevation, double azimuth, double roll, double fovDeg,
             double nearDist, double scale);
  // The eye placed so that the box's bounding sphere fills the view.
  void FitToBox(const GxVector3& min, const GxVector3& max);
  // Axes from the stored angles, the eye at the kept distance from the target.
  void OrbitAround(const GxVector3& target);
  // OrbitAround the point the camera looks at now.
  void Reorient();
  // New angles (degrees) or zoom; the caller then orbits or reorients.
  void SetAngles(double elevation, double azimuth, double roll) {
    m_elevation = elevation;
    m_azimuth = azimuth;
    m_roll = roll;
  }
  void SetScale(double scale) { m_scale = scale > 0.0 ? scale : 1.0; }

  void Project(const GxVector3& p, int& col, int& row) const;
  // Both ends after clipping at the image plane; false when the segment runs parallel to the
  // image plane behind it.
  bool ProjectSegment(const GxVector3& p, const GxVector3& q, int& c0, int& r0, int& c1, int& r1) const;
  SimRay RayThroughPixel(int col, int row) const;
  bool PickAtHeight(int col, int row, double z, GxVector3& out) const;
  // Camera coordinates of a world point.
  GxVector3 ToCamera(const GxVector3& p) const { return m_toCamera.Transform(p); }

  double Azimuth() const { return m_azimuth; }
  double Elevation() const { return m_elevation; }
  double Roll() const { return m_roll; }
  double Scale() const { return m_scale; }
  double Fov() const { return m_fov; }
  double VFov() const { return m_vfov; }
  double NearDist() const { return m_f; }
  double ViewDist() const { return m_viewDist; }
  int WidthPx() const { return m_widthPx; }
  int HeightPx() const { return m_heightPx; }
  const GxVector3& Eye() const { return m_eye; }
  const GxVector3& PlaneOrigin() const { return m_planeOrigin; }
  const GxVector3& Right() const { return m_right; }
  const GxVector3& Up() const { return m_up; }
  const GxVector3& Forward() const { return m_forward; }

 private:
  void ComputeAxes();
  void RebuildMatrices();
  // Pixel of camera coordinates (x, y) at scale s.
  void ToPixel(double x, double y, double s, int& col, int& row) const;

  double m_scale = 1.0;
  double m_azimuth = 0.0, m_elevation = 0.0, m_roll = 0.0;
  double m_fov = 0.0, m_vfov = 0.0;
  double m_f = 1.0;
  double m_screenW = 0.0, m_screenH = 0.0, m_halfW = 0.0, m_halfH = 0.0;
  double m_pxPerUnitX = 0.0, m_pxPerUnitY = 0.0, m_unitPerPxX = 0.0, m_unitPerPxY = 0.0;
  double m_viewDist = 0.0;
  GxVector3 m_right{1.0, 0.0, 0.0}, m_up{0.0, 1.0, 0.0}, m_forward{0.0, 0.0, 1.0};
  GxVector3 m_eye{0.0, 0.0, 0.0}, m_planeOrigin{0.0, 0.0, 0.0};
  int m_widthPx = 0, m_heightPx = 0;
  GxMatrix4x4 m_toWorld, m_toCamera;
};
