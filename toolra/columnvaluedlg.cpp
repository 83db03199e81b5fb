// The column value prompt.
#include "columnvaluedlg.h"

#include "toolwidgets.h"

#include <QtWidgets/QLineEdit>

namespace {

const qv::ui::ControlSpec kControls[] = {
    {1043, qv::ui::Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
};
const qv::ui::DialogTemplate kTemplate{148, "Value of column", kControls};

}  // namespace

CColumnValueDlg::CColumnValueDlg(CWnd* parent) : KxDialog(kTemplate, parent) {}
CColumnValueDlg::~CColumnValueDlg() = default;

void CColumnValueDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 1043, m_value);
}

BOOL CColumnValueDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(1043))) {
    // The prompt has no buttons: Enter in the field confirms.
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] { OnOK(); });
    // The value follows the field each time it loses the focus.
    OnFocusOut(edit, [this] { CDialog::UpdateData(TRUE); });
  }
  return TRUE;
}
