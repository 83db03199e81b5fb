// "Vinyl", "Specifications" and "Multi Z": three small settings of the machining dialog.
#include "vinyldlg.h"

#include "ui/controls.h"

using qv::ui::Ctl;

namespace {
// Describes three dialogs as constant control tables and moves their values between controls and
// members. Each constructor hands its template to KxDialog, and the class's DoDataExchange then
// names the controls by the numbers used in the table, so a number has to change in both places.
// In the tables kGroup marks the first button of a radio group, and the next control carrying it
// starts something new.
const qv::ui::ControlSpec kVinylControls[] = {
    {1093, Ctl::Check, "New origin"},
    {1095, Ctl::Edit, "Form feed:"},
    {1060, Ctl::Edit, "Pressure:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kVinylTemplate{134, "Vinyl", kVinylControls};

// Four radio groups of levels; each group's value is the index of the button that is on.
#define QV_LEVELS(first, title)                                                               \
  {first, Ctl::Radio, "0", title, nullptr, qv::ui::kGroup}, {first + 1, Ctl::Radio, "1", title}, \
      {first + 2, Ctl::Radio, "2", title}, {first + 3, Ctl::Radio, "3", title},                \
      {first + 4, Ctl::Radio, "4", title}, {first + 5, Ctl::Radio, "5", title},                \
      {first + 6, Ctl::Radio, "6", title}, {first + 7, Ctl::Radio, "7", title},                \
      {first + 8, Ctl::Radio, "8", title}, {first + 9, Ctl::Radio, "9", title}
// Each level group takes ten consecutive numbers from its first: 1127 to 1136, 1137 to 1146 and
// 1149 to 1158. The mode pair uses 1147 and 1148, which is why the third group does not follow the
// second directly.
const qv::ui::ControlSpec kSpecificationsControls[] = {
    {1147, Ctl::Radio, "Stroke", "Mode", nullptr, qv::ui::kGroup},
    {1148, Ctl::Radio, "Continuous", "Mode"},
    QV_LEVELS(1127, "Pressure"),
    QV_LEVELS(1137, "Length"),
    QV_LEVELS(1149, "Speed"),
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault | qv::ui::kGroup},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
#undef QV_LEVELS
const qv::ui::DialogTemplate kSpecificationsTemplate{137, "Specifications", kSpecificationsControls};

// The radio order is the template's: "None", "Tools info", then "Manual".
const qv::ui::ControlSpec kMultiZControls[] = {
    {1105, Ctl::Radio, "None", nullptr, nullptr, qv::ui::kGroup},
    {1107, Ctl::Radio, "Tools info (depth of cut)"},
    {1106, Ctl::Radio, "Manual"},
    {1102, Ctl::Edit, "Z step:", nullptr, nullptr, qv::ui::kGroup},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault | qv::ui::kGroup},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kMultiZTemplate{135, "Multi Z", kMultiZControls};
}  // namespace

CVinylDlg::CVinylDlg(CWnd* parent) : KxDialog(kVinylTemplate, parent) {}

CVinylDlg::~CVinylDlg() = default;

void CVinylDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, 1093, m_newOrigine);
  // The feed is a length value and goes through DDX_Length, while the pressure is exchanged as a
  // plain number.
  DDX_Length(pDX, 1095, m_pageFeed);
  DDX_Text(pDX, 1060, m_press);
}

CSpecificationsDlg::CSpecificationsDlg(CWnd* parent) : KxDialog(kSpecificationsTemplate, parent) {}

CSpecificationsDlg::~CSpecificationsDlg() = default;

void CSpecificationsDlg::DoDataExchange(CDataExchange* pDX) {
  // Only the first button of a group is named. The value is an index within the group, not a
  // control number: button 1130 gives 3, and the initial -1 means that no button is on.
  DDX_Radio(pDX, 1127, m_cutPress);
  DDX_Radio(pDX, 1137, m_cutLength);
  DDX_Radio(pDX, 1147, m_contMode);
  DDX_Radio(pDX, 1149, m_cutSpeed);
}

CMultiZDlg::CMultiZDlg(CWnd* parent) : KxDialog(kMultiZTemplate, parent) {}

CMultiZDlg::~CMultiZDlg() = default;

void CMultiZDlg::DoDataExchange(CDataExchange* pDX) {
  // The index follows the template's order, not the control numbers: 1107 is second and gives 1,
  // while 1106 is third and gives 2.
  DDX_Radio(pDX, 1105, m_tyZp);
  // The step is exchanged whichever radio button is on.
  DDX_Length(pDX, 1102, m_zi);
}
