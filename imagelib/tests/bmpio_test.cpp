// BMP files and packed DIBs: the bytes written for each depth, the variants read, and the
// reader fed every truncation and random byte flips of its fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"
#include "imagelib/bmpfloat.h"
#include "imagelib/bmpstatus.h"
#include "ui/msgbox.h"

namespace {
using Bytes = std::vector<unsigned char>;

// Writes the image through an in-memory file and hands back the bytes. The check is EXPECT, not
// ASSERT, because ASSERT can only be used in a function returning void; a failed write is recorded
// and the caller still gets whatever bytes were written.
Bytes FileOf(const Bmp& image) {
  BmpMemFile file;
  EXPECT_TRUE(image.WriteBmpFile(file));
  return file.GetBytes();
}

// Lowest byte first, whatever the byte order of the machine: each cast keeps the low 8 bits of the
// shifted value, so Le32(70) is 70, 0, 0, 0.
Bytes Le32(uint32_t v) { return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                 static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)}; }
Bytes Le16(unsigned v) { return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)}; }
// Appends b to a, so headers, tables and rows can be built up piece by piece. The two must be
// different vectors, since insert may not take a range from the vector it is changing.
Bytes& operator+=(Bytes& a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 40-byte information header.
Bytes InfoHeader(int32_t w, int32_t h, int bits, uint32_t sizeImage, int32_t xppm, int32_t yppm, uint32_t colours) {
  Bytes b = Le32(40);
  // The cast keeps the bit pattern of a negative number, so a height of -2, meaning rows from the
  // top, is stored as FE FF FF FF.
  b += Le32(static_cast<uint32_t>(w));
  b += Le32(static_cast<uint32_t>(h));
  b += Le16(1);
  b += Le16(static_cast<unsigned>(bits));
  // The compression field, 0 for plain rows. It begins at byte 16 of the header (4 + 4 + 4 + 2 +
  // 2), which is the byte the tests overwrite to get other compressions.
  b += Le32(0);
  b += Le32(sizeImage);
  b += Le32(static_cast<uint32_t>(xppm));
  b += Le32(static_cast<uint32_t>(yppm));
  // The count goes in twice: colours used, then colours important. 0 in the first stands for the
  // full table of the depth, as in the 4-bit test, where 16 entries follow.
  b += Le32(colours);
  b += Le32(colours);
  return b;
}

// 14 bytes: the signature, the file size, two reserved fields as one zero, and the distance from
// the start of the file to the rows. That distance is 54 (14 + 40) without a colour table and 62
// with two entries of 4 bytes.
Bytes FileHeader(uint32_t size, uint32_t offset) {
  Bytes b = {'B', 'M'};
  b += Le32(size);
  b += Le32(0);
  b += Le32(offset);
  return b;
}

// Uses the reader that reports a refusal in a message box, so tests that expect refusals hold a
// MessageBoxRecorder. The returned image belongs to the caller, and a refused file gives a null
// pointer.
std::unique_ptr<Bmp> Read(const Bytes& bytes) {
  BmpMemFile file(bytes.data(), bytes.size());
  return std::unique_ptr<Bmp>(Bmp::ReadBmpFile(file));
}

// Takes the bytes from the information header on, without the 14 bytes of the file header.
std::unique_ptr<Bmp> FromDib(const Bytes& bytes) {
  return std::unique_ptr<Bmp>(Bmp::FromPackedDib(bytes.data(), static_cast<int>(bytes.size())));
}
}  // namespace

TEST(BmpFileTest, OneBitFileByteForByte) {
  Bmp1 image(3, 2, 0.003, 0.002);
  image.SetBlackWhitePalette();
  image.Clear();
  image.SetPixel(0, 0, 1);
  image.SetPixel(2, 0, 1);
  image.SetPixel(1, 1, 1);
  image.SetPixel(2, 1, 1);
  Bytes expected = FileHeader(70, 62);
  expected += InfoHeader(3, 2, 1, 8, 1000, 1000, 2);
  expected += Bytes{0, 0, 0, 0, 255, 255, 255, 0};
  // Row y = 0 comes first in the file, so y counts from the bottom of the picture. The leftmost
  // pixel is the top bit: pixels 0 and 2 give 1010 0000 = 0xA0, pixels 1 and 2 give 0x60. Each row
  // is filled up to 4 bytes, so the file is 62 + 8 = 70 bytes long.
  expected += Bytes{0xA0, 0, 0, 0, 0x60, 0, 0, 0};
  EXPECT_EQ(FileOf(image), expected);
  // The packed picture is the same without the file header.
  int size = 0;
  // The buffer comes from the C heap and passes to the caller, who must release it with std::free,
  // not delete.
  unsigned char* dib = image.ToPackedDib(size);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(Bytes(dib, dib + size), Bytes(expected.begin() + 14, expected.end()));
  std::free(dib);
}

TEST(BmpFileTest, EightBitFileByteForByte) {
  Bmp8 image(2, 1, 0.5, 0.25);
  image.SetGreyLevels();
  image.SetPixel(0, 0, 7);
  image.SetPixel(1, 0, 200);
  // Rows go to the file straight from the buffer, fill bytes included, so these two need known
  // values before the bytes can be compared.
  image.GetBits()[2] = image.GetBits()[3] = 0;  // the pad bytes as written
  Bytes expected = FileHeader(54 + 1024 + 4, 54 + 1024);
  // Pixels per metre are the size in pixels over the size in metres: 2 / 0.5 and 1 / 0.25, both 4.
  expected += InfoHeader(2, 1, 8, 4, 4, 4, 256);
  for (int i = 0; i < 256; ++i) expected += Bytes{static_cast<unsigned char>(i), static_cast<unsigned char>(i),
                                                 static_cast<unsigned char>(i), 0};
  expected += Bytes{7, 200, 0, 0};
  EXPECT_EQ(FileOf(image), expected);
}

TEST(BmpFileTest, TrueColourFileIsWrittenWith24Bits) {
  Bmp32 image(5, 2, 0.0, 0.0);  // no physical size: no pixels per metre
  // The sum binds tighter than the shift, and the shift tighter than the bar, so red carries the
  // position: pixel (4, 1) has red 0x14. The top byte 0x7F must not show up in the file, which
  // stores three bytes a pixel.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) image.SetPixel(x, y, 0x7F000000 | (0x10 * y + x) << 16 | 0x20 << 8 | 0x30);
  Bytes expected = FileHeader(54 + 32, 54);
  expected += InfoHeader(5, 2, 24, 32, 0, 0, 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 5; ++x) expected += Bytes{0x30, 0x20, static_cast<unsigned char>(0x10 * y + x)};
    expected += Bytes{0};  // 15 bytes and one fill byte
  }
  EXPECT_EQ(FileOf(image), expected);
  // Row sizes by width: 3 w and w mod 4 fill bytes.
  struct Case {
    int width, rowBytes;
  } cases[] = {{5, 16}, {6, 20}, {8, 24}, {1, 4}, {7, 24}};
  // For width 6 a row is 18 bytes of pixels and 6 mod 4 = 2 fill bytes, 20 in all; for width 8 the
  // 24 bytes already divide by 4 and nothing is added.
  for (const Case& c : cases) {
    Bmp32 one(c.width, 1, 1.0, 1.0);
    one.Clear();
    EXPECT_EQ(FileOf(one).size(), 54u + c.rowBytes) << c.width;
  }
  // Read back: a 32-bit image with the fourth byte of every pixel 0.
  std::unique_ptr<Bmp> read = Read(expected);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetKind(), Bmp::kTrueColour);
  EXPECT_EQ(read->GetPixel(4, 1), 0x142030);
  // The file gives 0 pixels per metre, so the reader falls back on 72 dots an inch.
  EXPECT_DOUBLE_EQ(read->GetPhysicalWidth(), 5 * 0.0254 / 72);
}

namespace {
// The horizontal resolution lies 24 bytes into the information header, hence at 14 + 24 = 38. The
// last byte is made unsigned before the shift, because a byte of 128 or more moved up 24 places
// does not fit an int.
uint32_t XPelsPerMetreOf(const Bytes& file) {
  return file[38] | file[39] << 8 | file[40] << 16 | static_cast<uint32_t>(file[41]) << 24;
}
}  // namespace

// A file's resolution survives reading and writing again: the pixels per metre are rounded, not
// truncated (truncating lost a dot per metre on each pass for 437 of these widths at 96 dpi).
TEST(BmpFileTest, ReadAndWriteKeepTheResolution) {
  for (int dpi : {72, 96, 300}) {
    // The rounded values are 2835 for 72 dpi, 3780 for 96 (from 3779.53) and 11811 for 300.
    const int expected = static_cast<int>(std::lround(dpi / 0.0254));
    int drifted = 0;
    for (int width = 1; width <= 4096; ++width) {
      Bmp1 image(width, 1, width * 0.0254 / dpi, 0.0254 / dpi);
      image.Clear();
      Bytes file = FileOf(image);
      if (static_cast<int>(XPelsPerMetreOf(file)) != expected) ++drifted;
      // Each pass reads the previous pass's output, so a loss of one per pass would add up. The
      // loop stops at the first wrong value, so the passes add at most one to the count for a
      // width.
      for (int pass = 0; pass < 3; ++pass) {
        std::unique_ptr<Bmp> read = Read(file);
        ASSERT_NE(read, nullptr);
        file = FileOf(*read);
        if (static_cast<int>(XPelsPerMetreOf(file)) != expected) {
          ++drifted;
          break;
        }
      }
    }
    EXPECT_EQ(drifted, 0) << dpi << " dpi";
  }
}

// The largest resolution a file holds is written back as itself; one beyond it, which the file
// cannot hold, as none.
TEST(BmpFileTest, TheLargestResolutionIsKept) {
  // 2147483647 is the largest value of a signed 32-bit field. The resolution is held as a physical
  // width in between, so it must survive a division and its inverse without slipping by one or
  // overflowing.
  for (const auto& [xppm, written] : {std::pair<int32_t, uint32_t>{2147483647, 2147483647u}, {2147483646, 2147483646u}}) {
    Bytes dib = InfoHeader(1, 1, 32, 4, xppm, 1000, 0);
    dib += Bytes{1, 2, 3, 4};
    std::unique_ptr<Bmp> image = FromDib(dib);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XPelsPerMetreOf(FileOf(*image)), written) << xppm;
  }
  // One pixel over this width comes to 2147483648.5 pixels per metre, past the signed 32-bit
  // range, and 0 is written instead.
  Bmp32 beyond(1, 1, 1 / 2147483648.5, 0.001);
  EXPECT_EQ(XPelsPerMetreOf(FileOf(beyond)), 0u);
}

TEST(BmpFileTest, RoundTripsKeepPixelsAndPalettes) {
  Bmp1 one(13, 3, 0.013, 0.003);
  one.Clear();
  one.SetBlackWhitePalette();
  for (int i = 0; i < 13; i += 3) one.SetPixel(i, i % 3, 1);
  std::unique_ptr<Bmp> back = Read(FileOf(one));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetKind(), Bmp::kOneBit);
  EXPECT_EQ(0, std::memcmp(back->GetBits(), one.GetBits(), static_cast<size_t>(one.GetLen())));
  EXPECT_EQ(back->GetPalette().GetAt(1).Pack(), 0xFFFFFF);
  EXPECT_NEAR(back->GetPhysicalWidth(), 0.013, 1e-6);

  Bmp8 eight(5, 2, 0.05, 0.02);
  BmpPalette palette(256);
  // The product is taken before the mask, which is needed from entry 254 on: entry 255 gives
  // 0x10203F9, cut to 0x0203F9. The three channels step by 1, 3 and 7, so swapped channels would
  // show.
  for (int i = 0; i < 256; ++i) palette.SetAt(i, BmpColor(i * 0x010307 & 0xFFFFFF));
  eight.SetPalette(palette);
  eight.Clear();
  for (int x = 0; x < 5; ++x) eight.SetPixel(x, 1, 50 * x);
  int size = 0;
  unsigned char* dib = eight.ToPackedDib(size);
  std::unique_ptr<Bmp> fromDib(Bmp::FromPackedDib(dib, size));
  // Released before the image is examined, so the image must hold its own copy of the rows and the
  // palette.
  std::free(dib);
  ASSERT_NE(fromDib, nullptr);
  ASSERT_EQ(fromDib->GetKind(), Bmp::kEightBit);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(fromDib->GetPixel(x, 1), 50 * x);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(fromDib->GetPalette().GetAt(i), palette.GetAt(i)) << i;
  EXPECT_NEAR(fromDib->GetPhysicalHeight(), 0.02, 1e-6);

  // A float image is written as its height file and gives no packed picture.
  BmpFloat heights(2, 2, 1.0, 1.0);
  heights.Clear();
  EXPECT_EQ(FileOf(heights).size(), 60u + 16u);
  EXPECT_EQ(heights.ToPackedDib(size), nullptr);
  // The variable still held the length of the 8-bit picture, so a refusal has to set the size to 0
  // as well as return null.
  EXPECT_EQ(size, 0);
}

TEST(BmpFileTest, FourBitRowsBecomeBytes) {
  Bytes dib = InfoHeader(3, 2, 4, 8, 0, 0, 0);
  for (int i = 0; i < 16; ++i) dib += Bytes{static_cast<unsigned char>(i), 0, static_cast<unsigned char>(255 - i), 0};
  // Three pixels take a byte and a half, high half first: 0x12, 0x30 is 1, 2, 3. The low half of
  // the second byte is unused, and the 0xEE bytes are fill that must not reach the picture.
  dib += Bytes{0x12, 0x30, 0xEE, 0xEE, 0xFE, 0xD0, 0xEE, 0xEE};
  std::unique_ptr<Bmp> image = FromDib(dib);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->GetKind(), Bmp::kEightBit);
  EXPECT_EQ(image->GetStride(), 4);
  EXPECT_EQ(image->GetPalette().GetCount(), 256);
  // Table entries are stored blue, green, red, so entry 15 with the bytes 15, 0, 240 packs to
  // 0xF0000F. The palette is widened to 256 entries, and those past the 16 in the file are black.
  EXPECT_EQ(image->GetPalette().GetAt(15).Pack(), 0xF0000F);
  EXPECT_EQ(image->GetPalette().GetAt(16).Pack(), 0);
  const int pixels[2][3] = {{1, 2, 3}, {15, 14, 13}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image->GetPixel(x, y), pixels[y][x]) << x << "," << y;
  // 72 dots an inch when the file gives no pixels per metre.
  Bytes wide = InfoHeader(72, 1, 8, 72, 0, 0, 0);
  // The 1024 bytes of the colour table and one row of 72 pixels, all zero.
  wide.resize(wide.size() + 1024 + 72);
  std::unique_ptr<Bmp> w = FromDib(wide);
  ASSERT_NE(w, nullptr);
  EXPECT_DOUBLE_EQ(w->GetPhysicalWidth(), 0.0254);
}

TEST(BmpFileTest, CoreHeadersAndRawTrueColour) {
  // The 12-byte header holds its width, height, planes and depth in 16 bits each, and its colour
  // table has three bytes an entry instead of four. Entry 250 is therefore the bytes 250, 1, 2,
  // which pack to 0x0201FA.
  Bytes core = Le32(12);
  core += Le16(2);
  core += Le16(1);
  core += Le16(1);
  core += Le16(8);
  for (int i = 0; i < 256; ++i) core += Bytes{static_cast<unsigned char>(i), 1, 2};  // blue, green, red
  core += Bytes{5, 250, 0, 0};
  std::unique_ptr<Bmp> image = FromDib(core);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetKind(), Bmp::kEightBit);
  EXPECT_EQ(image->GetPixel(1, 0), 250);
  EXPECT_EQ(image->GetPalette().GetAt(250).Pack(), 0x0201FA);

  Bytes raw = InfoHeader(2, 1, 32, 8, 1000, 1000, 0);
  raw += Bytes{1, 2, 3, 4, 5, 6, 7, 8};
  std::unique_ptr<Bmp> full = FromDib(raw);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->GetKind(), Bmp::kTrueColour);
  // With 32 bits a pixel the four bytes are taken as they stand, lowest first, so the fourth byte
  // is kept, whereas 24-bit rows leave it 0.
  EXPECT_EQ(static_cast<uint32_t>(full->GetPixel(0, 0)), 0x04030201u);
  EXPECT_EQ(static_cast<uint32_t>(full->GetPixel(1, 0)), 0x08070605u);
  EXPECT_DOUBLE_EQ(full->GetPhysicalWidth(), 0.002);
}

TEST(BmpFileTest, ReaderRefusesWhatItCannotRead) {
  const Bytes rows(64, 0);
  struct Case {
    const char* what;
    Bytes dib;
  } cases[] = {
      {"16 bits", InfoHeader(2, 2, 16, 8, 0, 0, 0)},
      {"2 bits", InfoHeader(2, 2, 2, 8, 0, 0, 0)},
      {"no width", InfoHeader(0, 2, 24, 16, 0, 0, 0)},
      {"width past 16 bits", InfoHeader(70000, 1, 1, 0, 0, 0, 0)},
      {"rows the data does not hold", InfoHeader(65535, 65535, 24, 0, 0, 0, 0)},
      {"more than 256 colours", InfoHeader(1, 1, 8, 4, 0, 0, 257)},
      {"another header size", [] { Bytes b = InfoHeader(2, 2, 24, 16, 0, 0, 0); b[0] = 100; return b; }()},
      {"bit fields of 16 bits", [] { Bytes b = InfoHeader(2, 2, 16, 8, 0, 0, 0); b[16] = 3; return b; }()},
      {"compressed", [] { Bytes b = InfoHeader(2, 2, 8, 16, 0, 0, 0); b[16] = 1; return b; }()},
  };
  for (Case& c : cases) {
    // The 64 + 1024 zero bytes give the small cases enough table and row data, so they are refused
    // for their header and not for being short. The 65535 by 65535 case needs about 12.9 thousand
    // million bytes, a size that also passes 32 bits.
    c.dib += rows;
    c.dib.resize(c.dib.size() + 1024);
    EXPECT_EQ(FromDib(c.dib), nullptr) << c.what;
  }
  EXPECT_EQ(Bmp::FromPackedDib(nullptr, 100), nullptr);
  EXPECT_EQ(Bmp::FromPackedDib(rows.data(), 0), nullptr);
  // A 1-bit file with a 256-entry table keeps its two colours and skips the rest.
  Bytes surplus = InfoHeader(8, 1, 1, 4, 0, 0, 256);
  for (int i = 0; i < 256; ++i) surplus += Bytes{static_cast<unsigned char>(i), 0, 0, 0};
  // 0x81 sets the first and last of the eight pixels. The row follows all 256 entries, so a reader
  // that skipped only two would take table bytes for pixels.
  surplus += Bytes{0x81, 0, 0, 0};
  std::unique_ptr<Bmp> one = FromDib(surplus);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->GetPalette().GetCount(), 2);
  EXPECT_EQ(one->GetPalette().GetAt(1).Pack(), 1);
  EXPECT_EQ(one->GetPixel(7, 0), 1);
}

// The files current writers make: information headers of version 4 and 5 (108 and 124 bytes),
// rows from the top (a negative height), 32-bit rows described as plain bit fields, and pixels
// where the file header says rather than right after the table: each reads as the same picture as
// the plain 40-byte file.
TEST(BmpFileTest, LaterHeadersAndTopDownRowsAreRead) {
  const Bytes bottomUp = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};  // two rows of two pixels
  const Bytes topDown = {7, 8, 9, 10, 11, 12, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0};
  Bytes plain = FileHeader(70, 54);
  plain += InfoHeader(2, 2, 24, 16, 2835, 2835, 0);
  plain += bottomUp;
  std::unique_ptr<Bmp> expected = Read(plain);
  ASSERT_NE(expected, nullptr);
  // A later header: the 40 bytes, then masks, colour space and profile fields (here set), with a
  // gap of `gap` bytes before the rows.
  const auto later = [](uint32_t size, int32_t height, int bits, uint32_t compression, unsigned gap, const Bytes& rows) {
    // The file size and the image size are left at 0, so the reader has to manage without them;
    // only the offset to the rows is filled in.
    Bytes b = FileHeader(0, 14 + size + gap);
    Bytes info = InfoHeader(2, height, bits, 0, 2835, 2835, 0);
    // One byte is enough, since both sizes used, 108 and 124, are below 256.
    info[0] = static_cast<unsigned char>(size);
    info[16] = static_cast<unsigned char>(compression);
    info += Le32(0xFF0000u);
    info += Le32(0xFF00u);
    info += Le32(0xFFu);
    info += Le32(0xFF000000u);
    info += Bytes{'B', 'G', 'R', 's'};
    // 60 bytes are in place by now; the rest of the header is filled with a nonzero byte, so a
    // reader that mistook these fields for a table or rows would give a different picture.
    info.resize(size, 0x5A);
    b += info;
    b += Bytes(gap, 0xEE);
    b += rows;
    return b;
  };
  // The same two rows at four bytes a pixel, top row first. A row of two pixels is 8 bytes and
  // needs no fill.
  const Bytes raw32Top = {7, 8, 9, 0, 10, 11, 12, 0, 1, 2, 3, 0, 4, 5, 6, 0};
  const struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"version 5", later(124, 2, 24, 0, 0, bottomUp)},
      {"version 4 with a gap", later(108, 2, 24, 0, 6, bottomUp)},
      {"version 5 top-down", later(124, -2, 24, 0, 0, topDown)},
      {"40 bytes top-down", [&] { Bytes b = FileHeader(70, 54); b += InfoHeader(2, -2, 24, 16, 2835, 2835, 0); b += topDown; return b; }()},
      {"version 5 bit fields top-down", later(124, -2, 32, 3, 2, raw32Top)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BmpMemFile file(c.bytes.data(), c.bytes.size());
    // Both start at values a good read does not give, so the kOk below must have been written by
    // the reader.
    BmpStatus status = BmpStatus::kTooLarge;
    const char* why = "unset";
    std::unique_ptr<Bmp> image(Bmp::ReadBmpFile(file, status, &why));
    ASSERT_NE(image, nullptr) << why;
    EXPECT_EQ(status, BmpStatus::kOk);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetHeight(), 2);
    // The fourth byte is masked off, as the comparison is about colour alone.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        EXPECT_EQ(image->GetPixel(x, y) & 0xFFFFFF, expected->GetPixel(x, y) & 0xFFFFFF) << x << "," << y;
    EXPECT_DOUBLE_EQ(image->GetPhysicalWidth(), expected->GetPhysicalWidth());
  }
}

// A refused file says which file and why: the reader's finding follows the program's message.
TEST(BmpFileTest, RefusalsNameTheFileAndTheFault) {
  Bytes cut = FileHeader(70, 54);
  cut += InfoHeader(2, 2, 24, 16, 0, 0, 0);
  // Two rows of 8 bytes are announced and 10 bytes follow, so the second row is incomplete.
  cut += Bytes(10, 0);
  Bytes compressed = FileHeader(70, 54);
  compressed += InfoHeader(2, 2, 8, 16, 0, 0, 0);
  // The compression field seen from the start of the file: 14 bytes of file header, then 16. The
  // table and rows that follow are complete, so the compression is the only ground for refusal.
  compressed[14 + 16] = 1;
  compressed += Bytes(1024 + 16, 0);
  Bytes shortTable = FileHeader(70, 54);
  shortTable += InfoHeader(2, 2, 8, 16, 0, 0, 0);
  // An 8-bit picture with a colour count of 0 needs 1024 bytes of table; 100 are there.
  shortTable += Bytes(100, 0);
  const struct Case {
    const char* what;
    Bytes bytes;
    const char* why;
  } cases[] = {
      {"rows cut short", cut, "it is cut short: its rows end before the picture's last row"},
      {"run lengths", compressed, "its rows are compressed (run lengths or an embedded picture), which are not read"},
      {"table cut short", shortTable, "it is cut short: its colour table ends early"},
      {"16 bits", [] { Bytes b = FileHeader(70, 54); b += InfoHeader(2, 2, 16, 8, 0, 0, 0); b += Bytes(8, 0); return b; }(),
       "its pixels are of a depth that is not read (only 1, 4, 8, 24 and 32 bits)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BmpMemFile file(c.bytes.data(), c.bytes.size());
    BmpStatus status = BmpStatus::kOk;
    const char* why = nullptr;
    EXPECT_EQ(Bmp::ReadBmpFile(file, status, &why), nullptr);
    EXPECT_EQ(status, BmpStatus::kUnreadable);
    ASSERT_NE(why, nullptr);
    EXPECT_STREQ(why, c.why);
    qv::ui::MessageBoxRecorder boxes;
    BmpReportStatus(status, "/some/where/picture.bmp", why);
    ASSERT_EQ(boxes.Count(), 1u);
    // The status message, the path and the reason are joined by colons, and the full stop is added
    // by the report, so the reasons themselves carry none.
    EXPECT_EQ(boxes.Last().text, std::string("File Open Error: /some/where/picture.bmp: ") + c.why + ".");
  }
}

TEST(BmpFileTest, FileMessages) {
  qv::ui::MessageBoxRecorder boxes;
  // 16 bytes are more than a file header needs, so the wrong signature decides, not the length.
  Bytes notBmp = {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Read(notBmp), nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Loading Impossible,Bad File format or type not supported");
  Bytes unsupported = FileHeader(70, 54);
  unsupported += InfoHeader(2, 2, 16, 8, 0, 0, 0);
  unsupported += Bytes(8, 0);
  EXPECT_EQ(Read(unsupported), nullptr);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().text, "File Open Error");
}

// The reader itself tells the user nothing: it hands the reason back, and the reason's message is
// the one the reporting reader shows for the same file.
TEST(BmpFileTest, TheReaderHandsBackTheReasonWithoutABox) {
  Bytes unsupported = FileHeader(70, 54);
  unsupported += InfoHeader(2, 2, 16, 8, 0, 0, 0);
  unsupported += Bytes(8, 0);
  Bytes tooWide = FileHeader(54, 54);
  tooWide += InfoHeader(70000, 1, 1, 0, 0, 0, 0);
  Bmp1 small(3, 2, 0.003, 0.002);
  small.Clear();
  const struct Case {
    const char* what;
    Bytes bytes;
    BmpStatus status;
  } cases[] = {
      {"not a BMP file", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, BmpStatus::kNotBmp},
      {"shorter than the file header", {'B', 'M', 0}, BmpStatus::kNotBmp},
      {"16 bits a pixel", unsupported, BmpStatus::kUnreadable},
      {"wider than a picture holds", tooWide, BmpStatus::kTooLarge},
      {"a good file", FileOf(small), BmpStatus::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The block ends this recorder before the next one begins, so each count belongs to one
      // reader: none from the one that returns a status, one box from the reporting one.
      qv::ui::MessageBoxRecorder boxes;
      BmpMemFile file(c.bytes.data(), c.bytes.size());
      BmpStatus status = BmpStatus::kTooLarge;
      std::unique_ptr<Bmp> image(Bmp::ReadBmpFile(file, status));
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(image != nullptr, c.status == BmpStatus::kOk);
      EXPECT_EQ(boxes.Count(), 0u);
    }
    qv::ui::MessageBoxRecorder boxes;
    std::unique_ptr<Bmp> reported(Read(c.bytes));
    if (c.status == BmpStatus::kOk) {
      EXPECT_EQ(boxes.Count(), 0u);
    } else {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text, BmpStatusMessage(c.status));
      EXPECT_EQ(boxes.Last().type, static_cast<UINT>(MB_OK));
    }
  }
  EXPECT_STREQ(BmpStatusMessage(BmpStatus::kTooLarge), Bmp::kTooLargeMessage);
}

namespace {
// The fixtures: a file of each depth the reader takes.
std::vector<Bytes> Fixtures() {
  std::vector<Bytes> out;
  Bmp1 one(11, 3, 0.011, 0.003);
  one.Clear();
  one.SetBlackWhitePalette();
  one.DrawLine(0, 0, 10, 2, 1);
  out.push_back(FileOf(one));
  Bmp8 eight(7, 3, 0.007, 0.003);
  eight.SetGreyLevels();
  eight.Fill(99);
  out.push_back(FileOf(eight));
  Bmp32 full(6, 3, 0.006, 0.003);
  full.Fill(0x123456);
  out.push_back(FileOf(full));
  // An offset of 0 names no place for the rows, and they are then found right after the colour
  // table.
  Bytes four = FileHeader(0, 0);
  four += InfoHeader(3, 2, 4, 8, 0, 0, 16);
  four += Bytes(64, 0x80);
  four += Bytes{0x12, 0x30, 0, 0, 0xFE, 0xD0, 0, 0};
  out.push_back(four);
  Bytes core = FileHeader(0, 0);
  core += Le32(12);
  core += Le16(3);
  core += Le16(1);
  core += Le16(1);
  core += Le16(1);
  // Two table entries of three bytes, black and white, followed by one row whose top three bits
  // are the three pixels.
  core += Bytes{0, 0, 0, 255, 255, 255};
  core += Bytes{0xE0, 0, 0, 0};
  out.push_back(core);
  return out;
}

// An image read from damaged data is whole: its buffer matches its size.
void ExpectConsistent(const Bmp& image) {
  // A failed ASSERT leaves this function but not the test that called it.
  ASSERT_GE(image.GetWidth(), 1);
  ASSERT_GE(image.GetHeight(), 1);
  ASSERT_NE(image.GetBits(), nullptr);
  // Unsigned, so the sum may wrap without undefined behaviour. Its value does not matter: the work
  // lies in touching each byte of the buffer and each pixel, where a buffer too small for its
  // stated size would lead to reads out of bounds.
  unsigned sum = 0;
  for (int i = 0; i < image.GetLen(); ++i) sum += image.GetBits()[i];
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) sum += static_cast<unsigned>(image.GetPixel(x, y));
  EXPECT_GE(sum, 0u);
}
}  // namespace

TEST(BmpFileTest, EveryTruncationIsACleanError) {
  qv::ui::MessageBoxRecorder boxes;
  for (const Bytes& fixture : Fixtures()) {
    // The whole fixture must be readable first, otherwise the refusals below would prove nothing
    // about the cut.
    ASSERT_NE(Read(fixture), nullptr);
    const Bytes dib(fixture.begin() + 14, fixture.end());
    ASSERT_NE(FromDib(dib), nullptr);
    // Runs from the empty file to one byte short. Losing even a trailing fill byte counts as a
    // cut: the last fixture ends in three of them.
    for (size_t n = 0; n < fixture.size(); ++n) {
      const Bytes part(fixture.begin(), fixture.begin() + static_cast<long>(n));
      EXPECT_EQ(Read(part), nullptr) << n << " of " << fixture.size();
      // The packed picture is 14 bytes shorter than the file, so the last 14 lengths do not apply
      // to it.
      if (n < dib.size()) {
        const Bytes dibPart(dib.begin(), dib.begin() + static_cast<long>(n));
        EXPECT_EQ(FromDib(dibPart), nullptr) << n << " of " << dib.size();
      }
    }
  }
  EXPECT_GT(boxes.Count(), 0u);
}

TEST(BmpFileTest, RandomByteFlipsNeverCrash) {
  qv::ui::MessageBoxRecorder boxes;
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(45);
  int read = 0, refused = 0;
  for (const Bytes& fixture : Fixtures()) {
    for (int round = 0; round < 600; ++round) {
      Bytes damaged = fixture;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int k = 0; k < flips; ++k) {
        // Mostly in the headers and the colour table, where the counts and sizes are.
        const size_t limit = std::min<size_t>(damaged.size(), random() % 2 ? 64 : damaged.size());
        // The mask is 1 to 255 and never 0, so each flip changes its byte, though a second flip of
        // the same byte can undo the first.
        damaged[random() % limit] ^= static_cast<unsigned char>(1 + random() % 255);
      }
      std::unique_ptr<Bmp> image = Read(damaged);
      if (image) {
        ++read;
        ExpectConsistent(*image);
      } else {
        ++refused;
      }
      const Bytes dib(damaged.begin() + 14, damaged.end());
      std::unique_ptr<Bmp> fromDib = FromDib(dib);
      if (fromDib) ExpectConsistent(*fromDib);
    }
  }
  // Both outcomes must occur among the 3000 damaged files, or one of the two paths would go
  // untested.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST(BmpFileTest, DiskFilesWriteAndReadBack) {
  const char* root = std::getenv("QV_TEST_ROOT");
  // The temporary string behind c_str() lives to the end of this statement, by which time its
  // characters have been copied into path.
  const std::string path = std::string(root ? root : ::testing::TempDir().c_str()) + "/picture.bmp";
  Bmp8 image(9, 4, 0.009, 0.004);
  image.SetGreyLevels();
  image.Clear();
  image.DrawLine(0, 0, 8, 3, 201);
  {
    BmpDiskFile out(path.c_str(), "wb");
    ASSERT_TRUE(out.IsOpen());
    ASSERT_TRUE(image.WriteBmpFile(out));
    // Closed before the file is opened again, so that all bytes are on hand for the length check;
    // the result shows whether closing succeeded.
    ASSERT_TRUE(out.Close());
  }
  BmpDiskFile in(path.c_str(), "rb");
  ASSERT_TRUE(in.IsOpen());
  // Nine pixels are filled up to 12 bytes a row, and there are four rows after the 54 bytes of
  // headers and the 1024 of the table.
  EXPECT_EQ(in.GetLength(), 54 + 1024 + 4 * 12);
  std::unique_ptr<Bmp> read(Bmp::ReadBmpFile(in));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetPixel(8, 3), 201);
  EXPECT_EQ(read->GetPixel(0, 0), 201);
  EXPECT_EQ(read->GetPixel(8, 0), 0);
  EXPECT_EQ(read->IsGrey(), 1);
  BmpDiskFile missing((path + ".none").c_str(), "rb");
  EXPECT_FALSE(missing.IsOpen());
  qv::ui::MessageBoxRecorder boxes;
  // Reading from a file that failed to open is allowed: it gives null and one message.
  EXPECT_EQ(Bmp::ReadBmpFile(missing), nullptr);
  EXPECT_EQ(boxes.Count(), 1u);
}
