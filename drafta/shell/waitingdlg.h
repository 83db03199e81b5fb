// The waiting dialog: the one modeless "Waiting ..." window that long commands show while they
// compute, with a picture, a message line, a progress bar with its percentage and, when the
// command allows it, a Cancel button. The command opens it, reports progress (which also keeps
// the dialog's Cancel button and painting alive) and closes it before it returns.
//
// Every function but WaitingDlgOpen does nothing (and WaitingDlgIsCancelled answers 0) while no
// waiting dialog is open.
#pragma once

#include "win/windefs.h"

class CWnd;
class CWaitingDlg;

// Opens the dialog under the parent (a dialog still open is closed first). With cancelAllowed
// FALSE the Cancel button is hidden and the window is shorter.
void WaitingDlgOpen(CWnd* parent, BOOL cancelAllowed);
// Activates the dialog, destroys it and forgets it.
void WaitingDlgClose();
// The caption, and the picture: a bitmap resource fitted to the dialog's font.
void WaitingDlgSetTitle(const char* text, UINT bitmapId);
// The message line.
void WaitingDlgSetText(const char* text);
// Shows the fraction done (kept within 0.01 to 1; not a number counts as 0.01), redrawing the
// bar only when the value changed, then lets the waiting events through.
void WaitingDlgSetProgress(double fraction);
// 1 once the user asked to cancel (Cancel button, Escape or the close box), else 0.
int WaitingDlgIsCancelled();
// The open dialog, or null.
CWaitingDlg* GetWaitingDlg();
