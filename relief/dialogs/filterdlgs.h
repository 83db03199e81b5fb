// The small dialogs of the relief smoothing and section commands. Each only carries values: the
// command sets the members, runs it modally and reads them after OK; on Cancel they are as given.
//
// CMeanFilterDlg "Mean filter" (140): the number of passes of the smoothing ("Nb of passes:" 655,
// 1 to 1000). CConvolutionDlg "Convolution" (139): the passes and the kernel, radio group 656 in
// the order "Arithmetic mean", "Low pass", "Hight pass", "Laplacien", then the gradients north,
// northeast, west, southeast, east, southwest, south, northwest (0 to 11).
// CSectionCombinationDlg "Section" (149): how the new section is combined into the relief, radio
// group 631 "Replace", "Add", "Subtract", "Max", "Min", "Middle" (0 to 5).
#pragma once

#include "win/windefs.h"

class CWnd;

class CMeanFilterDlg {
 public:
  static constexpr int IDD = 140;
  enum : int { IDC_PASSES = 655 };
  explicit CMeanFilterDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CMeanFilterDlg(const CMeanFilterDlg&) = delete;
  CMeanFilterDlg& operator=(const CMeanFilterDlg&) = delete;
  int DoModal();

  UINT m_passes = 0;

 private:
  CWnd* m_pParent;
};

class CConvolutionDlg {
 public:
  static constexpr int IDD = 139;
  enum : int { IDC_PASSES = 655, IDC_FILTER = 656 };
  explicit CConvolutionDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CConvolutionDlg(const CConvolutionDlg&) = delete;
  CConvolutionDlg& operator=(const CConvolutionDlg&) = delete;
  int DoModal();

  UINT m_passes = 0;
  int m_filter = -1;  // none chosen

 private:
  CWnd* m_pParent;
};

class CSectionCombinationDlg {
 public:
  static constexpr int IDD = 149;
  enum : int { IDC_MODE = 631 };
  explicit CSectionCombinationDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CSectionCombinationDlg(const CSectionCombinationDlg&) = delete;
  CSectionCombinationDlg& operator=(const CSectionCombinationDlg&) = delete;
  int DoModal();

  int m_mode = -1;  // none chosen

 private:
  CWnd* m_pParent;
};
