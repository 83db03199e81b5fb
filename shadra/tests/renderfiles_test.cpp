// The renderer's own files: BMP pictures written and read, scene files, and how each reader
// takes damaged data (every truncation and random byte flips of a fixture).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "relief/grid/zmvectoriel.h"
#include "shadra/bmpreader.h"
#include "shadra/heightmapfile.h"
#include "shadra/imgconvert.h"
#include "shadra/renderimg.h"
#include "shadra/scenefile.h"
#include "shadra/shadrabytes.h"

namespace {

// Writes the image into memory, so no test here needs a file on disk for its BMP data. EXPECT_TRUE
// doesn't end the function: after a failed write the caller still gets whatever bytes were
// written.
std::vector<unsigned char> BmpBytesOf(const Img& image) {
  ShadraByteWriter out;
  EXPECT_TRUE(WriteImgBmp(image, out));
  return out.Data();
}

// Puts a little-endian 32-bit value together byte by byte. The top byte is made unsigned before
// its shift, since a byte of 0x80 or more shifted by 24 as an int would run into the sign bit.
// There is no range check: at + 3 must lie inside d.
int32_t Le32(const std::vector<unsigned char>& d, size_t at) {
  return static_cast<int32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24);
}

// A BMP file built by hand: 40-byte header of the given bit count, palette entries (4 bytes
// each) and the rows as given.
std::vector<unsigned char> HandBmp(int width, int height, int bits, const std::vector<int32_t>& palette,
                                   const std::vector<unsigned char>& rows) {
  ShadraByteWriter out;
  // The pixel data follows 14 bytes of file header, 40 bytes of picture header and the palette: 54
  // with no palette, 54 + 4 * 256 = 1078 with a full one. The rows are copied as they are, so the
  // caller pads them to multiples of four bytes.
  const int offset = 54 + 4 * static_cast<int>(palette.size());
  out.UInt16(0x4D42);
  out.Int32(offset + static_cast<int>(rows.size()));
  out.Int32(0);
  out.Int32(offset);
  out.Int32(40);
  out.Int32(width);
  out.Int32(height);
  out.UInt16(1);
  out.UInt16(static_cast<uint16_t>(bits));
  // Compression at offset 30, picture byte count at 34 and the two resolutions at 38 and 42. Zero
  // compression means plain rows, for which the format lets the byte count be zero too.
  for (int i = 0; i < 4; ++i) out.Int32(0);
  // Colours used, at offset 46. An empty palette writes 0 here, which suits the 24-bit files.
  out.Int32(static_cast<int32_t>(palette.size()));
  out.Int32(0);
  for (int32_t c : palette) out.Int32(c);
  out.Bytes(rows.data(), rows.size());
  return out.Data();
}

std::vector<int32_t> GreyRamp() {
  std::vector<int32_t> p(256);
  // 65793 is 0x010101, so the product repeats i in the three colour bytes: 200 gives 0xC8C8C8.
  for (int i = 0; i < 256; ++i) p[i] = i * 65793;
  return p;
}

// Takes ownership of the image the reader returns. A refused file gives a null pointer, which is
// what the tests check for.
std::unique_ptr<Img> Load(const std::vector<unsigned char>& d) {
  return std::unique_ptr<Img>(LoadImgFromBmp(d.data(), d.size()));
}

}  // namespace

TEST(RenderImageMono, StrideBitOrderAndWhiteAsAllBits) {
  ImgMono one;
  one.SetSize(1, 1);
  // Rows are padded to whole 32-bit words: one pixel needs one byte and takes 4, 33 pixels need
  // five bytes and take 8.
  EXPECT_EQ(one.GetStride(), 4);
  ImgMono wide;
  wide.SetSize(33, 2);
  EXPECT_EQ(wide.GetStride(), 8);
  EXPECT_EQ(wide.GetLength(), 16);
  wide.Fill(0);
  wide.SetPixel(0, 1, 1);
  wide.SetPixel(9, 1, 1);
  // Both ends belong to the line, and it crosses a word boundary: pixels 30 and 31 close the first
  // word and pixel 32 lies in the second.
  wide.HLine(30, 32, 0, 1);
  // This pointer looks straight into the image's buffer, so the later SetPixel and Fill are seen
  // through it without fetching it again.
  const auto* bytes = static_cast<const unsigned char*>(static_cast<const Img&>(wide).GetData());
  EXPECT_EQ(bytes[8], 0x80);   // row 1, pixel 0: the byte's top bit
  EXPECT_EQ(bytes[9], 0x40);   // pixel 9: bit 6 of byte 1
  EXPECT_EQ(bytes[3], 0x03);   // pixels 30 and 31
  EXPECT_EQ(bytes[4], 0x80);   // pixel 32 opens the second word
  // A set pixel was written as 1 but reads back as -1, all bits set. Code that compares a mono
  // pixel with 1 would miss it.
  EXPECT_EQ(wide.GetPixel(9, 1), -1);
  EXPECT_EQ(wide.GetPixel(10, 1), 0);
  wide.SetPixel(9, 1, 0);
  EXPECT_EQ(bytes[9], 0x00);
  wide.Fill(1);
  // Byte 15 is padding: row 1 starts at byte 8 and its last pixel, 32, is in byte 12. Fill
  // therefore covers whole rows and not just the visible pixels.
  EXPECT_EQ(bytes[15], 0xFF);
}

TEST(RenderBmpWriter, HeadersAndPalettesOfTheThreeKinds) {
  ImgMono mono;
  mono.SetSize(1, 1);
  mono.Fill(1);
  const auto m = BmpBytesOf(mono);
  ASSERT_EQ(m.size(), 66u);  // 54 + two palette entries + one padded row
  EXPECT_EQ(m[0], 'B');
  EXPECT_EQ(m[1], 'M');
  EXPECT_EQ(Le32(m, 2), 66);
  // The pixel data starts at 54 + 2 * 4 = 62, behind the black and white palette entries checked
  // below.
  EXPECT_EQ(Le32(m, 10), 62);
  EXPECT_EQ(m[28], 1);
  EXPECT_EQ(Le32(m, 46), 2);
  EXPECT_EQ(Le32(m, 54), 0);
  EXPECT_EQ(Le32(m, 58), 0x00FFFFFF);

  Img256Grey grey;
  grey.SetSize(3, 2);
  const auto g = BmpBytesOf(grey);
  // A row of three grey pixels is padded to 4 bytes, so two rows take 8 after the 1024 bytes of
  // palette.
  EXPECT_EQ(g.size(), 54u + 1024u + 8u);
  EXPECT_EQ(g[28], 8);
  EXPECT_EQ(Le32(g, 54 + 4 * 200), 200 * 65793);

  ImgTrueColor colour;
  colour.SetSize(2, 3);
  const auto c = BmpBytesOf(colour);
  EXPECT_EQ(c.size(), 54u + 24u);
  EXPECT_EQ(c[28], 32);
  EXPECT_EQ(Le32(c, 8 + 14), 3);  // height positive: rows bottom-up in memory order
  // The byte count of the rows is filled in: 2 pixels * 4 bytes * 3 rows = 24.
  EXPECT_EQ(Le32(c, 34), 24);
}

TEST(RenderBmpReader, WrittenImagesComeBackOfTheirKindWithTheirPixels) {
  ImgMono mono;
  // 37 pixels end inside a byte and inside a word, so pixel 36 tests the partly used end of a row.
  mono.SetSize(37, 3);
  mono.Fill(0);
  mono.SetPixel(36, 2, 1);
  mono.SetPixel(5, 0, 1);
  Img256Grey grey;
  grey.SetSize(5, 4);
  // No two of these pixels have the same value (0 to 163), so swapped rows or columns would be
  // noticed.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) grey.SetPixel(x, y, x * 40 + y);
  ImgTrueColor colour;
  colour.SetSize(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) colour.SetPixel(x, y, 0x102030 * (x + 1) + y);
  // The casts give the list one element type; three different pointer types in braces would not
  // compile.
  for (const Img* source : {static_cast<const Img*>(&mono), static_cast<const Img*>(&grey),
                            static_cast<const Img*>(&colour)}) {
    SCOPED_TRACE(source->GetType());
    auto back = Load(BmpBytesOf(*source));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetType(), source->GetType());
    int w = 0, h = 0, sw = 0, sh = 0;
    back->GetSize(w, h);
    source->GetSize(sw, sh);
    EXPECT_EQ(w, sw);
    EXPECT_EQ(h, sh);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(back->GetPixel(x, y), source->GetPixel(x, y)) << x << "," << y;
  }
}

TEST(RenderBmpReader, EightAndTwentyFourBitFilesBecomeTrueColour) {
  // 24 bits, 3 pixels wide: 9 bytes and 3 of padding a row.
  const std::vector<unsigned char> rows24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE,
                                             10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
  auto colour = Load(HandBmp(3, 2, 24, {}, rows24));
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->GetType(), 2);
  // File bytes come in the order blue, green, red, so 1, 2, 3 reads as 0x030201. The 0xEE padding
  // would turn up in row 1 if the reader did not skip it: pixel (2, 1) is bytes 16, 17, 18, or
  // 0x121110.
  EXPECT_EQ(colour->GetPixel(0, 0), 0x030201);
  EXPECT_EQ(colour->GetPixel(2, 1), 0x121110);

  // The grey ramp with one entry changed is no longer grey: the indices go through the palette.
  std::vector<int32_t> palette = GreyRamp();
  palette[7] = 0x00FF0000;
  const std::vector<unsigned char> rows8 = {7, 8, 0, 0};
  auto mapped = Load(HandBmp(2, 1, 8, palette, rows8));
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->GetType(), 2);
  EXPECT_EQ(mapped->GetPixel(0, 0), 0x00FF0000);
  EXPECT_EQ(mapped->GetPixel(1, 0), 8 * 65793);
  // Same rows with the ramp intact: the palette alone decides whether the result is grey (type 1)
  // or true colour (type 2).
  auto grey = Load(HandBmp(2, 1, 8, GreyRamp(), rows8));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->GetType(), 1);

  // A short palette (colours used 2) is a palette, not a grey ramp.
  auto shortPalette = Load(HandBmp(2, 1, 8, {0x0000FF, 0x00FF00}, {1, 0, 0, 0}));
  ASSERT_TRUE(shortPalette);
  EXPECT_EQ(shortPalette->GetPixel(0, 0), 0x00FF00);
}

// The short header has 12 bytes, with width and height as 16-bit values and no field for colours
// used, so an 8-bit file carries all 256 entries. File size and data offset are left at zero, and
// the file still has to load.
TEST(RenderBmpReader, CoreHeaderFileReadsThreeBytePalette) {
  ShadraByteWriter out;
  out.UInt16(0x4D42);
  out.Int32(0);
  out.Int32(0);
  out.Int32(0);
  out.Int32(12);
  out.UInt16(2);
  out.UInt16(1);
  out.UInt16(1);
  out.UInt16(8);
  for (int i = 0; i < 256; ++i) {
    // Blue rises and red falls with the index, so entry 0 is 0xFF0000 and entry 255 is 0x0000FF.
    // Reading four bytes per entry would shift the colours and spoil both checks.
    const unsigned char e[3] = {static_cast<unsigned char>(i), 0, static_cast<unsigned char>(255 - i)};
    out.Bytes(e, 3);
  }
  const unsigned char row[4] = {0, 255, 0, 0};
  out.Bytes(row, 4);
  auto image = Load(out.Data());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetType(), 2);
  EXPECT_EQ(image->GetPixel(0, 0), 0xFF0000);
  EXPECT_EQ(image->GetPixel(1, 0), 0x0000FF);
}

TEST(RenderBmpReader, RefusedFiles) {
  ImgTrueColor colour;
  colour.SetSize(2, 2);
  colour.Fill(0);
  const auto good = BmpBytesOf(colour);
  // Each case overwrites one header field of an otherwise good 2 by 2 file, so a refusal comes
  // from that field alone. The offsets count from the start of the file.
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  } cases[] = {
      {"not B and M", 0, 0x4D41},
      {"16 bits a pixel", 28, 16},
      {"4 bits a pixel", 28, 4},
      {"compressed", 30, 1},
      {"top-down rows", 22, -2},
      {"no width", 18, 0},
      {"huge width", 18, 0x7FFFFFFF},
      {"unknown header size", 14, 20},
      {"more colours than a table holds", 46, 257},
  };
  for (const Case& c : cases) {
    auto d = good;
    // The fields at 0 and 28 are 16 bits wide. Writing four bytes there would also change the file
    // size at 2 or the compression at 30, and the case would no longer test one field.
    if (c.at == 0 || c.at == 28) {
      d[c.at] = static_cast<unsigned char>(c.value);
      d[c.at + 1] = static_cast<unsigned char>(c.value >> 8);
    } else {
      std::memcpy(&d[c.at], &c.value, 4);
    }
    EXPECT_FALSE(Load(d)) << c.what;
  }
  // A 4-bit file is refused although its palette is there.
  EXPECT_FALSE(Load(HandBmp(2, 1, 4, std::vector<int32_t>(16, 0), {0, 0, 0, 0})));
  // A one-bit file claiming more colours than its two entries.
  EXPECT_FALSE(Load(HandBmp(2, 1, 1, std::vector<int32_t>(3, 0), {0, 0, 0, 0})));
}

TEST(RenderBmpReader, EveryTruncationAndRandomFlipsOfFixtures) {
  ImgMono mono;
  mono.SetSize(9, 3);
  mono.Fill(1);
  Img256Grey grey;
  grey.SetSize(3, 3);
  grey.Fill(9);
  ImgTrueColor colour;
  colour.SetSize(2, 2);
  colour.Fill(0x123456);
  const std::vector<std::vector<unsigned char>> fixtures = {
      BmpBytesOf(mono), BmpBytesOf(grey), BmpBytesOf(colour),
      HandBmp(3, 2, 24, {}, std::vector<unsigned char>(24, 7)),
      HandBmp(2, 1, 8, {0x0000FF, 0x00FF00}, {1, 0, 0, 0})};
  // With a fixed seed the generator gives the same sequence on each run, so a failing round can be
  // repeated.
  std::mt19937 random(1234);
  for (const auto& fixture : fixtures) {
    // The untouched fixture must load, otherwise the refusals below would prove nothing.
    ASSERT_TRUE(Load(fixture));
    for (size_t n = 0; n < fixture.size(); ++n) {
      std::vector<unsigned char> cut(fixture.begin(), fixture.begin() + static_cast<ptrdiff_t>(n));
      EXPECT_FALSE(Load(cut)) << "cut at " << n << " of " << fixture.size();
    }
    for (int round = 0; round < 400; ++round) {
      auto d = fixture;
      // The mask runs from 1 to 255 and is not zero, so each flip changes its byte. Two flips on
      // the same byte may still cancel out.
      for (int k = 0; k < 3; ++k) d[random() % d.size()] ^= static_cast<unsigned char>(1 + random() % 255);
      // A damaged file may load, for example when only pixel bytes were hit. The test then asks
      // just for a usable size.
      auto image = Load(d);
      if (image) {
        int w = 0, h = 0;
        image->GetSize(w, h);
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        // Ties the pixel memory to the file's size, so a damaged width or height cannot claim far
        // more than the file holds. Widening 24 bits to 32 still fits: 3 * 2 * 4 = 24 bytes from a
        // file of 78.
        ASSERT_LE(static_cast<size_t>(image->GetLength()), d.size());
      }
    }
  }
}

namespace {

SceneFile FullScene() {
  SceneFile s;
  s.renderer = {0, 5, 1, 1, 1, 1, 1, 1024, 768, 0, 1};
  SceneLight ambient;
  ambient.name = "Ambient";
  // Multiples of 3 cut to a byte stay different over the whole record, so a shifted or reordered
  // byte is noticed.
  for (size_t i = 0; i < ambient.record.size(); ++i) ambient.record[i] = static_cast<unsigned char>(i * 3);
  SceneLight spot;
  // A byte above 127 has to survive the round trip. The space after it also ends the hex escape,
  // which would otherwise swallow the digit.
  spot.name = "Spot \xB0 1";
  spot.record.fill(0xA5);
  s.lights = {ambient, spot};
  s.affectation.hostObjects = {{"Relief", 0, 0, "Relivo Material"}, {"Mesh", 2, 3, ""}};
  s.affectation.importedScene = "teapot.asc";
  s.affectation.importedObjects = {{"Lid", 2, 7, "\\default\\metal.rxm"}};
  s.affectation.background = "\\default\\sky.bmp";
  s.affectation.backgroundFlag = 1;
  s.affectation.layObjects = 1;
  s.sightX = -12;
  s.sightY = 340;
  return s;
}

std::vector<unsigned char> SceneBytes(const SceneFile& s) {
  ShadraByteWriter out;
  WriteSceneFile(s, out);
  return out.Data();
}

}  // namespace

TEST(RenderSceneFile, RoundTripKeepsEveryBlock) {
  const SceneFile full = FullScene();
  const auto bytes = SceneBytes(full);
  SceneFile back;
  ASSERT_TRUE(ReadSceneFile(back, bytes.data(), bytes.size()));
  EXPECT_EQ(back, full);
  EXPECT_EQ(SceneBytes(back), bytes);
  // The layout: version 1, eleven renderer ints, then the light count.
  EXPECT_EQ(Le32(bytes, 0), 1);
  // The version takes the first four bytes, so renderer value 7 is at 4 * 8 and the light count at
  // 4 * 12 = 48. The first light's name starts at 52 and ends with a zero byte.
  EXPECT_EQ(Le32(bytes, 4 * 8), 1024);
  EXPECT_EQ(Le32(bytes, 4 * 12), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[52])), "Ambient");

  SceneFile empty;
  const auto emptyBytes = SceneBytes(empty);
  // In order: version and eleven ints (48), light count, host object count, the zero byte of an
  // empty scene name, imported object count, the zero byte of an empty background, and four
  // closing ints. That makes 78 bytes.
  EXPECT_EQ(emptyBytes.size(), 4u * 12 + 4 + 4 + 1 + 4 + 1 + 16);
  // Starting from a full scene shows that reading replaces the old lists and names instead of
  // adding to them.
  SceneFile emptyBack = full;
  ASSERT_TRUE(ReadSceneFile(emptyBack, emptyBytes.data(), emptyBytes.size()));
  EXPECT_EQ(emptyBack, empty);
}

TEST(RenderSceneFile, DamagedFilesLeaveTheSceneUnchanged) {
  const auto bytes = SceneBytes(FullScene());
  SceneFile target;
  // A value that differs from the default, so a reader that resets the scene before failing is
  // caught.
  target.sightX = 77;
  const SceneFile before = target;
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(ReadSceneFile(target, bytes.data(), n)) << "cut at " << n;
    ASSERT_EQ(target, before);
  }
  // Counts that cannot be: negative, or more lights or objects than the bytes left could hold.
  for (size_t at : {size_t{48}, size_t{52 + 8 + 96 + 9 + 96}}) {
    for (int32_t count : {-1, 0x7FFFFFFF, 1000}) {
      auto d = bytes;
      std::memcpy(&d[at], &count, 4);
      EXPECT_FALSE(ReadSceneFile(target, d.data(), d.size())) << at << " " << count;
      EXPECT_EQ(target, before);
    }
  }
  std::mt19937 random(99);
  for (int round = 0; round < 2000; ++round) {
    auto d = bytes;
    for (int k = 0; k < 2; ++k) d[random() % d.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    // A fresh copy per round, because a flip that leaves the file readable does change the scene.
    SceneFile scene = before;
    if (!ReadSceneFile(scene, d.data(), d.size())) {
      ASSERT_EQ(scene, before);
    }
  }
}

TEST(RenderSceneFile, NamesUpTo999BytesAreRead) {
  SceneFile s;
  s.affectation.background = std::string(999, 'b');
  auto bytes = SceneBytes(s);
  SceneFile back;
  ASSERT_TRUE(ReadSceneFile(back, bytes.data(), bytes.size()));
  EXPECT_EQ(back.affectation.background.size(), 999u);
  // The limit counts the characters without the closing zero byte: 999 pass, and 1000 are refused
  // on reading.
  s.affectation.background.push_back('b');
  bytes = SceneBytes(s);
  EXPECT_FALSE(ReadSceneFile(back, bytes.data(), bytes.size()));
}

TEST(RenderSceneFile, FileBesideTheDocumentAndTheOneOpened) {
  const struct {
    const char* document;
    const char* scene;
  } names[] = {{"/work/logo.dwg", "/work/logo.vrx"}, {"", ""}, {"/a.b/plain", "/a.b/plain.vrx"}};
  // The dot in "/a.b/plain" belongs to the folder, so the extension is appended instead of
  // replacing anything. With no document name there is no scene name either.
  for (const auto& n : names) EXPECT_EQ(SceneFileBesideDocument(n.document), n.scene) << n.document;

  const std::string dir = ::testing::TempDir() + "shadra_scene_open";
  std::filesystem::create_directories(dir);
  const std::string doc = dir + "/doc.vrx", user = dir + "/UserDefault.vrx", def = dir + "/Default.vrx";
  // The folder name is the same on each run, so files left by a run that broke off are removed
  // before the first check expects none.
  for (const std::string& f : {doc, user, def}) std::filesystem::remove(f);
  EXPECT_EQ(SceneFileToOpen(doc, user, def), "");
  // The files are created from the lowest rank up, default, then user, then document. Each new one
  // must win over those already there.
  ASSERT_TRUE(WriteSceneFile(FullScene(), def));
  EXPECT_EQ(SceneFileToOpen(doc, user, def), def);
  ASSERT_TRUE(WriteSceneFile(SceneFile{}, user));
  EXPECT_EQ(SceneFileToOpen(doc, user, def), user);
  EXPECT_EQ(SceneFileToOpen("", user, def), user);
  ASSERT_TRUE(WriteSceneFile(FullScene(), doc));
  EXPECT_EQ(SceneFileToOpen(doc, user, def), doc);
  SceneFile read;
  ASSERT_TRUE(ReadSceneFile(read, doc));
  EXPECT_EQ(read, FullScene());
  EXPECT_FALSE(ReadSceneFile(read, dir + "/missing.vrx"));
  std::filesystem::remove_all(dir);
}

namespace {

ZmVectoriel SmallHeightMap() {
  ZmVectoriel map;
  // The empty cell is the last of row 0, and the lowest and highest heights are both in row 1.
  const float cells[] = {0.001f, 0.002f, ZmVectoriel::kEmpty, -0.004f, 0.005f, 0.006f};
  EXPECT_TRUE(map.Init(3, 2, 0.02, 0.01, -0.01, 0.03, 0.0, cells));
  return map;
}

std::vector<unsigned char> HeightMapBytes(const ZmVectoriel& map) {
  ShadraByteWriter out;
  WriteHeightMapFile(map, out);
  return out.Data();
}

}  // namespace

TEST(RenderHeightMapFile, RoundTripKeepsGridPlacementAndCells) {
  const ZmVectoriel map = SmallHeightMap();
  const auto bytes = HeightMapBytes(map);
  // The header is the signature (4 bytes), six doubles with the bounds in x, y and height (48) and
  // the two counts (8), 60 in all. Six float cells follow.
  ASSERT_EQ(bytes.size(), 60u + 4 * 6);
  EXPECT_EQ(Le32(bytes, 0), 230967);
  double zmin = 0, zmax = 0;
  std::memcpy(&zmin, &bytes[36], 8);
  std::memcpy(&zmax, &bytes[44], 8);
  EXPECT_FLOAT_EQ(zmin, -0.004f) << "heights from the defined cells only";
  EXPECT_FLOAT_EQ(zmax, 0.006f);
  EXPECT_EQ(Le32(bytes, 52), 3);
  EXPECT_EQ(Le32(bytes, 56), 2);
  ZmVectoriel back;
  ASSERT_TRUE(ReadHeightMapFile(back, bytes.data(), bytes.size()));
  int nx = 0, ny = 0;
  back.GetSize(nx, ny);
  EXPECT_EQ(nx, 3);
  EXPECT_EQ(ny, 2);
  EXPECT_DOUBLE_EQ(back.GetOriginX(), -0.01);
  EXPECT_DOUBLE_EQ(back.GetOriginY(), 0.03);
  // The file holds the bounds and not the extent, so the extent comes back as a difference of
  // doubles and may be off in the last digits.
  EXPECT_NEAR(back.GetExtentX(), 0.02, 1e-15);
  EXPECT_NEAR(back.GetExtentY(), 0.01, 1e-15);
  // Comparing the bytes covers the empty cell as well, whatever value marks it.
  EXPECT_EQ(std::memcmp(back.GetCells(), map.GetCells(), 6 * sizeof(float)), 0);
}

TEST(RenderHeightMapFile, DamagedFilesLeaveTheMapUnchanged) {
  const auto bytes = HeightMapBytes(SmallHeightMap());
  ZmVectoriel target;
  const float one[] = {1, 2, 3, 4};
  ASSERT_TRUE(target.Init(2, 2, 1, 1, 0, 0, 0, one));
  // The target is 2 by 2 and the file 3 by 2, so size and last cell together show whether a
  // refused read touched the map.
  auto unchanged = [&] {
    int nx = 0, ny = 0;
    target.GetSize(nx, ny);
    return nx == 2 && ny == 2 && target.GetCells()[3] == 4.0f;
  };
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(ReadHeightMapFile(target, bytes.data(), n)) << "cut at " << n;
    ASSERT_TRUE(unchanged());
  }
  auto longer = bytes;
  // The length must match the counts exactly; even one spare byte at the end is refused.
  longer.push_back(0);
  EXPECT_FALSE(ReadHeightMapFile(target, longer.data(), longer.size()));
  // The last case claims 3 columns by 3 rows, which needs 60 + 36 = 96 bytes where the file has
  // 84.
  const struct {
    const char* what;
    size_t at;
    int32_t value;
  } counts[] = {{"signature", 0, 230968}, {"one column", 52, 1}, {"negative rows", 56, -2},
                {"huge columns", 52, 0x7FFFFFFF}, {"more rows than cells", 56, 3}};
  for (const auto& c : counts) {
    auto d = bytes;
    std::memcpy(&d[c.at], &c.value, 4);
    EXPECT_FALSE(ReadHeightMapFile(target, d.data(), d.size())) << c.what;
  }
  for (double bad : {std::nan(""), -0.01 /* max x equal to min x */, 1e308}) {
    auto d = bytes;
    std::memcpy(&d[12], &bad, 8);
    // Both bounds are finite here, but 1e308 - (-1e308) overflows to infinity, so checking the
    // bounds one by one is not enough. The assignment also changes bad, and a failure message
    // shows -1e308.
    if (bad == 1e308) std::memcpy(&d[4], &(bad = -1e308), 8);
    EXPECT_FALSE(ReadHeightMapFile(target, d.data(), d.size())) << bad;
  }
  EXPECT_TRUE(unchanged());
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    auto d = bytes;
    d[random() % d.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    ZmVectoriel map = target;
    if (!ReadHeightMapFile(map, d.data(), d.size())) {
      int nx = 0, ny = 0;
      map.GetSize(nx, ny);
      ASSERT_EQ(nx, 2);
    }
  }
}

TEST(RenderImageConversions, GreyWeightsKindsAndHeights) {
  ImgTrueColor colour;
  colour.SetSize(4, 1);
  const int pixels[] = {0xFF0000, 0x0000FF, 0xFFFFFF, 0x00FF00};
  // The three single colours add up to 130 + 76 + 48 = 254, yet white must give 255. Rounding each
  // channel before adding would lose that one.
  const int greys[] = {130, 76, 255, 48};
  for (int x = 0; x < 4; ++x) colour.SetPixel(x, 0, pixels[x]);
  std::unique_ptr<Img256Grey> grey(ImgToGrey(colour));
  ASSERT_TRUE(grey);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(grey->GetGrey(x, 0), greys[x]) << x;

  ImgMono mono;
  mono.SetSize(3, 2);
  mono.Fill(0);
  mono.SetPixel(2, 1, 1);
  std::unique_ptr<Img256Grey> monoGrey(ImgToGrey(mono));
  std::unique_ptr<ImgTrueColor> monoColour(ImgToTrueColor(mono));
  ASSERT_TRUE(monoGrey && monoColour);
  EXPECT_EQ(monoGrey->GetGrey(2, 1), 255);
  EXPECT_EQ(monoGrey->GetGrey(1, 1), 0);
  // Only the three colour bytes count; the mask drops the top byte.
  EXPECT_EQ(monoColour->GetPixel(2, 1) & 0xFFFFFF, 0xFFFFFF);
  // The source is a local variable, so the conversion has to return an image of its own. Handing
  // the source back would make the unique_ptr delete it.
  std::unique_ptr<ImgTrueColor> same(ImgToTrueColor(colour));
  ASSERT_TRUE(same);
  EXPECT_EQ(same->GetPixel(1, 0), 0x0000FF);
  std::unique_ptr<ImgTrueColor> fromGrey(ImgToTrueColor(*grey));
  EXPECT_EQ(fromGrey->GetPixel(0, 0), 130 * 65793);

  ZmVectoriel map;
  const float cells[] = {1.0f, 3.0f, ZmVectoriel::kEmpty, 2.0f, 1.5f, 2.999f};
  ASSERT_TRUE(map.Init(3, 2, 1, 1, 0, 0, 0, cells));
  std::unique_ptr<Img256Grey> heights(HeightsToGrey(map));
  // Heights from 1 to 3 are spread over 0 to 255 and rounded to nearest: 2.0 gives 127.5 and so
  // 128, 1.5 gives 63.75 and so 64. The empty cell becomes 0, the same as the lowest height.
  const int expected[] = {0, 255, 0, 128, 64, 255};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(heights->GetGrey(i % 3, i / 3), expected[i]) << i;
  // Lowest and highest are equal here, so scaling by their difference would divide by zero. A flat
  // map comes out as 0 throughout.
  const float flat[] = {2, 2, 2, 2};
  ASSERT_TRUE(map.Init(2, 2, 1, 1, 0, 0, 0, flat));
  heights.reset(HeightsToGrey(map));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(heights->GetGrey(i % 2, i / 2), 0);
}
