/*
 * Runs the vectoriser's dialogs: its parameters, the chordal error of a conversion, and the
 * progress window. In the parameters dialog a value lives both in a text field and as a
 * whole-number bar position; scrolling or leaving a field reads everything through DoDataExchange,
 * converts one form into the other and writes everything back, with m_busy keeping these steps
 * from starting each other. For progress, the Vec functions at the end go through the global
 * g_progress to the window's owner, and VecPumpMessages lets a click on Cancel arrive and reports
 * the abort flag.
 */
#include "imagelib/dialogs/vectorizedlg.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "drafta/cam/editingraster.h"
#include "imagelib/dialogs/dialogids.h"
#include "kxfocuswatch.h"
#include "kxresources.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using V = CVectorizeDlg;

// The templates name their custom controls by these strings and RegisterControls ties the same
// strings to the code that builds the widgets, so the two uses must stay equal.
constexpr const char kScrollBarClass[] = "QvHorizontalScrollBar";
constexpr const char kPercentBarClass[] = "QvPercentBar";
constexpr const char kTracing[] = "Tracing";
constexpr const char kAllowanceGroup[] = "Allowance";
constexpr const char kSmoothingGroup[] = "Smoothing";
constexpr const char kNoiseGroup[] = "Noise";

const qv::ui::ControlSpec kVectorizeControls[] = {
    {V::IDC_CENTER_LINE, Ctl::Check, "&Center line", kTracing, nullptr, 0, nullptr,
     "Trace the middle of the strokes instead of their outlines"},
    {V::IDC_FAST, Ctl::Check, "Fast", kTracing, nullptr, 0, nullptr, "Quicker centre line tracing"},
    {V::IDC_THINNING_MAX, Ctl::Edit, "Thinning max:", kTracing, nullptr, 0, nullptr,
     "Strokes up to this width are traced along their middle"},
    {V::IDC_ON_BLACK, Ctl::Check, "&On black", kTracing, nullptr, 0, nullptr, "Trace the black parts of the picture"},
    {V::IDC_SPOT_FILTERING, Ctl::Edit, "Spot filtering:", kTracing, nullptr, 0, nullptr,
     "Spots smaller than this are left out"},
    {V::IDC_ALLOWANCE, Ctl::Edit, "&Allowance:", kAllowanceGroup, nullptr, 0, nullptr,
     "How far the curves may leave the pixels (0.1 to 10)"},
    {V::IDC_ALLOWANCE_BAR, Ctl::Custom, nullptr, kAllowanceGroup, nullptr, qv::ui::kNoLabel, kScrollBarClass},
    {V::IDC_ALLOWANCE_LOW, Ctl::Button, "", kAllowanceGroup, nullptr, 0, nullptr, "Low allowance: close to the pixels"},
    {V::IDC_ALLOWANCE_HIGH, Ctl::Button, "", kAllowanceGroup, nullptr, 0, nullptr, "High allowance: fewer nodes"},
    {V::IDC_SMOOTHING, Ctl::Edit, "Smoothing (Curve/Angle):", kSmoothingGroup, nullptr, 0, nullptr,
     "From -1 (angles) to 1 (curves)"},
    {V::IDC_SMOOTHING_BAR, Ctl::Custom, nullptr, kSmoothingGroup, nullptr, qv::ui::kNoLabel, kScrollBarClass},
    {V::IDC_SMOOTHING_LOW, Ctl::Button, "", kSmoothingGroup, nullptr, 0, nullptr, "Towards angles"},
    {V::IDC_SMOOTHING_HIGH, Ctl::Button, "", kSmoothingGroup, nullptr, 0, nullptr, "Towards curves"},
    {V::IDC_NOISE, Ctl::Edit, "&Noise filtering:", kNoiseGroup, nullptr, 0, nullptr, "From 0 (none) to 3 (strong)"},
    {V::IDC_NOISE_BAR, Ctl::Custom, nullptr, kNoiseGroup, nullptr, qv::ui::kNoLabel, kScrollBarClass},
    {V::IDC_NOISE_LOW, Ctl::Button, "", kNoiseGroup, nullptr, 0, nullptr, "No noise filtering"},
    {V::IDC_NOISE_HIGH, Ctl::Button, "", kNoiseGroup, nullptr, 0, nullptr, "Strong noise filtering"},
    {V::IDC_ORIGINAL_VALUES, Ctl::Button, "&Original values", nullptr, nullptr, 0, nullptr,
     "Back to the values the program starts with"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kVectorizeTemplate{V::IDD, "Vectorize", kVectorizeControls};

constexpr int kGlobalBar = 102;
constexpr int kLocalBar = 622;
constexpr int kContourNumber = 623;
const qv::ui::ControlSpec kProgressControls[] = {
    {-1, Ctl::Static, "Global:"},
    {kGlobalBar, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPercentBarClass},
    {-1, Ctl::Static, "Local:"},
    {kLocalBar, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPercentBarClass},
    {-1, Ctl::Static, "Contour n\u00b0:"},
    {kContourNumber, Ctl::Static, "0"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Stop the vectorisation"},
};
const qv::ui::DialogTemplate kProgressTemplate{143, "Vectorization in progress", kProgressControls};

const qv::ui::ControlSpec kCordalControls[] = {
    {CCordalErrorDlg::IDC_PICTURE, Ctl::Picture, nullptr},
    {CCordalErrorDlg::IDC_ERROR, Ctl::Edit, "Cordal error", nullptr, nullptr, 0, nullptr,
     "How far the lines and arcs may leave the curve"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Convert the curves"},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kCordalTemplate{CCordalErrorDlg::IDD, "Vectorization", kCordalControls};

// The bars' ranges, as the exchange sets them.
struct Range {
  int id, low, high;
};
// Bar positions are whole numbers: allowance and smoothing count tenths, noise counts units.
// Allowance 1 to 30 thus stands for 0.1 to 3.0, and smoothing -10 to 10 for -1.0 to 1.0. The
// allowance field accepts up to 10.0, beyond the end of its bar.
constexpr Range kRanges[] = {{V::IDC_NOISE_BAR, 0, 3}, {V::IDC_ALLOWANCE_BAR, 1, 30}, {V::IDC_SMOOTHING_BAR, -10, 10}};
// An id outside the table would get the first entry, the noise range. OnHScroll does not get that
// far with one, as it returns when the id has no scroll bar.
const Range& RangeOf(int id) {
  for (const Range& r : kRanges)
    if (r.id == id) return r;
  return kRanges[0];
}

// A bar drawn from its percentage: blue up to it, white after it, the number over both, the
// outer pixel left as the window shows it. Nothing is drawn before the first percentage.
class PercentBar : public QWidget {
 public:
  using QWidget::QWidget;
  // Draws the bar at once; the property counts the drawings for whoever watches the window.
  void SetPercent(int percent) {
    m_percent = percent;
    setProperty("qvDrawings", property("qvDrawings").toInt() + 1);
    // repaint() paints before it returns. update() would only queue the painting until events are
    // next handled, and a running computation may not get there for a while.
    repaint();
  }
  int Percent() const { return m_percent; }
  QSize sizeHint() const override { return {240, 20}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_percent < 0) return;
    QPainter p(this);
    const int w = width(), h = height();
    // With a width of 240 and 50 percent, edge is 50 * 240 / 100 - 1 = 119: blue covers columns 1
    // to 118 and white 119 to 238. At 100 percent edge is 239, blue reaches column 238 and no
    // white is drawn.
    const int edge = m_percent * w / 100 - 1;  // right edge of the blue part, excluded
    if (edge > 1) p.fillRect(QRect(1, 1, edge - 1, h - 2), QColor(0, 0, 192));
    if (w - 1 > edge) p.fillRect(QRect(edge, 1, w - 1 - edge, h - 2), Qt::white);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::asprintf("%d %%", m_percent));
  }

 private:
  int m_percent = -1;
};

// May be called any number of times, since a class already registered is skipped. The start of the
// program, the constructor of the parameters dialog and the creation of the progress window all
// call it, so whichever comes first does the work.
void RegisterControls() {
  if (!qv::ui::IsControlClassRegistered(kScrollBarClass))
    qv::ui::RegisterControlClass(kScrollBarClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      auto* bar = new QScrollBar(Qt::Horizontal, parent);
      bar->setSingleStep(1);
      bar->setPageStep(5);
      return bar;
    });
  if (!qv::ui::IsControlClassRegistered(kPercentBarClass))
    qv::ui::RegisterControlClass(kPercentBarClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new PercentBar(parent);
    });
}

// Registered with the library, so that whoever lists the program's templates can build this one.
const bool kControlsRegistered = (RegisterControls(), true);

// Gives null when the control does not exist or is not a scroll bar; the callers test for that.
QScrollBar* Bar(const CDialog& dlg, int id) { return qobject_cast<QScrollBar*>(dlg.GetDlgItemWidget(id)); }

// The picture of a scale's low or high end when no resource library gives one: a dot growing
// with the value.
QImage ScalePicture(bool high) {
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(QColor(192, 192, 192));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::black);
  p.setPen(Qt::NoPen);
  const double r = high ? 6.5 : 2.5;
  p.drawEllipse(QPointF(8, 8), r, r);
  return picture;
}

// The progress window of one vectorisation; its Cancel sets the owner's abort flag.
class ProgressWindow : public KxDialog {
 public:
  explicit ProgressWindow(CVectorizeProgressDlg& owner, CWnd* parent) : KxDialog(kProgressTemplate, parent), m_owner(owner) {}
  BOOL OnInitDialog() override {
    KxDialog::OnInitDialog();
    NameDialogControls(*this);
    return TRUE;
  }
  // Goes through the owner, which sets its abort flag and then calls BaseCancel for the usual
  // handling.
  void OnCancel() override { m_owner.OnCancel(); }
  // Reaches the base handling directly. If the owner called OnCancel instead, the virtual call
  // would come back to the owner and never end.
  void BaseCancel() { KxDialog::OnCancel(); }
  // PercentBar has no Q_OBJECT macro, so qobject_cast cannot be used for it and the cast relies on
  // C++ run-time type information.
  PercentBar* Bar(int id) const { return dynamic_cast<PercentBar*>(GetDlgItemWidget(id)); }

 private:
  CVectorizeProgressDlg& m_owner;
};

// The progress owner that the Vec functions report to. It is not owned here: null means that
// reports are dropped, and Destroy clears it when it points to the object being torn down.
CVectorizeProgressDlg* g_progress = nullptr;

}  // namespace

// ---- the "Vectorize" parameters

CVectorizeDlg::CVectorizeDlg(CWnd* parent) : KxDialog(kVectorizeTemplate, parent) { RegisterControls(); }

CVectorizeDlg::~CVectorizeDlg() = default;

// Moves all fields, boxes and bar positions one way or the other, as pDX says. Values and
// positions are exchanged side by side and not converted here; the callers bring them into line
// between a reading and a writing exchange.
void CVectorizeDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  for (const Range& r : kRanges)
    if (QScrollBar* bar = Bar(*this, r.id)) {
      // Setting a range can shift the bar's value and emit valueChanged, which would enter
      // OnHScroll and start another exchange in the middle of this one.
      const QSignalBlocker quiet(bar);
      bar->setRange(r.low, r.high);
    }
  DDX_Check(pDX, IDC_CENTER_LINE, centerLine);
  DDX_Text(pDX, IDC_ALLOWANCE, allowance);
  // Each range check directly follows the exchange of its own field, because by MFC's convention a
  // failed check refers to the control exchanged last.
  DDV_MinMaxDouble(pDX, allowance, 0.1, 10.0);
  DDX_Text(pDX, IDC_SMOOTHING, smoothing);
  DDV_MinMaxDouble(pDX, smoothing, -1.0, 1.0);
  DDX_Text(pDX, IDC_NOISE, noise);
  DDV_MinMaxDouble(pDX, noise, 0.0, 3.0);
  DDX_Check(pDX, IDC_ON_BLACK, onBlack);
  for (auto [id, pos] : {std::pair{IDC_ALLOWANCE_BAR, &allowancePos}, std::pair{IDC_NOISE_BAR, &noisePos},
                         std::pair{IDC_SMOOTHING_BAR, &smoothingPos}}) {
    QScrollBar* bar = Bar(*this, id);
    if (!bar) continue;
    if (pDX->m_bSaveAndValidate) {
      *pos = bar->value();
    } else {
      // The bar limits what it is given: a position of 100, from an allowance of 10.0, shows as
      // 30. The signal is held back so that filling the bar does not count as scrolling by the
      // user.
      const QSignalBlocker quiet(bar);
      bar->setValue(*pos);
    }
  }
  DDX_Length(pDX, IDC_THINNING_MAX, thinningMax);
  DDX_Length(pDX, IDC_SPOT_FILTERING, spotFiltering);
  DDX_Check(pDX, IDC_FAST, fast);
  // "Fast" can be used only with centre line tracing. Its state is refreshed when values are
  // written to the window, and only once initialised is set, so the first fill leaves it alone.
  if (!pDX->m_bSaveAndValidate && initialised)
    if (CWnd* box = GetDlgItem(IDC_FAST)) box->EnableWindow(centerLine ? TRUE : FALSE);
}

// The casts cut towards zero: an allowance of 1.5 gives 15, a noise of 2.7 gives 2 and a smoothing
// of -0.55 gives -5. The exact values stay in their own members.
void CVectorizeDlg::PositionsFromValues() {
  allowancePos = static_cast<int>(allowance * 10);
  noisePos = static_cast<int>(noise);
  smoothingPos = static_cast<int>(smoothing * 10);
}

BOOL CVectorizeDlg::OnInitDialog() {
  NameDialogControls(*this);
  const std::pair<int, UINT> pictures[] = {{IDC_ALLOWANCE_LOW, 237}, {IDC_ALLOWANCE_HIGH, 238},
                                           {IDC_NOISE_LOW, 239},     {IDC_NOISE_HIGH, 236},
                                           {IDC_SMOOTHING_LOW, 235}, {IDC_SMOOTHING_HIGH, 234}};
  for (size_t i = 0; i < std::size(pictures); ++i)
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(pictures[i].first))) {
      QImage picture = KxFindBitmapResource(pictures[i].second);
      // The table above alternates low and high ends, so an odd index is a high end and gets the
      // larger dot. New entries must keep that order.
      if (picture.isNull()) picture = ScalePicture(i % 2 == 1);
      picture = AdjustBmp(this, picture, 0, 0);
      button->setIcon(QIcon(QPixmap::fromImage(picture)));
      button->setIconSize(picture.size());
      // Leaves 8 pixels more than the picture in each direction for the button's frame: a 16 by 16
      // picture gives a 24 by 24 button.
      button->setFixedSize(picture.size() + QSize(8, 8));
    }
  // The caller sets only the values, so the positions must be worked out before the first exchange
  // puts them into the bars.
  PositionsFromValues();
  KxDialog::OnInitDialog();
  initialised = 1;
  UpdateData(FALSE);  // "Fast" follows "Center line" from now on
  // The watches and the scroll connections come last, after the window has been filled, so that
  // they respond to the user and not to the setting up.
  for (int id : {IDC_ALLOWANCE, IDC_SMOOTHING, IDC_NOISE})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] { AfterLeaving(id); });
  for (const Range& r : kRanges)
    if (QScrollBar* bar = Bar(*this, r.id))
      QObject::connect(bar, &QScrollBar::valueChanged, bar,
                       [this, id = r.id](int value) { OnHScroll(id, kThumbPosition, value); });
  return TRUE;
}

// Works out the new position from the scroll code, moves the bar, then has the values follow. The
// bars' valueChanged signal arrives here as kThumbPosition, so a drag, an arrow click and a key
// press all take that path with the final position.
void CVectorizeDlg::OnHScroll(int id, int code, int position) {
  QScrollBar* bar = Bar(*this, id);
  if (!bar || m_busy) return;
  const Range& r = RangeOf(id);
  int pos = id == IDC_ALLOWANCE_BAR ? allowancePos : id == IDC_NOISE_BAR ? noisePos : smoothingPos;
  // The bar's own value is the starting point; the stored position may lag behind it.
  pos = bar->value() == pos ? pos : bar->value();
  switch (code) {
    case kLineLeft: pos -= 1; break;
    case kLineRight: pos += 1; break;
    case kPageLeft: pos -= 5; break;
    case kPageRight: pos += 5; break;
    case kLeft: pos = r.low; break;
    case kRight: pos = r.high; break;
    case kThumbPosition:
    case kThumbTrack: pos = position; break;
    default: break;
  }
  // Steps may pass the end of the scale: a page left from smoothing position -7 gives -12, which
  // becomes -10.
  pos = std::clamp(pos, r.low, r.high);
  // Held during the exchange because a message about a bad field takes the focus, which would
  // otherwise bring AfterLeaving in.
  m_busy = true;
  {
    const QSignalBlocker quiet(bar);
    // The bar must move before UpdateData(TRUE), since the exchange reads the positions back from
    // the bars and would otherwise return the old one.
    bar->setValue(pos);
  }
  // The other fields are taken as they are; only this bar's value follows it.
  if (UpdateData(TRUE)) {
    // The reverse of the conversion in PositionsFromValues: position 15 becomes an allowance of
    // 1.5. UpdateData(FALSE) then shows it in the field.
    allowance = allowancePos / 10.0;
    smoothing = smoothingPos / 10.0;
    noise = noisePos;
    UpdateData(FALSE);
  }
  m_busy = false;
}

// Brings the bar into line with the field just left. Only that field's position is recomputed, as
// the exchange has read the others from their bars. An allowance typed as 2.37 puts the bar at 23
// while the member keeps 2.37. When the exchange fails, nothing is written back and the typed text
// stays.
void CVectorizeDlg::AfterLeaving(int id) {
  // A message of the exchange takes the focus away again: that must not run a second exchange.
  if (m_busy || !GetDialog() || !GetDialog()->isVisible()) return;
  m_busy = true;
  if (UpdateData(TRUE)) {
    if (id == IDC_ALLOWANCE) allowancePos = static_cast<int>(allowance * 10);
    if (id == IDC_SMOOTHING) smoothingPos = static_cast<int>(smoothing * 10);
    if (id == IDC_NOISE) noisePos = static_cast<int>(noise);
    UpdateData(FALSE);
  }
  m_busy = false;
}

// The fields are not read first, so text that would fail its check cannot hold up the reset. The
// positions are derived before the exchange so that bars and fields change together, and with
// centerLine at 0 the exchange also disables "Fast".
void CVectorizeDlg::OnOriginalValues() {
  centerLine = 0;
  allowance = 1.5;
  thinningMax = 0.005;
  smoothing = 0.0;
  noise = 1.0;
  onBlack = 1;
  spotFiltering = 0.005;
  PositionsFromValues();
  UpdateData(FALSE);
}

BOOL CVectorizeDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_CENTER_LINE)) {
    // Reading and then writing back is what switches "Fast" on or off, as the exchange does that
    // only while writing. If a field fails its check, the second half is left out.
    if (UpdateData(TRUE)) UpdateData(FALSE);
    return TRUE;
  }
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_ORIGINAL_VALUES)) {
    OnOriginalValues();
    return TRUE;
  }
  // The pictures beside the bars only show the ends of their scales.
  for (int picture : {IDC_ALLOWANCE_LOW, IDC_ALLOWANCE_HIGH, IDC_NOISE_LOW, IDC_NOISE_HIGH, IDC_SMOOTHING_LOW,
                      IDC_SMOOTHING_HIGH})
    if (id == static_cast<UINT>(picture)) return TRUE;
  return KxDialog::OnCommand(id, code);
}

// ---- the chordal error of the conversion into lines and arcs

CCordalErrorDlg::CCordalErrorDlg(CWnd* parent) : KxDialog(kCordalTemplate, parent) {}

CCordalErrorDlg::~CCordalErrorDlg() = default;

void CCordalErrorDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Length(pDX, IDC_ERROR, m_error);
}

BOOL CCordalErrorDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  NameDialogControls(*this);
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PICTURE))) {
    // Unlike the pictures beside the bars, this one has no drawn substitute: without the resource
    // the label is hidden.
    const QImage picture = KxFindBitmapResource(kPictureBitmap);
    if (picture.isNull())
      label->hide();
    else
      label->setPixmap(QPixmap::fromImage(AdjustBmp(this, picture, 0, 0)));
  }
  if (QWidget* edit = GetDlgItemWidget(IDC_ERROR)) new KxFocusOutWatch(edit, [this] { OnLeaveError(); });
  return TRUE;
}

void CCordalErrorDlg::OnLeaveError() {
  if (m_busy || !GetDialog() || !GetDialog()->isVisible()) return;
  m_busy = true;
  // Taken before the exchange overwrites m_error. With 0.001 stored and 0 typed, 0.001 comes back;
  // with 0 stored as well, the result is 1e-6.
  const double previous = m_error.GetValue();
  if (UpdateData(TRUE)) {
    if (m_error.GetValue() < kSmallest) m_error = previous < kSmallest ? kSmallest : previous;
    UpdateData(FALSE);
  }
  m_busy = false;
}

// ---- the document's parameters dialog on the program's kept values

CVectorizeParamDlg::CVectorizeParamDlg(CWnd* parent) : m_parent(parent) {}
CVectorizeParamDlg::~CVectorizeParamDlg() = default;

// Copies the kept values into a fresh dialog and back again only after OK, so cancelling leaves
// m_values untouched. Bar positions are not copied, because the dialog derives them from the
// values as it opens. A new parameter needs a line in both halves.
int CVectorizeParamDlg::DoModal() {
  CVectorizeDlg dlg(m_parent);
  dlg.onBlack = m_values[kVecOnBlack] != 0;
  dlg.centerLine = m_values[kVecCenterLine] != 0;
  dlg.thinningMax = m_values[kVecThinningMax];
  dlg.spotFiltering = m_values[kVecSpotFiltering];
  dlg.noise = m_values[kVecNoiseFiltering];
  dlg.allowance = m_values[kVecAllowance];
  dlg.smoothing = m_values[kVecSmoothing];
  dlg.fast = m_values[kVecFast] != 0;
  const int result = dlg.DoModal();
  if (result != IDOK) return result;
  m_values[kVecOnBlack] = dlg.onBlack;
  m_values[kVecCenterLine] = dlg.centerLine;
  m_values[kVecThinningMax] = dlg.thinningMax;
  m_values[kVecSpotFiltering] = dlg.spotFiltering;
  m_values[kVecNoiseFiltering] = dlg.noise;
  m_values[kVecAllowance] = dlg.allowance;
  m_values[kVecSmoothing] = dlg.smoothing;
  m_values[kVecFast] = dlg.fast;
  return result;
}

// ---- the progress window

CVectorizeProgressDlg::CVectorizeProgressDlg(CWnd* parent) : m_parent(parent) {}

CVectorizeProgressDlg::~CVectorizeProgressDlg() { Destroy(); }

// Returns 1 when the window exists, also when an earlier call made it, and 0 when it cannot be
// built. After a failure m_window is still null, and the setters then only remember their numbers.
int CVectorizeProgressDlg::Create() {
  if (m_window) return 1;
  RegisterControls();
  auto* window = new ProgressWindow(*this, m_parent);
  if (!window->Create(m_parent) || !window->GetDialog()) {
    delete window;
    return 0;
  }
  m_window = window;
  QWidget* dialog = window->GetDialog();
  if (QWidget* over = m_parent ? m_parent->GetWidget() : nullptr) {
    // The dialog must have its final size before it is centred, as half of that size is taken off.
    // A parent centred at (800, 500) and a dialog of 300 by 160 give a corner at (650, 420).
    dialog->adjustSize();
    const QPoint centre = over->mapToGlobal(over->rect().center());
    dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
  }
  return 1;
}

// May be called repeatedly, and the destructor calls it too. Both pointers are cleared before the
// window is torn down, so a report arriving meanwhile finds no window; g_progress is cleared even
// if no window was ever created.
void CVectorizeProgressDlg::Destroy() {
  auto* window = static_cast<ProgressWindow*>(m_window);
  m_window = nullptr;
  if (g_progress == this) g_progress = nullptr;
  if (!window) return;
  window->DestroyWindow();
  delete window;
}

CWnd* CVectorizeProgressDlg::GetWindow() const { return static_cast<ProgressWindow*>(m_window); }

void CVectorizeProgressDlg::SetContourNumber(int number) {
  // Stored even without a window, because VecNextContour counts on from this number.
  m_contour = number;
  auto* window = static_cast<ProgressWindow*>(m_window);
  if (!window) return;
  // The longest int, -2147483648, takes 11 characters and the terminator, so 16 are enough.
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  window->SetDlgItemText(kContourNumber, text);
  if (QWidget* shown = window->GetDlgItemWidget(kContourNumber)) shown->repaint();
}

void CVectorizeProgressDlg::SetGlobalPercent(int percent) {
  // The vectoriser may report far more often than the number changes; fractions of 0.501 and 0.509
  // both give 50, and only the first causes a drawing.
  if (percent == m_lastGlobal) return;
  if (auto* window = static_cast<ProgressWindow*>(m_window))
    if (PercentBar* bar = window->Bar(kGlobalBar)) bar->SetPercent(percent);
  m_lastGlobal = percent;
}

void CVectorizeProgressDlg::SetLocalPercent(int percent) {
  if (percent == m_lastLocal) return;
  if (auto* window = static_cast<ProgressWindow*>(m_window))
    if (PercentBar* bar = window->Bar(kLocalBar)) bar->SetPercent(percent);
  m_lastLocal = percent;
}

// Sets the flag that the vectoriser learns of through VecPumpMessages; the computation itself is
// not interrupted here. The window object is not deleted either, since this call may come from its
// own OnCancel; Destroy does that later.
void CVectorizeProgressDlg::OnCancel() {
  m_abort = 1;
  if (auto* window = static_cast<ProgressWindow*>(m_window)) window->BaseCancel();
}

// ---- the vectoriser's progress functions

void VecSetProgressDialog(CVectorizeProgressDlg* dialog) { g_progress = dialog; }
CVectorizeProgressDlg* VecGetProgressDialog() { return g_progress; }

void VecNextContour() {
  if (g_progress) g_progress->SetContourNumber(g_progress->GetContourNumber() + 1);
}

void VecSetGlobalProgress(double fraction) {
  // The fraction is expected to run from 0 to 1 and is cut, not rounded: 0.999 shows as 99, and
  // 100 appears only when the work is complete.
  if (g_progress) g_progress->SetGlobalPercent(static_cast<int>(fraction * 100));
}

void VecSetLocalProgress(double fraction) {
  if (g_progress) g_progress->SetLocalPercent(static_cast<int>(fraction * 100));
}

// The vectoriser has to call this regularly, since a click on Cancel is handled only when events
// are. Other handlers can run in here too, so g_progress is looked at after the events and not
// before. Without a progress dialog the answer is 0, not cancelled.
int VecPumpMessages() {
  QCoreApplication::processEvents();
  return g_progress ? g_progress->IsAborted() : 0;
}
