// KxBulle: a plain window of the library's class "BulleKX" that paints its whole client area red.
// The library registers the class when it is loaded; the class is part of its interface, though
// no window of the suite makes one.
#pragma once
#include "kxstyles.h"
#include "ui/dialog.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>

// Registers the window class "BulleKX": a blank window that paints nothing of its own.
// Non-zero on success.
int DeclareClassWin_Bulle(void* instance);

class KxBulle : public QObject, public CWnd {
 public:
  KxBulle();
  ~KxBulle() override;

  // Creates the window with the class "BulleKX", whatever class name it is given.
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const QRect& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  // The generic creation of a window of a registered class with this object attached; the
  // object's OnCreate may refuse it, and the window is then destroyed.
  BOOL CreateWindowOfClass(LPCTSTR className, LPCTSTR windowName, DWORD style, const QRect& rect, CWnd* parent,
                           UINT id);

 protected:
  // -1 refuses a window of any class but "BulleKX".
  virtual int OnCreate(LPCTSTR className);
  virtual void OnPaint();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_wnd;
};
