// What a picture can hold, through every factory of pictures: the constructors and ReInit of
// each kind, MakeLike, the geometry and the resampling, the BMP and height-file readers, the
// new blank picture and the photo engraving's final size. Sizes at each limit are made, sizes
// over it are refused cleanly (an empty picture, null or false), never wrapped to 16 bits or
// allocated with a length that overflowed.
//
// Pictures at the memory bound are allocated but never touched, so they cost address space
// only.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"
#include "imagelib/bmpfloat.h"
#include "imagelib/bmpstandardpalette.h"
#include "imagelib/photoengrave.h"
#include "ui/msgbox.h"

namespace {

std::unique_ptr<Bmp> MakeOfKind(BmpKind kind, int width, int height) {
  switch (kind) {
    case Bmp::kOneBit: return std::make_unique<Bmp1>(width, height, 0.01, 0.01);
    case Bmp::kEightBit: return std::make_unique<Bmp8>(width, height, 0.01, 0.01);
    case Bmp::kTrueColour: return std::make_unique<Bmp32>(width, height, 0.01, 0.01);
    default: return std::make_unique<BmpFloat>(width, height, 0.01, 0.01);
  }
}

bool ReInitOfKind(Bmp& image, int width, int height) {
  switch (image.GetKind()) {
    case Bmp::kOneBit: return static_cast<Bmp1&>(image).ReInit(width, height, 0.01, 0.01);
    case Bmp::kEightBit: return static_cast<Bmp8&>(image).ReInit(width, height, 0.01, 0.01);
    case Bmp::kTrueColour: return static_cast<Bmp32&>(image).ReInit(width, height, 0.01, 0.01);
    default: return static_cast<BmpFloat&>(image).ReInit(width, height, 0.01, 0.01);
  }
}

void ExpectEmpty(const Bmp& image) {
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_EQ(image.GetHeight(), 0);
  EXPECT_EQ(image.GetLen(), 0);
  EXPECT_EQ(image.GetBits(), nullptr);
}

struct SizeCase {
  const char* what;
  BmpKind kind;
  int width, height;
  bool holds;
};

// Each kind at and over its side limit and its memory bound (2 GiB less 64 KiB of pixels:
// 65536 bytes a row of 8 bits times 32767 rows, or 16384 x 32767 pixels of 4 bytes).
const SizeCase kSizes[] = {
    {"2 colours, widest", Bmp::kOneBit, 65535, 1, true},
    {"2 colours, tallest", Bmp::kOneBit, 1, 65535, true},
    {"2 colours, a side over", Bmp::kOneBit, 65536, 1, false},
    {"2 colours, 70000 across", Bmp::kOneBit, 70000, 3, false},
    {"256 colours, a side over", Bmp::kEightBit, 3, 65536, false},
    {"256 colours, at the memory bound", Bmp::kEightBit, 65535, 32767, true},
    {"256 colours, a row over the memory bound", Bmp::kEightBit, 65535, 32768, false},
    {"16 m colours, at the memory bound", Bmp::kTrueColour, 16384, 32767, true},
    {"16 m colours, a row over the memory bound", Bmp::kTrueColour, 16384, 32768, false},
    {"16 m colours, 32768 square", Bmp::kTrueColour, 32768, 32768, false},
    {"16 m colours, 40000 x 20000", Bmp::kTrueColour, 40000, 20000, false},
    {"16 m colours, 65536 across", Bmp::kTrueColour, 65536, 1, false},
    {"heights, at the memory bound", Bmp::kFloat, 32767, 16384, true},
    {"heights, a column over the memory bound", Bmp::kFloat, 32768, 16384, false},
    {"negative", Bmp::kEightBit, -4, 4, false},
    {"no rows", Bmp::kTrueColour, 4, 0, false},
};

}  // namespace

TEST(PictureLimitsTest, ConstructorsAndReInitMakeOrRefuseEachSize) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Bmp::CanHold(c.width, c.height, c.kind), c.holds);
    std::unique_ptr<Bmp> image = MakeOfKind(c.kind, c.width, c.height);
    EXPECT_EQ(image->GetKind(), c.kind);
    if (c.holds) {
      EXPECT_EQ(image->GetWidth(), c.width);
      EXPECT_EQ(image->GetHeight(), c.height);
      EXPECT_EQ(image->GetLen(), Bmp::BufferLength(c.width, c.height, c.kind));
      EXPECT_LE(image->GetLen(), Bmp::kMaxBytes);
      EXPECT_NE(image->GetBits(), nullptr);
    } else {
      ExpectEmpty(*image);
    }
    image.reset();
    // ReInit from a small picture: the same answer, and a refused size leaves no stale buffer.
    std::unique_ptr<Bmp> again = MakeOfKind(c.kind, 5, 5);
    EXPECT_EQ(ReInitOfKind(*again, c.width, c.height), c.holds);
    if (c.holds) {
      EXPECT_EQ(again->GetWidth(), c.width);
      EXPECT_EQ(again->GetLen(), Bmp::BufferLength(c.width, c.height, c.kind));
    } else {
      ExpectEmpty(*again);
    }
    EXPECT_TRUE(ReInitOfKind(*again, 3, 2));
    EXPECT_EQ(again->GetLen(), Bmp::BufferLength(3, 2, c.kind));
  }
  // Images alike: null when the kind cannot hold the size.
  Bmp32 small(4, 4, 0.004, 0.004);
  EXPECT_EQ(std::unique_ptr<Bmp>(small.MakeLike(32768, 32768)), nullptr);
  EXPECT_EQ(std::unique_ptr<Bmp>(small.MakeLike(65536, 1)), nullptr);
  EXPECT_NE(std::unique_ptr<Bmp>(small.MakeLike(65535, 1)), nullptr);
  // A refused picture is still an image: its copies and filters are empty images, not null.
  Bmp32 refused(40000, 20000, 1.0, 1.0);
  std::unique_ptr<Bmp> copy(refused.MakeLike());
  ASSERT_NE(copy, nullptr);
  ExpectEmpty(*copy);
  std::unique_ptr<Bmp> filtered(refused.FilterClamp(BmpKernel(0, 0, 0, 0, 1, 0, 0, 0, 0)));
  ASSERT_NE(filtered, nullptr);
  ExpectEmpty(*filtered);
}

TEST(PictureLimitsTest, GeometryRefusesResultsNoPictureHoldsAndKeepsTheImage) {
  struct Case {
    const char* what;
    BmpKind kind;
    int width, height;
    int op;  // 0 resize, 1 shear x, 2 shear y, 3 rotate, 4 resample
    double a, b;
    bool made;
    int resultWidth, resultHeight;
  } cases[] = {
      {"resize to the widest", Bmp::kOneBit, 4, 2, 0, 65535, 2, true, 65535, 2},
      {"resize a side over", Bmp::kOneBit, 4, 2, 0, 65536, 2, false, 4, 2},
      {"resize past the memory", Bmp::kTrueColour, 4, 4, 0, 16384, 32768, false, 4, 4},
      {"resize past the memory, heights", Bmp::kFloat, 4, 4, 0, 32768, 32768, false, 4, 4},
      {"shear x to the widest", Bmp::kOneBit, 65000, 2, 1, 535, 0, true, 65535, 2},
      {"shear x a pixel over", Bmp::kOneBit, 65000, 2, 1, -536, 0, false, 65000, 2},
      {"shear y to the tallest", Bmp::kEightBit, 2, 65000, 2, 535, 0, true, 2, 65535},
      {"shear y a pixel over", Bmp::kEightBit, 2, 65000, 2, 536, 0, false, 2, 65000},
      {"a quarter turn of the widest", Bmp::kTrueColour, 65535, 1, 3, 1.5707963267948966, 0, true, 1, 65535},
      {"an eighth turn of the widest", Bmp::kTrueColour, 65535, 1, 3, 0.7853981633974483, 0, false, 65535, 1},
      {"resample past the memory", Bmp::kTrueColour, 4, 4, 4, 32768, 32768, false, 4, 4},
      {"resample a side over", Bmp::kTrueColour, 4, 4, 4, 65536, 2, false, 4, 4},
      {"resample to the widest", Bmp::kTrueColour, 4, 4, 4, 65535, 2, true, 65535, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Bmp> image = MakeOfKind(c.kind, c.width, c.height);
    image->Clear();
    bool made = false;
    switch (c.op) {
      case 0: made = image->Resize(static_cast<int>(c.a), static_cast<int>(c.b)); break;
      case 1: made = image->ShearX(static_cast<int>(c.a)); break;
      case 2: made = image->ShearY(static_cast<int>(c.a)); break;
      case 3: made = image->Rotate(c.a); break;
      default: made = static_cast<Bmp32&>(*image).Resample(static_cast<int>(c.a), static_cast<int>(c.b));
    }
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(image->GetWidth(), c.resultWidth);
    EXPECT_EQ(image->GetHeight(), c.resultHeight);
    EXPECT_EQ(image->GetLen(), Bmp::BufferLength(c.resultWidth, c.resultHeight, c.kind));
  }
}

namespace {
using LimitBytes = std::vector<unsigned char>;

void LimitPut(LimitBytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A BMP file header and information header of the size and bit count, with rows of zeros
// when `rows` is set (only the header otherwise: a refused size must not need them).
LimitBytes LimitBmpFile(int32_t width, int32_t height, int bits, bool rows) {
  LimitBytes b = {'B', 'M'};
  LimitPut(b, 0, 4);
  LimitPut(b, 0, 4);
  const int colours = bits <= 8 ? 1 << bits : 0;
  LimitPut(b, static_cast<uint32_t>(54 + 4 * colours), 4);
  LimitPut(b, 40, 4);
  LimitPut(b, static_cast<uint32_t>(width), 4);
  LimitPut(b, static_cast<uint32_t>(height), 4);
  LimitPut(b, 1, 2);
  LimitPut(b, static_cast<uint32_t>(bits), 2);
  for (int i = 0; i < 6; ++i) LimitPut(b, 0, 4);
  b.resize(b.size() + 4 * static_cast<size_t>(colours), 0);
  if (rows) {
    const long long rowBytes = (static_cast<long long>(width) * bits + 31) / 32 * 4;
    b.resize(b.size() + static_cast<size_t>(rowBytes * height), 0);
  }
  return b;
}
}  // namespace

TEST(PictureLimitsTest, BmpReaderRefusesSizesNoPictureHoldsWithTheirOwnMessage) {
  struct Case {
    const char* what;
    int32_t width, height;
    int bits;
    bool holds;
  } cases[] = {
      {"1 bit, widest", 65535, 1, 1, true},
      {"24 bits, widest", 65535, 1, 24, true},
      {"1 bit, a side over", 65536, 1, 1, false},
      {"8 bits, 70000 down", 1, 70000, 8, false},
      {"24 bits, past the memory of 32-bit pixels", 16384, 32768, 24, false},
      {"32 bits, 40000 x 20000", 40000, 20000, 32, false},
      {"4 bits, a side over", 65536, 1, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LimitBytes file = LimitBmpFile(c.width, c.height, c.bits, c.holds);
    qv::ui::MessageBoxRecorder boxes;
    BmpMemFile in(file.data(), file.size());
    std::unique_ptr<Bmp> read(Bmp::ReadBmpFile(in));
    if (c.holds) {
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->GetWidth(), c.width);
      EXPECT_EQ(read->GetHeight(), c.height);
      EXPECT_EQ(boxes.Count(), 0u);
    } else {
      EXPECT_EQ(read, nullptr);
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text, Bmp::kTooLargeMessage);
      // The packed picture's reader says the same through its flag, and shows nothing.
      BmpMemFile dib(file.data() + 14, file.size() - 14);
      bool tooLarge = false;
      EXPECT_EQ(std::unique_ptr<Bmp>(Bmp::ReadDib(dib, &tooLarge)), nullptr);
      EXPECT_TRUE(tooLarge);
      EXPECT_EQ(boxes.Count(), 1u);
    }
  }
}

namespace {
LimitBytes LimitHeightFile(const double extents[6], int32_t width, int32_t height) {
  LimitBytes b;
  LimitPut(b, BmpFloat::kMagic, 4);
  for (int k = 0; k < 6; ++k) {
    unsigned char raw[8];
    std::memcpy(raw, &extents[k], 8);
    b.insert(b.end(), raw, raw + 8);
  }
  LimitPut(b, static_cast<uint32_t>(width), 4);
  LimitPut(b, static_cast<uint32_t>(height), 4);
  b.resize(b.size() + 4 * static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return b;
}
}  // namespace

TEST(PictureLimitsTest, HeightFileReaderRefusesExtentsThatAreNoNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double sound[6] = {0, 0.03, 0, 0.02, -0.001, 0.004};
  {
    const LimitBytes file = LimitHeightFile(sound, 3, 2);
    BmpMemFile in(file.data(), file.size());
    std::unique_ptr<Bmp> read(Bmp::ReadHeightFile(in));
    ASSERT_NE(read, nullptr);
    EXPECT_DOUBLE_EQ(read->GetPhysicalWidth(), 0.03);
  }
  // Each extent in turn not a number, infinite either way; then finite ends whose span is not.
  for (int k = 0; k < 6; ++k)
    for (double bad : {nan, inf, -inf}) {
      double extents[6];
      std::memcpy(extents, sound, sizeof extents);
      extents[k] = bad;
      const LimitBytes file = LimitHeightFile(extents, 3, 2);
      BmpMemFile in(file.data(), file.size());
      EXPECT_EQ(std::unique_ptr<Bmp>(Bmp::ReadHeightFile(in)), nullptr) << k << " " << bad;
    }
  for (int axis = 0; axis < 3; ++axis) {
    double extents[6];
    std::memcpy(extents, sound, sizeof extents);
    extents[2 * axis] = -1.5e308;
    extents[2 * axis + 1] = 1.5e308;
    const LimitBytes file = LimitHeightFile(extents, 3, 2);
    BmpMemFile in(file.data(), file.size());
    EXPECT_EQ(std::unique_ptr<Bmp>(Bmp::ReadHeightFile(in)), nullptr) << axis;
  }
}

TEST(PictureLimitsTest, NewBlankPictureRefusesWhatItsKindCannotHold) {
  struct Case {
    int kind, width, height;
    bool made;
  } cases[] = {
      {0, 65535, 1, true},     {0, 65536, 1, false},   {1, 1, 65535, true},        {1, 70000, 1, false},
      {2, 65535, 1, true},     {2, 32768, 32768, false}, {2, 40000, 20000, false}, {2, 0, 5, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Bmp> picture(BmpNewBlankPicture(c.kind, c.width, c.height, 0.1, 0.1, false));
    EXPECT_EQ(picture != nullptr, c.made) << c.kind << " " << c.width << " x " << c.height;
    if (picture) {
      EXPECT_EQ(picture->GetKind(), BmpKindOfNewPicture(c.kind));
      EXPECT_EQ(picture->GetWidth(), c.width);
      EXPECT_EQ(picture->GetPixel(c.width - 1, c.height - 1), 0);
    }
  }
}

TEST(PictureLimitsTest, PhotoFinalSizeRefusesEngravingsTooLargeForTheirWorkingPicture) {
  struct Case {
    const char* what;
    double width, height, step;
    bool made, tooLarge;
    int w, h;
  } cases[] = {
      {"3 m square at the thin step", 3.0, 3.0, 0.000127, false, true, 0, 0},
      {"the largest square", 11585.0, 11585.0, 0.5, true, false, 23170, 23170},
      {"a column more", 11585.5, 11585.0, 0.5, false, true, 0, 0},
      {"the widest", 32767.5, 0.5, 0.5, true, false, 65535, 1},
      {"a dot wider", 32768.0, 0.5, 0.5, false, true, 0, 0},
      {"a step next to nothing", 1.0, 1.0, 1e-300, false, true, 0, 0},
      {"no dot", 0.1, 0.1, 0.5, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int w = -1, h = -1;
    bool tooLarge = !c.tooLarge;
    EXPECT_EQ(PhotoFinalSize(c.width, c.height, c.step, w, h, &tooLarge), c.made);
    EXPECT_EQ(tooLarge, c.tooLarge);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  // The treatment itself refuses a size no working picture holds, rather than throwing.
  Bmp8 source(4, 4, 0.004, 0.004);
  source.SetGreyLevels();
  source.Clear();
  PhotoEngraveSettings settings;
  settings.width = settings.height = 3.0;
  EXPECT_EQ(std::unique_ptr<Bmp8>(PhotoEngrave(source, 23622, 23622, settings, nullptr)), nullptr);
}

// The memory refusing a size the picture holds: the allocation's exception reaches the caller
// (the dialogs catch it), a constructor leaves nothing behind and an image being re-made is left
// empty, never pointing at a buffer it does not have. Run in a child process whose address space
// is kept below what the picture needs.
#if !defined(QV_SANITIZE_ADDRESS) && !defined(QV_SANITIZE_THREAD)
namespace {
// The child's part: its exit code says what went wrong (0 when nothing did).
[[noreturn]] void LimitAllocateWithLittleMemory() {
  // 1 GB of address space more than the process has: a picture of 2 GB cannot be had.
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  rlimit cap{};
  cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(pages) * 4096 + (1ULL << 30);
  if (pages == 0 || setrlimit(RLIMIT_AS, &cap) != 0) std::exit(3);
  const int live = Bmp::GetLiveCount();
  bool thrown = false;
  try {
    Bmp32 huge(16384, 32767, 1.0, 1.0);
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  if (!thrown || Bmp::GetLiveCount() != live) std::exit(4);
  Bmp8 image(4, 4, 0.004, 0.004);
  thrown = false;
  try {
    image.ReInit(65535, 32767, 1.0, 1.0);
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  if (!thrown || image.GetWidth() != 0 || image.GetLen() != 0 || image.GetBits() != nullptr) std::exit(5);
  // Still an image: drawn into, then re-made and filled.
  image.FillRect(0, 0, 3, 3, 1);
  if (!image.ReInit(3, 3, 0.003, 0.003)) std::exit(6);
  image.Fill(7);
  std::exit(image.GetPixel(2, 2) == 7 ? 0 : 7);
}
}  // namespace

TEST(PictureLimitsDeathTest, AnAllocationTheMemoryRefusesLeavesNoHalfMadeImage) {
  EXPECT_EXIT(LimitAllocateWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}
#endif
