// The main program's call of the rendering plug-in's entry (commands/relief/reliefrender.h). The
// plug-in is the application's module "Shadra", loaded by name from bin/; the entry is bound by
// its C++ name on first use. Without the module the user is told at once and nothing is kept.
#include <string>

#include "commands/relief/reliefrender.h"
#include "draftaapp.h"
#include "win/dynlib.h"

namespace {

using RenderRelivoFn = decltype(&SH_RenderRelivo);

// The module's own definition of the entry (its symbol is the one of this forwarder, which has
// the same name and signature), or null.
RenderRelivoFn BoundRenderRelivo() {
  static RenderRelivoFn bound = nullptr;
  if (!bound)
    if (HMODULE module = GetDraftaApp() ? GetDraftaApp()->GetModule("Shadra") : nullptr)
      bound = reinterpret_cast<RenderRelivoFn>(GetProcAddressOf(module, reinterpret_cast<void*>(&SH_RenderRelivo)));
  return bound;
}

}  // namespace

void SH_RenderRelivo(CWnd* parent, CString& name, Bmp32* preview, Bmp32* reliefImage, tDataMesh* mesh,
                     ZmVectoriel* edited, bool& keep, Bmp32& picture, Img** images, int imageCount,
                     ZmVectoriel** maps, int mapCount) {
  keep = false;
  if (RenderRelivoFn fn = BoundRenderRelivo()) {
    fn(parent, name, preview, reliefImage, mesh, edited, keep, picture, images, imageCount, maps, mapCount);
    return;
  }
  CDraftaApp::ReportMissingModule("Shadra");
}
