/*
 * Filters a second image made from the document's, once per press of Apply, and gives the result
 * to the document on OK. The list index is the filter number: it is read into m_filter by data
 * exchange and selects a case in ApplyFilter, where the filtered image replaces the working one.
 * The preview widget fetches the working image from the dialog at each paint, so that replacement
 * leaves it no stale pointer.
 */
#include "photra/dialogs/imagefilterdlg.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include "imagelib/bmp.h"
#include "imagelib/bmpkernels.h"
#include "imagelib/bmpview.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using FilterDlgT = CImageFilterDlg;

constexpr const char kFilterPreviewClass[] = "PhotraFilterPreview";

// The order must match the case numbers in ApplyFilter, since the position in the list chooses the
// filter. A count larger than the number of names would leave null entries at the end.
const char* const kFilterNames[FilterDlgT::kFilterCount] = {
    "Embossing (1st method )", "Embossing (2nd method)",   "Color pencil effect",      "Soften",
    "Edge enhance",            "Laplacien (4 neighbours)", "Laplacien (8 neighbours)", "Sharpen",
};

const qv::ui::ControlSpec kFilterControls[] = {
    {FilterDlgT::IDC_FILTER, Ctl::DropList, "Filter", nullptr, nullptr, 0, nullptr, "The filter that Apply runs"},
    {FilterDlgT::IDC_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kFilterPreviewClass,
     "The image as filtered so far"},
    {FilterDlgT::IDC_APPLY, Ctl::Button, "Apply", nullptr, nullptr, 0, nullptr, "Filter the image shown once more"},
    {FilterDlgT::IDC_RESET, Ctl::Button, "Reset", nullptr, nullptr, 0, nullptr, "Start again from the document's image"},
    {FilterDlgT::IDC_OK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Give the document the filtered image"},
    {FilterDlgT::IDC_CANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close, leaving the document as it was"},
};
const qv::ui::DialogTemplate kFilterTemplate{FilterDlgT::IDD, "Image Filtering", kFilterControls};

class FilterPreviewWidget : public QWidget {
 public:
  explicit FilterPreviewWidget(QWidget* parent) : QWidget(parent) { setFixedSize(360, 300); }
  const FilterDlgT* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The image rarely has the widget's proportions, so the ground is filled first to cover the
    // margins beside it.
    p.fillRect(rect(), palette().window());
    const Bmp* image = owner ? owner->GetWorkingImage() : nullptr;
    if (!image) return;
    int l, t, w, h;
    FilterDlgT::PreviewRect(width(), height(), image->GetPhysicalWidth(), image->GetPhysicalHeight(), l, t, w, h);
    BmpView(image).Draw(p, QRect(l, t, w, h));
  }
};

void RegisterFilterPreview() {
  if (!qv::ui::IsControlClassRegistered(kFilterPreviewClass))
    qv::ui::RegisterControlClass(kFilterPreviewClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new FilterPreviewWidget(parent);
    });
}
const bool kFilterPreviewRegistered = (RegisterFilterPreview(), true);

}  // namespace

CImageFilterDlg::CImageFilterDlg(CWnd* parent) : KxDialog(kFilterTemplate, parent) { RegisterFilterPreview(); }

CImageFilterDlg::~CImageFilterDlg() = default;

// Any number outside the table gives an empty text rather than a null pointer.
const char* CImageFilterDlg::FilterName(int filter) {
  return filter >= 0 && filter < kFilterCount ? kFilterNames[filter] : "";
}

// The document stays the caller's and must outlive the dialog, while m_working owns the new image.
// A null document leaves both null, and filtering, Reset and OK then change no image.
void CImageFilterDlg::Setup(Bmp* document) {
  m_document = document;
  m_working.reset(document ? document->MakeLike() : nullptr);
  if (m_working) m_working->Assign(*document);
}

// Centres the image inside a one-pixel border, using physical rather than pixel proportions, so
// pixels that are not square show correctly. In a 360 x 300 widget the room is 358 x 298; an image
// twice as wide as high gets 358 x 179 with its top at 1 + 119 / 2 = 60.
void CImageFilterDlg::PreviewRect(int w, int h, double physicalWidth, double physicalHeight, int& left, int& top,
                                  int& width, int& height) {
  const int aw = w - 2, ah = h - 2;
  left = top = 1;
  // Written as negations so that NaN is caught along with zero and negative sizes; such an image
  // fills all the room.
  if (!(physicalWidth > 0) || !(physicalHeight > 0)) {
    width = aw, height = ah;
    return;
  }
  // The side with the smaller scale sets the size. Here that is the height, and the spare width is
  // split between left and right.
  if (aw / physicalWidth >= ah / physicalHeight) {
    height = ah;
    width = static_cast<int>(physicalWidth * ah / physicalHeight);
    left += (aw - width) / 2;
  } else {
    width = aw;
    height = static_cast<int>(physicalHeight * aw / physicalWidth);
    top += (ah - height) / 2;
  }
}

BOOL CImageFilterDlg::OnInitDialog() {
  // The entries are added before the base call and any data exchange, because selecting by index
  // needs them to exist.
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_FILTER)))
    for (const char* name : kFilterNames) list->addItem(QString::fromUtf8(name));
  KxDialog::OnInitDialog();
  if (auto* preview = dynamic_cast<FilterPreviewWidget*>(GetDlgItemWidget(IDC_PREVIEW))) preview->owner = this;
  return TRUE;
}

void CImageFilterDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_FILTER, m_filter);
}

// Each filter returns a new image, which m_working takes over, freeing the old one. Repeated calls
// therefore filter the filtered result. A number without a case, such as the -1 of an empty
// selection, changes nothing.
void CImageFilterDlg::ApplyFilter(int filter) {
  if (!m_working) return;
  Bmp* result = nullptr;
  switch (filter) {
    case 0: result = m_working->FilterGradient(kernelSobelY, kernelSobelX, 0); break;
    case 1: result = m_working->FilterGradient(kernelPrewittY, kernelPrewittX, 0); break;
    case 2:
      result = m_working->FilterGradient(kernelSobelY, kernelSobelX, 1);
      // The result is tested here as well because it is used before the common check below.
      if (result) result->Negative();
      break;
    case 3: result = m_working->FilterDivide(kernelBox, 9); break;
    case 4: result = m_working->FilterClamp(kernelSharpen5); break;
    case 5: result = m_working->FilterNormalise(kernelLaplace4); break;
    case 6: result = m_working->FilterNormalise(kernelLaplace8); break;
    case 7: result = m_working->FilterDivideClamp(kernelSharpen10, 6); break;
    default: break;
  }
  // A kind without filters gives no image: the working image stays.
  if (result) m_working.reset(result);
  // repaint draws at once instead of queuing the paint, so the new image appears before the wait
  // cursor is taken away.
  if (QWidget* preview = GetDlgItemWidget(IDC_PREVIEW)) preview->repaint();
}

void CImageFilterDlg::Reset() {
  if (m_working && m_document) m_working->Assign(*m_document);
  if (QWidget* preview = GetDlgItemWidget(IDC_PREVIEW)) preview->repaint();
}

// Hands over the image as last applied; a filter chosen in the list but not applied has no effect.
void CImageFilterDlg::OnOK() {
  if (m_document && m_working) m_document->Assign(*m_working);
  EndDialog(IDOK);
}

BOOL CImageFilterDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (static_cast<int>(id)) {
    case IDC_APPLY:
      // Reads the list choice into m_filter first, or the previously read filter would run.
      if (!UpdateData(TRUE)) return TRUE;
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      ApplyFilter(m_filter);
      QGuiApplication::restoreOverrideCursor();
      return TRUE;
    case IDC_RESET: Reset(); return TRUE;
    case IDC_OK: OnOK(); return TRUE;
    case IDC_CANCEL: OnCancel(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}
