/*
 * Makes new images from existing ones, pixel by pixel through ImgConvertPixels where the kind
 * changes, and from height grids by scaling their range to grey. Results are held in a unique_ptr
 * until they are returned, so an early exit frees them.
 */
#include "imgconvert.h"

#include <memory>

#include "imagelib/renderimage.h"
#include "relief/grid/zmvectoriel.h"

namespace {

template <class Target, class PixelFn>
Target* ImgConvertPixels(const Img& image, PixelFn value) {
  int w = 0, h = 0;
  image.GetSize(w, h);
  auto target = std::make_unique<Target>();
  target->SetSize(w, h);
  // A target with a real size but no pixel memory gives null; an empty source skips this test and
  // gives an empty image.
  if (w > 0 && h > 0 && !target->GetData()) return nullptr;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) target->SetPixel(x, y, value(image.GetPixel(x, y)));
  return target.release();
}

}  // namespace

ImgTrueColor* ImgToTrueColor(const Img& image) {
  const int type = image.GetType();
  if (type < 0 || type > 2) return nullptr;
  if (type == 2) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    auto copy = std::make_unique<ImgTrueColor>();
    copy->SetSize(w, h, image.GetData());
    return copy.release();
  }
  return ImgConvertPixels<ImgTrueColor>(image, [](int p) { return p; });
}

Img256Grey* ImgToGrey(const Img& image) {
  const int type = image.GetType();
  if (type < 0 || type > 2) return nullptr;
  if (type < 2) return ImgConvertPixels<Img256Grey>(image, [](int p) { return p & 0xFF; });
  return ImgConvertPixels<Img256Grey>(image, [](int p) {
    // Blue is the lowest byte and red the third: pure red, 0x00FF0000, gives 0.51 * 255 = 130.05,
    // so grey 130.
    const double grey = 0.3 * (p & 0xFF) + 0.19 * ((p >> 8) & 0xFF) + 0.51 * ((p >> 16) & 0xFF);
    return static_cast<int>(grey) & 0xFF;
  });
}

Img256Grey* HeightsToGrey(const ZmVectoriel& map) {
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  const float* cells = map.GetCells();
  auto grey = std::make_unique<Img256Grey>();
  grey->SetSize(nx, ny);
  grey->Fill(0);
  if (!cells || !grey->GetData()) return grey.release();
  const size_t count = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  float low = 1e30f, high = -1e30f;
  for (size_t i = 0; i < count; ++i) {
    if (cells[i] == ZmVectoriel::kEmpty) continue;
    if (cells[i] < low) low = cells[i];
    if (cells[i] > high) high = cells[i];
  }
  // True for a flat grid and also when no node is defined, as low then still exceeds high. The
  // image is already filled with 0, and the division below is avoided.
  if (!(high > low)) return grey.release();
  const double scale = 256.0 / (static_cast<double>(high) - low);
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) {
      const float h = cells[x + static_cast<size_t>(y) * nx];
      if (h == ZmVectoriel::kEmpty) continue;
      const int g = static_cast<int>((h - low) * scale);
      // With heights from 100 to 200 the scale is 2.56: 150 gives 128, and 200 would give 256, so
      // the top value is held at 255.
      grey->SetPixel(x, y, g > 255 ? 255 : g);
    }
  return grey.release();
}
