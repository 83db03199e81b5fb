// The modeless colour palette window (one per program, kept by the application object).
//
// Its body belongs to the colour palette of the application shell, not built yet.
#pragma once

class CPtrList;

class CColorPalette {
 public:
  // Shows the colours of the selected objects (a list of COLORREF values).
  void ShowColours(CPtrList& colours);
};
