// The services the dialog, page and bar bases share: the button-face background brush, the
// colours given to each control, and the events that call for them again (a new control, a change
// of the system colours, the end of the window).
#pragma once
#include "win/windefs.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QBrush>
#include <functional>

class CWnd;
class QPalette;
class QWidget;

class KxColorService : public QObject {
 public:
  using CtlColorFn = std::function<QBrush(QPalette*, QWidget*, UINT)>;

  KxColorService(std::function<void()> onSysColorChange, CtlColorFn onCtlColor, std::function<void()> onDestroy);
  ~KxColorService() override;

  // Creates the brush in the current button-face colour and starts following the host's events.
  void Create(QWidget* host);
  void DeleteBrush() { m_brush = QBrush(); }
  void RecreateBrush();
  const QBrush& Brush() const { return m_brush; }
  bool HasBrush() const { return m_brush.style() != Qt::NoBrush; }

  // Asks the owner for the colours of the host and of each of its controls and applies them.
  void ApplyAll();
  void Apply(QWidget* control, UINT kind);

  // The default colour answer of the three bases.
  QBrush DefaultCtlColor(QPalette* dc, QWidget* control, UINT kind) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> m_onSysColorChange;
  CtlColorFn m_onCtlColor;
  std::function<void()> m_onDestroy;
  // The system colours the brush and the pictures were last made with.
  static void SysColors(QRgb out[5]);
  bool SysColorsChanged() const;

  QPointer<QWidget> m_host;
  QBrush m_brush;
  QRgb m_sysColors[5] = {0, 0, 0, 0, 0};
};

// The controls of a window as the window system lists its children: the widgets under it,
// looking through group boxes and plain containers but not into other windows or into the parts
// of a composite control.
void KxForEachControl(QWidget* host, const std::function<void(QWidget*)>& fn);
// The colour request a control makes: a CTLCOLOR_ kind, or (UINT)-1 for none.
UINT KxCtlColorKind(const QWidget* control);
// The window-system class name of a control ("Static", "Edit", "Button", ...).
const char* KxControlClassName(const QWidget* control);
// Releases the mouse from whichever window holds it.
void KxReleaseCapture();
