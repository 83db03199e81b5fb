// Contour evaluation and measurement: point, tangent and normal at a contour parameter, lengths,
// parameter at a length, and the simple shape measures (centroid, mean radii, side means).
// Each segment's arithmetic is the Bezier segment class's; the walks copy one segment at a time
// into a stack buffer.
#include <cmath>

#include "curves/contour_geom.h"

using contour_geom::FindSegment;
using contour_geom::ForEachSegment;
using contour_geom::SegmentBuffer;
using contour_geom::SplitParameter;

namespace {

// The length that no walk reaches: the whole contour or segment is measured.
constexpr double kWholeLength = 1e101;

// Calls f(segment, t) on the segment that holds contour parameter u. A parameter beyond the last
// segment is the end of the last segment, one below 0 the start point (parameters outside
// [0, number of segments] have no meaning of their own). False when there is no segment.
template <class F>
bool AtParameter(const CContour& c, double u, F&& f) {
  const int count = c.GetNbSegments();
  if (count == 0) return false;
  int s;
  double t;
  SplitParameter(u, s, t);
  if (s >= count) {
    s = count - 1;
    t = 1.0;
  }
  if (!(t >= 0.0)) t = 0.0;  // NaN too
  if (t > 1.0) t = 1.0;
  SegmentBuffer buffer;
  CVect4D* p;
  int n, first;
  if (!FindSegment(c.GetPointArray(), c.IsClosed(), s, buffer, p, n, first)) return false;
  f(CBezierSeg(p, n), t);
  return true;
}

// The start point's stored values, or the default point of an empty contour.
CVect4D StartOrOrigin(const CContour& c) {
  CVect4D out;
  if (c.GetStartPoint()) c.GetStartPoint4D(out);
  return out;
}

// Angle in degrees in [0, 360) of the direction (dx, dy); 0 for a direction too short to have one.
double DirectionDegrees(double dx, double dy) {
  if (std::fabs(dx) <= 1e-12 && std::fabs(dy) <= 1e-12) return 0.0;
  double a = std::atan2(dy, dx) * 180.0 / M_PI;
  if (a < 0.0) a += 360.0;
  return a;
}

}  // namespace

void CContour::GetPointAt(double u, CVect4D& out) const {
  if (!AtParameter(*this, u, [&](const CBezierSeg& seg, double t) { seg.PointAt(t, out); })) out = StartOrOrigin(*this);
}

void CContour::GetTangentAt(double u, CVect4D& point, CVect4D& tip) const {
  if (!AtParameter(*this, u, [&](const CBezierSeg& seg, double t) { seg.TangentAt(t, point, tip); })) {
    point = StartOrOrigin(*this);
    tip = point;
  }
}

void CContour::GetNormalAt(double u, CVect4D& point, CVect4D& tip) const {
  if (!AtParameter(*this, u, [&](const CBezierSeg& seg, double t) { seg.NormalAt(t, point, tip); })) {
    point = StartOrOrigin(*this);
    tip = CVect4D(point.GetPoint3D());
  }
}

double CContour::GetLength() const {
  double length = 0.0, param;
  SegmentBuffer buffer;
  ForEachSegment(m_points, IsClosed(), buffer, [&](int s, int, CVect4D* p, int n) {
    length = CBezierSeg(p, n).Measure(length, s, kWholeLength, param);
    return true;
  });
  return length;
}

double CContour::GetSegmentLength(int s) const {
  SegmentBuffer buffer;
  CVect4D* p;
  int n, first;
  double param;
  if (!FindSegment(m_points, IsClosed(), s, buffer, p, n, first)) return 0.0;
  return CBezierSeg(p, n).Measure(0.0, s, kWholeLength, param);
}

double CContour::GetParamAtLength(double length) const {
  double running = 0.0, result = 0.0;
  SegmentBuffer buffer;
  ForEachSegment(m_points, IsClosed(), buffer, [&](int s, int, CVect4D* p, int n) {
    running = CBezierSeg(p, n).Measure(running, s, length, result);
    return running < length;
  });
  // Beyond the whole length the walk has written the end of the last segment.
  return result;
}

double CContour::GetSegmentParamAtLength(int s, double length) const {
  SegmentBuffer buffer;
  CVect4D* p;
  int n, first;
  double result = 0.0;
  if (FindSegment(m_points, IsClosed(), s, buffer, p, n, first)) {
    CBezierSeg(p, n).Measure(0.0, s, length, result);
    return result;
  }
  // No segment s: the nearest end of the contour.
  return s < 0 ? 0.0 : static_cast<double>(GetNbSegments());
}

void CContour::GetCentroid(CVect3D& out) const {
  CVect3D sum;
  double total = 0.0;
  SegmentBuffer buffer;
  ForEachSegment(m_points, IsClosed(), buffer, [&](int, int, CVect4D* p, int n) {
    CVect3D centre;
    double length = 0.0;
    CBezierSeg(p, n).CentreAndLength(centre, length);
    sum = sum + centre * length;
    total += length;
    return true;
  });
  out = total != 0.0 ? sum / total : CVect3D();
}

double CContour::GetMeanRadius(const CVect3D& centre) const {
  double sum = 0.0;
  int count = 0;
  for (int i = 0; i < m_points.GetSize(); ++i) {
    const CPtCtr4D* p = m_points.GetAt(i);
    if (!p->IsOnCurve()) continue;
    sum += std::hypot(p->GetX() - centre.x, p->GetY() - centre.y);
    ++count;
  }
  return count ? sum / count : 0.0;
}

void CContour::GetMeanRadii(const CVect3D& centre, double& rx, double& ry) const {
  const CCube3D& box = *const_cast<CContour*>(this)->GetBoxPtr();
  double f = std::fabs((box.GetMax().x - box.GetMin().x) / (box.GetMax().y - box.GetMin().y));
  // A box without width or height (or an empty one) gives no ratio: the plain mean radius.
  if (!(f > 0.0) || !std::isfinite(f)) f = 1.0;
  double sum = 0.0;
  int count = 0;
  for (int i = 0; i < m_points.GetSize(); ++i) {
    const CPtCtr4D* p = m_points.GetAt(i);
    if (!p->IsOnCurve()) continue;
    sum += std::hypot(p->GetX() - centre.x, (p->GetY() - centre.y) * f);
    ++count;
  }
  rx = count ? sum / count : 0.0;
  ry = rx / f;
}

void CContour::GetSideMeans(const CVect3D& centre, double& right, double& top, double& left, double& bottom) const {
  const CCube3D& box = *const_cast<CContour*>(this)->GetBoxPtr();
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  const double A[4] = {DirectionDegrees(hi.x - centre.x, hi.y - centre.y),
                       DirectionDegrees(lo.x - centre.x, hi.y - centre.y),
                       DirectionDegrees(lo.x - centre.x, lo.y - centre.y),
                       DirectionDegrees(hi.x - centre.x, lo.y - centre.y)};
  // Sector i runs from the corner before it to its own corner, widened by 2 degrees each way:
  // 0 right (A3 to A0), 1 top (A0 to A1), 2 left (A1 to A2), 3 bottom (A2 to A3).
  double from[4], to[4];
  for (int i = 0; i < 4; ++i) {
    from[i] = A[(i + 3) % 4] - 2.0;
    to[i] = A[i] + 2.0;
  }
  double sum[4] = {0, 0, 0, 0};
  int count[4] = {0, 0, 0, 0};
  for (int k = 0; k < m_points.GetSize(); ++k) {
    const CPtCtr4D* p = m_points.GetAt(k);
    if (!p->IsOnCurve()) continue;
    const double x = p->GetX(), y = p->GetY();
    const double a = DirectionDegrees(x - centre.x, y - centre.y);
    for (int i = 0; i < 4; ++i) {
      bool inside;
      if (from[i] < to[i]) {
        inside = from[i] <= a && a <= to[i];
      } else {  // the sector wraps through 0 degrees
        const double b = a >= 180.0 ? a - 360.0 : a;
        inside = from[i] - 360.0 <= b && b <= to[i];
      }
      if (!inside) continue;
      sum[i] += (i % 2 == 0) ? x : y;
      ++count[i];
    }
  }
  if (count[0] && count[1] && count[2] && count[3]) {
    right = sum[0] / count[0];
    top = sum[1] / count[1];
    left = sum[2] / count[2];
    bottom = sum[3] / count[3];
  } else {
    right = lo.x;
    top = lo.y;
    left = hi.x;
    bottom = hi.y;
  }
}
