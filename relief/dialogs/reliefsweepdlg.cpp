/*
 * Lets the user choose a sweeping type, corner kinds and options, and keeps a text of the curves
 * to select in step with those choices. A click is first read from the controls into the members;
 * from these the enabled controls, the type picture and the order text are derived, and the
 * members are then written back. Since UpdateData moves all the exchanged members at once, reading
 * before writing is what keeps a fresh click from being lost. Pictures come from resources, or are
 * drawn here when a resource is not found.
 */
#include "relief/dialogs/reliefsweepdlg.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include "kxresources.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kGroup;
using SweepDlg = CReliefSweepDlg;

constexpr const char kSweepTypeBox[] = "Sweeping type";
constexpr const char kSweepOrderBox[] = "Order of selection";
constexpr const char kSweepCornerBox[] = "Kind of corner ";

// Table order gives the radio values: DDX_Radio counts from the button that carries kGroup, so
// Tube is 2 although its control number is 1193. The kGroup on the "Inner angle" label ends the
// exterior group after its four buttons. Moving a radio or dropping a flag would change the stored
// kinds.
const qv::ui::ControlSpec kSweepControls[] = {
    {SweepDlg::IDC_TYPE_GROUP, Ctl::GroupBox, kSweepTypeBox},
    {SweepDlg::IDC_TYPE_PICTURE, Ctl::Picture, nullptr, kSweepTypeBox},
    {SweepDlg::IDC_BASIC, Ctl::Radio, "Basic sweeping", kSweepTypeBox, nullptr, kGroup, nullptr,
     "The profile stands on one path and extends to its left"},
    {SweepDlg::IDC_INTERPOLATED, Ctl::Radio, "Interpolated sweeping", kSweepTypeBox, nullptr, 0, nullptr,
     "The profile is stretched between two paths"},
    {SweepDlg::IDC_TUBE, Ctl::Radio, "Tube", kSweepTypeBox, nullptr, 0, nullptr,
     "The profile is centred on the path and follows it smoothly"},
    {SweepDlg::IDC_FIT, Ctl::Radio, "Fit", kSweepTypeBox, nullptr, 0, nullptr,
     "The section is fitted between a top view and a lateral view"},
    {SweepDlg::IDC_SECTION_PICTURE, Ctl::Picture, nullptr, kSweepTypeBox},
    {SweepDlg::IDC_COMPRESSION, Ctl::Check, "Compression of profile", kSweepTypeBox, nullptr, kGroup, nullptr,
     "A further curve sets the height of the profile along the path"},
    {SweepDlg::IDC_TWO_PROFILES, Ctl::Check, "Sweeping between two different profiles", kSweepTypeBox, nullptr, kGroup,
     nullptr, "The profile changes from a first to a second curve along the path"},
    {SweepDlg::IDC_THIN, Ctl::Check, "Thin segmentation", kSweepTypeBox, nullptr, kGroup, nullptr,
     "Sample the curves finely"},
    {SweepDlg::IDC_CORNER_GROUP, Ctl::GroupBox, kSweepCornerBox},
    {SweepDlg::IDC_EXTERIOR_LABEL, Ctl::Static, "Exterior angle", kSweepCornerBox},
    {1199, Ctl::Picture, nullptr, kSweepCornerBox},
    {1200, Ctl::Picture, nullptr, kSweepCornerBox},
    {1201, Ctl::Picture, nullptr, kSweepCornerBox},
    {1204, Ctl::Picture, nullptr, kSweepCornerBox},
    {1184, Ctl::Radio, "Sharp", kSweepCornerBox, nullptr, kGroup, nullptr, "Outer edges meet in a point"},
    {1185, Ctl::Radio, "Bevelled", kSweepCornerBox, nullptr, 0, nullptr, "A straight chamfer across the corner"},
    {1186, Ctl::Radio, "Rounded", kSweepCornerBox, nullptr, 0, nullptr, "The profile turns round the corner"},
    {1187, Ctl::Radio, "None", kSweepCornerBox, nullptr, 0, nullptr, "Every segment on its own, no join"},
    {SweepDlg::IDC_INNER_LABEL, Ctl::Static, "Inner angle", kSweepCornerBox, nullptr, kGroup},
    {1205, Ctl::Picture, nullptr, kSweepCornerBox},
    {1207, Ctl::Picture, nullptr, kSweepCornerBox},
    {1206, Ctl::Picture, nullptr, kSweepCornerBox},
    {1208, Ctl::Picture, nullptr, kSweepCornerBox},
    {1188, Ctl::Radio, "Sharp", kSweepCornerBox, nullptr, kGroup, nullptr, "The rail side meets in a point"},
    {1190, Ctl::Radio, "Bevelled", kSweepCornerBox, nullptr, 0, nullptr, "A straight chamfer at the rail"},
    {1191, Ctl::Radio, "Rounded", kSweepCornerBox, nullptr, 0, nullptr, "The rail side turns round the corner"},
    {1192, Ctl::Radio, "None", kSweepCornerBox, nullptr, 0, nullptr, "Every segment on its own, no join"},
    {SweepDlg::IDC_ORDER_GROUP, Ctl::GroupBox, kSweepOrderBox},
    {SweepDlg::IDC_ORDER, Ctl::Edit, nullptr, kSweepOrderBox, nullptr, kGroup | qv::ui::kReadOnly | qv::ui::kMultiLine,
     nullptr, "The curves to select, in this order"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Sweep with these choices"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Abandon the sweeping"},
};
const qv::ui::DialogTemplate kSweepTemplate{SweepDlg::IDD, "Sweeping Relivo", kSweepControls};

// Bitmaps of the corner pictures (kinds 0 to 3), of the types and of the section.
constexpr unsigned kSweepExteriorBitmaps[4] = {445, 989, 990, 992};
// The position in the array is the corner kind. The numbers do not ascend, so sorting them would
// put pictures over the wrong buttons.
constexpr unsigned kSweepInnerBitmaps[4] = {1081, 1082, 1079, 1080};
constexpr unsigned kSweepTypeBitmaps[4] = {444, 988, 1088, 1087};
constexpr unsigned kSweepSectionBitmap = 446;

// Drawn stand-ins when no resource library gives the pictures: a band bent at a right angle
// with the corner kind at its outside (exterior) or at its rail side (inner), the four types
// and a half-disc section.
QImage SweepDrawnPicture(unsigned bitmap) {
  // The numbers in the bitmap tables are all different, so at most one of the tests below draws
  // something; an unlisted number gives a plain grey square.
  QImage picture(24, 24, QImage::Format_RGB32);
  picture.fill(QColor(192, 192, 192));
  QPainter p(&picture);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(128, 128, 128));
  // A band along the bottom and up the right side, the rail on its outer edge; the corner square
  // [12, 20] x [12, 20] is joined as the kind says.
  auto corner = [&](int kind, bool inner) {
    // The two bands cover x 2 to 12 at y 12 to 20, and y 2 to 12 at x 12 to 20, which leaves the
    // corner square open. Kind 3 (none) adds nothing, so the gap itself is its picture.
    p.drawRect(2, 12, 10, 8);
    p.drawRect(12, 2, 8, 10);
    if (kind == 0) p.drawRect(12, 12, 8, 8);
    if (kind == 1) {
      const QPoint chamfer[3] = {inner ? QPoint(12, 12) : QPoint(12, 20), QPoint(20, 12),
                                 inner ? QPoint(20, 20) : QPoint(12, 12)};
      p.drawPolygon(chamfer, 3);
    }
    if (kind == 2) p.drawPie(QRect(inner ? 4 : 4, 4, 16, 16), inner ? 270 * 16 : 270 * 16, 90 * 16);
  };
  for (int k = 0; k < 4; ++k) {
    if (bitmap == kSweepExteriorBitmaps[k]) corner(k, false);
    if (bitmap == kSweepInnerBitmaps[k]) corner(k, true);
  }
  if (bitmap == kSweepTypeBitmaps[0]) p.drawRect(2, 9, 20, 6);
  if (bitmap == kSweepTypeBitmaps[1]) {
    p.drawRect(2, 6, 20, 12);
    p.drawLine(2, 6, 22, 6);
    p.drawLine(2, 18, 22, 18);
  }
  if (bitmap == kSweepTypeBitmaps[2]) p.drawRoundedRect(2, 8, 20, 8, 4, 4);
  if (bitmap == kSweepTypeBitmaps[3]) p.drawEllipse(5, 2, 14, 20);
  // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to 180 * 16
  // is the upper half. The ellipse spans y 6 to 30 with its centre at 18, which makes a half disc
  // from 6 to 18.
  if (bitmap == kSweepSectionBitmap) p.drawChord(3, 6, 18, 24, 0, 180 * 16);
  return picture;
}

}  // namespace

CReliefSweepDlg::CReliefSweepDlg(CWnd* parent) : KxDialog(kSweepTemplate, parent) {}

CReliefSweepDlg::~CReliefSweepDlg() = default;

CString CReliefSweepDlg::OrderText(int type, bool compression, bool twoProfiles) {
  // Depends on the arguments alone. Basic with compression and one profile gives path, profile,
  // height curve and mask, in that order. Fit never lists the height curve, and an unknown type
  // gets no path or profile lines.
  CString text;
  switch (type) {
    case kInterpolated:
      text += twoProfiles ? "*) First extrusion path\r\n*)Second extrusion path\r\n*)Profile1 and 2\r\n"
                          : "*) First extrusion path\r\n*)Second extrusion path\r\n*)Profile\r\n";
      break;
    case kFit:
      text += twoProfiles ? "*) Top view\r\n*) Lateral view\r\n*) Section 1 and 2\r\n A marker\r\n"
                          : "*) Top view\r\n*) Lateral view\r\n*) Section\r\n A marker\r\n";
      break;
    case kBasic:
    case kTube:
      text += twoProfiles ? "*) Extrusion path\r\n*)Profile 1 and 2\r\n" : "*) Extrusion path\r\n*)Profile\r\n";
      break;
    default:
      break;
  }
  if (compression && type != kFit) text += "*) Curve for height variation of profile\r\n";
  text += "*) Optional mask";
  return text;
}

void CReliefSweepDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_COMPRESSION, m_bCompression);
  DDX_Radio(pDX, IDC_BASIC, m_nSweepType);
  // The order text is exchanged like the choices although its field is read-only, so m_strOrder
  // must be rebuilt before a write or the old text is shown again.
  DDX_Text(pDX, IDC_ORDER, m_strOrder);
  DDX_Radio(pDX, IDC_EXTERIOR_0, m_nExteriorKind);
  DDX_Radio(pDX, IDC_INNER_0, m_nInnerKind);
  DDX_Check(pDX, IDC_TWO_PROFILES, m_bTwoProfiles);
  DDX_Check(pDX, IDC_THIN, m_bThinSegmentation);
}

void CReliefSweepDlg::SetPicture(int control, unsigned bitmap) {
  auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(control));
  if (!label) return;
  QImage picture = KxFindBitmapResource(bitmap);
  if (picture.isNull()) picture = SweepDrawnPicture(bitmap);
  label->setPixmap(QPixmap::fromImage(AdjustBmp(this, picture, 0, 0)));
}

BOOL CReliefSweepDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  for (int k = 0; k < 4; ++k) {
    SetPicture(kExteriorPictures[k], kSweepExteriorBitmaps[k]);
    SetPicture(kInnerPictures[k], kSweepInnerBitmaps[k]);
  }
  // The radio groups have buttons for kinds 0 to 3 only, so kind 4 is turned into 3 before the
  // controls are written. The member itself changes: a caller that passed 4 finds 3 if the user
  // leaves the corners alone. A kind of -1 leaves its group without a checked button.
  if (m_nExteriorKind == kCornerTube) m_nExteriorKind = kCornerNone;
  if (m_nInnerKind == kCornerTube) m_nInnerKind = kCornerNone;
  UpdateData(FALSE);
  ApplyTypeState();
  SetPicture(IDC_SECTION_PICTURE, kSweepSectionBitmap);
  BuildOrderText();
  return TRUE;
}

void CReliefSweepDlg::ApplyTypeState() {
  // The range test guards the table index; for any other type the picture stays as it was.
  if (m_nSweepType >= kBasic && m_nSweepType <= kFit) SetPicture(IDC_TYPE_PICTURE, kSweepTypeBitmaps[m_nSweepType]);
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  // Disabling the box does not clear m_bCompression. The value survives a visit to Fit and counts
  // again when another type is chosen; meanwhile OrderText leaves the curve out by testing the
  // type.
  enable(IDC_COMPRESSION, m_nSweepType != kFit);
  enable(IDC_THIN, m_nSweepType == kInterpolated || m_nSweepType == kTube);
  const bool corners = m_nSweepType == kBasic;
  for (int k = 0; k < 3; ++k) enable(kExteriorPictures[k], corners);
  for (int k = 0; k < 4; ++k) {
    enable(kExteriorButtons[k], corners);
    enable(kInnerButtons[k], corners);
  }
}

void CReliefSweepDlg::BuildOrderText() {
  // The write that follows covers all the controls, not just the text. Callers must therefore have
  // read the controls, or have set the members themselves, beforehand.
  m_strOrder = OrderText(m_nSweepType, m_bCompression != 0, m_bTwoProfiles != 0);
  UpdateData(FALSE);
}

void CReliefSweepDlg::OnOK() {
  // If the exchange fails the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

BOOL CReliefSweepDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  const int control = static_cast<int>(id);
  if (control == IDC_BASIC || control == IDC_INTERPOLATED || control == IDC_TUBE || control == IDC_FIT) {
    // The type must be read first, as both calls below work from m_nSweepType.
    UpdateData(TRUE);
    ApplyTypeState();
    BuildOrderText();
    return TRUE;
  }
  if (control == IDC_COMPRESSION || control == IDC_TWO_PROFILES) {
    UpdateData(TRUE);
    BuildOrderText();
    return TRUE;
  }
  if (control == IDC_THIN) {
    UpdateData(TRUE);
    return TRUE;
  }
  for (int k = 0; k < 4; ++k) {
    if (control == kExteriorButtons[k]) {
      UpdateData(TRUE);
      // None is shared by both angles: with exterior 0 and inner 2, a click on the exterior None
      // gives 3 and 3. The coupling works only towards None, so a click on the exterior Sharp then
      // gives 0 and 3.
      if (m_nExteriorKind == kCornerNone) m_nInnerKind = kCornerNone;
      UpdateData(FALSE);
      return TRUE;
    }
    if (control == kInnerButtons[k]) {
      UpdateData(TRUE);
      if (m_nInnerKind == kCornerNone) m_nExteriorKind = kCornerNone;
      UpdateData(FALSE);
      return TRUE;
    }
  }
  return KxDialog::OnCommand(id, code);
}
