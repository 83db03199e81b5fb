/*
 * Draws and drives two light controls. Each keeps an 8-bit indexed picture whose palette runs from
 * black to the light's colour, so a colour change swaps the palette and leaves the pixels alone.
 * The ball stores a surface vector per pixel in Layout and shades from those when the direction
 * changes; a drag turns the pointer into a direction. The spot stores an angle per pixel in Layout
 * and turns it into brightness when the cone angles change. Layout has to run before any shading,
 * so both constructors call it.
 */
#include "ballctrl.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "ui/controls.h"

namespace {

// Entry i is the colour scaled by i / 255: a channel of 200 gives 100 at entry 128. Sizes below 1
// are raised to 1 so that an empty widget still gets a picture.
QImage ShBallPaletteImage(int w, int h, const int rgb[3]) {
  QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_Indexed8);
  QList<QRgb> table(256);
  for (int i = 0; i < 256; ++i) table[i] = qRgb(rgb[0] * i / 255, rgb[1] * i / 255, rgb[2] * i / 255);
  img.setColorTable(table);
  img.fill(0);
  return img;
}

QWidget* ShBallFactory(QWidget* parent, const qv::ui::ControlSpec&) { return new CBallCtrl(parent, 255, 255, 255); }
QWidget* ShSpotFactory(QWidget* parent, const qv::ui::ControlSpec&) { return new SpotCtrl(parent); }

}  // namespace

// ---- ball

CBallCtrl::CBallCtrl(QWidget* parent, int red, int green, int blue) : QWidget(parent), m_rgb{red, green, blue} {
  setMinimumSize(sizeHint());
  Layout(sizeHint().width(), sizeHint().height());
}

void CBallCtrl::SetBallColour(int red, int green, int blue) {
  m_rgb[0] = red;
  m_rgb[1] = green;
  m_rgb[2] = blue;
  Palette();
  update();
}

void CBallCtrl::Palette() {
  QImage fresh = ShBallPaletteImage(m_picture.width(), m_picture.height(), m_rgb);
  m_picture.setColorTable(fresh.colorTable());
}

// For a 64 by 60 client this gives an inner size of 62 by 58, centre (31, 29) and radius 25. The
// direction is kept over a resize; marker and picture are rebuilt from it.
void CBallCtrl::Layout(int clientWidth, int clientHeight) {
  m_innerW = std::max(clientWidth - 2, 1);
  m_innerH = std::max(clientHeight - 2, 1);
  m_cx = m_innerW / 2;
  m_cy = m_innerH / 2;
  m_radius = std::max(std::min(m_cx, m_cy) - 4, 1);
  m_marker = MarkerOf(m_direction);
  m_picture = ShBallPaletteImage(m_innerW, m_innerH, m_rgb);
  m_rows.assign(size_t(m_innerH), Row());
  for (int row = 0; row < m_innerH; ++row) {
    Row& r = m_rows[size_t(row)];
    r.surface.assign(size_t(m_innerW), GxVector3(0, 0, 0));
    for (int col = 0; col < m_innerW; ++col) {
      const double b = double(col - m_cx) / m_radius, d = double(m_innerH - row - m_cy) / m_radius;
      if (b * b + d * d >= 1) continue;
      // A new row starts with first = 1 and last = 0, which means no ball pixel yet.
      if (r.first > r.last) r.first = col;
      r.last = col;
      // Picture rows are shown top-down here, so the vector is that of the screen point itself.
      r.surface[size_t(col)] = GxVector3(-b, -d, -std::sqrt(std::max(0.0, 1 - b * b - d * d)));
    }
  }
  Shade();
}

GxVector3 CBallCtrl::SurfaceAt(double x, double y) const {
  double b = (x - m_cx) / m_radius, d = (m_innerH - y - m_cy) / m_radius;
  const double r2 = b * b + d * d;
  if (r2 > 1) {
    // Outside the disc the point is pulled back along its ray from the centre: with an inner
    // height of 58, centre (31, 29) and radius 25, the point (81, 29) gives b = 2, which becomes
    // 1, and the result is (-1, 0, 0).
    const double r = std::sqrt(r2);
    b /= r;
    d /= r;
  }
  return GxVector3(-b, -d, -std::sqrt(std::max(0.0, 1 - b * b - d * d)));
}

QPoint CBallCtrl::MarkerOf(const GxVector3& l) const {
  return QPoint(int(std::trunc(-l[0] * m_radius)) + m_cx, m_innerH - int(std::trunc(-l[1] * m_radius)) - m_cy);
}

int CBallCtrl::ShadeIndex(double a) {
  a = a < 0 ? 0 : (a > 1 ? 1 : a);
  // A NaN fails both comparisons above and would reach the cast to int, so it is zeroed here.
  if (std::isnan(a)) a = 0;
  // The ball spans entries 70 to 255, a cosine of 0.5 giving 81, so entry 0 is left for the
  // background.
  return int(a * a * a * a * 185 + 70);
}

void CBallCtrl::Shade() {
  for (int row = 0; row < m_innerH; ++row) {
    const Row& r = m_rows[size_t(row)];
    uchar* line = m_picture.scanLine(row);
    for (int col = r.first; col <= r.last; ++col) {
      const GxVector3& s = r.surface[size_t(col)];
      if (s[2] == 0 && s[0] == 0 && s[1] == 0) continue;
      line[col] = uchar(ShadeIndex(s[0] * m_direction[0] + s[1] * m_direction[1] + s[2] * m_direction[2]));
    }
  }
}

void CBallCtrl::SetDirection(const GxVector3& unit) {
  m_direction = unit;
  m_marker = MarkerOf(unit);
  Shade();
  update();
}

void CBallCtrl::PressAt(QPoint p) {
  if (!isEnabled()) return;
  if (std::abs(p.x() - m_marker.x()) <= 5 && std::abs(p.y() - m_marker.y()) <= 5) m_dragging = true;
}

void CBallCtrl::MoveTo(QPoint p) {
  if (!m_dragging) return;
  m_direction = SurfaceAt(p.x(), p.y());
  m_marker = MarkerOf(m_direction);
  Shade();
  update();
}

void CBallCtrl::ReleaseAt(QPoint p) {
  if (!m_dragging) return;
  // The last position has to be applied while m_dragging is still set, as MoveTo ignores it
  // otherwise.
  MoveTo(p);
  m_dragging = false;
}

void CBallCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!isEnabled()) {
    p.fillRect(rect(), QColor(192, 192, 192));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    return;
  }
  p.fillRect(rect(), Qt::black);
  p.drawImage(QPoint(1, 1), m_picture);
  p.setPen(QPen(QColor(0, 255, 0), 1));
  // The marker is in the inner picture's coordinates.
  const QPoint m = m_marker + QPoint(1, 1);
  p.drawRect(QRect(m.x() - 3, m.y() - 3, 6, 6));
}

void CBallCtrl::resizeEvent(QResizeEvent*) { Layout(width(), height()); }
// The 1-pixel border is taken off to reach the inner picture's coordinates, in which the marker is
// kept.
void CBallCtrl::mousePressEvent(QMouseEvent* e) { PressAt(e->position().toPoint() - QPoint(1, 1)); }
void CBallCtrl::mouseMoveEvent(QMouseEvent* e) { MoveTo(e->position().toPoint() - QPoint(1, 1)); }
void CBallCtrl::mouseReleaseEvent(QMouseEvent* e) { ReleaseAt(e->position().toPoint() - QPoint(1, 1)); }
void CBallCtrl::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(e);
}

// ---- spot

SpotCtrl::SpotCtrl(QWidget* parent) : QWidget(parent) {
  setMinimumSize(sizeHint());
  Layout(sizeHint().width(), sizeHint().height());
}

void SpotCtrl::Layout(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  m_picture = ShBallPaletteImage(w, h, m_rgb);
  // The cone's apex sits at the middle of the left edge. The stored value is twice the angle off
  // the axis, so a pixel 45 degrees off lies on the edge of a 90-degree cone; that makes it
  // comparable with the full cone angles.
  m_angles.resize(size_t(w) * size_t(h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      m_angles[size_t(j) * size_t(w) + size_t(i)] = float(2 * std::fabs(std::atan2(j - h / 2.0 + 0.5, i + 0.5)));
  Recompute();
}

void SpotCtrl::SetColour(int red, int green, int blue) {
  m_rgb[0] = red;
  m_rgb[1] = green;
  m_rgb[2] = blue;
  m_picture.setColorTable(ShBallPaletteImage(1, 1, m_rgb).colorTable());
  update();
}

void SpotCtrl::SetAngles(double innerDegrees, double outerDegrees) {
  m_inner = innerDegrees * 0.017453292519943295;
  m_outer = outerDegrees * 0.017453292519943295;
  Recompute();
  update();
}

// With 30 and 60 degrees, a pixel at 45 gets int(0.5 * 255) = 127. The outer test comes first so
// that equal angles still leave the outside dark.
int SpotCtrl::IndexAt(int i, int j) const {
  const double a = m_angles[size_t(j) * size_t(m_picture.width()) + size_t(i)];
  if (a > m_outer) return 0;
  if (a < m_inner || m_outer <= m_inner) return 255;  // equal angles: full up to the edge
  return int((1 - (a - m_inner) / (m_outer - m_inner)) * 255);
}

void SpotCtrl::Recompute() {
  for (int j = 0; j < m_picture.height(); ++j) {
    uchar* line = m_picture.scanLine(j);
    for (int i = 0; i < m_picture.width(); ++i) line[i] = uchar(IndexAt(i, j));
  }
}

void SpotCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!isEnabled()) {
    p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    return;
  }
  p.drawImage(QPoint(0, 0), m_picture);
}

void SpotCtrl::resizeEvent(QResizeEvent*) { Layout(width(), height()); }
void SpotCtrl::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(e);
}

void ShRegisterLightControls() {
  if (!qv::ui::IsControlClassRegistered(CBallCtrl::kClassName))
    qv::ui::RegisterControlClass(CBallCtrl::kClassName, &ShBallFactory);
  if (!qv::ui::IsControlClassRegistered(SpotCtrl::kClassName))
    qv::ui::RegisterControlClass(SpotCtrl::kClassName, &ShSpotFactory);
}
