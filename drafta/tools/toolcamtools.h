// The selection tools of relief mode (tool 5) and of the CAM module (tool 7): what the rest of
// the program sets for them.
#pragma once

// On while the command that leaves point editing for relief mode (ID_BAR_LEAVE_POINTS) makes tool 5 current
// again: the relief tool then keeps the view where it is instead of zooming onto the edited
// relief. The command sets it around its SetTool and clears it afterwards.
extern int g_reliefModeResuming;
