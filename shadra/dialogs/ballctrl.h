// Two drawn controls of the Light Editor: the ball on which the user drags a light's marker to
// choose a direction (CBallCtrl), and the picture of a spot light's cone (SpotCtrl). Both are
// widgets of the dialog builder's custom classes "ShadraBall" and "ShadraSpot".
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <vector>

#include "gx/gx.h"

class CBallCtrl : public QWidget {
 public:
  static constexpr const char* kClassName = "ShadraBall";
  CBallCtrl(QWidget* parent, int red, int green, int blue);

  void SetBallColour(int red, int green, int blue);
  const GxVector3& Direction() const { return m_direction; }
  void SetDirection(const GxVector3& unit);

  // The geometry of the ball for a client size: inner size (less 2), centre (half the inner size,
  // integer), radius (the smaller centre coordinate less 4).
  void Layout(int clientWidth, int clientHeight);
  int InnerWidth() const { return m_innerW; }
  int InnerHeight() const { return m_innerH; }
  int CentreX() const { return m_cx; }
  int CentreY() const { return m_cy; }
  int Radius() const { return m_radius; }
  QPoint Marker() const { return m_marker; }
  bool Dragging() const { return m_dragging; }
  // The surface vector under a client point, brought onto the rim when outside the ball.
  GxVector3 SurfaceAt(double x, double y) const;
  QPoint MarkerOf(const GxVector3& l) const;
  static int ShadeIndex(double cosine);  // trunc(a^4 * 185 + 70) with a limited to 0..1
  const QImage& Picture() const { return m_picture; }

  // The pointer as the widget's mouse events give it, for the dialog and the tests alike.
  void PressAt(QPoint p);
  void MoveTo(QPoint p);
  void ReleaseAt(QPoint p);

  QSize sizeHint() const override { return QSize(64, 60); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  void Shade();
  void Palette();

  int m_rgb[3];
  GxVector3 m_direction{0, 0, -1};
  QImage m_picture;
  int m_innerW = 0, m_innerH = 0, m_cx = 0, m_cy = 0, m_radius = 0;
  struct Row {
    int first = 1, last = 0;
    std::vector<GxVector3> surface;
  };
  std::vector<Row> m_rows;
  QPoint m_marker;
  bool m_dragging = false;
};

class SpotCtrl : public QWidget {
 public:
  static constexpr const char* kClassName = "ShadraSpot";
  explicit SpotCtrl(QWidget* parent);

  // Degrees: the light is full within the inner cone, falls linearly to nothing at the outer.
  void SetAngles(double innerDegrees, double outerDegrees);
  void SetColour(int red, int green, int blue);
  // The palette index of a pixel for the current angles.
  int IndexAt(int i, int j) const;
  const QImage& Picture() const { return m_picture; }
  void Layout(int width, int height);

  QSize sizeHint() const override { return QSize(120, 80); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  void Recompute();

  double m_inner = 0, m_outer = 0;  // radians
  int m_rgb[3] = {255, 255, 255};
  std::vector<float> m_angles;      // cone angle of each pixel seen from the apex
  QImage m_picture;
};

// Registers both classes with the dialog builder (once; later calls do nothing).
void ShRegisterLightControls();
