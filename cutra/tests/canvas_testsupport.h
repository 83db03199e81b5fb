// Mouse events as the user makes them, sent straight to a widget (the canvas of a machining
// window) at a point of its own pixels.
#pragma once
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>

#include "tracebutton.h"
#include "ui/modaltest.h"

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

// Runs a window with a canvas (GetCanvas, OnZoomAll), its canvas fixed at 480 x 360 pixels and
// showing the whole job, and hands both to the check; the window's result.
template <class Dlg>
int RunOnCanvas(Dlg& dlg, const std::function<void(Dlg&, CTraceButton*)>& check) {
  return qv::ui::RunModal(dlg, [&] {
    CTraceButton* canvas = dlg.GetCanvas();
    ASSERT_NE(canvas, nullptr);
    canvas->SetDeviceSize(480, 360);
    dlg.OnZoomAll();
    check(dlg, canvas);
  });
}

}  // namespace canvastest
