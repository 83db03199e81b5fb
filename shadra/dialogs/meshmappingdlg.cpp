/*
 * Lets the user pick a mapping kind and, for each kind, a plane or axis, and draws the small
 * pictures beside the kinds. Set fills m_kind and m_axis before the dialog opens, ShowControls
 * copies them to the radios, TakeControls reads the radios back, and Get gives the pair to the
 * caller after OK. The radio tables tie button ids to the numbers stored in those members, so
 * their order matters.
 */
#include "meshmappingdlg.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using MM = CMeshMappingDlg;

constexpr const char kShMeshMapPlane[] = "Plane";
// Both axis groups are titled "Axe": the builder files controls by group title, so the sphere's
// carries an invisible mark that keeps it a box of its own.
constexpr const char kShMeshMapCylAxe[] = "Axe";
constexpr const char kShMeshMapSphAxe[] = "Axe\u200B";

const qv::ui::ControlSpec kShMeshMapControls[] = {
    {MM::IDC_PLANAR_PICTURE, Ctl::Picture},
    {MM::IDC_PLANAR, Ctl::Radio, "Planar", nullptr, nullptr, qv::ui::kGroup, nullptr,
     "Project the map onto the mesh along a plane"},
    {MM::IDC_PLANE_GROUP, Ctl::GroupBox, kShMeshMapPlane},
    {MM::IDC_PLANE_XY, Ctl::Radio, "Oxy", kShMeshMapPlane, nullptr, qv::ui::kGroup, nullptr, "u along x, v along y"},
    {MM::IDC_PLANE_YZ, Ctl::Radio, "Oyz", kShMeshMapPlane, nullptr, 0, nullptr, "u along x, v along z"},
    {MM::IDC_PLANE_XZ, Ctl::Radio, "Oxz", kShMeshMapPlane, nullptr, 0, nullptr, "u along y, v along z"},
    {MM::IDC_CYLINDRIC_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kGroup},
    {MM::IDC_CYLINDRIC, Ctl::Radio, "Cylindric", nullptr, nullptr, qv::ui::kGroup, nullptr,
     "Wrap the map once around an axis"},
    {MM::IDC_CYL_GROUP, Ctl::GroupBox, kShMeshMapCylAxe},
    {MM::IDC_CYL_X, Ctl::Radio, "X", kShMeshMapCylAxe, nullptr, qv::ui::kGroup, nullptr, "Cylinder about the X axis"},
    {MM::IDC_CYL_Y, Ctl::Radio, "Y", kShMeshMapCylAxe, nullptr, 0, nullptr, "Cylinder about the Y axis"},
    {MM::IDC_CYL_Z, Ctl::Radio, "Z", kShMeshMapCylAxe, nullptr, 0, nullptr, "Cylinder about the Z axis"},
    {MM::IDC_SPHERIC_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kGroup},
    {MM::IDC_SPHERIC, Ctl::Radio, "Spheric", nullptr, nullptr, qv::ui::kGroup, nullptr,
     "Wrap the map around a sphere with its poles on an axis"},
    {MM::IDC_SPH_GROUP, Ctl::GroupBox, kShMeshMapSphAxe},
    {MM::IDC_SPH_X, Ctl::Radio, "X", kShMeshMapSphAxe, nullptr, qv::ui::kGroup, nullptr, "Poles on the X axis"},
    {MM::IDC_SPH_Y, Ctl::Radio, "Y", kShMeshMapSphAxe, nullptr, 0, nullptr, "Poles on the Y axis"},
    {MM::IDC_SPH_Z, Ctl::Radio, "Z", kShMeshMapSphAxe, nullptr, 0, nullptr, "Poles on the Z axis"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Map the mesh this way"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the mapping the mesh had"},
};
const qv::ui::DialogTemplate kShMeshMapTemplate{MM::IDD, "Mesh Mapping", kShMeshMapControls};

// The position in this table is the kind number itself, as ShMappingChoice uses it; the two tables
// below follow the same kind order.
constexpr int kShMeshMapKindRadio[3] = {MM::IDC_PLANAR, MM::IDC_CYLINDRIC, MM::IDC_SPHERIC};
// The row is the kind and the column is the value stored in m_axis for that kind, so reordering a
// row changes the meaning of the stored numbers.
constexpr int kShMeshMapAxisRadio[3][3] = {{MM::IDC_PLANE_XY, MM::IDC_PLANE_YZ, MM::IDC_PLANE_XZ},
                                           {MM::IDC_CYL_X, MM::IDC_CYL_Y, MM::IDC_CYL_Z},
                                           {MM::IDC_SPH_X, MM::IDC_SPH_Y, MM::IDC_SPH_Z}};
constexpr int kShMeshMapGroup[3] = {MM::IDC_PLANE_GROUP, MM::IDC_CYL_GROUP, MM::IDC_SPH_GROUP};

// The pictures beside the kinds: a tiled plane, a cylinder and a sphere with their map lines.
QImage ShMeshMapPicture(int kind) {
  QImage img(48, 40, QImage::Format_RGB32);
  img.fill(QColor(192, 192, 192));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  if (kind == 0) {
    const QPointF quad[4] = {{6, 32}, {30, 34}, {42, 10}, {18, 8}};
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(quad, 4);
    // Grid lines at a quarter, half and three quarters of the slanted sides. At t = 0.25 the first
    // line runs from (9, 26) to (33, 28), both ends lying on the outline.
    for (int i = 1; i < 4; ++i) {
      const double t = i / 4.0;
      p.drawLine(QPointF(6 + 12 * t, 32 - 24 * t), QPointF(30 + 12 * t, 34 - 24 * t));
      p.drawLine(QPointF(6 + 24 * t, 32 + 2 * t), QPointF(18 + 24 * t, 8 + 2 * t));
    }
  } else if (kind == 1) {
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(12, 8, 24, 24));
    // Drawn after the body so that its white fill covers the rectangle's straight top edge.
    p.drawEllipse(QRectF(12, 4, 24, 8));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // start and span draw the lower half of the ellipse.
    p.drawArc(QRectF(12, 28, 24, 8), 180 * 16, 180 * 16);
    for (int x : {18, 24, 30}) p.drawLine(x, 12, x, 32);
  } else {
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(8, 4, 32, 32));
    p.drawEllipse(QRectF(16, 4, 16, 32));
    p.drawLine(8, 20, 40, 20);
    p.drawArc(QRectF(10, 8, 28, 8), 180 * 16, 180 * 16);
    p.drawArc(QRectF(10, 24, 28, 8), 0, 180 * 16);
  }
  return img;
}

}  // namespace

CMeshMappingDlg::CMeshMappingDlg(CWnd* parent) : KxDialog(kShMeshMapTemplate, parent) {}
CMeshMappingDlg::~CMeshMappingDlg() = default;

void CMeshMappingDlg::Set(int kind, int axis) {
  // Set(1, 2) selects cylindric with axes {0, 2, 0}; Set(5, 1) falls back to planar and drops the
  // axis, since it belonged to no known kind.
  m_kind = kind >= 0 && kind <= 2 ? kind : 0;
  m_axis[0] = m_axis[1] = m_axis[2] = 0;
  if (kind >= 0 && kind <= 2 && axis >= 0 && axis <= 2) m_axis[kind] = axis;
}

void CMeshMappingDlg::Get(int& kind, int& axis) const {
  kind = m_kind;
  // m_kind must stay within 0..2 because it is the index here; Set and TakeControls store no other
  // value.
  axis = m_axis[m_kind];
}

BOOL CMeshMappingDlg::OnInitDialog() {
  // The base runs first, before the lookups of the picture labels and radios below.
  KxDialog::OnInitDialog();
  const int pictures[3] = {IDC_PLANAR_PICTURE, IDC_CYLINDRIC_PICTURE, IDC_SPHERIC_PICTURE};
  for (int k = 0; k < 3; ++k)
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(pictures[k])))
      label->setPixmap(QPixmap::fromImage(AdjustBmp(this, ShMeshMapPicture(k), 0, 0)));
  ShowControls();
  return TRUE;
}

// Reads the axes of all three kinds, including the disabled groups, so a choice made under one
// kind is still there when the user switches away and back. A group with no button checked keeps
// its previous axis.
void CMeshMappingDlg::TakeControls() {
  for (int k = 0; k < 3; ++k) {
    if (IsDlgButtonChecked(kShMeshMapKindRadio[k])) m_kind = k;
    for (int a = 0; a < 3; ++a)
      if (IsDlgButtonChecked(kShMeshMapAxisRadio[k][a])) m_axis[k] = a;
  }
}

void CMeshMappingDlg::ShowControls() {
  for (int k = 0; k < 3; ++k) {
    CheckDlgButton(kShMeshMapKindRadio[k], k == m_kind ? 1 : 0);
    for (int a = 0; a < 3; ++a) CheckDlgButton(kShMeshMapAxisRadio[k][a], a == m_axis[k] ? 1 : 0);
  }
  // The enabled state depends on m_kind, so it is renewed whenever the radios are set from the
  // members.
  EnableGroups();
}

void CMeshMappingDlg::EnableGroups() {
  for (int k = 0; k < 3; ++k) {
    if (CWnd* box = GetDlgItem(kShMeshMapGroup[k])) box->EnableWindow(k == m_kind);
    // The radios are switched one by one along with their box, so graying a group does not rely on
    // the box passing its state on.
    for (int a = 0; a < 3; ++a)
      if (CWnd* radio = GetDlgItem(kShMeshMapAxisRadio[k][a])) radio->EnableWindow(k == m_kind);
  }
}

BOOL CMeshMappingDlg::OnCommand(UINT id, UINT code) {
  for (int k = 0; k < 3; ++k)
    if (id == static_cast<UINT>(kShMeshMapKindRadio[k]) && code == BN_CLICKED) {
      // m_kind must be read from the radios first, as EnableGroups looks only at the member. The
      // members therefore change before OK, and after a cancel Get may report a kind that was
      // merely clicked.
      TakeControls();
      EnableGroups();
      return TRUE;
    }
  // Axis clicks need no work here: their radios are read at the next kind click or at OK.
  return KxDialog::OnCommand(id, code);
}

void CMeshMappingDlg::OnOK() {
  // Picks up axis clicks made since the last kind click, and must come before the dialog ends so
  // that Get returns them.
  TakeControls();
  EndDialog(IDOK);
}
