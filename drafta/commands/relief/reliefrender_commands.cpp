// The relief commands that look at the edited relief: "Realistic view/rendering" (ID_REALISTIC_RENDERING), the
// light direction of the top view (ID_LIGHT_DIRECTION) and "Test for a tool" (ID_TEST_FOR_TOOL).
#include <cstdlib>
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "commands/relief/reliefmode.h"
#include "commands/relief/reliefrender.h"
#include "commands/relief/relieftexture_support.h"
#include "curves/exportwriter.h"
#include "document/draftadoc.h"
#include "imagelib/bmp.h"
#include "imagelib/renderimage.h"
#include "mxpstmesh.h"
#include "objects/obbrep.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "relief/dialogs/lightdirectiondlg.h"
#include "relief/dialogs/testfortooldlg.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "shell/selectionlist.h"
#include "ui/frame.h"
#include "ui/winapp.h"
#include "vect.h"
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

// The selected surfaces as the renderer takes them: one mesh of all their faces (tessellated
// within a tenth of a millimetre) and, for the B-rep solids, their edges and the curves through
// the middle of each face's parameter domain as polylines drawn over them.
struct RenderSurfacesOut {
  MxPstMesh* mesh = nullptr;
  std::vector<std::vector<GxVector3>> polylines;
  ~RenderSurfacesOut() {
    if (mesh) MxPstMesh::DestroyMesh(mesh);
  }
};

// Points of a display curve (weighted poles, knots count + degree + 1) at even parameter steps,
// sixteen a knot span: enough for the renderer's wire marks at any zoom a picture is made at.
void RenderSampleBSpline(void* user, int degree, int count, const double* knots, const CVect4D* poles) {
  auto* out = static_cast<std::vector<std::vector<GxVector3>>*>(user);
  if (degree < 1 || count <= degree || !knots || !poles) return;
  const double t0 = knots[degree], t1 = knots[count];
  if (!(t1 > t0)) return;
  const int steps = 16 * (count - degree);
  std::vector<GxVector3> points;
  points.reserve(static_cast<size_t>(steps) + 1);
  CVect4D work[32];
  if (degree >= 32) return;
  int span = degree;
  for (int i = 0; i <= steps; ++i) {
    const double t = i == steps ? t1 : t0 + (t1 - t0) * i / steps;
    while (span < count - 1 && t >= knots[span + 1]) ++span;
    for (int j = 0; j <= degree; ++j) work[j] = poles[span - degree + j];
    for (int r = 1; r <= degree; ++r)
      for (int j = degree; j >= r; --j) {
        const int k = span - degree + j;
        const double d = knots[k + degree - r + 1] - knots[k];
        const double a = d > 0.0 ? (t - knots[k]) / d : 0.0;
        work[j].x = (1.0 - a) * work[j - 1].x + a * work[j].x;
        work[j].y = (1.0 - a) * work[j - 1].y + a * work[j].y;
        work[j].z = (1.0 - a) * work[j - 1].z + a * work[j].z;
        work[j].w = (1.0 - a) * work[j - 1].w + a * work[j].w;
      }
    const CVect4D& p = work[degree];
    const double w = p.w != 0.0 ? p.w : 1.0;
    points.emplace_back(p.x / w, p.y / w, p.z / w);
  }
  out->push_back(std::move(points));
}

void CollectRenderSurfaces(CSelectionList& selection, RenderSurfacesOut& out) {
  CObList surfaces;
  selection.GetSurfaces(surfaces);
  if (surfaces.IsEmpty()) return;
  out.mesh = MxPstMesh::CreateMesh();
  CExportWriter writer(102);
  writer.SetPrecision(0.0001);
  writer.SetMesh(out.mesh);
  for (POSITION pos = surfaces.GetHeadPosition(); pos;) {
    auto* surface = static_cast<CObDrafta*>(surfaces.GetNext(pos));
    surface->Export(writer);
    if (auto* brep = dynamic_cast<CObBrep*>(surface)) brep->DrawWire(3, 3, &RenderSampleBSpline, &out.polylines, 1);
  }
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
  RenderSurfacesOut surfaces;
  CollectRenderSurfaces(*selection, surfaces);
  std::vector<int> pointCounts;
  std::vector<GxVector3*> pointArrays;
  for (auto& line : surfaces.polylines) {
    pointCounts.push_back(static_cast<int>(line.size()));
    pointArrays.push_back(line.data());
  }
  tDataMesh mesh;
  mesh.mesh = surfaces.mesh;
  mesh.polylineCount = static_cast<int>(pointArrays.size());
  mesh.pointCounts = pointCounts.empty() ? nullptr : pointCounts.data();
  mesh.points = pointArrays.empty() ? nullptr : pointArrays.data();
  // The preview shows the edited relief and the surfaces.
  CSelectionList alone;
  alone.AddTail(edited);
  CObList surfaceObjects;
  selection->GetSurfaces(surfaceObjects);
  for (POSITION pos = surfaceObjects.GetHeadPosition(); pos;) alone.AddTail(surfaceObjects.GetNext(pos));
  std::unique_ptr<Bmp32> preview(RenderObjectsToImage(alone, 400, 400));
  // The relief's own picture shows the relief alone.
  alone.RemoveAll();
  alone.AddTail(edited);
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
