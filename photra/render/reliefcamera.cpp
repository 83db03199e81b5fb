/*
 * Turns two angles, two distances and a target into an eye position and the right, up and view
 * vectors. SetUp computes them together, and ReferencePoint and ViewBasisInverse derive their
 * results from them at each call, so both follow the last SetUp.
 */
#include "photra/render/reliefcamera.h"

#include <cmath>

#include "photra/render/floatmatrix.h"

namespace {
constexpr double kCameraPi = 3.141592654;
}

CReliefCamera::CReliefCamera(float azimuth, float elevation, int spare, float focal, float extra, float zoom,
                             const CVect3D& target) {
  SetUp(azimuth, elevation, spare, focal, extra, zoom, target);
}

void CReliefCamera::SetUp(float azimuth, float elevation, int spare, float focal, float extra, float zoom,
                          const CVect3D& target) {
  const float dist = focal + extra;
  if (zoom < 0.5f) zoom = 0.5f;
  if (zoom > 64.0f) zoom = 64.0f;
  if (elevation < 0.0f) elevation = 0.0f;
  if (elevation > 90.0f) elevation = 90.0f;
  if (azimuth < 0.0f) azimuth += 359.0f;
  if (azimuth > 359.0f) azimuth -= 359.0f;
  m_zoom = zoom;
  m_azimuth = azimuth;
  m_elevation = elevation;
  m_spare = spare;
  m_focal = focal;
  m_extra = extra;
  m_target = target;
  const double a = azimuth * kCameraPi / 180.0, b = elevation * kCameraPi / 180.0;
  // From the eye to the target, focal + extra long. Azimuth 0 gives (0, dist, 0) at elevation 0
  // and, up to rounding, (0, 0, dist) at elevation 90.
  const CVect3D v(dist * std::cos(b) * std::sin(a), dist * std::cos(b) * std::cos(a), dist * std::sin(b));
  m_view = v;
  m_eye = target - v;
  m_view.Normalize();
  // Always horizontal and of unit length, so it stays defined at elevation 90, where the view has
  // no horizontal part.
  m_right = CVect3D(std::cos(a), -std::sin(a), 0.0);
  m_up = m_right ^ m_view;
}

CVect3D CReliefCamera::ReferencePoint() const { return m_eye + m_view * m_focal; }

CFloatMatrix CReliefCamera::ViewBasisInverse() const {
  // The constructor fills columns first, so passing the three x parts together makes the vectors
  // rows.
  const CFloatMatrix basis(static_cast<float>(m_right.x), static_cast<float>(m_up.x), static_cast<float>(m_view.x),
                           static_cast<float>(m_right.y), static_cast<float>(m_up.y), static_cast<float>(m_view.y),
                           static_cast<float>(m_right.z), static_cast<float>(m_up.z), static_cast<float>(m_view.z));
  return basis.Inverse();
}
