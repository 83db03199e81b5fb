// BmpKind: what a pixel of a picture holds. One vocabulary for the image library and for the
// programs that make or open pictures; the numbers are the library's own and are stored nowhere
// (a BMP file says its bit count, and the New Image dialog's choice is converted at the dialog,
// BmpKindOfNewPicture).
#pragma once

#include <iosfwd>

enum class BmpKind : int {
  kNone = 0,         // no pixels yet
  kOneBit = 1,       // two colours, 1 bit a pixel
  kEightBit = 2,     // 256 colours (or greys), a palette index a pixel
  kTrueColour = 3,   // 32 bits a pixel, 0x00RRGGBB
  kFloat = 4,        // a float height a pixel
};

// The kind's number, for messages and logs.
std::ostream& operator<<(std::ostream& out, BmpKind kind);
