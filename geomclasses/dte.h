// Lines and planes of the drawing (CDte2D, CDte3D, CPlan3D) and the free plane predicates that
// the curve algorithms, the point lists and the view's picking rely on: turn test, segment
// crossing, ray crossing, distance to a segment, quadratic roots and quadrilateral parameters.
//
// A line's point is the origin of its parameter: the point at t is point + t * direction, so
// with a unit direction t is a signed length. Parallel lines are reported by a false result,
// by 1e20 (CDte2D::IntersectParam) or by a flag (IntersectDte3DPlan3D); nothing throws.
#pragma once

#include "geomclasses/vect.h"

class CDte2D : public CObject {
  DECLARE_SERIAL(CDte2D)

 public:
  CDte2D() = default;
  // Normalises the direction unless it is already unit.
  CDte2D(const CVect2D& point, const CVect2D& direction, bool alreadyUnit = false);
  CDte2D(const CDte2D& o) : CObject(), m_direction(o.m_direction), m_point(o.m_point) {}
  CDte2D& operator=(const CDte2D& o) {
    m_direction = o.m_direction;
    m_point = o.m_point;
    return *this;
  }

  void Serialize(CArchive& ar) override;

  // Point A, direction B - A normalised unless it is zero (A = B leaves a zero direction).
  void Set(const CVect2D& a, const CVect2D& b);
  CVect2D GetDirection() const { return m_direction; }
  CVect2D GetPoint() const { return m_point; }
  // Parameter on this line of its crossing with the other line; 1e20 for parallel lines.
  double IntersectParam(const CDte2D& other) const;

 private:
  CVect2D m_direction;
  CVect2D m_point;
};

class CDte3D : public CObject {
  DECLARE_SERIAL(CDte3D)

 public:
  CDte3D() = default;
  CDte3D(const CDte3D& o) : CObject(), m_direction(o.m_direction), m_point(o.m_point) {}
  CDte3D& operator=(const CDte3D& o) {
    m_direction = o.m_direction;
    m_point = o.m_point;
    return *this;
  }

  void Serialize(CArchive& ar) override;

  // Point A, direction B - A normalised (3D rule) unless its squared norm is zero.
  void Set(const CVect3D& a, const CVect3D& b) {
    m_point = a;
    m_direction = b - a;
    if (m_direction.SquaredNorm() != 0.0) m_direction.Normalize();
  }
  CVect3D GetPoint() const { return m_point; }
  CVect3D GetDirection() const { return m_direction; }
  // Squared distance from P to its foot on the line; the direction is taken as unit.
  double SquaredDistance(const CVect3D& p) const {
    const double s = Dot3D(p - m_point, m_direction);
    return SquaredDistance3D(p, m_point + m_direction * s);
  }

 private:
  CVect3D m_direction;
  CVect3D m_point;
};

// The plane normal . X = d, with a unit normal.
class CPlan3D : public CObject {
  DECLARE_SERIAL(CPlan3D)

 public:
  CPlan3D() : m_d(0.0) {}
  CPlan3D(CVect3D normal, const CVect3D& point);
  // Normal (B - A) x (C - A): A, B, C counter-clockwise seen from the side the normal points to.
  CPlan3D(const CVect3D& a, const CVect3D& b, const CVect3D& c);
  // Newell normal of the closed polygon, through the centroid of its vertices.
  CPlan3D(const CVect3D* points, int count);
  CPlan3D(const CPlan3D& o) : CObject(), m_normal(o.m_normal), m_d(o.m_d) {}
  CPlan3D& operator=(const CPlan3D& o) {
    m_normal = o.m_normal;
    m_d = o.m_d;
    return *this;
  }

  void Serialize(CArchive& ar) override;

  CVect3D GetNormal() const { return m_normal; }
  double GetD() const { return m_d; }
  double Distance(const CVect3D& p) const { return std::fabs(Dot3D(m_normal, p) - m_d); }

 private:
  CVect3D m_normal;
  double m_d;
};

// ---- 2D lines
// Crossing parameters of two lines; false (outputs untouched) when they are parallel.
bool IntersectDte2D(const CDte2D& l, const CDte2D& m, double& tL, double& tM);
// Parameter t on L of its crossing with the segment AB; true when the crossing lies on AB.
bool IntersectDte2DSegment(const CDte2D& l, const CVect2D& a, const CVect2D& b, double& t);
// Unit bisecting normal at B of the path A -> B -> C (the direction B -> C when it folds back).
CVect2D VertexNormal2D(const CVect2D& a, const CVect2D& b, const CVect2D& c);
// Unit bisector of two directions that are not opposite.
CVect2D Bisector2D(CVect2D u, CVect2D v);

// ---- 2D predicates
// +1 counter-clockwise, -1 clockwise; for collinear points -1 when P lies between A and B,
// +1 when B lies beyond A, 0 when B lies between P and A.
int Orientation2D(const CVect2D& p, const CVect2D& a, const CVect2D& b);
// Touching and collinear overlapping segments count as crossing.
bool SegmentsCross2D(const CVect2D& p1, const CVect2D& p2, const CVect2D& p3, const CVect2D& p4);
// P1 + s (P2 - P1) = P3 + t (P4 - P3); false for parallel segments (outputs untouched) and
// when s or t lies outside [0, 1] (outputs written).
bool SegmentIntersection2D(const CVect2D& p1, const CVect2D& p2, const CVect2D& p3, const CVect2D& p4, double& s,
                           double& t);
// Whether the horizontal ray from P towards +x crosses the segment AB.
bool RayCrossesSegment2D(const CVect2D& p, const CVect2D& a, const CVect2D& b);
// A.y < P.y < B.y or B.y < P.y < A.y.
inline bool StrictlyBetweenY2D(const CVect2D& p, const CVect2D& a, const CVect2D& b) {
  return (a.y < p.y && p.y < b.y) || (b.y < p.y && p.y < a.y);
}
// Squared distance from P to the segment AB. A degenerate segment (squared length 0 or within
// dGxZero2) measures the distance to A.
double SquaredDistToSegment(const CVect2D& p, const CVect2D& a, const CVect2D& b);
// The same in pixels for the view's picking: segments of squared length up to 1 measure the
// distance to A; the line term uses integer division. Products are formed in 128 bits so that
// long segments far from the point give the true value; the result saturates at INT_MAX.
int SquaredDistToSegment(int px, int py, int ax, int ay, int bx, int by);

// ---- 3D line and plane
// Parameter on the line where it meets the plane (parallel flag 0). For a parallel line the
// flag is 1 and the result 0 when the line lies in the plane (within 1e-7), else 1e20.
double IntersectDte3DPlan3D(const CPlan3D& plane, const CDte3D& line, int* parallel);

// ---- helpers
// Real roots of a t^2 + b t + c: the count, with r1 <= r2 for two roots; r2 is left alone for
// a single root of the linear case.
int SolveQuadratic(double a, double b, double c, double& r1, double& r2);
// (u, v) of P in the quadrilateral P0 (0, 0), P1 (1, 0), P2 (1, 1), P3 (0, 1), from the xy
// projections; coordinates are absolute values, (0.5, 0.5) when both corner triangles are flat.
void QuadParameters(const CVect3D& p0, const CVect3D& p1, const CVect3D& p2, const CVect3D& p3, const CVect3D& p,
                    double& u, double& v);
