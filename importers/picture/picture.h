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
  // What the reading says of the file for the report only (a stated resolution not taken).
  std::string remark;
};

// A stated resolution is taken between 10 and 10,000 dots per inch; outside, it counts as none
// (72 taken) and `remark` says so. `format` names the file's kind for the remark.
void TakeResolution(double x, double y, const char* format, Picture& picture);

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
