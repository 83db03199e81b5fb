// The wizard's own kinds of control.
#include "dialracontrols.h"

#include "ui/controls.h"

#include <QtGui/QAction>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include <algorithm>

namespace {

// Supplies the wizard's spin edit and preview button, and the filter that reports fields being
// left. The two factories are registered under class names, so a template can create the controls
// by name once RegisterDialraControls has run. The leave watcher keeps each field's number as a
// property on the widget and hands it to its callback when focus moves away.
QWidget* MakeSpinEdit(QWidget* parent, const qv::ui::ControlSpec&) { return new DialraSpinEdit(parent); }
QWidget* MakePreview(QWidget* parent, const qv::ui::ControlSpec&) { return new DialraPreviewButton(parent); }

}  // namespace

void RegisterDialraControls() {
  qv::ui::RegisterControlClass(kDialraSpinEditClass, MakeSpinEdit);
  qv::ui::RegisterControlClass(kDialraPreviewClass, MakePreview);
}

// ---- DialraSpinEdit ----------------------------------------------------------------------------

DialraSpinEdit::DialraSpinEdit(QWidget* parent) : QLineEdit(parent) {
  QAction* up = addAction(style()->standardIcon(QStyle::SP_ArrowUp), QLineEdit::TrailingPosition);
  QAction* down = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
  connect(up, &QAction::triggered, this, [this] { Step(1); });
  connect(down, &QAction::triggered, this, [this] { Step(-1); });
}

void DialraSpinEdit::SetRange(int low, int high) {
  // Ordering the bounds keeps the low end no higher than the high end, which std::clamp in Step
  // requires. The present text is not adjusted.
  m_low = std::min(low, high);
  m_high = std::max(low, high);
}

void DialraSpinEdit::Step(int delta) {
  bool ok = false;
  const long long value = text().trimmed().toLongLong(&ok);
  // The sum is formed in long long, so 2147483647 plus one does not overflow before clamping. In
  // the range 0 to 100, stepping 250 up gives 100, and an empty text gives 0.
  const long long next = ok ? std::clamp<long long>(value + delta, m_low, m_high) : m_low;
  setText(QString::number(next));
  // setText clears the modified flag, so it is set again to make a step count as an edit.
  setModified(true);
}

void DialraSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    Step(event->key() == Qt::Key_Up ? 1 : -1);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// ---- DialraPreviewButton -----------------------------------------------------------------------

DialraPreviewButton::DialraPreviewButton(QWidget* parent) : QPushButton(parent) {
  // Otherwise Enter could press the preview while it has the focus in a dialog.
  setAutoDefault(false);
  setMinimumSize(200, 176);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DialraPreviewButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_painter) m_painter(p, rect());
}

// ---- DialraLeaveWatcher ------------------------------------------------------------------------

void DialraLeaveWatcher::Watch(QWidget* control, int id) {
  if (!control) return;
  // Watching a control again replaces its number; Qt does not install the same filter twice.
  control->setProperty("dialraLeaveId", id);
  control->installEventFilter(this);
}

bool DialraLeaveWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !m_running) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      const QVariant id = watched->property("dialraLeaveId");
      if (id.isValid()) {
        m_running = true;
        m_onLeave(id.toInt());
        m_running = false;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}
