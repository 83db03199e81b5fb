// The four tick-kind pages.
#include "dialracontrols.h"
#include "dialramodule.h"
#include "dialrapages.h"
#include "dialrapictures.h"
#include "dialrasheet.h"

#include "gxscalar.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kGroup;

// Runs the tick-kind pages as one class, told apart by a kind index that selects both the counts
// in tickPages and the record in tickKinds. Reading a page's controls changes tickPages at once,
// while the record changes only in Store, when the page is left or the wizard finishes. Activating
// a page goes the other way and reloads length, width, shape and alignment from the record. Spaces
// and ticks are kept in step by deriving one from whichever was edited last.
constexpr UINT kMinCount = 1;
constexpr UINT kMaxCount = 10000;

// The first kind's counts are named for the whole dial, the others' for one space of the kind
// before.
#define DIALRA_TICK_CONTROLS(spacesLabel, ticksLabel)                                                 \
  {                                                                                                  \
    {IDC_DIALRA_TICK_PICTURE, Ctl::Picture},                                                         \
        {IDC_DIALRA_SHAPE_BAR, Ctl::Radio, nullptr, nullptr, nullptr, kGroup},                       \
        {IDC_DIALRA_SHAPE_TRIANGLE, Ctl::Radio}, {IDC_DIALRA_SHAPE_NEEDLE, Ctl::Radio},              \
        {IDC_DIALRA_SPACES, Ctl::Custom, spacesLabel, nullptr, nullptr, kGroup, kDialraSpinEditClass}, \
        {IDC_DIALRA_TICKS, Ctl::Custom, ticksLabel, nullptr, nullptr, 0, kDialraSpinEditClass},      \
        {IDC_DIALRA_TICK_LENGTH, Ctl::Edit, "Length"}, {IDC_DIALRA_TICK_WIDTH, Ctl::Edit, "Width"},  \
        {IDC_DIALRA_RISING, Ctl::Radio, nullptr, nullptr, nullptr, kGroup},                          \
        {IDC_DIALRA_CROSSING, Ctl::Radio}, {IDC_DIALRA_HANGING, Ctl::Radio},                         \
  }

// The first kind has its own labels; the other three pages share one control list. The control ids
// are the same on all four pages, so one DoDataExchange serves them.
const qv::ui::ControlSpec kFirstKindControls[] = DIALRA_TICK_CONTROLS("Number of spaces", "Number of ticks");
const qv::ui::ControlSpec kInnerKindControls[] = DIALRA_TICK_CONTROLS("Spaces :", "Ticks :");
#undef DIALRA_TICK_CONTROLS

const qv::ui::DialogTemplate kTicks1{IDD_DIALRA_TICKS1, "First kind of ticks", kFirstKindControls};
const qv::ui::DialogTemplate kTicks2{IDD_DIALRA_TICKS2, "Second kind of ticks", kInnerKindControls};
const qv::ui::DialogTemplate kTicks3{IDD_DIALRA_TICKS3, "Third kind of ticks", kInnerKindControls};
const qv::ui::DialogTemplate kTicks4{IDD_DIALRA_TICKS4, "Fourth kind of ticks", kInnerKindControls};

// One less, never below 0 (which the range check then refuses).
UINT OneLess(UINT n) { return n >= 1 ? n - 1 : 0; }

}  // namespace

CDialraPPage4::CDialraPPage4() : CDialraTickPage(kTicks1, 0) {}
CDialraPPage5::CDialraPPage5() : CDialraTickPage(kTicks2, 1) {}
CDialraPPage6::CDialraPPage6() : CDialraTickPage(kTicks3, 2) {}
CDialraPPage7::CDialraPPage7() : CDialraTickPage(kTicks4, 3) {}

CDialraTickPage::CDialraTickPage(const qv::ui::DialogTemplate& tmpl, int kind) : CDialraPage(tmpl), m_kind(kind) {}
CDialraTickPage::~CDialraTickPage() = default;

// Returns a writable reference into the shared state even from a const page, so there is no copy
// in the page to bring up to date.
DialraTickValues& CDialraTickPage::Values() const { return State().tickPages[m_kind]; }

BOOL CDialraTickPage::OnInitDialog() {
  SetButtonPicture(IDC_DIALRA_SHAPE_BAR, 172);
  SetButtonPicture(IDC_DIALRA_SHAPE_TRIANGLE, 173);
  SetButtonPicture(IDC_DIALRA_SHAPE_NEEDLE, 174);
  SetButtonPicture(IDC_DIALRA_RISING, 177);
  SetButtonPicture(IDC_DIALRA_CROSSING, 176);
  SetButtonPicture(IDC_DIALRA_HANGING, 175);
  CDialraPage::OnInitDialog();
  for (int id : {IDC_DIALRA_SPACES, IDC_DIALRA_TICKS})
    if (auto* spin = dynamic_cast<DialraSpinEdit*>(GetDlgItemWidget(id)))
      spin->SetRange(static_cast<int>(kMinCount), static_cast<int>(kMaxCount));
  // The counts the load gave are ticks: the spaces follow from them.
  CountFromTicks();
  WatchLeave({IDC_DIALRA_SPACES, IDC_DIALRA_TICKS, IDC_DIALRA_TICK_LENGTH, IDC_DIALRA_TICK_WIDTH});
  ShowPicture(IDC_DIALRA_TICK_PICTURE, PictureId());
  // Comes after CountFromTicks, so that the spaces field shows the derived count and not the
  // default 1.
  Write();
  return TRUE;
}

// Each range check directly follows the exchange of its own field, the usual MFC pairing, so that
// a refusal concerns that field. The two radio groups exchange an index counted from the group's
// first button: bar, triangle, needle and rising, crossing, hanging.
void CDialraTickPage::DoDataExchange(CDataExchange* pDX) {
  DialraTickValues& v = Values();
  DDX_Radio(pDX, IDC_DIALRA_SHAPE_BAR, v.shapeChoice);
  DDX_Text(pDX, IDC_DIALRA_SPACES, v.spaces);
  DDV_MinMaxUInt(pDX, v.spaces, kMinCount, kMaxCount);
  DDX_Text(pDX, IDC_DIALRA_TICKS, v.ticks);
  DDV_MinMaxUInt(pDX, v.ticks, kMinCount, kMaxCount);
  DDX_Length(pDX, IDC_DIALRA_TICK_LENGTH, v.tickLength);
  DDX_Length(pDX, IDC_DIALRA_TICK_WIDTH, v.tickWidth);
  DDX_Radio(pDX, IDC_DIALRA_RISING, v.alignment);
}

int CDialraTickPage::PictureId() const { return DialraTickKindPicture(m_kind, Values().shapeChoice); }

namespace {
// The page's three buttons are rising, crossing and hanging (0, 1, 2). The record holds the tick's
// position as the dial object draws it: 0 along the graduation (rising), 1 against it (hanging),
// 2 centred on the point (crossing).
// A record's "centred, reversed" (3) shows as crossing and stays 3 while crossing stays chosen.
int AlignmentToRecord(int button, int previous) {
  if (button == 1) return previous == 3 ? 3 : 2;
  return button == 2 ? 1 : 0;
}
// Buttons and records number the last two positions the other way round: record 1 is button 2, and
// record 2 is button 1. A value outside 1 to 3 shows as rising.
int AlignmentFromRecord(int position) { return position == 2 || position == 3 ? 1 : position == 1 ? 2 : 0; }
}  // namespace

// Leaves kindIndex and the label fields of the record alone. The old alignment goes in as an
// argument because a stored 3 survives only while crossing stays chosen.
void CDialraTickPage::Store() {
  const DialraTickValues& v = Values();
  CadranTick& t = State().tickKinds[m_kind];
  t.length = v.tickLength;
  t.width = v.tickWidth;
  t.alignment = AlignmentToRecord(v.alignment, t.alignment);
  switch (v.shapeChoice) {
    case 1: t.shape = 1; break;
    case 2: t.shape = 2; break;
    // The bar button stands for two record shapes, chosen by width: 0 is a line, 3 a rectangle.
    default: t.shape = GxIsZero(v.tickWidth) ? 0 : 3; break;
  }
}

void CDialraTickPage::LoadFromRecord() {
  DialraTickValues& v = Values();
  const CadranTick& t = State().tickKinds[m_kind];
  v.tickLength = t.length;
  v.tickWidth = t.width;
  v.alignment = AlignmentFromRecord(t.alignment);
  switch (t.shape) {
    case 0:
      v.shapeChoice = 0;
      // Store tells a line from a rectangle by the width alone. The default record has shape 0 and
      // width 0.005; showing that width would turn the line into shape 3 when the page is stored.
      v.tickWidth = 0.0;
      break;
    case 1: v.shapeChoice = 1; break;
    case 2: v.shapeChoice = 2; break;
    default: v.shapeChoice = 0; break;  // a rectangle: the bar with its width
  }
}

// The counts are not reloaded, since they live only in tickPages. Finish replaces Next on the page
// of the last kind in use: with a kind count of 2, that is the page whose m_kind is 1.
BOOL CDialraTickPage::OnSetActive() {
  const bool last = m_kind == 3 || State().general.kindCount == m_kind + 1;
  Sheet()->SetWizardButtons(PSWIZB_BACK | (last ? PSWIZB_FINISH : PSWIZB_NEXT));
  LoadFromRecord();
  Write();
  ShowPicture(IDC_DIALRA_TICK_PICTURE, PictureId());
  return CDialraPage::OnSetActive();
}

BOOL CDialraTickPage::OnKillActive() {
  // When the base class refuses to let the page go, the record keeps its earlier values.
  if (!CDialraPage::OnKillActive()) return FALSE;
  Store();
  return TRUE;
}

int CDialraTickPage::OnWizardBack() {
  // Returning 0 takes the ordinary previous page. The first kind names its target because the
  // labels page is skipped while labels are off.
  if (m_kind != 0) return 0;
  return State().general.labelsOn ? IDD_DIALRA_LABELS : IDD_DIALRA_GENERAL;
}

BOOL CDialraTickPage::OnWizardFinish() {
  if (!Read()) return FALSE;
  Store();
  // Each count can be within its own range and the dial still too large: 10000 main spaces with
  // 9999 ticks in each is far over kDialraMaxTicks. Returning FALSE keeps the wizard open.
  if (!State().FitsLimits()) {
    AfxMessageBox(DialraText(kIdsTooManyTicks));
    return FALSE;
  }
  return TRUE;
}

// Twelve main spaces give 12 ticks on a closed path and 13 on an open one; 5 inner spaces give 4
// ticks.
void CDialraTickPage::CountFromSpaces() {
  DialraTickValues& v = Values();
  if (m_kind == 0) v.ticks = State().PathClosed() ? v.spaces : v.spaces + 1;
  else v.ticks = OneLess(v.spaces);
}

void CDialraTickPage::CountFromTicks() {
  DialraTickValues& v = Values();
  if (m_kind == 0) {
    if (State().PathClosed()) {
      v.spaces = v.ticks;
    } else {
      // An open path needs a tick at each end, so a single tick is raised to 2, with one space
      // between them. This is what happens to the default count when a block has no pattern.
      if (v.ticks == 1) v.ticks = 2;
      v.spaces = OneLess(v.ticks);
    }
  } else {
    v.spaces = v.ticks + 1;
  }
}

BOOL CDialraTickPage::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_DIALRA_SHAPE_BAR:
    case IDC_DIALRA_SHAPE_TRIANGLE:
    case IDC_DIALRA_SHAPE_NEEDLE:
      if (code == BN_CLICKED && Read()) {
        // The picture follows the chosen shape, which Read has just put into the state; the
        // alignment buttons below do not change it.
        ShowPicture(IDC_DIALRA_TICK_PICTURE, PictureId());
        Write();
      }
      return TRUE;
    case IDC_DIALRA_RISING:
    case IDC_DIALRA_CROSSING:
    case IDC_DIALRA_HANGING:
      if (code == BN_CLICKED && Read()) Write();
      return TRUE;
    default: return CDialraPage::OnCommand(id, code);
  }
}

// The field just left decides which count is kept and which is recomputed. Leaving length or width
// only reads the page and writes it back. If Read refuses, nothing is recomputed.
void CDialraTickPage::OnLeave(int id) {
  if (!Read()) return;
  if (id == IDC_DIALRA_SPACES) CountFromSpaces();
  else if (id == IDC_DIALRA_TICKS) CountFromTicks();
  Write();
}
