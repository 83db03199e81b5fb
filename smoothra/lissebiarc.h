// Biarc fitting between the nodes of a smoothing spline, and the quality table of the result.
//
// The nodes of one spline form a ring; the element of a node is the gap to the next node, filled
// with a straight segment or a biarc (two tangent circular arcs). Gaps whose biarc strays too far
// from the spline are split at their middle parameter until they fit or become too short.
#pragma once
#include "lissefeatures.h"

#include <cstddef>
#include <vector>

enum LisseElementKind { kLisseToFit = 0, kLisseLine = 1, kLisseBiarc = 5, kLisseSkipped = 6 };

struct LisseArc {
  double cx = 0.0, cy = 0.0, radius = 0.0;
  double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
  double startAngle = 0.0, endAngle = 0.0;
  bool valid = false;
};

struct LisseElement {
  int kind = kLisseToFit;
  double deviation = 0.0;
  double length = 0.0;               // chord of a line, shorter arc of a biarc
  double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;  // end points (a biarc without arcs is output as a line)
  LisseArc arc[2];
  bool HasArcs() const { return arc[0].valid && arc[1].valid; }
};

struct LisseNode {
  int kind = kLisseNodeOther;
  double x = 0.0, y = 0.0, t = 0.0;
  double tx = -666.0, ty = -666.0;   // (-666, -666): no tangent yet
  int next = -1;                     // index of the next node in the ring
  LisseElement element;              // the gap to the next node
};

struct LisseRing {
  std::vector<LisseNode> nodes;      // ring order starts at node 0 and follows next
  bool Empty() const { return nodes.empty(); }
};

struct LisseQuality {
  double deviationMax = 0.0;
  int deviationElement = -1;
  double lineLengthMin = 0.0;
  int lineElement = -1;
  double biarcLengthMin = 0.0;
  int biarcElement = -1;
  double radiusMin = 0.0;
  int radiusElement = -1;
  int elementCount = 0;
};

// Result of LisseBiarc: two arcs, no biarc (tangent along the chord, S shape), degenerate input.
inline constexpr int kBiarcMade = 1;
inline constexpr int kBiarcNone = -1;
inline constexpr int kBiarcDegenerate = 0;

// Two tangent arcs from P0 with tangent T0 to P1 with tangent T1.
int LisseBiarc(double p0x, double p0y, double t0x, double t0y, double p1x, double p1y, double t1x, double t1y,
               LisseArc& a1, LisseArc& a2);
// Angle normalised into [-pi, pi].
double LisseNormaliseAngle(double a);
// Length of the shorter of the two arcs.
double LisseShorterArcLength(const LisseArc& a1, const LisseArc& a2);
// Largest distance between the arcs and the spline on [t0, t1] (t1 <= t0: across the seam).
double LisseBiarcDeviation(const LisseSpline& s, double t0, double t1, const LisseArc& a1, const LisseArc& a2);

// Fits the ring of one regular spline from its nodes. False when an evaluation fails.
bool LisseFitRing(const LisseSpline& s, const std::vector<LisseNodeEntry>& nodes, double tolerance, double lengthMin,
                  LisseRing& ring);
// The quality of a fitted ring (all zero for an empty ring).
LisseQuality LisseRingQuality(const LisseRing& ring);

// Calls fn(node index) for every node once round the ring, from the first node.
template <class Fn>
void LisseForEachNode(const LisseRing& ring, Fn fn) {
  if (ring.nodes.empty()) return;
  int i = 0;
  for (std::size_t guard = 0; guard < ring.nodes.size(); ++guard) {
    fn(i);
    i = ring.nodes[i].next;
    if (i <= 0) break;
  }
}
