// Calls an action whenever a control loses the keyboard focus: the "field left" rules of the
// dialogs (a value kept in range, a length following another). The watch is a child of the
// control and goes with it.
#pragma once
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include <functional>
#include <utility>

class KxFocusOutWatch : public QObject {
 public:
  KxFocusOutWatch(QWidget* watched, std::function<void()> action) : QObject(watched), m_action(std::move(action)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) m_action();
    return QObject::eventFilter(object, event);
  }

 private:
  std::function<void()> m_action;
};
