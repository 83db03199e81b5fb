// The height computations of the relief section commands, apart from their dialogs and undo step.
#pragma once

#include <memory>

class CObDrafta;
class CVbitmap;

namespace reliefcmd {

// The section raised inside the mask's defined nodes along the profile from (0, zMin) over the
// control point (px, py) to (width, zMax); with zMax below zMin it goes down instead. Null when
// the relief library refuses the profile.
std::unique_ptr<CVbitmap> SectionOverMask(const CVbitmap& mask, double zMin, double zMax, double width, double px,
                                          double py);
class ReliefProgress;

// The passes of the relaxation of InterpolateThroughCurves at most.
inline constexpr int kInterpolationPasses = 4000;
// Fills the destination (same grid) inside the mask with a surface through the heights drawn in
// curves: the nodes under the curves keep their heights, the others take the harmonic heights
// between them (each the mean of its neighbours in the mask); empty outside the mask. False
// without a drawn node inside the mask, for grids of other counts, or when the progress reports
// a stop.
bool InterpolateThroughCurves(CVbitmap& destination, const CVbitmap& curves, const CVbitmap& mask,
                              ReliefProgress* progress);
// Every contour of the object (groups walked down) drawn into the relief's grid with its own
// heights, walked in steps of at most step; a contour of one point sets its node.
void DrawContourIntoRelief(CObDrafta* object, CVbitmap& relief, double step);

}  // namespace reliefcmd
