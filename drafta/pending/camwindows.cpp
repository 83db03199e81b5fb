// The program's bodies of the CAM module's tool windows that the canvas tools call, until the
// toolpath windows come: there is no window to show and none to tell about the selection.
#include "cam/camwindows.h"

int OpenToolPathWindowsFromProfile() { return 0; }
void RefreshToolPathSelection() {}
