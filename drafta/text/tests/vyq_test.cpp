// The VYQ engine: scrambled files written byte by byte from the layout, the directory and the
// kerning pairs, the element decoder into curves and onto a device, the folder scan, and
// damaged files.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "curves/courbe.h"
#include "text/fontengine.h"
#include "text/vyqfont.h"
#include "text/tests/enginetestutil.h"
#include "ui/dc.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace {

// ------------------------------------------------------------------ fixture files

void Be16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  b.push_back(static_cast<uint8_t>(v & 0xFF));
}
void Be32(std::vector<uint8_t>& b, int64_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>((v >> s) & 0xFF));
}
void BeF(std::vector<uint8_t>& b, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  Be32(b, bits);
}
void Le16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Le32(std::vector<uint8_t>& b, int64_t v) {
  for (int s = 0; s <= 24; s += 8) b.push_back(static_cast<uint8_t>((v >> s) & 0xFF));
}
void SetBe32(std::vector<uint8_t>& b, size_t at, int64_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>((v >> (24 - 8 * i)) & 0xFF);
}
void SetLe32(std::vector<uint8_t>& b, size_t at, int64_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// The element stream of one glyph (big-endian).
struct Elements {
  Elements& Pt(int op, int x, int y) {
    Be16(b, op), Be16(b, x), Be16(b, y);
    return *this;
  }
  Elements& ArcEl(int op, int x, int y, int cx, int cy, int m1, int m2) {
    Pt(op, x, y);
    Be32(b, cx), Be32(b, cy), Be32(b, 12345);  // the radius is not used
    Be16(b, m1), Be16(b, m2);
    return *this;
  }
  Elements& Cubic(float x1w, float y1w, float w1, float x2w, float y2w, float w2) {
    Be16(b, 6);
    for (float f : {x1w, y1w, w1, x2w, y2w, w2}) BeF(b, f);
    return *this;
  }
  Elements& Op(int op) {
    Be16(b, op);
    return *this;
  }
  std::vector<uint8_t> b;
};

struct VyqGlyph {
  int code;
  Elements elements;
  int u = 100;
  int y0 = 0;
  int wb = 100;
  int negLsb = -10;     // minus the left bearing
  int wbPlusRsb = 110;  // black-box width plus right bearing
};

// Offsets of a glyph record's fields, from the record start.
constexpr size_t kOutlineAt = 22;
size_t MetricsAt(const VyqGlyph& g) { return kOutlineAt + 18 + g.elements.b.size(); }

class VyqFile {
 public:
  std::u16string name = u"Test";
  uint8_t key = 0x3C;
  uint8_t format = 7;
  std::vector<VyqGlyph> glyphs;  // in directory order
  std::vector<std::array<int, 3>> pairs;
  int directoryExtra = 0;  // bytes added to the stored directory size
  int kerningExtra = 0;
  std::vector<size_t> recordAt;  // file position of each glyph record (after Plain)

  // The file before scrambling.
  std::vector<uint8_t> Plain() {
    const size_t n = glyphs.size(), m = pairs.size();
    std::vector<uint8_t> b;
    for (int i = 0; i < 14; ++i) Le16(b, i < static_cast<int>(name.size()) ? name[i] : 0);
    for (char c : std::string("QVTESTFONT")) b.push_back(static_cast<uint8_t>(c));
    Le32(b, 6 * n + directoryExtra);
    Le32(b, 6 * m + kerningExtra);
    b.push_back(17), b.push_back(12), Le16(b, 2026);
    b.push_back(0), b.push_back(key), b.push_back(format);
    b.resize(60, 0);
    b.push_back(17), b.push_back(12), Le16(b, 2026);
    size_t at = 70 + 6 * n + 6 * m;
    recordAt.clear();
    for (const VyqGlyph& g : glyphs) {
      recordAt.push_back(at);
      Le16(b, g.code);
      Le32(b, static_cast<int64_t>(at));
      at += MetricsAt(g) + 52;
    }
    Le32(b, 0);
    Le16(b, static_cast<int>(m));
    for (const auto& p : pairs) Le16(b, p[0]), Le16(b, p[1]), Le16(b, p[2]);
    for (const VyqGlyph& g : glyphs) {
      const size_t size = MetricsAt(g) + 52;
      Be16(b, g.code);
      Be32(b, static_cast<int64_t>(size));
      Be32(b, kOutlineAt);
      Be32(b, static_cast<int64_t>(MetricsAt(g)));
      Be32(b, 0), Be32(b, 0);
      Be32(b, static_cast<int64_t>(18 + g.elements.b.size()));
      Be32(b, 18);
      Be16(b, 0), Be32(b, 0), Be32(b, 0x7777);
      b.insert(b.end(), g.elements.b.begin(), g.elements.b.end());
      Be32(b, 52), Be32(b, 0);
      Be16(b, g.u), Be16(b, g.u);
      Be32(b, g.negLsb), Be32(b, g.y0), Be32(b, g.wbPlusRsb), Be32(b, 0);
      Be16(b, g.wb), Be16(b, 900);
      for (int i = 0; i < 20; ++i) b.push_back(0);
    }
    return b;
  }
  // Every byte but the key, the format and the four zero bytes behind the directory.
  std::vector<uint8_t> Scramble(std::vector<uint8_t> b) const {
    const size_t zeros = 64 + 6 * glyphs.size();
    for (size_t i = 0; i < b.size(); ++i) {
      if (i == 51 || i == 52 || (i >= zeros && i < zeros + 4)) continue;
      b[i] = VyqUnscramble(b[i], key);
    }
    return b;
  }
  std::vector<uint8_t> Bytes() { return Scramble(Plain()); }
};

using enginetest::Contours;
using enginetest::ExpectPlaceholder;
using enginetest::kIdentity;
using enginetest::Pt;
using enginetest::TempRoot;
using enginetest::WriteBytes;

void ExpectPoint(const Pt& p, double x, double y, double w = 1.0, double tolerance = 1e-9) {
  enginetest::ExpectPointNear(p, x, y, w, tolerance);
}

class VyqTest : public enginetest::EngineTest<CVyqFontEngine> {
 protected:
  void TearDown() override { FontDataCache.Clear(); }

  // Writes the font under a new name (the cache is keyed by path) and selects it.
  void Open(VyqFile& file) {
    path = root.dir + "/font" + std::to_string(files_++) + ".chr";
    WriteBytes(path, file.Bytes());
    engine.SetPath(path.c_str());
    ASSERT_EQ(engine.Select(), 1);
    ASSERT_NE(engine.data, nullptr);
  }
 private:
  int files_ = 0;
};

// ------------------------------------------------------------------ header, directory, kerning

TEST_F(VyqTest, ReadsTheScrambledHeaderDirectoryAndPairs) {
  VyqFile f;
  f.name = u"T\u00e9st \u20ac";
  f.key = 0x5D;
  f.format = 3;
  // Written out of code order, with sizes that are not multiples of 6.
  for (int code : {66, 0x20AC, 48, 65}) f.glyphs.push_back(VyqGlyph{code, Elements().Pt(1, 0, 0).Pt(5, 10, 0)});
  f.pairs = {{65, 86, 16}, {86, 65, -8}};
  f.directoryExtra = 5;
  f.kerningExtra = 4;
  const std::vector<uint8_t> plain = f.Plain();
  const std::vector<uint8_t> stored = f.Scramble(plain);
  EXPECT_NE(std::vector<uint8_t>(plain.begin(), plain.begin() + 28), std::vector<uint8_t>(stored.begin(), stored.begin() + 28));
  EXPECT_EQ(stored[51], 0x5D);
  EXPECT_EQ(stored[52], 3);
  Open(f);

  const CVyqFontData& d = *engine.data;
  EXPECT_STREQ(d.name, "T\xC3\xA9st \xE2\x82\xAC");
  EXPECT_EQ(d.keyByte, 0x5D);
  EXPECT_EQ(d.formatByte, 3);
  EXPECT_EQ(d.glyphCount, 4);
  EXPECT_EQ(d.pairCount, 2);
  ASSERT_EQ(d.directory.size(), 4u);
  EXPECT_EQ(d.directory[0].code, 48);
  EXPECT_EQ(d.directory[1].code, 65);
  EXPECT_EQ(d.directory[2].code, 66);
  EXPECT_EQ(d.directory[3].code, 0x20AC);
  EXPECT_EQ(d.dataStart, 70u + 6 * 4 + 6 * 2);
  int first = -7, last = -7;
  engine.GetCharRange(&first, &last);
  EXPECT_EQ(first, 48);
  EXPECT_EQ(last, 0x20AC);
  for (int code : {48, 65, 66, 0x20AC}) EXPECT_EQ(engine.HasGlyph(code), 1) << code;
  for (int code : {0, 47, 67, 0x20AD, 0x10041, -1}) EXPECT_EQ(engine.HasGlyph(code), 0) << code;
  // The one-glyph memory follows the code asked for.
  CVyqFontData& data = *engine.data;
  ASSERT_EQ(data.SelectGlyph(66), 1);
  EXPECT_EQ(data.currentIndex, 2);
  const uint8_t* record = data.currentRecord;
  EXPECT_EQ(record, data.dataBlock.data() + (f.recordAt[0] - data.dataStart));
  EXPECT_EQ((record[0] << 8) | record[1], 66);
  EXPECT_EQ(data.SelectGlyph(67), 0);
  EXPECT_EQ(data.currentRecord, nullptr);
  EXPECT_EQ(data.currentCode, -1);
}

TEST_F(VyqTest, KerningGoesThroughTheClassOfTheFirstCode) {
  VyqFile f;
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(5, 0, 0)});
  f.pairs = {{65, 86, 16}, {86, 192, -32}, {49, 49, 8}, {65, 86, 99}, {48, 55, 160}};
  Open(f);
  const struct {
    int first, second;
    double value;
  } cases[] = {
      {65, 86, 0.1},      // the first matching pair counts
      {192, 86, 0.1},     // "À" kerns as "A"
      {63708, 86, 0.1},   // so does a private-use form of it
      {86, 192, -0.2},    // the second code is taken as it is
      {87, 192, -0.2},    // "W" is in the class of "V"
      {86, 65, 0.0},      // "À" as second code is not "A"
      {86, 65 + 0x10000, 0.0},
      {49, 49, 0.0},      // "1" has no class
      {226, 86, 0.0},     // "â" is not in the class of "a" nor of "A"
      {50, 55, 1.0},      // "2" kerns as "0"
      {66, 86, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(engine.GetKerning(c.first, c.second), c.value) << c.first << "," << c.second;

  VyqFile none;
  none.glyphs.push_back(VyqGlyph{65, Elements().Pt(5, 0, 0)});
  Open(none);
  EXPECT_EQ(engine.GetKerning(65, 86), 0.0);
}

TEST(VyqKerningClassTest, ClassTable) {
  const struct {
    int code, cls;
  } cases[] = {{48, 48},   {57, 48},   {49, -1},   {55, -1},   {65, 65},    {197, 65},   {260, 65},
               {63708, 65}, {199, 67},  {270, 68},  {286, 71},  {327, 78},   {214, 79},   {465, 79},
               {63702, 79}, {352, 83},  {356, 84},  {368, 85},  {63700, 85}, {87, 86},    {376, 89},
               {63698, 89}, {224, 97},  {226, -1},  {229, -1},  {63707, 97}, {7869, 101}, {63705, 101},
               {466, 111},  {63701, 111}, {119, 118}, {121, 118}, {120, -1},  {66, -1},    {0, -1}};
  for (const auto& c : cases) EXPECT_EQ(VyqKerningClass(c.code), c.cls) << c.code;
}

// The whole class table, every 16-bit code: a code missing from a class, or one that should
// have none, shows here.
TEST(VyqKerningClassTest, EveryCodeHasTheClassOfTheTable) {
  const struct {
    int cls;
    std::vector<std::pair<int, int>> ranges;
  } table[] = {
      {48, {{48, 48}, {50, 54}, {56, 57}}},
      {65, {{65, 65}, {192, 197}, {260, 260}, {63708, 63708}}},
      {67, {{67, 67}, {199, 199}, {262, 262}, {268, 268}}},
      {68, {{68, 68}, {270, 270}}},
      {71, {{71, 71}, {286, 286}}},
      {78, {{78, 78}, {209, 209}, {323, 323}, {327, 327}}},
      {79, {{79, 79}, {210, 214}, {336, 336}, {465, 465}, {63702, 63702}}},
      {83, {{83, 83}, {346, 346}, {350, 350}, {352, 352}}},
      {84, {{84, 84}, {356, 356}}},
      {85, {{85, 85}, {217, 220}, {360, 360}, {366, 366}, {368, 368}, {63700, 63700}}},
      {86, {{86, 87}}},
      {89, {{89, 89}, {221, 221}, {376, 376}, {63698, 63698}}},
      {97, {{97, 97}, {224, 225}, {227, 228}, {261, 261}, {63707, 63707}}},
      {101, {{101, 101}, {232, 235}, {281, 281}, {283, 283}, {7869, 7869}, {63705, 63705}}},
      {111, {{111, 111}, {242, 246}, {337, 337}, {466, 466}, {63701, 63701}}},
      {118, {{118, 119}, {121, 121}}},
  };
  std::vector<int> expected(0x10000, -1);
  for (const auto& row : table)
    for (const auto& [from, to] : row.ranges)
      for (int code = from; code <= to; ++code) expected[code] = row.cls;
  int classified = 0;
  for (int code = 0; code < 0x10000; ++code) {
    ASSERT_EQ(VyqKerningClass(code), expected[code]) << code;
    classified += expected[code] >= 0;
  }
  EXPECT_EQ(classified, 87);
  EXPECT_EQ(VyqKerningClass(0x10041), -1);
}

TEST(VyqByteOrderTest, SwapsReverseTheBytes) {
  EXPECT_EQ(SwapInt16(0x1234), 0x3412);
  EXPECT_EQ(SwapInt16(static_cast<int16_t>(0xFF00)), 0x00FF);
  EXPECT_EQ(SwapInt32(0x12345678), 0x78563412);
  EXPECT_EQ(SwapFloat32(SwapFloat32(1.5f)), 1.5f);
  uint8_t bytes[4] = {0x3F, 0xC0, 0x00, 0x00};  // 1.5 big-endian
  float stored;
  std::memcpy(&stored, bytes, 4);
  EXPECT_EQ(SwapFloat32(stored), 1.5f);
  for (int key : {0, 0x3C, 0xA5, 0xFF})
    for (int b = 0; b < 256; ++b) ASSERT_EQ(VyqUnscramble(VyqUnscramble(static_cast<uint8_t>(b), key), key), b);
}

// ------------------------------------------------------------------ glyph decoding

TEST_F(VyqTest, PointsMakeLinesAndContoursInTheGlyphFrame) {
  VyqFile f;
  VyqGlyph g{65, {}};
  g.u = 100;
  g.wb = 101;  // X0 = 50 (integer division)
  g.y0 = 10;
  g.elements.Pt(1, 50, 10).Pt(1, 150, 10).Op(0).Pt(5, 150, 110).Pt(1, 60, 20).Op(99).Pt(5, 70, 20).Pt(5, 80, 90);
  f.glyphs.push_back(g);
  Open(f);
  auto cs = Outline(65);
  ASSERT_EQ(cs.size(), 3u);
  ASSERT_EQ(cs[0].size(), 3u);
  ExpectPoint(cs[0][0], 0.0, 0.0);
  ExpectPoint(cs[0][1], 1.0, 0.0);
  ExpectPoint(cs[0][2], 1.0, 1.0);
  ASSERT_EQ(cs[1].size(), 2u);
  ExpectPoint(cs[1][0], 0.1, 0.1);
  ExpectPoint(cs[1][1], 0.2, 0.1);
  ASSERT_EQ(cs[2].size(), 1u);  // a lone last point only starts a contour
  ExpectPoint(cs[2][0], 0.3, 0.8);

  const CGlyphTransform t(2, 0, 1, 0, -2, 3);
  cs = Outline(65, t);
  ExpectPoint(cs[0][2], 3.0, 1.0);
}

TEST_F(VyqTest, MetricsComeFromTheMetricsBlock) {
  VyqFile f;
  VyqGlyph g{65, Elements().Pt(5, 0, 0)};
  g.u = 200;
  g.wb = 150;
  g.negLsb = -20;
  g.wbPlusRsb = 190;
  f.glyphs.push_back(g);
  Open(f);
  double l, w, r;
  engine.GetGlyphMetrics(65, &l, &w, &r);
  EXPECT_DOUBLE_EQ(l, 0.1);
  EXPECT_DOUBLE_EQ(w, 0.75);
  EXPECT_DOUBLE_EQ(r, 0.2);
  double dl = 0, dr = 0;
  ASSERT_EQ(engine.data->SelectGlyph(65), 1);
  VyqGlyphDecode(engine.data->currentRecord, kIdentity, 0, nullptr, nullptr, &dl, &dr);
  EXPECT_DOUBLE_EQ(dl, 0.1);
  EXPECT_DOUBLE_EQ(dr, 0.2);

  engine.GetGlyphMetrics(66, &l, &w, &r);
  EXPECT_EQ(std::vector<double>({l, w, r}), std::vector<double>({0.1, 0.8, 0.1}));
  double a, b, c;
  engine.GetFontMetrics(&a, &b, &c);
  EXPECT_EQ(std::vector<double>({a, b, c}), std::vector<double>({1.25, 0.75, 0.75}));
  engine.GetStrikeout(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({0.25, 0.0}));
  engine.GetUnderline(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({-0.4, 0.0}));
  EXPECT_EQ(engine.kind, 2);
}

TEST_F(VyqTest, MissingGlyphIsThePlaceholder) {
  VyqFile f;
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(1, 0, 0).Pt(5, 10, 0)});
  Open(f);
  const CGlyphTransform t(2, 0, 1, 0, 2, 1);
  Outline(66, t);
  ExpectPlaceholder(curve, t);
}

TEST(VyqArcTest, SweepDecidesTheNumberOfSegments) {
  const CVect3D c(0, 0, 0), s(1, 0, 0);
  const struct {
    int ccw;
    double degrees;
    int points;
  } cases[] = {{1, 90, 2}, {1, 119, 2}, {1, 150, 4}, {1, 239, 4}, {1, 250, 6}, {0, 90, 6}, {0, 250, 2}, {0, 150, 4}};
  for (const auto& k : cases) {
    const double a = k.degrees * M_PI / 180;
    const CVect3D e(std::cos(a), std::sin(a), 0);
    CVect4D out[8];
    const int n = VyqArcToConics(k.ccw, c, s, e, out);
    ASSERT_EQ(n, k.points) << k.degrees;
    const double sweep = k.ccw ? a : a - 2 * M_PI;
    const int segments = n / 2;
    const double w = std::cos(std::fabs(sweep) / (2 * segments));
    for (int i = 0; i < n; i += 2) {
      EXPECT_NEAR(out[i].w, w, 1e-12);
      const double ak = sweep * (i + 1) / (2 * segments);
      EXPECT_NEAR(out[i].GetX(), std::cos(ak) / w, 1e-12) << k.degrees << " " << i;
      EXPECT_NEAR(out[i].GetY(), std::sin(ak) / w, 1e-12) << k.degrees << " " << i;
      EXPECT_NEAR(std::hypot(out[i + 1].GetX(), out[i + 1].GetY()), 1.0, 1e-12);
      EXPECT_EQ(out[i + 1].w, 1.0);
    }
    EXPECT_EQ(out[n - 1].x, e.x);
    EXPECT_EQ(out[n - 1].y, e.y);
  }

  // 90 degrees: one segment of weight cos 45 with its corner at (1, 1).
  CVect4D out[8];
  ASSERT_EQ(VyqArcToConics(1, c, s, CVect3D(0, 1, 0), out), 2);
  EXPECT_NEAR(out[0].w, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(out[0].GetX(), 1.0, 1e-12);
  EXPECT_NEAR(out[0].GetY(), 1.0, 1e-12);

  // Start equal to the end: a full turn of four quarters, either way; a centre on the point
  // starts at angle 0.
  ASSERT_EQ(VyqArcToConics(1, c, s, s, out), 8);
  EXPECT_NEAR(out[0].GetX(), 1.0, 1e-12);
  EXPECT_NEAR(out[0].GetY(), 1.0, 1e-12);
  ASSERT_EQ(VyqArcToConics(0, c, s, s, out), 8);
  EXPECT_NEAR(out[0].GetY(), -1.0, 1e-12);
  ASSERT_EQ(VyqArcToConics(1, c, c, c, out), 8);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::isfinite(out[i].x) && std::isfinite(out[i].y));
}

TEST(VyqArcTest, QuadThroughAMiddlePoint) {
  CVect4D out[2];
  VyqQuadThroughPoint(CVect3D(0, 0, 0), CVect3D(1, 2, 0), CVect3D(3, 0, 0), out);
  EXPECT_DOUBLE_EQ(out[0].x, (4 * 1 - 0 - 3) / 2.0);
  EXPECT_DOUBLE_EQ(out[0].y, 4.0);
  EXPECT_DOUBLE_EQ(out[0].w, 1.0);
  EXPECT_DOUBLE_EQ(out[1].x, 3.0);
  // The quadratic passes through the middle point at t = 1/2.
  EXPECT_DOUBLE_EQ(0.25 * 0 + 0.5 * out[0].x + 0.25 * 3, 1.0);
  EXPECT_DOUBLE_EQ(0.25 * 0 + 0.5 * out[0].y + 0.25 * 0, 2.0);
}

TEST_F(VyqTest, ArcElementsBecomeConics) {
  VyqFile f;
  // U = 100, X0 = 50, Y0 = 0: design (50 + 100x, 100y) is glyph (x, y).
  // A counter-clockwise quarter about the origin from (1, 0) to (0, 1).
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(1, 150, 0).ArcEl(2, 120, 70, 50, 0, 1, 2).Pt(5, 50, 100)});
  // Equal marks: a full counter-clockwise circle from (1, 0) back to it; the contour goes on
  // from (1, 0), as the quadratic behind it shows.
  f.glyphs.push_back(
      VyqGlyph{66, Elements().Pt(1, 150, 0).ArcEl(2, 120, 70, 50, 0, 4, 4).Pt(1, 50, 100).Pt(4, 150, 100).Pt(5, 250, 0)});
  // Clockwise with the arc's own point on its start: a full clockwise circle, marks differing.
  f.glyphs.push_back(VyqGlyph{67, Elements().Pt(1, 150, 0).ArcEl(3, 150, 0, 50, 0, 1, 2).Pt(5, 50, 100)});
  // Clockwise three-quarter arc from (1, 0) to (0, 1) the long way.
  f.glyphs.push_back(VyqGlyph{68, Elements().Pt(1, 150, 0).ArcEl(3, 120, -70, 50, 0, 1, 2).Pt(5, 50, 100)});
  Open(f);
  const double h = std::sqrt(0.5);

  auto cs = Outline(65);
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_EQ(cs[0].size(), 3u);
  ExpectPoint(cs[0][0], 1, 0);
  ExpectPoint(cs[0][1], 1, 1, h, 1e-12);
  EXPECT_FALSE(cs[0][1].on);
  ExpectPoint(cs[0][2], 0, 1);

  cs = Outline(66);
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_EQ(cs[0].size(), 1u + 8 + 2);
  ExpectPoint(cs[0][1], 1, 1, h, 1e-12);
  ExpectPoint(cs[0][2], 0, 1, 1, 1e-12);
  ExpectPoint(cs[0][8], 1, 0);
  // The quadratic from (1, 0) through (1, 1) to (2, 0): control (4·(1,1) - (1,0) - (2,0)) / 2.
  ExpectPoint(cs[0][9], 0.5, 2.0);
  ExpectPoint(cs[0][10], 2, 0);

  cs = Outline(67);
  ASSERT_EQ(cs[0].size(), 9u);
  ExpectPoint(cs[0][1], 1, -1, h, 1e-12);
  ExpectPoint(cs[0][2], 0, -1, 1, 1e-12);
  ExpectPoint(cs[0][8], 1, 0);

  cs = Outline(68);
  ASSERT_EQ(cs[0].size(), 1u + 6);  // 270 degrees: three segments
  ExpectPoint(cs[0][2], 0, -1, 1, 1e-12);
  ExpectPoint(cs[0][4], -1, 0, 1, 1e-12);
  ExpectPoint(cs[0][6], 0, 1);
}

TEST_F(VyqTest, RationalCubicElementKeepsItsWeights) {
  VyqFile f;
  // Homogeneous design control points (150, 0)·2 and (150, 100)·0.5: glyph (1, 0) and (1, 1).
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(1, 50, 0).Cubic(300, 0, 2, 75, 50, 0.5f).Pt(5, 50, 100)});
  Open(f);
  auto cs = Outline(65);
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_EQ(cs[0].size(), 4u);
  ExpectPoint(cs[0][1], 1, 0, 2);
  ExpectPoint(cs[0][2], 1, 1, 0.5);
  ExpectPoint(cs[0][3], 0, 1);
  EXPECT_FALSE(cs[0][1].on);
  EXPECT_FALSE(cs[0][2].on);

  const CGlyphTransform t(3, 0, 1, 0, 3, 2);
  cs = Outline(65, t);
  ExpectPoint(cs[0][1], 4, 2, 2);
  ExpectPoint(cs[0][2], 4, 5, 0.5);
}

TEST_F(VyqTest, IndexAndExponentComeFromTheProfile) {
  VyqFile f;
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(5, 0, 0)});
  Open(f);
  double scale, shift;
  engine.GetSubscript(&scale, &shift);
  EXPECT_DOUBLE_EQ(scale, 0.5);
  EXPECT_DOUBLE_EQ(shift, -0.5);
  engine.GetSuperscript(&scale, &shift);
  EXPECT_DOUBLE_EQ(scale, 0.5);
  EXPECT_DOUBLE_EQ(shift, 0.5);
  qv::ProfileWriteInt(root.profile.c_str(), "TXTVYQ", "IndSize", 60);
  qv::ProfileWriteInt(root.profile.c_str(), "TxtVyq", "IndDec", -30);
  qv::ProfileWriteInt(root.profile.c_str(), "TxtVyq", "ExpSize", 40);
  qv::ProfileWriteInt(root.profile.c_str(), "TxtVyq", "ExpDec", 70);
  engine.GetSubscript(&scale, &shift);
  EXPECT_DOUBLE_EQ(scale, 0.6);
  EXPECT_DOUBLE_EQ(shift, -0.3);
  engine.GetSuperscript(&scale, &shift);
  EXPECT_DOUBLE_EQ(scale, 0.4);
  EXPECT_DOUBLE_EQ(shift, 0.7);
}

// ------------------------------------------------------------------ device drawing

class VyqDrawTest : public VyqTest {
 protected:
  VyqDrawTest() : image(100, 100, QImage::Format_RGB32), pen(PS_SOLID, 1, RGB(0, 0, 0)) { image.fill(Qt::white); }
  void Draw(int code, const CGlyphTransform& t) {
    CDC dc(&image);
    dc.SelectObject(&pen);
    engine.DrawGlyph(code, t, &dc);
    dc.Flush();
  }
  bool Ink(int x, int y) const { return image.pixel(x, y) != QColor(Qt::white).rgb(); }
  int InkCount() const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += Ink(x, y);
    return n;
  }

  QImage image;
  CPen pen;
};

TEST_F(VyqDrawTest, ContourEndGetsAOnePixelStub) {
  VyqFile f;
  // U = 1 and X0 = 50: with the transform below, design (60, 90) is pixel (10, 10).
  VyqGlyph g{65, Elements().Pt(1, 60, 90).Pt(1, 80, 90).Pt(5, 80, 70)};
  g.u = 1;
  f.glyphs.push_back(g);
  VyqGlyph lone{66, Elements().Pt(5, 60, 90)};
  lone.u = 1;
  f.glyphs.push_back(lone);
  Open(f);
  const CGlyphTransform t(1, 0, 0, 0, -1, 100);
  Draw(65, t);  // (10, 10) -> (30, 10) -> (30, 30), then the stub
  EXPECT_TRUE(Ink(10, 10));
  EXPECT_TRUE(Ink(20, 10));
  EXPECT_TRUE(Ink(30, 20));
  EXPECT_TRUE(Ink(30, 30));   // painted by the stub only: a line leaves its end unset
  EXPECT_FALSE(Ink(31, 31));  // and the stub leaves its own end unset
  EXPECT_EQ(InkCount(), 41);

  image.fill(Qt::white);
  Draw(66, t);
  EXPECT_EQ(InkCount(), 0);

  // A missing glyph: the placeholder rectangle (-0.4, 0) .. (0.4, 0.8), here (30, 80) .. (70, 40).
  Draw(67, CGlyphTransform(50, 0, 50, 0, -50, 80));
  EXPECT_TRUE(Ink(30, 60));
  EXPECT_TRUE(Ink(50, 40));
  EXPECT_TRUE(Ink(70, 60));
  EXPECT_TRUE(Ink(50, 80));
  EXPECT_FALSE(Ink(50, 60));
}

TEST_F(VyqDrawTest, ArcsDrawNearTheirCircle) {
  VyqFile f;
  // Full counter-clockwise circle about the glyph origin, radius 0.4.
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(1, 90, 0).ArcEl(2, 0, 0, 50, 0, 3, 3).Pt(5, 0, 0)});
  Open(f);
  const CGlyphTransform t(100, 0, 50, 0, -100, 50);  // centre (50, 50), radius 40 pixels
  Draw(65, t);
  int left = 0, right = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (!Ink(x, y)) continue;
      (x < 50 ? left : right)++;
      EXPECT_NEAR(std::hypot(x - 50.0, y - 50.0), 40.0, 2.5) << x << "," << y;
    }
  }
  EXPECT_GT(left, 80);
  EXPECT_GT(right, 80);
}

// ------------------------------------------------------------------ damaged files

VyqFile DamageFixture() {
  VyqFile f;
  f.name = u"Damage";
  f.glyphs.push_back(VyqGlyph{66, Elements().Pt(1, 0, 0).ArcEl(2, 10, 10, 20, 0, 1, 2).Pt(1, 40, 0).Pt(4, 50, 20).Pt(5, 60, 0)});
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(1, 0, 0).Cubic(20, 40, 2, 30, 40, 1).Pt(1, 40, 0).ArcEl(3, 40, 0, 20, 0, 5, 6).Pt(5, 40, 0)});
  f.glyphs.push_back(VyqGlyph{67, Elements().Pt(1, 0, 0).Op(0).Pt(5, 10, 10)});
  f.pairs = {{65, 86, 16}, {86, 65, -8}};
  return f;
}

void ExerciseEveryGlyph(CVyqFontEngine& engine) {
  CCourbe curve;
  QImage image(40, 40, QImage::Format_RGB32);
  CDC dc(&image);
  const CGlyphTransform t(10, 0, 20, 0, -10, 30);
  for (int code : {0, 64, 65, 66, 67, 68, 86, 0xFFFF}) {
    double l, w, r;
    engine.GetGlyphMetrics(code, &l, &w, &r);
    EXPECT_TRUE(std::isfinite(l) && std::isfinite(w) && std::isfinite(r));
    curve.DeleteAllContours();
    engine.GetGlyphOutline(code, kIdentity, &curve);
    for (const auto& c : Contours(curve))
      for (const Pt& p : c) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && p.w != 0) << code;
    engine.DrawGlyph(code, t, &dc);
    EXPECT_TRUE(std::isfinite(engine.GetKerning(code, 86)));
  }
  int first = 0, last = 0;
  engine.GetCharRange(&first, &last);
}

TEST_F(VyqTest, EveryTruncationIsRefused) {
  VyqFile f = DamageFixture();
  const std::vector<uint8_t> bytes = f.Bytes();
  path = root.dir + "/cut.chr";
  for (size_t size = 0; size < bytes.size(); ++size) {
    WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
    CVyqFontData data(path.c_str());
    ASSERT_FALSE(data.Load()) << size;
    EXPECT_TRUE(data.directory.empty());
    EXPECT_TRUE(data.dataBlock.empty());
  }
  WriteBytes(path, bytes);
  CVyqFontData whole(path.c_str());
  ASSERT_TRUE(whole.Load());
  engine.data = &whole;
  ExerciseEveryGlyph(engine);
  engine.data = nullptr;
}

TEST_F(VyqTest, RandomByteFlipsAreReadSafely) {
  VyqFile f = DamageFixture();
  const std::vector<uint8_t> bytes = f.Bytes();
  path = root.dir + "/flip.chr";
  std::mt19937 random(4321);
  int loaded = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> damaged = bytes;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    WriteBytes(path, damaged);
    CVyqFontData data(path.c_str());
    if (!data.Load()) continue;
    ++loaded;
    engine.data = &data;
    ExerciseEveryGlyph(engine);
    engine.data = nullptr;
  }
  EXPECT_GT(loaded, 0);  // flips in names, pairs and coordinates leave a readable font
}

TEST_F(VyqTest, HostileSizesAndOffsetsAreRefused) {
  const VyqFile base = DamageFixture();
  // Record 0 is glyph 66 (a point, an arc, three points), 1 is glyph 65, 2 is glyph 67.
  const struct {
    const char* what;
    void (*damage)(std::vector<uint8_t>& plain, const VyqFile& f);
  } cases[] = {
      {"huge directory", [](std::vector<uint8_t>& b, const VyqFile&) { SetLe32(b, 38, 0xFFFFFFF0); }},
      {"huge kerning table", [](std::vector<uint8_t>& b, const VyqFile&) { SetLe32(b, 42, 0x7FFFFFF0); }},
      {"record beyond the file", [](std::vector<uint8_t>& b, const VyqFile&) { SetLe32(b, 66, 0x10000); }},
      {"record inside the tables", [](std::vector<uint8_t>& b, const VyqFile&) { SetLe32(b, 66, 70); }},
      {"record size beyond the file", [](std::vector<uint8_t>& b, const VyqFile& f) { SetBe32(b, f.recordAt[2] + 2, 5000); }},
      {"outline block beyond the record", [](std::vector<uint8_t>& b, const VyqFile& f) { SetBe32(b, f.recordAt[0] + 6, 0xFFFFFFF0); }},
      {"metrics block beyond the record", [](std::vector<uint8_t>& b, const VyqFile& f) { SetBe32(b, f.recordAt[0] + 10, 200); }},
      {"outline size beyond the record", [](std::vector<uint8_t>& b, const VyqFile& f) { SetBe32(b, f.recordAt[0] + 22, 4000); }},
      {"first element beyond the block", [](std::vector<uint8_t>& b, const VyqFile& f) { SetBe32(b, f.recordAt[0] + 26, 4000); }},
      {"element running past the block",
       [](std::vector<uint8_t>& b, const VyqFile& f) {
         SetBe32(b, f.recordAt[0] + 22, 18 + 2 + 4 + 2 + 10);  // cuts the arc element short
       }},
      {"design unit 0",
       [](std::vector<uint8_t>& b, const VyqFile& f) {
         const size_t metrics = f.recordAt[2] + MetricsAt(f.glyphs[2]);
         b[metrics + 8] = 0, b[metrics + 9] = 0;
       }},
      {"rational weight 0",
       [](std::vector<uint8_t>& b, const VyqFile& f) {
         // Glyph 65: a point element, then the cubic: its first weight is its third float.
         SetBe32(b, f.recordAt[1] + kOutlineAt + 18 + 6 + 2 + 8, 0);
       }},
      {"rational weight not a number",
       [](std::vector<uint8_t>& b, const VyqFile& f) { SetBe32(b, f.recordAt[1] + kOutlineAt + 18 + 6 + 2 + 20, 0x7FC00000); }},
  };
  path = root.dir + "/hostile.chr";
  for (const auto& c : cases) {
    VyqFile f = base;
    std::vector<uint8_t> plain = f.Plain();
    c.damage(plain, f);
    WriteBytes(path, f.Scramble(plain));
    CVyqFontData data(path.c_str());
    EXPECT_FALSE(data.Load()) << c.what;
  }
  // The undamaged file loads.
  VyqFile f = base;
  WriteBytes(path, f.Bytes());
  CVyqFontData data(path.c_str());
  EXPECT_TRUE(data.Load());
}

// A file whose directory names the given block positions (code, position in the record area),
// with no kerning pairs, scrambled under `key`.
std::vector<uint8_t> RawFile(const std::vector<std::pair<int, size_t>>& directory, const std::vector<uint8_t>& records,
                             uint8_t key = 0x3C) {
  const size_t n = directory.size();
  std::vector<uint8_t> b;
  const std::u16string name = u"Raw";
  for (size_t i = 0; i < 14; ++i) Le16(b, i < name.size() ? name[i] : 0);
  for (char c : std::string("QVTESTFONT")) b.push_back(static_cast<uint8_t>(c));
  Le32(b, static_cast<int64_t>(6 * n));
  Le32(b, 0);
  b.resize(51, 0);
  b.push_back(key), b.push_back(1);
  b.resize(64, 0);
  const size_t start = 70 + 6 * n;
  for (const auto& [code, at] : directory) Le16(b, code), Le32(b, static_cast<int64_t>(start + at));
  Le32(b, 0);
  Le16(b, 0);
  b.insert(b.end(), records.begin(), records.end());
  for (size_t i = 0; i < b.size(); ++i)
    if (i != 51 && i != 52 && (i < 64 + 6 * n || i >= 68 + 6 * n)) b[i] = VyqUnscramble(b[i], key);
  return b;
}

// A record of one contour from (0, 0) to (100, 0) whose element stream is padded with `noOps`
// elements without operands (design unit 100, black box 100 wide).
std::vector<uint8_t> PaddedRecord(int code, int noOps) {
  Elements e;
  e.Pt(1, 0, 0);
  for (int i = 0; i < noOps; ++i) e.Op(0);
  e.Pt(5, 100, 0);
  VyqFile one;
  one.glyphs.push_back(VyqGlyph{code, e});
  const std::vector<uint8_t> plain = one.Plain();
  return std::vector<uint8_t>(plain.begin() + static_cast<std::ptrdiff_t>(one.recordAt[0]), plain.end());
}

// Records laid inside one another, every 40 bytes of an area of `length` bytes, all ending at
// its end: each header and outline header reads as elements without operands of the records
// around it, and all share the metrics block at the end. Every record is sound by itself.
std::vector<uint8_t> NestedRecords(size_t length, std::vector<std::pair<int, size_t>>* directory) {
  std::vector<uint8_t> b(length, 0);
  auto put16 = [&b](size_t at, int v) { b[at] = static_cast<uint8_t>(v >> 8), b[at + 1] = static_cast<uint8_t>(v); };
  for (size_t q = 0; q + 92 <= length; q += 40) {
    const size_t size = length - q;
    put16(q, 0x41);
    SetBe32(b, q + 2, static_cast<int64_t>(size));
    SetBe32(b, q + 6, 22);
    SetBe32(b, q + 10, static_cast<int64_t>(size - 52));
    SetBe32(b, q + 22, static_cast<int64_t>(size - 74));  // outline block: up to the metrics
    SetBe32(b, q + 26, 18);
    directory->push_back({0x100 + static_cast<int>(q / 40), q});
  }
  const size_t metrics = length - 52;
  SetBe32(b, metrics, 52);
  put16(metrics + 8, 100), put16(metrics + 10, 100);
  SetBe32(b, metrics + 20, 110);
  put16(metrics + 28, 100);
  return b;
}

// However the directory names its records, the load checks at most the bytes of the record
// area: a record shared by many codes is checked once (and loads: codes may share a drawing),
// records nested in one another, each sound alone, are together longer than the file and are
// refused. A walk per directory entry would keep these files loading for hours.
TEST_F(VyqTest, DirectoriesThatNameRecordsOverAndOverLoadInOneWalk) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
    int codes;
    size_t contours = 1;  // of each glyph
  };
  std::vector<Case> cases;
  {
    // 40000 codes for one record of a megabyte.
    std::vector<std::pair<int, size_t>> directory;
    for (int i = 0; i < 40000; ++i) directory.push_back({0x100 + i, 0});
    cases.push_back({"one long record for every code", RawFile(directory, PaddedRecord(0x100, 500000)), true, 40000});
  }
  {
    // Two records, the second named by three codes.
    std::vector<uint8_t> records = PaddedRecord(65, 2);
    const size_t second = records.size();
    const std::vector<uint8_t> b = PaddedRecord(66, 4);
    records.insert(records.end(), b.begin(), b.end());
    cases.push_back({"codes sharing a record", RawFile({{65, 0}, {66, second}, {67, second}, {68, second}}, records),
                     true, 4});
  }
  {
    std::vector<std::pair<int, size_t>> directory;
    const std::vector<uint8_t> records = NestedRecords(64000, &directory);
    cases.push_back({"records nested in one another", RawFile(directory, records), false, 0});
    // The outermost record alone is a sound font: the nesting itself is refused.
    cases.push_back({"the outermost nested record", RawFile({directory.front()}, records), true, 1, 0});
  }
  path = root.dir + "/shared.chr";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    CVyqFontData data(path.c_str());
    ASSERT_EQ(data.Load(), c.loads);
    EXPECT_EQ(data.directory.size(), static_cast<size_t>(c.codes));
    if (!c.loads) {
      EXPECT_TRUE(data.dataBlock.empty());
      continue;
    }
    engine.data = &data;
    const int first = data.directory.front().code, last = data.directory.back().code;
    EXPECT_EQ(engine.HasGlyph(last), 1);
    for (int code : {first, last}) {
      const auto contours = Outline(code);
      ASSERT_EQ(contours.size(), c.contours) << code;
      if (c.contours) {
        EXPECT_EQ(contours[0].size(), 2u) << code;
      }
    }
    engine.data = nullptr;
  }
}

TEST_F(VyqTest, RefusedFontShowsMissingGlyphsAndIsTriedAgain) {
  path = root.dir + "/bad.chr";
  WriteBytes(path, std::vector<uint8_t>(100, 0x42));
  engine.SetPath(path.c_str());
  EXPECT_EQ(engine.Select(), 0);
  EXPECT_EQ(engine.data, nullptr);
  EXPECT_EQ(FontDataCache.Find(path.c_str()), nullptr);
  EXPECT_EQ(engine.HasGlyph(65), 0);
  EXPECT_EQ(engine.GetKerning(65, 86), 0.0);
  int first = -3, last = -4;
  engine.GetCharRange(&first, &last);
  EXPECT_EQ(first, -3);  // left as they were
  EXPECT_EQ(last, -4);
  curve.DeleteAllContours();
  engine.GetGlyphOutline(65, kIdentity, &curve);
  EXPECT_EQ(Contours(curve).size(), 1u);

  VyqFile f;
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(5, 0, 0)});
  WriteBytes(path, f.Bytes());
  EXPECT_EQ(engine.Select(), 1);
  EXPECT_EQ(engine.HasGlyph(65), 1);
}

// ------------------------------------------------------------------ cache and folder

TEST_F(VyqTest, SelectSharesTheCachedDataAndReleaseKeepsIt) {
  VyqFile f;
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(5, 0, 0)});
  Open(f);
  CVyqFontData* first = engine.data;
  CVyqFontEngine twin;
  twin.SetPath(path.c_str());
  ASSERT_EQ(twin.Select(), 1);
  EXPECT_EQ(twin.data, first);
  engine.Release();
  EXPECT_EQ(engine.data, nullptr);
  EXPECT_EQ(FontDataCache.Find(path.c_str()), first);
  // A rewritten file is not read again while its data is cached.
  VyqFile g;
  g.glyphs.push_back(VyqGlyph{66, Elements().Pt(5, 0, 0)});
  WriteBytes(path, g.Bytes());
  ASSERT_EQ(engine.Select(), 1);
  EXPECT_EQ(engine.HasGlyph(65), 1);
  twin.Release();
}

using VyqScanTest = enginetest::FontListTest;

TEST_F(VyqScanTest, FilesAreListedByTheNameInTheirHeader) {
  const std::string folder = root.dir + "/vyq";
  std::filesystem::create_directories(folder);
  VyqFile a;
  a.name = u" Ornate \u00c9 ";
  a.glyphs.push_back(VyqGlyph{65, Elements().Pt(5, 0, 0)});
  WriteBytes(folder + "/ornate.chr", a.Bytes());
  VyqFile b;
  b.name = u"ABCDEFGHIJKLMNOPQ";  // longer than the 14 units of the name block
  b.key = 0xA5;
  WriteBytes(folder + "/LONG.CHR", b.Bytes());
  WriteBytes(folder + "/short.chr", std::vector<uint8_t>(63, 0));
  WriteBytes(folder + "/other.kxf", a.Bytes());

  EXPECT_EQ(FontsScanVyq(folder.c_str(), "*.chr"), 2);
  ASSERT_EQ(FontGetCount(), 2);
  EXPECT_STREQ(FontGetName(0), "ABCDEFGHIJKLMN");
  EXPECT_STREQ(FontGetName(1), "Ornate \xC3\x89");
  EXPECT_EQ(FontGetKind(1), 2);
  EXPECT_EQ(std::string(FontGetFilePath(1)), folder + "/ornate.chr");
  FontSelect(1);
  EXPECT_EQ(FontHasGlyph(65), 1);

  EXPECT_EQ(FontAddVyqFile((folder + "/ornate.chr").c_str()), 0);  // listed already
  EXPECT_EQ(FontAddVyqFile((folder + "/absent.chr").c_str()), 0);
  EXPECT_EQ(FontAddVyqFile(nullptr), 0);
  EXPECT_EQ(FontGetCount(), 2);
}

TEST_F(VyqScanTest, FilesWhosePathDoesNotFitTheRecordAreNotListed) {
  // Cut to the record's 259 bytes, the path would name another file.
  const std::string folder = enginetest::FolderForPathSize(root.dir, "x.chr", 260);
  VyqFile f;
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(5, 0, 0)});
  WriteBytes(folder + "/x.chr", f.Bytes());
  EXPECT_EQ(FontAddVyqFile((folder + "/x.chr").c_str()), 0);
  EXPECT_EQ(FontsScanVyq(folder.c_str(), "*.chr"), 0);
  std::filesystem::rename(folder + "/x.chr", folder + "/.chr");  // 259 bytes: fits
  EXPECT_EQ(FontsScanVyq(folder.c_str(), "*.chr"), 1);
  EXPECT_EQ(std::string(FontGetFilePath(0)), folder + "/.chr");
}

TEST_F(VyqScanTest, DamagedHeadersAreReadSafely) {
  VyqFile f;
  f.name = u"Cut \u00e9\U0001F600";
  f.glyphs.push_back(VyqGlyph{65, Elements().Pt(5, 0, 0)});
  const std::vector<uint8_t> bytes = f.Bytes();
  const std::string file = root.dir + "/cut.chr";
  for (size_t size = 0; size <= 80; ++size) {
    WriteBytes(file, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(FontAddVyqFile(file.c_str()), size >= 64 ? 1 : 0) << size;
    EXPECT_EQ(FontGetCount(), size >= 64 ? 1 : 0) << size;  // a refused file leaves the list as it was
    if (size >= 64) {
      EXPECT_STREQ(FontGetName(0), "Cut \xC3\xA9\xF0\x9F\x98\x80");
    }
    FontsExit();
  }
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> damaged = bytes;
    for (int i = 0; i < 3; ++i) damaged[random() % 64] ^= static_cast<uint8_t>(1 + random() % 255);
    WriteBytes(file, damaged);
    ASSERT_EQ(FontAddVyqFile(file.c_str()), 1);
    EXPECT_TRUE(qv::IsValidUtf8(FontGetName(0))) << FontGetName(0);
    FontsExit();
  }
}

TEST_F(VyqScanTest, InitTakesTheGivenFolderTheProfileOrTheInstallation) {
  VyqFile f;
  const std::string given = root.dir + "/given", profiled = root.dir + "/profiled";
  for (const std::string& d : {given, profiled, root.dir + "/FONTS/VYQ"}) std::filesystem::create_directories(d);
  f.name = u"Given";
  WriteBytes(given + "/g.chr", f.Bytes());
  f.name = u"Profiled";
  WriteBytes(profiled + "/p.chr", f.Bytes());
  f.name = u"Installed";
  WriteBytes(root.dir + "/FONTS/VYQ/i.chr", f.Bytes());

  EXPECT_EQ(FontsInitVyq(), 1);
  EXPECT_STREQ(FontGetName(0), "Installed");
  FontsExit();
  qv::ProfileWriteString(root.profile.c_str(), "Path", "FontVyq", profiled.c_str());
  EXPECT_EQ(FontsInitVyq(""), 1);
  EXPECT_STREQ(FontGetName(0), "Profiled");
  FontsExit();
  EXPECT_EQ(FontsInitVyq(given.c_str()), 1);
  EXPECT_STREQ(FontGetName(0), "Given");
}

}  // namespace
