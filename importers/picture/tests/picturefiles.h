// The picture files of the picture modules' tests, and their pixels as ImageMagick reads them:
// PCX of each depth (ImageMagick writes those of 8 and 24 bits; those of 1 and 4 bits, which it
// does not write, are made here), a JPEG with an EXIF orientation, a PNG with transparency.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "objects/image.h"

namespace picturefiles {

using Bytes = std::vector<unsigned char>;

inline Bytes Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bool(out);
}

// ImageMagick's convert with these arguments; true when it succeeded.
inline bool Magick(const std::string& arguments) {
  return std::system(("/usr/bin/convert " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The pixels as ImageMagick reads them: rows from the top, red, green, blue.
inline Bytes MagickPixels(const std::string& file) {
  const std::string out = file + ".rgb";
  if (!Magick(file + " -depth 8 rgb:" + out)) return {};
  return Read(out);
}

// A picture's pixels in the same order.
inline Bytes Pixels(const CImage& image) {
  Bytes rgb;
  for (int y = image.GetPixelHeight() - 1; y >= 0; --y)
    for (int x = 0; x < image.GetPixelWidth(); ++x) {
      const unsigned c = image.GetPixel(x, y);
      rgb.push_back(static_cast<unsigned char>(c >> 16));
      rgb.push_back(static_cast<unsigned char>(c >> 8));
      rgb.push_back(static_cast<unsigned char>(c));
    }
  return rgb;
}

// A PCX of 4 bits a pixel, in either layout (four planes of one bit, or one plane of four bits), or
// of one bit a pixel (`oneBit`, black and white in the header's palette); 150 dots per inch.
inline Bytes SmallPcx(int width, int height, bool planes, bool oneBit = false) {
  Bytes pcx(128, 0);
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = planes ? 1 : 4;
  pcx[8] = static_cast<unsigned char>(width - 1);
  pcx[10] = static_cast<unsigned char>(height - 1);
  pcx[12] = 150;
  pcx[14] = 150;
  for (int i = 0; i < 16; ++i) {
    pcx[16 + 3 * i] = static_cast<unsigned char>(i * 16);
    pcx[17 + 3 * i] = static_cast<unsigned char>(255 - i * 16);
    pcx[18 + 3 * i] = static_cast<unsigned char>(i * 5);
  }
  if (oneBit) {
    pcx[16] = pcx[17] = pcx[18] = 0;
    pcx[19] = pcx[20] = pcx[21] = 255;
  }
  pcx[65] = oneBit ? 1 : planes ? 4 : 1;
  const int lineBytes = planes ? (width + 7) / 8 : (width + 1) / 2;
  const int evenBytes = lineBytes + (lineBytes & 1);
  pcx[66] = static_cast<unsigned char>(evenBytes);
  for (int y = 0; y < height; ++y) {
    Bytes line(static_cast<size_t>(evenBytes) * pcx[65], 0);
    for (int x = 0; x < width; ++x) {
      const int index = oneBit ? (x + y) % 3 == 0 : (x * 3 + y * 5) % 16;
      if (oneBit) {
        if (index) line[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      } else if (planes) {
        for (int p = 0; p < 4; ++p)
          if (index >> p & 1) line[p * evenBytes + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      } else {
        line[x / 2] |= static_cast<unsigned char>(x % 2 ? index : index << 4);
      }
    }
    for (unsigned char b : line) {
      if (b >= 0xC0) pcx.push_back(0xC1);
      pcx.push_back(b);
    }
  }
  return pcx;
}

// One PCX of each depth and layout in `folder`: 24 and 8 bits written by ImageMagick from a
// gradient of 13 x 7 (no resolution: 72 dots per inch), 4 bits in planes and packed (11 x 5) and
// 1 bit (19 x 6) at 150 dots per inch. The files' paths, none when ImageMagick failed.
inline std::vector<std::string> PcxOfEachDepth(const std::string& folder) {
  const std::string source = folder + "/source.png";
  if (!Magick("-size 13x7 gradient:red-blue -colorspace sRGB " + source)) return {};
  std::vector<std::string> files;
  for (const auto& [name, options] : {std::pair<const char*, const char*>{"p24.pcx", "-type truecolor"},
                                      {"p8.pcx", "-colors 200 -type palette"}}) {
    files.push_back(folder + "/" + name);
    if (!Magick(source + " " + options + " " + files.back())) return {};
  }
  for (bool planes : {true, false}) {
    files.push_back(folder + (planes ? "/p4planes.pcx" : "/p4.pcx"));
    if (!Write(files.back(), SmallPcx(11, 5, planes))) return {};
  }
  files.push_back(folder + "/p1.pcx");
  if (!Write(files.back(), SmallPcx(19, 6, false, true))) return {};
  return files;
}
// The resolution a file of PcxOfEachDepth states, dots per inch.
inline double PcxResolution(const std::string& file) {
  return file.find("/p4") != std::string::npos || file.find("/p1") != std::string::npos ? 150 : 72;
}

// A JPEG of 40 x 20 at 150 dots per inch, red with a blue band of 10 pixels at its left, whose EXIF
// orientation (6) turns it a quarter clockwise to be seen upright: 20 x 40, the band at the top.
inline bool WriteTurnedJpeg(const std::string& jpeg) {
  if (!Magick("-size 40x20 xc:red -fill blue -draw 'rectangle 0,0 9,19' -density 150 -units PixelsPerInch " + jpeg))
    return false;
  // ImageMagick writes no orientation without an EXIF block: one is put after the JFIF header.
  Bytes bytes = Read(jpeg);
  if (bytes.size() < 6) return false;
  const unsigned char exif[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                                1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
  const size_t afterJfif = 4 + (size_t{bytes[4]} << 8 | bytes[5]);
  if (afterJfif > bytes.size()) return false;
  bytes.insert(bytes.begin() + static_cast<long>(afterJfif), std::begin(exif), std::end(exif));
  return Write(jpeg, bytes);
}

// An EXIF block (its APP1 segment) as cameras write it: a first directory with the orientation,
// XResolution and YResolution as rationals and, when `unit` is not 0, ResolutionUnit (2 inches, 3
// centimetres), in either byte order.
struct ExifFields {
  unsigned orientation = 1;
  uint32_t xNumerator = 300, xDenominator = 1, yNumerator = 300, yDenominator = 1;
  unsigned unit = 2;
  bool bigEndian = false;
};
inline Bytes ExifBlock(const ExifFields& f) {
  Bytes tiff;
  auto u16 = [&](unsigned v) {
    const unsigned char lo = static_cast<unsigned char>(v), hi = static_cast<unsigned char>(v >> 8);
    tiff.insert(tiff.end(), f.bigEndian ? std::initializer_list<unsigned char>{hi, lo}
                                        : std::initializer_list<unsigned char>{lo, hi});
  };
  auto u32 = [&](uint32_t v) {
    if (f.bigEndian) {
      u16(v >> 16);
      u16(v & 0xFFFF);
    } else {
      u16(v & 0xFFFF);
      u16(v >> 16);
    }
  };
  const unsigned entries = f.unit ? 4 : 3;
  const uint32_t rationals = 8 + 2 + 12 * entries + 4;
  const unsigned char order = f.bigEndian ? 'M' : 'I';
  tiff.insert(tiff.end(), {order, order});
  u16(42);
  u32(8);
  u16(entries);
  u16(0x0112), u16(3), u32(1), u16(f.orientation), u16(0);
  u16(0x011A), u16(5), u32(1), u32(rationals);
  u16(0x011B), u16(5), u32(1), u32(rationals + 8);
  if (f.unit) u16(0x0128), u16(3), u32(1), u16(f.unit), u16(0);
  u32(0);
  u32(f.xNumerator), u32(f.xDenominator), u32(f.yNumerator), u32(f.yDenominator);
  const size_t length = 2 + 6 + tiff.size();
  Bytes app1 = {0xFF, 0xE1, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length),
                'E', 'x', 'i', 'f', 0, 0};
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  return app1;
}

// A JPEG as a camera writes it: ImageMagick's JPEG `bytes` with its JFIF segment taken out and
// `exif` in its place, first after the start marker. Empty when `bytes` is no such JPEG.
inline Bytes CameraJpeg(Bytes bytes, const Bytes& exif) {
  if (bytes.size() < 6 || bytes[0] != 0xFF || bytes[1] != 0xD8) return {};
  if (bytes[2] == 0xFF && bytes[3] == 0xE0) {
    const size_t jfif = size_t{bytes[4]} << 8 | bytes[5];
    if (4 + jfif > bytes.size()) return {};
    bytes.erase(bytes.begin() + 2, bytes.begin() + 2 + static_cast<long>(jfif) + 2);
  }
  bytes.insert(bytes.begin() + 2, exif.begin(), exif.end());
  return bytes;
}
// The same in a file, from the picture `source` ImageMagick reads. False when it failed.
inline bool WriteCameraJpeg(const std::string& jpeg, const std::string& source, const Bytes& exif) {
  if (!Magick(source + " -strip " + jpeg)) return false;
  const Bytes bytes = CameraJpeg(Read(jpeg), exif);
  return !bytes.empty() && Write(jpeg, bytes);
}

// A PNG of 30 x 10 at 100 dots per inch, transparent but for a blue square of 10 at its left.
inline bool WriteClearPng(const std::string& png) {
  return Magick("-size 30x10 xc:none -fill blue -draw 'rectangle 0,0 9,9' -density 100 -units PixelsPerInch " + png);
}

// The picture of WriteTurnedJpeg as it should land: upright, at the file's resolution.
inline void ExpectTurnedJpeg(const CImage& turned) {
  EXPECT_EQ(turned.GetPixelWidth(), 20);
  EXPECT_EQ(turned.GetPixelHeight(), 40);
  EXPECT_NEAR(turned.GetWidth(), 20 * 0.0254 / 150, 1e-12);
  EXPECT_NEAR(turned.GetHeight(), 40 * 0.0254 / 150, 1e-12);
  // The blue band at the stored left lies at the top once turned (rows are kept bottom-up).
  EXPECT_GT(turned.GetPixel(10, 39) & 0xFF, 200u);
  EXPECT_LT(turned.GetPixel(10, 0) & 0xFF, 60u);
}

// The picture of WriteClearPng as it should land: at the file's resolution (PNG keeps it in whole
// dots per metre), the transparent pixels white.
inline void ExpectClearPng(const CImage& clear) {
  EXPECT_EQ(clear.GetPixelWidth(), 30);
  EXPECT_EQ(clear.GetPixelHeight(), 10);
  EXPECT_NEAR(clear.GetWidth(), 30 * 0.0254 / 100, 1e-7);
  EXPECT_EQ(clear.GetPixel(5, 5) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(clear.GetPixel(20, 5) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace picturefiles
