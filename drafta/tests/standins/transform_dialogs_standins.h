// TEST-ONLY stand-ins for the transform tools' dialogs (commands/transformdlgs.h): DoModal hands
// the dialog, as the tool filled it, to the test's script and answers what the script answers
// (IDCANCEL without a script).
#pragma once

#include <functional>

class CPreciseRotationDlg;
class CReseaux98PropertySheet;

struct TransformDialogStandIns {
  std::function<int(CPreciseRotationDlg&)> preciseRotation;
  std::function<int(CReseaux98PropertySheet&)> linearSheet;
};
TransformDialogStandIns& TransformDialogState();
void ResetTransformDialogStandIns();
