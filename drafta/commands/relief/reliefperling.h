// The computations of the relief command "Perling": beads of a small relief (the pearl) stamped
// along a polyline at a fixed spacing or a fixed number of times.
#pragma once

#include <vector>

#include "gx/gx.h"

class ZmVectoriel;
namespace reliefcmd {
class ReliefProgress;
}

// A bead: where the pearl's reference point lands, its turn (degrees, counter-clockwise) and the
// segment it lies on.
struct PerlingBead {
  GxVector3 position;
  double angle;
  int segment;
};

// The sum of the count - 1 segment lengths.
double PolylineLength(const GxVector3* points, int count);
// atan2 of the segment P -> Q in degrees with rotate, else 0.
double SegmentAngle(bool rotate, const GxVector3& p, const GxVector3& q);

// Beads at the arc lengths 0, d, 2d ... up to the length plus the zero tolerance. A spacing that
// is not a positive number, or a polyline of one point, gives the first bead alone.
std::vector<PerlingBead> PerlingBeads(const GxVector3* points, int count, double spacing, bool rotate);
// The spacing of a fixed number of beads (at least 2): the length over the number for a closed
// polyline, over the number minus 1 for an open one.
double PerlingSpacing(const GxVector3* points, int count, int number, bool closed);

// The pearl's defined triangles moved from the reference point to the position and turned by the
// angle about the vertical axis, filled into the target (the higher height wins). The progress
// counts triangles from done on (done advances); false when stopped.
bool StampRelief(ZmVectoriel& target, const ZmVectoriel& pearl, const GxVector3& position, double angle,
                 const GxVector3& reference, reliefcmd::ReliefProgress* progress, long long& done);
// Every bead stamped in turn; false when stopped.
bool StampBeads(ZmVectoriel& target, const std::vector<PerlingBead>& beads, const ZmVectoriel& pearl,
                const GxVector3& reference, reliefcmd::ReliefProgress* progress, long long& done);
