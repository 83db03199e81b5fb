// The document's editing commands: editing modes and tool bars (editingmodes.cpp), control
// points (editingpoints.cpp), the clipboard, undo, redo and delete (editingclipboard.cpp) and
// the scanner, vectoriser and photo commands (editingscan.cpp). The commands live in the
// document's command map; this header holds what their sources and the tests share.
#pragma once

#include <cstddef>

class CCalque;
class CDraftaDoc;
class CObList;
class CObDrafta;

// A value that is not given: several selected points differ, or a field was left empty.
inline constexpr double kPointUndetermined = 1e-199;
// The choices of the point attributes: 0 do not apply, 1 apply, 2 undetermined.
inline constexpr int kChoiceUndetermined = 2;

// Set while a scan or a vectorisation runs: both refuse to start, their buttons are disabled.
extern int g_nScannerBusy;

// Appends a new group to the layer as one undo step with that label; with `select` the
// selection is emptied first and holds the group afterwards.
void AppendGroupAsStep(CDraftaDoc& doc, CCalque* layer, CObDrafta* group, unsigned label, bool select);

// Whether Shift or Ctrl is held as a command starts (the vectorise command reads it).
extern bool (*EditingModifierHeld)();

// The bounds the reader of "ScrivaneZone" data holds pasted data to before it reads objects:
// a block larger than this is refused whole.
inline constexpr unsigned kMaxClipboardBlock = 256u << 20;

// Reads a "ScrivaneZone" block: the font table, then the object list. A new list of new objects
// (the caller owns both), or null, with nothing kept and the font map and current variable table
// as they were, when the block cannot be read whole or holds anything but drawing objects of
// their own, each once, that a layer can take (no layer, no work plate).
CObList* ReadScrivaneZoneBlock(const void* bytes, size_t size);
