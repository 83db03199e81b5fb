/*
 * Turns an existing Qt button into a two-state cell by filtering its events instead of deriving
 * from it. Once SubclassButton has installed the filter, paints are drawn from m_nOn and two
 * cached colours, left presses flip m_nOn and request a repaint, and palette changes reload the
 * colours. Setting m_nOn from outside requests no repaint.
 */
#include "shell/togglebutton.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>

#include "kxsyscolor.h"

CToggleButton::CToggleButton() { CreateBrushes(); }

CToggleButton::~CToggleButton() {
  // The guarded pointer is null when Qt has already destroyed the button.
  if (m_button) {
    m_button->removeEventFilter(this);
    m_button->update();
  }
}

void CToggleButton::CreateBrushes() {
  m_background = KxSysColor(COLOR_BTNHIGHLIGHT);
  m_disc = KxSysColor(COLOR_BTNFACE);
}

BOOL CToggleButton::SubclassButton(QAbstractButton* button) {
  if (!button || m_button) return FALSE;
  m_button = button;
  Attach(button, button->objectName().toInt());
  button->installEventFilter(this);
  button->update();
  return TRUE;
}

BOOL CToggleButton::SubclassDlgItem(UINT id, CDialog* parent) {
  return parent ? SubclassButton(qobject_cast<QAbstractButton*>(parent->GetDlgItemWidget(static_cast<int>(id))))
                : FALSE;
}

void CToggleButton::DrawItem(QPainter& dc, const QRect& rect) {
  dc.fillRect(rect, m_background);
  if (m_nOn) {
    // Inscribed in the rectangle, right and bottom edges excluded; outlined with the plain pen.
    dc.setPen(QPen(Qt::black, 0));
    dc.setBrush(m_disc);
    // For a 21 x 21 cell this passes 20 x 20; the one-pixel outline then ends in column and row
    // 20, still inside.
    dc.drawEllipse(rect.adjusted(0, 0, -1, -1));
  }
}

void CToggleButton::OnLButtonDown() { m_nOn = m_nOn ? 0 : 1; }

void CToggleButton::OnSysColorChange() {
  CreateBrushes();
  if (m_button) m_button->update();
}

bool CToggleButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_button) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Paint: {
      QPainter dc(m_button);
      DrawItem(dc, m_button->rect());
      // True keeps the button from painting itself over the cell.
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // A double click is a second press for the cell.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnLButtonDown();
        m_button->update();
      }
      break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
      OnSysColorChange();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
