/*
 * Edits a working copy of the document's image, which Setup must make before the dialog opens and
 * OnOK hands back. m_colours and m_counts run in parallel, m_selection holds indices into them,
 * and m_paletteValid says whether they describe the copy. The two custom widgets reach the dialog
 * through an owner pointer set in OnInitDialog, draw from its getters and turn clicks into indices
 * for Select. A hand edit recolours pixels with ReplaceColours, then Recount rebuilds the lists
 * and repaints, whereas RunReduction gets its lists from ReduceColours. Colours are packed
 * integers, red in bits 16 to 23, green in 8 to 15, blue in 0 to 7.
 */
#include "photra/dialogs/colourreductiondlg.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QWidget>
#include <cmath>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "imagelib/dialogs/colorreductiondlg.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using ReductionDlgT = CColourReductionDlg;

constexpr const char kReductionGridClass[] = "PhotraReductionPalette";
constexpr const char kReductionPreviewClass[] = "PhotraReductionPreview";
constexpr const char kReductionProgressClass[] = "PhotraReductionProgress";
constexpr const char kReductionPalette[] = "Actual palette";
// The largest preview; the preview takes the image's proportions inside it.
constexpr int kReductionPreviewWidth = 520;
constexpr int kReductionPreviewHeight = 420;
constexpr int kReductionGridWidth = 150;
constexpr int kReductionGridHeight = 300;

// The three Custom rows are created through the class names registered by
// RegisterReductionControls, so the names must match. The progress bar starts hidden and is shown
// only while RunReduction works.
const qv::ui::ControlSpec kReductionControls[] = {
    {ReductionDlgT::IDC_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kReductionPreviewClass,
     "The working image: a click selects the palette colour of the pixel (Shift or Ctrl: adds or removes it)"},
    {ReductionDlgT::IDC_PALETTE_GROUP, Ctl::GroupBox, kReductionPalette},
    {ReductionDlgT::IDC_PALETTE, Ctl::Custom, nullptr, kReductionPalette, nullptr, qv::ui::kNoLabel, kReductionGridClass,
     "The colours of the working image: a click selects one (Shift or Ctrl: adds or removes it)"},
    {ReductionDlgT::IDC_FUSION, Ctl::Button, "Fusion", kReductionPalette, nullptr, 0, nullptr,
     "Merge the selected colours into their mean, weighted by their areas"},
    {ReductionDlgT::IDC_SUPPRESSION, Ctl::Button, "Suppression", kReductionPalette, nullptr, 0, nullptr,
     "Replace each selected colour by its nearest unselected colour"},
    {ReductionDlgT::IDC_AUTOMATIC, Ctl::Button, "Automatic reduction", kReductionPalette, nullptr, 0, nullptr,
     "Replace every colour covering less than 1 % of the image by its nearest larger colour"},
    {ReductionDlgT::IDC_REDUCE, Ctl::Button, "Color reduction", nullptr, nullptr, 0, nullptr,
     "Reduce the working image to a few flat colours"},
    {ReductionDlgT::IDC_OPTIONS, Ctl::Button, "Options ...", nullptr, nullptr, 0, nullptr, "Settings of the colour reduction"},
    {ReductionDlgT::IDC_RESET, Ctl::Button, "Reset", nullptr, nullptr, 0, nullptr, "Start again from the document's image"},
    {ReductionDlgT::IDC_PROGRESS, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel | qv::ui::kHidden,
     kReductionProgressClass},
    {ReductionDlgT::IDC_OK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Give the document the reduced image"},
    {ReductionDlgT::IDC_CANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close, leaving the document as it was"},
};
const qv::ui::DialogTemplate kReductionTemplate{ReductionDlgT::IDD, "Color reduction", kReductionControls};

// The palette grid: paints the dialog's colours and hands clicks back to it.
class ReductionPaletteWidget : public QWidget {
 public:
  explicit ReductionPaletteWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(kReductionGridWidth, kReductionGridHeight);
  }
  // Null until OnInitDialog sets it; painting and clicks do nothing useful before then.
  ReductionDlgT* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // With a palette that does not describe the image, the grid stays an empty background.
    if (!owner || !owner->IsPaletteValid()) return;
    const BmpIntArray& colours = owner->GetColours();
    const int n = static_cast<int>(colours.size());
    for (int i = 0; i < n; ++i) {
      int l, t, r, b;
      ReductionDlgT::CellRect(i, n, width(), height(), l, t, r, b);
      const int c = colours[static_cast<size_t>(i)];
      p.fillRect(QRect(QPoint(l, t), QPoint(r, b)), QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    }
    // Selection marks in exclusive-or grey, as every rubber figure of the editor.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Exclusive-or with 128 flips the top bit of each channel, so the mark differs from its cell
    // by 128 whatever the colour: 200 becomes 72, 100 becomes 228. The cells must therefore be
    // painted first.
    p.setPen(QPen(QColor(128, 128, 128), 1));
    for (int i : owner->GetSelection()) {
      int l, t, r, b;
      ReductionDlgT::CellRect(i, n, width(), height(), l, t, r, b);
      // A one-pixel outline reaches one pixel past the right and bottom of its rectangle, so the 3
      // there against the 2 at left and top leaves the same two-pixel margin on all four sides.
      p.drawRect(QRect(QPoint(l + 2, t + 2), QPoint(r - 3, b - 3)));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (!owner || !owner->IsPaletteValid()) return;
    const QPoint at = event->position().toPoint();
    const bool multiple = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Uses the same width, height and colour count as the painting, so a click finds the cell
    // drawn under it. Select ignores the -1 of an empty place.
    owner->Select(ReductionDlgT::PaletteIndexAt(at.x(), at.y(), width(), height(), static_cast<int>(owner->GetColours().size())),
                  multiple);
  }
};

// Shows the working image and picks palette colours from it. Its size comes from FitPreview, which
// keeps the image's proportions, and the selection it changes is marked in the grid, not here.
class ReductionPreviewWidget : public QWidget {
 public:
  explicit ReductionPreviewWidget(QWidget* parent) : QWidget(parent) {}
  ReductionDlgT* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner) return;
    QPainter p(this);
    BmpView(&owner->GetWorkingImage()).Draw(p, rect());
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (!owner || !owner->IsPaletteValid()) return;
    const QPoint at = event->position().toPoint();
    const bool multiple = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    owner->Select(owner->PreviewIndexAt(at.x(), at.y(), width(), height()), multiple);
  }
};

// Each class is tested before it is registered, so this can run again from every dialog
// constructor after the first run at program start.
void RegisterReductionControls() {
  if (!qv::ui::IsControlClassRegistered(kReductionGridClass))
    qv::ui::RegisterControlClass(kReductionGridClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new ReductionPaletteWidget(parent);
    });
  if (!qv::ui::IsControlClassRegistered(kReductionPreviewClass))
    qv::ui::RegisterControlClass(kReductionPreviewClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new ReductionPreviewWidget(parent);
    });
  if (!qv::ui::IsControlClassRegistered(kReductionProgressClass))
    qv::ui::RegisterControlClass(kReductionProgressClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      auto* bar = new QProgressBar(parent);
      bar->setRange(0, 100);
      return bar;
    });
}
const bool kReductionControlsRegistered = (RegisterReductionControls(), true);

// The progress bar of the reduction running now (one modal reduction at a time).
QProgressBar* theReductionProgress = nullptr;
// Passed to ReduceColours as a plain function, which carries no object; it finds the bar through
// the pointer above and does nothing when that is null.
void ShowReductionProgress(int position) {
  if (theReductionProgress) theReductionProgress->setValue(position);
}

// Squared distance between two colours in red, green and blue. The root is left out because only
// the order matters; the largest value, black to white, is 3 * 255 * 255 = 195075.
int ReductionColourDistance(int a, int b) {
  const int dr = ((a >> 16) & 0xFF) - ((b >> 16) & 0xFF);
  const int dg = ((a >> 8) & 0xFF) - ((b >> 8) & 0xFF);
  const int db = (a & 0xFF) - (b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

CColourReductionDlg::CColourReductionDlg(CWnd* parent) : KxDialog(kReductionTemplate, parent) {
  RegisterReductionControls();
}

// Defined here because deleting m_working needs the complete Bmp32, which the header only
// declares.
CColourReductionDlg::~CColourReductionDlg() = default;

// Keeps the document pointer without owning it, so the document must outlive the dialog's use. A
// null document gives an empty working image.
void CColourReductionDlg::Setup(Bmp* document) {
  m_document = document;
  m_working = std::make_unique<Bmp32>();
  if (document && document->GetKind() == Bmp::kTrueColour) {
    m_working->Assign(*document);
  } else if (document) {
    // A palette image is converted: the copy first takes its pixel and physical size, then its
    // colours.
    m_working->ReInit(document->GetWidth(), document->GetHeight(), document->GetPhysicalWidth(),
                      document->GetPhysicalHeight());
    m_working->FromPaletteImage(*document);
  }
  // Only a result of 1 makes the palette usable at once; otherwise the grid stays blank and the
  // hand edits refuse to run until a reduction has been made.
  m_paletteValid = m_working->CountColorsUpTo256(m_colours, m_counts) == 1 ? 1 : 0;
}

BOOL CColourReductionDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (auto* grid = dynamic_cast<ReductionPaletteWidget*>(GetDlgItemWidget(IDC_PALETTE))) grid->owner = this;
  if (auto* preview = dynamic_cast<ReductionPreviewWidget*>(GetDlgItemWidget(IDC_PREVIEW))) preview->owner = this;
  FitPreview();
  return TRUE;
}

// Shrinks the preview to the limits, width first, then height, keeping the proportions; small
// images are not enlarged. An image of 1040 x 1000 becomes 520 x 500, then 436 x 420.
void CColourReductionDlg::FitPreview() {
  QWidget* preview = GetDlgItemWidget(IDC_PREVIEW);
  if (!preview || !m_working) return;
  int w = m_working->GetWidth(), h = m_working->GetHeight();
  if (w <= 0 || h <= 0) w = h = 1;
  if (kReductionPreviewWidth < w) {
    h = h * kReductionPreviewWidth / w;
    w = kReductionPreviewWidth;
  }
  if (kReductionPreviewHeight < h) {
    w = w * kReductionPreviewHeight / h;
    h = kReductionPreviewHeight;
  }
  // Integer division can bring a very thin image to 0: 2000 x 3 gives a height of 3 * 520 / 2000 =
  // 0, raised here to 1.
  preview->setFixedSize(std::max(w, 1), std::max(h, 1));
}

void CColourReductionDlg::Redraw() {
  FitPreview();
  if (QWidget* grid = GetDlgItemWidget(IDC_PALETTE)) grid->update();
  if (QWidget* preview = GetDlgItemWidget(IDC_PREVIEW)) preview->update();
}

// Silent when no dialog window exists, so the editing methods can also be called without one.
void CColourReductionDlg::Message(const char* text) {
  if (GetDialog())
    MessageBox(text, "Color reduction", MB_OK | MB_ICONEXCLAMATION);
}

// For any positive n the root is rounded down and then raised by one, which leaves room for all
// colours: 256 gives 11, then 12, so 12 columns of 24 rows, 288 cells. Zero colours give a 0 x 0
// grid, which callers must catch before dividing.
void CColourReductionDlg::GridShape(int n, int& columns, int& rows) {
  int s = static_cast<int>(std::sqrt(static_cast<double>(n / 2)));
  if (s * s != n) ++s;
  columns = s;
  rows = 2 * s;
}

// The edges are inclusive and leave a gap between cells. With 256 colours in 150 x 300, cell 25 is
// column 1, row 1, and spans 13 to 23 both ways.
void CColourReductionDlg::CellRect(int i, int n, int w, int h, int& left, int& top, int& right, int& bottom) {
  int s, rows;
  GridShape(n, s, rows);
  if (s <= 0) s = 1, rows = 2;
  const unsigned column = static_cast<unsigned>(i / rows), row = static_cast<unsigned>(i % rows);
  const unsigned uw = static_cast<unsigned>(w), uh = static_cast<unsigned>(h), us = static_cast<unsigned>(s);
  const unsigned ur = static_cast<unsigned>(rows);
  left = static_cast<int>(uw * column / us + 1);
  top = static_cast<int>(uh * row / ur + 1);
  right = static_cast<int>(uw * column / us + uw / us - 1);
  bottom = static_cast<int>(uh * row / ur + uh / ur - 1);
}

// The inverse of CellRect, though gaps count as part of a cell. With 256 colours in 150 x 300,
// point (20, 20) gives column 20 * 12 / 150 = 1 and row 20 * 24 / 300 = 1, so index 25.
int CColourReductionDlg::PaletteIndexAt(int x, int y, int w, int h, int n) {
  if (x < 0 || y < 0 || x >= w || y > h || w <= 0 || h <= 0 || n <= 0) return -1;
  int s, rows;
  GridShape(n, s, rows);
  const int column = x * s / w, row = y * rows / h;
  const int index = column * rows + row;
  // The grid usually has more cells than colours; those past the last colour select nothing.
  return index < n ? index : -1;
}

int CColourReductionDlg::PreviewIndexAt(int x, int y, int w, int h) const {
  if (!m_working || x < 0 || y < 0 || x >= w || y > h || w <= 0 || h <= 0) return -1;
  const int iw = m_working->GetWidth(), ih = m_working->GetHeight();
  // Image rows count from the bottom and control rows from the top, hence the flip: in an image
  // 200 high, y = 0 reads row 199.
  const int px = iw * x / w, py = ih - (y * ih / h) - 1;
  if (px < 0 || px >= iw || py < 0 || py >= ih) return -1;
  const int value = m_working->GetPixel(px, py) & 0xFFFFFF;
  for (size_t i = 0; i < m_colours.size(); ++i)
    if (m_colours[i] == value) return static_cast<int>(i);
  return -1;
}

// Indices stay unique because a multiple click on a selected colour removes it; Suppression relies
// on this when it compares the selection's size with the palette's.
void CColourReductionDlg::Select(int index, bool multiple) {
  if (index < 0 || index >= static_cast<int>(m_colours.size())) return;
  if (multiple) {
    auto at = std::find(m_selection.begin(), m_selection.end(), index);
    if (at != m_selection.end())
      m_selection.erase(at);
    else
      m_selection.push_back(index);
  } else {
    m_selection.assign(1, index);
  }
  if (QWidget* grid = GetDlgItemWidget(IDC_PALETTE)) grid->update();
}

// Tests each pixel once, by its value before the change, so a new colour that is itself in the
// list causes no second replacement.
void CColourReductionDlg::ReplaceColours(const BmpIntArray& colours, int colour) {
  const int w = m_working->GetWidth(), h = m_working->GetHeight();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int value = m_working->GetPixel(x, y);
      if (std::find(colours.begin(), colours.end(), value) != colours.end()) m_working->SetPixel(x, y, colour);
    }
}

// Returns the colour itself, not its index. The strict comparison keeps the first of several
// equally near colours.
int CColourReductionDlg::NearestRemaining(int colour, const std::vector<bool>& excluded) const {
  int best = -1;
  long long bestDistance = 0x7FFFFFFFFFFFLL;
  for (size_t i = 0; i < m_colours.size(); ++i) {
    if (excluded[i]) continue;
    const int d = ReductionColourDistance(colour, m_colours[i]);
    if (d < bestDistance) bestDistance = d, best = m_colours[i];
  }
  return best;
}

// Called after every hand edit. The selection goes too, since its indices refer to the old list.
void CColourReductionDlg::Recount() {
  m_selection.clear();
  m_colours.clear();
  m_counts.clear();
  m_working->CountColors(m_colours, m_counts);
  Redraw();
}

bool CColourReductionDlg::Fusion() {
  if (!m_paletteValid || m_selection.size() < 2) return false;
  // The counts weigh the mean, so they must still belong to the current palette; a negative result
  // leaves the image untouched.
  const int fused = FusedColour(m_colours, m_counts, m_selection);
  if (fused < 0) return false;
  BmpIntArray chosen;
  for (int i : m_selection) chosen.push_back(m_colours[static_cast<size_t>(i)]);
  ReplaceColours(chosen, fused);
  Recount();
  return true;
}

bool CColourReductionDlg::Suppression() {
  if (!m_paletteValid || m_selection.empty()) return false;
  if (m_selection.size() >= m_colours.size()) {
    Message("You have chosen the whole palette !");
    return false;
  }
  // The whole selection is excluded before the first replacement, so no colour is sent to one that
  // is itself to be removed, and the order of the selection does not matter. The size test above
  // ensures that a colour remains.
  std::vector<bool> excluded(m_colours.size(), false);
  for (int i : m_selection) excluded[static_cast<size_t>(i)] = true;
  for (int i : m_selection) {
    const int colour = m_colours[static_cast<size_t>(i)];
    ReplaceColours(BmpIntArray{colour}, NearestRemaining(colour, excluded));
  }
  Recount();
  return true;
}

bool CColourReductionDlg::AutomaticReduction() {
  if (!m_paletteValid) return false;
  double total = 0;
  for (int c : m_counts) total += c;
  std::vector<bool> small(m_colours.size(), false);
  bool any = false, all = !m_colours.empty();
  for (size_t i = 0; i < m_colours.size(); ++i) {
    // Compared as floating point, with the limit itself kept: of 1950 pixels the limit is 19.5, so
    // a colour of 19 goes and one of 20 stays.
    small[i] = m_counts[i] < total / 100;
    any = any || small[i];
    all = all && small[i];
  }
  if (!any) return false;
  if (all) {
    Message("Every colour covers less than 1 % of the image: no colour would be left to replace them.");
    return false;
  }
  // The small flags and m_colours stay fixed during the loop, so every target is a colour that was
  // large enough at the start; Recount comes only after the last replacement.
  for (size_t i = 0; i < m_colours.size(); ++i)
    if (small[i]) ReplaceColours(BmpIntArray{m_colours[i]}, NearestRemaining(m_colours[i], small));
  Recount();
  return true;
}

void CColourReductionDlg::Reset() {
  if (m_document && m_document->GetKind() == Bmp::kTrueColour) m_working->Assign(*m_document);
  // The lists still hold the palette from before the reset. Clearing the flag hides them and
  // blocks clicks and hand edits until the next reduction.
  m_paletteValid = 0;
  Redraw();
}

void CColourReductionDlg::RunReduction() {
  // The contour pass belongs to every reduction; the switch is only kept with the settings.
  ReductionSettings settings = m_settings;
  settings.contourErasing = 1;
  auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
  if (bar) {
    bar->setValue(0);
    bar->show();
  }
  // Set only for the length of the call below, so that no later callback reaches a bar of a closed
  // dialog.
  theReductionProgress = bar;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  ReduceColours(*m_working, settings, 0, m_colours, m_counts, &ShowReductionProgress);
  QGuiApplication::restoreOverrideCursor();
  theReductionProgress = nullptr;
  if (bar) bar->hide();
  // ReduceColours has refilled the colours and counts, so old indices would point at other
  // colours.
  m_selection.clear();
  m_paletteValid = 1;
  Redraw();
}

void CColourReductionDlg::OnOK() {
  // Only a true-colour document is written; with any other kind the dialog just closes.
  if (m_document && m_working && m_document->GetKind() == Bmp::kTrueColour) m_document->Assign(*m_working);
  EndDialog(IDOK);
}

BOOL CColourReductionDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (static_cast<int>(id)) {
    case IDC_OK: OnOK(); return TRUE;
    case IDC_CANCEL: OnCancel(); return TRUE;
    case IDC_REDUCE: RunReduction(); return TRUE;
    case IDC_RESET: Reset(); return TRUE;
    case IDC_FUSION: Fusion(); return TRUE;
    case IDC_SUPPRESSION: Suppression(); return TRUE;
    case IDC_AUTOMATIC: AutomaticReduction(); return TRUE;
    case IDC_OPTIONS: {
      // The options dialog writes through pointers into this copy, so leaving it without OK keeps
      // the former settings. New settings take effect at the next reduction.
      ReductionSettings s = m_settings;
      CColorReductionConfigDlg options(&s.sensitivity, &s.contourSensitivity, &s.fusionSensitivity, &s.contourErasing,
                                       &s.antialiasing, &s.noise, this);
      if (options.DoModal() == IDOK) m_settings = s;
      return TRUE;
    }
    default: return KxDialog::OnCommand(id, code);
  }
}
