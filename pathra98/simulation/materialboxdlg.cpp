// The material definition dialog of the NC simulation.
#include "simulation/materialboxdlg.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>
#include <QtWidgets/QLabel>

#include "shell/optionsfields.h"

namespace {
using Ctl = qv::ui::Ctl;

// Field index of each edit: x min, x max, length, y min, y max, width, z min, z max, height.
constexpr int kMaterialFieldIds[9] = {CMaterialBoxDlg::IDC_XMIN, CMaterialBoxDlg::IDC_XMAX, CMaterialBoxDlg::IDC_LENGTH,
                                      CMaterialBoxDlg::IDC_YMIN, CMaterialBoxDlg::IDC_YMAX, CMaterialBoxDlg::IDC_WIDTH,
                                      CMaterialBoxDlg::IDC_ZMIN, CMaterialBoxDlg::IDC_ZMAX, CMaterialBoxDlg::IDC_HEIGHT};

const qv::ui::ControlSpec kMaterialBoxControls[] = {
    {CMaterialBoxDlg::IDC_PICTURE, Ctl::Picture, nullptr},
    {CMaterialBoxDlg::IDC_XMIN, Ctl::Edit, "X minimum", "X"},
    {CMaterialBoxDlg::IDC_XMAX, Ctl::Edit, "X maximum", "X"},
    {CMaterialBoxDlg::IDC_LENGTH, Ctl::Edit, "Length", "X"},
    {CMaterialBoxDlg::IDC_YMIN, Ctl::Edit, "Y minimum", "Y"},
    {CMaterialBoxDlg::IDC_YMAX, Ctl::Edit, "Y maximum", "Y"},
    {CMaterialBoxDlg::IDC_WIDTH, Ctl::Edit, "Width", "Y"},
    {CMaterialBoxDlg::IDC_ZMIN, Ctl::Edit, "Bottom", "Z"},
    {CMaterialBoxDlg::IDC_ZMAX, Ctl::Edit, "Top", "Z"},
    {CMaterialBoxDlg::IDC_HEIGHT, Ctl::Edit, "Height", "Z"},
    {CMaterialBoxDlg::IDC_BOX_OF_PATHS, Ctl::Button, "Box of pathes", nullptr, nullptr, 0, nullptr,
     "Make the block the box of the toolpaths"},
    {CMaterialBoxDlg::IDC_CLIP_TO_ZERO, Ctl::Button, "Clip to zero", nullptr, nullptr, 0, nullptr,
     "Put the top of the block at zero when its bottom is below zero"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Simulate in this block"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without simulating"},
};
const qv::ui::DialogTemplate kMaterialBoxTemplate{CMaterialBoxDlg::kTemplateId, "Material definition",
                                                  kMaterialBoxControls};

// Picture 194: a block seen from above at an angle, the axes of its three sizes marked.
QImage MaterialBoxPicture() {
  QImage image(160, 96, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPolygonF top({QPointF(30, 30), QPointF(110, 30), QPointF(140, 10), QPointF(60, 10)});
  const QPolygonF front({QPointF(30, 30), QPointF(110, 30), QPointF(110, 70), QPointF(30, 70)});
  const QPolygonF side({QPointF(110, 30), QPointF(140, 10), QPointF(140, 50), QPointF(110, 70)});
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(222, 184, 135));
  p.drawPolygon(top);
  p.setBrush(QColor(205, 160, 105));
  p.drawPolygon(front);
  p.setBrush(QColor(170, 130, 80));
  p.drawPolygon(side);
  p.setPen(QPen(QColor(0, 0, 160), 1));
  p.drawLine(QPointF(30, 84), QPointF(110, 84));
  p.drawText(QRectF(30, 84, 80, 12), Qt::AlignCenter, "X");
  p.drawLine(QPointF(146, 50), QPointF(146, 10));
  p.drawLine(QPointF(20, 30), QPointF(20, 70));
  p.drawText(QRectF(4, 40, 14, 14), Qt::AlignCenter, "Z");
  p.drawText(QRectF(140, 56, 18, 14), Qt::AlignCenter, "Y");
  return image;
}
}  // namespace

CMaterialBoxDlg::CMaterialBoxDlg(CWnd* parent) : KxDialog(kMaterialBoxTemplate, parent) {}

// Defined here and not in the header, where FieldLeaveWatch is only declared: the unique_ptr needs
// the complete type to delete it.
CMaterialBoxDlg::~CMaterialBoxDlg() = default;

// Each axis owns three fields in a row, minimum, maximum and size, so axis 1 has fields 3, 4 and
// 5. Only the corners travel between m_box and the fields here. After a read, a typed size stays
// in m_fields until OnFieldLeft turns it into a corner.
void CMaterialBoxDlg::DoDataExchange(CDataExchange* pDX) {
  // The fields are the suite's length fields, in metres; the block is in millimetres.
  if (!pDX->m_bSaveAndValidate) {
    for (int axis = 0; axis < 3; ++axis) {
      m_fields[axis * 3] = m_box.min[axis] / 1000;
      m_fields[axis * 3 + 1] = m_box.max[axis] / 1000;
    }
  }
  for (int i = 0; i < 9; ++i) DDX_Length(pDX, kMaterialFieldIds[i], m_fields[i]);
  if (pDX->m_bSaveAndValidate) {
    for (int axis = 0; axis < 3; ++axis) {
      m_box.min[axis] = m_fields[axis * 3] * 1000;
      m_box.max[axis] = m_fields[axis * 3 + 1] * 1000;
    }
  }
}

BOOL CMaterialBoxDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (auto* picture = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PICTURE)))
    picture->setPixmap(QPixmap::fromImage(AdjustBmp(this, MaterialBoxPicture(), 0, 0)));
  // The sizes must be computed before Show, which writes the nine fields and keeps these sizes as
  // the values to go back to. The watch is set up last, so OnFieldLeft finds that record filled.
  RecomputeSizes();
  Show();
  m_leave = std::make_unique<FieldLeaveWatch>([this](int id) { OnFieldLeft(id); });
  for (int id : kMaterialFieldIds) m_leave->Watch(this, id);
  return TRUE;
}

BOOL CMaterialBoxDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id == IDC_BOX_OF_PATHS) {
    OnBoxOfPaths();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_CLIP_TO_ZERO) {
    OnClipToZero();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CMaterialBoxDlg::OnOK() {
  // A field left by "OK" (Enter, or a click) keeps the block consistent as leaving it would.
  if (QWidget* focus = GetDialog() ? GetDialog()->focusWidget() : nullptr) {
    const QVariant id = focus->property("qvControlId");
    // OnFieldLeft ignores ids other than the nine fields', and a refused value is already replaced
    // by the last shown one when KxDialog::OnOK runs.
    if (id.isValid()) OnFieldLeft(id.toInt());
  }
  KxDialog::OnOK();
}

void CMaterialBoxDlg::RecomputeSizes() {
  for (int axis = 0; axis < 3; ++axis) m_fields[axis * 3 + 2] = (m_box.max[axis] - m_box.min[axis]) / 1000;
}

// Loads the fields from m_box, then records the box and the sizes as the state a refused edit
// returns to. Code that changes m_box has to bring the sizes up to date first, since
// UpdateData(FALSE) does not derive them.
void CMaterialBoxDlg::Show() {
  UpdateData(FALSE);
  m_shownBox = m_box;
  for (int axis = 0; axis < 3; ++axis) m_shownSizes[axis] = m_fields[axis * 3 + 2];
}

void CMaterialBoxDlg::OnFieldLeft(int id) {
  int field = -1;
  for (int i = 0; i < 9; ++i)
    if (kMaterialFieldIds[i] == id) field = i;
  if (field < 0) return;
  if (!UpdateData(TRUE)) {
    // A text that is no length: every field as it was.
    m_box = m_shownBox;
    // Show reloads the corners from m_box but not the sizes, so these are put back by hand.
    for (int axis = 0; axis < 3; ++axis) m_fields[axis * 3 + 2] = m_shownSizes[axis];
    Show();
    return;
  }
  // The place in the table gives both the axis and the role: field 7 is axis 2 with remainder 1,
  // the top of the block. The references point into m_box, so the changes below reach Show
  // directly.
  const int axis = field / 3;
  double& lo = Coordinate(axis, false);
  double& hi = Coordinate(axis, true);
  switch (field % 3) {
    case 2: {  // a size: the maximum follows, except for the height, whose bottom follows
      // With X from 10 to 60 mm, a length typed as 0.02 m gives 20 and moves the maximum to 30.
      // With the top at 0, a height of 0.03 m puts the bottom at -30. Zero is accepted; the
      // negated test also refuses a value that is not a number.
      const double size = m_fields[field] * 1000;
      if (!(size >= 0))
        m_fields[field] = m_shownSizes[axis];
      else if (axis == 2)
        lo = hi - size;
      else
        hi = lo + size;
      break;
    }
    case 1:  // a maximum below its minimum is refused
      // With a minimum of 10 and a last shown maximum of 60, a maximum of 5 goes back to 60, while
      // 10 is kept and gives a size of zero.
      if (!(hi >= lo)) hi = m_shownBox.max[axis];
      m_fields[axis * 3 + 2] = (hi - lo) / 1000;
      break;
    default:  // a minimum above its maximum is refused
      if (!(lo <= hi)) lo = m_shownBox.min[axis];
      m_fields[axis * 3 + 2] = (hi - lo) / 1000;
      break;
  }
  Show();
}

void CMaterialBoxDlg::OnBoxOfPaths() {
  m_box = m_paths;
  RecomputeSizes();
  Show();
}

void CMaterialBoxDlg::OnClipToZero() {
  // A block from -20 to 5 becomes -20 to 0, and one from -20 to -5 is raised to 0 as well. A block
  // whose bottom is at or above zero is left alone, as its top would otherwise drop to or below
  // its bottom.
  if (m_box.min[2] < 0) m_box.max[2] = 0;
  RecomputeSizes();
  Show();
}
