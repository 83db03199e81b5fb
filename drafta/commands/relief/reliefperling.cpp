// Beads along a polyline and the stamping of the pearl.
#include "commands/relief/reliefperling.h"

#include <cmath>

#include "commands/relief/reliefmode.h"
#include "relief/grid/zmvectoriel.h"

namespace {

// Places beads along a polyline by arc length and stamps a small relief at each of them.
// PerlingSpacing turns a wanted number into a distance, PerlingBeads walks the segments to get
// positions and angles, and StampBeads hands each bead to StampRelief, which fills the turned and
// moved triangles into the target. One running triangle counter passes through all the stamps, so
// progress continues from bead to bead.
constexpr double kPerlingPi = 3.14159265358979323846;

double PerlingSegmentLength(const GxVector3& p, const GxVector3& q) {
  // Height counts in the length, so on a sloping path the spacing is measured along the slope, not
  // in plan.
  const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

double PolylineLength(const GxVector3* points, int count) {
  double total = 0.0;
  for (int i = 0; i + 1 < count; ++i) total += PerlingSegmentLength(points[i], points[i + 1]);
  return total;
}

double SegmentAngle(bool rotate, const GxVector3& p, const GxVector3& q) {
  if (!rotate) return 0.0;
  return std::atan2(q[1] - p[1], q[0] - p[0]) * 180.0 / kPerlingPi;
}

std::vector<PerlingBead> PerlingBeads(const GxVector3* points, int count, double spacing, bool rotate) {
  std::vector<PerlingBead> beads;
  if (count < 1 || !points) return beads;
  if (count < 2) {
    beads.push_back({points[0], 0.0, 0});
    return beads;
  }
  const double length = PolylineLength(points, count);
  // A spacing of no length would place beads for ever at the start.
  if (!(spacing > 0.0) || !std::isfinite(spacing)) {
    beads.push_back({points[0], SegmentAngle(rotate, points[0], points[1]), 0});
    return beads;
  }
  // The tolerance keeps the last bead when rounding puts its arc length just past the end.
  const double limit = length + GxGetZero();
  int segment = 0;
  double segmentStart = 0.0;  // arc length at points[segment]
  double segmentLength = PerlingSegmentLength(points[0], points[1]);
  for (long long k = 0;; ++k) {
    // Multiplying instead of adding the spacing up keeps rounding errors from accumulating.
    const double s = static_cast<double>(k) * spacing;
    if (s > limit) break;
    // The strict comparison leaves a bead that falls on a vertex on the segment ending there, with
    // that segment's angle. The last segment is never left, even for a position within the
    // tolerance past the end.
    while (segment + 2 < count && s > segmentStart + segmentLength) {
      segmentStart += segmentLength;
      ++segment;
      segmentLength = PerlingSegmentLength(points[segment], points[segment + 1]);
    }
    const GxVector3& p = points[segment];
    const GxVector3& q = points[segment + 1];
    GxVector3 at = p;
    // Coincident points give a segment of length 0; the bead then takes its start, avoiding a
    // division by 0.
    if (segmentLength > 0.0) {
      const double f = (s - segmentStart) / segmentLength;
      at = GxVector3(p[0] + f * (q[0] - p[0]), p[1] + f * (q[1] - p[1]), p[2] + f * (q[2] - p[2]));
    }
    beads.push_back({at, SegmentAngle(rotate, p, q), segment});
  }
  return beads;
}

double PerlingSpacing(const GxVector3* points, int count, int number, bool closed) {
  if (number < 2) number = 2;
  const double length = PolylineLength(points, count);
  // A closed path has as many gaps as beads, an open one has one fewer: length 100 with 5 beads
  // gives 20 or 25.
  return closed ? length / number : length / (number - 1);
}

bool StampRelief(ZmVectoriel& target, const ZmVectoriel& pearl, const GxVector3& position, double angle,
                 const GxVector3& reference, reliefcmd::ReliefProgress* progress, long long& done) {
  const double rad = angle * kPerlingPi / 180.0;
  const double c = std::cos(rad), s = std::sin(rad);
  const int total = ZmVectoriel::GetTriangleCount(pearl);
  GxVector3 p[3];
  double x[3], y[3];
  // done also advances for undefined triangles, so it stays in step with a total of beads times
  // triangles.
  for (int t = 0; t < total; ++t, ++done) {
    if (progress && !progress->Step(done)) return false;
    if (!ZmVectoriel::GetTriangle(pearl, t, p[0], p[1], p[2])) continue;
    for (int k = 0; k < 3; ++k) {
      const double dx = p[k][0] - reference[0], dy = p[k][1] - reference[1];
      x[k] = position[0] + c * dx - s * dy;
      y[k] = position[1] + s * dx + c * dy;
    }
    auto z = [&](int k) { return static_cast<float>(p[k][2] - reference[2] + position[2]); };
    target.FillTriangle(x[0], y[0], z(0), x[1], y[1], z(1), x[2], y[2], z(2));
  }
  return true;
}

bool StampBeads(ZmVectoriel& target, const std::vector<PerlingBead>& beads, const ZmVectoriel& pearl,
                const GxVector3& reference, reliefcmd::ReliefProgress* progress, long long& done) {
  for (const PerlingBead& bead : beads)
    if (!StampRelief(target, pearl, bead.position, bead.angle, reference, progress, done)) return false;
  return true;
}
