/*
 * Lays out the dialog and moves its four values between the controls and the public members, which
 * the caller sets before the dialog runs and reads afterwards.
 */
#include "text/diagonaltextdlg.h"

#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

// The dialog's texts come with the program's other user texts; this is their layout.
const qv::ui::ControlSpec kControls[] = {
    {CDiagonalTextDlg::IDC_X, Ctl::Edit, "&X:", "Position"},
    {CDiagonalTextDlg::IDC_Y, Ctl::Edit, "&Y:", "Position"},
    {CDiagonalTextDlg::IDC_ANGLE, Ctl::Edit, "&Angle:"},
    {CDiagonalTextDlg::IDC_OPTION, Ctl::Check, "&Slant the characters by the angle"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{CDiagonalTextDlg::kTemplateId, "Diagonal text", kControls};

// The function-local static makes the registration run once, on the first construction of the
// dialog; later calls just return the same template.
const qv::ui::DialogTemplate& Template() {
  static const bool registered = [] {
    qv::ui::RegisterDialogTemplate(kTemplate);
    return true;
  }();
  (void)registered;
  return kTemplate;
}

}  // namespace

CDiagonalTextDlg::CDiagonalTextDlg(CWnd* parent) : KxDialog(Template(), parent) {}

CDiagonalTextDlg::~CDiagonalTextDlg() = default;

// One routine serves both directions: pDX decides whether members fill the controls or are read
// back from them.
void CDiagonalTextDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Angle(pDX, IDC_ANGLE, angle);
  DDX_Check(pDX, IDC_OPTION, option);
  DDX_Length(pDX, IDC_X, x);
  DDX_Length(pDX, IDC_Y, y);
}

BOOL CDiagonalTextDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  return 1;
}

void CDiagonalTextDlg::OnOK() { CDialog::OnOK(); }
