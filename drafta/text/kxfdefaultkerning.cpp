// The kerning pairs a new own vector font starts with (the font editor's default set), sorted
// by first then second code; values in font units.
#include "text/kxfformat.h"

const KxfDefaultKerningRow kKxfDefaultKerning[] = {
    {0x30, 0x31, -0.08125},  // 0 before 1
    {0x30, 0x34, -0.1375},   // 0 before 4
    {0x31, 0x31, 0.05},      // 1 before 1
    {0x37, 0x31, -0.05625},  // 7 before 1
    {0x78, 0xE9, -0.1},      // x before e acute
};

const int kKxfDefaultKerningCount = static_cast<int>(sizeof kKxfDefaultKerning / sizeof kKxfDefaultKerning[0]);
