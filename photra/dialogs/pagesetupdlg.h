// "Page setup": the printed width and height of the image, whether it fills the page ("Full
// size image") or is centred ("Center image"), and whether width and height keep the image's
// proportions ("Keep ratio"); a preview shows the page and the image on it.
#pragma once

#include <QtCore/QPointer>

#include "kxdialog.h"
#include "shell/unitvalues.h"

class Bmp;

class CPageSetupDlg : public KxDialog {
 public:
  enum { IDD = 132, IDC_HEIGHT = 1016, IDC_FULL = 1018, IDC_WIDTH = 1019, IDC_PREVIEW = 1024, IDC_CENTRE = 1025, IDC_RATIO = 1026 };
  explicit CPageSetupDlg(CWnd* parent = nullptr);
  ~CPageSetupDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // The page the preview shows, in millimetres and pixels (the default printer's; A4 at 600 dpi
  // when the system has none).
  static void PageMeasures(double& hs, double& vs, int& hr, int& vr);
  // After a length was left: the other follows when the ratio is kept.
  void WidthLeft();
  void HeightLeft();

  CLengthValue m_height;
  CLengthValue m_width;
  int m_fullSize = 0;
  int m_centre = 0;
  int m_keepRatio = 1;
  const Bmp* m_image = nullptr;

 private:
  // The field-left watches, gone before the dialog's members so that a focus change while the
  // window closes never reaches a dialog being destroyed.
  QPointer<QObject> m_widthWatch, m_heightWatch;
};
