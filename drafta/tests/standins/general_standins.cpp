// TEST-ONLY bodies of the relief's picture for the bitmap editor, and
// the tests' accessors of images (see general_standins.h).
#include "general_standins.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagelib/bmp.h"
#include "objects/image.h"
#include "relief/vbitmap.h"
#include "ui/msgbox.h"

// ---- images: the image library's own, read through its pixel and palette operations

unsigned TestBmpPixel(const Bmp& image, int x, int y) {
  if (!image.IsInside(x, y)) return 0u;
  const unsigned v = static_cast<unsigned>(image.GetPixel(x, y));
  return image.GetKind() == Bmp::kTrueColour ? v & 0xFFFFFFu : v;
}
void SetTestBmpPixel(Bmp& image, int x, int y, unsigned value) {
  if (image.IsInside(x, y)) image.SetPixel(x, y, static_cast<int>(value));
}
unsigned TestBmpPaletteEntry(const Bmp& image, int index) {
  const BmpPalette& palette = image.GetPalette();
  return index >= 0 && index < palette.GetCount() ? static_cast<unsigned>(palette.GetAt(index).Pack()) : 0u;
}
int TestBmpPaletteSize(const Bmp& image) { return image.GetPalette().GetCount(); }
int TestBmpIsGrey(const Bmp& image) { return image.IsGrey(); }
int LiveTestBmps() { return Bmp::GetLiveCount(); }

// ---- the relief's picture

void CVbitmap::RenderToImage(CImage* image) {
  const int nx = GetNbX(), ny = GetNbY();
  float lowest = kEmpty, highest = -kEmpty;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float h = *GetCell(i, j);
      if (h >= kEmpty) continue;
      if (h < lowest) lowest = h;
      if (h > highest) highest = h;
    }
  const int w = image->GetPixelWidth() < nx ? image->GetPixelWidth() : nx;
  const int hgt = image->GetPixelHeight() < ny ? image->GetPixelHeight() : ny;
  for (int j = 0; j < hgt; ++j)
    for (int i = 0; i < w; ++i) {
      const float h = *GetCell(i, j);
      int grey = 0;
      if (h < kEmpty) grey = highest > lowest ? static_cast<int>((h - lowest) / (highest - lowest) * 254 + 1) : 1;
      image->SetPixel(i, j, grey);
    }
}

void CVbitmap::SetFromImage(CImage* image, double lowest, double highest) {
  const int w = image->GetPixelWidth() < GetNbX() ? image->GetPixelWidth() : GetNbX();
  const int h = image->GetPixelHeight() < GetNbY() ? image->GetPixelHeight() : GetNbY();
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const unsigned g = image->GetPixel(i, j);
      SetPixel(i, j, g == 0 ? kEmpty : static_cast<float>(lowest + (g - 1) / 254.0 * (highest - lowest)));
    }
}
