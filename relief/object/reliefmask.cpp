// The object mask of the relief commands (drawing objects drawn in black and white over a
// relief's grid, one pixel per cell) and the objects rendered into a true-colour image.
#include <QImage>

#include <cmath>

#include "afx/collections.h"
#include "document/docservices.h"
#include "geomclasses/boite.h"
#include "imagelib/bmp.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "shell/optionshost.h"
#include "shell/prefview.h"
#include "shell/selectionlist.h"
#include "ui/dc.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"
#include "view/monodraw.h"

namespace {

// A top view of the world rectangle onto a picture of width x height pixels, one pixel per
// node: the rectangle's corners fall on the first and last pixel centres. A rectangle one pixel
// wide (or of no extent) has no proportion to keep.
void SetUpGridView(CD3toD2& dc, double xmin, double ymin, double xmax, double ymax, int width, int height,
                   int replayMode) {
  const double w = std::fabs(xmax - xmin);
  const double aspect = (height > 1 && w > 0.0) ? std::fabs(ymax - ymin) * (width - 1) / (height - 1) / w : 1.0;
  dc.SetAspectRatio(std::isfinite(aspect) && aspect > 0.0 ? aspect : 1.0);
  dc.SetLineWidth(1);
  dc.SetBackgroundColor(RGB(255, 255, 255));
  dc.SetViewport({0, 0}, {width - 1, height - 1});
  dc.SetReplayMode(replayMode);
  dc.SetViewDirection(1);
  dc.SetWorldWindow(xmin, ymin, xmax, ymax, 1);
}

}  // namespace

Bmp1* RasterizeObjectMask(CObList& objects, CVbitmap& relief) {
  relief.UpdateBox();
  const CCube3D& box = *relief.GetBoxPtr();
  const double xmin = box.GetMin().x, ymin = box.GetMin().y;
  const double xmax = box.GetMax().x, ymax = box.GetMax().y;
  const int nx = relief.GetNbX(), ny = relief.GetNbY();
  if (nx <= 0 || ny <= 0 || nx > 65535 || ny > 65535) return nullptr;
  auto* mask = new Bmp1(nx, ny, 1.0, 1.0);
  mask->SetBlackWhitePalette();
  mask->Clear();
  if (objects.GetCount() == 0) return mask;

  QImage picture(nx, ny, QImage::Format_RGB32);
  picture.fill(QColor(255, 255, 255));
  {
    CDC device(&picture);
    CD3toD2 dc;
    SetUpGridView(dc, xmin, ymin, xmax, ymax, nx, ny, 2);
    dc.AttachDC(&device);
    dc.Clear();
    DrawObjectListMonochrome(objects, dc);
    dc.DetachDC();
    device.Flush();
  }
  // Picture rows run top-down (ymax first), the grid's rows from ymin.
  for (int k = 0; k < ny; ++k) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(k));
    const int j = ny - 1 - k;
    for (int i = 0; i < nx; ++i)
      if (qGreen(line[i]) >= 128) mask->SetPixel(i, j, 1);
  }
  return mask;
}

// ---- objects into a true-colour image, the realistic view's texture

Bmp32* RenderObjectsToImage(CSelectionList& objects, int width, int height, const CCube3D* extent) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return nullptr;
  objects.UpdateBox();
  CCube3D box;
  objects.GetBox(box);
  if (extent) box = *extent;
  const double xmin = box.GetMin().x, ymin = box.GetMin().y, xmax = box.GetMax().x, ymax = box.GetMax().y;
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(QColor(255, 255, 255));
  const bool drawable = objects.GetCount() > 0 && std::isfinite(xmin) && std::isfinite(xmax) && std::isfinite(ymin) &&
                        std::isfinite(ymax) && xmax >= xmin && ymax >= ymin;
  if (drawable) {
    // The active view's preferences, or the defaults without a drawing view.
    CPrefDraftaView defaults;
    const CPrefDraftaView* prefs = &defaults;
    if (auto active = DocServices().activeView)
      if (CView* view = active())
        if (CPrefDraftaView* own = OptionsViewPreferences(view)) prefs = own;
    CDC device(&picture);
    CD3toD2 dc;
    SetUpGridView(dc, xmin, ymin, xmax, ymax, width, height, 1);
    dc.AttachDC(&device);
    dc.Clear();
    for (POSITION pos = objects.GetHeadPosition(); pos;) DrawObject(objects.GetNext(pos), dc, *prefs);
    dc.DetachDC();
    device.Flush();
  }
  auto* image = new Bmp32(width, height, 1.0, 1.0);
  // Picture rows run top-down, the image's bottom-up.
  for (int k = 0; k < height; ++k) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(k));
    for (int x = 0; x < width; ++x) image->SetPixel(x, height - 1 - k, static_cast<int>(line[x] & 0xFFFFFFu));
  }
  return image;
}
