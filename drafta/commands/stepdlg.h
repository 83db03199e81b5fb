// The step dialog of the command dialogs: a small modeless window ("Step : ", template 455) that
// shows the progress of a long operation as "done/total" and offers Cancel. The node tools open it
// over the main window while the smoothing library works and hand StepDlgProgress to the library
// as its progress callback.
//
// Declared here for the tools; the body comes with the command dialogs.
#pragma once

// Opens the step dialog over the main window; at most one exists at a time (a second call keeps
// the one that is open).
void OpenStepDlg();
// Writes "done/total" into the dialog, lets the waiting window messages run and answers 1 once
// Cancel was pressed since the dialog opened, else 0. The first argument is not read.
int StepDlgProgress(int reserved, int done, int total);
// Destroys the step dialog (nothing when none is open).
void CloseStepDlg();
