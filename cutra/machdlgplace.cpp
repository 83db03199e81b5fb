// The machining dialog: placement of the job on the machine.
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

#include "job.h"
#include "machdlg.h"

namespace {
// The position in this table is also the index into m_extent, and its remainder by 3 is the axis,
// so the order cannot change on its own.
constexpr int kExtentEditIds[9] = {288, 289, 1052, 1053, 286, 1054, 290, 291, 1055};  // max, min, middle
}

// Makes the twelve buttons exclusive; a choice out of range becomes 0. Without forced, choosing
// the current reference again leaves the buttons untouched. The placement is not computed here.
void CMachiningDlg::SelectReference(int choice, BOOL forced) {
  if (!forced && choice == m_reference) return;
  m_reference = choice >= 0 && choice <= 11 ? choice : 0;
  for (int k = 0; k < 12; ++k) SetButtonState(1271 + k, k == m_reference ? 1 : 0);
}

void CMachiningDlg::SelectOrientation(int choice, BOOL forced) {
  if (!forced && choice == m_orientation) return;
  m_orientation = choice >= 0 && choice <= 7 ? choice : 0;
  for (int k = 0; k < 8; ++k) SetButtonState(1251 + k, k == m_orientation ? 1 : 0);
}

// A click selects the choice; the data exchange copies it into the machine's settings before the
// placement is computed again.
void CMachiningDlg::OnReference(int choice) {
  // Here the upper left corner replaces the drawing's coordinates and free placement. It is forced
  // so that the buttons are set again even when 4 was already selected, which clears the one just
  // clicked.
  if ((choice == 0 || choice == 6) && m_mac.Menu2D && m_colourListFilled) SelectReference(4, TRUE);
  else SelectReference(choice, FALSE);
  SaveControls();
  ShowReferencePoint();
  ComputePlacement();
}

void CMachiningDlg::OnOrientation(int choice) {
  SelectOrientation(choice, FALSE);
  SaveControls();
  ComputePlacement();
}

// Reads UserPoint, the effective position, not UserPointShown, the figures the user typed.
void CMachiningDlg::GetReferencePoint(double out[3]) const {
  machdlg::ReferencePoint(m_reference, m_mac.StdPoint, m_mac.UserPoint, out);
}

void CMachiningDlg::ShowReferencePoint() {
  // The fields keep their room while hidden: a choice of reference point must not make the groups
  // flow into other columns, which moves every button under the user's pointer and can grow the
  // dialog past the screen. The Z row keeps it only on machines that show one.
  const bool z = m_mac.POINT3D != 0;
  for (int id : {1173, 1174, 1166, 1167, 1175, 1168})
    if (QWidget* w = GetDlgItemWidget(id)) {
      QSizePolicy policy = w->sizePolicy();
      policy.setRetainSizeWhenHidden(z || (id != 1175 && id != 1168));
      w->setSizePolicy(policy);
    }
  // Standard points are shown locked, user points can be edited, and the other choices hide the
  // fields and zero their values. User choice k uses row k - 6, so 7 to 11 map to rows 1 to 5.
  const int k = m_reference;
  if (k >= 1 && k <= 5) {
    for (int i = 0; i < 3; ++i) m_refPoint[i] = m_mac.StdPoint[k][i];
    for (int id : {1173, 1174, 1166, 1167}) ShowControl(id, true, false);
    ShowControl(1175, m_mac.POINT3D != 0, false);
    ShowControl(1168, m_mac.POINT3D != 0, false);
  } else if (k >= 7 && k <= 11) {
    for (int i = 0; i < 3; ++i) m_refPoint[i] = m_mac.UserPointShown[k - 6][i];
    for (int id : {1173, 1174, 1166, 1167}) ShowControl(id, true, true);
    const bool z = m_mac.POINT3D && !m_mac.Menu2D;
    ShowControl(1175, z, z);
    ShowControl(1168, z, z);
  } else {
    for (int i = 0; i < 3; ++i) m_refPoint[i] = 0.0;
    for (int id : {1173, 1174, 1175, 1166, 1167, 1168}) ShowControl(id, false, false);
  }
  LoadControls();
}

void CMachiningDlg::OnKillFocusUserPoint(int axis) {
  if (m_reference < 7 || m_reference > 11 || !SaveControls()) return;
  const int j = m_reference - 6;
  const double entered = m_refPoint[axis];
  m_mac.UserPointShown[j][axis] = entered;
  double effective = entered;
  if (m_mac.UserRefRel != 0) {
    // Bit axis + 1 of UserRefRel turns the sign for that axis. With UserRefRel = 5, bit 2 is set
    // and y is negated: 0.1 entered against a standard point 4 at y = 0.6 gives 0.5.
    const bool negate = (m_mac.UserRefRel >> (axis + 1)) & 1;
    effective = m_mac.StdPoint[4][axis] + (negate ? -entered : entered);
  }
  m_mac.UserPoint[j][axis] = effective;
  ComputePlacement();
}

// The job's own material, when there is a job, takes the place of the dialog's copy.
void CMachiningDlg::LoadMaterialBox() {
  double material[6];
  for (int i = 0; i < 6; ++i) material[i] = m_material[i];
  if (m_pJob)
    for (int i = 0; i < 6; ++i) material[i] = m_pJob->GetMaterial()[i];
  m_materialBox = machdlg::MaterialBox(material);
}

void CMachiningDlg::ApplyExtentEditable(bool editable) {
  for (int id : kExtentEditIds) {
    if (CEdit* e = static_cast<CEdit*>(GetDlgItem(id))) {
      e->SetReadOnly(!editable);
      e->EnableWindow(editable);
    }
  }
}

// m_materialBox must be loaded beforehand, since RefreshExtent reloads it after the placement has
// been computed from it. The checked choice is written to both m_reference and the machine's
// settings, which keeps them equal.
void CMachiningDlg::ComputePlacement() {
  double point[3];
  int choice = m_reference;
  if (choice < 1 || choice > 11) choice = 0;
  machdlg::ReferencePoint(choice, m_mac.StdPoint, m_mac.UserPoint, point);
  m_placement = machdlg::ComputePlacement(m_materialBox, m_orientation, choice, point);
  m_reference = choice;
  m_mac.PositionCalage = choice;
  ShowExtentGrid();
  ApplyExtentEditable(choice == 6);
  if (m_pJob)
    m_pJob->SetMatrix(m_placement.data(), m_mac.AF, m_mac.AVM, m_mac.AVMA, m_mac.VTA);
  RefreshExtent();
  LoadControls();
}

void CMachiningDlg::RefreshExtent() {
  if (m_pJob) {
    double mn[3], mx[3];
    m_pJob->GetMinMax(&mn[0], &mn[1], &mn[2], &mx[0], &mx[1], &mx[2]);
    // Without a selected toolpath the job's box stays at its +-1e100 start: the grid shows zeros.
    m_extentEmpty = mn[0] > mx[0];
    // Left alone, the start values would come out below as a maximum of 1e100 and a minimum of
    // -1e100.
    if (m_extentEmpty)
      for (int a = 0; a < 3; ++a) mn[a] = mx[a] = 0;
    for (int a = 0; a < 3; ++a) {
      const double hi = std::max(mn[a], mx[a]), lo = std::min(mn[a], mx[a]);
      // Entries 0 to 2 are the maxima, 3 to 5 the minima, 6 to 8 the middles. With x from -0.1 to
      // 0.3, entry 0 is 0.3, entry 3 is -0.1 and entry 6 is 0.1.
      m_extent[a] = hi;
      m_extent[3 + a] = lo;
      m_extent[6 + a] = (hi + lo) / 2;
    }
    // The sizes are stored in the order z, x, y, unlike the entries before them.
    m_extent[9] = std::fabs(mx[2] - mn[2]);
    m_extent[10] = std::fabs(mx[0] - mn[0]);
    m_extent[11] = std::fabs(mx[1] - mn[1]);
  }
  LoadMaterialBox();
  m_machineMaterialBox = machdlg::TransformBox(m_placement, m_materialBox);
}

// Typing a new maximum, minimum or middle moves the whole job along that axis; its size stays the
// same.
void CMachiningDlg::OnKillFocusExtent(int id) {
  int index = -1;
  for (int i = 0; i < 9; ++i)
    if (kExtentEditIds[i] == id) index = i;
  if (index < 0) return;
  const double before = m_extent[index];
  if (SaveControls() && m_extent[index] != before && m_pJob) {
    double m[12];
    for (int i = 0; i < 12; ++i) m[i] = m_pJob->GetMatrix().m[i];
    const int axis = index % 3;
    // The matrix is three rows of four with the shift last in each, at 3, 7 and 11. Field 286 has
    // index 4, so axis 1: changing it from 0.20 to 0.25 adds 0.05 to m[7].
    m[axis * 4 + 3] += m_extent[index] - before;
    m_pJob->SetMatrix(m, m_mac.AF, m_mac.AVM, m_mac.AVMA, m_mac.VTA);
    RefreshExtent();
  }
  // Runs even when nothing was moved, so the fields show the stored values again.
  LoadControls();
}
