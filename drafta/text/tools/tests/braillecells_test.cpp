#include "braillecells.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>
#include <vector>

namespace {

// A point of a stored rational cubic (control points stored times their weights) at t.
void CubicPoint(double x0, double y0, const CKxfCommand& c, double t, double* x, double* y) {
  const double s = 1 - t;
  const double b[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
  const double wx = b[0] * x0 + b[1] * c.v[2] + b[2] * c.v[5] + b[3] * c.v[0];
  const double wy = b[0] * y0 + b[1] * c.v[3] + b[2] * c.v[6] + b[3] * c.v[1];
  const double w = b[0] + b[1] * c.v[4] + b[2] * c.v[7] + b[3];
  *x = wx / w;
  *y = wy / w;
}

}  // namespace

// The text codes give every one of the 64 cells once, as North American Braille ASCII sets them;
// lower case draws upper case, and the Unicode block numbers the cells by their dots.
TEST(BrailleCells, CodesCoverTheSixtyFourCells) {
  std::set<int> cells;
  for (int code = 0x20; code <= 0x5F; ++code) cells.insert(BraillePatternOf(code));
  EXPECT_EQ(cells.size(), 64u);
  EXPECT_EQ(*cells.begin(), 0);
  EXPECT_EQ(*cells.rbegin(), 63);
  const struct {
    int code, dots;
  } known[] = {{' ', 0},      {'A', 0b1},      {'B', 0b11},    {'C', 0b1001}, {'J', 0b11010},
               {'Z', 0b110101}, {'=', 0b111111}, {'1', 0b10},   {'#', 0b111100}, {'W', 0b111010},
               {',', 0b100000}, {'@', 0b1000}};
  for (const auto& k : known) EXPECT_EQ(BraillePatternOf(k.code), k.dots) << char(k.code);
  for (int code = 'a'; code <= 'z'; ++code) EXPECT_EQ(BraillePatternOf(code), BraillePatternOf(code - 32));
  for (int n = 0; n < 64; ++n) EXPECT_EQ(BraillePatternOf(kBraillePatternBase + n), n);
  for (int code : {0, 9, 13, 0x1F, 0x7F, 0xE9, kBraillePatternBase - 1, kBraillePatternBase + 64})
    EXPECT_EQ(BraillePatternOf(code), -1) << code;
}

// Each cell draws its dots and no other, each a closed circle of the standard dot around the
// standard place: 2.5 mm between dots, 6.0 mm from cell to cell at a height of 10 mm (1 font
// unit = 10 stored units of 0.1).
TEST(BrailleCells, DotsStandWhereTheCellGeometryPutsThem) {
  const double kStored = 0.1, mm = 0.1 * kStored;  // stored units per millimetre at 10 mm
  for (int pattern = 0; pattern < 64; ++pattern) {
    SCOPED_TRACE(pattern);
    const CKxfGlyph g = BrailleCellGlyph(pattern);
    ASSERT_EQ(g.commands.size(), size_t(6 * std::popcount(unsigned(pattern)) + 1));
    EXPECT_EQ(g.commands.back().opcode, KXF_END);
    EXPECT_NEAR(g.leftBearing + (g.xMax - g.xMin) + g.rightBearing, 6.0 * mm, 1e-15);
    size_t at = 0;
    for (int dot = 1; dot <= 6; ++dot) {
      if (!(pattern & (1 << (dot - 1)))) continue;
      // Dots 1-3 down the left column, 4-6 down the right one; the lowest row on the base line.
      const double cx = (dot > 3 ? 4.25 : 1.75) * mm, cy = (0.75 + (2 - (dot - 1) % 3) * 2.5) * mm;
      const double r = 0.75 * mm;
      ASSERT_EQ(g.commands[at].opcode, KXF_MOVE);
      double x = g.commands[at].v[0], y = g.commands[at].v[1];
      EXPECT_NEAR(x, cx + r, 1e-15);
      EXPECT_NEAR(y, cy, 1e-15);
      for (int q = 1; q <= 4; ++q) {
        const CKxfCommand& c = g.commands[at + q];
        ASSERT_EQ(c.opcode, KXF_CUBIC);
        for (double t = 0; t <= 1.0; t += 0.125) {
          double px, py;
          CubicPoint(x, y, c, t, &px, &py);
          EXPECT_NEAR(std::hypot(px - cx, py - cy), r, 1e-15) << dot << " " << q << " " << t;
        }
        x = c.v[0], y = c.v[1];
      }
      EXPECT_NEAR(x, cx + r, 1e-15);  // back where the dot began
      EXPECT_NEAR(y, cy, 1e-15);
      EXPECT_EQ(g.commands[at + 5].opcode, KXF_CLOSE);
      at += 6;
    }
    if (pattern == 63) {
      EXPECT_NEAR(g.xMin, 1.0 * mm, 1e-15);
      EXPECT_NEAR(g.xMax, 5.0 * mm, 1e-15);
      EXPECT_NEAR(g.yMin, 0.0, 1e-15);
      EXPECT_NEAR(g.yMax, 6.5 * mm, 1e-15);
    }
  }
}

// The font holds its codes in ascending order (as the index must be), each with its cell.
TEST(BrailleCells, FontGlyphsInCodeOrder) {
  std::vector<uint16_t> codes;
  std::vector<CKxfGlyph> glyphs;
  BrailleFontGlyphs(&codes, &glyphs);
  ASSERT_EQ(codes.size(), glyphs.size());
  EXPECT_EQ(codes.size(), size_t(0x7E - 0x20 + 1 + 64));
  for (size_t i = 1; i < codes.size(); ++i) EXPECT_LT(codes[i - 1], codes[i]);
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_TRUE(glyphs[i] == BrailleCellGlyph(BraillePatternOf(codes[i])));
}
