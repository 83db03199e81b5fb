// The laser optimisation page and the two laser engraving pages.
#include "sheet/laserpages.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "bdotool.h"
#include "gxscalar.h"
#include "records/oneoprecords.h"
#include "sheet/generalpages.h"
#include "sheet/pagefields.h"

using qv::ui::Ctl;
using qv::ui::kGroup;
using qv::ui::kHidden;
using qv::ui::kMultiLine;
using qv::ui::kNoLabel;
using qv::ui::kReadOnly;

namespace {

constexpr const char* kTrackbarClass = "Pathra98Trackbar";

// The beam switching is a choice of its own: it stands in a frame of its own, so that no frame
// shows two checked buttons.
const qv::ui::ControlSpec kOptimisation[] = {
    {1074, Ctl::Picture, nullptr},
    {1086, Ctl::GroupBox, "Area optimization"},
    {1088, Ctl::Radio, "Global", "Area optimization", nullptr, kGroup},
    {1089, Ctl::Radio, "By pocket", "Area optimization"},
    {1057, Ctl::Radio, "By area", "Area optimization"},
    {1059, Ctl::Radio, "By inclusion", "Area optimization"},
    {1091, Ctl::Static, "Delta x", "Area optimization", nullptr, kGroup},
    {1099, Ctl::Edit, nullptr, "Area optimization", nullptr, kNoLabel},
    {1092, Ctl::Static, "Delta y", "Area optimization"},
    {1062, Ctl::Edit, nullptr, "Area optimization", nullptr, kNoLabel},
    {-1, Ctl::GroupBox, "Beam switching"},
    {1094, Ctl::Radio, "On / Off", "Beam switching", nullptr, kGroup},
    {1095, Ctl::Radio, "Continuously", "Beam switching"},
    {1087, Ctl::GroupBox, "Frontier optimization"},
    {1090, Ctl::Radio, "Center of beam on the curve", "Frontier optimization", nullptr, kGroup | kMultiLine},
    {1093, Ctl::Radio, "Enlarge", "Frontier optimization"},
    {1058, Ctl::Radio, "Reduce", "Frontier optimization"},
    {1100, Ctl::Picture, nullptr, "Frontier optimization", nullptr, kGroup},
    {1084, Ctl::Static, "Gap", "Frontier optimization"},
    {1063, Ctl::Edit, nullptr, "Frontier optimization", nullptr, kNoLabel},
};
const qv::ui::DialogTemplate kOptimisationDlg{kPageLaserOptimisation, "Optimization", kOptimisation};

const qv::ui::ControlSpec kEngraveGeneral[] = {
    {1250, Ctl::Picture, nullptr},
    {1008, Ctl::Edit, "Tool:", nullptr, nullptr, kReadOnly},
    {1012, Ctl::Button, "Choose...", nullptr, nullptr, 0, nullptr, "Choose the tool in the tool database"},
    {1015, Ctl::GroupBox, "Toolpath parameters"},
    {1019, Ctl::Picture, nullptr, "Toolpath parameters"},
    {1246, Ctl::Edit, "Surface height:", "Toolpath parameters", nullptr, 0},
    {1245, Ctl::Edit, "Depth per pass:", "Toolpath parameters", nullptr, 0},
    {1253, Ctl::Edit, "Total depth:", "Toolpath parameters", nullptr, 0},
    {1247, Ctl::Static, "Overlap ratio:", "Toolpath parameters"},
    {1244, Ctl::Edit, nullptr, "Toolpath parameters", nullptr, kNoLabel},
    {1249, Ctl::Static, "Profile angle:", "Toolpath parameters"},
    {1251, Ctl::Edit, nullptr, "Toolpath parameters", nullptr, kNoLabel},
    {1239, Ctl::Check, "Up to Down", "Toolpath parameters"},
    {1269, Ctl::Check, "Insert slice mark", "Toolpath parameters"},
    {1094, Ctl::Radio, "On / Off", nullptr, nullptr, kGroup | kHidden},
    {1095, Ctl::Radio, "Continuously", nullptr, nullptr, kHidden},
    {1009, Ctl::Custom, nullptr, nullptr, nullptr, kNoLabel | kGroup, kTrackbarClass, "Accuracy: coarse to fine"},
    {1014, Ctl::Static, "Accuracy"},
    {1000, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kEngraveGeneralDlg{kPageLaserEngraveGeneral, "General", kEngraveGeneral};

// The two slice columns are two frames; the row names of the first frame name the fields of the
// second one too.
const qv::ui::ControlSpec kEngraveAdvanced[] = {
    {1074, Ctl::Picture, nullptr},
    {1229, Ctl::GroupBox, "Slice 0 to N-1"},
    {1228, Ctl::Static, "Base angle / Ox:", "Slice 0 to N-1"},
    {1200, Ctl::Edit, nullptr, "Slice 0 to N-1", nullptr, kNoLabel},
    {1231, Ctl::Static, "Repetition angle:", "Slice 0 to N-1"},
    {1201, Ctl::Edit, nullptr, "Slice 0 to N-1", nullptr, kNoLabel},
    {1232, Ctl::Static, "Nb of repetition in a slice:", "Slice 0 to N-1"},
    {1202, Ctl::Edit, nullptr, "Slice 0 to N-1", nullptr, kNoLabel},
    {1233, Ctl::Static, "Stepover ratio", "Slice 0 to N-1"},
    {1203, Ctl::Edit, nullptr, "Slice 0 to N-1", nullptr, kNoLabel},
    {1236, Ctl::Check, "Antialiasing", "Slice 0 to N-1"},
    {1235, Ctl::Static, "Overlap ratio for antialiasing", "Slice 0 to N-1"},
    {1204, Ctl::Edit, nullptr, "Slice 0 to N-1", nullptr, kNoLabel},
    {1230, Ctl::GroupBox, "Last slice"},
    {1205, Ctl::Edit, "Base angle / Ox:", "Last slice", nullptr, 0},
    {1206, Ctl::Edit, "Repetition angle:", "Last slice", nullptr, 0},
    {1207, Ctl::Edit, "Nb of repetition in a slice:", "Last slice", nullptr, 0},
    {1208, Ctl::Edit, "Stepover ratio", "Last slice", nullptr, 0},
    {1237, Ctl::Check, "Antialiasing", "Last slice"},
    {1209, Ctl::Edit, "Overlap ratio for antialiasing", "Last slice", nullptr, 0},
    {1248, Ctl::GroupBox, "Optimization"},
    {1088, Ctl::Radio, "Global", "Optimization", nullptr, kGroup},
    {1089, Ctl::Radio, "By pocket", "Optimization"},
    {1057, Ctl::Radio, "By area", "Optimization"},
    {1058, Ctl::Radio, "By inclusion", "Optimization"},
    {1091, Ctl::Static, "Delta x", "Optimization", nullptr, kGroup},
    {1099, Ctl::Edit, nullptr, "Optimization", nullptr, kNoLabel},
    {1092, Ctl::Static, "Delta y", "Optimization"},
    {1062, Ctl::Edit, nullptr, "Optimization", nullptr, kNoLabel},
};
const qv::ui::DialogTemplate kEngraveAdvancedDlg{kPageLaserEngraveAdvanced, "Advanced parameters", kEngraveAdvanced};

// g_registration runs this at static initialisation, so a page can be created from its id through
// the factory registered here.
struct Registration {
  Registration() {
    RegisterPcrPage(kPageLaserOptimisation, [] { return std::make_unique<CLaserOptimisationPage>(); });
    RegisterPcrPage(kPageLaserEngraveGeneral, [] { return std::make_unique<CLaserEngraveGeneralPage>(); });
    RegisterPcrPage(kPageLaserEngraveAdvanced, [] { return std::make_unique<CLaserEngraveAdvancedPage>(); });
  }
} g_registration;

bool Clicked(UINT code) { return code == BN_CLICKED; }

// A length the user may not make negative: the previous value comes back, or 0.
void KeepNotNegative(CPcrPage* page, double& field) {
  // field refers to a member of the record, which Exchange overwrites, so the old value is copied
  // first. With 0.5 stored and -1 typed, the record takes -1, returns to 0.5, and Refresh shows
  // it.
  const double kept = field;
  if (!page->Exchange()) return;
  // The negated test is true for NaN as well as for negative numbers.
  if (!(field >= 0)) field = kept;
  // Needed when the stored value was itself negative or NaN, as then restoring it does not help.
  if (!(field >= 0)) field = 0;
  page->Refresh();
}

// A tool counts as chosen when it has a name. Without a record the default BdOTool is tested as it
// is.
bool HasToolName(CParamPcr* record) {
  BdOTool tool;
  if (record) record->GetTool(tool, 0);
  return !tool.GetToolName().IsEmpty();
}

}  // namespace

// ---- CLaserOptimisationPage

CLaserOptimisationPage::CLaserOptimisationPage() : CPcrPage(kOptimisationDlg), m_pictures(3) {
  WatchFields({1099, 1062, 1063});
}

CLaserOptimisationPage::~CLaserOptimisationPage() = default;

void CLaserOptimisationPage::DoDataExchange(CDataExchange* pDX) {
  using P = CLaserOptimisationPage;
  using R = CLaserParamPcr;
  using F = PcrFields<P, R>;
  // A radio row names the first button and the value is the position in the group, whatever the
  // ids: 1088, 1089, 1057 and 1059 give AreaOptimization 0, 1, 2 and 3. Reordering the template
  // rows would change what stored records mean.
  static constexpr F::Row kFields[] = {
      F::Radio(1088, &P::m_area, &R::AreaOptimization),
      F::Edit(1099, &P::m_dx, &R::Dx),
      F::Edit(1062, &P::m_dy, &R::Dy),
      F::Radio(1094, &P::m_switch, &R::SwitchOnOff),
      F::Radio(1090, &P::m_onTheAxe, &R::OnTheAxe),
      F::Edit(1063, &P::m_gap, &R::Gap_Optimi),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

BOOL CLaserOptimisationPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  const UINT ids[3] = {149, 998, 999};
  // Index 0 is the beam centred on the curve, 1 enlarge, 2 reduce, in the order of the radio
  // group. The loading comes before EnableOptimisation, which shows one of them.
  for (int i = 0; i < 3; ++i) m_pictures[i] = LoadPcrPicture(this, ids[i]);
  ShowPcrPicture(this, 1074, LoadPcrPicture(this, 143));
  EnableOptimisation();
  if (!IsEditable()) MakeReadOnly(GetWidget(), false);
  return TRUE;
}

// The general page changes the processing mode this page follows: each activation applies it.
BOOL CLaserOptimisationPage::OnSetActive() {
  EnableOptimisation();
  return TRUE;
}

void CLaserOptimisationPage::EnableOptimisation() {
  // The radios are exchanged first because the choices below read m_area and m_onTheAxe.
  Exchange();
  auto* r = dynamic_cast<CLaserParamPcr*>(m_record);
  bool delta = false, gap = false, area = false;
  // ModeGravure comes from the record, as this page has no control for it. Any value but 1 leaves
  // the three flags false. With 1, area 2 and frontier 0, the deltas and the area and beam radios
  // are enabled and the gap is not.
  if (r && r->ModeGravure == 1) {
    delta = m_area == 2 || m_area == 3;
    gap = m_onTheAxe != 0;
    area = true;
  }
  // Inspection keeps every control read-only.
  if (IsEditable()) {
    for (int id : {1091, 1092, 1099, 1062}) EnableControl(id, delta);
    for (int id : {1084, 1063}) EnableControl(id, gap);
    for (int id : {1088, 1089, 1057, 1059, 1094, 1095}) EnableControl(id, area);
  }
  const UINT ids[3] = {149, 998, 999};
  const int side = m_onTheAxe;
  // m_shown records the id of the picture on display, 0 when the frontier choice is outside 0 to 2
  // and the picture is cleared. The ids repeat the order used in OnInitDialog, so m_shown and
  // m_pictures[side] mean the same picture.
  m_shown = side >= 0 && side < 3 ? ids[side] : 0;
  ShowPcrPicture(this, 1100, side >= 0 && side < 3 ? m_pictures[side] : QImage());
}

BOOL CLaserOptimisationPage::OnCommand(UINT id, UINT code) {
  if (!Clicked(code)) return CPcrPage::OnCommand(id, code);
  switch (id) {
    // These radios change which fields are enabled or which picture shows, so they go through
    // EnableOptimisation, which also does the exchange. Beam switching affects neither and is only
    // stored.
    case 1088: case 1089: case 1057: case 1059: case 1090: case 1093: case 1058:
      EnableOptimisation();
      return TRUE;
    case 1094: case 1095:
      Exchange();
      return TRUE;
    default: return CPcrPage::OnCommand(id, code);
  }
}

void CLaserOptimisationPage::OnFieldLeft(int id) {
  auto* r = dynamic_cast<CLaserParamPcr*>(m_record);
  if (!r) return;
  switch (id) {
    case 1099: KeepNotNegative(this, r->Dx); break;
    case 1062: KeepNotNegative(this, r->Dy); break;
    case 1063: KeepNotNegative(this, r->Gap_Optimi); break;
    default: break;
  }
}

// ---- CLaserEngraveGeneralPage

CLaserEngraveGeneralPage::CLaserEngraveGeneralPage() : CPcrToolPage(kEngraveGeneralDlg) {
  m_toolMask = 64;
  WatchFields({1253, 1245, 1246, 1244, 1251, 1000});
}

void CLaserEngraveGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CLaserEngraveGeneralPage;
  using R = CLaserParamPcr3D;
  using F = PcrFields<P, R>;
  // The base class exchange runs first; this table adds the fields of this page. Depth, pass depth
  // and surface height live in the passes, the others in the engraving record.
  static constexpr F::Row kFields[] = {
      F::Edit(1244, &P::m_overlap, &R::SurepRatio),
      F::Check(1239, &P::m_upToDown, &R::Haut_Bas),
      F::Check(1269, &P::m_marker, &R::Marker),
      F::Edit(1251, &P::m_profile, &R::AngleProfil),
      F::Edit(1253, &P::m_depth, &CPcrPasses::HauteurTotale),
      F::Edit(1245, &P::m_passDepth, &CPcrPasses::HauteurPasse),
      F::Edit(1246, &P::m_surface, &CPcrPasses::ZSurf),
      F::Radio(1094, &P::m_switch, &R::SwitchOnOff),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

BOOL CLaserEngraveGeneralPage::OnInitDialog() {
  m_toolMask = 64;
  CPcrToolPage::OnInitDialog();
  ShowPcrPicture(this, 1019, LoadPcrPicture(this, 1082));
  CPcrPropertySheet* sheet = GetPcrSheet();
  ShowControl(1186, sheet && sheet->IsGroupRespectAvailable());
  // The depths are the tool's to limit: without a tool they wait for one.
  if (!HasToolName(m_record)) {
    // OnCommand enables the two fields again once button 1012 has led to a tool name.
    EnableControl(1253, false);
    EnableControl(1245, false);
  }
  // Beam switching is not offered on this page; the two hidden radios only carry SwitchOnOff
  // through the exchange.
  ShowControl(1094, false);
  ShowControl(1095, false);
  return TRUE;
}

void CLaserEngraveGeneralPage::OnFieldLeft(int id) {
  CPcrPasses* r = RecordPasses(m_record);
  switch (id) {
    case 1253:
      RunDepthEditRule(this, m_depth);
      break;
    case 1245: {
      if (!r) return;
      // The old pass depth is copied before Exchange overwrites it, as the rule needs both values:
      // the new one is in the record, the old one is passed as kept. DepthRule runs after the pass
      // depth is corrected, and Refresh then shows the result of both.
      const double kept = r->HauteurPasse;
      if (!Exchange()) return;
      ApplyPcrPassFieldRule(*r, PcrPassField::PassDepth, kept, 0);
      DepthRule();
      Refresh();
      break;
    }
    case 1246:
      if (r) KeepNotNegative(this, r->ZSurf);
      break;
    // Overlap ratio and profile angle are stored as typed, with no range test in this function.
    case 1244: case 1251:
      Exchange();
      break;
    default: CPcrToolPage::OnFieldLeft(id); break;
  }
}

BOOL CLaserEngraveGeneralPage::OnCommand(UINT id, UINT code) {
  if (!Clicked(code)) return CPcrToolPage::OnCommand(id, code);
  switch (id) {
    case 1239: case 1269: case 1094: case 1095:
      Exchange();
      return TRUE;
    case 1012:
      // m_toolName is tested after the choice, so the depth fields stay disabled if there is still
      // no tool. This handler only enables them and does not disable them again.
      OnToolChoice(false);
      if (!m_toolName.IsEmpty()) {
        EnableControl(1253, true);
        EnableControl(1245, true);
      }
      return TRUE;
    default: return CPcrToolPage::OnCommand(id, code);
  }
}

// ---- CLaserEngraveAdvancedPage

CLaserEngraveAdvancedPage::CLaserEngraveAdvancedPage() : CPcrPage(kEngraveAdvancedDlg) {
  WatchFields({1099, 1062, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209});
}

// The two slice sets are twins with ids 5 apart: 1200 and 1205 hold the base angle of the first
// slices and of the last one, 1204 and 1209 the antialiasing overlap. A field added to one set
// needs its twin in the other.
void CLaserEngraveAdvancedPage::DoDataExchange(CDataExchange* pDX) {
  using P = CLaserEngraveAdvancedPage;
  using R = CLaserParamPcr3D;
  using F = PcrFields<P, R>;
  // Every slice but the last, then the last slice.
  static constexpr F::Row kFields[] = {
      F::Edit(1200, &P::m_baseAngle, &R::N0_BaseAngle),
      F::Edit(1201, &P::m_repAngle, &R::N0_RepAngle),
      F::Edit(1202, &P::m_repetitions, &R::N0_NbRep),
      F::Edit(1203, &P::m_stepover, &R::N0_Stepover),
      F::Edit(1204, &P::m_antialiasOverlap, &R::N0_Orantialias),
      F::Edit(1205, &P::m_lastBaseAngle, &R::L_BaseAngle),
      F::Edit(1206, &P::m_lastRepAngle, &R::L_RepAngle),
      F::Edit(1207, &P::m_lastRepetitions, &R::L_NbRep),
      F::Edit(1208, &P::m_lastStepover, &R::L_Stepover),
      F::Edit(1209, &P::m_lastAntialiasOverlap, &R::L_Orantialias),
      F::Check(1236, &P::m_antialias, &R::N0_Antialias),
      F::Check(1237, &P::m_lastAntialias, &R::L_Antialias),
      F::Radio(1088, &P::m_mode, &R::ModeOptimisation),
      F::Edit(1099, &P::m_distX, &R::DistX),
      F::Edit(1062, &P::m_distY, &R::DistY),
  };
  if (auto* r = dynamic_cast<R*>(m_record)) F::Exchange(pDX, *this, *r, kFields);
}

BOOL CLaserEngraveAdvancedPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  ShowPcrPicture(this, 1074, LoadPcrPicture(this, 143));
  EnableDeltas();
  if (!IsEditable()) MakeReadOnly(GetWidget(), false);
  return TRUE;
}

void CLaserEngraveAdvancedPage::EnableDeltas() {
  Exchange();
  // The deltas apply by area and by inclusion only: positions 2 and 3 of the radio group, 1057 and
  // 1058 on this page. Global (0) and by pocket (1) disable them.
  const bool delta = m_mode == 2 || m_mode == 3;
  // Inspection leaves the enabled state alone, so a read-only page does not get editable fields
  // back.
  if (IsEditable())
    for (int id : {1091, 1092, 1099, 1062}) EnableControl(id, delta);
  Refresh();
}

// Called for the slice fields and for the antialiasing checks. It tests both stepovers each time,
// so a bad value in either set is replaced whichever field was left. Its Exchange also stores the
// field or check that caused the call.
void CLaserEngraveAdvancedPage::StepoverFloor() {
  auto* r = dynamic_cast<CLaserParamPcr3D*>(m_record);
  if (!r) return;
  Exchange();
  // A slice without stepover would never advance: 1 % at least.
  if (!(r->N0_Stepover >= GxGetZero())) r->N0_Stepover = 0.01;
  // 0.01 is only the replacement value: a stepover that reaches GxGetZero() stays as typed. NaN
  // fails the comparison and is replaced too.
  if (!(r->L_Stepover >= GxGetZero())) r->L_Stepover = 0.01;
  Refresh();
}

BOOL CLaserEngraveAdvancedPage::OnCommand(UINT id, UINT code) {
  if (!Clicked(code)) return CPcrPage::OnCommand(id, code);
  switch (id) {
    // Here 1058 is By inclusion; on the optimisation page the same id is Reduce and By inclusion
    // is 1059. The dialogs share ids but not their meaning, so cases cannot be copied from one
    // page to the other.
    case 1088: case 1089: case 1057: case 1058:
      EnableDeltas();
      return TRUE;
    case 1236: case 1237:
      StepoverFloor();
      return TRUE;
    default: return CPcrPage::OnCommand(id, code);
  }
}

void CLaserEngraveAdvancedPage::OnFieldLeft(int id) {
  auto* r = dynamic_cast<CLaserParamPcr3D*>(m_record);
  if (!r) return;
  // The deltas go back to the old value or to 0 when negative; the slice fields get only the
  // stepover check, so angles, repetitions and overlaps are stored as typed.
  if (id == 1099)
    KeepNotNegative(this, r->DistX);
  else if (id == 1062)
    KeepNotNegative(this, r->DistY);
  else if (id >= 1200 && id <= 1209)
    StepoverFloor();
}
