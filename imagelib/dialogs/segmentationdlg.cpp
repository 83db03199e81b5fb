/*
 * Asks for the two limits that govern how curves are cut into straight segments; the exchange
 * below carries both lengths between the fields and the members.
 */
#include "imagelib/dialogs/segmentationdlg.h"

#include "imagelib/dialogs/dialogids.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using S = CSegmentationDlg;

const qv::ui::ControlSpec kControls[] = {
    {S::IDC_MAX_CHORD_ERROR, Ctl::Edit, "Max. cordal error:", nullptr, nullptr, 0, nullptr,
     "How far a segment may leave the curve"},
    {S::IDC_MAX_LENGTH, Ctl::Edit, "Length max:", nullptr, nullptr, 0, nullptr, "The longest a segment may be"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Cut the curves into segments"},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{S::IDD, "Segmentation", kControls};

}  // namespace

CSegmentationDlg::CSegmentationDlg(CWnd* parent) : KxDialog(kTemplate, parent) {}

CSegmentationDlg::~CSegmentationDlg() = default;

void CSegmentationDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  // The same two calls serve both directions: pDX decides whether the members fill the fields or
  // the fields fill the members.
  DDX_Length(pDX, IDC_MAX_CHORD_ERROR, m_maxChordError);
  DDX_Length(pDX, IDC_MAX_LENGTH, m_maxLength);
}

BOOL CSegmentationDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  NameDialogControls(*this);
  return TRUE;
}
