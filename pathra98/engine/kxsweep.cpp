// Relief sweep patterns: rectangular spirals, circular Archimedean spirals and parallel passes
// over a relief, every planar point dropped onto the relief with the tool stamp.
//
// Pattern geometry is in metres (the relief's unit); the entries that take the kernel's lengths
// (millimetres) divide them by 1000.
#include <algorithm>
#include <cmath>

#include "kxhost.h"
#include "kxoutput.h"
#include "kxrelief.h"

namespace {

// A pattern's pen: straight moves from the current point.
struct Pen {
  T_stKxvWriter* w;
  const T_stKxReliefGrid* relief;
  const T_stReliefStamp* stamp;
  double step;
  // Where the last penStart or penMove ended and the next penMove begins, so a path needs penStart
  // before its first penMove.
  double x, y;
};

// Puts down one point and takes it as the pen position. No segment is laid from the old position,
// which is how a pattern jumps to a new line.
void penStart(Pen* p, double x, double y) {
  const double q[3] = {x, y, 0.0};
  relief_put_point(p->w, p->relief, p->stamp, q);
  p->x = x;
  p->y = y;
}

void penMove(Pen* p, double x, double y) {
  const double a[3] = {p->x, p->y, 0.0}, b[3] = {x, y, 0.0};
  relief_put_segment(p->w, p->relief, p->stamp, a, b, p->step);
  p->x = x;
  p->y = y;
}

// Local pattern coordinates (s along the long axis, t across) to the drawing: the base member's
// orientation for m = 1, mirrored for m = -1; the Y forms turn it by a quarter.
struct Frame {
  double cx, cy;
  int yAxis;
  double m;
};

// With yAxis the pair (s, t) becomes (-t, s), a quarter turn to the left, so for m = 1 a left turn
// stays a left turn. For m = -1 only t changes sign, which swaps left and right turns. Around the
// centre (0, 0) with m = 1, (5, 2) stays (5, 2), or becomes (-2, 5) with yAxis.
void toGlobal(const Frame& f, double s, double t, double* x, double* y) {
  if (f.yAxis) {
    *x = f.cx - f.m * t;
    *y = f.cy + s;
  } else {
    *x = f.cx + s;
    *y = f.cy + f.m * t;
  }
}

void frameStart(Pen* p, const Frame& f, double s, double t) {
  double x, y;
  toGlobal(f, s, t, &x, &y);
  penStart(p, x, y);
}

void frameMove(Pen* p, const Frame& f, double s, double t) {
  double x, y;
  toGlobal(f, s, t, &x, &y);
  penMove(p, x, y);
}

// Outward spiral turning to the left, local box [-A, A] x [-B, B].
int outwardMember(Pen* p, const Frame& f, double A, double B, double step) {
  // The smaller number of whole steps, halved in whole numbers, gives the inset w of the first
  // leg. A = 5, B = 3, step = 1 give u = 10, v = 6, w = 3, so the first leg runs from s = -2 to s
  // = 3 along t = 0.
  const int u = (int)(2.0 * A / step), v = (int)(2.0 * B / step);
  const double w = step * (std::min(u, v) / 2);
  double left = -A + w, right = A - w + step, top = 0.0, bottom = 0.0;
  frameStart(p, f, left, 0.0);
  frameMove(p, f, right, 0.0);
  // Each flag records that its side has reached the box. Such a side stays clamped while the
  // others go on growing, and the loop ends once all four have arrived, in the example above on
  // the third lap.
  bool s1 = false, s2 = false, s3 = false, s4 = false;
  while (!(s1 && s2 && s3 && s4)) {
    if (kx_test_break()) return -1;
    top += step;
    if (top >= B) top = B, s1 = true;
    frameMove(p, f, right, top);
    left -= step;
    if (left <= -A) left = -A, s2 = true;
    frameMove(p, f, left, top);
    bottom -= step;
    if (bottom <= -B) bottom = -B, s3 = true;
    frameMove(p, f, left, bottom);
    right += step;
    if (right >= A) right = A, s4 = true;
    frameMove(p, f, right, bottom);
  }
  // The last lap ends in the corner (A, -B), where part of the right side can still be open: in
  // the example right reached 5 at t = -2, so -3 to -2 was never walked. This leg closes it.
  frameMove(p, f, right, std::min(step, B));
  return 0;
}

// Inward spiral turning to the right, local box [-A, A] x [-B, B]; rings close across.
int inwardMember(Pen* p, const Frame& f, double A, double B, double step) {
  // The loop's first leg goes back up the left side to exactly this point, so starting one step
  // below the top (or at t = 0 when B is small) closes the outer ring without walking any of it
  // twice.
  frameStart(p, f, -A, std::max(B - step, 0.0));
  frameMove(p, f, -A, B);
  frameMove(p, f, A, B);
  frameMove(p, f, A, -B);
  frameMove(p, f, -A, -B);
  double left = -A, right = A, bottom = -B, top = B;
  bool last = false;
  while (true) {
    if (kx_test_break()) return -1;
    // With more than two steps of height left the ring moves in by one step, otherwise the last
    // leg runs midway. For B = 3, step = 1 the legs lie at 2, -2, 1, -1; then the height is 2, no
    // longer more than two steps, and the last leg lies at t = 0.
    if (2.0 * step < top - bottom) {
      top -= step;
      if (!(top > 0.0)) last = true, top = (top + step + bottom) / 2.0;
    } else {
      top = (top + bottom) / 2.0;
      last = true;
    }
    frameMove(p, f, left, top);
    // Held at the centre line, as left is from the other side, so that in a box short along s the
    // two sides meet there and do not cross over.
    right = std::max(right - step, 0.0);
    frameMove(p, f, right, top);
    if (last) break;
    if (2.0 * step < top - bottom) {
      bottom += step;
      if (!(bottom < 0.0)) last = true, bottom = (bottom - step + top) / 2.0;
    } else {
      bottom = (top + bottom) / 2.0;
      last = true;
    }
    frameMove(p, f, right, bottom);
    left = std::min(left + step, 0.0);
    frameMove(p, f, left, bottom);
  }
  return 0;
}

// Mode 0 draws all four sides in, mode 2 lets them out, other values leave the box as it is.
// Drawing in can turn a small box inside out: a width of 4 with a margin of 3 becomes -2, so
// callers compare the corners afterwards.
void applyMargin(double* box, double margin, int mode) {
  if (mode == 0) {
    box[0] += margin;
    box[1] += margin;
    box[2] -= margin;
    box[3] -= margin;
  } else if (mode == 2) {
    box[0] -= margin;
    box[1] -= margin;
    box[2] += margin;
    box[3] += margin;
  }
}

// The relief's box in metres, lowest corner first.
void reliefBox(const T_stKxReliefGrid* relief, double* box) {
  double b[4];
  relief_grid_box(relief, b);
  box[0] = std::min(b[0], b[2]);
  box[1] = std::min(b[1], b[3]);
  box[2] = std::max(b[0], b[2]);
  box[3] = std::max(b[1], b[3]);
}

// Counts from 1 because the caller has already brought the tool to the angle a0. When angle *
// count is a full turn, the last point falls on a0 again and closes the circle. The pen's x and y
// are not updated, so a penMove must not follow without a penStart.
void fullCircle(Pen* p, double cx, double cy, double r, double a0, double angle, int count, double dir) {
  for (int k = 1; k <= count; k++) {
    const double a = a0 + dir * k * angle;
    const double q[3] = {cx + r * std::cos(a), cy + r * std::sin(a), 0.0};
    relief_put_point(p->w, p->relief, p->stamp, q);
  }
}

// A full circle of radius r from the angle a, in the steps the tolerance allows; from the
// circle's start point when the pen is not there yet.
void toleranceCircle(Pen* p, double cx, double cy, double r, double a, double arcStep, double tolerance, double dir,
                     bool moveToStart) {
  double angle;
  int count;
  // With arcStep as both chord limits, the tolerance only decides whether the circle is divided at
  // all: from r > 2 * tolerance the chord is arcStep, shortened a little so that a whole number of
  // them fits.
  circle_step(r, arcStep, arcStep, tolerance, &angle, &count);
  if (moveToStart) {
    const double q[3] = {cx + r * std::cos(a), cy + r * std::sin(a), 0.0};
    relief_put_point(p->w, p->relief, p->stamp, q);
  }
  fullCircle(p, cx, cy, r, a, angle, count, dir);
}

// The angle step along a spiral at radius r: the arc step, or less where the chord allowed by
// the tolerance is shorter.
double spiralStep(double r, double arcStep, double tolerance) {
  // There is no arc at the centre to divide by, so a small fixed angle is returned.
  if (r <= 0.0) return 0.001;
  // Half the chord whose height over the arc equals the tolerance. r = 10, tolerance = 0.01 give
  // sqrt(0.01 * 19.99) = 0.447; with arcStep = 2 this is below 1, so the step is 2 * asin(0.0447)
  // = 0.0894 rad instead of 0.2. A tolerance above 2 * r makes q negative, and r / 10 stands in.
  double q = tolerance * (2.0 * r - tolerance);
  double half = q >= 0.0 ? std::sqrt(q) : r / 10.0;
  if (half < arcStep / 2.0) return 2.0 * std::asin(std::min(half / r, 1.0));
  return arcStep / r;
}

}  // namespace

// Divides a full circle into equal steps whose chord keeps to the tolerance, within the two chord
// limits. A circle with r <= 2 * tolerance gets one step of a full turn. For r = 10, tolerance =
// 0.01 and limits that do not bind, a = 0.0894, 2 * pi / a = 70.2, so count = 71 and angle =
// 0.0885.
void circle_step(double r, double minChord, double maxChord, double tolerance, double* angle, int* count) {
  int n = 1;
  if (2.0 * tolerance < r) {
    double half = std::sqrt(std::fabs(tolerance * (2.0 * r - tolerance)));
    half = std::min(std::max(half, minChord / 2.0), maxChord / 2.0);
    double a = 2.0 * std::asin(std::min(half / r, 1.0));
    // Rounding up keeps the chord from exceeding the limit, and the cap is applied before the cast
    // because an oversized double does not convert to int.
    n = a > 0.0 ? (int)std::ceil(std::min(2.0 * M_PI / a, 1e7)) : 1;
  }
  *count = n;
  *angle = 2.0 * M_PI / n;
}

int relief_rect_spiral(T_stKxvWriter* w, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp,
                       int unitFlag, double step, double segmentStep, const double* inBox, double margin,
                       int marginMode, int outward, int sense, int orientation) {
  double box[4] = {std::min(inBox[0], inBox[2]), std::min(inBox[1], inBox[3]), std::max(inBox[0], inBox[2]),
                   std::max(inBox[1], inBox[3])};
  // A unitFlag other than 0 means that the lengths are in metres already.
  if (unitFlag == 0) {
    for (double& v : box) v /= 1000.0;
    step /= 1000.0;
    segmentStep /= 1000.0;
    margin /= 1000.0;
  }
  applyMargin(box, margin, marginMode);
  // Tested before the step, so a box that the margin has used up counts as nothing to do (0) even
  // when the step is invalid.
  if (box[2] <= box[0] || box[3] <= box[1]) return 0;
  if (!(step > 0.0)) return -2;
  kxv_writer_flush(w);
  const double W = box[2] - box[0], H = box[3] - box[1];
  // Orientation 0 lays the long legs along X, 1 along Y, and other values follow the longer side;
  // a square box goes to Y.
  const int yAxis = orientation == 0 ? 0 : (orientation == 1 ? 1 : !(W > H));
  Frame f = {(box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0, yAxis, 1.0};
  const double A = yAxis ? H / 2.0 : W / 2.0, B = yAxis ? W / 2.0 : H / 2.0;
  Pen p = {w, relief, stamp, segmentStep, 0.0, 0.0};
  if (outward) {
    f.m = sense ? 1.0 : -1.0;
    return outwardMember(&p, f, A, B, step);
  }
  // The inward member turns right in its own coordinates, so sense = 1 runs it clockwise, while
  // the outward member above runs counterclockwise.
  f.m = sense ? 1.0 : -1.0;
  return inwardMember(&p, f, A, B, step);
}

int relief_circle_spiral(T_stKxvWriter* w, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp,
                         int unitFlag, double pitch, double arcStep, double tolerance, double cx, double cy,
                         double r1, double r2, double startAngle, double margin, int marginMode, int outward,
                         int sense, int circles) {
  if (unitFlag == 0) {
    pitch /= 1000.0;
    arcStep /= 1000.0;
    tolerance /= 1000.0;
    cx /= 1000.0;
    cy /= 1000.0;
    r1 /= 1000.0;
    r2 /= 1000.0;
    margin /= 1000.0;
  }
  double inner = std::min(r1, r2), outer = std::max(r1, r2);
  if (marginMode == 0) {
    outer -= margin;
    inner += margin;
  } else if (marginMode == 2) {
    outer += margin;
    // Held at the centre, since a radius cannot be negative; exactly 0 also selects the start from
    // the centre point below.
    inner = std::max(inner - margin, 0.0);
  }
  if (!(pitch > 0.0) || !(arcStep > 0.0)) return -2;  // the spiral would never advance
  kxv_writer_flush(w);
  Pen p = {w, relief, stamp, arcStep, cx, cy};
  // Radius gained per radian, so that one full turn adds one pitch.
  const double advance = pitch / (2.0 * M_PI);
  const double dir = sense ? 1.0 : -1.0;
  // This first value of lastStep serves the closing circle when the outward loop writes no point;
  // the max keeps the divisor above zero.
  double a = startAngle, lastStep = arcStep / std::max(outer, arcStep);
  long points = 0;
  if (outward) {
    double r;
    if (inner == 0.0) {
      const double c[3] = {cx, cy, 0.0};
      relief_put_point(w, relief, stamp, c);
      // Starting at r = 0 would pile points on the centre, so the first spiral point lies a small
      // way out.
      r = std::min(arcStep, pitch);
    } else {
      r = inner;
    }
    if (circles && arcStep < inner) toleranceCircle(&p, cx, cy, inner, a, arcStep, tolerance, dir, true);
    while (r <= outer) {
      const double q[3] = {cx + r * std::cos(a), cy + r * std::sin(a), 0.0};
      relief_put_point(w, relief, stamp, q);
      lastStep = spiralStep(r, arcStep, tolerance);
      a += dir * lastStep;
      r += lastStep * advance;
      if ((++points & 63) == 0 && kx_test_break()) return -1;
    }
    if (circles && outer > 0.0) {
      // Rounded up so that whole steps, none longer than the spiral's last one, make up exactly
      // one turn.
      const int count = std::max(1, (int)std::ceil(2.0 * M_PI / lastStep));
      const double q[3] = {cx + outer * std::cos(a), cy + outer * std::sin(a), 0.0};
      relief_put_point(w, relief, stamp, q);
      fullCircle(&p, cx, cy, outer, a, 2.0 * M_PI / count, count, dir);
    }
    return 0;
  }
  double r = outer;
  if (circles && outer > 0.0) toleranceCircle(&p, cx, cy, outer, a, arcStep, tolerance, dir, true);
  while (r >= inner) {
    const double q[3] = {cx + r * std::cos(a), cy + r * std::sin(a), 0.0};
    relief_put_point(w, relief, stamp, q);
    lastStep = spiralStep(r, arcStep, tolerance);
    // Leaves before a and r move on, so the closing circle starts from the angle of the last point
    // written; that is why it needs no move to its start.
    if (r - lastStep * advance < inner) break;
    a += dir * lastStep;
    r -= lastStep * advance;
    if ((++points & 63) == 0 && kx_test_break()) return -1;
  }
  if (circles && inner > 0.0) toleranceCircle(&p, cx, cy, inner, a, arcStep, tolerance, dir, false);
  return 0;
}

int relief_spiral(T_stKxvWriter* w, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp, double step,
                  double segmentStep, double tolerance, int marginMode, int rectangular, int outward, int sense) {
  double box[4];
  reliefBox(relief, box);
  const double cx = (box[0] + box[2]) / 2.0 * 1000.0, cy = (box[1] + box[3]) / 2.0 * 1000.0;
  double mm[4] = {box[0] * 1000.0, box[1] * 1000.0, box[2] * 1000.0, box[3] * 1000.0};
  // Half the longer side, not half the diagonal. A relief of 100 x 60 gives 50, while its corners
  // lie 58.3 from the centre, so before the margin the circle does not reach them.
  const double radius = std::max(std::max(cx - mm[0], mm[2] - cx), std::max(cy - mm[1], mm[3] - cy));
  kxv_writer_set_step(w, step);
  if (rectangular)
    return relief_rect_spiral(w, relief, stamp, 1, step / 1000.0, segmentStep / 1000.0, box, stamp->radius,
                              marginMode, outward, sense, 2);
  return relief_circle_spiral(w, relief, stamp, 1, step / 1000.0, segmentStep / 1000.0, tolerance / 1000.0,
                              cx / 1000.0, cy / 1000.0, 0.0, radius / 1000.0, 0.0, stamp->radius, marginMode,
                              outward, sense, 1);
}

namespace {

// Walks the lines at b0, b0 + spacing and so on, with the last one clamped to b1: a height of 10
// with spacing 4 gives 0, 4, 8, 10, so the far edge is always cut. A box without height gives one
// row.
int rows(Pen* p, const double* box, double spacing, int link, int columns) {
  // Rows along X (or columns along Y) from the lower left corner, alternating in direction.
  const double a0 = columns ? box[1] : box[0], a1 = columns ? box[3] : box[2];
  const double b0 = columns ? box[0] : box[1], b1 = columns ? box[2] : box[3];
  auto at = [&](double a, double b, double* x, double* y) {
    *x = columns ? b : a;
    *y = columns ? a : b;
  };
  double x, y;
  double b = b0;
  int forward = 1;
  at(a0, b, &x, &y);
  penStart(p, x, y);
  while (true) {
    if (kx_test_break()) return -1;
    at(forward ? a1 : a0, b, &x, &y);
    penMove(p, x, y);
    if (b >= b1) break;
    b = std::min(b + spacing, b1);
    // The next row begins at the end where this one stopped, both when it is linked and when the
    // path restarts; forward therefore flips only after this point is taken.
    at(forward ? a1 : a0, b, &x, &y);
    if (link) {
      penMove(p, x, y);
    } else {
      kxv_writer_flush(p->w);
      penStart(p, x, y);
    }
    forward = !forward;
  }
  kxv_writer_flush(p->w);
  return 0;
}

// Which side of the box a border point lies on: 0 bottom, 1 right, 2 top, 3 left.
int sideOf(const double* box, double x, double y) {
  // The tolerance follows the box size because the points come from clipping and miss the border
  // by rounding. A corner point goes to the first side that matches, the lower right one to the
  // bottom.
  const double e = 1e-9 * std::max(box[2] - box[0], box[3] - box[1]);
  if (std::fabs(y - box[1]) <= e) return 0;
  if (std::fabs(x - box[2]) <= e) return 1;
  if (std::fabs(y - box[3]) <= e) return 2;
  return 3;
}

// Links two lines along the border. corners[k] lies between side k and the next one
// counterclockwise, so right to top passes corners[1], the upper right. Points on the same side or
// on opposite sides are joined by one straight move. The pen must already stand on the border.
void borderMove(Pen* p, const double* box, double x, double y) {
  const int a = sideOf(box, p->x, p->y), b = sideOf(box, x, y);
  if (a != b && (a + 1) % 4 == b) {
    // Around the corner between the two sides.
    const double corners[4][2] = {{box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}, {box[0], box[1]}};
    penMove(p, corners[a][0], corners[a][1]);
  } else if (a != b && (b + 1) % 4 == a) {
    const double corners[4][2] = {{box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}, {box[0], box[1]}};
    penMove(p, corners[b][0], corners[b][1]);
  }
  penMove(p, x, y);
}

int angledLines(Pen* p, const double* box, double spacing, double degrees, int link) {
  const double t = degrees * M_PI / 180.0;
  const double ux = std::cos(t), uy = std::sin(t);
  const double nx = -uy, ny = ux;
  // Below 90 degrees the lines start from the lower right corner, above from the lower left, which
  // are the corners where the sweep along the normal has its extreme value.
  const double sx = degrees < 90.0 ? box[2] : box[0], sy = box[1];
  const double cx[4] = {box[0], box[2], box[2], box[0]}, cy[4] = {box[1], box[1], box[3], box[3]};
  const double c0 = nx * sx + ny * sy;
  double far = c0;
  // The corner farthest along the normal ends the sweep. For 45 degrees and a 10 x 10 box at the
  // origin c0 = -7.07 and far = 7.07, so span = 14.14 and spacing 4 gives lines at 0, 4, 8, 12 and
  // 14.14.
  for (int k = 0; k < 4; k++) {
    double c = nx * cx[k] + ny * cy[k];
    if (std::fabs(c - c0) > std::fabs(far - c0)) far = c;
  }
  const double dirC = far >= c0 ? 1.0 : -1.0;
  const double span = std::fabs(far - c0);
  int forward = 1, started = 0;
  for (double d = 0.0;; d = std::min(d + spacing, span)) {
    if (kx_test_break()) return -1;
    const double c = c0 + dirC * d;
    // Clip the line {c * n + s * u} to the box.
    double s0 = -1e300, s1 = 1e300;
    const double px = c * nx, py = c * ny;
    const double lo[2] = {box[0], box[1]}, hi[2] = {box[2], box[3]}, pp[2] = {px, py}, uu[2] = {ux, uy};
    bool empty = false;
    for (int k = 0; k < 2; k++) {
      // A line parallel to this pair of sides cannot be cut by them; it is either between them or
      // misses the box.
      if (std::fabs(uu[k]) < 1e-12) {
        if (pp[k] < lo[k] || pp[k] > hi[k]) empty = true;
        continue;
      }
      double a = (lo[k] - pp[k]) / uu[k], b = (hi[k] - pp[k]) / uu[k];
      if (a > b) std::swap(a, b);
      s0 = std::max(s0, a);
      s1 = std::min(s1, b);
    }
    // At the two end corners a line may shrink to a point or, by rounding, miss the box. A missed
    // line is passed over without flipping forward, so the drawn lines still alternate.
    if (!empty && s0 <= s1) {
      const double from = forward ? s0 : s1, to = forward ? s1 : s0;
      const double x0 = px + from * ux, y0 = py + from * uy, x1 = px + to * ux, y1 = py + to * uy;
      if (!started) {
        penStart(p, x0, y0);
        started = 1;
      } else if (link) {
        borderMove(p, box, x0, y0);
      } else {
        kxv_writer_flush(p->w);
        penStart(p, x0, y0);
      }
      penMove(p, x1, y1);
      forward = !forward;
    }
    if (d >= span) break;
  }
  kxv_writer_flush(p->w);
  return 0;
}

}  // namespace

// Hatches the relief passCount times, each pass turned by increment degrees from the last; 45 with
// increment 90 and two passes gives a cross hatch at 45 and 135. Returns 0 when done, -1 when
// interrupted and -2 for bad arguments. The stamp radius is used undivided, as it is in metres.
int relief_sweep(T_stKxvWriter* w, const T_stKxReliefGrid* relief, const T_stReliefStamp* stamp, double spacing,
                 double startAngle, double segmentStep, int marginMode, double increment, int passCount, int link) {
  spacing /= 1000.0;
  segmentStep /= 1000.0;
  if (marginMode < 0 || marginMode > 2 || !(spacing > 0.0)) return -2;
  double box[4];
  reliefBox(relief, box);
  applyMargin(box, stamp->radius, marginMode);
  if (box[2] < box[0] || box[3] < box[1]) return 0;
  Pen p = {w, relief, stamp, segmentStep, 0.0, 0.0};
  int result = 0;
  for (int k = 0; k < passCount && result == 0; k++) {
    double angle = std::fmod(startAngle + k * increment, 180.0);
    if (angle < 0.0) angle += 180.0;  // -30 degrees hatch like 150
    // Within half a degree of an axis the pass is laid exactly along it, which keeps nearly
    // parallel lines away from the clipping in angledLines.
    if (angle <= 0.5 || angle >= 179.5) result = rows(&p, box, spacing, link, 0);
    else if (angle >= 89.5 && angle <= 90.5) result = rows(&p, box, spacing, link, 1);
    else result = angledLines(&p, box, spacing, angle, link);
  }
  return result;
}
