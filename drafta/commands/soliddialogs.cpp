// The typed values of the box and bilinear surface tools (F2): a corner and three sizes of a box,
// the four corners of a bilinear surface.
#include "commands/commanddialog.h"
#include "commands/soliddlgs.h"
#include "gx/gxscalar.h"

#include <cmath>

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;

// Ids need to be unique only within one template: 1153 is the box's Z here and the top left X of
// the bilinear surface below.
constexpr int IDC_X = 653, IDC_Y = 654, IDC_Z = 1153, IDC_WIDTH = 132, IDC_HEIGHT = 135, IDC_DEPTH = 138;

const qv::ui::ControlSpec kBoxControls[] = {
    {IDC_X, Ctl::Edit, "&X:", "Corner"},
    {IDC_Y, Ctl::Edit, "&Y:", "Corner"},
    {IDC_Z, Ctl::Edit, "&Z:", "Corner"},
    {IDC_WIDTH, Ctl::Edit, "&Width:", "Size", nullptr, 0, nullptr, "Along the top edge"},
    {IDC_HEIGHT, Ctl::Edit, "&Height:", "Size", nullptr, 0, nullptr, "Vertical"},
    {IDC_DEPTH, Ctl::Edit, "&Depth:", "Size", nullptr, 0, nullptr, "Receding from the corner"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the box of these values"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without making anything"},
};
const qv::ui::DialogTemplate kBoxTemplate{483, "Box", kBoxControls};

// The corners in the order of the carried points: bottom-left, bottom-right, top-left, top-right.
constexpr int kCornerIds[4][3] = {{1321, 1151, 1152}, {1159, 1160, 1161}, {1153, 1154, 1155}, {1156, 1157, 1158}};
// The rows run top first while kCornerIds starts at the bottom. That does no harm, because values
// are bound by id: 1153 is kCornerIds[2][0], so it carries the x of m_corners[2], the top left
// corner.
const qv::ui::ControlSpec kBilinearControls[] = {
    {1153, Ctl::Edit, "X:", "Top left"},     {1154, Ctl::Edit, "Y:", "Top left"},     {1155, Ctl::Edit, "Z:", "Top left"},
    {1156, Ctl::Edit, "X:", "Top right"},    {1157, Ctl::Edit, "Y:", "Top right"},    {1158, Ctl::Edit, "Z:", "Top right"},
    {1321, Ctl::Edit, "X:", "Bottom left"},  {1151, Ctl::Edit, "Y:", "Bottom left"},  {1152, Ctl::Edit, "Z:", "Bottom left"},
    {1159, Ctl::Edit, "X:", "Bottom right"}, {1160, Ctl::Edit, "Y:", "Bottom right"}, {1161, Ctl::Edit, "Z:", "Bottom right"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the surface of these corners"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without making anything"},
};
const qv::ui::DialogTemplate kBilinearTemplate{516, "Bilinear surface", kBilinearControls};

}  // namespace

int CBoxDlg::DoModal() {
  // The same exchange serves reading and showing, straight on the members. Height goes to m_height
  // and Depth to m_extentY, the extent along y, so the field order is not the member order.
  CommandDialog dialog(kBoxTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Length(pDX, IDC_Z, m_z);
    DDX_Length(pDX, IDC_WIDTH, m_extentX);
    DDX_Length(pDX, IDC_HEIGHT, m_height);
    DDX_Length(pDX, IDC_DEPTH, m_extentY);
  });
  // A size is not negative.
  auto sizeRule = [&dialog](CLengthValue& size) {
    // When the read fails the size stays as it is and nothing is shown again.
    if (!dialog.Read()) return;
    // A typed -2.5 becomes 2.5, and the Show that follows puts the corrected value in the field.
    size = std::fabs(size.GetValue());
    dialog.Show();
  };
  // Each handler holds its own copy of sizeRule, which in turn refers to the local dialog; neither
  // may be used after DoModal returns.
  dialog.OnLeave(IDC_WIDTH, [this, sizeRule] { sizeRule(m_extentX); });
  dialog.OnLeave(IDC_HEIGHT, [this, sizeRule] { sizeRule(m_height); });
  dialog.OnLeave(IDC_DEPTH, [this, sizeRule] { sizeRule(m_extentY); });
  // The corner may lie at negative coordinates, so these fields are only read and shown again,
  // with their sign kept.
  for (int id : {IDC_X, IDC_Y, IDC_Z})
    dialog.OnLeave(id, [&dialog] {
      if (dialog.Read()) dialog.Show();
    });
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    // A flat box is no box: the first size that is nothing takes the focus.
    const std::pair<int, CLengthValue*> sizes[] = {{IDC_WIDTH, &m_extentX}, {IDC_HEIGHT, &m_height}, {IDC_DEPTH, &m_extentY}};
    // The order of the list decides the focus: with Height and Depth both zero, Height gets it and
    // Depth is not looked at.
    for (const auto& [id, size] : sizes)
      if (GxIsZero(*size)) {
        dialog.Focus(id);
        return false;
      }
    // Repeats the leave rule, so that the accepted sizes are non-negative even if no leave handler
    // ran after the last edit. It comes after all three tests, so a refused OK changes no sign.
    for (const auto& s : sizes) *s.second = std::fabs(s.second->GetValue());
    return true;
  };
  // All six members are handed over because the exchange and the leave rules write into them while
  // the dialog is still open.
  return RunKeeping(dialog, m_x, m_y, m_z, m_extentX, m_extentY, m_height);
}

int CBilinearDlg::DoModal() {
  // The dialog works on this copy, first index the corner and second the axis, so m_corners keeps
  // its old points until OK.
  CLengthValue values[4][3];
  for (int c = 0; c < 4; ++c) {
    values[c][0] = m_corners[c].x;
    values[c][1] = m_corners[c].y;
    values[c][2] = m_corners[c].z;
  }
  CommandDialog dialog(kBilinearTemplate, m_parent, [&values](CDataExchange* pDX) {
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 3; ++k) DDX_Length(pDX, kCornerIds[c][k], values[c][k]);
  });
  // Leaving a field shows its value again in the display unit.
  for (const auto& corner : kCornerIds)
    for (int id : corner)
      dialog.OnLeave(id, [&dialog] {
        if (dialog.Read()) dialog.Show();
      });
  const int result = dialog.DoModal();
  // Any other result drops the typed values with the local array.
  if (result == IDOK)
    for (int c = 0; c < 4; ++c) m_corners[c] = CVect3D(values[c][0], values[c][1], values[c][2]);
  return result;
}
