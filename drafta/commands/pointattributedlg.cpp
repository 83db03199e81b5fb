// The "Point attribute" dialog: position, weight and kind of the selected control points.
//
// A value the selected points do not share arrives as the undetermined marker and shows an empty
// field; a field left empty gives the marker back, so each point keeps its own value. The kind
// boxes are three-state: they show the states they are given and are never read back; clicking one
// sets the states as a choice of kind implies (a node is not a control point, a node is angular,
// tangent or symmetrical).
#include <QtCore/QString>

#include "cam/editing.h"
#include "commands/pointattributedlg.h"
#include "kxdialog.h"
#include "shell/unitvalues.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;

enum : int {
  IDC_X = 206,
  IDC_Y = 205,
  IDC_Z = 202,
  IDC_W = 208,
  IDC_IN = 264,
  IDC_OUT = 265,
  IDC_ANGULAR = 266,
  IDC_TANGENT = 267,
  IDC_SYMMETRICAL = 268,
};

const qv::ui::ControlSpec kPointControls[] = {
    {IDC_X, Ctl::Edit, "&X:", "Position"},
    {IDC_Y, Ctl::Edit, "&Y:", "Position"},
    {IDC_Z, Ctl::Edit, "&Z:", "Position"},
    {IDC_W, Ctl::Edit, "&W:", "Position"},
    {IDC_IN, Ctl::Check, "&In", "Kind", nullptr, qv::ui::kTriState},
    {IDC_OUT, Ctl::Check, "&Out", "Kind", nullptr, qv::ui::kTriState},
    {IDC_ANGULAR, Ctl::Check, "&Angular", "Kind", nullptr, qv::ui::kTriState | qv::ui::kHidden},
    {IDC_TANGENT, Ctl::Check, "&Tangent", "Kind", nullptr, qv::ui::kTriState | qv::ui::kHidden},
    {IDC_SYMMETRICAL, Ctl::Check, "&Symmetrical", "Kind", nullptr, qv::ui::kTriState | qv::ui::kHidden},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kPointTemplate{114, "Point attribute", kPointControls};

// The weights a rational point may take.
constexpr double kLeastWeight = 1e-11;
constexpr double kGreatestWeight = 1e9;

bool Undetermined(double v) { return v == kPointUndetermined; }

class PointAttributeWindow : public KxDialog {
 public:
  PointAttributeWindow(const CPointAttributeDlg& from, CWnd* parent)
      : KxDialog(kPointTemplate, parent),
        x(from.m_x),
        y(from.m_y),
        z(from.m_z),
        w(from.m_w),
        choice{from.m_in, from.m_out, from.m_angular, from.m_tangent, from.m_symmetrical} {}

  void DoDataExchange(CDataExchange* pDX) override {
    Coordinate(pDX, IDC_X, x);
    Coordinate(pDX, IDC_Y, y);
    Coordinate(pDX, IDC_Z, z);
    if (pDX->m_bSaveAndValidate && FieldEmpty(IDC_W)) {
      w = kPointUndetermined;
    } else if (!pDX->m_bSaveAndValidate && Undetermined(w)) {
      SetDlgItemText(IDC_W, "");
    } else {
      DDX_Text(pDX, IDC_W, w);
      DDV_MinMaxDouble(pDX, w, kLeastWeight, kGreatestWeight);
    }
    if (!pDX->m_bSaveAndValidate) ShowChoices();
  }

  BOOL OnCommand(UINT id, UINT code) override {
    if (code != BN_CLICKED || id < IDC_IN || id > IDC_SYMMETRICAL) return KxDialog::OnCommand(id, code);
    int& in = choice[0];
    int& out = choice[1];
    int& angular = choice[2];
    int& tangent = choice[3];
    int& symmetrical = choice[4];
    switch (id) {
      case IDC_IN: in = 1, out = 0; break;
      case IDC_OUT: in = 0, out = 1, angular = tangent = symmetrical = kChoiceUndetermined; break;
      case IDC_ANGULAR: angular = 1, tangent = 0, symmetrical = 0; break;
      case IDC_TANGENT: angular = 0, tangent = 1, symmetrical = 0; break;
      default: angular = 0, tangent = 0, symmetrical = 1; break;
    }
    ShowChoices();
    return TRUE;
  }

  CLengthValue x, y, z;
  double w;
  int choice[5];

 private:
  bool FieldEmpty(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return QString::fromUtf8(static_cast<const char*>(text)).trimmed().isEmpty();
  }

  void Coordinate(CDataExchange* pDX, int id, CLengthValue& value) {
    if (pDX->m_bSaveAndValidate && FieldEmpty(id)) {
      value = kPointUndetermined;
    } else if (!pDX->m_bSaveAndValidate && Undetermined(value.GetValue())) {
      SetDlgItemText(id, "");
    } else {
      DDX_Length(pDX, id, value);
    }
  }

  void ShowChoices() {
    const int ids[5] = {IDC_IN, IDC_OUT, IDC_ANGULAR, IDC_TANGENT, IDC_SYMMETRICAL};
    for (int i = 0; i < 5; ++i)
      CheckDlgButton(ids[i], choice[i] == kChoiceUndetermined ? BST_INDETERMINATE : choice[i] ? BST_CHECKED : BST_UNCHECKED);
  }
};

}  // namespace

CPointAttributeDlg::CPointAttributeDlg(CWnd* parent) : m_parent(parent) {}
CPointAttributeDlg::~CPointAttributeDlg() = default;

int CPointAttributeDlg::DoModal() {
  PointAttributeWindow window(*this, m_parent);
  const int result = window.DoModal();
  if (result == IDOK) {
    m_x = window.x.GetValue();
    m_y = window.y.GetValue();
    m_z = window.z.GetValue();
    m_w = window.w;
    m_in = window.choice[0];
    m_out = window.choice[1];
    m_angular = window.choice[2];
    m_tangent = window.choice[3];
    m_symmetrical = window.choice[4];
  }
  return result;
}
