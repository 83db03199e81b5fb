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

// ---- the editor's other entries, found under their plain C names by the platform's loader
// "_DoGrainor@16": the editor in photo mode, as DoBmpEdit.
typedef int (*DoGrainorProc)(PhotraWindow parent, const char* title, Bmp** image, int unit);
// The handle of the relief viewer's window, as the host keeps it: a full pointer on both sides,
// so that the plug-in clearing the host's slot clears all of it.
typedef void* PhotraViewerHandle;
// "_CreateRilvanViewer@16": opens the one relief viewer (replacing an open one) over the host's
// current relief; `slot` is the host's handle field that the viewer sets to null when its window
// goes. Returns the non-null handle of the viewer's window, or null.
typedef PhotraViewerHandle (*CreateRilvanViewerProc)(PhotraWindow parent, const char* title, PhotraViewerHandle* slot,
                                                     int unit);
// "_UpdateRilvanViewer@4": refreshes the viewer of that handle from the host's relief; 0 for a
// handle that is not the viewer's.
typedef int (*UpdateRilvanViewerProc)(PhotraViewerHandle viewer);

inline constexpr const char kPhotraGrainorEntry[] = "_DoGrainor@16";
inline constexpr const char kPhotraCreateViewerEntry[] = "_CreateRilvanViewer@16";
inline constexpr const char kPhotraUpdateViewerEntry[] = "_UpdateRilvanViewer@4";
