// The dialogs of the linear, circular and curve duplications and of the blend.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <cmath>

#include "document/docduplicate.h"
#include "shell/optionsfields.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

constexpr int IDC_COLUMNS = 265;
constexpr int IDC_ROWS = 266;
// The circular and the curve dialog both use this number and IDC_ROTATE; a number has to be unique
// only within one template.
constexpr int IDC_COPIES = 274;
constexpr int IDC_ROTATE = 229;
constexpr int IDC_STEPS = 277;
constexpr int IDC_DISTANCE = 619;

const qv::ui::ControlSpec kLinearControls[] = {
    {IDC_COLUMNS, Ctl::Edit, "&Columns:"},
    {IDC_ROWS, Ctl::Edit, "&Rows:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kLinearTemplate{165, "Linear duplication", kLinearControls};

const qv::ui::ControlSpec kCircularControls[] = {
    {IDC_COPIES, Ctl::Edit, "&Nb of copies:"},
    {IDC_ROTATE, Ctl::Check, "Rotate"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kCircularTemplate{166, "Circular duplication", kCircularControls};

const qv::ui::ControlSpec kBlendControls[] = {
    {IDC_STEPS, Ctl::Edit, "&Step(s):"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kBlendTemplate{168, "Blend to", kBlendControls};

const qv::ui::ControlSpec kOnCurveControls[] = {
    {IDC_DISTANCE, Ctl::Edit, "Distance:"},
    {IDC_COPIES, Ctl::Edit, "&Nb of copies:"},
    {IDC_ROTATE, Ctl::Check, "Rotate"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kOnCurveTemplate{145, "Duplication on a curve", kOnCurveControls};

// The shortest distance between copies the dialog accepts (metres).
constexpr double kMinDistance = 1e-7;

// Exchanges one whole number and checks its range. The check follows its own field's exchange
// directly, so a refusal concerns that field; by then the value read is already in the member.
void Count(CDataExchange* pDX, int id, int& value, int minimum, int maximum) {
  DDX_Text(pDX, id, value);
  DDV_MinMaxInt(pDX, value, minimum, maximum);
}

}  // namespace

CLinearDuplicationDlg::CLinearDuplicationDlg(CWnd* parent) : KxDialog(kLinearTemplate, parent) {}

// Runs in both directions: UpdateData(TRUE) reads the fields into the members, UpdateData(FALSE)
// writes the members to the fields.
void CLinearDuplicationDlg::DoDataExchange(CDataExchange* pDX) {
  Count(pDX, IDC_COLUMNS, m_columns, 1, 10000);
  Count(pDX, IDC_ROWS, m_rows, 1, 10000);
}

CCircularDuplicationDlg::CCircularDuplicationDlg(CWnd* parent) : KxDialog(kCircularTemplate, parent) {}

void CCircularDuplicationDlg::DoDataExchange(CDataExchange* pDX) {
  Count(pDX, IDC_COPIES, m_count, 2, 10000);
  DDX_Check(pDX, IDC_ROTATE, m_rotate);
}

CBlendDlg::CBlendDlg(CWnd* parent) : KxDialog(kBlendTemplate, parent) {}

void CBlendDlg::DoDataExchange(CDataExchange* pDX) { Count(pDX, IDC_STEPS, m_steps, 1, 10000); }

// ---- duplication on a curve

CDuplicationOnCurveDlg::CDuplicationOnCurveDlg(CWnd* parent)
    : KxDialog(kOnCurveTemplate, parent),
      m_watch(std::make_unique<FieldLeaveWatch>([this](int id) {
        // Only two fields are watched, so any other id is the number of copies.
        if (id == IDC_DISTANCE)
          DistanceLeft();
        else
          CountLeft();
      })) {}

// Defined here because the header only declares FieldLeaveWatch, and unique_ptr needs the complete
// type to delete it.
CDuplicationOnCurveDlg::~CDuplicationOnCurveDlg() = default;

BOOL CDuplicationOnCurveDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  m_watch->Watch(this, IDC_DISTANCE);
  m_watch->Watch(this, IDC_COPIES);
  return TRUE;
}

void CDuplicationOnCurveDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Length(pDX, IDC_DISTANCE, m_distance);
  // The lower bound is above zero, which CountFor relies on when it divides by the distance.
  DDV_Length(pDX, m_distance, kMinDistance, 1e11);
  Count(pDX, IDC_COPIES, m_count, 2, 1000);
  DDX_Check(pDX, IDC_ROTATE, m_rotate);
}

int CDuplicationOnCurveDlg::CountFor(double distance, double allowance) const {
  // For a length of 1 and a distance of 0.25, a closed curve gives 4 and an open one 5, since its
  // end takes a copy too. The allowance absorbs rounding: 0.3 / 0.1 falls just below 3 in doubles
  // and would floor to 2.
  const double n = std::floor((m_curveLength + allowance) / distance) + (m_closed ? 0 : 1);
  // Capped before the cast, as converting a double beyond the range of int is undefined. The cap
  // is still far above 1000, so the range check refuses it.
  return n < 1e9 ? static_cast<int>(n) : 1000000000;
}

namespace {
void SelectAllEdits(CDialog* dlg) {
  if (QDialog* window = dlg->GetDialog())
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) edit->selectAll();
}
}  // namespace

void CDuplicationOnCurveDlg::DistanceLeft() {
  if (!GetDialog()) return;
  // UpdateData overwrites the member, so the old value is kept to tell an edit from merely passing
  // through the field.
  const double before = m_distance.GetValue();
  if (!UpdateData(TRUE)) return;
  if (m_distance.GetValue() == before) return;
  m_count = CountFor(m_distance.GetValue(), 0.0);
  UpdateData(FALSE);
  SelectAllEdits(this);
}

void CDuplicationOnCurveDlg::CountLeft() {
  if (!GetDialog()) return;
  const int before = m_count;
  if (!UpdateData(TRUE)) return;
  if (m_count == before) return;
  // The number of gaps, the inverse of CountFor: with 5 copies on a length of 1, an open curve has
  // 4 gaps of 0.25, a closed one 5 of 0.2.
  const int steps = m_closed ? m_count : m_count - 1;
  if (steps < 1) return;
  m_distance = m_curveLength / steps;
  UpdateData(FALSE);
  SelectAllEdits(this);
}

void CDuplicationOnCurveDlg::OnOK() {
  // The field being typed in is left now: its rule runs before the values are checked, so the
  // number that is checked is the one the distance gives.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus == GetDlgItemWidget(IDC_COPIES))
    CountLeft();
  else
    DistanceLeft();
  if (!UpdateData(TRUE)) return;
  // Replaces the number read from the field, so the distance decides.
  m_count = CountFor(m_distance.GetValue(), 1e-9);  // as the command counts
  UpdateData(FALSE);
  // Ranges are checked on reading, hence the write and second read. A distance of 2 on an open
  // curve of length 1 gives 1 copy, which is refused and leaves the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
