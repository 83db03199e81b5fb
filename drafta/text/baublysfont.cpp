#include "text/baublysfont.h"

int FontsInitBaublys() { return 0; }

void FontsExitBaublys() {}
