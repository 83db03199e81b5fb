// TEST-ONLY stand-ins for what the document's general commands call in subsystems not built
// yet:
//
// - accessors for the tests over the image library's images (imagelib/bmp.h) and their count;
#pragma once

class Bmp;

// Pixel (x, y), row y counted from the bottom: the palette index for 1 and 8 bits, the
// 0x00RRGGBB value for 32 bits. Outside the picture: 0, and nothing is written.
unsigned TestBmpPixel(const Bmp& image, int x, int y);
void SetTestBmpPixel(Bmp& image, int x, int y, unsigned value);
// Palette entry as 0x00RRGGBB (0 past the palette), and the number of entries.
unsigned TestBmpPaletteEntry(const Bmp& image, int index);
int TestBmpPaletteSize(const Bmp& image);
// 1 when the image is grey (a grey-level palette, or grey pixels for 32 bits).
int TestBmpIsGrey(const Bmp& image);
// Images alive now.
int LiveTestBmps();
