// The canvas, zooms, scroll bars and cursors of the "Long plate definition" window.
#include "bandeditdlg_base.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "tracebutton.h"
#include "ui/controls.h"

using qv::ui::Ctl;

namespace {

// Canvas mouse events pass through an event filter to the On... methods, which use them for the
// rubber-band zoom while it is armed and otherwise hand left clicks and moves to the form's
// Edit... overrides. Zooming and scrolling alter only the canvas's view and then call Repaint.
// Paint fills the background, lets the form draw through PaintFigures, and finally sets the scroll
// bars from the view, so they follow it however it was changed. The form must fill m_jobBox before
// InitCanvas, since the first view is fitted to it.
constexpr int kScrollRange = 16000;
constexpr const char kCanvasClass[] = "CutraPlateCanvas";

// Mouse tracking makes Qt send moves with no button held; without it EditMouseMove would run only
// during a drag.
QWidget* MakeCanvas(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* canvas = new CTraceButton(parent);
  canvas->setMinimumSize(480, 360);
  canvas->setMouseTracking(true);
  return canvas;
}

const qv::ui::ControlSpec kPlateControls[] = {
    {kIdcPlateZoom, Ctl::Button, "Zoom"},
    {kIdcPlateZoomAll, Ctl::Button, "Zoom All"},
    {kIdcPlateZoomPrev, Ctl::Button, "Zoom Prev"},
    {kIdcPlateCanvas, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kCanvasClass},
    {kIdcPlateVScroll, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kCanvasScrollBarClass},
    {kIdcPlateHScroll, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kCanvasScrollBarClass},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kPlateTemplate{297, "Long plate definition", kPlateControls};

// The user pointer must be the CLongPlateDlgBase given to SetDrawCallback; the cast has no check.
void PaintCallback(CTraceButton*, void* user) { static_cast<CLongPlateDlgBase*>(user)->Paint(); }

Qt::CursorShape ShapeOf(int id) {
  switch (id) {
    case kCursorZoom: return Qt::CrossCursor;
    case kCursorClip: return Qt::PointingHandCursor;
    case kCursorRedraw: return Qt::UpArrowCursor;
    case kCursorMove: return Qt::SizeVerCursor;
    case kCursorLabel: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
  }
}

// The canvas's mouse messages, in its own pixels.
class PlateHooks : public QObject {
 public:
  explicit PlateHooks(CLongPlateDlgBase* dlg) : m_dlg(dlg) {}
  // Returning true keeps the four handled mouse events from the canvas's own handlers; all other
  // events return false and go on as usual. Qt sends a press before a double click, so the Down
  // method has already run when the DblClk method is called.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: break;
      default: return false;
    }
    // The cast is valid only because the switch above lets nothing but mouse events through.
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint p = me->position().toPoint();
    const bool left = me->button() == Qt::LeftButton, right = me->button() == Qt::RightButton;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (left) m_dlg->OnLeftDown(p.x(), p.y());
        else if (right) m_dlg->OnRightDown(p.x(), p.y(), me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        break;
      case QEvent::MouseButtonRelease:
        if (left) m_dlg->OnLeftUp(p.x(), p.y());
        break;
      case QEvent::MouseButtonDblClick:
        if (left) m_dlg->OnLeftDblClk(p.x(), p.y());
        else if (right) m_dlg->OnRightDblClk(p.x(), p.y());
        break;
      // Only moves are left here. Their button() is NoButton, so the left and right flags say
      // nothing about a button held during the move.
      default: m_dlg->OnMouseMove(p.x(), p.y()); break;
    }
    return true;
  }

 private:
  CLongPlateDlgBase* m_dlg;
};

}  // namespace

CLongPlateDlgBase::CLongPlateDlgBase(CWnd* parent) : KxDialog(kPlateTemplate, parent) {
  RegisterCanvasScrollBar();
  // The static local runs the registration once per process, however many dialogs are constructed.
  static const bool registered = [] {
    qv::ui::RegisterControlClass(kCanvasClass, MakeCanvas);
    return true;
  }();
  (void)registered;
}

CLongPlateDlgBase::~CLongPlateDlgBase() = default;

// Gives null when the control is missing or is not a QScrollBar, so callers have to test the
// result.
QScrollBar* CLongPlateDlgBase::GetScrollBar(bool horizontal) const {
  return qobject_cast<QScrollBar*>(GetDlgItemWidget(horizontal ? kIdcPlateHScroll : kIdcPlateVScroll));
}

// Can be called again: replacing m_hooks destroys the former hook object, and Qt then drops its
// event filter and the scroll bar connections made with it as context.
BOOL CLongPlateDlgBase::InitCanvas() {
  m_zoomArmed = m_zoomDrag = false;
  m_canvas = dynamic_cast<CTraceButton*>(GetDlgItemWidget(kIdcPlateCanvas));
  auto hooks = std::make_unique<PlateHooks>(this);
  if (m_canvas) {
    m_canvas->SetDrawCallback(PaintCallback, this);
    m_canvas->installEventFilter(hooks.get());
  }
  for (bool horizontal : {true, false}) {
    QScrollBar* bar = GetScrollBar(horizontal);
    if (!bar) continue;
    bar->setRange(-kScrollRange, kScrollRange);
    // Only line and page steps scroll at once. A thumb drag arrives as another action and is
    // ignored here, so the view stays put until sliderReleased. The hook object is the context,
    // which ends the connection when it is destroyed.
    QObject::connect(bar, &QScrollBar::actionTriggered, hooks.get(), [this, bar, horizontal](int action) {
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: OnScroll(horizontal, PlateScroll::LineLess, 0); break;
        case QAbstractSlider::SliderSingleStepAdd: OnScroll(horizontal, PlateScroll::LineMore, 0); break;
        case QAbstractSlider::SliderPageStepSub: OnScroll(horizontal, PlateScroll::PageLess, 0); break;
        case QAbstractSlider::SliderPageStepAdd: OnScroll(horizontal, PlateScroll::PageMore, 0); break;
        default: break;
      }
      (void)bar;
    });
    QObject::connect(bar, &QScrollBar::sliderReleased, hooks.get(), [this, bar, horizontal] {
      OnScroll(horizontal, PlateScroll::ThumbEnd, bar->sliderPosition());
    });
  }
  // Moving the pointer does not move the object, so the filter and the connections made above stay
  // valid while the dialog now owns it.
  m_hooks = std::move(hooks);
  SetCursorId(kCursorArrow);
  OnZoomAll();
  return KxDialog::OnInitDialog();
}

// The id is kept even without a canvas, so CursorId() reports the last one requested.
void CLongPlateDlgBase::SetCursorId(int id) {
  m_cursor = id;
  if (m_canvas) m_canvas->setCursor(ShapeOf(id));
}

void CLongPlateDlgBase::PixelToWorld(int x, int y, double& wx, double& wy) const {
  CVect3D w;
  if (m_canvas) m_canvas->DeviceToWorld(x, y, CVect3D(0, 0, 0), w);
  wx = w.x;
  wy = w.y;
}

void CLongPlateDlgBase::WorldToPixel(double wx, double wy, int& x, int& y) const {
  // Without a canvas the result is pixel (0, 0).
  x = y = 0;
  if (m_canvas) m_canvas->WorldToDevice(CVect3D(wx, wy, 0), x, y);
}

void CLongPlateDlgBase::Repaint() {
  if (!m_canvas) return;
  m_canvas->DrawItem();
  m_canvas->update();
}

// May return null, in which case nothing is to be drawn; after a non-null result EndOverlay must
// follow.
CDC* CLongPlateDlgBase::BeginOverlay() { return m_canvas ? m_canvas->GetDrawDC() : nullptr; }

void CLongPlateDlgBase::EndOverlay() {
  if (m_canvas) m_canvas->ReleaseDrawDC();
}

void CLongPlateDlgBase::OnZoomAll() {
  if (!m_canvas) return;
  m_canvas->SetViewAngles(0, 0, 0);
  // A margin of a tenth of the job's size on each side: a job from 0 to 1000 is shown from -100 to
  // 1100.
  const double mx = 0.1 * (m_jobBox[2] - m_jobBox[0]), my = 0.1 * (m_jobBox[3] - m_jobBox[1]);
  m_canvas->SetBox(CVect3D(m_jobBox[0] - mx, m_jobBox[1] - my, 0), CVect3D(m_jobBox[2] + mx, m_jobBox[3] + my, 0));
  Repaint();
}

BOOL CLongPlateDlgBase::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kIdcPlateZoom:
      // This only arms the zoom; the drag starts with the next left press. Until that drag ends,
      // left clicks and moves do not reach the form's editor.
      m_zoomArmed = true;
      m_zoomDrag = false;
      SetCursorId(kCursorZoom);
      return TRUE;
    case kIdcPlateZoomAll:
      OnZoomAll();
      return TRUE;
    case kIdcPlateZoomPrev:
      if (m_canvas) m_canvas->ZoomPrevious();
      Repaint();
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}

void CLongPlateDlgBase::Paint() {
  CDC* dc = m_canvas ? m_canvas->GetDrawDC() : nullptr;
  if (!dc) return;
  // Set after the early return, so every override cursor pushed here is also popped at the end.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  RECT r;
  m_canvas->GetDeviceRect(r);
  dc->FillSolidRect(r.left, r.top, r.right, r.bottom, RGB(128, 128, 128));
  PaintFigures(dc);
  updateScrollBars();
  QGuiApplication::restoreOverrideCursor();
}

void CLongPlateDlgBase::DrawJobBox(CDC* dc) {
  int x0, y0, x1, y1;
  WorldToPixel(m_jobBox[0], m_jobBox[1], x0, y0);
  WorldToPixel(m_jobBox[2], m_jobBox[3], x1, y1);
  CBrush white(RGB(255, 255, 255));
  CPen black(PS_SOLID, 0, RGB(0, 0, 0));
  CBrush* oldBrush = dc->SelectObject(&white);
  CPen* oldPen = dc->SelectObject(&black);
  // World y may run against pixel y, hence the sorting of the corners. Rectangle leaves out its
  // right and bottom edge, so 1 is added to make the outline pass through the corner pixels.
  dc->Rectangle(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
  // The old objects go back before the local brush and pen are destroyed, as the device context
  // must not keep a deleted object selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CLongPlateDlgBase::DrawMachineBox(CDC* dc) {
  POINT p[5];
  const double c[4][2] = {{m_machineBox[0], m_machineBox[1]}, {m_machineBox[2], m_machineBox[1]},
                          {m_machineBox[2], m_machineBox[3]}, {m_machineBox[0], m_machineBox[3]}};
  for (int i = 0; i < 4; ++i) WorldToPixel(c[i][0], c[i][1], p[i].x, p[i].y);
  // Polyline does not close a figure by itself, so the first corner is repeated.
  p[4] = p[0];
  CPen pen(PS_SOLID, 3, RGB(192, 128, 0));
  CPen* old = dc->SelectObject(&pen);
  dc->Polyline(p, 5);
  dc->SelectObject(old);
}

void CLongPlateDlgBase::DrawToolpaths(CDC* dc) { DrawJobToolpaths(m_canvas, dc, m_source, m_pJob); }

// The reference of the scroll bars: the job box grown by 5 % on every side.
void CLongPlateDlgBase::updateScrollBars() {
  QScrollBar* h = GetScrollBar(true);
  QScrollBar* v = GetScrollBar(false);
  if (!h || !v || !m_canvas) return;
  const double w = m_jobBox[2] - m_jobBox[0], ht = m_jobBox[3] - m_jobBox[1];
  const double left = m_jobBox[0] - 0.05 * w, bottom = m_jobBox[1] - 0.05 * ht;
  double wl, wt, wr, wb;
  m_canvas->GetWindow(wl, wt, wr, wb);
  // Position of the view's centre within the reference, 0 at its left edge and 1 at its right. For
  // a job from 0 to 1000 the reference runs from -50 to 1050: a centre at 500 gives 0.5 and bar
  // value 0, a centre at 775 gives 0.75 and value 8000. A job without extent counts as centred,
  // which avoids dividing by zero.
  const double tx = w > 0 ? ((wl + wr) / 2 - left) / (1.1 * w) : 0.5;
  const double ty = ht > 0 ? ((wt + wb) / 2 - bottom) / (1.1 * ht) : 0.5;
  // Setting range and value from the view is no user request, so the bars stay silent meanwhile.
  const QSignalBlocker bh(h), bv(v);
  h->setRange(-kScrollRange, kScrollRange);
  v->setRange(-kScrollRange, kScrollRange);
  // The clamp comes before the conversion because a double beyond the range of int has no defined
  // result; setValue then limits the value to the bar's range.
  h->setValue(static_cast<int>(std::trunc(std::clamp((1 - tx) * -kScrollRange + tx * kScrollRange, -1e9, 1e9))));
  // The signs are swapped against the horizontal bar: world y grows upwards while the bar's values
  // grow downwards, so the top of the reference gives -16000.
  v->setValue(static_cast<int>(std::trunc(std::clamp((1 - ty) * kScrollRange + ty * -kScrollRange, -1e9, 1e9))));
}

void CLongPlateDlgBase::OnScroll(bool horizontal, PlateScroll request, int position) {
  if (!m_canvas) return;
  double l, t, r, b;
  m_canvas->GetWindow(l, t, r, b);
  const double w = r - l, h = t - b;
  const double jw = m_jobBox[2] - m_jobBox[0], jh = m_jobBox[3] - m_jobBox[1];
  const double refLeft = m_jobBox[0] - 0.05 * jw, refRight = m_jobBox[2] + 0.05 * jw;
  const double refBottom = m_jobBox[1] - 0.05 * jh, refTop = m_jobBox[3] + 0.05 * jh;
  double shift = 0;
  switch (request) {
    // A line step is a tenth of the visible extent, a page step the whole of it, so both shrink as
    // the user zooms in.
    case PlateScroll::LineLess: shift = -(horizontal ? w : h) / 10; break;
    case PlateScroll::LineMore: shift = (horizontal ? w : h) / 10; break;
    case PlateScroll::PageLess: shift = -(horizontal ? w : h); break;
    case PlateScroll::PageMore: shift = horizontal ? w : h; break;
    case PlateScroll::ThumbEnd: {
      // The inverse of updateScrollBars: position 16000 gives 0 and -16000 gives 1. With a job
      // from 0 to 1000, horizontal position 8000 gives 0.25 and the centre 0.25 * -50 + 0.75 *
      // 1050 = 775. Both places must use the same 5 % margin, or the thumb would jump after its
      // release.
      const double tt = double(position - kScrollRange) / double(-2 * kScrollRange);
      if (horizontal) {
        const double c = tt * refLeft + (1 - tt) * refRight;
        shift = c - (l + r) / 2;
      } else {
        const double c = tt * refTop + (1 - tt) * refBottom;
        shift = c - (t + b) / 2;
      }
      break;
    }
  }
  // Both edges move by the same amount, which keeps the scale.
  if (horizontal) m_canvas->SetWindow(l + shift, t, r + shift, b);
  else m_canvas->SetWindow(l, t + shift, r, b + shift);
  Repaint();
}

// Drawn in exclusive-or mode, so a second call with the same corner erases the rectangle. The
// anchor must not change between the two calls.
void CLongPlateDlgBase::drawRubberBand(int x, int y) {
  CDC* dc = BeginOverlay();
  if (!dc) return;
  const int old = dc->SetROP2(R2_XORPEN);
  CPen white(PS_SOLID, 0, RGB(255, 255, 255));
  CPen* oldPen = dc->SelectObject(&white);
  dc->MoveTo(m_anchorX, m_anchorY);
  dc->LineTo(x, m_anchorY);
  dc->LineTo(x, y);
  dc->LineTo(m_anchorX, y);
  dc->LineTo(m_anchorX, m_anchorY);
  dc->SelectObject(oldPen);
  dc->SetROP2(old);
  EndOverlay();
}

void CLongPlateDlgBase::OnLeftDown(int x, int y) {
  if (m_zoomArmed) {
    // The grab keeps moves and the release coming when the pointer leaves the canvas; OnLeftUp
    // gives it back.
    if (m_canvas) m_canvas->grabMouse();
    m_anchorX = m_currentX = x;
    m_anchorY = m_currentY = y;
    m_zoomDrag = true;
    drawRubberBand(x, y);
    return;
  }
  EditLeftDown(x, y);
}

void CLongPlateDlgBase::OnMouseMove(int x, int y) {
  if (m_zoomArmed) {
    if (m_zoomDrag) {
      // The old rectangle is erased at its stored corner before that corner is overwritten; the
      // other order would leave it on the picture.
      drawRubberBand(m_currentX, m_currentY);
      m_currentX = x;
      m_currentY = y;
      drawRubberBand(x, y);
    }
    return;
  }
  EditMouseMove(x, y);
}

void CLongPlateDlgBase::OnLeftUp(int x, int y) {
  if (!m_zoomArmed || !m_zoomDrag) return;
  // Uses the corner last drawn, as the release point may differ from it.
  drawRubberBand(m_currentX, m_currentY);  // erased
  if (m_canvas) m_canvas->releaseMouse();
  // One press of the zoom button serves one drag; afterwards the mouse belongs to the form's
  // editor again.
  m_zoomArmed = m_zoomDrag = false;
  SetCursorId(EditActive() ? kCursorRedraw : kCursorArrow);
  if (m_canvas)
    m_canvas->ZoomRect(std::min(m_anchorX, x), std::min(m_anchorY, y), std::max(m_anchorX, x), std::max(m_anchorY, y));
  Repaint();
}

void CLongPlateDlgBase::OnLeftDblClk(int x, int y) {
  if (m_zoomArmed) return;
  EditLeftDblClk(x, y);
}

// Does not look at the zoom or edit state, so the user can change the view in the middle of an
// edit.
void CLongPlateDlgBase::OnRightDown(int x, int y, bool shiftOrCtrl) {
  if (!m_canvas) return;
  if (shiftOrCtrl) m_canvas->ZoomOutAt(x, y);
  else m_canvas->ZoomInAt(x, y);
  Repaint();
}

// The first press of the double click has already zoomed through OnRightDown; Zoom All replaces
// that view.
void CLongPlateDlgBase::OnRightDblClk(int, int) { OnZoomAll(); }
