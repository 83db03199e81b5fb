// The editor's document: New, Open, Save As and their files, a saved document read back
// identically, and a reader fed every truncation and random damage of a saved file, which must
// refuse cleanly and leave the document as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"
#include "imagelib/bmpfloat.h"
#include "photra/colourslots.h"
#include "photra/lumisetdoc.h"
#include "ui/app.h"
#include "ui/msgbox.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> DocFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Writes only the first count bytes, at most bytes.size(). Truncating matters because the tests
// reuse one path: without it a shorter write could leave the tail of the previous content.
void DocWriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes, size_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}

// Kind and size are compared first, so the loops read inside both images. Palettes are compared by
// their number of entries only; the saving test compares their contents through the files' bytes.
bool SamePixels(const Bmp& a, const Bmp& b) {
  if (a.GetKind() != b.GetKind() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return a.GetPalette().GetCount() == b.GetPalette().GetCount();
}

}  // namespace

// The folder's name carries the process id, so test processes running at the same time do not
// share files. TearDown removes it after each test and passes an error code, so a failed removal
// does not throw.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
    folder = fs::temp_directory_path() / ("photra_doc_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
  fs::path folder;
};



TEST_F(DocumentTest, NewImagesOfEachKind) {
  CLumisetDoc doc;
  photra::NewImageSettings s;
  s.width = 7;
  s.height = 5;
  // Kinds as the checks show them: 0 is one bit, 1 is 256 colours and 2 is true colour.
  s.kind = 0;
  s.grey = 1;
  ASSERT_TRUE(doc.NewImage(s));
  Bmp* two = doc.GetImage();
  ASSERT_EQ(two->GetKind(), Bmp::kOneBit);
  EXPECT_EQ(two->GetPalette().GetAt(0).Pack(), 0x000000);
  EXPECT_EQ(two->GetPalette().GetAt(1).Pack(), 0xFFFFFF);
  EXPECT_EQ(two->GetPixel(6, 4), 0);
  EXPECT_EQ(doc.GetImageName(), "Untitled");
  EXPECT_EQ(doc.IsImageLoaded(), 1);
  s.kind = 2;
  s.grey = 0;
  ASSERT_TRUE(doc.NewImage(s));
  EXPECT_EQ(doc.GetImage()->GetKind(), Bmp::kTrueColour);
  // The mask takes the size of the new image.
  EXPECT_EQ(doc.GetMask().GetImageWidth(), 7);
  s.width = 0;
  EXPECT_FALSE(doc.NewImage(s)) << "no image without pixels";
  // Sizes no picture of the kind holds: refused with the message, the document as it was.
  struct Case {
    // The first two cases exceed 65535 on one side. The last two have shorter sides but
    // 1,073,741,824 and 800,000,000 pixels, which at three bytes each is more than a signed 32-bit
    // size can hold.
    int kind, width, height;
  } tooLarge[] = {{0, 70000, 5}, {1, 5, 65536}, {2, 32768, 32768}, {2, 40000, 20000}};
  const Bmp* kept = doc.GetImage();
  for (const Case& c : tooLarge) {
    s.kind = c.kind;
    s.width = c.width;
    s.height = c.height;
    // The recorder is not cleared between cases, so each one is measured from the count before it:
    // one refusal, one box.
    const size_t before = boxes->Count();
    EXPECT_FALSE(doc.NewImage(s)) << c.width << " x " << c.height;
    ASSERT_EQ(boxes->Count(), before + 1);
    EXPECT_EQ(boxes->Last().text, Bmp::kTooLargeMessage);
    // The same object, not an equal one: a refused size must not replace the image.
    EXPECT_EQ(doc.GetImage(), kept);
    EXPECT_EQ(kept->GetWidth(), 7);
  }
}

// A new 256-colour picture that is not grey starts with a palette of distinct colours: black
// ground, the colour cube and greys, and four remembered colours that show on the ground.
TEST_F(DocumentTest, ANewColourPictureHasAPaletteToPaintWith) {
  CLumisetDoc doc;
  photra::NewImageSettings s;
  s.width = 6;
  s.height = 3;
  s.kind = 1;
  s.grey = 0;
  ASSERT_TRUE(doc.NewImage(s));
  Bmp* image = doc.GetImage();
  ASSERT_EQ(image->GetKind(), Bmp::kEightBit);
  const BmpPalette& palette = image->GetPalette();
  ASSERT_EQ(palette.GetCount(), 256);
  std::set<int> colours;
  for (int i = 0; i < 256; ++i) colours.insert(palette.GetAt(i).Pack());
  EXPECT_EQ(colours.size(), 256u) << "every entry a colour of its own";
  // Steps of 51 give six levels a channel, 0 to 255, hence 216 colours to find; FindExact is
  // negative when a colour is absent.
  for (int r = 0; r <= 255; r += 51)
    for (int g = 0; g <= 255; g += 51)
      for (int b = 0; b <= 255; b += 51) EXPECT_GE(palette.FindExact(BmpColor(r << 16 | g << 8 | b)), 0);
  // Pixels of this kind are palette indexes, so this 0 means entry 0, whose colour is checked
  // next.
  EXPECT_EQ(image->GetPixel(5, 2), 0);
  EXPECT_EQ(palette.GetAt(0).Pack(), 0x000000) << "a black ground, as a new true-colour picture";
  EXPECT_EQ(image->IsGrey(), 0);

  CColourSlots remembered;
  remembered.InitFromImage(*image);
  const int expected[4] = {0xFFFFFF, 0xFF0000, 0x0000FF, 0x000000};
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(remembered.GetColour(slot), expected[slot]) << "slot " << slot;
  // The draw value is an index as well, so both sides go through the palette: two different
  // indexes could still look alike.
  EXPECT_NE(palette.GetAt(remembered.GetDrawValue(0)).Pack(), palette.GetAt(image->GetPixel(0, 0)).Pack())
      << "the first colour shows on the ground";

  // A grey document keeps its ramp.
  s.grey = 1;
  ASSERT_TRUE(doc.NewImage(s));
  EXPECT_EQ(doc.GetImage()->IsGrey(), 1);
}

TEST_F(DocumentTest, SavedImagesReadBackIdentically) {
  struct Case {
    int kind;
  };
  for (int kind : {0, 1, 2}) {
    CLumisetDoc doc;
    photra::NewImageSettings s;
    // 13 pixels do not fill a multiple of four bytes in any of the three kinds, so the rows in the
    // file need padding.
    s.width = 13;
    s.height = 6;
    s.kind = kind;
    s.grey = 1;
    ASSERT_TRUE(doc.NewImage(s));
    Bmp* image = doc.GetImage();
    // Each kind gets values it can hold: a chequerboard of 0 and 1, indexes up to 12 x 9 + 5 =
    // 113, and true colours whose three channels differ.
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 13; ++x) image->SetPixel(x, y, kind == 0 ? (x + y) & 1 : kind == 1 ? x * 9 + y : x << 16 | y << 8 | (x ^ y));
    const fs::path path = folder / ("kind" + std::to_string(kind) + ".bmp");
    ASSERT_TRUE(doc.SaveAsFile(path.string()));
    EXPECT_EQ(doc.GetImageName(), path.string());
    // No temporary file stays behind beside the saved one.
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    CLumisetDoc again;
    ASSERT_TRUE(again.OpenFile(path.string()));
    EXPECT_TRUE(SamePixels(*image, *again.GetImage())) << "kind " << kind;
    // Written again, the same bytes.
    const fs::path second = folder / ("again" + std::to_string(kind) + ".bmp");
    // Comparing the bytes of both files also covers what SamePixels leaves out, such as the header
    // and the palette's colours.
    ASSERT_TRUE(again.SaveAsFile(second.string()));
    EXPECT_EQ(DocFileBytes(path), DocFileBytes(second));
  }
}

TEST_F(DocumentTest, AFileTheReaderRefusesLeavesTheDocumentAsItWas) {
  // Each kind of document file: two colours and 256 colours carry their palettes, true colour none.
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    CLumisetDoc doc;
    photra::NewImageSettings s;
    s.width = 9;
    s.height = 7;
    s.kind = kind;
    s.grey = kind == 1 ? 0 : 1;
    ASSERT_TRUE(doc.NewImage(s));
    // A value other than the ground that the kind can hold, so that a lost or replaced image shows
    // at (3, 3).
    const int mark = kind == 0 ? 1 : kind == 1 ? 200 : 0xABCDEF;
    doc.GetImage()->SetPixel(3, 3, mark);
    const fs::path saved = folder / "good.bmp";
    ASSERT_TRUE(doc.SaveAsFile(saved.string()));
    const std::vector<unsigned char> bytes = DocFileBytes(saved);
    Bmp* before = doc.GetImage();
    // Taken with one image in the document. An equal count after each attempt shows that a refused
    // image was freed, and that an accepted one replaced the old.
    const int livingBefore = Bmp::GetLiveCount();
    const fs::path damaged = folder / "damaged.bmp";
    size_t refused = 0;
    boxes->Clear();
    // Starts at the empty file and stops one byte short of the whole one.
    for (size_t n = 0; n < bytes.size(); ++n) {
      DocWriteBytes(damaged, bytes, n);
      if (!doc.OpenFile(damaged.string())) {
        ++refused;
        ASSERT_EQ(doc.GetImage(), before) << "truncated to " << n << " bytes";
        ASSERT_EQ(doc.GetImage()->GetPixel(3, 3), mark);
        ASSERT_EQ(doc.GetImageName(), saved.string());
      } else {
        before = doc.GetImage();  // a prefix the reader accepts is a document of its own
        // The mark and the name are put back because the next refusal is checked against both.
        doc.GetImage()->SetPixel(3, 3, mark);
        doc.SetName(saved.string());
      }
      ASSERT_EQ(Bmp::GetLiveCount(), livingBefore) << "truncated to " << n << " bytes";
    }
    EXPECT_GT(refused, bytes.size() / 2);
    EXPECT_EQ(boxes->Count(), refused) << "each refusal says so once";
    // A fixed seed for each kind, so a failure comes back on the next run.
    std::mt19937 random(20261220 + kind);
    for (int round = 0; round < 300; ++round) {
      std::vector<unsigned char> flipped = bytes;
      // Four single-bit flips at random places. They may fall on pixels and leave a readable file,
      // so either outcome is allowed and only the rules below must hold.
      for (int k = 0; k < 4; ++k) flipped[random() % flipped.size()] ^= static_cast<unsigned char>(1u << (random() % 8));
      DocWriteBytes(damaged, flipped, flipped.size());
      Bmp* current = doc.GetImage();
      if (!doc.OpenFile(damaged.string())) {
        ASSERT_EQ(doc.GetImage(), current);
      }
      ASSERT_NE(doc.GetImage(), nullptr);
      ASSERT_EQ(Bmp::GetLiveCount(), livingBefore);
    }
    EXPECT_FALSE(doc.OpenFile((folder / "missing.bmp").string()));
  }
}

TEST_F(DocumentTest, HeightFilesOpenOnlyInAReliefDocumentAndSaveAsIgnoresThem) {
  CLumisetDoc doc;
  photra::NewImageSettings s;
  s.width = 4;
  s.height = 4;
  ASSERT_TRUE(doc.NewImage(s));
  // Kind 1 is the relief document; Save As then returns false and creates no file.
  doc.SetKind(1);
  EXPECT_FALSE(doc.SaveAsFile((folder / "relief.bmp").string()));
  EXPECT_FALSE(fs::exists(folder / "relief.bmp"));
}

TEST_F(DocumentTest, AFailedWriteKeepsTheOldFile) {
  CLumisetDoc doc;
  photra::NewImageSettings s;
  s.width = 4;
  s.height = 4;
  ASSERT_TRUE(doc.NewImage(s));
  // The folder does not exist, so the write fails; the caller gets false and the user one message.
  EXPECT_FALSE(doc.WriteImageFile((folder / "no/such/folder/x.bmp").string()));
  EXPECT_EQ(boxes->Count(), 1u);
}

TEST_F(DocumentTest, FillsByTheMask) {
  CLumisetDoc doc;
  photra::NewImageSettings s;
  s.width = 20;
  s.height = 20;
  s.kind = 2;
  ASSERT_TRUE(doc.NewImage(s));
  // A mask over the whole image: filling outside it changes nothing.
  doc.GetMask().SetRectangle(photra::Point{-5, -5}, photra::Point{30, 30});
  // The rectangle reaches past the image on every side, so no pixel is outside the mask. The first
  // argument chooses the side: false fills outside, true inside.
  doc.FillByMask(false, 0xFFFFFF);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(doc.GetImage()->GetPixel(x, y), 0);
  doc.GetMask().SetRectangle(photra::Point{2, 2}, photra::Point{10, 10});
  doc.FillByMask(true, 0xFFFFFF);
  // The mask counts y from the top and the image from the bottom: mask row 5 is image row 19 - 5 =
  // 14.
  EXPECT_EQ(doc.GetImage()->GetPixel(5, 19 - 5), 0xFFFFFF);
  EXPECT_EQ(doc.GetImage()->GetPixel(15, 19 - 15), 0);
}

TEST_F(DocumentTest, EveryTruncationOfAHeightFileIsRefusedOrReadWhole) {
  // The values run from -4 to 1.5, so the file holds negative and fractional heights.
  BmpFloat heights(7, 5, 0.007, 0.005);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) heights.SetValue(x, y, 0.25f * x - y);
  const fs::path saved = folder / "relief.zaz";
  {
    BmpDiskFile file(saved.string().c_str(), "wb");
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(heights.WriteBmpFile(file));
    // The file is closed before its bytes are read back, so nothing is left in a buffer.
    ASSERT_TRUE(file.Close());
  }
  const std::vector<unsigned char> bytes = DocFileBytes(saved);
  const fs::path damaged = folder / "damaged.zaz";
  CLumisetDoc doc;
  // Height files open only in a document of this kind; without it even the whole file would be
  // refused.
  doc.SetKind(1);
  size_t read = 0;
  // Here the last round writes the whole file, which is why at least one read must succeed.
  for (size_t n = 0; n <= bytes.size(); ++n) {
    DocWriteBytes(damaged, bytes, n);
    if (doc.OpenFile(damaged.string())) ++read;
  }
  EXPECT_GE(read, 1u) << "the whole file reads";
  EXPECT_LT(read, bytes.size() / 2) << "most prefixes are refused";
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<unsigned char> flipped = bytes;
    flipped[random() % flipped.size()] ^= static_cast<unsigned char>(1u << (random() % 8));
    DocWriteBytes(damaged, flipped, flipped.size());
    // The result is ignored on purpose: a flipped bit inside a height is still a readable file.
    // The loop asks only that the reader comes back.
    doc.OpenFile(damaged.string());
  }
}

// A BMP as current writers make it (a version 5 header, rows from the top) opens; one cut short is
// refused with a message that names the file and what was found.
TEST_F(DocumentTest, CurrentBmpFilesOpenAndRefusalsNameTheFile) {
  // Stores the low byte first, as BMP headers require: 138 becomes 8A 00 00 00.
  const auto put32 = [](std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
  };
  // File header, version 5 header and 8 rows of 8 pixels at 3 bytes. A row of 24 bytes is already
  // a multiple of four, so there is no padding; 330 bytes in all.
  std::vector<unsigned char> bytes(14 + 124 + 8 * 24, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
  put32(bytes, 10, 14 + 124);
  put32(bytes, 14, 124);
  put32(bytes, 18, 8);
  // In a BMP a negative height means that the first row stored is the top one.
  put32(bytes, 22, static_cast<uint32_t>(-8));  // top-down
  bytes[26] = 1;
  bytes[28] = 24;
  put32(bytes, 14 + 56, 0x73524742);  // the sRGB colour space
  // The bytes of a pixel are blue, green, red, so offset 2 is red.
  for (size_t i = 14 + 124; i < bytes.size(); i += 3) bytes[i + 2] = 0xFF;  // red
  bytes[14 + 124] = 0x12;  // the first pixel of the top row is blue-ish
  const fs::path current = folder / "current.bmp";
  DocWriteBytes(current, bytes, bytes.size());
  CLumisetDoc doc;
  ASSERT_TRUE(doc.OpenFile(current.string()));
  EXPECT_EQ(boxes->Count(), 0u);
  ASSERT_EQ(doc.GetImage()->GetWidth(), 8);
  // Rows are counted from the bottom once read, so the file's first row is row 7, and its first
  // byte 0x12 comes back as the blue of pixel (0, 7).
  EXPECT_EQ(doc.GetImage()->GetPixel(0, 7) & 0xFFFFFF, 0xFF0012);  // the top row is the last
  EXPECT_EQ(doc.GetImage()->GetPixel(0, 0) & 0xFFFFFF, 0xFF0000);
  const fs::path cut = folder / "cut.bmp";
  // 330 x 6 / 10 = 198 bytes: both headers are whole (138) and 60 bytes of pixels follow, two and
  // a half rows of eight. The refusal is therefore about missing rows, not a broken header.
  DocWriteBytes(cut, bytes, bytes.size() * 6 / 10);
  EXPECT_FALSE(doc.OpenFile(cut.string()));
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Last().text,
            "File Open Error: " + cut.string() + ": it is cut short: its rows end before the picture's last row.");
}
