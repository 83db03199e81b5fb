// TEST-ONLY stand-ins for the palettes; see palettes_standins.h.
#include "palettes_standins.h"

#include "document/draftadoc.h"

PaletteStandIns& PaletteState() {
  static PaletteStandIns state;
  return state;
}

void CDraftaDoc::SetSelectionColor(DWORD colour) { PaletteState().selectionColours.emplace_back(this, colour); }
