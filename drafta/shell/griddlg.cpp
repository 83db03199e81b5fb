/*
 * Builds the grid dialog from a table of controls and hands its values, in both directions, to the
 * field exchange in ExchangeGridFields.
 */
#include "shell/griddlg.h"

#include "shell/optionsfields.h"
#include "shell/optionspages.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kGridDlgControls[] = {
    {IDC_GRID_START_X, Ctl::Edit, "Start X:"},
    {IDC_GRID_START_Y, Ctl::Edit, "Start Y:"},
    {IDC_GRID_START_Z, Ctl::Edit, "Start Z:"},
    {IDC_GRID_STEP_X, Ctl::Edit, "Step &X:"},
    {IDC_GRID_STEP_Y, Ctl::Edit, "Step &Y:"},
    {IDC_GRID_STEP_Z, Ctl::Edit, "Step &Z:"},
    {IDC_GRID_ENABLED, Ctl::Check, "&Enabled:"},
    {IDC_GRID_VISIBLE, Ctl::Check, "&Visible:"},
    {IDC_GRIDDLG_DEFAULT, Ctl::Button, "&Default"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kGridDlgTemplate{104, "Edit grid", kGridDlgControls};

}  // namespace

CGridDlg::CGridDlg(CWnd* parent) : KxDialog(kGridDlgTemplate, parent) {}

BOOL CGridDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // The template lists this button, but the class has no command handler of its own for it.
  ShowDlgControl(this, IDC_GRIDDLG_DEFAULT, false);
  return TRUE;
}

void CGridDlg::DoDataExchange(CDataExchange* pDX) {
  // The six lengths share one type, so the compiler would not notice a swap: origin first, then
  // steps, each in the order X, Y, Z.
  ExchangeGridFields(pDX, m_originX, m_originY, m_originZ, m_stepX, m_stepY, m_stepZ, m_enabled, m_visible);
}
