// Splitting a segment at a parameter: a new on-curve point with the neighbouring control points
// recomputed so that the curve keeps its shape. Lines split by interpolation, rational
// quadratics by de Casteljau with the weights rescaled so that the new node has weight 1, cubic
// Beziers and B-splines by inserting the parameter as a triple knot (de Boor). All arithmetic is
// on the stored homogeneous values, which keeps rational segments exact.
#include <cmath>

#include "curves/contour_geom.h"

using contour_geom::FindSegment;
using contour_geom::SegmentBuffer;
using contour_geom::SplitParameter;

namespace {

// Flags of the new node: on-curve, tangent, degree code 0.
constexpr int kNewNode = 3;

// A·(b − t)/(b − a) + B·(t − a)/(b − a) on the four stored values.
CVect4D Blend(const CVect4D& A, const CVect4D& B, double a, double b, double t) {
  const double d = b - a;
  return A * ((b - t) / d) + B * ((t - a) / d);
}

}  // namespace

int CContour::SplitSegment(double u, CPtCtr4D** out) {
  if (out) *out = nullptr;
  int s;
  double t;
  SplitParameter(u, s, t);
  const int count = GetNbSegments();
  if (count == 0 || s >= count || !(t >= 0.0) || t > 1.0) return 0;

  // The segment's points P0 (its start) … Pk, and f, the array index of P1.
  SegmentBuffer buffer;
  CVect4D* P = nullptr;
  int n = 0, f = -1;
  if (!FindSegment(m_points, IsClosed(), s, buffer, P, n, f)) return 0;
  const int k = n - 1;

  CPtCtr4D* made = nullptr;
  if (k == 1) {
    made = new CPtCtr4D(P[0] + (P[1] - P[0]) * t, kNewNode);
    m_points.InsertAt(f, made);
  } else if (k == 2) {
    CVect4D A = P[0] * (1.0 - t) + P[1] * t;
    CVect4D B = P[1] * (1.0 - t) + P[2] * t;
    CVect4D M = A * (1.0 - t) + B * t;
    if (!(M.w > 0.0)) return 0;  // only weights of mixed signs can give this: no sound split
    // Rescale so that the new node has weight 1; both halves keep their shape because a
    // quadratic's curve depends only on w0·w2 / w1².
    const double sigma = std::sqrt(M.w);
    A = A / sigma;
    B = B / sigma;
    M = CVect4D(M.x / M.w, M.y / M.w, M.z / M.w, 1.0);
    m_points.DeleteAt(f);
    m_points.InsertAt(f, new CPtCtr4D(A, 0));
    made = new CPtCtr4D(M, kNewNode);
    m_points.InsertAt(f + 1, made);
    m_points.InsertAt(f + 2, new CPtCtr4D(B, 0));
  } else {
    // Clamped uniform knots u_i = i/E, held at 0 below and 1 above; E spans.
    const int E = k - 2;
    auto knot = [E](int i) { return i <= 0 ? 0.0 : (i >= E ? 1.0 : static_cast<double>(i) / E); };
    int j = 0;
    while (j < E - 1 && !(knot(j) <= t && t <= knot(j + 1))) ++j;
    const CVect4D* d = P;
    const CVect4D Q1 = Blend(d[j], d[j + 1], knot(j - 2), knot(j + 1), t);
    const CVect4D Y = Blend(d[j + 1], d[j + 2], knot(j - 1), knot(j + 2), t);
    const CVect4D Q3 = Blend(d[j + 2], d[j + 3], knot(j), knot(j + 3), t);
    const CVect4D R1 = Blend(Q1, Y, knot(j - 1), knot(j + 1), t);
    const CVect4D R2 = Blend(Y, Q3, knot(j), knot(j + 2), t);
    const CVect4D S = Blend(R1, R2, knot(j), knot(j + 1), t);
    m_points.DeleteAt(f + j + 1);
    m_points.DeleteAt(f + j);
    m_points.InsertAt(f + j, new CPtCtr4D(Q1, 0));
    m_points.InsertAt(f + j + 1, new CPtCtr4D(R1, 0));
    made = new CPtCtr4D(S, kNewNode);
    m_points.InsertAt(f + j + 2, made);
    m_points.InsertAt(f + j + 3, new CPtCtr4D(R2, 0));
    m_points.InsertAt(f + j + 4, new CPtCtr4D(Q3, 0));
  }
  SetFlags(1);
  if (out) *out = made;
  return 1;
}
