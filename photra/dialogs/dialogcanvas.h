// The drawing areas and sliders of the editor's dialogs: a control class "PhotraCanvas" whose
// painting and mouse handling the dialog supplies, and "PhotraTrackBar", a horizontal slider.
#pragma once

#include <QtWidgets/QWidget>
#include <functional>

class QMouseEvent;
class QPainter;
class QSlider;
class CDialog;

class PhotraCanvas : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(QPainter&)> paint;
  std::function<void(QMouseEvent*)> press;
  std::function<void(QMouseEvent*)> move;
  std::function<void(QMouseEvent*)> doubleClick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

inline constexpr const char kPhotraCanvasClass[] = "PhotraCanvas";
inline constexpr const char kPhotraTrackBarClass[] = "PhotraTrackBar";
// Registers both classes (once).
void PhotraRegisterDialogControls();
PhotraCanvas* PhotraCanvasOf(const CDialog& dialog, int id);
QSlider* PhotraSliderOf(const CDialog& dialog, int id);
