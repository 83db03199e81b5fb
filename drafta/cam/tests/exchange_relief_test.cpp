// The relief height-map file: its layout, the round trip through a relief object, the import as
// one undo step, and damaged files (every truncation, byte flips, hostile counts) refused cleanly.
#include <cmath>
#include <cstring>
#include <random>

#include "document/draftadoc.h"
#include "exchange_testsupport.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/undostack.h"

using namespace exchange;

namespace {
// Six heights for a grid of 3 columns and 2 rows, stored row by row, so cell (i, j) is at i + 3 *
// j. The highest value (index 2) ends the first row and the lowest (index 3) starts the second, so
// z limits taken from one row alone would come out wrong.
const float kHeights[6] = {0.0f, 0.001f, 0.002f, -0.001f, 0.0015f, 0.0005f};

// Copies the bytes instead of casting the pointer, because the file's fields are packed: the
// doubles start at offset 4 and are not aligned to 8. The caller must make sure that the whole
// field lies inside the buffer.
int32_t I32(const Bytes& b, size_t at) {
  int32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
double F64(const Bytes& b, size_t at) {
  double v;
  std::memcpy(&v, &b[at], 8);
  return v;
}
void PutI32(Bytes& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }
void PutF64(Bytes& b, size_t at, double v) { std::memcpy(&b[at], &v, 8); }

class ReliefFileTest : public ExchangeTest {
 protected:
  // The relief the last import added, or null.
  CVbitmap* ImportedRelief() {
    if (layer->GetChildCount() == 0) return nullptr;
    // An import appends its group at the end of the layer, so the newest one is the last child. A
    // group that does not hold exactly one child counts as no relief.
    CObDrafta* group = layer->GetChild(layer->GetChildCount() - 1);
    if (group->GetChildCount() != 1) return nullptr;
    CObDrafta* child = group->GetChild(0);
    return child->IsKindOf(RUNTIME_CLASS(CVbitmap)) ? static_cast<CVbitmap*>(child) : nullptr;
  }
  // Imports the bytes as a relief file: either a relief was added as one step, or nothing changed.
  bool ImportBytes(const Bytes& bytes) {
    const std::string path = Path("damaged.kxa");
    WriteBytes(path, bytes);
    // Both are taken before the import, so that a refused file can be compared byte for byte with
    // the untouched drawing.
    const Bytes before = Snapshot();
    const int steps = Steps();
    const int result = doc->ImportReliefFile(path.c_str());
    if (!result) {
      EXPECT_EQ(Snapshot(), before);
      EXPECT_EQ(Steps(), steps);
      return false;
    }
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_NE(ImportedRelief(), nullptr);
    // Takes the relief out again and clears the stack, so that a test calling this in a loop
    // starts each round from the same drawing.
    doc->GetUndoStack()->Undo();
    doc->GetUndoStack()->Reset();
    return true;
  }
};
}  // namespace

TEST_F(ReliefFileTest, WriterLaysOutBoxCountsAndHeightsRowByRow) {
  CVbitmap relief;
  // Origin, then size, then counts: x runs from 0.01 to 0.01 + 0.02 = 0.03 and y from 0.02 to 0.02
  // + 0.005 = 0.025. The file holds the two ends, not the size.
  relief.Set(0.01, 0.02, 0.02, 0.005, 3, 2, kHeights);
  const std::string path = Path("out.kxa");
  ASSERT_EQ(WriteReliefFile(path.c_str(), &relief), 1);
  const Bytes b = ReadBytes(path);
  // The header takes 4 bytes of signature, 6 doubles (48) and 2 counts (8), 60 in all; six floats
  // of 4 bytes follow, which makes 84.
  ASSERT_EQ(b.size(), 60u + 6 * 4);
  EXPECT_EQ(I32(b, 0), 230967);
  EXPECT_DOUBLE_EQ(F64(b, 4), 0.01);   // x min
  EXPECT_DOUBLE_EQ(F64(b, 12), 0.03);  // x max
  EXPECT_DOUBLE_EQ(F64(b, 20), 0.02);  // y min
  EXPECT_DOUBLE_EQ(F64(b, 28), 0.025);
  // The limits are floats widened to double. The plain literal -0.001 differs from the widened
  // float by far more than EXPECT_DOUBLE_EQ allows, hence the cast.
  EXPECT_DOUBLE_EQ(F64(b, 36), double(-0.001f));  // z min
  EXPECT_DOUBLE_EQ(F64(b, 44), double(0.002f));
  EXPECT_EQ(I32(b, 52), 3);
  EXPECT_EQ(I32(b, 56), 2);
  for (int k = 0; k < 6; ++k) {
    float h;
    std::memcpy(&h, &b[60 + 4 * size_t(k)], 4);
    EXPECT_EQ(h, kHeights[k]) << "cell " << k;
  }
}

TEST_F(ReliefFileTest, RoundTripKeepsCountsHeightsAndExtent) {
  CVbitmap relief;
  std::vector<float> heights(7 * 4);
  // Five values repeat over rows of seven, so neighbouring rows start differently (k = 0 gives
  // -0.0002, k = 7 gives 0) and a shifted or transposed read shows up.
  for (size_t k = 0; k < heights.size(); ++k) heights[k] = 0.0001f * float(k % 5) - 0.0002f;
  relief.Set(-0.05, 0.1, 0.07, 0.03, 7, 4, heights.data());
  const std::string path = Path("trip.kxa");
  ASSERT_EQ(WriteReliefFile(path.c_str(), &relief), 1);

  ASSERT_EQ(doc->ImportReliefFile(path.c_str()), 1);
  EXPECT_EQ(UndoText(), ": Import");
  EXPECT_FALSE(doc->HasSelection());
  CVbitmap* read = ImportedRelief();
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetNbX(), 7);
  ASSERT_EQ(read->GetNbY(), 4);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 7; ++i) EXPECT_EQ(*read->GetCell(i, j), heights[size_t(i + 7 * j)]) << i << "," << j;
  // The extent runs from the first node to the last, not to the far edge of a last cell: -0.05 +
  // 0.07 = 0.02 at node 6, and 0.1 + 0.03 = 0.13 at node 3.
  EXPECT_NEAR(read->GetNodeX(0), -0.05, 1e-12);
  EXPECT_NEAR(read->GetNodeX(6), 0.02, 1e-12);
  EXPECT_NEAR(read->GetNodeY(0), 0.1, 1e-12);
  EXPECT_NEAR(read->GetNodeY(3), 0.13, 1e-12);
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(layer->GetChildCount(), 0);
}

TEST_F(ReliefFileTest, WriterRefusesAGridTooSmallForTheFile) {
  CVbitmap relief;
  const float one[2] = {0, 0};
  // Two columns but a single row. The writer must return 0 and leave no file behind.
  relief.Set(0, 0, 0.01, 0, 2, 1, one);
  EXPECT_EQ(WriteReliefFile(Path("thin.kxa").c_str(), &relief), 0);
  EXPECT_FALSE(Exists(Path("thin.kxa")));
}

TEST_F(ReliefFileTest, FixtureReadsAndEveryTruncationIsRefused) {
  const Bytes whole = ReadBytes(Fixture("relief3x2.kxa"));
  ASSERT_EQ(whole.size(), 84u);
  ReliefFileData data;
  ASSERT_EQ(ReadReliefFile(Fixture("relief3x2.kxa").c_str(), data), ReliefRead::ok);
  EXPECT_EQ(data.nx, 3);
  EXPECT_EQ(data.ny, 2);
  EXPECT_EQ(data.heights[4], 0.0015f);
  EXPECT_TRUE(ImportBytes(whole));
  // The lengths 0 to 83 cut the file inside the signature, the box, the counts and the heights.
  // The whole file was accepted just before, so the missing bytes alone cause the refusal.
  for (size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(ImportBytes(Bytes(whole.begin(), whole.begin() + long(n)))) << "length " << n;
}

TEST_F(ReliefFileTest, ByteFlipsNeverHurt) {
  const Bytes whole = ReadBytes(Fixture("relief3x2.kxa"));
  // The fixed seed gives the same damage in every run, so a failing round can be repeated.
  std::mt19937 random(1968);
  for (int round = 0; round < 300; ++round) {
    Bytes b = whole;
    const int flips = 1 + int(random() % 4);
    // The XOR value lies between 1 and 255, never 0, so each flip really changes the byte it hits.
    for (int f = 0; f < flips; ++f) b[random() % b.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    // The result is ignored on purpose: a flip in a height can leave a readable file. ImportBytes
    // itself checks that the outcome is either one step or no change.
    ImportBytes(b);
  }
}

TEST_F(ReliefFileTest, HostileHeadersAreRefusedWithAMessage) {
  const Bytes whole = ReadBytes(Fixture("relief3x2.kxa"));
  struct Case {
    const char* what;
    int32_t nx, ny;
    double xmax;
  };
  // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would make the grid look empty. A 3 x 3
  // grid needs 36 bytes of heights where only 24 follow. NaN compares false with everything, so an
  // ordering test between the limits does not reliably catch it.
  const Case cases[] = {
      {"one column", 1, 2, 0.03},          {"no row", 3, 0, 0.03},
      {"negative count", -3, 2, 0.03},     {"product overflows 32 bits", 65536, 65536, 0.03},
      {"more cells than bytes", 3, 3, 0.03}, {"box not a number", 3, 2, std::nan("")},
      {"box infinite", 3, 2, INFINITY},
  };
  for (const Case& c : cases) {
    Bytes b = whole;
    PutI32(b, 52, c.nx);
    PutI32(b, 56, c.ny);
    PutF64(b, 12, c.xmax);
    // Drops what earlier steps left, so that the single message counted below belongs to this
    // case.
    TakeMessages();
    EXPECT_FALSE(ImportBytes(b)) << c.what;
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_NE(messages[0].find("damaged"), std::string::npos) << c.what;
  }
}

TEST_F(ReliefFileTest, AnotherSignatureIsIgnoredSilently) {
  Bytes b = ReadBytes(Fixture("relief3x2.kxa"));
  // One more than the signature the writer puts down. Such a file is not taken for a damaged
  // relief but for something else, so it returns 0 without a message, as a missing file does.
  PutI32(b, 0, 230968);
  TakeMessages();
  EXPECT_FALSE(ImportBytes(b));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(doc->ImportReliefFile(Path("missing.kxa").c_str()), 0);
  EXPECT_TRUE(TakeMessages().empty());
}
