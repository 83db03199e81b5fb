/*
 * Sets the printed size and placement of an image and previews them on a reduced page. The members
 * filled by DoDataExchange are the shared state: the canvas painter reads them, while the focus
 * and click handlers refresh them with UpdateData before asking for a repaint. Leaving one size
 * field can recompute the other from the image's proportions. The image is only referenced, so it
 * must outlive the dialog.
 */
#include "photra/dialogs/pagesetupdlg.h"

#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtPrintSupport/QPrinterInfo>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "kxfocuswatch.h"
#include "photra/dialogs/dialogcanvas.h"
#include "photra/printing.h"
#include "ui/controls.h"

namespace {
using qv::ui::Ctl;
using PageD = CPageSetupDlg;
const qv::ui::ControlSpec kPageControls[] = {
    {PageD::IDC_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPhotraCanvasClass, "The page and the image on it"},
    {PageD::IDC_WIDTH, Ctl::Edit, "Width", nullptr, nullptr, 0, nullptr, "Printed width of the image"},
    {PageD::IDC_HEIGHT, Ctl::Edit, "Heigth", nullptr, nullptr, 0, nullptr, "Printed height of the image"},
    {PageD::IDC_FULL, Ctl::Check, "Full size image", nullptr, nullptr, 0, nullptr, "Fill the page, proportions kept"},
    {PageD::IDC_CENTRE, Ctl::Check, "Center image", nullptr, nullptr, 0, nullptr, "Centre the image on the page"},
    {PageD::IDC_RATIO, Ctl::Check, "Keep ratio", nullptr, nullptr, 0, nullptr, "Width and height keep the image's proportions"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Print with these settings"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the settings as they were"},
};
const qv::ui::DialogTemplate kPageTemplate{PageD::IDD, "Page setup", kPageControls};
}  // namespace

CPageSetupDlg::CPageSetupDlg(CWnd* parent) : KxDialog(kPageTemplate, parent) { PhotraRegisterDialogControls(); }

// The watches call back into this object, so they are deleted before its members go; deleting a
// null one does nothing.
CPageSetupDlg::~CPageSetupDlg() {
  delete m_widthWatch.data();
  delete m_heightWatch.data();
}

// Returns the page in millimetres (hs, vs) and in pixels at 600 dpi (hr, vr), from the default
// printer or, without one, for A4.
void CPageSetupDlg::PageMeasures(double& hs, double& vs, int& hr, int& vr) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  const QPageSize size = info.isNull() ? QPageSize(QPageSize::A4) : info.defaultPageSize();
  const QSizeF mm = size.size(QPageSize::Millimeter);
  const int dpi = 600;
  const QSize px = size.sizePixels(dpi);
  hs = mm.width();
  vs = mm.height();
  hr = px.width();
  vr = px.height();
  // PageMeasures' results are used as divisors, so an unusable page size is replaced by A4: 210 mm
  // / 25.4 * 600 rounds to 4961.
  if (hs <= 0 || vs <= 0 || hr <= 0 || vr <= 0) {
    hs = 210;
    vs = 297;
    hr = 4961;
    vr = 7016;
  }
}

void CPageSetupDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Length(pDX, IDC_HEIGHT, m_height);
  DDX_Length(pDX, IDC_WIDTH, m_width);
  DDX_Check(pDX, IDC_FULL, m_fullSize);
  DDX_Check(pDX, IDC_CENTRE, m_centre);
  DDX_Check(pDX, IDC_RATIO, m_keepRatio);
}

BOOL CPageSetupDlg::OnInitDialog() {
  // Every opening starts from the image's physical size.
  if (m_image) {
    m_width = m_image->GetPhysicalWidth();
    m_height = m_image->GetPhysicalHeight();
  }
  KxDialog::OnInitDialog();
  // The edits exist only once the dialog has been built, so the watches are attached here and not
  // in the constructor.
  if (QWidget* w = GetDlgItemWidget(IDC_WIDTH)) m_widthWatch = new KxFocusOutWatch(w, [this] { WidthLeft(); });
  if (QWidget* h = GetDlgItemWidget(IDC_HEIGHT)) m_heightWatch = new KxFocusOutWatch(h, [this] { HeightLeft(); });
  if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_PREVIEW)) {
    canvas->setFixedSize(200, 200);
    // Page measures are taken afresh at each paint. The image is drawn after the white page and
    // before the black side bars, which cover whatever sticks out to the left or right.
    canvas->paint = [this, canvas](QPainter& dc) {
      double hs, vs;
      int hr, vr;
      PageMeasures(hs, vs, hr, vr);
      const photra::Rect client{0, 0, canvas->width(), canvas->height()};
      const photra::Rect page = FitRectKeepingAspect(client, photra::Rect{0, 0, hr, vr});
      dc.fillRect(canvas->rect(), canvas->palette().color(QPalette::Window));
      dc.fillRect(QRect(page.left, page.top, page.right - page.left, page.bottom - page.top), Qt::white);
      // The sizes are in metres, hence the factor 1000 against millimetres: 0.105 m on an A4 page
      // gives 105 * 4961 / 210, cut to 2480 page pixels.
      const int iw = static_cast<int>(static_cast<double>(m_width) * 1000 * hr / hs);
      const int ih = static_cast<int>(static_cast<double>(m_height) * 1000 * vr / vs);
      // Page pixels to canvas pixels: if the page is drawn 141 wide, those 2480 pixels become 70.
      const double s = static_cast<double>(page.right - page.left) / hr;
      const int w = static_cast<int>(iw * s), h = static_cast<int>(ih * s);
      photra::Rect r;
      // Full size wins over centring and uses only the proportions of iw and ih, not their size.
      if (m_fullSize)
        r = FitRectKeepingAspect(page, photra::Rect{0, 0, iw, ih});
      else if (m_centre) {
        // Halves are whole numbers, so an odd width of 71 is drawn 70 wide.
        const int cx = (page.left + page.right) / 2, cy = (page.top + page.bottom) / 2;
        r = photra::Rect{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
      } else {
        r = photra::Rect{page.left, page.top, page.left + w, page.top + h};
      }
      dc.setClipRect(canvas->rect());
      if (m_image) BmpView(m_image).Draw(dc, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
      dc.fillRect(QRect(0, page.top, page.left, page.bottom - page.top), Qt::black);
      dc.fillRect(QRect(page.right, page.top, canvas->width() - page.right, page.bottom - page.top), Qt::black);
    };
  }
  return TRUE;
}

// Runs when the width field loses the focus, which can also happen while the dialog is hidden;
// nothing is read then.
void CPageSetupDlg::WidthLeft() {
  if (!GetDialog() || !GetDialog()->isVisible()) return;
  UpdateData(TRUE);
  // The field just left wins and the other follows. An 800 x 600 image with width 0.20 gets height
  // 0.15. The ratio comes from the pixel counts, and a zero count would divide by zero.
  if (m_keepRatio && m_image && m_image->GetWidth() > 0) {
    m_height = static_cast<double>(m_width) * m_image->GetHeight() / m_image->GetWidth();
    UpdateData(FALSE);
  }
  if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_PREVIEW)) canvas->update();
}

// The mirror of WidthLeft: for the same image, height 0.15 gives width 0.20.
void CPageSetupDlg::HeightLeft() {
  if (!GetDialog() || !GetDialog()->isVisible()) return;
  UpdateData(TRUE);
  if (m_keepRatio && m_image && m_image->GetHeight() > 0) {
    m_width = static_cast<double>(m_height) * m_image->GetWidth() / m_image->GetHeight();
    UpdateData(FALSE);
  }
  if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_PREVIEW)) canvas->update();
}

BOOL CPageSetupDlg::OnCommand(UINT id, UINT code) {
  if (id == IDC_FULL && code == BN_CLICKED) {
    // The fields are read first, so that writing everything back below does not undo typed sizes.
    UpdateData(TRUE);
    // Ticking full size also ticks centring; clearing it leaves centring as it is.
    if (m_fullSize) m_centre = 1;
    UpdateData(FALSE);
    if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_PREVIEW)) canvas->update();
    return TRUE;
  }
  // Nothing is derived from this check, so the controls need no writing back.
  if (id == IDC_CENTRE && code == BN_CLICKED) {
    UpdateData(TRUE);
    if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_PREVIEW)) canvas->update();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
