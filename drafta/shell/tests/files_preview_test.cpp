// The preview reader of drawing files: a header read from any file, the thumbnail check and
// picture, the header texts, the painted frame.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <cstring>
#include <random>

#include "files_testsupport.h"
#include "shell/kxfileopensavepreview.h"
#include "ui/app.h"
#include "win/codepage.h"

using filestest::HeaderSpec;
using filestest::TempFolder;

namespace {

// A header record filled with a mark, to see that a failed read leaves it alone.
std::unique_ptr<DocFileHeader> Marked() {
  auto h = std::make_unique<DocFileHeader>();
  std::strcpy(h->customer, "untouched");
  h->creationTime = 77;
  return h;
}

// Looks only at the two fields that Marked() sets: one text and one number stand for the whole
// record.
void ExpectUntouched(const DocFileHeader& h) {
  EXPECT_STREQ(h.customer, "untouched");
  EXPECT_EQ(h.creationTime, 77);
}

}  // namespace

TEST(FilesPreviewRead, AValidHeaderGivesItsTextsAndTimes) {
  TempFolder tmp;
  const std::string path = tmp.file("A.KXD");
  filestest::WriteDrawingFile(path, {"ACME", "Bob", "Line 1\r\nLine 2", 1000, 2000});
  auto h = Marked();
  // Stops here on failure, since the fields below mean something only after a valid read.
  ASSERT_EQ(ReadDocumentHeader(path.c_str(), *h), DocHeaderRead::kValid);
  EXPECT_STREQ(h->customer, "ACME");
  EXPECT_STREQ(h->creator, "Bob");
  EXPECT_STREQ(h->comments, "Line 1\r\nLine 2");
  EXPECT_EQ(h->creationTime, 1000);
  EXPECT_EQ(h->lastSaveTime, 2000);
  EXPECT_TRUE(IsThumbnailSound(*h));
}

TEST(FilesPreviewRead, WhatIsNoDrawingLeavesTheRecordAlone) {
  TempFolder tmp;
  filestest::WriteText(tmp.file("foreign.kxd"), std::string(20000, 'x'));
  filestest::WriteText(tmp.file("empty.kxd"), "");
  // A folder with the extension of a drawing exists and yet has no header, so it counts as
  // invalid. kCannotOpen is left for the name that is missing.
  std::filesystem::create_directories(tmp.file("folder.kxd"));
  ASSERT_EQ(mkfifo(tmp.file("pipe.kxd").c_str(), 0600), 0);
  struct Case {
    const char* name;
    DocHeaderRead expected;
  } cases[] = {
      {"foreign.kxd", DocHeaderRead::kInvalid},
      {"empty.kxd", DocHeaderRead::kInvalid},
      {"folder.kxd", DocHeaderRead::kInvalid},
      // A pipe would block the dialog if it were opened.
      {"pipe.kxd", DocHeaderRead::kInvalid},
      {"missing.kxd", DocHeaderRead::kCannotOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = Marked();
    EXPECT_EQ(ReadDocumentHeader(tmp.file(c.name).c_str(), *h), c.expected);
    ExpectUntouched(*h);
  }
}

TEST(FilesPreviewRead, EveryTruncationIsAFileWithoutHeader) {
  TempFolder tmp;
  const std::string path = tmp.file("cut.kxd");
  filestest::WriteDrawingFile(path, {"ACME", "Bob", "Comments", 1, 2});
  auto h = Marked();
  ASSERT_EQ(ReadDocumentHeader(path.c_str(), *h), DocHeaderRead::kValid);
  // The record needs all its bytes; the rest of the file is not read here.
  for (long n = DocFileHeader::kFileSize - 1; n >= 0; --n) {
    ASSERT_EQ(truncate(path.c_str(), n), 0);
    auto back = Marked();
    ASSERT_EQ(ReadDocumentHeader(path.c_str(), *back), DocHeaderRead::kInvalid) << n;
    ExpectUntouched(*back);
  }
}

TEST(FilesPreviewRead, RandomByteFlipsGiveACleanAnswer) {
  // A QLabel needs the application object, so this must come before the frame is made.
  qv::ui::EnsureApplication();
  TempFolder tmp;
  const std::string clean = tmp.file("clean.kxd");
  filestest::WriteDrawingFile(clean, {"ACME", "Bob", "Comments", 1, 2});
  const std::string bytes = filestest::ReadText(clean);
  const std::string path = tmp.file("flipped.kxd");
  QLabel frame;
  frame.resize(120, 120);
  // The fixed seed gives the same damage in every run, so a failing round can be repeated.
  std::mt19937 random(20240611);
  int valid = 0, sound = 0;
  for (int round = 0; round < 400; ++round) {
    std::string data = bytes;
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < flips; ++i) {
      // Half of the flips fall on the magic and the thumbnail's description.
      const size_t at = random() % 2 ? random() % data.size() : (random() % 2 ? random() % 12 : 5538 + random() % 40);
      // The mask lies between 1 and 255 and is never 0, so each flip does change its byte.
      data[at] = static_cast<char>(data[at] ^ static_cast<char>(1 + random() % 255));
    }
    filestest::WriteText(path, data);
    auto h = std::make_unique<DocFileHeader>();
    const DocHeaderRead read = ReadDocumentHeader(path.c_str(), *h);
    // The file exists and can be read, so damage to its contents may only give a valid or an
    // invalid header.
    ASSERT_NE(read, DocHeaderRead::kCannotOpen);
    if (read != DocHeaderRead::kValid) continue;
    ++valid;
    for (const std::string& text : {HeaderText(h->customer, DocFileHeader::kCustomerSize),
                                    HeaderText(h->creator, DocFileHeader::kCreatorSize),
                                    HeaderText(h->comments, DocFileHeader::kCommentsSize)}) {
      EXPECT_TRUE(qv::IsValidUtf8(text));
      // One stored byte can become up to three in UTF-8: 0x80, the euro sign of Windows-1252,
      // becomes E2 82 AC.
      EXPECT_LT(text.size(), 3u * DocFileHeader::kCommentsSize);
    }
    QImage picture;
    const bool decoded = DecodeThumbnail(*h, picture);
    // The check and the decoder must agree on every header, since callers may ask either one.
    EXPECT_EQ(decoded, IsThumbnailSound(*h));
    if (decoded) {
      ++sound;
      EXPECT_EQ(picture.size(), QSize(100, 100));
    }
    // Nothing is compared here; painting only has to get through, with a damaged picture or with
    // none.
    PaintDocumentPreview(&frame, decoded ? &picture : nullptr, 4);
  }
  // Both ways were taken.
  EXPECT_GT(valid, 0);
  EXPECT_GT(sound, 0);
  // Some headers must have been valid with a thumbnail that was not. Without these counts the loop
  // could pass without ever reaching the decoder or its refusal.
  EXPECT_LT(sound, valid);
}

TEST(FilesPreviewThumbnail, OnlyTheExactImageIsAccepted) {
  auto good = std::make_unique<DocFileHeader>();
  FillBlankThumbnail(*good);
  ASSERT_TRUE(IsThumbnailSound(*good));
  // Each entry spoils one field of a sound description, so a refusal can come from that field
  // alone. The image size 5201 is one too many: 100 pixels of 4 bits take 50 bytes, padded to 52,
  // and 100 rows make 5200.
  struct Case {
    const char* what;
    void (*spoil)(DocBitmapInfoHeader&);
  } cases[] = {
      {"size of the description", [](DocBitmapInfoHeader& b) { b.biSize = 12; }},
      {"width", [](DocBitmapInfoHeader& b) { b.biWidth = 101; }},
      {"top-down height", [](DocBitmapInfoHeader& b) { b.biHeight = -100; }},
      {"planes", [](DocBitmapInfoHeader& b) { b.biPlanes = 2; }},
      {"8 bits", [](DocBitmapInfoHeader& b) { b.biBitCount = 8; }},
      {"compression", [](DocBitmapInfoHeader& b) { b.biCompression = 2; }},
      {"image size", [](DocBitmapInfoHeader& b) { b.biSizeImage = 5201; }},
      {"256 colours", [](DocBitmapInfoHeader& b) { b.biClrUsed = 256; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto h = std::make_unique<DocFileHeader>(*good);
    c.spoil(h->thumbInfo);
    EXPECT_FALSE(IsThumbnailSound(*h));
    // The odd size serves as a mark: a refused thumbnail must leave the caller's picture as it
    // was.
    QImage picture(3, 3, QImage::Format_RGB32);
    EXPECT_FALSE(DecodeThumbnail(*h, picture));
    EXPECT_EQ(picture.size(), QSize(3, 3));
  }
  // A palette size of 16 said outright is the same image.
  good->thumbInfo.biClrUsed = 16;
  EXPECT_TRUE(IsThumbnailSound(*good));
}

TEST(FilesPreviewThumbnail, RowsAreStoredBottomUpWithTheLeftPixelInTheHighNibble) {
  auto h = std::make_unique<DocFileHeader>();
  FillBlankThumbnail(*h);
  const int row = DocFileHeader::kThumbRowBytes;
  // The last stored row is the top one of the picture, hence the offset of 99 rows.
  h->thumbPixels[99 * row] = 0x9C;  // top row: pixel 0 red (9), pixel 1 blue (12)
  // Byte 49 holds pixels 98 and 99. The high nibble F keeps pixel 98 white, and the low nibble 0
  // makes pixel 99 black.
  h->thumbPixels[0 + 49] = 0xF0;    // bottom row: pixel 99 black (0)
  QImage picture;
  ASSERT_TRUE(DecodeThumbnail(*h, picture));
  EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 0, 255));
  EXPECT_EQ(picture.pixel(2, 0), qRgb(255, 255, 255));
  EXPECT_EQ(picture.pixel(99, 99), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(98, 99), qRgb(255, 255, 255));
}

TEST(FilesPreviewText, FieldsReadAndWriteWithoutLosingText) {
  // Room for 15 bytes of text and the terminator.
  char field[16];
  struct Case {
    const char* what;
    std::string text;
    std::string stored;  // bytes in the field
  } cases[] = {
      {"plain", "ACME", "ACME"},
      {"Windows-1252", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80"},
      {"beyond 1252 stays UTF-8", "\xCE\x94 delta", "\xCE\x94 delta"},
      {"cut to the field", "0123456789ABCDEFGHIJ", "0123456789ABCDE"},
      // 15 bytes hold seven two-byte characters: the eighth is not cut in half.
      {"cut before a character", "\xCE\x94\xCE\x94\xCE\x94\xCE\x94\xCE\x94\xCE\x94\xCE\x94\xCE\x94",
       "\xCE\x94\xCE\x94\xCE\x94\xCE\x94\xCE\x94\xCE\x94\xCE\x94"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with a mark, so that a terminator found below was really written and not left over.
    std::memset(field, 'z', sizeof field);
    SetHeaderText(field, sizeof field, c.text);
    EXPECT_EQ(std::string(field), c.stored);
    EXPECT_EQ(field[sizeof field - 1], '\0');
    const std::string back = HeaderText(field, sizeof field);
    // The text read back must be a beginning of the original, since the two cut cases lose their
    // end.
    EXPECT_EQ(c.text.compare(0, back.size(), back), 0) << back;
  }
  // A field without its terminator is read to its end only.
  std::memset(field, 'a', sizeof field);
  EXPECT_EQ(HeaderText(field, sizeof field), std::string(16, 'a'));
}

TEST(FilesPreviewPaint, CrossedFrameAndStretchedThumbnail) {
  qv::ui::EnsureApplication();
  QLabel frame;
  frame.resize(60, 40);
  // Taken from the label's own palette, so the test does not depend on the colours of the desktop.
  const QRgb window = frame.palette().color(QPalette::Window).rgb();
  // The last argument is the margin in pixels. With 1, the frame covers x from 1 to 58 and y from
  // 1 to 38.
  PaintDocumentPreview(&frame, nullptr, 1);
  QImage shown = frame.pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(60, 40));
  EXPECT_EQ(shown.pixel(0, 0), window);                // outside the white frame
  EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, 0u);         // a diagonal starts in the corner
  EXPECT_EQ(shown.pixel(58, 1) & 0xFFFFFF, 0u);        // and the other one
  EXPECT_EQ(shown.pixel(30, 5), qRgb(255, 255, 255));  // between them, white

  QImage thumbnail(100, 100, QImage::Format_RGB32);
  // A single colour, so that scaling cannot change the pixels compared below.
  thumbnail.fill(qRgb(0, 128, 0));
  PaintDocumentPreview(&frame, &thumbnail, 4);
  shown = frame.pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(3, 3), window);
  EXPECT_EQ(shown.pixel(4, 4), qRgb(0, 128, 0));
  // The last pixel inside a margin of 4: 60 - 4 - 1 = 55 and 40 - 4 - 1 = 35. The square thumbnail
  // is stretched to 52 by 32 and does not keep its proportions.
  EXPECT_EQ(shown.pixel(55, 35), qRgb(0, 128, 0));
  EXPECT_EQ(shown.pixel(56, 36), window);
}
