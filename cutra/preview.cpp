// "Machining preview": the job's layers side by side, their toolpaths replayed record by record.
#include "preview.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "driverapi.h"
#include "machlist.h"
#include "shell/draftaapi.h"
#include "tracebutton.h"
#include "ui/controls.h"
#include "win/numbers.h"
#include "win/profile.h"

using qv::ui::Ctl;

namespace {

// Each bar runs from -16000 to 16000 with 0 in the middle. Draw and OnScroll convert between this
// range and a fraction of the job's extent, so both must use the same constant.
constexpr int kScrollRange = 16000;
constexpr const char kCanvasClass[] = "CutraTraceButton";

// Used by position in the layer when a toolpath has no tool colour. The last four entries repeat
// the first four, so toolpaths 0 and 4 look alike.
const COLORREF kFallbackColours[8] = {RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255),
                                      RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};

QWidget* MakeCanvas(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* canvas = new CTraceButton(parent);
  canvas->setMinimumSize(400, 300);
  canvas->setAttribute(Qt::WA_TransparentForMouseEvents);  // disabled: the dialog gets the mouse
  return canvas;
}

const qv::ui::ControlSpec kPreviewControls[] = {
    {kIdcPreviewZoom, Ctl::Button, "Zoom"},
    {kIdcPreviewZoomAll, Ctl::Button, "Zoom All"},
    {kIdcPreviewZoomPrev, Ctl::Button, "Zoom Prev"},
    {kIdcPreviewCanvas, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kCanvasClass},
    {kIdcPreviewVScroll, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kCanvasScrollBarClass},
    {kIdcPreviewHScroll, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kCanvasScrollBarClass},
    {IDOK, Ctl::Button, "Close"},
};
const qv::ui::DialogTemplate kPreviewTemplate{296, "Machining preview", kPreviewControls};

// The user pointer must be the dialog itself, as OnInitDialog passes it; the cast does not check
// this.
void DrawCallback(CTraceButton*, void* user) { static_cast<CMachiningPreviewDlg*>(user)->Draw(); }

// Mouse and scroll messages of the dialog, in canvas client coordinates.
class PreviewHooks : public QObject {
 public:
  explicit PreviewHooks(CMachiningPreviewDlg* dlg) : m_dlg(dlg) {}
  // Watches the dialog's window and always returns false, so Qt goes on handling each event as
  // usual after the dialog has seen it.
  bool eventFilter(QObject* object, QEvent* event) override {
    CTraceButton* canvas = m_dlg->GetCanvas();
    if (!canvas) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(object);
        if (!w) return false;
        // The point goes from the receiving widget to the window and from there to the canvas. A
        // point left of or above the canvas comes out negative; nothing here clips it.
        const QPoint p = canvas->mapFrom(w->window(), w->mapTo(w->window(), me->position().toPoint()));
        if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) m_dlg->OnLeftDown(p.x(), p.y());
        else if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::RightButton)
          m_dlg->OnRightDown(p.x(), p.y(), me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        else if (event->type() == QEvent::MouseMove) m_dlg->OnMouseMove(p.x(), p.y());
        else if (me->button() == Qt::LeftButton) m_dlg->OnLeftUp(p.x(), p.y());
        return false;
      }
      default:
        return false;
    }
  }

 private:
  CMachiningPreviewDlg* m_dlg;
};

// One toolpath replayed into the canvas with a one-pixel pen of the colour, waiting `pause`
// milliseconds after each record.
void ReplayToolpath(CTraceButton* canvas, CDC* dc, const PreviewSource& source, Pcr* pcr, double ox, double oy,
                    unsigned long colour, int pause) {
  // A toolpath that cannot be opened is skipped before the pen is selected, so there is nothing to
  // restore or close on this path.
  if (!source.OpenPcr || !source.GetNextData || !source.OpenPcr(pcr)) return;
  CPen pen(PS_SOLID, 0, static_cast<COLORREF>(colour));
  CPen* old = dc->SelectObject(&pen);
  if (source.RewindPcr) source.RewindPcr(pcr);
  CUTRADATAKXV record{};
  while (source.GetNextData(pcr, &record)) {
    // Only the low byte of the code chooses the drawing step; higher bits are ignored, and an
    // unknown kind draws nothing but still gets the pause below.
    switch (record.code & 0xFF) {
      case kCutraStart: canvas->MoveTo(dc, CVect3D(record.x + ox, record.y + oy, record.z), true); break;
      // The offset is added to x and y only, and for arcs to the centre as well, so the whole
      // figure shifts without changing shape. z passes through unchanged.
      case kCutraLine: canvas->LineTo(dc, CVect3D(record.x + ox, record.y + oy, record.z)); break;
      case kCutraArcCw:
      case kCutraArcCcw:
        canvas->ArcTo(dc, CVect3D(record.x + ox, record.y + oy, record.z), record.cx + ox, record.cy + oy,
                      (record.code & 0xFF) == kCutraArcCw ? 1 : 0);
        break;
      default: break;
    }
    // The sleep blocks the thread that draws: with a pause of 20, a toolpath of 500 records takes
    // at least 10 seconds, during which the window handles no events.
    if (pause > 0) QThread::msleep(static_cast<unsigned long>(pause));
  }
  // The previous pen goes back before the local one is destroyed at the end of the function, so
  // the DC is never left with a dead pen.
  dc->SelectObject(old);
  if (source.ClosePcr) source.ClosePcr(pcr);
}

// A tool number of zero or more gives the tool's colour. Otherwise the index picks a fallback:
// index 9 gives 9 % 8 = 1, green.
unsigned long ToolpathColour(const PreviewSource& source, Pcr* pcr, int index) {
  const int tool = source.GetToolColor ? source.GetToolColor(pcr) : -1;
  return tool >= 0 ? ColorToolGetRefColor(static_cast<short>(tool)) : kFallbackColours[index % 8];
}

// The device corners of the rectangle {x0, y0, x1, y1} moved by (ox, oy): (x0, y0), (x1, y0),
// (x1, y1), (x0, y1).
void RectangleCorners(const CTraceButton& canvas, const double (&r)[4], double ox, double oy, POINT* out) {
  // The order walks round the rectangle so that the points can be drawn as an outline. drawLayer
  // also relies on the first two being the lower edge, where it puts the layer's number.
  const double corners[4][2] = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
  for (int i = 0; i < 4; ++i) {
    int x, y;
    canvas.WorldToDevice(CVect3D(corners[i][0] + ox, corners[i][1] + oy, 0), x, y);
    out[i] = {x, y};
  }
}

}  // namespace

// Binds every entry to the driver functions. Code that uses a source still tests its pointers, so
// one filled in by hand may leave entries empty.
PreviewSource PreviewSource::Library() {
  PreviewSource s;
  s.GetNbLayer = CutraGetNbLayer;
  s.GetLayer = CutraGetLayer;
  s.GetNbPcr = CutraGetNbPcr;
  s.GetPcr = CutraGetPcr;
  s.GetToolColor = CutraGetToolColor;
  s.OpenPcr = CutraOpenPcr;
  s.RewindPcr = CutraRewindPcr;
  s.GetNextData = CutraGetNextData;
  s.ClosePcr = CutraClosePcr;
  return s;
}

// Draws all layers over one another at their own coordinates and without pauses, unlike the
// preview window, which spreads them over a grid. The fallback colours start again with each
// layer.
void DrawJobToolpaths(CTraceButton* canvas, CDC* dc, const PreviewSource& source, Job* job) {
  if (!canvas || !dc || !job || !source.GetNbLayer || !source.GetLayer || !source.GetNbPcr || !source.GetPcr) return;
  const int layers = std::max(0, source.GetNbLayer(job));
  for (int l = 0; l < layers; ++l) {
    Lay* layer = source.GetLayer(job, l);
    const int count = layer ? source.GetNbPcr(layer) : 0;
    for (int i = 0; i < count; ++i)
      if (Pcr* pcr = source.GetPcr(layer, i)) ReplayToolpath(canvas, dc, source, pcr, 0, 0, ToolpathColour(source, pcr, i), 0);
  }
}

CMachiningPreviewDlg::CMachiningPreviewDlg(CWnd* parent) : KxDialog(kPreviewTemplate, parent) {
  RegisterCanvasScrollBar();
  // The static local makes the registration run once, when the first preview is constructed; later
  // ones skip it.
  static const bool registered = [] {
    qv::ui::RegisterControlClass(kCanvasClass, MakeCanvas);
    return true;
  }();
  (void)registered;
}

CMachiningPreviewDlg::~CMachiningPreviewDlg() = default;

// Only stores the rectangle, without redrawing. The same plate is drawn for every layer, and the
// order left, bottom, right, top is what RectangleCorners and JobExtent expect.
void CMachiningPreviewDlg::SetPlate(double xmin, double ymin, double xmax, double ymax) {
  m_plate[0] = xmin;
  m_plate[1] = ymin;
  m_plate[2] = xmax;
  m_plate[3] = ymax;
}

void CMachiningPreviewDlg::SetToolpathBox(double xmin, double ymin, double xmax, double ymax) {
  m_paths[0] = xmin;
  m_paths[1] = ymin;
  m_paths[2] = xmax;
  m_paths[3] = ymax;
}

// Gives null when the control is absent or is not a scroll bar, so callers test the result.
QScrollBar* CMachiningPreviewDlg::GetScrollBar(bool horizontal) const {
  return qobject_cast<QScrollBar*>(GetDlgItemWidget(horizontal ? kIdcPreviewHScroll : kIdcPreviewVScroll));
}

BOOL CMachiningPreviewDlg::OnInitDialog() {
  m_zoomMode = false;
  m_drag = false;
  m_canvas = dynamic_cast<CTraceButton*>(GetDlgItemWidget(kIdcPreviewCanvas));
  if (m_canvas) m_canvas->SetDrawCallback(DrawCallback, this);
  // The hooks object is both the event filter and the context of the scroll bar connections, so Qt
  // drops them all when it is destroyed. It must therefore be kept in m_hooks beyond this
  // function.
  auto hooks = std::make_unique<PreviewHooks>(this);
  if (QWidget* window = GetDialog()) window->installEventFilter(hooks.get());
  for (bool horizontal : {true, false}) {
    if (QScrollBar* bar = GetScrollBar(horizontal)) {
      bar->setRange(-kScrollRange, kScrollRange);
      // Only line and page steps are acted on here. Dragging the thumb raises an action that maps
      // to Other and is ignored; the view moves once, when the thumb is released.
      QObject::connect(bar, &QScrollBar::actionTriggered, hooks.get(), [this, bar, horizontal](int action) {
        PreviewScroll request = PreviewScroll::Other;
        switch (action) {
          case QAbstractSlider::SliderSingleStepSub: request = PreviewScroll::LineLess; break;
          case QAbstractSlider::SliderSingleStepAdd: request = PreviewScroll::LineMore; break;
          case QAbstractSlider::SliderPageStepSub: request = PreviewScroll::PageLess; break;
          case QAbstractSlider::SliderPageStepAdd: request = PreviewScroll::PageMore; break;
          default: break;
        }
        if (request != PreviewScroll::Other) OnScroll(horizontal, request, bar->sliderPosition());
      });
      QObject::connect(bar, &QScrollBar::sliderReleased, hooks.get(),
                       [this, bar, horizontal] { OnScroll(horizontal, PreviewScroll::ThumbEnd, bar->sliderPosition()); });
    }
  }
  m_hooks = std::move(hooks);
  OnZoomAll();
  return KxDialog::OnInitDialog();
}

// Columns are the square root rounded down, rows the quotient rounded up, so every layer has a
// cell. Seven layers give 2 columns and (7 + 1) / 2 = 4 rows, with one cell left empty. Zero or
// fewer layers give 0 by 0, which callers must not divide by.
void CMachiningPreviewDlg::GridOf(int layers, int& columns, int& rows) {
  if (layers <= 0) {
    columns = rows = 0;
    return;
  }
  columns = std::max(1, static_cast<int>(std::floor(std::sqrt(static_cast<double>(layers)))));
  rows = (layers + columns - 1) / columns;
}

// Fills left, bottom, right, top of the whole grid. Each cell is 1.1 times the union's size, which
// leaves a gap of a tenth between layers. A union from (0, 0) to (100, 50) with seven layers gives
// 2 * 110 = 220 wide and 4 * 55 = 220 high.
void CMachiningPreviewDlg::JobExtent(double e[4]) const {
  // The union U of the plate and the toolpath rectangles.
  const double left = std::min(m_plate[0], m_paths[0]), bottom = std::min(m_plate[1], m_paths[1]);
  const double right = std::max(m_plate[2], m_paths[2]), top = std::max(m_plate[3], m_paths[3]);
  int columns = 0, rows = 0;
  GridOf(layerCount(), columns, rows);
  // A job without layers shows its single plate.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  e[0] = left;
  e[1] = bottom;
  e[2] = left + columns * 1.1 * (right - left);
  e[3] = bottom + rows * 1.1 * (top - bottom);
}

// Resets the view angles and frames the grid with a margin of a tenth of its size on each side: an
// extent of 0 to 220 is shown from -22 to 242.
void CMachiningPreviewDlg::OnZoomAll() {
  if (!m_canvas) return;
  m_canvas->SetViewAngles(0, 0, 0);
  double e[4];
  JobExtent(e);
  const double mx = 0.1 * (e[2] - e[0]), my = 0.1 * (e[3] - e[1]);
  m_canvas->SetBox(CVect3D(e[0] - mx, e[1] - my, 0), CVect3D(e[2] + mx, e[3] + my, 0));
}

BOOL CMachiningPreviewDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kIdcPreviewZoomAll:
      OnZoomAll();
      return TRUE;
    case kIdcPreviewZoomPrev:
      if (m_canvas) m_canvas->ZoomPrevious();
      return TRUE;
    case kIdcPreviewZoom:
      // The button only arms the mode. The next left drag chooses the rectangle, and OnLeftUp
      // disarms it again, so each press of the button serves one zoom.
      m_zoomMode = true;
      m_drag = false;
      if (m_canvas) m_canvas->setCursor(Qt::CrossCursor);
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}

// Called back by the canvas to paint the whole picture, then sets the scroll bars from the current
// view. Both early returns come before the wait cursor is set, so each override is matched by the
// restore at the end.
void CMachiningPreviewDlg::Draw() {
  if (!m_canvas) return;
  CDC* dc = m_canvas->GetDrawDC();
  if (!dc) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  RECT r;
  m_canvas->GetDeviceRect(r);
  dc->FillSolidRect(r.left, r.top, r.right, r.bottom, RGB(128, 128, 128));
  const int n = layerCount();
  int columns = 0, rows = 0;
  GridOf(n, columns, rows);
  const double width = std::max(m_plate[2], m_paths[2]) - std::min(m_plate[0], m_paths[0]);
  const double height = std::max(m_plate[3], m_paths[3]) - std::min(m_plate[1], m_paths[1]);
  // Cells fill from left to right and then upward: with 2 columns, layer 5 goes to column 1, row
  // 2. With no layers the loop does not run, so the zero column count is never a divisor.
  for (int k = 0; k < n; ++k) drawLayer(k, (k % columns) * 1.1 * width, (k / columns) * 1.1 * height);
  QScrollBar* h = GetScrollBar(true);
  QScrollBar* v = GetScrollBar(false);
  if (h && v) {
    double e[4];
    JobExtent(e);
    const double ew = e[2] - e[0], eh = e[3] - e[1];
    // The bars cover the extent widened by a twentieth on each side, hence the factor 1.1.
    // OnScroll repeats these formulas; if the two differed, the thumb would jump after each
    // release.
    const double el = e[0] - 0.05 * ew, eb = e[1] - 0.05 * eh, ewp = 1.1 * ew, ehp = 1.1 * eh;
    double wl, wt, wr, wb;
    m_canvas->GetWindow(wl, wt, wr, wb);
    // The fraction of the widened extent at which the view's centre lies; an extent of zero size
    // puts the thumb in the middle.
    const double d = ewp != 0 ? ((wl + wr) / 2 - el) / ewp : 0.5;
    const double f = ehp != 0 ? ((wt + wb) / 2 - eb) / ehp : 0.5;
    // Blocks the bars' signals while they follow the view, so that setting them is not taken for a
    // request from the user.
    const QSignalBlocker bh(h), bv(v);
    // Fractions 0, 0.5 and 1 give -16000, 0 and 16000. The clamp keeps a far-off view within what
    // an int can hold before the cast; the bar then limits the value to its own range.
    h->setValue(static_cast<int>(std::trunc(std::clamp(-kScrollRange + 2.0 * kScrollRange * d, -1e9, 1e9))));
    // The sign is reversed because the vertical bar has its minimum at the top while world y grows
    // upward: a view at the top edge gives -16000.
    v->setValue(static_cast<int>(std::trunc(std::clamp(kScrollRange - 2.0 * kScrollRange * f, -1e9, 1e9))));
  }
  QGuiApplication::restoreOverrideCursor();
}

int CMachiningPreviewDlg::layerCount() const {
  return m_job && m_source.GetNbLayer ? std::max(0, m_source.GetNbLayer(m_job)) : 0;
}

// Paints one cell from back to front: plate, number, dotted toolpath box, toolpaths. It does not
// test the canvas or its DC, so it may be called only after Draw has done so.
void CMachiningPreviewDlg::drawLayer(int k, double ox, double oy) {
  CDC* dc = m_canvas->GetDrawDC();
  POINT plate[4];
  RectangleCorners(*m_canvas, m_plate, ox, oy, plate);
  CBrush white(RGB(255, 255, 255));
  CPen black(PS_SOLID, 0, RGB(0, 0, 0));
  CBrush* oldBrush = dc->SelectObject(&white);
  CPen* oldPen = dc->SelectObject(&black);
  dc->Polygon(plate, 4);
  dc->SelectObject(oldBrush);
  // The layer's number just under the plate's lower edge.
  dc->Flush();
  // The number is painted directly on the DC's image, past the DC itself, which is why pending
  // drawing is flushed first; otherwise the plate could land on top of it.
  if (QImage* image = dc->Target()) {
    QPainter painter(image);
    painter.setPen(Qt::black);
    const QString number = QString::number(k + 1);
    const int textWidth = painter.fontMetrics().horizontalAdvance(number);
    // Centred between the two lower corners. The text position is a baseline, so the font's ascent
    // is added to place the digits below the edge and not across it.
    painter.drawText((plate[0].x + plate[1].x) / 2 - textWidth / 2, plate[0].y + 1 + painter.fontMetrics().ascent(),
                     number);
  }
  POINT box[5];
  RectangleCorners(*m_canvas, m_paths, ox, oy, box);
  // A polyline does not close itself, so the fifth point repeats the first.
  box[4] = box[0];
  CPen dotted(PS_DOT, 0, RGB(255, 0, 0));
  dc->SelectObject(&dotted);
  dc->Polyline(box, 5);
  Lay* layer = m_source.GetLayer ? m_source.GetLayer(m_job, k) : nullptr;
  const int count = layer && m_source.GetNbPcr && m_source.GetPcr ? m_source.GetNbPcr(layer) : 0;
  for (int i = 0; i < count; ++i) {
    Pcr* pcr = m_source.GetPcr(layer, i);
    if (!pcr) continue;
    drawToolpath(pcr, ox, oy, ToolpathColour(m_source, pcr, i));
  }
  // Restores the pen the DC had on entry; the black and dotted pens both end with this function.
  dc->SelectObject(oldPen);
}

void CMachiningPreviewDlg::drawToolpath(Pcr* pcr, double ox, double oy, unsigned long colour) {
  CDC* dc = m_canvas->GetDrawDC();
  const CString ini = GetCutraIniPath();
  if (qv::ProfileGetInt(ini, "VISU", "XOR", 0) != 0 && dc->GetROP2() == R2_COPYPEN) dc->SetROP2(R2_XORPEN);
  // The settings are looked up again for each toolpath. A negative pause counts as none.
  const int pause = std::max(0, qv::ProfileGetInt(ini, "VISU", "SLEEP", 0));
  ReplayToolpath(m_canvas, dc, m_source, pcr, ox, oy, colour, pause);
}

// Draws the rectangle between the anchor and the given point in XOR with white, which inverts each
// pixel: white 255 becomes 0, and a second identical call brings back 255. Drawing and erasing are
// thus the same call, and must be paired with equal coordinates.
void CMachiningPreviewDlg::drawBand(int x, int y) {
  if (!m_canvas) return;
  CDC* dc = m_canvas->GetDrawDC();
  if (!dc) return;
  dc->SetBkMode(TRANSPARENT);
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
  m_canvas->ReleaseDrawDC();
}

void CMachiningPreviewDlg::OnLeftDown(int x, int y) {
  if (!m_zoomMode) return;
  // Keeps mouse input with the canvas during the drag; OnLeftUp must release it.
  if (m_canvas) m_canvas->grabMouse();
  m_anchorX = m_currentX = x;
  m_anchorY = m_currentY = y;
  // Draws a first band of no size, so that the first move has one to erase like every later move.
  drawBand(x, y);
  m_drag = true;
}

void CMachiningPreviewDlg::OnMouseMove(int x, int y) {
  if (!m_zoomMode || !m_drag) return;
  // The old band is erased with the old corner before that corner is overwritten; in the other
  // order its trace would stay on the picture.
  drawBand(m_currentX, m_currentY);
  m_currentX = x;
  m_currentY = y;
  drawBand(x, y);
}

// Ends the mode and the mouse grab, then zooms. The corners are sorted, so the drag may go in any
// direction: from (300, 200) to (100, 50) passes 100, 50, 300, 200.
void CMachiningPreviewDlg::OnLeftUp(int x, int y) {
  if (!m_zoomMode) return;
  if (m_canvas) {
    m_canvas->releaseMouse();
    m_canvas->unsetCursor();
  }
  if (m_drag) drawBand(m_currentX, m_currentY);  // erases the band
  m_currentX = x;
  m_currentY = y;
  m_zoomMode = false;
  m_drag = false;
  if (m_canvas)
    m_canvas->ZoomRect(std::min(m_anchorX, m_currentX), std::min(m_anchorY, m_currentY), std::max(m_anchorX, m_currentX),
                       std::max(m_anchorY, m_currentY));
}

// Works whether or not the zoom mode is armed.
void CMachiningPreviewDlg::OnRightDown(int x, int y, bool shiftOrCtrl) {
  if (!m_canvas) return;
  if (shiftOrCtrl) m_canvas->ZoomOutAt(x, y);
  else m_canvas->ZoomInAt(x, y);
}

// Moves the view window without changing its size. Steps start from the current window and ignore
// the position, which counts only when the thumb is released.
void CMachiningPreviewDlg::OnScroll(bool horizontal, PreviewScroll request, int position) {
  if (!m_canvas) return;
  double l, t, r, b;
  m_canvas->GetWindow(l, t, r, b);
  // World y grows upward, so top minus bottom gives a positive height.
  const double w = r - l, h = t - b;
  double e[4];
  JobExtent(e);
  const double ew = e[2] - e[0], eh = e[3] - e[1];
  const double el = e[0] - 0.05 * ew, eb = e[1] - 0.05 * eh, ewp = 1.1 * ew, ehp = 1.1 * eh;
  if (horizontal) {
    switch (request) {
      // A line is a tenth of the window and a page a whole one: from 0 to 100, LineMore gives 10
      // to 110 and PageMore 100 to 200.
      case PreviewScroll::LineLess: l -= w / 10, r -= w / 10; break;
      case PreviewScroll::LineMore: l += w / 10, r += w / 10; break;
      // The edge that is still needed is copied before the other one moves; swapping the two
      // assignments would lose the old edge.
      case PreviewScroll::PageLess: r = l, l -= w; break;
      case PreviewScroll::PageMore: l = r, r += w; break;
      case PreviewScroll::ThumbEnd: {
        // The inverse of the formula in Draw. Position 8000 gives 24000 / 32000 = 0.75; with an
        // extent of 0 to 220 the centre becomes -11 + 0.75 * 242 = 170.5, which Draw turns back
        // into 8000.
        const double g = double(position + kScrollRange) / (2.0 * kScrollRange);
        const double c = el + g * ewp;
        l = c - w / 2;
        r = c + w / 2;
        break;
      }
      default: return;
    }
  } else {
    switch (request) {
      // Less on the vertical bar means towards the top, so both edges increase.
      case PreviewScroll::LineLess: t += h / 10, b += h / 10; break;
      case PreviewScroll::LineMore: t -= h / 10, b -= h / 10; break;
      case PreviewScroll::PageLess: b = t, t += h; break;
      case PreviewScroll::PageMore: t = b, b -= h; break;
      case PreviewScroll::ThumbEnd: {
        // Mirrored like the bar: position -16000 gives 1, the top of the extent.
        const double g = double(kScrollRange - position) / (2.0 * kScrollRange);
        const double c = eb + g * ehp;
        b = c - h / 2;
        t = c + h / 2;
        break;
      }
      default: return;
    }
  }
  // No limit is applied here, so repeated steps can carry the view past the job's extent.
  m_canvas->SetWindow(l, t, r, b);
}
