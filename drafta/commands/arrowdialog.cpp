// The "Arrow" dialog of the arrow tool (F2): the tail point, direction and measures of an arrow and
// its type, with the rules that keep the measures of a head consistent with one another.
#include "commands/arrowdlg.h"
#include "commands/commanddialog.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;
using qv::ui::kGroup;

constexpr int IDC_ANGLE = 266, IDC_TAIL_WIDTH = 262, IDC_HEAD_WIDTH = 263, IDC_HEAD_LENGTH = 1174,
              IDC_TOTAL_LENGTH = 1172, IDC_X = 1188, IDC_Y = 1189, IDC_BARB = 1179;
// The place of an id in this list is the value of m_kind, since DDX_Radio counts from the first
// button of the group: 1176 is second and gives 1, orthogonal. Keep this order, the radios of the
// template and kOrthogonal in step.
constexpr int kTypeIds[] = {1175, 1176, 1177};

const qv::ui::ControlSpec kArrowControls[] = {
    {IDC_X, Ctl::Edit, "&X:", "Tail"},
    {IDC_Y, Ctl::Edit, "&Y:", "Tail"},
    {IDC_ANGLE, Ctl::Edit, "&Angle:"},
    {IDC_TOTAL_LENGTH, Ctl::Edit, "&Total length:", nullptr, nullptr, 0, nullptr, "From the tail to the tip"},
    {IDC_TAIL_WIDTH, Ctl::Edit, "Tail &width:", nullptr, nullptr, 0, nullptr, "Width of the shaft"},
    {IDC_HEAD_WIDTH, Ctl::Edit, "&Head width:"},
    {IDC_HEAD_LENGTH, Ctl::Edit, "Head &length:", nullptr, nullptr, 0, nullptr, "Length of the head along the axis"},
    {IDC_BARB, Ctl::Edit, "&Barb length:", nullptr, nullptr, 0, nullptr,
     "From the tip to the outer corners of the head, along the axis"},
    {1175, Ctl::Radio, "Arrow", "Type", nullptr, kGroup},
    {1176, Ctl::Radio, "Orthogonal arrow", "Type"},
    {1177, Ctl::Radio, "Filar arrow", "Type"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the arrow of these values"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without drawing anything"},
};
const qv::ui::DialogTemplate kArrowTemplate{451, "Arrow", kArrowControls};

constexpr int kOrthogonal = 1;

}  // namespace

CArrowDlg::CArrowDlg(CWnd* parent) : m_parent(parent) {}
CArrowDlg::~CArrowDlg() = default;

int CArrowDlg::DoModal() {
  // The exchange works straight on the members, so each successful Read replaces the values of the
  // whole dialog, not only those of the field just left.
  CommandDialog dialog(kArrowTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Angle(pDX, IDC_ANGLE, m_angle);
    DDX_Length(pDX, IDC_TOTAL_LENGTH, m_length);
    DDX_Length(pDX, IDC_TAIL_WIDTH, m_shaftWidth);
    DDX_Length(pDX, IDC_HEAD_WIDTH, m_headWidth);
    DDX_Length(pDX, IDC_HEAD_LENGTH, m_headLength);
    DDX_Length(pDX, IDC_BARB, m_neckLength);
    DDX_Radio(pDX, kTypeIds[0], m_kind);
  });
  // Which measures the type has: an orthogonal head has its barbs at the head's length, a filar
  // arrow is lines only.
  auto typeRefresh = [this, &dialog] {
    // The shaft width goes with kinds 0 and 1, the barb length with kind 0 alone.
    dialog.Display(IDC_TAIL_WIDTH, m_kind != 2);
    dialog.Display(IDC_BARB, m_kind == 0);
    if (m_kind == kOrthogonal) {
      m_neckLength = m_headLength.GetValue();
      // Writes the copied length into the hidden barb field too; otherwise the next Read would
      // bring its old text back into m_neckLength.
      dialog.Show();
    }
  };
  dialog.onInit = typeRefresh;
  dialog.onClick = [&dialog, typeRefresh](UINT id) {
    // When a field is refused, the controls shown stay as they are.
    for (int type : kTypeIds)
      if (static_cast<int>(id) == type && dialog.Read()) typeRefresh();
  };
  // Each rule: read, and when the new value breaks the rule put back what it was.
  auto rule = [this, &dialog](CLengthValue& field, auto broken, auto mend) {
    // Taken before Read, which overwrites the member: this is the last value read or mended.
    const double before = field.GetValue();
    if (!dialog.Read()) return;
    bool changed = false;
    if (broken()) {
      mend(before);
      changed = true;
    }
    // Comes after the mend, so the barb copies the head length that was kept, not the one just put
    // back.
    if (m_kind == kOrthogonal && m_neckLength.GetValue() != m_headLength.GetValue()) {
      m_neckLength = m_headLength.GetValue();
      changed = true;
    }
    // Fields are rewritten only when a value was changed here.
    if (changed) dialog.Show();
  };
  dialog.OnLeave(IDC_BARB, [this, rule] {
    rule(m_neckLength, [this] { return m_neckLength > m_length; }, [this](double old) { m_neckLength = old; });
  });
  // With a total length of 50 and a head of 20, typing 60 puts 20 back; typing 50 passes, as equal
  // lengths are allowed.
  dialog.OnLeave(IDC_HEAD_LENGTH, [this, rule] {
    rule(m_headLength, [this] { return m_headLength > m_length; }, [this](double old) { m_headLength = old; });
  });
  dialog.OnLeave(IDC_TOTAL_LENGTH, [this, rule] {
    rule(m_length, [this] { return m_length < m_neckLength || m_length < m_headLength; },
         [this](double old) { m_length = old; });
  });
  // The two width rules drop the old value and set the field just left from the other width. With
  // a head of 11, a shaft typed as 15 becomes 10.
  dialog.OnLeave(IDC_TAIL_WIDTH, [this, rule] {
    rule(m_shaftWidth, [this] { return m_shaftWidth > m_headWidth; },
         [this](double) { m_shaftWidth = m_headWidth / 1.1; });
  });
  // The same ratio the other way: with a shaft of 10, a head typed as 8 becomes 11.
  dialog.OnLeave(IDC_HEAD_WIDTH, [this, rule] {
    rule(m_headWidth, [this] { return m_headWidth < m_shaftWidth; },
         [this](double) { m_headWidth = m_shaftWidth * 1.1; });
  });
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    // The Read above has just filled m_neckLength from the hidden barb field, so the copy is made
    // once more before the values go to the tool.
    if (m_kind == kOrthogonal) m_neckLength = m_headLength.GetValue();
    return true;
  };
  // Lists each member the exchange writes. A field added to the exchange must be added here as
  // well, or a value read by a focus rule would survive Cancel.
  return RunKeeping(dialog, m_x, m_y, m_length, m_angle, m_headWidth, m_headLength, m_neckLength, m_shaftWidth,
                    m_kind);
}
