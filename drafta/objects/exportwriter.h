// The export writer as the drawing objects call it: CExportWriter of the curves and
// exchange-formats module. Objects pass themselves to it through Export; markers and holes send
// a lone point (Marker, Hole), and every object tests IsAborted first.
#pragma once

#include "curves/exportwriter.h"
