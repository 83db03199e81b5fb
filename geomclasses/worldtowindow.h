// CWorldToWindow: maps world points of the drawing to window pixels for a view turned by three
// angles: a rotation of the world, then the scale and offset that fit a rectangle of view-plane
// coordinates into the window's pixel rectangle with the window's aspect. Zoom to a box, to a
// window rectangle, about a point, back to the previous view, and pixel-to-view inversion.
// A persistent class whose state is never stored: Serialize writes and reads nothing.
#pragma once

#include "geomclasses/mat4x4.h"

// A window pixel.
struct TWindowPoint {
  int x;
  int y;
};

class CWorldToWindow : public CObject {
  DECLARE_SERIAL(CWorldToWindow)

 public:
  // A 500 by 500 window with y growing downwards, showing (0, 0)-(100, 100) unturned.
  CWorldToWindow();
  CWorldToWindow(const CWorldToWindow&) = default;
  CWorldToWindow& operator=(const CWorldToWindow&) = default;

  void Serialize(CArchive& ar) override;

  // Setters below do not recompute the mapping.
  void SetWindow(const TWindowPoint& c1, const TWindowPoint& c2) {
    m_c1 = c1;
    m_c2 = c2;
  }
  void GetWindow(TWindowPoint& c1, TWindowPoint& c2) const {
    c1 = m_c1;
    c2 = m_c2;
  }
  void SetRatio(double f) { m_ratio = f; }
  double GetRatio() const { return m_ratio; }
  void SetBox(const CVect3D& lower, const CVect3D& upper) {
    m_boxMin = lower;
    m_boxMax = upper;
  }
  void GetBox(CVect3D& lower, CVect3D& upper) const {
    lower = m_boxMin;
    upper = m_boxMax;
  }
  // The view-plane rectangle shown, after the aspect correction.
  void GetViewRect(double& x1, double& y1, double& x2, double& y2) const {
    x1 = m_x1;
    y1 = m_y1;
    x2 = m_x2;
    y2 = m_y2;
  }
  void GetAngles(double& ax, double& ay, double& az) const {
    ax = m_ax;
    ay = m_ay;
    az = m_az;
  }

  void Compute(double ax, double ay, double az, double x1, double y1, double x2, double y2);
  void SetAngles(double ax, double ay, double az);
  void ZoomToBox();
  // Computes the previous view, which saves the current one: two calls toggle.
  void PreviousView();
  void ZoomWindow(const TWindowPoint& p, const TWindowPoint& q);
  void ZoomAbout(const TWindowPoint& p, double factor);

  // Pixel of a world point, truncated towards zero and clamped to -32000 .. 32000.
  void ToWindow(const CVect3D& p, TWindowPoint& out) const;
  void ToWindow(const CVect3D* points, int count, TWindowPoint* out) const;
  void ToView(const CVect3D& p, double& x, double& y) const;
  void ViewBox(const CVect3D& lower, const CVect3D& upper, double& xmin, double& ymin, double& xmax,
               double& ymax) const;
  void WindowToWorld(const TWindowPoint& pixel, double& x, double& y) const;

 private:
  TWindowPoint m_c1;
  TWindowPoint m_c2;
  double m_ratio;
  CVect3D m_boxMin;
  CVect3D m_boxMax;
  CMat4x4 m_window;
  CMat4x4 m_view;
  double m_ax, m_ay, m_az;
  double m_x1, m_x2, m_y1, m_y2;
  double m_prev[7];  // ax, ay, az, x1, x2, y1, y2
};
