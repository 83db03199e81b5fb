// CSectorButton: a round button split into N sectors, one of them selected.
//
// The button is given 2N pictures by resource number: N showing each sector selected with the
// button released, then N showing it with the button pressed. Pressing the left button selects
// the sector under the mouse by its angle around the button's centre (sector 0 starts at the top,
// plus the angle offset, and the sectors follow clockwise); dragging while pressed follows the
// mouse, and the release sends the button's command (the clicked signal, which a dialog reports
// as BN_CLICKED of the control's id). Pictures that no library provides are drawn as plain pie
// sectors, each with its icon (SetSectorIcons).
#pragma once

#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <span>
#include <vector>

#include "win/windefs.h"

class CSectorButton : public QAbstractButton {
 public:
  explicit CSectorButton(QWidget* parent = nullptr);

  // Loads the pictures (colour-converted) in order; the number of sectors is half their count.
  // The button sizes itself to the first picture (or to a default size when there is none).
  // FALSE when a picture is missing (the others are loaded all the same).
  BOOL LoadBitmaps(std::span<const UINT> resourceIds);
  // The icons drawn in the sectors when the button has no pictures, in sector order.
  void SetSectorIcons(std::vector<QIcon> icons);
  // Resizes the button to its first picture, without moving it.
  void SizeToContent();
  // Added to the pointer's angle (radians) before the sector is chosen; 0 at first.
  void SetAngleOffset(double angle) { m_angleOffset = angle; }
  double GetAngleOffset() const { return m_angleOffset; }
  // 1 while the left button is down on the button.
  int IsPressed() const { return m_pressed; }
  int GetSectorCount() const { return m_sectors; }
  int GetSelection() const { return m_selection; }
  // Selects sector n (ignored outside 0..N-1) and redraws.
  void SetSelection(int n);
  // The sector under a point of the button, by its angle around the centre (integer halves of
  // the size) plus the offset; -1 when there are no sectors.
  int SectorAt(const QPoint& point) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::vector<QImage> m_pictures;
  std::vector<QIcon> m_icons;
  int m_sectors = 0;
  void HitTest(const QPoint& point);

  int m_selection = 0;
  int m_pressed = 0;
  double m_angleOffset = 0.0;
  QSize m_size{48, 48};
};

// Registers the window class "SectorButton" with the dialog builder (once).
void RegisterSectorButtonClass();
