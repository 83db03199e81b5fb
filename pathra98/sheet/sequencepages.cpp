// The sequence page and the sequence step pages.
#include "sheet/sequencepages.h"

#include <QtWidgets/QListWidget>

#include <algorithm>
#include <cmath>

#include "bdotool.h"
#include "kxresources.h"
#include "records/pcrkinds.h"
#include "records/sequencerecords.h"
#include "sheet/pagefields.h"
#include "sheet/pagerows.h"
#include "toolra.h"

using qv::ui::Ctl;
using qv::ui::kGroup;
using qv::ui::kNoLabel;
using qv::ui::kReadOnly;

namespace {

constexpr int kList = 1234, kChooseStep = 1106;
// The order is that of the steps (roughing, semi-roughing, finishing), although the numbers do not
// ascend; the index is the same as in m_stepHasTool.
constexpr UINT kStepNameIds[3] = {366, 364, 365};

const qv::ui::ControlSpec kSequence[] = {
    {1034, Ctl::Picture, nullptr},
    {kList, Ctl::ListBox, "List of tools :"},
    {kChooseStep, Ctl::Button, "Choose...", nullptr, nullptr, 0, nullptr, "Choose the tool of the selected step"},
    {1109, Ctl::Static, "Allowance on roughing"},
    {1107, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1110, Ctl::Static, "Allowance on finishing"},
    {1108, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1247, Ctl::Check, "Automatic stepover"},
    {-1, Ctl::GroupBox, "Roughing"},
    {1131, Ctl::Radio, "Contouring", "Roughing", nullptr, kGroup},
    {1134, Ctl::Radio, "Sweeping", "Roughing"},
    {1116, Ctl::Edit, "Angle:", "Roughing", nullptr, kGroup},
    {-1, Ctl::GroupBox, "Semi - roughing"},
    {1138, Ctl::Radio, "Contouring", "Semi - roughing", nullptr, kGroup},
    {1139, Ctl::Radio, "Sweeping", "Semi - roughing"},
    {1136, Ctl::Edit, "Angle:", "Semi - roughing", nullptr, kGroup},
    QV_ACCURACY_ROW,
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kSequenceDlg{kPageSequence, "Sequence", kSequence};

const qv::ui::ControlSpec kStep[] = {
    {1104, Ctl::Static, "Semi - roughing"},
    QV_TOOL_NAME_ROW(1009),
    {-1, Ctl::GroupBox, "Pass"},
    {1019, Ctl::Picture, nullptr, "Pass"},
    {1017, Ctl::Edit, "Surface height:", "Pass", nullptr, 0},
    {1018, Ctl::Edit, "Depth per pass:", "Pass", nullptr, 0},
    {1164, Ctl::Static, "Number of steps", "Pass"},
    {427, Ctl::Edit, nullptr, "Pass", nullptr, kNoLabel},
    {430, Ctl::Edit, "Total depth:", "Pass", nullptr, 0},
    {-1, Ctl::GroupBox, "Stepover"},
    {1020, Ctl::Picture, nullptr, "Stepover"},
    {1002, Ctl::Edit, "Stepover width:", "Stepover", nullptr, 0},
    {1004, Ctl::Edit, "Stepover %:", "Stepover", nullptr, 0},
    {1005, Ctl::Check, "Skip external"},
};
const qv::ui::DialogTemplate kStepDlg{kPageSequenceStep, "Pass parameters", kStep};

// Small tool pictures by shape code (0 to 6); 7 and beyond show none.
UINT SmallToolPicture(int shapeCode) {
  // The 0 returned for a code outside the table is what SetItem takes as "no picture", so such a
  // tool still gets its row, with text only.
  static const UINT pictures[7] = {967, 965, 139, 146, 148, 964, 1004};
  return shapeCode >= 0 && shapeCode < 7 ? pictures[shapeCode] : 0;
}

bool Clicked(UINT code) { return code == BN_CLICKED; }

// The static object below registers both page factories while the program's static objects are
// built, so the pages can be made by number without any further call.
struct Registration {
  Registration() {
    RegisterPcrPage(kPageSequence, [] { return std::make_unique<CSequencePage>(); });
    RegisterPcrPage(kPageSequenceStep, [] { return std::make_unique<CSequenceStepPage>(); });
  }
} g_registration;

}  // namespace

// ---- CSequencePage

CSequencePage::CSequencePage() : CPcrAccuracyPage(kSequenceDlg) { WatchFields({1107, 1108, 1116, 1136, 1000}); }

// The base page exchanges its accuracy row, then the table ties each remaining control to a page
// member and a record member for both directions. A record of another kind leaves these fields
// alone.
void CSequencePage::DoDataExchange(CDataExchange* pDX) {
  CPcrAccuracyPage::DoDataExchange(pDX);
  using P = CSequencePage;
  using R = CGammeParamPcr;
  using F = PcrFields<P, R>;
  static constexpr F::Row kFields[] = {
      F::Edit(1107, &P::m_overlapRough, &R::OverlapRough),
      F::Edit(1108, &P::m_overlapFinish, &R::OverlapFinish),
      F::Check(1247, &P::m_calculAuto, &R::CalculAuto),
      F::Radio(1131, &P::m_roughMode, &R::RoughContour),
      F::Edit(1116, &P::m_angleRough, &R::AngleRough),
      F::Radio(1138, &P::m_semiRoughMode, &R::SemiRoughContour),
      F::Edit(1136, &P::m_angleSemiRough, &R::AngleSemiRough),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

BOOL CSequencePage::OnInitDialog() {
  CPcrAccuracyPage::OnInitDialog();
  if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kList))) {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(16, 16));
    // The list is also the connection's context object, so the connection ends with it. The first
    // press of the double click has already made the item current, and ChooseStepTool without an
    // argument works on the current row.
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this](QListWidgetItem*) {
      if (IsEditable()) ChooseStepTool();
    });
  }
  SetPcrButtonPicture(this, kChooseStep, 1002);
  // Refresh comes before the enabling calls because they test m_roughMode, m_semiRoughMode and
  // m_calculAuto, which hold only their initial values until the record has been read.
  Refresh();
  FillList();
  EnableControl(1116, m_roughMode != 0);
  EnableControl(1136, m_semiRoughMode != 0);
  CPcrPropertySheet* sheet = GetPcrSheet();
  ShowControl(1186, sheet && sheet->IsGroupRespectAvailable());
  EnableAllowances();
  return TRUE;
}

// Writes one row, "step name : tool name" with the tool's picture, or the bare step name when
// `tool` is null. Steps outside 0 to 2 are ignored.
void CSequencePage::SetItem(int step, const BdOTool* tool) {
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kList));
  if (!list || step < 0 || step > 2) return;
  std::string text = PcrText(kStepNameIds[step], step == 0 ? "Roughing" : step == 1 ? "Semi-roughing" : "Finishing");
  UINT picture = 0;
  if (tool) {
    text += " : " + tool->GetToolName().Utf8();
    picture = SmallToolPicture(tool->GetToolData()->Type);
  }
  QListWidgetItem* item = list->item(step);
  // Rows are added up to the wanted one: for step 2 on an empty list, three blank rows appear and
  // the last is filled. FillList goes in step order, so it adds one row at a time.
  if (!item) {
    while (list->count() <= step) list->addItem(QString());
    item = list->item(step);
  }
  item->setText(QString::fromStdString(text));
  // An empty icon is set on purpose when there is no picture; otherwise the row would keep the
  // picture of the tool it showed before.
  const QImage image = picture ? KxFindBitmapResource(picture) : QImage();
  item->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void CSequencePage::FillList() {
  auto* r = dynamic_cast<CGammeParamPcr*>(m_record);
  if (!r) return;
  if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kList))) list->clear();
  // The steps count as having tools all together or not at all: a record with two steps gives
  // three bare names, three flags at 0 and a disabled OK button.
  const bool all = r->GetNumberOfSubStruct() >= 3;
  for (int i = 0; i < 3; ++i) {
    BdOTool tool;
    r->GetTool(tool, i);
    m_stepHasTool[i] = all ? 1 : 0;
    SetItem(i, all ? &tool : nullptr);
  }
  if (CPcrPropertySheet* sheet = GetPcrSheet()) sheet->AddSequenceStepPages(m_stepHasTool, 3, kStepNameIds);
  EnableOkForTools();
}

// Each way out passes through EnableOkForTools, so the OK button follows the flags even after a
// cancelled choice. With no argument and no current row the index is -1 and nothing is chosen.
void CSequencePage::ChooseStepTool(int step) {
  auto* r = dynamic_cast<CGammeParamPcr*>(m_record);
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kList));
  const int i = step >= 0 ? step : list ? list->currentRow() : -1;
  if (!r || i < 0 || i > 2) {
    EnableOkForTools();
    return;
  }
  BdOTool tool;
  // A step without a tool opens the database with an empty start name, rather than with whatever
  // tool the record may hold for it.
  if (m_stepHasTool[i]) r->GetTool(tool, i);
  const std::string start = m_stepHasTool[i] ? tool.GetToolName().Utf8() : std::string();
  // The finishing step follows the walls with the tool's flank: it offers the cones only.
  const int mask = i == 2 ? PcrToolShapeMask(kPcrStepFinishing) : 255;
  if (!ChoosePcrTool(this, GetCurrentUnit(), start.c_str(), &tool, mask)) {
    EnableOkForTools();
    return;
  }
  r->SetTool(i, tool);
  SetItem(i, &tool);
  m_stepHasTool[i] = 1;
  // NbTool is 3 or 0, with nothing between: after tools for roughing and semi-roughing only it
  // stays 0, and the finishing tool brings it to 3.
  r->NbTool = m_stepHasTool[0] && m_stepHasTool[1] && m_stepHasTool[2] ? 3 : 0;
  CPcrPropertySheet* sheet = GetPcrSheet();
  // The step pages are brought up to date before FindPage, because the first tool chosen for a
  // step is also what gives that step its page.
  if (sheet) sheet->AddSequenceStepPages(m_stepHasTool, 3, kStepNameIds);
  if (auto* page = dynamic_cast<CSequenceStepPage*>(sheet ? sheet->FindPage(kPageSequenceStep, i) : nullptr))
    page->ReceiveTool(tool);
  EnableOkForTools();
}

// The labels are greyed along with their fields. This reads the member, not the box, so an
// exchange must come first.
void CSequencePage::EnableAllowances() {
  for (int id : {1109, 1107, 1110, 1108}) EnableControl(id, m_calculAuto == 0);
}

void CSequencePage::EnableOkForTools() {
  if (CPcrPropertySheet* sheet = GetPcrSheet())
    sheet->EnableOk(m_stepHasTool[0] && m_stepHasTool[1] && m_stepHasTool[2]);
}

// The page's own four fields are only stored, having no linked values to recompute; other watched
// fields, such as the accuracy, go to the base page.
void CSequencePage::OnFieldLeft(int id) {
  if (id == 1107 || id == 1108 || id == 1116 || id == 1136)
    Exchange();
  else
    CPcrAccuracyPage::OnFieldLeft(id);
}

BOOL CSequencePage::OnCommand(UINT id, UINT code) {
  if (!Clicked(code)) return CPcrAccuracyPage::OnCommand(id, code);
  switch (id) {
    case kChooseStep:
      if (IsEditable()) ChooseStepTool();
      return TRUE;
    case 1247:
      Exchange();
      EnableAllowances();
      return TRUE;
    // Both buttons of the pair share one index, 0 for contouring and 1 for sweeping. The exchange
    // updates it first, then the angle is opened for sweeping alone.
    case 1131: case 1134:
      Exchange();
      EnableControl(1116, m_roughMode == 1);
      return TRUE;
    case 1138: case 1139:
      Exchange();
      EnableControl(1136, m_semiRoughMode == 1);
      return TRUE;
    default: return CPcrAccuracyPage::OnCommand(id, code);
  }
}

// ---- CSequenceStepPage

CSequenceStepPage::CSequenceStepPage() : PcrCaptionedTemplate(kStepDlg), CPcrPage(m_ownTemplate) {
  // The "Skip external" box is not watched here, since OnCommand stores it at the click.
  WatchFields({430, 1018, 427, 1017, 1002, 1004});
}

void CSequenceStepPage::SetStep(int stepIndex, int controlMask, const CString& tabTitle, const CString& stepName) {
  m_stepIndex = stepIndex;
  m_mask = controlMask;
  m_stepName = stepName;
  // The template's caption points into m_ownCaption, so the string is assigned first and the
  // pointer taken afterwards; changing the string later without resetting the caption would leave
  // a stale pointer. An empty title falls back to "Pass parameters".
  m_ownCaption = tabTitle.Utf8();
  m_ownTemplate.caption = m_ownCaption.empty() ? kStepDlg.caption : m_ownCaption.c_str();
}

// Looked up anew at each call rather than kept, so the callers test for null before they touch the
// step.
C1OPSParamPcr* CSequenceStepPage::Step() const {
  return m_record ? dynamic_cast<C1OPSParamPcr*>(m_record->GetSubStruct(m_stepIndex)) : nullptr;
}

void CSequenceStepPage::DoDataExchange(CDataExchange* pDX) {
  using P = CSequenceStepPage;
  using F = PcrFields<P, CPcrPasses>;
  static constexpr F::Row kFields[] = {
      F::Edit(430, &P::m_depth, &CPcrPasses::HauteurTotale),
      F::Edit(1018, &P::m_passDepth, &CPcrPasses::HauteurPasse),
      F::Edit(427, &P::m_passes, &CPcrPasses::NbPasse),
      F::Edit(1017, &P::m_surface, &CPcrPasses::ZSurf),
      F::Edit(1002, &P::m_width, &CPcrPasses::LargeurPasse),
      F::Edit(1004, &P::m_percent, &CPcrPasses::Pourcent),
      F::Check(1005, &P::m_skipExternal, &CPcrPasses::SkipExternal),
  };
  C1OPSParamPcr* s = Step();
  if (!s) return;
  // The tool name travels only toward the screen; the other fields go both ways.
  if (!pDX->m_bSaveAndValidate) {
    BdOTool tool;
    s->GetTool(tool, 0);
    m_toolName = tool.GetToolName();
    DDX_Text(pDX, 1009, m_toolName);
  }
  F::Exchange(pDX, *this, s->GetPasses(), kFields);
}

BOOL CSequenceStepPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  if (!IsEditable()) MakeReadOnly(GetWidget(), false);
  // OnSetActive fills the page here too. It skips its enabling calls when the sheet is not
  // editable, so the read-only state set above stays.
  OnSetActive();
  return TRUE;
}

BOOL CSequenceStepPage::OnSetActive() {
  SetDlgItemText(1104, m_stepName);
  C1OPSParamPcr* s = Step();
  BdOTool tool;
  if (s) s->GetTool(tool, 0);
  // Mask bits: 1 surface height, 2 depths and pass count, 8 stepover, 32 skip external. With 10 (2
  // + 8) the depths and the stepover are open, and picture 1019 is enabled since 10 & 3 is not 0.
  if (IsEditable()) {
    EnableControl(1017, (m_mask & 1) != 0);
    for (int id : {1018, 1164, 427, 430}) EnableControl(id, (m_mask & 2) != 0);
    EnableControl(1019, (m_mask & 3) != 0);
    for (int id : {1020, 1002, 1004}) EnableControl(id, (m_mask & 8) != 0);
    EnableControl(1005, (m_mask & 32) != 0);
    if (s) {
      CPcrPasses& p = s->GetPasses();
      // Total depth and pass count lead, the pass depth follows: 12 mm in 4 passes gives 3 mm. The
      // count is raised to 1 first because it is the divisor.
      if (p.NbPasse < 1) p.NbPasse = 1;
      p.HauteurPasse = p.HauteurTotale / p.NbPasse;
      // Pourcent is used as a factor: a standard width of 10 mm at 0.5 gives 5 mm. Recomputing
      // here picks up a tool changed since the page was last shown.
      p.LargeurPasse = OutilGetEpPasseStd(tool.GetToolData()) * p.Pourcent;
    }
  }
  CPcrToolPage::ShowToolPicture(this, 1250, tool);
  Refresh();
  return TRUE;
}

// Nothing is redrawn here; OnSetActive refreshes the fields when the page is next shown.
void CSequenceStepPage::ReceiveTool(const BdOTool& tool) {
  C1OPSParamPcr* s = Step();
  if (!s) return;
  s->SetTool(0, tool);
  CPcrPasses& p = s->GetPasses();
  p.LargeurPasse = OutilGetEpPasseStd(tool.GetToolData()) * p.Pourcent;
  StepDepthRule(false);
}

void CSequenceStepPage::StepDepthRule(bool typed) {
  C1OPSParamPcr* s = Step();
  if (!s) return;
  CPcrPropertySheet* sheet = GetPcrSheet();
  if (typed && sheet) sheet->SetDepthTyped();
  // Without a sheet there is no record of earlier typing, so the message is allowed.
  const bool told = typed || !sheet || sheet->IsDepthTyped();
  BdOTool tool;
  s->GetTool(tool, 0);
  if (!tool.IsToolActive()) return;
  // The rule stands left of && because it must run, and may change the depth, even when no message
  // is due; with `told` first, a silent adjustment would be skipped.
  if (ApplyPcrDepthRule(s->GetPasses(), *tool.GetToolData(), true).depthChanged && told)
    ShowDepthMessageFor(*tool.GetToolData());
}

// Each case reads the old value before Exchange overwrites it in the record, then hands it to the
// field rule. A refused exchange ends the case with no rule applied.
void CSequenceStepPage::OnFieldLeft(int id) {
  C1OPSParamPcr* s = Step();
  if (!s) return;
  CPcrPasses& p = s->GetPasses();
  BdOTool tool;
  s->GetTool(tool, 0);
  const double widthStd = OutilGetEpPasseStd(tool.GetToolData());
  const auto rule = [&](PcrPassField field, double kept) {
    ApplyPcrPassFieldRule(p, field, kept, widthStd);
    // Stepover width and percentage do not affect the depth, so they skip the depth rule. The
    // other fields count as a depth typed by the user, the pass count included.
    if (field != PcrPassField::Width && field != PcrPassField::Percent) StepDepthRule();
    Refresh();
  };
  switch (id) {
    case 430: {
      const double kept = p.HauteurTotale;
      if (Exchange()) rule(PcrPassField::TotalDepth, kept);
      break;
    }
    case 1018: {
      const double kept = p.HauteurPasse;
      if (Exchange()) rule(PcrPassField::PassDepth, kept);
      break;
    }
    case 427: {
      const int kept = p.NbPasse;
      if (Exchange()) rule(PcrPassField::Passes, kept);
      break;
    }
    case 1002: {
      const double kept = p.LargeurPasse;
      if (Exchange()) rule(PcrPassField::Width, kept);
      break;
    }
    case 1004: {
      const double kept = p.Pourcent;
      if (Exchange()) rule(PcrPassField::Percent, kept);
      break;
    }
    // The surface height has no linked field, so storing it is enough.
    case 1017: Exchange(); break;
    default: break;
  }
}

BOOL CSequenceStepPage::OnCommand(UINT id, UINT code) {
  if (id == 1005 && Clicked(code)) {
    Exchange();
    return TRUE;
  }
  return CPcrPage::OnCommand(id, code);
}
