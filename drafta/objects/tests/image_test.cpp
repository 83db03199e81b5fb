// The image object: the packed picture's pixels and palette, the engraving points of its export,
// BMP files, conversion of platform pictures, its stored form and loads of damaged data.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "objects/image.h"
#include "objects/loadedschema.h"
#include "tests/testsupport.h"

namespace {

constexpr int kMarker = 0x01000010;

// A packed picture: header, palette (entries as 0x00RRGGBB), rows given bottom-up.
Bytes Dib(int width, int height, int bits, const std::vector<uint32_t>& palette, const std::vector<Bytes>& rows,
          int colorsUsed = 0, int xPerMetre = 0, int yPerMetre = 0) {
  ByteWriter w;
  w.i32(40).i32(width).i32(height).u16(1).u16(static_cast<uint16_t>(bits)).i32(0).i32(0);
  w.i32(xPerMetre).i32(yPerMetre).i32(colorsUsed).i32(0);
  for (uint32_t c : palette) w.i32(static_cast<int32_t>(c));
  for (const Bytes& r : rows) w.raw(r);
  return w.bytes();
}

std::unique_ptr<CImage> ImageOf(const Bytes& dib, double x1 = 0, double y1 = 1, double x2 = 1, double y2 = 0) {
  auto image = std::make_unique<CImage>();
  EXPECT_EQ(image->SetDIB(dib.data(), static_cast<int>(dib.size()), x1, y1, x2, y2, 0), 1);
  return image;
}

// The points an export writes: (x, y, z) in metres.
std::vector<std::array<double, 3>> ExportedPoints(CImage& image) {
  RecordingWriter rec;
  image.Export(rec.writer);
  std::vector<std::array<double, 3>> out;
  for (const std::string& line : rec.Take()) {
    std::istringstream s(line);
    std::string kind;
    std::array<double, 3> p{};
    s >> kind >> p[0] >> p[1] >> p[2];
    EXPECT_EQ(kind, "start");
    for (double& v : p) v /= 1000;  // the file holds millimetres
    out.push_back(p);
  }
  return out;
}

struct DepthGuard {
  explicit DepthGuard(double d) { ImagePointDepth = d; }
  ~DepthGuard() { ImagePointDepth = 0; }
};

TEST(Image, PixelsOfEveryDepth) {
  // 10 x 3 at 1 bit: rows of 4 bytes; pixel (9, 0) is bit 6 of byte 1 of the bottom row.
  const auto mono = ImageOf(Dib(10, 3, 1, {0, 0xFFFFFF}, {{0x00, 0x40, 0, 0}, {0x80, 0, 0, 0}, {0, 0, 0, 0}}));
  EXPECT_EQ(mono->GetRowSize(), 4);
  EXPECT_EQ(mono->GetPixel(9, 0), 1u);
  EXPECT_EQ(mono->GetPixel(8, 0), 0u);
  EXPECT_EQ(mono->GetPixel(0, 1), 1u);
  struct Case {
    int bits;
    Bytes row;
    int x;
    unsigned value;
  };
  const Case cases[] = {
      {4, {0xAB, 0, 0, 0}, 0, 0xA},  // an even column reads the high half
      {4, {0xAB, 0, 0, 0}, 1, 0xB},
      {8, {1, 2, 3, 0}, 1, 2},
      {16, {0x34, 0x12, 0x78, 0x56}, 1, 0x5678},
      {24, {1, 2, 3, 4, 5, 6, 0, 0}, 1, 0x060504},  // blue + 256 green + 65536 red
      {32, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 0x08070605},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const int paletteSize = c.bits <= 8 ? (1 << c.bits) : 0;
    const auto image = ImageOf(Dib(2, 1, c.bits, std::vector<uint32_t>(paletteSize), {c.row}));
    EXPECT_EQ(image->GetPixel(c.x, 0), c.value);
    EXPECT_EQ(image->GetNbPaletteColors(), paletteSize);
    EXPECT_EQ(image->GetPixel(2, 0), 0u);   // outside the picture
    EXPECT_EQ(image->GetPixel(0, -1), 0u);
  }
}

TEST(Image, PaletteCountAndColours) {
  const auto used = ImageOf(Dib(1, 1, 8, {0x112233, 0x445566, 0x778899}, {{2, 0, 0, 0}}, 3));
  EXPECT_EQ(used->GetNbPaletteColors(), 3);
  EXPECT_EQ(used->GetPaletteColor(2), 0x778899u);
  EXPECT_EQ(used->GetPaletteColor(3), 0u);  // past the palette: no colour, no read outside it
  const auto rgb = ImageOf(Dib(1, 1, 24, {}, {{1, 2, 3, 0}}));
  EXPECT_EQ(rgb->GetPaletteColor(0x1234), 0x1234u);
  CImage empty;
  EXPECT_EQ(empty.GetNbPaletteColors(), 0);
  EXPECT_EQ(empty.GetPixel(0, 0), 0u);
  EXPECT_EQ(empty.GetBits(), nullptr);
}

TEST(Image, SetPixelWritesOneAndEightBitPictures) {
  auto mono = ImageOf(Dib(9, 1, 1, {0, 0xFFFFFF}, {{0, 0, 0, 0}}));
  mono->SetPixel(8, 0, 0x10000);  // low 16 bits 0: cleared
  EXPECT_EQ(mono->GetPixel(8, 0), 0u);
  mono->SetPixel(8, 0, 2);
  EXPECT_EQ(mono->GetPixel(8, 0), 1u);
  mono->SetPixel(9, 0, 1);  // outside: nothing
  EXPECT_EQ(mono->GetDIB()[40 + 8 + 1], 0x80);
  auto grey = ImageOf(Dib(1, 1, 8, std::vector<uint32_t>(256), {{0, 0, 0, 0}}));
  grey->SetPixel(0, 0, 0x1FF);
  EXPECT_EQ(grey->GetPixel(0, 0), 0xFFu);
  auto nibble = ImageOf(Dib(1, 1, 4, std::vector<uint32_t>(16), {{0x50, 0, 0, 0}}));
  nibble->SetPixel(0, 0, 1);
  EXPECT_EQ(nibble->GetPixel(0, 0), 5u);
}

TEST(Image, TwoColourPictureExportsItsWhitePixelsAtFullDepthInSerpentineOrder) {
  DepthGuard depth(0.002);
  // 3 x 2, black and white; bottom row: white, black, white; top row: black, white, white.
  auto image = ImageOf(Dib(3, 2, 1, {0, 0xFFFFFF}, {{0xA0, 0, 0, 0}, {0x60, 0, 0, 0}}), 0, 2, 3, 0);
  const auto points = ExportedPoints(*image);
  ASSERT_EQ(points.size(), 4u);
  // Row 0 left to right at y = y2, then row 1 right to left at y = y2 + (1/2)(y1 - y2).
  const double expected[4][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(points[i][0], expected[i][0], 1e-12);
    EXPECT_NEAR(points[i][1], expected[i][1], 1e-12);
    EXPECT_NEAR(points[i][2], -0.002, 1e-12);
  }
  ContourCounts counts;
  image->CountContours(counts);
  EXPECT_EQ(counts.valid, 1);
  EXPECT_EQ(counts.closed, 0);
  EXPECT_EQ(counts.open, 4);
}

TEST(Image, PaletteIndexSetsTheDepth) {
  DepthGuard depth(0.255);
  std::vector<uint32_t> greys(256);
  for (int i = 0; i < 256; ++i) greys[i] = 0x010101u * i;
  // Entry 0 black: depth grows with the index; value 0 gives no point.
  auto image = ImageOf(Dib(3, 1, 8, greys, {{255, 1, 0, 0}}));
  auto points = ExportedPoints(*image);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0][2], -0.255, 1e-12);
  EXPECT_NEAR(points[1][2], -0.001, 1e-12);
  // Entry 0 coloured: the depth falls as the index grows.
  greys[0] = 0xFFFFFF;
  image = ImageOf(Dib(2, 1, 8, greys, {{0, 254, 0, 0}}));
  points = ExportedPoints(*image);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0][2], -0.255, 1e-12);
  EXPECT_NEAR(points[1][2], -0.255 * 1 / 255, 1e-12);
  // A palette of one entry gives the full depth rather than dividing by zero.
  image = ImageOf(Dib(1, 1, 8, {0xFFFFFF}, {{0, 0, 0, 0}}, 1));
  points = ExportedPoints(*image);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0][2], -0.255, 1e-12);
}

TEST(Image, PicturesWithoutPaletteExportNothing) {
  DepthGuard depth(0.1);
  auto image = ImageOf(Dib(2, 1, 24, {}, {{255, 255, 255, 1, 1, 1, 0, 0}}));
  EXPECT_TRUE(ExportedPoints(*image).empty());
  ContourCounts counts;
  EXPECT_EQ(image->CountContours(counts).open, 0);
  // A picture of more than 8 bits per pixel may still carry a palette (colours used not 0):
  // its pixels are colours, not palette indexes, and give no point either (as indexes they
  // would ask for depths millions of times the deepest one).
  const struct {
    int bits;
    Bytes row;
  } deep[] = {{16, {0xFF, 0x7F, 1, 0}}, {24, {255, 255, 255, 1, 1, 1, 0, 0}}, {32, {255, 255, 255, 0, 1, 1, 1, 0}}};
  for (const auto& d : deep) {
    SCOPED_TRACE(d.bits);
    image = ImageOf(Dib(2, 1, d.bits, {0, 0xFFFFFF, 0x808080, 0x404040}, {d.row}, 4));
    EXPECT_EQ(image->GetNbPaletteColors(), 4);
    EXPECT_TRUE(ExportedPoints(*image).empty());
    EXPECT_EQ(image->CountContours(counts).open, 0);
  }
  CImage empty;
  EXPECT_TRUE(ExportedPoints(empty).empty());
}

TEST(Image, ExportStopsWhenTheWriterIsCancelled) {
  auto image = ImageOf(Dib(2, 1, 1, {0, 0xFFFFFF}, {{0xC0, 0, 0, 0}}));
  RecordingWriter rec;
  rec.cancel = 1;
  image->Export(rec.writer);
  EXPECT_TRUE(rec.Take().empty());
}

TEST(Image, TransformsAndBox) {
  auto image = ImageOf(Dib(1, 1, 24, {}, {{0, 0, 0, 0}}), 1, 3, 2, 1);
  image->SetFlags(0);
  image->Rotate(1.0, CVect3D(5, 5, 0));
  EXPECT_EQ(image->GetFlags(), 0);
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  EXPECT_EQ(x1, 1);
  image->ScaleAxes(2, 1, 1, CVect3D(0, 0, 0));
  EXPECT_EQ(image->GetWidth(), 2);
  EXPECT_EQ(image->GetHeight(), 2);
  EXPECT_EQ(image->GetFlags(), 1);
  image->Translate(1, 1, 1);
  image->Scale(2, CVect3D(0, 0, 0));
  image->RefreshBox();
  CCube3D box;
  image->GetBox(box);
  EXPECT_EQ(box.GetMin().x, 6);
  EXPECT_EQ(box.GetMax().x, 10);
  EXPECT_EQ(box.GetMin().y, 4);
  EXPECT_EQ(box.GetMax().y, 8);
  EXPECT_EQ(box.GetMin().z, 2);
  EXPECT_EQ(box.GetMax().z, 2);

  CObList images;
  image->CollectImages(images);
  EXPECT_EQ(images.GetHead(), image.get());
  image->SetColor(7);
  CPtrList colours;
  image->CollectColors(colours);
  image->CollectColors(colours);
  EXPECT_EQ(colours.GetCount(), 1);
  std::unique_ptr<CObDrafta> copy(image->Clone());
  EXPECT_EQ(copy->GetColor(), 7u);
  EXPECT_NE(static_cast<CImage*>(copy.get())->GetDIB(), image->GetDIB());
  EXPECT_EQ(static_cast<CImage*>(copy.get())->GetDIBSize(), image->GetDIBSize());
}

// Pictures the accessors could not read inside their block are refused wherever they come from.
TEST(Image, MalformedPicturesAreRefused) {
  const Bytes good = Dib(3, 2, 8, std::vector<uint32_t>(256), {{1, 2, 3, 0}, {4, 5, 6, 0}});
  auto patched = [&](size_t at, int32_t value) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    Bytes dib;
  };
  const Case cases[] = {
      {"core header", patched(0, 12)},
      {"header size 108", patched(0, 108)},
      {"zero width", patched(4, 0)},
      {"negative height", patched(8, -2)},
      {"bit count 2", patched(12, 0x00020001)},
      {"palette of 257", patched(32, 257)},
      {"rows past the block", patched(8, 3)},
      {"huge width", patched(4, 0x7FFFFFFF)},
      {"huge width and height", [&] {
         Bytes b = patched(4, 0x7FFFFFFF);
         for (int i = 0; i < 4; ++i) b[8 + i] = i == 3 ? 0x7F : 0xFF;
         b[14] = 32;  // 32 bits: rows of 2^33 bytes, 2^64 bytes in all
         return b;
       }()},
      {"truncated", Bytes(good.begin(), good.end() - 1)},
      {"shorter than a header", Bytes(good.begin(), good.begin() + 39)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(CImage::CheckDIB(c.dib.data(), static_cast<long long>(c.dib.size())));
    CImage image;
    EXPECT_EQ(image.SetDIB(c.dib.data(), static_cast<int>(c.dib.size()), 0, 0, 1, 1, 0), 0);
    EXPECT_EQ(image.GetDIB(), nullptr);
  }
  EXPECT_TRUE(CImage::CheckDIB(good.data(), static_cast<long long>(good.size())));
  EXPECT_FALSE(CImage::CheckDIB(nullptr, 100));
}

class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qvimgXXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    dir_ = made;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // A BMP file of a packed picture, the pixels' offset right after its palette.
  static Bytes Bmp(const Bytes& dib) {
    const int bits = dib[14] | dib[15] << 8;
    const uint32_t used = static_cast<uint32_t>(dib[32] | dib[33] << 8 | dib[34] << 16 | dib[35] << 24);
    const uint32_t palette = used ? used : bits <= 8 ? 1u << bits : 0u;
    ByteWriter w;
    w.u16(0x4D42).i32(static_cast<int32_t>(14 + dib.size())).i32(0).i32(static_cast<int32_t>(14 + 40 + 4 * palette));
    w.raw(dib);
    return w.bytes();
  }
  std::string dir_;
};

TEST_F(ImageFiles, LoadBMPCentresThePictureAtItsPhysicalSize) {
  // 2953 pixels per metre where the file says 0: a 2953-pixel-wide picture is 1 unit wide.
  const Bytes wide = Dib(2953, 1, 1, {0, 0xFFFFFF}, {Bytes(372, 0)});
  CImage image;
  ASSERT_EQ(image.LoadBMP(Write("wide.bmp", Bmp(wide)).c_str(), 5, 5, 0.5), 1);
  double x1, y1, x2, y2, z;
  image.GetRect(x1, y1, x2, y2, z);
  EXPECT_DOUBLE_EQ(x1, 4.5);
  EXPECT_DOUBLE_EQ(x2, 5.5);
  EXPECT_DOUBLE_EQ(y1, 5 + 0.5 / 2953);
  EXPECT_DOUBLE_EQ(y2, 5 - 0.5 / 2953);
  EXPECT_EQ(z, 0.5);
  EXPECT_EQ(image.GetDIBSize(), static_cast<int>(wide.size()));
  EXPECT_EQ(image.GetFlags(), 1);

  const Bytes dense = Dib(100, 50, 24, {}, {Bytes(300 * 50, 0)}, 0, 1000, 500);
  ASSERT_EQ(image.LoadBMP(Write("dense.bmp", Bmp(dense)).c_str(), 0, 0, 0), 1);
  EXPECT_DOUBLE_EQ(image.GetWidth(), 0.1);
  EXPECT_DOUBLE_EQ(image.GetHeight(), 0.1);
}

TEST_F(ImageFiles, UnreadableOrMalformedFilesLeaveNoPicture) {
  const Bytes good = Bmp(Dib(2, 2, 8, std::vector<uint32_t>(256), {{1, 2, 0, 0}, {3, 4, 0, 0}}));
  CImage image;
  ASSERT_EQ(image.LoadBMP(Write("good.bmp", good).c_str(), 0, 0, 0), 1);
  EXPECT_EQ(image.LoadBMP((dir_ + "/missing.bmp").c_str(), 0, 0, 0), 0);
  EXPECT_EQ(image.GetDIB(), nullptr);
  EXPECT_EQ(image.LoadBMP(dir_.c_str(), 0, 0, 0), 0);  // a folder
  // Every truncation of the file (a file under 14 bytes included) is refused cleanly.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(image.LoadBMP(Write("cut.bmp", Bytes(good.begin(), good.begin() + static_cast<long>(n))).c_str(), 0, 0, 0),
              0);
    EXPECT_EQ(image.GetDIB(), nullptr);
  }
  std::mt19937 random(3);
  for (int round = 0; round < 500; ++round) {
    Bytes data = good;
    data[14 + random() % 40] ^= static_cast<uint8_t>(1 + random() % 255);  // the header
    if (image.LoadBMP(Write("flipped.bmp", data).c_str(), 0, 0, 0)) {
      for (int y = 0; y < image.GetPixelHeight(); ++y)
        for (int x = 0; x < image.GetPixelWidth(); ++x) image.GetPaletteColor(image.GetPixel(x, y));
      ContourCounts counts;
      image.CountContours(counts);
    }
  }
}

// The pixels are read where the file header says they start (some files leave a gap after the
// palette); a compressed picture is refused rather than read as rows of noise.
TEST_F(ImageFiles, PixelsStartAtTheFileHeadersOffsetAndCompressedPicturesAreRefused) {
  const Bytes dib = Dib(2, 2, 8, std::vector<uint32_t>(256, 0x00FFFFFF), {{1, 2, 0, 0}, {3, 4, 0, 0}});
  const size_t headerAndPalette = 40 + 4 * 256;
  ByteWriter w;
  w.u16(0x4D42).i32(static_cast<int32_t>(14 + dib.size() + 16)).i32(0).i32(static_cast<int32_t>(14 + headerAndPalette + 16));
  w.raw(Bytes(dib.begin(), dib.begin() + static_cast<long>(headerAndPalette)));
  w.raw(Bytes(16, 0xEE));  // the gap
  w.raw(Bytes(dib.begin() + static_cast<long>(headerAndPalette), dib.end()));
  CImage image;
  ASSERT_EQ(image.LoadBMP(Write("gap.bmp", w.bytes()).c_str(), 0, 0, 0), 1);
  EXPECT_EQ(image.GetDIBSize(), static_cast<int>(dib.size()));
  EXPECT_EQ(image.GetPixel(0, 0), 1u);
  EXPECT_EQ(image.GetPixel(1, 0), 2u);
  EXPECT_EQ(image.GetPixel(0, 1), 3u);
  EXPECT_EQ(image.GetPixel(1, 1), 4u);

  for (int compression : {1, 2, 3, 4, 5}) {
    Bytes file = Bmp(dib);
    file[14 + 16] = static_cast<uint8_t>(compression);
    EXPECT_EQ(image.LoadBMP(Write("packed.bmp", file).c_str(), 0, 0, 0), 0) << compression;
    EXPECT_EQ(image.GetDIB(), nullptr);
  }
}

TEST(Image, PlatformPicturesBecomePackedPictures) {
  QImage mono(10, 2, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mono.fill(0);
  mono.setPixel(9, 0, 1);  // top row (stored last)
  CImage image;
  ASSERT_EQ(image.SetBitmap(mono, 0, 1, 1, 0, 0), 1);
  EXPECT_EQ(image.GetBitCount(), 1);
  EXPECT_EQ(image.GetNbPaletteColors(), 2);
  EXPECT_EQ(image.GetPixel(9, 1), 1u);
  EXPECT_EQ(image.GetPixel(9, 0), 0u);
  EXPECT_EQ(image.GetPaletteColor(1), 0x00FFFFFFu);
  EXPECT_EQ(image.GetDIBSize(), 40 + 8 + 4 * 2);

  QImage rgb(3, 1, QImage::Format_ARGB32);
  rgb.setPixel(0, 0, qRgb(1, 2, 3));
  rgb.setPixel(1, 0, qRgb(4, 5, 6));
  rgb.setPixel(2, 0, qRgb(7, 8, 9));
  ASSERT_EQ(image.SetBitmap(rgb, 0, 1, 1, 0, 0), 1);
  EXPECT_EQ(image.GetBitCount(), 32);
  EXPECT_EQ(image.GetPixel(1, 0), 0x00040506u);
  const unsigned char* h = image.GetDIB();
  EXPECT_EQ(h[24] | h[25] << 8, 2953);  // pixels per metre

  QImage indexed(2, 1, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(0, 0, 0), qRgb(10, 20, 30)});
  indexed.setPixel(0, 0, 1);
  indexed.setPixel(1, 0, 0);
  ASSERT_EQ(image.SetBitmap(indexed, 0, 1, 1, 0, 0), 1);
  EXPECT_EQ(image.GetNbPaletteColors(), 256);
  EXPECT_EQ(image.GetPaletteColor(image.GetPixel(0, 0)), 0x000A141Eu);

  EXPECT_EQ(image.SetBitmap(QImage(), 0, 0, 0, 0, 0), 0);
}

// ---- stored form

TEST(ImageStore, GoldenFormRoundTripAndOlderSchema) {
  const Bytes dib = Dib(2, 1, 1, {0, 0xFFFFFF}, {{0x80, 0, 0, 0}});
  auto image = ImageOf(dib, 1, 2, 3, 4);
  image->SetColor(0x0000FF);
  image->RefreshBox();
  ResetLoadedSchemas();
  const Bytes stored = StoreObject(image.get());
  ByteWriter expected;
  expected.newClass(2, "CImage").basePart(1, 2, 0, 3, 4, 0, kMarker).i32(1);
  expected.f64(1).f64(2).f64(3).f64(4).f64(0).i32(static_cast<int32_t>(dib.size())).raw(dib).i32(0xFF);
  EXPECT_EQ(stored, expected.bytes());
  ResetLoadedSchemas();
  std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(CImage)));
  auto* back = static_cast<CImage*>(loaded.get());
  EXPECT_EQ(back->GetColor(), 0xFFu);
  EXPECT_EQ(back->GetPixel(0, 0), 1u);
  EXPECT_EQ(StoreObject(back), stored);

  // Schema 1 has no colour: the image loads with colour 0 and the next bytes are not read.
  Bytes older = stored;
  older[2] = 1;
  older.resize(older.size() - 4);
  ResetLoadedSchemas();
  loaded.reset(LoadObject(older, RUNTIME_CLASS(CImage)));
  EXPECT_EQ(static_cast<CImage*>(loaded.get())->GetColor(), 0u);
  for (size_t n = 0; n < older.size(); ++n) {
    SCOPED_TRACE(n);
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(Bytes(older.begin(), older.begin() + static_cast<long>(n)), RUNTIME_CLASS(CImage)));
  }

  // An image without a picture stores a size of 0 and loads without one.
  CImage empty;
  ResetLoadedSchemas();
  loaded.reset(LoadObject(StoreObject(&empty), RUNTIME_CLASS(CImage)));
  EXPECT_EQ(static_cast<CImage*>(loaded.get())->GetDIB(), nullptr);
}

TEST(ImageStore, DamagedPicturesInADocumentFailCleanly) {
  const Bytes dib = Dib(5, 3, 4, std::vector<uint32_t>(16, 0xFFFFFF), {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}});
  auto image = ImageOf(dib);
  image->RefreshBox();
  const Bytes stored = StoreObject(image.get());
  for (size_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CImage)));
  }
  // A size beyond the data allocates no more than the data before it fails; a negative size
  // is damage.
  const size_t sizeAt = stored.size() - 4 - dib.size() - 4;
  for (int32_t size : {0x7FFFFFF0, -1}) {
    Bytes b(stored.begin(), stored.begin() + static_cast<long>(sizeAt));
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i)));
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(b, RUNTIME_CLASS(CImage)));
  }
  std::mt19937 random(9);
  for (int round = 0; round < 3000; ++round) {
    Bytes data = stored;
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    ResetLoadedSchemas();
    try {
      std::unique_ptr<CObject> loaded(LoadObject(data, RUNTIME_CLASS(CImage)));
      auto* back = static_cast<CImage*>(loaded.get());
      ContourCounts counts;
      back->CountContours(counts);  // every pixel read stays inside the block
      back->RefreshBox();
    } catch (CArchiveException* e) {
      e->Delete();
    }
  }
}

}  // namespace
