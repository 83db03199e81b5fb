// The answer of a command dialog that this version of the program does not have: the user is
// told, and the dialog is cancelled, so the command or the tool that opened it does nothing.
#pragma once

#include "ui/msgbox.h"

inline int AbsentDialog() {
  AfxMessageBox("This dialog is not available in this version of the program.", MB_OK | MB_ICONINFORMATION);
  return IDCANCEL;
}
