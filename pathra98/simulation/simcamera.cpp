/*
 * Sets up a perspective view from angles, a field of view and an image size, and maps world points
 * to pixels and pixels back to rays. Setup derives axes and image metrics before fitting the eye;
 * moving the eye rebuilds the matrices that projection reads, while picking uses the axes and
 * plane origin directly. The zoom sits in the lengths of the right and up axes, so both directions
 * share it.
 */
#include "simulation/simcamera.h"

#include <cmath>

namespace {

constexpr double kSimCameraDeg = 3.14159265358979323846 / 180.0;

GxVector3 SimCameraUnit(const GxVector3& v) {
  const double l = v.Length();
  return l > 0.0 ? v / l : v;
}

// Pixels are whole numbers truncated toward zero; far-off values are held to the int range.
int SimCameraPixel(double v) {
  // Negated tests also catch NaN, which would otherwise reach a cast that is undefined outside the
  // int range.
  if (!(v > -2e9)) return -2000000000;
  if (!(v < 2e9)) return 2000000000;
  return static_cast<int>(v);
}

}  // namespace

// dir is not normalised: from height 10 with dir[2] = -2, height 4 gives t = 3. A negative t is
// accepted, and out stays untouched on false.
bool SimRay::AtHeight(double z, GxVector3& out) const {
  if (std::fabs(dir[2]) <= 1e-9) return false;
  out = PointAt((z - origin[2]) / dir[2]);
  return true;
}

void SimBox::SetFromPoints(const GxVector3& a, const GxVector3& b) {
  for (int i = 0; i < 3; ++i) {
    min[i] = a[i] < b[i] ? a[i] : b[i];
    max[i] = a[i] < b[i] ? b[i] : a[i];
  }
}

void SimCamera::Setup(int widthPx, int heightPx, double elevation, double azimuth, double roll, double fovDeg,
                      double nearDist, double scale) {
  m_widthPx = widthPx > 0 ? widthPx : 1;
  m_heightPx = heightPx > 0 ? heightPx : 1;
  m_elevation = elevation;
  m_azimuth = azimuth;
  m_roll = roll;
  m_fov = fovDeg * kSimCameraDeg;
  m_f = nearDist > 0.0 ? nearDist : 0.001;
  m_scale = scale > 0.0 ? scale : 1.0;
  ComputeAxes();
  m_screenW = 2.0 * std::tan(m_fov / 2.0) * m_f;
  // The field of view spans the width and pixels are square: 1280 by 1024 at 30 degrees gives
  // about 24.2 vertically.
  m_screenH = m_heightPx * m_screenW / m_widthPx;
  m_vfov = 2.0 * std::atan(m_screenH / (2.0 * m_f));
  m_halfW = m_screenW / 2.0;
  m_halfH = m_screenH / 2.0;
  m_pxPerUnitX = m_widthPx / m_screenW;
  m_pxPerUnitY = m_heightPx / m_screenH;
  m_unitPerPxX = m_screenW / m_widthPx;
  m_unitPerPxY = m_screenH / m_heightPx;
  FitToBox(GxVector3(-0.5, -0.5, -0.5), GxVector3(0.5, 0.5, 0.5));
}

void SimCamera::ComputeAxes() {
  const double q = m_azimuth * kSimCameraDeg, e = m_elevation * kSimCameraDeg, psi = m_roll * kSimCameraDeg;
  const double half = 90.0 * kSimCameraDeg;
  m_forward = GxVector3(std::cos(e) * std::cos(q), std::cos(e) * std::sin(q), std::sin(e));
  // h is level and depends on the azimuth alone, so it stays defined when looking straight down.
  const GxVector3 h(-std::cos(q + half), -std::sin(q + half), 0.0);
  const GxVector3 t(-std::sin(e) * std::cos(q), -std::sin(e) * std::sin(q), std::cos(e));
  m_right = h * std::cos(psi) + t * std::sin(psi);
  m_up = h * std::cos(psi + half) + t * std::sin(psi + half);
  // Shortened axes make the inverse matrix enlarge camera x and y: at scale 2, an offset of 3
  // reads 6. Depth stays unscaled.
  m_right = SimCameraUnit(m_right) / m_scale;
  m_up = SimCameraUnit(m_up) / m_scale;
  m_forward = SimCameraUnit(m_forward);
}

void SimCamera::RebuildMatrices() {
  m_toWorld = GxMatrix4x4(m_right[0], m_right[1], m_right[2], 0.0, m_up[0], m_up[1], m_up[2], 0.0, m_forward[0],
                          m_forward[1], m_forward[2], 0.0, m_planeOrigin[0], m_planeOrigin[1], m_planeOrigin[2], 1.0);
  m_toCamera = m_toWorld.Inverse();
}

void SimCamera::FitToBox(const GxVector3& min, const GxVector3& max) {
  const GxVector3 c = (min + max) / 2.0;
  const double R = (min - c).Length();
  // The narrower angle needs the larger distance.
  const double d = std::fmax(R / std::tan(m_fov / 2.0), R / std::tan(m_vfov / 2.0));
  // A box too small for the image plane's distance (or a field of view too wide) keeps the eye at
  // R + f, with the image plane f in front of it as everywhere else.
  const double dist = R + m_f <= d ? d : R + m_f;
  m_eye = c - m_forward * dist;
  m_planeOrigin = m_eye + m_forward * m_f;
  RebuildMatrices();
  m_viewDist = (m_eye - c).Length();
}

void SimCamera::OrbitAround(const GxVector3& target) {
  ComputeAxes();
  m_eye = target - m_forward * m_viewDist;
  m_planeOrigin = m_eye + m_forward * m_f;
  RebuildMatrices();
}

void SimCamera::Reorient() {
  // Must be taken before ComputeAxes replaces m_forward, which still holds the old direction after
  // SetAngles.
  const GxVector3 target = m_eye + m_forward * m_viewDist;
  OrbitAround(target);
}

void SimCamera::ToPixel(double x, double y, double s, int& col, int& row) const {
  col = SimCameraPixel((s * x + m_halfW) * m_pxPerUnitX);
  row = SimCameraPixel((s * y + m_halfH) * m_pxPerUnitY);
}

void SimCamera::Project(const GxVector3& p, int& col, int& row) const {
  const GxVector3 c = m_toCamera.Transform(p);
  if (c[2] >= 0.0) {
    ToPixel(c[0], c[1], m_f / (m_f + c[2]), col, row);
    return;
  }
  // In front of the image plane: where the line from the projection centre through the point
  // meets the plane.
  double den = m_f + c[2];
  // Keeps the divisor off zero at the eye's own depth, preserving its sign.
  if (std::fabs(den) < 1e-12 * m_f) den = den < 0.0 ? -1e-12 * m_f : 1e-12 * m_f;
  const double t = m_f / den;
  ToPixel(c[0] * t, c[1] * t, 1.0, col, row);
}

bool SimCamera::ProjectSegment(const GxVector3& p, const GxVector3& q, int& c0, int& r0, int& c1, int& r1) const {
  GxVector3 a = m_toCamera.Transform(p);
  GxVector3 b = m_toCamera.Transform(q);
  double sa = 1.0, sb = 1.0;
  const bool aFront = a[2] < 0.0, bFront = b[2] < 0.0;
  if (aFront || bFront) {
    const double dz = b[2] - a[2];
    if (std::fabs(dz) <= 1e-9) return false;
    // Depths -1 and 3 cross the plane at t = 0.25. With both ends in front, the crossing lies on
    // the extended line and both become that one point.
    const double t = -a[2] / dz;
    const GxVector3 onPlane(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, 0.0);
    if (aFront) a = onPlane;
    if (bFront) b = onPlane;
  }
  // A clipped end has depth 0, where the factor is 1, so its initial scale stands.
  if (!aFront) sa = m_f / (m_f + a[2]);
  if (!bFront) sb = m_f / (m_f + b[2]);
  ToPixel(a[0], a[1], sa, c0, r0);
  ToPixel(b[0], b[1], sb, c1, r1);
  return true;
}

SimRay SimCamera::RayThroughPixel(int col, int row) const {
  // Reverses ToPixel on the image plane: pixel (640, 512) of 1280 by 1024 has no offset and looks
  // along m_forward.
  const GxVector3 P = m_planeOrigin + m_right * ((col - (m_widthPx >> 1)) * m_unitPerPxX) +
                      m_up * ((row - (m_heightPx >> 1)) * m_unitPerPxY);
  return SimRay(m_eye, P);
}

bool SimCamera::PickAtHeight(int col, int row, double z, GxVector3& out) const {
  return RayThroughPixel(col, row).AtHeight(z, out);
}
