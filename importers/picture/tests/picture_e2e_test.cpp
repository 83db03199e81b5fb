// The picture modules in the real program: under a virtual X server, File > Import... with the
// picture entries takes a PCX of each depth, a JPEG turned by its EXIF orientation and a PNG with
// transparency; the drawing saved afterwards holds each picture with the pixels ImageMagick reads
// from its file, at the file's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "importprogramtest.h"
#include "objects/image.h"
#include "picturefiles.h"

namespace fs = std::filesystem;

namespace {

class PictureEndToEnd : public ImportProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvpictures"); }
};

const CImage* FirstPicture(CObDrafta* object) {
  if (auto* image = dynamic_cast<const CImage*>(object)) return image;
  for (int i = 0; object && i < object->GetChildCount(); ++i)
    if (const CImage* found = FirstPicture(object->GetChild(i))) return found;
  return nullptr;
}

// The text of the import list's entry of the pictures the toolkit reads.
std::string PictureEntry() {
  for (const exchange::ImportType& type : exchange::ImportTypes())
    if (type.library && std::string(type.library) == "JPGIN.DLL") return type.filter.text;
  return {};
}

}  // namespace

TEST_F(PictureEndToEnd, PicturesLandAsImageMagickReadsThemAtTheirSize) {
  const std::string docs = (work_ / "docs").string();
  const std::vector<std::string> pcx = picturefiles::PcxOfEachDepth(docs);
  ASSERT_EQ(pcx.size(), 5u);
  const std::string jpeg = docs + "/turned.jpg", png = docs + "/clear.png";
  ASSERT_TRUE(picturefiles::WriteTurnedJpeg(jpeg));
  ASSERT_TRUE(picturefiles::WriteClearPng(png));
  const fs::path drawing = work_ / "docs" / "pictures.kxd";

  ASSERT_TRUE(StartEmpty()) << Log();
  for (const std::string& file : pcx) {
    ASSERT_TRUE(Import(file, " PCX pictures (*.pcx)")) << file << "\n" << Log();
    EXPECT_EQ(message, "") << file;
  }
  for (const std::string& file : {jpeg, png}) {
    ASSERT_TRUE(Import(file, PictureEntry())) << file << "\n" << Log();
    EXPECT_EQ(message, "") << file;
  }
  ASSERT_EQ(SaveAsAndQuit(drawing), 0) << Log();

  std::unique_ptr<CDraftaDoc> back = ReadBack(drawing);
  ASSERT_NE(back, nullptr);
  // Each picture on a layer of its own, after the drawing's first.
  CTravail* work = back->GetTravail();
  ASSERT_EQ(work->GetChildCount(), 1 + int(pcx.size()) + 2);
  for (size_t i = 0; i < pcx.size(); ++i) {
    SCOPED_TRACE(pcx[i]);
    const CImage* image = FirstPicture(work->GetChild(int(i) + 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(picturefiles::Pixels(*image), picturefiles::MagickPixels(pcx[i]));
    EXPECT_NEAR(image->GetWidth(), image->GetPixelWidth() * 0.0254 / picturefiles::PcxResolution(pcx[i]), 1e-12);
  }
  const CImage* turned = FirstPicture(work->GetChild(int(pcx.size()) + 1));
  ASSERT_NE(turned, nullptr);
  picturefiles::ExpectTurnedJpeg(*turned);
  const CImage* clear = FirstPicture(work->GetChild(int(pcx.size()) + 2));
  ASSERT_NE(clear, nullptr);
  picturefiles::ExpectClearPng(*clear);
}
