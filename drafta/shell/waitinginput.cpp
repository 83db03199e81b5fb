// Reading the window system's waiting input during a long computation.
#include "shell/waitinginput.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/kxhost.h"
#include "ui/frame.h"

namespace qv::shell {
namespace {

bool IsKey(QEvent::Type t) {
  return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::Shortcut;
}

bool IsHeldBack(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    // No window repaints itself in the middle of the work that asked: a paint that reads the
    // input (a long redraw) would else paint again inside itself.
    case QEvent::UpdateRequest:
      return true;
    default:
      // Nor does a command posted by a bar (a palette's click) run there: it could ask a question
      // or change the drawing in the middle of its redraw.
      return t == qv::ui::PostedCommandEventType();
  }
}

bool IsPress(QEvent::Type t) {
  return t == QEvent::KeyPress || t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ||
         t == QEvent::Wheel || t == QEvent::TabletPress || t == QEvent::TouchBegin;
}

struct Held {
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> event;
};

// Watches the events delivered while the window system's input is read. An event is caught where
// it first arrives (the window, or the object a test posted it to) and never reaches the widgets.
class InputCatcher : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::ShortcutOverride) {
      // Claimed for the key itself, so that no shortcut of a menu or button runs now; the key
      // press that follows is caught below.
      e->accept();
      return true;
    }
    if (!IsHeldBack(t)) return false;
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      escape = any = true;
      swallowEscapeRelease = true;
      return true;
    }
    if (t == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && swallowEscapeRelease) {
      swallowEscapeRelease = false;
      return true;
    }
    if (IsPress(t)) any = true;
    held.push_back({receiver, std::unique_ptr<QEvent>(t == QEvent::UpdateRequest ? new QEvent(t) : e->clone())});
    return true;
  }

  bool escape = false;
  bool any = false;
  bool swallowEscapeRelease = false;
  std::vector<Held> held;
};

InputCatcher& Catcher() {
  static InputCatcher* catcher = new InputCatcher;  // lives as long as the program
  return *catcher;
}

bool g_reading = false;

// Hands the kept-back events on to the event loop, oldest first.
void HandOnHeld(InputCatcher& c) {
  std::vector<Held> held = std::move(c.held);
  c.held.clear();
  for (Held& h : held)
    if (h.receiver) QCoreApplication::postEvent(h.receiver, h.event.release());
}

// Notes every Escape key press that reaches the program, without taking it.
class EscapeNotice : public QObject {
 public:
  bool seen = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        !static_cast<QKeyEvent*>(e)->isAutoRepeat())
      seen = true;
    return false;
  }
};

EscapeNotice* g_notice = nullptr;

int KernelEscapePressed(void*) {
  bool pressed = ReadWaitingInput().escape;
  if (g_notice && g_notice->seen) {
    g_notice->seen = false;
    pressed = true;
  }
  return pressed ? 1 : 0;
}
void KernelFlushKeyboard(void*) { DropWaitingKeys(); }
void KernelBeep(void*) { QApplication::beep(); }

}  // namespace

WaitingInput ReadWaitingInput() {
  WaitingInput out;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || g_reading) return out;
  InputCatcher& c = Catcher();
  g_reading = true;
  c.escape = c.any = false;
  qApp->installEventFilter(&c);
  // Once, then once more for what the first round posted (a key press and its shortcut check).
  for (int round = 0; round < 2; ++round)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
  qApp->removeEventFilter(&c);
  out.escape = c.escape;
  // A repaint or a posted command held back meanwhile is no input: a redraw that stopped for it
  // would stay unfinished while the screen keeps asking for repaints.
  out.any = c.any || std::any_of(c.held.begin(), c.held.end(), [](const Held& h) {
              const QEvent::Type t = h.event->type();
              return t != QEvent::UpdateRequest && t != qv::ui::PostedCommandEventType();
            });
  HandOnHeld(c);
  g_reading = false;
  return out;
}

void DropWaitingKeys() {
  // Keys already handed on wait in the event loop's queue: they are taken out there.
  if (QCoreApplication::instance()) {
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease, QEvent::Shortcut})
      QCoreApplication::removePostedEvents(nullptr, t);
  }
  InputCatcher& c = Catcher();
  std::vector<Held> kept;
  for (Held& h : c.held)
    if (!IsKey(h.event->type())) kept.push_back(std::move(h));
  c.held = std::move(kept);
}

void InstallKernelInput() {
  static const T_stKxInput input{nullptr, KernelEscapePressed, KernelFlushKeyboard, KernelBeep};
  kx_set_input(&input);
  if (!g_notice && QCoreApplication::instance()) {
    g_notice = new EscapeNotice;  // lives as long as the program
    QCoreApplication::instance()->installEventFilter(g_notice);
  }
}

bool KernelRunStopped() { return kx_test_break() != 0; }

}  // namespace qv::shell
