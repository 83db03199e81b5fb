// The fit of the relief approximation, apart from its dialog and undo step.
#pragma once

class CObBrep;
class CVbitmap;

namespace reliefcmd {

// A surface over the relief's nodes (empty ones at the lowest defined height): method 0 within
// the error bound, method 1 through pointsU x pointsV control points (3 to the node counts), of
// degree 3 both ways. Null when the fit refuses or fails, or for another method.
CObBrep* ApproximateRelief(const CVbitmap& relief, int method, double errorBound, int pointsU, int pointsV);

}  // namespace reliefcmd
