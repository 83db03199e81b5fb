// What the document asks of the application shell and the view: the active view and its
// canvas's current layer, the status bar's message pane, the main frame's floating windows,
// the layer bar, the file name dialogs, the tool database and the exported programming
// interface. Those subsystems install the hooks when the program starts; a hook that is absent
// answers as when there is no main frame or no view: nothing is done, null or 0 is answered,
// and a file dialog is cancelled.
#pragma once

#include "win/windefs.h"

class CCalque;
class CDocument;
class CDraftaDoc;
class CString;
class CView;

struct DocumentServices {
  // The active drawing view of the main frame's active child frame, or null.
  CView* (*activeView)() = nullptr;
  // The canvas's current layer of a view; its setter; whether it exists and is not locked.
  CCalque* (*getCurrentLayer)(CView* view) = nullptr;
  void (*setCurrentLayer)(CView* view, CCalque* layer) = nullptr;
  int (*isCurrentLayerEditable)(CView* view) = nullptr;
  // The message pane (pane 0) of the main frame's status bar: put a text, read it back, and
  // repaint the status bar at once.
  void (*setPrompt)(const char* text) = nullptr;
  void (*getPrompt)(CString& text) = nullptr;
  void (*repaintStatusBar)() = nullptr;
  // Destroys the main frame's floating windows that show document state (the CAM colour
  // window, the snap palette, the pattern-fill window) and clears their pointers.
  void (*closeStateWindows)() = nullptr;
  // Gives the view's layer bar the status bar's font and refills it.
  void (*refreshLayerBar)(CView* view) = nullptr;
  // The first document of the document template (the single-document rule), or null.
  CDocument* (*firstDocument)() = nullptr;
  // Registers the document of the exported programming interface.
  void (*setCurrentDocument)(CDraftaDoc* document) = nullptr;
  // Empties the tool database's list of used tools.
  void (*clearUsedTools)() = nullptr;
  // Whether the simplified engraving mode is on (a new drawing then starts in automatic text
  // mode).
  bool (*isSimplifiedMode)() = nullptr;
  // The program's save file dialog: `path` holds the proposed name on entry (may be empty) and
  // the chosen one on OK. `filter` is the file-type filter, `defaultExtension` without its dot,
  // `initialFolder` may be empty. TRUE on OK.
  BOOL (*promptSaveName)(CString& path, const char* filter, const char* defaultExtension,
                         const char* initialFolder, BOOL saveCopy) = nullptr;
  // Releases the memory buffers of every display list (before an emergency save).
  void (*releaseDisplayLists)() = nullptr;
  // At the end of a document: destroys the application's modeless colour dialog when it holds
  // one; in relief mode, destroys the relief viewer window and frees its library (both handles
  // of the application cleared).
  void (*destroyColorDialog)() = nullptr;
  void (*closeReliefViewer)() = nullptr;
  // Wait cursor on and off.
  void (*beginWaitCursor)() = nullptr;
  void (*endWaitCursor)() = nullptr;
};

// The hooks in force; the subsystems fill in their own members.
DocumentServices& DocServices();

// Text of the program's string `id`, or `fallback` (the English text) when no string table
// holds it.
const char* DocString(unsigned id, const char* fallback);
