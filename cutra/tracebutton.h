// CTraceButton: the zoomable drawing canvas of the machining windows (preview, long-plate editors).
// A world window (y upwards) is mapped onto the control's rectangle (y downwards) under a rotation
// of three angles; the host draws through a callback with world-coordinate MoveTo/LineTo/ArcTo.
// The control keeps one previous window for "Zoom Prev".
#pragma once
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "geomclasses/mat4x4.h"
#include "geomclasses/vect.h"
#include "ui/dc.h"

// The scroll bars beside a canvas in a dialog template: the window class to name, registered by
// RegisterCanvasScrollBar (control 1065 is horizontal, any other vertical).
inline constexpr const char kCanvasScrollBarClass[] = "CutraScrollBar";
void RegisterCanvasScrollBar();

class CTraceButton : public QWidget {
 public:
  using DrawCallback = void (*)(CTraceButton* control, void* user);

  explicit CTraceButton(QWidget* parent = nullptr);
  ~CTraceButton() override;

  void SetDrawCallback(DrawCallback callback, void* user);
  // Angles about X, Y, Z in degrees; rebuilds the matrices and fits the window to the box.
  void SetViewAngles(double ax, double ay, double az);
  void SetBox(const CVect3D& min, const CVect3D& max);
  void SetWindow(double x1, double y1, double x2, double y2);
  void GetWindow(double& left, double& top, double& right, double& bottom) const;
  void GetShownWindow(double& left, double& top, double& right, double& bottom) const;
  void ZoomRect(int x1, int y1, int x2, int y2);
  void ZoomInAt(int x, int y);
  void ZoomOutAt(int x, int y);
  void ZoomPrevious();

  void WorldToDevice(const CVect3D& p, double& x, double& y) const;
  void WorldToDevice(const CVect3D& p, int& x, int& y) const;
  void ProjectRotated(const CVect3D& p, double& x, double& y) const;
  void DeviceToWorld(int x, int y, const CVect3D& reference, CVect3D& world) const;

  CDC* GetDrawDC();
  void ReleaseDrawDC();
  void GetDeviceRect(RECT& rect) const;

  void MoveTo(CDC* dc, const CVect3D& p, bool marker);
  void LineTo(CDC* dc, const CVect3D& p);
  void ArcTo(CDC* dc, const CVect3D& end, double cx, double cy, int clockwise);

  // The paint: shown window, matrices, white fill, the callback. Skipped (and the control left
  // invalid) while a window holds the mouse capture.
  void DrawItem();
  // The picture of the last paint (tests, and the screen copy).
  const QImage& Image() const { return m_image; }
  // The device rectangle a paint uses when the widget has no size yet (offscreen hosts).
  void SetDeviceSize(int width, int height);
  bool InPaint() const { return m_inPaint; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateMatrices();
  void computeShownWindow();
  void fitToBox();
  void drawArcPiece(CDC* dc, const double* p0, const double* p1, const double* p2, double w);

  DrawCallback m_callback = nullptr;
  void* m_user = nullptr;
  bool m_inPaint = false;
  bool m_repaintPending = false;  // a paint asked for while one was drawn
  double m_angleZ = 0, m_angleY = 0, m_angleX = 0;
  CMat4x4 m_device, m_worldToDevice, m_inverse, m_rotation;
  CVect3D m_boxMin, m_boxMax;
  double m_win[4] = {0, 0, 0, 0};    // requested: left, top, right, bottom
  double m_prev[4] = {0, 0, 0, 0};
  double m_shown[4] = {0, 0, 0, 0};
  int m_devLeft = 0, m_devTop = 0, m_devWidth = 0, m_devHeight = 0;
  CDC* m_dc = nullptr;
  CVect3D m_current;
  QImage m_image;
  CDC* m_ownDC = nullptr;
  int m_fixedWidth = 0, m_fixedHeight = 0;
};
