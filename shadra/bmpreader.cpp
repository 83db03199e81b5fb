/*
 * Decodes an uncompressed BMP held in memory into a new image object. The path overload loads the
 * file and hands its bytes to the memory overload, which reads the headers, then the colour table,
 * then the rows, through one byte reader. Formats and sizes are checked before an image is
 * created. One-bit, grey-ramp and 32-bit pictures are copied in one block, the others pixel by
 * pixel, and a failed read at any step returns null.
 */
#include "bmpreader.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "renderimg.h"
#include "shadrabytes.h"

namespace {

// The colour table as read: one 0x00RRGGBB value an entry.
struct CBmpPalette {
  std::vector<int32_t> colours;
  // The ramp test wants a full table in which entry i is grey level i: 65793 is 0x010101, so entry
  // 128 has to be 0x808080.
  bool IsGreyRamp() const {
    if (colours.size() != 256) return false;
    for (int i = 0; i < 256; ++i)
      if (colours[i] != i * 65793) return false;
    return true;
  }
};

// The caller sizes the table to at least `count` entries first. entrySize is 3 or 4, and a fourth
// byte is read but dropped.
bool ReadBmpPaletteEntries(ShadraByteReader& in, CBmpPalette& palette, int count, int entrySize) {
  for (int i = 0; i < count; ++i) {
    unsigned char e[4] = {};
    if (!in.Bytes(e, static_cast<size_t>(entrySize))) return false;
    palette.colours[i] = e[0] | e[1] << 8 | e[2] << 16;
  }
  return true;
}

}  // namespace

Img* LoadImgFromBmp(const unsigned char* data, size_t size) {
  ShadraByteReader in(data, size);
  if (in.UInt16() != 0x4D42) return nullptr;
  in.Int32();
  in.Int32();
  const int64_t pixelOffset = static_cast<uint32_t>(in.Int32());
  const size_t headerStart = in.Position();
  const int32_t headerSize = in.Int32();
  if (in.Failed()) return nullptr;
  int64_t width = 0, height = 0;
  int bits = 0;
  CBmpPalette palette;
  if (headerSize == 12) {
    width = in.UInt16();
    height = in.UInt16();
    in.UInt16();
    bits = in.UInt16();
    if (in.Failed()) return nullptr;
    if (bits <= 8) {
      const int count = 1 << bits;
      palette.colours.assign(bits == 4 ? 256 : count, 0);
      if (!ReadBmpPaletteEntries(in, palette, count, 3)) return nullptr;
    }
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 || headerSize == 108 ||
             headerSize == 124) {
    // The later, longer headers begin as the 40-byte one; what they add is not used.
    width = in.Int32();
    height = in.Int32();
    in.UInt16();
    bits = in.UInt16();
    const int32_t compression = in.Int32();
    in.Int32();
    in.Int32();
    in.Int32();
    const int64_t used = static_cast<uint32_t>(in.Int32());
    in.Int32();
    if (in.Failed() || compression != 0 || !in.Seek(headerStart + static_cast<size_t>(headerSize))) return nullptr;
    const int64_t tableSize = bits <= 8 && bits != 4 ? int64_t{1} << bits : 256;
    if (used > tableSize || (bits > 8 && used > 256)) return nullptr;
    // A zero count means a full table. An 8-bit file that declares 16 entries reads 16 and leaves
    // the other 240 black.
    const int count = static_cast<int>(used ? used : (bits <= 8 ? int64_t{1} << bits : 0));
    // Above 8 bits the table is read only to move the reader past it.
    if (bits < 9 || used) {
      palette.colours.assign(static_cast<size_t>(tableSize), 0);
      if (!ReadBmpPaletteEntries(in, palette, count, 4)) return nullptr;
    }
  } else {
    return nullptr;
  }
  // Top-down (negative height) and empty pictures are not taken, nor sizes no image can hold.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return nullptr;
  // The rows start at the file's pixel offset when it lies beyond the colour table.
  if (pixelOffset > static_cast<int64_t>(in.Position()) && !in.Seek(static_cast<size_t>(pixelOffset))) return nullptr;
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  // Every row must be there: a truncated picture is refused before anything is allocated.
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;
  if (bits != 1 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives 16
  // bytes. The product needs 64 bits for the largest sizes.
  if (rowBytes * height > static_cast<int64_t>(in.Remaining())) return nullptr;
  std::unique_ptr<Img> image;
  if (bits == 1 || (bits == 8 && palette.IsGreyRamp()) || bits == 32) {
    if (bits == 1)
      image = std::make_unique<ImgMono>();
    else if (bits == 8)
      image = std::make_unique<Img256Grey>();
    else
      image = std::make_unique<ImgTrueColor>();
    image->SetSize(w, h);
    int length = 0;
    void* buffer = image->GetBuffer(length);
    // The length comes from the image, so its buffer must have the file's row layout, padding
    // included.
    if (!buffer || !in.Bytes(buffer, static_cast<size_t>(length))) return nullptr;
    return image.release();
  }
  image = std::make_unique<ImgTrueColor>();
  image->SetSize(w, h);
  if (!image->GetData()) return nullptr;
  std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
  for (int y = 0; y < h; ++y) {
    if (!in.Bytes(row.data(), row.size())) return nullptr;
    const unsigned char* p = row.data();
    if (bits == 8) {
      for (int x = 0; x < w; ++x) {
        const size_t index = p[x];
        image->SetPixel(x, y, index < palette.colours.size() ? palette.colours[index] : 0);
      }
    } else {
      // Pixels are stored blue, green, red. The padding at the row's end needs no skipping here
      // because each row is read whole.
      for (int x = 0; x < w; ++x, p += 3) image->SetPixel(x, y, p[0] | p[1] << 8 | p[2] << 16);
    }
  }
  return image.release();
}

Img* LoadImgFromBmp(const std::string& path) {
  std::vector<unsigned char> data;
  if (!ShadraReadFile(path, data)) return nullptr;
  return LoadImgFromBmp(data.data(), data.size());
}
