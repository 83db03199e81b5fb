// Four-image push buttons and an edit control that repaints itself when scrolled.
//
// CBitmapButton draws a push button from four pictures (up, down, focused, disabled): the down
// picture while pressed, the focused one while it has the focus, the disabled one while disabled,
// the up picture otherwise (a state without a picture shows the up picture). CBitMapButton2 loads
// the same pictures re-coloured to the current system colours.
#pragma once
#include "ui/dialog.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>

class QAbstractButton;
class QAbstractScrollArea;

class CBitmapButton : public QObject, public CButton {
 public:
  CBitmapButton();
  ~CBitmapButton() override;

  // Draws the button from its pictures from now on.
  BOOL SubclassButton(QAbstractButton* button);
  // Pictures by resource name (null: no picture for that state) or number (0: none).
  BOOL LoadBitmaps(LPCTSTR up, LPCTSTR down = nullptr, LPCTSTR focus = nullptr, LPCTSTR disabled = nullptr);
  BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
  // Takes over the button with that id in the dialog and loads the pictures named after its
  // text followed by "U", "D", "F" and "X".
  BOOL AutoLoad(UINT id, CDialog* parent);
  // Sizes the button to its up picture.
  void SizeToContent();

  const QImage& Bitmap() const { return m_bitmap; }
  const QImage& BitmapSel() const { return m_bitmapSel; }
  const QImage& BitmapFocus() const { return m_bitmapFocus; }
  const QImage& BitmapDisabled() const { return m_bitmapDisabled; }
  // The picture the button shows in its current state.
  const QImage& CurrentBitmap() const;

 public:
  struct ResName;  // a picture by resource name or number

 protected:
  // Loads the four pictures (re-coloured or as they are) and repaints the button.
  BOOL LoadPictures(const ResName names[4], bool recolour);
  BOOL AutoLoadPictures(UINT id, CDialog* parent, bool recolour);
  bool eventFilter(QObject* watched, QEvent* event) override;

  QImage m_bitmap, m_bitmapSel, m_bitmapFocus, m_bitmapDisabled;
  QPointer<QAbstractButton> m_button;
};

class CBitMapButton2 : public CBitmapButton {
 public:
  CBitMapButton2();
  ~CBitMapButton2() override;

  BOOL LoadBitmaps(LPCTSTR up, LPCTSTR down = nullptr, LPCTSTR focus = nullptr, LPCTSTR disabled = nullptr);
  BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
  BOOL AutoLoad(UINT id, CDialog* parent);
};

// An edit control (several lines, with scroll bars) that invalidates its whole client area
// whenever it is scrolled, so that nothing drawn over it is left behind.
class CKxEdit : public QObject, public CEdit {
 public:
  CKxEdit();
  ~CKxEdit() override;

  BOOL SubclassEdit(QAbstractScrollArea* edit);
  virtual void OnVScroll();
  virtual void OnHScroll();

 private:
  void InvalidateAll();
  QPointer<QAbstractScrollArea> m_edit;
};
