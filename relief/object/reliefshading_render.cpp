// Drawing objects rendered into a true-colour image, the texture of the realistic view.
#include <QImage>

#include <cmath>

#include "afx/collections.h"
#include "document/docservices.h"
#include "geomclasses/boite.h"
#include "imagelib/bmp.h"
#include "relief/object/reliefshading.h"
#include "shell/optionshost.h"
#include "shell/prefview.h"
#include "shell/selectionlist.h"
#include "ui/dc.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"

// Draws the listed objects into a temporary QImage filled with white, then copies that picture
// pixel by pixel into a new Bmp32 which the caller owns. The list's box is refreshed first, since
// it sets the world window; with no usable box the drawing step is skipped and the white fill is
// what gets copied.
Bmp32* RenderObjectsToImage(CSelectionList& objects, int width, int height) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return nullptr;
  objects.UpdateBox();
  CCube3D box;
  objects.GetBox(box);
  const double xmin = box.GetMin().x, ymin = box.GetMin().y, xmax = box.GetMax().x, ymax = box.GetMax().y;
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(QColor(255, 255, 255));
  // An empty list, or a box with infinite, NaN or inverted bounds, gives no window to scale to.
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
    const double w = std::fabs(xmax - xmin);
    // Pixels per unit across divided by pixels per unit up: a 20 x 10 box in 101 x 101 pixels
    // gives 10 * 100 / 100 / 20 = 0.5. A one-row picture or a box of no width would divide by
    // zero, so both take 1.
    const double aspect = (height > 1 && w > 0.0) ? std::fabs(ymax - ymin) * (width - 1.0) / (height - 1.0) / w : 1.0;
    dc.SetAspectRatio(std::isfinite(aspect) && aspect > 0.0 ? aspect : 1.0);
    dc.SetReplayMode(1);
    dc.SetBackgroundColor(RGB(255, 255, 255));
    dc.SetViewport({0, 0}, {width - 1, height - 1});
    dc.SetLineWidth(1);
    dc.SetViewDirection(1);
    dc.SetWorldWindow(xmin, ymin, xmax, ymax, 1);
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
