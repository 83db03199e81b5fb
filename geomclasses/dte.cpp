/*
 * Answers the questions where lines, segments and planes meet, on which side a point lies and how
 * far it is from a segment. Set and the plane constructors normalise, so parameters and plane
 * offsets come out as lengths, while parallel cases are found by an exact test against zero.
 * SegmentsCross2D is built on Orientation2D, and RayCrossesSegment2D falls back on
 * SegmentsCross2D, so a change to the turn test's collinear cases reaches all three. The functions
 * share no state.
 */
#include "geomclasses/dte.h"

#include <climits>

#include "afx/carchive.h"
#include "gx.h"

IMPLEMENT_SERIAL(CDte2D, CObject, 1)
IMPLEMENT_SERIAL(CDte3D, CObject, 1)
IMPLEMENT_SERIAL(CPlan3D, CObject, 1)

// ============================================================================ CDte2D

CDte2D::CDte2D(const CVect2D& point, const CVect2D& direction, bool alreadyUnit)
    : m_direction(direction), m_point(point) {
  if (!alreadyUnit) m_direction.Normalize();
}

void CDte2D::Serialize(CArchive& ar) {
  m_direction.Serialize(ar);
  m_point.Serialize(ar);
}

void CDte2D::Set(const CVect2D& a, const CVect2D& b) {
  m_point = a;
  m_direction = b - a;
  if (m_direction.SquaredNorm() != 0.0) m_direction.Normalize();
}

double CDte2D::IntersectParam(const CDte2D& other) const {
  const CVect2D m = other.m_direction.Perpendicular();
  const double den = Dot2D(m_direction, m);
  if (den == 0.0) return 1e20;
  // Points X of the other line satisfy (X - its point) . m = 0; putting in this line's point at t
  // gives t. From (0, 0) along (1, 0), the vertical line through (3, -1) is met at t = 3.
  return Dot2D(other.m_point - m_point, m) / den;
}

bool IntersectDte2D(const CDte2D& l, const CDte2D& m, double& tL, double& tM) {
  const CVect2D mp = m.GetDirection().Perpendicular();
  const double a = Dot2D(l.GetDirection(), mp);
  if (a == 0.0) return false;
  const CVect2D lp = l.GetDirection().Perpendicular();
  tL = Dot2D(m.GetPoint() - l.GetPoint(), mp) / a;
  tM = Dot2D(l.GetPoint() - m.GetPoint(), lp) / Dot2D(m.GetDirection(), lp);
  return true;
}

bool IntersectDte2DSegment(const CDte2D& l, const CVect2D& a, const CVect2D& b, double& t) {
  CDte2D seg;
  seg.Set(a, b);
  double s;
  if (!IntersectDte2D(l, seg, t, s)) return false;
  // Set made the direction unit, so s is a length and is compared with |AB|, both ends included. A
  // segment with A = B has a zero direction and has already left as parallel.
  return 0.0 <= s && s <= (b - a).Norm();
}

CVect2D VertexNormal2D(const CVect2D& a, const CVect2D& b, const CVect2D& c) {
  CVect2D na = (b - a).Perpendicular();
  CVect2D nb = (c - b).Perpendicular();
  na.Normalize();
  nb.Normalize();
  // Both normals have unit length here, so a long edge pulls the result no more than a short one.
  CVect2D n = na + nb;
  if (n.x != 0.0 || n.y != 0.0) {
    n.Normalize();
    return n;
  }
  CVect2D d = c - b;
  d.Normalize();
  return d;
}

CVect2D Bisector2D(CVect2D u, CVect2D v) {
  u.Normalize();
  v.Normalize();
  CVect2D s = u + v;
  s.Normalize();
  return s;
}

// ============================================================================ predicates

int Orientation2D(const CVect2D& p, const CVect2D& a, const CVect2D& b) {
  const CVect2D da = a - p;
  const CVect2D db = b - p;
  const double l = da.x * db.y;
  const double r = da.y * db.x;
  if (l > r) return 1;
  if (l < r) return -1;
  // Collinear cases for P = (0, 0), A = (1, 0): B = (-1, 0) gives -1, B = (2, 0) gives 1, B =
  // (0.5, 0) gives 0. SegmentsCross2D depends on these values: disjoint pieces of one line give a
  // product of 1 and are rejected.
  if (da.x * db.x < 0.0 || da.y * db.y < 0.0) return -1;
  if (db.SquaredNorm() > da.SquaredNorm()) return 1;
  return 0;
}

bool SegmentsCross2D(const CVect2D& p1, const CVect2D& p2, const CVect2D& p3, const CVect2D& p4) {
  return Orientation2D(p1, p2, p3) * Orientation2D(p1, p2, p4) <= 0 &&
         Orientation2D(p3, p4, p1) * Orientation2D(p3, p4, p2) <= 0;
}

bool SegmentIntersection2D(const CVect2D& p1, const CVect2D& p2, const CVect2D& p3, const CVect2D& p4, double& s,
                           double& t) {
  const CVect2D d1 = p2 - p1;
  const CVect2D d2 = p4 - p3;
  const double det = Cross2D(d1, d2);
  if (det == 0.0) return false;
  const CVect2D w = p3 - p1;
  // Crossing with d2 drops t from the equation, crossing with d1 drops s. For (0, 0)-(4, 0) and
  // (1, -1)-(1, 1), det = 8, s = 2 / 8 and t = 4 / 8.
  s = Cross2D(w, d2) / det;
  t = Cross2D(w, d1) / det;
  return s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0;
}

bool RayCrossesSegment2D(const CVect2D& p, const CVect2D& a, const CVect2D& b) {
  if (p.x > a.x && p.x > b.x) return false;
  if (p.y < a.y && p.y < b.y) return false;
  if (p.y > a.y && p.y > b.y) return false;
  // A segment wholly to the right with ends strictly above and below P is a sure hit. The rest,
  // such as an end exactly at P's height, goes to the turn test, with x = 1e16 as the ray's far
  // end.
  if (p.x < a.x && p.x < b.x && StrictlyBetweenY2D(p, a, b)) return true;
  return SegmentsCross2D(p, CVect2D(1e16, p.y), a, b);
}

double SquaredDistToSegment(const CVect2D& p, const CVect2D& a, const CVect2D& b) {
  const double l = (a - b).SquaredNorm();
  const double dA = (p - a).SquaredNorm();
  // Only a segment without length measures to its first end: drawing lengths are metres, so a
  // rule on lengths up to 1 would misjudge almost every segment.
  if (l == 0.0 || l <= dGxZero2) return dA;
  const double c = Cross2D(p - a, a - b);
  const double e = c * c / l;
  const double dB = (p - b).SquaredNorm();
  const double far = dA > dB ? dA : dB;
  // far - e is the squared distance along the line from the farther end to the foot of P; above l,
  // the foot lies outside AB and the nearer end counts. For A = (0, 0), B = (4, 0), P = (6, 1): 37
  // - 1 > 16, so the result is dB = 5.
  if (far - e > l) return dA < dB ? dA : dB;
  return e;
}

int SquaredDistToSegment(int px, int py, int ax, int ay, int bx, int by) {
  // Wide integers: the original int products overflow for pixels a few hundred apart.
  using Wide = __int128;
  const Wide abx = Wide(ax) - bx, aby = Wide(ay) - by;
  const Wide pax = Wide(px) - ax, pay = Wide(py) - ay;
  const Wide pbx = Wide(px) - bx, pby = Wide(py) - by;
  const Wide l = abx * abx + aby * aby;
  const Wide dA = pax * pax + pay * pay;
  Wide r;
  if (l <= 1) {
    r = dA;
  } else {
    const Wide c = pax * aby - pay * abx;
    // The quotient is cut to a whole number: A = (0, 0), B = (2, 1), P = (1, 1) give 1 / 5 = 0, as
    // if P were on the line.
    const Wide e = c * c / l;
    const Wide dB = pbx * pbx + pby * pby;
    const Wide far = dA > dB ? dA : dB;
    r = (far - e > l) ? (dA < dB ? dA : dB) : e;
  }
  return r > INT_MAX ? INT_MAX : static_cast<int>(r);
}

// ============================================================================ CDte3D, CPlan3D

void CDte3D::Serialize(CArchive& ar) {
  m_direction.Serialize(ar);
  m_point.Serialize(ar);
}

CPlan3D::CPlan3D(CVect3D normal, const CVect3D& point) : m_normal(normal) {
  m_normal.Normalize();
  m_d = Dot3D(m_normal, point);
}

CPlan3D::CPlan3D(const CVect3D& a, const CVect3D& b, const CVect3D& c) : m_normal((a - b) ^ (a - c)) {
  m_normal.Normalize();
  m_d = Dot3D(m_normal, a);
}

CPlan3D::CPlan3D(const CVect3D* points, int count) {
  CVect3D n;
  CVect3D centroid;
  for (int i = 0; i < count; ++i) {
    const CVect3D& pi = points[i];
    const CVect3D& pj = points[(i + 1) % count];
    // Summing over all edges still gives a normal where some neighbours are collinear. For the
    // unit square, counter-clockwise in xy, n.z sums to 2, twice the area.
    n.x += (pi.y - pj.y) * (pi.z + pj.z);
    n.y += (pi.z - pj.z) * (pi.x + pj.x);
    n.z += (pi.x - pj.x) * (pi.y + pj.y);
    centroid += pi;
  }
  n.Normalize();
  m_normal = n;
  if (count > 0) centroid /= static_cast<double>(count);
  m_d = Dot3D(m_normal, centroid);
}

void CPlan3D::Serialize(CArchive& ar) {
  m_normal.Serialize(ar);
  if (ar.IsStoring())
    ar << m_d;
  else
    ar >> m_d;
}

double IntersectDte3DPlan3D(const CPlan3D& plane, const CDte3D& line, int* parallel) {
  const CVect3D n = plane.GetNormal();
  const double den = Dot3D(n, line.GetDirection());
  if (den == 0.0) {
    *parallel = 1;
    // The normal is unit, so 1e-7 is a distance from the plane.
    return std::fabs(Dot3D(n, line.GetPoint()) - plane.GetD()) < 1e-7 ? 0.0 : 1e20;
  }
  *parallel = 0;
  return (plane.GetD() - Dot3D(n, line.GetPoint())) / den;
}

// ============================================================================ helpers

int SolveQuadratic(double a, double b, double c, double& r1, double& r2) {
  if (a != 0.0) {
    const double disc = b * b - 4.0 * a * c;
    if (disc > 0.0) {
      const double q = std::sqrt(std::fabs(disc));
      double x1 = (q - b) / (2.0 * a);
      double x2 = (-b - q) / (2.0 * a);
      // With a > 0 the first root is the larger and must be swapped: t^2 - 4 gives 2 and -2,
      // returned as -2 and 2.
      if (x1 > x2) {
        const double s = x1;
        x1 = x2;
        x2 = s;
      }
      r1 = x1;
      r2 = x2;
      return 2;
    }
    if (disc == 0.0) {
      r1 = r2 = -b / (2.0 * a);
      return 1;
    }
    return 0;
  }
  if (b != 0.0) {
    r1 = -c / b;
    return 1;
  }
  return 0;
}

namespace {
// Half the squared area of the parallelogram of a and b: (|a|^2 |b|^2 - (a.b)^2) / 2.
double HalfSquaredArea(const CVect2D& a, const CVect2D& b) {
  const double d = Dot2D(a, b);
  return (a.SquaredNorm() * b.SquaredNorm() - d * d) / 2.0;
}
}  // namespace

void QuadParameters(const CVect3D& p0, const CVect3D& p1, const CVect3D& p2, const CVect3D& p3, const CVect3D& p,
                    double& u, double& v) {
  const CVect2D c = (p1 - p0).GetXY(), e = (p3 - p0).GetXY();
  const CVect2D d = (p3 - p2).GetXY(), f = (p1 - p2).GetXY();
  const bool firstUsable = c.Norm() > 0.0 && e.Norm() > 0.0;
  const bool secondUsable = d.Norm() > 0.0 && f.Norm() > 0.0;
  double uA = 0.0, vA = 0.0, uB = 0.0, vB = 0.0;
  if (firstUsable) {
    // With w = u c + v e, the parallelogram of e and w has |u| times the area of that of c and e.
    // The areas are squared, hence the roots, and the halves cancel: c = (2, 0), e = (0, 1), w =
    // (0.5, 0.25) give u = sqrt(0.125 / 2) = 0.25.
    const double d1 = HalfSquaredArea(c, e);
    const CVect2D w = (p - p0).GetXY();
    uA = std::sqrt(std::fabs(HalfSquaredArea(e, w) / d1));
    vA = std::sqrt(std::fabs(HalfSquaredArea(c, w) / d1));
  }
  if (secondUsable) {
    const double d2 = HalfSquaredArea(d, f);
    const CVect2D w = (p - p2).GetXY();
    uB = std::sqrt(std::fabs(HalfSquaredArea(f, w) / d2));
    vB = std::sqrt(std::fabs(HalfSquaredArea(d, w) / d2));
  }
  // uB and vB are measured back from P2, so a sum above 1 puts P beyond the diagonal P1P3, on P0's
  // side. In the unit square, (0.75, 0.5) has uB = 0.25 and vB = 0.5 and stays with P2.
  if (firstUsable && (!secondUsable || uB + vB > 1.0)) {
    u = uA;
    v = vA;
  } else if (secondUsable) {
    u = 1.0 - uB;
    v = 1.0 - vB;
  } else {
    u = 0.5;
    v = 0.5;
  }
}
