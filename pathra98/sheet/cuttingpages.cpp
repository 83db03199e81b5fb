// The cutting general page.
#include "sheet/cuttingpages.h"

#include <cmath>

#include "bdotool.h"
#include "records/oneoprecords.h"
#include "sheet/generalpages.h"
#include "sheet/pagefields.h"
#include "sheet/pagerows.h"
#include "toolra.h"

using qv::ui::Ctl;
using qv::ui::kHidden;
using qv::ui::kNoLabel;

namespace {

// Edits the parameters of a 2D cutting record, where three check boxes govern other settings: the
// tool fit computes the corner rounding, the tangential choice switches the sheet's expert mode,
// and the links box enables the link fields. A click handler first calls Exchange to bring the
// controls into the record, then a helper that reads the record and applies the consequence.
// Values a helper computes reach the screen through a following Refresh.
constexpr const char* kParameters = "Toolpath parameters";
constexpr int kRounded = 1200, kFitForTool = 1243, kTangential = 1240, kAddLinks = 1249;
constexpr int kLinkLength = 1257, kLinkHeight = 1256, kLinkDistance = 1255;

const qv::ui::ControlSpec kCutting[] = {
    QV_TOOL_ROW,
    {1015, Ctl::GroupBox, kParameters},
    {1034, Ctl::Picture, nullptr, kParameters},
    {430, Ctl::Edit, "Depth:", kParameters, nullptr, 0},
    {1239, Ctl::Check, "Internal cutting", kParameters},
    {kTangential, Ctl::Check, "Tangential input / output", kParameters},
    {1241, Ctl::Static, "Rounded angles", kParameters},
    {kRounded, Ctl::Edit, nullptr, kParameters, nullptr, kNoLabel},
    {kFitForTool, Ctl::Check, "Fit for tool", kParameters},
    {1242, Ctl::Static, "Added offset", kParameters},
    {1201, Ctl::Edit, nullptr, kParameters, nullptr, kNoLabel},
    {1244, Ctl::Check, "Nesting on external", kParameters, nullptr, kHidden},
    {kAddLinks, Ctl::Check, "Add links", kParameters},
    {1251, Ctl::Static, "Length", kParameters},
    {kLinkLength, Ctl::Edit, nullptr, kParameters, nullptr, kNoLabel},
    {1252, Ctl::Static, "Height", kParameters},
    {kLinkHeight, Ctl::Edit, nullptr, kParameters, nullptr, kNoLabel},
    {1253, Ctl::Static, "Distance between links", kParameters},
    {kLinkDistance, Ctl::Edit, nullptr, kParameters, nullptr, kNoLabel},
    QV_ACCURACY_ROW,
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kCuttingDlg{kPageCuttingGeneral, "General", kCutting};

struct Registration {
  Registration() { RegisterPcrPage(kPageCuttingGeneral, [] { return std::make_unique<CCuttingGeneralPage>(); }); }
} g_registration;

}  // namespace

CCuttingGeneralPage::CCuttingGeneralPage() : CPcrToolPage(kCuttingDlg) {
  // Field 1000 is watched too but has no case in OnFieldLeft, so it goes to the base class.
  WatchFields({430, kRounded, 1201, kLinkLength, kLinkHeight, kLinkDistance, 1000});
}

void CCuttingGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CCuttingGeneralPage;
  using R = CCutting2DParamPcr;
  using F = PcrFields<P, R>;
  // The row for 1244 names no record field, so that box is tied to the page's member alone.
  static constexpr F::Row kFields[] = {
      F::Edit(430, &P::m_depth, &CPcrPasses::HauteurTotale),
      F::Check(kFitForTool, &P::m_automaticRA, &R::AutomaticRA),
      F::Check(1239, &P::m_internal, &R::Internal),
      F::Check(kTangential, &P::m_tgtIO, &R::Tgt_IO),
      F::Edit(kRounded, &P::m_roundedAngles, &R::RoundedAngles),
      F::Edit(1201, &P::m_addedOffset, &R::AddedOffset),
      F::Check(1244, &P::m_nestingExternal),
      F::Check(kAddLinks, &P::m_addLinks, &R::AddLinks),
      F::Edit(kLinkLength, &P::m_length, &R::Length),
      F::Edit(kLinkHeight, &P::m_height, &R::Height),
      F::Edit(kLinkDistance, &P::m_distanceLinks, &R::DistanceLinks),
  };
  // For a record of another type the cast gives null, and just the base class's exchange has run.
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

BOOL CCuttingGeneralPage::OnInitDialog() {
  CPcrToolPage::OnInitDialog();
  CPcrPropertySheet* sheet = GetPcrSheet();
  ShowControl(1186, sheet && sheet->IsGroupRespectAvailable());
  auto* r = dynamic_cast<CCutting2DParamPcr*>(m_record);
  // On a sheet that is not editable this step is skipped, so opening it changes neither the
  // enabled controls nor, through TangentialChoice, the record and the expert mode.
  if (r && IsEditable()) {
    EnableControl(kRounded, r->AutomaticRA == 0);
    TangentialChoice();
    EnableLinks();
  }
  return TRUE;
}

// Recomputes the corner rounding from the tool and the total depth, so it has to run again after a
// change of either. It writes to the record and leaves the display to the caller's Refresh. With
// the fit off or no tool named, the typed rounding stays.
void CCuttingGeneralPage::CornerFit() {
  auto* r = dynamic_cast<CCutting2DParamPcr*>(m_record);
  if (!r || !r->AutomaticRA || m_toolName.IsEmpty()) return;
  BdOTool tool;
  r->GetTool(tool, 0);
  r->RoundedAngles = OutilGetR(tool.GetToolData(), r->GetPasses().HauteurTotale);
}

void CCuttingGeneralPage::TangentialChoice() {
  auto* r = dynamic_cast<CCutting2DParamPcr*>(m_record);
  CPcrPropertySheet* sheet = GetPcrSheet();
  if (!r || !sheet) return;
  // Turning the option on also clears RaccordTgt in the record; turning it off restores the expert
  // mode but not that flag.
  if (r->Tgt_IO) {
    sheet->SetExpertMode(0);
    r->RaccordTgt = false;
  } else {
    sheet->SetExpertMode(1);
  }
}

void CCuttingGeneralPage::EnableLinks() {
  auto* r = dynamic_cast<CCutting2DParamPcr*>(m_record);
  // Without a cutting record the result is false, so the link fields and their captions are
  // disabled together.
  const bool on = r && r->AddLinks == 1;
  for (int id : {1251, 1252, 1253, kLinkLength, kLinkHeight, kLinkDistance}) EnableControl(id, on);
}

void CCuttingGeneralPage::OnFieldLeft(int id) {
  auto* r = dynamic_cast<CCutting2DParamPcr*>(m_record);
  if (!r) return CPcrToolPage::OnFieldLeft(id);
  switch (id) {
    case 430:
      // The corners follow the depth the tool's limits leave.
      RunDepthEditRule(this, m_depth);
      CornerFit();
      Refresh();
      break;
    case kLinkLength:
    case kLinkHeight:
    case kLinkDistance: {
      // Picks the edited value by reference, so the checks below act on the record directly for
      // the three link fields.
      double& value = id == kLinkLength ? r->Length : id == kLinkHeight ? r->Height : r->DistanceLinks;
      const double kept = value;
      if (!Exchange()) return;
      // The negated test also catches a value that is not a number. Typing -2 over 5 brings back
      // 5; if the former value was itself unusable, the next line falls back to 0.
      if (!(value >= 0)) value = kept;
      if (!(value >= 0)) value = 0;
      Refresh();
      break;
    }
    case kRounded:
    case 1201: Exchange(); break;
    default: CPcrToolPage::OnFieldLeft(id);
  }
}

BOOL CCuttingGeneralPage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return CPcrToolPage::OnCommand(id, code);
  switch (id) {
    case kFitForTool:
      Exchange();
      // The rounding can be typed only while the fit is off, since the fit would overwrite it.
      EnableControl(kRounded, m_automaticRA == 0);
      if (m_automaticRA && !m_toolName.IsEmpty()) {
        CornerFit();
        Refresh();
      }
      return TRUE;
    case 1012:
      OnToolChoice(true);
      // The new tool changes the rounding that fits, so it is computed again while the fit is on.
      if (m_automaticRA && !m_toolName.IsEmpty()) {
        CornerFit();
        Refresh();
      }
      return TRUE;
    case kTangential:
      Exchange();
      TangentialChoice();
      return TRUE;
    case kAddLinks:
      Exchange();
      EnableLinks();
      Refresh();
      return TRUE;
    case 1239:
    case 1244: Exchange(); return TRUE;
    default: return CPcrToolPage::OnCommand(id, code);
  }
}
