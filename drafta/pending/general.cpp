// Bodies, for the program only, of what the document's general commands call in the image
// library's dialogs and the relief subsystem, which this version does not have yet: the dialogs
// say they are not available.
#include <string>

#include "imagelib/newimagedlg.h"
#include "vbitmap.h"
#include "ui/msgbox.h"

namespace {
int NotAvailable(const char* what) {
  AfxMessageBox((std::string(what) + " is not available in this version of the program.").c_str(),
                MB_OK | MB_ICONINFORMATION);
  return IDCANCEL;
}
}  // namespace

// ---- the "New Image" dialog of the image library.

CNewImageDlg::CNewImageDlg(CWnd* parent) : m_pParent(parent) {}
CNewImageDlg::~CNewImageDlg() = default;
int CNewImageDlg::DoModal() { return NotAvailable("Creating a new image"); }

// ---- the relief's picture for the bitmap editor (no relief holds cells in this version).

void CVbitmap::RenderToImage(CImage*) {}
void CVbitmap::SetFromImage(CImage*, double, double) {}
