// The CAM plug-in's table of toolpath colours, as the main program reads it to draw toolpaths.
// The body belongs to the plug-in; this header is the main program's view of it.
#pragma once

#include "win/dynlib.h"
#include "win/windefs.h"

typedef DWORD COLORREF;

// The colour (0x00BBGGRR) of a toolpath from the plug-in's colour table, by the toolpath's
// colour index; every index has one (indexes outside the table take the first entry).
QV_EXPORT COLORREF PATHRAGetColor(int index);
