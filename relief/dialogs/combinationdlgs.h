// Three parameter dialogs of the relief commands. Each only carries values: the command fills the
// members from what it remembers, runs it modally and reads them after OK; on Cancel they are as
// given.
//
// CCombinationModeDlg "Combination mode" (439): how a new piece of relief is merged into the
// edited one (radio group 631 "Replace", "Add", "Subtract", "Max", "Min", "Middle"; 0 to 5) and
// whether only its previously defined area changes ("Modifications only on previously defined
// area", 1387).
//
// CSlicesDlg "Slices of Relivo" (484): the levels at which a relief is cut: the first slice's
// distance below the top (1314, "From top to bottom") or above the bottom (1318, "From bottom to
// top"), the step between slices (1317, more than 0) and their number ("Slice number" 1313),
// against the relief's height m_total (read-only 1316). Leaving a field keeps the slices within
// that height.
//
// CFlatSkinDlg "Flat skin" (501): the horizontal reach of the skin around a relief (1331), whether
// it rises or falls at an angle ("Angular skin" 1359, angle 1154 within +-90 degrees) and whether
// it starts at a height of its own ("Constant z" 1358, z 1178).
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CCombinationModeDlg {
 public:
  static constexpr int IDD = 439;
  enum : int { IDC_MODE = 631, IDC_RESTRICT = 1387 };
  explicit CCombinationModeDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CCombinationModeDlg(const CCombinationModeDlg&) = delete;
  CCombinationModeDlg& operator=(const CCombinationModeDlg&) = delete;
  int DoModal();

  int m_mode = -1;
  int m_restrict = 0;

 private:
  CWnd* m_pParent;
};

class CSlicesDlg {
 public:
  static constexpr int IDD = 484;
  enum : int { IDC_PICTURE = 1174, IDC_COUNT = 1313, IDC_TOP_OFFSET = 1314, IDC_TOTAL = 1316, IDC_STEP = 1317,
               IDC_BOTTOM_OFFSET = 1318, IDC_FROM_TOP = 211, IDC_FROM_BOTTOM = 212 };
  enum : int { kFromTopPicture = 485, kFromBottomPicture = 1120 };
  explicit CSlicesDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CSlicesDlg(const CSlicesDlg&) = delete;
  CSlicesDlg& operator=(const CSlicesDlg&) = delete;
  int DoModal();

  CLengthValue m_topOffset;
  CLengthValue m_bottomOffset;
  CLengthValue m_step;
  int m_count = 1;
  CLengthValue m_total;
  int m_direction = 0;  // 0 from top to bottom, 1 from bottom to top

 private:
  CWnd* m_pParent;
};

class CFlatSkinDlg {
 public:
  static constexpr int IDD = 501;
  enum : int { IDC_PICTURE = 1330, IDC_SECTION = 1360, IDC_WIDTH = 1331, IDC_ANGULAR = 1359, IDC_CONSTANT_Z = 1358,
               IDC_ANGLE = 1154, IDC_Z = 1178 };
  explicit CFlatSkinDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CFlatSkinDlg(const CFlatSkinDlg&) = delete;
  CFlatSkinDlg& operator=(const CFlatSkinDlg&) = delete;
  int DoModal();

  CLengthValue m_width;
  int m_angular = 0;
  int m_constantZ = 0;
  CAngleValue m_angle;
  CLengthValue m_z;

 private:
  CWnd* m_pParent;
};
