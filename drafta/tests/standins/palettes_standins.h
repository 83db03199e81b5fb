// TEST-ONLY stand-ins for what the shell's palettes call in subsystems not built yet, each
// recording what it was asked:
//
// - CDraftaDoc::SetSelectionColor (a document command): the colours it was given, in order, with
//   the document they were given to. It changes nothing in the drawing.
#pragma once

#include <utility>
#include <vector>

#include "win/windefs.h"

class CDraftaDoc;

struct PaletteStandIns {
  std::vector<std::pair<CDraftaDoc*, DWORD>> selectionColours;
};
PaletteStandIns& PaletteState();
