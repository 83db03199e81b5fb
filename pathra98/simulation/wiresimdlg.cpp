// The wire simulation window and its entry PathraSimule.
#include "simulation/wiresimdlg.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QRubberBand>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "bdotool.h"
#include "kxvfile.h"
#include "records/pcrfileholder.h"
#include "records/pcrkinds.h"
#include "sheet/progressdlg.h"
#include "shell/optionsfields.h"
#include "shell/snappalettebase.h"
#include "simulation/ncsimentry.h"
#include "simulation/wiresimrules.h"
#include "ui/buttonicons.h"
#include "ui/dialogfit.h"
#include "win/profile.h"

namespace {

using Ctl = qv::ui::Ctl;
// The template's Custom rows and RegisterWireClasses share these two names; a row whose name was
// never registered would have no factory to build its control.
constexpr const char* kWireSliderClass = "Pathra98WireSlider";
constexpr const char* kWireAreaClass = "Pathra98WireArea";
constexpr const char* kWirePlacementSection = "SIMUVOLUMIQUEPOS";
constexpr const char* kWireTheoSection = "PARAM_SIMU_FIL";
// Radians in one degree. The window keeps its angles in degrees and the view choice takes radians,
// so 90 becomes 90 * kWireDegree = 1.5708, and a division brings it back.
constexpr double kWireDegree = 3.14159265358979323846 / 180;
// Records in a piece of drawing (the footprints of one move count on their own).
constexpr long kWireInputPoll = 64;

// One factory serves both sliders and tells them apart by control id alone. Range, page step and
// signals are set later, in OnInitDialog.
QWidget* MakeWireSlider(QWidget* parent, const qv::ui::ControlSpec& spec) {
  auto* slider = new QSlider(spec.id == CWireSimulationDlg::IDC_DEPTH_SLIDER ? Qt::Vertical : Qt::Horizontal, parent);
  slider->setTickPosition(QSlider::TicksBelow);
  return slider;
}

// The drawing area's place in the template; the preview control takes it over.
QWidget* MakeWireArea(QWidget* parent, const qv::ui::ControlSpec&) {
  // OnInitDialog adds the preview widget to this holder's layout, so the layout has to exist from
  // the start; zero margins let the preview fill the whole place.
  auto* holder = new QWidget(parent);
  holder->setLayout(new QVBoxLayout);
  holder->layout()->setContentsMargins(0, 0, 0, 0);
  holder->setMinimumSize(480, 300);
  holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return holder;
}

// Runs for each window constructed, so a class that an earlier window registered is left as it is.
void RegisterWireClasses() {
  if (!qv::ui::IsControlClassRegistered(kWireSliderClass)) qv::ui::RegisterControlClass(kWireSliderClass, MakeWireSlider);
  if (!qv::ui::IsControlClassRegistered(kWireAreaClass)) qv::ui::RegisterControlClass(kWireAreaClass, MakeWireArea);
}

using W = CWireSimulationDlg;
const qv::ui::ControlSpec kWireControls[] = {
    {W::IDC_AREA, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kWireAreaClass},
    {W::IDC_VIEW_PICTURE, Ctl::Static, "", "View"},
    {W::IDC_VIEW, Ctl::Button, "View ...", "View", nullptr, 0, nullptr, "Choose the direction of the view"},
    {W::IDC_DEPTH_SLIDER, Ctl::Custom, nullptr, "Depth", nullptr, qv::ui::kNoLabel, kWireSliderClass,
     "Height of the surface: the top at the top, the bottom at the bottom"},
    {W::IDC_DEPTH, Ctl::Edit, "Depth", "Depth"},
    {W::IDC_BOTTOM, Ctl::Check, "Bottom", "Depth", nullptr, 0, nullptr, "Show the outline of the tool's tip"},
    {W::IDC_ACCURACY_SLIDER, Ctl::Custom, nullptr, "Accuracy", nullptr, qv::ui::kNoLabel, kWireSliderClass,
     "Distance between two footprints: coarse to fine"},
    {W::IDC_ACCURACY, Ctl::Edit, "Accuracy", "Accuracy"},
    {W::IDC_THEO, Ctl::Check, "Theoretical", nullptr, nullptr, 0, nullptr, "Draw the drawing's contours in red"},
    {W::IDC_EXIT, Ctl::Button, "Exit", nullptr, nullptr, 0, nullptr, "Close the simulation"},
};
const qv::ui::DialogTemplate kWireTemplate{W::kTemplateId, "Simulation", kWireControls};

// Null when the control does not exist or is not a slider; callers test for it.
QSlider* WireSlider(const CWireSimulationDlg& dlg, int id) { return qobject_cast<QSlider*>(dlg.GetDlgItemWidget(id)); }

// Moves the handle without running its handlers. Unblocked, valueChanged would reach OnDepthSlider
// or OnAccuracySlider, which would replace a typed value with the one belonging to the slider
// position.
void SetWireSlider(QSlider* slider, int position) {
  if (!slider) return;
  const QSignalBlocker block(slider);
  slider->setValue(position);
}

}  // namespace

// Input to the window: Enter applies the Depth or the Accuracy field it is typed in, and is
// otherwise swallowed; Escape ends a drawing when one runs, else it closes
// the window as Cancel does; the area's mouse goes to the window (zoom rectangle, right button).
// Only what is sent to the window or its children is looked at, so that a dialog opened over it
// keeps its own keys.
class CWireSimulationDlg::Input : public QObject {
 public:
  explicit Input(CWireSimulationDlg* owner) : m_owner(owner) {}
  // Raised by the Escape key or by OnCancel while a drawing runs, and read by DrawPiece, DrawFile
  // and DrawAll. DrawAll lowers it before it starts, DrawFile when it has ended a single toolpath
  // file.
  bool escape = false;

 protected:
  // Installed on the application, so it sees the events of all its objects; the test on window
  // ancestry comes first for that reason. Returning true keeps the event from its target, false
  // lets it go on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    QDialog* window = m_owner->GetDialog();
    if (!widget || !window || (widget != window && !window->isAncestorOf(widget))) return false;
    QWidget* area = m_owner->m_area.GetWidget();
    const bool inArea = area && (widget == area || area->isAncestorOf(widget));
    switch (event->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          // Enter applies the field typed in, as leaving it does; it never closes the window.
          if (widget == m_owner->GetDlgItemWidget(IDC_DEPTH)) m_owner->OnDepthLeft();
          else if (widget == m_owner->GetDlgItemWidget(IDC_ACCURACY)) m_owner->OnAccuracyLeft();
          return true;
        }
        if (key != Qt::Key_Escape) return false;
        // During a drawing the key arrives from inside DrawPiece, with DrawAll and DrawFile still
        // on the stack. It therefore only raises the flag, and the drawing ends itself at its next
        // check.
        if (m_owner->m_drawing) escape = true;
        else m_owner->OnCancel();
        return true;
      }
      case QEvent::KeyRelease:
        return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (!inArea) return false;
        {
          auto* e = static_cast<QMouseEvent*>(event);
          // The event may belong to a child of the area, whose local coordinates differ, so the
          // point goes through screen coordinates to reach the area's own.
          m_owner->OnAreaPress(e->button(), area->mapFromGlobal(e->globalPosition().toPoint()),
                               event->type() == QEvent::MouseButtonDblClick);
        }
        return true;
      case QEvent::MouseMove:
        // Tested by m_dragging rather than inArea: a drag may leave the area and still has to be
        // followed, so the points passed on can be negative or beyond its size.
        if (!m_owner->m_dragging || !area) return false;
        m_owner->OnAreaMove(area->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()));
        return true;
      case QEvent::MouseButtonRelease:
        if (!m_owner->m_dragging || !area) return false;
        {
          auto* e = static_cast<QMouseEvent*>(event);
          m_owner->OnAreaRelease(e->button(), area->mapFromGlobal(e->globalPosition().toPoint()));
        }
        return true;
      default:
        return false;
    }
  }

 private:
  CWireSimulationDlg* m_owner;
};

// The comma expression registers the control classes before the base class receives the template
// that names them. The base is constructed ahead of every member, so the constructor's body would
// be too late.
CWireSimulationDlg::CWireSimulationDlg(CWnd* parent) : KxDialog((RegisterWireClasses(), kWireTemplate), parent) {}

// The filter reaches this window through m_owner, so it comes off the application before the
// members it uses are destroyed. qApp is null once the application object is gone.
CWireSimulationDlg::~CWireSimulationDlg() {
  if (m_input && qApp) qApp->removeEventFilter(m_input.get());
}

// Towards the controls the fields are filled before the exchange, and back from them the members
// are set after it: a step of 0.05 mm is exchanged as 0.00005 m. UpdateData(TRUE) thus overwrites
// m_depth, m_step, m_bottom and m_theo, so a handler with a new value must assign it after that
// call.
void CWireSimulationDlg::DoDataExchange(CDataExchange* pDX) {
  // The length fields hold metres; depth and step are millimetres.
  if (!pDX->m_bSaveAndValidate) {
    m_depthField = m_depth / 1000;
    m_stepField = m_step / 1000;
  }
  DDX_Length(pDX, IDC_DEPTH, m_depthField);
  DDX_Length(pDX, IDC_ACCURACY, m_stepField);
  DDX_Check(pDX, IDC_BOTTOM, m_bottom);
  DDX_Check(pDX, IDC_THEO, m_theo);
  if (pDX->m_bSaveAndValidate) {
    m_depth = m_depthField * 1000;
    m_step = m_stepField * 1000;
  }
}

// Fills two boxes from the toolpath files: the heights of m_boxMin and m_boxMax bound the depth
// slider, while m_zoomMin and m_zoomMax are what the view is fitted to. Both must be set before
// OnInitDialog fits the area and sets the first depth.
void CWireSimulationDlg::ComputeBox() {
  double lo[3], hi[3], zlo[3], zhi[3];
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool any = WireSimBoxes(m_files, lo, hi, zlo, zhi);
  QApplication::restoreOverrideCursor();
  if (!any) {
    // Nothing readable: an empty view of a unit square rather than of a box of 1e31.
    m_boxMin = m_zoomMin = CVect3D(0, 0, 0);
    m_boxMax = m_zoomMax = CVect3D(1, 1, 0);
    return;
  }
  m_boxMin = CVect3D(lo[0], lo[1], lo[2]);
  m_boxMax = CVect3D(hi[0], hi[1], hi[2]);
  m_zoomMin = CVect3D(zlo[0], zlo[1], zlo[2]);
  m_zoomMax = CVect3D(zhi[0], zhi[1], zhi[2]);
}

// Builds the window in dependent order: boxes, area, view, sliders, then the stored placement and
// step. The fields are filled once depth and step are both known, and the field watch and the
// input filter come last, when everything their handlers touch exists.
BOOL CWireSimulationDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  QDialog* window = GetDialog();
  if (window) {
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->setSizeGripEnabled(true);
  }
  ComputeBox();
  if (QWidget* holder = GetDlgItemWidget(IDC_AREA)) {
    QWidget* widget = m_area.Create(holder);
    holder->layout()->addWidget(widget);
  }
  // The piece hook captures this drawing's dc by reference, so it is set only for the length of
  // DrawAll and removed before the dc can go away.
  m_area.SetOwnerDraw([this](CPcrViewButton& area, CDC& dc) {
    area.SetMarkPiece([this, &dc] { return DrawPiece(dc); });
    DrawAll(area, dc);
    area.SetMarkPiece(nullptr);
  });
  // The tool bar: zoom part, previous zoom, zoom all, redraw.
  if (window) {
    auto* bar = new QToolBar(window);
    const struct {
      UINT id;
      const char* text;
      const char* icon;
    } buttons[] = {{ID_ZOOM_PART, "Zoom part of the path", "zoom-select"},
                   {ID_ZOOM_PREVIOUS, "Back to previous zoom", "zoom-previous"},
                   {ID_ZOOM_ALL, "Zoom all the composition", "zoom-fit-best"},
                   {ID_REDRAW, "Redraw", "view-refresh"}};
    qv::ui::SetUpIconTheme();
    for (const auto& b : buttons) {
      QAction* action = bar->addAction(QIcon::fromTheme(b.icon), QString::fromUtf8(b.text));
      action->setToolTip(QString::fromUtf8(b.text));
      action->setData(static_cast<int>(b.id));
      const UINT id = b.id;
      // Tool bar actions take the same path as the buttons: OnCommand with the id and a click
      // code.
      QObject::connect(action, &QAction::triggered, bar, [this, id] { OnCommand(id, BN_CLICKED); });
    }
    if (auto* layout = window->layout()) layout->setMenuBar(bar);
  }
  qv::ui::SetUpIconTheme();
  if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_VIEW)))
    b->setIcon(QIcon::fromTheme("view-preview"));
  if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_EXIT)))
    b->setIcon(QIcon::fromTheme("application-exit"));
  ApplyView();
  m_area.SetBox(m_zoomMin, m_zoomMax);
  if (QSlider* s = WireSlider(*this, IDC_ACCURACY_SLIDER)) {
    s->setRange(0, 4);
    s->setTickInterval(1);
    // A page step of 5 exceeds the span 0 to 4, so a page move from any position ends at one end
    // of the range. The depth slider's 101 over 0 to 100 works the same way.
    s->setPageStep(5);
    SetWireSlider(s, 2);
    // The end of a scroll: a release of the handle, or a key or a click on the groove.
    QObject::connect(s, &QSlider::sliderReleased, s, [this, s] { OnAccuracySlider(s->value()); });
    // While the handle is held, valueChanged comes for the positions passed on the way. Leaving
    // those out gives one redraw per drag, made by sliderReleased.
    QObject::connect(s, &QSlider::valueChanged, s, [this, s](int v) {
      if (!s->isSliderDown()) OnAccuracySlider(v);
    });
  }
  if (QSlider* s = WireSlider(*this, IDC_DEPTH_SLIDER)) {
    s->setRange(0, 100);
    s->setTickInterval(20);
    s->setPageStep(101);
    s->setInvertedAppearance(true);  // position 0, the top, at the top
    SetWireSlider(s, 0);
    QObject::connect(s, &QSlider::sliderReleased, s, [this, s] { OnDepthSlider(s->value()); });
    QObject::connect(s, &QSlider::valueChanged, s, [this, s](int v) {
      if (!s->isSliderDown()) OnDepthSlider(v);
    });
  }
  // The surface starts at the greatest height of the toolpaths, which matches slider position 0.
  m_depth = m_boxMax.z;
  m_area.SetSurfaceZ(m_depth);
  if (window) {
    WindowPlacementRecord placement;
    if (ParseWindowPlacement(qv::GetProfileString(kWirePlacementSection, "WindowPos", "").c_str(), placement)) {
      SetWindowPlacement(window, placement);
    } else {
      // The parent's client area, within a 1366 x 768 screen at least.
      QWidget* parent = window->parentWidget();
      const QSize size = parent ? parent->size() : QSize(900, 650);
      // Its frame on the screen too: the title bar in sight, above the client area.
      window->setGeometry(qv::ui::KeptOnScreen(
          QRect(QPoint(0, 0), size.boundedTo(QSize(1366, 728)).expandedTo(QSize(720, 540))), window));
    }
  }
  // The stored step is in millimetres, as m_step is. Text that does not parse falls back to 0.001,
  // and either value is clamped before use. The slider then leaves its provisional position 2 for
  // the one that fits the step.
  double kept = 0.001;
  if (!NcSimParseReal(qv::GetProfileString(kWirePlacementSection, "Precision", "0.001"), kept)) kept = 0.001;
  m_step = WireSimClampStep(kept);
  m_area.SetStep(m_step);
  SetWireSlider(WireSlider(*this, IDC_ACCURACY_SLIDER), WireSimPositionOfStep(m_step));
  // With no contour file there is nothing to show, so the option is cleared before UpdateData puts
  // it on screen, and its box is disabled.
  if (m_theoretical.IsEmpty()) m_theo = 0;
  UpdateData(FALSE);
  if (CWnd* theo = GetDlgItem(IDC_THEO)) theo->EnableWindow(!m_theoretical.IsEmpty());
  m_leave = std::make_unique<FieldLeaveWatch>([this](int id) {
    if (id == IDC_DEPTH) OnDepthLeft();
    if (id == IDC_ACCURACY) OnAccuracyLeft();
  });
  m_leave->Watch(this, IDC_DEPTH);
  m_leave->Watch(this, IDC_ACCURACY);
  m_input = std::make_unique<Input>(this);
  // Keys go first to the child that has the focus, so a filter on the dialog alone would not see
  // them in time.
  qApp->installEventFilter(m_input.get());
  m_initialised = true;
  return TRUE;
}

// -1 stands for a missing slider, which no real position can equal.
int CWireSimulationDlg::DepthPosition() const {
  QSlider* s = WireSlider(*this, IDC_DEPTH_SLIDER);
  return s ? s->value() : -1;
}

int CWireSimulationDlg::AccuracyPosition() const {
  QSlider* s = WireSlider(*this, IDC_ACCURACY_SLIDER);
  return s ? s->value() : -1;
}

// The clamp to the six views also keeps names[m_view] inside its array. SetViewAngles fits the box
// again, so a zoom does not survive this call.
void CWireSimulationDlg::ApplyView() {
  m_view = std::clamp(m_view, 0, 5);
  WireSimPresetView(m_view, m_angles);  // the free view keeps its angles
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_VIEW_PICTURE))) {
    static const char* const names[6] = {"Top", "Side", "Front", "Oblique 80/20", "Oblique 45/45", "Free"};
    label->setText(QString::fromUtf8(names[m_view]));
  }
  m_area.SetViewAngles(m_angles[0], m_angles[1], m_angles[2]);
}

// Draws nothing itself: the area is marked invalid and drawn from the event loop. If a drawing is
// already running, DrawPiece notices the mark, stops it, and DrawAll asks for a new one.
void CWireSimulationDlg::Redraw() { m_area.Invalidate(); }

// The first UpdateData saves what is typed in the other fields, which the second would otherwise
// overwrite with old values. The new depth is set between the two, because the first call also
// replaces m_depth.
void CWireSimulationDlg::OnDepthSlider(int position) {
  UpdateData(TRUE);
  m_depth = WireSimDepthOf(position, m_boxMin.z, m_boxMax.z);
  UpdateData(FALSE);
  m_area.SetSurfaceZ(m_depth);
  Redraw();
}

// The slider takes the position for the typed depth with its signals blocked, so m_depth keeps the
// exact value and is not rounded to a slider position.
void CWireSimulationDlg::OnDepthLeft() {
  UpdateData(TRUE);
  SetWireSlider(WireSlider(*this, IDC_DEPTH_SLIDER), WireSimPositionOfDepth(m_depth, m_boxMin.z, m_boxMax.z));
  UpdateData(FALSE);
  m_area.SetSurfaceZ(m_depth);  // as typed, even outside the toolpaths' heights
  Redraw();
}

void CWireSimulationDlg::OnAccuracySlider(int position) {
  const double step = WireSimStepOf(position);
  // Compared before UpdateData(TRUE), which replaces m_step with the field's content. A slider
  // move that gives the step already in use causes no redraw.
  const bool changed = step != m_step;
  UpdateData(TRUE);
  m_step = step;
  UpdateData(FALSE);
  m_area.SetStep(m_step);
  if (changed) Redraw();
}

// The typed step is clamped first, so the slider, the area and, through the last UpdateData, the
// field itself all show the value really used.
void CWireSimulationDlg::OnAccuracyLeft() {
  UpdateData(TRUE);
  m_step = WireSimClampStep(m_step);
  SetWireSlider(WireSlider(*this, IDC_ACCURACY_SLIDER), WireSimPositionOfStep(m_step));
  m_area.SetStep(m_step);
  Redraw();
  UpdateData(FALSE);
}

// Handled commands return TRUE. Other ids, and notifications of the buttons and check boxes that
// are not clicks, break out to the base class.
BOOL CWireSimulationDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_BOTTOM:
    case IDC_THEO:
      if (code != BN_CLICKED) break;
      UpdateData(TRUE);
      // The area keeps its own copy of the tip setting and has to be told; m_theo needs no such
      // step, since DrawAll reads it directly.
      m_area.SetShowTip(m_bottom != 0);
      Redraw();
      return TRUE;
    case IDC_VIEW: {
      if (code != BN_CLICKED) break;
      CViewChoiceDlg choice(this);
      choice.m_choice = m_view;
      choice.m_rotX = m_angles[0] * kWireDegree;
      choice.m_rotY = m_angles[1] * kWireDegree;
      choice.m_rotZ = m_angles[2] * kWireDegree;
      if (choice.DoModal() == IDOK) {
        m_view = std::clamp(choice.m_choice, 0, 5);
        m_angles[0] = choice.m_rotX / kWireDegree;
        m_angles[1] = choice.m_rotY / kWireDegree;
        m_angles[2] = choice.m_rotZ / kWireDegree;
      }
      ApplyView();
      Redraw();
      return TRUE;
    }
    case IDC_EXIT:
      if (code != BN_CLICKED) break;
      OnOK();
      return TRUE;
    case ID_ZOOM_PART:
      // Only arms the zoom. The next left press in the area starts the rectangle and its release
      // disarms the mode, so every zoom by rectangle needs the command again.
      m_zoomMode = true;
      if (QWidget* w = m_area.GetWidget()) w->setCursor(Qt::CrossCursor);
      return TRUE;
    case ID_ZOOM_PREVIOUS:
      m_area.ZoomPrevious();
      return TRUE;
    case ID_ZOOM_ALL:
      m_area.SetBox(m_zoomMin, m_zoomMax);
      Redraw();
      return TRUE;
    case ID_REDRAW:
      Redraw();
      return TRUE;
    default:
      break;
  }
  return KxDialog::OnCommand(id, code);
}

// Draws the contours first, as red lines, then each toolpath as footprints over them. Events are
// processed between pieces, so this can be entered again while it runs; m_drawing turns the inner
// call away. A false `go` from DrawFile ends the whole drawing.
void CWireSimulationDlg::DrawAll(CPcrViewButton& area, CDC& dc) {
  if (m_drawing) return;
  if (QWidget::mouseGrabber()) {
    area.Invalidate();  // the drawing waits for the capture to end
    return;
  }
  m_drawing = true;
  m_recordsDrawn = 0;
  m_pieces = 0;
  if (m_input) m_input->escape = false;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  RECT view{};
  area.GetViewRect(view);
  dc.FillSolidRect(view.left, view.top, view.right, view.bottom, RGB(0, 0, 0));
  // Input from before this drawing must not count as an interruption, or the first check would
  // stop it and ask for another one.
  GetPathra98App()->ResetInputPending();
  bool go = true;
  if (m_theo && !m_theoretical.IsEmpty()) {
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* previous = dc.SelectObject(&red);
    go = DrawFile(area, dc, m_theoretical, false);
    // The old pen goes back before `red` is destroyed at the end of the block, since a pen must
    // not be deleted while a device context has it selected.
    dc.SelectObject(previous);
  }
  for (int i = 0; go && i < m_files.GetSize(); ++i) {
    // There may be fewer tools than files; the files beyond the last tool are given a null tool.
    area.SetTool(i < m_tools.GetSize() ? m_tools[i].GetToolData() : nullptr);
    if (m_input && m_input->escape) break;  // Escape between two files ends the drawing
    if (GetPathra98App()->IsInputPending()) break;
    area.SetColourIndex(i);
    go = DrawFile(area, dc, m_files[i], true);
  }
  // Input or a new invalidation means the picture is incomplete or out of date, so it is started
  // over. If the Escape flag is still up, the picture stays as far as it got.
  const bool pending = GetPathra98App()->IsInputPending() || area.IsInvalid();
  m_drawing = false;
  QApplication::restoreOverrideCursor();
  // Input waiting: the whole picture is drawn again once it is handled.
  if (pending && !(m_input && m_input->escape)) area.Invalidate();
}

// Returns whether the next file should be drawn. That is true at the end of the file, for a file
// that cannot be opened and after Escape, and false when input, an invalidation or a closed window
// ended the drawing.
bool CWireSimulationDlg::DrawFile(CPcrViewButton& area, CDC& dc, const CString& path, bool marks) {
  pathra98::CPcrOutil reader(path);
  if (!reader.Open()) return true;  // drawn as nothing
  T_stKxvRecord r{};
  bool go = true;
  // Once the hook has stopped the footprints the area skips them until this reset; without it, the
  // file after one ended by Escape would show none.
  area.ResetPieces();
  // A damaged record ends the reading: what came before it is drawn.
  while (reader.ReadRecord(r)) {
    const double* v = r.v;
    switch (r.type) {
      case KXV_START:
        marks ? area.MarkMoveTo(&dc, v[0], v[1], v[2]) : area.MoveTo(&dc, v[0], v[1], v[2]);
        break;
      case KXV_LINE:
        marks ? area.MarkLineTo(&dc, v[0], v[1], v[2]) : area.LineTo(&dc, v[0], v[1], v[2]);
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW: {
        const int direction = r.type == KXV_ARC_CW ? -1 : 0;
        marks ? area.MarkArcTo(&dc, v[0], v[1], v[2], v[3], v[4], direction)
              : area.ArcTo(&dc, v[0], v[1], v[2], v[3], v[4], direction);
        break;
      }
      default:
        break;  // values, tags and the rest draw nothing
    }
    // A piece ends every few records, and within a move every few footprints (which may have
    // stopped the drawing already).
    ++m_recordsDrawn;
    // Records 1 to 63 go straight on and record 64 calls DrawPiece; the count runs on across
    // files. If the footprint hook has already said no, DrawPiece is not asked again and the
    // reason is looked up below.
    if (!area.PiecesStopped() && (m_recordsDrawn % kWireInputPoll != 0 || DrawPiece(dc))) continue;
    // In a toolpath file the flag is lowered and the next file follows. In the contours it stays
    // up, so DrawAll breaks before the first toolpath.
    if (m_input && m_input->escape) {
      if (marks) m_input->escape = false;  // Escape within a file ends that file only
      break;
    }
    go = false;
    break;
  }
  reader.Close();
  return go;
}

// Called by DrawFile between records and by the area between the footprints of a long move. The
// handlers run from here may change depth, step, view or zoom in the middle of a drawing; a false
// answer is what keeps the rest from being drawn with mixed settings.
bool CWireSimulationDlg::DrawPiece(CDC& dc) {
  ++m_pieces;
  if (m_pieceHook) m_pieceHook(m_pieces);
  // The painter lets the picture go while the widget shows it.
  dc.Flush();
  // update() only queues the repaint; the processEvents call that follows shows the part drawn so
  // far.
  if (QWidget* area = m_area.GetWidget()) area->update();
  QCoreApplication::processEvents();
  if (m_input && m_input->escape) {
    GetPathra98App()->ResetInputPending();  // Escape's own press is not input to redraw for
    return false;
  }
  // Looked up after the events, since one of them may have closed or hidden the window.
  QDialog* window = GetDialog();
  return window && window->isVisible() && !GetPathra98App()->IsInputPending() && !m_area.IsInvalid();
}

void CWireSimulationDlg::DrawRubber() {
  // The zoom rectangle lies over the area and goes with the drag, leaving the picture as it was.
  QWidget* area = m_area.GetWidget();
  if (!area) return;
  // Created at the first drag and then reused; the area is its parent and deletes it.
  if (!m_rubber) m_rubber = new QRubberBand(QRubberBand::Rectangle, area);
  // normalized() allows a drag in any direction. Visibility follows m_dragging, so callers set
  // that flag before they call.
  m_rubber->setGeometry(QRect(m_start, m_current).normalized());
  m_rubber->setVisible(m_dragging);
}

void CWireSimulationDlg::OnAreaPress(Qt::MouseButton button, QPoint p, bool doubleClick) {
  if (button == Qt::LeftButton && m_zoomMode) {
    if (QWidget* w = m_area.GetWidget()) {
      // The grab keeps moves and the release coming when the pointer leaves the area. While it
      // lasts, DrawAll puts off any drawing.
      w->grabMouse();
      w->setFocus();
    }
    m_start = m_current = p;
    m_dragging = true;
    DrawRubber();
    return;
  }
  if (button != Qt::RightButton) return;
  // Qt sends an ordinary press before the double click, so ZoomAt has already run once; fitting
  // the box replaces that zoom.
  if (doubleClick) {
    m_area.SetBox(m_zoomMin, m_zoomMax);
    Redraw();
    return;
  }
  QWidget* w = m_area.GetWidget();
  if (w && p.x() >= 0 && p.y() >= 0 && p.x() <= w->width() && p.y() <= w->height()) m_area.ZoomAt(p.x(), p.y());
}

void CWireSimulationDlg::OnAreaMove(QPoint p) {
  if (!m_dragging) return;
  m_current = p;
  DrawRubber();
}

// Other buttons released during the drag change nothing. The grab ends before ZoomRect asks for a
// new picture, because nothing is painted while the mouse is captured.
void CWireSimulationDlg::OnAreaRelease(Qt::MouseButton button, QPoint p) {
  if (button != Qt::LeftButton || !m_dragging) return;
  if (QWidget* w = m_area.GetWidget()) {
    w->releaseMouse();
    w->unsetCursor();
  }
  m_current = p;
  m_dragging = false;
  m_zoomMode = false;
  DrawRubber();
  // The corners are put in order whatever the drag's direction: from (300, 200) to (100, 250) the
  // call gets 100, 200, 300, 250.
  m_area.ZoomRect(std::min(m_start.x(), m_current.x()), std::min(m_start.y(), m_current.y()),
                  std::max(m_start.x(), m_current.x()), std::max(m_start.y(), m_current.y()));
}

// Called from OnOK only, so a window left by Cancel keeps the placement and step stored before.
// The step is written in millimetres, as OnInitDialog reads it.
void CWireSimulationDlg::SavePlacement() {
  if (QDialog* window = GetDialog())
    qv::WriteProfileString(kWirePlacementSection, "WindowPos", FormatWindowPlacement(GetWindowPlacement(window)).c_str());
  qv::WriteProfileString(kWirePlacementSection, "Precision", NcSimRealText(m_step).c_str());
}

void CWireSimulationDlg::OnOK() {
  UpdateData(TRUE);
  SavePlacement();
  EndDialog(IDOK);
}

// While a drawing runs, this only asks it to end, as its functions are still on the stack and use
// this window. Otherwise the fields are read even on Cancel, because PathraSimule stores m_theo
// afterwards.
void CWireSimulationDlg::OnCancel() {
  if (m_drawing) {
    if (m_input) m_input->escape = true;
    return;
  }
  UpdateData(TRUE);
  EndDialog(IDCANCEL);
}

// ---- the entry

__attribute__((visibility("default"))) bool PathraSimule(CStringArray& files, CStringArray&, CString& theoretical,
                                                         CPcrToolArray& tools, CWnd* parent) {
  // Declared before the window and so destroyed after it: the module state lasts for the window's
  // whole life.
  PathraModuleState state;
  CWireSimulationDlg window(parent);
  window.m_files.Copy(files);
  window.m_tools.Copy(tools);
  // The stored option is only a wish: without a contour file it is set to 0. The value the window
  // ends with is written back however it was closed.
  window.m_theo = qv::GetProfileInt(kWireTheoSection, "Theo", 0) ? 1 : 0;
  if (theoretical.IsEmpty()) window.m_theo = 0;
  window.m_theoretical = theoretical;
  window.DoModal();
  qv::WriteProfileInt(kWireTheoSection, "Theo", window.m_theo);
  return true;
}
