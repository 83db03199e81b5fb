/*
 * Shrinks discs that touch a contour vertex until no other vertex lies inside, and strings their
 * centres into a curve. ContourCentreLine visits the poles in order through VertexCentres, which
 * appends to one shared vector, takes its radii from MaxDiscRadius and closes wide gaps at right
 * turns with FillCorner. BisectRadiusOnLine rests on VertexInCircle, while BisectorEvent reads the
 * contours directly. Nothing is kept between calls.
 */
#include "geomclasses/contourdiscs.h"

#include <cmath>

#include "geomclasses/boite.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/dte.h"

namespace {
CVect2D Vertex(const CBSplineC& c, int j) {
  const CVect4D& p = c.GetPoint(j);
  return CVect2D(p.x / p.w, p.y / p.w);
}
int VertexCount(const CBSplineC& c) { return c.GetNbPoles() - 1; }

CVect2D UnitLeftNormal(const CVect2D& v) {
  CVect2D n = v.Perpendicular();
  n.Normalize();
  return n;
}

// Corner filling halves angles; past this depth the two centres are as close as doubles allow.
constexpr int kMaxCornerDepth = 64;

// Appends only the far end D, so C must already be in the list. Doing C to S before S to D keeps
// the centres in order around the corner.
void FillCorner(const CVect2D& A, const CVect2D& Q, const CVect2D& C, const CVect2D& D, double startRadius,
                int directionFlag, double step, int count, const CBSplineC* contours, std::vector<CVect4D>& out,
                int depth) {
  // Written as "not farther than step" so that an undefined distance ends the halving too.
  if (!(SquaredDistance2D(C, D) > step * step) || depth >= kMaxCornerDepth) {
    out.push_back(CVect4D(D.x, D.y, (D - A).Norm(), 1.0));
    return;
  }
  const CVect2D b = Bisector2D(C - A, D - A);
  const double r = MaxDiscRadius(A, Q, b, startRadius, directionFlag, count, contours);
  const CVect2D S = A + b * r;
  FillCorner(A, Q, C, S, startRadius, directionFlag, step, count, contours, out, depth + 1);
  FillCorner(A, Q, S, D, startRadius, directionFlag, step, count, contours, out, depth + 1);
}
}  // namespace

// Each vertex V ahead of P bounds r by the circle through P and V centred along d, |D|^2 / (2
// D.d), which needs d of unit length. P = (0, 0), d = (0, 1) and V = (3, 1) give 10 / 2 = 5, and
// (0, 5) is indeed 5 from V.
double MaxDiscRadius(const CVect2D& P, const CVect2D& Q, const CVect2D& d, double startRadius, int directionFlag,
                     int count, const CBSplineC* contours) {
  double r = startRadius;
  // Sets the centre at startRadius from the line of edge QP rather than from P: with d at 60
  // degrees to the normal, 1 becomes 2.
  if (directionFlag) r /= CosAngle2D(d, (P - Q).Perpendicular());
  CBoite2D square;
  // A disc of radius r through P reaches at most 2 r from P, so vertices outside this square
  // cannot lower r.
  square.SetAround(P, 2.0 * r);
  for (int c = 0; c < count; ++c) {
    const int n = VertexCount(contours[c]);
    for (int j = 0; j < n; ++j) {
      const CVect2D V = Vertex(contours[c], j);
      if (!square.Contains(V)) continue;
      const CVect2D D = V - P;
      if (D.x == 0.0 && D.y == 0.0) continue;
      const double cs = Dot2D(D, d), sn = Cross2D(D, d);
      if (cs > 0.0) {
        const double rho = (sn * sn + cs * cs) / (2.0 * cs);
        if (rho < r) {
          r = rho;
          square.SetAround(P, 2.0 * r);
        }
      }
    }
  }
  return r;
}

int VertexInCircle(const CVect2D& centre, double radius, int count, const CBSplineC* contours) {
  CBoite2D square;
  square.SetAround(centre, radius);
  for (int c = 0; c < count; ++c) {
    const int n = VertexCount(contours[c]);
    for (int j = 0; j < n; ++j) {
      const CVect2D V = Vertex(contours[c], j);
      if (square.Contains(V) && SquaredDistance2D(V, centre) < radius * radius) return 1;
    }
  }
  return 0;
}

// Low is taken as empty without a test; e is both the radius reduction and the width at which
// halving stops. With low 0, high 10, e 1 and circles full beyond 6, the bracket ends as 5.625 ..
// 6.25 and the untested midpoint 5.9375 is returned.
double BisectRadiusOnLine(double e, const CDte2D& line, int count, const CBSplineC* contours, double* low,
                          double* high) {
  const CVect2D O = line.GetPoint(), u = line.GetDirection();
  auto full = [&](double t) { return VertexInCircle(O + u * t, t - e, count, contours) != 0; };
  double t = *high;
  if (!full(t)) return t;
  t = (*low + *high) / 2.0;
  while (std::fabs(*high - *low) > e) {
    if (full(t))
      *high = t;
    else
      *low = t;
    const double next = (*low + *high) / 2.0;
    if (next == t) break;  // the bracket cannot shrink any further
    t = next;
  }
  return t;
}

void FillCornerCentres(const CVect2D& A, const CVect2D& Q, const CVect2D& C, const CVect2D& D, double startRadius,
                       int directionFlag, double step, int count, const CBSplineC* contours,
                       std::vector<CVect4D>& out) {
  FillCorner(A, Q, C, D, startRadius, directionFlag, step, count, contours, out, 0);
}

void VertexCentres(int a, double startRadius, int directionFlag, double step, int k, int count,
                   const CBSplineC* contours, std::vector<CVect4D>& out) {
  const CBSplineC& c = contours[k];
  const int n = c.GetNbPoles();
  // A single pole would leave n - 1 = 0 as the modulus below.
  if (n < 2) return;
  const CVect2D q = Vertex(c, a);
  // Neighbours wrap past the repeated closing pole: with n = 5, poles 0 and 4 both get 3 before
  // and 1 after.
  const CVect2D p = Vertex(c, (a + n - 2) % (n - 1));
  const CVect2D s = Vertex(c, (a + n) % (n - 1));
  const CVect2D d = VertexNormal2D(p, q, s);
  const double cosA = CosAngle2D(q - p, s - q);
  const double turn = Cross2D(q - p, s - q);
  double r = MaxDiscRadius(q, p, d, startRadius, directionFlag, count, contours);
  if (turn >= 0.0 && std::cos(0.7853981633974483) > cosA && r < step) r = 0.0;  // sharp left turn
  const CVect2D w = q + d * r;
  // Pole 0 skips the arriving half and pole n - 1 the leaving half. Both are the same vertex, so
  // the line starts and ends at its bisector centre.
  if (a != 0 && turn < 0.0) {
    const CVect2D nIn = UnitLeftNormal(q - p);
    const double rIn = MaxDiscRadius(q, p, nIn, startRadius, directionFlag, count, contours);
    const CVect2D F = q + nIn * rIn;
    if (SquaredDistance2D(F, w) > step * step) {
      out.push_back(CVect4D(F.x, F.y, rIn, 1.0));
      FillCornerCentres(q, p, F, w, startRadius, directionFlag, step, count, contours, out);
    }
  }
  out.push_back(CVect4D(w.x, w.y, r, 1.0));
  if (a != n - 1 && turn < 0.0) {
    const CVect2D nOut = UnitLeftNormal(s - q);
    // Mirrors s in q so that q - back equals s - q, and the direction flag measures against the
    // leaving edge.
    const CVect2D back = q * 2.0 - s;
    const double rOut = MaxDiscRadius(q, back, nOut, startRadius, directionFlag, count, contours);
    const CVect2D H = q + nOut * rOut;
    const CVect2D last(out.back().x, out.back().y);
    if (Distance2D(last, H) > step) FillCornerCentres(q, back, last, H, startRadius, directionFlag, step, count, contours, out);
  }
}

void ContourCentreLine(double startRadius, int directionFlag, double step, int k, int count,
                       const CBSplineC* contours, CBSplineC* out) {
  const int n = contours[k].GetNbPoles();
  std::vector<CVect4D> centres;
  centres.reserve(static_cast<size_t>(n > 0 ? n : 0) * 5);
  for (int a = 0; a < n; ++a) VertexCentres(a, startRadius, directionFlag, step, k, count, contours, centres);
  const int N = static_cast<int>(centres.size());
  std::vector<double> knots;
  knots.reserve(static_cast<size_t>(N) + 2);
  // Degree 1 takes two more knots than poles: three centres give 0, 0, 1, 2, 2.
  if (N > 0) {
    knots.push_back(0.0);
    for (int i = 0; i < N; ++i) knots.push_back(i);
    knots.push_back(N - 1);
  }
  out->Set(1, out->IsClosed() ? 1 : 0, N, centres.data(), knots.data());
}

// Reads tMin and tMax as starting bounds and overwrites them as they tighten, even when it returns
// 0. The index a must lie in 0 .. n - 2, as it is compared with j.
int BisectorEvent(double tolerance, const CDte2D& line, int k, int a, int count, const CBSplineC* contours,
                  double* tMin, double* tMax) {
  const CVect2D O = line.GetPoint();
  CBoite2D square;
  square.SetAround(O, *tMax);
  bool lower = false, upper = false;
  for (int c = 0; c < count; ++c) {
    const int n = contours[c].GetNbPoles();
    const int nv = n - 1;
    for (int j = 0; j < nv; ++j) {
      if (c == k && j == a) continue;
      const int before = (j + n - 2) % nv, after = (j + n) % nv;
      const CVect2D V = Vertex(contours[c], j);
      const CVect2D Vb = Vertex(contours[c], before);
      if (!(c == k && before == a)) {
        double t;
        if (IntersectDte2DSegment(line, Vb, V, t)) {
          // An edge met at t = 6 brings tMax down to 3.
          const double m = t / 2.0;
          if (0.0 <= m && m < *tMax) {
            *tMax = m;
            if (*tMin > *tMax) *tMin = *tMax;
            upper = true;
            square.SetAround(O, *tMax);
          }
        }
      }
      if (square.Contains(V)) {
        const CDte2D bisector(V, VertexNormal2D(Vb, V, Vertex(contours[c], after)), true);
        double v, w;
        if (IntersectDte2D(line, bisector, v, w) && v >= 0.0 && w >= 0.0) {
          // When w equals v only tMax moves, since v is then no longer below it for the second
          // test.
          if (w <= v && v < *tMax) {
            *tMax = v;
            upper = true;
            if (*tMin > *tMax) *tMin = *tMax;
            square.SetAround(O, *tMax);
          }
          if (w >= v && *tMin < v && v < *tMax) {
            *tMin = v;
            lower = true;
          }
        }
      }
    }
  }
  return (lower && upper && std::fabs(*tMax - *tMin) <= tolerance) ? 1 : 0;
}
