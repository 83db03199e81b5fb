// State of the application object that the document's editing state reads or changes: the
// started flag, the colour palette window, the relief viewer of the bitmap editor plug-in, and
// the cursors of the program's resources.
//
// The bodies belong to the application shell's start-up and main frame, not built yet.
#pragma once

class CColorPalette;

// 1 once start-up has finished, else 0.
int IsAppStarted();
// The colour palette window when it is open, else null.
CColorPalette* GetColorPalette();
// Closes the relief viewer: destroys its window and frees the plug-in library that the
// application holds for it, clearing both (nothing when none is open).
void CloseReliefViewer();
// A cursor handle: a cursor group of the program's resources, or a system cursor by name.
// Null when the cursor cannot be had.
void* LoadResourceCursor(int resourceId);
void* LoadSystemCursor(const char* name);
