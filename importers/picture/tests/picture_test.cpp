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
#include "picturefiles.h"

namespace fs = std::filesystem;

namespace {

class PictureImportTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    fs::create_symlink(std::string(QV_TEST_ROOT) + "/bin/libIngra.so", Path("bin/libIngra.so"));
    Install("Jpgin.so");
    Install("Pcxin.so");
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
};

}  // namespace

// A PCX of each depth lands with the pixels ImageMagick reads from it, at its resolution.
TEST_F(PictureImportTest, PcxOfEachDepthMatchesImageMagick) {
  const std::vector<std::string> files = picturefiles::PcxOfEachDepth(root->path());
  ASSERT_EQ(files.size(), 5u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    CImage* image = Import(file, 19);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(picturefiles::Pixels(*image), picturefiles::MagickPixels(file));
    // ImageMagick leaves the resolution at 0 (72 then).
    EXPECT_NEAR(image->GetWidth(), image->GetPixelWidth() * 0.0254 / picturefiles::PcxResolution(file), 1e-12);
  }
}

// A PCX of 256 colours cut in its closing palette is said to be damaged, wherever the cut falls in
// the palette; the whole file and one with no palette at all read.
TEST_F(PictureImportTest, PcxCutInItsPaletteIsDamaged) {
  const std::vector<std::string> files = picturefiles::PcxOfEachDepth(root->path());
  ASSERT_EQ(files.size(), 5u);
  const Bytes whole = picturefiles::Read(files[1]);
  ASSERT_GT(whole.size(), 128u + 769u);
  ASSERT_EQ(whole[whole.size() - 769], 0x0C);
  for (const size_t cut : {size_t{1}, size_t{2}, size_t{300}, size_t{767}, size_t{768}}) {
    SCOPED_TRACE(cut);
    const std::string file = Path("cut.pcx");
    WriteBytes(file, Bytes(whole.begin(), whole.end() - static_cast<long>(cut)));
    EXPECT_EQ(doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 19), 0);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("damaged"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("palette"), std::string::npos) << messages[0];
  }
  picture::Picture p;
  std::string error;
  EXPECT_TRUE(picture::ReadPcx(whole.data(), whole.size(), p, error)) << error;
  EXPECT_TRUE(picture::ReadPcx(whole.data(), whole.size() - 769, p, error)) << error;
}

// JPEG with an orientation turned upright, PNG with transparency over white, both at the
// resolution the file states.
TEST_F(PictureImportTest, JpegAndPngLandAtTheirSize) {
  const std::string jpeg = Path("turned.jpg"), png = Path("clear.png");
  ASSERT_TRUE(picturefiles::WriteTurnedJpeg(jpeg));
  ASSERT_TRUE(picturefiles::WriteClearPng(png));
  CImage* turned = Import(jpeg, 18);
  ASSERT_NE(turned, nullptr);
  picturefiles::ExpectTurnedJpeg(*turned);
  CImage* clear = Import(png, 18);
  ASSERT_NE(clear, nullptr);
  picturefiles::ExpectClearPng(*clear);
  EXPECT_TRUE(TakeMessages().empty());
}

// A JPEG as a camera writes it, with its resolution only in the EXIF block, lands at that
// resolution: inches or centimetres, either byte order, the unit inches when the block names none,
// the two resolutions swapped with the sides by a quarter turn; a block that states no usable
// resolution leaves 72 dots per inch, and a JFIF density comes first.
TEST_F(PictureImportTest, JpegResolutionFromItsExifBlock) {
  struct Case {
    const char* name;
    picturefiles::ExifFields exif;
    int width, height;  // as it lands
    double xDpi, yDpi;
  };
  using F = picturefiles::ExifFields;
  const Case cases[] = {
      {"inches", F{1, 300, 1, 300, 1, 2, false}, 40, 20, 300, 300},
      {"centimetres", F{1, 11811, 100, 11811, 100, 3, false}, 40, 20, 299.9994, 299.9994},
      {"no unit, big-endian", F{1, 240, 1, 120, 1, 0, true}, 40, 20, 240, 120},
      {"half turn", F{3, 300, 1, 150, 1, 2, false}, 40, 20, 300, 150},
      {"quarter turn", F{6, 300, 1, 150, 1, 2, true}, 20, 40, 150, 300},
      {"mirrored quarter turn", F{5, 600, 2, 100, 1, 2, false}, 20, 40, 100, 300},
      {"no unit of length", F{1, 300, 1, 300, 1, 1, false}, 40, 20, 72, 72},
      {"no denominator", F{1, 300, 0, 300, 1, 2, false}, 40, 20, 72, 72},
  };
  const std::string source = Path("source.png");
  ASSERT_TRUE(picturefiles::Magick("-size 40x20 gradient:red-blue " + source));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string jpeg = Path("camera.jpg");
    ASSERT_TRUE(picturefiles::WriteCameraJpeg(jpeg, source, picturefiles::ExifBlock(c.exif)));
    CImage* image = Import(jpeg, 18);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(image->GetPixelWidth(), c.width);
    EXPECT_EQ(image->GetPixelHeight(), c.height);
    EXPECT_NEAR(image->GetWidth(), c.width * 0.0254 / c.xDpi, 1e-9);
    EXPECT_NEAR(image->GetHeight(), c.height * 0.0254 / c.yDpi, 1e-9);
  }
  // A JFIF density of 150 before an EXIF block of 300: the density holds.
  const std::string both = Path("both.jpg");
  ASSERT_TRUE(picturefiles::Magick(source + " -density 150 -units PixelsPerInch " + both));
  Bytes bytes = picturefiles::Read(both);
  ASSERT_TRUE(bytes.size() > 6 && bytes[3] == 0xE0);
  const Bytes exif = picturefiles::ExifBlock(F{});
  bytes.insert(bytes.begin() + 4 + (bytes[4] << 8 | bytes[5]), exif.begin(), exif.end());
  ASSERT_TRUE(picturefiles::Write(both, bytes));
  CImage* image = Import(both, 18);
  ASSERT_NE(image, nullptr);
  EXPECT_NEAR(image->GetWidth(), 40 * 0.0254 / 150, 1e-9);

  // Every cut of the EXIF block (its segment's length following the cut) and random flips of its
  // bytes read at some resolution, without a word and without reading outside the block.
  const Bytes whole = picturefiles::ExifBlock(F{});
  const std::string jpeg = Path("damaged-exif.jpg");
  ASSERT_TRUE(picturefiles::Magick(source + " -strip " + jpeg));
  const Bytes plain = picturefiles::Read(jpeg);
  std::mt19937 random(5);
  for (size_t n = 10; n <= whole.size() + 200; ++n) {
    Bytes block = whole;
    if (n < whole.size()) {
      block.resize(n);
    } else {
      for (int k = 0; k < 3; ++k) block[10 + random() % (block.size() - 10)] = static_cast<unsigned char>(random());
    }
    block[2] = static_cast<unsigned char>((block.size() - 2) >> 8);
    block[3] = static_cast<unsigned char>(block.size() - 2);
    ASSERT_TRUE(picturefiles::Write(jpeg, picturefiles::CameraJpeg(plain, block)));
    picture::Picture p;
    std::string error;
    EXPECT_TRUE(picture::ReadToolkitPicture(jpeg.c_str(), p, error)) << n << ": " << error;
    EXPECT_GT(p.xDpi, 0) << n;
    EXPECT_TRUE(p.note.empty()) << n;
  }
}

// A JPEG cut short, baseline or progressive, wherever the cut falls, is refused as damaged; one
// whose data stop early before an end marker is read with a message that says it is damaged.
TEST_F(PictureImportTest, DamagedJpegIsSaid) {
  const std::string source = Path("source.png");
  ASSERT_TRUE(picturefiles::Magick("-size 64x48 gradient:white-black -rotate 20 -resize 64x48! " + source));
  for (const char* options : {"-interlace JPEG", ""}) {
    SCOPED_TRACE(options);
    const std::string jpeg = Path("whole.jpg");  // baseline the last
    ASSERT_TRUE(picturefiles::Magick(source + " " + options + " -quality 90 " + jpeg));
    const Bytes whole = picturefiles::Read(jpeg);
    ASSERT_GT(whole.size(), 600u);
    ASSERT_NE(Import(jpeg, 18), nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    for (const size_t keep : {whole.size() - 1, whole.size() - 2, whole.size() - 100, whole.size() / 2, size_t{400}}) {
      SCOPED_TRACE(keep);
      const std::string cut = Path("cut.jpg");
      WriteBytes(cut, Bytes(whole.begin(), whole.begin() + static_cast<long>(keep)));
      EXPECT_EQ(doc->ImportThroughIngra(cut.c_str(), nullptr, nullptr, 18), 0);
      const std::vector<std::string> messages = TakeMessages();
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("damaged"), std::string::npos) << messages[0];
    }
  }
  // Cut in its data and closed with an end marker (the reader fills the rest), or with a stray
  // byte before a marker (the reader skips it): the reader says the data are corrupt; the picture
  // comes in and the message says it is damaged.
  const Bytes whole = picturefiles::Read(Path("whole.jpg"));
  Bytes closed(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  closed.insert(closed.end(), {0xFF, 0xD9});
  Bytes stray = whole;
  ASSERT_TRUE(stray[2] == 0xFF && stray[3] == 0xE0);
  stray.insert(stray.begin() + 4 + (stray[4] << 8 | stray[5]), 0x00);
  for (const Bytes& damaged : {closed, stray}) {
    const std::string file = Path("damaged.jpg");
    WriteBytes(file, damaged);
    ASSERT_NE(Import(file, 18), nullptr);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("damaged"), std::string::npos) << messages[0];
  }
}

// A GIF, BMP (plain and run-length rows), PNG or XBM cut short is refused as damaged, naming the file,
// wherever the cut falls, instead of coming in at its full size with a band it does not hold;
// the whole files come in without a word.
TEST_F(PictureImportTest, PicturesCutShortAreRefusedInEveryFormat) {
  const std::string source = Path("source.png");
  ASSERT_TRUE(picturefiles::Magick("-size 60x40 gradient:red-blue -rotate 15 -resize 60x40! " + source));
  const struct Format {
    const char* name;
    const char* options;
    const char* said;
  } formats[] = {
      {"whole.gif", "", "The GIF file is damaged: it is cut short"},
      {"whole.bmp", "-type TrueColor", "The BMP file is damaged: it is cut short"},
      {"whole-rle.bmp", "-colors 16 -compress RLE BMP3:", "The BMP file is damaged: it is cut short"},
      {"whole.png", "", "The PNG file is damaged: it is cut short"},
      {"whole.xbm", "", "The XBM file is damaged: it is cut short"},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const std::string whole = Path(f.name);
    const std::string target = std::string(f.options).find("BMP3:") != std::string::npos
                                   ? std::string("BMP3:") + whole
                                   : whole;
    std::string options = f.options;
    if (options.find("BMP3:") != std::string::npos) options.erase(options.find("BMP3:"));
    ASSERT_TRUE(picturefiles::Magick(source + " " + options + " " + target));
    const Bytes bytes = picturefiles::Read(whole);
    ASSERT_GT(bytes.size(), 200u);
    ASSERT_NE(Import(whole, 18), nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    for (const size_t keep : {bytes.size() - 3, bytes.size() * 6 / 10, bytes.size() / 3}) {
      SCOPED_TRACE(keep);
      const std::string cut = Path((std::string("cut-") + f.name).c_str());
      WriteBytes(cut, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(keep)));
      picture::Picture p;
      std::string error;
      EXPECT_FALSE(picture::ReadToolkitPicture(cut.c_str(), p, error));
      EXPECT_NE(error.find(f.said), std::string::npos) << error;
      EXPECT_NE(error.find(cut), std::string::npos) << error;
      EXPECT_EQ(doc->ImportThroughIngra(cut.c_str(), nullptr, nullptr, 18), 0);
      const std::vector<std::string> messages = TakeMessages();
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(f.said), std::string::npos) << messages[0];
    }
  }
}

// A stated resolution outside 10 to 10,000 dots per inch counts as none: the picture is taken at
// 72, and the reading says so (EXIF, PNG and PCX alike); one inside is taken without a word.
TEST_F(PictureImportTest, ResolutionsNoPictureHasCountAsNone) {
  const std::string source = Path("source.png");
  ASSERT_TRUE(picturefiles::Magick("-size 20x12 gradient:red-blue " + source));
  using F = picturefiles::ExifFields;
  const std::string camera = Path("camera.jpg");
  ASSERT_TRUE(picturefiles::WriteCameraJpeg(camera, source, picturefiles::ExifBlock(F{1, 1, 4294967295u, 1, 4294967295u, 2, false})));
  const std::string huge = Path("huge.jpg");
  ASSERT_TRUE(picturefiles::WriteCameraJpeg(huge, source, picturefiles::ExifBlock(F{1, 4000000, 1, 4000000, 1, 2, false})));
  // PNG pHYs of 1 pixel a metre, and of 11811 (300 dots per inch).
  const std::string metre = Path("metre.png"), fine = Path("fine.png");
  ASSERT_TRUE(picturefiles::Magick(source + " -units PixelsPerCentimeter -density 0.01 " + metre));
  ASSERT_TRUE(picturefiles::Magick(source + " -units PixelsPerInch -density 300 " + fine));
  const struct Case {
    const char* what;
    std::string file;
    double dpi;
    bool said;
  } cases[] = {
      {"EXIF of 1/4294967295", camera, 72, true},
      {"EXIF of 4,000,000", huge, 72, true},
      {"PNG of one pixel a metre", metre, 72, true},
      {"PNG of 300", fine, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picture::Picture p;
    std::string error;
    ASSERT_TRUE(picture::ReadToolkitPicture(c.file.c_str(), p, error)) << error;
    EXPECT_NEAR(p.xDpi, c.dpi, 0.01);
    EXPECT_NEAR(p.yDpi, c.dpi, 0.01);
    EXPECT_EQ(!p.remark.empty(), c.said) << p.remark;
    if (c.said) EXPECT_NE(p.remark.find("outside 10 to 10,000"), std::string::npos) << p.remark;
    EXPECT_TRUE(p.note.empty());
    CImage* image = Import(c.file, 18);
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(image->GetWidth(), 20 * 0.0254 / c.dpi, 1e-6);
    EXPECT_TRUE(TakeMessages().empty());
  }
  // A PCX of 30000 dots per inch the same.
  Bytes pcx = picturefiles::SmallPcx(11, 5, true);
  pcx[12] = pcx[14] = 0x30;
  pcx[13] = pcx[15] = 0x75;
  picture::Picture p;
  std::string error;
  ASSERT_TRUE(picture::ReadPcx(pcx.data(), pcx.size(), p, error)) << error;
  EXPECT_EQ(p.xDpi, 72);
  EXPECT_NE(p.remark.find("The PCX file states a resolution of 30000 x 30000"), std::string::npos) << p.remark;
}

// Every truncation of a PCX and random byte flips give a picture or the module's message, and
// never a crash; oversized pictures are refused before any pixel is read.
TEST_F(PictureImportTest, DamagedAndOversizedPicturesAreRefused) {
  const Bytes whole = picturefiles::SmallPcx(11, 5, true);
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
