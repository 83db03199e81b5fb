#include "photra/dialogs/pagesetupdlg.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "kxfocuswatch.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using P = CPageSetupDlg;

constexpr const char kPagePreviewClass[] = "PhotraPagePreview";

const qv::ui::ControlSpec kPageControls[] = {
    {P::IDC_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPagePreviewClass,
     "The printer's page and the image on it"},
    {P::IDC_WIDTH, Ctl::Edit, "Width", nullptr, nullptr, 0, nullptr, "Printed width of the image"},
    {P::IDC_HEIGHT, Ctl::Edit, "Heigth", nullptr, nullptr, 0, nullptr, "Printed height of the image"},
    {P::IDC_KEEP_RATIO, Ctl::Check, "Keep ratio", nullptr, nullptr, 0, nullptr,
     "Changing one length changes the other in the image's proportions"},
    {P::IDC_FULL_SIZE, Ctl::Check, "Full size image", nullptr, nullptr, 0, nullptr,
     "Scale the image to fill the page"},
    {P::IDC_CENTRE, Ctl::Check, "Center image", nullptr, nullptr, 0, nullptr, "Centre the image on the page"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Keep these settings for printing"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the settings as they were"},
};
const qv::ui::DialogTemplate kPageTemplate{P::IDD, "Page setup", kPageControls};

class PagePreviewWidget : public QWidget {
 public:
  explicit PagePreviewWidget(QWidget* parent) : QWidget(parent) { setFixedSize(240, 240); }
  const P* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setClipRect(rect());
    p.fillRect(rect(), palette().window());
    if (!owner) return;
    PhotraRect page, image;
    if (!owner->PreviewRects(width(), height(), page, image)) {
      p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("No printer available"));
      return;
    }
    p.fillRect(QRect(page.left, page.top, page.Width(), page.Height()), Qt::white);
    if (owner->m_image) BmpView(owner->m_image).Draw(p, QRect(image.left, image.top, image.Width(), image.Height()));
    p.fillRect(QRect(0, page.top, page.left, page.Height()), Qt::black);
    p.fillRect(QRect(page.right, page.top, width() - page.right, page.Height()), Qt::black);
  }
};

void RegisterPagePreview() {
  if (!qv::ui::IsControlClassRegistered(kPagePreviewClass))
    qv::ui::RegisterControlClass(kPagePreviewClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new PagePreviewWidget(parent);
    });
}
const bool kPagePreviewRegistered = (RegisterPagePreview(), true);

}  // namespace

PhotraRect FitRectKeepingAspect(const PhotraRect& a, const PhotraRect& b) {
  if (b.Width() <= 0 || b.Height() <= 0) return a;
  const double e = static_cast<double>(a.Width()) / b.Width(), f = static_cast<double>(a.Height()) / b.Height();
  PhotraRect r;
  int width, height;
  if (e < f) {
    width = a.Width();
    height = static_cast<int>(b.Height() * e);
    r.left = a.left;
    r.top = a.top + (a.Height() - height) / 2;
  } else {
    width = static_cast<int>(b.Width() * f);
    height = a.Height();
    r.left = a.left + (a.Width() - width) / 2;
    r.top = a.top;
  }
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

PhotraRect PlaceImageOnPage(const PhotraRect& page, int iw, int ih, bool fullSize, bool centre) {
  if (fullSize) return FitRectKeepingAspect(page, PhotraRect{0, 0, iw, ih});
  PhotraRect r{page.left, page.top, page.left + iw, page.top + ih};
  if (centre) {
    r.left = page.left + (page.Width() - iw) / 2;
    r.top = page.top + (page.Height() - ih) / 2;
    r.right = r.left + iw;
    r.bottom = r.top + ih;
  }
  return r;
}

CPageSetupDlg::CPageSetupDlg(CWnd* parent) : KxDialog(kPageTemplate, parent) { RegisterPagePreview(); }

bool CPageSetupDlg::PreviewRects(int w, int h, PhotraRect& page, PhotraRect& image) const {
  if (!m_printer.IsValid()) return false;
  const int hr = m_printer.widthPixels, vr = m_printer.heightPixels;
  page = FitRectKeepingAspect(PhotraRect{0, 0, w, h}, PhotraRect{0, 0, hr, vr});
  const int iw = static_cast<int>(m_width.GetValue() * 1000.0 * hr / m_printer.widthMm);
  const int ih = static_cast<int>(m_height.GetValue() * 1000.0 * vr / m_printer.heightMm);
  const double s = static_cast<double>(page.Width()) / hr;
  image = PlaceImageOnPage(page, static_cast<int>(iw * s), static_cast<int>(ih * s), m_fullSize != 0, m_centre != 0);
  return true;
}

BOOL CPageSetupDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (auto* preview = dynamic_cast<PagePreviewWidget*>(GetDlgItemWidget(IDC_PREVIEW))) preview->owner = this;
  // Every opening starts from the image's own size.
  if (m_image) {
    m_width = m_image->GetPhysicalWidth();
    m_height = m_image->GetPhysicalHeight();
  }
  UpdateData(FALSE);
  for (int id : {IDC_WIDTH, IDC_HEIGHT})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] { AfterLeaving(id); });
  Redraw();
  return TRUE;
}

void CPageSetupDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Length(pDX, IDC_HEIGHT, m_height);
  DDX_Length(pDX, IDC_WIDTH, m_width);
  DDX_Check(pDX, IDC_FULL_SIZE, m_fullSize);
  DDX_Check(pDX, IDC_CENTRE, m_centre);
  DDX_Check(pDX, IDC_KEEP_RATIO, m_keepRatio);
}

void CPageSetupDlg::AfterLeaving(int id) {
  if (!UpdateData(TRUE)) return;
  if (m_keepRatio && m_image && m_image->GetWidth() > 0 && m_image->GetHeight() > 0) {
    if (id == IDC_WIDTH)
      m_height = m_width.GetValue() * m_image->GetHeight() / m_image->GetWidth();
    else
      m_width = m_height.GetValue() * m_image->GetWidth() / m_image->GetHeight();
    UpdateData(FALSE);
  }
  Redraw();
}

void CPageSetupDlg::Redraw() {
  if (QWidget* preview = GetDlgItemWidget(IDC_PREVIEW)) preview->update();
}

BOOL CPageSetupDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_FULL_SIZE)) {
    if (!UpdateData(TRUE)) return TRUE;
    if (m_fullSize) m_centre = 1;
    UpdateData(FALSE);
    Redraw();
    return TRUE;
  }
  if (code == BN_CLICKED && (id == static_cast<UINT>(IDC_CENTRE) || id == static_cast<UINT>(IDC_KEEP_RATIO))) {
    UpdateData(TRUE);
    Redraw();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
