// The program's body of the realistic renderer's entry, which comes with the renderer: the user is
// told at once, and nothing is kept.
#include "commands/reliefrender.h"
#include "ui/msgbox.h"

void SH_RenderRelivo(CWnd*, CString&, Bmp32*, Bmp32*, tDataMesh*, ZmVectoriel*, bool& keep, Bmp32&, Img**, int,
                     ZmVectoriel**, int) {
  keep = false;
  AfxMessageBox("Realistic rendering is not available in this version of the program.", MB_OK | MB_ICONINFORMATION);
}
