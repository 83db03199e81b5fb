// The CAM module's two tool windows, the toolpath creation window (`CWCreateToolPath`) and the
// computed toolpath list window (`CWListToolPath`): when they are made, shown and hidden, the
// profile keys that remember whether they were open, and the selection counts handed to the
// creation window. The main frame holds at most one of each (`m_pToolpathTypeWnd`,
// `m_pToolpathListWnd`); each window clears its pointer when it is destroyed.
//
// Keys: "CreateWindow_Open" of section "CREATETOOLPATH" and "ListWindow_Open" of section
// "LISTTOOLPATH", 1 when the window was visible (read with default 1). The space bar's return to the
// CAM selection tool writes them through `g_camWindowOpen` of tools/tooldispatch.cpp, which these
// windows install. User-interface thread only.
#pragma once

#include <QtCore/QRect>

class CDraftaDoc;
class CUndoAction;
class CWListToolPath;

// Shows the creation window when "CreateWindow_Open" is nonzero and the list window when
// "ListWindow_Open" is nonzero; returns 0.
int OpenToolPathWindowsFromProfile();
// Writes both keys from the windows' visibility (a missing window counts as hidden).
void SaveToolPathWindowsState();
// Hides both windows, first writing each one's key when `save` is set.
void HideToolPathWindows(bool save);

// The creation window: shown (made when absent), toggled, hidden; each show refreshes the counts.
void ShowCreateWindow();
void ToggleCreateWindow();
void HideCreateWindow();
bool IsCreateWindowVisible();

// The list window: shown (made when absent; a hidden one of another document is closed and made
// anew), toggled, hidden. Showing marks the active document as having had its list window.
void ShowListWindow();
void ToggleListWindow();
void HideListWindow();
bool IsListWindowVisible();
// The list window, or null.
CWListToolPath* GetToolPathListWindow();
// The document is going: a list window showing its toolpaths loses its items, forgets the
// document and closes, so that nothing is left pointing into the document.
void ForgetToolPathDocument(CDraftaDoc* doc);
// The document's drawing is going (the document closes, or a new or opened drawing replaces it):
// the colour machining window showing that drawing's presets closes with it, so that it never
// draws from presets that are gone.
void ForgetColourPresetsOf(CDraftaDoc* doc);
// What the drawing view calls for each undo action on a toolpath container (nothing without a
// list window): its items follow.
void FollowToolPathAction(const CUndoAction& action);

// Counts the selected objects per kind (markers and holes, images, reliefs, closed and open
// contours; the whole document when nothing is selected) and hands the counts to the creation
// window; nothing when that window does not exist.
void RefreshToolPathSelection();
// Whether the CAM plug-in says that a toolpath of the kind can be made from those counts.
bool IsToolPathKindCreatable(int kind);

// The active drawing view's client area in screen coordinates; empty when there is none.
QRect ActiveViewClientRect();
