#include "text/ttfont.h"

int FontsInitTrueType() { return 0; }

void FontsExitTrueType() {}
