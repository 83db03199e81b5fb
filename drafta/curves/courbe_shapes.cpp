// Shape builders of the curve: standard figures appended with the path builders.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "relief/interpsplinec.h"

namespace {

// Passed as the flags of LineTo, ArcTTo, ArcHTo and the curve builders, which OR them into the
// code of the on-curve end point: 13 stays 13 with kCorner and becomes 15 with kTangent.
constexpr int kCorner = 0;
constexpr int kTangent = 2;
// Weight of a quarter circle as one rational quadratic segment: cos(pi / 4).
constexpr double kQuarterWeight = 0.7071067811865476;

double Angle(double dy, double dx) { return (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx); }

// The offset from an edge into the rectangle: |r| along the direction from the first corner to
// the second.
double Inward(double from, double to, double r) { return to > from ? std::fabs(r) : -std::fabs(r); }

// Starts a rectangle whose corners are cut or rounded by |size|: gives the offsets from the
// edges into the rectangle and moves to (x1, y1 + dy). Corners that do not fit (size 0, or more
// than half a side) give the plain rectangle instead, and false.
bool StartCorneredRectangle(CCourbe& curve, double x1, double y1, double x2, double y2, double size, double z,
                            double& dx, double& dy) {
  // The sign of size plays no part here. The test is strict, so a size of exactly half a side
  // still fits: on a side of 10, 5 is accepted and 6 falls back to the plain rectangle.
  const double a = std::fabs(size);
  if (a == 0.0 || std::fabs(x2 - x1) < 2 * a || std::fabs(y2 - y1) < 2 * a) {
    // The plain rectangle is a finished, closed contour, so a caller that gets false must return
    // without adding to it.
    curve.AddRectangle(x1, y1, x2, y2, z);
    return false;
  }
  dx = Inward(x1, x2, size);
  dy = Inward(y1, y2, size);
  // Starts past the first corner, so that this corner can be drawn last and end here. For
  // (0,0)-(10,6) and size 2 the start is (0,2); with the x values swapped dx becomes -2 and still
  // points inwards.
  curve.MoveTo(CVect3D(x1, y1 + dy, z));
  return true;
}

// |n| without overflow for the most negative int.
int Count(int n) { return n < 0 ? (n == -n ? 0 : -n) : n; }

}  // namespace

void CCourbe::AddLine(double x1, double y1, double x2, double y2, double z) {
  MoveTo(CVect3D(x1, y1, z));
  LineTo(CVect3D(x2, y2, z), kCorner);
}

// The polyline is closed only when its last point equals its first. ClosePath would join the ends
// of any other with a straight segment.
void CCourbe::AddPolyline(const CVect3D* points, int n) {
  if (!points || n < 2) return;
  const bool closed = points[n - 1] == points[0];
  MoveTo(points[0]);
  for (int i = 1; i < n; ++i) LineTo(points[i], kCorner);
  if (closed) ClosePath();
}

// Runs up the x1 side first: clockwise when x1 < x2 and y1 < y2 with y upwards. Swapping one pair
// of coordinates reverses the direction.
void CCourbe::AddRectangle(double x1, double y1, double x2, double y2, double z) {
  MoveTo(CVect3D(x1, y1, z));
  LineTo(CVect3D(x1, y2, z), kCorner);
  LineTo(CVect3D(x2, y2, z), kCorner);
  LineTo(CVect3D(x2, y1, z), kCorner);
  LineTo(CVect3D(x1, y1, z), kCorner);
  ClosePath();
}

// The sign of r picks the corner shape, its size the radius. In (0,0)-(10,6) the corner at (0,6)
// runs from (0,4) to (2,6): with r = 2 the control point is (0,6), with r = -2 it is (2,4).
void CCourbe::AddRoundedRectangle(double x1, double y1, double x2, double y2, double r, double z) {
  double dx = 0.0, dy = 0.0;
  if (!StartCorneredRectangle(*this, x1, y1, x2, y2, r, z, dx, dy)) return;
  // Convex corners take the rectangle's corners as control points; concave ones a point moved
  // into the rectangle, so that each corner becomes a quarter circle about the corner itself.
  const double kx = r > 0 ? 0.0 : dx, ky = r > 0 ? 0.0 : dy;
  const CVect3D K1(x1 + kx, y2 - ky, z), K2(x2 - kx, y2 - ky, z), K3(x2 - kx, y1 + ky, z), K4(x1 + kx, y1 + ky, z);
  const double w = kQuarterWeight;
  auto arc = [&](const CVect3D& control, const CVect3D& end) {
    // The control point is homogeneous: x, y and z are all multiplied by the weight, so that
    // dividing by it gives back the intended point, in the plane z.
    RationalCurve2To(CVect4D(control.x * w, control.y * w, control.z * w, w), CVect4D(end), kTangent);
  };
  LineTo(CVect3D(x1, y2 - dy, z), kTangent);
  arc(K1, CVect3D(x1 + dx, y2, z));
  LineTo(CVect3D(x2 - dx, y2, z), kTangent);
  arc(K2, CVect3D(x2, y2 - dy, z));
  LineTo(CVect3D(x2, y1 + dy, z), kTangent);
  arc(K3, CVect3D(x2 - dx, y1, z));
  LineTo(CVect3D(x1 + dx, y1, z), kTangent);
  // Ends on the very expression the contour was started with, so ClosePath finds no gap to bridge.
  arc(K4, CVect3D(x1, y1 + dy, z));
  ClosePath();
}

void CCourbe::AddChamferedRectangle(double x1, double y1, double x2, double y2, double c, double z) {
  double dx = 0.0, dy = 0.0;
  if (!StartCorneredRectangle(*this, x1, y1, x2, y2, c, z, dx, dy)) return;
  // Two points for each corner, in path order; the last is the start point again. The sign of c
  // makes no difference.
  const double corners[8][2] = {{x1, y2 - dy}, {x1 + dx, y2}, {x2 - dx, y2}, {x2, y2 - dy},
                                {x2, y1 + dy}, {x2 - dx, y1}, {x1 + dx, y1}, {x1, y1 + dy}};
  for (const auto& p : corners) LineTo(CVect3D(p[0], p[1], z), kCorner);
  ClosePath();
}

// Four quarter arcs between the midpoints of the box sides, with the box corners as control
// points. The quarter-circle weight holds for unequal axes too, because scaling a circle along x
// or y leaves the weights unchanged.
void CCourbe::AddEllipse(double x1, double y1, double x2, double y2, double z) {
  const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2, w = kQuarterWeight;
  auto arc = [&](double cx, double cy, double ex, double ey) {
    RationalCurve2To(CVect4D(cx * w, cy * w, z * w, w), CVect4D(ex, ey, z, 1.0), kTangent);
  };
  MoveTo(CVect3D(mx, y1, z));
  arc(x1, y1, x1, my);
  arc(x1, y2, mx, y2);
  arc(x2, y2, x2, my);
  arc(x2, y1, mx, y1);
  ClosePath();
}

// The start point is also given as the end, which Arc takes as a whole turn and splits into three
// segments of 120 degrees.
void CCourbe::AddCircle(double cx, double cy, double px, double py, double z) {
  const double t = Angle(py - cy, px - cx);
  const CVect3D p(px, py, z), c(cx, cy, z);
  MoveTo(p);
  // A start in the second or fourth quadrant about the centre runs counter-clockwise.
  if (std::sin(t) * std::cos(t) < 0)
    ArcTTo(p, c, kTangent);
  else
    ArcHTo(p, c, kTangent);
  ClosePath();
}

// (dx, dy) gives only a direction; the radius comes from the start point. About (0,0), from (2,0)
// towards (0,5), the arc ends at (0,2). Towards (5,0) the end equals the start and a full circle
// results. The contour is left open.
void CCourbe::AddArc(double cx, double cy, int ccw, double sx, double sy, double dx, double dy, double z) {
  const double R = std::hypot(sx - cx, sy - cy);
  const double t = Angle(dy - cy, dx - cx);
  MoveTo(CVect3D(sx, sy, z));
  const CVect3D end(cx + R * std::cos(t), cy + R * std::sin(t), z), centre(cx, cy, z);
  if (ccw)
    ArcTTo(end, centre, kTangent);
  else
    ArcHTo(end, centre, kTangent);
}

// The path starts at angle2 and ends at angle1, in radians. With angle2 = 0 and angle1 = pi/2, a
// nonzero ccw draws the quarter between them and 0 draws the other three quarters.
void CCourbe::AddArcByAngles(double cx, double cy, int ccw, double radius, double angle1, double angle2, double z) {
  MoveTo(CVect3D(cx + radius * std::cos(angle2), cy + radius * std::sin(angle2), z));
  const CVect3D end(cx + radius * std::cos(angle1), cy + radius * std::sin(angle1), z), centre(cx, cy, z);
  if (ccw)
    ArcTTo(end, centre, kTangent);
  else
    ArcHTo(end, centre, kTangent);
}

void CCourbe::AddPolygon(double cx, double cy, double px, double py, int n, double z) {
  const double t0 = Angle(py - cy, px - cx), R = std::hypot(px - cx, py - cy);
  n = Count(n);
  auto vertex = [&](int k) {
    const double t = t0 + 2 * std::numbers::pi * k / n;
    return CVect3D(cx + R * std::cos(t), cy + R * std::sin(t), z);
  };
  MoveTo(CVect3D(px, py, z));
  // Same direction rule as AddCircle. From (1,1) about the origin with n = 4, the vertices follow
  // at 315, 225 and 135 degrees, clockwise. With n = 0 neither loop runs, so vertex never divides
  // by zero.
  if (std::sin(t0) * std::cos(t0) >= 0) {
    for (int k = n - 1; k >= 1; --k) LineTo(vertex(k), kCorner);
  } else {
    for (int k = 1; k <= n - 1; ++k) LineTo(vertex(k), kCorner);
  }
  // Uses the given point rather than vertex(0), whose rounding could miss the start.
  LineTo(CVect3D(px, py, z), kCorner);
  ClosePath();
}

void CCourbe::AddStar(double cx, double cy, double r2, double px, double py, int n, double z) {
  const double t0 = Angle(py - cy, px - cx), R = std::hypot(px - cx, py - cy);
  n = Count(n);
  const double step = std::numbers::pi / n;  // half the angle between two points
  auto at = [&](double radius, double t) { return CVect3D(cx + radius * std::cos(t), cy + radius * std::sin(t), z); };
  MoveTo(CVect3D(px, py, z));
  // With n = 0 step is infinite; this test keeps it out of the points.
  if (n > 0) {
    if (std::sin(t0) * std::cos(t0) >= 0) {
      for (int k = n - 1; k >= 1; --k) {
        // Outer points lie at even multiples of step, inner ones at odd multiples. For n = 5 the
        // first pass gives 9 steps (324 degrees), then 8 (288 degrees); the inner point at 1 step
        // is left for after the loop.
        LineTo(at(r2, t0 + (2 * k + 1) * step), kCorner);
        LineTo(at(R, t0 + 2 * k * step), kCorner);
      }
      LineTo(at(r2, t0 + step), kCorner);
    } else {
      for (int k = 1; k <= n - 1; ++k) {
        LineTo(at(r2, t0 + (2 * k - 1) * step), kCorner);
        LineTo(at(R, t0 + 2 * k * step), kCorner);
      }
      LineTo(at(r2, t0 + (2 * n - 1) * step), kCorner);
    }
  }
  LineTo(CVect3D(px, py, z), kCorner);
  ClosePath();
}

void CCourbe::AddArrow(double x, double y, double z, double angle, double length, double headWidth,
                       double headLength, double neckLength, double shaftWidth, int filar) {
  // A head longer than the arrow replaces both lengths: length 8 with head 10 gives 2 and 2. If
  // only the neck is too long, it takes the head length and the back of the head is straight.
  if (headLength > length) {
    headLength = length / 4;
    neckLength = length / 4;
  }
  if (neckLength > length) neckLength = headLength;
  const CVect3D S(x, y, z);
  const CVect3D T = S + CVect3D(std::cos(angle), std::sin(angle), 0) * length;
  CVect3D u = T - S;
  u.Normalize();
  const CVect3D left(std::cos(angle + std::numbers::pi / 2), std::sin(angle + std::numbers::pi / 2), 0);
  const CVect3D right(std::cos(angle - std::numbers::pi / 2), std::sin(angle - std::numbers::pi / 2), 0);
  const CVect3D B1 = T - u * headLength;
  const CVect3D P1 = B1 + left * (headWidth / 2), P2 = B1 + right * (headWidth / 2);
  // Only the low byte of filar counts. The line form is two open contours, shaft and head, and
  // ignores neckLength and shaftWidth.
  if ((filar & 0xFF) != 0) {
    MoveTo(S);
    LineTo(T, kCorner);
    MoveTo(P1);
    LineTo(T, kCorner);
    LineTo(P2, kCorner);
    return;
  }
  // The shaft meets the head neckLength behind the tip; a neck shorter than the head gives
  // swept-back barbs.
  const CVect3D B2 = T - u * neckLength;
  const CVect3D Q1 = B2 + left * (shaftWidth / 2), Q2 = B2 + right * (shaftWidth / 2);
  const CVect3D R1 = S + left * (shaftWidth / 2), R2 = S + right * (shaftWidth / 2);
  MoveTo(R1);
  for (const CVect3D* p : {&Q1, &P1, &T, &P2, &Q2, &R2, &R1}) LineTo(*p, kCorner);
  ClosePath();
}

void CCourbe::AddSpline(int n, const CVect3D* points) { AppendSpline(n, points, nullptr, nullptr); }

void CCourbe::AddSplineWithTangents(int n, const CVect3D* points, const CVect3D* startTangent,
                                    const CVect3D* endTangent) {
  AppendSpline(n, points, startTangent, endTangent);
}

void CCourbe::AppendSpline(int n, const CVect3D* points, const CVect3D* second, const CVect3D* lastButOne) {
  if (!points || n < 1) return;
  // Unlike the other figures, a spline continues the current contour when the curve has one. It
  // then starts from that contour's last point, and points[0] is not added.
  if (GetChildCount() == 0) MoveTo(points[0]);
  // A result of 5 poles appends 3 off-curve points and one on-curve end.
  CInterpSplineC spline;
  spline.InterpolateWithEnds(n, points, second, lastButOne);
  // The polygon without its first point (the current point): one B-spline segment.
  if (spline.GetCount() >= 2) PolyCurveTo(spline.GetPoints() + 1, spline.GetCount() - 1, kCorner);
}
