// Hpglin: the HPGL plot import (file type "HPGL files (*.hpg; *.plt)", the height variant of the
// import entry, importers/common/importentry.h). The file is read as two-letter commands with
// numeric parameters (0.025 mm per plotter unit); the pen's movement while it is down becomes one
// curve of lines and true arcs, in metres, at the height handed. Scaling and input windows (SC, IP,
// IW) and the character plot CT are not taken; label text (LB up to its terminator) is skipped.
#pragma once

#include <cstdint>
#include <string>

class CWnd;
class CZone;

namespace hpglin {

// Error codes of the import ("Importation error : %d" with the position, HpglErrorText).
enum HpglError {
  kHpglPairIncomplete = 7,
  kHpglCircleRadius = 11,
  kHpglWedgeArguments = 12,
  kHpglEndOfFile = 30,  // the normal end, cleared
  kHpglCannotRead = 31,
  kHpglArcOutside = 37,
  kHpglRectangleCorner = 38,
  kHpglZeroSweep = 41,
  kHpglYOutside = 45,
  kHpglXOutside = 46,
  kHpglRadiusTooSmall = 47,
  kHpglEndOnPen = 50,
  kHpglEndBeyondDiameter = 51,
};

// The whole import as the entry runs it: the progress dialog, the reading into one curve appended
// to the group, the error box. 1 on success, 0 on failure or cancel.
int HpglImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z);

// "Lign %d (car %d) Importation error : %d", with "Lect[%s] " before the error once a command was
// recognised: the count of recognised commands, the bytes read so far, the last command's name.
std::string HpglErrorText();

}  // namespace hpglin
