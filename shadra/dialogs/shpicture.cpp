/*
 * Builds a Qt picture from a rendering image by way of a temporary true-colour copy, turning the
 * rows upside down.
 */
#include "shpicture.h"

#include <memory>

#include "imagelib/renderimage.h"
#include "shadra/imgconvert.h"

QImage ShImgToQImage(const Img& image) {
  std::unique_ptr<ImgTrueColor> colour(ImgToTrueColor(image));
  if (!colour) return QImage();
  int w = 0, h = 0;
  colour->GetSize(w, h);
  QImage out(w, h, QImage::Format_RGB32);
  // A rendering image's first row is shown at the bottom.
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(h - 1 - y));
    // The top byte is set to 0xFF, as Format_RGB32 expects, whatever the source pixel holds there.
    for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | (static_cast<uint32_t>(colour->GetPixel(x, y)) & 0xFFFFFFu);
  }
  return out;
}
