// The accuracy dialog of the mapping and projection commands and the position dialog of the
// vertical text. Each window works on its own copy of the values; they go back to the caller's
// members only on OK.
#include "commands/curveaccuracydlg.h"
#include "commands/textverticaldlg.h"
#include "kxdialog.h"
#include "shell/optionsfields.h"
#include "shell/unitvalues.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kGroup;

// ---- accuracy

enum : int {
  IDC_CURVE = 1201,
  IDC_SURFACE = 1202,
  IDC_TOP = 1185,
  IDC_BOTTOM = 1176,
  IDC_BEZIER = 1212,
};

const qv::ui::ControlSpec kAccuracyControls[] = {
    {IDC_CURVE, Ctl::Edit, "Curve accuracy", "Accuracy"},
    {IDC_SURFACE, Ctl::Edit, "Surface accuracy", "Accuracy"},
    {IDC_TOP, Ctl::Radio, "Top", "Kind of mapping :", nullptr, kGroup},
    {IDC_BOTTOM, Ctl::Radio, "Bottom", "Kind of mapping :"},
    {IDC_BEZIER, Ctl::Check, "Vectorization of segments in Bezier", nullptr, nullptr, kGroup},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kAccuracyTemplate{CCurveAccuracyDlg::IDD, "Accuracy", kAccuracyControls};

// The edited values are public members because CCurveAccuracyDlg::DoModal reads them after the
// window has closed. DoDataExchange moves them to and from the fields, and Left checks an accuracy
// when its field is left.
class AccuracyWindow : public KxDialog {
 public:
  AccuracyWindow(const CCurveAccuracyDlg& from, CWnd* parent)
      : KxDialog(kAccuracyTemplate, parent),
        curve(from.m_curveAccuracy),
        surface(from.m_surfaceAccuracy),
        bezier(from.m_bezier),
        side(from.m_side),
        m_enabled(from.m_sideEnabled != 0),
        m_watch([this](int id) { Left(id); }) {}

  BOOL OnInitDialog() override {
    KxDialog::OnInitDialog();
    EnableDlgControl(this, IDC_TOP, m_enabled);
    EnableDlgControl(this, IDC_BOTTOM, m_enabled);
    // Values below the least accuracy are raised before UpdateData(FALSE) shows them. OK then
    // returns the raised value even if nothing was typed, while Cancel leaves the caller's smaller
    // one as it was.
    if (curve.GetValue() < CCurveAccuracyDlg::kLeastAccuracy) curve = CCurveAccuracyDlg::kLeastAccuracy;
    if (surface.GetValue() < CCurveAccuracyDlg::kLeastAccuracy) surface = CCurveAccuracyDlg::kLeastAccuracy;
    UpdateData(FALSE);
    // Only the two accuracy fields are watched, which lets Left treat an id other than IDC_CURVE
    // as the surface field.
    m_watch.Watch(this, IDC_CURVE);
    m_watch.Watch(this, IDC_SURFACE);
    return TRUE;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Length(pDX, IDC_CURVE, curve);
    DDX_Length(pDX, IDC_SURFACE, surface);
    DDX_Radio(pDX, IDC_TOP, side);
    DDX_Check(pDX, IDC_BEZIER, bezier);
  }

  CLengthValue curve, surface;
  int bezier, side;

 private:
  // An accuracy too fine for the approximations is not taken: the one before comes back.
  void Left(int id) {
    CLengthValue& value = id == IDC_CURVE ? curve : surface;
    // Read before UpdateData(TRUE), which overwrites the member with what was typed.
    const double old = value.GetValue();
    if (!UpdateData(TRUE)) return;
    // With a least accuracy of L, typing L/2 over 5L brings 5L back. Should the earlier value
    // itself be below L, L is taken instead, so the result is never under the limit.
    if (value.GetValue() < CCurveAccuracyDlg::kLeastAccuracy)
      value = old < CCurveAccuracyDlg::kLeastAccuracy ? CCurveAccuracyDlg::kLeastAccuracy : old;
    // Writes the members back to the fields, so a refused entry is replaced on screen by the value
    // really kept.
    UpdateData(FALSE);
  }

  bool m_enabled;
  FieldLeaveWatch m_watch;
};

// ---- vertical text

const qv::ui::ControlSpec kVerticalControls[] = {
    {CVerticalTextDlg::IDC_X, Ctl::Edit, "X", "Position"},
    {CVerticalTextDlg::IDC_Y, Ctl::Edit, "Y", "Position"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kVerticalTemplate{601, "Vertical text", kVerticalControls};

class VerticalTextWindow : public KxDialog {
 public:
  // In x(x) and y(y) the outer name is the member and the inner one the parameter, so the members
  // do start from the caller's position.
  VerticalTextWindow(double x, double y, CWnd* parent) : KxDialog(kVerticalTemplate, parent), x(x), y(y) {}
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Length(pDX, CVerticalTextDlg::IDC_X, x);
    DDX_Length(pDX, CVerticalTextDlg::IDC_Y, y);
  }
  CLengthValue x, y;
};

}  // namespace

int CCurveAccuracyDlg::DoModal() {
  AccuracyWindow window(*this, m_pParent);
  const int result = window.DoModal();
  // Any result other than IDOK skips the copy, and the four members keep what they held before the
  // window opened.
  if (result == IDOK) {
    m_curveAccuracy = window.curve.GetValue();
    m_surfaceAccuracy = window.surface.GetValue();
    m_bezier = window.bezier;
    m_side = window.side;
  }
  return result;
}

CVerticalTextDlg::CVerticalTextDlg(CWnd* parent) : m_parent(parent) {}
CVerticalTextDlg::~CVerticalTextDlg() = default;
int CVerticalTextDlg::DoModal() {
  VerticalTextWindow window(m_x, m_y, m_parent);
  const int result = window.DoModal();
  // The window edits lengths, and GetValue turns them back into the plain numbers kept in m_x and
  // m_y. After Cancel the old position stands.
  if (result == IDOK) {
    m_x = window.x.GetValue();
    m_y = window.y.GetValue();
  }
  return result;
}
