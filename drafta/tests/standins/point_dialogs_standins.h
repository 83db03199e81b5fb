// TEST-ONLY stand-in for the automatic connection's dialog of the curve-point commands
// (commands/autoconnectdlg.h): DoModal hands the dialog, as its opener filled it,
// to the test's script and answers what the script answers (IDCANCEL without a script). The
// number of openings is counted.
#pragma once

#include <functional>

class CAutoConnectDlg;

struct PointDialogStandIns {
  std::function<int(CAutoConnectDlg&)> autoConnect;
  int openings = 0;
};
// The state of the stand-ins; Reset drops every script and the count.
PointDialogStandIns& PointDialogState();
void ResetPointDialogStandIns();
