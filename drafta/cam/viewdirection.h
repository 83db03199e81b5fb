// The view direction remembered per editing mode (CAM bridge): section VIEWSECTION of the main
// profile, one set of keys for the relief mode, one for the CAM module and one for every other
// mode. The canvas saves the direction each time it changes and takes it back with a new look.
//
// Declared here for the canvas; the bodies come with the CAM bridge.
#pragma once

// Writes the view mode and its three angles for the current document's editing mode.
void SaveViewDirectionOfMode(int mode, double a1, double a2, double a3);
// The view mode stored for the current document's editing mode and its three angles; -1 (the
// outputs left as they are) when the modes do not share their directions or none is stored.
int LoadViewDirectionOfMode(int ignored, double& a1, double& a2, double& a3);
