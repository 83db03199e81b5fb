// The TIFF import: pictures written here with libtiff decoded into packed bitmaps (sizes,
// resolutions, colours, rows bottom-up), every truncation and random byte flips refused with a
// reason, and the plug-in through "Import...": the picture at its real size on the working box.
#include <tiffio.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/zone.h"
#include "shell/draftaapi.h"
#include "tifra.h"

namespace {

constexpr int kTiffEntry = 12;

// An RGB picture of w x h pixels: red rising to the right, green downwards, blue 7; resolution
// in dots per inch (0: no resolution tag).
void WriteTiff(const std::string& path, uint32_t w, uint32_t h, float dpi, uint16_t compression = COMPRESSION_NONE) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
  if (dpi > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, dpi);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, dpi);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  std::vector<unsigned char> row(3 * w);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      row[3 * x] = static_cast<unsigned char>(x * 255 / (w > 1 ? w - 1 : 1));
      row[3 * x + 1] = static_cast<unsigned char>(y * 255 / (h > 1 ? h - 1 : 1));
      row[3 * x + 2] = 7;
    }
    ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
  }
  TIFFClose(tif);
}

class TiffTest : public InstalledImportTest {
 protected:
  std::string Fixture(uint32_t w, uint32_t h, float dpi, uint16_t compression = COMPRESSION_NONE) {
    const std::string path = Path("picture.tif");
    WriteTiff(path, w, h, dpi, compression);
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

int32_t DibInt(const std::vector<unsigned char>& dib, size_t at) {
  int32_t v;
  std::memcpy(&v, dib.data() + at, 4);
  return v;
}

}  // namespace

TEST_F(TiffTest, DecodedIntoAPackedBitmap) {
  struct Case {
    uint32_t w, h;
    float dpi;
    uint16_t compression;
    int32_t perMetre;
  } cases[] = {
      {5, 3, 300, COMPRESSION_NONE, 11811},
      {6, 4, 0, COMPRESSION_LZW, 2953},  // no resolution: 75 dots per inch
      {1, 1, 254, COMPRESSION_PACKBITS, 10000},
      {2, 2, 0.001f, COMPRESSION_NONE, 2953},  // under a pixel a metre: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    std::vector<unsigned char> dib;
    std::string error;
    ASSERT_TRUE(tifra::LoadTiffInDib(Fixture(c.w, c.h, c.dpi, c.compression).c_str(), dib, error)) << error;
    const size_t stride = (c.w * 3 + 3) & ~3u;
    ASSERT_EQ(dib.size(), 40 + stride * c.h);
    EXPECT_EQ(DibInt(dib, 0), 40);
    EXPECT_EQ(DibInt(dib, 4), static_cast<int32_t>(c.w));
    EXPECT_EQ(DibInt(dib, 8), static_cast<int32_t>(c.h));
    EXPECT_EQ(dib[14], 24);
    EXPECT_EQ(DibInt(dib, 24), c.perMetre);
    EXPECT_EQ(DibInt(dib, 28), c.perMetre);
    // The first stored row is the picture's bottom row: green full; its last pixel red full.
    const unsigned char* bottom = dib.data() + 40;
    EXPECT_EQ(bottom[0], 7);                                   // blue
    EXPECT_EQ(bottom[1], c.h > 1 ? 255 : 0);                   // green
    EXPECT_EQ(bottom[3 * (c.w - 1) + 2], c.w > 1 ? 255 : 0);   // red
    const unsigned char* top = dib.data() + 40 + stride * (c.h - 1);
    EXPECT_EQ(top[1], 0);
  }
}

TEST_F(TiffTest, DamagedFilesAreRefusedWithTheirReason) {
  const std::string whole = Read(Fixture(8, 6, 300));
  const std::string cut = Path("cut.tif");
  for (size_t n = 0; n < whole.size(); ++n) {
    std::ofstream(cut, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<long>(n));
    std::vector<unsigned char> dib;
    std::string error;
    ASSERT_FALSE(tifra::LoadTiffInDib(cut.c_str(), dib, error)) << n;
    EXPECT_FALSE(error.empty()) << n;
    EXPECT_TRUE(dib.empty());
  }
  std::mt19937 rng(1220);
  for (int trial = 0; trial < 1500; ++trial) {
    std::string flipped = whole;
    for (int k = 0; k <= trial % 3; ++k) flipped[rng() % flipped.size()] ^= static_cast<char>(1 + rng() % 255);
    std::ofstream(cut, std::ios::binary | std::ios::trunc) << flipped;
    std::vector<unsigned char> dib;
    std::string error;
    if (tifra::LoadTiffInDib(cut.c_str(), dib, error)) {
      ASSERT_GE(dib.size(), 40u);
      const int64_t w = DibInt(dib, 4), h = DibInt(dib, 8);
      EXPECT_EQ(dib.size(), 40 + static_cast<size_t>(((w * 3 + 3) & ~3) * h));
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST_F(TiffTest, PictureAtItsRealSizeOnTheWorkingBox) {
  Install("Tifra.so");
  const std::string picture = Read(Fixture(300, 150, 300));
  ImportText(kTiffEntry, "photo.tif", picture);
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_EQ(group->GetChildCount(), 1);
  ASSERT_TRUE(group->GetChild(0)->IsKindOf(RUNTIME_CLASS(CImage)));
  CCube3D box;
  group->GetBox(box);
  EXPECT_NEAR(box.GetMax().x - box.GetMin().x, 0.0254, 1e-5);
  EXPECT_NEAR(box.GetMax().y - box.GetMin().y, 0.0127, 1e-5);
  // Centred on the working box that the command recorded for the import.
  double x0, y0, z0, x1, y1, z1;
  TravailGetCooMarge(x0, y0, z0, x1, y1, z1);
  ASSERT_GT(x1 - x0, 0.03);
  EXPECT_NEAR((box.GetMax().x + box.GetMin().x) / 2, (x0 + x1) / 2, 1e-9);
  EXPECT_NEAR((box.GetMax().y + box.GetMin().y) / 2, (y0 + y1) / 2, 1e-9);

  // A damaged file: its box, and nothing changes.
  const Bytes before = Snapshot();
  ImportText(kTiffEntry, "broken.tif", picture.substr(0, picture.size() / 2));
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Importation error : 2\r\nThe file is not a TIFF picture", 0), 0u) << messages[0];
  EXPECT_EQ(Snapshot(), before);
}

namespace {
// Presses Cancel of the import's progress dialog as soon as it is up. The dialog belongs to the
// plug-in's own copy of the import entry, so it is found among the windows by its button.
void PressTiffImportCancel(QObject* scope, int* pressed) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (QPushButton* button : window->findChildren<QPushButton*>())
      if (button->text() == "Cancel") {
        button->click();
        ++*pressed;
        return;
      }
  }
  QTimer::singleShot(0, scope, [scope, pressed] { PressTiffImportCancel(scope, pressed); });
}
}  // namespace

TEST_F(TiffTest, CancelAddsNothingAndSaysNothing) {
  Install("Tifra.so");
  const std::string picture = Read(Fixture(64, 48, 300));
  const Bytes before = Snapshot();
  int pressed = 0;
  {
    QObject scope;
    QTimer::singleShot(0, &scope, [&scope, &pressed] { PressTiffImportCancel(&scope, &pressed); });
    ImportText(kTiffEntry, "photo.tif", picture);
  }
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(layer->GetChildCount(), 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);

  // The plug-in itself gives 0 and leaves the group it was handed empty.
  CZone zone;
  pressed = 0;
  {
    QObject scope;
    QTimer::singleShot(0, &scope, [&scope, &pressed] { PressTiffImportCancel(&scope, &pressed); });
    EXPECT_EQ(tifra::TiffImport(nullptr, 101, Path("photo.tif").c_str(), &zone, 0.0), 0);
  }
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(zone.GetChildCount(), 0);
  EXPECT_TRUE(TakeMessages().empty());
}
