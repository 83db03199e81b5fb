// The view direction remembered per editing mode (CAM bridge): section VIEWSECTION of the main
// profile, one set of keys for the relief mode, one for the CAM module and one for every other
// mode. The canvas saves the direction each time it changes and takes it back with a new look.
// The editing mode is the active view's document's.
#pragma once

// Whether the direction follows the modes: "MAJ_Between_Modules" of VIEWSECTION (default on).
bool IsViewRestoreOn();
// Writes the view mode and its three angles for the current document's editing mode. A mode the
// canvas does not take (outside 0 to 5, or a custom one with an angle that is not finite) is
// not written.
void SaveViewDirectionOfMode(int mode, double a1, double a2, double a3);
// The view mode stored for the current document's editing mode and its three angles; -1 (the
// outputs left as they are) when restoring is off, the mode has no key, or the stored mode is
// the active canvas's own. A stored value that is not a number (or not a known mode) reads as
// the top view with angles 0.
int LoadViewDirectionOfMode(int ignored, double& a1, double& a2, double& a3);
