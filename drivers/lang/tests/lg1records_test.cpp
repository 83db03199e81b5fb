// LG1 records without a run: the 13 bytes of numeric and text records and the cutting of tool
// names into two text records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lg1.h"

namespace {

std::vector<unsigned char> Bytes(const Lg1Record& r) {
  unsigned char b[kLg1RecordSize];
  Lg1RecordBytes(r, b);
  // Two pointers in braces select the vector's range constructor, so this copies the 13 bytes.
  return {b, b + kLg1RecordSize};
}

Lg1Record Numeric(int code, float a, float b, float c) {
  Lg1Record r{};
  r.code = code;
  r.value[0] = a;
  r.value[1] = b;
  r.value[2] = c;
  return r;
}

TEST(Lg1Record, NumericRecordsAreThreeLittleEndianFloats) {
  using V = std::vector<unsigned char>;
  EXPECT_EQ(Bytes(Numeric(1, 10, 20, 0)), (V{0x01, 0, 0, 0x20, 0x41, 0, 0, 0xA0, 0x41, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(Numeric(5, 50, 60, 10)), (V{0x05, 0, 0, 0x48, 0x42, 0, 0, 0x70, 0x42, 0, 0, 0x20, 0x41}));
  EXPECT_EQ(Bytes(Numeric(6, 1, 0, 0)), (V{0x06, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(Numeric(7, 1, 20, 0)), (V{0x07, 0, 0, 0x80, 0x3F, 0, 0, 0xA0, 0x41, 0, 0, 0, 0}));
  // -1 is 0xBF800000; its sign sits in the highest byte, which comes last of the four, at index 4.
  EXPECT_EQ(Bytes(Numeric(157, -1, 0, 0))[4], 0xBF);
}

// Lengths on both sides of the limits: 14 characters split into 11 and 3, 5 leave the second
// record empty, and 30 lose their last 8.
TEST(Lg1Record, ToolNamesFillTwoTextRecordsOfElevenCharacters) {
  const struct {
    std::string name;
    int first, second;
  } cases[] = {{"ENGRAVER-30DEG", 11, 3}, {"V-CUTTER-60-0.2", 11, 4}, {"CONE5", 5, 0}, {"", 0, 0},
               {std::string(30, 'A'), 11, 11}, {std::string(200, 'B'), 11, 11}};
  for (const auto& c : cases) {
    Lg1Record a{}, b{};
    a.code = 152;
    b.code = 153;
    const int taken = Lg1PackText(&a, c.name.c_str());
    // Starting at the count taken continues the name; after a short one this points at the
    // terminator and packs an empty text.
    Lg1PackText(&b, c.name.c_str() + taken);
    EXPECT_EQ(a.length, c.first) << c.name;
    EXPECT_EQ(b.length, c.second) << c.name;
    const std::vector<unsigned char> bytes = Bytes(b);
    EXPECT_EQ(bytes[0], 153);
    EXPECT_EQ(bytes[1], c.second);
    EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 2 + c.second), c.name.substr(c.first, c.second));
    // The bytes after the text must be zero, so that equal names give equal records.
    for (int k = 2 + c.second; k < kLg1RecordSize; ++k) EXPECT_EQ(bytes[k], 0) << c.name << " byte " << k;
  }
}

}  // namespace
