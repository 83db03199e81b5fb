// The rotary-axis dialogs of the machining dialog: "Cylinder", "Cylinder parameters" and
// "Circular".
#include "cylinderdlg.h"

#include <QtWidgets/QDialog>

#include <algorithm>
#include <cstdio>
#include <string>

#include "shell/optionsfields.h"
#include "ui/controls.h"
#include "ui/stringtable.h"

using qv::ui::Ctl;

namespace {

const qv::ui::ControlSpec kCylinderControls[] = {
    {1109, Ctl::Edit, "Diameter 1:"},
    {1110, Ctl::Edit, "Axis position 1:"},
    {1111, Ctl::Edit, "Z1:"},
    {1112, Ctl::Edit, "Diameter 2:"},
    {1113, Ctl::Edit, "Axis position 2:"},
    {1114, Ctl::Edit, "Z2:"},
    {1117, Ctl::Check, "Invert"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kCylinderTemplate{136, "Cylinder", kCylinderControls};

const qv::ui::ControlSpec kCylParamsControls[] = {
    {1055, Ctl::DropList, "Cylinder name"},
    {1353, Ctl::Static, "Diameter :"},
    {340, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {1350, Ctl::Static, "Maximum :"},
    {338, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel | qv::ui::kDisabled},
    {1351, Ctl::Static, "Minimum :"},
    {339, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel | qv::ui::kDisabled},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kCylParamsTemplate{293, "Cylinder parameters", kCylParamsControls};

const qv::ui::ControlSpec kCircularControls[] = {
    {1118, Ctl::Edit, "X", "Origin"},
    {1119, Ctl::Edit, "Y", "Origin"},
    {1120, Ctl::Edit, "Z", "Origin"},
    {1121, Ctl::Edit, "X", "Axis"},
    {1122, Ctl::Edit, "Y", "Axis"},
    {497, Ctl::Edit, "Z", "Axis"},
    {1123, Ctl::Edit, "X", "0 angle"},
    {1124, Ctl::Edit, "Y", "0 angle"},
    {1125, Ctl::Edit, "Z", "0 angle"},
    {1126, Ctl::Check, "Invert angle"},
    {1127, Ctl::Check, "Convex side"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kCircularTemplate{175, "Circular", kCircularControls};

// "%s : %s": the template's caption and the axis letter.
void CaptionWithAxis(CDialog* dialog, const qv::ui::DialogTemplate& tmpl, const CString& axis) {
  if (QDialog* window = dialog->GetDialog()) {
    const std::string caption = std::string(tmpl.caption) + " : " + static_cast<const char*>(axis);
    window->setWindowTitle(QString::fromUtf8(caption.c_str()));
  }
}

}  // namespace

// ---- Cylinder

CCylinderDlg::CCylinderDlg(CWnd* parent) : KxDialog(kCylinderTemplate, parent) {}
CCylinderDlg::~CCylinderDlg() = default;

BOOL CCylinderDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  CaptionWithAxis(this, kCylinderTemplate, m_axis);
  return TRUE;
}

void CCylinderDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, 1117, m_inv);
  DDX_Length(pDX, 1110, m_p1);
  DDX_Length(pDX, 1113, m_p2);
  DDX_Length(pDX, 1109, m_d1);
  DDV_Length(pDX, m_d1, 1e-9, 1e8);
  DDX_Length(pDX, 1112, m_d2);
  DDV_Length(pDX, m_d2, 1e-9, 1e8);
  DDX_Length(pDX, 1111, m_z1);
  DDX_Length(pDX, 1114, m_z2);
}

// ---- Cylinder parameters

CCylParamsDlg::CCylParamsDlg(CWnd* parent) : KxDialog(kCylParamsTemplate, parent) {}
CCylParamsDlg::~CCylParamsDlg() = default;  // the watch goes with its controls

void CCylParamsDlg::ClampDiameter() {
  const int n = std::clamp(m_current, 0, std::clamp(m_count, 0, kMaxCylinders));
  if (m_diameter < m_dmin[n]) m_diameter = m_dmin[n];
  if (m_diameter > m_dmax[n]) m_diameter = m_dmax[n];
}

void CCylParamsDlg::SelectIndex(int n) {
  const int count = std::clamp(m_count, 0, kMaxCylinders);
  m_current = (n < 0 || count == 0) ? 0 : std::min(n, count);
  const bool shown = m_current != 0;
  for (int id : {338, 339, 340, 1350, 1351, 1353})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  if (shown) ClampDiameter();
}

BOOL CCylParamsDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  m_name[0] = "On plate";
  std::string onPlate;
  if (qv::ui::FindString(57365, onPlate)) m_name[0] = onPlate.c_str();
  m_dmax[0] = 0.1;
  m_dmin[0] = 0.002;
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(1055))) {
    combo->ResetContent();
    const int count = std::clamp(m_count, 0, kMaxCylinders);
    for (int i = 0; i <= count; ++i) {
      const int item = combo->AddString(m_name[i]);
      combo->SetItemData(item, static_cast<DWORD>(i));
    }
  }
  SelectIndex(m_current);
  UpdateData(FALSE);
  m_leave = std::make_unique<FieldLeaveWatch>([this](int) {
    if (!UpdateData(TRUE)) return;
    ClampDiameter();
    UpdateData(FALSE);
  });
  m_leave->Watch(this, 340);
  return TRUE;
}

void CCylParamsDlg::DoDataExchange(CDataExchange* pDX) {
  int selection = m_current;
  DDX_CBIndex(pDX, 1055, selection);
  if (pDX->m_bSaveAndValidate && selection >= 0) m_current = selection;
  const int n = std::clamp(m_current, 0, kMaxCylinders);
  CLengthValue maximum(m_dmax[n]), minimum(m_dmin[n]);
  DDX_Length(pDX, 340, m_diameter);
  if (!pDX->m_bSaveAndValidate) {
    DDX_Length(pDX, 338, maximum);
    DDX_Length(pDX, 339, minimum);
  }
}

BOOL CCylParamsDlg::OnCommand(UINT id, UINT code) {
  if (id == 1055 && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    if (!UpdateData(TRUE)) return TRUE;
    SelectIndex(m_current);
    UpdateData(FALSE);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

// ---- Circular

CCircularDlg::CCircularDlg(CWnd* parent) : KxDialog(kCircularTemplate, parent) {}
CCircularDlg::~CCircularDlg() = default;

BOOL CCircularDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  CaptionWithAxis(this, kCircularTemplate, m_axis);
  return TRUE;
}

void CCircularDlg::DoDataExchange(CDataExchange* pDX) {
  static const int kA[3] = {1118, 1119, 1120}, kB[3] = {1121, 1122, 497}, kC[3] = {1123, 1124, 1125};
  for (int i = 0; i < 3; ++i) DDX_Length(pDX, kA[i], m_a[i]);
  for (int i = 0; i < 3; ++i) DDX_Length(pDX, kB[i], m_b[i]);
  for (int i = 0; i < 3; ++i) DDX_Length(pDX, kC[i], m_c[i]);
  DDX_Check(pDX, 1126, m_inv);
  DDX_Check(pDX, 1127, m_dirInter);
}
