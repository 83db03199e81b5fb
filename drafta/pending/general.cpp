// Bodies, for the program only, of what the document's general commands call in the image
// library, the relief subsystem, which this version does not have yet.
// Images hold no pixels and cannot be packed or read; the dialogs say they are not available.
#include <string>

#include "imagelib/bmp.h"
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

// ---- images of the image library: no pixels, nothing packed, nothing read.

struct Bmp::Data {};
Bmp::Bmp(int, int, int, double, double) : m_data(nullptr) {}
Bmp::~Bmp() = default;
int Bmp::GetKind() const { return 0; }
int Bmp::GetWidth() const { return 0; }
int Bmp::GetHeight() const { return 0; }
double Bmp::GetPhysicalWidth() const { return 0.0; }
double Bmp::GetPhysicalHeight() const { return 0.0; }
void Bmp::SetPhysicalSize(double, double) {}
void Bmp::Clear() {}
unsigned char* Bmp::ToPackedDib(int& size) const {
  size = 0;
  return nullptr;
}
Bmp* Bmp::FromPackedDib(const void*, int) { return nullptr; }
Bmp1::Bmp1(int w, int h, double pw, double ph) : Bmp(kOneBit, w, h, pw, ph) {}
void Bmp1::SetBlackWhitePalette() {}
Bmp8::Bmp8(int w, int h, double pw, double ph) : Bmp(kEightBit, w, h, pw, ph) {}
void Bmp8::SetGreyLevels() {}
void Bmp8::SetFromGrey(const Bmp&) {}
Bmp32::Bmp32(int w, int h, double pw, double ph) : Bmp(kTrueColour, w, h, pw, ph) {}
void Bmp32::SetGreyLevels() {}

CNewImageDlg::CNewImageDlg(CWnd* parent) : m_pParent(parent) {}
CNewImageDlg::~CNewImageDlg() = default;
int CNewImageDlg::DoModal() { return NotAvailable("Creating a new image"); }

// ---- the relief's picture for the bitmap editor (no relief holds cells in this version).

void CVbitmap::RenderToImage(CImage*) {}
void CVbitmap::SetFromImage(CImage*, double, double) {}
