/*
 * Places a perspective view by angles around a sight point and converts between pixels, rays and
 * world points. CreateCam comes first, as it fixes the image plane and the viewing distance. Later
 * changes flow one way: Orient derives the axes from the angles and ends in Matrices, which
 * derives the eye, the plane centre and both matrices.
 */
#include "rx/rxcamera.h"

#include <cmath>

#include "gx/gxscalar.h"

void RxCamera::CreateCam(const GxVector3& sight, double r, double a1, double a2, double a3, double n, double fov,
                         int width, int height) {
  m_near = n;
  m_width = width;
  m_height = height;
  m_halfH = fov * M_PI / 360.0;
  m_planeWidth = n * std::tan(2.0 * m_halfH);
  // Scaling by the image's aspect makes the pixels square: both pixel sizes come to m_planeWidth /
  // width, so width must not be 0.
  m_planeHeight = height * m_planeWidth / width;
  m_centreX = (width - 1) / 2.0;
  m_centreY = (height - 1) / 2.0;
  m_pixelWidth = m_planeWidth / width;
  m_pixelHeight = m_planeHeight / height;
  m_halfV = std::atan2(m_planeHeight / 2.0, n);
  double d = std::max(r / std::sin(m_halfH), r / std::sin(m_halfV));
  // Keeps the sphere beyond the image plane at zoom 1. With r = 5, n = 10 and half angles of 30
  // degrees the line above gives 10, so r + n = 15 wins.
  if (r + n > d) d = r + n;
  m_plan = a1;
  m_elevation = a2;
  m_roll = a3;
  m_sight = sight;
  m_distance = d;
  m_zoom = 1.0;
  Orient();
}

void RxCamera::SetSightPoint(const GxVector3& sight) {
  m_sight = sight;
  Orient();
}

void RxCamera::SetResolution(int width, int height) {
  m_width = width;
  m_height = height;
  m_planeHeight = height * m_planeWidth / width;
  m_centreX = (width - 1) / 2.0;
  m_centreY = (height - 1) / 2.0;
  m_pixelWidth = m_planeWidth / width;
  m_pixelHeight = m_planeHeight / height;
}

void RxCamera::AddAngle(double plan, double elevation, double roll) {
  double* angles[3] = {&m_plan, &m_elevation, &m_roll};
  const double add[3] = {plan, elevation, roll};
  for (int i = 0; i < 3; ++i) {
    double& a = *angles[i];
    a += add[i];
    // An infinite angle would never leave the loops below, so it restarts at 0. Finite ones wrap:
    // 350 + 20 gives 10, 0 - 30 gives 330, and exactly 360 stays.
    if (!std::isfinite(a)) a = 0.0;
    // A huge increment is brought near the range first so that the loops stay short.
    if (std::fabs(a) > 1e6) a = std::fmod(a, 360.0);
    while (a > 360.0) a -= 360.0;
    while (a < 0.0) a += 360.0;
  }
  Orient();
}

// Adds to a factor, not to an angle: the plane keeps its size but moves to m_near * m_zoom from
// the eye, so a larger zoom narrows the view. The axes do not change, hence no Orient.
void RxCamera::AddFov(double zoom) {
  m_zoom += zoom;
  if (m_zoom < 1.0 / 32.0) m_zoom = 1.0 / 32.0;
  if (m_zoom > 32.0) m_zoom = 32.0;
  Matrices();
}

void RxCamera::Orient() {
  const double a1 = m_plan * M_PI / 180.0, a2 = m_elevation * M_PI / 180.0, a3 = m_roll * M_PI / 180.0;
  m_forward = GxVector3(std::cos(a2) * std::cos(a1), std::cos(a2) * std::sin(a1), std::sin(a2));
  m_forward.Normalize();
  // f is horizontal and of length 1 at any elevation, so the axes stay defined even when looking
  // straight up or down.
  const GxVector3 f(std::sin(a1), -std::cos(a1), 0);
  const GxVector3 e = GxCross(m_forward, f);
  m_right = f * std::cos(a3) + e * std::sin(a3);
  m_right.Normalize();
  m_up = f * std::cos(a3 + M_PI / 2) + e * std::sin(a3 + M_PI / 2);
  m_up.Normalize();
  Matrices();
}

void RxCamera::Matrices() {
  m_eye = m_sight - m_forward * m_distance;
  m_planeCentre = m_sight - m_forward * (m_distance - m_near * m_zoom);
  m_toWorld = GxMatrix4x4(m_right[0], m_right[1], m_right[2], 0, m_up[0], m_up[1], m_up[2], 0, m_forward[0],
                          m_forward[1], m_forward[2], 0, m_planeCentre[0], m_planeCentre[1], m_planeCentre[2], 1);
  m_toCamera = m_toWorld.Inverse();
}

RxRayon RxCamera::GetRayFromPixel(int x, int y) const {
  const GxVector3 p =
      m_planeCentre + m_right * ((x - m_centreX) * m_pixelWidth) + m_up * ((y - m_centreY) * m_pixelHeight);
  return RxRayon(m_eye, p - m_eye);
}

bool RxCamera::GetPixelFromWC(const GxVector3& p, int& x, int& y) const {
  const GxVector3 q = GetPointFromWC(p);
  // Camera z is 0 on the image plane and -d at the eye; refusing points behind the plane keeps the
  // divisor d + q[2] above zero. x and y are then left unchanged.
  if (q[2] < -GxGetZero()) return false;
  const double d = m_near * m_zoom;
  x = static_cast<int>(d * q[0] / (d + q[2]) / m_pixelWidth + m_centreX);
  y = static_cast<int>(d * q[1] / (d + q[2]) / m_pixelHeight + m_centreY);
  return x >= 0 && x < m_width && y >= 0 && y < m_height;
}

RxParam RxCamera::GetPosParam() const {
  RxParam param;
  param.SetMatrice(m_toWorld);
  return param;
}

RxCamera::RxPlanFond RxCamera::GetPlanFond(double depth, double iw, double ih) const {
  const RxParam param = GetPosParam();
  const RxRayon r0 = param.GetRayonWCForLC(GetRayFromPixel(0, 0));
  const RxRayon r1 = param.GetRayonWCForLC(GetRayFromPixel(m_width - 1, m_height - 1));
  RxPlanFond plan;
  GxVector3 p0, p1;
  // A depth the corner rays do not reach (behind the eye) gives an empty plane at that depth.
  if (!r0.GetPointOfZ(depth, p0) || !r1.GetPointOfZ(depth, p1) || iw <= 0 || ih <= 0) {
    plan.z = depth;
    return plan;
  }
  const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
  // The relatively larger side decides, so the plane covers the view and keeps the image's ratio:
  // a view of 8 x 6 with a square image gives 8 x 8.
  if (dx / iw > dy / ih) {
    plan.width = dx;
    plan.height = dx * ih / iw;
  } else {
    plan.height = dy;
    plan.width = iw * dy / ih;
  }
  plan.z = p0[2];
  return plan;
}
