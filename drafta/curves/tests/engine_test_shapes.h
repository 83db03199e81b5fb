// Helpers of the boolean, offset and glyph tests of the contour engine: filling a set with
// squares, polygons and discs through the public calls, reading a set back into plain contours,
// their signed areas, and a brute-force check that no two elements of a result cross.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curves/contourset.h"
#include "engine/kxhost.h"

namespace enginetest {

constexpr double kPi = 3.14159265358979323846;

// Every set free before and after each test, the engine's settings at their defaults.
class ContourSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    for (int h = 0; h < 10; ++h) ContourSetFree(h);
  }
  void TearDown() override {
    for (int h = 0; h < 10; ++h) ContourSetFree(h);
  }
};

struct Element {
  int type;  // 1 line, 2 clockwise arc, 3 counter-clockwise arc
  double x0, y0;  // start point
  double x, y;    // end point
  double cx, cy;  // centre of an arc
};

struct Contour {
  double sx, sy;  // start point
  std::vector<Element> elements;
  bool Closed() const {
    return !elements.empty() && std::hypot(elements.back().x - sx, elements.back().y - sy) <= 1e-7;
  }
};

// A counter-clockwise (or clockwise) square as one contour of the set.
inline void Square(int h, double x0, double y0, double s, bool ccw = true) {
  ContourSetMoveTo(h, x0, y0);
  if (ccw) {
    ContourSetLineTo(h, x0 + s, y0);
    ContourSetLineTo(h, x0 + s, y0 + s);
    ContourSetLineTo(h, x0, y0 + s);
  } else {
    ContourSetLineTo(h, x0, y0 + s);
    ContourSetLineTo(h, x0 + s, y0 + s);
    ContourSetLineTo(h, x0 + s, y0);
  }
  ContourSetLineTo(h, x0, y0);
}

// A disc of two half-circle arcs.
inline void Disc(int h, double cx, double cy, double r, bool ccw = true) {
  ContourSetMoveTo(h, cx + r, cy);
  if (ccw) {
    ContourSetArcCCW(h, cx - r, cy, cx, cy);
    ContourSetArcCCW(h, cx + r, cy, cx, cy);
  } else {
    ContourSetArcCW(h, cx - r, cy, cx, cy);
    ContourSetArcCW(h, cx + r, cy, cx, cy);
  }
}

struct Pt {
  double x, y;
};

inline void Polygon(int h, const std::vector<Pt>& points, bool close = true) {
  ContourSetMoveTo(h, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) ContourSetLineTo(h, points[i].x, points[i].y);
  if (close) ContourSetLineTo(h, points[0].x, points[0].y);
}

// Every contour of the set, read with ContourSetGetElement / ContourSetGetNext.
inline std::vector<Contour> Read(int h) {
  std::vector<Contour> out;
  int type = -1, ri = 7;
  double x, y, cx, cy, rd = 7;
  for (int more = ContourSetGetElement(h, &type, &x, &y, &cx, &cy, &ri, &rd); more;
       more = ContourSetGetNext(h, &type, &x, &y, &cx, &cy, &ri, &rd)) {
    if (type == CONTOURSET_START) {
      out.push_back({x, y, {}});
    } else if (!out.empty()) {
      Contour& c = out.back();
      const double x0 = c.elements.empty() ? c.sx : c.elements.back().x;
      const double y0 = c.elements.empty() ? c.sy : c.elements.back().y;
      c.elements.push_back({type, x0, y0, x, y, cx, cy});
    }
  }
  return out;
}

// Counter-clockwise sweep of an arc element in radians (negative for a clockwise one).
inline double Sweep(const Element& e) {
  const double a0 = std::atan2(e.y0 - e.cy, e.x0 - e.cx), a1 = std::atan2(e.y - e.cy, e.x - e.cx);
  double s = a1 - a0;
  if (e.type == 3) {
    while (s <= 0.0) s += 2.0 * kPi;
  } else {
    while (s >= 0.0) s -= 2.0 * kPi;
  }
  return s;
}

// Signed area of a closed contour (positive counter-clockwise).
inline double SignedArea(const Contour& c) {
  double a = 0.0;
  for (const Element& e : c.elements) {
    a += (e.x0 * e.y - e.x * e.y0) / 2.0;
    if (e.type == 2 || e.type == 3) {
      const double r = std::hypot(e.x - e.cx, e.y - e.cy);
      const double s = Sweep(e);
      a += r * r * (s - std::sin(s)) / 2.0;
    }
  }
  return a;
}

inline double TotalSignedArea(const std::vector<Contour>& cs) {
  double a = 0.0;
  for (const Contour& c : cs) a += SignedArea(c);
  return a;
}

// True when the angle of (x, y) around the arc's centre lies strictly inside the arc.
inline bool OnArc(const Element& e, double x, double y, double tol) {
  const double r = std::hypot(e.x - e.cx, e.y - e.cy);
  const double s = Sweep(e);
  const double a0 = std::atan2(e.y0 - e.cy, e.x0 - e.cx);
  double a = std::atan2(y - e.cy, x - e.cx) - a0;
  if (s > 0) {
    while (a < 0) a += 2 * kPi;
    return a * r > tol && (s - a) * r > tol;
  }
  while (a > 0) a -= 2 * kPi;
  return -a * r > tol && (a - s) * r > tol;
}

inline bool Interior(const Element& e, double x, double y, double tol) {
  if (std::hypot(x - e.x0, y - e.y0) <= tol || std::hypot(x - e.x, y - e.y) <= tol) return false;
  if (e.type == 1) {
    const double dx = e.x - e.x0, dy = e.y - e.y0, l = std::hypot(dx, dy);
    const double t = ((x - e.x0) * dx + (y - e.y0) * dy) / l;
    return t > tol && t < l - tol && std::fabs((x - e.x0) * dy - (y - e.y0) * dx) / l <= 1e-6;
  }
  return OnArc(e, x, y, tol);
}

// Crossing points of the carriers of two elements (lines or circles); count, up to two.
inline int CarrierPoints(const Element& a, const Element& b, Pt* p) {
  auto isArc = [](const Element& e) { return e.type == 2 || e.type == 3; };
  if (!isArc(a) && !isArc(b)) {
    const double d1x = a.x - a.x0, d1y = a.y - a.y0, d2x = b.x - b.x0, d2y = b.y - b.y0;
    const double den = d1x * d2y - d1y * d2x;
    const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    if (std::fabs(den) <= 1e-12 * l1 * l2) return 0;
    const double t = ((b.x0 - a.x0) * d2y - (b.y0 - a.y0) * d2x) / den;
    p[0] = {a.x0 + t * d1x, a.y0 + t * d1y};
    return 1;
  }
  if (isArc(a) && isArc(b)) {
    const double r1 = std::hypot(a.x - a.cx, a.y - a.cy), r2 = std::hypot(b.x - b.cx, b.y - b.cy);
    const double dx = b.cx - a.cx, dy = b.cy - a.cy, d = std::hypot(dx, dy);
    if (d <= 1e-12 || d >= r1 + r2 - 1e-9 || d <= std::fabs(r1 - r2) + 1e-9) return 0;
    const double l = (r1 * r1 - r2 * r2 + d * d) / (2 * d), h = std::sqrt(std::max(0.0, r1 * r1 - l * l));
    const double mx = a.cx + l * dx / d, my = a.cy + l * dy / d;
    p[0] = {mx + h * dy / d, my - h * dx / d};
    p[1] = {mx - h * dy / d, my + h * dx / d};
    return 2;
  }
  const Element& arc = isArc(a) ? a : b;
  const Element& line = isArc(a) ? b : a;
  const double r = std::hypot(arc.x - arc.cx, arc.y - arc.cy);
  const double dx = line.x - line.x0, dy = line.y - line.y0, l = std::hypot(dx, dy);
  const double ux = dx / l, uy = dy / l;
  const double t0 = (arc.cx - line.x0) * ux + (arc.cy - line.y0) * uy;
  const double qx = line.x0 + t0 * ux, qy = line.y0 + t0 * uy;
  const double h2 = r * r - ((qx - arc.cx) * (qx - arc.cx) + (qy - arc.cy) * (qy - arc.cy));
  if (h2 <= 1e-9 * r) return 0;  // missing or tangent
  const double h = std::sqrt(h2);
  p[0] = {qx + h * ux, qy + h * uy};
  p[1] = {qx - h * ux, qy - h * uy};
  return 2;
}

// Boxes of elements.
struct Box {
  double xmin, xmax, ymin, ymax;
};
inline Box BoxOf(const Element& e) {
  Box b{std::min(e.x0, e.x), std::max(e.x0, e.x), std::min(e.y0, e.y), std::max(e.y0, e.y)};
  if (e.type == 2 || e.type == 3) {
    const double r = std::hypot(e.x - e.cx, e.y - e.cy);
    b = {e.cx - r, e.cx + r, e.cy - r, e.cy + r};  // enough for a filter
  }
  return b;
}

// The number of pairs of elements of the contours that cross in the interior of both (or that
// run along each other: collinear lines overlapping by more than the tolerance). Every pair whose
// boxes meet is tested.
inline int CrossingPairs(const std::vector<Contour>& cs, double tol = 1e-6,
                         std::vector<std::pair<Element, Element>>* pairs = nullptr) {
  std::vector<const Element*> all;
  for (const Contour& c : cs)
    for (const Element& e : c.elements) all.push_back(&e);
  std::vector<Box> boxes;
  for (const Element* e : all) boxes.push_back(BoxOf(*e));
  std::vector<int> order(all.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int p, int q) { return boxes[p].xmin < boxes[q].xmin; });
  int bad = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const Element& a = *all[order[i]];
    const Box& ba = boxes[order[i]];
    for (size_t j = i + 1; j < order.size() && boxes[order[j]].xmin <= ba.xmax + tol; ++j) {
      const Box& bb = boxes[order[j]];
      if (bb.ymin > ba.ymax + tol || bb.ymax < ba.ymin - tol) continue;
      const Element& b = *all[order[j]];
      Pt p[2];
      const int n = CarrierPoints(a, b, p);
      bool cross = false;
      for (int k = 0; k < n && !cross; ++k) cross = Interior(a, p[k].x, p[k].y, tol) && Interior(b, p[k].x, p[k].y, tol);
      if (!cross && a.type == 1 && b.type == 1) {
        // Collinear lines that run along each other: an end point of one inside the other.
        const double dx = a.x - a.x0, dy = a.y - a.y0, l = std::hypot(dx, dy);
        auto off = [&](double x, double y) { return std::fabs((x - a.x0) * dy - (y - a.y0) * dx) / l; };
        if (off(b.x0, b.y0) <= tol && off(b.x, b.y) <= tol)
          cross = Interior(a, b.x0, b.y0, tol) || Interior(a, b.x, b.y, tol) || Interior(b, a.x0, a.y0, tol) ||
                  Interior(b, a.x, a.y, tol);
      }
      if (cross) {
        ++bad;
        if (pairs) pairs->push_back({a, b});
      }
    }
  }
  return bad;
}

}  // namespace enginetest
