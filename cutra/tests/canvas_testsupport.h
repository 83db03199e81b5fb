// Mouse events as the user makes them, sent straight to a widget (the canvas of a machining
// window) at a point of its own pixels.
#pragma once
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace canvastest {

// A press or a double-click holds the button; a move holds none; a release lets it go.
inline void Mouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at(x, y);
  const bool holds = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                holds ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton), modifiers);
  QApplication::sendEvent(w, &e);
}

inline void Click(QWidget* w, int x, int y) {
  Mouse(w, QEvent::MouseButtonPress, x, y);
  Mouse(w, QEvent::MouseButtonRelease, x, y);
}

// The second click of a double-click comes as a double-click event.
inline void DoubleClick(QWidget* w, int x, int y) {
  Click(w, x, y);
  Mouse(w, QEvent::MouseButtonDblClick, x, y);
  Mouse(w, QEvent::MouseButtonRelease, x, y);
}

}  // namespace canvastest
