// The relief object: stored form, set-ups from numbers and pictures, accessors and edits.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "afx/afx.h"
#include "afx/carchive.h"
#include "archivebytes.h"
#include "gx/gx.h"
#include "objects/image.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

using testbytes::Bytes;
constexpr float E = CVbitmap::kEmpty;

class VbBytes : public testbytes::ByteWriterBase<VbBytes> {};

std::unique_ptr<CVbitmap> MakeRelief(double x0, double y0, double sx, double sy, int nx, int ny,
                                     const std::vector<float>& cells) {
  auto relief = std::make_unique<CVbitmap>();
  relief->Set(x0, y0, sx, sy, nx, ny, cells.empty() ? nullptr : cells.data());
  return relief;
}

// Loads stored bytes into the relief; true when the archive refused them.
bool VbLoadFails(CVbitmap& relief, const Bytes& bytes) {
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  try {
    relief.Serialize(ar);
    ar.Close();
    return false;
  } catch (CArchiveException* e) {
    e->Delete();
    return true;
  }
}

// An 8-bit grey picture of w x h pixels over (x1, y1)-(x2, y2), pixel (x, y) counted from the
// bottom row as the image object counts them.
std::unique_ptr<CImage> GreyImage(int w, int h, double x1, double y1, double x2, double y2,
                                  const std::vector<int>& pixels) {
  QImage bits(w, h, QImage::Format_Indexed8);
  bits.setColorCount(256);
  for (int k = 0; k < 256; ++k) bits.setColor(k, qRgb(k, k, k));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits.setPixel(x, h - 1 - y, static_cast<uint>(pixels[static_cast<size_t>(x + y * w)]));
  auto image = std::make_unique<CImage>();
  EXPECT_EQ(image->SetBitmap(bits, x1, y1, x2, y2, 0), 1);
  return image;
}

TEST(VbitmapStore, ThreeByTwoReliefIsTheLeafPartAndSeventyTwoBytesOfItsOwn) {
  auto relief = MakeRelief(0.5, 0.25, 0.2, 0.1, 3, 2, {1, 2, E, 4, 5, 6});
  relief->RefreshBox();
  const Bytes stored = testbytes::StoreInline(*relief);
  ASSERT_EQ(stored.size(), 64u + 72u);
  const Bytes leaf = VbBytes()
                         .f64(0.5).f64(0.25).f64(1).f64(0.5 + 0.2).f64(0.25 + 0.1).f64(6)
                         .i32(0x1000010).i32(1).i32(relief->IsSimple()).i32(1)
                         .bytes();
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 64), leaf);
  const Bytes own = VbBytes()
                        .f64(0.5).f64(0.25).f64(0.0).f64(0.2).f64(0.1)
                        .i32(3).i32(2)
                        .f32(1).f32(2).f32(E).f32(4).f32(5).f32(6)
                        .bytes();
  EXPECT_EQ(Bytes(stored.begin() + 64, stored.end()), own);

  // Read back through the archive by class name: the same relief, byte for byte.
  const Bytes record = testbytes::StoreObject(relief.get());
  std::unique_ptr<CObject> loaded(testbytes::LoadObject(record, RUNTIME_CLASS(CVbitmap)));
  auto* back = dynamic_cast<CVbitmap*>(loaded.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetZ(2, 0), E);
  EXPECT_EQ(back->GetZ(1, 1), 5.0f);
  EXPECT_DOUBLE_EQ(back->GetNodeX(2), 0.7);
  EXPECT_EQ(testbytes::StoreInline(*back), stored);
}

TEST(VbitmapStore, TheReservedDoubleIsIgnoredAndNonNumbersLoadEmpty) {
  auto relief = MakeRelief(1, 2, 2, 1, 2, 2, {1, 2, 3, 4});
  Bytes stored = testbytes::StoreInline(*relief);
  const double reserved = 123.0;
  std::memcpy(stored.data() + 64 + 16, &reserved, 8);
  const float nan = std::nanf(""), inf = INFINITY;
  std::memcpy(stored.data() + 64 + 48, &nan, 4);
  std::memcpy(stored.data() + 64 + 52, &inf, 4);
  CVbitmap loaded;
  ASSERT_FALSE(VbLoadFails(loaded, stored));
  EXPECT_EQ(loaded.GetZMap().m_origin[2], 0.0);
  EXPECT_EQ(loaded.GetZ(0, 0), E);
  EXPECT_EQ(loaded.GetZ(1, 0), E);
  EXPECT_EQ(loaded.GetZ(0, 1), 3.0f);
  // The pitches are rebuilt from the stored size and counts.
  EXPECT_DOUBLE_EQ(loaded.GetZMap().m_pitchX, 2.0);
}

// Counts, sizes and lengths that no relief can have are refused, and the relief keeps what it held.
TEST(VbitmapStore, DamagedPlacementOrCountsAreRefusedAndChangeNothing) {
  const Bytes good = testbytes::StoreInline(*MakeRelief(0, 0, 1, 1, 2, 2, {1, 2, 3, 4}));
  auto patchInt = [&](size_t at, int32_t v) {
    Bytes b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  auto patchDouble = [&](size_t at, double v) {
    Bytes b = good;
    std::memcpy(b.data() + at, &v, 8);
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"negative columns", patchInt(64 + 40, -2)},
      {"negative rows", patchInt(64 + 44, -1)},
      {"columns past the limit", patchInt(64 + 40, ZmGrid::kMaxCount + 1)},
      {"cells past the limit", [&] {
         Bytes b = patchInt(64 + 40, ZmGrid::kMaxCount);
         const int32_t rows = ZmGrid::kMaxCount;
         std::memcpy(b.data() + 64 + 44, &rows, 4);
         return b;
       }()},
      {"more cells than the file holds", patchInt(64 + 44, 3000)},
      {"size not a number", patchDouble(64 + 24, std::nan(""))},
      {"negative size", patchDouble(64 + 32, -1.0)},
      {"origin infinite", patchDouble(64, INFINITY)},
  };
  for (const Case& c : cases) {
    auto kept = MakeRelief(5, 6, 3, 3, 3, 3, std::vector<float>(9, 7.0f));
    const Bytes before = testbytes::StoreInline(*kept);
    EXPECT_TRUE(VbLoadFails(*kept, c.bytes)) << c.what;
    EXPECT_EQ(kept->GetNbX(), 3) << c.what;
    EXPECT_EQ(kept->GetZ(2, 2), 7.0f) << c.what;
    EXPECT_DOUBLE_EQ(kept->GetNodeX(0), 5.0) << c.what;
  }
  // Every truncation of a stored relief is refused; flipped bytes load or are refused.
  const Bytes record = testbytes::StoreObject(MakeRelief(0, 0, 0.2, 0.1, 3, 2, {1, 2, E, 4, 5, 6}).get());
  for (size_t n = 0; n < record.size(); ++n) {
    try {
      delete testbytes::LoadObject(Bytes(record.begin(), record.begin() + static_cast<long>(n)),
                                   RUNTIME_CLASS(CVbitmap));
      ADD_FAILURE() << "truncated to " << n << " bytes and loaded";
    } catch (CArchiveException* e) {
      e->Delete();
    }
  }
  std::mt19937 random(20261220);
  for (int round = 0; round < 300; ++round) {
    Bytes b = record;
    for (int flips = 1 + round % 3; flips > 0; --flips) b[random() % b.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    try {
      std::unique_ptr<CObject> loaded(testbytes::LoadObject(b, RUNTIME_CLASS(CVbitmap)));
      auto* relief = dynamic_cast<CVbitmap*>(loaded.get());
      if (!relief) continue;
      // Whatever loaded can be used: its box, its samples and its triangles.
      relief->RefreshBox();
      double z = 0;
      relief->HeightAt(relief->GetNodeX(1), relief->GetNodeY(0), z);
      GxVector3 a, p, q;
      for (int k = 0; k < relief->GetTriangleCount(); ++k) relief->GetTriangle(k, a, p, q);
    } catch (CArchiveException* e) {
      e->Delete();
    }
  }
}

TEST(VbitmapSetUp, ColourMaskSizesTheGridOnThePictureEdgeToEdge) {
  // 4 x 3 pixels over x 0..0.3, y 0..0.2; pixels of value 9 take the height.
  const std::vector<int> pixels = {9, 0, 0, 9,  //
                                   0, 9, 0, 0,  //
                                   0, 0, 0, 9};
  auto image = GreyImage(4, 3, 0, 0.2, 0.3, 0, pixels);
  CVbitmap relief;
  relief.SetFromColorMask(image.get(), 9, 0.004);
  ASSERT_EQ(relief.GetNbX(), 4);
  ASSERT_EQ(relief.GetNbY(), 3);
  const double xs[] = {0, 0.1, 0.2, 0.3}, ys[] = {0, 0.1, 0.2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(relief.GetNodeX(i), xs[i], 1e-15);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(relief.GetNodeY(j), ys[j], 1e-15);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(relief.GetZ(i, j), pixels[static_cast<size_t>(i + 4 * j)] == 9 ? 0.004f : E) << i << " " << j;
  EXPECT_EQ(relief.GetNodePoint(1, 0).z, static_cast<double>(E));
  EXPECT_EQ(relief.GetFlags(), 1);  // the box is out of date

  // A picture-less image leaves a relief without cells.
  CImage blank;
  relief.SetFromColorMask(&blank, 9, 0.004);
  EXPECT_EQ(relief.GetNbX() * relief.GetNbY(), 0);
}

TEST(VbitmapSetUp, PictureLevelsAndTheLookUpCurve) {
  auto image = GreyImage(3, 2, 1, 1, 1.2, 1.1, {0, 51, 255, 102, 153, 204});
  CVbitmap relief;
  relief.SetFromImageLevels(image.get(), -1.0, 4.0);
  ASSERT_EQ(relief.GetNbX(), 3);
  EXPECT_NEAR(relief.GetNodeX(0), 1.0, 1e-12);
  EXPECT_NEAR(relief.GetNodeY(1), 1.1, 1e-12);
  EXPECT_FLOAT_EQ(relief.GetZ(0, 0), -1.0f);
  EXPECT_FLOAT_EQ(relief.GetZ(1, 0), 0.0f);  // 51 / 255 of the way
  EXPECT_FLOAT_EQ(relief.GetZ(2, 0), 4.0f);
  EXPECT_FLOAT_EQ(relief.GetZ(2, 1), 3.0f);

  // The curve (0, 1) gives the level itself; the mask empties where it is empty.
  const float ramp[2] = {0, 1};
  for (double t : {0.2, 0.5, 0.75}) EXPECT_DOUBLE_EQ(ZmLookupCurve(t, 2, ramp), t);
  const float steps[4] = {0, 10, 20, 40};
  EXPECT_EQ(ZmLookupCurve(-3, 4, steps), 0);
  EXPECT_EQ(ZmLookupCurve(1.5, 4, steps), 40);
  EXPECT_DOUBLE_EQ(ZmLookupCurve(5.0 / 6.0, 4, steps), 30);
  auto mask = MakeRelief(1, 1, 0.2, 0.1, 3, 2, {1, E, 1, 1, 1, 1});
  relief.SetFromImageCurve(image.get(), mask.get(), 2, ramp);
  EXPECT_FLOAT_EQ(relief.GetZ(0, 0), 0.0f);
  EXPECT_EQ(relief.GetZ(1, 0), E);
  EXPECT_FLOAT_EQ(relief.GetZ(2, 1), 204.0f / 255.0f);
  // A mask of other counts changes nothing.
  auto other = MakeRelief(1, 1, 0.2, 0.1, 2, 2, {E, E, E, E});
  relief.SetFromImageCurve(image.get(), other.get(), 2, ramp);
  EXPECT_FLOAT_EQ(relief.GetZ(0, 0), 0.0f);
  EXPECT_FLOAT_EQ(relief.GetZ(2, 1), 204.0f / 255.0f);
}

TEST(VbitmapSetUp, AnOpaquePhotoIsReadByItsColourNotItsAlpha) {
  // An imported photo is a 32-bit picture whose pixels carry 0xFF in their fourth byte: its black
  // is black to the colour mask, and its greys run from 0 to 1 along the curve (0, 1).
  QImage bits(3, 1, QImage::Format_RGB32);
  bits.setPixel(0, 0, qRgb(0, 0, 0));
  bits.setPixel(1, 0, qRgb(102, 102, 102));
  bits.setPixel(2, 0, qRgb(255, 255, 255));
  CImage converted;
  ASSERT_EQ(converted.SetBitmap(bits, 0, 0.1, 0.3, 0, 0), 1);
  ASSERT_EQ(converted.GetBitCount(), 32);
  std::vector<unsigned char> dib(converted.GetDIB(), converted.GetDIB() + converted.GetDIBSize());
  for (int x = 0; x < 3; ++x) dib[CImage::kHeaderSize + 4 * x + 3] = 0xFF;
  CImage photo;
  ASSERT_EQ(photo.SetDIB(dib.data(), static_cast<int>(dib.size()), 0, 0.1, 0.3, 0, 0), 1);
  ASSERT_EQ(photo.GetPixel(0, 0), 0xFF000000u);
  CVbitmap relief;
  relief.SetFromColorMask(&photo, 0, -0.01);
  ASSERT_EQ(relief.GetNbX(), 3);
  EXPECT_FLOAT_EQ(relief.GetZ(0, 0), -0.01f);
  EXPECT_EQ(relief.GetZ(1, 0), E);
  const float ramp[2] = {0, 1};
  relief.SetFromImageCurve(&photo, nullptr, 2, ramp);
  EXPECT_FLOAT_EQ(relief.GetZ(0, 0), 0.0f);
  EXPECT_NEAR(relief.GetZ(1, 0), 0.4, 1e-6);
  EXPECT_FLOAT_EQ(relief.GetZ(2, 0), 1.0f);
  relief.SetFromImageLevels(&photo, 0.0, 1.0);
  EXPECT_NEAR(relief.GetZ(1, 0), 0.4, 1e-6);

  // A colour pixel follows the curve by its grey (0.51 red + 0.19 green + 0.30 blue), not by its red.
  QImage colour(1, 1, QImage::Format_RGB32);
  colour.setPixel(0, 0, qRgb(200, 0, 0));
  CImage red;
  ASSERT_EQ(red.SetBitmap(colour, 0, 0.1, 0.1, 0, 0), 1);
  CVbitmap one;
  one.Set(0, 0, 0.1, 0.1, 1, 1, nullptr);
  one.SetFromImageCurve(&red, nullptr, 2, ramp);
  EXPECT_NEAR(one.GetZ(0, 0), 102.0 / 255.0, 1e-6);
}

TEST(VbitmapSetUp, GreyPictureLevelsRunFromOneToTwoFiftyFive) {
  struct Case {
    const char* what;
    std::vector<float> cells;
    std::vector<int> levels;
  };
  const Case cases[] = {
      {"ramp", {0.0f, 1.0f, E, 2.0f}, {1, 128, 0, 255}},
      {"all equal", {3.0f, 3.0f, 3.0f, E}, {1, 1, 1, 0}},
      {"all empty", {E, E, E, E}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto relief = MakeRelief(0, 0, 1, 1, 2, 2, c.cells);
    relief->RefreshBox();
    auto image = GreyImage(2, 2, 0, 1, 1, 0, {77, 77, 77, 77});
    relief->ToGreyImage(image.get());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(image->GetPixel(k % 2, k / 2), static_cast<unsigned>(c.levels[k])) << c.what << k;
  }
  // A box left from before an edit is brought up to date: no level wraps past 255.
  auto relief = MakeRelief(0, 0, 1, 1, 2, 2, {0.0f, 1.0f, 1.0f, 1.0f});
  relief->RefreshBox();
  relief->SetPixel(1, 1, 9.0);  // does not mark the box
  auto image = GreyImage(2, 2, 0, 1, 1, 0, {0, 0, 0, 0});
  relief->ToGreyImage(image.get());
  EXPECT_EQ(image->GetPixel(1, 1), 255u);
  EXPECT_EQ(image->GetPixel(0, 0), 1u);
}

TEST(VbitmapEdit, NearestNodesLinesAndFills) {
  // Nodes at x 0, 0.1, ..., 0.4 and y 0, 0.1, 0.2.
  auto relief = MakeRelief(0, 0, 0.4, 0.2, 5, 3, {});
  EXPECT_FALSE(relief->SetPixelAt(0.4 + 0.05, 0.1, 1.0));  // half a pitch past the last column
  EXPECT_TRUE(relief->SetPixelAt(0.4 + 0.025, 0.1, 2.0));  // a quarter pitch past it
  EXPECT_EQ(relief->GetZ(4, 1), 2.0f);
  EXPECT_FALSE(relief->SetPixelAt(-1e300, 0.1, 1.0));
  EXPECT_FALSE(relief->SetPixelAt(std::nan(""), 0.1, 1.0));
  relief->RefreshBox();
  relief->SetPixelAt(0.1, 0.1, 3.0);
  EXPECT_EQ(relief->GetFlags(), 0);  // single cells leave the box alone

  // The line from node (0, 0) to node (4, 2), heights 0 to 1 by distance from the start.
  relief->Erase();
  relief->Line(0, 0, 0, 0.4, 0.2, 1);
  const int path[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
  int written = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) written += relief->GetZ(i, j) != E;
  EXPECT_EQ(written, 5);
  for (const auto& p : path)
    EXPECT_FLOAT_EQ(relief->GetZ(p[0], p[1]), static_cast<float>(std::hypot(p[0], p[1]) / std::sqrt(20.0)));
  // Ends absurdly far away cost no more than the grid and write only cells inside it.
  relief->Erase();
  relief->Line(-1e12, 0.1, 5, 1e12, 0.1, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(relief->GetZ(i, 1), 5.0f) << i;
  EXPECT_EQ(relief->GetZ(2, 0), E);

  // Fills keep the higher height and mark the box.
  relief->Erase();
  relief->RefreshBox();
  relief->FillQuad(0, 0, 1, 0.4, 0, 1, 0.4, 0.2, 1, 0, 0.2, 1);
  relief->FillTriangle(0, 0, 0.5, 0.4, 0, 0.5, 0, 0.2, 0.5);
  EXPECT_EQ(relief->GetFlags(), 1);
  EXPECT_EQ(relief->GetZ(0, 0), 1.0f);
  EXPECT_EQ(relief->GetTriangleCount(), 2 * 4 * 2);
  EXPECT_NEAR(relief->GetVolume(), 15 * 1.0 * (0.4 / 5) * (0.2 / 3), 1e-12);
}

TEST(VbitmapEdit, CloneIsDeepAndTheBoxSpansTheRectangle) {
  auto relief = MakeRelief(1, 2, 3, 4, 2, 2, {E, -1, 2, E});
  std::unique_ptr<CObDrafta> copy(relief->Clone());
  auto* twin = dynamic_cast<CVbitmap*>(copy.get());
  ASSERT_NE(twin, nullptr);
  relief->SetPixel(1, 0, 8.0);
  EXPECT_EQ(twin->GetZ(1, 0), -1.0f);
  twin->RefreshBox();
  CCube3D box;
  twin->GetBox(box);
  EXPECT_EQ(box.GetMin(), CVect3D(1, 2, -1));
  EXPECT_EQ(box.GetMax(), CVect3D(4, 6, 2));
  CVbitmap empty;
  empty.RefreshBox();
  CObList list;
  empty.CollectReliefs(list);
  relief->CollectReliefs(list);
  EXPECT_EQ(list.GetHead(), relief.get());
  EXPECT_EQ(list.GetCount(), 2);
}

}  // namespace
