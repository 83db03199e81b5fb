// "Automat Panel" (300): the panel machining settings of a machine with an automatic axis - use of
// the axis, flat or cylindrical panel mode, panel sizes per mode, radius, signs, offset on
// polygons and the marking field in use.
#pragma once
#include "kxdialog.h"
#include "macpanel.h"
#include "shell/unitvalues.h"

inline constexpr int kIdcAutomatUse = 1352;
inline constexpr int kIdcAutomatSignA = 342;
inline constexpr int kIdcAutomatSignX = 340;
inline constexpr int kIdcAutomatSignY = 341;
inline constexpr int kIdcAutomatMode = 1356;  // first of three radios
inline constexpr int kIdcAutomatSizeX = 338;
inline constexpr int kIdcAutomatSizeY = 339;
inline constexpr int kIdcAutomatLabelX = 1354;
inline constexpr int kIdcAutomatLabelY = 1355;
inline constexpr int kIdcAutomatRadius = 1360;
inline constexpr int kIdcAutomatSizeZ = 343;
inline constexpr int kIdcAutomatFieldZ = 344;
inline constexpr int kIdcAutomatOffset = 345;
inline constexpr int kIdcAutomatFields = 1367;

class CAutomatPanelDlg : public KxDialog {
 public:
  explicit CAutomatPanelDlg(CWnd* parent = nullptr);
  ~CAutomatPanelDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  void SelectField(int k);
  void SetPanelMode(int mode);
  void StorePanelSizes();

  // Copies in from and out to the panel section's values (the machining dialog's exchange).
  void SetFromPanel(const MachinePanel& panel);
  void GetToPanel(MachinePanel& panel) const;

  int m_use = 0;
  double m_signA = 1.0, m_signX = 1.0, m_signY = 1.0;
  int m_mode = 0;
  CLengthValue m_sizeX, m_sizeY, m_radius, m_sizeZ, m_fieldZ, m_offset;
  int m_fieldCur = 0;
  int m_fieldNb = 0;
  CLengthValue m_fieldHz[kMaxPanelFields], m_fieldX[kMaxPanelFields], m_fieldY[kMaxPanelFields],
      m_fieldWinZ[kMaxPanelFields];
  CLengthValue m_modeX[3], m_modeY[3];
};
