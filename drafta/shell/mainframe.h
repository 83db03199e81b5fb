// The main frame and its modeless colour windows, as the document's editing state uses them:
// the point bar and the point-reading tool bar, the switch of the workspace's bar sets when the
// editing mode changes, the text bar, and the colour windows that show the colours of the
// selection.
//
// The bodies belong to the application shell's main frame, not built yet.
#pragma once

#include "shell/colorpalette.h"
#include "win/windefs.h"

class CPtrList;
class CTextBar;

// The modeless "Colors for CAM" window of the main frame.
class CCamColorWnd {
 public:
  // Receives the list of the selection's colours (COLORREF values).
  void ShowColours(CPtrList& colours);
};

class CMainFrame {
 public:
  BOOL IsPointBarVisible();
  // Shows the point bar when hidden, hides it when shown.
  void TogglePointBar();
  // Shows or hides the point-reading tool bar.
  void ShowPointReadBar(BOOL show);
  // Switches the palette sets from one editing mode's to another's (nothing when the modes are
  // equal or either is 2).
  void SwitchWorkspace(int oldMode, int newMode);
  // The text dialog bar; null before it is created.
  CTextBar* GetTextBar();
  // The CAM colour window when it is open, else null.
  CCamColorWnd* GetCamColorWindow();
};

// The program's main frame; null before it is created.
CMainFrame* GetMainFrame();
