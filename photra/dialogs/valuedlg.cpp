/*
 * Edits the caller's integer in place through a stored pointer. Setup must run before the box
 * opens, because OnInitDialog takes the caption and the tool tip's range from it. The integer is
 * then written along two paths: the data exchange with its range check, and a watch that fires
 * when the field loses focus.
 */
#include "photra/dialogs/valuedlg.h"

#include <QtWidgets/QLineEdit>

#include "kxfocuswatch.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kValueControls[] = {
    {CValueDlg::IDC_VALUE, Ctl::Edit, "Value", nullptr, nullptr, 0, nullptr, "A whole number within the range shown"},
    {CValueDlg::IDC_OK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Keep this value"},
};
const qv::ui::DialogTemplate kValueTemplate{CValueDlg::IDD, "Value", kValueControls};

}  // namespace

// Until Setup gives a target, m_value points at m_scratch, so the data exchange has an integer to
// work on.
CValueDlg::CValueDlg(CWnd* parent) : KxDialog(kValueTemplate, parent), m_value(&m_scratch) {}

void CValueDlg::Setup(int* value, const char* title, int minimum, int maximum) {
  m_value = value ? value : &m_scratch;
  m_title = title ? title : "";
  m_minimum = minimum;
  m_maximum = maximum;
  // For a range of 2 to 64 a caller's 1 becomes 2 and a 100 becomes 64.
  if (*m_value < minimum) *m_value = minimum;
  if (*m_value > maximum) *m_value = maximum;
}

BOOL CValueDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  UpdateData(TRUE);
  SetWindowText(m_title.c_str());
  if (QWidget* edit = GetDlgItemWidget(IDC_VALUE)) {
    edit->setToolTip(QString::fromUtf8("A whole number from %1 to %2").arg(m_minimum).arg(m_maximum));
    // A value in range is the caller's as soon as the field is left.
    new KxFocusOutWatch(edit, [this] {
      BOOL ok = FALSE;
      const int v = static_cast<int>(GetDlgItemInt(IDC_VALUE, &ok, TRUE));
      if (ok && v >= m_minimum && v <= m_maximum) *m_value = v;
    });
  }
  return TRUE;
}

void CValueDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_VALUE, *m_value);
  DDV_MinMaxInt(pDX, *m_value, m_minimum, m_maximum);
}

BOOL CValueDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_OK)) {
    OnOK();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
