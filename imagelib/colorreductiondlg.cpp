/*
 * Lets the user edit six integers that belong to the caller, reached through pointers kept for the
 * dialog's life. OnInitDialog loads them into three sliders and three check boxes, the Default
 * values button changes only the controls, and OnOK stores the controls back before closing, so
 * Cancel has nothing to undo. The swatch functions at the end do not use the dialog: SwatchRect
 * and SwatchAt take their grid from SwatchColumns, so drawing and hit-testing agree.
 */
#include "imagelib/colorreductiondlg.h"

#include <QtWidgets/QSlider>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "imagelib/dialogids.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using C = CColorReductionConfigDlg;

constexpr const char kTrackBarClass[] = "QvTrackBar";
constexpr const char kOptions[] = "Options";
constexpr const char kPretreatments[] = "Pretreatments";

const qv::ui::ControlSpec kControls[] = {
    {1169, Ctl::Static, "Sensibility", kOptions},
    {C::IDC_SENSITIVITY, Ctl::Custom, nullptr, kOptions, nullptr, qv::ui::kNoLabel, kTrackBarClass,
     "How close two neighbouring colours must be to make one area"},
    {C::IDC_CONTOUR_ERASING, Ctl::Check, "Contour erasing", kOptions},
    {1170, Ctl::Static, "Sensibility for contour erasing", kOptions},
    {C::IDC_CONTOUR_SENSITIVITY, Ctl::Custom, nullptr, kOptions, nullptr, qv::ui::kNoLabel, kTrackBarClass,
     "How different a thin contour may be from the areas it separates"},
    {1171, Ctl::Static, "Sensibility for fusionning areas", kOptions},
    {C::IDC_FUSION_SENSITIVITY, Ctl::Custom, nullptr, kOptions, nullptr, qv::ui::kNoLabel, kTrackBarClass,
     "How close two colours must be to be merged"},
    {1172, Ctl::GroupBox, kPretreatments},
    {C::IDC_ANTIALIASING, Ctl::Check, "Suppression of antialiasing", kPretreatments},
    {C::IDC_NOISE, Ctl::Check, "Suppression of noise", kPretreatments},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Keep these settings"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the settings as they were"},
    {C::IDC_DEFAULT_VALUES, Ctl::Button, "Default values", nullptr, nullptr, 0, nullptr,
     "Back to the settings the reduction starts with"},
};
const qv::ui::DialogTemplate kTemplate{C::IDD, "Configuration of color reduction", kControls};

// Runs at static initialisation and again from each constructor; the check keeps the class from
// being registered twice.
void RegisterControls() {
  if (!qv::ui::IsControlClassRegistered(kTrackBarClass))
    qv::ui::RegisterControlClass(kTrackBarClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      auto* bar = new QSlider(Qt::Horizontal, parent);
      bar->setTickPosition(QSlider::TicksBelow);
      return bar;
    });
}
// Registered with the library, so that whoever lists the program's templates can build this one.
const bool kControlsRegistered = (RegisterControls(), true);

struct TrackBar {
  int id, low, high, ticks, line;
};
// Row order matters: SetPositions and OnOK pair rows 0, 1 and 2 by index with the sensitivity,
// contour sensitivity and fusion sensitivity.
constexpr TrackBar kTrackBars[] = {{C::IDC_SENSITIVITY, 0, 63, 8, 64},
                                   {C::IDC_CONTOUR_SENSITIVITY, 0, 128, 16, 128},
                                   {C::IDC_FUSION_SENSITIVITY, 0, 128, 16, 128}};

}  // namespace

CColorReductionConfigDlg::CColorReductionConfigDlg(int* sensitivity, int* contourSensitivity, int* fusionSensitivity,
                                                   int* contourErasing, int* antialiasing, int* noise, CWnd* parent)
    : KxDialog(kTemplate, parent),
      m_sensitivity(sensitivity),
      m_contourSensitivity(contourSensitivity),
      m_fusionSensitivity(fusionSensitivity),
      m_contourErasing(contourErasing),
      m_antialiasing(antialiasing),
      m_noise(noise) {
  RegisterControls();
}

CColorReductionConfigDlg::~CColorReductionConfigDlg() = default;

BOOL CColorReductionConfigDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  NameDialogControls(*this);
  for (const TrackBar& t : kTrackBars)
    if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(t.id))) {
      // The range has to be in place before SetPositions runs: a new QSlider spans 0 to 99 and
      // clamps, so a contour sensitivity of 120 would end up as 99.
      bar->setRange(t.low, t.high);
      bar->setTickInterval(t.ticks);
      bar->setSingleStep(t.line);
    }
  SetPositions(*m_sensitivity, *m_contourSensitivity, *m_fusionSensitivity);
  CheckDlgButton(IDC_CONTOUR_ERASING, *m_contourErasing ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ANTIALIASING, *m_antialiasing ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_NOISE, *m_noise ? BST_CHECKED : BST_UNCHECKED);
  // Reads the contour box, so it comes after that box has been set.
  FollowContourErasing();
  return TRUE;
}

void CColorReductionConfigDlg::SetPositions(int sensitivity, int contourSensitivity, int fusionSensitivity) {
  const int positions[] = {sensitivity, contourSensitivity, fusionSensitivity};
  for (int i = 0; i < 3; ++i)
    if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(kTrackBars[i].id))) bar->setValue(positions[i]);
}

void CColorReductionConfigDlg::FollowContourErasing() {
  // Only the enabled state changes; the greyed slider keeps its position and OnOK still stores it.
  if (CWnd* bar = GetDlgItem(IDC_CONTOUR_SENSITIVITY))
    bar->EnableWindow(IsDlgButtonChecked(IDC_CONTOUR_ERASING) == BST_CHECKED ? TRUE : FALSE);
}

void CColorReductionConfigDlg::OnOK() {
  int* settings[] = {m_sensitivity, m_contourSensitivity, m_fusionSensitivity};
  // A slider that is not found leaves its setting as it was. The check boxes below store 0 or 1,
  // whatever nonzero value came in.
  for (int i = 0; i < 3; ++i)
    if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(kTrackBars[i].id))) *settings[i] = bar->value();
  *m_contourErasing = IsDlgButtonChecked(IDC_CONTOUR_ERASING) == BST_CHECKED;
  *m_antialiasing = IsDlgButtonChecked(IDC_ANTIALIASING) == BST_CHECKED;
  *m_noise = IsDlgButtonChecked(IDC_NOISE) == BST_CHECKED;
  EndDialog(IDOK);
}

BOOL CColorReductionConfigDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_CONTOUR_ERASING)) {
    FollowContourErasing();
    return TRUE;
  }
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_DEFAULT_VALUES)) {
    // Moves the controls alone; the caller's values stay until OK.
    SetPositions(10, 48, 32);
    for (int box : {IDC_CONTOUR_ERASING, IDC_ANTIALIASING, IDC_NOISE}) CheckDlgButton(box, BST_CHECKED);
    FollowContourErasing();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

// ---- the swatch grid

int SwatchColumns(int n) { return static_cast<int>(std::floor(std::sqrt(static_cast<double>(n / 2)))) + 1; }

// Fills the grid column by column. With n = 10, k is floor(sqrt(5)) + 1 = 3, giving 6 rows and 18
// cells; in a 150 x 300 window colour 7 is in column 1, row 1, and spans (51, 51) to (99, 99).
void SwatchRect(int i, int n, int w, int h, int& left, int& top, int& right, int& bottom) {
  const int k = SwatchColumns(n);
  const int rows = 2 * k;
  const int column = i / rows, row = i % rows;
  left = w * column / k + 1;
  top = h * row / rows + 1;
  right = w * column / k + w / k - 1;
  bottom = h * row / rows + h / rows - 1;
}

int SwatchAt(int x, int y, int n, int w, int h) {
  // Rejecting a zero width or height also protects the divisions below. x == w and y == h pass,
  // and the two min calls pull them back into the grid.
  if (n <= 0 || w <= 0 || h <= 0 || x < 0 || y < 0 || x > w || y > h) return -1;
  const int k = SwatchColumns(n);
  const int rows = 2 * k;
  // A point on the far edge would land in the next column's first cell.
  const int column = std::min(x * k / w, k - 1);
  const int row = std::min(y * rows / h, rows - 1);
  const int index = row + column * rows;
  // The grid has more cells than colours: with n = 10, column 1, row 5 gives 11, an empty cell.
  return index < n ? index : -1;
}
