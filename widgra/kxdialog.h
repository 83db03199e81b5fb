// The bases of every dialog, property page and dialog bar of the suite.
//
// Each adds three services to its platform base:
//  1. the window and its static texts are painted on the button-face colour, the texts in the
//     button-text colour (OnCtlColor, applied to each control's palette);
//  2. the pictures of its static controls and buttons are re-coloured so that their four standard
//     greys follow the system colours, again whenever those change (a palette change);
//  3. those pictures are stretched by the ratio of the window's font to the reference dialog font
//     (average character width 6, height 13 pixels).
// KxDialog also offers the picture services to the whole suite and an UpdateData that exchanges
// nothing once the dialog is being cancelled.
//
// Pictures are QImage values: a stretched or re-coloured copy replaces the control's picture and
// the old one goes when nothing refers to it any more.
#pragma once
#include "cdialogbar.h"
#include "ui/dialog.h"
#include "ui/propsheet.h"

#include <QtGui/QImage>
#include <memory>

class QPalette;
class QWidget;
class KxColorService;

// Kinds of control for OnCtlColor.
#ifndef CTLCOLOR_MSGBOX
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#endif

// A control whose widget carries this property set to true paints its own colours: OnCtlColor
// leaves it alone (the control reflects the colour request to itself).
inline constexpr const char* kReflectCtlColorProperty = "qvReflectCtlColor";

class KxDialog : public CDialog {
 public:
  KxDialog(const qv::ui::DialogTemplate& tmpl, CWnd* parent = nullptr);
  explicit KxDialog(UINT templateId, CWnd* parent = nullptr);
  KxDialog();
  ~KxDialog() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  // Once the dialog's result is IDCANCEL no data is exchanged and TRUE is returned, so that no
  // field is validated or written back while the dialog closes.
  virtual BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  virtual void OnDestroy();
  virtual void OnSysColorChange();
  // Sets the control's colours in *dc and returns its background brush; Qt::NoBrush leaves the
  // control with the platform's colours.
  virtual QBrush OnCtlColor(QPalette* dc, QWidget* control, UINT kind);

  // Picture services used across the suite.
  // The picture stretched by (sx, sy); a factor of 0 means the window's font ratio. Factors of
  // exactly 1.0 give the same picture back.
  static QImage AdjustBmp(CWnd* window, const QImage& bitmap, double sx, double sy);
  // Re-colours and stretches the picture of every control of the window.
  static void AdjustBmp(CWnd* window, double sx, double sy);
  // Takes the picture off every control of the window.
  static void DeleteBmp(CWnd* window);
  // A copy reduced to the 16 standard colours in which black, dark grey, white and light grey
  // become the button text, shadow, highlight and face colours.
  static QImage CvtSysColor(const QImage& bitmap);

  // The font ratio from the extent of the 52 letters "A".."Z", "a".."z" and the character height.
  static void ScaleFromMetrics(int cxAlphabet, int tmHeight, double& sx, double& sy);

 private:
  static void computeScale(CWnd* window, double& sx, double& sy);

  std::unique_ptr<KxColorService> m_brush;  // the background brush and the events it follows
};

class KxPropertyPage : public CPropertyPage {
 public:
  KxPropertyPage(const qv::ui::DialogTemplate& tmpl, UINT captionId = 0);
  explicit KxPropertyPage(UINT templateId, UINT captionId = 0);
  KxPropertyPage();
  ~KxPropertyPage() override;

  BOOL OnInitDialog() override;
  virtual void OnDestroy();
  virtual void OnSysColorChange();
  virtual QBrush OnCtlColor(QPalette* dc, QWidget* control, UINT kind);

 private:
  std::unique_ptr<KxColorService> m_brush;
};

class KxDialogBar : public CDialogBar {
 public:
  KxDialogBar();
  ~KxDialogBar() override;

  // Not called by the base: a derived bar calls it once its template is built, and an override
  // ends by calling this one.
  virtual BOOL OnInitDialog() override;
  virtual void OnDestroy();
  virtual void OnSysColorChange();
  virtual QBrush OnCtlColor(QPalette* dc, QWidget* control, UINT kind);

 private:
  std::unique_ptr<KxColorService> m_brush;
};
