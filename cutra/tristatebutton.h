// A push button drawn from three pictures, one per state (0, 1, 2), used by the machining dialog
// for the buttons that cycle through states (reference point, orientation, switches, dwell
// levels, slice counts). While pressed, state 0 shows the second picture, state 1 the first and
// state 2 the second. The dialog decides what a click does and sets the state.
#pragma once
#include "ui/dialog.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>

class QAbstractButton;

class CTriStateButton : public QObject, public CButton {
 public:
  CTriStateButton();
  ~CTriStateButton() override;

  // Draws the button from its pictures from now on.
  BOOL SubclassButton(QAbstractButton* button);
  // Pictures of states 0, 1 and 2 by resource number (0: none), re-coloured to the system colours.
  // False when the first picture, or a second or third one that is given, cannot be loaded.
  BOOL LoadBitmaps(UINT state0, UINT state1 = 0, UINT state2 = 0);
  // Stores the state and repaints the button.
  void SetState(int state);
  int GetState() const { return m_state; }
  // Sizes the button to its first picture without moving it.
  void SizeToContent();
  // The picture drawn for the state and the pressed look.
  const QImage& PictureFor(int state, bool pressed) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QImage m_bitmaps[3];
  int m_state = 0;
  QPointer<QAbstractButton> m_button;
};
