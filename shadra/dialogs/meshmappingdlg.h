// The "Mesh Mapping" dialog: how the host's mesh gets its texture coordinates (planar on a plane,
// cylindric or spheric about an axis). Only the group of the chosen kind is enabled; the axis of
// each kind is kept in its own group.
#pragma once

#include "kxdialog.h"

class CMeshMappingDlg : public KxDialog {
 public:
  static constexpr int IDD = 1091;
  static constexpr int IDC_PLANAR = 1097;
  static constexpr int IDC_CYLINDRIC = 1098;
  static constexpr int IDC_SPHERIC = 1099;
  static constexpr int IDC_PLANE_XY = 1100;
  static constexpr int IDC_PLANE_YZ = 1102;
  static constexpr int IDC_PLANE_XZ = 1103;
  static constexpr int IDC_CYL_X = 1104;
  static constexpr int IDC_CYL_Y = 1105;
  static constexpr int IDC_CYL_Z = 1106;
  static constexpr int IDC_SPH_X = 1107;
  static constexpr int IDC_SPH_Y = 1108;
  static constexpr int IDC_SPH_Z = 1109;
  static constexpr int IDC_PLANE_GROUP = 1111;
  static constexpr int IDC_SPH_GROUP = 1112;
  static constexpr int IDC_CYL_GROUP = 1113;
  static constexpr int IDC_PLANAR_PICTURE = 1118;
  static constexpr int IDC_CYLINDRIC_PICTURE = 1119;
  static constexpr int IDC_SPHERIC_PICTURE = 1120;

  explicit CMeshMappingDlg(CWnd* parent = nullptr);
  ~CMeshMappingDlg() override;
  CMeshMappingDlg(const CMeshMappingDlg&) = delete;
  CMeshMappingDlg& operator=(const CMeshMappingDlg&) = delete;

  // Before the dialog opens: the kind selects its radio, the axis goes to that kind's group (the
  // other groups start at their first button). A kind outside 0..2 shows planar.
  void Set(int kind, int axis);
  // After OK: the kind and the axis of that kind's group.
  void Get(int& kind, int& axis) const;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  void TakeControls();
  void ShowControls();
  void EnableGroups();

  int m_kind = 0;
  int m_axis[3] = {0, 0, 0};  // plane, cylinder axis, sphere axis
};
