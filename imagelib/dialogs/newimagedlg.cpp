#include "imagelib/dialogs/newimagedlg.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <initializer_list>

#include "imagelib/bmp.h"
#include "imagelib/bmpstandardpalette.h"
#include "imagelib/dialogs/dialogids.h"
#include "kxfocuswatch.h"
#include "kxresources.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using D = CNewImageDlg;

constexpr const char kPixels[] = "Pixels";
constexpr const char kSize[] = "Size";
constexpr const char kType[] = "Type of images";

const qv::ui::ControlSpec kControls[] = {
    {D::IDC_SAMPLE, Ctl::Picture, nullptr, kPixels},
    {D::IDC_PIXEL_WIDTH, Ctl::Edit, "\u2194", kPixels, "px", 0, nullptr, "Pixels across"},
    {D::IDC_PIXEL_HEIGHT, Ctl::Edit, "\u2195", kPixels, "px", 0, nullptr, "Pixels down"},
    {D::IDC_WIDTH, Ctl::Edit, "Width :", kSize, nullptr, 0, nullptr, "Width of the whole picture"},
    {D::IDC_HEIGHT, Ctl::Edit, "Height:", kSize, nullptr, 0, nullptr, "Height of the whole picture"},
    {D::IDC_KEEP_RATIO, Ctl::Check, "Keep ratio", kSize, nullptr, 0, nullptr,
     "Square pixels: leaving one length sets the other"},
    {D::IDC_TYPE_GROUP, Ctl::GroupBox, kType},
    {D::IDC_TWO_COLOURS, Ctl::Radio, "2 colors", kType, nullptr, qv::ui::kGroup},
    {D::IDC_256_COLOURS, Ctl::Radio, "256 colors", kType},
    {D::IDC_TRUE_COLOUR, Ctl::Radio, "16 m colors", kType},
    {D::IDC_GREY, Ctl::Check, "Gray document", nullptr, nullptr, qv::ui::kGroup, nullptr,
     "A grey palette (black and white for 2 colours)"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Create the image"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without creating an image"},
};
const qv::ui::DialogTemplate kTemplate{D::IDD, "New Image", kControls};


// The sample picture when no resource library gives one: a frame with a double arrow across its
// top and one down its left side, where the pixel counts are typed.
QImage DrawnSample() {
  QImage picture(96, 72, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setPen(QPen(Qt::black, 1));
  p.drawRect(16, 16, 72, 48);
  p.fillRect(17, 17, 71, 47, QColor(192, 192, 192));
  auto arrow = [&p](QPoint a, QPoint b, QPoint sideA, QPoint sideB) {
    p.drawLine(a, b);
    p.drawLine(a, a + sideA);
    p.drawLine(a, a + sideB);
    p.drawLine(b, b - sideA);
    p.drawLine(b, b - sideB);
  };
  arrow(QPoint(16, 8), QPoint(88, 8), QPoint(4, -3), QPoint(4, 3));
  arrow(QPoint(8, 16), QPoint(8, 64), QPoint(-3, 4), QPoint(3, 4));
  return picture;
}

}  // namespace

CNewImageDlg::CNewImageDlg(CWnd* parent) : KxDialog(kTemplate, parent) {}

CNewImageDlg::~CNewImageDlg() = default;

void CNewImageDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Length(pDX, IDC_HEIGHT, m_dHeight);
  DDX_Text(pDX, IDC_PIXEL_WIDTH, m_nPixelWidth);
  DDX_Length(pDX, IDC_WIDTH, m_dWidth);
  DDX_Radio(pDX, IDC_TWO_COLOURS, m_nType);
  DDX_Text(pDX, IDC_PIXEL_HEIGHT, m_nPixelHeight);
  DDX_Check(pDX, IDC_GREY, m_bGrey);
  DDX_Check(pDX, IDC_KEEP_RATIO, m_bKeepRatio);
}

BOOL CNewImageDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  NameDialogControls(*this);
  ShowSample();
  // The watches belong to their edits and go with them.
  for (int id : {IDC_PIXEL_WIDTH, IDC_PIXEL_HEIGHT, IDC_WIDTH, IDC_HEIGHT})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] { AfterLeaving(id); });
  return TRUE;
}

void CNewImageDlg::ShowSample() {
  auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_SAMPLE));
  if (!label) return;
  QImage picture = KxFindBitmapResource(kSampleBitmap);
  if (picture.isNull()) picture = DrawnSample();
  label->setPixmap(QPixmap::fromImage(AdjustBmp(this, picture, 0, 0)));
}

void CNewImageDlg::AfterLeaving(int id) {
  // A message of the exchange (a text that is no number) takes the focus away again: that focus
  // change must not run a second exchange.
  if (m_inCheck || !GetDialog() || !GetDialog()->isVisible()) return;
  m_inCheck = true;
  if (UpdateData(TRUE)) {
    const bool tooLarge = ApplyRule(id);
    UpdateData(FALSE);
    if (tooLarge) SayTooLarge();
  }
  m_inCheck = false;
}

void CNewImageDlg::SayTooLarge() { MessageBox(Bmp::kTooLargeMessage, "New Image", MB_OK | MB_ICONEXCLAMATION); }

bool CNewImageDlg::ApplyRule(int id) {
  // A ratio is only taken from pixel counts above 0 (they become 1 when their own field is left).
  const bool ratio = m_bKeepRatio && m_nPixelWidth > 0 && m_nPixelHeight > 0;
  bool tooLarge = false;
  switch (id) {
    case IDC_PIXEL_WIDTH:
      tooLarge = m_nPixelWidth > Bmp::kMaxSide;
      m_nPixelWidth = std::clamp(m_nPixelWidth, 1, Bmp::kMaxSide);
      break;
    case IDC_PIXEL_HEIGHT:
      tooLarge = m_nPixelHeight > Bmp::kMaxSide;
      m_nPixelHeight = std::clamp(m_nPixelHeight, 1, Bmp::kMaxSide);
      break;
    case IDC_WIDTH:
      if (m_dWidth.GetValue() <= 0) m_dWidth = kMinimumLength;
      if (ratio) m_dHeight = m_dWidth.GetValue() * m_nPixelHeight / m_nPixelWidth;
      break;
    case IDC_HEIGHT:
      if (m_dHeight.GetValue() <= 0) m_dHeight = kMinimumLength;
      if (ratio) m_dWidth = m_dHeight.GetValue() * m_nPixelWidth / m_nPixelHeight;
      break;
    default:
      break;
  }
  return tooLarge;
}

void CNewImageDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Enter in a field closes the dialog without the field losing the focus: its rule is applied
  // all the same, so that no count of 0 or flat length is handed back from there.
  QWidget* focus = GetDialog() ? GetDialog()->focusWidget() : nullptr;
  bool tooLarge = false;
  for (int id : {IDC_PIXEL_WIDTH, IDC_PIXEL_HEIGHT, IDC_WIDTH, IDC_HEIGHT})
    if (focus && focus == GetDlgItemWidget(id)) tooLarge = ApplyRule(id);
  // A size the chosen kind of picture cannot hold is refused here, the dialog staying open; so is
  // a count just brought down to the largest side, which the user has not seen yet.
  if (tooLarge || !Bmp::CanHold(m_nPixelWidth, m_nPixelHeight, BmpKindOfNewPicture(m_nType))) {
    UpdateData(FALSE);
    SayTooLarge();
    return;
  }
  EndDialog(IDOK);
}

BOOL CNewImageDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(IDC_KEEP_RATIO) && code == BN_CLICKED) {
    // Only the values are taken: the lengths follow when a length field is next left.
    UpdateData(TRUE);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
