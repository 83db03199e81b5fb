// TEST-ONLY stand-ins for what the start-up and About windows call in subsystems not built yet:
// the canvas's input lock (tools/canvastool.h) is recorded as "lock input" in the log of the
// document's editing stand-ins (docedit_standins.h).
#include "docedit_standins.h"
#include "tools/canvastool.h"

void CDrawCanvas::LockInput() { DocEditLog("lock input"); }
