// The "Picza" dialog of the 3D scanner command (template 430): acquire with the outside scanner
// program or open one of its files, and whether the importation is enhanced. The caller presets
// m_enhance; after OK m_choice is 1 (acquire) or 2 (open a file) and m_enhance the box's state.
#pragma once
#include <QtGui/QImage>

#include "kxdialog.h"

class CPiczaAcquireDlg : public KxDialog {
 public:
  static constexpr int IDD = 430;
  static constexpr int IDC_PICTURE = 1115;
  static constexpr int IDC_ACQUIRE = 1174;
  static constexpr int IDC_OPEN_FILE = 1175;
  static constexpr int IDC_ENHANCE = 1386;
  static constexpr int kChoiceAcquire = 1;
  static constexpr int kChoiceOpenFile = 2;

  explicit CPiczaAcquireDlg(CWnd* parent = nullptr);
  ~CPiczaAcquireDlg() override;

  int m_enhance = 0;  // "Enhance quality of importation"
  int m_choice = 0;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  // The two buttons' pictures, in the system's colours and scaled to the dialog's font.
  QImage m_acquirePicture;
  QImage m_openPicture;
};
