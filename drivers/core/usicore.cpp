// The driver core: entry and run sequence, settings, output preparation, toolpath set-up.
#include "usicore.h"
#include "usiengine.h"
#include "usigeom.h"
#include "usiprof.h"
