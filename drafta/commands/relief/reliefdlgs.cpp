// The dialogs of the relief commands that warp a relief through a grid and lay elements along
// contours ("Perling"). Each window works on its own copy of the values; they go back to the
// caller's members only on OK.
#include "commands/perlingdlg.h"
#include "commands/warpinggriddlg.h"
#include "kxdialog.h"
#include "shell/optionsfields.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kGroup;

// ---- warping grid

enum : int { IDC_COLUMNS = 1013, IDC_ROWS = 1014, IDC_GRID_PICTURE = 1174 };

const qv::ui::ControlSpec kGridControls[] = {
    {IDC_COLUMNS, Ctl::Edit, "Columns:", "Grid"},
    {IDC_ROWS, Ctl::Edit, "Rows:", "Grid"},
    {IDC_GRID_PICTURE, Ctl::Picture, nullptr},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
// The template refers to the control table above, which therefore has to stay alive as long as the
// template.
const qv::ui::DialogTemplate kGridTemplate{471, "Warping grid", kGridControls};

// A grid needs two lines each way to warp anything.
constexpr int kLeastLines = 2;

// The counts are corrected twice: when a field is left, with the result shown, and once more on
// OK. The caller reads them from the public members after DoModal.
class WarpingGridWindow : public KxDialog {
 public:
  WarpingGridWindow(const CWarpingGridDlg& from, CWnd* parent)
      : KxDialog(kGridTemplate, parent),
        columns(from.m_columns),
        rows(from.m_rows),
        m_watch([this](int) { Left(); }) {}

  BOOL OnInitDialog() override {
    KxDialog::OnInitDialog();
    m_watch.Watch(this, IDC_COLUMNS);
    m_watch.Watch(this, IDC_ROWS);
    return TRUE;
  }

  // The same exchange serves both directions: UpdateData(TRUE) reads the fields into the members,
  // UpdateData(FALSE) shows the members in the fields.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_COLUMNS, columns);
    DDX_Text(pDX, IDC_ROWS, rows);
  }

  // A count typed last and confirmed with Enter never left its field: it is raised as well.
  void OnOK() override {
    // An entry that cannot be read keeps the dialog open, with nothing raised or handed back.
    if (!UpdateData(TRUE)) return;
    Raise();
    EndDialog(IDOK);
  }

  int columns, rows;

 private:
  // Only the lower limit is kept here, so 0 or 1 becomes 2; the upper one is applied by WarpCount
  // when the command takes the values.
  void Raise() {
    if (columns < kLeastLines) columns = kLeastLines;
    if (rows < kLeastLines) rows = kLeastLines;
  }
  void Left() {
    if (!UpdateData(TRUE)) return;
    Raise();
    // Writing the members back lets the user see the correction: a typed 1 turns into 2 on leaving
    // the field.
    UpdateData(FALSE);
  }

  FieldLeaveWatch m_watch;
};

// ---- perling

enum : int {
  IDC_ROTATE = 1294,
  IDC_DISTANCE_PICTURE = 1295,
  IDC_DISTANCE = 1297,
  IDC_FIXED_DISTANCE = 211,
  IDC_FIXED_NUMBER = 1298,
  IDC_COUNT_PICTURE = 1299,
  IDC_COUNT = 1300,
};

// The order of the radios fixes the meaning of the mode: DDX_Radio counts from the first of the
// group, so "Fixed distance" is 0 and "Fixed number" is 1. The group mark on the distance picture
// ends the radio group, so keep it right after the two radios.
const qv::ui::ControlSpec kPerlingControls[] = {
    {IDC_FIXED_DISTANCE, Ctl::Radio, "Fixed distance", "Spacing", nullptr, kGroup},
    {IDC_FIXED_NUMBER, Ctl::Radio, "Fixed number", "Spacing"},
    {IDC_DISTANCE_PICTURE, Ctl::Picture, nullptr, "Distance", nullptr, kGroup},
    {IDC_DISTANCE, Ctl::Edit, "Distance:", "Distance"},
    {IDC_COUNT_PICTURE, Ctl::Picture, nullptr, "Number"},
    {IDC_COUNT, Ctl::Edit, "Number:", "Number"},
    {IDC_ROTATE, Ctl::Check, "Rotate"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kPerlingTemplate{474, "Linear duplication", kPerlingControls};

class PerlingWindow : public KxDialog {
 public:
  PerlingWindow(const CPerlingDlg& from, CWnd* parent)
      : KxDialog(kPerlingTemplate, parent),
        rotate(from.m_rotate),
        distance(from.m_distance),
        count(from.m_count),
        mode(from.m_spacingMode) {}

  BOOL OnInitDialog() override {
    KxDialog::OnInitDialog();
    // This comes after the base initialisation so that the fields start out matching the mode the
    // caller passed in.
    Enable();
    return TRUE;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Check(pDX, IDC_ROTATE, rotate);
    DDX_Length(pDX, IDC_DISTANCE, distance);
    DDX_Text(pDX, IDC_COUNT, count);
    DDX_Radio(pDX, IDC_FIXED_DISTANCE, mode);
  }

  BOOL OnCommand(UINT id, UINT code) override {
    // Only clicks on the two radios are handled here; everything else, OK and Cancel included, has
    // to go on to the base class.
    if (code != BN_CLICKED || (id != IDC_FIXED_DISTANCE && id != IDC_FIXED_NUMBER)) return KxDialog::OnCommand(id, code);
    // The exchange reads the new mode together with the other fields. If one of them is refused,
    // the enabling stays as it was.
    if (UpdateData(TRUE)) Enable();
    return TRUE;
  }

  int rotate;
  CLengthValue distance;
  int count, mode;

 private:
  // Only the value of the chosen way can be typed.
  void Enable() {
    // Any mode other than 0 opens the number field, so exactly one of the two ways can be edited.
    const bool byDistance = mode == 0;
    EnableDlgControl(this, IDC_DISTANCE_PICTURE, byDistance);
    EnableDlgControl(this, IDC_DISTANCE, byDistance);
    EnableDlgControl(this, IDC_COUNT_PICTURE, !byDistance);
    EnableDlgControl(this, IDC_COUNT, !byDistance);
  }
};

}  // namespace

CWarpingGridDlg::CWarpingGridDlg(CWnd* parent) : m_parent(parent) {}
CWarpingGridDlg::~CWarpingGridDlg() = default;

int CWarpingGridDlg::DoModal() {
  // The window copies its starting values from this object when it is built, so the caller must
  // set the members before calling DoModal.
  WarpingGridWindow window(*this, m_parent);
  const int result = window.DoModal();
  if (result == IDOK) {
    m_columns = window.columns;
    m_rows = window.rows;
  }
  return result;
}

CPerlingDlg::CPerlingDlg(CWnd* parent) : m_parent(parent) {}
CPerlingDlg::~CPerlingDlg() = default;

int CPerlingDlg::DoModal() {
  PerlingWindow window(*this, m_parent);
  const int result = window.DoModal();
  // All four values are taken back, including the one whose field was disabled, so the unused
  // distance or number is still there when the dialog is opened again with the same members.
  if (result == IDOK) {
    m_rotate = window.rotate;
    m_distance = window.distance.GetValue();
    m_count = window.count;
    m_spacingMode = window.mode;
  }
  return result;
}
