// The relief viewer's two panes. CVozevOdoView shows the shaded picture of the relief context
// with the bitmap pane's placement, zoom and mask tools, and adds the engraving and gouge tools
// and their commands. CVozevOdo3DView shows the 3D picture and turns the camera round the
// relief with the mouse: a drag to the right turns the azimuth, a drag down raises the
// elevation, a drag with the right button changes the zoom; the picture is rendered again at
// the release.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "photra/render/reliefcamera.h"
#include "photra/views/bitmapview.h"
#include "photra/views/viewbase.h"

class CReliefContext;

class CVozevOdoView : public CLumisetView {
 public:
  explicit CVozevOdoView(QWidget* parent = nullptr);

  void OnDraw(QPainter& dc) override;
  void OnLButtonDown(photra::Point p) override;
  void OnMouseMove(photra::Point p) override;
  void OnLButtonUp(photra::Point p) override;

  // The document's relief context, or null outside a relief viewer.
  CReliefContext* Relief() const;

 protected:
  // The shaded picture and the relief tools' markers; without a relief, the bitmap pane's paint.
  void paintEvent(QPaintEvent* event) override;

 public:
  // The light sphere's centre and radius over the present picture rectangle.
  photra::Point SphereCentre() const;
  int SphereRadius() const;
  // The status text of the altitude tool for the height of a cell.
  static std::string AltitudeText(float height);
  // During a drag in scalable placement: a pointer within a cell of an edge of the client area
  // scrolls the picture one cell that way, as long as there is picture left beyond that edge.
  void AutoScroll(photra::Point p);

 private:
  void LightPress(photra::Point p);
  void CameraPress(photra::Point p);
  void CameraRelease(photra::Point p);
  void InvalidateBoth();

  void EnsureDocument() const;
  bool ReliefTool(int tool) const;

  bool m_carving = false;
  bool m_lighting = false;
  bool m_aiming = false;
  photra::Point m_anchor{0, 0};
  CReliefCamera m_savedCamera;
  photra::Point m_gougeAnchor{0, 0};
  double m_gougeDirection[2] = {0, 0};
};

class CVozevOdo3DView : public CViewKx {
 public:
  explicit CVozevOdo3DView(QWidget* parent = nullptr);

  void OnDraw(QPainter& dc) override;
  void OnLButtonDown(photra::Point p) override;
  void OnRButtonDown(photra::Point p) override;
  void OnMouseMove(photra::Point p) override;
  void OnLButtonUp(photra::Point p) override;
  // The camera after a move of (dx, dy) pixels: the azimuth turns by dx / 2 degrees, then the
  // elevation by dy / 2, each a full update of the camera; with the right button the zoom grows
  // by dy / 30.
  static void DragCamera(CReliefCamera& camera, int dx, int dy, bool zooming);
  // The wire box's lines in pane pixels for the present camera: the two faces, the four edges
  // between them and the grid of the face of corners 0, 2, 6 and 4.
  std::vector<std::pair<photra::Point, photra::Point>> WireBox() const;
  bool IsDragging() const { return m_dragging; }
  // Locked (the start): the picture centred in the pane; unlocked, from the pane's corner.
  bool IsLocked() const { return m_locked; }

  CReliefContext* Relief() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Where the 3D picture's top-left corner lies: centred in the pane.
  photra::Point PictureOffset() const;

  bool m_dragging = false;
  bool m_zooming = false;
  bool m_locked = true;
  photra::Point m_anchor{0, 0};
};
