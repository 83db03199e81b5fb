// The dialogs of the document's surface commands: the span of a surface of revolution, the
// wrapping of curves onto a surface, the parallel projection onto a relief, the approximation of a
// relief by a surface and the extension of a surface beyond an edge.
#include <algorithm>
#include <initializer_list>

#include <QtGui/QIcon>

#include "commands/commanddialog.h"
#include "relief/dialogs/anglerange.h"
#include "relief/dialogs/bracingdlg.h"
#include "relief/dialogs/dialogpictures.h"
#include "relief/dialogs/dialogrules.h"
#include "relief/dialogs/extendsurfacedlg.h"
#include "relief/dialogs/revolutionsurfacedlg.h"
#include "relief/dialogs/surfaceapproximationdlg.h"
#include "relief/dialogs/volumicprojectiondlg.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;
using qv::ui::kGroup;
using reliefdialogs::ReshowOnLeave;

// ---- surface of revolution

constexpr int kSpanIds[6] = {CRevolutionSurfaceDlg::IDC_SPAN, 1324, 1325, 1326, 595, 594};
// Index of the partial span in kSpanIds, and therefore the value m_span takes when that button is
// chosen. It also equals the number of rows in kSpanAngles, so an index below it is a preset with
// a row of its own.
constexpr int kPartialSpan = 5;

// The six radio rows stand in the order of kSpanIds, and m_span is a position in that order. The
// kGroup flag on the first radio opens the group and the one on the start angle ends it. Moving a
// row means moving the matching entries of kSpanIds, kSpanAngles and the icon sectors, or a button
// would set another span's angles.
const qv::ui::ControlSpec kRevolutionControls[] = {
    {kSpanIds[0], Ctl::Radio, "0 To 180 deg.", "Choice a span", nullptr, kGroup, nullptr, "Half a turn from the profile"},
    {kSpanIds[1], Ctl::Radio, "180 To 0 deg.", "Choice a span", nullptr, 0, nullptr,
     "Half a turn from the side opposite the profile"},
    {kSpanIds[2], Ctl::Radio, "90 to -90 deg", "Choice a span", nullptr, 0, nullptr, "Half a turn from a quarter turn on"},
    {kSpanIds[3], Ctl::Radio, "-90 to 90 deg", "Choice a span", nullptr, 0, nullptr, "Half a turn from a quarter turn back"},
    {kSpanIds[4], Ctl::Radio, "Complete revolution", "Choice a span", nullptr, 0, nullptr, "A whole turn"},
    {kSpanIds[5], Ctl::Radio, "Partial revolution", "Choice a span", nullptr, 0, nullptr, "From the start to the end angle"},
    {CRevolutionSurfaceDlg::IDC_START, Ctl::Edit, "Start angle :", "Angles", nullptr, kGroup},
    {CRevolutionSurfaceDlg::IDC_END, Ctl::Edit, "End angle :", "Angles"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Turn the profiles over this span"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without making a surface"},
};
const qv::ui::DialogTemplate kRevolutionTemplate{CRevolutionSurfaceDlg::IDD, "Surface of revolution",
                                                 kRevolutionControls};

// The start and end angle of each preset span (the partial revolution keeps the typed ones).
constexpr double kSpanAngles[5][2] = {{0, reliefdialogs::kHalfTurn},
                                      {reliefdialogs::kHalfTurn, 0},
                                      {reliefdialogs::kHalfTurn / 2, -reliefdialogs::kHalfTurn / 2},
                                      {-reliefdialogs::kHalfTurn / 2, reliefdialogs::kHalfTurn / 2},
                                      {0, reliefdialogs::kTurn}};

// ---- bracing and parallel projection

const qv::ui::ControlSpec kBracingControls[] = {
    {CBracingDlg::IDC_SEGMENT, Ctl::Check, "Activate segmentation", "Segmentation", nullptr, 0, nullptr,
     "Cut the curves into segments before wrapping them"},
    {CBracingDlg::IDC_CHORD_ERROR, Ctl::Edit, "Max. cordal error:", "Segmentation"},
    {CBracingDlg::IDC_LENGTH_MAX, Ctl::Edit, "Length max:", "Segmentation"},
    {CBracingDlg::IDC_ACCURACY, Ctl::Edit, "Accuracy of marker:", "Wrapping"},
    {CBracingDlg::IDC_ISO_UW, Ctl::Radio, "Iso U/W", "Wrapping", nullptr, kGroup, nullptr,
     "The curves' x follows the surface's first parameter"},
    {CBracingDlg::IDC_ISO_WU, Ctl::Radio, "Iso W/U", "Wrapping", nullptr, 0, nullptr,
     "The curves' x follows the surface's second parameter"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault | kGroup, nullptr, "Wrap the curves onto the surface"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without wrapping"},
};
const qv::ui::DialogTemplate kBracingTemplate{CBracingDlg::IDD, "Bracing", kBracingControls};

const qv::ui::ControlSpec kProjectionControls[] = {
    {CVolumicProjectionDlg::IDC_TIP_RADIUS, Ctl::Edit, "Tips radius tool:", "Tool"},
    {CVolumicProjectionDlg::IDC_SEGMENT, Ctl::Check, "Activate segmentation", "Segmentation", nullptr, 0, nullptr,
     "Cut the curves into segments before projecting them"},
    {CVolumicProjectionDlg::IDC_CHORD_ERROR, Ctl::Edit, "Max. cordal error:", "Segmentation"},
    {CVolumicProjectionDlg::IDC_LENGTH_MAX, Ctl::Edit, "Length max:", "Segmentation"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Project the curves onto the relief"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without projecting"},
};
const qv::ui::DialogTemplate kProjectionTemplate{CVolumicProjectionDlg::IDD, "Parallel projection on volumic bitmap",
                                                 kProjectionControls};

// ---- surface approximation

const qv::ui::ControlSpec kApproximationControls[] = {
    {CSurfaceApproximationDlg::IDC_ERROR_BOUND_METHOD, Ctl::Radio, "Error bound", "Choice a desired method", nullptr,
     kGroup, nullptr, "Approximate within a distance of the relief"},
    {CSurfaceApproximationDlg::IDC_POINTS_METHOD, Ctl::Radio, "Required points of approximation",
     "Choice a desired method", nullptr, 0, nullptr, "Approximate through a number of points each way"},
    {CSurfaceApproximationDlg::IDC_ERROR_BOUND, Ctl::Edit, "Error bound:", "Values", nullptr, kGroup},
    {CSurfaceApproximationDlg::IDC_POINTS_U, Ctl::Edit, "In u-direction", "Values"},
    {CSurfaceApproximationDlg::IDC_POINTS_V, Ctl::Edit, "In v-direction", "Values"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Approximate the relief"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without approximating"},
};
const qv::ui::DialogTemplate kApproximationTemplate{CSurfaceApproximationDlg::IDD, "Surface approximation",
                                                    kApproximationControls};

// ---- extend surface

const qv::ui::ControlSpec kExtendControls[] = {
    {CExtendSurfaceDlg::IDC_DISTANCE, Ctl::Edit, "Distance to extend", "Extend surface options"},
    {CExtendSurfaceDlg::IDC_U, Ctl::Radio, "U-direction", "Extend direction", nullptr, kGroup, nullptr,
     "Extend along the first parameter"},
    {CExtendSurfaceDlg::IDC_V, Ctl::Radio, "V-direction", "Extend direction", nullptr, 0, nullptr,
     "Extend along the second parameter"},
    {CExtendSurfaceDlg::IDC_START_EDGE, Ctl::Radio, "Start Edge", "Surface's edge", nullptr, kGroup, nullptr,
     "Extend beyond the edge where the parameter starts"},
    {CExtendSurfaceDlg::IDC_END_EDGE, Ctl::Radio, "End Edge", "Surface's edge", nullptr, 0, nullptr,
     "Extend beyond the edge where the parameter ends"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault | kGroup, nullptr, "Extend the surface"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without extending"},
};
const qv::ui::DialogTemplate kExtendTemplate{CExtendSurfaceDlg::IDD, "Extend surface", kExtendControls};

}  // namespace

// Choosing a preset span copies its angles into m_start and m_end, while the partial span leaves
// them as typed. The handlers hold the dialog by reference, which works because they are used
// during this call, while the local dialog exists.
int CRevolutionSurfaceDlg::DoModal() {
  CommandDialog dialog(kRevolutionTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Angle(pDX, IDC_END, m_end);
    DDX_Angle(pDX, IDC_START, m_start);
    DDX_Radio(pDX, IDC_SPAN, m_span);
  });
  // The angle fields can be edited for the partial span alone. The state follows m_span and not
  // the buttons, so m_span has to be up to date before this is called.
  auto typedAngles = [this, &dialog] {
    dialog.Enable(IDC_START, m_span == kPartialSpan);
    dialog.Enable(IDC_END, m_span == kPartialSpan);
  };
  dialog.onInit = [&dialog, typedAngles] {
    // Each span button shows the part of the turn it sweeps, from the profile's side.
    constexpr double kSpanSectors[6][2] = {{0, 180}, {180, 360}, {90, 270}, {270, 450}, {0, 360}, {30, 120}};
    // The sectors retell the spans of kSpanAngles with an end that is larger than the start: 90 to
    // -90 is drawn as 90 to 270, and -90 to 90 as 270 to 450. The partial span has no fixed
    // angles, so 30 to 120 is just a sample. These numbers reach the icons and never m_start or
    // m_end.
    for (int span = 0; span < 6; ++span)
      reliefdialogs::SetButtonIcon(dialog, kSpanIds[span],
                                   reliefdialogs::SectorIcon(kSpanSectors[span][0], kSpanSectors[span][1]));
    // The dialog may open on any stored span, so the fields are set for it before the first click.
    typedAngles();
  };
  dialog.onClick = [this, &dialog, typedAngles](UINT id) {
    // The ids of the span buttons are not consecutive (1324 to 1326, then 595 and 594), so a click
    // is looked up in the list instead of tested against a range. Clicks on other controls end
    // here.
    if (std::find(std::begin(kSpanIds), std::end(kSpanIds), static_cast<int>(id)) == std::end(kSpanIds)) return;
    // The read brings the new choice into m_span, on which everything below depends. If it fails,
    // the angles and the fields stay as they were.
    if (!dialog.Read()) return;
    // This keeps the index inside the five rows of kSpanAngles. It passes over both a negative
    // m_span, which means no button is chosen, and the partial span. Complete revolution, index 4,
    // is the last one to load a pair: 0 and a whole turn.
    if (m_span >= 0 && m_span < kPartialSpan) {
      m_start = kSpanAngles[m_span][0];
      m_end = kSpanAngles[m_span][1];
    }
    // Show must come after the preset is copied in, since it writes the members back to the
    // fields. Without it the next Read would bring the old angles back over the preset.
    dialog.Show();
    typedAngles();
  };
  ReshowOnLeave(dialog, {IDC_START, IDC_END});
  // Angles typed past a turn (or below 0) are brought into one turn; an angle confirmed with Enter
  // without leaving its field is read first, so it is brought in as well.
  dialog.onOK = [this, &dialog] {
    // A failed read returns false before either angle is changed. After a good one, preset angles
    // pass through the same step as typed ones, so a start of -90 from a preset is treated like a
    // typed -90.
    if (!dialog.Read()) return false;
    m_start = reliefdialogs::IntoOneTurn(m_start);
    m_end = reliefdialogs::IntoOneTurn(m_end);
    return true;
  };
  // The list names the three members that the exchange above can write. The other dialogs here
  // follow the same pattern, so a member added to an exchange belongs in the RunKeeping call as
  // well.
  return RunKeeping(dialog, m_end, m_start, m_span);
}

// Collects the settings for wrapping curves onto a surface. The two segmentation lengths follow
// the check box, while the marker accuracy stays editable whether or not the curves are cut.
int CBracingDlg::DoModal() {
  CommandDialog dialog(kBracingTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_CHORD_ERROR, m_maxChordError);
    DDX_Length(pDX, IDC_LENGTH_MAX, m_maxLength);
    DDX_Length(pDX, IDC_ACCURACY, m_markerAccuracy);
    DDX_Check(pDX, IDC_SEGMENT, m_segment);
    // IDC_ISO_UW is the first button of its group, so m_direction is 0 for Iso U/W, where the
    // curves' x follows the first parameter, and 1 for Iso W/U, where it follows the second.
    DDX_Radio(pDX, IDC_ISO_UW, m_direction);
  });
  // The segment lengths matter only while the curves are cut.
  auto segmentFields = [this, &dialog] {
    dialog.Enable(IDC_LENGTH_MAX, m_segment != 0);
    dialog.Enable(IDC_CHORD_ERROR, m_segment != 0);
  };
  // The same function serves on opening and after a click, so the fields agree with the stored
  // m_segment from the start.
  dialog.onInit = segmentFields;
  dialog.onClick = [&dialog, segmentFields](UINT id) {
    // The order in the condition matters: m_segment still holds the old state until Read succeeds,
    // and segmentFields looks at m_segment. If the read fails, the two fields keep their present
    // state.
    if (id == IDC_SEGMENT && dialog.Read()) segmentFields();
  };
  ReshowOnLeave(dialog, {IDC_CHORD_ERROR, IDC_LENGTH_MAX, IDC_ACCURACY});
  return RunKeeping(dialog, m_maxChordError, m_maxLength, m_markerAccuracy, m_segment, m_direction);
}

// Collects the tool tip radius and the segmentation settings for the projection. No click handler
// is needed because no field's state is tied to the check box; its value reaches m_segment through
// the exchange with the others.
int CVolumicProjectionDlg::DoModal() {
  CommandDialog dialog(kProjectionTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_TIP_RADIUS, m_tipRadius);
    DDX_Length(pDX, IDC_CHORD_ERROR, m_maxChordError);
    DDX_Length(pDX, IDC_LENGTH_MAX, m_maxLength);
    DDX_Check(pDX, IDC_SEGMENT, m_segment);
  });
  ReshowOnLeave(dialog, {IDC_TIP_RADIUS, IDC_CHORD_ERROR, IDC_LENGTH_MAX});
  return RunKeeping(dialog, m_tipRadius, m_maxChordError, m_maxLength, m_segment);
}

// Stores the starting values for the dialog. A method other than 0 or 1 falls back to the error
// bound method and also replaces the bound passed in, while the point counts are kept:
// SetValues(7, 0.5, 10, 20) stores 0, 0.001, 10 and 20.
void CSurfaceApproximationDlg::SetValues(int method, double errorBound, int pointsU, int pointsV) {
  if (method != 0 && method != 1) {
    method = 0;
    errorBound = 0.001;
  }
  m_method = method;
  m_errorBound = errorBound;
  m_pointsU = pointsU;
  m_pointsV = pointsV;
}

int CSurfaceApproximationDlg::DoModal() {
  CommandDialog dialog(kApproximationTemplate, m_pParent, [this](CDataExchange* pDX) {
    // The method is the button's place in its group: 0 for the error bound, 1 for the number of
    // points. SetValues and methodFields compare against these same numbers.
    DDX_Radio(pDX, IDC_ERROR_BOUND_METHOD, m_method);
    DDX_Length(pDX, IDC_ERROR_BOUND, m_errorBound);
    DDX_Text(pDX, IDC_POINTS_U, m_pointsU);
    DDX_Text(pDX, IDC_POINTS_V, m_pointsV);
  });
  // Enables the fields of the chosen method and disables those of the other. Any value besides 0
  // and 1 would disable all three, which is why onInit settles m_method first.
  auto methodFields = [this, &dialog] {
    dialog.Enable(IDC_ERROR_BOUND, m_method == 0);
    dialog.Enable(IDC_POINTS_U, m_method == 1);
    dialog.Enable(IDC_POINTS_V, m_method == 1);
  };
  dialog.onInit = [this, &dialog, methodFields] {
    // Covers an m_method that was not set through SetValues. The error bound is left alone here,
    // and Show is needed so that the button for method 0 appears chosen.
    if (m_method != 0 && m_method != 1) {
      m_method = 0;
      dialog.Show();
    }
    methodFields();
  };
  dialog.onClick = [&dialog, methodFields](UINT id) {
    if (id != IDC_ERROR_BOUND_METHOD && id != IDC_POINTS_METHOD) return;
    // The read has to succeed before methodFields runs, because the enabled fields follow m_method
    // and not the button that was clicked.
    if (!dialog.Read()) return;
    methodFields();
    dialog.Show();
  };
  ReshowOnLeave(dialog, {IDC_ERROR_BOUND, IDC_POINTS_U, IDC_POINTS_V});
  return RunKeeping(dialog, m_method, m_errorBound, m_pointsU, m_pointsV);
}

int CExtendSurfaceDlg::DoModal() {
  CommandDialog dialog(kExtendTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_DISTANCE, m_distance);
    // Each DDX_Radio call starts at the first button of its own group, so the two choices are
    // counted separately: m_edge is 0 for the start edge and 1 for the end edge, m_direction is 0
    // for U and 1 for V.
    DDX_Radio(pDX, IDC_START_EDGE, m_edge);
    DDX_Radio(pDX, IDC_U, m_direction);
  });
  ReshowOnLeave(dialog, {IDC_DISTANCE});
  dialog.onClick = [&dialog](UINT id) {
    // One range test covers both radio groups, so it relies on the four button ids lying between
    // IDC_U and IDC_END_EDGE with no other control's id among them. Renumbering them means
    // changing this test.
    if (id >= IDC_U && id <= IDC_END_EDGE && dialog.Read()) dialog.Show();
  };
  return RunKeeping(dialog, m_distance, m_edge, m_direction);
}
