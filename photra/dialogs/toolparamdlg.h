// "Tool parametring": the relief engraving tool shaped on a working copy (profile, diameter and
// base in cells, the two heights, the footprint's section and its cells one by one, machining
// mode, border treatment and the reference height of a stamp). OK writes the copy into the tool
// and rebuilds its profile; Cancel leaves the tool as it was.
#pragma once

#include "kxdialog.h"
#include "photra/views/reliefengraving.h"

class CToolParamDlg : public KxDialog {
 public:
  static constexpr int IDD = 163;
  static constexpr int IDC_PROFILE_PICTURE = 1242;
  static constexpr int IDC_ROUNDED = 1223;
  static constexpr int IDC_CONICAL = 1224;
  static constexpr int IDC_DIAMETER = 1252;
  static constexpr int IDC_DIAMETER_METRES = 1225;
  static constexpr int IDC_BASE = 1257;
  static constexpr int IDC_BASE_METRES = 1237;
  static constexpr int IDC_HEIGHT = 1226;
  static constexpr int IDC_TOOL_HEIGHT = 1227;
  static constexpr int IDC_FOOTPRINT = 1264;
  static constexpr int IDC_SECTIONS = 1267;
  static constexpr int IDC_MEAN = 1258;
  static constexpr int IDC_LOWEST = 1262;
  static constexpr int IDC_CARVE = 1245;
  static constexpr int IDC_ADD = 1246;
  static constexpr int IDC_NOTHING = 1248;
  static constexpr int IDC_SOFTEN = 1249;
  static constexpr int IDC_SHARPEN = 1250;

  explicit CToolParamDlg(CWnd* parent = nullptr);
  // The tool that OK overwrites, and the width of a relief cell in metres (for the metres fields).
  void SetTool(CEngravingTool* tool, float cellWidth);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // A press at x of the section strip of width w: the section under it, its footprint rebuilt.
  void ClickSection(int x, int w);
  // A press at (x, y) of the footprint view of w x h: the cell under it toggled.
  void ClickFootprint(int x, int y, int w, int h);
  const CEngravingTool& GetWorkingCopy() const { return m_copy; }

 private:
  // The controls read into the members; on a failed check nothing changes.
  bool ReadBack();
  void UpdateMetres();
  void ShowProfile();
  void Repaint();

  CEngravingTool* m_target = nullptr;
  CEngravingTool m_copy;
  bool m_painted = false;
  int m_diameter = 3;
  int m_base = 3;
  int m_profileChoice = 0;
  int m_machiningChoice = 0;
  int m_borderChoice = 0;
  int m_actionChoice = 0;
  float m_height = 0;
  float m_toolHeight = 0;
  float m_diameterMetres = 0;
  float m_baseMetres = 0;
};
