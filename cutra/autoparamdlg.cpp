// "Automatic parameters": the feed and dwell levels of the machining dialog's colour.
#include "autoparamdlg.h"

#include "ui/controls.h"

using qv::ui::Ctl;

namespace {
// Shows nine levels in fixed edits and carries them both ways through DoDataExchange; the caller
// fills the members before the dialog runs and reads them after OK.
const qv::ui::ControlSpec kAutoParamsControls[] = {
    {340, Ctl::Edit, "Speed Xy max", nullptr, "/ s"},
    {339, Ctl::Edit, "Speed Xy mid", nullptr, "/ s"},
    {338, Ctl::Edit, "Speed Xy min", nullptr, "/ s"},
    {343, Ctl::Edit, "Speed Z max", nullptr, "/ s"},
    {342, Ctl::Edit, "Speed Z mid", nullptr, "/ s"},
    {341, Ctl::Edit, "Speed Z min", nullptr, "/ s"},
    {346, Ctl::Edit, "Dwell max", nullptr, "sec"},
    {345, Ctl::Edit, "Dwell mid", nullptr, "sec"},
    {344, Ctl::Edit, "Dwell min", nullptr, "sec"},
    {1179, Ctl::Button, "Load Default"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kAutoParamsTemplate{295, "Automatic parameters", kAutoParamsControls};
}  // namespace

CAutoParamsDlg::CAutoParamsDlg(CWnd* parent) : KxDialog(kAutoParamsTemplate, parent) {}

CAutoParamsDlg::~CAutoParamsDlg() = default;

BOOL CAutoParamsDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // The button stays in the template but is hidden at start, as this class has no handler for it;
  // the test covers a missing control.
  if (CWnd* loadDefault = GetDlgItem(1179)) loadDefault->ShowWindow(SW_HIDE);
  return TRUE;
}

void CAutoParamsDlg::DoDataExchange(CDataExchange* pDX) {
  // In each group of three the control number falls from max to min, so 340 is the fastest level
  // and 338 the slowest. Feeds go through the length exchange, dwells through plain numbers.
  DDX_Length(pDX, 340, m_xyMax);
  DDX_Length(pDX, 339, m_xyMid);
  DDX_Length(pDX, 338, m_xyMin);
  DDX_Length(pDX, 343, m_zMax);
  DDX_Length(pDX, 342, m_zMid);
  DDX_Length(pDX, 341, m_zMin);
  DDX_Text(pDX, 346, m_dwMax);
  DDX_Text(pDX, 345, m_dwMid);
  DDX_Text(pDX, 344, m_dwMin);
}
