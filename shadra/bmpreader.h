// Reading a BMP picture into a rendering image: a one-bit image for 1-bit files, a grey image for
// 8-bit files with the plain grey ramp, true colour for other 8-bit files and 24- and 32-bit ones.
#pragma once

#include <cstddef>
#include <string>

class Img;

// A new image owned by the caller, or null when the data are not a BMP picture this reader
// takes (4- and 16-bit, compressed, top-down or truncated files among them).
Img* LoadImgFromBmp(const unsigned char* data, size_t size);
Img* LoadImgFromBmp(const std::string& path);
