// The Baublys engine: files written byte by byte from the layout, the pen walk into curves and
// onto a device, the fixed answers, the scan of the font folder, and damaged files.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "curves/courbe.h"
#include "text/baublysfont.h"
#include "text/fontfiles.h"
#include "text/tests/enginetestutil.h"
#include "text/fontengine.h"
#include "ui/dc.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace {

// ------------------------------------------------------------------ fixture files

struct Rec {
  int direction;  // degrees, 0 to 359
  int word;       // length or radius, thousandths
  int sweep;      // degrees, signed (arcs)
  bool arc;
  bool down;
};

Rec Move(int direction, int length, bool down) { return Rec{direction, length, 0, false, down}; }
Rec Arc(int direction, int radius, int sweep) { return Rec{direction, radius, sweep, true, true}; }

// A font file laid out as the format has it: header, glyph table at 60..491, records behind.
class BaublysFile {
 public:
  BaublysFile() : bytes(CBaublysFontData::kMinimumSize, 0) {}

  void Name(const std::string& cp1252) {
    for (size_t i = 0; i < cp1252.size() && i < 50; ++i) bytes[32 + i] = static_cast<uint8_t>(cp1252[i]);
  }
  // Appends the records (the last one marked last) and points the code's entry at them.
  void Glyph(int code, int advance, const std::vector<Rec>& records) {
    Put16(4 * code - 20, static_cast<int>(bytes.size()) + 16384);
    Put16(4 * code - 18, advance);
    for (size_t i = 0; i < records.size(); ++i) {
      const Rec& r = records[i];
      const int dq = r.direction / 90;
      const int mag = std::abs(r.sweep);
      const int sq = std::min(3, mag / 90);
      int command = (dq & 3) | (i + 1 == records.size() ? 0x80 : 0);
      if (r.arc) {
        command |= 0x20 | (sq << 2) | (r.sweep < 0 ? 0x10 : 0);
      } else if (r.down) {
        command |= 0x40;
      }
      bytes.push_back(static_cast<uint8_t>(r.direction - 90 * dq));
      bytes.push_back(static_cast<uint8_t>(r.word & 0xFF));
      bytes.push_back(static_cast<uint8_t>((r.word >> 8) & 0xFF));
      bytes.push_back(static_cast<uint8_t>(r.arc ? mag - 90 * sq : 0));
      bytes.push_back(static_cast<uint8_t>(command));
    }
  }
  void Put16(int at, int value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  }
  void Write(const std::string& path) const { WriteBytes(path, bytes); }

  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& data) { enginetest::WriteBytes(path, data); }

  std::vector<uint8_t> bytes;
};

using enginetest::Contours;
using enginetest::ExpectPlaceholder;
using enginetest::kIdentity;
using enginetest::Pt;
using enginetest::TempRoot;

// Single-precision walks: points agree to a millionth.
void ExpectPoint(const Pt& p, double x, double y, double w = 1.0) { enginetest::ExpectPointNear(p, x, y, w, 1e-6); }

class BaublysTest : public enginetest::EngineTest<CBaublysFontEngine> {
 protected:
  // Writes the font and selects it in a fresh engine.
  void Open(const BaublysFile& file) {
    path = root.dir + "/font.s";
    file.Write(path);
    engine.SetPath(path.c_str());
    ASSERT_EQ(engine.Select(), 1);
  }
};

// ------------------------------------------------------------------ tests

TEST_F(BaublysTest, GlyphPresenceFollowsTheTableAndTheCodeRange) {
  BaublysFile f;
  f.Glyph(20, 500, {Move(0, 100, true)});
  f.Glyph(127, 500, {Move(0, 100, true)});
  f.Glyph(65, 400, {Move(0, 100, true)});
  Open(f);
  const struct {
    int code;
    int has;
  } cases[] = {{19, 0}, {20, 1}, {21, 0}, {64, 0}, {65, 1}, {127, 1}, {128, 0}, {-1, 0}, {0x10041, 0}};
  for (const auto& c : cases) EXPECT_EQ(engine.HasGlyph(c.code), c.has) << c.code;

  // The entry at offset 60 alone decides for code 20.
  f.Put16(60, 0);
  Open(f);
  EXPECT_EQ(engine.HasGlyph(20), 0);
}

TEST_F(BaublysTest, MetricsAndFixedAnswers) {
  BaublysFile f;
  f.Glyph(65, 400, {Move(0, 100, true)});
  f.Glyph(66, -250, {Move(0, 100, true)});
  Open(f);
  double l, w, r;
  engine.GetGlyphMetrics(65, &l, &w, &r);
  EXPECT_DOUBLE_EQ(l, 0.1);
  EXPECT_DOUBLE_EQ(w, 0.4);
  EXPECT_DOUBLE_EQ(r, 0.1);
  engine.GetGlyphMetrics(66, &l, &w, &r);
  EXPECT_DOUBLE_EQ(w, -0.25);
  for (int missing : {67, 19, 128}) {
    engine.GetGlyphMetrics(missing, &l, &w, &r);
    EXPECT_DOUBLE_EQ(l, 0.1);
    EXPECT_DOUBLE_EQ(w, 0.8);
    EXPECT_DOUBLE_EQ(r, 0.1);
  }
  double a, b, c;
  engine.GetFontMetrics(&a, &b, &c);
  EXPECT_EQ(std::vector<double>({a, b, c}), std::vector<double>({1.25, 0.75, 0.75}));
  engine.GetSubscript(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({0.5, -0.5}));
  engine.GetSuperscript(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({0.5, 0.5}));
  engine.GetStrikeout(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({0.25, 0.0}));
  engine.GetUnderline(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({-0.4, 0.0}));
  EXPECT_EQ(engine.GetKerning(65, 86), 0.0);
  EXPECT_EQ(engine.GetKerning(86, 65), 0.0);
  int first = 0, last = 0;
  engine.GetCharRange(&first, &last);
  EXPECT_EQ(first, 20);
  EXPECT_EQ(last, 127);
  EXPECT_EQ(engine.kind, 3);
}

// Bytes written by hand, not by the fixture writer, so that the table offsets, the start bias and
// the command masks are pinned by the test itself.
TEST_F(BaublysTest, HandWrittenBytesFollowTheLayout) {
  BaublysFile f;
  // Code 20: entry at 60, start 16384 + 492 (0x41EC), advance 400 (0x0190) at 62.
  f.bytes[60] = 0xEC, f.bytes[61] = 0x41, f.bytes[62] = 0x90, f.bytes[63] = 0x01;
  // Code 21: entry at 64, start 16384 + 507 (0x41FB), advance 0.
  f.bytes[64] = 0xFB, f.bytes[65] = 0x41;
  const uint8_t records[] = {
      0, 0x64, 0x00, 0, 0x01,   // pen up, direction 0 + 90 (quadrant 1), length 0.1
      0, 0xC8, 0x00, 0, 0x40,   // pen down, direction 0, length 0.2
      0, 0xF4, 0x01, 90, 0xBC,  // last; arc, radius 0.5, sweep -(90 + 3·90): a full circle
      0, 0xF4, 0x01, 90, 0xB2,  // code 21, last; arc, direction 0 + 180, radius 0.5, sweep -90
  };
  f.bytes.insert(f.bytes.end(), std::begin(records), std::end(records));
  Open(f);
  EXPECT_EQ(engine.HasGlyph(20), 1);
  EXPECT_EQ(engine.HasGlyph(21), 1);
  double l, w, r;
  engine.GetGlyphMetrics(20, &l, &w, &r);
  EXPECT_DOUBLE_EQ(w, 0.4);

  // From (-0.2, 0) up to (-0.2, 0.1) pen up, a line to (0, 0.1), then the circle about
  // (0, -0.4) (the centre lies right of a clockwise walk) run counter-clockwise from its end,
  // which is the start here.
  const double h = std::sqrt(0.5);
  auto cs = Outline(20);
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_EQ(cs[0].size(), 10u);
  ExpectPoint(cs[0][0], -0.2, 0.1);
  ExpectPoint(cs[0][1], 0.0, 0.1);
  const double circle[8][3] = {{-0.5, 0.1, h}, {-0.5, -0.4, 1}, {-0.5, -0.9, h}, {0.0, -0.9, 1},
                               {0.5, -0.9, h},  {0.5, -0.4, 1},  {0.5, 0.1, h},   {0.0, 0.1, 1}};
  for (int i = 0; i < 8; ++i) ExpectPoint(cs[0][2 + i], circle[i][0], circle[i][1], circle[i][2]);

  // A clockwise quarter heading left from (0, 0): centre (0, 0.5), end (-0.5, 0.5), one conic of
  // weight cos 45 with its corner at (-0.5, 0).
  cs = Outline(21);
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_EQ(cs[0].size(), 3u);
  ExpectPoint(cs[0][0], 0.0, 0.0);
  ExpectPoint(cs[0][1], -0.5, 0.0, h);
  ExpectPoint(cs[0][2], -0.5, 0.5);
}

TEST_F(BaublysTest, PenUpAndDownMovesMakeContours) {
  BaublysFile f;
  // From (-0.2, 0): up 0.1 right; down 0.5 up; down 0.2 right; up 0.5 down; down 0.2 left;
  // down 0.1 at 135 degrees (direction byte 45 in quadrant 1).
  f.Glyph(65, 400,
          {Move(0, 100, false), Move(90, 500, true), Move(0, 200, true), Move(270, 500, false), Move(180, 200, true),
           Move(135, 100, true)});
  Open(f);
  auto cs = Outline(65);
  ASSERT_EQ(cs.size(), 2u);
  ASSERT_EQ(cs[0].size(), 3u);
  ExpectPoint(cs[0][0], -0.1, 0.0);
  ExpectPoint(cs[0][1], -0.1, 0.5);
  ExpectPoint(cs[0][2], 0.1, 0.5);
  ASSERT_EQ(cs[1].size(), 3u);
  ExpectPoint(cs[1][0], 0.1, 0.0);
  ExpectPoint(cs[1][1], -0.1, 0.0);
  ExpectPoint(cs[1][2], -0.1 - 0.1 * std::sqrt(0.5), 0.1 * std::sqrt(0.5));
  for (const auto& c : cs)
    for (const Pt& p : c) EXPECT_TRUE(p.on);

  // Every point goes through the transform.
  const CGlyphTransform t(2, 0, 1, 0, -3, 4);
  cs = Outline(65, t);
  ASSERT_EQ(cs.size(), 2u);
  ExpectPoint(cs[0][1], 2 * -0.1 + 1, -3 * 0.5 + 4);
}

TEST_F(BaublysTest, ArcFromTheWalkStartIsOneConicOfWeightCos45) {
  BaublysFile f;
  f.Glyph(65, 0, {Arc(0, 500, 90)});
  // As the first record of a glyph with advance 400 the arc starts at (-0.2, 0).
  f.Glyph(66, 400, {Arc(0, 500, 90), Move(90, 100, true)});
  // After a pen-up move the arc starts its contour where the move ended.
  f.Glyph(67, 0, {Move(0, 300, false), Arc(0, 500, 90)});
  Open(f);
  const double w = std::cos(M_PI / 4);
  auto cs = Outline(65);
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_EQ(cs[0].size(), 3u);
  ExpectPoint(cs[0][0], 0.0, 0.0);
  ExpectPoint(cs[0][1], 0.5, 0.0, w);  // centre (0, 0.5): the corner of the quarter
  EXPECT_FALSE(cs[0][1].on);
  ExpectPoint(cs[0][2], 0.5, 0.5);

  cs = Outline(66);
  ASSERT_EQ(cs.size(), 1u);  // the move after the arc stays in its contour
  ASSERT_EQ(cs[0].size(), 4u);
  ExpectPoint(cs[0][0], -0.2, 0.0);
  ExpectPoint(cs[0][2], 0.3, 0.5);
  ExpectPoint(cs[0][3], 0.3, 0.6);

  cs = Outline(67);
  ASSERT_EQ(cs.size(), 1u);
  ExpectPoint(cs[0][0], 0.3, 0.0);
  ExpectPoint(cs[0][2], 0.8, 0.5);

  // Through a transform the control point keeps its weight: (X·w, Y·w, 0, w).
  const CGlyphTransform t(10, 0, 5, 0, 10, -5);
  cs = Outline(65, t);
  ExpectPoint(cs[0][1], 10.0, -5.0, w);
}

TEST_F(BaublysTest, SweepDecidesTheNumberOfSegments) {
  const struct {
    int sweep;
    size_t points;  // start + 2 per segment
  } cases[] = {{90, 3}, {120, 3}, {121, 5}, {-121, 5}, {358, 5}, {359, 9}, {360, 9}, {-360, 9}};
  BaublysFile f;
  int code = 40;
  for (const auto& c : cases) f.Glyph(code++, 0, {Arc(0, 500, c.sweep)});
  Open(f);
  code = 40;
  for (const auto& c : cases) {
    const auto cs = Outline(code++);
    ASSERT_EQ(cs.size(), 1u) << c.sweep;
    EXPECT_EQ(cs[0].size(), c.points) << c.sweep;
  }

  // Two segments of 180 degrees: controls at 45 and 135 degrees of the sweep, weight cos 45,
  // the on-curve point half-way.
  f = BaublysFile();
  f.Glyph(65, 0, {Arc(0, 500, 180)});
  Open(f);
  auto cs = Outline(65);
  ASSERT_EQ(cs[0].size(), 5u);
  const double w = std::cos(M_PI / 4);
  ExpectPoint(cs[0][1], 0.5, 0.0, w);
  ExpectPoint(cs[0][2], 0.5, 0.5);
  ExpectPoint(cs[0][3], 0.5, 1.0, w);
  ExpectPoint(cs[0][4], 0.0, 1.0);
}

TEST_F(BaublysTest, FullCircleRunsCounterClockwiseWhateverTheSign) {
  BaublysFile f;
  f.Glyph(65, 0, {Arc(0, 500, -360)});  // clockwise: centre below the start
  f.Glyph(66, 0, {Arc(0, 500, 360)});   // counter-clockwise: centre above
  Open(f);
  const double w = std::sqrt(0.5);
  auto cs = Outline(65);
  ASSERT_EQ(cs[0].size(), 9u);
  // Centre (0, -0.5), end E = start (0, 0): the quarters go left, down, right, back up.
  ExpectPoint(cs[0][0], 0.0, 0.0);
  ExpectPoint(cs[0][1], -0.5, 0.0, w);
  ExpectPoint(cs[0][2], -0.5, -0.5);
  ExpectPoint(cs[0][3], -0.5, -1.0, w);
  ExpectPoint(cs[0][4], 0.0, -1.0);
  ExpectPoint(cs[0][6], 0.5, -0.5);
  ExpectPoint(cs[0][8], 0.0, 0.0);

  cs = Outline(66);
  ASSERT_EQ(cs[0].size(), 9u);
  ExpectPoint(cs[0][2], 0.5, 0.5);
  ExpectPoint(cs[0][4], 0.0, 1.0);
  ExpectPoint(cs[0][6], -0.5, 0.5);
}

TEST_F(BaublysTest, MissingGlyphAndUnreadableFontGiveThePlaceholder) {
  BaublysFile f;
  f.Glyph(65, 400, {Move(0, 100, true)});
  Open(f);
  const CGlyphTransform t(2, 0, 1, 0, 2, 1);
  for (int code : {66, 19, 128}) {
    Outline(code, t);
    ExpectPlaceholder(curve, t);
  }

  // A file that is gone when the font is selected: every glyph is missing, nothing breaks.
  std::filesystem::remove(path);
  EXPECT_EQ(engine.Select(), 0);
  EXPECT_EQ(engine.data, nullptr);
  EXPECT_EQ(engine.HasGlyph(65), 0);
  Outline(65, t);
  ExpectPlaceholder(curve, t);
  engine.Release();
  EXPECT_EQ(engine.data, nullptr);
}

TEST_F(BaublysTest, EverySelectReadsTheFileAgain) {
  BaublysFile f;
  f.Glyph(65, 400, {Move(0, 100, true)});
  Open(f);
  EXPECT_EQ(engine.HasGlyph(66), 0);
  f.Glyph(66, 300, {Move(0, 100, true)});
  f.Write(path);
  EXPECT_EQ(engine.HasGlyph(66), 0);  // still the content read by the last Select
  engine.Release();
  EXPECT_EQ(engine.Select(), 1);
  EXPECT_EQ(engine.HasGlyph(66), 1);
}

// ------------------------------------------------------------------ device drawing

class BaublysDrawTest : public BaublysTest {
 protected:
  BaublysDrawTest() : image(100, 100, QImage::Format_RGB32), pen(PS_SOLID, 1, RGB(0, 0, 0)) {
    image.fill(Qt::white);
  }
  void Draw(int code, const CGlyphTransform& t) {
    CDC dc(&image);
    dc.SelectObject(&pen);
    engine.DrawGlyph(code, t, &dc);
    dc.Flush();
  }
  bool Ink(int x, int y) const { return image.pixel(x, y) != QColor(Qt::white).rgb(); }
  // Single-precision directions put a line one pixel aside of its exact place at times.
  bool InkNear(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Ink(x + dx, y + dy)) return true;
    return false;
  }

  QImage image;
  CPen pen;
};

TEST_F(BaublysDrawTest, StraightMovesAndThePlaceholderDrawLines) {
  BaublysFile f;
  // A square of side 0.5 from (-0.25, 0), drawn with pen-down moves.
  f.Glyph(65, 500, {Move(0, 500, true), Move(90, 500, true), Move(180, 500, true), Move(270, 500, true)});
  Open(f);
  const CGlyphTransform t(80, 0, 50, 0, -80, 80);  // device y down
  Draw(65, t);
  // Corners (30, 80), (70, 80), (70, 40), (30, 40).
  EXPECT_TRUE(InkNear(50, 80));
  EXPECT_TRUE(InkNear(70, 60));
  EXPECT_TRUE(InkNear(50, 40));
  EXPECT_TRUE(InkNear(30, 60));
  EXPECT_FALSE(InkNear(50, 60));
  EXPECT_FALSE(InkNear(50, 90));

  image.fill(Qt::white);
  Draw(66, t);  // missing: the rectangle (-0.4, 0) .. (0.4, 0.8)
  EXPECT_TRUE(InkNear(18, 60));
  EXPECT_TRUE(InkNear(50, 16));
  EXPECT_TRUE(InkNear(82, 60));
  EXPECT_TRUE(InkNear(50, 80));
  EXPECT_FALSE(InkNear(50, 50));
}

TEST_F(BaublysDrawTest, ArcsDrawNearTheirCircle) {
  BaublysFile f;
  f.Glyph(65, 0, {Arc(0, 500, 360)});  // circle about (0, 0.5), radius 0.5
  f.Glyph(66, 0, {Arc(0, 500, 180)});  // its right half, two segments
  Open(f);
  const CGlyphTransform t(80, 0, 50, 0, -80, 90);  // centre at (50, 50), radius 40 pixels
  for (int code : {65, 66}) {
    image.fill(Qt::white);
    Draw(code, t);
    int inked = 0, left = 0, right = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (!Ink(x, y)) continue;
        ++inked;
        (x < 45 ? left : right)++;
        const double r = std::hypot(x - 50.0, y - 50.0);
        EXPECT_NEAR(r, 40.0, 3.5) << code << " at " << x << "," << y;
      }
    }
    EXPECT_GT(right, 100) << code;
    if (code == 65) {
      EXPECT_GT(left, 100);
    } else {
      EXPECT_EQ(left, 0);
    }
    EXPECT_GT(inked, 0);
  }
}

// ------------------------------------------------------------------ damaged files

void ExerciseEveryCode(CBaublysFontEngine& engine) {
  CCourbe curve;
  QImage image(40, 40, QImage::Format_RGB32);
  CDC dc(&image);
  const CGlyphTransform t(10, 0, 20, 0, -10, 30);
  for (int code = 15; code <= 132; ++code) {
    double l, w, r;
    engine.GetGlyphMetrics(code, &l, &w, &r);
    EXPECT_TRUE(std::isfinite(w));
    curve.DeleteAllContours();
    engine.GetGlyphOutline(code, kIdentity, &curve);
    for (const auto& c : Contours(curve))
      for (const Pt& p : c) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << code;
    engine.DrawGlyph(code, t, &dc);
  }
}

BaublysFile DamageFixture() {
  BaublysFile f;
  f.Name("Damage");
  f.Glyph(65, 400, {Move(0, 100, false), Move(90, 500, true), Arc(0, 200, 200), Move(180, 300, true)});
  f.Glyph(66, 600, {Arc(45, 300, -360), Arc(0, 100, 90), Move(0, 100, true)});
  f.Glyph(127, 300, {Move(0, 100, true)});
  return f;
}

TEST_F(BaublysTest, EveryTruncationIsReadSafely) {
  const BaublysFile f = DamageFixture();
  path = root.dir + "/cut.s";
  engine.SetPath(path.c_str());
  for (size_t size = 0; size < f.bytes.size(); ++size) {
    BaublysFile::WriteBytes(path, std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + size));
    const int selected = engine.Select();
    EXPECT_EQ(selected, size >= 492 ? 1 : 0) << size;
    // A glyph whose records are cut off before its last one is missing.
    if (size >= 492) {
      EXPECT_EQ(engine.HasGlyph(127), 0) << size;
    }
    ExerciseEveryCode(engine);
    engine.Release();
  }
}

TEST_F(BaublysTest, RandomByteFlipsAreReadSafely) {
  const BaublysFile f = DamageFixture();
  path = root.dir + "/flip.s";
  engine.SetPath(path.c_str());
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = f.bytes;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    BaublysFile::WriteBytes(path, bytes);
    ASSERT_EQ(engine.Select(), 1);
    ExerciseEveryCode(engine);
    engine.Release();
  }
}

TEST_F(BaublysTest, HostileTableEntriesMakeTheGlyphMissing) {
  BaublysFile f;
  f.Glyph(65, 400, {Move(0, 100, true)});
  const int records = static_cast<int>(f.bytes.size());
  f.Glyph(66, 400, {Move(0, 100, true), Move(0, 100, true)});
  f.bytes.back() &= 0x7F;  // no record marked last: the chain runs to the end of the file
  const struct {
    int code;
    int start;
  } starts[] = {
      {67, 16384 - 4},              // before the file
      {68, 100},                    // far before the file (the cursor would be negative)
      {69, -2},                     // a negative word
      {70, 16384 + records + 100},  // beyond the end
      {71, 0x7FFF},                 // beyond the cursors' reach
  };
  for (const auto& s : starts) f.Put16(4 * s.code - 20, s.start), f.Put16(4 * s.code - 18, 500);
  Open(f);
  EXPECT_EQ(engine.HasGlyph(65), 1);
  for (int code : {66, 67, 68, 69, 70, 71}) {
    EXPECT_EQ(engine.HasGlyph(code), 0) << code;
    Outline(code);
    ExpectPlaceholder(curve, kIdentity);
    double l, w, r;
    engine.GetGlyphMetrics(code, &l, &w, &r);
    EXPECT_DOUBLE_EQ(w, 0.8);
  }

  // A file larger than the cursors' reach: a glyph whose chain ends beyond it is missing.
  BaublysFile big;
  big.bytes.resize(40000, 0);
  auto record = [&big](int at, int command) {
    big.bytes[at + 1] = 10;  // a move of 0.01
    big.bytes[at + 4] = static_cast<uint8_t>(command);
  };
  big.Put16(4 * 65 - 20, 16384 + 16000);
  big.Put16(4 * 65 - 18, 400);
  record(16000, 0xC0);  // one pen-down move, marked last
  big.Put16(4 * 66 - 20, 16384 + 16005);
  big.Put16(4 * 66 - 18, 400);
  int at = 16005;
  for (; at < 32770; at += 5) record(at, 0x40);
  record(at, 0xC0);  // the last record lies past byte 32767
  Open(big);
  EXPECT_EQ(engine.HasGlyph(65), 1);
  EXPECT_EQ(engine.HasGlyph(66), 0);
}

// ------------------------------------------------------------------ the font folder

using BaublysScanTest = enginetest::FontListTest;

TEST_F(BaublysScanTest, ScanListsMatchingFontFilesByTheirStoredName) {
  const std::string folder = root.dir + "/fonts";
  std::filesystem::create_directories(folder);
  BaublysFile a;
  a.Name("  Caf\xE9 Marking ");  // Windows-1252, blanks trimmed by the list
  a.Glyph(65, 400, {Move(0, 100, true)});
  a.Write(folder + "/cafe.s");
  BaublysFile b;
  b.Name("Block");
  b.Write(folder + "/BLOCK.S");
  BaublysFile c;  // a name of 50 bytes without a terminating zero
  c.Name(std::string(50, 'N'));
  c.Write(folder + "/long.s");
  b.Write(folder + "/other.txt");
  BaublysFile::WriteBytes(folder + "/short.s", std::vector<uint8_t>(491, 'x'));
  std::filesystem::create_directories(folder + "/dir.s");

  EXPECT_EQ(FontsScanBaublys(folder.c_str(), "*.s"), 3);
  ASSERT_EQ(FontGetCount(), 3);
  EXPECT_STREQ(FontGetName(0), "Block");
  EXPECT_STREQ(FontGetName(1), "Caf\xC3\xA9 Marking");
  EXPECT_EQ(std::string(FontGetName(2)), std::string(50, 'N'));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FontGetKind(i), 3);
  FontSelect(1);
  auto* record = static_cast<CBaublysFontEngine*>(FontGetCurrent());
  EXPECT_EQ(std::string(record->path), folder + "/cafe.s");
  EXPECT_EQ(FontHasGlyph(65), 1);

  // The same files again: every name is listed already.
  EXPECT_EQ(FontsScanBaublys(folder.c_str(), "*.s"), 0);
  EXPECT_EQ(FontsScanBaublys((root.dir + "/absent").c_str(), "*.s"), 0);
}

TEST_F(BaublysScanTest, FilesWhosePathDoesNotFitTheRecordAreNotListed) {
  // Cut to the record's 259 bytes, the path would name another file.
  const std::string folder = enginetest::FolderForPathSize(root.dir, "x.s", 260);
  BaublysFile f;
  f.Name("Deep");
  f.Write(folder + "/x.s");
  EXPECT_EQ(FontsScanBaublys(folder.c_str(), "*.s"), 0);
  std::filesystem::rename(folder + "/x.s", folder + "/.s");  // 259 bytes: fits
  EXPECT_EQ(FontsScanBaublys(folder.c_str(), "*.s"), 1);
  FontSelect(0);
  EXPECT_EQ(std::string(static_cast<CBaublysFontEngine*>(FontGetCurrent())->path), folder + "/.s");
}

TEST_F(BaublysScanTest, DamagedFilesAreScannedSafely) {
  const std::string folder = root.dir + "/fonts";
  std::filesystem::create_directories(folder);
  BaublysFile f;
  f.Name("Cut");
  f.Glyph(65, 400, {Move(0, 100, true)});
  for (size_t size = 0; size <= f.bytes.size(); ++size) {
    BaublysFile::WriteBytes(folder + "/cut.s", std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + size));
    EXPECT_EQ(FontsScanBaublys(folder.c_str(), "*.s"), size >= 492 ? 1 : 0) << size;
    FontsExit();
  }
  std::mt19937 random(77);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes = f.bytes;
    for (int i = 0; i < 3; ++i) bytes[32 + random() % 50] = static_cast<uint8_t>(1 + random() % 255);
    BaublysFile::WriteBytes(folder + "/cut.s", bytes);
    ASSERT_EQ(FontsScanBaublys(folder.c_str(), "*.s"), 1);
    EXPECT_TRUE(qv::IsValidUtf8(FontGetName(0)));
    EXPECT_LE(std::strlen(FontGetName(0)), 63u);
    FontsExit();
  }
}

TEST_F(BaublysScanTest, InitTakesTheProfileFolderElseTheInstallationFolder) {
  BaublysFile f;
  f.Name("Profiled");
  const std::string folder = root.dir + "/mine";
  std::filesystem::create_directories(folder);
  f.Write(folder + "/p.s");
  f.Name("Installed");
  std::filesystem::create_directories(root.dir + "/FONTS/BAUBLYS");
  f.Write(root.dir + "/FONTS/BAUBLYS/i.s");

  EXPECT_EQ(FontsInitBaublys(), 1);
  EXPECT_STREQ(FontGetName(0), "Installed");
  FontsExit();

  qv::ProfileWriteString(root.profile.c_str(), "Path", "FontBaublys", folder.c_str());
  EXPECT_EQ(FontsInitBaublys(), 1);
  EXPECT_STREQ(FontGetName(0), "Profiled");
}

TEST(FontNameMatchesTest, PatternsOfStarsAndQuestionMarks) {
  const struct {
    const char* name;
    const char* pattern;
    int match;
  } cases[] = {{"a.s", "*.s", 1},     {"A.S", "*.s", 1},       {"a.sx", "*.s", 0},  {".s", "*.s", 1},
               {"as", "*.s", 0},      {"a.s.s", "*.s", 1},     {"font.CHR", "*.chr", 1},
               {"x.chr.bak", "*.chr", 0}, {"ab.s", "?b.s", 1}, {"b.s", "?b.s", 0}, {"abc", "*", 1}};
  for (const auto& c : cases) EXPECT_EQ(FontNameMatches(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

}  // namespace
