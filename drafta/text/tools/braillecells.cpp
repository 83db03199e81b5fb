#include "braillecells.h"

#include <algorithm>
#include <cmath>

namespace {

// North American Braille ASCII: the cell of each code from 0x20 to 0x5F, as dot numbers.
constexpr int kAsciiDots[64] = {
    0,      2346, 5,    3456,  1246, 146,  12346, 3,     12356, 23456, 16,    346, 6,    36,    46,   34,
    356,    2,    23,   25,    256,  26,   235,   2356,  236,   35,    156,   56,  126,  123456, 345, 1456,
    4,      1,    12,   14,    145,  15,   124,   1245,  125,   24,    245,   13,  123,  134,   1345, 135,
    1234,   12345, 1235, 234,  2345, 136,  1236,  2456,  1346,  13456, 1356,  246, 1256, 12456, 45,  456};

int PatternOfDots(int dots) {
  int pattern = 0;
  for (; dots > 0; dots /= 10) pattern |= 1 << (dots % 10 - 1);
  return pattern;
}

constexpr double kStored = 0.1;  // stored values are font units / 10

CKxfCommand Command(uint8_t opcode, double x, double y) {
  CKxfCommand c;
  c.opcode = opcode;
  c.v[0] = x * kStored;
  c.v[1] = y * kStored;
  return c;
}

// A quarter circle as a rational cubic: the exact rational quadratic arc (middle weight
// cos 45°) raised to degree three; control points stored times their weights.
CKxfCommand QuarterArc(double cx, double cy, double r, int quarter) {
  static const double kDir[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  const double* a = kDir[quarter];
  const double* b = kDir[quarter + 1];
  const double w = std::sqrt(0.5);
  const double p0x = cx + r * a[0], p0y = cy + r * a[1];
  const double p2x = cx + r * b[0], p2y = cy + r * b[1];
  const double p1x = cx + r * (a[0] + b[0]), p1y = cy + r * (a[1] + b[1]);
  const double q = 1 + 2 * w;  // weights of both inner points: q / 3
  const double q1x = (p0x + 2 * w * p1x) / q, q1y = (p0y + 2 * w * p1y) / q;
  const double q2x = (2 * w * p1x + p2x) / q, q2y = (2 * w * p1y + p2y) / q;
  const double wq = q / 3;
  CKxfCommand c = Command(KXF_CUBIC, p2x, p2y);
  c.v[2] = q1x * kStored * wq;
  c.v[3] = q1y * kStored * wq;
  c.v[4] = wq;
  c.v[5] = q2x * kStored * wq;
  c.v[6] = q2y * kStored * wq;
  c.v[7] = wq;
  return c;
}

}  // namespace

int BraillePatternOf(int code) {
  if (code >= kBraillePatternBase && code < kBraillePatternBase + 64) return code - kBraillePatternBase;
  if (code >= 0x60 && code <= 0x7E) code -= 0x20;
  if (code >= 0x20 && code <= 0x5F) return PatternOfDots(kAsciiDots[code - 0x20]);
  return -1;
}

void BrailleDotCentre(int dot, double* x, double* y) {
  const int column = dot > 3 ? 1 : 0, row = (dot - 1) % 3;
  *x = (kBrailleCellAdvance - kBrailleDotPitch) / 2 + column * kBrailleDotPitch;
  *y = kBrailleDotRadius + (2 - row) * kBrailleDotPitch;
}

CKxfGlyph BrailleCellGlyph(int pattern) {
  CKxfGlyph g;
  bool any = false;
  const double r = kBrailleDotRadius;
  for (int dot = 1; dot <= 6; ++dot) {
    if (!(pattern & (1 << (dot - 1)))) continue;
    double x, y;
    BrailleDotCentre(dot, &x, &y);
    g.commands.push_back(Command(KXF_MOVE, x + r, y));
    for (int quarter = 0; quarter < 4; ++quarter) g.commands.push_back(QuarterArc(x, y, r, quarter));
    g.commands.push_back(CKxfCommand{KXF_CLOSE, {}});
    const double x0 = (x - r) * kStored, x1 = (x + r) * kStored, y0 = (y - r) * kStored, y1 = (y + r) * kStored;
    g.xMin = any ? std::min(g.xMin, x0) : x0;
    g.xMax = any ? std::max(g.xMax, x1) : x1;
    g.yMin = any ? std::min(g.yMin, y0) : y0;
    g.yMax = any ? std::max(g.yMax, y1) : y1;
    any = true;
  }
  g.commands.push_back(CKxfCommand{});
  // The advance is the cell's whatever its dots: the bearings take what the black box leaves
  // (all of it for the blank cell, whose box is the empty one at 0).
  g.leftBearing = g.xMin;
  g.rightBearing = kBrailleCellAdvance * kStored - g.xMax;
  return g;
}

void BrailleFontGlyphs(std::vector<uint16_t>* codes, std::vector<CKxfGlyph>* glyphs) {
  codes->clear();
  glyphs->clear();
  auto add = [&](int code) {
    codes->push_back(static_cast<uint16_t>(code));
    glyphs->push_back(BrailleCellGlyph(BraillePatternOf(code)));
  };
  for (int code = 0x20; code <= 0x7E; ++code) add(code);
  for (int code = kBraillePatternBase; code < kBraillePatternBase + 64; ++code) add(code);
}
