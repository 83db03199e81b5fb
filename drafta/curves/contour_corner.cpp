// Reshaping a contour around its nodes: tangent-continuous nodes, rounded and chamfered corners
// between two lines, and the offset of the whole control polygon in the XY plane. Positions are
// cartesian (stored values over the weight); weights and flags of the moved points are kept.
#include <cmath>
#include <vector>

#include "curves/contour.h"

namespace {

constexpr int kOnCurve = CPtCtr4D::kOnCurve;
constexpr int kTangent = CPtCtr4D::kTangent;
// Below this turn (the sine of the angle between the two lines) a node is no corner.
constexpr double kMinTurn = 1e-12;
// |cross(P − A, B − P)| below this: P lies on a straight run of the polygon.
constexpr double kCollinear = 1e-9;

struct V2 {
  double x, y;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline double Cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline double Norm(V2 a) { return std::hypot(a.x, a.y); }
inline V2 XY(const CPtCtr4D& p) { return {p.GetX(), p.GetY()}; }

// Unit vector of a, or false when a has no length.
bool Unit(V2 a, V2& out) {
  const double n = Norm(a);
  if (!(n > 0.0)) return false;
  out = a * (1.0 / n);
  return true;
}

// Left unit normal of the edge u → v; (0, 0) for an edge without length.
V2 LeftNormal(V2 u, V2 v) {
  const V2 d = v - u;
  const double n = Norm(d);
  return n > 0.0 ? V2{-d.y / n, d.x / n} : V2{0.0, 0.0};
}

// Copy of src (stored z, weight, flags word as given) with cartesian x and y moved to pos.
CPtCtr4D* MovedCopy(const CPtCtr4D& src, V2 pos, int flags) {
  CPtCtr4D* p = new CPtCtr4D(src.x, src.y, src.z, src.w, flags);
  p->SetX(pos.x);
  p->SetY(pos.y);
  return p;
}

// The node's neighbours when a corner operation may act on it: the node belongs to the contour,
// is on-curve and, on an open contour, is neither the first nor the last element.
bool CornerNeighbours(const CContour& c, const CPtCtr4D* node, CPtCtr4D*& prev, CPtCtr4D*& next, int& index) {
  index = node ? c.IndexOf(node) : -1;
  const int n = c.GetPointArray().GetSize();
  if (index < 0 || n < 3 || !node->IsOnCurve()) return false;
  if (!c.IsClosed() && (index == 0 || index == n - 1)) return false;
  prev = c.GetPrevPoint(index);
  next = c.GetNextPoint(index);
  return prev && next;
}

// A corner between two lines: the node, both neighbours on-curve, and the unit directions of
// the incoming line g (A to P) and the outgoing line e (P to B) in XY.
struct LineCorner {
  V2 P, A, B, g, e;
  int index;
};

bool FindLineCorner(const CContour& c, const CPtCtr4D* node, LineCorner& out) {
  CPtCtr4D *a, *b;
  if (!CornerNeighbours(c, node, a, b, out.index) || !a->IsOnCurve() || !b->IsOnCurve()) return false;
  out.P = XY(*node);
  out.A = XY(*a);
  out.B = XY(*b);
  if (!Unit(out.P - out.A, out.g) || !Unit(out.B - out.P, out.e)) return false;  // a neighbour on the node
  return std::fabs(Cross(out.g, out.e)) >= kMinTurn;  // straight on or straight back: no corner
}

}  // namespace

int CContour::SmoothNode(CPtCtr4D* node) {
  CPtCtr4D *h1, *h2;
  int index;
  if (!CornerNeighbours(*this, node, h1, h2, index) || h1->IsOnCurve() || h2->IsOnCurve()) return 0;
  const CVect3D P = node->GetPoint3D();
  const CVect3D s = P - h1->GetPoint3D();  // incoming handle vector
  const CVect3D q = h2->GetPoint3D() - P;  // outgoing
  const double ls = s.Norm(), lq = q.Norm();
  if (!(ls + lq > 0.0)) return 0;  // both handles on the node: no direction
  const CVect3D m = s + q;
  const double e = ls / (ls + lq);
  // The handles line up through the node along the sum of the old handle vectors and keep the
  // ratio of their lengths; their weights stay.
  h1->SetPoint3D(P - m * e);
  h2->SetPoint3D(P + m * (1.0 - e));
  SetFlags(1);
  return 1;
}

int CContour::RoundCorner(CPtCtr4D* node, double radius) {
  LineCorner k;
  if (!(radius > 0.0) || !FindLineCorner(*this, node, k)) return 0;
  const V2 P = k.P, B = k.B, g = k.g, e = k.e;
  const int index = k.index;
  const V2 h = P - k.A;
  const V2 N1{g.y, -g.x}, N2{e.y, -e.x};  // right normals of the two lines
  const double turn = std::fabs(Dot(e, N1));  // the sine of the turn, not 0 (FindLineCorner)
  const V2 O = P + (e - g) * (radius / turn);
  const double sigma = Dot(N2, h) > 0.0 ? 1.0 : -1.0;
  const V2 T1 = O + N1 * (radius * sigma);
  const V2 T2 = O + N2 * (radius * sigma);
  const V2 out = B - P;
  const double theta = std::atan2(Cross(h, out), Dot(h, out));
  const double c = std::cos(std::fabs(theta) / 2.0);
  const double z = node->GetZ();
  // …, A, T1, corner (weight c), T2, B, …: the rational quadratic that is the arc of the radius
  // tangent to both lines. The new points take the corner's height.
  node->SetX(T2.x);
  node->SetY(T2.y);
  m_points.InsertAt(index, new CPtCtr4D(CVect3D(T1.x, T1.y, z), 1.0, kOnCurve));
  m_points.InsertAt(index + 1, new CPtCtr4D(c * P.x, c * P.y, c * z, c, 0));
  SetFlags(1);
  return 1;
}

int CContour::ChamferCorner(CPtCtr4D* node, double distance) {
  LineCorner k;
  if (!(distance > 0.0) || !FindLineCorner(*this, node, k)) return 0;
  const V2 P = k.P, g = k.g, e = k.e;
  const int index = k.index;
  const V2 end = P + e * distance;
  const V2 start = P - g * distance;
  node->SetX(end.x);
  node->SetY(end.y);
  m_points.InsertAt(index, new CPtCtr4D(CVect3D(start.x, start.y, node->GetZ()), 1.0, kOnCurve));
  SetFlags(1);
  return 1;
}

int CContour::Offset(double distance, int join) {
  const int n = m_points.GetSize();
  if (n == 0 || distance == 0.0 || !std::isfinite(distance)) return 0;
  std::vector<CPtCtr4D> old;
  old.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) old.push_back(*m_points.GetAt(i));
  m_points.DeleteAll();
  const bool closed = IsClosed();
  const double d = distance;
  auto add = [this](const CPtCtr4D& src, V2 pos, int flags) { m_points.Add(MovedCopy(src, pos, flags)); };

  for (int i = 0; i < n; ++i) {
    const CPtCtr4D& src = old[static_cast<size_t>(i)];
    const V2 P = XY(src);
    const int flags = src.GetFlags();
    if (!closed && (i == 0 || i == n - 1)) {
      // The ends of an open contour move along their own edge's normal.
      V2 normal{0.0, 0.0};
      if (n > 1) normal = i == 0 ? LeftNormal(P, XY(old[1])) : LeftNormal(XY(old[static_cast<size_t>(n - 2)]), P);
      add(src, P + normal * d, flags);
      continue;
    }
    const V2 A = XY(old[static_cast<size_t>((i + n - 1) % n)]);
    const V2 B = XY(old[static_cast<size_t>((i + 1) % n)]);
    const V2 n1 = LeftNormal(A, P), n2 = LeftNormal(P, B);
    if (std::fabs(Cross(P - A, B - P)) < kCollinear) {
      add(src, P + (src.IsOnCurve() ? LeftNormal(A, B) : n2) * d, flags);
      continue;
    }
    // The offset vertex: where the two edges shifted by d along their normals meet.
    const V2 M = P + (n1 + n2) * (d / (1.0 + Dot(n1, n2)));
    if (!src.IsOnCurve()) {
      add(src, M, flags);
      continue;
    }
    const V2 T1 = P + n1 * d, T2 = P + n2 * d;
    const int angular = (flags | kOnCurve) & ~kTangent;
    if (join == 1) {
      add(src, T1, flags);
      add(src, M, angular);
      add(src, T2, angular);
    } else if (join == 0) {
      add(src, T1, flags | kTangent);
      // The mitre point with its weight times k = |d| / |M − P|, the cosine of half the turn:
      // with T1 and T2 it makes the circular arc of radius |d| about P. The cartesian height is
      // kept along with x and y.
      const double k = std::fabs(d) / Norm(M - P);
      const double w = src.w * k;
      m_points.Add(new CPtCtr4D(M.x * w, M.y * w, src.z * k, w, flags & ~(kOnCurve | kTangent)));
      add(src, T2, flags | kOnCurve | kTangent);
    } else {
      add(src, T1, flags);
      add(src, T2, angular);
    }
  }
  SetFlags(1);
  return 1;
}
