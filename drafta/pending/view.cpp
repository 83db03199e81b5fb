// The program's bodies of what the drawing view calls in subsystems not built yet: the view
// direction remembered per editing mode (CAM bridge). Each answers as the subsystem's absence
// calls for.
#include "cam/viewdirection.h"

// No direction is remembered between the modes.
void SaveViewDirectionOfMode(int, double, double, double) {}
int LoadViewDirectionOfMode(int, double&, double&, double&) { return -1; }
