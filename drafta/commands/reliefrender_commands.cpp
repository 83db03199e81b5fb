// The relief commands that look at the edited relief: "Realistic view/rendering" (33073), the
// light direction of the top view (32938) and "Test for a tool" (33178).
#include <cstdlib>
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "commands/reliefmode.h"
#include "commands/reliefrender.h"
#include "commands/relieftexture_support.h"
#include "document/draftadoc.h"
#include "imagelib/bmp.h"
#include "imagelib/renderimage.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "relief/dialogs/lightdirectiondlg.h"
#include "relief/dialogs/testfortooldlg.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "relief/vbitmap.h"
#include "shell/selectionlist.h"
#include "ui/frame.h"
#include "ui/winapp.h"
#include "view/drawcanvas.h"

using namespace reliefwork;

namespace {

// The selected pictures as the renderer's images: 8-bit pictures as grey images, 32-bit ones in
// true colour, other kinds left out. False when a picture cannot be read at all.
bool RenderImages(CSelectionList& selection, std::vector<std::unique_ptr<Img>>& out) {
  CObList pictures;
  selection.GetImages(pictures);
  for (POSITION pos = pictures.GetHeadPosition(); pos;) {
    auto* picture = dynamic_cast<CImage*>(pictures.GetNext(pos));
    if (!picture) continue;
    std::unique_ptr<Bmp> decoded(Bmp::FromPackedDib(picture->GetDIB(), picture->GetDIBSize()));
    if (!decoded) return false;
    std::unique_ptr<Img> image;
    if (decoded->GetKind() == Bmp::kEightBit)
      image = std::make_unique<Img256Grey>();
    else if (decoded->GetKind() == Bmp::kTrueColour)
      image = std::make_unique<ImgTrueColor>();
    else
      continue;
    const int w = picture->GetPixelWidth(), h = picture->GetPixelHeight();
    image->SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image->SetPixel(x, y, static_cast<int>(picture->GetPixel(x, y)));
    out.push_back(std::move(image));
  }
  return true;
}

}  // namespace

void CDraftaDoc::OnRealisticRendering() {
  CVbitmap* edited = GetEditedRelief();
  CSelectionList* selection = GetSelection();
  if (!edited || !selection) return;
  std::vector<std::unique_ptr<Img>> images;
  if (!RenderImages(*selection, images)) return;
  std::vector<Img*> imagePointers;
  for (auto& i : images) imagePointers.push_back(i.get());
  std::vector<ZmVectoriel*> maps;
  for (CVbitmap* relief : SelectedReliefs(*this)) maps.push_back(&relief->GetZMap());
  // The surfaces' mesh comes with the mesh hand-over of the renderer; none is passed yet.
  tDataMesh mesh;
  CSelectionList alone;
  alone.AddTail(edited);
  std::unique_ptr<Bmp32> preview(RenderObjectsToImage(alone, 400, 400));
  std::unique_ptr<Bmp32> reliefImage(RenderObjectsToImage(alone, edited->GetNbX(), edited->GetNbY()));
  alone.RemoveAll();
  CString name = GetPathName();
  bool keep = false;
  Bmp32 picture;
  SH_RenderRelivo(AfxGetMainWnd(), name, preview.get(), reliefImage.get(), &mesh, &edited->GetZMap(), keep, picture,
                  imagePointers.empty() ? nullptr : imagePointers.data(), static_cast<int>(imagePointers.size()),
                  maps.empty() ? nullptr : maps.data(), static_cast<int>(maps.size()));
  if (!keep || !GetCurrentLayer()) return;
  int size = 0;
  std::unique_ptr<unsigned char, decltype(&std::free)> dib(picture.ToPackedDib(size), &std::free);
  if (!dib) return;
  auto* image = new CImage;
  CSupport* support = GetTravail() ? GetTravail()->GetSupport() : nullptr;
  const double z = support ? support->GetSurfaceZ() : 0.0;
  // The picture is placed with its lower-left corner at the drawing's origin.
  if (!image->SetDIB(dib.get(), size, 0.0, picture.GetPhysicalHeight(), picture.GetPhysicalWidth(), 0.0, z)) {
    delete image;
    return;
  }
  Select(nullptr);
  AppendNewGroup(*this, {image}, kLabelEditBitmap);
}

void CDraftaDoc::OnLightDirection() {
  ChooseLightDirection(AfxGetMainWnd(), ToolCanvas());
  UpdateAllViews(nullptr);
}

void CDraftaDoc::OnToolTest() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  CTestForToolDlg dlg(edited->GetZMap(), AfxGetMainWnd());
  dlg.DoModal();
}
