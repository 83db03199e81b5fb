#include "text/selectvariabledlg.h"

#include <string>

#include "document/draftadoc.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "ui/controls.h"
#include "win/numbers.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kControls[] = {
    {CSelectVariableDlg::IDC_PROMPT, Ctl::Static, "Select variable :"},
    {CSelectVariableDlg::IDC_VARIABLES, Ctl::DropDown, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{CSelectVariableDlg::kTemplateId, "Select variable", kControls};

}  // namespace

CSelectVariableDlg::CSelectVariableDlg(CWnd* parent) : KxDialog(kTemplate, parent) {}

CSelectVariableDlg::~CSelectVariableDlg() = default;

void CSelectVariableDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VARIABLES, combo);
}

BOOL CSelectVariableDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  CTravail* root = document ? document->GetTravail() : nullptr;
  if (!root) return 0;
  CVariable* variables = root->GetVariables();
  const int n = variables->GetNbVariables();
  if (n + 1 > nextNumber) nextNumber = n + 1;
  const std::string proposed = qv::FormatC("VAR%d", nextNumber);
  if (combo.AddString(proposed.c_str()) == CB_ERR) return 0;
  for (int i = 0; i < n; ++i) {
    CString variable;
    variables->GetName(i, variable);
    combo.AddString(variable);
  }
  // The list opens on the first variable there is: the proposed name stands for a variable that
  // does not exist yet, and is shown only when the document has none.
  combo.SetCurSel(n > 0 ? 1 : 0);
  return 1;
}

void CSelectVariableDlg::OnOK() {
  // A drop-down list keeps its selected item while the user types over it: the typed text wins
  // when it is not that item's text.
  CString typed;
  combo.GetWindowText(typed);
  const int sel = combo.GetCurSel();
  CString selected;
  if (sel != CB_ERR) combo.GetLBText(sel, selected);
  name = sel != CB_ERR && selected == typed ? selected : typed;
  CDialog::OnOK();
}
