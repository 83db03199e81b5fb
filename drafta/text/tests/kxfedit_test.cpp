#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "curves/courbe.h"
#include "kxf_testutil.h"
#include "text/fontengine.h"
#include "text/kxfeditfont.h"
#include "text/kxffont.h"
#include "text/kxfformat.h"

using kxftest::Cmd;
using kxftest::Flatten;

namespace {

class KxfEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    FontsExit();
    ASSERT_FALSE(dir_.Path().empty());
  }
  void TearDown() override { FontsExit(); }

  // A closed rectangle x 0..2, y 0..1 and an open cubic arch, in stored values.
  static void Shapes(CCourbe& curve) {
    curve.MoveTo(CVect3D(0, 0, 0));
    curve.LineTo(CVect3D(0, 1, 0), 0);
    curve.LineTo(CVect3D(2, 1, 0), 0);
    curve.LineTo(CVect3D(2, 0, 0), 0);
    curve.LineTo(CVect3D(0, 0, 0), 0);
    curve.ClosePath();
  }

  // Names the font, gives it the square as glyph `code`, saves it at the path; returns the bytes.
  static std::vector<uint8_t> SaveSquareFont(CKxfEditFont& font, const char16_t* name, int code,
                                             const std::string& path) {
    font.SetName(name);
    CCourbe square;
    Shapes(square);
    font.SetGlyph(code, square, 0, 0);
    EXPECT_EQ(font.Save(path.c_str()), 1);
    return kxftest::ReadBytes(path);
  }

  static std::vector<uint8_t> Opcodes(const CKxfGlyph* g) {
    std::vector<uint8_t> out;
    for (const CKxfCommand& c : g->commands) out.push_back(c.opcode);
    return out;
  }

  kxftest::TempFolder dir_;
};

TEST_F(KxfEdit, KerningPairsSetReplaceRemoveAndOrder) {
  CKxfEditFont font;
  font.SetKerning('A', 'V', -0.2);
  font.SetKerning('A', 'V', 0);
  EXPECT_EQ(font.GetKerningCount(), 0);
  font.SetKerning('A', 'V', -0.1);
  font.SetKerning('A', 'V', -0.1);
  EXPECT_EQ(font.GetKerningCount(), 1);
  EXPECT_DOUBLE_EQ(font.GetKerning('A', 'V'), -0.1);
  EXPECT_EQ(font.GetKerning('V', 'A'), 0);
  // Codes are cut to 16 bits and ordered as unsigned values.
  font.SetKerning(0x10041, 0x10057, 0.5);
  font.SetKerning(0x8000, 1, 0.25);
  font.SetKerning('A', 'T', 0.125);
  EXPECT_DOUBLE_EQ(font.GetKerning('A', 'W'), 0.5);
  KxfKerningPair pairs[8];
  ASSERT_EQ(font.ListKerning(pairs, 8), 4);
  const int want[4][2] = {{'A', 'T'}, {'A', 'V'}, {'A', 'W'}, {0x8000, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pairs[i].first, want[i][0]);
    EXPECT_EQ(pairs[i].second, want[i][1]);
  }
  EXPECT_EQ(font.ListKerning(pairs, 2), 2);
  font.ClearKerning();
  EXPECT_EQ(font.GetKerningCount(), 0);
}

TEST_F(KxfEdit, DefaultKerningSet) {
  CKxfEditFont font;
  font.SetKerning('Q', 'Q', 1);
  font.LoadDefaultKerning();
  // The rows we have of the default set; they replace whatever was there.
  ASSERT_EQ(font.GetKerningCount(), kKxfDefaultKerningCount);
  std::vector<KxfKerningPair> pairs(static_cast<size_t>(kKxfDefaultKerningCount));
  font.ListKerning(pairs.data(), kKxfDefaultKerningCount);
  for (size_t i = 1; i < pairs.size(); ++i)
    EXPECT_LT(std::make_pair(pairs[i - 1].first, pairs[i - 1].second), std::make_pair(pairs[i].first, pairs[i].second));
  EXPECT_DOUBLE_EQ(font.GetKerning(0x30, 0x31), -0.08125);
  EXPECT_DOUBLE_EQ(font.GetKerning(0x30, 0x34), -0.1375);
  EXPECT_DOUBLE_EQ(font.GetKerning(0x31, 0x31), 0.05);
  EXPECT_DOUBLE_EQ(font.GetKerning(0x37, 0x31), -0.05625);
  EXPECT_DOUBLE_EQ(font.GetKerning(0x78, 0xE9), -0.1);
  for (int i = 0; i < kKxfDefaultKerningCount; ++i) {
    const double v = kKxfDefaultKerning[i].value * 160;
    EXPECT_DOUBLE_EQ(v, std::round(v));  // multiples of 1/160
  }
}

TEST_F(KxfEdit, NewFontWithDefaultKerningHasTheExpectedLayout) {
  CKxfEditFont font;
  font.SetName(u"Nouvelle");
  font.LoadDefaultKerning();
  const std::string path = dir_.File("NEW.KXF");
  ASSERT_EQ(font.Save(path.c_str()), 1);
  const std::vector<uint8_t> b = kxftest::ReadBytes(path);
  const size_t pairs = static_cast<size_t>(kKxfDefaultKerningCount);
  ASSERT_EQ(b.size(), 80 + 2648 + 4 + pairs * 16 + 4);
  EXPECT_EQ(KxfGetU32(b.data()), 1000u);
  EXPECT_EQ(b[4], font.GetKey());
  EXPECT_EQ(KxfGetU32(b.data() + 8), 80u);
  EXPECT_EQ(KxfGetU32(b.data() + 12), 2728u + 4 + 16 * pairs);
  EXPECT_EQ(KxfGetU32(b.data() + 16), 2728u);
  EXPECT_EQ(b[5], KxfCheckByte(b[4], 80, 2728 + 4 + 16 * static_cast<uint32_t>(pairs), 2728));
  for (size_t i = 6; i < 8; ++i) EXPECT_EQ(b[i], 0);
  for (size_t i = 20; i < 80; ++i) EXPECT_EQ(b[i], 0) << i;  // plain reserved bytes
  // Behind the header everything is scrambled: the name's first unit, the kerning count.
  EXPECT_EQ(b[80], KxfScramble('N', b[4]));
  EXPECT_EQ(KxfUnscramble(b[2728], b[4]), pairs);
  EXPECT_EQ(KxfUnscramble(b[2728 + 4], b[4]), 0x30);
  // Unscrambled: the name block's eleven metric doubles behind the two texts, the first kerning
  // record (first, second, 4 zero bytes, value) and an empty glyph index at the end.
  std::vector<uint8_t> plain = b;
  KxfUnscrambleBytes(plain.data() + 80, plain.size() - 80, b[4]);
  const double metrics[11] = {1.25, 0.75, 0.75, 0.5, -0.5, 0.5, 0.5, 0, 0.25, 0, -0.4};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(KxfGetDouble(plain.data() + 80 + 2560 + 8 * i), metrics[i]) << i;
  EXPECT_EQ(KxfGetU16(plain.data() + 80 + 2 * 8), 0);  // the name "Nouvelle" ends with a zero unit
  EXPECT_EQ(KxfGetU16(plain.data() + 2732), 0x30);
  EXPECT_EQ(KxfGetU16(plain.data() + 2734), 0x31);
  EXPECT_EQ(KxfGetU32(plain.data() + 2736), 0u);
  EXPECT_EQ(KxfGetDouble(plain.data() + 2740), -0.08125);
  EXPECT_EQ(KxfGetU32(plain.data() + plain.size() - 4), 0u);
  // Registered at once under its name.
  int notFound = 1;
  FontFindByName("Nouvelle", &notFound);
  EXPECT_EQ(notFound, 0);
}

TEST_F(KxfEdit, GlyphFromAClosedCurveOfStraightPieces) {
  CKxfEditFont font;
  CCourbe curve;
  Shapes(curve);
  font.SetGlyph('O', curve, 0.3, 0.5);
  const CKxfGlyph* g = font.GetGlyph('O');
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Opcodes(g), (std::vector<uint8_t>{0, 1, 1, 1, 1, 4, 120}));
  EXPECT_DOUBLE_EQ(g->leftBearing, 0.03);
  EXPECT_DOUBLE_EQ(g->rightBearing, 0.05);
  EXPECT_EQ(std::vector<double>({g->xMin, g->xMax, g->yMin, g->yMax}), std::vector<double>({0, 2, 0, 1}));
  EXPECT_EQ(g->commands[0].v[0], 0);
  EXPECT_EQ(g->commands[0].v[1], 0);
  // Replacing the glyph keeps one.
  font.SetGlyph(0x1004F, curve, 0, 0);
  EXPECT_EQ(font.GetGlyphCount(), 1);
  EXPECT_EQ(font.HasGlyph('O'), 1);
  font.RemoveGlyph('O');
  EXPECT_EQ(font.HasGlyph('O'), 0);
  font.RemoveGlyph('O');
}

TEST_F(KxfEdit, AnEmptyCurveGivesABlankGlyph) {
  CKxfEditFont font;
  CCourbe empty;
  font.SetGlyph(' ', empty, 0.2, 0.3);
  const CKxfGlyph* g = font.GetGlyph(' ');
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Opcodes(g), (std::vector<uint8_t>{120}));
  EXPECT_EQ(std::vector<double>({g->xMin, g->xMax, g->yMin, g->yMax}), std::vector<double>({0, 0, 0, 0}));
  ASSERT_EQ(font.Save(dir_.File("blank.kxf").c_str()), 1);
  CKxfEditFont back;
  EXPECT_EQ(back.Load(dir_.File("blank.kxf").c_str()), 1);
}

TEST_F(KxfEdit, CurvedPiecesBecomeCubicsUnlessStraight) {
  CKxfEditFont font;
  CCourbe curve;
  curve.MoveTo(CVect3D(0, 0, 0));
  // Control points on the chord within 1e-7: a straight command.
  curve.CurveTo(CVect3D(1, 5e-8, 0), CVect3D(2, -5e-8, 0), CVect3D(3, 0, 0), 0);
  // A weighted arch.
  curve.RationalCurveTo(CVect4D(3 * 2, 2 * 2, 0, 2), CVect4D(6 * 0.5, 2 * 0.5, 0, 0.5), CVect4D(6, 0, 0, 1), 0);
  font.SetGlyph('n', curve, 0, 0);
  const CKxfGlyph* g = font.GetGlyph('n');
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Opcodes(g), (std::vector<uint8_t>{0, 1, 3, 120}));
  const CKxfCommand& c = g->commands[2];
  EXPECT_DOUBLE_EQ(c.v[0], 6);
  EXPECT_DOUBLE_EQ(c.v[1], 0);
  EXPECT_DOUBLE_EQ(c.v[2] / c.v[4], 3);  // homogeneous control points
  EXPECT_DOUBLE_EQ(c.v[3] / c.v[4], 2);
  EXPECT_DOUBLE_EQ(c.v[4], 2);
  EXPECT_DOUBLE_EQ(c.v[5] / c.v[7], 6);
  EXPECT_DOUBLE_EQ(c.v[6] / c.v[7], 2);
  EXPECT_DOUBLE_EQ(c.v[7], 0.5);
}

TEST_F(KxfEdit, SaveThenLoadGivesBackTheSameFont) {
  CKxfEditFont font;
  font.SetName(u"Round \u00e9 Trip");
  CCourbe a, b;
  Shapes(a);
  b.MoveTo(CVect3D(0, 0, 0));
  b.RationalCurveTo(CVect4D(0.2, 0.4, 0, 2), CVect4D(0.3, 0.1, 0, 0.5), CVect4D(1, 0, 0, 1), 0);
  font.SetGlyph('B', a, 0.1, 0.2);
  font.SetGlyph('A', b, 0.3, 0.4);
  font.SetKerning('A', 'B', 0.0625);
  font.SetKerning('B', 'A', -0.5);
  const std::string path = dir_.File("round.kxf");
  ASSERT_EQ(font.Save(path.c_str()), 1);

  CKxfEditFont back;
  ASSERT_EQ(back.Load(path.c_str()), 1);
  char16_t name[64];
  back.GetName(name, 64);
  EXPECT_EQ(std::u16string(name), u"Round \u00e9 Trip");
  back.GetName(name, 4);
  EXPECT_EQ(std::u16string(name), u"Rou");
  EXPECT_EQ(back.GetKey(), font.GetKey());
  ASSERT_EQ(back.GetGlyphCount(), 2);
  EXPECT_EQ(back.GetGlyphCode(0), 'A');
  EXPECT_EQ(back.GetGlyphCode(1), 'B');
  EXPECT_TRUE(*back.GetGlyph('A') == *font.GetGlyph('A'));
  EXPECT_TRUE(*back.GetGlyph('B') == *font.GetGlyph('B'));
  EXPECT_EQ(back.GetKerningCount(), 2);
  EXPECT_DOUBLE_EQ(back.GetKerning('B', 'A'), -0.5);
  // The records lie behind the index in ascending code order, each right behind the one before:
  // "A" (commands 0, 3, 120: 48 + 17 + 65 + 1 bytes) first, although it was added second.
  std::vector<uint8_t> plain = kxftest::ReadBytes(path);
  KxfUnscrambleBytes(plain.data() + 80, plain.size() - 80, plain[4]);
  const uint32_t index = KxfGetU32(plain.data() + 12);
  EXPECT_EQ(index, 2728u + 4 + 2 * 16);
  ASSERT_EQ(KxfGetU32(plain.data() + index), 2u);
  EXPECT_EQ(KxfGetU16(plain.data() + index + 4), 'A');
  EXPECT_EQ(KxfGetU16(plain.data() + index + 6), 0);
  EXPECT_EQ(KxfGetU32(plain.data() + index + 8), index + 4 + 16);
  EXPECT_EQ(KxfGetU16(plain.data() + index + 12), 'B');
  EXPECT_EQ(KxfGetU32(plain.data() + index + 16), index + 4 + 16 + 131);
  EXPECT_EQ(plain[index + 4 + 16 + 48], KXF_MOVE);
  EXPECT_EQ(plain[index + 4 + 16 + 130], KXF_END);
  EXPECT_EQ(KxfGetDouble(plain.data() + index + 4 + 16), 0.03);  // the left bearing, in tenths
  EXPECT_EQ(plain.size(), index + 4 + 16 + 131 + font.GetGlyph('B')->RecordSize());

  // The engine reads the same file: a closed glyph and its bearings times 10.
  FontSelect(FontFindByName("Round \xC3\xA9 Trip"));
  double l, w, r;
  FontGlyphMetrics('B', &l, &w, &r);
  EXPECT_DOUBLE_EQ(l, 0.1);
  EXPECT_DOUBLE_EQ(w, 20);
  EXPECT_DOUBLE_EQ(r, 0.2);
  CCourbe outline;
  FontGlyphOutline('B', nullptr, &outline);
  const auto contours = Flatten(outline);
  ASSERT_EQ(contours.size(), 1u);
  EXPECT_TRUE(contours[0].closed);
  EXPECT_DOUBLE_EQ(FontKerning('A', 'B'), 0.0625);
}

TEST_F(KxfEdit, SecondTextAndReservedBytesSurviveAnEdit) {
  // A file written by another tool, with a second text and reserved bytes of its own.
  CKxfGlyph g;
  g.commands = {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {1, 1}), Cmd(KXF_END)};
  KxfFontImage image;
  image.key = 0x91;
  image.name = u"Carried";
  image.secondText = u"second text";
  image.reserved[0] = 7;
  image.reserved[1] = 9;
  image.codes = {'A', 'A'};  // the same code twice: the first one counts
  CKxfGlyph g2 = g;
  g2.leftBearing = 5;
  image.glyphs = {&g, &g2};
  image.kerning = {{'A', 'V', 0.1}, {'A', 'V', 0.9}};
  const std::string path = dir_.File("carried.kxf");
  kxftest::WriteBytes(path, KxfBuildImage(image));

  CKxfEditFont font;
  ASSERT_EQ(font.Load(path.c_str()), 1);
  EXPECT_EQ(font.GetSecondText(), u"second text");
  EXPECT_EQ(font.GetReserved()[0], 7);
  EXPECT_EQ(font.GetReserved()[1], 9);
  EXPECT_EQ(font.GetGlyph('A')->leftBearing, 0);
  EXPECT_DOUBLE_EQ(font.GetKerning('A', 'V'), 0.1);
  ASSERT_EQ(font.Save(dir_.File("carried2.kxf").c_str()), 1);
  const std::vector<uint8_t> out = kxftest::ReadBytes(dir_.File("carried2.kxf"));
  EXPECT_EQ(KxfUnscramble(out[80 + 2048], out[4]), 7);
  EXPECT_EQ(KxfUnscramble(out[80 + 2049], out[4]), 9);
  EXPECT_EQ(KxfUnscramble(out[80 + 2050], out[4]), 's');
}

TEST_F(KxfEdit, LoadingTwiceOrARefusedFileLeavesNothingBehind) {
  CKxfEditFont first;
  CCourbe c;
  Shapes(c);
  first.SetGlyph('X', c, 0, 0);
  first.SetKerning('X', 'Y', 0.5);
  ASSERT_EQ(first.Save(dir_.File("x.kxf").c_str()), 1);
  CKxfEditFont second;
  second.SetGlyph('Y', c, 0, 0);
  ASSERT_EQ(second.Save(dir_.File("y.kxf").c_str()), 1);

  CKxfEditFont font;
  ASSERT_EQ(font.Load(dir_.File("x.kxf").c_str()), 1);
  ASSERT_EQ(font.Load(dir_.File("y.kxf").c_str()), 1);
  EXPECT_EQ(font.HasGlyph('X'), 0);
  EXPECT_EQ(font.HasGlyph('Y'), 1);
  EXPECT_EQ(font.GetKerningCount(), 0);

  std::vector<uint8_t> bad = kxftest::ReadBytes(dir_.File("x.kxf"));
  bad[5] ^= 1;
  kxftest::WriteBytes(dir_.File("bad.kxf"), bad);
  EXPECT_EQ(font.Load(dir_.File("bad.kxf").c_str()), 0);
  EXPECT_EQ(font.GetGlyphCount(), 0);
  EXPECT_EQ(font.Load(dir_.File("none.kxf").c_str()), 0);
}

TEST_F(KxfEdit, DamagedFilesAreRefusedWithoutCrash) {
  CKxfEditFont font;
  CCourbe c;
  Shapes(c);
  font.SetGlyph('O', c, 0, 0);
  c.DeleteAllContours();
  c.MoveTo(CVect3D(0, 0, 0));
  c.RationalCurveTo(CVect4D(0.2, 0.4, 0, 2), CVect4D(0.3, 0.1, 0, 0.5), CVect4D(1, 0, 0, 1), 0);
  font.SetGlyph('S', c, 0, 0);
  font.LoadDefaultKerning();
  const std::string good = dir_.File("good.kxf");
  ASSERT_EQ(font.Save(good.c_str()), 1);
  const std::vector<uint8_t> bytes = kxftest::ReadBytes(good);
  CKxfEditFont back;
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_EQ(back.LoadImage(bytes.data(), n), 0) << n;  // the last glyph always loses its end
    EXPECT_EQ(back.GetGlyphCount(), 0);
    EXPECT_EQ(back.GetKerningCount(), 0);
  }
  ASSERT_EQ(back.LoadImage(bytes.data(), bytes.size()), 1);
  std::mt19937 rng(5);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> b = bytes;
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < flips; ++k) b[rng() % b.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    if (back.LoadImage(b.data(), b.size()) == 0) {
      EXPECT_EQ(back.GetGlyphCount(), 0);
      continue;
    }
    for (int i = 0; i < back.GetGlyphCount(); ++i) {
      const CKxfGlyph* g = back.GetGlyph(back.GetGlyphCode(i));
      ASSERT_NE(g, nullptr);
      ASSERT_FALSE(g->commands.empty());
      EXPECT_EQ(g->commands.back().opcode, KXF_END);
    }
  }
}

TEST_F(KxfEdit, ValuesThatCannotBeDrawnAreRefused) {
  CKxfGlyph g;
  g.commands = {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_CUBIC, {1, 0, 0, 0, 0, 1, 1, 1}), Cmd(KXF_END)};
  KxfFontImage image;
  image.codes = {'A'};
  image.glyphs = {&g};
  const std::vector<uint8_t> bytes = KxfBuildImage(image);
  CKxfEditFont font;
  EXPECT_EQ(font.LoadImage(bytes.data(), bytes.size()), 0);
  g.commands[1].v[4] = 1;
  image.kerning = {{'A', 'V', std::nan("")}};
  const std::vector<uint8_t> nanKerning = KxfBuildImage(image);
  EXPECT_EQ(font.LoadImage(nanKerning.data(), nanKerning.size()), 0);
  image.kerning.clear();
  g.commands[0].v[1] = 1e300;  // finite, but far beyond any glyph
  const std::vector<uint8_t> huge = KxfBuildImage(image);
  EXPECT_EQ(font.LoadImage(huge.data(), huge.size()), 0);
  g.commands[0].v[1] = 0;
  const std::vector<uint8_t> fine = KxfBuildImage(image);
  EXPECT_EQ(font.LoadImage(fine.data(), fine.size()), 1);
}

TEST_F(KxfEdit, FailedSaveIsReportedAndRegistersNothing) {
  CKxfEditFont font;
  font.SetName(u"Kept");
  CCourbe c;
  Shapes(c);
  font.SetGlyph('K', c, 0, 0);
  EXPECT_EQ(font.Save(dir_.File("no/such/folder/k.kxf").c_str()), 0);
  EXPECT_EQ(font.Save(dir_.Path().c_str()), 0);  // a folder is not replaced
  EXPECT_EQ(FontGetCount(), 0);                   // nothing registered
  // Nothing is left behind by the failed attempts: no temporary file beside the target.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 0);
}

// A drawn curve may carry a control point of weight 0 or a value that is not finite; no reader
// accepts such a file, so writing it would lose the whole font at its next load. The save is
// refused instead, the old file left whole.
TEST_F(KxfEdit, FontsNoReaderAcceptsAreNotWritten) {
  const double inf = HUGE_VAL;
  struct Case {
    const char* what;
    CVect4D c1;
    CVect4D end;
    double kerning;
  };
  const Case cases[] = {
      {"control point of weight 0", CVect4D(0.2, 0.4, 0, 0), CVect4D(1, 0, 0, 1), 0.1},
      {"end point at infinity", CVect4D(0.2, 0.4, 0, 1), CVect4D(inf, 0, 0, 1), 0.1},
      {"kerning not a number", CVect4D(0.2, 0.4, 0, 1), CVect4D(1, 0, 0, 1), std::nan("")},
      {"end point far beyond any glyph", CVect4D(0.2, 0.4, 0, 1), CVect4D(1e300, 0, 0, 1), 0.1},
  };
  const std::string path = dir_.File("kept.kxf");
  CKxfEditFont old;
  const std::vector<uint8_t> before = SaveSquareFont(old, u"Kept", 'K', path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKxfEditFont font;
    ASSERT_EQ(font.Load(path.c_str()), 1);
    CCourbe curve;
    curve.MoveTo(CVect3D(0, 0, 0));
    curve.RationalCurveTo(c.c1, CVect4D(0.3, 0.1, 0, 0.5), c.end, 0);
    font.SetGlyph('S', curve, 0, 0);
    font.SetKerning('K', 'S', c.kerning);
    EXPECT_EQ(font.Save(path.c_str()), 0);
    EXPECT_EQ(kxftest::ReadBytes(path), before);
    // Once the value is gone, the font saves and reads back.
    font.RemoveGlyph('S');
    font.SetKerning('K', 'S', 0.1);
    EXPECT_EQ(font.Save(path.c_str()), 1);
    CKxfEditFont back;
    EXPECT_EQ(back.Load(path.c_str()), 1);
    EXPECT_EQ(back.HasGlyph('K'), 1);
    ASSERT_EQ(old.Save(path.c_str()), 1);
  }
}

// The readers take a font file whole and refuse one beyond their limit: a larger font is not
// written, the old file stays, and the font saves again once it is small enough.
TEST_F(KxfEdit, FontsLargerThanTheReadersTakeAreNotWritten) {
  // 1032 glyphs of 1000 cubic pieces (65 bytes each): just beyond the limit together.
  CCourbe curve;
  curve.MoveTo(CVect3D(0, 0, 0));
  for (int i = 0; i < 1000; ++i)
    curve.CurveTo(CVect3D(i + 0.3, 1, 0), CVect3D(i + 0.6, -1, 0), CVect3D(i + 1.0, 0, 0), 0);
  CKxfEditFont font;
  font.SetName(u"Large");
  for (int code = 0x100; code < 0x100 + 1032; ++code) font.SetGlyph(code, curve, 0, 0);
  KxfFontImage image;
  image.kerning.resize(5);
  for (int i = 0; i < font.GetGlyphCount(); ++i) {
    image.codes.push_back(static_cast<uint16_t>(font.GetGlyphCode(i)));
    image.glyphs.push_back(font.GetGlyph(font.GetGlyphCode(i)));
  }
  ASSERT_GT(KxfImageSize(image), static_cast<size_t>(kKxfMaxFileSize));

  const std::string path = dir_.File("large.kxf");
  CKxfEditFont small;
  const std::vector<uint8_t> before = SaveSquareFont(small, u"Large", 'L', path);
  font.LoadDefaultKerning();
  EXPECT_EQ(font.Save(path.c_str()), 0);
  EXPECT_EQ(kxftest::ReadBytes(path), before);

  // Down to 1024 glyphs it fits, and every reader takes it back.
  for (int code = 0x100 + 1024; code < 0x100 + 1032; ++code) font.RemoveGlyph(code);
  ASSERT_EQ(font.Save(path.c_str()), 1);
  EXPECT_EQ(kxftest::ReadBytes(path).size(), 80 + 2648 + 4 + 5 * 16 + 4 + 1024 * (8 + 48 + 17 + 1000 * 65 + 1));
  CKxfEditFont back;
  EXPECT_EQ(back.Load(path.c_str()), 1);
  EXPECT_EQ(back.GetGlyphCount(), 1024);
  FontSelect(FontFindByName("Large"));
  EXPECT_EQ(FontHasGlyph(0x100), 1);
}

TEST_F(KxfEdit, SaveMakesTheRegistryReadTheNewContents) {
  CKxfEditFont font;
  font.SetName(u"Live");
  CCourbe c;
  Shapes(c);
  font.SetGlyph('a', c, 0, 0);
  const std::string path = dir_.File("live.kxf");
  ASSERT_EQ(font.Save(path.c_str()), 1);
  FontSelect(FontFindByName("Live"));
  EXPECT_EQ(FontHasGlyph('b'), 0);
  font.SetGlyph('b', c, 0, 0);
  ASSERT_EQ(font.Save(path.c_str()), 1);
  EXPECT_EQ(FontGetCount(), 1);  // the same name stays one record
  FontSelect(FontFindByName("Live"));
  EXPECT_EQ(FontHasGlyph('b'), 1);
}

TEST_F(KxfEdit, NamesAreCutTo1024Units) {
  CKxfEditFont font;
  std::u16string longName(1500, u'n');
  font.SetName(longName.c_str());
  std::vector<char16_t> buffer(2000);
  font.GetName(buffer.data(), 2000);
  EXPECT_EQ(std::u16string(buffer.data()).size(), 1024u);
  font.SetName(nullptr);
  font.GetName(buffer.data(), 2000);
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace
