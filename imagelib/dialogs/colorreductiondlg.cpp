/*
 * Runs the colour reduction window, its settings dialog and the swatch grid they rely on. Reset,
 * Set colors and an accepted settings dialog lead to Restart, which copies the source afresh, lets
 * ReduceColours fill the working picture and the colour lists, and calls Refresh. Clicks in either
 * pane become a position in m_colours and go through ClickColour into m_selection, which Color
 * fusion and OnOK then use. m_reduced tells whether the lists describe a finished reduction that
 * can be shown as swatches. The settings dialog edits m_settings through pointers and stores them
 * only on OK.
 */
#include "imagelib/dialogs/colorreductiondlg.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>

#include "imagelib/bmp.h"
#include "imagelib/bmppoints.h"
#include "imagelib/bmpview.h"
#include "imagelib/dialogs/dialogids.h"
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

// Safe to repeat because a registered name is skipped; the static initialiser below and each
// settings dialog constructor both call it.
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

// The low and high ends, the tick interval and the single step that OnInitDialog hands to the
// slider with this id.
struct TrackBar {
  int id, low, high, ticks, line;
};
// SetPositions and OnOK use these rows by index, so a reordered table would swap settings without
// any compile error.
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
  // Ranges first, positions afterwards: QSlider clamps a value to the range it has at that moment.
  // A sensitivity of 80 therefore shows as 63, and OK would store 63.
  for (const TrackBar& t : kTrackBars)
    if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(t.id))) {
      bar->setRange(t.low, t.high);
      bar->setTickInterval(t.ticks);
      bar->setSingleStep(t.line);
    }
  SetPositions(*m_sensitivity, *m_contourSensitivity, *m_fusionSensitivity);
  CheckDlgButton(IDC_CONTOUR_ERASING, *m_contourErasing ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ANTIALIASING, *m_antialiasing ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_NOISE, *m_noise ? BST_CHECKED : BST_UNCHECKED);
  // Needs the state of the contour box set just above, since it enables or greys the slider from
  // that.
  FollowContourErasing();
  return TRUE;
}

void CColorReductionConfigDlg::SetPositions(int sensitivity, int contourSensitivity, int fusionSensitivity) {
  const int positions[] = {sensitivity, contourSensitivity, fusionSensitivity};
  for (int i = 0; i < 3; ++i)
    if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(kTrackBars[i].id))) bar->setValue(positions[i]);
}

void CColorReductionConfigDlg::FollowContourErasing() {
  // The contour slider is usable only while contour erasing is ticked. Its value survives being
  // greyed and is stored by OnOK as well.
  if (CWnd* bar = GetDlgItem(IDC_CONTOUR_SENSITIVITY))
    bar->EnableWindow(IsDlgButtonChecked(IDC_CONTOUR_ERASING) == BST_CHECKED ? TRUE : FALSE);
}

void CColorReductionConfigDlg::OnOK() {
  int* settings[] = {m_sensitivity, m_contourSensitivity, m_fusionSensitivity};
  // Sliders that cannot be found are passed over, leaving their settings unchanged.
  for (int i = 0; i < 3; ++i)
    if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(kTrackBars[i].id))) *settings[i] = bar->value();
  *m_contourErasing = IsDlgButtonChecked(IDC_CONTOUR_ERASING) == BST_CHECKED;
  *m_antialiasing = IsDlgButtonChecked(IDC_ANTIALIASING) == BST_CHECKED;
  *m_noise = IsDlgButtonChecked(IDC_NOISE) == BST_CHECKED;
  // Closes last, so the six values are already stored when DoModal returns.
  EndDialog(IDOK);
}

BOOL CColorReductionConfigDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_CONTOUR_ERASING)) {
    FollowContourErasing();
    return TRUE;
  }
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_DEFAULT_VALUES)) {
    // Same order as the kTrackBars rows: sensitivity 10, contour sensitivity 48, fusion
    // sensitivity 32. Nothing reaches m_settings until OK.
    SetPositions(10, 48, 32);
    for (int box : {IDC_CONTOUR_ERASING, IDC_ANTIALIASING, IDC_NOISE}) CheckDlgButton(box, BST_CHECKED);
    // The contour box is now ticked, so this makes a greyed contour slider usable again.
    FollowContourErasing();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

// ---- the colour reduction window

namespace {

using R = CColorReductionDlg;

constexpr const char kPanesClass[] = "QvReductionPanes";
constexpr const char kReductionProgressClass[] = "QvReductionProgress";
// Id of the container that holds both panes; the panes carry IDC_SWATCHES and IDC_PICTURE
// themselves and are reached through PaneOf.
constexpr int kPanesId = 1174;

const qv::ui::ControlSpec kReductionControls[] = {
    // The swatch grid (1177) and the picture (1173) side by side in one control.
    {kPanesId, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPanesClass},
    {R::IDC_FUSION, Ctl::Button, "&Color fusion", nullptr, nullptr, 0, nullptr, "Merge the chosen colours into one"},
    {R::IDC_RESET, Ctl::Button, "Reset", nullptr, nullptr, 0, nullptr, "Reduce the picture again from the start"},
    {R::IDC_SET_COLORS, Ctl::Button, "Set colors", nullptr, nullptr, 0, nullptr,
     "Reduce the picture to the number of colours given"},
    {R::IDC_COLOR_COUNT, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel, nullptr, "Number of colours"},
    {R::IDC_PROGRESS, Ctl::Custom, "Progress1", nullptr, nullptr, qv::ui::kNoLabel | qv::ui::kHidden,
     kReductionProgressClass},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Trace the chosen colours"},
    {IDCANCEL, Ctl::Button, "Cancel"},
    {R::IDC_PARAMETERS, Ctl::Button, "&Parameters...", nullptr, nullptr, 0, nullptr, "Settings of the reduction"},
};
const qv::ui::DialogTemplate kReductionTemplate{R::IDD, "Color reduction", kReductionControls};

// A control that the window paints and that reports left-button presses with the modifiers.
class ReductionPane : public QWidget {
 public:
  ReductionPane(QWidget* parent, QSize hint) : QWidget(parent), m_hint(hint) {}
  QSize sizeHint() const override { return m_hint; }
  // Both callbacks are empty until OnInitDialog sets them, and calling an empty std::function
  // throws, hence the tests before each call.
  std::function<void(QWidget*)> paint;
  // Gets the point in the pane's own coordinates, and true when Shift or Ctrl was held.
  std::function<void(QPoint, bool)> press;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (paint) paint(this);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Rounding the position can yield x equal to the width, as with 149.6 in a pane 150 wide;
    // SwatchAt accepts that edge.
    if (event->button() == Qt::LeftButton && press)
      press(event->position().toPoint(), (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0);
    QWidget::mousePressEvent(event);
  }

 private:
  QSize m_hint;
};

// The two panes, each carrying its control id so that the window and its drivers find it.
QWidget* MakeReductionPanes(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* panes = new QWidget(parent);
  auto* row = new QHBoxLayout(panes);
  row->setContentsMargins(0, 0, 0, 0);
  auto* swatches = new ReductionPane(panes, QSize(150, 300));
  // Set by hand because the template lists only the container, so the panes have no entry of their
  // own there.
  swatches->setProperty("qvControlId", R::IDC_SWATCHES);
  swatches->setMinimumSize(120, 240);
  swatches->setToolTip(
      QStringLiteral("The colours of the picture: click to choose, Shift or Ctrl and click to add or take out"));
  auto* picture = new ReductionPane(panes, QSize(330, 350));
  picture->setProperty("qvControlId", R::IDC_PICTURE);
  picture->setMinimumSize(200, 200);
  picture->setToolTip(QStringLiteral("The reduced picture: click a colour to choose it"));
  // With stretch 0 against 1, extra width goes to the picture while the swatches stay near their
  // hint.
  row->addWidget(swatches, 0);
  row->addWidget(picture, 1);
  return panes;
}

void RegisterReductionControls() {
  if (!qv::ui::IsControlClassRegistered(kPanesClass)) qv::ui::RegisterControlClass(kPanesClass, MakeReductionPanes);
  if (!qv::ui::IsControlClassRegistered(kReductionProgressClass))
    qv::ui::RegisterControlClass(kReductionProgressClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      auto* bar = new QProgressBar(parent);
      // The positions given to ShowReductionProgress are on this scale; QProgressBar ignores
      // values outside it.
      bar->setRange(0, 100);
      return bar;
    });
}
const bool kReductionControlsRegistered = (RegisterReductionControls(), true);

// The bar of the reduction that runs (one at a time, on the interface thread).
QProgressBar* g_reductionBar = nullptr;
// Receives only a position, so it finds the bar through g_reductionBar; with no bar it does
// nothing.
void ShowReductionProgress(int position) {
  if (!g_reductionBar) return;
  g_reductionBar->setValue(position);
  // The reduction keeps the interface thread busy, so a queued update would not show before the
  // end; repaint draws at once.
  g_reductionBar->repaint();
}

// A pane of the window by its control id.
ReductionPane* PaneOf(const CDialog& dialog, int id) {
  QWidget* panes = dialog.GetDlgItemWidget(kPanesId);
  if (!panes) return nullptr;
  // The two panes are told apart by the id property, not by their order.
  for (auto* pane : panes->findChildren<ReductionPane*>())
    if (pane->property("qvControlId").toInt() == id) return pane;
  return nullptr;
}

// Where the picture is shown inside its control: fitted to the picture's aspect and centred.
QRect FittedPicture(const QWidget* control, const Bmp& image) {
  // FitPictureRect takes the whole control and changes these four in place. Painting and
  // ColourAtPicture both use the result, so a click lands on the pixel that is seen there.
  int left = 0, top = 0, width = control->width(), height = control->height();
  FitPictureRect(left, top, width, height, image.GetWidth(), image.GetHeight());
  return QRect(left, top, width, height);
}

}  // namespace

// Keeps a pointer to the source for later restarts and a separate copy to work on, so the source
// is never altered.
CColorReductionDlg::CColorReductionDlg(const Bmp32& source, CWnd* parent)
    : KxDialog(kReductionTemplate, parent), m_source(&source), m_working(std::make_unique<Bmp32>(source)) {
  RegisterReductionControls();
  m_colours.reserve(10);
}

CColorReductionDlg::~CColorReductionDlg() = default;

BOOL CColorReductionDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  NameDialogControls(*this);
  if (ReductionPane* swatches = PaneOf(*this, IDC_SWATCHES)) {
    swatches->paint = [this](QWidget* w) { PaintSwatches(w); };
    // Before a reduction is finished the index is -1, which ClickColour ignores.
    swatches->press = [this, swatches](QPoint p, bool modifier) {
      ClickColour(
          m_reduced ? SwatchAt(p.x(), p.y(), static_cast<int>(m_colours.size()), swatches->width(), swatches->height())
                    : -1,
          modifier);
    };
  }
  if (ReductionPane* picture = PaneOf(*this, IDC_PICTURE)) {
    picture->paint = [this](QWidget* w) { PaintPicture(w); };
    picture->press = [this](QPoint p, bool modifier) { ClickColour(ColourAtPicture(p.x(), p.y()), modifier); };
  }
  // Shows whatever lists the opener preset until the posted reset replaces them. The window is the
  // timer's context, so the call is dropped if the window is destroyed first.
  Refresh();
  // The first reduction runs once the window is on screen, so that its progress shows.
  if (QWidget* window = GetDialog())
    QTimer::singleShot(0, window, [this] { OnCommand(static_cast<UINT>(IDC_RESET), BN_CLICKED); });
  return TRUE;
}

void CColorReductionDlg::Restart() {
  // Dropping the previous result, fusions included, is what makes each run start from the original
  // colours.
  m_working = std::make_unique<Bmp32>(*m_source);
  // Override cursors stack, so this one needs the matching restore below.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
  if (bar) {
    bar->setValue(0);
    bar->show();
  }
  // Set only for the duration of ReduceColours, so no later call can reach a bar that has been
  // destroyed.
  g_reductionBar = bar;
  ReduceColours(*m_working, m_settings, m_target, m_colours, m_counts, ShowReductionProgress);
  g_reductionBar = nullptr;
  // Has to be set before Refresh, because PaintSwatches draws nothing while it is 0.
  m_reduced = 1;
  if (bar) bar->hide();
  QGuiApplication::restoreOverrideCursor();
  Refresh();
}

void CColorReductionDlg::Refresh() {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(m_colours.size()));
  SetDlgItemText(IDC_COLOR_COUNT, text);
  if (QWidget* window = GetDialog()) window->update();
  // These updates are only queued; painting happens later and reads the lists as they are then.
  for (int id : {IDC_SWATCHES, IDC_PICTURE})
    if (QWidget* w = PaneOf(*this, id)) w->update();
}

BOOL CColorReductionDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (static_cast<int>(id)) {
    case IDC_RESET:
      m_target = 0;
      // The selection holds positions in the old colour list, which mean nothing in the new one.
      m_selection.clear();
      Restart();
      return TRUE;
    case IDC_SET_COLORS: {
      m_selection.clear();
      BOOL read = FALSE;
      // Read as signed, so a typed -5 stays negative and becomes 0 below, while 300 is cut to 256.
      const int asked = static_cast<int>(GetDlgItemInt(IDC_COLOR_COUNT, &read, TRUE));
      // Nothing readable, or no positive count, is the threshold fusion.
      m_target = !read || asked < 0 ? 0 : std::min(asked, 256);
      Restart();
      return TRUE;
    }
    case IDC_PARAMETERS: {
      m_target = 0;
      ReductionSettings& s = m_settings;
      // The dialog works directly on the fields of m_settings; they change only if it ends with
      // OK, and only then is the picture reduced again.
      CColorReductionConfigDlg config(&s.sensitivity, &s.contourSensitivity, &s.fusionSensitivity, &s.contourErasing,
                                      &s.antialiasing, &s.noise, this);
      if (config.DoModal() == IDOK) Restart();
      return TRUE;
    }
    case IDC_FUSION:
      // Merging needs at least two colours; with fewer the button does nothing.
      if (m_reduced && m_selection.size() >= 2) {
        FuseChosenColours(*m_working, m_colours, m_counts, m_selection);
        // The chosen positions refer to the list as it was before the fusion.
        m_selection.clear();
        Refresh();
      }
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}

void CColorReductionDlg::ClickColour(int index, bool modifier) {
  // The negative test comes first because -1 cast to size_t would be a huge number.
  if (index < 0 || static_cast<size_t>(index) >= m_colours.size()) return;
  if (modifier) {
    // From a selection of 2 and 5, a modified click on 5 leaves 2, and one on 7 gives 2, 5, 7 in
    // click order; a plain click on 5 leaves 5 alone.
    auto at = std::find(m_selection.begin(), m_selection.end(), index);
    if (at != m_selection.end())
      m_selection.erase(at);
    else
      m_selection.push_back(index);
  } else {
    m_selection.assign(1, index);
  }
  // The picture does not show the selection, so only the swatches are repainted.
  if (QWidget* w = PaneOf(*this, IDC_SWATCHES)) w->update();
}

int CColorReductionDlg::ColourAtPicture(int x, int y) const {
  const QWidget* control = PaneOf(*this, IDC_PICTURE);
  if (!control) return -1;
  const QRect shown = FittedPicture(control, *m_working);
  int px = 0, py = 0;
  // The point is made relative to the fitted rectangle first, as the picture may be centred with
  // margins around it.
  if (!PicturePixelAt(x - shown.left(), y - shown.top(), shown.width(), shown.height(), m_working->GetWidth(),
                      m_working->GetHeight(), px, py))
    return -1;
  // Drops everything above the low 24 bits so that the pixel can equal a list entry; the match
  // must be exact.
  const int colour = m_working->GetPixel(px, py) & 0xFFFFFF;
  const auto at = std::find(m_colours.begin(), m_colours.end(), colour);
  return at == m_colours.end() ? -1 : static_cast<int>(at - m_colours.begin());
}

void CColorReductionDlg::PaintSwatches(QWidget* window) {
  // More than 256 colours count as not reduced: the grid stays empty, swatch clicks give -1,
  // fusion is off and OnOK passes false, until the next Restart.
  if (m_reduced && m_colours.size() > 256) m_reduced = 0;
  if (!m_reduced) return;
  QPainter painter(window);
  const int n = static_cast<int>(m_colours.size());
  const int w = window->width(), h = window->height();
  for (int i = 0; i < n; ++i) {
    int left = 0, top = 0, right = 0, bottom = 0;
    SwatchRect(i, n, w, h, left, top, right, bottom);
    const int c = m_colours[i];
    // Red is in the high byte: 0xFF8000 gives 255, 128, 0.
    const QColor colour(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    // A one-pixel outline reaches one pixel past the QRect on the right and bottom, so ending at
    // right - 1 paints up to right itself.
    painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
  }
  painter.setBrush(Qt::NoBrush);
  // A second pass, so that the frames lie over the filled swatches.
  for (int i : m_selection) {
    // Skips positions that the current list does not have.
    if (i < 0 || i >= n) continue;
    int left = 0, top = 0, right = 0, bottom = 0;
    SwatchRect(i, n, w, h, left, top, right, bottom);
    // Keeps the frame inside the swatch: one from 51 to 99 gets a frame from 53 to 96.
    DrawXorFrame(painter, BmpIntPoint{left + 2, top + 2}, BmpIntPoint{right - 3, bottom - 3});
  }
}

void CColorReductionDlg::PaintPicture(QWidget* window) {
  QPainter painter(window);
  BmpView(m_working.get()).Draw(painter, FittedPicture(window, *m_working));
}

void CColorReductionDlg::OnOK() {
  // The picture and chosen indices are moved into the public members before the base class handles
  // OK, ready for the opener.
  ReductionResult result = MakeReductionResult(*m_working, m_reduced == 1, m_colours, m_selection);
  m_result = std::move(result.picture);
  m_chosen = std::move(result.chosen);
  KxDialog::OnOK();
}

// ---- the swatch grid

int SwatchColumns(int n) { return static_cast<int>(std::floor(std::sqrt(static_cast<double>(n / 2)))) + 1; }

// With n = 256, k is 12, so there are 24 rows and 288 cells. In a 150 x 300 window colour 100
// falls in column 4, row 4, from (51, 51) to (61, 61).
void SwatchRect(int i, int n, int w, int h, int& left, int& top, int& right, int& bottom) {
  const int k = SwatchColumns(n);
  const int rows = 2 * k;
  const int column = i / rows, row = i % rows;
  // Multiplying before dividing spreads the rounding over the grid: 12 columns in 150 pixels start
  // at 0, 12, 25, 37 and so on, instead of drifting from the far edge.
  left = w * column / k + 1;
  top = h * row / rows + 1;
  right = w * column / k + w / k - 1;
  bottom = h * row / rows + h / rows - 1;
}

// Reverses SwatchRect: with n = 256 in 150 x 300, point (55, 55) gives column 4, row 4, and 4 + 4
// * 24 = 100. The thin gaps around swatches count as part of their cell.
int SwatchAt(int x, int y, int n, int w, int h) {
  if (n <= 0 || w <= 0 || h <= 0 || x < 0 || y < 0 || x > w || y > h) return -1;
  const int k = SwatchColumns(n);
  const int rows = 2 * k;
  // A point on the far edge would land in the next column's first cell.
  const int column = std::min(x * k / w, k - 1);
  const int row = std::min(y * rows / h, rows - 1);
  const int index = row + column * rows;
  // Cells past the last colour are empty: with n = 256, column 10, row 20 gives 260 and so -1.
  return index < n ? index : -1;
}
