// The general pages of the parameter sheet.
#include "sheet/generalpages.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

#include <cmath>

#include "bdotool.h"
#include "kxresources.h"
#include "records/oneoprecords.h"
#include "sheet/pagefields.h"
#include "sheet/pagerows.h"

using qv::ui::Ctl;
using qv::ui::kGroup;
using qv::ui::kNoLabel;
using qv::ui::kReadOnly;

namespace {

// The name is the key under which Registration registers MakeTrackbar; the sweeping template names
// the same class for its control 1009.
constexpr const char* kTrackbarClass = kPcrTrackbarClass;
// The depth field tells, on the pointer, the passes the depth is cut in (the pass depth is the tool's
// or the pass parameters'); the page's layout stays as it is.
constexpr int kDepthField = 430;

// Both places are looked up on every call, because a page may lack the field and a record may have
// no passes. In the second case the tip is set to an empty text, so a note from an earlier record
// does not linger.
void ShowPassNote(CDialog* page, CParamPcr* record) {
  QWidget* field = page->GetDlgItemWidget(kDepthField);
  const CPcrPasses* r = RecordPasses(record);
  if (field) field->setToolTip(r ? QString::fromStdString(PcrPassNote(r->HauteurTotale, r->HauteurPasse)) : QString());
}
// The parent handed to the QSlider owns it under Qt's rules, so nothing here deletes it. The
// control spec is left unnamed because the slider takes nothing from it.
QWidget* MakeTrackbar(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setTickPosition(QSlider::TicksBelow);
  return slider;
}

// The ids tie the template to the code: DoDataExchange, OnCommand, OnFieldLeft and WatchFields
// name the controls by these numbers. They hold for one page at a time: 1219 is a check box here
// and the allowance edit on the two Relivo pages.
const qv::ui::ControlSpec kGeneral[] = {
    QV_TOOL_ROW,
    {1015, Ctl::GroupBox, "Toolpath parameters"},
    {1034, Ctl::Picture, nullptr, "Toolpath parameters"},
    {430, Ctl::Edit, "Depth:", "Toolpath parameters", nullptr, 0},
    {1219, Ctl::Check, "New pcr", "Toolpath parameters"},
    QV_ACCURACY_ROW,
    {1013, Ctl::Check, "Expert mode "},
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kGeneralDlg{kPageGeneral, "General", kGeneral};

// A radio choice is stored as the position of the checked button in its group, so the order of the
// rows is part of the record's meaning. "Sweeping" is 0 and "Spiraling" 1, which EnableForMode
// relies on. The kGroup flag starts a new group; the one on picture 1020 closes the group of the
// path kind.
const qv::ui::ControlSpec kRelivoGeneral[] = {
    QV_TOOL_ROW,
    // The kind of path, the milling direction and the spiral direction are three choices: each
    // stands in a frame or between frames of its own, so that no frame shows two checked buttons.
    {1015, Ctl::GroupBox, "Toolpath parameters"},
    {1039, Ctl::Picture, nullptr, "Toolpath parameters"},
    {1209, Ctl::Radio, "Sweeping", "Toolpath parameters", nullptr, kGroup},
    {1040, Ctl::Picture, nullptr, "Toolpath parameters"},
    {1210, Ctl::Radio, "Spiraling", "Toolpath parameters"},
    {1020, Ctl::Picture, nullptr, "Toolpath parameters", nullptr, kGroup},
    {1028, Ctl::Edit, "Angle:", "Toolpath parameters", nullptr, 0},
    {1152, Ctl::Picture, nullptr, "Toolpath parameters"},
    {1029, Ctl::Edit, "Depth per pass:", "Toolpath parameters", nullptr, 0},
    {1052, Ctl::Radio, "Climb milling", nullptr, nullptr, kGroup},
    {1053, Ctl::Radio, "Conventional milling"},
    {-1, Ctl::GroupBox, "Spiraling"},
    {1244, Ctl::Picture, nullptr, "Spiraling", nullptr, kGroup},
    {1245, Ctl::Picture, nullptr, "Spiraling"},
    {1199, Ctl::Radio, "Outside in", "Spiraling", nullptr, kGroup, nullptr, "Spiral from the outside inwards"},
    {1200, Ctl::Radio, "Inside out", "Spiraling", nullptr, 0, nullptr, "Spiral from the inside outwards"},
    {1121, Ctl::Static, "Allowance", nullptr, nullptr, kGroup},
    {1219, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    QV_ACCURACY_ROW,
};
const qv::ui::DialogTemplate kRelivoGeneralDlg{kPageRelivoGeneral, "General", kRelivoGeneral};

// This page has no radio buttons, so no control depends on a mode. The ids 212 and 432 are the
// edits that OnFieldLeft checks for the repetition angle and the number of repetitions.
const qv::ui::ControlSpec kRelivoLaserGeneral[] = {
    QV_TOOL_ROW,
    {1015, Ctl::GroupBox, "Toolpath parameters"},
    {1237, Ctl::Static, "Base angle", "Toolpath parameters"},
    {1020, Ctl::Picture, nullptr, "Toolpath parameters"},
    {1028, Ctl::Edit, "Angle:", "Toolpath parameters", nullptr, 0},
    {1152, Ctl::Picture, nullptr, "Toolpath parameters"},
    {1029, Ctl::Edit, "Depth per pass:", "Toolpath parameters", nullptr, 0},
    {1121, Ctl::Static, "Allowance", "Toolpath parameters"},
    {1270, Ctl::Picture, nullptr, "Toolpath parameters"},
    {1219, Ctl::Edit, "Allowance:", "Toolpath parameters", nullptr, 0},
    {1239, Ctl::Check, "Up to Down", "Toolpath parameters"},
    {1240, Ctl::Check, "Insert slice mark", "Toolpath parameters"},
    {1169, Ctl::Static, "Repetition angle:", "Toolpath parameters"},
    {212, Ctl::Edit, nullptr, "Toolpath parameters", nullptr, kNoLabel},
    {1172, Ctl::Static, "Nb of repetition in a slice:", "Toolpath parameters"},
    {432, Ctl::Edit, nullptr, "Toolpath parameters", nullptr, kNoLabel},
    QV_ACCURACY_ROW,
};
const qv::ui::DialogTemplate kRelivoLaserGeneralDlg{kPageRelivoLaserGeneral, "General", kRelivoLaserGeneral};

// Two radio groups with separate values: 1042, 1043 and 1044 give 0, 1 and 2, while 1040 and 1041
// give 0 and 1. EnableFill tests these positions, so a button moved or inserted here changes what
// stored records mean.
const qv::ui::ControlSpec kMillingGeneral[] = {
    QV_TOOL_ROW,
    {1015, Ctl::Static, "Toolpath parameters"},
    {1045, Ctl::GroupBox, "Engraving mode"},
    {1042, Ctl::Radio, "Center line", "Engraving mode", nullptr, kGroup},
    {1043, Ctl::Radio, "2D on surface", "Engraving mode"},
    {1044, Ctl::Radio, "2D on bottom", "Engraving mode"},
    // The fill is a choice of its own: outside the engraving mode's frame, so that each frame
    // shows one checked button.
    {1040, Ctl::Radio, "Island fill", nullptr, nullptr, kGroup},
    {1041, Ctl::Radio, "Hatch fill"},
    {1020, Ctl::Picture, nullptr, nullptr, nullptr, kGroup},
    {1028, Ctl::Edit, "Angle:", nullptr, nullptr, 0},
    {1034, Ctl::Picture, nullptr},
    {430, Ctl::Edit, "Depth:", nullptr, nullptr, 0},
    {1046, Ctl::GroupBox, "Tangential entry/exit"},
    {1047, Ctl::Check, "Entry", "Tangential entry/exit"},
    {1048, Ctl::Check, "Exit", "Tangential entry/exit"},
    {1049, Ctl::Check, "Use sensor nose"},
    QV_ACCURACY_ROW,
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kMillingGeneralDlg{kPageMillingGeneral, "General", kMillingGeneral};

// The three modes are 1059, 1060 and 1062, giving 0, 1 and 2. The id 1061 between them belongs to
// the Z up edit and is not part of the group.
const qv::ui::ControlSpec kDrillingGeneral[] = {
    QV_TOOL_ROW,
    {1015, Ctl::Static, "Toolpath parameters"},
    {1058, Ctl::GroupBox, "Mode"},
    {1059, Ctl::Radio, "Spot drill", "Mode", nullptr, kGroup},
    {1060, Ctl::Radio, "Multi-steps with Z up", "Mode"},
    {1062, Ctl::Radio, "Multi-steps without Z up", "Mode"},
    {1034, Ctl::Picture, nullptr, nullptr, nullptr, kGroup},
    {430, Ctl::Edit, "Depth:", nullptr, nullptr, 0},
    {1063, Ctl::Static, "Z up position :"},
    {1061, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1102, Ctl::Static, "Dwell"},
    {1101, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1072, Ctl::GroupBox, "Selection filter"},
    {1066, Ctl::Check, "Markers", "Selection filter"},
    {1067, Ctl::Check, "Start point", "Selection filter"},
    {1068, Ctl::Check, "End point", "Selection filter"},
    {1069, Ctl::Check, "Start/end point", "Selection filter"},
    {1070, Ctl::Check, "Braille", "Selection filter"},
    {1071, Ctl::Check, "High speed in clear move"},
    QV_ACCURACY_ROW,
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kDrillingGeneralDlg{kPageDrillingGeneral, "General", kDrillingGeneral};

// The positions in a group count, not the ids: "Without" (1056) is 0, "After" (1058) is 1 and
// "Before" (1059) is 2. The ids 1058 to 1060 serve for other controls on the drilling page, so a
// handler cannot be copied between the two.
const qv::ui::ControlSpec kSweepingGeneral[] = {
    QV_TOOL_ROW,
    {1015, Ctl::Static, "Toolpath parameters"},
    {1034, Ctl::Picture, nullptr},
    {430, Ctl::Edit, "Depth:", nullptr, nullptr, 0},
    {1020, Ctl::Picture, nullptr},
    {1028, Ctl::Edit, "Angle:", nullptr, nullptr, 0},
    {1054, Ctl::GroupBox, "Sweeping type"},
    {1057, Ctl::Radio, "By area", "Sweeping type", nullptr, kGroup},
    {1060, Ctl::Radio, "Island jumping", "Sweeping type"},
    {1050, Ctl::GroupBox, "Sweeping mode"},
    {1051, Ctl::Radio, "Forward and back", "Sweeping mode", nullptr, kGroup},
    {1052, Ctl::Radio, "Climb milling", "Sweeping mode"},
    {1053, Ctl::Radio, "Conventional milling", "Sweeping mode"},
    {1055, Ctl::GroupBox, "Angle breaking"},
    {1056, Ctl::Radio, "Without", "Angle breaking", nullptr, kGroup},
    {1058, Ctl::Radio, "After", "Angle breaking"},
    {1059, Ctl::Radio, "Before", "Angle breaking"},
    {1009, Ctl::Custom, nullptr, nullptr, nullptr, kNoLabel | kGroup, kTrackbarClass, "Accuracy: coarse to fine"},
    {1014, Ctl::Static, "Accuracy"},
    {1000, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1013, Ctl::Check, "Expert mode "},
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kSweepingGeneralDlg{kPageSweepingGeneral, "General", kSweepingGeneral};

// The tool controls are written out here instead of coming from QV_TOOL_ROW. The "Choose..."
// button 1012 is answered by the page's own OnCommand.
const qv::ui::ControlSpec kLaserGeneral[] = {
    {1250, Ctl::Picture, nullptr},
    {1008, Ctl::Edit, "Tool:", nullptr, nullptr, kReadOnly},
    {1012, Ctl::Button, "Choose...", nullptr, nullptr, 0, nullptr, "Choose the tool in the tool database"},
    {1015, Ctl::Static, "Toolpath parameters"},
    {1077, Ctl::GroupBox, "Processing mode"},
    {1085, Ctl::Picture, nullptr, "Processing mode"},
    {-1, Ctl::Picture, nullptr, "Processing mode"},
    {1078, Ctl::Radio, "Plotting", "Processing mode", nullptr, kGroup},
    {1079, Ctl::Radio, "Area clearance", "Processing mode"},
    {1080, Ctl::GroupBox, "Hatching parameters"},
    {1020, Ctl::Picture, nullptr, "Hatching parameters", nullptr, kGroup},
    {1028, Ctl::Edit, "Angle:", "Hatching parameters", nullptr, 0},
    {1081, Ctl::Check, "Shaving", "Hatching parameters"},
    {1082, Ctl::Check, "Tangential entry", "Hatching parameters"},
    {1086, Ctl::Static, "Stepover", "Hatching parameters"},
    {1062, Ctl::Edit, nullptr, "Hatching parameters", nullptr, kNoLabel},
    {1084, Ctl::Static, "Gap", "Hatching parameters"},
    {1098, Ctl::Edit, nullptr, "Hatching parameters", nullptr, kNoLabel},
    QV_ACCURACY_ROW,
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kLaserGeneralDlg{kPageLaserGeneral, "General", kLaserGeneral};

// A control that is missing or is not a QLabel, and a bitmap that is not found, leave the page as
// it was; a missing picture does not stop the dialog from opening. AdjustBmp processes the image
// before it goes into the label.
void SetPicture(CDialog* page, int id, UINT bitmap) {
  auto* label = qobject_cast<QLabel*>(page->GetDlgItemWidget(id));
  if (!label) return;
  const QImage image = KxFindBitmapResource(bitmap);
  if (!image.isNull()) label->setPixmap(QPixmap::fromImage(KxDialog::AdjustBmp(page, image, 0, 0)));
}

// Unlike SetPicture, the image goes in as it is, without AdjustBmp. The text of the button stays,
// since just its icon is set.
void SetButtonPicture(CDialog* page, int id, UINT bitmap) {
  auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItemWidget(id));
  const QImage image = KxFindBitmapResource(bitmap);
  if (button && !image.isNull()) button->setIcon(QIcon(QPixmap::fromImage(image)));
}

bool Clicked(UINT code) { return code == BN_CLICKED; }

// A page that is not in a sheet counts as having no group respect, so its box 1186 is hidden.
bool ShowGroupRespect(CPcrPage* page) {
  CPcrPropertySheet* sheet = page->GetPcrSheet();
  return sheet && sheet->IsGroupRespectAvailable();
}

// Registers every page class of this file with the sheet.
struct Registration {
  // g_registration runs this constructor during static initialisation, so the factories are in
  // place before the program's main code asks for a page by its dialog id. A new page class in
  // this file needs its own line here. The lambdas build a page when called, not at registration.
  Registration() {
    // The check keeps a trackbar class that is already registered under this name instead of
    // registering it a second time.
    if (!qv::ui::IsControlClassRegistered(kTrackbarClass)) qv::ui::RegisterControlClass(kTrackbarClass, MakeTrackbar);
    RegisterPcrPage(kPageGeneral, [] { return std::make_unique<CGeneralPage>(); });
    RegisterPcrPage(kPageRelivoGeneral, [] { return std::make_unique<CRelivoGeneralPage>(); });
    RegisterPcrPage(kPageRelivoLaserGeneral, [] { return std::make_unique<CRelivoLaserGeneralPage>(); });
    RegisterPcrPage(kPageMillingGeneral, [] { return std::make_unique<CMillingGeneralPage>(); });
    RegisterPcrPage(kPageDrillingGeneral, [] { return std::make_unique<CDrillingGeneralPage>(); });
    RegisterPcrPage(kPageSweepingGeneral, [] { return std::make_unique<CSweepingGeneralPage>(); });
    RegisterPcrPage(kPageLaserGeneral, [] { return std::make_unique<CLaserGeneralPage>(); });
  }
} g_registration;

}  // namespace

// Derives the note from the two depths alone, without the record's NbPasse. For a depth of 10 and
// a pass depth of 3, 3.33 is rounded up to 4, and the note gives 4 passes of 2.5: the passes are
// evened out, not three of 3 and a rest of 1.
std::string PcrPassNote(double totalDepth, double passDepth) {
  // Written as a negated comparison so that NaN is caught along with zero and negative depths; the
  // note is then empty.
  if (!(totalDepth > 0) || !std::isfinite(totalDepth)) return std::string();
  // A pass depth that is zero, negative, NaN or infinite gives no usable division, so it counts as
  // one pass. The factor lets a pass depth that falls short of the total by a rounding error count
  // as the whole depth.
  const bool one = !(passDepth > 0) || !std::isfinite(passDepth) || passDepth >= totalDepth * (1 - 1e-9);
  if (one) return "Cut in one pass";
  // The quotient is reduced by one part in 1e9 before rounding up, so that rounding noise does not
  // add a pass: 3.0000000004 becomes 2.9999999974 and gives 3 instead of 4.
  const double count = std::ceil(totalDepth / passDepth * (1 - 1e-9));
  // Tested while the count is still a double: converting a value beyond the range of int is
  // undefined behaviour in C++.
  if (count > 1e6) return "Cut in more than a million passes (Pass parameters)";
  const int passes = static_cast<int>(count);
  CLengthValue each;
  // The value passes through CLengthValue so that Format writes it as a length, like the page's
  // own length fields.
  each = totalDepth / passes;
  return "Cut in " + std::to_string(passes) + " passes of " + each.Format().Utf8() + " each (Pass parameters)";
}

// Shared by the pages whose edit 430 is the total depth. It works on the record after the page has
// been exchanged into it, then refreshes the page from the result. A record without passes leaves
// everything untouched.
void RunDepthEditRule(CPcrToolPage* page, CLengthValue& depth) {
  (void)depth;
  CPcrPasses* r = RecordPasses(page->m_record);
  if (!r) return;
  // Taken before Exchange, which overwrites HauteurTotale with what was typed; afterwards the old
  // depth could not be restored.
  const double kept = r->HauteurTotale;
  if (!page->Exchange()) return;
  if (r->HauteurTotale > 0) {
    // The number of passes is kept and the pass depth follows: 12 in 4 passes gives 3 each. A
    // count of zero or less would make the division meaningless, so the whole depth becomes the
    // pass depth.
    r->HauteurPasse = r->NbPasse > 0 ? r->HauteurTotale / r->NbPasse : r->HauteurTotale;
  } else if (r->HauteurTotale < 0 || std::isnan(r->HauteurTotale)) {
    // NaN fails both the greater-than and the less-than test, hence the explicit isnan; without it
    // NaN would fall into the zero case below. On refusal the pass depth and the pass count stay
    // as they were.
    r->HauteurTotale = kept;
  } else {
    // What remains here is a depth of exactly 0.
    r->HauteurPasse = 0;
    r->NbPasse = 1;
  }
  // DepthRule can still change the record, so Refresh comes after it; in the other order the
  // fields could show values that no longer hold.
  page->DepthRule();
  page->Refresh();
}

// ---- CGeneralPage

CGeneralPage::CGeneralPage() : CPcrToolPage(kGeneralDlg) { WatchFields({430, 1000}); }

// The members stand between the controls and the record. On loading they are filled before the DDX
// calls, which then show them; on saving the DDX calls fill them first and the record is written
// afterwards. A new field needs both halves around its DDX line.
void CGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  CPcrPasses* passes = RecordPasses(m_record);
  CPcrPropertySheet* sheet = GetPcrSheet();
  if (!pDX->m_bSaveAndValidate) {
    if (passes) m_depth = passes->HauteurTotale;
    if (m_record) m_useNewAlgo = m_record->UseNewAlgo;
    // Expert mode belongs to the sheet, so it is read from there on each load and is not written
    // back in the saving branch. The click handler of 1013 passes it on.
    m_expert = sheet ? sheet->GetExpertMode() : 0;
  }
  DDX_Length(pDX, 430, m_depth);
  DDX_Check(pDX, 1219, m_useNewAlgo);
  DDX_Check(pDX, 1013, m_expert);
  if (pDX->m_bSaveAndValidate) {
    if (passes) passes->HauteurTotale = m_depth;
    if (m_record) m_record->UseNewAlgo = m_useNewAlgo;
  } else {
    // Done on loading, so the tip is renewed whenever the page is filled again from the record.
    ShowPassNote(this, m_record);
  }
}

// The picture mode and m_newAlgoShown take effect here, so whoever creates the page must set them
// before the dialog is initialised. The tool mask is set ahead of the base call so that it is in
// place while the base initialises; the controls are shown or hidden after it.
BOOL CGeneralPage::OnInitDialog() {
  SetPicture(this, 1034, m_pictureMode == 0 ? 988 : 991);
  // Without a record the mask is 63, the six lowest bits. The laser pages use 64, the next bit up,
  // so the two sets do not overlap.
  m_toolMask = m_record ? PcrToolShapeMask(m_record->GetType()) : 63;
  CPcrToolPage::OnInitDialog();
  if (m_newAlgoShown) {
    ShowControl(1219, true);
  } else {
    if (m_record) m_record->UseNewAlgo = 0;
    ShowControl(1219, false);
  }
  ShowControl(1186, ShowGroupRespect(this));
  return TRUE;
}

void CGeneralPage::OnFieldLeft(int id) {
  if (id == 430)
    RunDepthEditRule(this, m_depth);
  else
    CPcrToolPage::OnFieldLeft(id);
}

// Exchange must run first in both cases: it brings the new state of the box into m_expert or into
// the record. The sheet would otherwise be handed the state from before the click, and the next
// load would set the box back.
BOOL CGeneralPage::OnCommand(UINT id, UINT code) {
  if (id == 1013 && Clicked(code)) {
    Exchange();
    if (CPcrPropertySheet* sheet = GetPcrSheet()) sheet->SetExpertMode(m_expert);
    return TRUE;
  }
  if (id == 1219 && Clicked(code)) {
    Exchange();
    return TRUE;
  }
  return CPcrToolPage::OnCommand(id, code);
}

// ---- CRelivoGeneralPage

CRelivoGeneralPage::CRelivoGeneralPage() : CPcrToolPage(kRelivoGeneralDlg) { WatchFields({1029, 1219, 1000}); }

// Each row ties a control id to a page member and a record field, and F::Exchange walks the table
// in the direction pDX asks for. A radio row names the first button of its group. If the record is
// of another type, the cast gives null and just the base's fields are exchanged.
void CRelivoGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CRelivoGeneralPage;
  using R = CMRilvanParamPcr;
  using F = PcrFields<P, R>;
  static constexpr F::Row kFields[] = {
      F::Radio(1209, &P::m_mode, &R::ModePcr),
      F::Edit(1028, &P::m_angle, &R::Angle),
      F::Edit(1029, &P::m_passDepth, &R::ProfPasse),
      F::Edit(1219, &P::m_allowance, &R::AllowanceZ),
      F::Radio(1052, &P::m_eating, &R::Eating),
      F::Radio(1199, &P::m_fromIntToExt, &R::FromIntToExt),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

// The base call comes first because EnableForMode decides from m_mode, which is filled by the
// exchange with the record.
BOOL CRelivoGeneralPage::OnInitDialog() {
  CPcrToolPage::OnInitDialog();
  SetButtonPicture(this, 1209, 130);
  SetButtonPicture(this, 1210, 144);
  EnableForMode();
  return TRUE;
}

// The angle applies to sweeping, mode 0; the milling direction and the spiral direction apply to
// spiraling, mode 1. Values in disabled controls are kept, so switching the mode back brings them
// up again.
void CRelivoGeneralPage::EnableForMode() {
  const bool sweeping = m_mode == 0;
  for (int id : {1020, 1028}) EnableControl(id, sweeping);
  for (int id : {1052, 1053, 1244, 1245, 1199, 1200}) EnableControl(id, !sweeping);
}

// The fields with a rule of their own follow one pattern: remember the old value, exchange, put
// the old value back if the new one is out of range, refresh. When Exchange fails, the method
// stops before any correction.
void CRelivoGeneralPage::OnFieldLeft(int id) {
  auto* r = dynamic_cast<CMRilvanParamPcr*>(m_record);
  if (!r) return CPcrToolPage::OnFieldLeft(id);
  if (id == 1029) {
    const double kept = r->ProfPasse;
    if (!Exchange()) return;
    // Refuses zero and negative values, and NaN as well, since any comparison with NaN is false.
    if (!(r->ProfPasse > 0)) r->ProfPasse = kept;
    BdOTool tool;
    r->GetTool(tool, 0);
    // The tool's own pass depth is the upper limit. With a tool limit of 2, typing 5 stores 2 and
    // shows the message; typing 1.5 is kept without one.
    if (r->ProfPasse > tool.GetToolData()->ProfondeurPasse) {
      r->ProfPasse = tool.GetToolData()->ProfondeurPasse;
      // Refreshed ahead of the message, so the field already shows the reduced depth while the
      // user reads it. The Refresh further down serves the path where no limit was hit.
      Refresh();
      ShowDepthMessageFor(*tool.GetToolData());
    }
    Refresh();
  } else if (id == 1219) {
    const double kept = r->AllowanceZ;
    if (!Exchange()) return;
    // Zero is a valid allowance, unlike a pass depth, hence the test for at least 0.
    if (!(r->AllowanceZ >= 0)) r->AllowanceZ = kept;
    Refresh();
  } else {
    CPcrToolPage::OnFieldLeft(id);
  }
}

// A change of path kind must also update which controls are enabled. The direction buttons have
// nothing depending on them, so storing them is enough.
BOOL CRelivoGeneralPage::OnCommand(UINT id, UINT code) {
  if ((id == 1209 || id == 1210) && Clicked(code)) {
    Exchange();
    EnableForMode();
    return TRUE;
  }
  if ((id == 1199 || id == 1200 || id == 1052 || id == 1053) && Clicked(code)) {
    Exchange();
    return TRUE;
  }
  return CPcrToolPage::OnCommand(id, code);
}

// ---- CRelivoLaserGeneralPage

CRelivoLaserGeneralPage::CRelivoLaserGeneralPage() : CPcrToolPage(kRelivoLaserGeneralDlg) {
  // Leaving one of these fields leads to OnFieldLeft. All but 1000 have a case of their own there;
  // 1000 goes on to the base class.
  WatchFields({1029, 432, 212, 1219, 1000});
}

// The last row takes its field from CPcrPasses, not from the laser record's own fields: the pass
// depth is HauteurPasse here, where the other Relivo page uses ProfPasse. OnFieldLeft must correct
// that same field.
void CRelivoLaserGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CRelivoLaserGeneralPage;
  using R = CMRilvanParamPcrLaser;
  using F = PcrFields<P, R>;
  static constexpr F::Row kFields[] = {
      F::Edit(1028, &P::m_angle, &R::Angle),
      F::Edit(1219, &P::m_allowance, &R::AllowanceZ),
      F::Edit(212, &P::m_repAngle, &R::Adelta),
      F::Edit(432, &P::m_repetitions, &R::NBRepInSlice),
      F::Check(1240, &P::m_sliceMark, &R::MulFic),
      F::Check(1239, &P::m_upToDown, &R::Hb),
      F::Edit(1029, &P::m_passDepth, &CPcrPasses::HauteurPasse),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

// The mask is set before the base call so that the base works with it, and again afterwards so
// that it is 64 whatever the base left there. The angle controls are simply enabled, as this page
// has no mode that would rule them out.
BOOL CRelivoLaserGeneralPage::OnInitDialog() {
  m_toolMask = 64;
  CPcrToolPage::OnInitDialog();
  m_toolMask = 64;
  EnableControl(1020, true);
  EnableControl(1028, true);
  return TRUE;
}

void CRelivoLaserGeneralPage::OnFieldLeft(int id) {
  auto* r = dynamic_cast<CMRilvanParamPcrLaser*>(m_record);
  if (!r) return CPcrToolPage::OnFieldLeft(id);
  switch (id) {
    case 1029: {
      // A reference into the record, so after Exchange it reads the value just typed. The old
      // value is copied out first, because the reference itself cannot hold it.
      double& depth = r->GetPasses().HauteurPasse;
      const double kept = depth;
      if (!Exchange()) return;
      if (!(depth > 0)) depth = kept;
      BdOTool tool;
      r->GetTool(tool, 0);
      if (depth > tool.GetToolData()->ProfondeurPasse) {
        depth = tool.GetToolData()->ProfondeurPasse;
        ShowDepthMessageFor(*tool.GetToolData());
      }
      Refresh();
      break;
    }
    case 432: {
      const int kept = r->NBRepInSlice;
      if (!Exchange()) return;
      if (r->NBRepInSlice <= 0) r->NBRepInSlice = kept;
      // The second test covers a record whose stored count was itself not positive: with 0 stored
      // and -2 typed, the first line restores 0 and this one makes it 1.
      if (r->NBRepInSlice <= 0) r->NBRepInSlice = 1;
      Refresh();
      break;
    }
    case 212: {
      const double kept = r->Adelta;
      if (!Exchange()) return;
      if (!(r->Adelta > 0)) r->Adelta = kept;
      // The fallback when neither the typed nor the stored angle is positive: pi/180, which is one
      // degree in radians.
      if (!(r->Adelta > 0)) r->Adelta = 3.14159265358979323846 / 180.0;
      Refresh();
      break;
    }
    case 1219: {
      const double kept = r->AllowanceZ;
      if (!Exchange()) return;
      if (!(r->AllowanceZ >= 0)) r->AllowanceZ = kept;
      Refresh();
      break;
    }
    default: CPcrToolPage::OnFieldLeft(id);
  }
}

// The tool button is answered here before the base sees it, as on the laser page.
BOOL CRelivoLaserGeneralPage::OnCommand(UINT id, UINT code) {
  if ((id == 1239 || id == 1240) && Clicked(code)) {
    Exchange();
    return TRUE;
  }
  if (id == 1012 && Clicked(code)) {
    OnToolChoice(false);
    return TRUE;
  }
  return CPcrToolPage::OnCommand(id, code);
}

// ---- CMillingGeneralPage

CMillingGeneralPage::CMillingGeneralPage() : CPcrToolPage(kMillingGeneralDlg) { WatchFields({430, 1028, 1000}); }

// The member names run across the labels: m_fill holds the "Engraving mode" choice of 1042 to
// 1044, and m_machining the island or hatch choice of 1040 and 1041. Keep this in mind when
// reading EnableFill.
void CMillingGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CMillingGeneralPage;
  using R = CMil2dParamPcr;
  using F = PcrFields<P, R>;
  static constexpr F::Row kFields[] = {
      F::Edit(430, &P::m_depth, &CPcrPasses::HauteurTotale),
      F::Radio(1042, &P::m_fill, &R::ModeRemplissage),
      F::Radio(1040, &P::m_machining, &R::ModeUsinage),
      F::Check(1049, &P::m_sensor, &R::Sensor),
      F::Check(1047, &P::m_entry, &R::Entry),
      F::Check(1048, &P::m_exit, &R::Exit),
      F::Edit(1028, &P::m_angle, &R::Angle),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
  if (!pDX->m_bSaveAndValidate) ShowPassNote(this, m_record);
}

BOOL CMillingGeneralPage::OnInitDialog() {
  CPcrToolPage::OnInitDialog();
  ShowControl(1186, ShowGroupRespect(this));
  EnableFill();
  return TRUE;
}

// "Center line" is m_fill 0 and has neither a fill nor a tangential entry or exit. For the 2D
// modes the angle is open with hatch fill: m_fill 1 and m_machining 1 enable 1028, while
// m_machining 0 closes it.
void CMillingGeneralPage::EnableFill() {
  if (m_fill != 0) {
    EnableControl(1047, true);
    EnableControl(1048, true);
    // The sensor nose rules out hatch fill; the click handler of 1049 switches to island fill for
    // the same reason.
    EnableControl(1041, !m_sensor);
    EnableControl(1040, true);
    EnableControl(1020, m_machining == 1);
    EnableControl(1028, m_machining == 1);
  } else {
    for (int id : {1047, 1048, 1028, 1041, 1040}) EnableControl(id, false);
  }
}

// The depth goes through the shared rule, which also adjusts the passes. The angle has no range to
// check and is just stored.
void CMillingGeneralPage::OnFieldLeft(int id) {
  if (id == 430)
    RunDepthEditRule(this, m_depth);
  else if (id == 1028)
    Exchange();
  else
    CPcrToolPage::OnFieldLeft(id);
}

BOOL CMillingGeneralPage::OnCommand(UINT id, UINT code) {
  if (!Clicked(code)) return CPcrToolPage::OnCommand(id, code);
  switch (id) {
    case 1040: case 1041: case 1042: case 1043: case 1044:
      Exchange();
      EnableFill();
      return TRUE;
    case 1047: case 1048:
      Exchange();
      return TRUE;
    case 1049:
      Exchange();
      if (m_sensor) {
        // Island fill is written into the record, not the member. Refresh then carries it to the
        // page, and EnableFill must follow because it reads m_machining; run earlier, it would
        // still see the hatch fill.
        if (auto* r = dynamic_cast<CMil2dParamPcr*>(m_record)) r->ModeUsinage = 0;
        Refresh();
        EnableFill();
      } else {
        EnableControl(1041, true);
      }
      return TRUE;
    default: return CPcrToolPage::OnCommand(id, code);
  }
}

// ---- CDrillingGeneralPage

CDrillingGeneralPage::CDrillingGeneralPage() : CPcrToolPage(kDrillingGeneralDlg) { WatchFields({430, 1061, 1000}); }

// The mode row names 1059 alone; 1060 and 1062 are covered as the following buttons of its group.
// The five selection filters are separate flags, so several can be ticked together.
void CDrillingGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CDrillingGeneralPage;
  using R = CBoringParamPcr;
  using F = PcrFields<P, R>;
  static constexpr F::Row kFields[] = {
      F::Edit(430, &P::m_depth, &CPcrPasses::HauteurTotale),
      F::Radio(1059, &P::m_mode, &R::ModePercage),
      F::Edit(1061, &P::m_zClear, &R::ZClear),
      F::Edit(1101, &P::m_dwell, &R::Dwell),
      F::Check(1066, &P::m_alone, &R::Alone),
      F::Check(1067, &P::m_start, &R::Start),
      F::Check(1068, &P::m_end, &R::End),
      F::Check(1069, &P::m_startEnd, &R::StartEnd),
      F::Check(1070, &P::m_braille, &R::Braille),
      F::Check(1071, &P::m_highSpeed, &R::HighSpeed),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

// Reads the mode from the record, so a click must be exchanged before this is called. Both
// multi-step modes, 1 and 2, set the bits on the sheet; spot drill, 0, clears them. Without a
// sheet or a drilling record nothing changes.
void CDrillingGeneralPage::ApplyModeToPassPage() {
  CPcrPropertySheet* sheet = GetPcrSheet();
  auto* r = dynamic_cast<CBoringParamPcr*>(m_record);
  if (!sheet || !r) return;
  if (r->ModePercage != 0)
    sheet->SetPassPageBits(2);
  else
    sheet->ClearPassPageBits(2);
}

BOOL CDrillingGeneralPage::OnInitDialog() {
  CPcrToolPage::OnInitDialog();
  ApplyModeToPassPage();
  ShowControl(1186, ShowGroupRespect(this));
  // One class of points always stays ticked: a fresh record, which ticks none, drills the markers
  // rather than nothing.
  if (IsEditable()) KeepOneFilter();
  return TRUE;
}

// If none of the five filters is ticked, "Markers" is ticked in the record and the page refreshed.
// Unticking "Markers" while it is the last one therefore brings it straight back. "High speed in
// clear move" is not a filter and does not count.
void CDrillingGeneralPage::KeepOneFilter() {
  auto* r = dynamic_cast<CBoringParamPcr*>(m_record);
  if (r && !r->Braille && !r->StartEnd && !r->Start && !r->End && !r->Alone) {
    r->Alone = 1;
    Refresh();
  }
}

void CDrillingGeneralPage::OnFieldLeft(int id) {
  if (id == 430) {
    RunDepthEditRule(this, m_depth);
  } else if (id == 1061) {
    // A failed exchange leaves the record to itself: the filter rule, which could change it and
    // refresh the page, is skipped.
    if (Exchange()) KeepOneFilter();
  } else {
    CPcrToolPage::OnFieldLeft(id);
  }
}

BOOL CDrillingGeneralPage::OnCommand(UINT id, UINT code) {
  if (!Clicked(code)) return CPcrToolPage::OnCommand(id, code);
  switch (id) {
    case 1059: case 1060: case 1062:
      Exchange();
      ApplyModeToPassPage();
      return TRUE;
    // Exchange comes first, since KeepOneFilter looks at the record. 1071 shares the case without
    // harm, as the filter rule changes nothing while one filter is ticked.
    case 1066: case 1067: case 1068: case 1069: case 1070: case 1071:
      Exchange();
      KeepOneFilter();
      return TRUE;
    default: return CPcrToolPage::OnCommand(id, code);
  }
}

// ---- CSweepingGeneralPage

CSweepingGeneralPage::CSweepingGeneralPage() : CPcrToolPage(kSweepingGeneralDlg) { WatchFields({430, 1028, 1000}); }

void CSweepingGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CSweepingGeneralPage;
  using R = CSweepingParamPcr;
  using F = PcrFields<P, R>;
  // Expert mode is the sheet's, not the record's: the box shows it and the click handler hands it on.
  static constexpr F::Row kFields[] = {
      F::Edit(430, &P::m_depth, &CPcrPasses::HauteurTotale),
      F::Radio(1051, &P::m_direction, &R::ModeAvalOppos),
      F::Radio(1057, &P::m_type, &R::TypeDeBalayage),
      F::Radio(1056, &P::m_breaking, &R::CasseAngle),
      F::Edit(1028, &P::m_angle, &R::Angle),
      F::Check(1013, &P::m_expert),
  };
  auto* r = dynamic_cast<R*>(m_record);
  if (!r) return;
  // The row of 1013 has no record field, so F::Exchange shows whatever m_expert holds. It must
  // therefore be fetched from the sheet before the table runs on a load; on a save it has to stay
  // untouched, or the user's click would be lost.
  if (!pDX->m_bSaveAndValidate) {
    CPcrPropertySheet* sheet = GetPcrSheet();
    m_expert = sheet ? sheet->GetExpertMode() : 0;
  }
  F::Exchange(pDX, *this, *r, kFields);
  if (!pDX->m_bSaveAndValidate) ShowPassNote(this, m_record);
}

BOOL CSweepingGeneralPage::OnInitDialog() {
  CPcrToolPage::OnInitDialog();
  ShowControl(1186, ShowGroupRespect(this));
  return TRUE;
}

void CSweepingGeneralPage::OnFieldLeft(int id) {
  if (id == 430)
    RunDepthEditRule(this, m_depth);
  else if (id == 1028)
    Exchange();
  else
    CPcrToolPage::OnFieldLeft(id);
}

// The buttons of the three radio groups need nothing beyond storing, as no control on this page is
// enabled by them. Expert mode goes to the sheet once Exchange has brought the click into
// m_expert.
BOOL CSweepingGeneralPage::OnCommand(UINT id, UINT code) {
  if (!Clicked(code)) return CPcrToolPage::OnCommand(id, code);
  switch (id) {
    case 1051: case 1052: case 1053: case 1056: case 1058: case 1059: case 1057: case 1060:
      Exchange();
      return TRUE;
    case 1013:
      Exchange();
      if (CPcrPropertySheet* sheet = GetPcrSheet()) sheet->SetExpertMode(m_expert);
      return TRUE;
    default: return CPcrToolPage::OnCommand(id, code);
  }
}

// ---- CLaserGeneralPage

CLaserGeneralPage::CLaserGeneralPage() : CPcrToolPage(kLaserGeneralDlg) {
  m_toolMask = 64;
  WatchFields({1028, 1062, 1098, 1000});
}

// The mode is 0 for "Plotting" and 1 for "Area clearance", by the order of the buttons in the
// template; EnableHatching tests for 1. Stepover and gap are percentages on this page, not
// lengths.
void CLaserGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CLaserGeneralPage;
  using R = CLaserParamPcr;
  using F = PcrFields<P, R>;
  static constexpr F::Row kFields[] = {
      F::Radio(1078, &P::m_mode, &R::ModeGravure),
      F::Edit(1028, &P::m_angle, &R::Angle),
      F::Edit(1062, &P::m_stepover, &R::Stepover),
      F::Edit(1098, &P::m_gap, &R::Gap),
      F::Check(1081, &P::m_shaving, &R::Shaving),
      F::Check(1082, &P::m_tangential, &R::Tangential),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

// EnableHatching comes last because it depends on the mode and the shaving box, which have to be
// loaded from the record first.
BOOL CLaserGeneralPage::OnInitDialog() {
  m_toolMask = 64;
  CPcrToolPage::OnInitDialog();
  ShowControl(1186, ShowGroupRespect(this));
  EnableHatching();
  return TRUE;
}

// Reads the tool from the record again whenever the page comes to the front, so a tool changed
// elsewhere in the sheet shows here. An empty tool name leaves the name on the page as it was.
BOOL CLaserGeneralPage::OnSetActive() {
  BdOTool tool;
  if (m_record) m_record->GetTool(tool, 0);
  if (!tool.GetToolName().IsEmpty()) m_toolName = tool.GetToolName();
  Refresh();
  UpdateToolPicture();
  return TRUE;
}

void CLaserGeneralPage::OnFieldLeft(int id) {
  if (id == 1028 || id == 1062 || id == 1098)
    Exchange();
  else
    CPcrToolPage::OnFieldLeft(id);
}

// The gap needs both conditions: with m_mode 1 and shaving off, the stepover and angle are open
// but 1084 and 1098 stay closed. In plotting, all the hatching controls are closed, whatever the
// shaving box says.
void CLaserGeneralPage::EnableHatching() {
  const bool area = m_mode == 1;
  EnableControl(1084, area && m_shaving);
  EnableControl(1098, area && m_shaving);
  for (int id : {1081, 1082, 1086, 1062, 1020, 1028}) EnableControl(id, area);
}

BOOL CLaserGeneralPage::OnCommand(UINT id, UINT code) {
  if (!Clicked(code)) return CPcrToolPage::OnCommand(id, code);
  switch (id) {
    // Shaving is handled with the mode buttons because it decides whether the gap is open. The
    // tangential entry, 1082, opens or closes nothing and is just stored.
    case 1078: case 1079: case 1081:
      Exchange();
      EnableHatching();
      return TRUE;
    case 1082:
      Exchange();
      return TRUE;
    case 1012:
      OnToolChoice(false);
      return TRUE;
    default: return CPcrToolPage::OnCommand(id, code);
  }
}
