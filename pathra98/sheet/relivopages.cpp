// The Relivo sequence page and the Relivo step pages.
#include "sheet/relivopages.h"

#include <QtWidgets/QListWidget>

#include <algorithm>

#include "bdotool.h"
#include "kxresources.h"
#include "records/sequencerecords.h"
#include "sheet/pagerows.h"
#include "toolra.h"
#include "ui/msgbox.h"

using qv::ui::Ctl;
using qv::ui::kGroup;
using qv::ui::kNoLabel;

namespace {

constexpr int kRelivoList = 1234, kRelivoAdd = 1105, kRelivoChange = 1106, kRelivoRemove = 1016;
constexpr int kRelivoIsAllowance = 1241, kRelivoAllowance = 429, kRelivoApproach = 1244;

// Control ids are local to a dialog: 1270 is a picture here, while on the step page it is the edit
// field of a pass width percentage.
const qv::ui::ControlSpec kRelivoSequenceControls[] = {
    {1034, Ctl::Picture, nullptr},
    {kRelivoList, Ctl::ListBox, "List of tools :"},
    {kRelivoAdd, Ctl::Button, "Add...", nullptr, nullptr, 0, nullptr, "Add a step with a tool of the database"},
    {kRelivoChange, Ctl::Button, "Change...", nullptr, nullptr, 0, nullptr, "Change the tool of the selected step"},
    {kRelivoRemove, Ctl::Button, "Remove", nullptr, nullptr, 0, nullptr, "Remove the selected step"},
    {1248, Ctl::GroupBox, "Overthickness"},
    {1270, Ctl::Picture, nullptr, "Overthickness"},
    {kRelivoIsAllowance, Ctl::Check, " ", "Overthickness"},
    {kRelivoAllowance, Ctl::Edit, nullptr, "Overthickness", nullptr, kNoLabel},
    {1212, Ctl::GroupBox, "Approach"},
    {1213, Ctl::Picture, nullptr, "Approach"},
    {kRelivoApproach, Ctl::Edit, nullptr, "Approach", nullptr, kNoLabel},
    QV_ACCURACY_ROW,
};
const qv::ui::DialogTemplate kRelivoSequenceDlg{kPageRelivoSequence, "Relivo", kRelivoSequenceControls};

// The controls of the two pass groups: width label, width, percentage, depth label, depth,
// overflow check, overflow.
constexpr int kRelivoGroupIds[2][7] = {{1256, 1257, 1270, 1258, 1259, 1260, 1261},
                                       {1262, 1264, 1271, 1263, 1265, 1266, 1267}};
// First button of the mode group. The mode value is the position in the group: 0 slice, 1 track, 2
// slice and track, 3 finition. The button ids are not consecutive, so the order of the template
// rows defines the stored values.
constexpr int kRelivoModeRadio = 1253;

const qv::ui::ControlSpec kRelivoStepControls[] = {
    QV_TOOL_NAME_ROW(1009),
    {1252, Ctl::GroupBox, "Action of tool"},
    {1253, Ctl::Radio, "Slice ", "Action of tool", nullptr, kGroup},
    {1254, Ctl::Radio, "Track", "Action of tool"},
    {213, Ctl::Radio, "Slice and track", "Action of tool"},
    {214, Ctl::Radio, "Finition", "Action of tool"},
    {-1, Ctl::GroupBox, "Slice"},
    {1268, Ctl::Picture, nullptr, "Slice"},
    {1256, Ctl::Static, "Width of pass", "Slice"},
    {1257, Ctl::Edit, nullptr, "Slice", nullptr, kNoLabel},
    {1270, Ctl::Edit, nullptr, "Slice", nullptr, kNoLabel},
    {1258, Ctl::Static, "Depth of pass", "Slice"},
    {1259, Ctl::Edit, nullptr, "Slice", nullptr, kNoLabel},
    {1260, Ctl::Check, "Overflow", "Slice"},
    {1261, Ctl::Edit, nullptr, "Slice", nullptr, kNoLabel},
    {-1, Ctl::GroupBox, "Track"},
    {1269, Ctl::Picture, nullptr, "Track"},
    {1262, Ctl::Static, "Width of pass", "Track"},
    {1264, Ctl::Edit, nullptr, "Track", nullptr, kNoLabel},
    {1271, Ctl::Edit, nullptr, "Track", nullptr, kNoLabel},
    {1263, Ctl::Static, "Depth of pass", "Track"},
    {1265, Ctl::Edit, nullptr, "Track", nullptr, kNoLabel},
    {1266, Ctl::Check, "Overflow", "Track"},
    {1267, Ctl::Edit, nullptr, "Track", nullptr, kNoLabel},
};
const qv::ui::DialogTemplate kRelivoStepDlg{kPageRelivoStep, "Pass parameters", kRelivoStepControls};

// Small tool pictures by shape code, as on the sequence page.
UINT RelivoToolPicture(int shapeCode) {
  static const UINT pictures[7] = {967, 965, 139, 146, 148, 964, 1004};
  // A result of 0 means there is no picture for the shape. SetItem then leaves the icon empty.
  return shapeCode >= 0 && shapeCode < 7 ? pictures[shapeCode] : 0;
}

// The active overflows of a step: group 0 unless it only tracks, group 1 when it tracks.
double RelivoActiveOverflow(const C1OPRilvanParamPcr& s, bool& any) {
  double most = 0.0;
  // Reported separately from the value, since an overflow of 0 can be active too and still sets a
  // limit for later steps.
  any = false;
  // Group 0 counts in modes 0, 2 and 3, group 1 in modes 1 and 2, and each only while its box is
  // checked. In mode 2 with overflows of 1.0 and 2.5 both checked the result is 2.5. In mode 0 it
  // is 1.0.
  if (s.CheckOverflow[0] && s.Mode != 1) most = s.Overflow[0], any = true;
  if (s.CheckOverflow[1] && (s.Mode == 1 || s.Mode == 2)) most = any ? std::max(most, s.Overflow[1]) : s.Overflow[1],
                                                          any = true;
  return most;
}

// The constructor of the global object registers both page factories during static initialization,
// so nobody has to call a setup function. Each factory call returns a new page owned by the
// caller.
struct RelivoPagesRegistration {
  RelivoPagesRegistration() {
    RegisterPcrPage(kPageRelivoSequence, [] { return std::make_unique<CRelivoSequencePage>(); });
    RegisterPcrPage(kPageRelivoStep, [] { return std::make_unique<CRelivoStepPage>(); });
  }
} g_relivoPagesRegistration;

}  // namespace

void RelivoAutoModes(CGammeRilvanParamPcr& record) {
  // Row n - 1 holds the modes for n steps. Three steps become slice, track, finition (0, 1, 3),
  // and a single step becomes track (1). Only the first n entries of a row are read; the rest are
  // zero filling.
  static const int kModes[5][5] = {{1}, {2, 3}, {0, 1, 3}, {0, 1, 1, 3}, {0, 1, 1, 1, 3}};
  const int n = record.NbTool;
  // The table ends at five steps, while a record can hold more. Longer sequences keep the modes
  // they have.
  if (n < 1 || n > 5) return;
  for (int i = 0; i < n; ++i) record.m_steps[i].Mode = kModes[n - 1][i];
}

bool RelivoOverflowOrderValid(const CGammeRilvanParamPcr& record) {
  // Limits the loop to the array, whatever count the record carries.
  const int n = std::min(record.NbTool, CGammeRilvanParamPcr::kSteps);
  bool earlier = false;
  double most = 0.0;
  for (int p = 0; p < n; ++p) {
    const C1OPRilvanParamPcr& s = record.m_steps[p];
    // Checking starts after the first step that has an active overflow, and the limit is the
    // largest overflow so far, not the previous one. Overflows of 3, 2 and 2.5 are valid, 3
    // followed by 3.5 is not. Equal values pass.
    if (earlier) {
      if (s.CheckOverflow[0] && s.Mode != 1 && s.Overflow[0] > most) return false;
      if (s.CheckOverflow[1] && (s.Mode == 1 || s.Mode == 2) && s.Overflow[1] > most) return false;
    }
    bool any = false;
    const double own = RelivoActiveOverflow(s, any);
    // Done after the check, so a step is not measured against itself. The comma expression reads
    // the old value of earlier before setting it, which makes the first active overflow the
    // starting limit.
    if (any) most = earlier ? std::max(most, own) : own, earlier = true;
  }
  return true;
}

void SetRelivoStepPages(CPcrPropertySheet& sheet, int count) {
  // Covers all possible steps and not just count, so pages left from a longer sequence go as well.
  // The index test skips pages that are not in the sheet at the moment.
  for (int i = 0; i < CGammeRilvanParamPcr::kSteps; ++i)
    if (CPcrPage* page = sheet.FindPage(kPageRelivoStep, i); page && sheet.GetPageIndex(page) >= 0)
      sheet.RemovePage(page);
  CParamPcr* record = sheet.GetRecord();
  for (int i = 0; i < std::min(count, CGammeRilvanParamPcr::kSteps); ++i) {
    CPcrPage* page = sheet.FindPage(kPageRelivoStep, i);
    auto* step = dynamic_cast<CSequenceStepPageAccess*>(page);
    // The cast also gives null when no page was found, so one test covers both cases.
    if (!step) continue;
    BdOTool tool;
    if (record) record->GetTool(tool, i);
    // The tab title is the start of the tool name, cut to a length of 10. It is set before the
    // page is added to the sheet. An empty name makes SetStep fall back to the template's caption.
    step->SetStep(i, 0, CString(qv::Utf8Prefix(tool.GetToolName().Utf8(), 10).c_str()), CString());
    sheet.AddRecordPage(page, nullptr);
  }
}

// ---- CRelivoSequencePage

CRelivoSequencePage::CRelivoSequencePage() : CPcrAccuracyPage(kRelivoSequenceDlg) {
  WatchFields({kRelivoAllowance, kRelivoApproach, 1000});
}

// Null when there is no record or it is of another type, so each caller has to test the result.
CGammeRilvanParamPcr* CRelivoSequencePage::Sequence() const { return dynamic_cast<CGammeRilvanParamPcr*>(m_record); }

void CRelivoSequencePage::DoDataExchange(CDataExchange* pDX) {
  CPcrAccuracyPage::DoDataExchange(pDX);
  CGammeRilvanParamPcr* r = Sequence();
  if (!r) return;
  // When loading, the members are filled from the record before the exchange shows them. When
  // saving, the exchange fills the members first and the record takes them afterwards. The base
  // class call handles its own part before either.
  if (!pDX->m_bSaveAndValidate) {
    m_isAllowance = r->IsAllowance;
    m_allowance = r->Allowance;
    m_approach = r->ZApproach;
  }
  DDX_Check(pDX, kRelivoIsAllowance, m_isAllowance);
  DDX_Length(pDX, kRelivoAllowance, m_allowance);
  DDX_Length(pDX, kRelivoApproach, m_approach);
  if (pDX->m_bSaveAndValidate) {
    r->IsAllowance = m_isAllowance ? 1 : 0;
    r->Allowance = m_allowance;
    r->ZApproach = m_approach;
  }
}

BOOL CRelivoSequencePage::OnInitDialog() {
  CPcrAccuracyPage::OnInitDialog();
  if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kRelivoList))) {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(16, 16));
    // The list is passed as the context object, so the connection ends together with the list.
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this](QListWidgetItem*) {
      if (IsEditable()) ChangeStep();
    });
  }
  SetPcrButtonPicture(this, kRelivoAdd, 1000);
  SetPcrButtonPicture(this, kRelivoChange, 1002);
  SetPcrButtonPicture(this, kRelivoRemove, 1001);
  Refresh();
  FillList();
  // Depends on m_isAllowance, which the exchange loads from the record, and so comes after
  // Refresh.
  EnableControl(kRelivoAllowance, m_isAllowance == 1);
  OkRule();
  return TRUE;
}

// Writes row i, adding blank rows until it exists. The same method therefore serves for appending
// a step and for changing one.
void CRelivoSequencePage::SetItem(int i, const BdOTool& tool) {
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kRelivoList));
  if (!list || i < 0) return;
  while (list->count() <= i) list->addItem(QString());
  QListWidgetItem* item = list->item(i);
  item->setText(QString::fromStdString(tool.GetToolName().Utf8()));
  const UINT picture = RelivoToolPicture(tool.GetToolData()->Type);
  const QImage image = picture ? KxFindBitmapResource(picture) : QImage();
  item->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void CRelivoSequencePage::FillList() {
  CGammeRilvanParamPcr* r = Sequence();
  if (!r) return;
  if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kRelivoList))) list->clear();
  // Limits the rows and the step pages to what the record can hold, even if its count is larger.
  const int n = std::min(r->NbTool, CGammeRilvanParamPcr::kSteps);
  for (int i = 0; i < n; ++i) {
    BdOTool tool;
    r->GetTool(tool, i);
    SetItem(i, tool);
  }
  // The step pages are rebuilt together with the list, so that row i and step page i describe the
  // same tool.
  if (CPcrPropertySheet* sheet = GetPcrSheet()) SetRelivoStepPages(*sheet, n);
  EnableButtons();
}

// False means either that the choice was cancelled or that the tool was refused. In the second
// case the tool argument has already been changed, so callers may use it only when the result is
// true.
bool CRelivoSequencePage::PickTool(BdOTool& tool, const char* start) {
  // A relief is milled: the steps take the cutting shapes (a laser or a knife has its own kinds).
  if (!ChoosePcrTool(this, GetCurrentUnit(), start, &tool, PcrToolShapeMask(kPcrRelivoSequence))) return false;
  CPcrPropertySheet* sheet = GetPcrSheet();
  const double resolution = sheet ? sheet->GetReliefResolution() : 0.0;
  // A tool is refused when its standard pass width is below the relief resolution: with a
  // resolution of 0.5, a width of 0.3 is refused and 0.5 accepted. Without a sheet the resolution
  // counts as 0.
  if (OutilGetEpPasseStd(tool.GetToolData()) < resolution) {
    AfxMessageBox(PcrText(517, "Your tool is smaller than your Relivo resolution, choose a bigger one !").c_str(),
                  MB_OK | MB_ICONINFORMATION);
    return false;
  }
  return true;
}

void CRelivoSequencePage::AddStep() {
  CGammeRilvanParamPcr* r = Sequence();
  CPcrPropertySheet* sheet = GetPcrSheet();
  // The record holds ten steps: there is no eleventh to add.
  if (!r || r->NbTool >= CGammeRilvanParamPcr::kSteps) return;
  BdOTool tool;
  if (PickTool(tool, "")) {
    // The index of the new step is the old count, taken before SetStepTool changes the record. The
    // count is read again further down for the pages.
    const int i = r->NbTool;
    r->SetStepTool(i, tool, sheet ? sheet->GetReliefResolution() : 0.0);
    SetItem(i, tool);
    // Sets the modes of all steps anew from the new count, so modes chosen by hand on the step
    // pages are replaced while the table covers that count.
    RelivoAutoModes(*r);
    if (sheet) {
      SetRelivoStepPages(*sheet, r->NbTool);
      // Rebuilding removes and adds pages, so this page is made the active one again afterwards.
      sheet->SetActivePage(this);
    }
  }
  EnableButtons();
  OkRule();
}

void CRelivoSequencePage::ChangeStep() {
  CGammeRilvanParamPcr* r = Sequence();
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kRelivoList));
  const int i = list ? list->currentRow() : -1;
  // Without a selected row currentRow is -1, and nothing happens.
  if (!r || i < 0 || i >= r->NbTool) return;
  BdOTool tool;
  r->GetTool(tool, i);
  // The name is copied, because PickTool writes to the tool while it is still being given the
  // start name.
  const std::string start = tool.GetToolName().Utf8();
  if (PickTool(tool, start.c_str())) {
    CPcrPropertySheet* sheet = GetPcrSheet();
    r->SetStepTool(i, tool, sheet ? sheet->GetReliefResolution() : 0.0);
    // The number of steps does not change, so unlike adding and removing this leaves the modes as
    // they are.
    SetItem(i, tool);
  }
  OkRule();
}

void CRelivoSequencePage::RemoveStep() {
  CGammeRilvanParamPcr* r = Sequence();
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kRelivoList));
  const int i = list ? list->currentRow() : -1;
  if (r && i >= 0 && i < r->NbTool) {
    // takeItem hands the item over to the caller, which has to delete it.
    delete list->takeItem(i);
    r->RemoveStep(i);
    // The remaining steps get the modes for the shorter sequence. Going from four steps to three
    // gives 0, 1, 3, whichever step was removed.
    RelivoAutoModes(*r);
    if (CPcrPropertySheet* sheet = GetPcrSheet()) SetRelivoStepPages(*sheet, r->NbTool);
  }
  EnableButtons();
  OkRule();
}

// Only the Add button follows the step count. Change and Remove test the selection themselves when
// they are used.
void CRelivoSequencePage::EnableButtons() {
  CGammeRilvanParamPcr* r = Sequence();
  EnableControl(kRelivoAdd, IsEditable() && r && r->NbTool < CGammeRilvanParamPcr::kSteps);
}

// OK needs at least one step and overflows that do not grow along the sequence. The step pages
// reach this rule through StepOkRule, so it has to run after each change of tools, modes or
// overflows.
void CRelivoSequencePage::OkRule() {
  CGammeRilvanParamPcr* r = Sequence();
  if (CPcrPropertySheet* sheet = GetPcrSheet()) sheet->EnableOk(r && r->NbTool >= 1 && RelivoOverflowOrderValid(*r));
}

void CRelivoSequencePage::OnFieldLeft(int id) {
  // The accuracy takes what is typed here, without the accuracy pages' floor.
  if (id == kRelivoAllowance || id == kRelivoApproach || id == 1000) Exchange();
}

BOOL CRelivoSequencePage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return CPcrAccuracyPage::OnCommand(id, code);
  switch (id) {
    case kRelivoAdd:
      if (IsEditable()) AddStep();
      return TRUE;
    case kRelivoChange:
      if (IsEditable()) ChangeStep();
      return TRUE;
    case kRelivoRemove:
      if (IsEditable()) RemoveStep();
      return TRUE;
    case kRelivoIsAllowance:
      // The exchange comes first, so m_isAllowance holds the new state of the box when the field
      // is enabled or disabled.
      Exchange();
      EnableControl(kRelivoAllowance, m_isAllowance == 1);
      return TRUE;
    default: return CPcrAccuracyPage::OnCommand(id, code);
  }
}

// ---- CRelivoStepPage

CRelivoStepPage::CRelivoStepPage() : PcrCaptionedTemplate(kRelivoStepDlg), CPcrPage(m_ownTemplate) {
  WatchFields({1257, 1270, 1259, 1261, 1264, 1271, 1265, 1267});
}

void CRelivoStepPage::SetStep(int stepIndex, int, const CString& tabTitle, const CString&) {
  m_stepIndex = stepIndex;
  m_ownCaption = tabTitle.Utf8();
  // The caption is a bare pointer into m_ownCaption. The string must therefore be a member, and
  // the pointer has to be set again after each change, since an assignment can move the
  // characters.
  m_ownTemplate.caption = m_ownCaption.empty() ? kRelivoStepDlg.caption : m_ownCaption.c_str();
}

// The page works on a record that is a single step as well as on a sequence. In a sequence,
// m_stepIndex selects the step.
C1OPRilvanParamPcr* CRelivoStepPage::Step() const {
  if (auto* own = dynamic_cast<C1OPRilvanParamPcr*>(m_record)) return own;
  return m_record ? dynamic_cast<C1OPRilvanParamPcr*>(m_record->GetSubStruct(m_stepIndex)) : nullptr;
}

void CRelivoStepPage::DoDataExchange(CDataExchange* pDX) {
  C1OPRilvanParamPcr* s = Step();
  if (!s) return;
  if (!pDX->m_bSaveAndValidate) {
    m_mode = s->Mode;
    for (int g = 0; g < 2; ++g) {
      m_checkOverflow[g] = s->CheckOverflow[g];
      m_overflow[g] = s->Overflow[g];
      m_depth[g] = s->Prof[g];
      m_width[g] = s->Larg[g];
      m_percent[g] = s->LargPercent[g];
    }
    BdOTool tool;
    s->GetTool(tool, 0);
    m_toolName = tool.GetToolName();
    // The tool name is exchanged only when loading, so this page shows it and does not write it
    // back.
    DDX_Text(pDX, 1009, m_toolName);
  }
  DDX_Radio(pDX, kRelivoModeRadio, m_mode);
  for (int g = 0; g < 2; ++g) {
    const int* ids = kRelivoGroupIds[g];
    DDX_Length(pDX, ids[1], m_width[g]);
    DDX_Percent(pDX, ids[2], m_percent[g]);
    DDX_Length(pDX, ids[4], m_depth[g]);
    DDX_Check(pDX, ids[5], m_checkOverflow[g]);
    DDX_Length(pDX, ids[6], m_overflow[g]);
  }
  if (pDX->m_bSaveAndValidate) {
    // With no button selected the mode is -1, and the clamp stores it as 0. The record then holds
    // only modes 0 to 3.
    s->Mode = std::clamp(m_mode, 0, 3);
    for (int g = 0; g < 2; ++g) {
      s->CheckOverflow[g] = m_checkOverflow[g] ? 1 : 0;
      s->Overflow[g] = m_overflow[g];
      s->Prof[g] = m_depth[g];
      s->Larg[g] = m_width[g];
      s->LargPercent[g] = m_percent[g];
    }
  }
}

BOOL CRelivoStepPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  C1OPRilvanParamPcr* s = Step();
  BdOTool tool;
  if (s) s->GetTool(tool, 0);
  CPcrToolPage::ShowToolPicture(this, 1250, tool);
  Refresh();
  // Reads m_mode and the overflow boxes from the members, so it has to follow Refresh.
  EnableByMode();
  if (!IsEditable()) MakeReadOnly(GetWidget(), false);
  return TRUE;
}

BOOL CRelivoStepPage::OnSetActive() {
  StepOkRule();
  if (C1OPRilvanParamPcr* s = Step(); s && IsEditable()) {
    BdOTool tool;
    s->GetTool(tool, 0);
    const double standard = OutilGetEpPasseStd(tool.GetToolData());
    // The stored fraction is the reference and the width follows from it, so a tool changed in the
    // meantime gives a matching width. At a fraction of 0.5, a standard width of 2.0 gives 1.0.
    // Refresh below then shows the result.
    for (int g = 0; g < 2; ++g) s->Larg[g] = standard * s->LargPercent[g];
  }
  Refresh();
  EnableByMode();
  return CPcrPage::OnSetActive();
}

void CRelivoStepPage::EnableByMode() {
  // On a page that is not editable, OnInitDialog has made the controls read-only, and enabling
  // them by mode here would undo that.
  if (!IsEditable()) return;
  const int m = m_mode;
  ShowPcrPicture(this, 1268, LoadPcrPicture(this, m == 3 ? 164 : 167));
  ShowControl(1268, m != 1);
  EnableControl(1268, m != 1);
  ShowPcrPicture(this, 1269, LoadPcrPicture(this, 165));
  ShowControl(1269, m == 1 || m == 2);
  EnableControl(1269, m == 1 || m == 2);
  // a is true when the slice group applies (modes 0, 2 and 3), b when the track group applies
  // (modes 1 and 2). Mode 2 enables both.
  const bool a = m != 1, b = m == 1 || m == 2;
  for (int id : {1256, 1257, 1270, 1260}) EnableControl(id, a);
  // In mode 3 the slice group keeps its width and overflow, but the depth of pass cannot be
  // entered.
  for (int id : {1258, 1259}) EnableControl(id, a && m != 3);
  // The overflow value can be typed only while its box is checked and its group applies to the
  // mode.
  EnableControl(1261, m_checkOverflow[0] && a);
  for (int id : {1262, 1264, 1271, 1263, 1265, 1266}) EnableControl(id, b);
  EnableControl(1267, m_checkOverflow[1] == 1 && b);
}

// Keeps the width at or above the relief resolution, then derives the fraction from it. With a
// resolution of 0.1 and a standard width of 2.0, a width of 0.05 is raised to 0.1 and the fraction
// becomes 0.05.
void CRelivoStepPage::WidthRule(int g) {
  C1OPRilvanParamPcr* s = Step();
  if (!s) return;
  BdOTool tool;
  s->GetTool(tool, 0);
  const double standard = OutilGetEpPasseStd(tool.GetToolData());
  CPcrPropertySheet* sheet = GetPcrSheet();
  const double resolution = sheet ? sheet->GetReliefResolution() : 0.0;
  if (s->Larg[g] < resolution) {
    AfxMessageBox(PcrText(518, "Width of sweeping is smaller than your Relivo resolution !").c_str(), MB_OK);
    s->Larg[g] = resolution;
  }
  // A tool without a standard pass width keeps the fraction it had.
  if (standard > 0) s->LargPercent[g] = s->Larg[g] / standard;
}

void CRelivoStepPage::StepOkRule() {
  CPcrPropertySheet* sheet = GetPcrSheet();
  if (!sheet) return;
  auto* sequence = dynamic_cast<CRelivoSequencePage*>(sheet->FindPage(kPageRelivoSequence));
  auto* record = dynamic_cast<CGammeRilvanParamPcr*>(sheet->GetRecord());
  // The rule itself lives on the sequence page. While that page has no window it is left alone,
  // and its OnInitDialog applies the rule later.
  if (sequence && sequence->GetWidget() && record) sequence->OkRule();
}

void CRelivoStepPage::OnFieldLeft(int id) {
  C1OPRilvanParamPcr* s = Step();
  // Exchange puts the typed values into the record, and the corrections below work on the record.
  // If it fails, nothing is corrected.
  if (!s || !Exchange()) return;
  for (int g = 0; g < 2; ++g) {
    const int* ids = kRelivoGroupIds[g];
    if (id == ids[4]) {
      // Written as a negated comparison so that it catches NaN as well as negative depths. A depth
      // of exactly 0 is kept.
      if (!(s->Prof[g] >= 0.0)) s->Prof[g] = 0.001;
    } else if (id == ids[1]) {
      WidthRule(g);
    } else if (id == ids[2]) {
      BdOTool tool;
      s->GetTool(tool, 0);
      // A typed percentage sets the width: a fraction of 0.25 with a standard width of 4 gives
      // 1.0. WidthRule then checks that width and may change both values, so it has to run second.
      s->Larg[g] = OutilGetEpPasseStd(tool.GetToolData()) * s->LargPercent[g];
      Refresh();
      WidthRule(g);
    } else if (id == ids[6]) {
      if (s->CheckOverflow[g]) {
        BdOTool tool;
        s->GetTool(tool, 0);
        // The overflow is kept between 0 and the tool's radius: with a diameter of 6, an entry of
        // 5 becomes 3. An unchecked overflow keeps its value.
        s->Overflow[g] = std::clamp(s->Overflow[g], 0.0, tool.GetToolData()->Diametre / 2.0);
      }
      StepOkRule();
    }
  }
  // Shows the corrected values, which otherwise would be only in the record while the fields kept
  // the typed ones.
  Refresh();
}

BOOL CRelivoStepPage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return CPcrPage::OnCommand(id, code);
  if (id == 1253 || id == 1254 || id == 213 || id == 214) {
    // The exchange has to come first: EnableByMode reads the members and StepOkRule the record.
    // The mode decides which overflows count, so a click here can enable or disable OK.
    Exchange();
    EnableByMode();
    StepOkRule();
    return TRUE;
  }
  // Checking or clearing an overflow affects both its edit field and the order rule across the
  // steps, so the same three calls are needed.
  if (id == 1260 || id == 1266) {
    Exchange();
    EnableByMode();
    StepOkRule();
    return TRUE;
  }
  return CPcrPage::OnCommand(id, code);
}
