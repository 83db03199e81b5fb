// The "Calcul parameters" and "Calcul allowances" pages of the options sheet.
#include "shell/calcparampages.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "shell/calcparam.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

// Builds two pages of the options sheet that edit a working copy of the computation parameters. On
// opening, a page copies the program's block into its members, and the data exchange moves them to
// and from the controls. On OK the members go back into the block, with lengths and option words
// converted both ways. The first page also writes the block to the profile, while the second
// leaves storing to its caller.
const qv::ui::ControlSpec kCalculControls[] = {
    {IDC_CALC_PPS, Ctl::Edit, "Discretization:"},
    {IDC_CALC_FLD, Ctl::Edit, "Cordal error:"},
    {IDC_CALC_ATIR, Ctl::Edit, "Critical angle:"},
    {IDC_CALC_TAPMIN, Ctl::Edit, "True angle min:"},
    {IDC_CALC_TAPMAX, Ctl::Edit, "True angle max:"},
    {IDC_CALC_Z3C, Ctl::Edit, "Z limit:"},
    {IDC_CALC_OP0, Ctl::Edit, "Op0:"},
    {IDC_CALC_OP1, Ctl::Edit, "Op1:"},
    {IDC_CALC_VA0, Ctl::Edit, "Va0:"},
    {IDC_CALC_VA1, Ctl::Edit, "Va1:"},
    {IDC_CALC_TAP, Ctl::Check, "True angle at the bottom"},
    {IDC_CALC_R2D, Ctl::Check, "Connected profiles"},
    {IDC_CALC_SORT_MANUAL, Ctl::Radio, "Manual", "Sort", nullptr, qv::ui::kGroup},
    {IDC_CALC_SORT_MANUAL + 1, Ctl::Radio, "Minimum distance", "Sort"},
    {IDC_CALC_SORT_MANUAL + 2, Ctl::Radio, "Surface min -> max", "Sort"},
    {IDC_CALC_SORT_MANUAL + 3, Ctl::Radio, "Surface max ->min", "Sort"},
    {IDC_CALC_SORT_MANUAL + 4, Ctl::Radio, "Warning none", "Sort", nullptr, qv::ui::kDisabled},
    {IDC_CALC_WELD, Ctl::Check, "Auto merging", nullptr, nullptr, qv::ui::kGroup},
    {IDC_CALC_ACC_LABEL, Ctl::Static, "Accuracy of calculation:", nullptr, nullptr, qv::ui::kHidden},
    {IDC_CALC_ACC, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kHidden | qv::ui::kNoLabel},
    {IDC_CALC_KIKOUYOU, Ctl::Check, "Kikouyou"},
    {IDC_CALC_EXTENDED, Ctl::Button, "Extended"},
};
const qv::ui::DialogTemplate kCalculTemplate{115, "Calcul parameters", kCalculControls};

// Thirty fields labelled "0:" to "29:", in three columns of ten.
struct AllowanceControls {
  // The specs point into the labels of the same object, so a plain copy of this struct would still
  // refer to the labels of the original.
  qv::ui::ControlSpec specs[30];
  // Four characters hold the longest label, "29:", and its terminating zero.
  char labels[30][4];
  AllowanceControls() {
    for (int n = 0; n < 30; ++n) {
      std::snprintf(labels[n], sizeof labels[n], "%d:", n);
      specs[n] = {IDC_ALLOWANCE_FIRST + n, Ctl::Edit, labels[n]};
    }
  }
};
// Must be defined before the template below: objects of one source file are constructed in order
// of definition, and the template uses the finished specs.
const AllowanceControls kAllowanceControls;
const qv::ui::DialogTemplate kAllowancesTemplate{489, "Calcul allowances", kAllowanceControls.specs};

void ShowControl(CDialog* page, int id, bool show) {
  // A control that the page does not have is skipped. Disabling as well as hiding keeps a hidden
  // control from taking input.
  if (CWnd* w = page->GetDlgItem(id)) {
    w->EnableWindow(show);
    w->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}

}  // namespace

// ---- Calcul parameters ------------------------------------------------------------------------

CWOptions98Calcul::CWOptions98Calcul() : KxPropertyPage(kCalculTemplate) {}

BOOL CWOptions98Calcul::OnInitDialog() {
  const ComputationParameters& p = GetComputationParameters();
  m_r2d = p.calc.r2d;
  m_atir = p.calc.atir;
  // The block holds millimetres and the page metres: 0.1 becomes 0.0001 here, and OnOK multiplies
  // by 1000 again.
  m_pps = p.calc.pps / 1000.0;
  m_fld = p.calc.fld / 1000.0;
  // Going through uint16_t shows -25536 as 40000. A direct conversion to UINT would give
  // 4294941760, which the range check of the exchange refuses.
  m_op0 = static_cast<uint16_t>(p.calc.op0);
  m_op1 = static_cast<uint16_t>(p.calc.op1);
  m_kikouyou = p.calc.KiKouYou;
  m_tap = p.calc.tap;
  m_tapmax = p.calc.tapmax;
  m_tapmin = p.calc.tapmin;
  m_va0 = p.calc.va0;
  m_va1 = p.calc.va1;
  m_z3c = p.calc.z3c / 1000.0;
  m_triage = p.Triage;
  m_soudure = p.Soudure;
  m_acc = p.Acc;
  // A hidden Kikouyou box still takes part in the exchange, so the block's value passes through
  // the page even when the user cannot see it.
  ShowControl(this, IDC_CALC_EXTENDED, p.EXTENDED != 0);
  ShowControl(this, IDC_CALC_KIKOUYOU, p.FullMenu != 0);
  return KxPropertyPage::OnInitDialog();
}

void CWOptions98Calcul::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_CALC_R2D, m_r2d);
  DDX_Angle(pDX, IDC_CALC_ATIR, m_atir);
  DDX_Length(pDX, IDC_CALC_PPS, m_pps);
  DDX_Length(pDX, IDC_CALC_FLD, m_fld);
  // The option words are 16-bit values: a larger number would be cut silently.
  DDX_Text(pDX, IDC_CALC_OP0, m_op0);
  // The check follows the transfer of its own field directly, because on failure the framework
  // returns the focus to the control exchanged last.
  DDV_MinMaxUInt(pDX, m_op0, 0, 65535);
  DDX_Text(pDX, IDC_CALC_OP1, m_op1);
  DDV_MinMaxUInt(pDX, m_op1, 0, 65535);
  DDX_Check(pDX, IDC_CALC_TAP, m_tap);
  DDX_Angle(pDX, IDC_CALC_TAPMAX, m_tapmax);
  DDX_Angle(pDX, IDC_CALC_TAPMIN, m_tapmin);
  DDX_Text(pDX, IDC_CALC_VA0, m_va0);
  DDX_Text(pDX, IDC_CALC_VA1, m_va1);
  DDX_Length(pDX, IDC_CALC_Z3C, m_z3c);
  // The value is the position of the checked button counted from the first, so the five radio ids
  // must stay consecutive and in the order of the sort types.
  DDX_Radio(pDX, IDC_CALC_SORT_MANUAL, m_triage);
  DDX_Check(pDX, IDC_CALC_WELD, m_soudure);
  DDX_Text(pDX, IDC_CALC_ACC, m_acc);
  DDV_MinMaxDouble(pDX, m_acc, 0.01, 100.0);
  DDX_Check(pDX, IDC_CALC_KIKOUYOU, m_kikouyou);
}

void CWOptions98Calcul::OnOK() {
  KxPropertyPage::OnOK();
  ComputationParameters& p = GetComputationParameters();
  p.calc.r2d = m_r2d;
  p.calc.atir = m_atir;
  p.calc.tapmax = m_tapmax;
  p.calc.tapmin = m_tapmin;
  p.calc.pps = m_pps * 1000.0;
  p.calc.fld = m_fld * 1000.0;
  p.calc.z3c = m_z3c * 1000.0;
  // Reverses the widening of OnInitDialog: 65535 on the page is stored as -1, the same 16 bits.
  p.calc.op0 = static_cast<int16_t>(static_cast<uint16_t>(m_op0 & 0xFFFF));
  p.calc.op1 = static_cast<int16_t>(static_cast<uint16_t>(m_op1 & 0xFFFF));
  p.calc.tap = m_tap;
  p.calc.va0 = m_va0;
  p.calc.va1 = m_va1;
  p.calc.KiKouYou = m_kikouyou;
  p.Triage = m_triage;
  p.Soudure = m_soudure;
  p.Acc = m_acc;
  // Saving comes after the last copy so that the profile gets the new values. Parameters without a
  // field here, such as epc and sep, are written as the block already held them.
  SaveComputationParameters();
}

// ---- Calcul allowances ------------------------------------------------------------------------

CWOptions98Allowances::CWOptions98Allowances() : KxPropertyPage(kAllowancesTemplate) {}

BOOL CWOptions98Allowances::OnInitDialog() {
  const ComputationParameters& p = GetComputationParameters();
  // The loop bound, the size of m_eps and the number of control specs must agree; field 29 reaches
  // Eps29 through the accessor.
  for (int n = 0; n < 30; ++n) m_eps[n] = p.Eps(n);
  return KxPropertyPage::OnInitDialog();
}

void CWOptions98Allowances::DoDataExchange(CDataExchange* pDX) {
  for (int n = 0; n < 30; ++n) DDX_Text(pDX, IDC_ALLOWANCE_FIRST + n, m_eps[n]);
}

void CWOptions98Allowances::OnOK() {
  ComputationParameters& p = GetComputationParameters();
  for (int n = 0; n < 30; ++n) p.Eps(n) = m_eps[n];
  KxPropertyPage::OnOK();
}
