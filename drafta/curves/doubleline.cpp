// The double line: two parallel lines at a distance on each side of a polyline, joined at the
// vertices (mitre, bevel or round) and, for an open polyline, left open or closed with straight
// or round caps.
#include <algorithm>
#include <cmath>

#include "curves/contour.h"
#include "curves/courbe.h"

namespace {

constexpr int kCorner = 0;
constexpr int kTangent = 2;

// The left normal (-v.y, v.x, v.z) scaled to length 1 (a near-zero vector stays as it is).
CVect3D LeftNormal(const CVect3D& v) {
  CVect3D n(-v.y, v.x, v.z);
  n.Normalize();
  return n;
}

CVect3D Unit(CVect3D v) {
  v.Normalize();
  return v;
}

// One side of the double line: the joins of a pass along the polyline. In a closed polyline
// the first point a pass produces starts the side's contour and is kept to close it.
class Side {
 public:
  Side(CCourbe& curve, double d, int join, bool closed) : curve_(curve), d_(d), join_(join), closed_(closed) {}

  // The join at h between the incoming segment g-h and the outgoing one h-l.
  void Join(const CVect3D& g, const CVect3D& h, const CVect3D& l) {
    const CVect3D A = LeftNormal(h - g), B = LeftNormal(l - h);
    const CVect3D m = h + A * d_, o = h + B * d_;
    const double cosine = std::clamp(A.x * B.x + A.y * B.y + A.z * B.z, -1.0, 1.0);
    double theta = std::acos(cosine);
    if (A.x * B.y - A.y * B.x < 0) theta = -theta;

    // The mitre point e, where the two side lines meet.
    const double p = (m - o).Norm() / 2;
    const double q = d_ * d_ - p * p;
    if (q <= 0.0) {
      // The side lines never meet: the polyline turns back on itself (or the distance is 0).
      // The side goes from the end of one line to the start of the other.
      Line(m);
      Line(o);
      return;
    }
    const CVect3D e = h + Unit((m + o) / 2 - h) * (d_ * d_ / std::sqrt(q));
    if (theta > 0) {  // this side lies inside the turn
      Line(e);
      return;
    }
    Line(m);
    switch (join_) {
      case 0:
        if ((m - e).Norm() < 3 * std::fabs(d_)) {
          Line(e);
        } else {
          Line(m + Unit(h - g) * (3 * d_));
          Line(o - Unit(l - h) * (3 * d_));
        }
        Line(o);
        break;
      case 1:
        Line(o);
        break;
      case 2:
        if (m != o) curve_.ArcHTo(o, h, kTangent);
        break;
      default:
        break;
    }
  }

  // Straight piece to p; a point equal to the current one adds nothing.
  void Line(const CVect3D& p) {
    if (closed_ && !started_) {
      curve_.MoveTo(p);
      first_ = p;
      started_ = true;
      return;
    }
    if (CContour* c = curve_.GetCurrentContour()) {
      CVect3D last;
      if (c->GetLastPoint() && c->GetLastPoint3D(last) == p) return;
    }
    curve_.LineTo(p, kCorner);
  }

  const CVect3D& First() const { return first_; }

 private:
  CCourbe& curve_;
  double d_;
  int join_;
  bool closed_;
  bool started_ = false;
  CVect3D first_;
};

}  // namespace

void CCourbe::AddDoubleLine(const CVect3D* P, int n, int, double left, double right, int join, int cap) {
  if (!P || n < 2) return;
  const bool closed = P[n - 1] == P[0];
  if (closed) --n;  // the repeated point
  if (n < 2) return;
  if (cap < 0 || cap > 2) cap = 0;
  const int c = closed ? 1 : 0;

  CVect3D A = LeftNormal(P[1] - P[0]);
  const CVect3D G = P[0] + A * left, F = P[0] - A * right;
  if (!closed) {
    if (cap == 0) {
      MoveTo(G);
    } else {
      MoveTo(F);
      if (cap == 1)
        LineTo(G, kCorner);
      else
        ArcHTo(G, (F + G) / 2, kTangent);
    }
  }

  Side leftSide(*this, left, join, closed);
  for (int i = 0; i < n + 2 * c - 2; ++i) leftSide.Join(P[i], P[(i + 1) % n], P[(i + 2) % n]);

  if (closed) {
    LineTo(leftSide.First(), kCorner);
    ClosePath();
  } else {
    A = LeftNormal(P[n - 1] - P[n - 2]);
    const CVect3D J = P[n - 1] + A * left, I = P[n - 1] - A * right;
    LineTo(J, kCorner);
    if (cap == 0)
      MoveTo(I);
    else if (cap == 1)
      LineTo(I, kCorner);
    else
      ArcHTo(I, (I + J) / 2, kTangent);
  }

  // The right side, travelling backwards: its left is the polyline's right.
  Side rightSide(*this, right, join, closed);
  for (int i = n + 2 * c - 3; i >= 0; --i) rightSide.Join(P[(i + 2) % n], P[(i + 1) % n], P[i]);

  if (closed) {
    LineTo(rightSide.First(), kCorner);
  } else {
    A = LeftNormal(P[0] - P[1]);
    LineTo(P[0] + A * right, kCorner);
  }
  if (closed || cap == 1 || cap == 2) ClosePath();
}
