// The resampling of "Align plan 0", apart from its messages and undo step.
#pragma once

#include <memory>

#include "gx/gx.h"

class CVbitmap;

namespace reliefcmd {

class ReliefProgress;

struct PlaneAlignResult {
  // kNone: nothing to do (aligned markers, a plane standing upright, no defined node, a grid
  // too large); kOffRelief: a marker outside the relief's box or over an empty node.
  enum Status { kNone, kDone, kOffRelief, kStopped } status = kNone;
  std::unique_ptr<CVbitmap> relief;
};

// The relief resampled in the frame of the plane through the three marker points (their heights
// read at the nodes under them): the frame's axes run along the plane over the relief's box, its
// origin is lowered by the first marker's height; the new grid covers the turned defined nodes
// widened by one cell each side, about as dense as the old one.
PlaneAlignResult AlignOnPlane(const CVbitmap& relief, const GxVector3 markers[3], ReliefProgress* progress);

}  // namespace reliefcmd
