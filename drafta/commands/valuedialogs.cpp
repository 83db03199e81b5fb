// The dialogs of one or two values that the drawing commands open before they act: sides of a
// polygon, vertices of a star, the marker's number, corner radius and kind of the rounded
// rectangle, the corner radius of the point commands, the arrow type, the conversion of curves,
// the Boolean operation of the merge and the accuracy of the curve simplification.
#include <cmath>

#include "commands/booleanoperationdlg.h"
#include "commands/commanddialog.h"
#include "commands/cornerdlg.h"
#include "commands/curveconversiondlg.h"
#include "commands/curvesimplificationdlg.h"
#include "commands/markerdlg.h"
#include "commands/shapedlgs.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;
using qv::ui::kGroup;

// These two rows close every table below. The macro expands to two initialisers without a trailing
// comma, so each use adds its own, and it is undefined again after the last table.
#define QV_OK_CANCEL                                               \
  {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Accept the values"}, \
  {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without changing anything"}

// The hint repeats the limits that DoModal passes to Count, so a change of range has to be made in
// both places. The star's table below follows the same rule.
const qv::ui::ControlSpec kPolygonControls[] = {
    {204, Ctl::Edit, "&Sides:", nullptr, nullptr, 0, nullptr, "From 3 to 1000"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kPolygonTemplate{109, "Draw polygon", kPolygonControls};

const qv::ui::ControlSpec kStarControls[] = {
    {208, Ctl::Edit, "&Vertices:", nullptr, nullptr, 0, nullptr, "From 3 to 1000"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kStarTemplate{162, "Draw star", kStarControls};

const qv::ui::ControlSpec kMarkerControls[] = {
    {330, Ctl::Edit, "&Number:", nullptr, nullptr, 0, nullptr, "The look of the markers"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kMarkerTemplate{172, "Draw marker", kMarkerControls};

// The order of the two radio rows gives m_kind its meaning: the group starts at 592, so DDX_Radio
// stores 0 for the rounded and 1 for the chamfered rectangle. The ids themselves play no part in
// the value.
const qv::ui::ControlSpec kRoundedRectangleControls[] = {
    {137, Ctl::Edit, "&Radius"},
    {592, Ctl::Radio, "Rounded rectangle", nullptr, nullptr, kGroup},
    {212, Ctl::Radio, "Chamfered rectangle"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kRoundedRectangleTemplate{110, "Draw rounded rectangle", kRoundedRectangleControls};

const qv::ui::ControlSpec kCornerControls[] = {
    {137, Ctl::Edit, "&Radius"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kCornerTemplate{146, "Rounded/Chamfered angle", kCornerControls};

// In row order the choices give m_type 0, 1 and 2. Id 212 also appears in the rounded rectangle's
// table; ids need to be unique only within one template.
const qv::ui::ControlSpec kArrowTypeControls[] = {
    {212, Ctl::Radio, "Arrow ", nullptr, nullptr, kGroup},
    {213, Ctl::Radio, "Orthogonal arrow "},
    {1178, Ctl::Radio, "Filar arrow"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kArrowTypeTemplate{459, "Type of arrow", kArrowTypeControls};

const qv::ui::ControlSpec kConversionControls[] = {
    {1188, Ctl::Radio, "Circle", nullptr, nullptr, kGroup, nullptr, "Each curve becomes a circle"},
    {1189, Ctl::Radio, "Ellipse", nullptr, nullptr, 0, nullptr, "Each curve becomes an ellipse"},
    {1190, Ctl::Radio, "Rectangle", nullptr, nullptr, 0, nullptr, "Each curve becomes a rectangle"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kConversionTemplate{441, "Conversion of curves", kConversionControls};

// The ids whose clicks CBooleanOperationDlg handles. They do not run in sequence, so they are
// listed, and the list must match the radio rows of the table below.
constexpr int kBooleanIds[] = {211, 1383, 1384, 1385};
const qv::ui::ControlSpec kBooleanControls[] = {
    {211, Ctl::Radio, "Union", nullptr, nullptr, kGroup},
    {1383, Ctl::Radio, "Intersection"},
    {1384, Ctl::Radio, "Difference"},
    {1385, Ctl::Radio, "Merge"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kBooleanTemplate{558, "Boolean operation", kBooleanControls};

const qv::ui::ControlSpec kSimplificationControls[] = {
    {1150, Ctl::Edit, "Accuracy", nullptr, nullptr, 0, nullptr, "The largest distance from the curve as it was"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kSimplificationTemplate{567, "", kSimplificationControls};

#undef QV_OK_CANCEL

// DDX_Text stores the typed number before DDV_MinMaxInt checks it: with a minimum of 3, a typed 2
// is already in value when the check rejects it. The check must directly follow its own transfer,
// because a failure is reported against the control exchanged last.
void Count(CDataExchange* pDX, int id, int& value, int minimum, int maximum) {
  DDX_Text(pDX, id, value);
  DDV_MinMaxInt(pDX, value, minimum, maximum);
}

}  // namespace

// The DoModal methods here share one shape. The exchange lambda runs in both directions, filling
// the controls from the members and reading them back, and captures this, so the members are
// written directly. RunKeeping is handed the same members that the lambda writes; a member added
// to one belongs in the other.
int CPolygonDlg::DoModal() {
  CommandDialog dialog(kPolygonTemplate, m_parent, [this](CDataExchange* pDX) { Count(pDX, 204, m_sides, 3, 1000); });
  return RunKeeping(dialog, m_sides);
}

int CStarDlg::DoModal() {
  CommandDialog dialog(kStarTemplate, m_parent, [this](CDataExchange* pDX) { Count(pDX, 208, m_vertices, 3, 1000); });
  return RunKeeping(dialog, m_vertices);
}

CMarkerDlg::CMarkerDlg(CWnd* parent) : m_parent(parent) {}
CMarkerDlg::~CMarkerDlg() = default;

int CMarkerDlg::DoModal() {
  CommandDialog dialog(kMarkerTemplate, m_parent, [this](CDataExchange* pDX) { DDX_Text(pDX, 330, m_number); });
  return RunKeeping(dialog, m_number);
}

int CRoundedRectangleDlg::DoModal() {
  // Two members are exchanged here, so both of them go to RunKeeping below.
  CommandDialog dialog(kRoundedRectangleTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, 137, m_radius);
    DDX_Radio(pDX, 592, m_kind);
  });
  return RunKeeping(dialog, m_radius, m_kind);
}

CCornerDlg::CCornerDlg(CWnd* parent) : m_parent(parent) {}
CCornerDlg::~CCornerDlg() = default;

int CCornerDlg::DoModal() {
  CommandDialog dialog(kCornerTemplate, m_parent, [this](CDataExchange* pDX) { DDX_Length(pDX, 137, m_radius); });
  return RunKeeping(dialog, m_radius);
}

int CArrowTypeDlg::DoModal() {
  CommandDialog dialog(kArrowTypeTemplate, m_parent, [this](CDataExchange* pDX) { DDX_Radio(pDX, 212, m_type); });
  return RunKeeping(dialog, m_type);
}

int CCurveConversionDlg::DoModal() {
  CommandDialog dialog(kConversionTemplate, m_pParent, [this](CDataExchange* pDX) { DDX_Radio(pDX, 1188, m_shape); });
  return RunKeeping(dialog, m_shape);
}

int CBooleanOperationDlg::DoModal() {
  // Taken before the value is replaced, so leaving without OK gives back exactly what was there: a
  // remembered 7 opens as 3 but returns to 7. RunKeeping would be handed the replaced value, so
  // this method restores the member by hand.
  const int kept = m_operation;
  // A remembered value the dialog does not offer opens on "Merge".
  if (m_operation < 0 || m_operation > 3) m_operation = 3;
  CommandDialog dialog(kBooleanTemplate, m_pParent, [this](CDataExchange* pDX) { DDX_Radio(pDX, 211, m_operation); });
  // Reading on a click changes m_operation while the dialog is still open, which is one more
  // reason for the restore below. Clicks on other ids match nothing in the list. The lambda holds
  // the dialog by reference, which is valid because both live until DoModal returns.
  dialog.onClick = [&dialog](UINT id) {
    for (int radio : kBooleanIds)
      if (static_cast<int>(id) == radio && dialog.Read()) dialog.Show();
  };
  const int result = dialog.DoModal();
  if (result != IDOK) m_operation = kept;
  return result;
}

CCurveSimplificationDlg::CCurveSimplificationDlg(CWnd* parent) : m_parent(parent) {}
CCurveSimplificationDlg::~CCurveSimplificationDlg() = default;

int CCurveSimplificationDlg::DoModal() {
  CommandDialog dialog(kSimplificationTemplate, m_parent, [this](CDataExchange* pDX) { DDX_Length(pDX, 1150, m_accuracy); });
  // The sign can be dropped only after Read has succeeded, since only then does m_accuracy hold
  // the typed value: -0.5 becomes 0.5, and zero stays zero.
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    // A distance is a distance, whichever side it was typed on.
    m_accuracy = std::fabs(m_accuracy.GetValue());
    return true;
  };
  return RunKeeping(dialog, m_accuracy);
}
