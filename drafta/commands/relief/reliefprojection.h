// The pieces of the parallel projection, apart from its dialogs and undo step.
#pragma once

#include "gx/gx.h"

class CObDrafta;

namespace reliefcmd {

// With a holder: lifts the object (groups walked down) onto the holder's relief: every point of
// its curves, every marker and every relief cell rises by the relief's highest height within the
// tip radius under it; answers the points done. Without a holder it only counts them.
int ProjectObjectOnRelief(CObDrafta* object, CObDrafta* holder, double radius);
// The point moved vertically onto the mesh of the ray context (RayContext of the projection onto
// surfaces): from above on side 0, from below on side 1, its old height kept as its distance
// above (top) or below (bottom) the surface; unchanged when the ray misses.
void RayProjectPoint(void* context, GxVector3& point);

}  // namespace reliefcmd
