// The drawing file's thumbnail: the layers of the root drawn from above into a 100 x 100
// picture and stored as 16 colours.
#include <QImage>

#include "document/docfile.h"
#include "objects/travail.h"
#include "shell/prefview.h"
#include "ui/dc.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"

namespace {

// The palette entry nearest to a colour (the thumbnail's 16 colours, white last).
int NearestEntry(const DocFileHeader& h, QRgb c) {
  int best = DocFileHeader::kPaletteEntries - 1;
  long bestDistance = -1;
  for (int i = 0; i < DocFileHeader::kPaletteEntries; ++i) {
    const DocPaletteEntry& e = h.thumbPalette[i];
    const long dr = qRed(c) - e.red, dg = qGreen(c) - e.green, db = qBlue(c) - e.blue;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Installed as the document's thumbnail renderer when the program's code is loaded.
struct ThumbnailRendererInstaller {
  ThumbnailRendererInstaller() { SetThumbnailRenderer(RenderDocumentThumbnail); }
};
const ThumbnailRendererInstaller g_installThumbnailRenderer;

}  // namespace

unsigned RenderDocumentThumbnail(CTravail& root, DocFileHeader& h) {
  constexpr int side = DocFileHeader::kThumbSide;
  QImage picture(side, side, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    CD3toD2 dc;
    dc.SetAspectRatio(1.0);
    dc.SetLineWidth(1);
    dc.SetBackgroundColor(RGB(255, 255, 255));
    dc.SetViewport(POINT{0, 0}, POINT{side - 1, side - 1});
    dc.SetViewDirection(1);
    dc.SetReplayMode(1);
    CCube3D box;
    root.GetLayersBox(box);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    dc.GetProjectedBox(box, x0, y0, x1, y1);
    const double w = x1 - x0, hgt = y1 - y0;
    // An empty drawing has no box to fit: the window stays as it is (refused when not finite).
    dc.SetWorldWindow(x0 - 0.05 * w, y0 - 0.05 * hgt, x1 + 0.05 * w, y1 + 0.05 * hgt, 1);
    CDC device(&picture);
    dc.AttachDC(&device);
    dc.Clear();
    CPrefDraftaView prefs;  // read afresh from the profile
    DrawObject(&root, dc, prefs);
    dc.DetachDC();
    device.Flush();
  }
  FillThumbnailInfo(h, DocFileHeader::kThumbBytes);
  // 4 bits a pixel, high nibble first, rows of 52 bytes, the bottom row first.
  for (int row = 0; row < side; ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(side - 1 - row));
    BYTE* out = h.thumbPixels + row * DocFileHeader::kThumbRowBytes;
    std::fill(out, out + DocFileHeader::kThumbRowBytes, 0);
    for (int x = 0; x < side; ++x) {
      const int entry = NearestEntry(h, line[x]);
      out[x / 2] |= static_cast<BYTE>(x % 2 == 0 ? entry << 4 : entry);
    }
  }
  return DocFileHeader::kThumbBytes;
}
