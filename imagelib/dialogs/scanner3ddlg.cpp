/*
 * Offers two ways to bring in scanned points and closes on the one clicked. Both button pictures
 * are made in the constructor and put on the buttons when the dialog opens; a picture comes from
 * the resources or, failing that, is painted here. A click records its choice, then runs the data
 * exchange so that the state of the enhancement box reaches m_enhance before the dialog ends with
 * IDOK.
 */
#include "imagelib/dialogs/scanner3ddlg.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include "imagelib/dialogs/dialogids.h"
#include "kxresources.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using PiczaDlg = CPiczaAcquireDlg;

const qv::ui::ControlSpec kPiczaControls[] = {
    {PiczaDlg::IDC_PICTURE, Ctl::Picture, nullptr},
    {PiczaDlg::IDC_ACQUIRE, Ctl::Button, "Acquire with Va Rizidu", nullptr, nullptr, 0, nullptr,
     "Acquire with Va Rizidu"},
    {PiczaDlg::IDC_OPEN_FILE, Ctl::Button, "OpenPiczas File", nullptr, nullptr, 0, nullptr, "OpenPiczas File"},
    {PiczaDlg::IDC_ENHANCE, Ctl::Check, "Enhance quality of importation", nullptr, nullptr, 0, nullptr,
     "Smoother surfaces from the scanner's points, at the cost of time"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without scanning"},
};
const qv::ui::DialogTemplate kPiczaTemplate{PiczaDlg::IDD, "Picza", kPiczaControls};

// The pictures when no resource library gives them: the dialog's own (168) a scanned relief, a
// scanner (433), a folder above a scanner (928).
QImage PiczaPicture(UINT id) {
  QImage picture = KxFindBitmapResource(id);
  if (!picture.isNull()) return picture;
  picture = QImage(id == 168 ? 64 : 32, 32, QImage::Format_RGB32);
  picture.fill(QColor(192, 192, 192));
  QPainter p(&picture);
  p.setPen(QPen(Qt::black, 1));
  if (id == 168) {
    // Qt counts arc angles in sixteenths of a degree, so a span of 180 * 16 from 0 draws the upper
    // half of each ellipse. The first rectangle is 56 by 40 at (4, 6), which puts the arc's ends
    // at about y = 26, on the line drawn next; each further arc is narrower and starts lower.
    for (int i = 0; i < 6; ++i) p.drawArc(QRect(4 + 2 * i, 6 + 3 * i, 56 - 4 * i, 40 - 4 * i), 0, 180 * 16);
    p.drawLine(2, 26, 62, 26);
  } else {
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(3, 20, 26, 9);
    p.fillRect(6, 22, 4, 2, QColor(0, 255, 0));
    if (id == 928) {
      p.setBrush(QColor(255, 255, 0));
      p.drawRect(6, 4, 20, 13);
    } else {
      p.setBrush(QColor(0, 255, 255));
      p.drawRect(6, 14, 20, 5);
    }
  }
  return picture;
}

}  // namespace

CPiczaAcquireDlg::CPiczaAcquireDlg(CWnd* parent) : KxDialog(kPiczaTemplate, parent) {
  m_acquirePicture = AdjustBmp(parent, CvtSysColor(PiczaPicture(433)), 0, 0);
  m_openPicture = AdjustBmp(parent, CvtSysColor(PiczaPicture(928)), 0, 0);
}

CPiczaAcquireDlg::~CPiczaAcquireDlg() = default;

void CPiczaAcquireDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_ENHANCE, m_enhance);
}

BOOL CPiczaAcquireDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  NameDialogControls(*this);
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PICTURE)))
    label->setPixmap(QPixmap::fromImage(AdjustBmp(this, PiczaPicture(168), 0, 0)));
  for (auto [id, picture] : {std::pair{IDC_ACQUIRE, &m_acquirePicture}, std::pair{IDC_OPEN_FILE, &m_openPicture}})
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id))) {
      button->setIcon(QIcon(QPixmap::fromImage(*picture)));
      // Without an explicit size the button would shrink the picture to the style's default icon
      // size.
      button->setIconSize(picture->size());
    }
  return TRUE;
}

BOOL CPiczaAcquireDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  if (id == static_cast<UINT>(IDC_ACQUIRE) || id == static_cast<UINT>(IDC_OPEN_FILE)) {
    // The choice is stored before the box is read. A failed exchange leaves the dialog open, so
    // m_choice counts only after IDOK.
    m_choice = id == static_cast<UINT>(IDC_ACQUIRE) ? kChoiceAcquire : kChoiceOpenFile;
    if (UpdateData(TRUE)) EndDialog(IDOK);
    return TRUE;
  }
  if (id == static_cast<UINT>(IDC_ENHANCE)) {
    // Keeps m_enhance in step with the box at each click, without closing the dialog.
    UpdateData(TRUE);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
