/*
 * Runs a sheet of colour correction pages over a working image and shows the result beside them. A
 * user's change marks its page as modified, which enables Preview; on Preview or OK the RGB page's
 * OnApply records in m_previewPending whether anything was modified, and the page in front then
 * calls ApplyActivePage. That changes the working image, sets the page back to zero and refreshes
 * the picture. Setup must come before the window is built, and the order of the pages matters to
 * both the apply calls and the page indexes.
 */
#include "photra/dialogs/colourcorrectiondlg.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "ui/controls.h"
#include "ui/dialogfit.h"

namespace {

using qv::ui::Ctl;

constexpr const char kCorrectionSliderClass[] = "PhotraCorrectionSlider";
// Property set on the window once it has been rebuilt; DecorateWindow reads it to do its work a
// single time.
constexpr const char kCorrectionDecorated[] = "photraCorrectionDecorated";

const qv::ui::ControlSpec kRgbControls[] = {
    {CPageRGB::IDC_RED, Ctl::Edit, "Red correction", nullptr, "%", 0, nullptr, "Change of every red value, -100 to 100 %"},
    {CPageRGB::IDC_GREEN, Ctl::Edit, "Green correction", nullptr, "%", 0, nullptr,
     "Change of every green value, -100 to 100 %"},
    {CPageRGB::IDC_BLUE, Ctl::Edit, "Blue correction", nullptr, "%", 0, nullptr,
     "Change of every blue value, -100 to 100 %"},
};
const qv::ui::DialogTemplate kRgbTemplate{CPageRGB::IDD, "RGB Correction", kRgbControls};

const qv::ui::ControlSpec kHsvControls[] = {
    {CPageHSV::IDC_HUE, Ctl::Edit, "Hue correction", nullptr, "%", 0, nullptr, "Change of every hue, -100 to 100 %"},
    {CPageHSV::IDC_SATURATION, Ctl::Edit, "Saturation correction", nullptr, "%", 0, nullptr,
     "Change of every saturation, -100 to 100 %"},
    {CPageHSV::IDC_VALUE, Ctl::Edit, "Luminance correction", nullptr, "%", 0, nullptr,
     "Change of every value (lightness), -100 to 100 %"},
};
const qv::ui::DialogTemplate kHsvTemplate{CPageHSV::IDD, "HSV Correction", kHsvControls};

const qv::ui::ControlSpec kLumContControls[] = {
    {CPageLumCont::IDC_BRIGHTNESS, Ctl::Custom, "Brigthness", nullptr, nullptr, 0, kCorrectionSliderClass,
     "Added to every channel, -255 to 255"},
    {CPageLumCont::IDC_CONTRAST, Ctl::Custom, "Contrast", nullptr, nullptr, 0, kCorrectionSliderClass,
     "Spread of the channels about the image's mean colour, -255 to 255"},
};
const qv::ui::DialogTemplate kLumContTemplate{CPageLumCont::IDD, "Brightness and contrast", kLumContControls};

void RegisterCorrectionSlider() {
  // Runs at load and again from the page's constructor, so a class already registered is left
  // alone.
  if (!qv::ui::IsControlClassRegistered(kCorrectionSliderClass))
    qv::ui::RegisterControlClass(kCorrectionSliderClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      auto* bar = new QSlider(Qt::Horizontal, parent);
      bar->setTickPosition(QSlider::TicksBelow);
      bar->setMinimumWidth(260);
      return bar;
    });
}
// The comma expression runs the registration during static initialisation and gives the constant
// its value.
const bool kCorrectionSliderRegistered = (RegisterCorrectionSlider(), true);

// The working image drawn stretched over the whole window.
class CorrectionPreviewWidget : public QWidget {
 public:
  // The view gets the image pointer once, so the image has to outlive this widget.
  CorrectionPreviewWidget(const Bmp* image, QWidget* parent) : QWidget(parent), m_view(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    m_view.Draw(painter, rect());
  }

 private:
  BmpView m_view;
};

}  // namespace

// ---- pages

CPageRGB::CPageRGB(CCorrecCoul* sheet) : KxPropertyPage(kRgbTemplate), m_owner(sheet) {}

BOOL CPageRGB::OnInitDialog() {
  // Filling the fields sends EN_CHANGE just as typing does; without the flag, opening the page
  // would enable Preview.
  m_quiet = true;
  KxPropertyPage::OnInitDialog();
  m_quiet = false;
  // Called by each page because whichever is built first has to rebuild the window; it comes after
  // the base call, when the page has been set up.
  m_owner->DecorateWindow();
  return TRUE;
}

BOOL CPageRGB::OnSetActive() {
  // Showing the page again may refill its fields, which must not count as an edit either.
  m_quiet = true;
  const BOOL shown = KxPropertyPage::OnSetActive();
  m_quiet = false;
  return shown;
}

void CPageRGB::ShowValues() {
  // ApplyActivePage calls this with zeros; if they counted as a change, Preview would be enabled
  // again straight after it was used.
  m_quiet = true;
  UpdateData(FALSE);
  m_quiet = false;
}

void CPageRGB::DoDataExchange(CDataExchange* pDX) {
  KxPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RED, m_red);
  // The check follows the exchange of its own field, so that a failure concerns the field just
  // read.
  DDV_MinMaxInt(pDX, m_red, -100, 100);
  DDX_Text(pDX, IDC_GREEN, m_green);
  DDV_MinMaxInt(pDX, m_green, -100, 100);
  DDX_Text(pDX, IDC_BLUE, m_blue);
  DDV_MinMaxInt(pDX, m_blue, -100, 100);
}

BOOL CPageRGB::OnCommand(UINT id, UINT code) {
  if (code == EN_CHANGE) {
    // The change is handled in both cases; the flag decides only whether it marks the page.
    if (!m_quiet) SetModified(TRUE);
    return TRUE;
  }
  return KxPropertyPage::OnCommand(id, code);
}

// The first page is built with the sheet, so it is asked first at every Preview and OK: whether
// the Preview button was enabled is taken here, before the sheet clears the pages' flags.
BOOL CPageRGB::OnApply() {
  m_owner->m_previewPending = m_owner->AnyPageModified();
  // Pages behind the front one do nothing here, so their values wait until they are shown and
  // previewed.
  if (m_owner->m_previewPending && m_owner->GetActivePage() == this) m_owner->ApplyActivePage();
  return TRUE;
}

CPageHSV::CPageHSV(CCorrecCoul* sheet) : KxPropertyPage(kHsvTemplate), m_owner(sheet) {}

BOOL CPageHSV::OnInitDialog() {
  // The same guard as on the RGB page: the fields filled here are not the user's edits.
  m_quiet = true;
  KxPropertyPage::OnInitDialog();
  m_quiet = false;
  m_owner->DecorateWindow();
  return TRUE;
}

BOOL CPageHSV::OnSetActive() {
  m_quiet = true;
  const BOOL shown = KxPropertyPage::OnSetActive();
  m_quiet = false;
  return shown;
}

void CPageHSV::ShowValues() {
  // Keeps the zeros written after a correction from marking the page as modified.
  m_quiet = true;
  UpdateData(FALSE);
  m_quiet = false;
}

void CPageHSV::DoDataExchange(CDataExchange* pDX) {
  KxPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_HUE, m_hue);
  DDV_MinMaxInt(pDX, m_hue, -100, 100);
  DDX_Text(pDX, IDC_SATURATION, m_saturation);
  DDV_MinMaxInt(pDX, m_saturation, -100, 100);
  DDX_Text(pDX, IDC_VALUE, m_value);
  DDV_MinMaxInt(pDX, m_value, -100, 100);
}

BOOL CPageHSV::OnCommand(UINT id, UINT code) {
  if (code == EN_CHANGE) {
    if (!m_quiet) SetModified(TRUE);
    return TRUE;
  }
  return KxPropertyPage::OnCommand(id, code);
}

BOOL CPageHSV::OnApply() {
  // Relies on the RGB page having set m_previewPending earlier in the same round; asking the
  // modified flags here would come too late if they were already cleared.
  if (m_owner->m_previewPending && m_owner->GetActivePage() == this) m_owner->ApplyActivePage();
  return TRUE;
}

CPageLumCont::CPageLumCont(CCorrecCoul* sheet) : KxPropertyPage(kLumContTemplate), m_owner(sheet) {
  RegisterCorrectionSlider();
}

BOOL CPageLumCont::OnInitDialog() {
  KxPropertyPage::OnInitDialog();
  m_owner->DecorateWindow();
  const struct {
    int id, line;
  } bars[] = {{IDC_BRIGHTNESS, 511}, {IDC_CONTRAST, 512}};
  for (const auto& b : bars)
    if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(b.id))) {
      bar->setRange(-255, 255);
      // The range spans 510, so a page step of 511 or 512 takes the slider to its end in one go.
      bar->setPageStep(b.line);
      bar->setTickInterval(32);
      bar->setValue(0);
      // Connected last, so that setting the range and the start value does not mark the page. With
      // the slider as context, the connection ends when the slider is destroyed.
      QObject::connect(bar, &QSlider::valueChanged, bar, [this](int) { SetModified(TRUE); });
    }
  return TRUE;
}

int CPageLumCont::GetBrightness() const {
  auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(IDC_BRIGHTNESS));
  // The cast gives null for a missing widget as well as for one of another type, and both read as
  // 0.
  return bar ? bar->value() : 0;
}

int CPageLumCont::GetContrast() const {
  auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(IDC_CONTRAST));
  return bar ? bar->value() : 0;
}

void CPageLumCont::SetPositions(int brightness, int contrast) {
  // A slider that really moves emits valueChanged; one already at the position stays silent.
  if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(IDC_BRIGHTNESS))) bar->setValue(brightness);
  if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(IDC_CONTRAST))) bar->setValue(contrast);
}

BOOL CPageLumCont::OnApply() {
  if (m_owner->m_previewPending && m_owner->GetActivePage() == this) m_owner->ApplyActivePage();
  return TRUE;
}

// ---- the sheet

CCorrecCoul::CCorrecCoul(CWnd* parent)
    : CPropertySheet("Correction of colors", parent, 0), m_rgb(this), m_hsv(this), m_lumCont(this) {
  // This order gives the indexes 0, 1 and 2 that ApplyActivePage switches on, and puts the RGB
  // page first for OnApply. A page moved here must be moved there too.
  AddPage(&m_rgb);
  AddPage(&m_hsv);
  AddPage(&m_lumCont);
}

CCorrecCoul::~CCorrecCoul() = default;

Bmp* CCorrecCoul::Setup(const Bmp* source) {
  // A null source gives a null working image; the sheet can still open, with ApplyActivePage doing
  // nothing.
  m_working = source ? source->MakeLike() : nullptr;
  if (m_working) m_working->Assign(*source);
  return m_working;
}

void CCorrecCoul::PreviewSize(int width, int height, int& previewWidth, int& previewHeight) {
  // Keeps a missing size from dividing by zero below. Otherwise 600 x 400 gives 300 x 200, and 200
  // x 800 gives 75 x 300; a square image takes the last branch and gives 300 x 300.
  if (width <= 0 || height <= 0) {
    previewWidth = previewHeight = 300;
  } else if (width > height) {
    previewWidth = 300;
    previewHeight = height * 300 / width;
  } else {
    previewHeight = 300;
    previewWidth = width * 300 / height;
  }
}

bool CCorrecCoul::AnyPageModified() const {
  return m_rgb.IsModified() || m_hsv.IsModified() || m_lumCont.IsModified();
}

void CCorrecCoul::DecorateWindow() {
  QDialog* window = GetDialog();
  // The mark is kept on the window and not in the sheet, so a newly created window is decorated
  // afresh.
  if (!window || window->property(kCorrectionDecorated).toBool()) return;
  window->setProperty(kCorrectionDecorated, true);
  SetTitle("Correction of colors");
  QPushButton* preview = nullptr;
  // The sheet's button is recognised by its text, so this depends on the label being exactly that,
  // and on the search coming before the renaming.
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8("&Apply")) preview = b;
  if (preview) {
    preview->setText(QString::fromUtf8("Preview"));
    // Names handed to Qt's caches are copies: literals of the plug-in would be left dangling
    // there once the program has unloaded it.
    preview->setIcon(QIcon::fromTheme(QString::fromUtf8("document-print-preview")));
    // A theme without the first icon gives a null one; the second name is then tried.
    if (preview->icon().isNull()) preview->setIcon(QIcon::fromTheme(QString::fromUtf8("view-refresh")));
    preview->setToolTip(QString::fromUtf8("Apply the values of this page to the preview"));
  }
  int pw = 300, ph = 300;
  if (m_working) PreviewSize(m_working->GetWidth(), m_working->GetHeight(), pw, ph);
  auto* layout = qobject_cast<QBoxLayout*>(window->layout());
  auto* tabs = window->findChild<QTabWidget*>();
  // Without the expected layout or tabs the window keeps its new title and button and goes without
  // a picture.
  if (!layout || !tabs) return;
  auto* picture = new CorrectionPreviewWidget(m_working, window);
  picture->setProperty("qvControlId", IDC_PREVIEW);
  picture->setFixedSize(pw, ph);
  // Every page's tab in sight, however wide the preview makes the sheet.
  tabs->setMinimumWidth(tabs->tabBar()->sizeHint().width() + 16);
  // Takes the tabs out of the layout but not out of the window; they have to leave before they can
  // be placed in the new row.
  layout->removeWidget(tabs);
  auto* row = new QHBoxLayout();
  // The stretch gives spare width to the tabs, while the picture keeps its fixed size.
  row->addWidget(tabs, 1);
  row->addSpacing(25);
  row->addWidget(picture, 0, Qt::AlignTop);
  row->addSpacing(25);
  // Position 0 puts the row above what is left in the layout, which takes the row over.
  layout->insertLayout(0, row);
}

void CCorrecCoul::RefreshPreview() {
  if (QDialog* window = GetDialog()) {
    if (QWidget* preview = window->findChild<CorrectionPreviewWidget*>()) preview->repaint();
    window->update();
  }
}

void CCorrecCoul::ApplyActivePage() {
  // Without an image the typed values stay as they are.
  if (!m_working) return;
  switch (GetActiveIndex()) {
    case 0:
      m_working->AdjustRGB(m_rgb.m_red, m_rgb.m_green, m_rgb.m_blue);
      // Zeroed after use, so that the next Preview does not apply the same correction twice. The
      // members go first because ShowValues copies them to the fields.
      m_rgb.m_red = m_rgb.m_green = m_rgb.m_blue = 0;
      m_rgb.ShowValues();
      break;
    case 1:
      m_working->AdjustHSV(m_hsv.m_hue, m_hsv.m_saturation, m_hsv.m_value);
      m_hsv.m_hue = m_hsv.m_saturation = m_hsv.m_value = 0;
      m_hsv.ShowValues();
      break;
    case 2: {
      // These values live in the sliders themselves, so they are read before the sliders go back
      // to 0.
      const int brightness = m_lumCont.GetBrightness(), contrast = m_lumCont.GetContrast();
      m_lumCont.SetPositions(0, 0);
      m_working->Contrast(brightness, contrast);
      break;
    }
    // No known page in front means nothing was changed, so the redraw is skipped.
    default: return;
  }
  RefreshPreview();
}
