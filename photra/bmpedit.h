// The boundary of the bitmap editor plug-in Photra as the main program calls it.
//
// The program loads the plug-in by its name for one command ("PHOTRA.DLL", the shared object
// Photra.so of the installation's bin folder), binds the entry by its decorated name (found
// under its plain C name, DoBmpEdit, by the platform's loader) and frees the plug-in afterwards.
// Both sides are built together: the image crosses as a pointer to the image library's Bmp.
#pragma once

class Bmp;

// The parent window of the editor's modal windows: the host's QWidget, or null.
typedef void* PhotraWindow;

// "_DoBmpEdit@16": runs the bitmap editor modally over `*image`, titled `title`, lengths shown in
// the display unit `unit`. The editor takes the image over (it deletes it and sets the pointer
// to null) and, when the user accepts the edit, stores the edited image there. Returns the
// editor window's result: 1 when the edit was accepted.
typedef int (*DoBmpEditProc)(PhotraWindow parent, const char* title, Bmp** image, int unit);

inline constexpr const char kPhotraLibrary[] = "PHOTRA.DLL";
inline constexpr const char kPhotraEditEntry[] = "_DoBmpEdit@16";
