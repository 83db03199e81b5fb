// Dial parameter blocks built field by field for the tests of the dial and of its command.
#pragma once

#include <cstdlib>
#include <cstring>

#include "objects/cadrangen.h"

namespace cadrantest {

// A block owning its texts and ticks. Each tick of a new pattern: a line from the point, length
// 0.005, width 0.001, not labelled, label height 0.004, gap 0.001.
struct Block {
  CadranParam r{};
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { CadranParamRelease(r); }

  Block& Pattern(const char* pattern) {
    std::free(r.pattern);
    std::free(r.ticks);
    r.pattern = CadranDupText(pattern);
    const size_t n = std::strlen(pattern);
    r.ticks = static_cast<CadranTick*>(std::calloc(n ? n : 1, sizeof(CadranTick)));
    for (size_t i = 0; i < n; ++i) {
      CadranTick& t = r.ticks[i];
      t.kindIndex = pattern[i] - '0';
      t.length = 0.005;
      t.width = 0.001;
      t.labelHeight = 0.004;
      t.labelSpace = 0.001;
    }
    return *this;
  }
  CadranTick& Tick(int i) { return r.ticks[i]; }
  Block& Font(const char* name) {
    std::free(r.fontName);
    r.fontName = CadranDupText(name);
    return *this;
  }
  Block& Variable(const char* name) {
    std::free(r.variableName);
    r.variableName = CadranDupText(name);
    return *this;
  }
  // A straight dial from the origin along x: count graduations over length, labels numbered from
  // start by step (no decimals), ascending, counted at each graduation, in the test font.
  Block& Straight(int count, double length, double start = 0, double step = 1) {
    r.kind = 0;
    r.tickCount = count;
    r.length = length;
    r.directNumbering = 1;
    r.countEachTick = 1;
    r.numberLabels = 1;
    r.labelStart = start;
    r.labelStep = step;
    return Font("Layout A");
  }
};

// A block with texts, label settings and a four-entry pattern whose every field differs.
inline void FillBlock(Block& b) {
  b.r.kind = 1;
  b.r.hostData = 7;
  b.r.closed = 1;
  b.r.directNumbering = 1;
  b.r.origin[0] = 0.5;
  b.r.origin[1] = -0.25;
  b.r.origin[2] = 0.125;
  b.r.lineAngle = 0.3;
  b.r.radius = 0.04;
  b.r.tickStep = 0.002;
  b.r.length = 0.2;
  b.r.tickCount = 60;
  b.r.startAngle = 1.5;
  b.r.keepCurves = 1;
  b.r.offsetOn = 1;
  b.r.offset = 0.003;
  b.r.tickColour = 2;
  b.r.reserved120 = 1.25;
  b.r.reserved128 = 2.5;
  b.r.labelBase = 2;
  b.r.labelOrientation = 1;
  b.r.labelAngle = 0.75;
  b.r.fontNumber = 152;
  b.Font("Layout A");
  b.r.countEachTick = 1;
  b.r.numberLabels = 1;
  b.r.labelStart = 10;
  b.r.labelStep = 5;
  b.r.decimals = 2;
  b.r.trimZeros = 1;
  b.r.reservedText = CadranDupText("kept");
  b.r.variableIndex = 3;
  b.Variable("Température");
  b.r.labelColour = 4;
  b.Pattern("1222");
  for (int i = 0; i < 4; ++i) {
    CadranTick& t = b.Tick(i);
    t.shape = i;
    t.alignment = 3 - i;
    t.length = 0.01 + i;
    t.width = 0.002 + i;
    t.labelled = i == 0;
    t.labelHeight = 0.004 + i;
    t.labelSpace = 0.001 + i;
  }
}

}  // namespace cadrantest
