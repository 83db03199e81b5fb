/*
 * Builds the control polygon of a cubic spline by solving one tridiagonal system, and rewrites
 * such a polygon as Bezier points by blending neighbouring control points with knot differences.
 * Every new polygon passes through SetPoints, which frees the old array and stores a copy, so
 * results are assembled in local vectors first. The knots of the interpolation are local; ToBezier
 * derives its own from the stored polygon, so it needs no preceding interpolation, and those are
 * the ones kept in m_knots. UniformKnots and SplitCubic touch no object state.
 */
#include "relief/interpsplinec.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Distance between the cartesian points of two homogeneous points.
double Dist(const CVect4D& a, const CVect4D& b) { return Distance3D(a.GetPoint3D(), b.GetPoint3D()); }

// (wa a + wb b) / (wa + wb); the midpoint when both weights are zero (coincident polygon points).
CVect4D Blend(double wa, const CVect4D& a, double wb, const CVect4D& b) {
  const double s = wa + wb;
  // Tested before the division: the callers pass knot differences, and two empty intervals would
  // otherwise give 0/0. Otherwise each weight pulls towards its own point: weights 1 and 3 give (a
  // + 3b) / 4.
  if (s == 0.0) return (a + b) * 0.5;
  return (a * wa + b * wb) / s;
}

}  // namespace

CInterpSplineC::CInterpSplineC(const CVect4D* points, int count) { SetPoints(points, count); }

CInterpSplineC::~CInterpSplineC() {
  delete[] m_points;
  delete[] m_knots;
}

// Clears the pointer along with the count, so that a refused SetPoints leaves a valid empty
// polygon and the destructor has nothing to free twice.
void CInterpSplineC::Reset() {
  delete[] m_points;
  m_points = nullptr;
  m_count = 0;
}

void CInterpSplineC::SetPoints(const CVect4D* points, int count) {
  Reset();
  if (count <= 0 || !points) return;
  m_points = new CVect4D[count];
  std::copy(points, points + count, m_points);
  m_count = count;
}

// Row i of the system belongs to data point i and to polygon slot i + 1; the shift by one recurs
// in all the indexing below. Slots 0 and l + 2 stay outside the system.
void CInterpSplineC::InterpolateWithEnds(int n, const CVect3D* points, const CVect3D* second,
                                         const CVect3D* lastButOne) {
  // The data points without consecutive repeats.
  std::vector<CVect4D> P;
  if (points && n > 0) {
    P.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      if (i == 0 || points[i] != points[i - 1]) P.emplace_back(points[i]);
  }
  const int count = static_cast<int>(P.size());
  if (count < 2) {
    // Too few points for an interval: the polygon becomes the single point or empty.
    SetPoints(P.data(), count);
    return;
  }
  const int l = count - 1;  // intervals

  // D: P0, the start slot, the inner points, the end slot, P(n-1).
  std::vector<CVect4D> D(static_cast<size_t>(count) + 2);
  D[0] = P[0];
  for (int i = 1; i <= count - 2; ++i) D[i + 1] = P[i];
  D[count + 1] = P[count - 1];

  if (l == 1) {
    // Two data points give a straight segment, its inner control points at one third and two
    // thirds.
    D[1] = (D[0] * 2.0 + D[3]) / 3.0;
    D[2] = (D[3] * 2.0 + D[0]) / 3.0;
  } else {
    // Centripetal knots: each interval the square root of the distance between data points.
    std::vector<double> work(5 * static_cast<size_t>(l + 1) + static_cast<size_t>(l + 1), 0.0);
    double* K = work.data();
    double* alpha = K + (l + 1);
    double* beta = alpha + (l + 1);
    double* gamma = beta + (l + 1);
    double* up = gamma + (l + 1);
    double* low = up + (l + 1);
    K[0] = 0.0;
    K[1] = std::sqrt(Dist(D[2], D[0]));
    for (int i = 2; i <= l - 1; ++i) K[i] = K[i - 1] + std::sqrt(Dist(D[i + 1], D[i]));
    K[l] = K[l - 1] + std::sqrt(Dist(D[l + 2], D[l]));

    // Tridiagonal system, rows 0 ... l; rows 0 and l are the identity.
    beta[0] = 1.0;
    beta[l] = 1.0;
    // With two intervals the single inner row touches both ends, so neither the interval before
    // nor the one after exists. Equal intervals give 1/4, 1/2, 1/4.
    if (l == 2) {
      const double a = K[1] - K[0], b = K[2] - K[1], s = a + b, s2 = s * s;
      alpha[1] = b * b / s2;
      beta[1] = 2.0 * a * b / s2;
      gamma[1] = a * a / s2;
    } else {
      {
        // The first inner row has no interval before a, so the general formula is used with e = 0.
        // Three equal intervals give 1/4, 7/12, 1/6.
        const double a = K[1] - K[0], b = K[2] - K[1], c = K[3] - K[2], s = a + b;
        alpha[1] = b * b / s / s;
        beta[1] = (a * b / s + a * (b + c) / (s + c)) / s;
        gamma[1] = a * a / (s + c) / s;
      }
      for (int i = 2; i <= l - 2; ++i) {
        const double e = K[i - 1] - K[i - 2], a = K[i] - K[i - 1], b = K[i + 1] - K[i], c = K[i + 2] - K[i + 1];
        const double s = a + b;
        // Values at knot i of the three cubic basis functions that are not zero there; equal
        // intervals give the familiar 1/6, 2/3, 1/6.
        alpha[i] = b * b / (e + s) / s;
        beta[i] = (b * (e + a) / (e + s) + a * (b + c) / (s + c)) / s;
        gamma[i] = a * a / (s + c) / s;
      }
      {
        // Mirror image of the first inner row: no interval follows b, so c drops out.
        const double e = K[l - 2] - K[l - 3], a = K[l - 1] - K[l - 2], b = K[l] - K[l - 1], s = a + b;
        alpha[l - 1] = b * b / (e + s) / s;
        beta[l - 1] = (b * (e + a) / (e + s) + a * b / s) / s;
        gamma[l - 1] = a * a / s / s;
      }
    }
    // LU factors.
    up[0] = beta[0];
    for (int i = 1; i <= l; ++i) {
      low[i] = alpha[i] / up[i - 1];
      up[i] = beta[i] - low[i] * gamma[i - 1];
    }

    // Bessel ends: the tangent of the parabola through the first (last) three points.
    {
      // M is the middle Bezier point of the parabola that meets the second data point at parameter
      // b. For (0,0), (1,1), (2,0) a = b = 1/2, M = (1,2) and D[1] = (1/3, 2/3).
      const double a = (K[2] - K[1]) / (K[2] - K[0]), b = 1.0 - a;
      // The third data point sits in slot 3, except with two intervals, where it is the last point
      // and slot 3 is the end slot.
      const int far = (l == 2) ? 4 : 3;
      const CVect4D M = (D[2] - D[0] * (a * a) - D[far] * (b * b)) / (2.0 * a * b);
      D[1] = (D[0] * a + M * b) * (2.0 / 3.0) + D[0] / 3.0;
      if (l == 2) D[3] = (M * a + D[4] * b) * (2.0 / 3.0) + D[4] / 3.0;
    }
    if (l >= 3) {
      const double a = (K[l] - K[l - 1]) / (K[l] - K[l - 2]), b = 1.0 - a;
      const CVect4D M = (D[l] - D[l - 1] * (a * a) - D[l + 2] * (b * b)) / (2.0 * a * b);
      D[l + 1] = (M * a + D[l + 2] * b) * (2.0 / 3.0) + D[l + 2] / 3.0;
    }
    // Must follow the Bessel step, which would overwrite the given points, and precede the
    // substitution, which reads both slots as right-hand sides.
    if (second) D[1] = CVect4D(*second);
    if (lastButOne) D[l + 1] = CVect4D(*lastButOne);

    // Forward and backward substitution; rows 0 and l keep the end points.
    std::vector<CVect4D> aux(static_cast<size_t>(l) + 1);
    aux[0] = D[1];
    for (int i = 1; i <= l; ++i) aux[i] = D[i + 1] - aux[i - 1] * low[i];
    std::vector<CVect4D> R(static_cast<size_t>(l) + 3);
    R[l + 1] = aux[l] / up[l];
    for (int i = l - 1; i >= 1; --i) R[i + 1] = (aux[i] - R[i + 2] * gamma[i]) / up[i];
    R[0] = D[0];
    // The backward loop stops at row 1, so the second point has to be copied here.
    R[1] = D[1];
    R[l + 1] = D[l + 1];
    R[l + 2] = D[l + 2];
    SetPoints(R.data(), l + 3);
    return;
  }
  if (second) D[1] = CVect4D(*second);
  if (lastButOne) D[2] = CVect4D(*lastButOne);
  SetPoints(D.data(), 4);
}

// Each inner knot becomes a joint b[3i], blended from its neighbours b[3i - 1] and b[3i + 1],
// which therefore have to be computed first.
int CInterpSplineC::ToBezier(CVect4D* out) {
  const int count = m_count;
  if (count < 2 || count == 3) return 0;
  if (count == 2 || count == 4) {
    if (out) {
      const CVect4D* d = m_points;
      if (count == 2) {
        out[0] = d[0], out[1] = d[0], out[2] = d[1], out[3] = d[1];
      } else {
        std::copy(d, d + 4, out);
      }
    }
    return 4;
  }
  // One cubic per interval, neighbours sharing a joint: 6 points give 3 cubics and 10 Bezier
  // points.
  const int l = count - 3;
  const int total = 3 * l + 1;
  if (!out) return total;

  // Chord-length knots of the polygon.
  const CVect4D* d = m_points;
  delete[] m_knots;
  m_knots = new double[l + 1];
  m_knotCount = l + 1;
  double* K = m_knots;
  K[0] = 0.0;
  // The first and last intervals skip the tangent points d[1] and d[l + 1], measuring from the end
  // point straight to the next inner one.
  K[1] = Dist(d[2], d[0]);
  for (int i = 2; i <= l - 1; ++i) K[i] = K[i - 1] + Dist(d[i + 1], d[i]);
  K[l] = K[l - 1] + Dist(d[l + 2], d[l]);

  CVect4D* b = out;
  b[0] = d[0];
  b[1] = d[1];
  if (l > 1) b[2] = Blend(K[2] - K[1], d[1], K[1] - K[0], d[2]);
  // With two intervals b[3] and b[4] lie next to the end and are set by the closing block instead.
  if (l > 2) {
    b[4] = Blend(K[3] - K[1], d[2], K[1] - K[0], d[3]);
    b[3] = Blend(K[2] - K[1], b[2], K[1] - K[0], b[4]);
  }
  for (int i = 2; i <= l - 2; ++i) {
    b[3 * i - 1] = Blend(K[i + 1] - K[i], d[i], K[i] - K[i - 2], d[i + 1]);
    b[3 * i + 1] = Blend(K[i + 2] - K[i], d[i + 1], K[i] - K[i - 1], d[i + 2]);
    b[3 * i] = Blend(K[i + 1] - K[i], b[3 * i - 1], K[i] - K[i - 1], b[3 * i + 1]);
  }
  if (l > 2) b[3 * l - 4] = Blend(K[l] - K[l - 1], d[l - 1], K[l - 1] - K[l - 3], d[l]);
  if (l > 1) {
    b[3 * l - 2] = Blend(K[l] - K[l - 1], d[l], K[l - 1] - K[l - 2], d[l + 1]);
    b[3 * l - 3] = Blend(K[l] - K[l - 1], b[3 * l - 4], K[l - 1] - K[l - 2], b[3 * l - 2]);
  }
  b[3 * l - 1] = d[l + 1];
  b[3 * l] = d[l + 2];
  return total;
}

void CInterpSplineC::UniformKnots(int count, double* values) {
  for (int i = 0; i <= count; ++i) values[i] = i;
}

void CInterpSplineC::SplitCubic(const CVect4D* in, CVect4D* left, CVect4D* right, double t) {
  const double u = 1.0 - t;
  const CVect4D m = in[1] * u + in[2] * t;
  const CVect4D l1 = in[0] * u + in[1] * t;
  const CVect4D r2 = in[2] * u + in[3] * t;
  const CVect4D l2 = l1 * u + m * t;
  const CVect4D r1 = m * u + r2 * t;
  const CVect4D at = l2 * u + r1 * t;
  // All blends are finished before the first write; the end point is saved because left[3] would
  // overwrite it when left is the input array. Values 0, 0, 1, 1 at t = 0.5 give 0, 0, 0.25, 0.5
  // and 0.5, 0.75, 1, 1.
  const CVect4D first = in[0], last = in[3];  // in may alias left or right
  left[0] = first, left[1] = l1, left[2] = l2, left[3] = at;
  right[0] = at, right[1] = r1, right[2] = r2, right[3] = last;
}
