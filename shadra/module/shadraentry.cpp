// The plug-in's rendering entry. It is compiled into the plug-in only: the test program links
// the program's test body of the same entry, and tests the window it opens directly.
#include "afx/cstring.h"
#include "commands/relief/reliefrender.h"
#include "imagelib/bmp.h"
#include "shadra/renderwindow.h"

// The host's entry, bound by its C++ name. Nothing the caller hands over is taken: the window
// works on it while the call lasts.
void SH_RenderRelivo(CWnd* parent, CString& name, Bmp32* preview, Bmp32* reliefImage, tDataMesh* mesh,
                     ZmVectoriel* edited, bool& keep, Bmp32& picture, Img** images, int imageCount,
                     ZmVectoriel** maps, int mapCount) {
  SetShadraAborted(false);
  keep = false;
  ShadraRenderInputs inputs;
  inputs.documentName = name.Utf8();
  inputs.preview = preview;
  inputs.reliefImage = reliefImage;
  inputs.mesh = mesh;
  inputs.relief = edited;
  inputs.images = images;
  inputs.imageCount = imageCount;
  inputs.maps = maps;
  inputs.mapCount = mapCount;
  inputs.output = &picture;
  CShadraMainWnd window(inputs, ShadraCurrentFolders(), parent);
  window.DoModal();
  keep = window.ResultFlag();
}
