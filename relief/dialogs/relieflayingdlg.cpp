/*
 * Asks the user for one of three laying modes and returns it through ChooseReliefLayingMode, which
 * keeps the last confirmed mode in a function-local static. The dialog prepares its three pictures
 * once at start-up, from resources or drawn here. A click on a radio button then copies the choice
 * into m_mode, swaps the picture and writes the controls back. m_mode is the state that the radio
 * group, the picture and the caller share.
 */
#include "relief/dialogs/relieflayingdlg.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include "kxresources.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using LayingDlg = CReliefLayingDlg;

// The order of the three radios matters: DDX_Radio exchanges a position in the group opened by
// kGroup, so contact, top and skewed become modes 0, 1 and 2 whatever their control numbers.
const qv::ui::ControlSpec kLayingControls[] = {
    {LayingDlg::IDC_ON_CONTACT, Ctl::Radio, "According to z-min and z-max", "Choose a mode of laying", nullptr,
     qv::ui::kGroup, nullptr, "Lower or raise each relief until it touches the edited relief"},
    {LayingDlg::IDC_ON_TOP, Ctl::Radio, "According to base plane and z-max", "Choose a mode of laying", nullptr, 0,
     nullptr, "Stand each relief on the highest point of the edited relief under it"},
    {LayingDlg::IDC_SKEWED, Ctl::Radio, "Skew of 0 plan of Relivo", "Choose a mode of laying", nullptr, 0, nullptr,
     "Tilt each relief onto three points of the edited relief under it"},
    {LayingDlg::IDC_LAYING_PICTURE, Ctl::Picture, nullptr, "Choose a mode of laying"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Lay the selected reliefs"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without laying"},
};
const qv::ui::DialogTemplate kLayingTemplate{LayingDlg::IDD, "Relivo laying", kLayingControls};

// The mode pictures (resources 554, 555 and 1137), or schematic views of 79 x 73 pixels when no
// resource library gives them: the edited relief as a grey ground, the laid relief in blue
// touching it, standing on its top or tilted along it.
QImage LayingPicture(int mode) {
  static const unsigned kIds[3] = {554, 555, 1137};
  QImage picture = KxFindBitmapResource(kIds[mode]);
  if (!picture.isNull()) return picture;
  picture = QImage(79, 73, QImage::Format_RGB32);
  picture.fill(QColor(192, 192, 192));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(128, 128, 128));
  // y grows downwards, so the peak of the ground is (58, 38). In mode 1 the line runs at y = 38
  // and the laid block starts at 22 with height 16, so its base lies on exactly that level.
  const QPoint ground[] = {{4, 68}, {4, 52}, {22, 44}, {40, 50}, {58, 38}, {75, 46}, {75, 68}};
  p.drawPolygon(ground, 7);
  p.setBrush(QColor(0, 0, 255));
  if (mode == 0) {
    const QPoint laid[] = {{24, 28}, {24, 40}, {40, 46}, {56, 40}, {56, 28}};
    p.drawPolygon(laid, 5);
  } else if (mode == 1) {
    p.drawLine(4, 38, 75, 38);
    p.drawRect(22, 22, 34, 16);
  } else {
    const QPoint laid[] = {{20, 30}, {22, 44}, {58, 36}, {56, 22}};
    p.drawPolygon(laid, 4);
  }
  return picture;
}

int& RememberedLayingMode() {
  static int mode = 0;
  return mode;
}

}  // namespace

CReliefLayingDlg::CReliefLayingDlg(CWnd* parent) : KxDialog(kLayingTemplate, parent) {}

CReliefLayingDlg::~CReliefLayingDlg() = default;

void CReliefLayingDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_ON_CONTACT, m_mode);
}

// The pictures are built before ShowPicture because it reads m_pictures. UpdateData(FALSE) comes
// last since ShowPicture may correct m_mode: a preset of 5 becomes 0, and the first radio is then
// checked to match.
BOOL CReliefLayingDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  for (int mode = 0; mode < 3; ++mode) m_pictures[mode] = AdjustBmp(this, CvtSysColor(LayingPicture(mode)), 0, 0);
  // A mode out of range is shown, and checked, as the first.
  ShowPicture();
  UpdateData(FALSE);
  return TRUE;
}

const QImage& CReliefLayingDlg::Picture(int mode) const { return m_pictures[mode >= 0 && mode < 3 ? mode : 0]; }

void CReliefLayingDlg::ShowPicture() {
  if (m_mode < 0 || m_mode > 2) m_mode = 0;
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_LAYING_PICTURE)))
    label->setPixmap(QPixmap::fromImage(m_pictures[m_mode]));
}

BOOL CReliefLayingDlg::OnCommand(UINT id, UINT code) {
  const bool radio = id == static_cast<UINT>(IDC_ON_CONTACT) || id == static_cast<UINT>(IDC_ON_TOP) ||
                     id == static_cast<UINT>(IDC_SKEWED);
  if (code != BN_CLICKED || !radio) return KxDialog::OnCommand(id, code);
  // m_mode holds the previous choice until this call reads the radios, so the picture can only be
  // picked afterwards.
  UpdateData(TRUE);
  ShowPicture();
  UpdateData(FALSE);
  return TRUE;
}

// The incoming value of mode is not read, and after Cancel it is left as it was.
bool ChooseReliefLayingMode(CWnd* parent, int& mode) {
  CReliefLayingDlg dialog(parent);
  dialog.m_mode = RememberedLayingMode();
  if (dialog.DoModal() != IDOK) return false;
  RememberedLayingMode() = dialog.m_mode;
  mode = dialog.m_mode;
  return true;
}
