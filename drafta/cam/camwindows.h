// The CAM module's two tool windows, the toolpath creation window and the computed toolpath
// list window, as the canvas tools reach them: shown again when the CAM module's selection tool
// becomes current, and told what is selected after each change of the selection.
//
// Declared here for the canvas tools; the bodies come with the toolpath windows. (The space bar's
// return to the CAM selection tool saves the windows' open state through `g_camWindowOpen` of
// tools/tooldispatch.cpp, which the windows set as well.)
#pragma once

// Shows the creation window when the profile key "CreateWindow_Open" of section
// "CREATETOOLPATH" is nonzero and the list window when "ListWindow_Open" of section
// "LISTTOOLPATH" is nonzero (both read with default 1); returns 0.
int OpenToolPathWindowsFromProfile();
// Counts the selected objects per kind (markers and holes, images, reliefs, closed and open
// contours; the whole document when nothing is selected) and hands the counts to the creation
// window; nothing when that window does not exist.
void RefreshToolPathSelection();
