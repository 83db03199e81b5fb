// Drawing context: projection, viewport, world window and cursor.
#include "view/d3tod2.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomclasses/boite.h"

namespace {
constexpr double kPi = std::numbers::pi;

// Degrees to radians and back, times pi divided by 180 and the reverse.
inline double Radians(double degrees) { return degrees * kPi / 180.0; }
inline double Degrees(double radians) { return radians * 180.0 / kPi; }

// Clamps to [lo, hi]; a value that is not a number goes to lo.
inline double ClampCoord(double v, double lo, double hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}
}  // namespace

CD3toD2::CD3toD2() : m_out(this) {
  SetViewport(m_viewport[0], m_viewport[1]);
  Rebuild();
}

CD3toD2::~CD3toD2() = default;

// ---------------------------------------------------------------- viewport and view

void CD3toD2::SetViewport(const POINT& topLeft, const POINT& bottomRight) {
  m_viewport[0] = topLeft;
  m_viewport[1] = bottomRight;
  const long x1 = topLeft.x, y1 = topLeft.y, x2 = bottomRight.x, y2 = bottomRight.y;
  // Edges leaving the window are cut well outside it; the rectangle stays within the 16-bit
  // range of the records so that every clipped vertex fits one.
  auto fit = [](long v) { return static_cast<LONG>(std::clamp<long>(v, kDeviceCoordMin, kDeviceCoordMax)); };
  m_clip = {fit(2 * x1 - x2), fit(2 * y1 - y2), fit(2 * x2 - x1), fit(2 * y2 - y1)};
  m_out.SetClipRect(m_clip.left, m_clip.top, m_clip.right, m_clip.bottom);
  SetDeviceRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CD3toD2::GetViewport(POINT& topLeft, POINT& bottomRight) const {
  topLeft = m_viewport[0];
  bottomRight = m_viewport[1];
}

void CD3toD2::SetViewDirection(int mode, double aboutX, double aboutY, double aboutZ) {
  // Degrees about X, Y and Z of the preset directions.
  static const double kPresets[6][3] = {{0, 0, 0}, {0, 0, 0}, {90, 0, 0}, {90, 0, 90}, {45, 0, 45}, {80, 0, 20}};
  if (mode < 0 || mode > 5) return;
  if (mode != 0) {
    aboutX = kPresets[mode][0];
    aboutY = kPresets[mode][1];
    aboutZ = kPresets[mode][2];
  } else if (!(std::isfinite(aboutX) && std::isfinite(aboutY) && std::isfinite(aboutZ))) {
    return;  // no rotation to build: the view stays as it is
  }
  m_viewMode = mode;
  m_angleX = Radians(aboutX);
  m_angleY = Radians(aboutY);
  m_angleZ = Radians(aboutZ);
  Rebuild();
}

void CD3toD2::SetViewAngles(double aboutZ, double aboutY, double aboutX) {
  if (!(std::isfinite(aboutX) && std::isfinite(aboutY) && std::isfinite(aboutZ))) return;
  m_angleZ = Radians(aboutZ);
  m_angleY = Radians(aboutY);
  m_angleX = Radians(aboutX);
  Rebuild();
}

void CD3toD2::GetViewAngles(double& aboutX, double& aboutY, double& aboutZ) const {
  aboutX = Degrees(m_angleX);
  aboutY = Degrees(m_angleY);
  aboutZ = Degrees(m_angleZ);
}

void CD3toD2::SetWorldWindow(double x1, double y1, double x2, double y2, int orientation) {
  const double vw = double(m_viewport[1].x) - m_viewport[0].x, vh = double(m_viewport[1].y) - m_viewport[0].y;
  const double e = vh / vw * m_aspect;
  // An empty viewport has no proportions to fit to: the window is kept as given.
  if (std::isfinite(e) && e != 0.0) {
    double w = x2 - x1, h = y2 - y1;
    if (orientation == 0) {
      w = std::fabs(w);
      h = std::fabs(h);
    }
    if (h / e >= w) {
      // Too narrow: widen x about the centre.
      const double r = (h / e - w) / 2.0;
      if (orientation != 0 || x2 > x1) {
        x2 += r;
        x1 -= r;
      } else {
        x2 -= r;
        x1 += r;
      }
    } else {
      // Too flat: widen y.
      const double r = (e * w - h) / 2.0;
      if (orientation != 0 || y2 > y1) {
        y1 -= r;
        y2 += r;
      } else {
        y1 += r;
        y2 -= r;
      }
    }
  }
  // A window that is not finite (from NaN, or from extents beyond the double range) or that has
  // no width or no height after fitting (a single point, or an empty viewport that fits nothing)
  // has no scale: the previous window is kept, so that the window, the matrices and the cursor
  // conversions stay in step and finite.
  const bool usable = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) &&
                      x1 != x2 && y1 != y2;
  if (usable) {
    m_window[0] = x1;
    m_window[1] = y1;
    m_window[2] = x2;
    m_window[3] = y2;
  }
  Rebuild();
}

void CD3toD2::GetWorldWindow(double& x1, double& y1, double& x2, double& y2) const {
  x1 = m_window[0];
  y1 = m_window[1];
  x2 = m_window[2];
  y2 = m_window[3];
}

double CD3toD2::GetWorldPerPixel() const {
  return (m_window[0] - m_window[2]) / (double(m_viewport[0].x) - m_viewport[1].x);
}

void CD3toD2::Rebuild() {
  m_rotation.SetRotation(m_angleX, m_angleY, m_angleZ);  // Rx (Rz Ry)
  const double vx1 = m_viewport[0].x, vy1 = m_viewport[0].y, vx2 = m_viewport[1].x, vy2 = m_viewport[1].y;
  const double wx1 = m_window[0], wy1 = m_window[1], wx2 = m_window[2], wy2 = m_window[3];
  // Window x1 goes to the viewport's left edge, window y1 to its bottom edge (device y grows
  // downwards); depth is scaled like the larger of the two axes.
  const double sx = (vx1 - vx2) / (wx1 - wx2), tx = vx1 - sx * wx1;
  const double sy = (vy2 - vy1) / (wy1 - wy2), ty = vy2 - sy * wy1;
  // A window or viewport without width or height has no scale: the last one is kept, so that the
  // matrices stay invertible and every point finite.
  if (std::isfinite(sx) && std::isfinite(sy) && std::isfinite(tx) && std::isfinite(ty) && sx != 0.0 && sy != 0.0) {
    CMat4x4 s(1.0);
    s.Set(0, 0, sx);
    s.Set(0, 3, tx);
    s.Set(1, 1, sy);
    s.Set(1, 3, ty);
    s.Set(2, 2, std::max(std::fabs(sx), std::fabs(sy)));
    m_scale = s;
  } else if (m_scale.Get(3, 3) == 0.0) {
    m_scale = CMat4x4(1.0);  // never built yet
  }
  m_worldToDevice.Mult(m_scale, m_rotation);
  CMat4x4 inverse(m_worldToDevice);
  if (inverse.Invert()) m_deviceToWorld = inverse;
  ResetTransform();
}

// ---------------------------------------------------------------- projection

void CD3toD2::WorldToDevice(const CVect3D& p, int& x, int& y) const {
  double ex, ey;
  m_out.Project(p, ex, ey);
  x = static_cast<int>(ClampCoord(ex, m_clip.left - 1.0, m_clip.right + 1.0));
  y = static_cast<int>(ClampCoord(ey, m_clip.top - 1.0, m_clip.bottom + 1.0));
}

void CD3toD2::WorldToView(const CVect3D& p, double& x, double& y) const {
  CVect2D v;
  m_rotation.Transform(p, v);
  x = v.x;
  y = v.y;
}

void CD3toD2::DeviceToView(const POINT& p, double& x, double& y) const {
  const double vx1 = m_viewport[0].x, vy1 = m_viewport[0].y, vx2 = m_viewport[1].x, vy2 = m_viewport[1].y;
  if (vx1 == vx2) {
    x = m_window[0];
  } else {
    const double e = (p.x - vx1) / (vx2 - vx1);
    x = (1.0 - e) * m_window[0] + e * m_window[2];
  }
  if (vy1 == vy2) {
    y = m_window[1];
  } else {
    const double f = (p.y - vy2) / (vy1 - vy2);
    y = (1.0 - f) * m_window[1] + f * m_window[3];
  }
}

void CD3toD2::DeviceToWorld(const POINT& p, const CVect3D& reference, CVect3D& world) const {
  double vx, vy;
  switch (m_viewMode) {
    case 1:
      DeviceToView(p, vx, vy);
      world = CVect3D(vx, vy, reference.z);
      return;
    case 2:
      DeviceToView(p, vx, vy);
      world = CVect3D(vx, reference.y, vy);
      return;
    case 3:
      DeviceToView(p, vx, vy);
      world = CVect3D(reference.x, vx, vy);
      return;
    default: {
      // The new point lies at the reference point's screen depth.
      const CVect4D d = m_worldToDevice.Transform(CVect4D(reference));
      const CVect4D w = m_deviceToWorld.Transform(CVect4D(p.x * d.w, p.y * d.w, d.z, d.w));
      world = CVect3D(w.x, w.y, w.z);
      return;
    }
  }
}

void CD3toD2::DeviceBox(const CCube3D& box, bool view, double& minX, double& minY, double& maxX,
                        double& maxY) const {
  minX = minY = 1e100;
  maxX = maxY = -1e100;
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  // Depth does not change the plan view's picture.
  const int corners = m_viewMode == 1 ? 4 : 8;
  for (int i = 0; i < corners; ++i) {
    const CVect3D c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    double x, y;
    if (view)
      WorldToView(c, x, y);
    else
      WorldToDeviceExact(c, x, y);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
}

void CD3toD2::GetDeviceBox(const CCube3D& box, double& minX, double& minY, double& maxX, double& maxY) const {
  DeviceBox(box, false, minX, minY, maxX, maxY);
}

void CD3toD2::GetProjectedBox(const CCube3D& box, double& minX, double& minY, double& maxX, double& maxY) const {
  DeviceBox(box, true, minX, minY, maxX, maxY);
}

void CD3toD2::GetDeviceRect(const CCube3D& box, RECT& rect) const {
  double minX, minY, maxX, maxY;
  GetDeviceBox(box, minX, minY, maxX, maxY);
  const double l = m_clip.left - 1.0, t = m_clip.top - 1.0, r = m_clip.right + 1.0, b = m_clip.bottom + 1.0;
  rect.left = static_cast<LONG>(std::floor(ClampCoord(minX, l, r)));
  rect.right = static_cast<LONG>(std::floor(ClampCoord(maxX, l, r))) + 1;
  rect.top = static_cast<LONG>(std::floor(ClampCoord(minY, t, b)));
  rect.bottom = static_cast<LONG>(std::floor(ClampCoord(maxY, t, b))) + 1;
}

int CD3toD2::IsBoxVisible(const CCube3D& box) const {
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return 0;  // empty: nothing to see
  RECT r;
  GetDeviceRect(box, r);
  // The device rectangle ends before its right and bottom values (floor + 1); the clip rectangle
  // holds its borders.
  return r.left <= m_clip.right && r.right > m_clip.left && r.top <= m_clip.bottom && r.bottom > m_clip.top;
}

void CD3toD2::ComposeTransform(const CMat4x4& t) {
  m_current.Mult(m_worldToDevice, t);
  m_out.SetTransform(m_current);
}

void CD3toD2::ResetTransform() {
  m_current = m_worldToDevice;
  m_out.SetTransform(m_current);
}

// ---------------------------------------------------------------- cursor

void CD3toD2::SetCursorFromDevice(const POINT& p) {
  m_cursor.device = p;
  DeviceToView(p, m_cursor.viewX, m_cursor.viewY);
  // The previous world point gives the depth (or the coordinate along the view axis); one that is
  // not finite (set from broken geometry) would make every later cursor point NaN: the origin's
  // depth serves instead, so the cursor recovers at the next mouse position.
  const CVect3D& before = m_cursor.world;
  const bool finite = std::isfinite(before.x) && std::isfinite(before.y) && std::isfinite(before.z);
  CVect3D world;
  DeviceToWorld(p, finite ? before : CVect3D(0.0, 0.0, 0.0), world);
  m_cursor.world = world;
}

void CD3toD2::SetCurrentPoint(const CVect3D& p) {
  m_cursor.world = p;
  int x, y;
  WorldToDevice(p, x, y);
  m_cursor.device = {x, y};
  WorldToView(p, m_cursor.viewX, m_cursor.viewY);
}
