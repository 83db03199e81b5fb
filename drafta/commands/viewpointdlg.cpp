// The "View point" dialog and the 3D view command that opens it.
#include "commands/viewpointdlg.h"

#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "kxdialog.h"
#include "shell/optionsfields.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "view/drawcanvas.h"

namespace {

using qv::ui::Ctl;

// The X, Y and Z controls take consecutive ids, so code reaches them as base plus axis 0 to 2:
// bars 156 to 158, edits 159 to 161. An id placed inside either run would break that.
enum : int {
  IDC_XY = 152,
  IDC_YZ = 153,
  IDC_XZ = 154,
  IDC_ISO = 155,
  IDC_BAR_X = 156,
  IDC_EDIT_X = 159,
};

constexpr const char* kAngleBarClass = "ViewAngleBar";
constexpr int kLimit = 180;

QWidget* MakeAngleBar(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setRange(-kLimit, kLimit);
  bar->setSingleStep(1);
  // Scrolled works out steps of 1 and 15 itself, so a change of step here has to be made there
  // too.
  bar->setPageStep(15);
  bar->setMinimumWidth(180);
  return bar;
}

// Registered with the program's templates, so that every opening (and the check of every
// template) finds it.
const bool g_barRegistered = [] {
  // The name is looked up first, so a class already registered under it is not registered twice.
  if (!qv::ui::IsControlClassRegistered(kAngleBarClass)) qv::ui::RegisterControlClass(kAngleBarClass, MakeAngleBar);
  return true;
}();

const qv::ui::ControlSpec kViewPointControls[] = {
    {IDC_EDIT_X, Ctl::Edit, "X angle:", "Angles"},
    {IDC_BAR_X, Ctl::Custom, nullptr, "Angles", nullptr, qv::ui::kNoLabel, kAngleBarClass},
    {IDC_EDIT_X + 1, Ctl::Edit, "Y angle:", "Angles"},
    {IDC_BAR_X + 1, Ctl::Custom, nullptr, "Angles", nullptr, qv::ui::kNoLabel, kAngleBarClass},
    {IDC_EDIT_X + 2, Ctl::Edit, "Z angle:", "Angles"},
    {IDC_BAR_X + 2, Ctl::Custom, nullptr, "Angles", nullptr, qv::ui::kNoLabel, kAngleBarClass},
    {IDC_XY, Ctl::Button, "2D &XY", "Directions", nullptr, 0, nullptr, "Look at the XY plane"},
    {IDC_YZ, Ctl::Button, "2D &YZ", "Directions", nullptr, 0, nullptr, "Look at the YZ plane"},
    {IDC_XZ, Ctl::Button, "2D X&Z", "Directions", nullptr, 0, nullptr, "Look at the XZ plane"},
    {IDC_ISO, Ctl::Button, "3D &Iso", "Directions", nullptr, 0, nullptr, "Isometric view"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kViewPointTemplate{105, "View point", kViewPointControls};

// Works on its own copy of the angles. Typed values arrive through Left, bar movements through
// Scrolled and the direction buttons through OnCommand; each of them turns the canvas, if there is
// one, and writes the angles back to fields and bars with UpdateData(FALSE).
class ViewPointWindow : public KxDialog {
 public:
  ViewPointWindow(const CViewPointDlg& from, CWnd* parent)
      : KxDialog(kViewPointTemplate, parent),
        angle{from.m_angleX, from.m_angleY, from.m_angleZ},
        m_canvas(from.m_canvas),
        m_watch([this](int id) { Left(id); }) {}

  BOOL OnInitDialog() override {
    (void)g_barRegistered;
    KxDialog::OnInitDialog();
    for (int axis = 0; axis < 3; ++axis) {
      m_watch.Watch(this, IDC_EDIT_X + axis);
      // The bar is also the context object of the connection, so the handler goes when the bar
      // does.
      if (QScrollBar* bar = Bar(axis))
        QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, axis](int action) { Scrolled(axis, action); });
    }
    return TRUE;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    for (int axis = 0; axis < 3; ++axis) {
      DDX_Text(pDX, IDC_EDIT_X + axis, angle[axis]);
      DDV_MinMaxDouble(pDX, angle[axis], -kLimit, kLimit);
    }
    // The bars are written here but not read: their input comes in through Scrolled, and on saving
    // only the edits count.
    if (!pDX->m_bSaveAndValidate) ShowBars();
  }

  BOOL OnCommand(UINT id, UINT code) override {
    if (code != BN_CLICKED || id < IDC_XY || id > IDC_ISO) return KxDialog::OnCommand(id, code);
    // Indexed by id - IDC_XY, so the order follows the ids and not the mode numbers: IDC_YZ is
    // 153, index 1, mode 3.
    const int modes[] = {1, 3, 2, 4};  // XY, YZ, XZ, isometric
    if (m_canvas) {
      m_canvas->SetViewDirection(modes[id - IDC_XY], 0, 0, 0);
      m_canvas->ZoomAll();
      // The canvas is asked for the angles of the chosen direction, so that the fields and bars
      // match it.
      m_canvas->GetViewAngles(angle[0], angle[1], angle[2]);
    }
    UpdateData(FALSE);
    return TRUE;
  }

  double angle[3];

 private:
  QScrollBar* Bar(int axis) const { return qobject_cast<QScrollBar*>(GetDlgItemWidget(IDC_BAR_X + axis)); }

  void ShowBars() {
    for (int axis = 0; axis < 3; ++axis)
      if (QScrollBar* bar = Bar(axis)) {
        // Keeps setValue from emitting valueChanged while the bar merely follows the angle.
        const QSignalBlocker quiet(bar);
        // The bar holds whole degrees within its range while the field keeps the exact angle: 44.6
        // puts the bar at 45, and 185 puts it at 180.
        bar->setValue(static_cast<int>(std::lround(std::clamp(angle[axis], -180.0, 180.0))));
      }
  }

  // Mode 0 goes with explicit angles, where the direction buttons pass a mode of 1 to 4 and zeros.
  void Turn() {
    if (!m_canvas) return;
    m_canvas->SetViewDirection(0, angle[0], angle[1], angle[2]);
    m_canvas->ZoomAll();
  }

  // The bar's new place is its angle; an angle pushed past the end is shown as it is, and the
  // next reading of the fields refuses it.
  void Scrolled(int axis, int action) {
    QScrollBar* bar = Bar(axis);
    if (!bar) return;
    // Qt emits actionTriggered before value() takes the new position, so this is still the place
    // before the action. A page step up from 170 gives 185.
    const int current = bar->value();
    int position = current;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: position = current - 1; break;
      case QAbstractSlider::SliderSingleStepAdd: position = current + 1; break;
      case QAbstractSlider::SliderPageStepSub: position = current - 15; break;
      case QAbstractSlider::SliderPageStepAdd: position = current + 15; break;
      case QAbstractSlider::SliderToMinimum: position = bar->minimum(); break;
      case QAbstractSlider::SliderToMaximum: position = bar->maximum(); break;
      case QAbstractSlider::SliderMove: position = bar->sliderPosition(); break;
      default: return;
    }
    angle[axis] = position;
    UpdateData(FALSE);
    Turn();
  }

  // Reads all three fields, whichever one was left; a refused reading leaves the canvas as it is.
  void Left(int id) {
    const double before[3] = {angle[0], angle[1], angle[2]};
    if (!UpdateData(TRUE)) return;
    (void)id;
    // Without this, merely tabbing through the fields would run ZoomAll and lose the user's zoom.
    if (before[0] == angle[0] && before[1] == angle[1] && before[2] == angle[2]) return;
    Turn();
    UpdateData(FALSE);
  }

  // Not owned, and may be null: the dialog then only edits the angles.
  CDrawCanvas* m_canvas;
  FieldLeaveWatch m_watch;
};

}  // namespace

CViewPointDlg::CViewPointDlg(CWnd* parent) : m_parent(parent) {}
CViewPointDlg::~CViewPointDlg() = default;

int CViewPointDlg::DoModal() {
  ViewPointWindow window(*this, m_parent);
  const int result = window.DoModal();
  // The window changed only its own copy, so after any other result the members keep the angles
  // they had before.
  if (result == IDOK) {
    m_angleX = window.angle[0];
    m_angleY = window.angle[1];
    m_angleZ = window.angle[2];
  }
  return result;
}

void ChooseViewPoint(CDrawCanvas& canvas) {
  const int mode = canvas.GetViewDirection();
  double a1 = 0, a2 = 0, a3 = 0;
  canvas.GetViewAngles(a1, a2, a3);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Taken before the dialog opens, because each turn inside it also runs ZoomAll.
  canvas.GetZoomRect(x0, y0, x1, y1);
  CViewPointDlg dlg;
  dlg.m_canvas = &canvas;
  dlg.m_angleX = a1;
  dlg.m_angleY = a2;
  dlg.m_angleZ = a3;
  if (dlg.DoModal() != IDOK) {
    canvas.SetViewDirection(mode, a1, a2, a3);
    // Comes after the direction is put back, the same order of turning and then zooming as in
    // Turn.
    canvas.ZoomTo(x0, y0, x1, y1);
  }
  canvas.Invalidate();
}
