// The drawing side of the NC simulation's view: the tool path and the tools (through the wire
// cutter), the block's outline and the zone over the picture of the stock. The window system
// draws only while a widget paints, so the drawings go into two layers of the drawing area's
// size that the area lays over the picture when it paints: the path layer, drawn over (the path
// pen), and the exclusive-or layer (the tool pen and the outlines), in which drawing the same
// thing twice leaves the picture as it was.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtCore/QPoint>
#include <QtCore/QRect>

#include <functional>

#include "simulation/simwirecutter.h"

class QPainter;

class NcSimCanvas : public SimWireCanvas {
 public:
  // A 3D point to an image pixel of the camera (false when it cannot be projected), the two ends
  // of a segment clipped at the image plane, and an image pixel to a point of the drawing area.
  std::function<bool(const GxVector3&, int& col, int& row)> project;
  std::function<bool(const GxVector3&, const GxVector3&, int out[4])> projectSegment;
  std::function<QPoint(int col, int row)> toWindow;

  // The layers' size: the drawing area's client rectangle. Both layers are cleared.
  void Resize(int width, int height);
  void Clear();
  void ClearPath();
  // Drawing between BeginDraw and EndDraw goes to the path layer with the path pen, or with the
  // tool pen to the exclusive-or layer between XorOn and XorOff.
  void BeginDraw();
  void XorOn();
  void XorOff();
  void EndDraw();
  bool IsDrawing() const { return m_drawing; }
  bool IsXor() const { return m_xor; }

  void DrawSegment(const GxVector3& a, const GxVector3& b) override;
  void MovePenTo(const GxVector3& p) override;

  // Window-point lines in the exclusive-or layer (outlines, zone), in a colour.
  void XorLine(QPoint a, QPoint b, QColor colour);
  // The two layers over the picture.
  void Paint(QPainter& painter) const;

  const QImage& PathLayer() const { return m_path; }
  const QImage& XorLayer() const { return m_xorLayer; }
  QPoint Pen() const { return m_pen; }
  long Segments() const { return m_segments; }

  static QColor PathColour() { return QColor(128, 0, 0); }
  static QColor ToolColour() { return QColor(128, 128, 128); }

 private:
  bool InReach(QPoint p) const;
  void Line(QPoint a, QPoint b);

  QImage m_path, m_xorLayer;
  QRect m_client;
  QPoint m_pen;
  bool m_drawing = false, m_xor = false;
  long m_segments = 0;
};
