/*
 * Lets the user drag the control points of a transfer curve on a graph and keeps the two height
 * limits consistent. The graph widget owns an offscreen picture and passes mouse and size events
 * to the dialog, which converts between pixels and values, constrains the points and draws into
 * that picture; painting only copies it to the screen. The curve is drawn by exclusive-or, so its
 * points, limits and mode may change only while it is erased, or must be followed by a full
 * Repaint.
 */
#include "relief/dialogs/lutcurvedlg.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <cstdlib>

#include "kxfocuswatch.h"
#include "relief/dialogs/lutcurve.h"
#include "ui/controls.h"

// The graph of the editors: an offscreen picture the dialog draws into and the mouse on it.
class LutGraphWidget : public QWidget {
 public:
  explicit LutGraphWidget(QWidget* parent) : QWidget(parent) { setMinimumSize(320, 200); }
  QImage canvas;
  CLutCurveDlg* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!canvas.isNull()) p.drawImage(0, 0, canvas);
  }
  // A new QImage has undefined pixels, so the owner must draw it again at once. Before AttachGraph
  // there is no owner, and the picture made here is replaced there.
  void resizeEvent(QResizeEvent*) override {
    canvas = QImage(size(), QImage::Format_RGB32);
    if (owner) owner->GraphResized();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (owner && e->button() == Qt::LeftButton) owner->ButtonDown(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (owner) owner->MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (owner && e->button() == Qt::LeftButton) owner->ButtonUp();
  }
};

void RegisterLutGraphControl() {
  qv::ui::RegisterControlClass(kLutGraphClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
    return new LutGraphWidget(parent);
  });
}

CLutCurveDlg::CLutCurveDlg(const qv::ui::DialogTemplate& tmpl, CWnd* parent) : KxDialog(tmpl, parent) {}

CLutCurveDlg::~CLutCurveDlg() = default;

// The inverse of PixelOf, without any clamping; MouseMove constrains the result. With the axis 0
// .. 100 on pixels 40 .. 240, px = 90 gives 100 * 50 / 200 = 25. A graph without width or height
// gives the lower end instead of dividing by zero.
GxVector2 CLutCurveDlg::ValueAt(int px, int py) const {
  double lo = 0.0, hi = 0.0;
  AxisRange(lo, hi);
  const double top = m_top.GetValue(), bottom = m_bottom.GetValue();
  const double x = m_right != m_left ? lo + (hi - lo) * (px - m_left) / (m_right - m_left) : lo;
  const double y =
      m_topPx != m_bottomPx ? bottom + (top - bottom) * (py - m_bottomPx) / double(m_topPx - m_bottomPx) : bottom;
  return GxVector2(x, y);
}

void CLutCurveDlg::PixelOf(const GxVector2& value, int& px, int& py) const {
  double lo = 0.0, hi = 0.0;
  AxisRange(lo, hi);
  const double top = m_top.GetValue(), bottom = m_bottom.GetValue();
  // Equal limits (a top typed equal to the bottom) put every value on the first pixel.
  px = hi != lo ? static_cast<int>((value[0] - lo) * (m_right - m_left) / (hi - lo) + m_left) : m_left;
  py = top != bottom ? static_cast<int>((value[1] - bottom) * (m_topPx - m_bottomPx) / (top - bottom) + m_bottomPx)
                     : m_bottomPx;
}

void CLutCurveDlg::PlacePoints() {
  double lo = 0.0, hi = 0.0;
  InputRange(lo, hi);
  const double top = m_top.GetValue(), bottom = m_bottom.GetValue();
  m_points[0] = GxVector2(lo, bottom);
  m_points[2] = GxVector2(hi, top);
  GxVector2& p1 = m_points[1];
  // (-1, -1) marks a P1 that was not set yet. P0 and P2 are put back on the corners at each call;
  // only P1 is remembered.
  if (p1[0] == -1.0 && p1[1] == -1.0) {
    p1 = GxVector2(lo, top);
  } else {
    p1[0] = p1[0] < lo ? lo : (p1[0] > hi ? hi : p1[0]);
    p1[1] = p1[1] < bottom ? bottom : (p1[1] > top ? top : p1[1]);
  }
}

void CLutCurveDlg::ConstrainAll() {
  double lo = 0.0, hi = 0.0;
  InputRange(lo, hi);
  for (int i = 0; i < 3; ++i)
    LutConstrainPoint(m_points, i, m_bLinear != 0, lo, hi, m_bottom.GetValue(), m_top.GetValue());
}

// A missing control, or one of another class, leaves m_graph null, and the drawing methods then do
// nothing.
void CLutCurveDlg::AttachGraph(int id) {
  m_graph = dynamic_cast<LutGraphWidget*>(GetDlgItemWidget(id));
  if (!m_graph) return;
  m_graph->owner = this;
  m_graph->canvas = QImage(m_graph->size(), QImage::Format_RGB32);
  Repaint();
}

void CLutCurveDlg::Repaint() {
  if (!m_graph || m_graph->canvas.isNull()) return;
  m_graph->canvas.fill(m_graph->palette().color(QPalette::Window));
  // Must come before DrawCurve: it sets the graph rectangle that PixelOf maps into.
  PaintBackground(m_graph->canvas);
  DrawCurve();
}

// Exclusive-or with 192 turns a background of 240 into 48, and a second identical call turns 48
// back into 240.
void CLutCurveDlg::DrawCurve() {
  if (!m_graph || m_graph->canvas.isNull()) return;
  QPainter p(&m_graph->canvas);
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(QColor(192, 192, 192), 1));
  int x[3], y[3];
  for (int i = 0; i < 3; ++i) PixelOf(m_points[i], x[i], y[i]);
  int leadLeft = m_left, leadRight = m_right;
  LeadEnds(leadLeft, leadRight);
  const bool linear = m_bLinear != 0;
  p.drawLine(leadLeft, y[0], x[0], y[0]);
  if (linear) {
    p.drawLine(x[0], y[0], x[2], y[2]);
  } else {
    p.drawLine(x[0], y[0], x[1], y[1]);
    p.drawLine(x[1], y[1], x[2], y[2]);
  }
  p.drawLine(x[2], y[2], leadRight, y[2]);
  if (!linear) {
    QPoint prev(x[0], y[0]);
    for (int i = 1; i <= 50; ++i) {
      // The curve is computed from the pixel positions of the points, so a second call repeats the
      // same truncated chords and erases them exactly.
      const GxVector2 q = LutCurvePoint(GxVector2(x[0], y[0]), GxVector2(x[1], y[1]), GxVector2(x[2], y[2]), i / 50.0);
      const QPoint at(static_cast<int>(q[0]), static_cast<int>(q[1]));
      p.drawLine(prev, at);
      prev = at;
    }
  }
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i)
    if (!(linear && i == 1)) p.drawRect(x[i] - 4, y[i] - 4, 8, 8);
  p.end();
  m_graph->update();
}

// The first point in reach wins, so P0 goes before P1 and P2 where they overlap. A distance of 7
// pixels picks, 8 does not. P1 has no handle in linear mode and is skipped.
void CLutCurveDlg::ButtonDown(int px, int py) {
  m_dragged = -1;
  for (int i = 0; i < 3 && m_dragged < 0; ++i) {
    if (i == 1 && m_bLinear) continue;
    int x = 0, y = 0;
    PixelOf(m_points[i], x, y);
    if (std::abs(x - px) < kPickDistance && std::abs(y - py) < kPickDistance) m_dragged = i;
  }
  // With the mouse grabbed, the drag goes on and its release arrives even outside the graph.
  if (m_graph && m_dragged >= 0) m_graph->grabMouse();
}

void CLutCurveDlg::MouseMove(int px, int py) {
  if (m_dragged < 0) return;
  double lo = 0.0, hi = 0.0;
  InputRange(lo, hi);
  // Erases the curve at the old points; this must happen before any point changes, or the old
  // lines would stay in the picture.
  DrawCurve();
  m_points[m_dragged] = ValueAt(px, py);
  LutConstrainPoint(m_points, m_dragged, m_bLinear != 0, lo, hi, m_bottom.GetValue(), m_top.GetValue());
  DrawCurve();
}

void CLutCurveDlg::ButtonUp() {
  m_dragged = -1;
  if (m_graph) m_graph->releaseMouse();
}

// The heights must be set before this call, since the points are placed on them. The graph comes
// last because attaching it draws the points.
void CLutCurveDlg::StartEditing(int topId, int bottomId, int graphId) {
  m_topId = topId;
  m_bottomId = bottomId;
  PlacePoints();
  m_keptTop = m_top.GetValue();
  m_keptBottom = m_bottom.GetValue();
  UpdateData(FALSE);
  for (int id : {topId, bottomId})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] { LeftField(id); });
  AttachGraph(graphId);
}

// With kept heights 5 and 0, a top typed as -2 goes back to 5. Equal heights pass unless strict,
// which is why PixelOf handles them. A failed read leaves the kept values alone.
void CLutCurveDlg::CheckHeights(int id, bool strict) {
  if (!UpdateData(TRUE)) return;
  const double top = m_top.GetValue(), bottom = m_bottom.GetValue();
  const bool crossed = strict ? top <= bottom : top < bottom;
  if (crossed && id == m_topId) m_top = m_keptTop;
  if (crossed && id == m_bottomId) m_bottom = m_keptBottom;
  m_keptTop = m_top.GetValue();
  m_keptBottom = m_bottom.GetValue();
  UpdateData(FALSE);
}
