/*
 * Keeps a host window and its controls in the current system colours. Create hooks the host's
 * events and makes the brush; Apply asks the owner's callback for a brush, which may come from
 * DefaultCtlColor, and puts it into the control's palette. The brush and the snapshot in
 * m_sysColors are renewed together, and the event filter compares the snapshot with the present
 * colours to decide whether the owner must be told. Without a brush, Apply and the colour check do
 * nothing.
 */
#include "kxcolorservice.h"

#include "kxclasswindow.h"
#include "kxdialog.h"
#include "kxsyscolor.h"
#include "splitterkx.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstring>

namespace {

// Containers that the window system would not have: their children count as the window's own.
bool IsPlainContainer(const QWidget* w) {
  // Comparing meta-objects accepts exactly QWidget and QFrame. A cast would also match QLabel and
  // the scroll areas, which derive from QFrame, and the walk would enter their inner parts.
  const QMetaObject* mo = w->metaObject();
  return qobject_cast<const QGroupBox*>(w) || mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject;
}

void Walk(QWidget* parent, const std::function<void(QWidget*)>& fn) {
  const QObjectList children = parent->children();  // a copy: fn may add or remove children
  for (QObject* o : children) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    // The callback may delete the widget it is given; the guard then turns null and the walk does
    // not enter it.
    QPointer<QWidget> guard(w);
    fn(w);
    // A window of one of the library's classes is a control, not a container.
    if (guard && IsPlainContainer(w) && w->property(kWindowClassProperty).isNull()) Walk(w, fn);
  }
}

bool IsEditLike(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w);
}

}  // namespace

void KxForEachControl(QWidget* host, const std::function<void(QWidget*)>& fn) {
  if (host) Walk(host, fn);
}

UINT KxCtlColorKind(const QWidget* w) {
  if (!w) return static_cast<UINT>(-1);
  // Check boxes and radio buttons must be tested before QAbstractButton, their base class, or they
  // would be reported as CTLCOLOR_BTN. Read-only and disabled edits count as static, as in the
  // Windows API.
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
      qobject_cast<const QRadioButton*>(w))
    return CTLCOLOR_STATIC;
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly() || !e->isEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->isReadOnly() || !e->isEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
  if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->isReadOnly() || !e->isEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
  if (qobject_cast<const QComboBox*>(w)) return CTLCOLOR_EDIT;
  if (qobject_cast<const QAbstractItemView*>(w)) return CTLCOLOR_LISTBOX;
  if (qobject_cast<const QScrollBar*>(w)) return CTLCOLOR_SCROLLBAR;
  if (qobject_cast<const QAbstractButton*>(w)) return CTLCOLOR_BTN;
  return static_cast<UINT>(-1);  // windows of other classes paint themselves
}

const char* KxControlClassName(const QWidget* w) {
  if (!w) return "";
  if (qobject_cast<const QLabel*>(w)) return "Static";
  if (IsEditLike(w)) return "Edit";
  // Check boxes, radio buttons and group boxes are "Button" here although their colour request is
  // CTLCOLOR_STATIC, so the two functions cannot replace each other.
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QGroupBox*>(w)) return "Button";
  if (qobject_cast<const QComboBox*>(w)) return "ComboBox";
  if (qobject_cast<const QAbstractItemView*>(w)) return "ListBox";
  if (qobject_cast<const QScrollBar*>(w)) return "ScrollBar";
  if (KxIsWindowOfClass(w, kSplitterClassName)) return kSplitterClassName;
  if (KxIsWindowOfClass(w, kBulleClassName)) return kBulleClassName;
  return "";
}

void KxReleaseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

KxColorService::KxColorService(std::function<void()> onSysColorChange, CtlColorFn onCtlColor,
                               std::function<void()> onDestroy)
    : m_onSysColorChange(std::move(onSysColorChange)),
      m_onCtlColor(std::move(onCtlColor)),
      m_onDestroy(std::move(onDestroy)) {}

KxColorService::~KxColorService() {
  if (m_host) m_host->removeEventFilter(this);
}

void KxColorService::Create(QWidget* host) {
  // A repeated call with the same host only renews the brush, so the destroyed signal is not
  // connected twice. A null host ends the following of the old one.
  if (m_host != host) {
    if (m_host) {
      m_host->removeEventFilter(this);
      disconnect(m_host, nullptr, this, nullptr);
    }
    m_host = host;
    if (host) {
      host->installEventFilter(this);
      // The end of the window: the owner lets its pictures and brush go. The connection ends
      // with this object, so a window that outlives its owner calls nothing.
      connect(host, &QObject::destroyed, this, [this] {
        m_host = nullptr;
        if (m_onDestroy) m_onDestroy();
      });
    }
  }
  RecreateBrush();
}

void KxColorService::SysColors(QRgb out[5]) {
  // RecreateBrush relies on the button face being at index 0.
  const int which[5] = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME};
  for (int i = 0; i < 5; ++i) out[i] = KxSysColor(which[i]).rgba();
}

bool KxColorService::SysColorsChanged() const {
  QRgb now[5];
  SysColors(now);
  return !std::equal(now, now + 5, m_sysColors);
}

void KxColorService::RecreateBrush() {
  SysColors(m_sysColors);
  m_brush = QBrush(QColor::fromRgba(m_sysColors[0]));
}

QBrush KxColorService::DefaultCtlColor(QPalette* dc, QWidget* control, UINT kind) const {
  // An empty brush means "leave this control alone" to Apply.
  if (!control || control->property(kReflectCtlColorProperty).toBool()) return QBrush();
  if (kind == CTLCOLOR_DLG || kind == CTLCOLOR_STATIC || std::strcmp(KxControlClassName(control), "Static") == 0) {
    const QColor text = KxSysColor(COLOR_BTNTEXT);
    dc->setColor(QPalette::WindowText, text);
    dc->setColor(QPalette::Text, text);
    return m_brush;
  }
  return QBrush();  // the platform's colours
}

void KxColorService::Apply(QWidget* control, UINT kind) {
  if (!control || kind == static_cast<UINT>(-1) || !HasBrush() || !m_onCtlColor) return;
  if (control->property(kReflectCtlColorProperty).toBool()) return;
  // The callback works on a copy of the palette. If it answers with no brush, text colours it has
  // set are dropped with the copy.
  QPalette pal = control->palette();
  const QBrush brush = m_onCtlColor(&pal, control, kind);
  if (brush.style() == Qt::NoBrush) return;
  pal.setBrush(QPalette::Window, brush);
  // Edits fill their text area with the Base role, not with Window.
  if (IsEditLike(control)) pal.setBrush(QPalette::Base, brush);
  control->setPalette(pal);
  control->setAutoFillBackground(true);
}

void KxColorService::ApplyAll() {
  if (!m_host) return;
  Apply(m_host, CTLCOLOR_DLG);
  KxForEachControl(m_host, [this](QWidget* w) { Apply(w, KxCtlColorKind(w)); });
}

bool KxColorService::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_host) {
    switch (event->type()) {
      // The system colours changed: the window system tells the windows on screen; a window
      // hidden meanwhile catches up when it is shown again.
      case QEvent::ApplicationPaletteChange:
      case QEvent::PaletteChange:
      case QEvent::Show:
        // Setting the host's palette in Apply also sends PaletteChange here, and the comparison
        // stops that from starting another round. The difference lasts until RecreateBrush takes a
        // new snapshot, so until then each of these events calls the owner again.
        if (HasBrush() && m_onSysColorChange && SysColorsChanged()) m_onSysColorChange();
        break;
      // By the time a child is polished it is fully constructed, so the casts in KxCtlColorKind
      // see its real class. The filter sits on the host alone, so this covers the host's direct
      // children.
      case QEvent::ChildPolished: {
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child && !child->isWindow()) Apply(child, KxCtlColorKind(child));
        break;
      }
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}
