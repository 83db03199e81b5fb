// The CAM plug-in's picture tooltip of a toolpath type, which the tree of toolpath types opens
// while the pointer rests over a type. The window and its pictures belong to the plug-in
// (pathra98/simulation/picturetips.cpp), which exports these three; the calls are forwarders in
// shell/pathra98link.cpp: without the plug-in they open nothing and report no open tooltip.
#pragma once

#include "win/dynlib.h"

// Shows the tooltip of the id (a PATHRA_IdToolTips value) at the pointer's screen position,
// replacing any open one.
QV_EXPORT void PATHRAOpenToolTips(int x, int y, int id);
// Closes the open tooltip, if any.
QV_EXPORT void PATHRACloseToolTips();
// True while a tooltip is open.
QV_EXPORT bool PATHRAIsWndToolTipsOpen();
