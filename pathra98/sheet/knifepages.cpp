// The knife cutter pages.
#include "sheet/knifepages.h"

#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>

#include "kxresources.h"
#include "records/oneoprecords.h"
#include "sheet/pagefields.h"
#include "sheet/pagerows.h"

using qv::ui::Ctl;
using qv::ui::kGroup;
using qv::ui::kNoLabel;

namespace {

constexpr const char* kCutterKind = "Kind of cutter";
constexpr const char* kCorners = "Driven and floating cutter parameters :";
constexpr const char* kOpen = "For open contour";
constexpr int kCutterPicture = 1189, kOpenPicture = 1197;
constexpr int kMinAngle = 1250, kMaxAngle = 1251, kMinLength = 1252, kRadius = 1253, kIoLength = 1254;
// Angles are held in radians, so this is the 180 degree limit that OnFieldLeft clamps to.
constexpr double kHalfTurn = 3.14159265358979323846;

// The order of the three radio rows gives ModeCutter its values, 0 plotting, 1 driven, 2 floating,
// which also index m_pictures. The kGroup on the picture after them closes the radio group.
const qv::ui::ControlSpec kCutterGeneral[] = {
    QV_TOOL_ROW,
    {1034, Ctl::Picture, nullptr},
    {430, Ctl::Edit, "Depth:", nullptr, nullptr, 0},
    {1187, Ctl::GroupBox, kCutterKind},
    {1237, Ctl::Radio, "Plotting", kCutterKind, nullptr, kGroup},
    {1238, Ctl::Radio, "Driven cutter", kCutterKind},
    {1239, Ctl::Radio, "Floating cutter", kCutterKind},
    {kCutterPicture, Ctl::Picture, nullptr, kCutterKind, nullptr, kGroup},
    {1190, Ctl::Picture, nullptr},
    {1257, Ctl::Check, "Rounded inner angles"},
    {1191, Ctl::Picture, nullptr},
    {1255, Ctl::Check, "Add tangential input/output"},
    QV_ACCURACY_ROW,
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kCutterGeneralDlg{kPageCutterGeneral, "General", kCutterGeneral};

// Radios 1240 to 1244 have consecutive ids in the order of ModeGestionOuvert: OnCommand tests them
// as a range.
const qv::ui::ControlSpec kCutterAdvanced[] = {
    {1188, Ctl::GroupBox, kCorners},
    {1193, Ctl::Picture, nullptr, kCorners},
    {1245, Ctl::Static, "Minimum side angle", kCorners},
    {kMinAngle, Ctl::Edit, nullptr, kCorners, nullptr, kNoLabel},
    {1194, Ctl::Picture, nullptr, kCorners},
    {1246, Ctl::Static, "Maximum side angle", kCorners},
    {kMaxAngle, Ctl::Edit, nullptr, kCorners, nullptr, kNoLabel},
    {1195, Ctl::Picture, nullptr, kCorners},
    {1247, Ctl::Static, "Minimum length for sides", kCorners},
    {kMinLength, Ctl::Edit, nullptr, kCorners, nullptr, kNoLabel},
    {1196, Ctl::Picture, nullptr, kCorners},
    {1248, Ctl::Static, "Transition radius", kCorners},
    {kRadius, Ctl::Edit, nullptr, kCorners, nullptr, kNoLabel},
    {1249, Ctl::Static, "Input/ ouput length", kCorners},
    {kIoLength, Ctl::Edit, nullptr, kCorners, nullptr, kNoLabel},
    {1256, Ctl::Check, "Check intersections"},
    {1222, Ctl::GroupBox, kOpen},
    {1240, Ctl::Radio, "Normal", kOpen, nullptr, kGroup},
    {1241, Ctl::Radio, "Driven like", kOpen},
    {1242, Ctl::Radio, "Arcs on exterior angles", kOpen},
    {1243, Ctl::Radio, "Arcs on inner angles", kOpen},
    {1244, Ctl::Radio, "Arcs on all angles", kOpen},
    {kOpenPicture, Ctl::Picture, nullptr, kOpen, nullptr, kGroup},
};
const qv::ui::DialogTemplate kCutterAdvancedDlg{kPageCutterAdvanced, "Advanced", kCutterAdvanced};

// A picture of the plug-in in the page's colours and scale (null when not shipped).
QImage PagePicture(CWnd* page, UINT bitmap) {
  const QImage image = KxFindBitmapResource(bitmap);
  return image.isNull() ? image : KxDialog::AdjustBmp(page, KxDialog::CvtSysColor(image), 0, 0);
}

// A null image clears the label, so no earlier picture stays behind. The cast gives null for a
// control that is absent or not a label, and nothing is drawn then.
void ShowPicture(CDialog* page, int id, const QImage& image) {
  if (auto* label = qobject_cast<QLabel*>(page->GetDlgItemWidget(id)))
    label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

bool ShowGroupRespect(CPcrPage* page) {
  CPcrPropertySheet* sheet = page->GetPcrSheet();
  return sheet && sheet->IsGroupRespectAvailable();
}

struct Registration {
  Registration() {
    RegisterPcrPage(kPageCutterGeneral, [] { return std::make_unique<CCutterGeneralPage>(); });
    RegisterPcrPage(kPageCutterAdvanced, [] { return std::make_unique<CCutterAdvancedPage>(); });
  }
} g_registration;

}  // namespace

// ---- CCutterGeneralPage

CCutterGeneralPage::CCutterGeneralPage() : CPcrToolPage(kCutterGeneralDlg) {
  m_toolMask = 128;  // knives only
  // Leaving field 430 gets its own check in OnFieldLeft; 1000 is passed on to the base class.
  WatchFields({430, 1000});
}

void CCutterGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CCutterGeneralPage;
  using R = CCutterParamPcr;
  using F = PcrFields<P, R>;
  // Each row ties a control to a page member and to the record member behind it. The depth belongs
  // to the passes, the others to the cutter record; a record of another type exchanges nothing
  // here.
  static constexpr F::Row kFields[] = {
      F::Edit(430, &P::m_depth, &CPcrPasses::HauteurTotale),
      F::Radio(1237, &P::m_modeCutter, &R::ModeCutter),
      F::Check(1255, &P::m_tgtIO, &R::TgtIO),
      F::Check(1257, &P::m_roundedIntAng, &R::RoundedIntAng),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

BOOL CCutterGeneralPage::OnInitDialog() {
  static const UINT pictures[3] = {171, 1058, 1057};
  for (int i = 0; i < 3; ++i) m_pictures[i] = PagePicture(this, pictures[i]);
  CPcrToolPage::OnInitDialog();
  CutterPicture();
  ShowControl(1186, ShowGroupRespect(this));
  // The rounded inner angles show what the record holds; the user does not change them.
  EnableControl(1257, false);
  return TRUE;
}

void CCutterGeneralPage::CutterPicture() {
  // The exchange must come first: it brings the clicked radio into m_modeCutter, which then
  // selects the picture. A mode outside 0 to 2 clears the picture.
  if (IsEditable()) Exchange();
  ShowPicture(this, kCutterPicture, m_modeCutter >= 0 && m_modeCutter < 3 ? m_pictures[m_modeCutter] : QImage());
}

void CCutterGeneralPage::OnFieldLeft(int id) {
  auto* r = dynamic_cast<CCutterParamPcr*>(m_record);
  if (id != 430 || !r) return CPcrToolPage::OnFieldLeft(id);
  // Exchange writes the typed depth straight into the record, so the old value has to be copied
  // before it. With 3 kept and -2 typed, the record briefly holds -2, goes back to 3, and Refresh
  // shows 3.
  const double kept = r->GetPasses().HauteurTotale;
  if (!Exchange()) return;
  // Written as a negation so that NaN, which fails the comparison, is replaced too.
  if (!(r->GetPasses().HauteurTotale >= 0)) r->GetPasses().HauteurTotale = kept;
  Refresh();
}

BOOL CCutterGeneralPage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return CPcrToolPage::OnCommand(id, code);
  switch (id) {
    // CutterPicture does the exchange itself for the radios; the checks have no picture and only
    // need storing.
    case 1237: case 1238: case 1239: CutterPicture(); return TRUE;
    case 1255: case 1257: Exchange(); return TRUE;
    default: return CPcrToolPage::OnCommand(id, code);
  }
}

// ---- CCutterAdvancedPage

CCutterAdvancedPage::CCutterAdvancedPage() : CPcrPage(kCutterAdvancedDlg) {
  WatchFields({kMinAngle, kMaxAngle, kMinLength, kRadius, kIoLength});
}

void CCutterAdvancedPage::DoDataExchange(CDataExchange* pDX) {
  using P = CCutterAdvancedPage;
  using R = CCutterParamPcr;
  using F = PcrFields<P, R>;
  static constexpr F::Row kFields[] = {
      F::Edit(kMinAngle, &P::m_minAngle, &R::MinAngle),
      F::Edit(kMaxAngle, &P::m_maxAngle, &R::MaxAngle),
      F::Edit(kMinLength, &P::m_minLength, &R::MinLength),
      F::Edit(kRadius, &P::m_transitionRadius, &R::TransitionRadius),
      F::Edit(kIoLength, &P::m_ioLength, &R::InputOuput_Length),
      F::Check(1256, &P::m_checkInter, &R::CheckInter),
      F::Radio(1240, &P::m_openMode, &R::ModeGestionOuvert),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

BOOL CCutterAdvancedPage::OnInitDialog() {
  // Indexed by ModeGestionOuvert, so the ids follow the radio order and not their own: 3, arcs on
  // inner angles, is 1064 and 4, arcs on all angles, is 1063.
  static const UINT pictures[5] = {172, 1061, 1062, 1064, 1063};
  for (int i = 0; i < 5; ++i) m_pictures[i] = PagePicture(this, pictures[i]);
  CPcrPage::OnInitDialog();
  if (!IsEditable()) MakeReadOnly(GetWidget(), false);
  return TRUE;
}

// The kind of cutter is chosen on the general page, so the enabled fields are worked out again at
// each activation.
BOOL CCutterAdvancedPage::OnSetActive() {
  EnableForCutter();
  return CPcrPage::OnSetActive();
}

void CCutterAdvancedPage::EnableForCutter() {
  auto* r = dynamic_cast<CCutterParamPcr*>(m_record);
  if (!r) return;
  // ModeCutter comes from the record, since its radios are on the other page. 0 enables none of
  // the fields listed below, 1 the angles and the minimum length, 2 both lists.
  const bool corners = r->ModeCutter == 1 || r->ModeCutter == 2;
  const bool floating = r->ModeCutter == 2;
  for (int id : {kMinAngle, kMaxAngle, kMinLength}) EnableControl(id, corners);
  for (int id : {kRadius, kIoLength, 1256, 1240, 1241, 1242, 1243, 1244}) EnableControl(id, floating);
  Exchange();
  const int mode = r->ModeGestionOuvert;
  ShowPicture(this, kOpenPicture, mode >= 0 && mode < 5 ? m_pictures[mode] : QImage());
}

void CCutterAdvancedPage::OnFieldLeft(int id) {
  auto* r = dynamic_cast<CCutterParamPcr*>(m_record);
  if (!r) return;
  if (id != kMinAngle && id != kMaxAngle) {
    Exchange();
    return;
  }
  // Side angles stay within 0 to 180 degrees, the minimum never above the maximum.
  double& angle = id == kMinAngle ? r->MinAngle : r->MaxAngle;
  // angle refers to the record member itself, which Exchange overwrites. With 30 and 60 degrees
  // stored, a minimum typed as 90 is above 60 and returns to 30; a maximum typed as 200 is clamped
  // to 180 and kept.
  const double kept = angle;
  if (!Exchange()) return;
  // NaN goes first, because std::clamp would let it through and the comparison of the two angles
  // would then be false.
  if (std::isnan(angle)) angle = kept;
  angle = std::clamp(angle, 0.0, kHalfTurn);
  // Only the edited angle moves back; the other one is not adjusted to fit.
  if (r->MinAngle > r->MaxAngle) angle = kept;
  Refresh();
}

BOOL CCutterAdvancedPage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return CPcrPage::OnCommand(id, code);
  if (id >= 1240 && id <= 1244) {
    Exchange();
    EnableForCutter();
    return TRUE;
  }
  if (id == 1256) {
    Exchange();
    return TRUE;
  }
  return CPcrPage::OnCommand(id, code);
}
