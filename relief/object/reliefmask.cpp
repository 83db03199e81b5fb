// The object mask of the relief commands: drawing objects drawn in black and white over a
// relief's grid, one pixel per cell.
#include <QImage>

#include <cmath>

#include "afx/collections.h"
#include "geomclasses/boite.h"
#include "imagelib/bmp.h"
#include "relief/object/reliefshading.h"
#include "relief/vbitmap.h"
#include "ui/dc.h"
#include "view/d3tod2.h"
#include "view/monodraw.h"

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
    // One pixel per cell: the box's corners fall on the first and last pixel centres. A relief
    // one cell wide (or of no extent) has no proportion to keep.
    const double w = std::fabs(xmax - xmin);
    const double aspect = (ny > 1 && w > 0.0) ? std::fabs(ymax - ymin) * (nx - 1) / (ny - 1) / w : 1.0;
    dc.SetAspectRatio(std::isfinite(aspect) && aspect > 0.0 ? aspect : 1.0);
    dc.SetLineWidth(1);
    dc.SetBackgroundColor(RGB(255, 255, 255));
    dc.SetViewport({0, 0}, {nx - 1, ny - 1});
    dc.SetReplayMode(2);
    dc.SetViewDirection(1);
    dc.SetWorldWindow(xmin, ymin, xmax, ymax, 1);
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
