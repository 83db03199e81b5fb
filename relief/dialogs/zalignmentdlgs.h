// The dialogs of the Z positioning of the selection and of the die and stamp of a relief. Each
// only carries values: the command sets the members, runs it modally and reads them after OK.
//
// CZAlignmentDlg "Z alignement" (434): which level of the selection moves ("Top", "Middle",
// "Bottom" or "Z", a height above its bottom; radio group 1185) and the height it moves to ("Move
// to" 1178). The caller sets zmin and zmax from the selection's box; after OK m_shift is the move
// along z. The top, middle and bottom heights are shown relative to the bottom (read-only 1153,
// 1151, 1152); the "Z" height is field 1182.
//
// CDieStampDlg "Die and stamp" (265): "Die", "Stamp" or "Die and stamp" (radio group 211), the
// clearance of each (die 1175, stamp 1151, shown only for the operations that use them) and "Clip
// on actual zone" (1176). Offsets are kept non-negative.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

class CZAlignmentDlg {
 public:
  static constexpr int IDD = 434;
  enum : int { IDC_TOP = 1185, IDC_MIDDLE = 1175, IDC_BOTTOM = 1176, IDC_Z = 1177, IDC_TOP_VALUE = 1153,
               IDC_MIDDLE_VALUE = 1151, IDC_BOTTOM_VALUE = 1152, IDC_Z_VALUE = 1182, IDC_MOVE_TO = 1178,
               IDC_PICTURE = 1179 };
  enum : int { kTop = 0, kMiddle = 1, kBottom = 2, kZ = 3 };
  explicit CZAlignmentDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CZAlignmentDlg(const CZAlignmentDlg&) = delete;
  CZAlignmentDlg& operator=(const CZAlignmentDlg&) = delete;
  int DoModal();

  CLengthValue m_bottom;
  CLengthValue m_middle;
  CLengthValue m_top;
  CLengthValue m_moveTo;
  CLengthValue m_zValue;
  int m_reference = kTop;
  double m_shift = 0;
  double m_zmin = 0, m_zmax = 0;

 private:
  CWnd* m_pParent;
};

class CDieStampDlg {
 public:
  static constexpr int IDD = 265;
  enum : int { IDC_PICTURE = 1174, IDC_DIE_OFFSET = 1175, IDC_STAMP_OFFSET = 1151, IDC_OPERATION = 211,
               IDC_STAMP = 212, IDC_BOTH = 213, IDC_CLIP = 1176 };
  enum : int { kDie = 0, kStamp = 1, kDieAndStamp = 2 };
  explicit CDieStampDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CDieStampDlg(const CDieStampDlg&) = delete;
  CDieStampDlg& operator=(const CDieStampDlg&) = delete;
  int DoModal();

  int m_operation = kDie;
  CLengthValue m_dieOffset;
  CLengthValue m_stampOffset;
  int m_clip = 1;

 private:
  CWnd* m_pParent;
};
