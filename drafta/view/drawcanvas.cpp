#include "view/drawcanvas.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cam/viewdirection.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/draftaapp.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "ui/dc.h"
#include "view/draftaview.h"
#include "view/drawcanvasdraw.h"
#include "win/profile.h"

// ---- the drawing surface: the canvas's client area

class CDrawCanvas::Surface : public QWidget {
 public:
  Surface(CDrawCanvas* canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas) {
    setObjectName(QStringLiteral("m_dessin"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The rebuild a paint asked for, from the event loop: a timer, so that no read of the waiting
    // input (which keeps timers back) starts it in the middle of other work.
    m_rebuild.setSingleShot(true);
    m_rebuild.setInterval(0);
    connect(&m_rebuild, &QTimer::timeout, this, [this] {
      if (m_canvas->m_bNeedsReplay) m_canvas->OnPaint();
      update();
    });
  }
  // The surface goes with the canvas's window, the scroll bar with it.
  ~Surface() override { m_canvas->m_window = nullptr, m_canvas->m_surface = nullptr, m_canvas->m_vbar = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A rebuild reads the user's waiting input, which runs the event loop: never inside a paint.
    // Qt refuses a paint inside a paint, and a command, question or resize delivered there would
    // act in the middle of the redraw. The paint shows the picture as it is; the rebuild follows
    // and paints again. Playing the recorded picture again reads nothing and is done at once.
    if (m_canvas->m_bNeedsReplay && m_canvas->m_bDirty) {
      if (!m_rebuild.isActive()) m_rebuild.start();
    } else {
      m_canvas->OnPaint();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas->GetPicture());
  }
  void resizeEvent(QResizeEvent*) override { m_canvas->OnSize(width(), height()); }
  void mouseMoveEvent(QMouseEvent* e) override { m_canvas->OnMouseMove(Flags(e), Point(e)); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) m_canvas->OnLButtonDown(Flags(e), Point(e));
    else if (e->button() == Qt::RightButton) m_canvas->OnRButtonDown(Flags(e), Point(e));
    else if (e->button() == Qt::MiddleButton) m_canvas->OnMButtonDown(Point(e));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) m_canvas->OnLButtonUp(Flags(e), Point(e));
    else if (e->button() == Qt::RightButton) m_canvas->OnRButtonUp(Flags(e), Point(e));
    else if (e->button() == Qt::MiddleButton) m_canvas->OnMButtonUp(Point(e));
  }
  void wheelEvent(QWheelEvent* e) override {
    const QPoint p = e->position().toPoint();
    if (m_canvas->OnMouseWheel(e->angleDelta().y(), POINT{p.x(), p.y()})) e->accept();
    else e->ignore();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) m_canvas->OnLButtonDblClk(Flags(e), Point(e));
    else if (e->button() == Qt::RightButton) m_canvas->OnRButtonDblClk(Flags(e), Point(e));
  }
  void keyPressEvent(QKeyEvent* e) override {
    const UINT repeat = 1;
    const UINT flags = e->isAutoRepeat() ? 0x4000u : 0u;  // previous key state, as the key message has it
    if (const UINT vk = VirtualKey(e)) m_canvas->OnKeyDown(vk, repeat, flags);
    const QString text = e->text();
    // Backspace, tab and return are characters too, as the text tool types them.
    const ushort c = text.isEmpty() ? 0 : text.at(0).unicode();
    if ((c >= 32 && c != 127) || c == 8 || c == 9 || c == 13) m_canvas->OnChar(c, repeat, flags);
  }
  void enterEvent(QEnterEvent*) override { m_canvas->OnSetCursor(); }
  // F2 to F4 are the canvas's own keys (the tools see them first: F2 the cursor position, F3 the
  // snap mode, F4 the preview): the menus show them, but their accelerators must not take them
  // from the focused canvas.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_F2 || k == Qt::Key_F3 || k == Qt::Key_F4) {
        e->accept();
        return true;
      }
    }
    return QWidget::event(e);
  }
  bool focusNextPrevChild(bool) override { return false; }  // Tab reaches the tools

 private:
  QTimer m_rebuild;
  static POINT Point(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    return POINT{p.x(), p.y()};
  }
  static UINT Flags(QMouseEvent* e) {
    UINT f = 0;
    const Qt::MouseButtons b = e->buttons();
    if (b & Qt::LeftButton) f |= MK_LBUTTON;
    if (b & Qt::RightButton) f |= MK_RBUTTON;
    if (b & Qt::MiddleButton) f |= MK_MBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) f |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
  }
  static UINT VirtualKey(QKeyEvent* e) {
    const int k = e->key();
    // The keypad's plus and minus keys have codes of their own (point mode adds and removes
    // curve points with them).
    if (e->modifiers() & Qt::KeypadModifier) {
      if (k == Qt::Key_Plus) return 0x6B;
      if (k == Qt::Key_Minus) return 0x6D;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 0x70 + (k - Qt::Key_F1);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    switch (k) {
      case Qt::Key_Escape: return VK_ESCAPE;
      case Qt::Key_Return:
      case Qt::Key_Enter: return VK_RETURN;
      case Qt::Key_Backspace: return 0x08;
      case Qt::Key_Tab: return 0x09;
      case Qt::Key_Space: return 0x20;
      case Qt::Key_PageUp: return 0x21;
      case Qt::Key_PageDown: return 0x22;
      case Qt::Key_End: return 0x23;
      case Qt::Key_Home: return 0x24;
      case Qt::Key_Left: return 0x25;
      case Qt::Key_Up: return 0x26;
      case Qt::Key_Right: return 0x27;
      case Qt::Key_Down: return 0x28;
      case Qt::Key_Insert: return 0x2D;
      case Qt::Key_Delete: return 0x2E;
      case Qt::Key_Shift: return 0x10;
      case Qt::Key_Control: return 0x11;
      default: return 0;
    }
  }

  CDrawCanvas* m_canvas;
};

namespace {
bool KeyDown(Qt::KeyboardModifier m) { return (QGuiApplication::queryKeyboardModifiers() & m) != 0; }
}  // namespace

// ---- set-up

CDrawCanvas::CDrawCanvas(CDraftaView* view) : m_pView(view) {}

CDrawCanvas::~CDrawCanvas() {
  // A band still held (the view closed in the middle of a gesture) goes with the canvas; its
  // picture goes with the window.
  delete m_pRubberBand;
  m_pRubberBand = nullptr;
  // The window belongs to its parent; the canvas only forgets it.
  m_context.DetachDC();
}

QWidget* CDrawCanvas::Create(QWidget* parent) {
  if (m_window) return m_window;
  m_window = new QWidget(parent);
  m_window->setObjectName(QStringLiteral("m_dessinFrame"));
  auto* layout = new QHBoxLayout(m_window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_surface = new Surface(this, m_window);
  m_vbar = new QScrollBar(Qt::Vertical, m_window);
  m_vbar->setRange(CDraftaView::kScrollMin, CDraftaView::kScrollMax);
  m_vbar->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(m_surface, 1);
  layout->addWidget(m_vbar);
  m_window->setFocusProxy(m_surface);
  // Scroll-bar actions become the scroll codes of the canvas.
  QObject::connect(m_vbar, &QAbstractSlider::actionTriggered, m_vbar, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: OnVScroll(SB_LINEUP, 0, m_vbar); break;
      case QAbstractSlider::SliderSingleStepAdd: OnVScroll(SB_LINEDOWN, 0, m_vbar); break;
      case QAbstractSlider::SliderPageStepSub: OnVScroll(SB_PAGEUP, 0, m_vbar); break;
      case QAbstractSlider::SliderPageStepAdd: OnVScroll(SB_PAGEDOWN, 0, m_vbar); break;
      case QAbstractSlider::SliderMove: OnVScroll(SB_THUMBTRACK, UINT(m_vbar->sliderPosition()), m_vbar); break;
      default: break;
    }
  });
  QObject::connect(m_vbar, &QAbstractSlider::sliderReleased, m_vbar,
                   [this] { OnVScroll(SB_THUMBPOSITION, UINT(m_vbar->sliderPosition()), m_vbar); });
  // The bar's own step is undone: its position is set by the canvas from the world window.
  m_vbar->setSingleStep(0);
  m_vbar->setPageStep(0);
  return m_window;
}

QWidget* CDrawCanvas::GetWindow() { return m_window; }
QWidget* CDrawCanvas::GetSurface() const { return m_surface; }
QScrollBar* CDrawCanvas::GetVScrollBar() const { return m_vbar; }

void CDrawCanvas::GetClientRect(RECT& rect) const {
  rect = RECT{0, 0, 0, 0};
  if (m_surface) rect = RECT{0, 0, m_surface->width(), m_surface->height()};
  else if (m_image) rect = RECT{0, 0, m_image->width(), m_image->height()};
}

void CDrawCanvas::GetWindowRect(RECT& rect) const {
  rect = RECT{0, 0, 0, 0};
  if (m_window) {
    const QPoint g = m_window->mapToGlobal(QPoint(0, 0));
    rect = RECT{g.x(), g.y(), g.x() + m_window->width(), g.y() + m_window->height()};
  } else if (m_image) {
    rect = RECT{0, 0, m_image->width(), m_image->height()};
  }
}

QImage CDrawCanvas::GetPicture() {
  if (!m_dc) return QImage();
  return m_dc->Composed();
}

const QImage& CDrawCanvas::GetImage() const {
  static const QImage none;
  return m_image ? *m_image : none;
}

void CDrawCanvas::Init(CDraftaView* view) {
  m_pView = view;
  m_pDoc = view ? dynamic_cast<CDraftaDoc*>(view->GetDocument()) : nullptr;
  m_pRoot = m_pDoc ? m_pDoc->GetTravail() : nullptr;
  ApplyViewColors();
  double aspect = 1.0;
  if (QGuiApplication::instance())
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const double dx = screen->logicalDotsPerInchX(), dy = screen->logicalDotsPerInchY();
      if (dx > 0 && dy > 0 && std::isfinite(dx / dy)) aspect = dx / dy;
    }
  m_context.SetAspectRatio(aspect);
}

void CDrawCanvas::ApplyViewColors() {
  if (!m_pView) return;
  const CPrefDraftaView& pref = m_pView->GetPreferences();
  m_context.SetBackgroundColor(COLORREF(pref.CouleurFond));
  m_context.SetHighlightColor(COLORREF(pref.CouleurSel));
  m_context.SetPickTolerance(pref.DistanceProximite);
}

void CDrawCanvas::GetZoomRect(double& xmin, double& ymin, double& xmax, double& ymax) const {
  xmin = m_zoom[0];
  ymin = m_zoom[1];
  xmax = m_zoom[2];
  ymax = m_zoom[3];
}

void CDrawCanvas::GetPreviousZoomRect(double& xmin, double& ymin, double& xmax, double& ymax) const {
  xmin = m_previousZoom[0];
  ymin = m_previousZoom[1];
  xmax = m_previousZoom[2];
  ymax = m_previousZoom[3];
}

void CDrawCanvas::SetDisplayMode(int mode) {
  m_context.SetReplayMode(mode);
  m_bDirty = 1;
  Invalidate();
}

// ---- painting

void CDrawCanvas::Invalidate() {
  m_bNeedsReplay = 1;
  if (m_surface) m_surface->update();
}

void CDrawCanvas::ShowPicture() {
  if (m_surface) m_surface->update();
}

void CDrawCanvas::UpdateWindow() {
  if (m_bNeedsReplay) OnPaint();
  if (m_surface) m_surface->repaint();
}

bool CDrawCanvas::InputPending() const {
  CDraftaApp* app = GetDraftaApp();
  return app && app->IsInputPending();
}

bool CDrawCanvas::Rebuild() {
  CanvasDrawWorkPlate(*this, m_pRoot);
  return !InputPending();
}

void CDrawCanvas::ReplayPicture() {
  RECT box{0, 0, m_image->width(), m_image->height()};
  m_dc->GetClipBox(&box);
  m_dc->FillSolidRect(box.left - 1, box.top - 1, box.right + 1, box.bottom + 1, m_context.GetBackgroundColor());
  m_context.Replay();
}

void CDrawCanvas::OnPaint() {
  if (!m_image || m_nPainting) return;
  if (!m_bNeedsReplay) return;
  ++m_nPainting;
  m_bNeedsReplay = 0;
  // A full paint draws the picture and then every mark once: the exclusive-or layer starts
  // empty (the rubber band is drawn again at the end).
  m_dc->ClearOverlay();
  if (!m_pRoot) {
    m_dc->FillSolidRect(0, 0, m_image->width(), m_image->height(), m_context.GetBackgroundColor());
  } else {
    m_context.AttachDC(m_dc.get());
    // Drawn at once: no waiting for input first. The rebuild of the document stops early when
    // the user's input arrives (the application's latch), and the canvas then stays dirty.
    if (CDraftaApp* app = GetDraftaApp()) app->ClearInputPending();
    // Only a rebuild asks for the user's input (and stops for it); playing the picture again is
    // quick and reads none, so that a paint in the middle of a drag keeps none of its events back.
    bool stopped = false;
    if (m_bDirty) {
      if (Rebuild()) {
        m_bDirty = 0;
        m_nHLines = m_nVLines = 0;
      } else {
        stopped = true;
      }
    } else {
      ReplayPicture();
    }
    m_context.DetachDC();
    if (stopped) {
      // Paint again once the waiting input has been handled.
      m_bDirty = 1;
      m_bNeedsReplay = 1;
      if (m_surface) QTimer::singleShot(0, m_surface, [s = m_surface] { s->update(); });
    } else {
      BeginClientDraw(true);
      MarkAll();
      EndClientDraw(true);
    }
  }
  if (m_pRubberBand) m_pRubberBand->Draw(*this);
  --m_nPainting;
}

void CDrawCanvas::OnSize(int cx, int cy) {
  if (cx < 1 || cy < 1) return;
  // Only the height changes when a bar above or below the view shows or goes (the text bar): the
  // drawing stays where it is on the screen, at its scale, and the view shows more or less of it
  // at the bottom. Refitting the zoom rectangle made it jump up or down at each change.
  if (m_image && m_image->width() == cx && m_image->height() != cy) {
    double x1, y1, x2, y2;
    m_context.GetWorldWindow(x1, y1, x2, y2);
    const double top = std::max(y1, y2), height = std::fabs(y2 - y1) * cy / m_image->height();
    if (std::isfinite(height) && height > 0) {
      m_zoom[0] = std::min(x1, x2);
      m_zoom[2] = std::max(x1, x2);
      m_zoom[1] = top - height;
      m_zoom[3] = top;
    }
  }
  if (!m_image || m_image->width() != cx || m_image->height() != cy) {
    m_context.DetachDC();
    m_dc.reset();
    m_image = std::make_unique<QImage>(cx, cy, QImage::Format_RGB32);
    const COLORREF bg = m_context.GetBackgroundColor();
    m_image->fill(QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
    m_dc = std::make_unique<CDC>(m_image.get());
  }
  m_context.SetViewport(POINT{0, 0}, POINT{cx, cy});
  m_context.SetWorldWindow(m_zoom[0], m_zoom[1], m_zoom[2], m_zoom[3], 1);
  if (m_pRoot) {
    UpdateScrollBars();
    UpdateRulers();
    m_bDirty = 1;
  }
  Invalidate();
}

void CDrawCanvas::BeginClientDraw(bool xorMode) {
  if (!m_dc) return;
  if (xorMode) m_context.AttachXorDC(m_dc.get());
  else m_context.AttachDC(m_dc.get());
}

void CDrawCanvas::EndClientDraw(bool xorMode) {
  if (!m_dc) return;
  if (xorMode) m_context.DetachXorDC();
  else m_context.DetachDC();
  ShowPicture();
}

// ---- zoom

void CDrawCanvas::ZoomTo(double x1, double y1, double x2, double y2) {
  if (!(std::max(x1, x2) - std::min(x1, x2) > 1e-14) || !(std::max(y1, y2) - std::min(y1, y2) > 1e-14)) return;
  std::copy(m_zoom, m_zoom + 4, m_previousZoom);
  m_zoom[0] = std::min(x1, x2);
  m_zoom[1] = std::min(y1, y2);
  m_zoom[2] = std::max(x1, x2);
  m_zoom[3] = std::max(y1, y2);
  m_context.SetWorldWindow(m_zoom[0], m_zoom[1], m_zoom[2], m_zoom[3], 1);
  UpdateScrollBars();
  UpdateRulers();
  m_bDirty = 1;
  Invalidate();
}

void CDrawCanvas::ZoomToDeviceRect(int x1, int y1, int x2, int y2) {
  double vx1, vy1, vx2, vy2;
  m_context.DeviceToView(POINT{x1, y1}, vx1, vy1);
  m_context.DeviceToView(POINT{x2, y2}, vx2, vy2);
  ZoomTo(vx1, vy1, vx2, vy2);
}

void CDrawCanvas::ZoomToWidened(const CCube3D& box, bool checkSize) {
  double x0, y0, x1, y1;
  m_context.GetProjectedBox(box, x0, y0, x1, y1);
  const double w = x1 - x0, h = y1 - y0;
  if (!std::isfinite(w) || !std::isfinite(h)) return;
  if (checkSize && !(std::abs(w) > 1e-6 && std::abs(w) < 1e100 && std::abs(h) > 1e-6 && std::abs(h) < 1e100)) return;
  ZoomTo(x0 - w * 0.05, y0 - h * 0.05, x1 + w * 0.05, y1 + h * 0.05);
}

void CDrawCanvas::ZoomAll() {
  if (!m_pRoot) return;
  CCube3D box;
  m_pRoot->GetBox(box);
  // An empty drawing has no extent to show.
  if (box.GetMin().x > box.GetMax().x || box.GetMin().y > box.GetMax().y) return;
  ZoomToWidened(box, false);
}

void CDrawCanvas::ZoomMaterial() {
  if (!m_pRoot || !m_pRoot->GetSupport()) return;
  CCube3D box;
  m_pRoot->GetSupport()->GetBox(box);
  if (box.GetMin().x > box.GetMax().x || box.GetMin().y > box.GetMax().y) return;
  ZoomToWidened(box, false);
}

void CDrawCanvas::ZoomToBox(const CCube3D& box) { ZoomToWidened(box, true); }

void CDrawCanvas::ZoomPrevious() {
  const double r[4] = {m_previousZoom[0], m_previousZoom[1], m_previousZoom[2], m_previousZoom[3]};
  ZoomTo(r[0], r[1], r[2], r[3]);
}

// ---- wheel and middle button

namespace {
// One notch of the wheel scales the window by this factor; the window's width stays between a
// tenth of a micrometre and a hundred kilometres, where the coordinates keep their precision.
constexpr double kWheelStep = 1.25;
constexpr double kNarrowestWindow = 1e-7, kWidestWindow = 1e5;
}  // namespace

bool CDrawCanvas::OnMouseWheel(int delta, const POINT& point) {
  if (delta == 0) return false;
  double x1, y1, x2, y2;
  m_context.GetWorldWindow(x1, y1, x2, y2);
  const double factor = std::pow(kWheelStep, -delta / 120.0);
  const double width = std::abs(x2 - x1) * factor;
  if (!std::isfinite(width) || width < kNarrowestWindow || width > kWidestWindow) return false;
  double vx, vy;
  m_context.DeviceToView(point, vx, vy);
  if (!std::isfinite(vx) || !std::isfinite(vy)) return false;
  // The point under the cursor keeps its place: every side moves towards it, or away, alike.
  ZoomTo(vx + (x1 - vx) * factor, vy + (y1 - vy) * factor, vx + (x2 - vx) * factor, vy + (y2 - vy) * factor);
  return true;
}

void CDrawCanvas::OnMButtonDown(const POINT& point) {
  if (m_bZoomDragging) return;  // the zoom frame on the screen belongs to the window being dragged
  m_bPanning = 1;
  m_panLast = point;
  std::copy(m_zoom, m_zoom + 4, m_panStartZoom);
  if (m_surface) m_surface->setCursor(Qt::ClosedHandCursor);
}

void CDrawCanvas::OnMButtonUp(const POINT& point) {
  if (!m_bPanning) return;
  PanTo(point);
  m_bPanning = 0;
  if (m_surface) m_surface->unsetCursor();
  OnSetCursor();
}

void CDrawCanvas::PanTo(const POINT& point) {
  if (point.x == m_panLast.x && point.y == m_panLast.y) return;
  // The view point under the cursor before the move goes under the cursor after it.
  double ax, ay, bx, by, x1, y1, x2, y2;
  m_context.DeviceToView(m_panLast, ax, ay);
  m_context.DeviceToView(point, bx, by);
  m_context.GetWorldWindow(x1, y1, x2, y2);
  m_panLast = point;
  const double dx = ax - bx, dy = ay - by;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  ZoomTo(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
  // "Last zoom" goes back to where the drag began, not to its previous mouse step.
  std::copy(m_panStartZoom, m_panStartZoom + 4, m_previousZoom);
}

void CDrawCanvas::BeginZoomWindow() {
  m_bZoomWindow = 1;
  OnSetCursor();
}

void CDrawCanvas::DrawZoomFrame(int x, int y) {
  if (!m_dc) return;
  CPen pen(PS_SOLID, 0, RGB(255, 255, 255));
  CPen* old = m_dc->SelectObject(&pen);
  const int rop = m_dc->SetROP2(R2_XORPEN);
  const int bk = m_dc->SetBkMode(TRANSPARENT);
  const POINT corners[5] = {{m_zoomAnchor.x, m_zoomAnchor.y}, {x, m_zoomAnchor.y}, {x, y}, {m_zoomAnchor.x, y},
                            {m_zoomAnchor.x, m_zoomAnchor.y}};
  m_dc->Polyline(corners, 5);
  m_dc->SetBkMode(bk);
  m_dc->SetROP2(rop);
  if (old) m_dc->SelectObject(old);
  else m_dc->SelectStockObject(NULL_PEN);
  m_dc->Flush();
  ShowPicture();
}

void CDrawCanvas::EndZoomWindow(const POINT& point) {
  DrawZoomFrame(point.x, point.y);
  m_bZoomWindow = 0;
  m_bZoomDragging = 0;
  ZoomToDeviceRect(m_zoomAnchor.x, m_zoomAnchor.y, point.x, point.y);
  OnSetCursor();
}

void CDrawCanvas::CancelZoomWindow() {
  if (m_bZoomDragging) DrawZoomFrame(m_zoomCorner.x, m_zoomCorner.y);
  m_bZoomWindow = 0;
  m_bZoomDragging = 0;
  OnSetCursor();
}

// ---- view direction and looks

void CDrawCanvas::SetViewDirection(int mode, double a1, double a2, double a3) {
  SaveViewDirectionOfMode(mode, a1, a2, a3);
  if (m_pRoot && m_pRoot->GetSupport()) {
    double x, y, z, w, h, t;
    m_pRoot->GetSupport()->GetDimensions(&x, &y, &z, &w, &h, &t);
    m_context.SetCurrentPoint(x, y, m_pRoot->GetSurfaceZ());
  }
  m_context.SetViewDirection(mode, a1, a2, a3);
  m_bDirty = 1;
  Invalidate();
}

void CDrawCanvas::SetLook(int look) {
  COLORREF background;
  switch (look) {
    case 2:
    case 4: {
      background = RGB(255, 255, 255);
      if (m_pView) {
        CPrefDraftaView& pref = m_pView->GetPreferences();
        pref.CoulOuvert = int(std::atol(qv::GetProfileString("PREFERENCEVIEW", "CoulOuvert", "00000000").c_str()));
        pref.CoulDextro = int(std::atol(qv::GetProfileString("PREFERENCEVIEW", "CoulDextro", "16711680").c_str()));
        pref.CoulLevo = int(std::atol(qv::GetProfileString("PREFERENCEVIEW", "CoulLevo", "32768").c_str()));
      }
      break;
    }
    case 5:
      background = RGB(0, 160, 160);
      break;
    case 7:
      background = RGB(64, 0, 192);
      if (m_pView) {
        CPrefDraftaView& pref = m_pView->GetPreferences();
        pref.CoulOuvert = pref.CoulDextro = pref.CoulLevo = int(RGB(255, 255, 0));
      }
      break;
    default:
      return;
  }
  m_context.SetBackgroundColor(background);
  double a1 = 0, a2 = 0, a3 = 0;
  const int mode = LoadViewDirectionOfMode(0, a1, a2, a3);
  if (mode >= 0) {
    SetViewDirection(mode, a1, a2, a3);
    ZoomAll();
  }
  m_bDirty = 1;
  Invalidate();
}

// ---- cursor and messages

void CDrawCanvas::SetCursorRecord(const POINT& point) { m_context.SetCursorFromDevice(point); }

void CDrawCanvas::MoveCursorTo(const CVect3D& world) {
  m_context.SetCurrentPoint(world);
  const POINT p = m_context.GetCursor().device;
  if (m_surface && m_surface->isVisible()) {
    QCursor::setPos(m_surface->mapToGlobal(QPoint(p.x, p.y)));
    // The moves already waiting describe where the pointer was: they go.
    QCoreApplication::removePostedEvents(m_surface, QEvent::MouseMove);
  }
  DispatchToolEvent(3, 0);
}

void CDrawCanvas::OnMouseMove(UINT flags, const POINT& point) {
  if (m_bPanning) {
    PanTo(point);
    return;
  }
  if (m_bZoomWindow) {
    if (m_bZoomDragging) {
      DrawZoomFrame(m_zoomCorner.x, m_zoomCorner.y);
      m_zoomCorner = point;
      DrawZoomFrame(point.x, point.y);
    }
    return;
  }
  if (m_bCaptured) {
    RECT client;
    GetClientRect(client);
    int hmin = 0, hmax = 0, vmin = 0, vmax = 0;
    bool scrolled = false;
    if (m_pView) {
      m_pView->GetScrollRangeOf(0, hmin, hmax);
      const int hpos = m_pView->GetScrollPosOf(0);
      if (hpos > hmin && point.x < client.left - 32) {
        OnHScroll(SB_LINELEFT, 0, nullptr);
        scrolled = true;
      } else if (hpos < hmax && hpos != -1 && point.x > client.right + 32) {
        OnHScroll(SB_LINERIGHT, 0, nullptr);
        scrolled = true;
      }
    }
    if (m_vbar) {
      vmin = m_vbar->minimum();
      vmax = m_vbar->maximum();
      const int vpos = m_vbar->value();
      if (vpos > vmin && point.y < client.top - 32) {
        OnVScroll(SB_LINEUP, 0, m_vbar);
        scrolled = true;
      } else if (vpos < vmax && point.y > client.bottom + 32) {
        OnVScroll(SB_LINEDOWN, 0, m_vbar);
        scrolled = true;
      }
    }
    if (scrolled) {
      UpdateWindow();
      MoveCursorTo(m_context.GetCursor().world);
    }
  }
  SetCursorRecord(point);
  DispatchToolEvent(3, int(flags));
}

void CDrawCanvas::OnLButtonDown(UINT flags, const POINT& point) {
  if (m_bInputLock) return;
  // The surface keeps the mouse while the button is down (the toolkit's implicit grab).
  m_bCaptured = 1;
  if (m_surface) m_surface->setFocus();
  if (m_bZoomWindow) {
    m_zoomAnchor = m_zoomCorner = point;
    DrawZoomFrame(point.x, point.y);
    m_bZoomDragging = 1;
    return;
  }
  SetCursorRecord(point);
  DispatchToolEvent(1, int(flags));
}

void CDrawCanvas::OnLButtonUp(UINT flags, const POINT& point) {
  if (m_bInputLock) {
    m_bInputLock = 0;
    return;
  }
  m_bCaptured = 0;
  if (m_bZoomWindow) {
    if (m_bZoomDragging) EndZoomWindow(point);
    return;
  }
  SetCursorRecord(point);
  DispatchToolEvent(2, int(flags));
}

void CDrawCanvas::OnLButtonDblClk(UINT flags, const POINT& point) {
  SetCursorRecord(point);
  DispatchToolEvent(4, int(flags));
}

void CDrawCanvas::OnRButtonDown(UINT, const POINT&) {}

void CDrawCanvas::OnRButtonUp(UINT flags, const POINT& point) {
  if (m_bInputLock) {
    m_bInputLock = 0;
    return;
  }
  double px, py;
  m_context.DeviceToView(point, px, py);
  double x1, y1, x2, y2;
  m_context.GetWorldWindow(x1, y1, x2, y2);
  const double w = x2 - x1, h = y2 - y1;
  if (flags & (MK_SHIFT | MK_CONTROL)) ZoomTo(px - w, py - h, px + w, py + h);
  else ZoomTo(px - w / 4, py - h / 4, px + w / 4, py + h / 4);
}

void CDrawCanvas::OnRButtonDblClk(UINT, const POINT&) {
  ZoomAll();
  m_bInputLock = 1;
}

void CDrawCanvas::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  m_nLastKey = key;
  m_nLastRepeat = repeat;
  DispatchToolEvent(6, int(flags));
  if (key == VK_F2) {
    int bits = 0;
    if (KeyDown(Qt::ShiftModifier)) bits |= 4;
    if (KeyDown(Qt::ControlModifier)) bits |= 8;
    DispatchToolEvent(13, bits);
  }
  if (key == VK_ESCAPE && m_bZoomWindow) {
    CancelZoomWindow();
    return;
  }
  if (m_pView) m_pView->OnCanvasKey(key);
}

void CDrawCanvas::OnChar(UINT key, UINT repeat, UINT flags) {
  m_nLastKey = key;
  m_nLastRepeat = repeat;
  DispatchToolEvent(5, int(flags));
}

void CDrawCanvas::OnSetCursor() {
  if (!m_surface) return;
  const QCursor* cursor = nullptr;
  if (m_bZoomWindow) {
    cursor = static_cast<const QCursor*>(LoadResourceCursor(kZoomCursor));
  } else if (m_pDoc && m_pDoc->GetCursor()) {
    cursor = static_cast<const QCursor*>(m_pDoc->GetCursor());
  }
  if (!cursor) return;
  if (m_surface->cursor().shape() != cursor->shape()) m_surface->setCursor(*cursor);
}

// ---- the canvas of a view

CDrawCanvas* GetViewCanvas(CView* view) {
  auto* drawing = dynamic_cast<CDraftaView*>(view);
  return drawing ? &drawing->GetCanvas() : nullptr;
}
