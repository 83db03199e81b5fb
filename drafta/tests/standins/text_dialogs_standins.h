// TEST-ONLY stand-ins for the dialogs the text tools open (commands/textdlgs.h): DoModal hands
// the dialog to the script the test sets and answers what it answers (IDCANCEL without one).
#pragma once

#include <functional>

class CRectangleDlg;

// The script run by the next CRectangleDlg::DoModal calls; null: cancelled. Each call is counted.
void SetTestRectangleDlgScript(std::function<int(CRectangleDlg&)> script);
int TestRectangleDlgCount();
