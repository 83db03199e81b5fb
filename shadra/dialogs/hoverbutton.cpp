/*
 * Pointer and focus events choose between two states, and ShowState turns the state into what is
 * seen. It copies the state's picture into m_shown, which paintEvent and sizeHint read. The
 * setters call it again when they replace the picture of the current state.
 */
#include "hoverbutton.h"

#include <QtGui/QPainter>

CHoverButton::CHoverButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
}

void CHoverButton::SetHoverBitmap(const QImage& picture) {
  m_hover = picture;
  if (m_state == Hover) ShowState(Hover);
}

void CHoverButton::SetIdleBitmap(const QImage& picture) {
  m_idle = picture;
  if (m_state == Idle) ShowState(Idle);
}

int CHoverButton::ShowState(int state) {
  const int previous = m_state;
  // Any value other than Hover counts as Idle.
  m_state = state == Hover ? Hover : Idle;
  m_shown = m_state == Hover ? m_hover : m_idle;
  // The icon is the picture the button shows, for the suite's checks and the accessibility tree.
  setIcon(QIcon(QPixmap::fromImage(m_shown)));
  updateGeometry();
  update();
  return previous;
}

QSize CHoverButton::sizeHint() const {
  return m_shown.isNull() ? QSize(16, 16) : m_shown.size();
}

void CHoverButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_shown.isNull()) p.drawImage(QPoint(0, 0), m_shown);
}

void CHoverButton::enterEvent(QEnterEvent* e) {
  if (!m_hovering) {
    m_hovering = true;
    ShowState(Hover);
  }
  QAbstractButton::enterEvent(e);
}

void CHoverButton::leaveEvent(QEvent* e) {
  m_hovering = false;
  ShowState(Idle);
  QAbstractButton::leaveEvent(e);
}

void CHoverButton::focusOutEvent(QFocusEvent* e) {
  QAbstractButton::focusOutEvent(e);
  // With the flag cleared, the next enterEvent shows Hover again; until then the button stays idle
  // even under the pointer.
  m_hovering = false;
  ShowState(Idle);
}
