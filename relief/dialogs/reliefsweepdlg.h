// The "Sweeping Relivo" dialog of the curves sweeping command: the kind of sweeping, the corner
// kinds of basic sweeping and three options, with a read-only text telling which curves to
// select and in which order. The command fills the members, runs the dialog and reads them back
// after OK; after Cancel it abandons the command.
#pragma once

#include "kxdialog.h"
#include "afx/cstring.h"

class CReliefSweepDlg : public KxDialog {
 public:
  static constexpr int IDD = 496;

  // Sweeping types, in the order of the radio buttons.
  static constexpr int kBasic = 0;
  static constexpr int kInterpolated = 1;
  static constexpr int kTube = 2;
  static constexpr int kFit = 3;
  // Corner kind "none"; the tube's internal kind 4 is shown as it.
  static constexpr int kCornerNone = 3;
  static constexpr int kCornerTube = 4;

  // Controls.
  static constexpr int IDC_COMPRESSION = 1189;
  static constexpr int IDC_TYPE_GROUP = 1195;
  static constexpr int IDC_BASIC = 211;
  static constexpr int IDC_INTERPOLATED = 1183;
  static constexpr int IDC_TUBE = 1193;
  static constexpr int IDC_FIT = 1196;
  static constexpr int IDC_ORDER_GROUP = 1197;
  static constexpr int IDC_ORDER = 1194;
  static constexpr int IDC_CORNER_GROUP = 1198;
  static constexpr int IDC_EXTERIOR_LABEL = 1209;
  static constexpr int IDC_INNER_LABEL = 1210;
  static constexpr int IDC_EXTERIOR_0 = 1184;  // 1184 .. 1187: kinds 0 to 3
  static constexpr int IDC_INNER_0 = 1188;     // then 1190, 1191, 1192
  static constexpr int IDC_TWO_PROFILES = 1211;
  static constexpr int IDC_THIN = 1362;
  static constexpr int IDC_TYPE_PICTURE = 1202;
  static constexpr int IDC_SECTION_PICTURE = 1203;
  // Pictures above the corner buttons, kinds 0 to 3.
  static constexpr int kExteriorPictures[4] = {1199, 1200, 1201, 1204};
  static constexpr int kInnerPictures[4] = {1205, 1207, 1206, 1208};
  static constexpr int kExteriorButtons[4] = {1184, 1185, 1186, 1187};
  static constexpr int kInnerButtons[4] = {1188, 1190, 1191, 1192};

  explicit CReliefSweepDlg(CWnd* parent = nullptr);
  ~CReliefSweepDlg() override;
  CReliefSweepDlg(const CReliefSweepDlg&) = delete;
  CReliefSweepDlg& operator=(const CReliefSweepDlg&) = delete;

  int m_bCompression = 0;      // "Compression of profile"
  int m_nSweepType = kBasic;   // "Basic sweeping", "Interpolated sweeping", "Tube", "Fit"
  CString m_strOrder;          // the order of selection, built by the dialog
  int m_nExteriorKind = -1;    // "Exterior angle": sharp, bevelled, rounded, none
  int m_nInnerKind = -1;       // "Inner angle"
  int m_bTwoProfiles = 0;      // "Sweeping between two different profiles"
  int m_bThinSegmentation = 0; // "Thin segmentation"

  // The order text of a type and its options ("\r\n" between lines).
  static CString OrderText(int type, bool compression, bool twoProfiles);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  void ApplyTypeState();
  void BuildOrderText();
  void SetPicture(int control, unsigned bitmap);
};
