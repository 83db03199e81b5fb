/*
 * Lets the user edit a material's lengths and derives its borders from its size. Opening loads the
 * machine size, the border ratios and the switches, then starts watching the height and width
 * fields. Leaving one of them reads the controls into m_material, recomputes the matching pair of
 * borders and shows the result. OK validates, offers to fit an oversized material to the machine
 * area, and stores the switches only when it closes the dialog.
 */
#include "shell/materialdlg.h"

#include <cmath>
#include <string>

#include "shell/optionsfields.h"
#include "shell/optionshost.h"
#include "shell/optionsmaterial.h"
#include "ui/controls.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kMaterialDlgControls[] = {
    {IDC_MATF_WIDTH, Ctl::Edit, "&Width:"},
    {IDC_MATF_HEIGHT, Ctl::Edit, "&Height:"},
    {IDC_MATF_DEPTH, Ctl::Edit, "&Depth:"},
    {IDC_MATF_RIGHT, Ctl::Edit, "&Right border:"},
    {IDC_MATF_LEFT, Ctl::Edit, "&Left border:"},
    {IDC_MATF_BOTTOM, Ctl::Edit, "&Bottom border:"},
    {IDC_MATF_TOP, Ctl::Edit, "&Top border:"},
    {IDC_MATF_DEPTH_TOP, Ctl::Edit, "Top border:"},
    {IDC_MATF_DEPTH_BOTTOM, Ctl::Edit, "Bottom border:"},
    {IDC_MATF_ZERO_X, Ctl::Edit, "Zero point &X:"},
    {IDC_MATF_ZERO_Y, Ctl::Edit, "Zero point &Y:"},
    {IDC_MATF_ZERO_Z, Ctl::Edit, "Zero point &Z:"},
    {IDC_MATDLG_UNIT_LABEL, Ctl::Static, "Default unit:"},
    {IDC_MATDLG_UNIT, Ctl::DropList, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_MATDLG_ADJUST, Ctl::Check, "Adjust composition"},
    {IDC_MATDLG_KEEP_RATIO, Ctl::Check, "Keep ratio Width/Height"},
    {IDC_MATDLG_DEFAULT, Ctl::Button, "&Default"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kMaterialDlgTemplate{103, "Material definition", kMaterialDlgControls};

constexpr const char kSection[] = "SUPPORT";

// A ratio as the profile holds it; a text whose number is not finite gives the default.
double ReadRatio(const char* key, const char* defaultText) {
  const double v = qv::AtofC(qv::GetProfileString(kSection, key, defaultText).c_str());
  return std::isfinite(v) ? v : qv::AtofC(defaultText);
}

}  // namespace

CMaterialDlg::CMaterialDlg(CWnd* parent)
    : KxDialog(kMaterialDlgTemplate, parent),
      m_watch(std::make_unique<FieldLeaveWatch>([this](int id) { OnFieldLeft(id); })) {}

// Defined here because the header only forward-declares FieldLeaveWatch, and unique_ptr needs the
// complete type to delete it.
CMaterialDlg::~CMaterialDlg() = default;

BOOL CMaterialDlg::OnInitDialog() {
  // The unit list is filled and the members are loaded before the base OnInitDialog, so a data
  // exchange done there finds both the items to select and the values to show.
  if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_MATDLG_UNIT)))
    for (int unit = 0; unit < 12; ++unit) units->AddString(UnitName(unit));
  OptionsDefaultMachineSize(&m_machineX, &m_machineY, &m_machineZ);
  m_ratioHeight = ReadRatio("ratio_marge_H", "0.15");
  m_ratioWidth = ReadRatio("ratio_marge_L", "0.10");
  m_adjustComposition = static_cast<int>(qv::GetProfileInt(kSection, "ratio_adjustCompo", 0)) ? 1 : 0;
  m_keepRatio = static_cast<int>(qv::GetProfileInt(kSection, "ratio_keepRatio", 0)) ? 1 : 0;
  KxDialog::OnInitDialog();
  // These controls are hidden but still exist, so DoDataExchange can go on exchanging m_unitIndex
  // with the list.
  for (int id : {IDC_MATDLG_DEFAULT, IDC_MATDLG_UNIT, IDC_MATDLG_UNIT_LABEL}) ShowDlgControl(this, id, false);
  m_watch->Watch(this, IDC_MATF_HEIGHT);
  m_watch->Watch(this, IDC_MATF_WIDTH);
  return TRUE;
}

void CMaterialDlg::DoDataExchange(CDataExchange* pDX) {
  ExchangeMaterialLengths(pDX, m_material);
  DDX_CBIndex(pDX, IDC_MATDLG_UNIT, m_unitIndex);
  DDX_Check(pDX, IDC_MATDLG_ADJUST, m_adjustComposition);
  DDX_Check(pDX, IDC_MATDLG_KEEP_RATIO, m_keepRatio);
}

void CMaterialDlg::OnFieldLeft(int id) {
  // Without a window, or when a field fails validation, no border is derived.
  if (!GetDialog() || !UpdateData(TRUE)) return;
  MaterialLengths& m = m_material;
  // Only height and width are watched, so the other branch means the width. A height of 200 at a
  // ratio of 0.15 gives 30 for both top and bottom.
  if (id == IDC_MATF_HEIGHT) m.top = m.bottom = m.height * m_ratioHeight;
  else m.right = m.left = m.width * m_ratioWidth;
  UpdateData(FALSE);
}

void CMaterialDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  OptionsDefaultMachineSize(&m_machineX, &m_machineY, &m_machineZ);
  // Equal sizes pass, so a material just fitted to the area raises no second question. Answering
  // No falls through and closes with the larger size.
  if (m_material.width > m_machineX || m_material.height > m_machineY) {
    const std::string text = OptionsString(
        257,
        "The material definition is greater than the default machine area.\n Do you want I adjust for you the material ?");
    if (AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
      // Only the sizes that were compared are fitted: the depth stays as the user gave it.
      m_material.width = m_machineX;
      m_material.height = m_machineY;
      UpdateData(FALSE);
      return;
    }
  }
  // Reached only on the way to closing: Cancel and the fitting path leave the stored switches as
  // they were.
  qv::WriteProfileInt(kSection, "ratio_adjustCompo", m_adjustComposition);
  qv::WriteProfileInt(kSection, "ratio_keepRatio", m_keepRatio);
  EndDialog(IDOK);
}
