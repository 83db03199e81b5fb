// Pictures through the toolkit's image readers (JPEG, PNG, ...): the orientation the file gives
// applied, transparency laid over white, the resolution the file states (72 dots per inch else).
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtCore/QFile>

#include <cstring>

#include "picture.h"

namespace picture {

namespace {

unsigned Big16(const unsigned char* p) { return unsigned{p[0]} << 8 | p[1]; }
uint32_t Big32(const unsigned char* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// The resolution a JPEG (JFIF density) or PNG (pHYs) header states; false when it states none.
bool StatedResolution(const QByteArray& head, double& x, double& y) {
  const auto* d = reinterpret_cast<const unsigned char*>(head.constData());
  const size_t n = static_cast<size_t>(head.size());
  if (n > 20 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF && d[3] == 0xE0 && std::memcmp(d + 6, "JFIF", 5) == 0) {
    const unsigned units = d[13], dx = Big16(d + 14), dy = Big16(d + 16);
    if (dx == 0 || dy == 0 || (units != 1 && units != 2)) return false;
    x = units == 1 ? dx : dx * 2.54;
    y = units == 1 ? dy : dy * 2.54;
    return true;
  }
  if (n > 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) {
    for (size_t at = 8; at + 12 <= n;) {
      const uint32_t length = Big32(d + at);
      if (length > n - at - 12) return false;
      if (std::memcmp(d + at + 4, "pHYs", 4) == 0 && length >= 9) {
        const uint32_t px = Big32(d + at + 8), py = Big32(d + at + 12);
        if (d[at + 16] != 1 || px == 0 || py == 0) return false;
        x = px * 0.0254;
        y = py * 0.0254;
        return true;
      }
      if (std::memcmp(d + at + 4, "IDAT", 4) == 0) return false;
      at += 12 + length;
    }
  }
  return false;
}

}  // namespace

bool ReadToolkitPicture(const char* path, Picture& picture, std::string& error) {
  picture = Picture();
  QImageReader reader(QString::fromUtf8(path ? path : ""));
  reader.setAutoTransform(true);
  if (!reader.canRead()) {
    error = "The picture cannot be read: " + reader.errorString().toStdString();
    return false;
  }
  const QSize stored = reader.size();
  if (stored.isValid() && !PictureFits(stored.width(), stored.height())) {
    error = PictureTooLarge();
    return false;
  }
  QImage image = reader.read();
  if (image.isNull()) {
    error = "The picture cannot be read: " + reader.errorString().toStdString();
    return false;
  }
  if (!PictureFits(image.width(), image.height())) {
    error = PictureTooLarge();
    return false;
  }
  image = image.convertToFormat(QImage::Format_ARGB32);
  picture.width = image.width();
  picture.height = image.height();
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    uint32_t* out = picture.pixels.data() + size_t(picture.height - 1 - y) * size_t(picture.width);
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = in[x], a = c >> 24;
      if (a == 255) {
        out[x] = c;
        continue;
      }
      // Over white, the alpha kept.
      auto over = [a](uint32_t v) { return (v * a + 255 * (255 - a) + 127) / 255; };
      out[x] = a << 24 | over((c >> 16) & 255) << 16 | over((c >> 8) & 255) << 8 | over(c & 255);
    }
  }
  QFile file(QString::fromUtf8(path));
  double x = 72, y = 72;
  if (file.open(QIODevice::ReadOnly) && StatedResolution(file.read(1 << 20), x, y)) {
    picture.xDpi = x;
    picture.yDpi = y;
  }
  return true;
}

}  // namespace picture
