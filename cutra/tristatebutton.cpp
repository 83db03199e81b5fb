// The three-state picture button.
#include "tristatebutton.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>

#include "kxdialog.h"
#include "kxresources.h"

// Takes over the painting of a button that it does not own. An event filter catches the button's
// paint events and draws one of three stored pictures, chosen from the state and from whether the
// button is down. Attaching a button or setting the state brings a repaint, while loading pictures
// does not ask for one.
CTriStateButton::CTriStateButton() = default;

CTriStateButton::~CTriStateButton() {
  // The guarded pointer turns null when the button is deleted first, so the filter is removed only
  // from a button that still exists.
  if (m_button) m_button->removeEventFilter(this);
}

BOOL CTriStateButton::SubclassButton(QAbstractButton* button) {
  if (!button) return FALSE;
  // One button is served at a time; without this the former button would keep the filter.
  if (m_button) m_button->removeEventFilter(this);
  m_button = button;
  button->installEventFilter(this);
  button->update();
  return TRUE;
}

BOOL CTriStateButton::LoadBitmaps(UINT state0, UINT state1, UINT state2) {
  // All three are cleared before the first lookup, so a failed load leaves no picture from an
  // earlier one.
  for (QImage& b : m_bitmaps) b = QImage();
  const QImage first = KxFindBitmapResource(state0);
  if (first.isNull()) return FALSE;
  m_bitmaps[0] = KxDialog::CvtSysColor(first);
  // The other two pictures are optional (id 0); one that is named but missing fails the load and
  // leaves its state without a picture.
  bool ok = true;
  const UINT others[2] = {state1, state2};
  for (int i = 0; i < 2; ++i) {
    if (!others[i]) continue;
    const QImage picture = KxFindBitmapResource(others[i]);
    if (picture.isNull())
      ok = false;
    else
      m_bitmaps[i + 1] = KxDialog::CvtSysColor(picture);
  }
  return ok ? TRUE : FALSE;
}

void CTriStateButton::SetState(int state) {
  m_state = state;
  if (m_button) m_button->repaint();
}

void CTriStateButton::SizeToContent() {
  if (m_button && !m_bitmaps[0].isNull()) m_button->resize(m_bitmaps[0].size());
}

const QImage& CTriStateButton::PictureFor(int state, bool pressed) const {
  static const QImage none;
  int index;
  if (pressed)
    index = state == 1 ? 0 : 1;  // state 0 and 2 show the second picture, state 1 the first
  else
    index = state;
  // SetState stores any number, so an unpressed state outside 0 to 2 ends here as a null picture
  // and nothing is drawn for it.
  return index >= 0 && index < 3 ? m_bitmaps[index] : none;
}

bool CTriStateButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_button && event->type() == QEvent::Paint) {
    QPainter p(m_button);
    const QImage& picture = PictureFor(m_state, m_button->isDown());
    // Unscaled at the top-left corner, cut to the button.
    if (!picture.isNull()) p.drawImage(QPoint(0, 0), picture, QRect(QPoint(0, 0), m_button->size()));
    if (m_button->hasFocus()) {
      QStyleOptionFocusRect option;
      option.initFrom(m_button);
      option.rect = m_button->rect().adjusted(2, 2, -2, -2);
      m_button->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, m_button);
    }
    // Returning true keeps the event from the button, whose own painting would otherwise cover the
    // picture.
    return true;
  }
  return QObject::eventFilter(watched, event);
}
