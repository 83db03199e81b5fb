// What the options command and the setting dialogs ask of the main frame, the drawing view and
// the application object, which are built by other parts of the shell and by the view. Each
// body belongs to its owner (the main frame, the drawing view, the application object); a
// program without that owner answers "none".
#pragma once

class CPrefDraftaView;
class CView;

// Frees and recreates the main frame's palettes and lays the frame out again
// (CMainFrame::RebuildPalettes); in the Dravenmark mode only the bar-set records are freed.
void OptionsRebuildPalettes();
// Whether the bitmap editor of the photo plug-in is running (a flag of the application object
// that the bitmap-edit command holds for the time of the editor); the options then do nothing.
int OptionsIsBitmapEditorRunning();
// Posts the application's exit command (ID_APP_EXIT) to the main window.
void OptionsPostAppExit();
// The view preferences of a drawing view (CDraftaView), or null for a view without them.
CPrefDraftaView* OptionsViewPreferences(CView* view);
// Redraws a drawing view with its new preferences.
void OptionsRefreshView(CView* view);
// The default machine's table size (CDraftaApp::GetDefaultMachineSize).
void OptionsDefaultMachineSize(double* x, double* y, double* z);
