// TEST-ONLY stand-ins for what the document's geometry commands call in subsystems not built
// yet:
// the offset dialog of the command dialogs (commands/offsetdlg.h): DoModal hands the dialog, as
// the document filled it, to the test's script and answers what the script answers (IDCANCEL
// without a script).
#pragma once

#include <functional>

class COffsetDlg;

struct GeometryStandIns {
  std::function<int(COffsetDlg&)> offsetDialog;
};
// The state of the stand-ins; Reset drops the script.
GeometryStandIns& GeometryState();
void ResetGeometryStandIns();
