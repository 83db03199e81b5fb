// Bodies, for the program only, of what the document's structural and conversion commands call in
// subsystems this version does not have yet (see pending.cpp): a relief is not made from an image.
#include <string>

#include "document/draftadoc.h"
#include "relief/vbitmap.h"
#include "ui/msgbox.h"

namespace {
int Cancelled(const char* what) {
  AfxMessageBox((std::string(what) + " is not available in this version of the program.").c_str(),
                MB_OK | MB_ICONINFORMATION);
  return IDCANCEL;
}
}  // namespace

// The relief keeps no cell, which the command takes as "no relief made".
void CVbitmap::SetFromColorMask(CImage*, COLORREF, double) { Cancelled("Making a relief from an image"); }
