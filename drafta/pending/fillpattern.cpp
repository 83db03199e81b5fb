// The program's body of the document's fill with a relief model, which comes with the relief
// commands: the user is told, and nothing changes.
#include "document/draftadoc.h"
#include "ui/msgbox.h"

void CDraftaDoc::FillWithPattern() {
  AfxMessageBox("Filling an area with a relief model is not available in this version of the program.",
                MB_OK | MB_ICONINFORMATION);
}
