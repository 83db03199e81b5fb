/*
 * Keeps two transforms in step: m_view turns the world into the view plane, and m_window adds the
 * scale and offset to pixels. The zoom and angle methods work out a view rectangle and pass it to
 * Compute, which fits it to the window's aspect and rebuilds both. After SetWindow or SetRatio,
 * Compute has to run again before ToWindow and WindowToWorld agree with each other.
 */
#include "geomclasses/worldtowindow.h"

#include "afx/carchive.h"

IMPLEMENT_SERIAL(CWorldToWindow, CObject, 1)

CWorldToWindow::CWorldToWindow()
    : m_c1{0, 500},
      m_c2{500, 0},
      m_ratio(1.0),
      m_boxMin(0, 0, 0),
      m_boxMax(1, 1, 1),
      m_ax(0.0),
      m_ay(0.0),
      m_az(0.0),
      m_x1(0.0),
      m_x2(100.0),
      m_y1(0.0),
      m_y2(100.0),
      m_prev{} {
  // The members above need values first, since Compute copies the old view into m_prev.
  Compute(0.0, 0.0, 0.0, 0.0, 0.0, 100.0, 100.0);
}

void CWorldToWindow::Serialize(CArchive&) {}

void CWorldToWindow::Compute(double ax, double ay, double az, double x1, double y1, double x2, double y2) {
  m_prev[0] = m_ax;
  m_prev[1] = m_ay;
  m_prev[2] = m_az;
  m_prev[3] = m_x1;
  m_prev[4] = m_x2;
  m_prev[5] = m_y1;
  m_prev[6] = m_y2;

  m_view.SetRotation(ax, ay, az);

  const double l = (static_cast<double>(m_c1.y - m_c2.y) / static_cast<double>(m_c2.x - m_c1.x)) * m_ratio;
  const double w = x2 - x1;
  const double h = y2 - y1;
  // Only the short side grows, about its centre: in a square window with ratio 1, a 200 by 100
  // rectangle gives g = 50, so y1 drops and y2 rises by 50.
  if (h / l < w) {
    const double g = (w * l - h) / 2.0;
    y1 -= g;
    y2 += g;
  } else {
    const double g = (h / l - w) / 2.0;
    x1 -= g;
    x2 += g;
  }

  const double sx = static_cast<double>(m_c1.x - m_c2.x) / (x1 - x2);
  const double sy = static_cast<double>(m_c1.y - m_c2.y) / (y1 - y2);
  CMat4x4 map(1.0);
  map.Set(0, 0, sx);
  map.Set(0, 3, m_c1.x - x1 * sx);
  map.Set(1, 1, sy);
  map.Set(1, 3, m_c1.y - y1 * sy);
  m_window.Mult(map, m_view);

  m_x1 = x1;
  m_x2 = x2;
  m_y1 = y1;
  m_y2 = y2;
}

void CWorldToWindow::SetAngles(double ax, double ay, double az) {
  m_ax = ax;
  m_ay = ay;
  m_az = az;
  Compute(m_ax, m_ay, m_az, m_x1, m_y1, m_x2, m_y2);
}

void CWorldToWindow::ZoomToBox() {
  double xmin, ymin, xmax, ymax;
  ViewBox(m_boxMin, m_boxMax, xmin, ymin, xmax, ymax);
  Compute(m_ax, m_ay, m_az, xmin, ymin, xmax, ymax);
}

void CWorldToWindow::PreviousView() {
  double p[7];
  for (int i = 0; i < 7; ++i) p[i] = m_prev[i];
  // m_prev keeps x1, x2, y1, y2, but Compute takes x1, y1, x2, y2, hence the swapped indices.
  Compute(p[0], p[1], p[2], p[3], p[5], p[4], p[6]);
}

void CWorldToWindow::ZoomWindow(const TWindowPoint& p, const TWindowPoint& q) {
  double px, py, qx, qy;
  WindowToWorld(p, px, py);
  WindowToWorld(q, qx, qy);
  Compute(m_ax, m_ay, m_az, px, py, qx, qy);
}

void CWorldToWindow::ZoomAbout(const TWindowPoint& p, double factor) {
  double cx, cy;
  WindowToWorld(p, cx, cy);
  // The rectangle passed on has no height; Compute grows it about cy to the window's aspect.
  // Factor 2 halves the width shown.
  const double h = (m_x2 - m_x1) / (2.0 * factor);
  Compute(m_ax, m_ay, m_az, cx - h, cy, cx + h, cy);
}

namespace {
int ToPixel(double v) {
  // Clamps before the cast, because converting an out-of-range double to int is undefined; NaN
  // fails both comparisons and becomes 0.
  if (v > 32000.0) return 32000;
  if (v < -32000.0) return -32000;
  if (v != v) return 0;
  return static_cast<int>(v);
}
}  // namespace

void CWorldToWindow::ToWindow(const CVect3D& p, TWindowPoint& out) const {
  CVect2D uv;
  m_window.Transform(p, uv);
  out.x = ToPixel(uv.x);
  out.y = ToPixel(uv.y);
}

void CWorldToWindow::ToWindow(const CVect3D* points, int count, TWindowPoint* out) const {
  for (int i = 0; i < count; ++i) ToWindow(points[i], out[i]);
}

void CWorldToWindow::ToView(const CVect3D& p, double& x, double& y) const {
  CVect2D uv;
  m_view.Transform(p, uv);
  x = uv.x;
  y = uv.y;
}

void CWorldToWindow::ViewBox(const CVect3D& lower, const CVect3D& upper, double& xmin, double& ymin, double& xmax,
                             double& ymax) const {
  xmin = ymin = 1e101;
  xmax = ymax = -1e101;
  // The bits of i choose the corner: 5 takes upper x, lower y, upper z. After a rotation the
  // extremes can fall on any of the eight.
  for (int i = 0; i < 8; ++i) {
    const CVect3D c((i & 1) ? upper.x : lower.x, (i & 2) ? upper.y : lower.y, (i & 4) ? upper.z : lower.z);
    double x, y;
    ToView(c, x, y);
    if (x < xmin) xmin = x;
    if (x > xmax) xmax = x;
    if (y < ymin) ymin = y;
    if (y > ymax) ymax = y;
  }
}

// Gives view-plane coordinates: the rotation is not undone. With the constructor's values, pixel
// (250, 250) gives (50, 50).
void CWorldToWindow::WindowToWorld(const TWindowPoint& pixel, double& x, double& y) const {
  const double a = static_cast<double>(pixel.x - m_c1.x) / static_cast<double>(m_c2.x - m_c1.x);
  x = (1.0 - a) * m_x1 + a * m_x2;
  const double b = static_cast<double>(pixel.y - m_c1.y) / static_cast<double>(m_c2.y - m_c1.y);
  y = (1.0 - b) * m_y1 + b * m_y2;
}
