// The picture modules through the program's call of the import library by format type code
// (18 JPEG and PNG, 19 PCX): the pictures land at their size and resolution, with their pixels as
// ImageMagick reads the same files; damaged and oversized files are refused with a message.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "picture.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMagick = "/usr/bin/convert";

class PictureImportTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    fs::create_symlink(std::string(QV_TEST_ROOT) + "/bin/libIngra.so", Path("bin/libIngra.so"));
    Install("Jpgin.so");
    Install("Pcxin.so");
  }
  void Magick(const std::string& arguments) {
    const std::string command = std::string(kMagick) + " " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // The picture the last import added, or null.
  CImage* Imported(int before) {
    CTravail* work = doc->GetTravail();
    if (work->GetChildCount() != before + 1) return nullptr;
    CObDrafta* layer = work->GetChild(before);
    if (layer->GetChildCount() != 1 || layer->GetChild(0)->GetChildCount() != 1) return nullptr;
    return dynamic_cast<CImage*>(layer->GetChild(0)->GetChild(0));
  }
  CImage* Import(const std::string& file, int code) {
    const int before = doc->GetTravail()->GetChildCount();
    if (doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, code) != 1) return nullptr;
    return Imported(before);
  }
  // The pixels as ImageMagick reads them: rows from the top, red, green, blue.
  std::vector<unsigned char> MagickPixels(const std::string& file) {
    const std::string out = file + ".rgb";
    Magick(file + " -depth 8 rgb:" + out);
    const Bytes bytes = ReadBytes(out);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
  }
  // Our picture's pixels in the same order.
  static std::vector<unsigned char> Pixels(const CImage& image) {
    std::vector<unsigned char> rgb;
    for (int y = image.GetPixelHeight() - 1; y >= 0; --y)
      for (int x = 0; x < image.GetPixelWidth(); ++x) {
        const unsigned c = image.GetPixel(x, y);
        rgb.push_back(static_cast<unsigned char>(c >> 16));
        rgb.push_back(static_cast<unsigned char>(c >> 8));
        rgb.push_back(static_cast<unsigned char>(c));
      }
    return rgb;
  }
};

// A PCX of 4 bits a pixel, in either layout (four planes of one bit, or one plane of four bits), or
// of one bit a pixel (`oneBit`, black and white in the header's palette).
Bytes SmallPcx(int width, int height, bool planes, bool oneBit = false) {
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

}  // namespace

// A PCX of each depth lands with the pixels ImageMagick reads from it, at its resolution.
TEST_F(PictureImportTest, PcxOfEachDepthMatchesImageMagick) {
  const std::string source = Path("source.png");
  Magick("-size 13x7 gradient:red-blue -colorspace sRGB " + source);
  struct Case {
    const char* name;
    std::string options;
  } cases[] = {{"p24.pcx", "-type truecolor"},
               {"p8.pcx", "-colors 200 -type palette"}};
  std::vector<std::string> files;
  for (const Case& c : cases) {
    files.push_back(Path(c.name));
    Magick(source + " " + c.options + " " + files.back());
  }
  // ImageMagick writes no 4-bit or 1-bit PCX: those are made here.
  for (bool planes : {true, false}) {
    files.push_back(Path(planes ? "p4planes.pcx" : "p4.pcx"));
    WriteBytes(files.back(), SmallPcx(11, 5, planes));
  }
  files.push_back(Path("p1.pcx"));
  WriteBytes(files.back(), SmallPcx(19, 6, false, true));
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    CImage* image = Import(file, 19);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Pixels(*image), MagickPixels(file));
    // ImageMagick leaves the resolution at 0 (72 then); the 4-bit files give 150 dots per inch.
    const double dpi = file.find("p4") != std::string::npos || file.find("p1") != std::string::npos ? 150 : 72;
    EXPECT_NEAR(image->GetWidth(), image->GetPixelWidth() * 0.0254 / dpi, 1e-12);
  }
}

// JPEG with an orientation turned upright, PNG with transparency over white, both at the
// resolution the file states.
TEST_F(PictureImportTest, JpegAndPngLandAtTheirSize) {
  const std::string jpeg = Path("turned.jpg"), png = Path("clear.png");
  // 40 x 20 stored, to be shown turned a quarter: 20 x 40.
  Magick("-size 40x20 xc:red -fill blue -draw 'rectangle 0,0 9,19' -density 150 -units PixelsPerInch " + jpeg);
  // ImageMagick writes no orientation without an EXIF block: one is put after the JFIF header,
  // orientation 6 (the picture turned a quarter clockwise to be seen upright).
  Bytes bytes = ReadBytes(jpeg);
  const unsigned char exif[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                                1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
  const size_t afterJfif = 4 + (size_t{bytes[4]} << 8 | bytes[5]);
  bytes.insert(bytes.begin() + static_cast<long>(afterJfif), std::begin(exif), std::end(exif));
  WriteBytes(jpeg, bytes);
  Magick("-size 30x10 xc:none -fill blue -draw 'rectangle 0,0 9,9' -density 100 -units PixelsPerInch " + png);
  CImage* turned = Import(jpeg, 18);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->GetPixelWidth(), 20);
  EXPECT_EQ(turned->GetPixelHeight(), 40);
  EXPECT_NEAR(turned->GetWidth(), 20 * 0.0254 / 150, 1e-12);
  EXPECT_NEAR(turned->GetHeight(), 40 * 0.0254 / 150, 1e-12);
  // The blue band at the stored left lies at the top once turned (rows are kept bottom-up).
  EXPECT_GT(turned->GetPixel(10, 39) & 0xFF, 200u);
  EXPECT_LT(turned->GetPixel(10, 0) & 0xFF, 60u);
  CImage* clear = Import(png, 18);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->GetPixelWidth(), 30);
  EXPECT_EQ(clear->GetPixelHeight(), 10);
  // PNG keeps the resolution in whole dots per metre.
  EXPECT_NEAR(clear->GetWidth(), 30 * 0.0254 / 100, 1e-7);
  EXPECT_EQ(clear->GetPixel(5, 5) & 0xFFFFFF, 0x0000FFu);   // blue
  EXPECT_EQ(clear->GetPixel(20, 5) & 0xFFFFFF, 0xFFFFFFu);  // transparent: white
  EXPECT_TRUE(TakeMessages().empty());
}

// Every truncation of a PCX and random byte flips give a picture or the module's message, and
// never a crash; oversized pictures are refused before any pixel is read.
TEST_F(PictureImportTest, DamagedAndOversizedPicturesAreRefused) {
  const Bytes whole = SmallPcx(11, 5, true);
  const std::string file = Path("cut.pcx");
  for (size_t n = 0; n < whole.size(); n += 1) {
    WriteBytes(file, Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
    EXPECT_EQ(doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 19), 0) << n;
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << n;
  }
  std::mt19937 random(3);
  for (int trial = 0; trial < 200; ++trial) {
    Bytes flipped = whole;
    for (int k = 0; k < 3; ++k) flipped[random() % flipped.size()] = static_cast<unsigned char>(random());
    picture::Picture p;
    std::string error;
    if (!picture::ReadPcx(flipped.data(), flipped.size(), p, error)) {
      EXPECT_FALSE(error.empty());
    }
  }
  Bytes huge = whole;
  huge[8] = huge[9] = 0xFF;   // 65536 pixels across
  huge[10] = huge[11] = 0xFF;
  picture::Picture p;
  std::string error;
  EXPECT_FALSE(picture::ReadPcx(huge.data(), huge.size(), p, error));
  EXPECT_EQ(error, Bmp::kTooLargeMessage);
  EXPECT_FALSE(picture::PictureFits(65536, 1));
  EXPECT_FALSE(picture::PictureFits(40000, 40000));
  EXPECT_TRUE(picture::PictureFits(65535, 8000));
  // A file that is no picture at all: the toolkit's reason, and nothing added.
  WriteBytes(Path("not.png"), Bytes{'n', 'o', 't'});
  EXPECT_EQ(doc->ImportThroughIngra(Path("not.png").c_str(), nullptr, nullptr, 18), 0);
  EXPECT_EQ(TakeMessages().size(), 1u);
}
