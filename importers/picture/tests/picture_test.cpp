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
