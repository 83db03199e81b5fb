// The tests' accessors of images (see general_standins.h).
#include "general_standins.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagelib/bmp.h"
#include "objects/image.h"
#include "ui/msgbox.h"

// ---- images: the image library's own, read through its pixel and palette operations

unsigned TestBmpPixel(const Bmp& image, int x, int y) {
  // A 0 is also a valid index or black, so it does not prove the point lies outside.
  if (!image.IsInside(x, y)) return 0u;
  const unsigned v = static_cast<unsigned>(image.GetPixel(x, y));
  // Drops the top byte of a true-colour pixel, so 0xFF102030 reads as 0x102030; palette indices
  // pass unchanged.
  return image.GetKind() == Bmp::kTrueColour ? v & 0xFFFFFFu : v;
}
void SetTestBmpPixel(Bmp& image, int x, int y, unsigned value) {
  if (image.IsInside(x, y)) image.SetPixel(x, y, static_cast<int>(value));
}
unsigned TestBmpPaletteEntry(const Bmp& image, int index) {
  const BmpPalette& palette = image.GetPalette();
  // Both ends are checked: with 256 entries, -1 and 256 give 0, and 255 is the last one read.
  return index >= 0 && index < palette.GetCount() ? static_cast<unsigned>(palette.GetAt(index).Pack()) : 0u;
}
int TestBmpPaletteSize(const Bmp& image) { return image.GetPalette().GetCount(); }
int TestBmpIsGrey(const Bmp& image) { return image.IsGrey(); }
int LiveTestBmps() { return Bmp::GetLiveCount(); }
