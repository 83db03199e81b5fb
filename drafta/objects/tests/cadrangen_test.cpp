// The dial builder: its stored form, tick shapes, label texts and places, and the layout of the
// graduations along lines and arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "objects/variable.h"
#include "tests/cadrantest.h"

using namespace cadrantest;

namespace {

constexpr double kPi = std::numbers::pi;

::testing::AssertionResult Near(const CadranPoint& a, double x, double y, double z = 0) {
  if (std::fabs(a.x - x) < 1e-12 && std::fabs(a.y - y) < 1e-12 && std::fabs(a.z - z) < 1e-12)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << x << ", " << y
                                       << ", " << z << ")";
}

::testing::AssertionResult Near(const CVect3D& a, double x, double y, double z = 0, double tol = 1e-12) {
  if (std::fabs(a.x - x) < tol && std::fabs(a.y - y) < tol && std::fabs(a.z - z) < tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << x << ", " << y
                                       << ", " << z << ")";
}

// The block's fields compared one by one (texts by content).
void ExpectSameBlock(const CadranParam& a, const CadranParam& b) {
  EXPECT_EQ(std::memcmp(&a, &b, kCadranRawBytes), 0);
  EXPECT_EQ(a.reserved120, b.reserved120);
  EXPECT_EQ(a.reserved128, b.reserved128);
  EXPECT_EQ(a.labelBase, b.labelBase);
  EXPECT_EQ(a.labelOrientation, b.labelOrientation);
  EXPECT_EQ(a.labelAngle, b.labelAngle);
  EXPECT_EQ(a.fontNumber, b.fontNumber);
  EXPECT_STREQ(a.fontName, b.fontName);
  EXPECT_EQ(a.countEachTick, b.countEachTick);
  EXPECT_EQ(a.numberLabels, b.numberLabels);
  EXPECT_EQ(a.labelStart, b.labelStart);
  EXPECT_EQ(a.labelStep, b.labelStep);
  EXPECT_EQ(a.decimals, b.decimals);
  EXPECT_EQ(a.trimZeros, b.trimZeros);
  EXPECT_EQ(a.legacyNumbering, b.legacyNumbering);
  EXPECT_STREQ(a.reservedText, b.reservedText);
  EXPECT_EQ(a.variableLabels, b.variableLabels);
  EXPECT_EQ(a.variableIndex, b.variableIndex);
  EXPECT_STREQ(a.variableName, b.variableName);
  EXPECT_EQ(a.labelColour, b.labelColour);
  ASSERT_STREQ(a.pattern, b.pattern);
  for (size_t i = 0, n = a.pattern ? std::strlen(a.pattern) : 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.ticks[i].kindIndex, b.ticks[i].kindIndex);
    EXPECT_EQ(a.ticks[i].shape, b.ticks[i].shape);
    EXPECT_EQ(a.ticks[i].alignment, b.ticks[i].alignment);
    EXPECT_EQ(a.ticks[i].length, b.ticks[i].length);
    EXPECT_EQ(a.ticks[i].width, b.ticks[i].width);
    EXPECT_EQ(a.ticks[i].labelled, b.ticks[i].labelled);
    EXPECT_EQ(a.ticks[i].labelHeight, b.ticks[i].labelHeight);
    EXPECT_EQ(a.ticks[i].labelSpace, b.ticks[i].labelSpace);
  }
}

// The stored form of a builder holding FillBlock's block.
Bytes StoredFilledBuilder() {
  Block b;
  FillBlock(b);
  CCadranGen source;
  source.SetParams(b.r);
  return StoreBuilder(source);
}

// ---- stored form and copies

TEST(DialBuilder, AFreshBuilderStoresAZeroBlockAndTheDefaultStyle) {
  CCadranGen builder;
  CTxtAttrStyle style;
  ByteWriter expected;
  expected.i32(1).zeros(kCadranRawBytes);
  expected.f64(0).f64(0).i32(0).i32(0).f64(0).i32(0);  // 120, 128, place, orientation, angle, 152
  expected.i32(0);                                      // font name
  expected.i32(0).i32(0).f64(0).f64(0).i32(0).i32(0).i32(0).i32(0);
  expected.i32(0);                      // text at 196
  expected.i32(0).i32(0);               // use variable, 204
  expected.i32(0);                      // variable name
  expected.i32(0);                      // pattern, no tick record
  expected.i32(0).raw(StoreInline(style));  // reserved int, style
  EXPECT_EQ(StoreBuilder(builder), expected.bytes());
}

TEST(DialBuilder, PatternOfFourStoresFourTickRecordsAndRoundTrips) {
  Block b;
  FillBlock(b);
  CCadranGen builder;
  builder.SetParams(b.r);
  const Bytes stored = StoreBuilder(builder);
  // The pattern text, then 48 bytes per tick, then the reserved int and the style.
  const Bytes style = StoreInline(const_cast<CTxtAttrStyle&>(builder.GetTextStyle()));
  ByteWriter tail;
  tail.i32(4).raw(Bytes{'1', '2', '2', '2'});
  for (int i = 0; i < 4; ++i) {
    const CadranTick& t = b.Tick(i);
    tail.i32(t.kindIndex).i32(t.shape).i32(t.alignment).f64(t.length).f64(t.width).i32(t.labelled);
    tail.f64(t.labelHeight).f64(t.labelSpace);
  }
  tail.i32(0).raw(style);
  ASSERT_GE(stored.size(), tail.bytes().size());
  EXPECT_EQ(Tail(stored, stored.size() - tail.bytes().size()), tail.bytes());
  // The first 112 bytes follow the flag as they lie in the block.
  EXPECT_EQ(std::memcmp(stored.data() + 4, &b.r, kCadranRawBytes), 0);

  CCadranGen loaded;
  LoadBuilder(loaded, stored);
  ExpectSameBlock(*loaded.GetParams(), b.r);
  EXPECT_EQ(StoreBuilder(loaded), stored);
}

TEST(DialBuilder, CopiesOwnTheirTextsAndKeepEmptyTextsNull) {
  Block b;
  b.r.fontName = static_cast<char*>(std::calloc(1, 1));  // an empty text
  b.r.tickCount = 5;
  auto source = std::make_unique<CCadranGen>();
  source->SetParams(b.r);
  EXPECT_EQ(source->GetParams()->fontName, nullptr);
  EXPECT_EQ(source->GetParams()->pattern, nullptr);
  EXPECT_EQ(source->GetParams()->ticks, nullptr);

  FillBlock(b);
  source->SetParams(b.r);
  std::unique_ptr<CCadranGen> copy(source->Clone());
  EXPECT_NE(copy->GetParams()->pattern, source->GetParams()->pattern);
  EXPECT_NE(copy->GetParams()->ticks, source->GetParams()->ticks);
  source.reset();
  ExpectSameBlock(*copy->GetParams(), b.r);  // intact after the source went

  // Translate moves the origin and nothing else.
  const Bytes before = StoreBuilder(*copy);
  copy->Translate(1, 2, 3);
  EXPECT_EQ(copy->GetParams()->origin[0], 1.5);
  EXPECT_EQ(copy->GetParams()->origin[1], 1.75);
  EXPECT_EQ(copy->GetParams()->origin[2], 3.125);
  copy->Translate(-1, -2, -3);
  EXPECT_EQ(StoreBuilder(*copy), before);
}

TEST(DialBuilder, SetParamsKeepsTheReservedWords) {
  Block b;
  FillBlock(b);
  b.r.reserved76 = 76;
  b.r.reserved108 = 108;
  CCadranGen builder;
  builder.SetParams(b.r);
  EXPECT_EQ(builder.GetParams()->reserved76, 0);
  EXPECT_EQ(builder.GetParams()->reserved108, 0);
  EXPECT_EQ(builder.GetParams()->hostData, 7);
  // A pattern without a tick array gets zero records rather than none.
  Block bare;
  bare.r.pattern = CadranDupText("01");
  builder.SetParams(bare.r);
  ASSERT_NE(builder.GetParams()->ticks, nullptr);
  EXPECT_EQ(builder.GetParams()->ticks[1].length, 0.0);
}

TEST(DialBuilder, EveryTruncationFailsCleanlyAndChangesNothing) {
  const Bytes stored = StoredFilledBuilder();
  CCadranGen target;
  const Bytes before = StoreBuilder(target);
  for (size_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(LoadBuilderFails(target, Bytes(stored.begin(), stored.begin() + static_cast<long>(n))));
    ASSERT_EQ(StoreBuilder(target), before);
  }
}

TEST(DialBuilder, RandomByteFlipsLoadOrFailCleanly) {
  const Bytes stored = StoredFilledBuilder();
  std::mt19937 random(21);
  int failures = 0;
  for (int round = 0; round < 2000; ++round) {
    Bytes damaged = stored;
    for (int flips = 1 + round % 3; flips > 0; --flips)
      damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    CCadranGen target;
    const Bytes before = StoreBuilder(target);
    if (LoadBuilderFails(target, damaged)) {
      ++failures;
      ASSERT_EQ(StoreBuilder(target), before);
    } else {
      // Whatever was read stores again and reads back the same.
      CCadranGen again;
      LoadBuilder(again, StoreBuilder(target));
      ASSERT_EQ(StoreBuilder(again), StoreBuilder(target));
    }
  }
  EXPECT_GT(failures, 0);
}

// ---- ticks

struct TickCase {
  int shape, alignment;
  double length, width;
  std::vector<CadranPoint> corners;
};

TEST(DialTicks, CornerTables) {
  // Graduation point P at the origin, direction +y; the side vector is then +x.
  const CadranPoint P{0, 0, 0}, Q{0, 0.01, 0};
  const TickCase cases[] = {
      {0, 0, 0.005, 0, {{0, 0, 0}, {0, 0.005, 0}}},
      {0, 1, 0.005, 0, {{0, 0, 0}, {0, -0.005, 0}}},
      {0, 2, 0.005, 0, {{0, -0.0025, 0}, {0, 0.0025, 0}}},
      {0, 3, 0.005, 0, {{0, -0.0025, 0}, {0, 0.0025, 0}}},
      {1, 0, 0.01, 0.002, {{-0.001, 0, 0}, {0.001, 0, 0}, {0, 0.01, 0}}},
      {1, 1, 0.01, 0.002, {{-0.001, 0, 0}, {0.001, 0, 0}, {0, -0.01, 0}}},
      {1, 2, 0.01, 0.002, {{-0.001, -0.005, 0}, {0.001, -0.005, 0}, {0, 0.005, 0}}},
      {1, 3, 0.01, 0.002, {{-0.001, 0.005, 0}, {0.001, 0.005, 0}, {0, -0.005, 0}}},
      {2, 0, 0.01, 0.002,
       {{-0.001, 0, 0}, {0.001, 0, 0}, {0.001, 0.005, 0}, {-0.001, 0.005, 0}, {0, 0.005, 0}, {0, 0.01, 0}}},
      {2, 2, 0.01, 0.002,
       {{-0.001, -0.005, 0}, {0.001, -0.005, 0}, {0.001, 0, 0}, {-0.001, 0, 0}, {0, 0, 0}, {0, 0.005, 0}}},
      {2, 3, 0.01, 0.002,
       {{-0.001, 0.005, 0}, {0.001, 0.005, 0}, {0.001, 0, 0}, {-0.001, 0, 0}, {0, 0, 0}, {0, -0.005, 0}}},
      {3, 0, 0.01, 0.002, {{-0.001, 0, 0}, {0.001, 0, 0}, {0.001, 0.01, 0}, {-0.001, 0.01, 0}}},
      // Against the direction: the side keeps its sense, so the corners keep their order.
      {3, 1, 0.01, 0.002, {{-0.001, 0, 0}, {0.001, 0, 0}, {0.001, -0.01, 0}, {-0.001, -0.01, 0}}},
      {3, 2, 0.01, 0.002, {{-0.001, -0.005, 0}, {0.001, -0.005, 0}, {0.001, 0.005, 0}, {-0.001, 0.005, 0}}},
      {3, 3, 0.01, 0.002, {{-0.001, -0.005, 0}, {0.001, -0.005, 0}, {0.001, 0.005, 0}, {-0.001, 0.005, 0}}},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shape " << c.shape << " alignment " << c.alignment);
    Block b;
    b.Pattern("0");
    b.Tick(0).shape = c.shape;
    b.Tick(0).alignment = c.alignment;
    b.Tick(0).length = c.length;
    b.Tick(0).width = c.width;
    CCadranGen gen;
    gen.SetParams(b.r);
    CadranPoint out[6];
    using Fn = int (CCadranGen::*)(int, const CadranPoint&, const CadranPoint&, CadranPoint*) const;
    const Fn shapes[] = {&CCadranGen::LineTick, &CCadranGen::TriangleTick, &CCadranGen::BarTick,
                         &CCadranGen::RectangleTick};
    for (int s = 0; s < 4; ++s) {
      if (s != c.shape) {
        EXPECT_EQ((gen.*shapes[s])(0, P, Q, out), -1);
      }
    }
    ASSERT_EQ((gen.*shapes[c.shape])(0, P, Q, out), static_cast<int>(c.corners.size()));
    for (size_t i = 0; i < c.corners.size(); ++i) EXPECT_TRUE(Near(out[i], c.corners[i].x, c.corners[i].y)) << i;
  }
}

TEST(DialTicks, CurvesOfEachShape) {
  Block b;
  b.Pattern("0123");
  for (int i = 0; i < 4; ++i) {
    b.Tick(i).shape = i;
    b.Tick(i).length = 0.01;
    b.Tick(i).width = 0.002;
  }
  b.Tick(3).alignment = 4;  // no such alignment: no tick
  CCadranGen gen;
  gen.SetParams(b.r);
  gen.SetTickColor(0x123456);
  const CadranPair at{{0, 0, 0}, {0, 0.01, 0}};
  CZone group;
  for (int e = 0; e < 4; ++e) EXPECT_EQ(gen.MakeTick(e, at, &group), 1);
  ASSERT_EQ(group.GetChildCount(), 4);  // line, triangle, bar and needle
  auto contour = [&](int i) { return static_cast<CCourbe*>(group.GetChild(i))->GetContour(0); };
  EXPECT_FALSE(contour(0)->IsClosed());
  EXPECT_EQ(contour(0)->GetNbPoints(), 2);
  // The triangle is made side by side: every corner after the first occurs twice.
  EXPECT_TRUE(contour(1)->IsClosed());
  EXPECT_EQ(contour(1)->GetNbPoints(), 6);
  // The bar over the first half, closed; the needle over the second, open.
  EXPECT_TRUE(contour(2)->IsClosed());
  EXPECT_EQ(contour(2)->GetNbPoints(), 8);
  EXPECT_FALSE(contour(3)->IsClosed());
  CVect3D p;
  EXPECT_TRUE(Near(contour(3)->GetStartPoint3D(p), 0, 0.005));
  EXPECT_TRUE(Near(contour(3)->GetLastPoint3D(p), 0, 0.01));
  int style, width, colour;
  static_cast<CCourbe*>(group.GetChild(2))->GetLineAttributes(&style, &width, &colour);
  EXPECT_EQ(colour, 0x123456);
  // A graduation without direction puts no tick.
  EXPECT_EQ(gen.MakeTick(0, CadranPair{{1, 1, 0}, {1, 1, 0}}, &group), 1);
  EXPECT_EQ(group.GetChildCount(), 4);
}

// ---- label texts

TEST(DialLabels, NumberTexts) {
  struct Case {
    double start, step;
    int decimals, trim, k;
    const char* text;
  };
  const Case cases[] = {
      {12.5, 0, 3, 1, 0, "12.5"}, {12, 0, 3, 1, 0, "12"},      {120, 0, 0, 1, 0, "120"},  {0, 0, 3, 1, 0, "0"},
      {12.5, 0, 3, 0, 0, "12.500"}, {10, 0, 1, 1, 0, "10"},    {0, 0.5, 2, 1, 1, "0.5"},  {0, 0.5, 2, 1, 2, "1"},
      {0, 0.5, 2, 1, 3, "1.5"},   {5, 5, 0, 0, 2, "15"},      {5, 5, 0, 1, 1, "10"},     {-1, 0.25, 2, 1, 2, "-0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Block b;
    b.r.labelStart = c.start;
    b.r.labelStep = c.step;
    b.r.decimals = c.decimals;
    b.r.trimZeros = c.trim;
    CCadranGen gen;
    gen.SetParams(b.r);
    CString text;
    gen.NumberText(c.k, text);
    EXPECT_EQ(text.Utf8(), c.text);
  }
}

TEST(DialLabels, SourcesOfTheText) {
  Block b;
  b.Pattern("0");
  CCadranGen gen;
  CString text;
  gen.SetParams(b.r);
  EXPECT_FALSE(gen.LabelText(0, 0, text));  // no source
  b.r.legacyNumbering = 1;
  gen.SetParams(b.r);
  EXPECT_FALSE(gen.LabelText(0, 0, text));
  b.r.numberLabels = 1;  // numbers come first
  b.r.labelStart = 3;
  gen.SetParams(b.r);
  ASSERT_TRUE(gen.LabelText(0, 0, text));
  EXPECT_EQ(text.Utf8(), "3");

  // Values of a variable: label k shows value k + 1 (entry 0 being the name).
  b.r.numberLabels = b.r.legacyNumbering = 0;
  b.r.variableLabels = 1;
  b.Variable("V");
  gen.SetParams(b.r);
  EXPECT_FALSE(gen.LabelText(0, 0, text));  // no table
  CVariable table;
  table.AddVariable("V");
  CStringList values;
  values.AddTail(CString("a"));
  values.AddTail(CString(""));
  values.AddTail(CString("c"));
  table.SetValues(0, values);
  gen.SetVariables(&table);
  const std::pair<int, const char*> expected[] = {{0, "a"}, {1, nullptr}, {2, "c"}, {3, nullptr}, {-1, nullptr}};
  for (auto [k, value] : expected) {
    SCOPED_TRACE(k);
    EXPECT_EQ(gen.LabelText(k, 0, text), value != nullptr);
    if (value) {
      EXPECT_EQ(text.Utf8(), value);
    }
  }
}

// ---- label places

class DialPlaces : public DialFontTest {};

TEST_F(DialPlaces, AnchorByLabelBase) {
  const CadranPair up{{0, 0, 0}, {0, 0.01, 0}};
  struct Case {
    int base;
    double length0;
    int alignment0;
    double length1;
    int alignment1;
    double anchorY;
  };
  const Case cases[] = {
      {0, 0.004, 0, 0.01, 2, 0.0},    // the graduation point itself (gap 0)
      {1, 0.004, 0, 0.01, 2, 0.004},  // the end of the labelled tick
      {1, 0.004, 2, 0.01, 2, 0.002},  // a centred tick ends at half its length
      {2, 0.004, 0, 0.01, 2, 0.005},  // half the centred length beats 0.004
      {2, 0.01, 2, 0.004, 0, 0.01},   // both maxima start from entry 0's length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "base " << c.base << " anchor " << c.anchorY);
    Block b;
    b.Pattern("01");
    b.r.labelBase = c.base;
    b.Tick(0).length = c.length0;
    b.Tick(0).alignment = c.alignment0;
    b.Tick(1).length = c.length1;
    b.Tick(1).alignment = c.alignment1;
    b.Tick(0).labelled = 1;
    b.Tick(0).labelSpace = 0;
    CCadranGen gen;
    gen.SetParams(b.r);
    CadranPair anchorUp;
    CadranPoint reference;
    ASSERT_TRUE(gen.PlaceLabel(0, 0.006, up, anchorUp, reference));
    EXPECT_TRUE(Near(anchorUp.p, 0, c.anchorY));
    EXPECT_TRUE(Near(anchorUp.q, 0, c.anchorY + 0.004));  // along the graduation, one label height
    EXPECT_TRUE(Near(reference, 0, c.anchorY));
    EXPECT_FALSE(gen.PlaceLabel(1, 0.006, up, anchorUp, reference));  // entry 1 has no label
  }
}

TEST_F(DialPlaces, ReferencePointsByOrientation) {
  Block b;
  b.Pattern("0");
  b.Tick(0).labelled = 1;
  b.Tick(0).labelSpace = 0.001;
  b.Tick(0).labelHeight = 0.004;
  CCadranGen gen;
  CadranPair anchorUp;
  CadranPoint reference;
  // Upright: the label's ellipse touches the anchor on the side of the tick.
  b.r.labelOrientation = 1;
  gen.SetParams(b.r);
  ASSERT_TRUE(gen.PlaceLabel(0, 0.006, {{0, 0, 0}, {0, 0.01, 0}}, anchorUp, reference));
  EXPECT_TRUE(Near(anchorUp.q, 0, 0.005));
  EXPECT_TRUE(Near(reference, 0, 0.003));  // anchor + half the height
  ASSERT_TRUE(gen.PlaceLabel(0, 0.006, {{0, 0, 0}, {-0.01, 0, 0}}, anchorUp, reference));
  EXPECT_TRUE(Near(reference, -0.004, 0));  // anchor - half the width
  // At an angle from the graduation.
  b.r.labelOrientation = 2;
  b.r.labelAngle = kPi / 2;
  gen.SetParams(b.r);
  ASSERT_TRUE(gen.PlaceLabel(0, 0.006, {{0, 0, 0}, {0.01, 0, 0}}, anchorUp, reference));
  EXPECT_TRUE(Near(anchorUp.q, 0.001, 0.004));
  EXPECT_TRUE(Near(reference, 0.004, 0));
  // A label of height 0 takes the style's height: no point is lost to a division by zero.
  b.Tick(0).labelHeight = 0;
  b.r.labelOrientation = 1;
  gen.SetParams(b.r);
  ASSERT_TRUE(gen.PlaceLabel(0, 0, {{0, 0, 0}, {0, 0.01, 0}}, anchorUp, reference));
  EXPECT_TRUE(Near(reference, 0, 0.001 + 0.005));
}

TEST_F(DialPlaces, LabelParagraphs) {
  Block b;
  b.Pattern("0").Font("Layout A");
  b.Tick(0).labelled = 1;
  b.Tick(0).labelHeight = 0.004;
  CCadranGen gen;
  gen.SetLabelColor(0x00FF00);
  CZone group;
  // Upright: placed half a height below the reference point, never turned.
  b.r.labelOrientation = 1;
  gen.SetParams(b.r);
  ASSERT_EQ(gen.MakeLabel(0, "12", &group, {{0, 0.01, 0}, {0, 0.014, 0}}, {0, 0.013, 0}), 1);
  // Along the graduation: turned so that the text's up is the graduation direction.
  b.r.labelOrientation = 0;
  gen.SetParams(b.r);
  ASSERT_EQ(gen.MakeLabel(0, "", &group, {{0.01, 0, 0}, {0.014, 0, 0}}, {0.01, 0, 0}), 1);
  ASSERT_EQ(group.GetChildCount(), 2);
  auto* upright = static_cast<CParagraphe*>(group.GetChild(0));
  auto* along = static_cast<CParagraphe*>(group.GetChild(1));
  CVect3D p;
  upright->GetPoint(p);
  EXPECT_TRUE(Near(p, 0, 0.011));
  EXPECT_EQ(upright->GetAngle(), 0.0);
  EXPECT_EQ(ShownText(upright), "12");
  EXPECT_EQ(upright->GetColour(), 0x00FF00);
  EXPECT_EQ(ShownText(along), "A");  // an empty text shows "A"
  EXPECT_NEAR(along->GetAngle(), -kPi / 2, 1e-12);
  // Width of the test font: 0.8 of the height per character.
  EXPECT_NEAR(gen.MeasureText(0, "12"), 2 * 0.8 * 0.004 - 2 * 0.1 * 0.004, 1e-9);
  // An entry without a label makes none.
  b.Tick(0).labelled = 0;
  gen.SetParams(b.r);
  EXPECT_EQ(gen.MakeLabel(0, "12", &group, {{0, 0, 0}, {0, 1, 0}}, {0, 0, 0}), 0);
}

// ---- layout

class DialLayout : public DialFontTest {
 protected:
  // Generates the block's kind into the group; the base built by the builder.
  int Generate(Block& b, CZone& group) {
    while (group.GetChildCount() > 0) {
      CObDrafta* child = group.GetChild(0);
      group.RemoveChild(0);
      delete child;
    }
    if (b.r.kind == 1) {
      CCadranCirculaire gen;
      gen.SetParams(b.r);
      return gen.Generate(&group, nullptr, 0x111111, 0x222222);
    }
    CCadranLineaire gen;
    gen.SetParams(b.r);
    return gen.Generate(&group, nullptr, 0x111111, 0x222222);
  }
  // A circular dial about the origin of radius 0.05 from angle 0 over the given angle.
  static void Circular(Block& b, int count, double sweep) {
    b.r.kind = 1;
    b.r.radius = 0.05;
    b.r.length = sweep * 0.05;
    b.r.tickCount = count;
  }
};

TEST_F(DialLayout, WorkedExampleOfAFourEntryPattern) {
  // Nine graduations over 0.08, pattern 1222 with entry 0 labelled, numbers 0, 10, 20 ...
  Block b;
  b.Straight(9, 0.08, 0, 10).Pattern("1222");
  b.Tick(0).labelled = 1;
  CZone group;
  ASSERT_EQ(Generate(b, group), 1);
  EXPECT_EQ(Kinds(group), "cpccccpccccp");
  const std::vector<Label> labels = Labels(group);
  ASSERT_EQ(labels.size(), 3u);
  const char* texts[] = {"0", "40", "80"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[i].text, texts[i]);
    EXPECT_TRUE(Near(labels[i].point, 0.04 * i, 0.001, 0, 1e-9)) << i;  // the gap beyond the point
  }
  const std::vector<CVect3D> ticks = TickStarts(group);
  ASSERT_EQ(ticks.size(), 9u);
  for (int g = 0; g < 9; ++g) EXPECT_TRUE(Near(ticks[g], 0.01 * g, 0, 0, 1e-9)) << g;
}

TEST_F(DialLayout, FullCircleIsClosedAndCountsDown) {
  Block b;
  Circular(b, 12, 2 * kPi);
  b.Pattern("0");
  b.Tick(0).labelled = 1;
  b.r.numberLabels = 1;
  b.r.labelStep = 1;
  b.r.countEachTick = 1;
  b.r.directNumbering = 0;
  b.Font("Layout A");
  CZone group;
  ASSERT_EQ(Generate(b, group), 1);
  const std::vector<CVect3D> ticks = TickStarts(group);
  ASSERT_EQ(ticks.size(), 12u);  // the end point, which repeats the start, is not used
  for (int g = 0; g < 12; ++g)
    EXPECT_TRUE(Near(ticks[g], 0.05 * std::cos(g * kPi / 6), 0.05 * std::sin(g * kPi / 6), 0, 1e-6)) << g;
  EXPECT_EQ(Texts(group), (std::vector<std::string>{"0", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));

  // Without counting each graduation: from the number of labels minus one.
  b.Pattern("01");
  b.Tick(0).labelled = 1;
  b.r.countEachTick = 0;
  ASSERT_EQ(Generate(b, group), 1);
  EXPECT_EQ(Texts(group), (std::vector<std::string>{"0", "5", "4", "3", "2", "1"}));
}

TEST_F(DialLayout, OpenArcRunsFromStartToEndPointingOutwards) {
  Block b;
  Circular(b, 5, kPi / 2);
  b.Pattern("0");
  CZone group;
  ASSERT_EQ(Generate(b, group), 1);
  ASSERT_EQ(group.GetChildCount(), 5);
  for (int g = 0; g < 5; ++g) {
    CContour* c = static_cast<CCourbe*>(group.GetChild(g))->GetContour(0);
    const double a = g * kPi / 8;
    CVect3D p;
    // Points at equal arc lengths, within the accuracy of the curve's length parameter.
    EXPECT_TRUE(Near(c->GetStartPoint3D(p), 0.05 * std::cos(a), 0.05 * std::sin(a), 0, 1e-6)) << g;
    EXPECT_TRUE(Near(c->GetLastPoint3D(p), 0.055 * std::cos(a), 0.055 * std::sin(a), 0, 1e-6)) << g;
    // Along the radius: the tick points away from the centre.
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.055, 1e-9) << g;
  }
  // A radius of 0 has no arc, and generates nothing.
  b.r.radius = 0;
  CCadranCirculaire gen;
  gen.SetParams(b.r);
  EXPECT_EQ(gen.BuildBase(), nullptr);
  EXPECT_EQ(Generate(b, group), 1);
  EXPECT_EQ(group.GetChildCount(), 0);
}

TEST_F(DialLayout, StraightBaseStaysAtTheStartHeight) {
  Block b;
  b.r.origin[0] = 1;
  b.r.origin[1] = 2;
  b.r.origin[2] = 0.5;
  b.r.lineAngle = kPi / 2;
  b.r.length = 0.1;
  CCadranLineaire gen;
  gen.SetParams(b.r);
  std::unique_ptr<CCourbe> base(gen.BuildBase());
  ASSERT_NE(base, nullptr);
  CVect3D p;
  EXPECT_TRUE(Near(base->GetContour(0)->GetStartPoint3D(p), 1, 2, 0.5));
  EXPECT_TRUE(Near(base->GetContour(0)->GetLastPoint3D(p), 1, 2.1, 0.5, 1e-12));
}

TEST_F(DialLayout, KeptCurves) {
  Block b;
  b.Straight(3, 0.02).Pattern("0");
  b.r.numberLabels = 0;
  b.r.keepCurves = 1;
  CZone group;
  // Offset 0: the base line itself, in the tick colour, first.
  ASSERT_EQ(Generate(b, group), 1);
  ASSERT_EQ(group.GetChildCount(), 4);
  auto* kept = static_cast<CCourbe*>(group.GetChild(0));
  int style, width, colour;
  kept->GetLineAttributes(&style, &width, &colour);
  EXPECT_EQ(colour, 0x111111);
  CVect3D p;
  EXPECT_TRUE(Near(kept->GetContour(0)->GetLastPoint3D(p), 0.02, 0));

  // Offset 1: one closed outline around the band; the ticks stand on the parallel line.
  b.r.offsetOn = 1;
  b.r.offset = 0.002;
  ASSERT_EQ(Generate(b, group), 1);
  ASSERT_EQ(group.GetChildCount(), 4);
  auto* band = static_cast<CCourbe*>(group.GetChild(0));
  ASSERT_EQ(band->GetChildCount(), 1);
  EXPECT_TRUE(band->GetContour(0)->IsClosed());
  band->RefreshBox();
  EXPECT_TRUE(Near(band->GetBoxPtr()->GetMin(), 0, 0, 0, 1e-9));
  EXPECT_TRUE(Near(band->GetBoxPtr()->GetMax(), 0.02, 0.002, 0, 1e-9));
  const std::vector<CVect3D> starts = TickStarts(group);
  for (int g = 1; g < 4; ++g) EXPECT_TRUE(Near(starts[g], 0.01 * (g - 1), 0.002, 0, 1e-9)) << g;

  // A closed circle keeps its two circles apart.
  Block c;
  Circular(c, 4, 2 * kPi);
  c.Pattern("0");
  c.r.keepCurves = c.r.offsetOn = 1;
  c.r.offset = 0.01;
  ASSERT_EQ(Generate(c, group), 1);
  EXPECT_EQ(group.GetChild(0)->GetChildCount(), 2);
}

TEST_F(DialLayout, LabelCounters) {
  struct Case {
    const char* pattern;
    int count, ascending, countEach;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"01", 5, 1, 1, {"0", "2", "4"}},
      {"01", 5, 1, 0, {"0", "1", "2"}},
      {"01", 5, 0, 1, {"4", "2", "0"}},
      {"01", 5, 0, 0, {"2", "1", "0"}},  // from the number of labels minus one down to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pattern << " " << c.ascending << c.countEach);
    Block b;
    b.Straight(c.count, 0.04).Pattern(c.pattern);
    b.Tick(0).labelled = 1;
    b.r.directNumbering = c.ascending;
    b.r.countEachTick = c.countEach;
    CZone group;
    ASSERT_EQ(Generate(b, group), 1);
    EXPECT_EQ(Texts(group), c.texts);
  }
}

TEST_F(DialLayout, PatternLongerThanTheDialIsWalkedOnlyOnce) {
  // A closed descending circle whose pattern outnumbers its graduations: no exception for the
  // first graduation.
  Block b;
  Circular(b, 4, 2 * kPi);
  b.Pattern("0000000000").Font("Layout A");
  for (int i = 0; i < 10; ++i) b.Tick(i).labelled = 1;
  b.r.numberLabels = 1;
  b.r.labelStep = 1;
  b.r.countEachTick = 1;
  CZone group;
  ASSERT_EQ(Generate(b, group), 1);
  EXPECT_EQ(Texts(group), (std::vector<std::string>{"3", "2", "1", "0"}));
}

TEST_F(DialLayout, VariableLabelsSkipMissingValuesOnly) {
  Block b;
  b.Straight(5, 0.04).Pattern("0").Variable("V");
  b.Tick(0).labelled = 1;
  b.r.numberLabels = 0;
  b.r.variableLabels = 1;
  CVariable table;
  table.AddVariable("V");
  CStringList values;
  for (const char* v : {"a", "", "c", "d"}) values.AddTail(CString(v));
  table.SetValues(0, values);
  for (int countEach : {1, 0}) {
    SCOPED_TRACE(countEach);
    b.r.countEachTick = countEach;
    CCadranLineaire gen;
    gen.SetParams(b.r);
    gen.SetVariables(&table);
    CZone group;
    ASSERT_EQ(gen.Generate(&group, nullptr, 0, 0), 1);
    // The empty value and the fifth, missing one give no label; the values after them keep
    // their graduations.
    const std::vector<Label> labels = Labels(group);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1].text, "c");
    EXPECT_NEAR(labels[1].point.x, 0.02, 1e-9);
    EXPECT_EQ(labels[2].text, "d");
  }
}

TEST_F(DialLayout, UnusableBlocksGenerateNothing) {
  CZone group;
  {
    Block b;  // an empty pattern: no graduation (the kept base alone)
    b.Straight(5, 0.04);
    b.r.keepCurves = 1;
    EXPECT_EQ(Generate(b, group), 1);
    EXPECT_EQ(Kinds(group), "c");
  }
  {
    Block b;  // more graduations than a dial may have
    b.Straight(kCadranMaxGraduations + 1, 0.04).Pattern("0");
    EXPECT_EQ(Generate(b, group), 0);
    EXPECT_EQ(group.GetChildCount(), 0);
  }
  {
    Block b;  // a length that is not a number
    b.Straight(5, std::nan("")).Pattern("0");
    EXPECT_EQ(Generate(b, group), 0);
    EXPECT_EQ(group.GetChildCount(), 0);
  }
  {
    Block b;  // one graduation on an open line: no interval to divide
    b.Straight(1, 0.04).Pattern("0");
    EXPECT_EQ(Generate(b, group), 1);
    EXPECT_EQ(group.GetChildCount(), 0);
  }
}

TEST_F(DialLayout, DivideCurve) {
  std::vector<CadranPair> pairs;
  EXPECT_EQ(CCadranGen::DivideCurve(4, nullptr, pairs), -1);
  CCourbe empty;
  EXPECT_EQ(CCadranGen::DivideCurve(4, &empty, pairs), -1);
  CCourbe line;
  line.AddLine(0, 0, 0.04, 0, 0);
  ASSERT_EQ(CCadranGen::DivideCurve(4, &line, pairs), 10);
  EXPECT_TRUE(Near(pairs[2].p, 0.02, 0));
  EXPECT_TRUE(Near(pairs[2].q, 0.02, 0.01));  // the left normal, 0.01 away
}

}  // namespace
