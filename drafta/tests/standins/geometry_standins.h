// TEST-ONLY stand-ins for what the document's geometry commands call in subsystems not built
// yet:
// - the offset dialog of the command dialogs (commands/offsetdlg.h): DoModal hands the dialog,
//   as the document filled it, to the test's script and answers what the script answers
//   (IDCANCEL without a script);
// - the toolpath vector file reader of the CAM bridge (cam/toolpathgroup.h): answers the group
//   the test's script makes (null without a script).
#pragma once

#include <functional>

class COffsetDlg;
class CZone;

struct GeometryStandIns {
  std::function<int(COffsetDlg&)> offsetDialog;
  std::function<CZone*(int fd)> readToolpathGroup;
};
// The state of the stand-ins; Reset drops both scripts.
GeometryStandIns& GeometryState();
void ResetGeometryStandIns();
