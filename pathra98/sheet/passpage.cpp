// The pass-parameter page.
#include "sheet/passpage.h"

#include <QtWidgets/QLabel>

#include <cmath>

#include "bdotool.h"
#include "kxresources.h"
#include "records/oneoprecords.h"
#include "sheet/pagefields.h"
#include "toolra.h"

using qv::ui::Ctl;
using qv::ui::kGroup;
using qv::ui::kMultiLine;
using qv::ui::kNoLabel;

namespace {

// Shows and edits the pass depths, stepover, contour limit and 2D mode of a one-operation record.
// The mask set by the sheet and the record's tool decide which groups of controls appear, settled
// anew at each activation. A field the user leaves is exchanged into the record, then most fields
// pass through a rule that recomputes the values depending on them, and depths also through the
// tool's limits, before the result is shown again. The record holds the working values; the page's
// members only carry them to and from the controls.
const qv::ui::ControlSpec kPass[] = {
    {1007, Ctl::GroupBox, "Pass"},
    {1019, Ctl::Picture, nullptr, "Pass"},
    {1017, Ctl::Edit, "Surface height:", "Pass", nullptr, 0},
    {1018, Ctl::Edit, "Depth per pass:", "Pass", nullptr, 0},
    {1164, Ctl::Static, "Number of steps", "Pass"},
    {427, Ctl::Edit, nullptr, "Pass", nullptr, kNoLabel},
    {430, Ctl::Edit, "Total depth:", "Pass", nullptr, 0},
    {1122, Ctl::Radio, "2D on surface", "Pass", nullptr, kGroup | kMultiLine},
    {1044, Ctl::Radio, "2D on bottom", "Pass"},
    {1124, Ctl::Radio, "2D at Z", "Pass"},
    {431, Ctl::Edit, "Z:", "Pass", nullptr, kGroup},
    {1121, Ctl::Static, "Allowance"},
    {429, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1008, Ctl::GroupBox, "Stepover"},
    {1020, Ctl::Picture, nullptr, "Stepover"},
    {1002, Ctl::Edit, "Stepover width:", "Stepover", nullptr, 0},
    {1004, Ctl::Edit, "Stepover %:", "Stepover", nullptr, 0},
    {1021, Ctl::Picture, nullptr, "Stepover"},
    {1210, Ctl::Check, "Limited number of steps", "Stepover"},
    {428, Ctl::Edit, "Most contours:", "Stepover", nullptr, 0},
    {1005, Ctl::Check, "Skip external"},
};
const qv::ui::DialogTemplate kPassDlg{kPagePass, "Pass parameters", kPass};

// The object below runs this during static initialisation, so the sheet can make the page from its
// dialog number without knowing the class.
struct Registration {
  Registration() {
    RegisterPcrPage(kPagePass, [] { return std::make_unique<CPassPage>(); });
  }
} g_registration;

void SetPicture(CDialog* page, int id, UINT bitmap) {
  auto* label = qobject_cast<QLabel*>(page->GetDlgItemWidget(id));
  if (!label) return;
  const QImage image = KxFindBitmapResource(bitmap);
  if (!image.isNull()) label->setPixmap(QPixmap::fromImage(KxDialog::AdjustBmp(page, image, 0, 0)));
}

// The record's tool data (its standard pass width and depth limits).
BdOTool ToolOf(CParamPcr* record) {
  // With no record the tool stays default-constructed, so callers need no null test of their own
  // on the record.
  BdOTool tool;
  if (record) record->GetTool(tool, 0);
  return tool;
}

}  // namespace

// OnFieldLeft has a case for each number listed here. A new edit that needs checking must be added
// in both places, or its rule does not run when the user leaves it.
CPassPage::CPassPage() : CPcrPage(kPassDlg) { WatchFields({430, 1018, 427, 1002, 1004, 428, 429, 1017, 431}); }

// A group needs both its mask bit and an active tool in the record: without a tool all the
// maskable groups stay hidden, whatever the sheet asked for.
bool CPassPage::GroupShown(int bit) const {
  return (m_mask & bit) != 0 && ToolOf(m_record).IsToolActive();
}

void CPassPage::DoDataExchange(CDataExchange* pDX) {
  using P = CPassPage;
  using R = CPcrPasses;
  using F = PcrFields<P, R>;
  // The total depth and the number of passes are the page's only with depth adjustment.
  constexpr auto adjusted = [](const P& page) { return page.IsDepthAdjusted(); };
  // While the condition is false, edits 427 and 430 are neither filled nor read, and the exchange
  // leaves NbPasse and HauteurTotale in the record as they are.
  static constexpr F::Row kFields[] = {
      F::Edit(1017, &P::m_surface, &R::ZSurf),
      F::Edit(1018, &P::m_passDepth, &R::HauteurPasse),
      F::Edit(427, &P::m_passes, &R::NbPasse).OnlyWhen(adjusted),
      F::Edit(430, &P::m_depth, &R::HauteurTotale).OnlyWhen(adjusted),
      F::Edit(429, &P::m_allowance, &R::Surep),
      F::Edit(1002, &P::m_width, &R::LargeurPasse),
      F::Edit(1004, &P::m_percent, &R::Pourcent),
      F::Check(1210, &P::m_limit, &R::Limit_NbMaxCtr),
      F::Edit(428, &P::m_maxContours, &R::NbMaxCtr),
      F::Check(1005, &P::m_skipExternal, &R::SkipExternal),
      F::Radio(1122, &P::m_respectMode, &R::ModeRespect),
      F::Edit(431, &P::m_zRespect, &R::CoteZRespect),
  };
  CPcrPasses* r = RecordPasses(m_record);
  if (!r) return;
  F::Exchange(pDX, *this, *r, kFields);
  if (pDX->m_bSaveAndValidate) {
    if (r->CoteZRespect < 0) r->CoteZRespect = 0;
    if (r->CoteZRespect > r->HauteurPasse) r->CoteZRespect = r->HauteurPasse;
  }
}

// The mode is the index of the radio button in its group: 0 for 1122, 1 for 1044, 2 for 1124. Only
// the last uses a typed Z; a value outside 0 to 2 leaves the edit as it was.
void CPassPage::EnableZRespect() {
  if (m_respectMode == 2)
    EnableControl(431, true);
  else if (m_respectMode == 0 || m_respectMode == 1)
    EnableControl(431, false);
}

// Visibility is worked out here and not once at creation, because the sheet can change the mask
// and another page the tool while this page is behind.
BOOL CPassPage::OnSetActive() {
  const bool surface = GroupShown(kSurface), depths = GroupShown(kDepths);
  for (int id : {1007, 1017}) ShowControl(id, surface);
  for (int id : {1018, 427, 1164, 430}) ShowControl(id, depths);
  ShowControl(1019, surface || depths);
  for (int id : {1121, 429}) ShowControl(id, GroupShown(kAllowance));
  for (int id : {1008, 1020, 1002, 1004}) ShowControl(id, GroupShown(kStepover));
  for (int id : {1021, 1210, 428}) ShowControl(id, GroupShown(kContourLimit));
  ShowControl(1005, GroupShown(kSkipExternal));
  for (int id : {1122, 1044, 1124, 431}) ShowControl(id, GroupShown(kMode2D));
  CPcrPasses* r = RecordPasses(m_record);
  // Taken straight from the record because EnableZRespect reads the member before Refresh runs.
  if (r) m_respectMode = r->ModeRespect;
  EnableZRespect();
  // Brings the depth per pass back in line with a total or a count changed elsewhere: a total of 6
  // in 3 passes gives 2. The test on NbPasse keeps a zero count out of the division.
  if (r && IsDepthAdjusted() && r->NbPasse > 0) r->HauteurPasse = r->HauteurTotale / r->NbPasse;
  if (r) m_limit = r->Limit_NbMaxCtr;
  EnableControl(428, GroupShown(kContourLimit) && m_limit == 1);
  Refresh();
  return TRUE;
}

BOOL CPassPage::OnInitDialog() {
  // The pictures are chosen once, here, so the mask and the laser flag must be set before the
  // dialog is created.
  if (m_laserPictures) {
    SetPicture(this, 1019, (m_mask & kDepths) ? 1082 : 1092);
    SetPicture(this, 1020, 1089);
    SetPicture(this, 1021, 1091);
  } else if (!(m_mask & kDepths)) {
    SetPicture(this, 1019, 1093);
  } else {
    SetPicture(this, 1019, 1040);
    SetPicture(this, 1020, 442);
    SetPicture(this, 1021, 173);
  }
  CPcrPage::OnInitDialog();
  if (!IsEditable()) MakeReadOnly(GetWidget(), false);
  // Called directly so that the groups are already right when the dialog has just been built.
  OnSetActive();
  return TRUE;
}

void CPassPage::PassPageDepthRule() {
  CPcrPasses* r = RecordPasses(m_record);
  if (!r) return;
  const BdOTool tool = ToolOf(m_record);
  // With depth adjustment more passes are no news: only a total the tool cannot reach is told
  // of. Without it the pass depth the user typed is all this page changes, and it tells.
  const bool adjust = IsDepthAdjusted();
  // Recorded even if no limit is broken now, so that a tool chosen later with a shorter reach may
  // tell the user about it.
  if (CPcrPropertySheet* sheet = GetPcrSheet()) sheet->SetDepthTyped();
  const PcrDepthRuleResult result = ApplyPcrDepthRule(*r, *tool.GetToolData(), adjust);
  if (result.depthChanged || (!adjust && result.passCut)) ShowDepthMessageFor(*tool.GetToolData());
}

void CPassPage::OnFieldLeft(int id) {
  CPcrPasses* r = RecordPasses(m_record);
  if (!r || !IsEditable()) return;
  const double widthStd = OutilGetEpPasseStd(ToolOf(m_record).GetToolData());
  // Runs after a successful exchange, with the value the record held before it. Width and
  // percentage have no part in the depths, so the depth rule is left out for them.
  const auto rule = [&](PcrPassField field, double kept) {
    ApplyPcrPassFieldRule(*r, field, kept, widthStd);
    if (field != PcrPassField::Width && field != PcrPassField::Percent) PassPageDepthRule();
    Refresh();
  };
  switch (id) {
    case 430: {
      // Read before Exchange, which overwrites the record with what was typed; the rule falls back
      // on it when the new value is unusable. The other cases do the same.
      const double kept = r->HauteurTotale;
      if (Exchange()) rule(PcrPassField::TotalDepth, kept);
      break;
    }
    case 1018: {
      const double kept = r->HauteurPasse;
      if (!Exchange()) return;
      if (IsDepthAdjusted()) {
        rule(PcrPassField::PassDepth, kept);
        break;
      }
      // Written as a negated comparison so that a value that is not a number fails too. The second
      // test covers a previous value that was itself unusable.
      if (!(r->HauteurPasse >= 0)) r->HauteurPasse = kept;
      if (!(r->HauteurPasse >= 0)) r->HauteurPasse = 0.001;
      PassPageDepthRule();
      Refresh();
      break;
    }
    case 427: {
      const int kept = r->NbPasse;
      if (Exchange()) rule(PcrPassField::Passes, kept);
      break;
    }
    case 1002: {
      const double kept = r->LargeurPasse;
      if (Exchange()) rule(PcrPassField::Width, kept);
      break;
    }
    case 1004: {
      const double kept = r->Pourcent;
      if (Exchange()) rule(PcrPassField::Percent, kept);
      break;
    }
    case 428: {
      const int kept = r->NbMaxCtr;
      if (!Exchange()) return;
      // Zero or less is refused while typing; the limit is lifted with check box 1210, which sets
      // the count to 0.
      if (r->NbMaxCtr <= 0) r->NbMaxCtr = kept;
      Refresh();
      break;
    }
    case 429:
    case 1017: Exchange(); break;
    case 431: {
      const double kept = r->CoteZRespect;
      if (!Exchange()) return;
      if (r->CoteZRespect < 0 || r->CoteZRespect > r->HauteurTotale) r->CoteZRespect = kept;
      Refresh();
      break;
    }
    default: break;
  }
}

BOOL CPassPage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return CPcrPage::OnCommand(id, code);
  CPcrPasses* r = RecordPasses(m_record);
  switch (id) {
    case 1210:
      Exchange();
      // Must follow Exchange, which would otherwise store the number still standing in edit 428
      // over the zero.
      if (r && !m_limit) r->NbMaxCtr = 0;
      EnableControl(428, m_limit == 1);
      Refresh();
      return TRUE;
    case 1005:
      Exchange();
      Refresh();
      return TRUE;
    case 1122: case 1044: case 1124:
      // Exchange comes first because EnableZRespect decides from the member that it fills.
      Exchange();
      EnableZRespect();
      return TRUE;
    default: return CPcrPage::OnCommand(id, code);
  }
}
