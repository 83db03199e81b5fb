/*
 * Works out, in pane pixels, the outlines of the light sphere, of the light's arrow and of the
 * area round it, and turns a pressed point back into a light vector. The Draw functions set pen
 * and brush on the caller's painter and do not restore them. Light y points up and pane y points
 * down, so y changes sign between the two.
 */
#include "photra/views/markers.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdint>

using photra::Point;

namespace {

constexpr double kMarkerPi = 3.141592654;

// The width vector of the arrow: (lx, ly) of unit length times the scale, truncated.
bool MarkerWidthVector(double lx, double ly, double scale, int& d, int& e) {
  const double n = std::sqrt(lx * lx + ly * ly);
  // Written as a negated test so that a NaN length is refused too; d and e then stay as the caller
  // set them.
  if (!(n > 1e-12)) return false;
  d = static_cast<int>(lx / n * scale);
  e = static_cast<int>(ly / n * scale);
  return true;
}

Point MarkerAlong(Point c, double t, double ax, double ay, double ox, double oy) {
  return Point{static_cast<int>(c.x + t * ax + ox), static_cast<int>(c.y + t * ay + oy)};
}

// A vector of length 8 along (x, y), components kept real.
void MarkerEight(double x, double y, double& ox, double& oy) {
  const double n = std::sqrt(x * x + y * y);
  ox = n > 0 ? 8 * x / n : 0;
  oy = n > 0 ? 8 * y / n : 0;
}

}  // namespace

// Integer division: 200 x 101 gives 50 - 1 = 49. A side below 4 gives 0 or less, which
// LightFromPoint answers with a vertical light.
int LightSphereRadius(int width, int height) { return std::min(width, height) / 2 - 1; }

std::vector<int> LightSphereHalfAxes(int radius) {
  std::vector<int> axes;
  for (int i = 0; i < 4; ++i) axes.push_back(static_cast<int>(std::cos(i * 22.5 * kMarkerPi / 180) * radius));
  return axes;
}

std::vector<Point> LightArrow(Point c, int radius, double lx, double ly) {
  int d = 0, e = 0;
  // (d, e) follows the light; the points below use it swapped, as (e, d), which is square to the
  // pane direction (lx, -ly). For R = 50, c = (0, 0) and light (1, 0), d = 10 and e = 0: the tip
  // lies at (16, 0), the head's corners at (33, 5) and (33, -5), the shaft's end at (50, 2) and
  // (50, -2).
  if (!MarkerWidthVector(lx, ly, static_cast<double>(radius / 5), d, e)) return {};
  const double ax = lx, ay = -ly, r = radius;
  return {MarkerAlong(c, r / 3, ax, ay, 0, 0),          MarkerAlong(c, 2 * r / 3, ax, ay, e / 2, d / 2),
          MarkerAlong(c, 2 * r / 3, ax, ay, e / 4, d / 4), MarkerAlong(c, r, ax, ay, e / 4, d / 4),
          MarkerAlong(c, r, ax, ay, -(e / 4), -(d / 4)),   MarkerAlong(c, 2 * r / 3, ax, ay, -(e / 4), -(d / 4)),
          MarkerAlong(c, 2 * r / 3, ax, ay, -(e / 2), -(d / 2))};
}

std::vector<Point> LightArrowArea(Point c, int radius, double lx, double ly) {
  int d = 0, e = 0;
  if (!MarkerWidthVector(lx, ly, static_cast<double>(radius / 5 + 4), d, e)) return {};
  double bx, by, axo, ayo, c1x, c1y, c2x, c2y;
  // The four offsets run diagonally to the arrow, 8 pixels long: outward at the shaft's end and
  // towards the centre at the tip, so the area reaches past the arrow at both ends.
  MarkerEight(d + e, d - e, bx, by);
  MarkerEight(d - e, -(d + e), axo, ayo);
  MarkerEight(e - d, e + d, c1x, c1y);
  MarkerEight(-(d + e), e - d, c2x, c2y);
  const double ax = lx, ay = -ly, r = radius;
  return {MarkerAlong(c, r / 3, ax, ay, c1x, c1y),
          MarkerAlong(c, 2 * r / 3, ax, ay, e / 2, d / 2),
          MarkerAlong(c, 2 * r / 3, ax, ay, e / 4 + bx, d / 4 + by),
          MarkerAlong(c, r, ax, ay, e / 4 + bx, d / 4 + by),
          MarkerAlong(c, r, ax, ay, -(e / 4) + axo, -(d / 4) + ayo),
          MarkerAlong(c, 2 * r / 3, ax, ay, -(e / 4) + axo, -(d / 4) + ayo),
          MarkerAlong(c, 2 * r / 3, ax, ay, -(e / 2), -(d / 2)),
          MarkerAlong(c, r / 3, ax, ay, c2x, c2y)};
}

CVect3D LightFromPoint(Point p, Point centre, int radius) {
  if (radius <= 0) return CVect3D(0, 0, -1);
  int vx = p.x - centre.x, vy = p.y - centre.y;
  const int m = static_cast<uint16_t>(static_cast<int>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy)));
  // For R = 50 and an offset of (60, 80), m = 100 scales it to (30, 40), giving the light (0.6,
  // -0.8, 0).
  if (m > radius) {
    vx = static_cast<int>(vx * radius) / m;
    vy = static_cast<int>(vy * radius) / m;
  }
  double fx = static_cast<double>(vx) / radius, fy = static_cast<double>(vy) / radius;
  // A point truncated onto the rim may still lie a little outside: kept to the sphere, so that
  // the light always has a real z.
  const double n = std::sqrt(fx * fx + fy * fy);
  // An offset of (50, 3) with R = 50 has length 50.09, truncated to 50, so the scaling above is
  // skipped and this step shortens it.
  if (n > 1) fx /= n, fy /= n;
  return CVect3D(fx, -fy, -std::sqrt(std::max(0.0, 1 - fx * fx - fy * fy)));
}

void DrawLightSphere(QPainter& dc, Point c, int radius) {
  dc.setPen(QPen(Qt::red, 2));
  dc.setBrush(Qt::NoBrush);
  const std::vector<int> axes = LightSphereHalfAxes(radius);
  for (size_t i = 0; i < axes.size(); ++i) {
    dc.drawEllipse(QPoint(c.x, c.y), radius, axes[i]);
    // The first axis is the radius itself, so the upright twin of that ellipse would be the same
    // circle again.
    if (i > 0) dc.drawEllipse(QPoint(c.x, c.y), axes[i], radius);
  }
  dc.drawLine(c.x - radius, c.y, c.x + radius, c.y);
  dc.drawLine(c.x, c.y - radius, c.x, c.y + radius);
}

void DrawLightArrow(QPainter& dc, const std::vector<Point>& arrow) {
  if (arrow.empty()) return;
  QPolygon polygon;
  for (const Point& p : arrow) polygon << QPoint(p.x, p.y);
  dc.setPen(QPen(Qt::black, 1));
  dc.setBrush(Qt::yellow);
  dc.drawPolygon(polygon, Qt::OddEvenFill);
}

void DrawCameraMarker(QPainter& dc, Point m) {
  dc.setPen(QPen(Qt::blue, 2));
  dc.setBrush(Qt::NoBrush);
  dc.drawRect(QRect(QPoint(m.x - 24, m.y - 24), QPoint(m.x + 24, m.y + 24)));
  dc.drawLine(m.x - 8, m.y - 8, m.x - 30, m.y - 30);
  dc.drawLine(m.x + 8, m.y + 8, m.x + 30, m.y + 30);
  dc.drawLine(m.x - 8, m.y + 8, m.x - 30, m.y + 30);
  dc.drawLine(m.x + 8, m.y - 8, m.x + 30, m.y - 30);
}
