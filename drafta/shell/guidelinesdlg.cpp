/*
 * Shows one guide at a time in a single set of fields and turns the button pressed into the
 * dialog's result. ShowCurrent loads the guide at m_current into the members, writes them to the
 * controls and enables the fields that suit its kind. The guides themselves are not changed here:
 * Add, Change and Delete read the fields back and end the dialog with the button's id, leaving the
 * values in the members for the caller.
 */
#include "shell/guidelinesdlg.h"

#include "objects/obdrafta.h"
#include "objects/repere.h"
#include "shell/optionsfields.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kGuideControls[] = {
    {IDC_GUIDE_HORIZONTAL, Ctl::Radio, "&Horizontal", nullptr, nullptr, qv::ui::kGroup},  // picture 422
    {IDC_GUIDE_VERTICAL, Ctl::Radio, "&Vertical"},                                        // picture 890
    {IDC_GUIDE_INCLINED, Ctl::Radio, ""},                                                 // picture 891
    {IDC_GUIDE_POSITION_LABEL, Ctl::Static, "&Position:", nullptr, nullptr, qv::ui::kGroup},
    {IDC_GUIDE_POSITION, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_GUIDE_X_LABEL, Ctl::Static, "&X:"},
    {IDC_GUIDE_X, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_GUIDE_Y_LABEL, Ctl::Static, "&Y:"},
    {IDC_GUIDE_Y, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_GUIDE_ANGLE_LABEL, Ctl::Static, "&Angle:"},
    {IDC_GUIDE_ANGLE, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_GUIDE_NEXT, Ctl::Button, "&Next"},
    {IDC_GUIDE_ADD, Ctl::Button, "&Add"},
    {IDC_GUIDE_CHANGE, Ctl::Button, "&Change"},
    {IDC_GUIDE_DELETE, Ctl::Button, "De&lete"},
    {IDC_GUIDE_DELETE_ALL, Ctl::Button, "De&lete all"},
    {IDCANCEL, Ctl::Button, "&Close"},
};
const qv::ui::DialogTemplate kGuideTemplate{108, "Edit guide lines", kGuideControls};

constexpr double kQuarterTurnHalf = 0.7853981633974;  // 45 degrees
// Place of the inclined button in the radio group; it differs from kGuideInclined, so the two are
// converted on loading and in Finish.
constexpr int kInclinedIndex = 2;

}  // namespace

CGuideLinesDlg::CGuideLinesDlg(CWnd* parent) : KxDialog(kGuideTemplate, parent) {}

BOOL CGuideLinesDlg::OnInitDialog() {
  // Without a container the count is 0, and ShowCurrent then shows the empty state.
  m_count = m_guides ? m_guides->GetChildCount() : 0;
  KxDialog::OnInitDialog();
  ShowCurrent();
  return TRUE;
}

void CGuideLinesDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Length(pDX, IDC_GUIDE_POSITION, m_position);
  DDX_Radio(pDX, IDC_GUIDE_HORIZONTAL, m_kind);
  DDX_Length(pDX, IDC_GUIDE_X, m_x);
  DDX_Length(pDX, IDC_GUIDE_Y, m_y);
  DDX_Angle(pDX, IDC_GUIDE_ANGLE, m_angle);
}

void CGuideLinesDlg::ShowCurrent() {
  CRepere* guide = nullptr;
  // m_current comes from the caller, so it is checked against the count before use.
  if (m_guides && m_current >= 0 && m_current < m_count) {
    CObDrafta* child = m_guides->GetChild(m_current);
    if (child && child->IsKindOf(RUNTIME_CLASS(CRepere))) guide = static_cast<CRepere*>(child);
  }
  if (guide) {
    int kind;
    double value;
    CVect3D anchor;
    guide->GetGuide(kind, value, anchor);
    if (kind == kGuideInclined) {
      m_kind = kInclinedIndex;
      m_x = anchor.x;
      m_y = anchor.y;
      m_position = 0.0;
      m_angle = value;
    } else {
      // Any other kind serves directly as the radio index.
      m_kind = kind;
      m_position = value;
      m_x = 0.0;
      m_y = 0.0;
      m_angle = kQuarterTurnHalf;
    }
  } else {
    m_position = 0.0;
    m_kind = 0;
  }
  // Add is not in this list: it must stay usable in a drawing without guides.
  for (int id : {IDC_GUIDE_CHANGE, IDC_GUIDE_NEXT, IDC_GUIDE_DELETE, IDC_GUIDE_DELETE_ALL})
    EnableDlgControl(this, id, guide != nullptr);
  UpdateData(FALSE);
  EnableForKind(m_kind);
}

void CGuideLinesDlg::EnableForKind(int index) {
  const bool inclined = index == kInclinedIndex;
  for (int id : {IDC_GUIDE_POSITION, IDC_GUIDE_POSITION_LABEL}) EnableDlgControl(this, id, !inclined);
  for (int id : {IDC_GUIDE_ANGLE, IDC_GUIDE_ANGLE_LABEL, IDC_GUIDE_X, IDC_GUIDE_X_LABEL, IDC_GUIDE_Y,
                 IDC_GUIDE_Y_LABEL})
    EnableDlgControl(this, id, inclined);
}

void CGuideLinesDlg::Finish(int result) {
  // A field that does not read keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  // Must follow UpdateData, which sets m_kind to the radio index again: 2 is read and becomes 3
  // for the caller.
  if (m_kind == kInclinedIndex) m_kind = kGuideInclined;
  EndDialog(result);
}

BOOL CGuideLinesDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_GUIDE_HORIZONTAL:
    case IDC_GUIDE_VERTICAL:
    case IDC_GUIDE_INCLINED:
      UpdateData(TRUE);
      // The kind is taken from the button's id, not from m_kind, so the fields switch even when
      // UpdateData could not read one of them.
      EnableForKind(id == IDC_GUIDE_HORIZONTAL ? 0 : id == IDC_GUIDE_VERTICAL ? 1 : kInclinedIndex);
      return TRUE;
    case IDC_GUIDE_NEXT:
      if (m_count > 0) {
        // Wraps around: with 3 guides the index runs 0, 1, 2, 0. ShowCurrent then overwrites the
        // fields, so edits not yet sent with Change are dropped.
        m_current = m_current + 1 >= m_count || m_current < 0 ? 0 : m_current + 1;
        ShowCurrent();
      }
      return TRUE;
    case IDC_GUIDE_ADD:
    case IDC_GUIDE_CHANGE:
    case IDC_GUIDE_DELETE: Finish(static_cast<int>(id)); return TRUE;
    // Needs no field values, so an unreadable entry does not block it.
    case IDC_GUIDE_DELETE_ALL: EndDialog(IDC_GUIDE_DELETE_ALL); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

void CGuideLinesDlg::OnCancel() {
  // Finish is not involved here, so after closing m_kind is still a radio index.
  if (!UpdateData(TRUE)) return;
  KxDialog::OnCancel();
}
