/*
 * Lets the user choose a tool and then works out the relief for it into the caller's result map.
 * Choosing a tool fills its name and picture and enables OK; OK runs the machining and closes the
 * dialog only when that succeeds. The name, the tool and the chosen flag change together in
 * ToolChosen, and RefreshTool brings the controls in line with them.
 */
#include "relief/dialogs/modifyfortooldlg.h"

#include "relief/dialogs/toolmachining.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kModifyForToolControls[] = {
    {CModifyForToolDlg::IDC_TOOL_PICTURE, Ctl::Picture, nullptr, "Tool"},
    {CModifyForToolDlg::IDC_TOOL_NAME, Ctl::Edit, "Name:", "Tool", nullptr, qv::ui::kReadOnly},
    {CModifyForToolDlg::IDC_CHOOSE_TOOL, Ctl::Button, "Choose...", "Tool", nullptr, 0, nullptr,
     "Choose the tool in the tool database"},
    {CModifyForToolDlg::IDC_ONLY_DILATATION, Ctl::Check, "Only dilatation", nullptr, nullptr, 0, nullptr,
     "Give the surface followed by the tool's tip instead of the surface it cuts"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Modify the relief for the tool"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Leave the relief as it is"},
};
const qv::ui::DialogTemplate kModifyForToolTemplate{CModifyForToolDlg::kTemplateId, "Theoretical Relivo and machining ",
                                                     kModifyForToolControls};

}  // namespace

// Both maps are kept by reference and must outlive the dialog.
CModifyForToolDlg::CModifyForToolDlg(const ZmVectoriel& source, ZmVectoriel& result, CWnd* parent)
    : KxDialog(kModifyForToolTemplate, parent), m_source(source), m_result(result) {}

CModifyForToolDlg::~CModifyForToolDlg() = default;

void CModifyForToolDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TOOL_NAME, m_toolName);
  DDX_Check(pDX, IDC_ONLY_DILATATION, m_onlyDilatation);
}

BOOL CModifyForToolDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  ShowToolMachiningButton(this, IDC_CHOOSE_TOOL);
  // A choice made in an earlier run does not count; each opening asks for a new one.
  m_chosen = false;
  RefreshTool();
  return TRUE;
}

void CModifyForToolDlg::RefreshTool() {
  if (!m_toolName.IsEmpty() && m_chosen) ShowToolMachiningPicture(this, IDC_TOOL_PICTURE, tool);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_chosen && !m_toolName.IsEmpty());
}

void CModifyForToolDlg::OnChooseTool() {
  const CString name = m_toolName;
  // A false result leaves the shown name and the chosen flag as they were.
  if (ChooseToolForMachining(this, static_cast<const char*>(name), tool)) ToolChosen();
}

void CModifyForToolDlg::ToolChosen() {
  // Reads the controls first so that a tick in "Only dilatation" survives the UpdateData(FALSE)
  // below. The new name is set after this, or the old text of the field would replace it.
  UpdateData(TRUE);
  m_toolName = tool.GetToolName();
  m_chosen = true;
  UpdateData(FALSE);
  RefreshTool();
}

void CModifyForToolDlg::OnOK() {
  // UpdateData also fetches the current "Only dilatation" tick, which the machining needs.
  if (!m_chosen || m_toolName.IsEmpty() || !UpdateData(TRUE)) return;
  if (!RunToolMachining(this, m_source, m_result, tool, m_onlyDilatation != 0)) {
    // The dialog stays open, so the user can take another tool or cancel.
    MessageBox(kToolMachiningTooLarge, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

BOOL CModifyForToolDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(IDC_CHOOSE_TOOL) && code == BN_CLICKED) {
    OnChooseTool();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
