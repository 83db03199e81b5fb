// The wizard's values without a window: the tick pattern, the counts, the block built at Finish,
// the load of a block and the copy into the caller's block.
#include "dialramodule.h"
#include "dialrastate.h"
#include "dialratest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

using namespace dialratest;

namespace {

// Checks the values behind the wizard with no window open. Counts fills a state the way the tick
// pages would; BuildPattern turns its counts into the pattern, BuildBlock makes a block from the
// state, Load reads a block back and DialraFinish writes a state into the caller's block. Tests
// that call BuildBlock directly call BuildPattern first. Blocks go back by two routes: those from
// NewBlock through FreeHostBlock, those from BuildBlock through FreeBlock, which BlockPtr calls.
constexpr double kTurn = 2.0 * std::numbers::pi;

// The tick pages' counts as the pages keep them (inner kinds: ticks = spaces - 1).
DialraState Counts(int kinds, UINT s1, UINT t1, UINT s2 = 1, UINT s3 = 1, UINT s4 = 1) {
  // The first kind's ticks are passed apart from its spaces because the path decides them: 10
  // spaces hold 11 ticks on an open path, 12 hold 12 on a closed one.
  DialraState s;
  s.general.kindCount = kinds;
  const UINT spaces[4] = {s1, s2, s3, s4};
  for (int k = 0; k < 4; ++k) {
    s.tickPages[k].spaces = spaces[k];
    s.tickPages[k].ticks = k == 0 ? t1 : spaces[k] - 1;
  }
  return s;
}

struct BlockDeleter {
  void operator()(CadranParam* b) const { FreeBlock(b); }
};
using BlockPtr = std::unique_ptr<CadranParam, BlockDeleter>;

}  // namespace

// The pattern covers one main space, so its length is the product of the inner kinds' spaces. With
// s2 = 2 and s3 = 5 it is 10 long: 0, four 2s, 1, four 2s. The total adds the ticks of each kind
// times the spaces that hold them: 11 + 1 * 10 + 4 * 20 = 101. An inner kind with one space adds
// nothing, which is why the last case has no 1.
TEST(DialraPattern, PatternAndTickCountFollowTheNestingOfTheKinds) {
  struct Case {
    const char* name;
    DialraState state;
    const char* pattern;
    int64_t ticks;
  };
  const Case cases[] = {
      {"one kind, 11 ticks", Counts(1, 10, 11), "0", 11},
      {"two kinds, open, s1 10, t2 4", Counts(2, 10, 11, 5), "01111", 51},
      {"two kinds, closed circle, t1 = s1 = 12, t2 1", Counts(2, 12, 12, 2), "01", 24},
      {"three kinds, s2 2, t3 4", Counts(3, 10, 11, 2, 5), "0222212222", 11 + 1 * 10 + 4 * 10 * 2},
      {"four kinds, s2 2, s3 2, t4 1", Counts(4, 3, 4, 2, 2, 2), "03231323", 4 + 1 * 3 + 1 * 3 * 2 + 1 * 3 * 2 * 2},
      {"three kinds, one second-kind space", Counts(3, 1, 2, 1, 3), "022", 2 + 0 + 2 * 1 * 1},
  };
  for (const Case& c : cases) {
    DialraState s = c.state;
    EXPECT_EQ(s.TickCount(), c.ticks) << c.name;
    EXPECT_EQ(s.PatternLength(), static_cast<int64_t>(std::strlen(c.pattern))) << c.name;
    ASSERT_TRUE(s.BuildPattern()) << c.name;
    EXPECT_EQ(s.pattern, c.pattern) << c.name;
  }
}

// An open path has one gap fewer than ticks, a closed one as many as ticks, so 51 ticks divide
// 0.25 by 50 while 24 on a circle divide 0.3 by 24. The closed flag has no effect on a linear
// dial, and a single tick on an open path gives step 0 instead of a division by zero.
TEST(DialraPattern, TickStepDividesTheLengthByTheSpacesBetweenTicks) {
  struct Case {
    const char* name;
    int kind;
    int closed;
    DialraState state;
    double length;
    int32_t ticks;
    double step;
  };
  const Case cases[] = {
      {"linear, one kind, 11 ticks", 0, 0, Counts(1, 10, 11), 0.1, 11, 0.1 / 10},
      {"linear ignores closed", 0, 1, Counts(1, 10, 11), 0.1, 11, 0.1 / 10},
      {"open arc, two kinds", 1, 0, Counts(2, 10, 11, 5), 0.25, 51, 0.25 / 50},
      {"closed circle, two kinds", 1, 1, Counts(2, 12, 12, 2), 0.3, 24, 0.3 / 24},
      {"closed curve of the host", 2, 1, Counts(1, 7, 7), 0.7, 7, 0.7 / 7},
      {"one tick on an open path: no step", 0, 0, Counts(1, 1, 1), 0.1, 1, 0.0},
  };
  for (const Case& c : cases) {
    DialraState s = c.state;
    s.edit = c.kind == 2;
    s.basic.shape = c.kind;
    s.closed = c.closed;
    s.basic.length = c.length;
    ASSERT_TRUE(s.BuildPattern()) << c.name;
    BlockPtr b(s.BuildBlock());
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->kind, c.kind) << c.name;
    EXPECT_EQ(b->tickCount, c.ticks) << c.name;
    EXPECT_DOUBLE_EQ(b->tickStep, c.step) << c.name;
  }
}

// Load works the counts out from the block's total and pattern. For three kinds with 6, 3 and 4
// spaces the total is 7 + 2 * 6 + 3 * 18 = 73 and the pattern is 12 long: 73 / 12 + 1 = 7 main
// ticks, two 1s give 2, and nine 2s over 2 + 1 spaces give 3.
TEST(DialraPattern, LoadingABuiltBlockGivesBackTheTickCounts) {
  struct Case {
    const char* name;
    int kind;
    int closed;
    DialraState state;
  };
  const Case cases[] = {
      {"linear, one kind", 0, 0, Counts(1, 10, 11)},
      {"open, two kinds: 51 / 5 + 1", 0, 0, Counts(2, 10, 11, 5)},
      {"closed circle: 24 / 2", 1, 1, Counts(2, 12, 12, 2)},
      {"three kinds", 1, 0, Counts(3, 6, 7, 3, 4)},
      {"four kinds", 0, 0, Counts(4, 5, 6, 2, 3, 4)},
  };
  for (const Case& c : cases) {
    DialraState s = c.state;
    s.basic.shape = c.kind;
    s.closed = c.closed;
    s.basic.length = 0.2;
    ASSERT_TRUE(s.BuildPattern());
    BlockPtr b(s.BuildBlock());
    ASSERT_NE(b, nullptr);
    DialraState back;
    back.Load(*b);
    EXPECT_EQ(back.general.kindCount, c.state.general.kindCount) << c.name;
    for (int k = 0; k < c.state.general.kindCount; ++k)
      EXPECT_EQ(back.tickPages[k].ticks, c.state.tickPages[k].ticks) << c.name << " kind " << k;
  }
}

TEST(DialraPattern, TooLargeADialIsRefusedWithoutOverflow) {
  // Every count at the pages' maximum: far beyond any int32 or pattern the dial could hold.
  DialraState huge = Counts(4, 10000, 10001, 10000, 10000, 10000);
  // The finest kind alone gives 9999 * 10000^3 ticks, about 1e16, against about 1.1e12 for 2^40; a
  // 32-bit count would wrap and might then pass the limit.
  EXPECT_GT(huge.TickCount(), int64_t{1} << 40);
  EXPECT_GT(huge.PatternLength(), kDialraMaxTicks);
  EXPECT_FALSE(huge.FitsLimits());
  EXPECT_FALSE(huge.BuildPattern());
  EXPECT_TRUE(huge.pattern.empty());
  // Counts that do not fit 32 bits at all (a damaged load) saturate instead of wrapping.
  DialraState wild = Counts(4, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
  // The product of three such spaces is near 8e28, beyond int64 as well, so a wide type alone
  // would not do; the arithmetic itself has to stop at a bound.
  EXPECT_GT(wild.TickCount(), kDialraMaxTicks);
  EXPECT_GT(wild.PatternLength(), kDialraMaxTicks);

  // The limit itself: 1001 main ticks and 998 second-kind ticks per space fit, 999 do not.
  EXPECT_TRUE(Counts(2, 1000, 1001, 999).FitsLimits());
  // 1001 + 998 * 1000 = 999001 passes and 1001 + 999 * 1000 = 1000001 fails, so moving the limit
  // past either total breaks this pair.
  EXPECT_FALSE(Counts(2, 1000, 1001, 1000).FitsLimits());

  // Finish with a dial too large leaves the caller's block as it was.
  CadranParam* param = NewBlock();
  SetPattern(*param, "01");
  param->hostData = 42;
  const Snapshot before(*param);
  EXPECT_FALSE(DialraFinish(huge, *param));
  EXPECT_EQ(Snapshot(*param), before);
  FreeHostBlock(param);
}

// A null and an empty pattern both leave the counts and tick records as they were, whatever total
// the block holds. The third block shows that a pattern without records still sets the kinds and
// counts.
TEST(DialraLoad, ABlockWithoutPatternKeepsTheDefaults) {
  for (const char* pattern : {static_cast<const char*>(nullptr), ""}) {
    CadranParam* b = NewBlock();
    b->pattern = Dup(pattern);
    b->tickCount = 40;
    DialraState s;
    s.tickPages[0].ticks = 7;
    s.Load(*b);
    EXPECT_EQ(s.general.kindCount, 1);
    EXPECT_EQ(s.general.labelsOn, 0);
    EXPECT_EQ(s.tickPages[0].ticks, 7u) << "the load does not change the first kind's ticks";
    for (int k = 0; k < 4; ++k) {
      const CadranTick d = DialraDefaultTick(k);
      EXPECT_EQ(std::memcmp(&s.tickKinds[k], &d, sizeof d), 0) << k;
    }
    FreeHostBlock(b);
  }
  // A pattern without tick records loads no records either.
  CadranParam* b = NewBlock();
  b->pattern = Dup("0111");
  b->tickCount = 41;
  DialraState s;
  s.Load(*b);
  EXPECT_EQ(s.general.kindCount, 2);
  EXPECT_EQ(s.general.labelsOn, 0);
  EXPECT_EQ(s.tickKinds[1].length, 0.01);
  // 41 / 4 + 1 = 11 main ticks; the three 1s in the pattern make 3 second-kind ticks per main
  // space.
  EXPECT_EQ(s.tickPages[0].ticks, 41u / 4 + 1);
  EXPECT_EQ(s.tickPages[1].ticks, 3u);
  FreeHostBlock(b);
}

// The block stores the direction the opposite way round, so zero bytes mean inverted. The single
// tick is the state's own starting value, not read from the zero tickCount.
TEST(DialraLoad, ZeroedBlockOpensOnALinearDialWithOneKindAndInvertedNumbering) {
  CadranParam* b = NewBlock();
  DialraState s;
  s.Load(*b);
  EXPECT_EQ(s.basic.shape, 0);
  EXPECT_EQ(s.general.kindCount, 1);
  EXPECT_EQ(s.general.invert, 1) << "directNumbering 0 is the inverted direction";
  EXPECT_EQ(s.general.labelsOn, 0);
  EXPECT_EQ(s.labels.labelSource, 0);
  EXPECT_EQ(s.labels.fontName, "");
  EXPECT_EQ(s.tickPages[0].ticks, 1u);
  FreeHostBlock(b);
}

TEST(DialraLoad, EachKindTakesTheRecordOfItsFirstPosition) {
  CadranParam* b = NewBlock();
  // A stray character is skipped; kind 2 first appears at position 3.
  SetPattern(*b, "01x2121");
  b->ticks[2].kindIndex = 9;  // the stray position's record is never used
  b->ticks[1].labelled = 0;
  b->ticks[3].labelled = 1;
  b->ticks[3].kindIndex = 7;  // a damaged kind index is put right
  b->tickCount = 100;
  DialraState s;
  s.Load(*b);
  EXPECT_EQ(s.general.kindCount, 3);
  EXPECT_DOUBLE_EQ(s.tickKinds[0].length, 0.001);
  EXPECT_DOUBLE_EQ(s.tickKinds[1].length, 0.002);
  EXPECT_DOUBLE_EQ(s.tickKinds[2].length, 0.004);
  EXPECT_EQ(s.tickKinds[2].kindIndex, 2);
  EXPECT_EQ(s.general.labelsOn, 1) << "the third kind's record is labelled";
  EXPECT_EQ(s.tickKinds[3].length, 0.01) << "a kind the pattern lacks keeps its defaults";
  // Counts: L = 7, c1 = 3, c2 = 2.
  EXPECT_EQ(s.tickPages[0].ticks, 100u / 7 + 1);
  EXPECT_EQ(s.tickPages[1].ticks, 3u);
  // Two 2s shared among the 3 + 1 second-kind spaces give 2 / 4 = 0 in whole numbers, so a damaged
  // pattern can load with an inner kind that has no tick.
  EXPECT_EQ(s.tickPages[2].ticks, 0u);
  FreeHostBlock(b);

  // The walk stops once every kind is met: labelled records after that are not looked at.
  b = NewBlock();
  SetPattern(*b, "0111");
  b->ticks[3].labelled = 1;
  DialraState t;
  t.Load(*b);
  EXPECT_EQ(t.general.labelsOn, 0);
  FreeHostBlock(b);
}

// A one-kind pattern takes the total as it is, 11 for 11. A longer one divides by its length and,
// on an open path, adds the main tick that ends the last space: 25 / 2 + 1 = 13, while the closed
// 24 / 2 stays 12. Whole-number division gives 13 for both 24 and 25 on an open path.
TEST(DialraLoad, FirstKindTicksFromTheTotal) {
  struct Case {
    const char* pattern;
    int kind;
    int closed;
    int32_t count;
    UINT ticks;
  };
  const Case cases[] = {
      {"0", 0, 0, 1, 1},      // then raised to 2 by the first tick page on an open path
      {"0", 0, 0, 11, 11},    //
      {"01", 1, 1, 24, 12},   // closed circle: 24 / 2
      {"01", 2, 1, 24, 12},   // closed curve of the host
      {"01", 0, 1, 24, 13},   // a linear dial is never closed: 24 / 2 + 1
      {"01", 1, 0, 25, 13},   // open arc
      {"0", 1, 1, -5, 0},     // a negative count from a damaged block reads as 0
  };
  for (const Case& c : cases) {
    CadranParam* b = NewBlock();
    SetPattern(*b, c.pattern);
    b->kind = c.kind;
    b->closed = c.closed;
    b->tickCount = c.count;
    DialraState s;
    s.Load(*b);
    EXPECT_EQ(s.tickPages[0].ticks, c.ticks) << c.pattern << " kind " << c.kind << " count " << c.count;
    FreeHostBlock(b);
  }
}

// The end is start + length / radius, brought back into one turn: 0.5 + 2π comes back to 0.5, and
// 0.2π / 0.2 gives π. With radius 0 there is no angle to compute and the end is 0 although the
// start is 1.
TEST(DialraLoad, ArcEndAngleFromLengthAndRadius) {
  struct Case {
    double start, length, radius, end;
  };
  const Case cases[] = {
      {0.5, kTurn * 0.1, 0.1, 0.5},                  // a full circle ends where it starts
      {0.0, std::numbers::pi * 0.2, 0.2, std::numbers::pi},
      {1.0, 0.0, 0.0, 0.0},                          // no radius: the end angle stays 0
      {0.0, 1e12, 1e-10, -1},                        // absurd values: bounded, in one turn
      {std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    CadranParam* b = NewBlock();
    b->kind = 1;
    b->startAngle = c.start;
    b->length = c.length;
    b->radius = c.radius;
    DialraState s;
    s.Load(*b);
    // A negative end in the table marks a case whose exact angle is not predicted; the bounds
    // below still apply to it.
    if (c.end >= 0) {
      EXPECT_NEAR(s.basic.endAngle, c.end, 1e-12) << c.start << " " << c.length;
    }
    EXPECT_TRUE(s.basic.endAngle >= -1e-9 && s.basic.endAngle < kTurn) << s.basic.endAngle.GetValue();
    FreeHostBlock(b);
  }
}

TEST(DialraLoad, AnglesAreBroughtIntoOneTurnWhateverTheirSize) {
  EXPECT_NEAR(DialraSubtractTurns(kTurn + 1.0, true), 1.0, 1e-15);
  EXPECT_NEAR(DialraSubtractTurns(kTurn, true), 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(DialraSubtractTurns(kTurn, false), kTurn) << "strictly above 2π only";
  EXPECT_DOUBLE_EQ(DialraAddTurns(-1.0), kTurn - 1.0);
  // At 1e300 a double does not change when 2π is taken off, so repeated subtraction would never
  // end; such sizes, infinities and NaN need handling of their own.
  for (double a : {1e300, -1e300, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    const double up = DialraSubtractTurns(a, true), down = DialraAddTurns(a);
    EXPECT_TRUE(std::isfinite(up) && up <= kTurn) << a;
    // Adding turns is about negative angles, so a positive input is asked for a finite result
    // alone, while NaN has to give one not below 0.
    EXPECT_TRUE(std::isfinite(down) && (down >= 0 || a > 0)) << a;
  }
}

TEST(DialraLoad, LabelSourceComesFromTheBlock) {
  CadranParam* b = NewBlock();
  b->variableLabels = 1;
  b->variableIndex = 2;
  b->variableName = Dup("Batch");
  b->labelStart = 5;
  b->fontName = Dup("Block");
  b->fontNumber = 1;
  b->labelColour = 3;
  b->labelOrientation = 2;
  b->labelAngle = 0.25;
  b->labelBase = 1;
  DialraState s;
  s.Load(*b);
  EXPECT_EQ(s.labels.labelSource, 1);
  EXPECT_EQ(s.labels.variableIndex, 2);
  EXPECT_EQ(s.labels.variableName, "Batch");
  EXPECT_EQ(s.labels.labelStart, 0.0) << "the numbering fields keep their defaults";
  EXPECT_EQ(s.labels.fontName, "Block");
  EXPECT_EQ(s.labels.labelColour, 3);
  EXPECT_EQ(s.labels.labelOrientation, 2);
  EXPECT_DOUBLE_EQ(s.labels.labelAngle, 0.25);
  EXPECT_EQ(s.labels.labelBase, 1);

  // Numbers win when both are set.
  b->numberLabels = 1;
  b->labelStep = 2;
  b->decimals = 3;
  b->trimZeros = 1;
  DialraState n;
  n.Load(*b);
  EXPECT_EQ(n.labels.labelSource, 0);
  EXPECT_EQ(n.labels.variableName, "");
  EXPECT_EQ(n.labels.labelStart, 5.0);
  EXPECT_EQ(n.labels.labelStep, 2.0);
  EXPECT_EQ(n.labels.decimals, 3u);
  EXPECT_EQ(n.labels.trimZeros, 1);
  FreeHostBlock(b);
}

// The counts give two kinds, the pattern 011 and one record per position, copied from the record
// of its kind: the label set on kind 1 must turn up at position 2. Fields change form on the way,
// offsetOn 5 into 1 and invert 0 into directNumbering 1.
TEST(DialraBlock, BuiltBlockCarriesTheValuesAndOnlyTheChosenLabelSource) {
  DialraState s = Counts(2, 4, 5, 3);
  s.hostData = 1234;
  s.closed = 0;
  s.basic.shape = 0;
  s.basic.originX = 0.01;
  s.basic.originY = -0.02;
  s.basic.length = 0.12;
  s.basic.lineAngle = 0.3;
  s.basic.offsetOn = 5;
  s.basic.offset = 0.002;
  s.general.invert = 0;
  s.general.keepCurves = 1;
  s.general.tickColour = 2;
  s.tickKinds[1].labelled = 1;
  s.labels.labelSource = 1;
  s.labels.variableIndex = 2;
  s.labels.variableName = "Batch";
  s.labels.labelStart = 9;  // not written with a variable
  s.labels.fontName = "";
  ASSERT_TRUE(s.BuildPattern());
  BlockPtr b(s.BuildBlock());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->hostData, 1234);
  EXPECT_EQ(b->origin[2], 0.0);
  EXPECT_DOUBLE_EQ(b->origin[1], -0.02);
  EXPECT_EQ(b->offsetOn, 1);
  EXPECT_EQ(b->directNumbering, 1);
  EXPECT_EQ(b->keepCurves, 1);
  EXPECT_EQ(b->tickColour, 2);
  EXPECT_STREQ(b->pattern, "011");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b->ticks[i].kindIndex, i == 0 ? 0 : 1);
  EXPECT_EQ(b->ticks[2].labelled, 1);
  EXPECT_EQ(b->variableLabels, 1);
  EXPECT_EQ(b->numberLabels, 0);
  EXPECT_EQ(b->legacyNumbering, 0);
  EXPECT_STREQ(b->variableName, "Batch");
  EXPECT_EQ(b->labelStart, 0.0);
  ASSERT_NE(b->fontName, nullptr) << "an empty font name is an empty text";
  EXPECT_STREQ(b->fontName, "");
  EXPECT_EQ(b->reservedText, nullptr);
  EXPECT_EQ(b->reserved120, 0.0);
  EXPECT_EQ(b->reserved128, 0.0);

  // The same state is built again with the other source: the 9 held back before is now written,
  // and the variable's name, still set in the state, is left out as null.
  s.labels.labelSource = 0;
  s.labels.labelStep = 0.5;
  s.labels.decimals = 2;
  BlockPtr n(s.BuildBlock());
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->numberLabels, 1);
  EXPECT_EQ(n->variableLabels, 0);
  EXPECT_EQ(n->variableName, nullptr);
  EXPECT_EQ(n->labelStart, 9.0);
  EXPECT_EQ(n->decimals, 2);
}

// The target starts with a value in its reserved fields and in variableIndex, so that keeping,
// clearing and copying give different results: reserved76 and reserved108 stay as they were, while
// reserved120, reservedText and variableIndex end at zero or null.
TEST(DialraBlock, CopyReplacesTheCallersBlockAndKeepsItsReservedBytes) {
  CadranParam* target = NewBlock();
  SetPattern(*target, "0123");
  target->fontName = Dup("Old");
  target->reservedText = Dup("kept?");
  target->variableName = Dup("Gone");
  target->reserved76 = 76;
  target->reserved108 = 0x11223344;
  target->reserved120 = 1.5;
  target->variableIndex = 4;

  CadranParam* source = NewBlock();
  SetPattern(*source, "01");
  source->hostData = 99;
  source->tickCount = 8;
  source->fontName = Dup("Arial");
  source->variableIndex = 1;
  source->reserved76 = -1;
  source->reserved108 = -1;

  ASSERT_TRUE(CopyBlock(*target, *source));
  EXPECT_EQ(target->hostData, 99);
  EXPECT_EQ(target->tickCount, 8);
  EXPECT_EQ(target->reserved76, 76);
  EXPECT_EQ(target->reserved108, 0x11223344);
  EXPECT_EQ(target->reserved120, 0.0);
  EXPECT_EQ(target->variableIndex, 0);
  EXPECT_STREQ(target->pattern, "01");
  EXPECT_NE(target->pattern, source->pattern) << "a copy of its own";
  // Both blocks are freed at the end, so a shared pattern or record array would be freed twice.
  EXPECT_NE(target->ticks, source->ticks);
  EXPECT_EQ(std::memcmp(target->ticks, source->ticks, 2 * sizeof(CadranTick)), 0);
  EXPECT_STREQ(target->fontName, "Arial");
  EXPECT_EQ(target->reservedText, nullptr);
  EXPECT_EQ(target->variableName, nullptr);
  FreeHostBlock(source);
  FreeHostBlock(target);
}

TEST(DialraLoad, DamagedBlocksLoadAndBuildWithoutHarm) {
  // Blocks as a damaged settings file could give them: random bytes in every number, patterns of
  // any characters. The load must finish, its angles stay finite, and a block built from what it
  // read is either refused as too large or complete.
  std::mt19937 random(21);
  std::uniform_int_distribution<int> byte(0, 255);
  const char alphabet[] = "0123x\x7f 9";
  int built = 0;
  for (int round = 0; round < 2000; ++round) {
    CadranParam* b = NewBlock();
    auto* raw = reinterpret_cast<unsigned char*>(b);
    // The fill stops at kCadranRawBytes; random bytes in the text pointers would be followed and
    // freed as if they were addresses.
    for (size_t i = 0; i < kCadranRawBytes; ++i) raw[i] = static_cast<unsigned char>(byte(random));
    std::string pattern(static_cast<size_t>(byte(random) % 12), '0');
    // The minus 1 leaves the array's closing null out of the draw, as a null inside would cut the
    // text short of the length drawn above.
    for (char& c : pattern) c = alphabet[byte(random) % (sizeof alphabet - 1)];
    if (byte(random) % 4) SetPattern(*b, pattern.c_str());
    else b->pattern = Dup(pattern.c_str());  // a pattern without records
    for (double* d : {&b->labelAngle, &b->labelStart, &b->labelStep})
      std::memcpy(d, raw + byte(random) % 100, sizeof *d);
    b->labelOrientation = byte(random) - 128;
    b->decimals = -byte(random);
    DialraState s;
    s.Load(*b);
    EXPECT_TRUE(std::isfinite(s.basic.endAngle)) << round;
    EXPECT_GE(s.general.kindCount, 1);
    EXPECT_LE(s.general.kindCount, 4);
    CadranParam* target = NewBlock();
    if (DialraFinish(s, *target)) {
      ++built;
      ASSERT_NE(target->pattern, nullptr);
      EXPECT_EQ(std::strlen(target->pattern), s.pattern.size());
      EXPECT_LE(static_cast<int64_t>(target->tickCount), kDialraMaxTicks);
    } else {
      EXPECT_FALSE(s.FitsLimits()) << round;
    }
    FreeHostBlock(target);
    FreeHostBlock(b);
  }
  // Without this the loop could pass with each round refused and no built block ever checked.
  EXPECT_GT(built, 200) << "most damaged blocks still give a dial";
}
