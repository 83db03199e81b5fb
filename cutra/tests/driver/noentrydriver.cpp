// A library without a driver entry point (no export ordinal 1), for the loader's refusal.
#include "win/dynlib.h"

QV_EXPORT int NotADriver(void) { return 1; }
