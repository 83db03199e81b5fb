// CToolSimulationDlg: asks, before the tool simulation on the canvas, for the tool to simulate
// (from the tool database) and the depth at which it cuts. The depth is kept inside the chosen
// tool's depth range.
//
// The caller fills `tool`, `depth` and `unit`, runs the dialog modally and, on IDOK, reads `tool`
// and `depth` back. Without a tool (an empty name) OK stays disabled.
#pragma once

#include "bdotool.h"
#include "kxdialog.h"
#include "shell/unitvalues.h"

class CToolSimulationDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 458;
  enum : int {
    IDC_SHAPE_PICTURE = 1250,  // the tool's shape
    IDC_TOOL_NAME = 1008,      // read-only
    IDC_CHOOSE_TOOL = 1012,
    IDC_DEPTH = 430,
    IDC_DEPTH_PICTURE = 1199,
  };
  static constexpr UINT kChooseBitmap = 1086;
  static constexpr UINT kDepthBitmap = 1040;
  // Every tool shape may be chosen.
  static constexpr int kAllShapes = 0xFF;

  explicit CToolSimulationDlg(CWnd* parent = nullptr);
  ~CToolSimulationDlg() override;

  // The bitmap resource of a tool shape code (0 conical ... 7 knife); 0 for an unknown code.
  static UINT ShapeBitmap(int shape);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Edit 430 lost the focus: read, keep the depth in the tool's range, show.
  void OnKillFocusDepth();
  // Button 1012: the tool database's choice dialog.
  void OnChooseTool();

  BdOTool tool;
  CLengthValue depth;
  int unit = 0;  // the document's unit index, for the tool choice

 private:
  void CheckDepth();
  void UpdatePicture();

  CString m_toolName;
  bool m_inCheck = false;  // a message of the exchange moves the focus too
};
