// TEST-ONLY body of the CAM plug-in's colour table, which the toolpath drawing reads: seven
// distinct colours, so that a test can tell which entry a toolpath was drawn with.
#include "pathracolor.h"

COLORREF PATHRAGetColor(int index) {
  static const COLORREF kColours[7] = {0x0000FF, 0x00A000, 0xFF0000, 0x00A0A0, 0xA000A0, 0xA0A000, 0x404040};
  return kColours[((index % 7) + 7) % 7];
}
