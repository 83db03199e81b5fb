// Relief geometry routines: resampling, warping by four curves, look-up tables, placing copies.
#include "relief/compute/zmgeometry.h"

#include <cmath>
#include <vector>

#include "relief/grid/zmvectoriel.h"

namespace {

constexpr double kZmGeometryPi = 3.14159265358979323846;

// A zero vector comes back unchanged, so where curves 2 and 3 meet at a node the normal stays zero
// instead of becoming a division by 0.
GxVector3 ZmGeometryUnit(const GxVector3& v) {
  const double len = v.Length();
  return len > 0.0 ? v / len : v;
}

void ZmGeometryFill(ZmVectoriel* destination, const GxVector3& p1, const GxVector3& p2, const GxVector3& p3) {
  destination->FillTriangle(p1[0], p1[1], static_cast<float>(p1[2]), p2[0], p2[1], static_cast<float>(p2[2]), p3[0],
                            p3[1], static_cast<float>(p3[2]));
}

}  // namespace

// Null points count as length 0. ZmWarpByCurves relies on this to reject a missing curve together
// with one that has no extent.
double ZmPolylineLength(const GxVector3* points, int n) {
  double length = 0.0;
  for (int i = 0; points && i + 1 < n; ++i) length += (points[i + 1] - points[i]).Length();
  return length;
}

GxVector3* ZmResamplePolyline(int n, const GxVector3* points, int m) {
  if (m < 2) m = 2;
  GxVector3* out = new GxVector3[m + 10];
  const double total = ZmPolylineLength(points, n);
  // The negated test also sends a NaN length here, so the walk below has a positive step.
  if (!(total > 0.0)) {
    const GxVector3 first = (points && n > 0) ? points[0] : GxVector3(0.0, 0.0, 0.0);
    for (int i = 0; i < m; ++i) out[i] = first;
    return out;
  }
  const double step = total / (m - 1);
  double acc = 0.0;
  // target is the arc length of the last sample placed. Starting one step before 0 puts the first
  // sample exactly on points[0].
  double target = -step;
  int count = 0;
  for (int j = 0; j + 1 < n && count < m; ++j) {
    const GxVector3& a = points[j];
    const GxVector3& b = points[j + 1];
    const double len = (a - b).Length();
    // A segment can take several samples or none. For segments of length 1 and 3 with m = 3, the
    // step is 2: the first takes only the sample at 0, the second those at 2 (h = 1/3) and 4 (h =
    // 1).
    while (count < m && target + step <= acc + len) {
      // A zero segment only meets a sample lying at its start; it takes that point.
      double h = len > 0.0 ? (target + step - acc) / len : 0.0;
      if (h <= 0.0) h = 0.0;
      if (h >= 1.0) h = 1.0;
      out[count++] = b * h + a * (1.0 - h);
      target += step;
    }
    acc += len;
  }
  // Rounding can keep the last sample from being reached: the last point closes the row.
  while (count < m) out[count++] = points[n - 1];
  return out;
}

// Bilinear blend of the four nodes around the point. The caller must ensure a and b are at least 2
// and the source extents are not zero.
GxVector3 ZmWarpPoint(const ZmVectoriel* source, const GxVector3& point, int a, int b, const GxVector3* grid) {
  const double qx = point[0] - source->GetOriginX();
  const double qy = point[1] - source->GetOriginY();
  const double u = (a - 1) * qx / source->GetExtentX();
  const double v = (b - 1) * qy / source->GetExtentY();
  int i = static_cast<int>(u);
  int k = static_cast<int>(v);
  if (i > a - 2) i = a - 2;
  if (k > b - 2) k = b - 2;
  // A point a little before the origin stays in the first cell rather than reading before it.
  if (i < 0) i = 0;
  if (k < 0) k = 0;
  // Taken after the clamping, so the far edge is reached with a fraction of 1: for a = 5, extent
  // 10 and qx = 10, u is 4, i is 3 and fu is 1. Points outside the source continue their edge cell
  // linearly.
  const double fu = u - i, fv = v - k;
  const GxVector3& n00 = grid[k * a + i];
  const GxVector3& n10 = grid[k * a + i + 1];
  const GxVector3& n01 = grid[(k + 1) * a + i];
  const GxVector3& n11 = grid[(k + 1) * a + i + 1];
  return (n00 * (1.0 - fu) + n10 * fu) * (1.0 - fv) + (n01 * (1.0 - fu) + n11 * fu) * fv +
         GxVector3(0.0, 0.0, point[2]);
}

void ZmWarpTriangles(ZmVectoriel* destination, const ZmVectoriel* source, int a, int b, const GxVector3* grid,
                     ZmGeometryProgress progress) {
  if (!destination || !source || !grid || a < 2 || b < 2) return;
  const int total = ZmVectoriel::GetTriangleCount(*source);
  GxVector3 p1, p2, p3;
  for (int p = 0; p < total; ++p) {
    if (progress && p % 1000 == 0) progress(0, static_cast<double>(p) / total);
    if (!ZmVectoriel::GetTriangle(*source, p, p1, p2, p3)) continue;
    ZmGeometryFill(destination, ZmWarpPoint(source, p1, a, b, grid), ZmWarpPoint(source, p2, a, b, grid),
                   ZmWarpPoint(source, p3, a, b, grid));
  }
}

void ZmWarpByCurves(ZmVectoriel* destination, const ZmVectoriel* source, int count0, const GxVector3* curve0,
                    int count1, const GxVector3* curve1, int count2, const GxVector3* curve2, int count3,
                    const GxVector3* curve3, int a, int b, ZmGeometryProgress progress) {
  if (!destination || !source || a < 2 || b < 2) return;
  // Checked before the resampling, so returning here leaves no array to release, and past this
  // point no curve is null.
  if (!(ZmPolylineLength(curve0, count0) > 0.0) || !(ZmPolylineLength(curve1, count1) > 0.0) ||
      !(ZmPolylineLength(curve2, count2) > 0.0) || !(ZmPolylineLength(curve3, count3) > 0.0))
    return;
  GxVector3* a0 = ZmResamplePolyline(count0, curve0, a);
  GxVector3* a1 = ZmResamplePolyline(count1, curve1, a);
  GxVector3* b0 = ZmResamplePolyline(count2, curve2, b);
  GxVector3* b1 = ZmResamplePolyline(count3, curve3, b);
  const GxVector3 f = a0[0], g = a0[a - 1];
  const GxVector3 l = a1[0], m = a1[a - 1];
  const double lenA = (g - f).Length();
  const double lenB = (m - l).Length();
  // A chord of no length has no direction to measure the profile of its curve along.
  if (lenA > 0.0 && lenB > 0.0) {
    const GxVector3 uA = (g - f) / lenA;
    const GxVector3 uB = (m - l) / lenB;
    const GxVector3 axis(0.0, 0.0, 1.0);
    std::vector<GxVector3> grid(static_cast<std::size_t>(a + 2) * (b + 2));
    for (int s = 0; s < b; ++s) {
      const double w = static_cast<double>(s) / (b - 1);
      const GxVector3 d = b0[s], e = b1[s];
      // Horizontal unit vector to the left of the direction from d to e; for d = (0, 0), e = (10,
      // 0) it is (0, 1).
      const GxVector3 nrm = ZmGeometryUnit(GxVector3(d[1] - e[1], e[0] - d[0], 0.0));
      for (int j = 0; j < a; ++j) {
        const GxVector3 t = a0[j];
        // v is the foot of the curve point on its chord. The curve is thus described by r0, its
        // fraction along the chord, and d0, its distance from it.
        const GxVector3 v = f + uA * GxDot(uA, t - f);
        const double r0 = (v - f).Length() / lenA;
        double d0 = (v - t).Length();
        // Positive means left of the chord, matching nrm. For a chord from (0, 0) to (10, 0) and t
        // = (4, 1), v - t points down, the sine is negative and d0 stays +1.
        if (ZmSignedSine(v - f, v - t, axis) > 0) d0 = -d0;
        const GxVector3 u = a1[j];
        const GxVector3 v1 = l + uB * GxDot(uB, u - l);
        const double r1 = (v1 - l).Length() / lenB;
        double d1 = (v1 - u).Length();
        if (ZmSignedSine(v1 - l, v1 - u, axis) > 0) d1 = -d1;
        const double r = (1.0 - w) * r0 + w * r1;
        const double dd = (1.0 - w) * d0 + w * d1;
        // The fraction stretches with the distance from d to e, but the offset keeps its length.
        // With d = (0, 5), e = (20, 5), r = 0.4 and dd = 1 the node is (8, 6).
        grid[static_cast<std::size_t>(s) * a + j] = d + (e - d) * r + nrm * dd;
      }
    }
    ZmWarpTriangles(destination, source, a, b, grid.data(), progress);
  }
  delete[] a0;
  delete[] a1;
  delete[] b0;
  delete[] b1;
}

void ZmApplyLookUpTable(ZmVectoriel* map, int n, const double* table) {
  if (!map || !table || n < 1) return;
  GxVector3 low, high;
  ZmVectoriel::GetBoundingBox(*map, low, high);
  const double zmin = low[2];
  const double range = high[2] - zmin;
  if (range < GxGetZero()) return;
  int nx = 0, ny = 0;
  map->GetSize(nx, ny);
  float* cells = map->GetCells();
  if (!cells) return;
  const long long total = static_cast<long long>(nx) * ny;
  for (long long i = 0; i < total; ++i) {
    const float z = cells[i];
    if (z == ZmVectoriel::kEmpty) continue;
    // Heights become table positions from 0 to n. With n = 4, t = 2.25 gives 0.75 table[2] + 0.25
    // table[3], t = 3.6 gives table[3] and t = 4 gives table[4].
    const double t = (z - zmin) / range * n;
    int k = static_cast<int>(std::floor(t));
    // The float height can round a hair beyond the box: stay inside the table.
    if (k < 0) k = 0;
    if (k > n) k = n;
    const double f = t - k;
    cells[i] = static_cast<float>(k + 1 < n ? (1.0 - f) * table[k] + f * table[k + 1] : table[k]);
  }
}

void ZmPlaceRelief(ZmVectoriel* destination, const ZmVectoriel* source, double tx, double ty, double tz,
                   double angle, const GxVector3& centre, ZmGeometryProgress progress) {
  if (!destination || !source) return;
  const double rad = angle * kZmGeometryPi / 180.0;
  const double c = std::cos(rad), s = std::sin(rad);
  // The centre is subtracted, height included, and not added back, so it lands on (tx, ty, tz).
  // With angle 90, centre (1, 0, 0) and move (10, 0, 0), the point (3, 0, 2) goes to (10, 2, 2).
  auto place = [&](const GxVector3& p) {
    const GxVector3 q = p - centre;
    return GxVector3(q[0] * c - q[1] * s + tx, q[0] * s + q[1] * c + ty, q[2] + tz);
  };
  const int total = ZmVectoriel::GetTriangleCount(*source);
  GxVector3 p1, p2, p3;
  for (int p = 0; p < total; ++p) {
    if (progress && p % 1000 == 0) progress(0, static_cast<double>(p) / total);
    if (!ZmVectoriel::GetTriangle(*source, p, p1, p2, p3)) continue;
    ZmGeometryFill(destination, place(p1), place(p2), place(p3));
  }
}

double ZmSquaredCosine(const GxVector3& p, const GxVector3& q) {
  const double d = GxDot(p, q);
  // Also catches a zero vector, whose dot product is 0, before the division by the squared
  // lengths.
  if (GxAbs(d) <= GxGetZero()) return 0.0;
  return d * d / (p.Length2() * q.Length2());
}

double ZmSignedSine(const GxVector3& p, const GxVector3& q, const GxVector3& axis) {
  const double c2 = ZmSquaredCosine(p, q);
  // The cross product gives only the sign; the size comes from the squared cosine, which rounding
  // can lift above 1, hence the guard before the root. From (1, 0, 0) to (1, 1, 0) about z, c2 is
  // 0.5 and the result about 0.707; swapping the two negates it.
  return GxSign(GxDot(GxCross(p, q), axis)) * GxSqrt(c2 < 1.0 ? 1.0 - c2 : 0.0);
}
