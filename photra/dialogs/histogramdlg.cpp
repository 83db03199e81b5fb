/*
 * Runs a dialog that corrects the grey levels of a working image and shows that image beside its
 * histogram. Setup takes the caller's image and must come before the dialog opens, because the
 * other methods use the working image unchecked. A button click reaches OnCommand, which calls
 * Apply or Reset; both change the working image, recount its levels and redraw. The two preview
 * widgets hold no data: they read the dialog through an owner pointer set in OnInitDialog. Only
 * OnOK writes to the caller's image.
 */
#include "photra/dialogs/histogramdlg.h"

#include <QtGui/QPainter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>

#include "imagelib/bmpfile.h"
#include "imagelib/bmphistogram.h"
#include "imagelib/bmpstatus.h"
#include "imagelib/bmpview.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using HistogramDlgT = CHistogramDlg;

constexpr const char kHistogramImageClass[] = "PhotraHistogramImage";
constexpr const char kHistogramBarsClass[] = "PhotraHistogramBars";
constexpr const char kHistogramTreatment[] = "Histogram treatment";
constexpr const char kHistogramView[] = "Histogram";
constexpr const char kHistogramNotGrey[] = "The file must be a 256 gray levels Image.";

// A group box's caption is repeated in the rows that belong to it, hence the shared constants.
// Each kGroup flag starts a new set of radio buttons, which keeps the view choice independent of
// the treatment choice.
const qv::ui::ControlSpec kHistogramControls[] = {
    {HistogramDlgT::IDC_IMAGE, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kHistogramImageClass,
     "The image as corrected so far"},
    {1083, Ctl::GroupBox, kHistogramView},
    {HistogramDlgT::IDC_HISTOGRAM, Ctl::Custom, nullptr, kHistogramView, nullptr, qv::ui::kNoLabel, kHistogramBarsClass,
     "Pixels of each grey level, 0 at the left"},
    {HistogramDlgT::IDC_CLASSIC, Ctl::Radio, "Classic view", kHistogramView, nullptr, qv::ui::kGroup},
    {HistogramDlgT::IDC_CUMULATED, Ctl::Radio, "Cumulated view", kHistogramView},
    {1084, Ctl::GroupBox, kHistogramTreatment},
    {HistogramDlgT::IDC_EQUALIZATION, Ctl::Radio, "Equalization", kHistogramTreatment, nullptr, qv::ui::kGroup},
    {HistogramDlgT::IDC_MATCHING, Ctl::Radio, "Match a reference", kHistogramTreatment},
    {HistogramDlgT::IDC_STRETCHING, Ctl::Radio, "Stretching", kHistogramTreatment},
    {HistogramDlgT::IDC_APPLY, Ctl::Button, "Apply", nullptr, nullptr, 0, nullptr, "Correct the image shown once more"},
    {HistogramDlgT::IDC_RESET, Ctl::Button, "Reset", nullptr, nullptr, 0, nullptr, "Start again from the editor's image"},
    {HistogramDlgT::IDC_OK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Give the editor the corrected image"},
    {HistogramDlgT::IDC_CANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close, leaving the image as it was"},
};
const qv::ui::DialogTemplate kHistogramTemplate{HistogramDlgT::IDD, "Histogram correction", kHistogramControls};

class HistogramImageWidget : public QWidget {
 public:
  explicit HistogramImageWidget(QWidget* parent) : QWidget(parent) {}
  const HistogramDlgT* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner) return;
    QPainter p(this);
    // The image fills the whole widget, so its proportions are right only because Redraw gives the
    // widget the size computed by FitPreview.
    BmpView(&owner->GetWorkingImage()).Draw(p, rect());
  }
};

class HistogramBarsWidget : public QWidget {
 public:
  // The width holds 256 one-pixel bars, drawn at x = 2 to 257, with a small margin on both sides.
  explicit HistogramBarsWidget(QWidget* parent) : QWidget(parent) { setFixedSize(262, 140); }
  const HistogramDlgT* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!owner) return;
    int tops[256];
    const int bottom = height() - 1;
    // m_view is 0 for the cumulated view and 1 for the classic one.
    owner->BarTops(owner->m_view == 0, bottom, height(), tops);
    p.setPen(QPen(QColor(255, 0, 0), 1));
    // A top of -1 marks a level without a bar.
    for (int s = 0; s < 256; ++s)
      if (tops[s] >= 0) p.drawLine(s + 2, bottom - 3, s + 2, tops[s]);
  }
};

void RegisterHistogramControls() {
  if (!qv::ui::IsControlClassRegistered(kHistogramImageClass))
    qv::ui::RegisterControlClass(kHistogramImageClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new HistogramImageWidget(parent);
    });
  if (!qv::ui::IsControlClassRegistered(kHistogramBarsClass))
    qv::ui::RegisterControlClass(kHistogramBarsClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new HistogramBarsWidget(parent);
    });
}
const bool kHistogramControlsRegistered = (RegisterHistogramControls(), true);

}  // namespace

CHistogramDlg::CHistogramDlg(CWnd* parent) : KxDialog(kHistogramTemplate, parent) { RegisterHistogramControls(); }

CHistogramDlg::~CHistogramDlg() = default;

// Keeps the caller's pointer without owning it, so the image must live until the dialog has
// closed. A null image gives an empty working image, which keeps m_working non-null for the
// painting and counting code.
void CHistogramDlg::Setup(Bmp8* image) {
  m_source = image;
  m_working = image ? std::make_unique<Bmp8>(*image) : std::make_unique<Bmp8>();
  if (image) m_working->Assign(*image);
  Recount();
}

void CHistogramDlg::Recount() {
  std::fill(std::begin(m_histogram), std::end(m_histogram), 0u);
  const int w = m_working->GetWidth(), h = m_working->GetHeight();
  // The mask keeps the index inside the 256 counters.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ++m_histogram[m_working->GetPixel(x, y) & 0xFF];
}

// Limits the width first, then the height of the result, so both limits hold. With limits 420 x
// 320, a 1000 x 2000 image becomes 420 x 840 and then 160 x 320. Smaller images are not enlarged.
void CHistogramDlg::FitPreview(int w, int h, int limitWidth, int limitHeight, int& previewWidth, int& previewHeight) {
  unsigned pw = static_cast<unsigned>(std::max(w, 1)), ph = static_cast<unsigned>(std::max(h, 1));
  const unsigned lw = static_cast<unsigned>(limitWidth), lh = static_cast<unsigned>(limitHeight);
  if (pw > lw) {
    ph = ph * lw / pw;
    pw = lw;
  }
  if (ph > lh) {
    pw = pw * lh / ph;
    ph = lh;
  }
  // Integer division can bring a very flat or narrow image down to 0; a side of at least 1 keeps
  // it visible.
  previewWidth = static_cast<int>(std::max(pw, 1u));
  previewHeight = static_cast<int>(std::max(ph, 1u));
}

// Classic bars are scaled to the fullest level, cumulated ones to the pixel total. In a frame of
// height 140 with bottom 139, d is 132, so the highest bar ends at 139 - 132 - 4 = 3. The long
// long arithmetic keeps count times height from overflowing.
void CHistogramDlg::BarTops(bool cumulated, int bottom, int height, int tops[256]) const {
  const long long d = height - 8;
  long long largest = 0, total = 0;
  for (unsigned c : m_histogram) largest = std::max<long long>(largest, c), total += c;
  long long running = 0;
  for (int s = 0; s < 256; ++s) {
    tops[s] = -1;
    if (cumulated) {
      running += m_histogram[s];
      // An empty image has a total of 0; the test avoids the division and leaves every top at -1.
      if (total) tops[s] = static_cast<int>(bottom - running * d / total - 4);
    } else if (m_histogram[s] && largest) {
      // A level with very few pixels still gets a top of bottom - 4, one above the bar's foot at
      // bottom - 3, so it stays visible.
      tops[s] = static_cast<int>(bottom - m_histogram[s] * d / largest - 4);
    }
  }
}

BOOL CHistogramDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // The cast gives null if the control is missing or of another class. Until owner is set, the
  // image widget paints nothing and the bars widget only its white ground.
  if (auto* image = dynamic_cast<HistogramImageWidget*>(GetDlgItemWidget(IDC_IMAGE))) image->owner = this;
  if (auto* bars = dynamic_cast<HistogramBarsWidget*>(GetDlgItemWidget(IDC_HISTOGRAM))) bars->owner = this;
  // The radio buttons are not tied to members by data exchange; these settings match the initial
  // m_method of 0 and m_view of 1. The range form relies on the ids of a group being consecutive.
  CheckRadioButton(IDC_EQUALIZATION, IDC_STRETCHING, IDC_EQUALIZATION);
  CheckRadioButton(IDC_CLASSIC, IDC_CUMULATED, IDC_CLASSIC);
  Redraw();
  return TRUE;
}

void CHistogramDlg::Redraw() {
  if (QWidget* image = GetDlgItemWidget(IDC_IMAGE)) {
    int pw, ph;
    FitPreview(m_working->GetWidth(), m_working->GetHeight(), kPreviewLimitWidth, kPreviewLimitHeight, pw, ph);
    image->setFixedSize(pw, ph);
    image->update();
  }
  if (QWidget* bars = GetDlgItemWidget(IDC_HISTOGRAM)) bars->update();
}

// An empty result does not prove that the image changed: it is also returned for an unknown
// method, a missing path, and a reference whose refusal has already been reported here.
std::string CHistogramDlg::Apply(int method, const char* referencePath) {
  switch (method) {
    case 0: m_working->Equalize(); break;
    case 1: {
      if (!referencePath || !*referencePath) return std::string();
      BmpDiskFile file(referencePath, "rb");
      if (!file.IsOpen()) return "The file cannot be opened.";
      BmpStatus status = BmpStatus::kOk;
      const char* why = nullptr;
      std::unique_ptr<Bmp> reference(Bmp::ReadBmpFile(file, status, &why));
      // The reader's reason for a file it refuses, in the reader's own box.
      if (!reference) {
        BmpReportStatus(status, referencePath, why);
        return std::string();
      }
      // The kind must be tested before the cast to Bmp8 below.
      if (reference->GetKind() != Bmp::kEightBit || !reference->IsGrey()) return kHistogramNotGrey;
      m_working->MatchHistogram(static_cast<const Bmp8&>(*reference).GetHistogram());
      break;
    }
    case 2: m_working->Stretch(); break;
    default: return std::string();
  }
  // The counts must be renewed before the redraw, or the bars would show the levels from before
  // the correction.
  Recount();
  Redraw();
  return std::string();
}

void CHistogramDlg::Reset() {
  if (m_source) m_working->Assign(*m_source);
  Recount();
  Redraw();
}

void CHistogramDlg::OnOK() {
  if (m_source) m_source->Assign(*m_working);
  EndDialog(IDOK);
}

BOOL CHistogramDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (static_cast<int>(id)) {
    case IDC_EQUALIZATION: m_method = 0; return TRUE;
    case IDC_MATCHING: m_method = 1; return TRUE;
    case IDC_STRETCHING: m_method = 2; return TRUE;
    // Switching the view needs no recount, since both views are drawn from the same counters.
    case IDC_CLASSIC: m_view = 1; Redraw(); return TRUE;
    case IDC_CUMULATED: m_view = 0; Redraw(); return TRUE;
    case IDC_APPLY: {
      std::string path;
      if (m_method == 1) {
        const QString chosen = QFileDialog::getOpenFileName(GetDialog(), QString::fromUtf8("Reference image"),
                                                            QString::fromUtf8("*.bmp"),
                                                            QString::fromUtf8("Fichiers Bmp(*.bmp)"));
        // Cancelling the file choice leaves the working image as it is.
        if (chosen.isEmpty()) return TRUE;
        path = chosen.toStdString();
      }
      const std::string message = Apply(m_method, path.c_str());
      if (!message.empty()) MessageBox(message.c_str(), "Histogram correction", MB_OK | MB_ICONEXCLAMATION);
      return TRUE;
    }
    case IDC_RESET: Reset(); return TRUE;
    case IDC_OK: OnOK(); return TRUE;
    case IDC_CANCEL: OnCancel(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}
