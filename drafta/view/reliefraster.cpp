// Rasterising contours into reliefs and sampling them into profiles.
#include "view/reliefraster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/contour.h"
#include "relief/object/vbitmap.h"
#include "view/canvascurvewalk.h"
#include "view/drawobjectwalk.h"

namespace {

// Highest degree halved as a curve; a segment of more points than a B-spline ever gives is
// taken as its chord.
constexpr int kRasterMaxDegree = 31;
// Halving ends at these depths whatever the tolerance: each level divides a curve's distance
// from its chord by about 4, so 16 levels (65536 pieces) are far below any grid's pitch; a
// profile piece halves its span each level, and 24 levels span 16 million samples.
constexpr int kRasterMaxDepth = 16;
constexpr int kProfileMaxDepth = 24;

CVect3D RasterCartesian(const CVect4D& p) { return canvaswalk::Cartesian(p); }

// de Casteljau at 1/2: the left half (P0 and the first point of each pass) and the right half
// (the last point of each pass and Pn).
void RasterHalve(int n, const CVect4D* p, CVect4D* left, CVect4D* right) {
  CVect4D q[kRasterMaxDegree + 1];
  for (int k = 0; k <= n; ++k) q[k] = p[k];
  left[0] = q[0];
  right[n] = q[n];
  for (int e = 1; e <= n; ++e) {
    for (int k = 0; k <= n - e; ++k) q[k] = (q[k] + q[k + 1]) * 0.5;
    left[e] = q[0];
    right[n - e] = q[n - e];
  }
}

void RasterBezier(int n, const CVect4D* p, CVbitmap& relief, double t2, int depth) {
  const CVect3D a = RasterCartesian(p[0]), b = RasterCartesian(p[n]);
  CVect3D u = b - a;
  const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  if (length > 1e-10) u = u / length;
  double d = 0.0;
  for (int i = 1; i < n; ++i) {
    const CVect3D v = RasterCartesian(p[i]) - a;
    const CVect3D c(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    d = std::max(d, c.x * c.x + c.y * c.y + c.z * c.z);
  }
  if (t2 >= d || depth >= kRasterMaxDepth || !(d == d)) {
    relief.Line(a.x, a.y, a.z, b.x, b.y, b.z);
    return;
  }
  CVect4D left[kRasterMaxDegree + 1], right[kRasterMaxDegree + 1];
  RasterHalve(n, p, left, right);
  RasterBezier(n, left, relief, t2, depth + 1);
  RasterBezier(n, right, relief, t2, depth + 1);
}

struct ProfileTarget {
  int n;
  float* profile;
  double sx, ox, sy, oy;
  void Put(const CVect3D& p) const {
    const double g = (p.x + ox) * sx;
    if (!(g > -1.0 && g < n)) return;
    const int i = static_cast<int>(g);
    if (i >= 0 && i < n) profile[i] = static_cast<float>((p.y + oy) * sy);
  }
};

void ProfileBezier(int n, const CVect4D* p, const ProfileTarget& target, int depth) {
  const CVect3D a = RasterCartesian(p[0]), b = RasterCartesian(p[n]);
  const double span = target.sx * (b.x - a.x);
  if (span <= 1.0 || depth >= kProfileMaxDepth || !std::isfinite(span)) {
    target.Put(a);
    target.Put(b);
    return;
  }
  CVect4D left[kRasterMaxDegree + 1], right[kRasterMaxDegree + 1];
  RasterHalve(n, p, left, right);
  ProfileBezier(n, left, target, depth + 1);
  ProfileBezier(n, right, target, depth + 1);
}

// The Bezier points of a clamped uniform cubic B-spline of c >= 5 control points: m = c - 3
// cubic pieces, 3m + 1 points, piece j from B(3j) to B(3j + 3). The buffer is reused between
// calls, so that rasterising allocates nothing once the longest spline has been met.
const CVect4D* RasterBSplineBeziers(const CVect4D* P, int c, int& pieces) {
  thread_local std::vector<CVect4D> scratch;
  const int m = c - 3;
  const int k = 3 * m;
  if (scratch.size() < static_cast<size_t>(k + 1)) scratch.resize(static_cast<size_t>(k + 1));
  CVect4D* B = scratch.data();
  B[0] = P[0];
  B[1] = P[1];
  if (m > 1) B[2] = (P[1] + P[2]) / 2.0;
  if (m > 2) {
    B[4] = (P[2] * 2.0 + P[3]) / 3.0;
    B[3] = (B[2] + B[4]) / 2.0;
  }
  for (int i = 2; i <= m - 2; ++i) {
    B[3 * i - 1] = (P[i] + P[i + 1] * 2.0) / 3.0;
    B[3 * i + 1] = (P[i + 1] * 2.0 + P[i + 2]) / 3.0;
    B[3 * i] = (B[3 * i - 1] + B[3 * i + 1]) / 2.0;
  }
  if (m > 2) B[k - 4] = (P[m - 1] + P[m] * 2.0) / 3.0;
  if (m > 1) {
    B[k - 2] = (P[m] + P[m + 1]) / 2.0;
    B[k - 3] = (B[k - 4] + B[k - 2]) / 2.0;
  }
  B[k - 1] = P[m + 1];
  B[k] = P[m + 2];
  pieces = m;
  return B;
}

// Calls piece(degree, points) for each Bezier piece of the segment: itself for 2 to 4 points,
// its cubic pieces for more. The points handed over may be overwritten.
template <class Piece>
void RasterForEachPiece(const CVect4D* points, int count, Piece&& piece) {
  if (!points || count < 2) return;
  CVect4D q[kRasterMaxDegree + 1];
  if (count <= 4) {
    for (int k = 0; k < count; ++k) q[k] = points[k];
    piece(count - 1, q);
    return;
  }
  int m = 0;
  const CVect4D* B = RasterBSplineBeziers(points, count, m);
  for (int j = 0; j < m; ++j) {
    for (int k = 0; k < 4; ++k) q[k] = B[3 * j + k];
    piece(3, q);
  }
}

}  // namespace

void RasterizeBezierIntoRelief(int degree, CVect4D* points, CVbitmap& relief, double tolerance) {
  if (!points || degree < 1) return;
  if (degree > kRasterMaxDegree) {
    const CVect3D a = RasterCartesian(points[0]), b = RasterCartesian(points[degree]);
    relief.Line(a.x, a.y, a.z, b.x, b.y, b.z);
    return;
  }
  RasterBezier(degree, points, relief, tolerance * tolerance, 0);
}

void RasterizeSegmentIntoRelief(const CVect4D* points, int count, CVbitmap& relief, double tolerance) {
  RasterForEachPiece(points, count,
                     [&](int degree, CVect4D* q) { RasterizeBezierIntoRelief(degree, q, relief, tolerance); });
}

void RasterizeContoursIntoRelief(CObDrafta* object, CVbitmap& relief, double tolerance) {
  if (!object) return;
  if (object->IsKindOf(RUNTIME_CLASS(CContour))) {
    const auto& contour = *static_cast<CContour*>(object);
    if (contour.GetNbPoints() == 1) {
      const CVect3D p = RasterCartesian(*contour.GetStartPoint());
      relief.SetPixelAt(p.x, p.y, p.z);
    }
    canvaswalk::ForEachSegment(contour, [&](const CVect4D* points, int count, const CPtCtr4D*) {
      RasterizeSegmentIntoRelief(points, count, relief, tolerance);
    });
    return;
  }
  ForEachListedChild(object, [&](CObDrafta* child) { RasterizeContoursIntoRelief(child, relief, tolerance); });
}

void SampleBezierIntoProfile(int degree, CVect4D* points, int n, float* profile, double xScale, double xOffset,
                             double yScale, double yOffset) {
  if (!points || degree < 1 || !profile || n <= 0) return;
  const ProfileTarget target{n, profile, xScale, xOffset, yScale, yOffset};
  if (degree > kRasterMaxDegree) {
    target.Put(RasterCartesian(points[0]));
    target.Put(RasterCartesian(points[degree]));
    return;
  }
  ProfileBezier(degree, points, target, 0);
}

void SampleSegmentIntoProfile(const CVect4D* points, int count, int n, float* profile, double xScale,
                              double xOffset, double yScale, double yOffset) {
  RasterForEachPiece(points, count, [&](int degree, CVect4D* q) {
    SampleBezierIntoProfile(degree, q, n, profile, xScale, xOffset, yScale, yOffset);
  });
}

void SampleContourIntoProfile(const CContour& contour, int n, float* profile) {
  const CPtCtr4D* first = contour.GetStartPoint();
  const CPtCtr4D* last = contour.GetLastPoint();
  if (!first || !last || !profile || n <= 0) return;
  const CVect3D s = RasterCartesian(*first), e = RasterCartesian(*last);
  const double xOffset = -s.x;
  const double xScale = e.x != s.x ? n / (e.x - s.x) : 1.0;
  canvaswalk::ForEachSegment(contour, [&](const CVect4D* points, int count, const CPtCtr4D*) {
    SampleSegmentIntoProfile(points, count, n, profile, xScale, xOffset, 1.0, 0.0);
  });
}
