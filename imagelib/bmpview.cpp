// Images to and from the window system's pictures, and their painting into dialog previews.
#include "imagelib/bmpview.h"

#include <QImage>
#include <QPainter>
#include <QVector>
#include <cstring>

#include "imagelib/bmp.h"

namespace {
// The table has count entries even when the palette is shorter: a palette of 2 with a count of 256
// leaves entries 2 to 255 opaque black, so every byte value in a row has a colour.
QVector<QRgb> ColourTable(const BmpPalette& palette, int count) {
  QVector<QRgb> table(count, qRgb(0, 0, 0));
  for (int i = 0; i < count && i < palette.GetCount(); ++i) {
    const BmpColor c = palette.GetAt(i);
    table[i] = qRgb(c.GetRed(), c.GetGreen(), c.GetBlue());
  }
  return table;
}
}  // namespace

// The picture is built in a local image and handed over only at the end, so each early return
// leaves the caller's picture as it was.
bool BmpToQImage(const Bmp& image, QImage& picture) {
  const int w = image.GetWidth(), h = image.GetHeight();
  if (w == 0 || h == 0 || !image.GetBits()) return false;
  QImage out;
  switch (image.GetKind()) {
    case Bmp::kOneBit:
      out = QImage(w, h, QImage::Format_Mono);
      out.setColorTable(ColourTable(image.GetPalette(), 2));
      // Row y lands on scan line h - 1 - y because the two sides count rows from opposite ends.
      // Only the used bytes are copied, 2 for a width of 10, since the padding of the two row
      // layouts may differ.
      for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(h - 1 - y), image.GetBits() + y * image.GetStride(), static_cast<size_t>((w + 7) / 8));
      break;
    case Bmp::kEightBit:
      out = QImage(w, h, QImage::Format_Indexed8);
      out.setColorTable(ColourTable(image.GetPalette(), 256));
      for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(h - 1 - y), image.GetBits() + y * image.GetStride(), static_cast<size_t>(w));
      break;
    case Bmp::kTrueColour:
      out = QImage(w, h, QImage::Format_RGB32);
      for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(h - 1 - y));
        // RGB32 wants 0xFF in the top byte; the mask first drops whatever the pixel carries above
        // its 24 colour bits.
        for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | (static_cast<unsigned>(image.GetPixel(x, y)) & 0xFFFFFFu);
      }
      break;
    default: return false;
  }
  if (out.isNull()) return false;
  picture = out;
  return true;
}

// The caller owns the image returned. The size is checked against the kind before anything is
// converted or allocated.
Bmp* BmpFromQImage(const QImage& picture) {
  if (picture.isNull()) return nullptr;
  const int w = picture.width(), h = picture.height();
  const BmpKind kind = picture.depth() == 1 ? Bmp::kOneBit : picture.depth() <= 8 ? Bmp::kEightBit : Bmp::kTrueColour;
  if (!Bmp::CanHold(w, h, kind)) return nullptr;
  if (picture.depth() == 1) {
    // A one-bit picture may store its leftmost pixel in the lowest bit (MonoLSB); Format_Mono puts
    // it in the highest, so the bytes can be copied unchanged.
    const QImage mono = picture.convertToFormat(QImage::Format_Mono);
    auto* image = new Bmp1(w, h, 1.0, 1.0);
    BmpPalette palette(2);
    const QVector<QRgb> table = mono.colorTable();
    for (int i = 0; i < 2 && i < table.size(); ++i) palette.SetAt(i, BmpColor(static_cast<int>(table[i] & 0xFFFFFFu)));
    image->SetPalette(palette);
    // Clearing has to come before the row copy, which it would otherwise wipe.
    image->Clear();
    for (int y = 0; y < h; ++y)
      std::memcpy(image->GetBits() + y * image->GetStride(), mono.constScanLine(h - 1 - y), static_cast<size_t>((w + 7) / 8));
    return image;
  }
  if (picture.depth() <= 8) {
    // Depth 8 also covers greyscale pictures, which have no colour table; the conversion gives
    // them one.
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    auto* image = new Bmp8(w, h, 1.0, 1.0);
    BmpPalette palette(256);
    const QVector<QRgb> table = indexed.colorTable();
    for (int i = 0; i < 256 && i < table.size(); ++i) palette.SetAt(i, BmpColor(static_cast<int>(table[i] & 0xFFFFFFu)));
    image->SetPalette(palette);
    image->Clear();
    for (int y = 0; y < h; ++y)
      std::memcpy(image->GetBits() + y * image->GetStride(), indexed.constScanLine(h - 1 - y), static_cast<size_t>(w));
    return image;
  }
  const QImage full = picture.convertToFormat(QImage::Format_RGB32);
  auto* image = new Bmp32(w, h, 1.0, 1.0);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(full.constScanLine(h - 1 - y));
    for (int x = 0; x < w; ++x) image->SetPixel(x, y, static_cast<int>(row[x] & 0xFFFFFFu));
  }
  return image;
}

void BmpView::Draw(QPainter& painter, const QRect& destination) const { Draw(painter, destination, QPoint(0, 0)); }

// The image is converted anew on each call, so changes to its pixels show at the next paint. A
// destination at x = 120 with an origin of x = 100 paints at x = 20.
void BmpView::Draw(QPainter& painter, const QRect& destination, const QPoint& origin) const {
  if (!m_image || destination.isEmpty()) return;
  QImage picture;
  if (!BmpToQImage(*m_image, picture)) return;
  // Nearest pixels, as a stretch that keeps colours: previews show the pixels as they are.
  painter.save();
  // Set between save and restore, so the caller's painter gets its own hint back.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(destination.translated(-origin), picture);
  painter.restore();
}
