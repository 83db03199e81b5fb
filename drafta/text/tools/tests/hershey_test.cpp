#include "hershey.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Three records: the blank, an "I" of one stroke over the cap height, and an "L" of two strokes.
const char kSample[] =
    "12345  1JZ\n"
    "  501  3MWRFR[\n"
    "  502  6LXNFN[ RN[V[\n";

TEST(Hershey, ParsesBoundsStrokesAndPenUps) {
  std::vector<HersheyGlyph> g;
  std::string error;
  ASSERT_TRUE(ParseHershey(kSample, &g, &error)) << error;
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].number, 12345);
  EXPECT_EQ(g[0].left, 'J' - 'R');
  EXPECT_EQ(g[0].right, 'Z' - 'R');
  EXPECT_TRUE(g[0].strokes.empty());
  ASSERT_EQ(g[1].strokes.size(), 1u);
  EXPECT_EQ(g[1].strokes[0], (std::vector<std::pair<int, int>>{{0, -12}, {0, 9}}));
  ASSERT_EQ(g[2].strokes.size(), 2u);
  EXPECT_EQ(g[2].strokes[1], (std::vector<std::pair<int, int>>{{-4, 9}, {4, 9}}));
}

TEST(Hershey, WrappedRecordAndWindowsLineEnds) {
  std::vector<HersheyGlyph> g;
  std::string error;
  ASSERT_TRUE(ParseHershey("  502  6LXNFN[\r\n RN[V[\r\n", &g, &error)) << error;
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].strokes.size(), 2u);
}

TEST(Hershey, DamagedInputIsRefusedNeverOverrun) {
  const std::string sample = kSample;
  std::vector<HersheyGlyph> g;
  std::string error;
  // Every truncation inside a record is refused; cuts at a record's end are whole files.
  for (size_t n = 0; n < sample.size(); ++n) {
    const bool ok = ParseHershey(std::string_view(sample).substr(0, n), &g, &error);
    const bool atRecordEnd = n == 0 || sample[n - 1] == '\n' || sample[n] == '\n';
    EXPECT_EQ(ok, atRecordEnd) << "cut at " << n;
  }
  // Random byte flips never crash; any parse that succeeds yields glyphs within the range.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string s = sample;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) s[rng() % s.size()] = static_cast<char>(rng() & 0xFF);
    if (ParseHershey(s, &g, &error)) {
      for (const HersheyGlyph& h : g)
        for (const auto& st : h.strokes)
          for (const auto& [x, y] : st) {
            EXPECT_GE(x, ' ' - 'R');
            EXPECT_LE(x, '~' - 'R');
            EXPECT_GE(y, ' ' - 'R');
            EXPECT_LE(y, '~' - 'R');
          }
    }
  }
}

TEST(Hershey, RefusesBadFields) {
  std::vector<HersheyGlyph> g;
  std::string error;
  EXPECT_FALSE(ParseHershey("  5x1  1JZ\n", &g, &error));
  EXPECT_FALSE(ParseHershey("  501  0\n", &g, &error));
  EXPECT_FALSE(ParseHershey("  501  1JZQ\n", &g, &error));  // more than counted
  EXPECT_FALSE(ParseHershey("  501  2JZ\x01R\n", &g, &error));
}

TEST(Hershey, CapHeightIsOneFontUnitAndStrokesStayOpen) {
  // Records for codes 32 .. 72 ("H"), every one a copy of the "I" above except the blank.
  std::vector<HersheyGlyph> g;
  std::string error;
  std::string text = "12345  1JZ\n";
  for (int c = 33; c <= 'H'; ++c) text += "  501  3MWRFR[\n";
  ASSERT_TRUE(ParseHershey(text, &g, &error)) << error;
  std::vector<uint16_t> codes;
  std::vector<CKxfGlyph> out;
  ASSERT_TRUE(HersheyToKxf(g, &codes, &out, &error)) << error;
  ASSERT_EQ(out.size(), g.size());
  EXPECT_EQ(codes.front(), 32);
  EXPECT_EQ(codes.back(), 'H');
  const CKxfGlyph& h = out.back();
  // Base line at 0, cap at 0.1 stored (one font unit).
  EXPECT_DOUBLE_EQ(h.yMin, 0);
  EXPECT_DOUBLE_EQ(h.yMax, 0.1);
  ASSERT_EQ(h.commands.size(), 3u);
  EXPECT_EQ(h.commands[0].opcode, KXF_MOVE);
  EXPECT_EQ(h.commands[1].opcode, KXF_LINE);
  EXPECT_EQ(h.commands[2].opcode, KXF_END);  // no close: a single-line stroke
  // Advance = right bound - left bound: (W - M) = 10 Hershey units = 10/21 font units.
  EXPECT_NEAR((h.leftBearing + (h.xMax - h.xMin) + h.rightBearing) * 10, 10.0 / 21, 1e-12);
  // The blank keeps its whole advance in its bearings.
  EXPECT_NEAR((out[0].leftBearing + out[0].rightBearing) * 10, 16.0 / 21, 1e-12);
  // Without an "H" there is no scale.
  g.pop_back();
  EXPECT_FALSE(HersheyToKxf(g, &codes, &out, &error));
}

}  // namespace
