// The zoomable drawing canvas of the machining windows.
#include "tracebutton.h"

#include <QtGui/QPainter>
#include <QtCore/QTimer>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "ui/controls.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Bounds device coordinates on both sides, so that converting them to int cannot overflow however
// far away a point lies.
constexpr double kDeviceLimit = 16000.0;
// Halvings of a Bezier piece: far more than a pixel needs, and a bound whatever the input.
constexpr int kMaxSplitDepth = 24;

// NaN needs its own test, because std::clamp would hand it back unchanged and converting it to int
// is undefined.
double ClampDevice(double v) {
  if (std::isnan(v)) return 0.0;
  return std::clamp(v, -kDeviceLimit, kDeviceLimit);
}

// A homogeneous point: x, y and z are already multiplied by w and must be divided by it to give a
// position.
struct H {
  double x, y, z, w;
};

// The weight is averaged along with the coordinates. That makes halving a rational curve exact;
// averaging the divided points would change its shape.
H Mid(const H& a, const H& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, (a.w + b.w) / 2}; }

}  // namespace

CTraceButton::CTraceButton(QWidget* parent) : QWidget(parent) {
  // Qt need not erase the background first, as paintEvent covers the widget with the image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  updateMatrices();
}

// Only the context made by GetDrawDC is owned. m_dc may point to it or to the local one in
// DrawItem and is never deleted itself.
CTraceButton::~CTraceButton() { delete m_ownDC; }

// The user pointer is kept as given and handed back at each drawing, so what it points to must
// live as long as the callback is set.
void CTraceButton::SetDrawCallback(DrawCallback callback, void* user) {
  m_callback = callback;
  m_user = user;
}

// A positive size overrides the widget's own in DrawItem; zero or a negative number makes the next
// DrawItem go back to the widget's size.
void CTraceButton::SetDeviceSize(int width, int height) {
  m_fixedWidth = std::max(0, width);
  m_fixedHeight = std::max(0, height);
  m_devLeft = m_devTop = 0;
  m_devWidth = m_fixedWidth;
  m_devHeight = m_fixedHeight;
  computeShownWindow();
  updateMatrices();
}

void CTraceButton::SetViewAngles(double ax, double ay, double az) {
  m_angleX = ax * kPi / 180.0;
  m_angleY = ay * kPi / 180.0;
  m_angleZ = az * kPi / 180.0;
  // fitToBox projects through the rotation, so the matrices must hold the new angles, given here
  // in degrees, before it runs.
  updateMatrices();
  fitToBox();
}

void CTraceButton::SetBox(const CVect3D& min, const CVect3D& max) {
  m_boxMin = min;
  m_boxMax = max;
  fitToBox();
}

// All eight corners are projected, since after a rotation any of them may be the outermost. The
// result goes through SetWindow, so ZoomPrevious can undo a fit.
void CTraceButton::fitToBox() {
  const double xs[2] = {m_boxMin.x, m_boxMax.x}, ys[2] = {m_boxMin.y, m_boxMax.y}, zs[2] = {m_boxMin.z, m_boxMax.z};
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (double x : xs)
    for (double y : ys)
      for (double z : zs) {
        double px, py;
        ProjectRotated(CVect3D(x, y, z), px, py);
        if (first) {
          minX = maxX = std::clamp(px, -1e101, 1e101);
          minY = maxY = std::clamp(py, -1e101, 1e101);
          first = false;
        } else {
          minX = std::min(minX, px);
          maxX = std::max(maxX, px);
          minY = std::min(minY, py);
          maxY = std::max(maxY, py);
        }
      }
  SetWindow(minX, minY, maxX, maxY);
}

void CTraceButton::SetWindow(double x1, double y1, double x2, double y2) {
  // The old window is saved before it is overwritten; only this one step back is kept. After the
  // sorting below, left is not above right and bottom is not above top, and the other methods rely
  // on that.
  std::copy(m_win, m_win + 4, m_prev);
  m_win[0] = std::min(x1, x2);
  m_win[1] = std::max(y1, y2);
  m_win[2] = std::max(x1, x2);
  m_win[3] = std::min(y1, y2);
  computeShownWindow();
  updateMatrices();
  update();
}

void CTraceButton::GetWindow(double& left, double& top, double& right, double& bottom) const {
  left = m_win[0];
  top = m_win[1];
  right = m_win[2];
  bottom = m_win[3];
}

void CTraceButton::GetShownWindow(double& left, double& top, double& right, double& bottom) const {
  left = m_shown[0];
  top = m_shown[1];
  right = m_shown[2];
  bottom = m_shown[3];
}

// Widens the window about its centre, in one direction only, until it has the proportions of the
// device area. Nothing asked for is cut off, and m_win itself stays as requested. Without a device
// size the window is taken as it is.
void CTraceButton::computeShownWindow() {
  std::copy(m_win, m_win + 4, m_shown);
  if (m_devWidth <= 0 || m_devHeight <= 0) return;
  const double a = static_cast<double>(m_devHeight) / m_devWidth;
  const double dx = m_win[2] - m_win[0];
  const double dy = m_win[3] - m_win[1];
  if (std::fabs(dy / a) >= std::fabs(dx)) {
    // For a window of 20 by 20 on 200 by 100 pixels a is 0.5, so the width needed is 40 and each
    // side gains 10. dy is negative, as the top is the larger value, hence the fabs.
    const double half = (std::fabs(dy) / a - dx) / 2;
    m_shown[0] = m_win[0] - half;
    m_shown[2] = m_win[2] + half;
  } else {
    const double half = (dx * a - std::fabs(dy)) / 2;
    m_shown[1] = m_win[1] + half;
    m_shown[3] = m_win[3] - half;
  }
}

// Reads m_shown and the device area, so computeShownWindow has to run first whenever either has
// changed.
void CTraceButton::updateMatrices() {
  m_rotation = CMat4x4(1.0);
  m_rotation.SetRotation(m_angleX, m_angleY, m_angleZ);
  const double l = m_shown[0], t = m_shown[1], r = m_shown[2], b = m_shown[3];
  // An empty window gets scale 1 instead of a division by zero. The y scale is negative because
  // world y points up and device y down: with 20 by 10 units on 200 by 100 pixels the scales are
  // 10 and -10.
  const double sx = r != l ? m_devWidth / (r - l) : 1.0;
  const double sy = t != b ? -m_devHeight / (t - b) : 1.0;
  CMat4x4 s(1.0);
  s.Set(0, 0, sx);
  s.Set(0, 3, m_devLeft - sx * l);
  s.Set(1, 1, sy);
  s.Set(1, 3, m_devTop - sy * t);
  // The rotation is applied to a point first and the scaling second, so the window is measured in
  // the rotated view.
  m_worldToDevice.Mult(s, m_rotation);
  m_inverse = m_worldToDevice;
  // A device side of zero gives a zero scale and no inverse; the identity keeps DeviceToWorld
  // usable then.
  if (!m_inverse.Invert()) m_inverse = CMat4x4(1.0);
  m_device = m_worldToDevice;
}

// Pixels are converted through the shown window, the one the user actually sees. The corners may
// come in any order, since SetWindow sorts them.
void CTraceButton::ZoomRect(int x1, int y1, int x2, int y2) {
  if (m_devWidth <= 0 || m_devHeight <= 0) return;
  auto wx = [&](int x) { return m_shown[0] + double(x - m_devLeft) / m_devWidth * (m_shown[2] - m_shown[0]); };
  auto wy = [&](int y) { return m_shown[1] + double(y - m_devTop) / m_devHeight * (m_shown[3] - m_shown[1]); };
  SetWindow(wx(x1), wy(y1), wx(x2), wy(y2));
}

void CTraceButton::ZoomInAt(int x, int y) {
  // A quarter of the size on each side of the centre makes the new window half as large: 40
  // becomes 20.
  const double hx = std::fabs(m_win[0] - m_win[2]) / 4, hy = std::fabs(m_win[1] - m_win[3]) / 4;
  const double cx = m_devWidth > 0 ? m_win[0] + double(x - m_devLeft) * (m_win[2] - m_win[0]) / m_devWidth : m_win[0];
  const double cy = m_devHeight > 0 ? m_win[1] + double(y - m_devTop) * (m_win[3] - m_win[1]) / m_devHeight : m_win[1];
  SetWindow(cx - hx, cy + hy, cx + hx, cy - hy);
}

void CTraceButton::ZoomOutAt(int x, int y) {
  // The full size on each side doubles the window: 20 becomes 40.
  const double hx = std::fabs(m_win[0] - m_win[2]), hy = std::fabs(m_win[1] - m_win[3]);
  const double cx = m_devWidth > 0 ? m_win[0] + double(x - m_devLeft) * (m_win[2] - m_win[0]) / m_devWidth : m_win[0];
  const double cy = m_devHeight > 0 ? m_win[1] + double(y - m_devTop) * (m_win[3] - m_win[1]) / m_devHeight : m_win[1];
  SetWindow(cx - hx, cy + hy, cx + hx, cy - hy);
}

// Swaps in place instead of calling SetWindow, so a second call brings the first window back.
void CTraceButton::ZoomPrevious() {
  for (int i = 0; i < 4; ++i) std::swap(m_win[i], m_prev[i]);
  computeShownWindow();
  updateMatrices();
  update();
}

void CTraceButton::WorldToDevice(const CVect3D& p, double& x, double& y) const {
  const CVect3D d = m_device.Transform(p);
  // Clamped first, then cut towards zero: 12.9 gives 12 and -3.7 gives -3. The int version relies
  // on this for a conversion that stays in range.
  x = std::trunc(ClampDevice(d.x));
  y = std::trunc(ClampDevice(d.y));
}

void CTraceButton::WorldToDevice(const CVect3D& p, int& x, int& y) const {
  double dx, dy;
  WorldToDevice(p, dx, dy);
  x = static_cast<int>(dx);
  y = static_cast<int>(dy);
}

// Rotation only, without scale or offset: these are the coordinates in which the window is
// expressed.
void CTraceButton::ProjectRotated(const CVect3D& p, double& x, double& y) const {
  const CVect3D r = m_rotation.Transform(p);
  x = r.x;
  y = r.y;
}

void CTraceButton::DeviceToWorld(int x, int y, const CVect3D& reference, CVect3D& world) const {
  // A pixel fixes only two coordinates. The third is the depth of the reference point, so the
  // result lies in the plane through that point parallel to the screen.
  const double depth = m_worldToDevice.Transform(reference).z;
  world = m_inverse.Transform(CVect3D(x, y, depth));
}

// During a paint this is the context of DrawItem. Otherwise one is opened on the last image and
// kept until ReleaseDrawDC. Null comes back while there is no image of the current size; MoveTo,
// LineTo and ArcTo accept that and only move the current point.
CDC* CTraceButton::GetDrawDC() {
  if (m_dc) return m_dc;
  if (m_image.isNull() || m_image.width() != m_devWidth || m_image.height() != m_devHeight) return nullptr;
  m_ownDC = new CDC(&m_image);
  CRgn clip;
  clip.CreateRectRgn(m_devLeft, m_devTop, m_devLeft + m_devWidth, m_devTop + m_devHeight);
  m_ownDC->SelectClipRgn(&clip);
  m_dc = m_ownDC;
  return m_dc;
}

void CTraceButton::ReleaseDrawDC() {
  // In a paint the context belongs to DrawItem and must stay open, so nothing is done.
  if (m_inPaint || !m_ownDC) return;
  m_ownDC->Flush();
  // The picture has to be taken over before the context holding it is deleted.
  m_image = m_ownDC->Composed();
  delete m_ownDC;
  m_ownDC = nullptr;
  m_dc = nullptr;
  update();
}

void CTraceButton::GetDeviceRect(RECT& rect) const {
  rect.left = m_devLeft;
  rect.top = m_devTop;
  rect.right = m_devLeft + m_devWidth;
  rect.bottom = m_devTop + m_devHeight;
}

void CTraceButton::MoveTo(CDC* dc, const CVect3D& p, bool marker) {
  int x, y;
  WorldToDevice(p, x, y);
  if (dc) {
    // Rectangle leaves out its right and bottom edge, so +2 on those sides gives a square of 3 by
    // 3 pixels centred on the point.
    if (marker) dc->Rectangle(x - 1, y - 1, x + 2, y + 2);
    dc->MoveTo(x, y);
  }
  // Kept in world coordinates and not as the clamped pixel, because ArcTo computes its start angle
  // from it.
  m_current = p;
}

void CTraceButton::LineTo(CDC* dc, const CVect3D& p) {
  int x, y;
  WorldToDevice(p, x, y);
  if (dc) dc->LineTo(x, y);
  m_current = p;
}

// Draws from the current point to end around (cx, cy), in the plane of end.z and with the radius
// measured at end. From (90, 50) to (10, 50) around (50, 50), counter-clockwise, the sweep is pi,
// so two pieces of 90 degrees are drawn.
void CTraceButton::ArcTo(CDC* dc, const CVect3D& end, double cx, double cy, int clockwise) {
  const double z = end.z;
  const double r = std::hypot(end.x - cx, end.y - cy);
  const double a0 = std::atan2(m_current.y - cy, m_current.x - cx);
  double a1 = std::atan2(end.y - cy, end.x - cx);
  // The end angle is moved by whole turns until it lies strictly on the wanted side of the start.
  // Equal angles therefore give a full circle and not an empty arc.
  if (clockwise) {
    while (a1 >= a0) a1 -= kTwoPi;
  } else {
    while (a1 <= a0) a1 += kTwoPi;
  }
  const double sweep = a1 - a0;
  // One piece for each third of a turn begun, so none spans more than 120 degrees. Half of that
  // has a cosine of at least about 0.5, which keeps r / w below bounded at twice the radius.
  const int n = std::fabs(sweep) < 2.0943951023931953 ? 1 : std::fabs(sweep) < 4.1887902047863905 ? 2 : 3;
  const double h = std::fabs(sweep) / (2 * n);
  // With the cosine of the half angle as its weight and a distance of r / w from the centre, the
  // middle control point makes the piece an exact circular arc.
  const double w = std::cos(h);
  double p0[3] = {m_current.x, m_current.y, z};
  for (int i = 1; i <= n; ++i) {
    const double ae = a0 + sweep * i / n;
    const double am = a0 + sweep * (i - 0.5) / n;
    double p2[3] = {cx + r * std::cos(ae), cy + r * std::sin(ae), z};
    // The last piece ends on the given point itself and not on its recomputed, rounded copy, so
    // the next element joins without a gap.
    if (i == n) {
      p2[0] = end.x;
      p2[1] = end.y;
    }
    const double p1[3] = {cx + r / w * std::cos(am), cy + r / w * std::sin(am), z};
    drawArcPiece(dc, p0, p1, p2, w);
    std::copy(p2, p2 + 3, p0);
  }
  m_current = end;
}

// Halves the piece until each part is flat enough for one line. Only LineTo is called, so the
// context's position must already be at p0.
void CTraceButton::drawArcPiece(CDC* dc, const double* p0, const double* p1, const double* p2, double w) {
  // The rational quadratic piece in homogeneous form, weight w on the middle point.
  const H q0{p0[0], p0[1], p0[2], 1.0}, q1{w * p1[0], w * p1[1], w * p1[2], w}, q2{p2[0], p2[1], p2[2], 1.0};

  struct Frame {
    H a, b, c;
    int depth;
  };
  // Every split takes one entry off and puts two on, so at most one half waits per level: 25
  // entries at depth 24, within the 26 available.
  Frame stack[kMaxSplitDepth + 2];
  int top = 0;
  stack[top++] = {q0, q1, q2, 0};
  while (top > 0) {
    const Frame f = stack[--top];
    double d[3][2];
    const H* pts[3] = {&f.a, &f.b, &f.c};
    for (int i = 0; i < 3; ++i) {
      const H& q = *pts[i];
      const double iw = q.w != 0 ? 1.0 / q.w : 0.0;
      const CVect3D t = m_device.Transform(CVect3D(q.x * iw, q.y * iw, q.z * iw));
      d[i][0] = ClampDevice(t.x);
      d[i][1] = ClampDevice(t.y);
    }
    bool line = f.depth >= kMaxSplitDepth;
    if (!line) {
      const double minX = std::min({d[0][0], d[1][0], d[2][0]}), maxX = std::max({d[0][0], d[1][0], d[2][0]});
      const double minY = std::min({d[0][1], d[1][1], d[2][1]}), maxY = std::max({d[0][1], d[1][1], d[2][1]});
      // The curve lies inside the triangle of its three control points. If that is wholly off the
      // device area nothing of it can be seen, and a single line is enough.
      const bool outside = maxX < m_devLeft || minX > m_devLeft + m_devWidth || maxY < m_devTop ||
                           minY > m_devTop + m_devHeight;
      const double lx = d[2][0] - d[0][0], ly = d[2][1] - d[0][1];
      const double len2 = lx * lx + ly * ly;
      // A chord under one pixel needs no further halving, and stopping here also keeps the
      // division by len2 away from zero.
      if (outside || len2 < 1.0) {
        line = true;
      } else {
        const double cross = (d[1][0] - d[0][0]) * ly - (d[1][1] - d[0][1]) * lx;
        // This is the squared distance of the middle point from the chord, in pixels. With a chord
        // from (0, 0) to (10, 0) and the middle at (5, 0.8), cross is -8 and 64 / 100 passes as
        // flat; at (5, 2) it is 4 and the piece is split.
        line = cross * cross / len2 < 1.0;
      }
    }
    if (line) {
      if (dc) dc->LineTo(static_cast<int>(std::trunc(d[2][0])), static_cast<int>(std::trunc(d[2][1])));
      continue;
    }
    // m lies on the curve and is shared by both halves, so they meet exactly.
    const H ab = Mid(f.a, f.b), bc = Mid(f.b, f.c), m = Mid(ab, bc);
    // The second half is pushed first so that the first half is drawn first.
    stack[top++] = {m, bc, f.c, f.depth + 1};
    stack[top++] = {f.a, ab, m, f.depth + 1};
  }
}

void CTraceButton::DrawItem() {
  if (m_inPaint) {
    // Reading the toolpaths gives pending events their turn, a paint among them: the picture
    // being drawn must not change under the painter, so that paint comes after this one.
    m_repaintPending = true;
    return;
  }
  if (QWidget::mouseGrabber()) {
    // A rubber band is being dragged: paint again once the capture has ended.
    QTimer::singleShot(20, this, [this] { update(); });
    return;
  }
  const int w = m_fixedWidth > 0 ? m_fixedWidth : width();
  const int h = m_fixedHeight > 0 ? m_fixedHeight : height();
  m_devLeft = m_devTop = 0;
  m_devWidth = std::max(0, w);
  m_devHeight = std::max(0, h);
  if (m_devWidth == 0 || m_devHeight == 0) return;
  // The widget may have been resized since the last paint, so the shown window and then the
  // matrices are renewed before anything is drawn.
  computeShownWindow();
  updateMatrices();
  if (m_image.width() != m_devWidth || m_image.height() != m_devHeight)
    m_image = QImage(m_devWidth, m_devHeight, QImage::Format_RGB32);
  // A context still open from GetDrawDC is dropped along with what it drew, as the whole image is
  // painted anew.
  delete m_ownDC;
  m_ownDC = nullptr;
  CDC dc(&m_image);
  // GetDrawDC hands this local context to the callback. The pointer is cleared below, before the
  // context goes out of scope.
  m_dc = &dc;
  dc.FillSolidRect(0, 0, m_devWidth, m_devHeight, RGB(255, 255, 255));
  // Set around the callback alone, so that a paint arriving while it runs is put off and not
  // nested.
  m_inPaint = true;
  if (m_callback) m_callback(this, m_user);
  m_inPaint = false;
  dc.Flush();
  m_image = dc.Composed();
  m_dc = nullptr;
  // Paints put off meanwhile are made up for by one update, however many there were.
  if (m_repaintPending) {
    m_repaintPending = false;
    update();
  }
}

void CTraceButton::paintEvent(QPaintEvent*) {
  if (m_inPaint) {
    m_repaintPending = true;
    return;
  }
  // When DrawItem holds back because of a mouse grab, the image of the last paint is shown again.
  DrawItem();
  QPainter painter(this);
  if (!m_image.isNull()) painter.drawImage(0, 0, m_image);
}

void RegisterCanvasScrollBar() {
  // The static initialiser runs once, so repeated calls do not register the class again.
  static const bool registered = [] {
    qv::ui::RegisterControlClass(kCanvasScrollBarClass, [](QWidget* parent, const qv::ui::ControlSpec& spec) -> QWidget* {
      // Control 1065 becomes the horizontal bar; any other number gives a vertical one.
      return new QScrollBar(spec.id == 1065 ? Qt::Horizontal : Qt::Vertical, parent);
    });
    return true;
  }();
  (void)registered;
}
