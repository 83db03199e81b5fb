// The palette a new 256-colour picture starts with.
#include "imagelib/bmpstandardpalette.h"

#include <new>

#include "imagelib/bmp.h"
#include "imagelib/bmppalette.h"

namespace {
constexpr int kStandardPaletteCubeStep = 51;
constexpr int kStandardPaletteGreys = 40;

bool IsStandardPaletteLead(int red, int green, int blue) {
  const bool black = red == 0 && green == 0 && blue == 0;
  const bool white = red == 255 && green == 255 && blue == 255;
  const bool pureRed = red == 255 && green == 0 && blue == 0;
  const bool pureBlue = red == 0 && green == 0 && blue == 255;
  return black || white || pureRed || pureBlue;
}
}  // namespace

void BmpSetStandardPalette(BmpPalette& palette) {
  palette.Resize(256);
  int index = 0;
  palette.SetAt(index++, BmpColor(uint8_t{0}, uint8_t{0}, uint8_t{0}));
  palette.SetAt(index++, BmpColor(uint8_t{0}, uint8_t{0}, uint8_t{255}));
  palette.SetAt(index++, BmpColor(uint8_t{255}, uint8_t{0}, uint8_t{0}));
  palette.SetAt(index++, BmpColor(uint8_t{255}, uint8_t{255}, uint8_t{255}));
  for (int r = 0; r <= 255; r += kStandardPaletteCubeStep)
    for (int g = 0; g <= 255; g += kStandardPaletteCubeStep)
      for (int b = 0; b <= 255; b += kStandardPaletteCubeStep)
        if (!IsStandardPaletteLead(r, g, b))
          palette.SetAt(index++, BmpColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
  // Rounded steps of 255 / 41 never land on a multiple of 51, so no grey repeats one of the cube.
  for (int k = 1; k <= kStandardPaletteGreys; ++k) {
    const auto level = static_cast<uint8_t>((k * 255 * 2 + kStandardPaletteGreys + 1) / (2 * (kStandardPaletteGreys + 1)));
    palette.SetAt(index++, BmpColor(level, level, level));
  }
}

namespace {
// The picture itself, its size checked by the caller.
Bmp* MakeBlankPicture(BmpKind kind, int width, int height, double physicalWidth, double physicalHeight, bool grey) {
  Bmp* picture;
  if (kind == BmpKind::kOneBit) {
    auto* two = new Bmp1(width, height, physicalWidth, physicalHeight);
    if (grey) two->SetBlackWhitePalette();
    picture = two;
  } else if (kind == BmpKind::kEightBit) {
    auto* indexed = new Bmp8(width, height, physicalWidth, physicalHeight);
    // The sized picture's own palette is all black, with nothing to paint.
    if (grey) {
      indexed->SetGreyLevels();
    } else {
      BmpPalette palette;
      BmpSetStandardPalette(palette);
      indexed->SetPalette(palette);
    }
    picture = indexed;
  } else {
    // Cleared to black, the true-colour picture is grey already: no pass over its pixels.
    picture = new Bmp32(width, height, physicalWidth, physicalHeight);
  }
  picture->Clear();
  return picture;
}
}  // namespace

BmpKind BmpKindOfNewPicture(int choice) {
  return choice == 0 ? BmpKind::kOneBit : choice == 1 ? BmpKind::kEightBit : BmpKind::kTrueColour;
}

Bmp* BmpNewBlankPicture(int choice, int width, int height, double physicalWidth, double physicalHeight, bool grey) {
  return BmpNewBlankPicture(BmpKindOfNewPicture(choice), width, height, physicalWidth, physicalHeight, grey);
}

Bmp* BmpNewBlankPicture(BmpKind kind, int width, int height, double physicalWidth, double physicalHeight, bool grey) {
  if (kind != BmpKind::kOneBit && kind != BmpKind::kEightBit) kind = BmpKind::kTrueColour;
  if (!Bmp::CanHold(width, height, kind)) return nullptr;
  try {
    return MakeBlankPicture(kind, width, height, physicalWidth, physicalHeight, grey);
  } catch (const std::bad_alloc&) {
    // A size the picture holds but the memory of the moment does not.
    return nullptr;
  }
}
