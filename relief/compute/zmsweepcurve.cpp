// The sampled curves and the placed section of the sweeps, and the strip fill between two
// placements.
#include <cmath>
#include <cstring>

#include "relief/compute/zmsweep.h"
#include "relief/grid/zmvectoriel.h"

namespace {

// Widened float 1e30: the start of every extent scan.
constexpr double kZmSweepBig = static_cast<double>(1e30f);
constexpr int kZmSweepSpare = 10;

// Grows a point array to hold at least `count` points plus the spare places, keeping the first
// `keep` points; an array already large enough is kept as it is.
void ZmSweepReserve(GxVector3*& points, int& capacity, int count, int keep) {
  if (count <= capacity) return;
  const int wanted = count + kZmSweepSpare;
  // The old array is released only after the copy, and a pointer taken earlier from GetPoints or
  // GetCurve1 is then dead. On a null array keep must be 0.
  GxVector3* grown = new GxVector3[wanted];
  if (keep > 0) std::memcpy(grown, points, sizeof(GxVector3) * keep);
  delete[] points;
  points = grown;
  capacity = wanted;
}

void ZmSweepCopyPoints(GxVector3*& points, int& count, int& capacity, int newCount, const GxVector3* source) {
  // A negative count or null source empties the array but keeps its capacity. The source must not
  // lie in the array being filled, as memcpy forbids overlap.
  if (newCount < 0 || !source) newCount = 0;
  ZmSweepReserve(points, capacity, newCount, 0);
  if (newCount > 0) std::memcpy(points, source, sizeof(GxVector3) * newCount);
  count = newCount;
}

// The point at s of a polyline by its index parameter.
GxVector3 ZmSweepEvaluate(const GxVector3* p, int count, double s) {
  if (count <= 0) return GxVector3(0.0, 0.0, 0.0);
  const double tol = GxGetZero();
  if (s < tol || count == 1) return p[0];
  if (s > 1.0 - tol) return p[count - 1];
  const int last = count - 1;
  // With 5 points and s 0.6, last is 4, k is 2 and f is 4 * (0.6 - 0.5) = 0.4, giving 0.6 of p[2]
  // plus 0.4 of p[3].
  const int k = static_cast<int>(s * last);
  if (k + 1 >= count) return p[k < count ? k : last];
  const double f = last * (s - static_cast<double>(k) / last);
  return p[k] * (1.0 - f) + p[k + 1] * f;
}

GxVector3 ZmSweepUnit(const GxVector3& v) {
  const double len = v.Length();
  return len > 0.0 ? v / len : v;
}

// Turns the horizontal part of d a quarter left: (1, 0, z) gives (0, 1, 0). The length is that of
// the horizontal part, so a vertical d gives a null vector.
GxVector3 ZmSweepLeftNormal(const GxVector3& d) { return GxVector3(-d[1], d[0], 0.0); }

}  // namespace

// ---------------------------------------------------------------- ZmSweepCurve

ZmSweepCurve& ZmSweepCurve::operator=(const ZmSweepCurve& other) {
  // The copy constructor runs through here as well, so a new member has to be copied here too.
  // Assigning a curve to itself must stop at this line, since source and target would overlap.
  if (this == &other) return *this;
  ZmSweepCopyPoints(m_points, m_count, m_capacity, other.m_count, other.m_points);
  m_closed = other.m_closed;
  m_offset = other.m_offset;
  return *this;
}

ZmSweepCurve::~ZmSweepCurve() { delete[] m_points; }

void ZmSweepCurve::SetPoints(int count, const GxVector3* points) {
  ZmSweepCopyPoints(m_points, m_count, m_capacity, count, points);
}

void ZmSweepCurve::Reserve(int count) { ZmSweepReserve(m_points, m_capacity, count, m_count); }

void ZmSweepCurve::AppendFirst() {
  if (m_count <= 0) return;
  // Room is made before m_points[0] is read, because growing replaces the array. The closed flag
  // stays set, so another normalisation appends once more.
  Reserve(m_count + 1);
  m_points[m_count] = m_points[0];
  ++m_count;
}

GxVector3 ZmSweepCurve::Evaluate(double s) const { return ZmSweepEvaluate(m_points, m_count, s); }

GxVector3 ZmSweepCurve::PointAtAxis(int axis, double value) const {
  if (m_count <= 0) return GxVector3(0.0, 0.0, 0.0);
  const double tol = GxGetZero();
  const GxVector3* p = m_points;
  const int last = m_count - 1;
  int i = 0;
  int j = last;
  if (last > 1) {
    if (p[last / 2][axis] >= value)
      j = last / 2;
    else
      i = last / 2;
  }
  // Each turn either returns or moves one end to a vertex strictly between i and j, so the loop
  // ends. i == j happens only on a one-point curve.
  for (;;) {
    if (std::fabs(value - p[i][axis]) <= tol) return p[i];
    if (std::fabs(value - p[j][axis]) <= tol || i == j) return p[j];
    if (j == i + 1) {
      const double span = p[j][axis] - p[i][axis];
      // A vertical step (equal values that are not the one sought) has no point in between.
      if (span == 0.0) return p[j];
      // Outside the curve g leaves 0..1 and the end segment is prolonged. With x at 0, 1, 3 and
      // value 4, i is 1, g is 1.5 and the resulting x is -0.5 * 1 + 1.5 * 3 = 4.
      const double g = (value - p[i][axis]) / span;
      return p[i] * (1.0 - g) + p[j] * g;
    }
    const int m = (i + j) / 2;
    if (value <= p[m][axis])
      j = m;
    else
      i = m;
  }
}

double ZmSweepCurve::GetMinY(int& index) const {
  double best = kZmSweepBig;
  index = -1;
  for (int i = 0; i < m_count; ++i)
    if (m_points[i][1] < best) {
      best = m_points[i][1];
      index = i;
    }
  return best;
}

double ZmSweepCurve::GetMaxY(int& index) const {
  double best = -kZmSweepBig;
  index = -1;
  for (int i = 0; i < m_count; ++i)
    if (m_points[i][1] > best) {
      best = m_points[i][1];
      index = i;
    }
  return best;
}

void ZmSweepCurve::Translate(const GxVector3& v) {
  for (int i = 0; i < m_count; ++i) m_points[i] += v;
}

double ZmSweepCurve::GetExtent(int axis) const {
  if (m_count < 2) return 0.0;
  double lo = kZmSweepBig, hi = -kZmSweepBig;
  for (int i = 0; i < m_count; ++i) {
    const double v = m_points[i][axis];
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  return hi - lo;
}

namespace {

void ZmSweepBox(const GxVector3* p, int count, double& xmin, double& xmax, double& ymin, double& ymax) {
  xmin = ymin = kZmSweepBig;
  xmax = ymax = -kZmSweepBig;
  for (int i = 0; i < count; ++i) {
    if (p[i][0] < xmin) xmin = p[i][0];
    if (p[i][0] > xmax) xmax = p[i][0];
    if (p[i][1] < ymin) ymin = p[i][1];
    if (p[i][1] > ymax) ymax = p[i][1];
  }
}

}  // namespace

void ZmSweepCurve::NormalizeX() {
  if (m_closed) AppendFirst();
  double xmin, xmax, ymin, ymax;
  ZmSweepBox(m_points, m_count, xmin, xmax, ymin, ymax);
  const double width = xmax - xmin;
  // Points (2, 5) and (6, 9) with offset 1 become (0, -1) and (1, 3): y is only shifted, while x
  // is divided by the width, which ZmSweeper::Run tests beforehand through GetExtent.
  const GxVector3 shift(xmin, ymin + m_offset, 0.0);
  for (int i = 0; i < m_count; ++i) {
    m_points[i] -= shift;
    m_points[i][0] /= width;
  }
}

void ZmSweepCurve::NormalizeY(bool shiftX) {
  if (m_closed) AppendFirst();
  double xmin, xmax, ymin, ymax;
  ZmSweepBox(m_points, m_count, xmin, xmax, ymin, ymax);
  const double height = ymax - ymin;
  // SplitView leaves x unshifted, since GetExtents compares the chains' x values with each other
  // and with the marker.
  const GxVector3 shift(shiftX ? xmin : 0.0, ymin, 0.0);
  for (int i = 0; i < m_count; ++i) {
    m_points[i] -= shift;
    m_points[i][1] /= height;
  }
}

void ZmSweepCurve::GetFrame(int i, GxVector3& across, GxVector3& up) const {
  const double tol = GxGetZero();
  across = GxVector3(0.0, 1.0, 0.0);
  up = GxVector3(0.0, 0.0, 1.0);
  if (m_count < 2 || i < 0 || i >= m_count) return;
  const GxVector3* p = m_points;
  // A zero segment has no direction: such a vertex borrows the nearest segment that has one.
  auto segment = [&](int from, int step) {
    for (int k = from, n = 0; n < m_count - 1; ++n, k += step) {
      if (k < 0 || k + 1 >= m_count) break;
      const GxVector3 d = p[k + 1] - p[k];
      if (d.Length() > tol) return d;
    }
    return GxVector3(0.0, 0.0, 0.0);
  };
  auto endFrame = [&](GxVector3 d) {
    if (d.Length() <= tol) return;
    const GxVector3 n = ZmSweepLeftNormal(d);
    if (std::fabs(n[0]) < tol && std::fabs(n[1]) < tol) return;  // a vertical segment
    across = ZmSweepUnit(n);
    // The cross product points upward on any slope, its z being the squared horizontal length of
    // d. For d (1, 0, 1), n is (0, 1, 0) and up is (-1, 0, 1) before scaling.
    up = ZmSweepUnit(GxCross(d, n));
  };
  const bool end = !m_closed && (i == 0 || i == m_count - 1);
  if (end) {
    endFrame(i == 0 ? segment(0, 1) : segment(m_count - 2, -1));
    return;
  }
  const int prev = i > 0 ? i - 1 : m_count - 2;
  // The vertex after the last is 1, not 0, because on a closed curve 0 is the same point and would
  // give a null segment.
  const int next = i < m_count - 1 ? i + 1 : 1;
  GxVector3 b = p[i] - p[prev];
  GxVector3 c = p[next] - p[i];
  if (b.Length() <= tol) b = c;
  if (c.Length() <= tol) c = b;
  if (b.Length() <= tol) {
    endFrame(segment(0, 1));
    return;
  }
  // Unit vectors, so that a long segment does not outweigh a short one. A level left turn from (1,
  // 0) to (0, 1) averages the normals (0, 1) and (-1, 0) into across (-0.707, 0.707).
  b = ZmSweepUnit(b);
  c = ZmSweepUnit(c);
  const GxVector3 nb = ZmSweepLeftNormal(b);
  const GxVector3 nc = ZmSweepLeftNormal(c);
  GxVector3 a = (nb + nc) / 2.0;
  if (std::fabs(a[0]) < tol && std::fabs(a[1]) < tol) a = b;  // the path turns back on itself
  across = ZmSweepUnit(a);
  const GxVector3 u = (GxCross(b, nb) + GxCross(c, nc)) / 2.0;
  if (u.Length() > tol) up = ZmSweepUnit(u);
}

// ---------------------------------------------------------------- ZmSweepSection

ZmSweepSection& ZmSweepSection::operator=(const ZmSweepSection& other) {
  if (this == &other) return *this;
  ZmSweepCopyPoints(m_curve1, m_count1, m_capacity1, other.m_count1, other.m_curve1);
  ZmSweepCopyPoints(m_curve2, m_count2, m_capacity2, other.m_count2, other.m_curve2);
  m_closed = other.m_closed;
  m_oneRail = other.m_oneRail;
  m_heightGiven = other.m_heightGiven;
  m_t = other.m_t;
  m_width1 = other.m_width1;
  m_width2 = other.m_width2;
  m_height1 = other.m_height1;
  m_height2 = other.m_height2;
  m_height = other.m_height;
  m_across = other.m_across;
  m_up = other.m_up;
  m_origin = other.m_origin;
  m_mirror = other.m_mirror;
  return *this;
}

ZmSweepSection::~ZmSweepSection() {
  delete[] m_curve1;
  delete[] m_curve2;
}

// Widths and heights keep their former values until Normalize runs.
void ZmSweepSection::SetCurves(int count1, const GxVector3* curve1, int count2, const GxVector3* curve2) {
  ZmSweepCopyPoints(m_curve1, m_count1, m_capacity1, count1, curve1);
  ZmSweepCopyPoints(m_curve2, m_count2, m_capacity2, count2, curve2);
}

bool ZmSweepSection::CanNormalize() const {
  if (m_count1 < 2 || m_count2 < 2) return false;
  double xmin, xmax, ymin, ymax;
  ZmSweepBox(m_curve1, m_count1, xmin, xmax, ymin, ymax);
  if (!(xmax - xmin >= GxGetZero())) return false;
  ZmSweepBox(m_curve2, m_count2, xmin, xmax, ymin, ymax);
  return xmax - xmin >= GxGetZero();
}

namespace {

void ZmSweepNormalizeCurve(GxVector3* p, int count, bool anchorAtLeftmost, bool centre, double& width,
                           double& height) {
  const double tol = GxGetZero();
  double xmin = kZmSweepBig, ymin = kZmSweepBig, xmax = -kZmSweepBig, ymax = -kZmSweepBig;
  double anchorY = 0.0;
  for (int i = 0; i < count; ++i) {
    const double x = p[i][0], y = p[i][1];
    // Among points of equal x the last one scanned gives the anchor.
    if (x <= xmin + tol) {
      xmin = x;
      anchorY = y;
    }
    if (y < ymin) ymin = y;
    if (x > xmax) xmax = x;
    if (y > ymax) ymax = y;
  }
  width = xmax - xmin;
  height = ymax - ymin;
  // A flat curve lies at y 0 after the shift, so height 1 avoids a division by zero without
  // raising it.
  if (height < tol) height = 1.0;
  // For (0, 2), (4, 6), (8, 1) the width is 8 and the height 5. Anchored at the leftmost point, y
  // becomes 0, 0.8, -0.2; from the box corner it becomes 0.2, 1, 0.
  const GxVector3 origin(xmin, anchorAtLeftmost ? anchorY : ymin, 0.0);
  for (int i = 0; i < count; ++i) {
    GxVector3 q = p[i] - origin;
    q[0] /= width;
    if (centre) q[0] -= 0.5;
    q[1] /= height;
    p[i] = q;
  }
}

}  // namespace

void ZmSweepSection::Normalize(bool anchorAtLeftmost, bool centre) {
  // Both curves gain a point, so equal counts stay equal and ZmFillSweepStrip can still pair
  // vertices.
  if (m_closed) {
    if (m_count1 > 0) {
      ZmSweepReserve(m_curve1, m_capacity1, m_count1 + 1, m_count1);
      m_curve1[m_count1] = m_curve1[0];
      ++m_count1;
    }
    if (m_count2 > 0) {
      ZmSweepReserve(m_curve2, m_capacity2, m_count2 + 1, m_count2);
      m_curve2[m_count2] = m_curve2[0];
      ++m_count2;
    }
  }
  ZmSweepNormalizeCurve(m_curve1, m_count1, anchorAtLeftmost, centre, m_width1, m_height1);
  ZmSweepNormalizeCurve(m_curve2, m_count2, anchorAtLeftmost, centre, m_width2, m_height2);
}

void ZmSweepSection::PlaceHeight(double height) {
  // The blend uses m_t as it stands now, so SetT has to come before the placement. Heights 2 and 4
  // at t 0.25 give 2.5.
  m_height = m_heightGiven ? height : (1.0 - m_t) * m_height1 + m_t * m_height2;
}

void ZmSweepSection::PlaceBetween(const GxVector3& a, const GxVector3& b, double height, bool mirror) {
  m_mirror = mirror;
  const GxVector3 ab = b - a;
  m_origin = a;
  if (ab.Length() < GxGetZero()) {
    m_across = GxVector3(0.0, 0.0, 0.0);
    m_up = GxVector3(0.0, 0.0, 1.0);
  } else {
    const GxVector3 d = ab / ab.Length();
    m_up = GxCross(d, ZmSweepLeftNormal(d));
    // Not made unit: x of 0..1 must span the whole gap from a to b.
    m_across = ab;
  }
  PlaceHeight(height);
}

void ZmSweepSection::PlaceAlong(const GxVector3& at, const GxVector3& direction, double height, double scale,
                                bool mirror) {
  m_mirror = mirror;
  m_origin = at;
  const GxVector3 n = ZmSweepLeftNormal(direction);
  if (n.Length() < GxGetZero()) {
    // A vertical or null direction has no horizontal normal: the section collapses on the
    // vertical through the point instead of spreading numbers that are not numbers.
    m_across = GxVector3(0.0, 0.0, 0.0);
    m_up = GxVector3(0.0, 0.0, 1.0);
  } else {
    m_across = ZmSweepUnit(n);
    m_up = ZmSweepUnit(-GxCross(m_across, direction));
    // The scale lengthens the across axis at a mitre: a sharp corner passes 1 / cos(half the
    // turn), about 1.414 for 90 degrees. The height is unaffected.
    m_across *= scale;
  }
  PlaceHeight(height);
}

void ZmSweepSection::PlaceFrame(const GxVector3& at, const GxVector3& across, const GxVector3& up, double height,
                                bool mirror) {
  m_mirror = mirror;
  m_origin = at;
  // Both are taken as they come, so the caller supplies unit vectors, as RunSmooth does with
  // GetFrame.
  m_across = across;
  m_up = up;
  PlaceHeight(height);
}

GxVector3 ZmSweepSection::Land(double x, double y) const {
  // Mirroring works on the unit range, so it comes before the width is applied: 0.25 becomes 0.75,
  // then 2.25 with a width of 3.
  if (m_mirror) x = 1.0 - x;
  // With one rail, across is a direction and needs the blended width; between two rails it already
  // holds the full span.
  if (m_oneRail) x *= GetWidth();
  return m_origin + m_up * (y * m_height) + m_across * x;
}

void ZmSweepSection::EvaluateAt(double u0, double u1, GxVector3& p0, GxVector3& p1) const {
  const double t = m_t;
  const GxVector3 a0 = ZmSweepEvaluate(m_curve1, m_count1, u0) * (1.0 - t) + ZmSweepEvaluate(m_curve2, m_count2, u0) * t;
  const GxVector3 a1 = ZmSweepEvaluate(m_curve1, m_count1, u1) * (1.0 - t) + ZmSweepEvaluate(m_curve2, m_count2, u1) * t;
  p0 = Land(a0[0], a0[1]);
  p1 = Land(a1[0], a1[1]);
}

void ZmSweepSection::EvaluateIndex(int i, GxVector3& p0, GxVector3& p1) const {
  const double t = m_t;
  // Reads i + 1 in both curves without a check; ZmFillSweepStrip comes here only with equal counts
  // and i below count - 1.
  const GxVector3 a0 = m_curve1[i] * (1.0 - t) + m_curve2[i] * t;
  const GxVector3 a1 = m_curve1[i + 1] * (1.0 - t) + m_curve2[i + 1] * t;
  p0 = Land(a0[0], a0[1]);
  p1 = Land(a1[0], a1[1]);
}

void ZmFillSweepStrip(ZmVectoriel& grid, const ZmSweepSection& from, const ZmSweepSection& to) {
  const int n = from.GetSegmentCount();
  if (n < 1) return;
  // The counts must agree across both placements too, since vertex i of one is joined to vertex i
  // of the other. With curves of 5 and 9 points, the other branch takes 8 even steps.
  const bool byIndex = from.GetCount1() == from.GetCount2() && to.GetCount1() == from.GetCount1() &&
                       to.GetCount2() == from.GetCount2();
  GxVector3 p0, p1, q0, q1;
  for (int i = 0; i < n; ++i) {
    if (byIndex) {
      from.EvaluateIndex(i, p0, p1);
      to.EvaluateIndex(i, q0, q1);
    } else {
      const double u0 = static_cast<double>(i) / n;
      const double u1 = static_cast<double>(i + 1) / n;
      from.EvaluateAt(u0, u1, p0, p1);
      to.EvaluateAt(u0, u1, q0, q1);
    }
    // The second pair is passed in reverse, q1 before q0, so that the corners run round the
    // quadrilateral.
    grid.FillQuad(p0[0], p0[1], static_cast<float>(p0[2]), p1[0], p1[1], static_cast<float>(p1[2]), q1[0], q1[1],
                  static_cast<float>(q1[2]), q0[0], q0[1], static_cast<float>(q0[2]));
  }
}
