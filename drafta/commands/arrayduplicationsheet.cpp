// The "Linear duplication" sheet of the linear duplication tool: the numbers of columns and rows,
// and the spacing typed either as the gap between neighbouring copies ("Delta") or as the step
// from one copy to the next ("Decal"). Leaving either spacing page converts its values into the
// other one through the size of the selection, so the step the tool reads is always the one the
// user typed last, also when OK is pressed on "Delta".
#include "commands/transformdlgs.h"
#include "kxdialog.h"
#include "shell/optionsfields.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/propsheet.h"

namespace {

using qv::ui::Ctl;

enum : int { IDC_COLUMNS = 265, IDC_ROWS = 266, IDC_X = 1183, IDC_Y = 1182 };

// The same limit as the counts of the other linear duplication dialog: a grid past it would
// take the machine's memory.
constexpr int kMaxCount = 10000;

const qv::ui::ControlSpec kCountControls[] = {
    {IDC_COLUMNS, Ctl::Edit, "&Columns:"},
    {IDC_ROWS, Ctl::Edit, "&Rows:"},
};
const qv::ui::DialogTemplate kCountTemplate{499, "Columns/Rows ", kCountControls};

const qv::ui::ControlSpec kGapControls[] = {
    {IDC_X, Ctl::Edit, "X:", "Space between the copies"},
    {IDC_Y, Ctl::Edit, "Y:", "Space between the copies"},
};
const qv::ui::DialogTemplate kGapTemplate{498, "Delta", kGapControls};

const qv::ui::ControlSpec kStepControls[] = {
    {IDC_X, Ctl::Edit, "X:", "Step from one copy to the next"},
    {IDC_Y, Ctl::Edit, "Y:", "Step from one copy to the next"},
};
const qv::ui::DialogTemplate kStepTemplate{497, "Decal", kStepControls};

class CountPage : public KxPropertyPage {
 public:
  explicit CountPage(CReseaux98PropertySheet& owner) : KxPropertyPage(kCountTemplate), m_owner(owner) {}

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_COLUMNS, m_owner.m_columns);
    DDV_MinMaxInt(pDX, m_owner.m_columns, 1, kMaxCount);
    DDX_Text(pDX, IDC_ROWS, m_owner.m_rows);
    DDV_MinMaxInt(pDX, m_owner.m_rows, 1, kMaxCount);
  }

 private:
  CReseaux98PropertySheet& m_owner;
};

// The gap page (steps = false) and the step page (steps = true) edit two views of one spacing.
class SpacingPage : public KxPropertyPage {
 public:
  SpacingPage(CReseaux98PropertySheet& owner, bool steps)
      : KxPropertyPage(steps ? kStepTemplate : kGapTemplate), m_owner(owner), m_steps(steps) {}

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Length(pDX, IDC_X, m_steps ? m_owner.m_stepX : m_owner.m_gapX);
    DDX_Length(pDX, IDC_Y, m_steps ? m_owner.m_stepY : m_owner.m_gapY);
  }

  BOOL OnKillActive() override {
    if (!UpdateData(TRUE)) return FALSE;
    CReseaux98PropertySheet& o = m_owner;
    if (m_steps) {
      o.m_gapX = o.m_stepX.GetValue() - o.m_boxWidth;
      o.m_gapY = o.m_stepY.GetValue() - o.m_boxHeight;
    } else {
      o.m_stepX = o.m_boxWidth + o.m_gapX.GetValue();
      o.m_stepY = o.m_boxHeight + o.m_gapY.GetValue();
    }
    return TRUE;
  }

 private:
  CReseaux98PropertySheet& m_owner;
  bool m_steps;
};

class ArraySheet : public CPropertySheet {
 public:
  ArraySheet(CReseaux98PropertySheet& owner, CWnd* parent)
      : CPropertySheet(OptionsString(59400, "Linear duplication").c_str(), parent),
        m_counts(owner),
        m_gaps(owner, false),
        m_steps(owner, true) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_counts);
    AddPage(&m_gaps);
    AddPage(&m_steps);
  }

 private:
  CountPage m_counts;
  SpacingPage m_gaps;
  SpacingPage m_steps;
};

}  // namespace

CReseaux98PropertySheet::CReseaux98PropertySheet(CWnd* parent) : m_parent(parent) {}
CReseaux98PropertySheet::~CReseaux98PropertySheet() = default;

int CReseaux98PropertySheet::DoModal() {
  // The values go back only on OK.
  const int columns = m_columns, rows = m_rows;
  const CLengthValue gapX = m_gapX, gapY = m_gapY, stepX = m_stepX, stepY = m_stepY;
  ArraySheet sheet(*this, m_parent);
  const int result = sheet.DoModal();
  if (result != IDOK) {
    m_columns = columns;
    m_rows = rows;
    m_gapX = gapX;
    m_gapY = gapY;
    m_stepX = stepX;
    m_stepY = stepY;
  }
  return result;
}
