// The import library's picture modules: JPGIN (format type code 18: JPEG, PNG and the other
// raster formats the toolkit's image readers take) and PCXIN (19: PCX of 1, 4, 8 and 24 bits).
// Each builds one picture of 32 bits a pixel through CApiImpKx, the size of the file's pixels at
// its resolution (72 dots per inch when it gives none), with the JPEG orientation applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/bmp.h"

class CApiImpKx;

namespace picture {

// A decoded picture: rows bottom-up, each pixel 0xAARRGGBB (blue in the low byte, as a
// 32-bit device-independent bitmap).
struct Picture {
  int width = 0, height = 0;
  double xDpi = 72, yDpi = 72;
  std::vector<uint32_t> pixels;
  // What the file's reading said of a damage the picture was read through, shown with it.
  std::string note;
};

// The largest picture a picture object holds: the program's rule for 32-bit pictures
// (Bmp::CanHold: 16-bit sides, a pixel buffer an int measures).
bool PictureFits(long long width, long long height);
// What a picture that does not fit says (the program's own message for such sizes).
inline const char* PictureTooLarge() { return Bmp::kTooLargeMessage; }

// Reads through the toolkit's readers; false with the reason in `error`.
bool ReadToolkitPicture(const char* path, Picture& picture, std::string& error);
// Reads a PCX file from memory; false with the reason in `error`.
bool ReadPcx(const unsigned char* data, size_t size, Picture& picture, std::string& error);

// Builds the picture into a new collection of the active layer; the structure's result.
long BuildPicture(CApiImpKx& api, const Picture& picture);

}  // namespace picture
