// Bodies, for the program only, of what the document's structural and conversion commands call in
// subsystems this version does not have yet: the dialogs of the relief subsystem are cancelled
// after telling the user.
#include <string>

#include "document/draftadoc.h"
#include "relief/bracingdlg.h"
#include "ui/msgbox.h"

namespace {
int Cancelled(const char* what) {
  AfxMessageBox((std::string(what) + " is not available in this version of the program.").c_str(),
                MB_OK | MB_ICONINFORMATION);
  return IDCANCEL;
}
}  // namespace

int CBracingDlg::DoModal() { return Cancelled("The wrapping of curves onto a surface"); }
