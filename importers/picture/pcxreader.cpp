// PCX pictures: the 128-byte header, the run-length coded scan lines (every plane of a line one
// after the other), the 16-colour palette of the header or the 256-colour one at the end.
#include <cstring>

#include "picture.h"

namespace picture {

namespace {

unsigned Word(const unsigned char* p) { return p[0] | unsigned{p[1]} << 8; }

uint32_t Rgb(const unsigned char* p) { return 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

}  // namespace

bool ReadPcx(const unsigned char* data, size_t size, Picture& picture, std::string& error) {
  picture = Picture();
  if (!data || size < 128 || data[0] != 0x0A || data[2] > 1) {
    error = "This is not a PCX file.";
    return false;
  }
  const unsigned bits = data[3], planes = data[65], lineBytes = Word(data + 66);
  const unsigned xMin = Word(data + 4), yMin = Word(data + 6), xMax = Word(data + 8), yMax = Word(data + 10);
  const bool known = (bits == 1 && (planes == 1 || planes == 4)) || (bits == 4 && planes == 1) ||
                     (bits == 8 && (planes == 1 || planes == 3));
  if (!known) {
    error = "The PCX file has a kind of pixels that is not read (only 1, 4, 8 and 24 bits).";
    return false;
  }
  if (xMax < xMin || yMax < yMin) {
    error = "The PCX file is damaged: its picture has no size.";
    return false;
  }
  const long long width = xMax - xMin + 1LL, height = yMax - yMin + 1LL;
  if (!PictureFits(width, height)) {
    error = PictureTooLarge();
    return false;
  }
  if (lineBytes == 0 || lineBytes * 8LL < width * bits) {
    error = "The PCX file is damaged: its lines are shorter than the picture.";
    return false;
  }
  // The 256-colour palette closes the file after its marker.
  const unsigned char* palette256 = bits == 8 && planes == 1 && size >= 128 + 769 && data[size - 769] == 0x0C
                                        ? data + size - 768
                                        : nullptr;
  const size_t end = palette256 ? size - 769 : size;
  const size_t stride = size_t{planes} * lineBytes;
  const bool coded = data[2] == 1;
  // The lines must be there before the picture is allocated for them: a coded run of two bytes
  // gives at most 63 bytes, a byte by itself one.
  const unsigned long long held = end - 128;
  if ((coded ? held / 2 * 63 + held % 2 : held) < static_cast<unsigned long long>(stride) * height) {
    error = "The PCX file is damaged: its pixels end early.";
    return false;
  }
  std::vector<unsigned char> line(stride);
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.assign(static_cast<size_t>(width * height), 0);
  const unsigned xDpi = Word(data + 12), yDpi = Word(data + 14);
  // Some writers put the screen's size in pixels there; a resolution under 10 or over 10000 is none.
  TakeResolution(xDpi, yDpi, "PCX", picture);
  size_t at = 128;
  unsigned run = 0;
  unsigned char value = 0;
  for (long long y = 0; y < height; ++y) {
    for (size_t k = 0; k < stride; ++k) {
      if (!coded) {
        if (at >= end) {
          error = "The PCX file is damaged: its pixels end early.";
          picture = Picture();
          return false;
        }
        line[k] = data[at++];
        continue;
      }
      if (run == 0) {
        if (at >= end) {
          error = "The PCX file is damaged: its pixels end early.";
          picture = Picture();
          return false;
        }
        const unsigned char b = data[at++];
        if ((b & 0xC0) == 0xC0) {
          if (at >= end) {
            error = "The PCX file is damaged: its pixels end early.";
            picture = Picture();
            return false;
          }
          run = b & 0x3F;
          value = data[at++];
          if (run == 0) {
            --k;  // a run of none holds no byte
            continue;
          }
        } else {
          run = 1;
          value = b;
        }
      }
      line[k] = value;
      --run;
    }
    uint32_t* row = picture.pixels.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
    for (long long x = 0; x < width; ++x) {
      uint32_t c;
      if (bits == 8 && planes == 3) {
        c = 0xFF000000u | uint32_t{line[x]} << 16 | uint32_t{line[lineBytes + x]} << 8 | line[2 * lineBytes + x];
      } else if (bits == 8) {
        const unsigned i = line[x];
        c = palette256 ? Rgb(palette256 + 3 * i) : 0xFF000000u | i << 16 | i << 8 | i;
      } else if (bits == 4) {
        const unsigned i = (line[x / 2] >> (x % 2 ? 0 : 4)) & 15;
        c = Rgb(data + 16 + 3 * i);
      } else {
        unsigned i = 0;
        for (unsigned p = 0; p < planes; ++p) i |= ((line[p * lineBytes + x / 8] >> (7 - x % 8)) & 1u) << p;
        if (planes == 1) {
          // One bit: black and white unless the header gives two colours of its own.
          const unsigned char* pal = data + 16;
          const bool own = std::memcmp(pal, pal + 3, 3) != 0 && !(pal[0] == 0 && pal[1] == 0 && pal[2] == 0 &&
                                                                    pal[3] == 0 && pal[4] == 0 && pal[5] == 0);
          c = own ? Rgb(pal + 3 * i) : i ? 0xFFFFFFFFu : 0xFF000000u;
        } else {
          c = Rgb(data + 16 + 3 * i);
        }
      }
      row[x] = c;
    }
  }
  // What follows the pixels of 256 colours is their palette, whole: a part of one is a file cut in
  // its palette, whose colours cannot be told.
  if (bits == 8 && planes == 1 && !palette256 && at < size) {
    error = "The PCX file is damaged: its palette of 256 colours is cut short.";
    picture = Picture();
    return false;
  }
  return true;
}

}  // namespace picture
