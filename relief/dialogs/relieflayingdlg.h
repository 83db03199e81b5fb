// The "Relivo laying" dialog (template 553): how the selected reliefs are laid onto the relief
// being edited, one of the three modes of ZmLay (relief/grid/zmlaying.h), with a picture of the
// chosen one beside the choices. The caller presets m_mode and reads it after OK.
#pragma once

#include <QtGui/QImage>

#include "kxdialog.h"

class CReliefLayingDlg : public KxDialog {
 public:
  static constexpr int IDD = 553;
  static constexpr int IDC_LAYING_GROUP = 1151;
  static constexpr int IDC_ON_CONTACT = 211;
  static constexpr int IDC_ON_TOP = 1377;
  static constexpr int IDC_SKEWED = 1379;
  static constexpr int IDC_LAYING_PICTURE = 1378;

  explicit CReliefLayingDlg(CWnd* parent = nullptr);
  ~CReliefLayingDlg() override;

  // 0 on contact ("According to z-min and z-max"), 1 on top ("According to base plane and
  // z-max"), 2 skewed ("Skew of 0 plan of Relivo").
  int m_mode = 0;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The picture the dialog shows for a mode (any other mode shows mode 0's).
  const QImage& Picture(int mode) const;

 private:
  void ShowPicture();
  QImage m_pictures[3];
};

// Runs the dialog with the mode of the last OK since the program started (0 before the first)
// and remembers the new one; true with the mode after OK, false after Cancel (the remembered mode
// stays).
bool ChooseReliefLayingMode(CWnd* parent, int& mode);
