// CToggleButton: a flat on/off cell that the drawing parameter dialogs lay out in grids.
//
// A dialog keeps the cells as members and hands each an (owner-drawn) push button of its
// template; the cell then paints the button, an empty square in the button-highlight colour
// when off, a disc in the button-face colour inside it when on, and each left-button press on
// it switches the cell. The dialog reads and sets m_nOn directly.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include "ui/dialog.h"

class QAbstractButton;
class QPainter;
class QRect;

class CToggleButton : public QObject, public CButton {
 public:
  CToggleButton();
  ~CToggleButton() override;

  // Paints the button from now on; FALSE when there is none or the cell already has one.
  BOOL SubclassButton(QAbstractButton* button);
  // The same for the button with that id in the dialog.
  BOOL SubclassDlgItem(UINT id, CDialog* parent);

  // Paints the cell into the rectangle (the button's client rectangle).
  virtual void DrawItem(QPainter& dc, const QRect& rect);
  virtual void OnLButtonDown();
  // Takes the new system colours and repaints the whole cell.
  virtual void OnSysColorChange();

  int m_nOn = 0;  // 0 off, any other value on

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateBrushes();

  QColor m_background;  // COLOR_BTNHIGHLIGHT
  QColor m_disc;        // COLOR_BTNFACE
  QPointer<QAbstractButton> m_button;
};
