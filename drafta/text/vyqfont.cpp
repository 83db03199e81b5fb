#include "text/vyqfont.h"

int FontsInitVyq() { return 0; }

void FontsExitVyq() {}
