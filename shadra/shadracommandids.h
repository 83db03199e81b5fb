// The command ids of the rendering plug-in's own menus: the "Scene file" menu of the rendering
// window (renderwindow.cpp) and the context menu of the resource database tree
// (dialogs/dbtree.cpp). Each menu's commands go back to the window that showed it, so the numbers
// need not differ from the main program's.
#pragma once

// The rendering window's "Scene file" menu.
inline constexpr unsigned ID_SHADRA_LOADCONFIG = 32794;    // "Load config..."
inline constexpr unsigned ID_SHADRA_SAVECONFIG = 32796;    // "Save config..."
inline constexpr unsigned ID_SHADRA_SAVEDEFAULT = 32798;   // "Save As Default Config"
inline constexpr unsigned ID_SHADRA_LOADDEFAULT = 32799;   // "Load Default Config"
inline constexpr unsigned ID_SHADRA_RESETDEFAULT = 32800;  // "Reset Default Config"

// The resource database tree's context menu.
inline constexpr unsigned ID_SHADRA_NEWFOLDER = 32776;  // "New Folder"
inline constexpr unsigned ID_SHADRA_NEWLINK = 32778;    // "New Link"
inline constexpr unsigned ID_SHADRA_DELETE = 32779;     // "Delete"
