/*
 * Forwards a canvas's paint and mouse events to callbacks the dialog supplies, and registers the
 * canvas and slider classes by name so that dialog templates can create them. An event whose
 * callback is unset does nothing.
 */
#include "photra/dialogs/dialogcanvas.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QSlider>

#include "ui/controls.h"
#include "ui/dialog.h"

void PhotraCanvas::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  if (paint) paint(dc);
}
void PhotraCanvas::mousePressEvent(QMouseEvent* event) {
  if (press) press(event);
}
void PhotraCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (move) move(event);
}
void PhotraCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (doubleClick) doubleClick(event);
}

void PhotraRegisterDialogControls() {
  // The check makes repeated calls harmless.
  if (!qv::ui::IsControlClassRegistered(kPhotraCanvasClass))
    qv::ui::RegisterControlClass(kPhotraCanvasClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      auto* canvas = new PhotraCanvas(parent);
      // With tracking on, move also fires while no button is held.
      canvas->setMouseTracking(true);
      canvas->setMinimumSize(64, 64);
      return canvas;
    });
  if (!qv::ui::IsControlClassRegistered(kPhotraTrackBarClass))
    qv::ui::RegisterControlClass(kPhotraTrackBarClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      auto* bar = new QSlider(Qt::Horizontal, parent);
      bar->setTickPosition(QSlider::TicksBelow);
      return bar;
    });
}

namespace {
// Initialising this constant registers both classes during static initialisation.
const bool kPhotraControlsRegistered = (PhotraRegisterDialogControls(), true);
}

// Null when the id has no control or the control is of another class, so callers must check.
PhotraCanvas* PhotraCanvasOf(const CDialog& dialog, int id) { return dynamic_cast<PhotraCanvas*>(dialog.GetDlgItemWidget(id)); }

QSlider* PhotraSliderOf(const CDialog& dialog, int id) { return dynamic_cast<QSlider*>(dialog.GetDlgItemWidget(id)); }
