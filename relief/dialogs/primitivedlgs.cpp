// The typed values of the five round 3D primitives (F2 while one is drawn): lengths and angles,
// four preset buttons for the angles, the radii kept non-negative and the angles put in order on
// OK.
#include <QtGui/QIcon>

#include <initializer_list>
#include <utility>

#include "commands/commanddialog.h"
#include "commands/soliddlgs.h"
#include "relief/dialogs/anglerange.h"
#include "relief/dialogs/dialogpictures.h"
#include "relief/dialogs/dialogrules.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;
using qv::ui::kGroup;
using reliefdialogs::kHalfTurn;
using reliefdialogs::kTurn;

// The angle fields every primitive has in common (the cone and cylinder have no revolution).
enum : int { IDC_PRIM_START = 1316, IDC_PRIM_END = 1151, IDC_PRIM_REVOLUTION = 1315, IDC_PRIM_PICTURE = 1174 };

// Start, end (and revolution) of presets 0 to 2, in degrees; preset 3 leaves the angles typed.
struct PrimitivePresets {
  // First index the preset, second index start, end and revolution.
  double angles[3][3];
};
// Used by the cone, the cylinder and the tore; the first two have no revolution and leave the
// third column unread.
constexpr PrimitivePresets kHalvesOfATurn{{{0, 180, 360}, {180, 360, 360}, {0, 360, 360}}};
// Start and end cover a quarter turn in each half here, against half a turn for the ring kinds;
// the full revolution completes the surface.
constexpr PrimitivePresets kSphereHalves{{{0, 90, 360}, {90, 180, 360}, {0, 360, 360}}};
constexpr PrimitivePresets kEllipsoidHalves{{{0, 90, 360}, {90, 180, 360}, {0, 180, 360}}};

// How OK puts the angles in order: the ring kinds take a turn more on an end below the start, the
// round kinds keep start and end within half a turn.
enum class PrimitiveOrder { Ring, Round };

// Holds references to the dialog class's own members, so the copies captured by the callbacks
// still write to those members. The members must outlive the dialog run, which they do because it
// takes place inside their object's DoModal.
struct PrimitiveAngles {
  CAngleValue& start;
  CAngleValue& end;
  CAngleValue* revolution;  // null for the cone and the cylinder
};

// Scales by kHalfTurn, so 90 degrees gives half of it and 360 gives twice it.
constexpr double PrimitiveRadians(double degrees) { return degrees * kHalfTurn / 180; }

// The preset buttons' pictures: the sector of each preset, and a part of a turn for the last.
void DecoratePresetButtons(CommandDialog& dialog, const int (&ids)[4], const PrimitivePresets& presets) {
  // The first three icons are taken from the preset table, so a changed preset changes its picture
  // too. The 30 and 120 degrees of the last icon are only a picture and never reach the angle
  // fields.
  for (int p = 0; p < 3; ++p)
    reliefdialogs::SetButtonIcon(dialog, ids[p], reliefdialogs::SectorIcon(presets.angles[p][0], presets.angles[p][1]));
  reliefdialogs::SetButtonIcon(dialog, ids[3], reliefdialogs::SectorIcon(30, 120));
}

// The rules the five share: the preset on opening and on each preset click, the leave rules of
// the fields (a radius is made non-negative), and the angles put in order on OK.
void SetUpPrimitive(CommandDialog& dialog, int pictureId, const int (&presetIds)[4], const PrimitivePresets& presets,
                    PrimitiveOrder order, int& mode, PrimitiveAngles angles,
                    std::initializer_list<CLengthValue*> radii, std::initializer_list<int> radiusIds,
                    std::initializer_list<int> otherIds) {
  // Brings the angle fields in line with the mode, which must already hold the current choice.
  // Only mode 3 lets the user type angles. Mode 1 of a ring kind, for example, disables the fields
  // and sets start to kHalfTurn and end to twice that. Any mode outside 0 .. 2 leaves the values
  // as they are. This changes the members only; the callers show them afterwards.
  auto applyPreset = [&dialog, &presets, &mode, angles] {
    const int fields[3] = {IDC_PRIM_START, IDC_PRIM_END, IDC_PRIM_REVOLUTION};
    // The cone and the cylinder have no revolution field in their templates, so the third id is
    // not touched for them.
    const int count = angles.revolution ? 3 : 2;
    for (int i = 0; i < count; ++i) dialog.Enable(fields[i], mode == 3);
    if (mode < 0 || mode > 2) return;
    angles.start = PrimitiveRadians(presets.angles[mode][0]);
    angles.end = PrimitiveRadians(presets.angles[mode][1]);
    if (angles.revolution) *angles.revolution = PrimitiveRadians(presets.angles[mode][2]);
  };
  // The callbacks run after SetUpPrimitive has returned. The picture id and the angles are
  // therefore captured by value, while the dialog, the preset ids, the presets and the mode are
  // captured as references to objects of the caller or of the namespace that are still alive then.
  dialog.onInit = [&dialog, pictureId, &presetIds, &presets, applyPreset] {
    reliefdialogs::ShowPicture(dialog, IDC_PRIM_PICTURE, pictureId, reliefdialogs::ReliefDialogPicture(pictureId));
    DecoratePresetButtons(dialog, presetIds, presets);
    // Applied before Show, so the dialog opens with the angles of its preset. A start and an end
    // given by the caller are replaced unless the preset is 3.
    applyPreset();
    dialog.Show();
  };
  // Reads the fields before applying the preset: the clicked button has to reach the mode first,
  // and values typed elsewhere would otherwise be overwritten by Show. Clicks on other controls,
  // and clicks while a field cannot be read, change nothing.
  dialog.onClick = [&dialog, &presetIds, applyPreset](UINT id) {
    if (!reliefdialogs::IsOneOf(id, {presetIds[0], presetIds[1], presetIds[2], presetIds[3]}) || !dialog.Read()) return;
    applyPreset();
    dialog.Show();
  };
  // The two lists run in parallel: the n-th id belongs to the n-th value, and there must be at
  // least as many values as ids, since the iterator is not checked.
  auto radius = radii.begin();
  for (int id : radiusIds) {
    // The pointer is copied out of the list and captured by value, because the list itself is gone
    // once this function returns.
    CLengthValue* value = *radius++;
    // A radius typed as -5 becomes 5 and is shown that way as soon as the field is left.
    dialog.OnLeave(id, [&dialog, value] {
      if (!dialog.Read()) return;
      *value = std::fabs(value->GetValue());
      dialog.Show();
    });
  }
  reliefdialogs::ReshowOnLeave(dialog, otherIds);
  // Works on local copies of start and end and writes them back together once they are in order. A
  // failed read returns false before any angle is changed.
  dialog.onOK = [&dialog, order, angles] {
    if (!dialog.Read()) return false;
    double start = reliefdialogs::IntoOneTurn(angles.start);
    double end = reliefdialogs::IntoOneTurn(angles.end);
    if (angles.revolution) *angles.revolution = reliefdialogs::IntoOneTurn(*angles.revolution);
    // The end may pass a full turn, so that end minus start is never negative: a start of 270 and
    // an end of 90 degrees become 270 and 450, a sweep of 180.
    if (order == PrimitiveOrder::Ring) {
      if (end < start) end += kTurn;
    } else {
      // The limits come before the swap, so both angles end within 0 .. 180 degrees and in order.
      // A start of 200 with an end of 90 gives 0 and 90; a start of 120 with an end of 30 gives 30
      // and 120. A start beyond half a turn goes to 0, not to the limit.
      if (start > kHalfTurn) start = 0;
      if (end > kHalfTurn) end = kHalfTurn;
      if (start > end) std::swap(start, end);
    }
    angles.start = start;
    angles.end = end;
    return true;
  };
}

// ---- templates

const char kPresetTip0[] = "The first half of the turn";
const char kPresetTip1[] = "The second half of the turn";
const char kPresetTipAll[] = "The whole turn";
const char kPresetTipTyped[] = "The angles typed below";

// The position in this array is the preset's number: it selects the row of the preset table and
// the icon. The radio buttons in the template must stand in the same order.
constexpr int kConePresets[4] = {211, 1371, 1372, 1373};
// The second circle has no Z field because both circles lie at the height of the first; GetValues
// gives them the same z. The kGroup flag on the first radio button opens the preset group, and the
// one on the start angle closes it.
const qv::ui::ControlSpec kConeControls[] = {
    {IDC_PRIM_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CConeDlg::IDC_X, Ctl::Edit, "X:", "First circle"},
    {CConeDlg::IDC_Y, Ctl::Edit, "Y:", "First circle"},
    {CConeDlg::IDC_Z, Ctl::Edit, "Z:", "First circle"},
    {CConeDlg::IDC_RADIUS1, Ctl::Edit, "Radius:", "First circle"},
    {CConeDlg::IDC_X2, Ctl::Edit, "X:", "Second circle"},
    {CConeDlg::IDC_Y2, Ctl::Edit, "Y:", "Second circle"},
    {CConeDlg::IDC_RADIUS2, Ctl::Edit, "Radius:", "Second circle"},
    {kConePresets[0], Ctl::Radio, "First half", "Angles", nullptr, kGroup, nullptr, kPresetTip0},
    {kConePresets[1], Ctl::Radio, "Second half", "Angles", nullptr, 0, nullptr, kPresetTip1},
    {kConePresets[2], Ctl::Radio, "Whole turn", "Angles", nullptr, 0, nullptr, kPresetTipAll},
    {kConePresets[3], Ctl::Radio, "Part of a turn", "Angles", nullptr, 0, nullptr, kPresetTipTyped},
    {IDC_PRIM_START, Ctl::Edit, "Start angle", "Angles", nullptr, kGroup},
    {IDC_PRIM_END, Ctl::Edit, "End angle", "Angles"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the cone of these values"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Go on drawing the cone"},
};
const qv::ui::DialogTemplate kConeTemplate{490, "Cone", kConeControls};

constexpr int kCylinderPresets[4] = {211, 1365, 1366, 1367};
// One radius serves both ends, and the second centre has no Z field since it shares the height of
// the first.
const qv::ui::ControlSpec kCylinderControls[] = {
    {IDC_PRIM_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CCylinderDlg::IDC_X, Ctl::Edit, "X:", "First centre"},
    {CCylinderDlg::IDC_Y, Ctl::Edit, "Y:", "First centre"},
    {CCylinderDlg::IDC_Z, Ctl::Edit, "Z:", "First centre"},
    {CCylinderDlg::IDC_X2, Ctl::Edit, "X:", "Second centre"},
    {CCylinderDlg::IDC_Y2, Ctl::Edit, "Y:", "Second centre"},
    {CCylinderDlg::IDC_RADIUS, Ctl::Edit, "Radius:", "Second centre"},
    {kCylinderPresets[0], Ctl::Radio, "First half", "Angles", nullptr, kGroup, nullptr, kPresetTip0},
    {kCylinderPresets[1], Ctl::Radio, "Second half", "Angles", nullptr, 0, nullptr, kPresetTip1},
    {kCylinderPresets[2], Ctl::Radio, "Whole turn", "Angles", nullptr, 0, nullptr, kPresetTipAll},
    {kCylinderPresets[3], Ctl::Radio, "Part of a turn", "Angles", nullptr, 0, nullptr, kPresetTipTyped},
    {IDC_PRIM_START, Ctl::Edit, "Start angle", "Angles", nullptr, kGroup},
    {IDC_PRIM_END, Ctl::Edit, "End angle", "Angles"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the cylinder of these values"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Go on drawing the cylinder"},
};
const qv::ui::DialogTemplate kCylinderTemplate{493, "Cylinder", kCylinderControls};

constexpr int kEllipsoidPresets[4] = {211, 212, 213, 214};
// The ellipsoid has a revolution field besides start and end, so SetUpPrimitive gets all three
// angles for it.
const qv::ui::ControlSpec kEllipsoidControls[] = {
    {IDC_PRIM_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CEllipsoidDlg::IDC_X, Ctl::Edit, "X:", "Centre"},
    {CEllipsoidDlg::IDC_Y, Ctl::Edit, "Y:", "Centre"},
    {CEllipsoidDlg::IDC_Z, Ctl::Edit, "Z:", "Centre"},
    {CEllipsoidDlg::IDC_A, Ctl::Edit, "Rx", "Axes"},
    {CEllipsoidDlg::IDC_B, Ctl::Edit, "Ry", "Axes"},
    {CEllipsoidDlg::IDC_C, Ctl::Edit, "Rz", "Axes"},
    {kEllipsoidPresets[0], Ctl::Radio, "Upper half", "Angles", nullptr, kGroup, nullptr, "The upper half"},
    {kEllipsoidPresets[1], Ctl::Radio, "Lower half", "Angles", nullptr, 0, nullptr, "The lower half"},
    {kEllipsoidPresets[2], Ctl::Radio, "Whole", "Angles", nullptr, 0, nullptr, "The whole ellipsoid"},
    {kEllipsoidPresets[3], Ctl::Radio, "Part", "Angles", nullptr, 0, nullptr, kPresetTipTyped},
    {IDC_PRIM_START, Ctl::Edit, "Start angle", "Angles", nullptr, kGroup},
    {IDC_PRIM_END, Ctl::Edit, "End angle", "Angles"},
    {IDC_PRIM_REVOLUTION, Ctl::Edit, "Angle of revolution", "Angles"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the ellipsoid of these values"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Go on drawing the ellipsoid"},
};
const qv::ui::DialogTemplate kEllipsoidTemplate{517, "Ellipsoid", kEllipsoidControls};

// The sphere's buttons in their tab order: the third and the fourth ids are swapped.
constexpr int kSpherePresets[4] = {211, 1362, 1364, 1363};
// The radio buttons follow kSpherePresets and not the numeric order of their ids, so "Whole" is
// preset 2 and "Part" is preset 3, as in the other dialogs.
const qv::ui::ControlSpec kSphereControls[] = {
    {IDC_PRIM_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CSphereDlg::IDC_X, Ctl::Edit, "X:", "Centre"},
    {CSphereDlg::IDC_Y, Ctl::Edit, "Y:", "Centre"},
    {CSphereDlg::IDC_Z, Ctl::Edit, "Z:", "Centre"},
    {CSphereDlg::IDC_RADIUS, Ctl::Edit, "Radius:", "Centre"},
    {kSpherePresets[0], Ctl::Radio, "Upper half", "Angles", nullptr, kGroup, nullptr, "The upper half"},
    {kSpherePresets[1], Ctl::Radio, "Lower half", "Angles", nullptr, 0, nullptr, "The lower half"},
    {kSpherePresets[2], Ctl::Radio, "Whole", "Angles", nullptr, 0, nullptr, "The whole sphere"},
    {kSpherePresets[3], Ctl::Radio, "Part", "Angles", nullptr, 0, nullptr, kPresetTipTyped},
    {IDC_PRIM_START, Ctl::Edit, "Start angle", "Angles", nullptr, kGroup},
    {IDC_PRIM_END, Ctl::Edit, "End angle", "Angles"},
    {IDC_PRIM_REVOLUTION, Ctl::Edit, "Angle of revolution", "Angles"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the sphere of these values"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Go on drawing the sphere"},
};
const qv::ui::DialogTemplate kSphereTemplate{492, "Sphere", kSphereControls};

constexpr int kTorePresets[4] = {211, 1368, 1369, 1370};
// The small radius stands first on the screen, while DoModal passes the large one first. That is
// harmless because fields and values are matched by id.
const qv::ui::ControlSpec kToreControls[] = {
    {IDC_PRIM_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CToreDlg::IDC_TUBE_RADIUS, Ctl::Edit, "Small radius:", "Radii"},
    {CToreDlg::IDC_MIDDLE_RADIUS, Ctl::Edit, "Large radius:", "Radii"},
    {CToreDlg::IDC_X, Ctl::Edit, "X:", "Centre"},
    {CToreDlg::IDC_Y, Ctl::Edit, "Y:", "Centre"},
    {CToreDlg::IDC_Z, Ctl::Edit, "Z:", "Centre"},
    {kTorePresets[0], Ctl::Radio, "First half", "Angles", nullptr, kGroup, nullptr, kPresetTip0},
    {kTorePresets[1], Ctl::Radio, "Second half", "Angles", nullptr, 0, nullptr, kPresetTip1},
    {kTorePresets[2], Ctl::Radio, "Whole turn", "Angles", nullptr, 0, nullptr, kPresetTipAll},
    {kTorePresets[3], Ctl::Radio, "Part of a turn", "Angles", nullptr, 0, nullptr, kPresetTipTyped},
    {IDC_PRIM_START, Ctl::Edit, "Start angle", "Angles", nullptr, kGroup},
    {IDC_PRIM_END, Ctl::Edit, "End angle", "Angles"},
    {IDC_PRIM_REVOLUTION, Ctl::Edit, "Angle of revolution", "Angles"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the tore of these values"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Go on drawing the tore"},
};
const qv::ui::DialogTemplate kToreTemplate{491, "Tore", kToreControls};

}  // namespace

// Runs on the members that SetValues filled, and GetValues then gives the outcome. The exchange
// lambda ties each control to its member.
int CConeDlg::DoModal() {
  CommandDialog dialog(kConeTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_RADIUS1, m_radius1);
    DDX_Length(pDX, IDC_RADIUS2, m_radius2);
    DDX_Length(pDX, IDC_X2, m_x2);
    DDX_Length(pDX, IDC_Y2, m_y2);
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Length(pDX, IDC_Z, m_z);
    // The template creates the angle fields with the IDC_PRIM_ ids while the exchange uses the
    // class's own, so the two sets must hold the same numbers.
    DDX_Angle(pDX, IDC_END, m_end);
    DDX_Angle(pDX, IDC_START, m_start);
    DDX_Radio(pDX, IDC_PRESET, m_mode);
  });
  // Has to come before the run, since it installs the callbacks that the dialog uses when it
  // opens, on clicks and on OK. The order of the radii matches the order of their ids.
  SetUpPrimitive(dialog, 981, kConePresets, kHalvesOfATurn, PrimitiveOrder::Ring, m_mode, {m_start, m_end, nullptr},
                 {&m_radius1, &m_radius2}, {IDC_RADIUS1, IDC_RADIUS2}, {IDC_X, IDC_Y, IDC_Z, IDC_X2, IDC_Y2, IDC_START, IDC_END});
  // The list names each member that the exchange above writes; a field added there belongs here
  // too.
  return RunKeeping(dialog, m_x, m_y, m_z, m_x2, m_y2, m_radius1, m_radius2, m_start, m_end, m_mode);
}

// The z of the second point is not taken over, as the dialog has a single height. With a preset of
// 0 .. 2 the given start and end are replaced on opening; only preset 3 keeps them.
void CConeDlg::SetValues(const CVect3D& centre, const CVect3D& second, double radius1, double radius2, double start,
                         double end, int preset) {
  m_x = centre.x, m_y = centre.y, m_z = centre.z;
  m_x2 = second.x, m_y2 = second.y;
  m_radius1 = radius1, m_radius2 = radius2;
  m_start = start, m_end = end;
  m_mode = preset;
}

void CConeDlg::GetValues(CVect3D& centre, CVect3D& second, double& radius1, double& radius2, double& start,
                         double& end, int& preset) const {
  centre = CVect3D(m_x, m_y, m_z);
  // The second centre gets the height of the first: set with z = 2 and z = 7, both come back with
  // z = 2.
  second = CVect3D(m_x2, m_y2, m_z);
  radius1 = m_radius1, radius2 = m_radius2;
  // After OK the end is not below the start and may be more than a full turn, so callers should
  // not expect it within one turn.
  start = m_start, end = m_end;
  preset = m_mode;
}

int CCylinderDlg::DoModal() {
  CommandDialog dialog(kCylinderTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_RADIUS, m_radius);
    DDX_Length(pDX, IDC_X2, m_x2);
    DDX_Length(pDX, IDC_Y2, m_y2);
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Angle(pDX, IDC_START, m_start);
    DDX_Angle(pDX, IDC_END, m_end);
    DDX_Length(pDX, IDC_Z, m_z);
    DDX_Radio(pDX, IDC_PRESET, m_mode);
  });
  // Ring order with a null revolution: only start and end are preset and put in order.
  SetUpPrimitive(dialog, 984, kCylinderPresets, kHalvesOfATurn, PrimitiveOrder::Ring, m_mode, {m_start, m_end, nullptr},
                 {&m_radius}, {IDC_RADIUS}, {IDC_X, IDC_Y, IDC_Z, IDC_X2, IDC_Y2, IDC_START, IDC_END});
  return RunKeeping(dialog, m_x, m_y, m_z, m_x2, m_y2, m_radius, m_start, m_end, m_mode);
}

// Only x and y of the second centre are kept. The angles are in the unit that PrimitiveRadians
// gives, not in degrees.
void CCylinderDlg::SetValues(const CVect3D& centre, const CVect3D& second, double radius, double start, double end,
                             int preset) {
  m_x = centre.x, m_y = centre.y, m_z = centre.z;
  m_x2 = second.x, m_y2 = second.y;
  m_radius = radius;
  m_start = start, m_end = end;
  m_mode = preset;
}

void CCylinderDlg::GetValues(CVect3D& centre, CVect3D& second, double& radius, double& start, double& end,
                             int& preset) const {
  centre = CVect3D(m_x, m_y, m_z);
  // Built with the first centre's z, so the axis returned here is always level.
  second = CVect3D(m_x2, m_y2, m_z);
  radius = m_radius;
  start = m_start, end = m_end;
  preset = m_mode;
}

int CEllipsoidDlg::DoModal() {
  CommandDialog dialog(kEllipsoidTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Angle(pDX, IDC_END, m_end);
    DDX_Angle(pDX, IDC_REVOLUTION, m_revolution);
    DDX_Angle(pDX, IDC_START, m_start);
    DDX_Length(pDX, IDC_A, m_a);
    DDX_Length(pDX, IDC_C, m_c);
    DDX_Length(pDX, IDC_B, m_b);
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Length(pDX, IDC_Z, m_z);
    DDX_Radio(pDX, IDC_PRESET, m_mode);
  });
  // Round order: OK brings start and end within half a turn, and the revolution separately into
  // one turn. The three half axes each get the non-negative rule when their field is left.
  SetUpPrimitive(dialog, 481, kEllipsoidPresets, kEllipsoidHalves, PrimitiveOrder::Round, m_mode,
                 {m_start, m_end, &m_revolution}, {&m_a, &m_b, &m_c}, {IDC_A, IDC_B, IDC_C},
                 {IDC_X, IDC_Y, IDC_Z, IDC_START, IDC_END, IDC_REVOLUTION});
  return RunKeeping(dialog, m_x, m_y, m_z, m_a, m_b, m_c, m_start, m_end, m_revolution, m_mode);
}

// The preset decides whether the given angles last: presets 0 .. 2 overwrite start, end and
// revolution when the dialog opens.
void CEllipsoidDlg::SetValues(const CVect3D& centre, double a, double b, double c, double start, double end,
                              double revolution, int preset) {
  m_x = centre.x, m_y = centre.y, m_z = centre.z;
  m_a = a, m_b = b, m_c = c;
  m_start = start, m_end = end, m_revolution = revolution;
  m_mode = preset;
}

void CEllipsoidDlg::GetValues(CVect3D& centre, double& a, double& b, double& c, double& start, double& end,
                              double& revolution, int& preset) const {
  centre = CVect3D(m_x, m_y, m_z);
  a = m_a, b = m_b, c = m_c;
  // After OK start is not above end, even if they were typed the other way round.
  start = m_start, end = m_end, revolution = m_revolution;
  preset = m_mode;
}

// The sphere's radius is made non-negative on leaving it, as every other radius: a negative one
// would turn the surface inside out.
int CSphereDlg::DoModal() {
  CommandDialog dialog(kSphereTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_RADIUS, m_radius);
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Angle(pDX, IDC_END, m_end);
    DDX_Angle(pDX, IDC_REVOLUTION, m_revolution);
    DDX_Angle(pDX, IDC_START, m_start);
    DDX_Length(pDX, IDC_Z, m_z);
    DDX_Radio(pDX, IDC_PRESET, m_mode);
  });
  // The sphere's whole preset has its end at 360 degrees where the ellipsoid's has 180; the Round
  // order on OK takes any end still above 180 down to 180.
  SetUpPrimitive(dialog, 983, kSpherePresets, kSphereHalves, PrimitiveOrder::Round, m_mode, {m_start, m_end, &m_revolution},
                 {&m_radius}, {IDC_RADIUS}, {IDC_X, IDC_Y, IDC_Z, IDC_START, IDC_END, IDC_REVOLUTION});
  // The radius is corrected only after the run, and only for IDOK, so a cancelled dialog does not
  // go through that step.
  const int result = RunKeeping(dialog, m_x, m_y, m_z, m_radius, m_start, m_end, m_revolution, m_mode);
  // Typed and confirmed with Enter, without leaving the field.
  if (result == IDOK) m_radius = std::fabs(m_radius.GetValue());
  return result;
}

// Like the ellipsoid's, with a single radius in place of three axes; the radius is stored as
// given, sign included.
void CSphereDlg::SetValues(const CVect3D& centre, double radius, double start, double end, double revolution,
                           int preset) {
  m_x = centre.x, m_y = centre.y, m_z = centre.z;
  m_radius = radius;
  m_start = start, m_end = end, m_revolution = revolution;
  m_mode = preset;
}

void CSphereDlg::GetValues(CVect3D& centre, double& radius, double& start, double& end, double& revolution,
                           int& preset) const {
  centre = CVect3D(m_x, m_y, m_z);
  radius = m_radius;
  // The revolution is put into one turn on OK independently of start and end, and takes no part in
  // their ordering.
  start = m_start, end = m_end, revolution = m_revolution;
  preset = m_mode;
}

int CToreDlg::DoModal() {
  CommandDialog dialog(kToreTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Angle(pDX, IDC_END, m_end);
    DDX_Angle(pDX, IDC_REVOLUTION, m_revolution);
    DDX_Angle(pDX, IDC_START, m_start);
    DDX_Length(pDX, IDC_Z, m_z);
    DDX_Length(pDX, IDC_MIDDLE_RADIUS, m_middleRadius);
    DDX_Length(pDX, IDC_TUBE_RADIUS, m_tubeRadius);
    DDX_Radio(pDX, IDC_PRESET, m_mode);
  });
  // Ring order with a revolution, the only such pair among the five: the end may pass a full turn
  // while the revolution is kept within one. The middle radius comes first in both lists, so each
  // field corrects its own value.
  SetUpPrimitive(dialog, 982, kTorePresets, kHalvesOfATurn, PrimitiveOrder::Ring, m_mode, {m_start, m_end, &m_revolution},
                 {&m_middleRadius, &m_tubeRadius}, {IDC_MIDDLE_RADIUS, IDC_TUBE_RADIUS},
                 {IDC_X, IDC_Y, IDC_Z, IDC_START, IDC_END, IDC_REVOLUTION});
  return RunKeeping(dialog, m_x, m_y, m_z, m_middleRadius, m_tubeRadius, m_start, m_end, m_revolution, m_mode);
}

// Takes the middle radius before the tube radius, the reverse of the order on the screen; both are
// doubles, so a swapped call would still compile.
void CToreDlg::SetValues(const CVect3D& centre, double middleRadius, double tubeRadius, double start, double end,
                         double revolution, int preset) {
  m_x = centre.x, m_y = centre.y, m_z = centre.z;
  m_middleRadius = middleRadius, m_tubeRadius = tubeRadius;
  m_start = start, m_end = end, m_revolution = revolution;
  m_mode = preset;
}

void CToreDlg::GetValues(CVect3D& centre, double& middleRadius, double& tubeRadius, double& start, double& end,
                         double& revolution, int& preset) const {
  centre = CVect3D(m_x, m_y, m_z);
  // The two radii are returned as they stand in the members; neither is compared with the other,
  // so the tube may be larger than the middle radius.
  middleRadius = m_middleRadius, tubeRadius = m_tubeRadius;
  start = m_start, end = m_end, revolution = m_revolution;
  preset = m_mode;
}
