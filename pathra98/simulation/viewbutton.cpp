// The toolpath preview control: view, zoom, wire and footprint drawing, painting.
#include "simulation/viewbutton.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

#include "simulation/pcrflatten.h"
#include "toolra.h"

namespace {

constexpr double kViewDegree = 3.141592653589793 / 180.0;
// Device coordinates are held within plus or minus this value, so the casts to int that follow
// WorldToDevice stay in range however far a zoom throws a point outside the view.
constexpr double kViewDeviceLimit = 16000.0;
// Footprints along one segment at most: a step far below the segment's length would otherwise
// keep the window busy for ever.
constexpr double kViewMaxMarks = 1e6;

// COLORREF keeps red in the lowest byte, so ViewRgb(255, 255, 0) is 0x00FFFF.
constexpr COLORREF ViewRgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }
const COLORREF kViewFootprintColours[7] = {ViewRgb(255, 255, 0), ViewRgb(0, 255, 0),   ViewRgb(0, 255, 255),
                                           ViewRgb(255, 0, 255), ViewRgb(255, 255, 0), ViewRgb(0, 255, 0),
                                           ViewRgb(0, 255, 255)};
constexpr COLORREF kViewTipGrey = ViewRgb(128, 128, 128);

// Sorts two opposite corners into left, upper, right, lower with y growing upwards: (5, 1) and (2,
// 8) give {2, 8, 5, 1}. DrawItem relies on w[3] - w[1] never being positive.
void ViewNormalise(double xa, double ya, double xb, double yb, double* w) {
  w[0] = std::min(xa, xb);
  w[1] = std::max(ya, yb);
  w[2] = std::max(xa, xb);
  w[3] = std::min(ya, yb);
}

// The control's projection for the shared flattening: wire pieces end with a line, footprint
// pieces with the footprints along the piece.
class ViewArcTarget final : public PcrFlattenTarget {
 public:
  ViewArcTarget(CPcrViewButton& control, CDC* dc, bool marks) : m_control(control), m_dc(dc), m_marks(marks) {
    RECT r;
    control.GetViewRect(r);
    left = r.left, top = r.top, width = r.right - r.left, height = r.bottom - r.top;
  }
  void Project(double x, double y, double z, double& dx, double& dy) const override {
    m_control.WorldToDevice(CVect3D(x, y, z), dx, dy);
  }
  // The two modes take different coordinates: footprints are spaced in world units and go through
  // MarkLineTo, which also advances the current point, while a wire piece uses the projected end
  // and leaves the current point to ArcTo.
  void PieceEnd(double x, double y, double z, double dx, double dy) override {
    if (m_marks)
      m_control.MarkLineTo(m_dc, x, y, z);
    else if (m_dc)
      m_dc->LineTo(static_cast<int>(dx), static_cast<int>(dy));
  }

 private:
  CPcrViewButton& m_control;
  CDC* m_dc;
  bool m_marks;
};

}  // namespace

// ---- the widget

class CPcrViewButton::Surface final : public QWidget {
 public:
  Surface(CPcrViewButton* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // Widget and control can go in either order. If the widget goes first it clears the control's
  // pointer before detaching; if the control goes first, Forget has already cut the link and
  // nothing is touched here.
  ~Surface() override {
    if (!m_owner) return;
    m_owner->m_surface = nullptr;
    m_owner->Detach();
  }
  void Forget() { m_owner = nullptr; }
  // The drawing a paint asked for; the control may have gone meanwhile.
  void DrawDue() {
    if (!m_owner) return;
    m_owner->m_paintScheduled = false;
    m_owner->Paint();
  }
  QImage picture;

 protected:
  // Only asks for a drawing and shows the picture as it stands. The drawing itself runs later from
  // the event loop, so a slow toolpath never runs inside a paint event.
  void paintEvent(QPaintEvent*) override {
    if (m_owner) m_owner->PaintLater();
    QPainter p(this);
    if (!picture.isNull()) p.drawImage(0, 0, picture);
  }

 private:
  CPcrViewButton* m_owner;
};

CPcrViewButton::CPcrViewButton() { Rebuild(); }

CPcrViewButton::~CPcrViewButton() {
  // The widget is not deleted here; it only loses its way back to the control, which its paint
  // event and a pending drawing check for.
  if (m_surface) m_surface->Forget();
}

QWidget* CPcrViewButton::Create(QWidget* parent) {
  if (!m_surface) {
    m_surface = new Surface(this, parent);
    Attach(m_surface);
  }
  return m_surface;
}

void CPcrViewButton::Invalidate() {
  // The flag is set even without a widget, so the request is still there when one is created.
  m_invalid = true;
  if (m_surface) m_surface->update();
}

const QImage* CPcrViewButton::Picture() const { return m_surface ? &m_surface->picture : nullptr; }

void CPcrViewButton::PaintNow() {
  if (m_surface) Paint();
}

void CPcrViewButton::PaintLater() {
  if (!m_surface) return;
  const QImage& picture = m_surface->picture;
  // A new size is a new drawing; one running stops at its next piece and starts again.
  if (picture.width() != std::max(1, m_surface->width()) || picture.height() != std::max(1, m_surface->height()))
    m_invalid = true;
  // While a window holds the mouse the drawing waits: the zoom that ends the capture asks again.
  if (!m_invalid || m_painting || m_paintScheduled || QWidget::mouseGrabber()) return;
  // Set before the timer fires, so several paint events in a row lead to one drawing.
  m_paintScheduled = true;
  // The widget is the timer's context object: Qt drops the call if the widget is destroyed first.
  // The control may also be gone by then, which DrawDue checks.
  QTimer::singleShot(0, m_surface, [surface = m_surface] { surface->DrawDue(); });
}

void CPcrViewButton::Paint() {
  // The callbacks run during a drawing may lead back here; a second drawing into the same picture
  // must not start.
  if (!m_surface || m_painting) return;
  QImage& picture = m_surface->picture;
  // At least one pixel each way, since a QImage of zero size is null and could not be drawn on.
  const int w = std::max(1, m_surface->width()), h = std::max(1, m_surface->height());
  if (picture.width() != w || picture.height() != h) {
    picture = QImage(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    m_invalid = true;
  }
  if (!m_invalid) return;
  m_painting = true;
  {
    CDC dc(&picture);
    // Cleared before the drawing, not after, so that an Invalidate during it survives and leads to
    // another one. DrawItem uses this too when it refuses because the mouse is held.
    m_invalid = false;
    if (DrawItem(RECT{0, 0, w, h}, &dc) && m_ownerDraw) m_ownerDraw(*this, dc);
    dc.Flush();
  }
  m_painting = false;
  // Shows the picture; a request made during the drawing is taken up by that paint.
  m_surface->update();
}

// ---- view

void CPcrViewButton::Rebuild() {
  m_rotation.SetRotation(m_aboutX, m_aboutY, m_aboutZ);
  const double x1 = m_fitted[0], y1 = m_fitted[1], x2 = m_fitted[2], y2 = m_fitted[3];
  // Maps the fitted window onto the view rectangle. With x from -10 to 10 on 200 pixels at left 0,
  // sx is 10 and the shift 100, so -10 lands on 0 and 10 on 200. In y the upper edge comes first,
  // which makes sy negative and turns y downwards. A window without extent gets scale 1 instead of
  // a division by zero.
  const double sx = x1 == x2 ? 1.0 : m_width / (x2 - x1);
  const double sy = y1 == y2 ? 1.0 : m_height / (y2 - y1);
  CMat4x4 a(1.0);
  a.Set(0, 0, sx);
  a.Set(0, 3, m_left - sx * x1);
  a.Set(1, 1, sy);
  a.Set(1, 3, m_top - sy * y1);
  m_device.Mult(a, m_rotation);
  m_inverse = m_device;
  if (!m_inverse.Invert()) m_inverse = CMat4x4(1.0);
}

void CPcrViewButton::SetViewAngles(double aboutX, double aboutY, double aboutZ) {
  m_aboutX = aboutX * kViewDegree;
  m_aboutY = aboutY * kViewDegree;
  m_aboutZ = aboutZ * kViewDegree;
  Rebuild();
  // Fits the window to the stored box again under the new angles, so a zoom in force is replaced;
  // SetWindow keeps it as the previous window.
  SetBox(m_boxMin, m_boxMax);
}

void CPcrViewButton::SetBox(const CVect3D& minimum, const CVect3D& maximum) {
  m_boxMin = minimum;
  m_boxMax = maximum;
  m_rotation.SetRotation(m_aboutX, m_aboutY, m_aboutZ);
  double lo[2] = {1e101, 1e101}, hi[2] = {-1e101, -1e101};
  // The bits of the corner number choose the maximum in x, y and z: corner 5 takes maximum x,
  // minimum y, maximum z. All eight are needed because after rotation any of them may be the
  // outermost.
  for (int corner = 0; corner < 8; ++corner) {
    const CVect3D p((corner & 1) ? maximum.x : minimum.x, (corner & 2) ? maximum.y : minimum.y,
                    (corner & 4) ? maximum.z : minimum.z);
    const CVect3D r = m_rotation.Transform(p);
    lo[0] = std::min(lo[0], r.x), hi[0] = std::max(hi[0], r.x);
    lo[1] = std::min(lo[1], r.y), hi[1] = std::max(hi[1], r.y);
  }
  SetWindow(lo[0], lo[1], hi[0], hi[1]);
}

void CPcrViewButton::SetWindow(double xa, double ya, double xb, double yb) {
  // One step of history is kept. The new window only takes effect in the matrices at the next
  // DrawItem, which fits it to the view's proportions.
  std::copy(m_window, m_window + 4, m_previous);
  ViewNormalise(xa, ya, xb, yb, m_window);
  Invalidate();
}

void CPcrViewButton::ZoomRect(int px1, int py1, int px2, int py2) {
  if (m_width <= 0 || m_height <= 0) return;
  // Pixels are converted through the fitted window, the one on display. The corners may come in
  // any order, as SetWindow sorts them.
  const double* f = m_fitted;
  auto x = [&](int px) { return f[0] + double(px - m_left) / m_width * (f[2] - f[0]); };
  auto y = [&](int py) { return f[1] + double(py - m_top) / m_height * (f[3] - f[1]); };
  SetWindow(x(px1), y(py1), x(px2), y(py2));
}

void CPcrViewButton::ZoomAt(int px, int py) {
  if (m_width <= 0 || m_height <= 0) return;
  const double* w = m_window;
  const double cx = w[0] + (px - m_left) * (w[2] - w[0]) / m_width;
  const double cy = w[1] + (py - m_top) * (w[3] - w[1]) / m_height;
  // A quarter of the extent on each side of the centre halves the window: a width of 40 gives hx =
  // 10 and a new width of 20.
  const double hx = std::fabs(w[0] - w[2]) / 4, hy = std::fabs(w[1] - w[3]) / 4;
  SetWindow(cx - hx, cy + hy, cx + hx, cy - hy);
}

void CPcrViewButton::ZoomPrevious() {
  // Swapped directly, since SetWindow would overwrite the previous window; a second call therefore
  // returns to the first view.
  for (int i = 0; i < 4; ++i) std::swap(m_window[i], m_previous[i]);
  Invalidate();
}

void CPcrViewButton::WorldToDevice(const CVect3D& p, double& x, double& y) const {
  CVect2D d;
  m_device.Transform(p, d);
  // A value that is not a number goes to the limit rather than to the device.
  x = std::trunc(std::clamp(std::isnan(d.x) ? kViewDeviceLimit : d.x, -kViewDeviceLimit, kViewDeviceLimit));
  y = std::trunc(std::clamp(std::isnan(d.y) ? kViewDeviceLimit : d.y, -kViewDeviceLimit, kViewDeviceLimit));
}

void CPcrViewButton::GetViewRect(RECT& rect) const { rect = RECT{m_left, m_top, m_left + m_width, m_top + m_height}; }

void CPcrViewButton::GetWindow(double& x1, double& y1, double& x2, double& y2) const {
  x1 = m_window[0], y1 = m_window[1], x2 = m_window[2], y2 = m_window[3];
}

void CPcrViewButton::GetFittedWindow(double& x1, double& y1, double& x2, double& y2) const {
  x1 = m_fitted[0], y1 = m_fitted[1], x2 = m_fitted[2], y2 = m_fitted[3];
}

bool CPcrViewButton::DrawItem(const RECT& item, CDC* dc) {
  if (QWidget::mouseGrabber()) {
    Invalidate();
    return false;
  }
  m_left = item.left;
  m_top = item.top;
  m_width = item.right - item.left;
  m_height = item.bottom - item.top;
  // Starts from the requested window each time, so repeated resizing does not widen the view step
  // by step.
  std::copy(m_window, m_window + 4, m_fitted);
  if (m_width > 0 && m_height > 0) {
    const double ratio = double(m_height) / m_width;
    const double dx = m_window[2] - m_window[0], dy = m_window[3] - m_window[1];
    // Widens the window in one direction to match the view's proportions, so both scales are equal
    // in size. Here dy is negative or zero. Window {0, 10, 20, 0} on 200 x 200 pixels gives e =
    // (20 - 10) / 2 = 5, and y then runs from 15 to -5.
    if (std::fabs(dy / ratio) >= std::fabs(dx)) {
      const double e = (-dy / ratio - dx) * 0.5;
      m_fitted[0] = m_window[0] - e;
      m_fitted[2] = m_window[2] + e;
    } else {
      const double e = (dx * ratio + dy) * 0.5;
      m_fitted[1] = m_window[1] + e;
      m_fitted[3] = m_window[3] - e;
    }
  }
  Rebuild();
  if (dc) dc->FillSolidRect(item.left, item.top, item.right, item.bottom, ViewRgb(255, 255, 255));
  return true;
}

// ---- footprints

void CPcrViewButton::SetColourIndex(int n) { m_colourIndex = ((n % 7) + 7) % 7; }

// The remainder of a negative number is negative in C++, hence the second step: -1 gives -1, then
// 6.
COLORREF CPcrViewButton::FootprintColour(int index) { return kViewFootprintColours[((index % 7) + 7) % 7]; }

// The tool record is in metres, the control in millimetres.
double CPcrViewButton::ToolRadiusAt(double depth) const {
  return m_tool ? OutilGetR(m_tool, depth / 1000.0) * 1000.0 : 0.0;
}

// ---- wire mode

void CPcrViewButton::DeviceStep(CDC* dc, double x, double y, double z, bool line) {
  double dx, dy;
  WorldToDevice(CVect3D(x, y, z), dx, dy);
  if (dc && line)
    dc->LineTo(static_cast<int>(dx), static_cast<int>(dy));
  else if (dc)
    dc->MoveTo(static_cast<int>(dx), static_cast<int>(dy));
  // The current point stays in world units, free of device rounding, and moves even when there is
  // no dc.
  m_current = CVect3D(x, y, z);
}

void CPcrViewButton::MoveTo(CDC* dc, double x, double y, double z) { DeviceStep(dc, x, y, z, false); }

void CPcrViewButton::LineTo(CDC* dc, double x, double y, double z) { DeviceStep(dc, x, y, z, true); }

void CPcrViewButton::ArcTo(CDC* dc, double x, double y, double z, double cx, double cy, int direction) {
  m_current.z = z;
  ViewArcTarget target(*this, dc, false);
  PcrFlattenArc(target, m_current.x, m_current.y, x, y, z, cx, cy, direction == -1 ? -1 : 1);
  // Wire pieces do not move the current point, so the arc's end is set here.
  m_current = CVect3D(x, y, z);
}

// ---- footprint mode

void CPcrViewButton::MarkMoveTo(CDC* dc, double x, double y, double z) { MoveTo(dc, x, y, z); }

void CPcrViewButton::MarkLineTo(CDC* dc, double x, double y, double z) {
  const CVect3D p = m_current, q(x, y, z);
  const double length = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
  // Rounded up, so marks lie no further apart than the step unless the limit cuts in: length 10
  // and step 3 give 4 marks, 2.5 apart. The start gets no mark, the end does. Without a positive
  // step only the end is marked.
  const double count = m_step > 0.0 ? std::ceil(length / m_step) : 1.0;
  if (m_piecesStopped) {
    // stopped: nothing more is drawn
  } else if (!(count > 1.0)) {
    DrawToolMark(dc, q);
    CountMark();
  } else {
    // Limited before the cast, as a huge count would not fit an int.
    const int n = static_cast<int>(std::min(count, kViewMaxMarks));
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n;
      DrawToolMark(dc, CVect3D(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t));
      if (!CountMark()) break;
    }
  }
  m_current = q;
}

bool CPcrViewButton::CountMark() {
  // The count runs on across segments, so many short ones reach the callback as well. When it
  // returns false, MarkLineTo draws nothing more while the stop flag is set.
  if (m_markPiece && ++m_marksInPiece >= kMarksPerPiece) {
    m_marksInPiece = 0;
    m_piecesStopped = !m_markPiece();
  }
  return !m_piecesStopped;
}

void CPcrViewButton::MarkArcTo(CDC* dc, double x, double y, double z, double cx, double cy, int direction) {
  // The arc is marked at its end height; without this the first piece would spread its marks from
  // the old height to the new one.
  m_current.z = z;
  ViewArcTarget target(*this, dc, true);
  PcrFlattenArc(target, m_current.x, m_current.y, x, y, z, cx, cy, direction == -1 ? -1 : 1);
  m_current = CVect3D(x, y, z);
}

void CPcrViewButton::Circle(CDC* dc, const CVect3D& m, double r) {
  // Two half circles, both from the right point to the left one in opposite directions, so no arc
  // has equal start and end. The current point is changed, which DrawToolMark makes good.
  const CVect3D right(m.x + r, m.y, m.z), left(m.x - r, m.y, m.z);
  MoveTo(dc, right.x, right.y, right.z);
  ArcTo(dc, left.x, left.y, left.z, m.x, m.y, 1);
  MoveTo(dc, right.x, right.y, right.z);
  ArcTo(dc, left.x, left.y, left.z, m.x, m.y, -1);
}

void CPcrViewButton::Ring(CDC* dc, const CVect3D& centre, double radius, COLORREF pen, COLORREF dot) {
  if (radius > 1e-8) {
    CPen ring(PS_SOLID, 0, pen);
    CPen* previous = dc->SelectObject(&ring);
    Circle(dc, centre, radius);
    // The old pen must be selected again before the local one is destroyed.
    dc->SelectObject(previous);
  } else {
    double dx, dy;
    WorldToDevice(centre, dx, dy);
    dc->SetPixel(static_cast<int>(dx), static_cast<int>(dy), dot);
  }
}

void CPcrViewButton::DrawToolMark(CDC* dc, const CVect3D& p) {
  if (!dc || !m_tool) return;
  // Depth counts downwards from the surface: surface 0 and p.z = -3 give 3. A point above the
  // surface leaves no mark, while a rounding error such as -5e-9 counts as depth 0.
  double depth = m_surfaceZ - p.z;
  if (depth < -1e-8) return;
  if (depth < 0.0) depth = 0.0;
  const CVect3D keep = m_current;
  if (m_showTip) Ring(dc, p, ToolRadiusAt(0.0), kViewTipGrey, ViewRgb(255, 0, 0));
  // The footprint lies at surface height with the tool's radius at this depth, and is drawn after
  // the tip ring so that it stays on top.
  Ring(dc, CVect3D(p.x, p.y, m_surfaceZ), ToolRadiusAt(depth), FootprintColour(m_colourIndex), ViewRgb(255, 255, 0));
  m_current = keep;
}
