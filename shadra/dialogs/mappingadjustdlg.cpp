/*
 * Edits the four tiling numbers of one map in a popup without a confirming button, so values are
 * pushed in with SetValues and pulled out with GetValues. The members hold the last numbers set or
 * parsed, the fields hold the text; SetValues fills both, GetValues turns the text back into
 * numbers. Leaving a field checks its range and brings the user back on a bad entry, but that
 * check does not change the members.
 */
#include "mappingadjustdlg.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <string>

#include "afx/cstring.h"
#include "kxfocuswatch.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;
using MappingAdjustIds = CMappingAdjustDlg;

constexpr const char kShMapAdjOffset[] = "Offset:";
constexpr const char kShMapAdjRepeats[] = "Repts:";

const qv::ui::ControlSpec kShMapAdjControls[] = {
    {MappingAdjustIds::IDC_OFFSET_X, Ctl::Edit, "X", kShMapAdjOffset, nullptr, 0, nullptr,
     "Where the map starts across the surface, as a fraction of one repeat (-1 to 1)"},
    {MappingAdjustIds::IDC_OFFSET_Y, Ctl::Edit, "Y", kShMapAdjOffset, nullptr, 0, nullptr,
     "Where the map starts up the surface, as a fraction of one repeat (-1 to 1)"},
    {MappingAdjustIds::IDC_REPEATS_X, Ctl::Edit, "X", kShMapAdjRepeats, nullptr, 0, nullptr,
     "How many times the map repeats across the surface (above 0)"},
    {MappingAdjustIds::IDC_REPEATS_Y, Ctl::Edit, "Y", kShMapAdjRepeats, nullptr, 0, nullptr,
     "How many times the map repeats up the surface (above 0)"},
};
const qv::ui::DialogTemplate kShMapAdjTemplate{MappingAdjustIds::IDD, "Mapping Adjustement", kShMapAdjControls};

// The whole text must be one number, with blanks around it allowed: " 0.5 " gives 0.5, while
// "0.5x" and an empty field are refused. v is written on success alone, which GetValues relies on.
bool ShMapAdjParse(const char* text, float& v) {
  if (!text) return false;
  const std::string s(text);
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  char* end = nullptr;
  const double d = std::strtod(s.c_str() + first, &end);
  if (end == s.c_str() + first) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return false;
  v = static_cast<float>(d);
  return true;
}

}  // namespace

CMappingAdjustDlg::CMappingAdjustDlg() : KxDialog(kShMapAdjTemplate, nullptr) {}
CMappingAdjustDlg::~CMappingAdjustDlg() = default;

BOOL CMappingAdjustDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  for (int id : {IDC_OFFSET_X, IDC_OFFSET_Y, IDC_REPEATS_X, IDC_REPEATS_Y})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] { AfterLeaving(id); });
  return TRUE;
}

void CMappingAdjustDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_OFFSET_X, m_offsetX);
  DDX_Text(pDX, IDC_OFFSET_Y, m_offsetY);
  DDX_Text(pDX, IDC_REPEATS_X, m_repeatsX);
  DDX_Text(pDX, IDC_REPEATS_Y, m_repeatsY);
}

void CMappingAdjustDlg::SetValues(float offsetX, float offsetY, float repeatsX, float repeatsY) {
  m_offsetX = offsetX;
  m_offsetY = offsetY;
  m_repeatsX = repeatsX;
  m_repeatsY = repeatsY;
  if (GetDialog()) UpdateData(FALSE);
}

// The fields are parsed one by one instead of through UpdateData, so bad text in one leaves its
// member alone while the others are still taken. Before the window exists the members are returned
// as they stand.
void CMappingAdjustDlg::GetValues(ShTiling& out) {
  if (GetDialog()) {
    struct Field {
      int id;
      float* value;
    } fields[] = {{IDC_OFFSET_X, &m_offsetX}, {IDC_OFFSET_Y, &m_offsetY}, {IDC_REPEATS_X, &m_repeatsX},
                  {IDC_REPEATS_Y, &m_repeatsY}};
    for (const Field& f : fields) {
      CString text;
      GetDlgItemText(f.id, text);
      ShMapAdjParse(static_cast<const char*>(text), *f.value);
    }
  }
  out = {m_offsetX, m_offsetY, m_repeatsX, m_repeatsY};
}

// Both offset bounds are included, zero repeats are not: 1.5 is refused as an offset and taken as
// a repeat count.
bool CMappingAdjustDlg::Acceptable(int id, const char* text) {
  float v;
  if (!ShMapAdjParse(text, v)) return false;
  if (id == IDC_OFFSET_X || id == IDC_OFFSET_Y) return v >= -1.0f && v <= 1.0f;
  return v > 0.0f;
}

void CMappingAdjustDlg::AfterLeaving(int id) {
  // The message box takes the focus away from the field again: that must not check it twice.
  if (m_inCheck || !GetDialog() || !GetDialog()->isVisible()) return;
  CString text;
  GetDlgItemText(id, text);
  if (Acceptable(id, static_cast<const char*>(text))) return;
  // Stays set until the field has the focus again, so focus changes caused by the box or by
  // setFocus are ignored.
  m_inCheck = true;
  const bool offset = id == IDC_OFFSET_X || id == IDC_OFFSET_Y;
  MessageBox(offset ? kOffsetMessage : kRepeatsMessage, nullptr, MB_OK | MB_ICONWARNING);
  if (QWidget* edit = GetDlgItemWidget(id)) {
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
  }
  m_inCheck = false;
}
