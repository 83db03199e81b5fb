// BMP files and packed DIBs: the 14-byte file header, the 40-byte information header (when
// reading also the 12-byte core header and the longer headers of the later versions), the colour
// table and the rows (bottom-up; top-down ones are read too). Readers check
// every size against what the data holds and give no image rather than undefined pixels.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"
#include "imagelib/bmpfloat.h"
#include "imagelib/bmpstatus.h"

namespace {
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;
constexpr int kBmpType = 19778;  // the bytes B, M

void Put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}
unsigned Get16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t Get32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Pixels per metre written for a physical length: rounded to the nearest, so that a length read
// back from the file (pixels / pels per metre) writes the same value again; 0 when the length
// says nothing.
int PelsPerMetre(int pixels, double metres) {
  if (!(metres > 0)) return 0;
  const double v = std::floor(pixels / metres + 0.5);
  return v <= 2147483647.0 ? static_cast<int>(v) : 0;
}

BmpKind KindOfBitCount(int bits) { return bits == 1 ? Bmp::kOneBit : bits <= 8 ? Bmp::kEightBit : Bmp::kTrueColour; }

// Physical length read back: from the pixels per metre, else at 72 dots an inch.
double LengthOf(int pixels, int pelsPerMetre) {
  return pelsPerMetre > 0 ? static_cast<double>(pixels) / pelsPerMetre : pixels * 0.0254 / 72;
}

int BitCountOf(BmpKind kind) { return kind == Bmp::kOneBit ? 1 : kind == Bmp::kEightBit ? 8 : 24; }

// Bytes of one row of a file of the bit count.
long long FileRowBytes(int width, int bits) {
  switch (bits) {
    case 1: return ((width + 7) / 8 + 3) / 4 * 4;
    case 4: return ((width + 1) / 2 + 3) / 4 * 4;
    case 8: return (width + 3) / 4 * 4;
    case 24: return 3LL * width + width % 4;
    default: return 4LL * width;
  }
}

void WriteQuads(BmpFile& file, const BmpPalette& palette, int count, bool& ok) {
  std::vector<unsigned char> table(4 * static_cast<size_t>(count), 0);
  for (int i = 0; i < count && i < palette.GetCount(); ++i) {
    const BmpColor c = palette.GetAt(i);
    table[4 * i] = c.GetBlue();
    table[4 * i + 1] = c.GetGreen();
    table[4 * i + 2] = c.GetRed();
  }
  ok = ok && file.Write(table.data(), table.size());
}
}  // namespace

int Bmp::FileColourCount() const { return m_kind == kOneBit ? 2 : m_kind == kEightBit ? 256 : 0; }

int Bmp::FileRowsSize() const {
  if (m_kind == kOneBit || m_kind == kEightBit) return m_height * m_stride;
  return m_height * (3 * m_width + m_width % 4);
}

// ---- bodies

bool Bmp1::ReadBody(BmpFile& file) {
  return file.Read(m_data, static_cast<size_t>(m_len)) == static_cast<size_t>(m_len);
}

bool Bmp1::WriteBody(BmpFile& file) const {
  bool ok = true;
  WriteQuads(file, m_palette, 2, ok);
  return ok && file.Write(m_data, static_cast<size_t>(m_len));
}

bool Bmp8::ReadBody(BmpFile& file, int bitCount) {
  if (bitCount == 8) return file.Read(m_data, static_cast<size_t>(m_len)) == static_cast<size_t>(m_len);
  const size_t rowBytes = static_cast<size_t>(FileRowBytes(m_width, 4));
  std::vector<unsigned char> row(rowBytes);
  unsigned char* bits = GetBits();
  for (int y = 0; y < m_height; ++y) {
    if (file.Read(row.data(), rowBytes) != rowBytes) return false;
    unsigned char* out = bits + y * m_stride;
    for (int x = 0; x < m_width; ++x) out[x] = static_cast<unsigned char>(x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
    for (int x = m_width; x < m_stride; ++x) out[x] = 0;
  }
  return true;
}

bool Bmp8::WriteBody(BmpFile& file) const {
  bool ok = true;
  WriteQuads(file, m_palette, 256, ok);
  return ok && file.Write(m_data, static_cast<size_t>(m_len));
}

bool Bmp32::ReadBody(BmpFile& file) {
  const size_t rowBytes = static_cast<size_t>(FileRowBytes(m_width, 24));
  std::vector<unsigned char> row(rowBytes);
  for (int y = 0; y < m_height; ++y) {
    if (file.Read(row.data(), rowBytes) != rowBytes) return false;
    uint32_t* out = m_data + static_cast<size_t>(y) * m_stride;
    for (int x = 0; x < m_width; ++x) out[x] = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
  }
  return true;
}

bool Bmp32::ReadRawBody(BmpFile& file) {
  const size_t rowBytes = 4 * static_cast<size_t>(m_width);
  std::vector<unsigned char> row(rowBytes);
  for (int y = 0; y < m_height; ++y) {
    if (file.Read(row.data(), rowBytes) != rowBytes) return false;
    uint32_t* out = m_data + static_cast<size_t>(y) * m_stride;
    for (int x = 0; x < m_width; ++x) out[x] = Get32(&row[4 * x]);
  }
  return true;
}

bool Bmp32::WriteBody(BmpFile& file) const {
  const size_t rowBytes = static_cast<size_t>(FileRowBytes(m_width, 24));
  std::vector<unsigned char> row(rowBytes, 0);
  for (int y = 0; y < m_height; ++y) {
    const uint32_t* in = m_data + static_cast<size_t>(y) * m_stride;
    for (int x = 0; x < m_width; ++x) {
      row[3 * x] = static_cast<unsigned char>(in[x]);
      row[3 * x + 1] = static_cast<unsigned char>(in[x] >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(in[x] >> 16);
    }
    if (!file.Write(row.data(), rowBytes)) return false;
  }
  return true;
}

// ---- headers

Bmp* Bmp::ReadDib(BmpFile& file, bool* tooLarge, const char** why, long long pixelsAt) {
  if (tooLarge) *tooLarge = false;
  const char* unused = nullptr;
  const char*& reason = why ? *why : unused;
  reason = nullptr;
  // The information headers of every version share their first 40 bytes; the later ones (52,
  // 56, 108 and 124 bytes: what current writers make by default) add masks, colour spaces and
  // profiles the rows do not need.
  unsigned char h[kInfoHeaderSize];
  long long width, height;
  int bits, clrUsed = 0, xppm = 0, yppm = 0, entrySize;
  bool topDown = false;
  const size_t got = file.Read(h, 4);
  const uint32_t headerSize = got == 4 ? Get32(h) : 0;
  if (got != 4) {
    reason = "it is cut short: its information header is missing";
    return nullptr;
  }
  if (headerSize == kInfoHeaderSize || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
      headerSize == 124) {
    std::vector<unsigned char> all(headerSize);
    std::memcpy(all.data(), h, 4);
    if (file.Read(all.data() + 4, headerSize - 4) != headerSize - 4) {
      reason = "it is cut short: its information header ends early";
      return nullptr;
    }
    std::memcpy(h, all.data(), kInfoHeaderSize);
    width = static_cast<int32_t>(Get32(h + 4));
    height = static_cast<int32_t>(Get32(h + 8));
    // A negative height: the rows run from the top.
    if (height < 0) {
      topDown = true;
      height = -height;
    }
    bits = static_cast<int>(Get16(h + 14));
    const uint32_t compression = Get32(h + 16);
    if (compression == 3 || compression == 6) {
      // Bit fields: the masks follow a 40-byte header and lie inside the longer ones. Only the
      // plain bytes of 32-bit rows (blue, green, red, unused) read as such rows.
      unsigned char masks[12];
      if (headerSize > kInfoHeaderSize) {
        std::memcpy(masks, all.data() + kInfoHeaderSize, 12);
      } else if (file.Read(masks, 12) != 12) {
        reason = "it is cut short: its colour masks end early";
        return nullptr;
      }
      if (bits != 32 || Get32(masks) != 0xFF0000u || Get32(masks + 4) != 0xFF00u || Get32(masks + 8) != 0xFFu) {
        reason = "its pixels are bit fields other than plain 32-bit colours, which are not read";
        return nullptr;
      }
    } else if (compression != 0) {
      // Compressed rows are not read (they would come out as noise).
      reason = "its rows are compressed (run lengths or an embedded picture), which are not read";
      return nullptr;
    }
    xppm = static_cast<int32_t>(Get32(h + 24));
    yppm = static_cast<int32_t>(Get32(h + 28));
    const uint32_t used = Get32(h + 32);
    if (used > 256) {
      reason = "its colour table has more than 256 colours";
      return nullptr;
    }
    clrUsed = static_cast<int>(used);
    entrySize = 4;
  } else if (headerSize == kCoreHeaderSize) {
    if (file.Read(h + 4, kCoreHeaderSize - 4) != kCoreHeaderSize - 4) {
      reason = "it is cut short: its core header ends early";
      return nullptr;
    }
    width = Get16(h + 4);
    height = Get16(h + 6);
    bits = static_cast<int>(Get16(h + 10));
    entrySize = 3;
  } else {
    reason = "its information header is of a size no version of the format has";
    return nullptr;
  }
  if (width < 1 || height < 1) {
    reason = "its picture has no size";
    return nullptr;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    reason = "its pixels are of a depth that is not read (only 1, 4, 8, 24 and 32 bits)";
    return nullptr;
  }
  if (!CanHold(width, height, KindOfBitCount(bits))) {
    if (tooLarge) *tooLarge = true;
    reason = kTooLargeMessage;
    return nullptr;
  }

  BmpPalette palette;
  if (bits <= 8 || clrUsed != 0) {
    palette.Resize(bits == 4 || bits > 8 ? 256 : 1 << bits);
    const int entries = clrUsed ? clrUsed : 1 << bits;
    std::vector<unsigned char> table(static_cast<size_t>(entries) * entrySize);
    if (file.Read(table.data(), table.size()) != table.size()) {
      reason = "it is cut short: its colour table ends early";
      return nullptr;
    }
    // Entries beyond the palette are dropped.
    for (int i = 0; i < entries && i < palette.GetCount(); ++i) {
      const unsigned char* e = &table[static_cast<size_t>(i) * entrySize];
      palette.SetAt(i, BmpColor(e[2], e[1], e[0]));
    }
  }
  // The rows start where the file header says; most files put them right here, some leave a
  // gap. An offset inside the headers and table, or past the end, is not trusted.
  if (pixelsAt >= 0 && pixelsAt > file.GetPosition() && pixelsAt <= file.GetLength() && !file.Seek(pixelsAt)) {
    reason = "its rows cannot be reached";
    return nullptr;
  }
  // The rows must be there before anything is allocated for them.
  if (file.Remaining() < height * FileRowBytes(static_cast<int>(width), bits)) {
    reason = "it is cut short: its rows end before the picture's last row";
    return nullptr;
  }

  const int w = static_cast<int>(width), hgt = static_cast<int>(height);
  const double pw = LengthOf(w, xppm), ph = LengthOf(hgt, yppm);
  Bmp* image = nullptr;
  bool read = false;
  if (bits == 1) {
    auto* one = new Bmp1(w, hgt, pw, ph);
    image = one;
    read = one->ReadBody(file);
  } else if (bits == 4 || bits == 8) {
    auto* eight = new Bmp8(w, hgt, pw, ph);
    image = eight;
    read = eight->ReadBody(file, bits);
  } else {
    auto* full = new Bmp32(w, hgt, pw, ph);
    image = full;
    read = bits == 24 ? full->ReadBody(file) : full->ReadRawBody(file);
  }
  if (!read) {
    delete image;
    reason = "it is cut short: its rows end before the picture's last row";
    return nullptr;
  }
  if (palette.GetCount() > 0 && image->m_kind != kTrueColour) image->SetPalette(palette);
  // The images hold their rows from the bottom.
  if (topDown) image->MirrorY();
  return image;
}

Bmp* Bmp::ReadBmpFile(BmpFile& file, BmpStatus& status, const char** why) {
  unsigned char h[kFileHeaderSize];
  if (file.Read(h, kFileHeaderSize) != kFileHeaderSize || Get16(h) != kBmpType) {
    status = BmpStatus::kNotBmp;
    if (why) *why = "it does not start as a BMP file";
    return nullptr;
  }
  bool tooLarge = false;
  Bmp* image = ReadDib(file, &tooLarge, why, static_cast<long long>(Get32(h + 10)));
  status = image ? BmpStatus::kOk : tooLarge ? BmpStatus::kTooLarge : BmpStatus::kUnreadable;
  return image;
}

bool Bmp::WriteDib(BmpFile& file) const {
  unsigned char h[kInfoHeaderSize] = {};
  const int colours = FileColourCount();
  Put32(h, kInfoHeaderSize);
  Put32(h + 4, m_width);
  Put32(h + 8, m_height);
  Put16(h + 12, 1);
  Put16(h + 14, static_cast<unsigned>(BitCountOf(m_kind)));
  Put32(h + 20, static_cast<uint32_t>(FileRowsSize()));
  Put32(h + 24, static_cast<uint32_t>(PelsPerMetre(m_width, m_physWidth)));
  Put32(h + 28, static_cast<uint32_t>(PelsPerMetre(m_height, m_physHeight)));
  Put32(h + 32, static_cast<uint32_t>(colours));
  Put32(h + 36, static_cast<uint32_t>(colours));
  return file.Write(h, sizeof h) && WriteBody(file);
}

bool Bmp::WriteBmpFile(BmpFile& file) const {
  if (m_kind == kFloat) return WriteBody(file);
  if (m_kind == kNone) return false;
  unsigned char h[kFileHeaderSize] = {};
  const int offset = kFileHeaderSize + kInfoHeaderSize + 4 * FileColourCount();
  Put16(h, kBmpType);
  Put32(h + 2, static_cast<uint32_t>(offset + FileRowsSize()));
  Put32(h + 10, static_cast<uint32_t>(offset));
  return file.Write(h, sizeof h) && WriteDib(file);
}

Bmp* Bmp::FromPackedDib(const void* dib, int size) {
  if (!dib || size <= 0) return nullptr;
  BmpMemFile file(dib, static_cast<size_t>(size));
  return ReadDib(file);
}

unsigned char* Bmp::ToPackedDib(int& size) const {
  size = 0;
  if (m_kind < kOneBit || m_kind > kTrueColour || !m_data) return nullptr;
  BmpMemFile file;
  if (!WriteDib(file)) return nullptr;
  const std::vector<unsigned char>& bytes = file.GetBytes();
  auto* block = static_cast<unsigned char*>(std::malloc(bytes.size()));
  if (!block) return nullptr;
  std::memcpy(block, bytes.data(), bytes.size());
  size = static_cast<int>(bytes.size());
  return block;
}

unsigned char* Bmp::MakeDibHeader(int& size) const {
  size = 0;
  if (m_kind == kNone) return nullptr;
  const int colours = FileColourCount();
  const int bits = m_kind == kOneBit ? 1 : m_kind == kEightBit ? 8 : 32;
  const size_t total = kInfoHeaderSize + 4 * static_cast<size_t>(colours);
  auto* block = static_cast<unsigned char*>(std::calloc(total, 1));
  if (!block) return nullptr;
  Put32(block, kInfoHeaderSize);
  Put32(block + 4, m_width);
  Put32(block + 8, m_height);
  Put16(block + 12, 1);
  Put16(block + 14, static_cast<unsigned>(bits));
  Put32(block + 24, static_cast<uint32_t>(PelsPerMetre(m_width, m_physWidth)));
  Put32(block + 28, static_cast<uint32_t>(PelsPerMetre(m_height, m_physHeight)));
  Put32(block + 32, static_cast<uint32_t>(colours));
  Put32(block + 36, static_cast<uint32_t>(colours));
  for (int i = 0; i < colours && i < m_palette.GetCount(); ++i) {
    const BmpColor c = m_palette.GetAt(i);
    block[kInfoHeaderSize + 4 * i] = c.GetBlue();
    block[kInfoHeaderSize + 4 * i + 1] = c.GetGreen();
    block[kInfoHeaderSize + 4 * i + 2] = c.GetRed();
  }
  size = static_cast<int>(total);
  return block;
}
