// Reliefs on screen: the shaded picture of the top view (through the program's relief shader,
// undefined cells masked out) and the wire mesh of every other view, for the canvas and for the
// object drawing of previews and prints.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/draftadoc.h"
#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "shell/prefview.h"
#include "view/canvasdraw.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"

namespace {

// One polyline per run of defined cells along a row (or a column) of the relief.
void CanvasReliefLine(CVbitmap& relief, CD3toD2& dc, bool row, int fixed, int count) {
  bool open = false;
  for (int k = 0; k < count; ++k) {
    const int i = row ? k : fixed, j = row ? fixed : k;
    if (*relief.GetCell(i, j) == CVbitmap::kEmpty) {
      if (open) dc.EndPolyline();
      open = false;
      continue;
    }
    if (!open) dc.BeginPolyline();
    open = true;
    dc.LineTo(relief.GetNodePoint(i, j));
  }
  if (open) dc.EndPolyline();
}

// Lines at least 5 pixels apart, at least 2 and at most one per grid line.
int CanvasReliefLineCount(double extent, double pixel, int cells) {
  double n = pixel > 0.0 ? std::floor(extent / (5.0 * pixel)) : 2.0;
  if (!(n >= 2.0)) n = 2.0;
  return static_cast<int>(std::min(n, static_cast<double>(cells)));
}

// A grey image of the library as a bitmap of the window system, top row first.
HBITMAP CanvasReliefBitmap(const Bmp8& image) {
  QImage picture;
  if (!BmpToQImage(image, picture)) return nullptr;
  return CreateBitmapFromImage(picture);
}

}  // namespace

void DrawReliefWireMesh(CD3toD2& dc, CVbitmap& relief) {
  const int nx = relief.GetNbX(), ny = relief.GetNbY();
  if (nx <= 0 || ny <= 0) return;
  const CCube3D& box = *relief.GetBoxPtr();
  const double p = dc.GetWorldPerPixel();
  const int columns = CanvasReliefLineCount(box.GetMax().x - box.GetMin().x, p, nx);
  const int rows = CanvasReliefLineCount(box.GetMax().y - box.GetMin().y, p, ny);
  // A grid of one row or column has its single line that way (no division by zero).
  for (int e = 0; e < rows; ++e) CanvasReliefLine(relief, dc, true, rows > 1 ? (ny - 1) * e / (rows - 1) : 0, nx);
  for (int f = 0; f < columns; ++f)
    CanvasReliefLine(relief, dc, false, columns > 1 ? (nx - 1) * f / (columns - 1) : 0, ny);
}

bool ShadeReliefBitmaps(CVbitmap& relief, HBITMAP& image, HBITMAP& mask) {
  image = mask = nullptr;
  theReliefShader.SetHeightMap(&relief.GetZMap());
  Bmp8* maskImage = nullptr;
  std::unique_ptr<Bmp8> shaded(theReliefShader.ShadeWithMask(&maskImage));
  std::unique_ptr<Bmp8> maskOwner(maskImage);
  if (!shaded || !maskImage) return false;
  image = CanvasReliefBitmap(*shaded);
  mask = CanvasReliefBitmap(*maskImage);
  if (image && mask) return true;
  DeleteBitmap(image);
  DeleteBitmap(mask);
  image = mask = nullptr;
  return false;
}

bool ShadeReliefPicture(CVbitmap& relief, QImage& picture) {
  theReliefShader.SetHeightMap(&relief.GetZMap());
  std::unique_ptr<Bmp8> shaded(theReliefShader.Shade());
  return shaded && BmpToQImage(*shaded, picture);
}

void DrawRelief(CanvasDrawTarget& t, CVbitmap* relief, int record) {
  CD3toD2& dc = *t.dc;
  CObDrafta* parent = relief->GetParent();
  if (record) {
    const CVbitmap* edited = t.document ? t.document->GetEditedRelief() : nullptr;
    dc.BeginObject(parent, relief, edited != relief ? 1 : 0);
  }
  const CCube3D& box = *relief->GetBoxPtr();
  if (dc.IsBoxVisible(box)) {
    const CVect3D& lo = box.GetMin();
    if (dc.GetViewMode() == 1 && t.prefs->RenderRilvan) {
      HBITMAP image = nullptr, mask = nullptr;
      if (ShadeReliefBitmaps(*relief, image, mask)) {
        // The picture covers the grid's rectangle, one pixel per node (the box's x and y).
        const ZmVectoriel& map = relief->GetZMap();
        const double left = map.GetOriginX(), right = left + map.GetExtentX();
        const double bottom = map.GetOriginY(), top = bottom + map.GetExtentY();
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        dc.WorldToDeviceExact(CVect3D(left, top, lo.z), x1, y1);
        dc.WorldToDeviceExact(CVect3D(right, bottom, lo.z), x2, y2);
        dc.Bitmap(x1, y1, x2, y2, TRUE, image, mask);
      }
      dc.SetPen(PS_SOLID, 0, RGB(255, 255, 0));
    } else {
      dc.SetPen(PS_SOLID, 0, t.prefs->CoulNeutre);
    }
    dc.SetBrush(BS_HOLLOW, 0, 0);
    dc.BeginShape();
    if (!(dc.GetViewMode() == 1 && t.prefs->RenderRilvan)) DrawReliefWireMesh(dc, *relief);
    DrawBoxOutline(dc, box);
    dc.EndShapeOutline();
  }
  if (record) {
    dc.PushObject(relief);
    dc.EndObject(parent, relief);
  }
}
