/*
 * Creates a window of a registered class, lets OnCreate accept or refuse it, then takes over its
 * painting through an event filter. DeclareClassWin_Bulle must have run first, or
 * KxCreateClassWindow finds no such class and Create returns FALSE.
 */
#include "kxbulle.h"

#include "kxclasswindow.h"
#include "splitterkx.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <cstring>

int DeclareClassWin_Bulle(void* /*instance*/) { return KxRegisterWindowClass(kBulleClassName); }

KxBulle::KxBulle() = default;

KxBulle::~KxBulle() {
  // This object deletes its window. If the parent widget destroyed it earlier, the QPointer is
  // null and nothing is deleted twice.
  if (m_wnd) {
    m_wnd->removeEventFilter(this);
    delete m_wnd.data();
  }
}

BOOL KxBulle::Create(LPCTSTR /*className*/, LPCTSTR windowName, DWORD style, const QRect& rect, CWnd* parent, UINT id,
                     void* /*context*/) {
  return CreateWindowOfClass(kBulleClassName, windowName, style, rect, parent, id);
}

BOOL KxBulle::CreateWindowOfClass(LPCTSTR className, LPCTSTR windowName, DWORD style, const QRect& rect, CWnd* parent,
                                  UINT id) {
  if (m_wnd) return FALSE;
  QWidget* w = KxCreateClassWindow(className, parent ? parent->GetWidget() : nullptr, static_cast<int>(id));
  if (!w) return FALSE;
  // OnCreate runs before m_wnd is set, so an override cannot reach the window through it, and a
  // refusal leaves the object free for another try.
  if (OnCreate(className) == -1) {
    delete w;
    return FALSE;
  }
  m_wnd = w;
  Attach(w, static_cast<int>(id));
  w->installEventFilter(this);
  if (windowName) w->setWindowTitle(QString::fromUtf8(windowName));
  w->setGeometry(rect);
  w->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

int KxBulle::OnCreate(LPCTSTR className) {
  if (!className || std::strcmp(className, kBulleClassName) != 0) return -1;
  return 0;
}

void KxBulle::OnPaint() {
  QPainter dc(m_wnd);
  dc.fillRect(m_wnd->rect(), QColor(255, 0, 0));
}

bool KxBulle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_wnd && event->type() == QEvent::Paint) {
    OnPaint();
    // The paint event ends here, so the widget's own painting does not run.
    return true;
  }
  return QObject::eventFilter(watched, event);
}
