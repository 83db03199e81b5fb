// CModifyForToolDlg: the "Modify for a tool" dialog. The user picks a tool from the tool database;
// on OK the result height map receives what that tool can cut from the source relief, or with
// "Only dilatation" the surface its lowest point follows, before the dialog closes.
//
// The command fills the two maps (the result with the source's geometry) and the remembered tool
// name, runs the dialog modally and, on IDOK, takes the result. OK stays disabled until a tool is
// chosen in the dialog: a remembered name alone does not enable it.
#pragma once

#include "bdotool.h"
#include "kxdialog.h"

class ZmVectoriel;

class CModifyForToolDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 502;
  enum : int {
    IDC_TOOL_NAME = 1008,  // read-only
    IDC_TOOL_PICTURE = 1250,
    IDC_CHOOSE_TOOL = 1310,
    IDC_ONLY_DILATATION = 1361,
  };

  CModifyForToolDlg(const ZmVectoriel& source, ZmVectoriel& result, CWnd* parent = nullptr);
  ~CModifyForToolDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Machines the result with the chosen tool, then closes; nothing without a tool.
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Button 1310: the tool database's choice; Cancel there changes nothing.
  void OnChooseTool();
  // `tool` now holds the chosen tool: its name, its picture, and OK enabled.
  void ToolChosen();

  CString m_toolName;
  int m_onlyDilatation = 0;
  BdOTool tool;

 private:
  void RefreshTool();

  const ZmVectoriel& m_source;
  ZmVectoriel& m_result;
  bool m_chosen = false;
};
