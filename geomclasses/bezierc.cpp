/*
 * Stores a rational Bezier curve as homogeneous poles, whose cartesian position is x, y and z
 * divided by w, and evaluates, splits, measures and simplifies it. Crossing counts, point lists
 * and the conversion to lines and arcs share one scheme: test a piece and, if it is not simple
 * enough, halve it at t = 0.5 and treat the left half before the right, so results arrive in curve
 * order. Discretize and Approximate first vet the poles and the tolerance, then hand over to
 * recursive workers with a depth limit. Results go out through a callback whose pointers may refer
 * to local objects, so a receiver must copy what it keeps.
 */
#include "geomclasses/bezierc.h"

#include <cmath>
#include <cstring>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "geomclasses/dte.h"

IMPLEMENT_SERIAL(CBezierC, CObject, 1)

namespace {
// Plain globals without a lock: set them before other threads read them.
double gCurveTolerance = 0.01;
double gSurfaceTolerance = 0.01;

// Degree 255 has 256 poles, so stack arrays of this size hold any curve that Set can build.
// Callers of the free functions that take n must keep it at 255 or less.
constexpr int kMaxPoles = 256;  // degree is an unsigned 8-bit value

CVect2D XY(const CVect4D& q) { return CVect2D(q.x / q.w, q.y / q.w); }
}  // namespace

void SetCurveTolerance(double tol) { gCurveTolerance = tol; }
double GetCurveTolerance() { return gCurveTolerance; }
void SetSurfaceTolerance(double tol) { gSurfaceTolerance = tol; }
double GetSurfaceTolerance() { return gSurfaceTolerance; }

// ============================================================================ life cycle

CBezierC::CBezierC(unsigned char degree, const CVect4D* poles) : m_degree(0), m_poles(nullptr) { Set(degree, poles); }

// A source without poles passes on only its degree, and m_poles stays null; that is why the degree
// is copied outside the if.
CBezierC::CBezierC(const CBezierC& o) : CObject(), m_degree(0), m_poles(nullptr) {
  if (o.m_poles) Set(static_cast<unsigned char>(o.m_degree), o.m_poles);
  m_degree = o.m_degree;
}

CBezierC& CBezierC::operator=(const CBezierC& o) {
  if (this != &o) {
    if (o.m_poles) {
      Set(static_cast<unsigned char>(o.m_degree), o.m_poles);
    } else {
      delete[] m_poles;
      m_poles = nullptr;
    }
    m_degree = o.m_degree;
  }
  return *this;
}

CBezierC::~CBezierC() { delete[] m_poles; }

// The new array is filled before the old one is freed, so poles may point into this curve's own
// array, and a failed allocation leaves the curve unchanged. The sum degree + 1 is computed as
// int, so 255 gives 256 and does not wrap to 0. With null poles the array keeps its
// default-constructed values.
void CBezierC::Set(unsigned char degree, const CVect4D* poles) {
  CVect4D* fresh = new CVect4D[degree + 1];
  if (poles)
    for (int i = 0; i <= degree; ++i) fresh[i] = poles[i];
  delete[] m_poles;
  m_poles = fresh;
  m_degree = degree;
}

// A record is the degree followed by degree + 1 poles.
void CBezierC::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_degree;
    // A curve without poles stores default ones, so that its record loads back.
    CVect4D blank;
    for (int i = 0; i <= m_degree; ++i) (m_poles ? m_poles[i] : blank).Serialize(ar);
    return;
  }
  int degree;
  ar >> degree;
  // The degree of a segment is an unsigned 8-bit value; anything else is a damaged record.
  if (degree < 0 || degree >= kMaxPoles) AfxThrowArchiveException(CArchiveException::generic);
  // Loading goes into a spare array: if the archive throws halfway, that array is freed and the
  // curve keeps its former poles and degree.
  CVect4D* fresh = new CVect4D[degree + 1];
  try {
    for (int i = 0; i <= degree; ++i) fresh[i].Serialize(ar);
  } catch (...) {
    delete[] fresh;
    throw;
  }
  delete[] m_poles;
  m_poles = fresh;
  m_degree = degree;
}

// ============================================================================ evaluation

void EvaluateBezierPoles(const CVect4D* poles, int stride, int n, double t, CVect4D* point, CVect3D* tangent) {
  if (n <= 0) {
    if (point) *point = poles[0];
    if (tangent) *tangent = CVect3D();
    return;
  }
  const CVect4D& first = poles[0];
  // Pole i sits at i * stride, so one row or column of a larger pole grid can be evaluated in
  // place.
  const CVect4D& last = poles[static_cast<size_t>(n) * stride];
  // A parameter outside 0 to 1 is clamped to the nearer end, which returns the end pole itself
  // without rounding. The tangent there is n times the cartesian step between the last two or
  // first two poles: its direction is right, but its length is the derivative only when their
  // weights are equal.
  if (t >= 1.0) {
    if (point) *point = last;
    if (tangent) *tangent = (last.GetPoint3D() - poles[static_cast<size_t>(n - 1) * stride].GetPoint3D()) * n;
    return;
  }
  if (t <= 0.0) {
    if (point) *point = first;
    if (tangent) *tangent = (poles[stride].GetPoint3D() - first.GetPoint3D()) * n;
    return;
  }
  double q[kMaxPoles][4];
  for (int i = 0; i <= n; ++i) {
    const CVect4D& p = poles[static_cast<size_t>(i) * stride];
    q[i][0] = p.x;
    q[i][1] = p.y;
    q[i][2] = p.z;
    q[i][3] = p.w;
  }
  const double s = 1.0 - t;
  // The reduction stops one round early: the two poles left span the tangent line, and one more
  // blend of them gives the point. Degree 3 takes two rounds, degree 1 none. Ascending i allows
  // the work in place, because q[i + 1] still holds the previous round when q[i] is overwritten.
  for (int r = 1; r <= n - 1; ++r)
    for (int i = 0; i <= n - r; ++i)
      for (int k = 0; k < 4; ++k) q[i][k] = q[i][k] * s + q[i + 1][k] * t;
  if (tangent) {
    const CVect3D c0(q[0][0] / q[0][3], q[0][1] / q[0][3], q[0][2] / q[0][3]);
    const CVect3D c1(q[1][0] / q[1][3], q[1][1] / q[1][3], q[1][2] / q[1][3]);
    *tangent = (c1 - c0) * n;
  }
  // The point stays homogeneous; the caller divides by w.
  if (point)
    *point = CVect4D(q[0][0] * s + q[1][0] * t, q[0][1] * s + q[1][1] * t, q[0][2] * s + q[1][2] * t,
                     q[0][3] * s + q[1][3] * t);
}

void CBezierC::Evaluate(double t, CVect4D* point, CVect3D* tangent) const {
  EvaluateBezierPoles(m_poles, 1, m_degree, t, point, tangent);
}

// De Casteljau's scheme: the first entry of each round is a left pole and the last entry a right
// one. With one coordinate, equal weights and t = 0.5, the poles 0, 4, 4 become 2, 4 and then 3,
// so the left half is 0, 2, 3 and the right half 3, 4, 4. The halves share the joining pole
// exactly. Working on the copy q lets l or r be the input array.
void BezierPolesSplit(const double (*poles)[4], int n, double t, double (*l)[4], double (*r)[4]) {
  double q[kMaxPoles][4];
  std::memcpy(q, poles, sizeof(double) * 4 * (n + 1));
  std::memcpy(l[0], q[0], sizeof(l[0]));
  std::memcpy(r[n], q[n], sizeof(r[n]));
  const double s = 1.0 - t;
  for (int k = 1; k <= n; ++k) {
    for (int i = 0; i <= n - k; ++i)
      for (int c = 0; c < 4; ++c) q[i][c] = q[i][c] * s + q[i + 1][c] * t;
    std::memcpy(l[k], q[0], sizeof(l[k]));
    std::memcpy(r[n - k], q[n - k], sizeof(r[n - k]));
  }
}

// Either output may be null and is then skipped; both halves keep the full degree. The curve must
// have poles.
void CBezierC::Split(double t, CBezierC* left, CBezierC* right) const {
  const int n = m_degree;
  double q[kMaxPoles][4], l[kMaxPoles][4], r[kMaxPoles][4];
  for (int i = 0; i <= n; ++i) {
    q[i][0] = m_poles[i].x;
    q[i][1] = m_poles[i].y;
    q[i][2] = m_poles[i].z;
    q[i][3] = m_poles[i].w;
  }
  BezierPolesSplit(q, n, t, l, r);
  // The outputs may be this curve: they are written only now.
  if (left) {
    left->Set(static_cast<unsigned char>(n), nullptr);
    for (int i = 0; i <= n; ++i) left->m_poles[i] = CVect4D(l[i][0], l[i][1], l[i][2], l[i][3]);
  }
  if (right) {
    right->Set(static_cast<unsigned char>(n), nullptr);
    for (int i = 0; i <= n; ++i) right->m_poles[i] = CVect4D(r[i][0], r[i][1], r[i][2], r[i][3]);
  }
}

// The shape stays the same while the direction turns round, so the point at t moves to 1 - t.
void CBezierC::Reverse() {
  for (int i = 0, j = m_degree; i < j; ++i, --j) std::swap(m_poles[i], m_poles[j]);
}

namespace {
// Chord from the first to the last cartesian pole (CDte3D::Set and SquaredDistance, spelled
// out); flat when every inner pole is strictly closer than tol. cart(i, c) gives coordinate c.
template <class Cart>
bool FlatPoles(Cart cart, int n, double tol) {
  const double p0[3] = {cart(0, 0), cart(0, 1), cart(0, 2)};
  double d[3] = {cart(n, 0) - p0[0], cart(n, 1) - p0[1], cart(n, 2) - p0[2]};
  const double sq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  // When both ends coincide, d stays zero and the loop measures each inner pole's distance from
  // the first pole, so a closed loop does not pass as flat.
  if (sq != 0.0) {
    const double norm = std::sqrt(std::fabs(sq));
    if (norm > 1e-10)
      for (double& c : d) c /= norm;
  }
  double worst = 0.0;
  for (int i = 1; i < n; ++i) {
    const double p[3] = {cart(i, 0), cart(i, 1), cart(i, 2)};
    // The distance is taken to the endless line through the chord, not to the segment. For a chord
    // from (0,0,0) to (10,0,0) and a pole at (4,0.02,0), s is 4 and the squared distance 0.0004:
    // flat for a tolerance of 0.03, not for 0.01.
    const double s = (p[0] - p0[0]) * d[0] + (p[1] - p0[1]) * d[1] + (p[2] - p0[2]) * d[2];
    const double e[3] = {p[0] - (p0[0] + d[0] * s), p[1] - (p0[1] + d[1] * s), p[2] - (p0[2] + d[2] * s)};
    const double di = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    if (di > worst) worst = di;
  }
  // The comparison is strict, so a tolerance of 0 is never met, not even by a straight line.
  return tol * tol > worst;
}
}  // namespace

bool CBezierC::IsFlat(double tol) const {
  const CVect4D* q = m_poles;
  return FlatPoles(
      [q](int i, int c) {
        const CVect4D& p = q[i];
        return (c == 0 ? p.x : (c == 1 ? p.y : p.z)) / p.w;
      },
      m_degree, tol);
}

bool BezierPolesFlat(const double (*poles)[4], int degree, double tol) {
  return FlatPoles([poles](int i, int c) { return poles[i][c] / poles[i][3]; }, degree, tol);
}

void CBezierC::GetPoleBox(CVect3D& lower, CVect3D& upper) const {
  PoleBox(m_poles, m_poles ? m_degree + 1 : 0, lower, upper);
}

// Without poles the box stays inverted, lower at 1e30 and upper at -1e30, which a caller can
// recognise by lower > upper. With positive weights the curve lies within the box of its poles.
void PoleBox(const CVect4D* poles, int count, CVect3D& lower, CVect3D& upper) {
  lower = CVect3D(1e30, 1e30, 1e30);
  upper = CVect3D(-1e30, -1e30, -1e30);
  for (int i = 0; i < count; ++i) {
    const CVect3D p = poles[i].GetPoint3D();
    lower = Min3D(lower, p);
    upper = Max3D(upper, p);
  }
}

// ============================================================================ crossings, steps

int CBezierC::CountCrossings(const CVect4D& point) const {
  int counter = 0;
  CountCrossingsInto(CVect2D(point.x, point.y), counter);
  return counter;
}

// Counter is added to and not reset, so both halves sum into the same total.
void CBezierC::CountCrossingsInto(const CVect2D& x, int& counter) const {
  const int n = m_degree;
  bool crossed = false;
  // The modulo closes the polygon: for i = n + 1 the side runs from the last pole back to the
  // first. With positive weights the curve lies inside the hull of its poles, so a ray that misses
  // every side cannot meet the curve.
  for (int i = 1; i <= n + 1 && !crossed; ++i)
    crossed = RayCrossesSegment2D(x, XY(m_poles[i - 1]), XY(m_poles[i % (n + 1)]));
  if (!crossed) return;
  if (IsFlat()) {
    // Once the piece is flat its chord stands in for it, giving one crossing at most.
    const CVect2D p0 = XY(m_poles[0]), pn = XY(m_poles[n]);
    if (RayCrossesSegment2D(x, p0, pn)) {
      // A ray through an end is counted by the neighbouring piece's test, not twice.
      if (RayCrossesSegment2D(x, p0, p0) || RayCrossesSegment2D(x, pn, pn)) return;
      ++counter;
    }
    return;
  }
  CBezierC left, right;
  Split(0.5, &left, &right);
  left.CountCrossingsInto(x, counter);
  right.CountCrossingsInto(x, counter);
}

namespace {
// Below 2^-48 of the parameter range a piece is taken as flat whatever its poles say.
constexpr int kMaxHalvings = 48;

// Poles that are not numbers, or so large that their squares overflow (no drawing comes near
// 1e150 metres; only a damaged file does), give nothing that distances can be measured on.
bool PolesFinite(const CVect4D* poles, int count) {
  constexpr double kLargest = 1e150;
  // The tests are written as a negated <= because any comparison with NaN is false, so NaN is
  // turned away too.
  for (int i = 0; i < count; ++i)
    if (!(std::fabs(poles[i].x) <= kLargest) || !(std::fabs(poles[i].y) <= kLargest) ||
        !(std::fabs(poles[i].z) <= kLargest) || !(std::fabs(poles[i].w) <= kLargest))
      return false;
  return true;
}

// A tolerance below 1e-9 of the size of the pole box (0, negative or NaN included) cannot be met
// in a sensible number of pieces: it becomes that fraction of the size. Drawings never come near
// it (a metre-long curve at 1 nm), but a curve with absurd coordinates (1e200 from a damaged
// file) would otherwise be halved down to 2^48 pieces.
double UsableTolerance(double tol, const CVect4D* poles, int count) {
  CVect3D lo, hi;
  PoleBox(poles, count, lo, hi);
  const double size = (hi - lo).Norm();
  const double least = size > 0.0 ? size * 1e-9 : 1e-300;
  // A size of 0.05 and a tolerance of 0 give 5e-11. NaN fails the comparison and is replaced as
  // well.
  return tol >= least ? tol : least;
}

// Likewise a step below 1e-6 of the size of the pole box would split each flat piece into more
// points than any drawing needs.
double UsableStep(double step, const CVect4D* poles, int count) {
  if (!(step > 0.0)) return step;  // 0, negative or NaN: one line a flat piece
  CVect3D lo, hi;
  PoleBox(poles, count, lo, hi);
  // With positive weights no piece has a chord longer than this diagonal, so a piece gets about a
  // million points at most.
  const double least = (hi - lo).Norm() * 1e-6;
  return step >= least ? step : least;
}
}  // namespace

// Tolerance and step are settled once from the whole curve and passed down unchanged. The start
// point is not emitted, so the receiver must already have it.
void CBezierC::Discretize(double tol, double step, BezierCallback callback, void* user) const {
  if (!PolesFinite(m_poles, m_degree + 1)) return;  // nothing sensible to emit
  DiscretizeAt(UsableTolerance(tol, m_poles, m_degree + 1), UsableStep(step, m_poles, m_degree + 1), callback,
               user, 0);
}

// Emits points on the chord of each flat piece, not on the curve itself; the flatness test bounds
// the difference.
void CBezierC::DiscretizeAt(double tol, double step, BezierCallback callback, void* user, int depth) const {
  if (depth >= kMaxHalvings || IsFlat(tol)) {
    const CVect3D p0 = m_poles[0].GetPoint3D();
    const CVect3D d = m_poles[m_degree].GetPoint3D() - p0;
    // A step of 0 or below (or NaN) gives the piece as one line.
    const double steps = step > 0.0 ? std::ceil(d.Norm() / step) : (d.Norm() > 0.0 ? 1.0 : 0.0);
    if (!(steps >= 1.0)) return;  // a zero-length piece emits nothing
    // The cap comes before the conversion, since casting a double beyond the range of int is
    // undefined. A chord of 2.5 with step 1 gives 3 equal parts of about 0.83, so the spacing does
    // not exceed the step.
    const int m = steps < 1e9 ? static_cast<int>(steps) : 1000000000;
    for (int i = 1; i <= m; ++i) {
      const CVect3D p = p0 + (d * static_cast<double>(i)) / static_cast<double>(m);
      callback(1, this, &p, nullptr, user);
    }
    return;
  }
  CBezierC left, right;
  Split(0.5, &left, &right);
  left.DiscretizeAt(tol, step, callback, user, depth + 1);
  right.DiscretizeAt(tol, step, callback, user, depth + 1);
}

// ============================================================================ approximation

void ArcCentre(double x1, double y1, double x2, double y2, double& cx, double& cy, double r, bool ccw) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double g = std::sqrt(dx * dx + dy * dy);
  const double half = g / 2.0;
  // The centre lies on the chord's perpendicular bisector, at distance e to the left for a
  // counterclockwise arc and to the right for a clockwise one. From (0,0) to (6,0) with r = 5, e
  // is 4 and the centre (3,4) or (3,-4). A negative r swaps the side, which selects the longer
  // arc. If r does not exceed half the chord, the midpoint is returned.
  if (std::fabs(r) > half && g > 0.0) {
    const double ux = dx / g, uy = dy / g;
    double e = std::sqrt(std::fabs(r * r - half * half));
    if ((!ccw && r > 0.0) || (ccw && r < 0.0)) e = -e;
    cx = x1 + half * ux + e * -uy;
    cy = y1 + half * uy + e * ux;
  } else {
    cx = (x1 + x2) / 2.0;
    cy = (y1 + y2) / 2.0;
  }
}

bool BezierCurvesClose(const CBezierC& a, const CBezierC& b, double tol) {
  const double t2 = tol * tol;
  if (SquaredDistance3D(a.GetPoint(0)->GetPoint3D(), b.GetPoint(0)->GetPoint3D()) > t2) return false;
  if (SquaredDistance3D(a.GetPoint(a.GetDegree())->GetPoint3D(), b.GetPoint(b.GetDegree())->GetPoint3D()) > t2)
    return false;
  // Two flat pieces with matching ends count as close. Otherwise both are split at the same
  // parameter, so their points at t = 0.5 must agree as well.
  if (a.IsFlat(tol) && b.IsFlat(tol)) return true;
  CBezierC al, ar, bl, br;
  a.Split(0.5, &al, &ar);
  b.Split(0.5, &bl, &br);
  return BezierCurvesClose(al, bl, tol) && BezierCurvesClose(ar, br, tol);
}

namespace {
constexpr double kTwoPi = 6.283185307179586;

double Angle0To2Pi(double a) {
  // One added turn is enough, as atan2 returns nothing below -pi.
  if (a < 0.0) a += kTwoPi;
  return a;
}

// Centre at distance k from the midpoint of the chord S -> E (of length c), on its left.
void ChordCentre(const CVect2D& s, const CVect2D& e, double c, double k, double& ox, double& oy) {
  // This is the midpoint plus k times the left normal; a negative k gives the right side. S (0,0),
  // E (6,0), c = 6 and k = 4 give (3,4). The length c must not be 0.
  ox = s.x + ((e.x - s.x) * c / 2.0 - (e.y - s.y) * k) / c;
  // The y value comes from dividing by the chord's x extent. On a vertical chord the centre is
  // level with the midpoint, so its y is taken instead.
  if (std::fabs(e.x - s.x) > 1e-9)
    oy = s.y + ((ox - s.x) * (e.y - s.y) + k * c) / (e.x - s.x);
  else
    oy = (e.y + s.y) / 2.0;
}
}  // namespace

void CBezierC::Approximate(double tol, int flags, BezierCallback callback, void* user) const {
  if (!PolesFinite(m_poles, m_degree + 1)) {  // only the end, so that the elements still chain up
    const CVect3D end = m_poles[m_degree].GetPoint3D();
    callback(1, this, &end, nullptr, user);
    return;
  }
  ApproximateAt(UsableTolerance(tol, m_poles, m_degree + 1), flags, callback, user, 0);
}

// Tries the allowed forms in a fixed order: polynomial piece, arcs, line; what fits none is
// halved. The callback's first argument is 4 for a piece, 3 for a counterclockwise arc, 2 for a
// clockwise one and 1 for a line.
void CBezierC::ApproximateAt(double tol, int flags, BezierCallback callback, void* user, int depth) const {
  const int n = m_degree;
  if (depth >= kMaxHalvings) {
    const CVect3D end = m_poles[n].GetPoint3D();
    callback(1, this, &end, nullptr, user);
    return;
  }
  if (flags & kPieces) {
    // The copy keeps the cartesian poles and drops the weights. It is accepted only if it stays
    // close to the rational curve.
    CBezierC poly(static_cast<unsigned char>(n), nullptr);
    for (int i = 0; i <= n; ++i) poly.m_poles[i] = CVect4D(m_poles[i].GetPoint3D());
    if (BezierCurvesClose(poly, *this, tol)) {
      callback(4, &poly, nullptr, nullptr, user);
      return;
    }
  }

  if (flags & kArcs) {
    const CVect3D a3 = m_poles[0].GetPoint3D();
    bool planar = true;
    // Arcs are emitted at one height, so the z values must be exactly equal.
    for (int i = 1; i <= n && planar; ++i) planar = m_poles[i].GetPoint3D().z == a3.z;
    if (planar && n >= 1) {
      const CVect2D A = a3.GetXY(), B = XY(m_poles[1]), C = XY(m_poles[n - 1]), D = XY(m_poles[n]);
      const double h = (D - A).Norm(), a = (B - A).Norm(), c = (C - D).Norm();
      if (h * a != 0.0 && h * c != 0.0) {
        // These are the angles between the chord and the tangents at A and D. The sines carry a
        // sign: both are positive when the curve turns left, and opposite signs mean an S shape,
        // which the next test turns away.
        const double cosA = Dot2D(D - A, B - A) / (h * a), sinA = Cross2D(B - A, D - A) / (h * a);
        const double cosB = Dot2D(A - D, C - D) / (h * c), sinB = Cross2D(A - D, C - D) / (h * c);
        if (cosA > 0.0 && cosB > 0.0 && sinA * sinB > 0.0 && cosA < 0.9999996192282 && cosB < 0.9999996192282) {
          // The radii are chosen so that two arcs, one tangent at A and one at D, rise equally far
          // from the chord and span it together. With h = 10, cosA = 0.8, sinA = 0.6, cosB = 0.6
          // and sinB = 0.8, k is 2, r2 is 5 and r1 is 10. Then a1 + a2 = 6 + 4 = 10, and both
          // rises are 2. For a right turn the radii and rises are negative.
          const double k = (1.0 - cosB) / (1.0 - cosA);
          const double r2 = h / (k * sinA + sinB);
          const double r1 = k * r2;
          const double a1 = std::fabs(r1 * sinA), a2 = std::fabs(r2 * sinB);
          const CVect2D Q = A + (D - A) * a1 / h;
          const double u = (sinA != 0.0 || cosA != 0.0) ? Angle0To2Pi(std::atan2(-sinA, cosA)) : 0.0;
          CVect4D mid;
          Evaluate(0.5, &mid);
          const double S = Distance2D((A + D) / 2.0, XY(mid));
          const double s1 = (1.0 - cosA) * r1;
          // The curve is held against the arcs at its middle: its distance from the chord's
          // midpoint must match their rise.
          if (std::fabs(S - std::fabs(s1)) < tol) {
            const double z = a3.z;
            if (std::fabs(r1 - r2) >= tol) {
              // Two arcs meeting above Q with a tangent parallel to the chord.
              const CVect2D E1 = Q * 2.0 - A;
              const double c1 = 2.0 * a1;
              double o1x, o1y;
              ChordCentre(A, E1, c1, r1 - s1, o1x, o1y);
              const double V = (A.x == o1x && A.y == o1y) ? 0.0 : Angle0To2Pi(std::atan2(A.y - o1y, A.x - o1x));
              const CVect3D J(o1x + std::fabs(r1) * std::cos(V - u), o1y + std::fabs(r1) * std::sin(V - u), z);
              const CVect3D O1(o1x, o1y, z);
              callback(s1 > 0.0 ? 3 : 2, this, &J, &O1, user);

              const double s2 = (1.0 - cosB) * r2;
              const double c2 = 2.0 * a2;
              // The chord runs from E2 to D, the same way as A to D, so that left means the same
              // side for both centres. Here E2 is (2,0) and the centre (6,3), which puts J at
              // distance 5.
              const CVect2D E2 = Q * 2.0 - D;
              double o2x, o2y;
              ChordCentre(E2, D, c2, r2 - s2, o2x, o2y);
              const CVect3D Dz(D.x, D.y, z);
              const CVect3D O2(o2x, o2y, z);
              callback(s2 > 0.0 ? 3 : 2, this, &Dz, &O2, user);
            } else {
              double cx, cy;
              // Radii that agree within the tolerance are averaged into one arc that ends exactly
              // on the last pole.
              ArcCentre(A.x, A.y, D.x, D.y, cx, cy, std::fabs(r1 + r2) / 2.0, s1 > 0.0);
              const CVect3D centre(cx, cy, z);
              const CVect3D end = m_poles[n].GetPoint3D();
              callback(s1 > 0.0 ? 3 : 2, this, &end, &centre, user);
            }
            return;
          }
        }
      }
    }
  }

  // Lines come after arcs, so with both flags set a gentle bend that passes the arc test becomes
  // an arc even if it is flat enough for a line.
  if ((flags & kLines) && IsFlat(tol)) {
    const CVect3D end = m_poles[n].GetPoint3D();
    callback(1, this, &end, nullptr, user);
    return;
  }

  CBezierC left, right;
  Split(0.5, &left, &right);
  left.ApproximateAt(tol, flags, callback, user, depth + 1);
  right.ApproximateAt(tol, flags, callback, user, depth + 1);
}
