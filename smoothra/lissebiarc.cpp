// Biarc construction, fitting passes and the quality table.
#include "lissebiarc.h"

#include <cmath>
#include <numbers>

namespace {

// Turns a spline and its list of nodes into a ring of straight segments and biarcs, then sums up
// how good the ring is. LisseFitRing places the nodes, takes tangents from the straight gaps first
// and from the derivative for the rest, and then works in passes: LisseBiarc fills a gap,
// LisseBiarcDeviation and LisseShorterArcLength measure it, and a gap that is too far off and
// still long enough gets a new node in its middle. The passes end when one inserts nothing.
// LisseRingQuality reads the stored measures without fitting again.
constexpr double kPi = std::numbers::pi;
constexpr double kTangentOnChord = 0.9999999847691329;  // cos of about 0.01 degree
constexpr double kSweepStep = 0.01227184630308513;       // pi / 256
constexpr int kDeviationSamples = 128;
// Stored as both deviation and length of a gap without a biarc, so that it passes both split tests
// for ordinary limits.
constexpr double kForceSplit = 99999999.99;
// Splitting stops once a ring holds this many nodes: a zero lengthMin with a gap whose tangents
// run along its chord would otherwise halve the gap until its ends meet.
constexpr size_t kMaxRingNodes = 20000;

// Direction angle of a vector in [0, 2 pi), then normalised.
double Angle(double vx, double vy) {
  // acos covers only the upper half turn, so the sign of vy picks the half: (0, -1) gives pi/2,
  // then 3 pi/2, and is returned as -pi/2. A zero vector gives NaN, which passes through to the
  // finite checks of LisseBiarc.
  const double len = std::hypot(vx, vy);
  double a = std::acos(vx / len);
  if (vy < 0.0) a = 2.0 * kPi - a;
  return LisseNormaliseAngle(a);
}

// A vector of length 1e-4 or less is left as it is, so the result is not always of unit length.
void Normalise(double& x, double& y) {
  const double len = std::hypot(x, y);
  if (len > 1e-4) {
    x /= len;
    y /= len;
  }
}

bool NodeTangent(const LisseSpline& derivative, LisseNode& node) {
  double dx, dy;
  if (!LisseEvaluate(derivative, node.t, dx, dy)) return false;
  Normalise(dx, dy);
  node.tx = dx;
  node.ty = dy;
  return true;
}

bool TangentUnset(const LisseNode& n) { return n.tx == -666.0 && n.ty == -666.0; }

}  // namespace

double LisseNormaliseAngle(double a) {
  if (!std::isfinite(a)) return a;
  // The rounds are bounded because subtracting 2 pi from a huge value may not change it at all;
  // what is left over goes to std::remainder.
  for (int round = 0; a > kPi && round < 8; ++round) a -= 2.0 * kPi;
  for (int round = 0; a < -kPi && round < 8; ++round) a += 2.0 * kPi;
  if (a > kPi || a < -kPi) a = std::remainder(a, 2.0 * kPi);
  return a;
}

// The radii are signed: positive puts the centre right of the tangent, negative left. From (0, 0)
// heading (0, 1) to (2, 0) heading (0, -1), both angles are pi/2, f is 1 and both radii are 1; the
// centres meet at (1, 0) and the arcs join at (1, 1).
int LisseBiarc(double p0x, double p0y, double t0x, double t0y, double p1x, double p1y, double t1x, double t1y,
               LisseArc& a1, LisseArc& a2) {
  a1 = LisseArc();
  a2 = LisseArc();
  if (p0x == p1x && p0y == p1y) return kBiarcDegenerate;
  if ((std::fabs(t0x) < 1e-11 && std::fabs(t0y) < 1e-11) || (std::fabs(t1x) < 1e-11 && std::fabs(t1y) < 1e-11))
    return kBiarcDegenerate;
  const double dx = p1x - p0x, dy = p1y - p0y;
  const double th0 = LisseNormaliseAngle(Angle(t0x, t0y) - Angle(dx, dy));
  const double th1 = LisseNormaliseAngle(Angle(-dx, -dy) - Angle(-t1x, -t1y));
  if (std::cos(th0) >= kTangentOnChord || std::cos(th1) >= kTangentOnChord) return kBiarcNone;
  // At the joint both arcs run parallel to the chord. f is r0 / r1, chosen so that both arcs reach
  // the same height above the chord; r1 then makes their extents along it add up to len.
  const double f = (1.0 - std::cos(th1)) / (1.0 - std::cos(th0));
  const double len = std::hypot(dx, dy);
  const double r1 = len / (f * std::sin(th0) + std::sin(th1));
  const double r0 = f * r1;
  if (th0 * th1 < 0.0) return kBiarcNone;
  // NaN angles fail the comparisons above and are caught here.
  if (!std::isfinite(r0) || !std::isfinite(r1)) return kBiarcDegenerate;
  double n0x = t0y, n0y = -t0x, n1x = t1y, n1y = -t1x;
  Normalise(n0x, n0y);
  Normalise(n1x, n1y);
  const double c0x = p0x + r0 * n0x, c0y = p0y + r0 * n0y;
  double ux = -dy, uy = dx;
  if (len > 1e-4) {
    ux /= len;
    uy /= len;
  }
  const double jx = c0x + r0 * ux, jy = c0y + r0 * uy;
  const double c1x = p1x + r1 * n1x, c1y = p1y + r1 * n1y;
  a1 = {c0x, c0y, std::fabs(r0), p0x, p0y, jx, jy, Angle(p0x - c0x, p0y - c0y), Angle(jx - c0x, jy - c0y), true};
  a2 = {c1x, c1y, std::fabs(r1), jx, jy, p1x, p1y, Angle(jx - c1x, jy - c1y), Angle(p1x - c1x, p1y - c1y), true};
  if (!std::isfinite(a1.startAngle + a1.endAngle + a2.startAngle + a2.endAngle)) {
    a1 = LisseArc();
    a2 = LisseArc();
    return kBiarcDegenerate;
  }
  return kBiarcMade;
}

double LisseShorterArcLength(const LisseArc& a1, const LisseArc& a2) {
  double best = 0.0;
  for (int i = 0; i < 2; ++i) {
    const LisseArc& a = i == 0 ? a1 : a2;
    const double lo = std::fmin(a.startAngle, a.endAngle), hi = std::fmax(a.startAngle, a.endAngle);
    // Takes the arc as the smaller way round: angles -3 and 3 differ by 6, more than pi, so the
    // span is 2 pi - 6, about 0.28.
    const double span = hi - lo > kPi ? (lo + 2.0 * kPi) - hi : hi - lo;
    const double len = a.radius * span;
    if (i == 0 || len < best) best = len;
  }
  return best;
}

double LisseBiarcDeviation(const LisseSpline& s, double t0, double t1, const LisseArc& a1, const LisseArc& a2) {
  // Across the seam the end moves one turn on: 0.9 to 0.1 is sampled as 0.9 to 1.1, with values
  // above 1 wrapped back.
  if (t1 <= t0) t1 += 1.0;
  const double d = (t1 - t0) / kDeviationSamples;
  double px[kDeviationSamples + 1], py[kDeviationSamples + 1];
  int count = 0;
  for (int k = 0; k <= kDeviationSamples; ++k) {
    double u = t0 + k * d;
    if (u > 1.0) u -= 1.0;
    // A sample that fails to evaluate is overwritten by the next one.
    if (LisseEvaluate(s, u, px[count], py[count])) ++count;
  }
  double worst = 0.0;
  for (int i = 0; i < 2; ++i) {
    const LisseArc& a = i == 0 ? a1 : a2;
    const double lo = std::fmin(a.startAngle, a.endAngle), hi = std::fmax(a.startAngle, a.endAngle);
    double from = lo, to = hi;
    if (hi - lo > kPi) {
      from = hi;
      to = lo + 2.0 * kPi;
    }
    const int steps = static_cast<int>((to - from) / kSweepStep);
    for (int k = 0; k <= steps; ++k) {
      const double ang = from + k * kSweepStep;
      const double x = a.cx + a.radius * std::cos(ang), y = a.cy + a.radius * std::sin(ang);
      // Distances stay squared until the return, so this start value caps the result at about
      // 1000.
      double nearest = 999999.9;
      for (int j = 0; j < count; ++j) {
        const double dd = (px[j] - x) * (px[j] - x) + (py[j] - y) * (py[j] - y);
        if (dd < nearest) nearest = dd;
      }
      if (nearest > worst) worst = nearest;
    }
  }
  return std::sqrt(worst);
}

bool LisseFitRing(const LisseSpline& s, const std::vector<LisseNodeEntry>& entries, double tolerance,
                  double lengthMin, LisseRing& ring) {
  ring = LisseRing();
  if (!s.IsRegular() || entries.empty()) return true;
  LisseSpline derivative;
  if (!LisseDerivative(s, derivative)) return false;
  const int count = static_cast<int>(entries.size());
  ring.nodes.resize(count);
  for (int i = 0; i < count; ++i) {
    LisseNode& n = ring.nodes[i];
    n.kind = entries[i].kind;
    n.t = entries[i].t;
    if (!LisseEvaluate(s, n.t, n.x, n.y)) return false;
    n.next = (i + 1) % count;
  }
  // Straight elements fix the tangents of both their nodes.
  for (LisseNode& n : ring.nodes) {
    if (n.kind != kLisseNodeStraight) continue;
    LisseNode& m = ring.nodes[n.next];
    LisseElement& e = n.element;
    e.kind = kLisseLine;
    e.sx = n.x;
    e.sy = n.y;
    e.ex = m.x;
    e.ey = m.y;
    e.deviation = 0.0;
    e.length = std::hypot(e.ex - e.sx, e.ey - e.sy);
    double dx = e.ex - e.sx, dy = e.ey - e.sy;
    Normalise(dx, dy);
    // Must come before the derivative tangents, which fill only nodes still unset. Where two
    // straights meet, the one handled later sets the shared tangent.
    n.tx = m.tx = dx;
    n.ty = m.ty = dy;
  }
  for (LisseNode& n : ring.nodes)
    if (TangentUnset(n) && !NodeTangent(derivative, n)) return false;

  for (bool inserted = true; inserted;) {
    inserted = false;
    int i = 0;
    const size_t before = ring.nodes.size();
    for (size_t visited = 0; visited < before; ++visited) {
      const int nextIndex = ring.nodes[i].next;
      LisseNode& n = ring.nodes[i];
      const LisseNode& m = ring.nodes[nextIndex];
      LisseElement& e = n.element;
      // The ring closes even for an open spline; its way back from the last node to the first is
      // no part of the curve.
      if (!s.closed && m.t < n.t) e.kind = kLisseSkipped;
      if (e.kind == kLisseToFit) {
        double p0x, p0y, p1x, p1y;
        if (!LisseEvaluate(s, n.t, p0x, p0y) || !LisseEvaluate(s, m.t, p1x, p1y)) return false;
        e.sx = p0x;
        e.sy = p0y;
        e.ex = p1x;
        e.ey = p1y;
        const int r = LisseBiarc(p0x, p0y, n.tx, n.ty, p1x, p1y, m.tx, m.ty, e.arc[0], e.arc[1]);
        e.kind = kLisseBiarc;
        if (r == kBiarcDegenerate) {
          e.deviation = e.length = 0.0;
        } else if (r == kBiarcNone) {
          const double chord2 = (p1x - p0x) * (p1x - p0x) + (p1y - p0y) * (p1y - p0y);
          // With lengthMin 0.5, a chord of 0.8 (0.64 against 1) stays as a straight segment, while
          // one of 1.2 (1.44) is split.
          e.deviation = e.length = 4.0 * lengthMin * lengthMin > chord2 ? 0.0 : kForceSplit;
        } else {
          e.deviation = LisseBiarcDeviation(s, n.t, m.t, e.arc[0], e.arc[1]);
          e.length = LisseShorterArcLength(e.arc[0], e.arc[1]);
        }
        if (r != kBiarcDegenerate && tolerance < e.deviation && lengthMin < e.length &&
            ring.nodes.size() < kMaxRingNodes) {
          double mid;
          if (m.t >= n.t) {
            mid = n.t + (m.t - n.t) / 2.0;
          } else {
            // Middle across the seam: 0.9 and 0.3 give 1.1, wrapped to 0.1.
            mid = (n.t + m.t + 1.0) / 2.0;
            if (mid > 1.0) mid -= 1.0;
          }
          LisseNode added;
          added.kind = kLisseNodeOther;
          added.t = mid;
          added.next = nextIndex;
          // Both halves are left to fit in the next pass. The reset comes before push_back, which
          // may move the nodes and leave e dangling.
          e.kind = kLisseToFit;
          if (!NodeTangent(derivative, added)) return false;
          ring.nodes.push_back(added);  // n and e are not used past this point
          ring.nodes[i].next = static_cast<int>(ring.nodes.size()) - 1;
          inserted = true;
        } else if (e.HasArcs()) {
          e.length = LisseShorterArcLength(e.arc[0], e.arc[1]);
        } else {
          // No arcs of its own: the gap is output as a straight segment, and measured as one.
          e.length = std::hypot(p1x - p0x, p1y - p0y);
        }
      }
      // The node after this gap, skipping a node inserted in this pass.
      i = nextIndex;
      if (i == 0) break;
    }
  }
  return true;
}

LisseQuality LisseRingQuality(const LisseRing& ring) {
  LisseQuality q;
  if (ring.Empty()) return q;
  q.deviationMax = -1.0;
  // Without an element of the kind, these large values stay and the matching index remains -1.
  q.lineLengthMin = q.biarcLengthMin = q.radiusMin = 999999.99;
  LisseForEachNode(ring, [&](int i) {
    const LisseElement& e = ring.nodes[i].element;
    ++q.elementCount;
    // A skipped gap counts as an element but enters no measure.
    if (e.kind == kLisseSkipped) return;
    if (e.deviation > q.deviationMax) {
      q.deviationMax = e.deviation;
      q.deviationElement = i;
    }
    if (e.kind == kLisseLine) {
      if (e.length < q.lineLengthMin) {
        q.lineLengthMin = e.length;
        q.lineElement = i;
      }
      return;
    }
    if (e.length < q.biarcLengthMin) {
      q.biarcLengthMin = e.length;
      q.biarcElement = i;
    }
    if (e.HasArcs()) {
      const double r = std::fmin(e.arc[0].radius, e.arc[1].radius);
      if (r < q.radiusMin) {
        q.radiusMin = r;
        q.radiusElement = i;
      }
    }
  });
  return q;
}
