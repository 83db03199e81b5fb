// The "Warping grid" dialog (template 471) of the relief command that warps a relief through a
// grid: the numbers of columns (edit 1013) and rows (edit 1014) of the grid, each raised to 2 when
// its field is left. It only carries values: the command fills it from the remembered counts
// (50 and 50), runs it modally and reads them back after OK.
#pragma once

class CWnd;

class CWarpingGridDlg {
 public:
  explicit CWarpingGridDlg(CWnd* parent = nullptr);
  ~CWarpingGridDlg();
  CWarpingGridDlg(const CWarpingGridDlg&) = delete;
  CWarpingGridDlg& operator=(const CWarpingGridDlg&) = delete;

  // IDOK (1) when the user accepted the counts, else IDCANCEL.
  int DoModal();

  int m_columns = 0;
  int m_rows = 0;

 private:
  CWnd* m_parent;
};
