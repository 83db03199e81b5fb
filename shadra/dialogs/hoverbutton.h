// A push button drawn from two pictures: one while the pointer is over it, one otherwise. The
// tool buttons of the rendering window, the tiling buttons of the Material Editor and the arrow
// buttons of Materials Affectation use it.
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>

class CHoverButton : public QAbstractButton {
 public:
  enum State { Hover = 0, Idle = 1 };
  explicit CHoverButton(QWidget* parent = nullptr);

  // Each takes effect at once when the button is in that state.
  void SetHoverBitmap(const QImage& picture);
  void SetIdleBitmap(const QImage& picture);
  // Shows the picture of a state and returns the previous state.
  int ShowState(int state);
  int State() const { return m_state; }
  bool Hovering() const { return m_hovering; }
  const QImage& Shown() const { return m_shown; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void focusOutEvent(QFocusEvent*) override;

 private:
  QImage m_idle, m_hover, m_shown;
  int m_state = Idle;
  bool m_hovering = false;
};
