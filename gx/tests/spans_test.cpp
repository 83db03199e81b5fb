// The shared span table of small triangles.
#include <gtest/gtest.h>

#include <vector>

#include "gxspans.h"

namespace {

const uint8_t* SpanEntryOf(int s, int ra, int c, int rb) {
  return GxTriangleSpanTable() + static_cast<size_t>((s + 7) * 4096 + ra * 256 + c * 16 + rb) * kGxSpanEntryBytes;
}

TEST(GxSpanTable, OneTableHoldsTheTrianglesRows) {
  // Both renderers of a process paint from the same block.
  ASSERT_EQ(GxTriangleSpanTable(), GxTriangleSpanTable());

  // One pixel; T (0, 0), A (0, 2), B (2, 2): rows of 1, 2 and 3 pixels; A 3 columns left of T and
  // 3 rows down, B 6 columns right of A on T's row: rows of 4, 3, 2 and 1 pixels moving left to A
  // (columns counted from A).
  struct Case {
    int s, ra, c, rb;
    std::vector<int> bytes;  // last row, then first column and length - 1 of each row
  } cases[] = {
      {0, 0, 0, 0, {0, 0, 0}},
      {0, 2, 2, 2, {2, 0, 0, 0, 1, 0, 2}},
      {-3, 3, 6, 0, {3, 3, 3, 2, 2, 1, 1, 0, 0}},
  };
  for (const Case& k : cases) {
    const uint8_t* e = SpanEntryOf(k.s, k.ra, k.c, k.rb);
    std::vector<int> got(e, e + k.bytes.size());
    EXPECT_EQ(got, k.bytes) << k.s << " " << k.ra << " " << k.c << " " << k.rb;
  }

  // The block past the last entry is zero.
  const uint8_t* table = GxTriangleSpanTable();
  for (size_t i = static_cast<size_t>(kGxSpanEntries) * kGxSpanEntryBytes; i < kGxSpanTableBytes; ++i)
    ASSERT_EQ(table[i], 0) << i;
}

}  // namespace
