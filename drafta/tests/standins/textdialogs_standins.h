// TEST-ONLY stand-ins for what the document's text commands call in subsystems not built yet:
//
// - the "Vertical text" dialog of the command dialogs (commands/textverticaldlg.h): DoModal
//   hands the dialog to the test's script and returns its answer (IDCANCEL without a script).
#pragma once

#include <functional>

class CVerticalTextDlg;

struct TextDialogStandIns {
  std::function<int(CVerticalTextDlg&)> vertical;
  int opened = 0;  // DoModal calls
};
TextDialogStandIns& TextDialogState();
// Drops the script and the count.
void ResetTextDialogStandIns();
