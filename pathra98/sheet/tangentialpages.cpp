// The tangential entry/exit page and the two mapping pages.
#include "sheet/tangentialpages.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include "kxresources.h"
#include "records/pcrrecord.h"

using qv::ui::Ctl;
using qv::ui::kGroup;
using qv::ui::kNoLabel;

namespace {

const qv::ui::ControlSpec kTangential[] = {
    {1026, Ctl::Check, "Tangential entry/ exit"},
    {1027, Ctl::Picture, nullptr},
    {1163, Ctl::Static, "Input/Output length:"},
    {1034, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1165, Ctl::Static, "Drilling radius:"},
    {1035, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1162, Ctl::Static, "Transition radius:"},
    {1033, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1037, Ctl::Check, "Tangential In"},
    {1038, Ctl::Check, "Tangential Out"},
    {1039, Ctl::Check, "Ctrl. drilling In"},
    {1040, Ctl::Check, "Ctrl. drilling Out"},
    {1041, Ctl::Check, "With remaining material"},
    {1164, Ctl::Static, "Remaining material:"},
    {1036, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1167, Ctl::Static, "Find speed:"},
    {1044, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1168, Ctl::Static, "Elimination filter:"},
    {1045, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1042, Ctl::Radio, "Total control", nullptr, nullptr, kGroup},
    {1043, Ctl::Radio, "Limited control"},
};
const qv::ui::DialogTemplate kTangentialDlg{kPageTangential, "Tangential entry / exit", kTangential};

const qv::ui::ControlSpec kMapping[] = {
    {1202, Ctl::GroupBox, "Kind of mapping :"},
    {1034, Ctl::Picture, nullptr, "Kind of mapping :"},
    {1198, Ctl::Radio, "Top", "Kind of mapping :", nullptr, kGroup},
    {1199, Ctl::Radio, "Bottom", "Kind of mapping :"},
    {1203, Ctl::GroupBox, "Accuracy"},
    {1020, Ctl::Picture, nullptr, "Accuracy", nullptr, kGroup},
    {1205, Ctl::Static, "Curve accuracy", "Accuracy"},
    {1200, Ctl::Edit, nullptr, "Accuracy", nullptr, kNoLabel},
    {1204, Ctl::Static, "Surface's accuracy", "Accuracy"},
    {1201, Ctl::Edit, nullptr, "Accuracy", nullptr, kNoLabel},
    {1217, Ctl::Check, "Fill holes", "Accuracy"},
};
const qv::ui::DialogTemplate kMappingDlg{kPageMapping, "Mapping", kMapping};

const qv::ui::ControlSpec kCurveMapping[] = {
    {1203, Ctl::GroupBox, "Accuracy"},
    {1034, Ctl::Picture, nullptr, "Accuracy"},
    {1205, Ctl::Static, "Curve accuracy", "Accuracy"},
    {1200, Ctl::Edit, nullptr, "Accuracy", nullptr, kNoLabel},
};
const qv::ui::DialogTemplate kCurveMappingDlg{kPageCurveMapping, "Mapping", kCurveMapping};

struct Registration {
  Registration() {
    RegisterPcrPage(kPageTangential, [] { return std::make_unique<CTangentialPage>(); });
    RegisterPcrPage(kPageMapping, [] { return std::make_unique<CMappingPage>(); });
    RegisterPcrPage(kPageCurveMapping, [] { return std::make_unique<CCurveMappingPage>(); });
  }
} g_registration;

bool Clicked(UINT code) { return code == BN_CLICKED; }

// A missing control or picture leaves the button as it is, with its text.
void SetButtonPicture(CDialog* page, int id, UINT bitmap) {
  auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItemWidget(id));
  const QImage image = KxFindBitmapResource(bitmap);
  if (button && !image.isNull()) button->setIcon(QIcon(QPixmap::fromImage(image)));
}

// Below one micrometre the projection would never end: the previous accuracy comes back, or one
// micrometre.
constexpr double kLeastAccuracy = 1e-6;
// `field` must be a member of the record that the page's own exchange writes, because the typed
// value arrives through that reference. With 1e-5 stored, typing 5e-7 brings back 1e-5; if the
// stored value was itself 2e-7, the second test sets 1e-6. The negated comparisons also catch a
// NaN.
void AccuracyFloor(CPcrPage* page, double& field) {
  const double kept = field;
  if (!page->Exchange()) return;
  if (!(field >= kLeastAccuracy)) field = kept;
  if (!(field >= kLeastAccuracy)) field = kLeastAccuracy;
  page->Refresh();
}

}  // namespace

// ---- CTangentialPage

CTangentialPage::CTangentialPage() : CPcrPage(kTangentialDlg) {}

// Loading copies the record into the members before the controls are exchanged; saving copies the
// members back after the last DDX and DDV call, so the record is written only once the whole list
// has been gone through.
void CTangentialPage::DoDataExchange(CDataExchange* pDX) {
  if (!m_record) return;
  CPcrTangent& t = m_record->GetTangent();
  // This order fixes the meaning of m_flags for loading, saving and the controls below. It is not
  // the order of the control numbers: box 1041 is index 2, while 1039 and 1040 are 3 and 4. A
  // change here must be matched in the DDX calls.
  int* const fields[6] = {&t.EntreeTangente, &t.SortieTangente, &t.AvecResteMatiere,
                          &t.CtrlPercin,     &t.CtrlPercout,    &t.CtrlTotal};
  if (!pDX->m_bSaveAndValidate) {
    m_drillRadius = t.RayonPercage;
    m_linkRadius = t.RayonRaccordement;
    m_remaining = t.RestMatiere;
    m_inOutLength = t.DistEntreSortie;
    m_filter = t.FiltreeLim;
    for (int i = 0; i < 6; ++i) m_flags[i] = *fields[i];
    m_findSpeed = t.VitRecherche;
    m_linking = m_record->RaccordTgt ? 1 : 0;
  }
  DDX_Check(pDX, 1026, m_linking);
  DDX_Length(pDX, 1034, m_inOutLength);
  DDV_Length(pDX, m_inOutLength, 0, 100000);
  DDX_Length(pDX, 1035, m_drillRadius);
  DDV_Length(pDX, m_drillRadius, 0, 1000000);
  DDX_Length(pDX, 1033, m_linkRadius);
  DDV_Length(pDX, m_linkRadius, 0, 1000000);
  DDX_Check(pDX, 1037, m_flags[0]);
  DDX_Check(pDX, 1038, m_flags[1]);
  DDX_Check(pDX, 1039, m_flags[3]);
  DDX_Check(pDX, 1040, m_flags[4]);
  DDX_Check(pDX, 1041, m_flags[2]);
  DDX_Length(pDX, 1036, m_remaining);
  // The remaining material may be negative, unlike the lengths and radii above, which start at 0.
  // Lengths are in metres, so the limits are 100 mm either way.
  DDV_Length(pDX, m_remaining, -0.1, 0.1);
  DDX_Text(pDX, 1044, m_findSpeed);
  // This value is a plain number, not a length, so it gets no unit conversion; both 0 and 1 lie
  // outside its range.
  DDV_MinMaxDouble(pDX, m_findSpeed, 0.05, 0.95);
  DDX_Length(pDX, 1045, m_filter);
  // From one micrometre to a tenth of a millimetre; 0 is refused, so the filter cannot be switched
  // off by typing it.
  DDV_Length(pDX, m_filter, 1e-6, 0.0001);
  // The last flag is a button index, not a tick: 0 stands for "Total control" and 1 for "Limited
  // control", and CtrlTotal stores that index.
  DDX_Radio(pDX, 1042, m_flags[5]);
  if (pDX->m_bSaveAndValidate) {
    t.RayonPercage = m_drillRadius;
    t.RayonRaccordement = m_linkRadius;
    t.RestMatiere = m_remaining;
    t.DistEntreSortie = m_inOutLength;
    t.FiltreeLim = m_filter;
    for (int i = 0; i < 6; ++i) *fields[i] = m_flags[i];
    t.VitRecherche = m_findSpeed;
    m_record->RaccordTgt = m_linking == 1;
  }
}

// Opens or greys the whole page according to the switch. The second argument of MakeReadOnly tells
// whether the controls stay usable, so false is what locks them.
void CTangentialPage::EnableForSwitch(bool on) {
  QWidget* page = GetWidget();
  MakeReadOnly(page, on && IsEditable());
  // MakeReadOnly has just greyed the switch with the rest; it is enabled again so that the user
  // can turn the option back on.
  EnableControl(1026, true);
  // The page window itself carries the inspection state: a sheet that is not editable leaves
  // even the switch inert.
  if (page) page->setEnabled(IsEditable());
}

BOOL CTangentialPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  // The starting state comes from the record, not from the box, which Refresh brings up to date at
  // the end of this method.
  EnableForSwitch(IsEditable() && m_record && m_record->RaccordTgt);
  ShowPcrPicture(this, 1027, LoadPcrPicture(this, 136));
  SetButtonPicture(this, 1037, 989);
  SetButtonPicture(this, 1038, 137);
  Refresh();
  return TRUE;
}

// The fields are read again from the record each time the tab is shown. The enabling is left as
// the switch last set it.
BOOL CTangentialPage::OnSetActive() {
  Refresh();
  return TRUE;
}

BOOL CTangentialPage::OnCommand(UINT id, UINT code) {
  if (id == 1026 && Clicked(code)) {
    // The controls follow the box even when another field refuses the exchange, so that the
    // user can put that field right.
    Exchange();
    EnableForSwitch(IsDlgButtonChecked(1026) == BST_CHECKED);
    return TRUE;
  }
  return CPcrPage::OnCommand(id, code);
}

// ---- CMappingPage

CMappingPage::CMappingPage() : CPcrPage(kMappingDlg), m_pictures(2) { WatchFields({1200, 1201}); }

CMappingPage::~CMappingPage() = default;

// The record keeps the side as a flag and the page as a button index, with opposite senses: Top =
// 1 becomes index 0, the "Top" button, and Top = 0 becomes index 1, "Bottom". Saving turns it
// round again.
void CMappingPage::DoDataExchange(CDataExchange* pDX) {
  if (!m_record) return;
  CPcrMapping& m = m_record->GetMapping();
  if (!pDX->m_bSaveAndValidate) {
    m_curveAccuracy = m.PrecisionCourbeProjetee;
    m_surfaceAccuracy = m.PrecisionSurface;
    m_side = m.Top != 0 ? 0 : 1;
    m_fillHoles = m.Stich;
  }
  DDX_Radio(pDX, 1198, m_side);
  DDX_Length(pDX, 1200, m_curveAccuracy);
  DDX_Length(pDX, 1201, m_surfaceAccuracy);
  DDX_Check(pDX, 1217, m_fillHoles);
  if (pDX->m_bSaveAndValidate) {
    m.PrecisionCourbeProjetee = m_curveAccuracy;
    m.PrecisionSurface = m_surfaceAccuracy;
    // With no button pressed the index is neither 0 nor 1, and the record keeps its side instead
    // of falling to "Bottom".
    if (m_side == 0 || m_side == 1) m.Top = m_side == 0 ? 1 : 0;
    m.Stich = m_fillHoles;
  }
}

BOOL CMappingPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  if (!IsEditable()) MakeReadOnly(GetWidget(), false);
  // Both side pictures are loaded once, in the order of the button index, so that ShowSidePicture
  // can pick one by m_side at each click. The accuracy picture does not change and is not kept.
  m_pictures[0] = LoadPcrPicture(this, 178);
  m_pictures[1] = LoadPcrPicture(this, 1070);
  ShowPcrPicture(this, 1020, LoadPcrPicture(this, 179));
  ShowSidePicture();
  return TRUE;
}

// The exchange comes first so that m_side is that of the pressed button; it also stores the side
// in the record, which is why OnCommand needs no exchange of its own for the two buttons.
void CMappingPage::ShowSidePicture() {
  Exchange();
  const bool known = m_side == 0 || m_side == 1;
  // m_shown keeps the number of the picture on display, 0 when there is none. The numbers must
  // match those loaded in OnInitDialog.
  m_shown = known ? (m_side == 0 ? 178 : 1070) : 0;
  // The test also guards the index into m_pictures, since m_side may be outside 0 and 1; an empty
  // image is passed then.
  ShowPcrPicture(this, 1034, known ? m_pictures[m_side] : QImage());
}

BOOL CMappingPage::OnCommand(UINT id, UINT code) {
  if (!Clicked(code)) return CPcrPage::OnCommand(id, code);
  switch (id) {
    case 1198: case 1199:
      ShowSidePicture();
      return TRUE;
    case 1217:
      Exchange();
      return TRUE;
    default: return CPcrPage::OnCommand(id, code);
  }
}

// Each field passes its own record member, so that a value too small in one does not touch the
// other. The record is tested first because the reference is taken before any exchange.
void CMappingPage::OnFieldLeft(int id) {
  if (!m_record) return;
  if (id == 1200) AccuracyFloor(this, m_record->GetMapping().PrecisionCourbeProjetee);
  if (id == 1201) AccuracyFloor(this, m_record->GetMapping().PrecisionSurface);
}

// ---- CCurveMappingPage

CCurveMappingPage::CCurveMappingPage() : CPcrPage(kCurveMappingDlg) { WatchFields({1200}); }

// Works on the same record member as the curve accuracy of CMappingPage, and leaves the side, the
// surface accuracy and the hole filling as they are.
void CCurveMappingPage::DoDataExchange(CDataExchange* pDX) {
  if (!m_record) return;
  CPcrMapping& m = m_record->GetMapping();
  if (!pDX->m_bSaveAndValidate) m_curveAccuracy = m.PrecisionCourbeProjetee;
  DDX_Length(pDX, 1200, m_curveAccuracy);
  if (pDX->m_bSaveAndValidate) m.PrecisionCourbeProjetee = m_curveAccuracy;
}

BOOL CCurveMappingPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  ShowPcrPicture(this, 1034, LoadPcrPicture(this, 1084));
  if (!IsEditable()) MakeReadOnly(GetWidget(), false);
  return TRUE;
}

// The same floor as on the mapping page, so neither page can leave a curve accuracy below one
// micrometre after the user has typed in the field and the exchange has succeeded.
void CCurveMappingPage::OnFieldLeft(int id) {
  if (id == 1200 && m_record) AccuracyFloor(this, m_record->GetMapping().PrecisionCourbeProjetee);
}
