// The dialogs in which the transform tools take exact values: precise rotation, rotation, scale,
// the typed cursor position and the accurate placement of the selection.
//
// Each header class only carries the values its tool fills and reads back; the window is built
// here for the time of DoModal. Values go back to the members only on OK: each window works on
// its own copy.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/accuratepositioningdlg.h"
#include "commands/positioningpointdlg.h"
#include "commands/rotationdlg.h"
#include "commands/scaledlg.h"
#include "commands/transformdlgs.h"
#include "kxdialog.h"
#include "shell/optionsfields.h"
#include "shell/unitvalues.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kGroup;

// Radians in one degree: multiply to enter the window's angle value, divide to come back, so 90
// degrees becomes about 1.5708.
constexpr double kDegree = std::numbers::pi / 180.0;

// Kept in one place so that the dialogs close with the same two buttons; each control table copies
// both entries at its end.
const qv::ui::ControlSpec kOkCancel[] = {
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};

// ---- precise rotation

enum : int { IDC_CENTRE_X = 1188, IDC_CENTRE_Y = 1189, IDC_ANGLE = 266 };

const qv::ui::ControlSpec kPreciseRotationControls[] = {
    {IDC_CENTRE_X, Ctl::Edit, "X:", "Centre"},
    {IDC_CENTRE_Y, Ctl::Edit, "Y:", "Centre"},
    {IDC_ANGLE, Ctl::Edit, "Angle:"},
    kOkCancel[0],
    kOkCancel[1],
};
const qv::ui::DialogTemplate kPreciseRotationTemplate{462, "Precise rotation", kPreciseRotationControls};

// Edits copies of the centre and the angle. CPreciseRotationDlg keeps its angle in degrees while
// CAngleValue works in radians, so the constructor converts on the way in and DoModal converts
// back.
class PreciseRotationWindow : public KxDialog {
 public:
  explicit PreciseRotationWindow(const CPreciseRotationDlg& from, CWnd* parent)
      : KxDialog(kPreciseRotationTemplate, parent),
        centreX(from.m_centreX),
        centreY(from.m_centreY),
        angle(from.m_angle * kDegree) {}

  // One function serves both directions: UpdateData(TRUE) carries the fields into the members,
  // UpdateData(FALSE) the members into the fields.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Length(pDX, IDC_CENTRE_X, centreX);
    DDX_Length(pDX, IDC_CENTRE_Y, centreY);
    DDX_Angle(pDX, IDC_ANGLE, angle);
  }

  CLengthValue centreX, centreY;
  CAngleValue angle;
};

// ---- rotation

const qv::ui::ControlSpec kRotationControls[] = {
    {IDC_ANGLE, Ctl::Edit, "Angle:"},
    kOkCancel[0],
    kOkCancel[1],
};
const qv::ui::DialogTemplate kRotationTemplate{170, "Rotation", kRotationControls};

// Takes and gives back radians, unlike the precise rotation window, so no conversion surrounds it.
class RotationWindow : public KxDialog {
 public:
  RotationWindow(double radians, CWnd* parent) : KxDialog(kRotationTemplate, parent), angle(radians) {}
  void DoDataExchange(CDataExchange* pDX) override { DDX_Angle(pDX, IDC_ANGLE, angle); }
  CAngleValue angle;
};

// ---- scale

enum : int {
  // The three scale ids must stay consecutive and in axis order: Left subtracts IDC_SCALE_X from
  // the id to get the axis number.
  IDC_SCALE_X = 280,
  IDC_SCALE_Y = 281,
  IDC_SCALE_Z = 282,
  IDC_WIDTH = 331,
  IDC_HEIGHT = 334,
  IDC_DEPTH = 335,
  IDC_PROPORTIONAL = 336,
};

const qv::ui::ControlSpec kScaleControls[] = {
    {IDC_SCALE_X, Ctl::Edit, "Scale X:", "Factors"},
    {IDC_SCALE_Y, Ctl::Edit, "Scale Y:", "Factors"},
    {IDC_SCALE_Z, Ctl::Edit, "Scale Z:", "Factors"},
    {IDC_WIDTH, Ctl::Edit, "Width:", "Sizes"},
    {IDC_HEIGHT, Ctl::Edit, "Height:", "Sizes"},
    {IDC_DEPTH, Ctl::Edit, "Depth:", "Sizes"},
    {IDC_PROPORTIONAL, Ctl::Check, "Proportional"},
    kOkCancel[0],
    kOkCancel[1],
};
const qv::ui::DialogTemplate kScaleTemplate{169, "Scale", kScaleControls};

// Shows the same scaling twice, as factors and as resulting sizes. The factors are what counts:
// the sizes are worked out from them, and a typed size is first turned into a factor.
class ScaleWindow : public KxDialog {
 public:
  ScaleWindow(const CScaleDlg& from, CWnd* parent)
      : KxDialog(kScaleTemplate, parent),
        m_current{from.m_width, from.m_height, from.m_depth},
        m_watch([this](int id) { Left(id); }) {
    m_scale[0] = from.m_scaleX;
    m_scale[1] = from.m_scaleY;
    m_scale[2] = from.m_scaleZ;
    proportional = from.m_proportional;
  }

  BOOL OnInitDialog() override {
    // A proportional start needs one common factor, and the strictly largest in magnitude wins: 2,
    // 1, 1 becomes 2, 2, 2. Once copied, the factors are equal, so no later axis passes the test.
    // On a tie for the largest, such as 2, 2, 1, nothing is copied.
    if (proportional)
      for (int axis = 0; axis < 3; ++axis)
        if (StrictlyLargest(axis)) CopyFactor(axis);
    // The sizes must be ready before the base class call, because no later UpdateData(FALSE) in
    // this method would bring them into the fields.
    Sizes();
    KxDialog::OnInitDialog();
    for (int id : {IDC_SCALE_X, IDC_SCALE_Y, IDC_SCALE_Z, IDC_WIDTH, IDC_HEIGHT, IDC_DEPTH}) m_watch.Watch(this, id);
    return TRUE;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    // A factor takes the selection no larger than the longest length the program takes: beyond,
    // its points overflow into values that are no number, and the drawing cannot be saved.
    constexpr int kFactorIds[3] = {IDC_SCALE_X, IDC_SCALE_Y, IDC_SCALE_Z};
    for (int axis = 0; axis < 3; ++axis) {
      DDX_Percent(pDX, kFactorIds[axis], m_scale[axis]);
      // Worked out per axis from its original extent, so a wide but flat selection has a lower
      // limit in X than in Y. The range is symmetric because a negative factor is accepted too.
      const double limit = LargestFactor(axis);
      DDV_Percent(pDX, m_scale[axis], -limit, limit);
    }
    // A typed size past the longest length is refused by its field.
    DDX_Length(pDX, IDC_WIDTH, m_size[0]);
    // The transfer reads factors and sizes without reconciling them; Left settles which of the two
    // wins, from the field that was left.
    DDX_Length(pDX, IDC_HEIGHT, m_size[1]);
    DDX_Length(pDX, IDC_DEPTH, m_size[2]);
    DDX_Check(pDX, IDC_PROPORTIONAL, proportional);
  }

  // Handles the click on "Proportional" and passes everything else to the base class. A field that
  // does not validate ends the handling before any factor is changed.
  BOOL OnCommand(UINT id, UINT code) override {
    if (id != IDC_PROPORTIONAL || code != BN_CLICKED) return KxDialog::OnCommand(id, code);
    if (!UpdateData(TRUE)) return TRUE;
    if (proportional) {
      // Axis 0 is the fallback when no factor is strictly the largest. Otherwise magnitude decides
      // and the sign is kept: factors 1, -3, 2 all become -3.
      int from = 0;
      for (int axis = 0; axis < 3; ++axis)
        if (StrictlyLargest(axis)) from = axis;
      CopyFactor(from);
      Sizes();
    }
    UpdateData(FALSE);
    return TRUE;
  }

  double Factor(int axis) const { return m_scale[axis].GetValue(); }

  // An int rather than a bool because DDX_Check exchanges the state of the box through an int.
  int proportional = 1;

 private:
  // Called by m_watch with the id of the field just left. That field wins: its value becomes a
  // factor, the factor spreads to the other axes when proportional, and then all sizes are
  // recomputed and shown.
  void Left(int id) {
    if (!UpdateData(TRUE)) return;
    // Stays -1 when the field left is a factor, which the exchange has already put into m_scale.
    int axis = -1;
    switch (id) {
      case IDC_WIDTH: axis = 0; break;
      case IDC_HEIGHT: axis = 1; break;
      case IDC_DEPTH: axis = 2; break;
      default: break;
    }
    if (axis >= 0) {
      // A size sets its own factor; an extent of 0 cannot be scaled to any size.
      const double current = m_current[axis];
      // With an extent of 2 m, a typed size of 3 m gives the factor 1.5, and Sizes then yields 3 m
      // again. An extent of 0 gives the factor 0 instead of a division by zero.
      m_scale[axis] = current != 0.0 ? m_size[axis].GetValue() / current : 0.0;
      // A factor of 0 stays on its own axis: leaving the depth field of a selection without depth
      // must not flatten its width and height as well.
      if (proportional && Factor(axis) != 0.0) CopyFactor(axis);
    } else if (proportional) {
      CopyFactor(id - IDC_SCALE_X);
    }
    Sizes();
    UpdateData(FALSE);
  }

  // The factor that makes the axis' extent the longest length; an empty extent keeps its size
  // under any factor, which still may not overflow the points' distances to the pivot.
  double LargestFactor(int axis) const {
    // Also caps very small extents, for which kLongestLength / extent would grow without a useful
    // bound.
    constexpr double kLargestPlainFactor = 1e11;
    const double extent = std::fabs(m_current[axis]);
    return extent > 0.0 ? std::min(kLargestPlainFactor, kLongestLength / extent) : kLargestPlainFactor;
  }

  // Compares magnitudes, so a mirroring factor of -3 beats 2. Equal magnitudes fail the test,
  // hence at most one axis can pass.
  bool StrictlyLargest(int axis) const {
    const double a = std::fabs(Factor(axis));
    for (int other = 0; other < 3; ++other)
      if (other != axis && !(a > std::fabs(Factor(other)))) return false;
    return true;
  }
  // Copies the factor with its sign, so a negative one mirrors the other axes too. The sizes are
  // stale until Sizes runs.
  void CopyFactor(int axis) {
    for (int other = 0; other < 3; ++other)
      if (other != axis) m_scale[other] = Factor(axis);
  }
  // To be called after each change of m_scale, before the fields are refreshed. A negative factor
  // gives a negative size: 2 m at -1.5 shows -3 m, and typing -3 m leads back to -1.5.
  void Sizes() {
    for (int axis = 0; axis < 3; ++axis) m_size[axis] = m_current[axis] * Factor(axis);
  }

  // Plain multipliers: 1.0 keeps the extent as it is.
  CPercentValue m_scale[3];
  CLengthValue m_size[3];
  // The extents before scaling, fixed for the life of the window. Sizes are computed from these
  // and not from the previous sizes, so repeated edits do not accumulate.
  double m_current[3];
  // Its callback uses the members above; declared last, it is destroyed before them.
  FieldLeaveWatch m_watch;
};

// ---- positioning point

enum : int {
  IDC_RADIUS = 137,
  IDC_RELATIVE = 210,
  IDC_X = 163,
  IDC_Y = 133,
  IDC_Z = 134,
};

const qv::ui::ControlSpec kPositioningControls[] = {
    {IDC_RADIUS, Ctl::Edit, "&R:", "Polar coordinates"},
    {IDC_ANGLE, Ctl::Edit, "&Angle:", "Polar coordinates"},
    {IDC_X, Ctl::Edit, "&X:", "Cartesian coordinates"},
    {IDC_Y, Ctl::Edit, "&Y:", "Cartesian coordinates"},
    {IDC_Z, Ctl::Edit, "&Z:"},
    {IDC_RELATIVE, Ctl::Check, "Relative coordinates"},
    kOkCancel[0],
    kOkCancel[1],
};
const qv::ui::DialogTemplate kPositioningTemplate{394, "Positioning point ", kPositioningControls};

// Holds one point in two forms, Cartesian and polar, either absolute or measured from the
// reference point. The caller passes and receives absolute coordinates; x, y and z are relative
// only while the window is open with the box ticked.
class PositioningWindow : public KxDialog {
 public:
  PositioningWindow(const CPositioningPointDlg& from, CWnd* parent)
      : KxDialog(kPositioningTemplate, parent),
        x(from.m_x),
        y(from.m_y),
        z(from.m_z),
        relative(from.m_relative),
        m_ref{from.m_refX.GetValue(), from.m_refY.GetValue(), from.m_refZ.GetValue()},
        m_watch([this](int id) { Left(id); }) {}

  BOOL OnInitDialog() override {
    KxDialog::OnInitDialog();
    // With the point at (5, 4) and the reference at (2, 0), the fields show X 3 and Y 4, and Polar
    // then gives the radius 5.
    if (relative) Shift(-1.0);
    Polar();
    UpdateData(FALSE);
    // Z has no polar counterpart and needs no watch. The casts give the list one element type,
    // since IDC_ANGLE belongs to a different enum.
    for (int id : {int(IDC_X), int(IDC_Y), int(IDC_RADIUS), int(IDC_ANGLE)}) m_watch.Watch(this, id);
    return TRUE;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Length(pDX, IDC_RADIUS, m_radius);
    DDX_Angle(pDX, IDC_ANGLE, m_angle);
    DDX_Check(pDX, IDC_RELATIVE, relative);
    DDX_Length(pDX, IDC_X, x);
    DDX_Length(pDX, IDC_Y, y);
    DDX_Length(pDX, IDC_Z, z);
  }

  BOOL OnCommand(UINT id, UINT code) override {
    if (id != IDC_RELATIVE || code != BN_CLICKED) return KxDialog::OnCommand(id, code);
    // The box has switched already: the shown coordinates follow it.
    const int was = relative;
    // The exchange overwrites relative with the new state of the box, which is why the former
    // state was copied first.
    if (!UpdateData(TRUE)) return TRUE;
    // Leaving relative mode adds the reference, entering it subtracts the reference: the point
    // itself stays where it is. The radius and angle then have to be recomputed, as they are
    // measured from another origin.
    Shift(was ? 1.0 : -1.0);
    relative = was ? 0 : 1;
    Polar();
    UpdateData(FALSE);
    return TRUE;
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    // Back to absolute coordinates for the caller. The flag itself stays set, so DoModal still
    // returns the mode the user chose.
    if (relative) Shift(1.0);
    EndDialog(IDOK);
  }

  CLengthValue x, y, z;
  int relative = 0;

 private:
  void Left(int id) {
    if (!UpdateData(TRUE)) return;
    // The pair that was edited drives the other one. A radius of 2 at a quarter turn gives X 0 and
    // Y 2 within rounding; Z is left alone.
    if (id == IDC_X || id == IDC_Y) {
      Polar();
    } else {
      x = m_radius.GetValue() * std::cos(m_angle.GetValue());
      y = m_radius.GetValue() * std::sin(m_angle.GetValue());
    }
    UpdateData(FALSE);
  }
  void Polar() {
    const double r = std::sqrt(x.GetValue() * x.GetValue() + y.GetValue() * y.GetValue());
    m_radius = r;
    double a = 0.0;
    // At the origin the direction is undefined and the division would be by zero, so the angle
    // shown is 0.
    if (r > 1e-12) {
      // Rounding can push the quotient slightly past 1, where acos returns no number; the clamp
      // prevents that.
      a = std::acos(std::clamp(x.GetValue() / r, -1.0, 1.0));
      // acos covers just the upper half turn, from 0 to pi; the sign of y selects the lower half.
      // For (3, -4) the radius is 5 and the angle -0.9273 radians.
      if (y.GetValue() < 0.0) a = -a;
    }
    m_angle = a;
  }
  // A sign of 1 turns relative coordinates into absolute ones, -1 does the reverse. The polar
  // values are not touched, so a caller that goes on showing the fields must call Polar
  // afterwards.
  void Shift(double sign) {
    x = x.GetValue() + sign * m_ref[0];
    y = y.GetValue() + sign * m_ref[1];
    z = z.GetValue() + sign * m_ref[2];
  }

  CLengthValue m_radius;
  CAngleValue m_angle;
  double m_ref[3];
  FieldLeaveWatch m_watch;
};

// ---- accurate positioning

enum : int {
  IDC_MOVE_TO = 211,
  IDC_RELATIVE_MOVE = 1215,
  IDC_POS_X = 1188,
  IDC_POS_Y = 1189,
  IDC_POS_Z = 1190,
  IDC_AXIS_X = 1225,
  IDC_AXIS_Y = 1226,
  IDC_AXIS_Z = 1227,
};

// The anchor buttons in tab order, anchor 0 (top left) to 8 (bottom right).
constexpr int kAnchorIds[9] = {1216, 1217, 1218, 1219, 1220, 1221, 1222, 1224, 1223};

// The order of the rows matters: DDX_Radio exchanges the position of a button within its group,
// not its id, so the nine points must follow the anchor numbers 0 to 8. kGroup marks the start of
// each group, and the one on the X field ends the group of the points.
const qv::ui::ControlSpec kAccurateControls[] = {
    {IDC_MOVE_TO, Ctl::Radio, "Move to", "Mode", nullptr, kGroup},
    {IDC_RELATIVE_MOVE, Ctl::Radio, "Relative move", "Mode"},
    {kAnchorIds[0], Ctl::Radio, "Top left", "Point of the selection", nullptr, kGroup},
    {kAnchorIds[1], Ctl::Radio, "Top centre", "Point of the selection"},
    {kAnchorIds[2], Ctl::Radio, "Top right", "Point of the selection"},
    {kAnchorIds[3], Ctl::Radio, "Middle left", "Point of the selection"},
    {kAnchorIds[4], Ctl::Radio, "Centre", "Point of the selection"},
    {kAnchorIds[5], Ctl::Radio, "Middle right", "Point of the selection"},
    {kAnchorIds[6], Ctl::Radio, "Bottom left", "Point of the selection"},
    {kAnchorIds[7], Ctl::Radio, "Bottom centre", "Point of the selection"},
    {kAnchorIds[8], Ctl::Radio, "Bottom right", "Point of the selection"},
    {IDC_AXIS_X, Ctl::Static, "x", "Displacement"},
    {IDC_AXIS_Y, Ctl::Static, "y", "Displacement"},
    {IDC_AXIS_Z, Ctl::Static, "z", "Displacement"},
    {IDC_POS_X, Ctl::Edit, "X:", nullptr, nullptr, kGroup},
    {IDC_POS_Y, Ctl::Edit, "Y:"},
    {IDC_POS_Z, Ctl::Edit, "Z:"},
    kOkCancel[0],
    kOkCancel[1],
};
const qv::ui::DialogTemplate kAccurateTemplate{460, "Accurate positionning", kAccurateControls};

// The state is target, the new place of the selection's bottom left corner. The fields are a view
// of it, either as the place of the chosen anchor or as a displacement from m_start; Display
// computes that view and Left inverts it.
class AccurateWindow : public KxDialog {
 public:
  AccurateWindow(const CAccuratePositioningDlg& from, int anchor, CWnd* parent)
      : KxDialog(kAccurateTemplate, parent),
        target(from.m_target),
        mode(from.m_mode),
        anchor(anchor),
        m_start(from.m_start),
        m_width(from.m_width),
        m_height(from.m_height),
        m_watch([this](int id) { Left(id); }) {}

  BOOL OnInitDialog() override {
    Display();
    KxDialog::OnInitDialog();
    ModeShown();
    for (int id : {IDC_POS_X, IDC_POS_Y, IDC_POS_Z}) m_watch.Watch(this, id);
    return TRUE;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Radio(pDX, IDC_MOVE_TO, mode);
    DDX_Radio(pDX, kAnchorIds[0], anchor);
    DDX_Length(pDX, IDC_POS_X, m_shown[0]);
    DDX_Length(pDX, IDC_POS_Y, m_shown[1]);
    DDX_Length(pDX, IDC_POS_Z, m_shown[2]);
  }

  BOOL OnCommand(UINT id, UINT code) override {
    if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
    const bool modeButton = id == IDC_MOVE_TO || id == IDC_RELATIVE_MOVE;
    bool anchorButton = false;
    for (int a : kAnchorIds) anchorButton = anchorButton || static_cast<int>(id) == a;
    if (!modeButton && !anchorButton) return KxDialog::OnCommand(id, code);
    // The target followed the fields when they were left: they now show it the way just chosen.
    if (!UpdateData(TRUE)) return TRUE;
    // The numbers just read still belong to the former mode or anchor. Display replaces them from
    // target, so switching changes the view and does not move the selection.
    Display();
    UpdateData(FALSE);
    if (modeButton) ModeShown();
    return TRUE;
  }

  CVect3D target;
  int mode;
  int anchor;

 private:
  // Anchors count along rows of three from the top left: anchor 5 is column 2, row 1. A negative
  // anchor, meaning no button is chosen, counts as the bottom left, column 0 and row 2.
  int Column() const { return anchor >= 0 ? anchor % 3 : 0; }
  int Row() const { return anchor >= 0 ? anchor / 3 : 2; }

  void Display() {
    if (mode == CAccuratePositioningDlg::kRelativeMove) {
      m_shown[0] = target.x - m_start.x;
      m_shown[1] = target.y - m_start.y;
      m_shown[2] = target.z - m_start.z;
    } else {
      // Adds the offset from the bottom left corner to the anchor, with Y pointing up. For a
      // corner at (10, 20) and a selection 4 wide and 2 high, the centre shows 12 and 21, the top
      // right 14 and 22.
      m_shown[0] = target.x + Column() * m_width / 2.0;
      m_shown[1] = target.y + (2 - Row()) * m_height / 2.0;
      m_shown[2] = target.z;
    }
  }

  void Left(int id) {
    if (!UpdateData(TRUE)) return;
    const bool relative = mode == CAccuratePositioningDlg::kRelativeMove;
    switch (id) {
      // The exact inverse of Display, which must change along with it: with the centre anchor and
      // a width of 4, a typed 12 gives 10 again. Only the axis of the field left is written, so
      // the others keep their unrounded values.
      case IDC_POS_X: target.x = relative ? m_shown[0] + m_start.x : m_shown[0] - Column() * m_width / 2.0; break;
      case IDC_POS_Y: target.y = relative ? m_shown[1] + m_start.y : m_shown[1] - (2 - Row()) * m_height / 2.0; break;
      default: target.z = relative ? m_shown[2] + m_start.z : m_shown[2].GetValue(); break;
    }
    Display();
    UpdateData(FALSE);
  }

  // The anchor matters only when moving to a place; a relative move names its axes instead.
  void ModeShown() {
    const bool moveTo = mode != CAccuratePositioningDlg::kRelativeMove;
    // The two sets of controls exclude each other. This runs once the controls exist and again
    // after a change of mode; a change of anchor leaves the visibility alone.
    for (int id : kAnchorIds) ShowDlgControl(this, id, moveTo);
    for (int id : {IDC_AXIS_X, IDC_AXIS_Y, IDC_AXIS_Z}) ShowDlgControl(this, id, !moveTo);
  }

  CLengthValue m_shown[3];
  CVect3D m_start;
  double m_width, m_height;
  FieldLeaveWatch m_watch;
};

// The anchor chosen last, for the next placement in this run of the program.
int g_accurateAnchor = 6;  // bottom left: the corner itself

}  // namespace

CPreciseRotationDlg::CPreciseRotationDlg(CWnd* parent) : m_parent(parent) {}
CPreciseRotationDlg::~CPreciseRotationDlg() = default;
int CPreciseRotationDlg::DoModal() {
  PreciseRotationWindow window(*this, m_parent);
  const int result = window.DoModal();
  if (result == IDOK) {
    m_centreX = window.centreX.GetValue();
    m_centreY = window.centreY.GetValue();
    // The member is in degrees, the window's value in radians.
    m_angle = window.angle.GetValue() / kDegree;
  }
  return result;
}

CRotationDlg::CRotationDlg(CWnd* parent) : m_parent(parent) {}
CRotationDlg::~CRotationDlg() = default;
int CRotationDlg::DoModal() {
  // m_angle goes in and comes out in radians here, with no factor of kDegree.
  RotationWindow window(m_angle, m_parent);
  const int result = window.DoModal();
  if (result == IDOK) m_angle = window.angle.GetValue();
  return result;
}

CScaleDlg::CScaleDlg(CWnd* parent) : m_parent(parent) {}
CScaleDlg::~CScaleDlg() = default;
int CScaleDlg::DoModal() {
  ScaleWindow window(*this, m_parent);
  const int result = window.DoModal();
  if (result == IDOK) {
    // The factors alone carry the result; m_width, m_height and m_depth keep the original extents.
    m_scaleX = window.Factor(0);
    m_scaleY = window.Factor(1);
    m_scaleZ = window.Factor(2);
    m_proportional = window.proportional;
  }
  return result;
}

CPositioningPointDlg::CPositioningPointDlg(CWnd* parent) : m_parent(parent) {}
CPositioningPointDlg::~CPositioningPointDlg() = default;
int CPositioningPointDlg::DoModal() {
  PositioningWindow window(*this, m_parent);
  const int result = window.DoModal();
  if (result == IDOK) {
    // OnOK has already added the reference back, so these are absolute even when m_relative is
    // set.
    m_x = window.x.GetValue();
    m_y = window.y.GetValue();
    m_z = window.z.GetValue();
    m_relative = window.relative;
  }
  return result;
}

CAccuratePositioningDlg::CAccuratePositioningDlg(CWnd* parent) : m_parent(parent) {}
CAccuratePositioningDlg::~CAccuratePositioningDlg() = default;
int CAccuratePositioningDlg::DoModal() {
  AccurateWindow window(*this, g_accurateAnchor, m_parent);
  const int result = window.DoModal();
  if (result == IDOK) {
    m_target = window.target;
    m_mode = window.mode;
    // Remembered on OK only, and not when no button was chosen, so the next window starts with a
    // valid anchor.
    if (window.anchor >= 0) g_accurateAnchor = window.anchor;
  }
  return result;
}
