#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "draftacore.h"
#include "objects/braille.h"
#include "objects/zone.h"
#include "kxf_testutil.h"
#include "text/fontengine.h"
#include "text/kxfeditfont.h"
#include "text/kxffont.h"
#include "text/kxfformat.h"
#include "ui/dc.h"
#include "win/installroot.h"

using kxftest::Cmd;
using kxftest::Flatten;
using kxftest::Glyph;

namespace {

struct FontSpec {
  std::u16string name = u"Test Font";
  uint8_t key = 0x5C;
  std::vector<uint16_t> codes;
  std::vector<CKxfGlyph> glyphs;
  std::vector<KxfKerningPair> kerning;
};

std::vector<uint8_t> Build(const FontSpec& spec) {
  KxfFontImage image;
  image.key = spec.key;
  image.name = spec.name.c_str();
  image.codes = spec.codes;
  for (const CKxfGlyph& g : spec.glyphs) image.glyphs.push_back(&g);
  image.kerning = spec.kerning;
  return KxfBuildImage(image);
}

// A small font: "A" a triangle-ish open path, "B" a closed square, "C" a rational cubic; and
// two kerning pairs.
FontSpec SampleFont() {
  FontSpec s;
  s.codes = {'A', 'B', 'C'};
  s.glyphs.push_back(Glyph({Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {0.5, 1}), Cmd(KXF_LINE, {1, 0}), Cmd(KXF_END)},
                           0.1, 0.2, 0, 1, 0, 1));
  s.glyphs.push_back(Glyph({Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {0, 1}), Cmd(KXF_LINE, {1, 1}),
                            Cmd(KXF_LINE, {1, 0}), Cmd(KXF_CLOSE), Cmd(KXF_END)},
                           0.05, 0.05, 0, 1, 0, 1));
  s.glyphs.push_back(Glyph({Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_CUBIC, {1, 0, 0, 2, 2, 2, 4, 4}), Cmd(KXF_END)}, 0, 0,
                           0, 1, 0, 1));
  s.kerning = {{'A', 'V', -0.1}, {'T', 'o', -0.2}};
  return s;
}

class KxfFont : public ::testing::Test {
 protected:
  void SetUp() override {
    FontsExit();
    ASSERT_FALSE(dir_.Path().empty());
  }
  void TearDown() override {
    FontsExit();
    DraftaSetProfileFile("");
    qv::SetInstallRoot("");
  }

  // Writes the font and makes it the only, current font.
  std::string Install(const FontSpec& spec, const char* file = "font.kxf") {
    const std::string path = dir_.File(file);
    kxftest::WriteBytes(path, Build(spec));
    FontsExit();
    EXPECT_EQ(FontAddKxfFile(path.c_str()), 1);
    FontSelect(0);
    return path;
  }

  kxftest::TempFolder dir_;
};

TEST_F(KxfFont, RegistersOnlyFilesWithMagicAndCheckByte) {
  const std::vector<uint8_t> good = Build(SampleFont());
  kxftest::WriteBytes(dir_.File("good.kxf"), good);
  EXPECT_EQ(FontAddKxfFile(dir_.File("good.kxf").c_str()), 1);
  ASSERT_EQ(FontGetCount(), 1);
  EXPECT_STREQ(FontGetName(0), "Test Font");
  EXPECT_EQ(FontGetKind(0), 1);
  EXPECT_EQ(FontGetFilePath(0), dir_.File("good.kxf"));
  for (int bit = 0; bit < 8; ++bit) {
    std::vector<uint8_t> bad = good;
    bad[5] ^= static_cast<uint8_t>(1 << bit);
    kxftest::WriteBytes(dir_.File("bad.kxf"), bad);
    EXPECT_EQ(FontAddKxfFile(dir_.File("bad.kxf").c_str()), 0) << bit;
  }
  std::vector<uint8_t> magic = good;
  magic[0] = 0xE9;  // 1001
  kxftest::WriteBytes(dir_.File("magic.kxf"), magic);
  EXPECT_EQ(FontAddKxfFile(dir_.File("magic.kxf").c_str()), 0);
  EXPECT_EQ(FontAddKxfFile(dir_.File("missing.kxf").c_str()), 0);
  EXPECT_EQ(FontGetCount(), 1);
}

TEST_F(KxfFont, NamesAreTrimmedCutAndConverted) {
  FontSpec s = SampleFont();
  s.name = u"  Caf\u00e9 \u2013 ";
  s.name += std::u16string(100, u'x');
  kxftest::WriteBytes(dir_.File("n.kxf"), Build(s));
  ASSERT_EQ(FontAddKxfFile(dir_.File("n.kxf").c_str()), 1);
  const std::string name = FontGetName(0);
  EXPECT_EQ(name.rfind("Caf\xC3\xA9 \xE2\x80\x93 xxx", 0), 0u) << name;
  EXPECT_LE(name.size(), 63u);
}

TEST_F(KxfFont, FolderScanMatchesThePatternWithoutCase) {
  FontSpec a = SampleFont(), b = SampleFont();
  a.name = u"Alpha";
  b.name = u"Beta";
  kxftest::WriteBytes(dir_.File("a.kxf"), Build(a));
  kxftest::WriteBytes(dir_.File("B.KXF"), Build(b));
  kxftest::WriteBytes(dir_.File("c.txt"), Build(b));
  std::filesystem::create_directory(dir_.File("d.kxf"));
  EXPECT_EQ(FontsInitKxf(dir_.Path().c_str()), 2);
  ASSERT_EQ(FontGetCount(), 2);
  EXPECT_STREQ(FontGetName(0), "Alpha");
  EXPECT_STREQ(FontGetName(1), "Beta");
  // The same font file twice: one record.
  EXPECT_EQ(FontScanFolder(dir_.Path().c_str(), "*.kxf"), 0);
}

TEST_F(KxfFont, FolderFromTheProfileElseTheInstallation) {
  FontSpec s = SampleFont();
  s.name = u"From Profile";
  kxftest::WriteBytes(dir_.File("p.kxf"), Build(s));
  const std::string ini = dir_.File("DRAFTA.INI");
  {
    std::ofstream(ini) << "[Path]\nFontTarvel=" << dir_.Path() << "\n";
  }
  qv::SetInstallRoot(QV_TEST_ROOT);
  DraftaSetProfileFile(ini);
  FontsInitKxf();
  ASSERT_EQ(FontGetCount(), 1);
  EXPECT_STREQ(FontGetName(0), "From Profile");
  FontsExit();
  {
    std::ofstream(ini) << "[Path]\nFontTarvel=\n";
  }
  FontsInitKxf();
  int notFound = 1;
  FontFindByName("Hershey Simplex", &notFound);
  EXPECT_EQ(notFound, 0);
}

TEST_F(KxfFont, IndexInDescendingOrderStillFindsEveryCode) {
  FontSpec s;
  for (int c = 'Z'; c >= 'A'; --c) {
    s.codes.push_back(static_cast<uint16_t>(c));
    s.glyphs.push_back(Glyph({Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {c / 100.0, 1}), Cmd(KXF_END)}, c / 1000.0, 0,
                             0, 1, 0, 1));
  }
  Install(s);
  for (int c = 'A'; c <= 'Z'; ++c) {
    EXPECT_EQ(FontHasGlyph(c), 1);
    double l, w, r;
    FontGlyphMetrics(c, &l, &w, &r);
    EXPECT_DOUBLE_EQ(l, c / 100.0) << static_cast<char>(c);
    EXPECT_DOUBLE_EQ(w, 10);
  }
  EXPECT_EQ(FontHasGlyph('a'), 0);
  EXPECT_EQ(FontHasGlyph(0x10041), 0);  // not cut to 16 bits on the way in
  int first, last;
  FontCharRange(&first, &last);
  EXPECT_EQ(first, 'A');
  EXPECT_EQ(last, 'Z');
}

TEST_F(KxfFont, KerningFirstRecordWinsAndIsNotScaled) {
  FontSpec s = SampleFont();
  s.kerning = {{'A', 'V', -0.1}, {'A', 'W', 0.3}, {'A', 'V', 0.7}, {0xFFFF, 0x41, 0.02}};
  Install(s);
  EXPECT_DOUBLE_EQ(FontKerning('A', 'V'), -0.1);
  EXPECT_DOUBLE_EQ(FontKerning('A', 'W'), 0.3);
  EXPECT_DOUBLE_EQ(FontKerning(0xFFFF, 'A'), 0.02);
  EXPECT_EQ(FontKerning('V', 'A'), 0);
  EXPECT_EQ(FontKerning(-1, 'A'), 0);
}

TEST_F(KxfFont, ConstantMetrics) {
  Install(SampleFont());
  double a, b;
  double c;
  FontMetrics(&a, &b, &c);
  EXPECT_EQ(std::vector<double>({a, b, c}), std::vector<double>({1.25, 0.75, 0.75}));
  FontSubscript(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({0.5, -0.5}));
  FontSuperscript(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({0.5, 0.5}));
  FontStrikeout(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({0.25, 0}));
  FontUnderline(&a, &b);
  EXPECT_EQ(std::vector<double>({a, b}), std::vector<double>({-0.4, 0}));
  FontGlyphMetrics('A', &a, &b, &c);
  EXPECT_EQ(std::vector<double>({a, b, c}), std::vector<double>({1, 10, 2}));
}

TEST_F(KxfFont, ClosedGlyphOutlineAndDrawing) {
  FontSpec s;
  s.codes = {'T'};
  // Commands 0, 1, 1, 4, 120; black box x 0..1, so x 0.5 is the centre.
  s.glyphs.push_back(Glyph(
      {Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {0, 1}), Cmd(KXF_LINE, {1, 1}), Cmd(KXF_CLOSE), Cmd(KXF_END)}, 0, 0, 0,
      1, 0, 1));
  Install(s);
  CCourbe curve;
  FontGlyphOutline('T', nullptr, &curve);
  ASSERT_EQ(curve.GetChildCount(), 1);
  CContour* c = curve.GetContour(0);
  EXPECT_TRUE(c->IsClosed());
  EXPECT_EQ(c->GetNbSegments(), 3);  // two straight segments and the closing one
  const auto pts = Flatten(curve);
  ASSERT_EQ(pts[0].points.size(), 4u);
  for (const auto& p : pts[0].points) {
    EXPECT_TRUE(p.x == -5 || p.x == 5);
    EXPECT_TRUE(p.y == 0 || p.y == 10);
    EXPECT_EQ(p.z, 0);
  }

  // Drawn: (-5,0) (-5,10) (5,10) at 2 pixels per unit from (50, 60): the closing diagonal is
  // not drawn.
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc(&image);
  CGlyphTransform t(2, 0, 50, 0, -2, 60);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  dc.SelectObject(&pen);
  FontDrawGlyph('T', &t, &dc);
  dc.Flush();
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_NE(image.pixel(40, 50), white);  // first segment
  EXPECT_NE(image.pixel(50, 40), white);  // second segment
  EXPECT_EQ(image.pixel(50, 50), white);  // no closing segment
}

// A coordinate far beyond the device (a damaged or hostile file, within the values the readers
// accept) is drawn towards its own side, not wrapped round to the other.
TEST_F(KxfFont, HugeCoordinatesAreDrawnOnTheirOwnSide) {
  struct Case {
    double x;
    int inkAt, blankAt;
  };
  for (const Case& c : {Case{1e10, 80, 20}, Case{-1e10, 20, 80}, Case{3e9, 80, 20}}) {
    SCOPED_TRACE(c.x);
    FontSpec s;
    s.codes = {'L'};
    s.glyphs.push_back(Glyph({Cmd(KXF_MOVE, {0, 0}), Cmd(KXF_LINE, {c.x, 0}), Cmd(KXF_END)}));
    Install(s);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    CGlyphTransform t(1, 0, 50, 0, -1, 50);
    FontDrawGlyph('L', &t, &dc);
    dc.Flush();
    EXPECT_NE(image.pixel(c.inkAt, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(c.blankAt, 50), qRgb(255, 255, 255));
  }
}

TEST_F(KxfFont, UnknownOpcodesAreSkippedWithoutOperands) {
  FontSpec s;
  s.codes = {'x'};
  s.glyphs.push_back(Glyph({Cmd(KXF_MOVE, {1, 2}), Cmd(2), Cmd(200), Cmd(119), Cmd(KXF_LINE, {3, 4}), Cmd(KXF_END)},
                           0, 0, 1, 3, 2, 4));
  Install(s);
  CCourbe curve;
  FontGlyphOutline('x', nullptr, &curve);
  const auto pts = Flatten(curve);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_FALSE(pts[0].closed);
  ASSERT_EQ(pts[0].points.size(), 2u);
  EXPECT_DOUBLE_EQ(pts[0].points[0].x, -10);  // (1 - 2)·10
  EXPECT_DOUBLE_EQ(pts[0].points[0].y, 20);
  EXPECT_DOUBLE_EQ(pts[0].points[1].x, 10);
  EXPECT_DOUBLE_EQ(pts[0].points[1].y, 40);
}

TEST_F(KxfFont, MissingGlyphGivesThePlaceholder) {
  Install(SampleFont());
  double l, w, r;
  FontGlyphMetrics('Q', &l, &w, &r);
  EXPECT_EQ(std::vector<double>({l, w, r}), std::vector<double>({0.1, 0.8, 0.1}));
  CCourbe curve;
  CGlyphTransform t(1, 0, 0, 0, 1, 0);
  FontGlyphOutline('Q', &t, &curve);
  const auto pts = Flatten(curve);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_FALSE(pts[0].closed);
  const double want[5][2] = {{-0.4, 0}, {-0.4, 0.8}, {0.4, 0.8}, {0.4, 0}, {-0.4, 0}};
  ASSERT_EQ(pts[0].points.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(pts[0].points[i].x, want[i][0]);
    EXPECT_DOUBLE_EQ(pts[0].points[i].y, want[i][1]);
  }
}

TEST_F(KxfFont, GlyphIsCentredOnItsBlackBox) {
  FontSpec s;
  s.codes = {'i'};
  s.glyphs.push_back(Glyph({Cmd(KXF_MOVE, {3, 0}), Cmd(KXF_LINE, {4, 1}), Cmd(KXF_END)}, 0, 0, 2, 4, 0, 1));
  Install(s);
  CCourbe curve;
  CGlyphTransform t(1, 0, 100, 0, 1, 0);
  FontGlyphOutline('i', &t, &curve);
  const auto pts = Flatten(curve);
  EXPECT_DOUBLE_EQ(pts[0].points[0].x, 100);  // x 3 is the centre of 2..4
  EXPECT_DOUBLE_EQ(pts[0].points[1].x, 110);
}

TEST_F(KxfFont, RationalCubicKeepsItsWeights) {
  Install(SampleFont());
  CCourbe curve;
  CGlyphTransform t(2, 0, 0, 0, 2, 0);
  FontGlyphOutline('C', &t, &curve);
  const auto pts = Flatten(curve);
  ASSERT_EQ(pts.size(), 1u);
  ASSERT_EQ(pts[0].points.size(), 4u);
  // First control (0/2, 2/2) weight 2 -> font ((0 - 0.5)·10, 10) -> t: (-10, 20), stored ·2.
  EXPECT_DOUBLE_EQ(pts[0].points[1].x, -20);
  EXPECT_DOUBLE_EQ(pts[0].points[1].y, 40);
  EXPECT_DOUBLE_EQ(pts[0].points[1].w, 2);
  // Second control (2/4, 4/4) weight 4 -> font (0, 10) -> t: (0, 20), stored ·4.
  EXPECT_DOUBLE_EQ(pts[0].points[2].x, 0);
  EXPECT_DOUBLE_EQ(pts[0].points[2].y, 80);
  EXPECT_DOUBLE_EQ(pts[0].points[2].w, 4);
  // End (1, 0) -> (5, 0) -> (10, 0), weight 1.
  EXPECT_DOUBLE_EQ(pts[0].points[3].x, 10);
  EXPECT_DOUBLE_EQ(pts[0].points[3].w, 1);
}

TEST_F(KxfFont, CachedFileIsNotReadAgainUntilTheCacheIsCleared) {
  const std::string path = Install(SampleFont());
  FontSpec other = SampleFont();
  other.name = u"Other";
  kxftest::WriteBytes(dir_.File("other.kxf"), Build(other));
  FontAddKxfFile(dir_.File("other.kxf").c_str());
  std::filesystem::remove(path);
  FontSelect(FontFindByName("Other"));
  FontSelect(FontFindByName("Test Font"));
  EXPECT_EQ(FontHasGlyph('A'), 1);  // from the cache
  FontDataCache.Clear();
  FontSelect(FontFindByName("Test Font"));
  // The file is gone: an empty font, every glyph the placeholder.
  EXPECT_EQ(FontHasGlyph('A'), 0);
  double l, w, r;
  FontGlyphMetrics('A', &l, &w, &r);
  EXPECT_DOUBLE_EQ(w, 0.8);
  EXPECT_DOUBLE_EQ(FontKerning('A', 'V'), 0);
}

// Exercises every operation of the engine on whatever the file holds.
void Exercise(CKxfFontEngine& engine) {
  CCourbe curve;
  CGlyphTransform t;
  QImage image(64, 64, QImage::Format_RGB32);
  CDC dc(&image);
  for (int code : {65, 66, 67, 81, 0, 0xFFFF}) {
    engine.GetGlyphOutline(code, t, &curve);
    engine.DrawGlyph(code, CGlyphTransform(4, 0, 32, 0, -4, 32), &dc);
    double l, w, r;
    engine.GetGlyphMetrics(code, &l, &w, &r);
    engine.HasGlyph(code);
  }
  engine.GetKerning('A', 'V');
  int f, l;
  engine.GetCharRange(&f, &l);
}

TEST_F(KxfFont, DamagedFilesNeverCrashAndLoadAllOrNothing) {
  const std::vector<uint8_t> good = Build(SampleFont());
  const std::string path = dir_.File("damaged.kxf");
  CKxfFontEngine engine(path.c_str());
  auto data = std::make_unique<CKxfFontData>(path.c_str());
  engine.data = data.get();
  // Every truncation: anything shorter than the whole file loads as an empty font (the last
  // glyph has lost its end), and every operation answers for the empty font.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(data->LoadImage(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)))) << n;
    EXPECT_TRUE(data->index.empty()) << n;
    Exercise(engine);
  }
  EXPECT_TRUE(data->LoadImage(good));
  // Random byte flips anywhere.
  std::mt19937 rng(11);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good;
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < flips; ++k) bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    if (data->LoadImage(bytes)) ++loaded;
    Exercise(engine);
  }
  EXPECT_GT(loaded, 0);  // flips in coordinates leave a usable font
  engine.data = nullptr;

  // Registration reads the 20 header bytes and the name part of the name block (80 .. 2640
  // here): files cut inside either are not listed, and nothing is read beyond them.
  for (size_t n : {0, 1, 19, 20, 79, 80, 2639}) {
    kxftest::WriteBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
    EXPECT_EQ(FontAddKxfFile(path.c_str()), 0) << n;
  }
  kxftest::WriteBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + 2640));
  EXPECT_EQ(FontAddKxfFile(path.c_str()), 1);
  // Selected, the cut file is an empty font.
  FontSelect(0);
  EXPECT_EQ(FontHasGlyph('A'), 0);
}

// Registration reads the header and the name part of the name block only (the first 2640 bytes
// here): every file cut inside them is refused, and any damage there either refuses the file or
// lists it under some name, the list otherwise unchanged.
TEST_F(KxfFont, RegistrationOfEveryTruncationAndOfDamagedHeadersAndNames) {
  const std::vector<uint8_t> good = Build(SampleFont());
  const std::string path = dir_.File("cut.kxf");
  for (size_t n = 0; n < 2640; ++n) {
    kxftest::WriteBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
    ASSERT_EQ(FontAddKxfFile(path.c_str()), 0) << n;
    ASSERT_EQ(FontGetCount(), 0) << n;
  }
  std::mt19937 rng(17);
  int listed = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<uint8_t> bytes = good;
    const int flips = 1 + static_cast<int>(rng() % 3);
    // Mostly the header, where every byte counts; else anywhere in the name part.
    for (int k = 0; k < flips; ++k) bytes[rng() % (round % 2 ? 20 : 2640)] ^= static_cast<uint8_t>(1 + rng() % 255);
    kxftest::WriteBytes(path, bytes);
    const int added = FontAddKxfFile(path.c_str());
    ASSERT_EQ(FontGetCount(), added) << round;
    if (added) {
      ++listed;
      EXPECT_LE(strlen(FontGetName(0)), 63u);
      FontSelect(0);  // loads the damaged file: an empty or a usable font, never a crash
      double l, w, r;
      FontGlyphMetrics('A', &l, &w, &r);
      CCourbe curve;
      FontGlyphOutline('B', nullptr, &curve);
      FontsExit();
    }
  }
  EXPECT_GT(listed, 0);
}

TEST_F(KxfFont, OffsetsAndCountsOutsideTheFileAreRefused) {
  const std::vector<uint8_t> good = Build(SampleFont());
  const uint32_t indexOffset = KxfGetU32(good.data() + 12);
  const uint32_t kerningOffset = KxfGetU32(good.data() + 16);
  auto patch = [&](uint32_t at, uint32_t plain) {
    std::vector<uint8_t> b = good;
    uint8_t raw[4];
    KxfPutU32(raw, plain);
    for (int i = 0; i < 4; ++i) b[at + i] = KxfScramble(raw[i], b[4]);
    return b;
  };
  const std::vector<std::vector<uint8_t>> bad = {
      patch(indexOffset, 0x20000000),                              // glyph count past the file
      patch(kerningOffset, 0xFFFFFFFF),                            // kerning count past the file
      patch(indexOffset + 4 + 4, indexOffset - 8),                 // a record before the index
      patch(indexOffset + 4 + 4, static_cast<uint32_t>(good.size()) - 10),  // a record cut short
  };
  const std::string path = dir_.File("bad.kxf");
  for (size_t i = 0; i < bad.size(); ++i) {
    kxftest::WriteBytes(path, bad[i]);
    CKxfFontData data(path.c_str());
    EXPECT_FALSE(data.Load()) << i;
    EXPECT_TRUE(data.index.empty());
    EXPECT_TRUE(data.kernValue.empty());
  }
  kxftest::WriteBytes(path, good);
  CKxfFontData data(path.c_str());
  EXPECT_TRUE(data.Load());
  EXPECT_EQ(data.index.size(), 3u);
}

// Index entries may share a record (two codes, one drawing), but records counted once per entry
// that together are longer than the file mean a hostile index: each entry would walk (the engine)
// or copy (the editor) the same long record again. Both readers refuse such a file.
TEST_F(KxfFont, IndexEntriesSharingALongRecordAreRefused) {
  auto shared = [](int entries, int noOps) {
    FontSpec s;
    std::vector<CKxfCommand> commands(static_cast<size_t>(noOps), Cmd(2));
    commands.push_back(Cmd(KXF_END));
    for (int i = 0; i < entries; ++i) {
      s.codes.push_back(static_cast<uint16_t>(0x100 + i));
      s.glyphs.push_back(Glyph(i == 0 ? commands : std::vector<CKxfCommand>{Cmd(KXF_END)}));
    }
    std::vector<uint8_t> bytes = Build(s);
    // Every index entry is pointed at the first record.
    const uint32_t indexOffset = KxfGetU32(bytes.data() + 12);
    uint8_t* first = bytes.data() + indexOffset + 4;
    for (int i = 1; i < entries; ++i)
      for (int k = 0; k < 4; ++k) first[8 * i + 4 + k] = first[4 + k];
    return bytes;
  };
  struct Case {
    int entries, noOps;
    bool sound;
  };
  for (const Case& c : {Case{2, 10, true}, Case{3, 400, true}, Case{300, 400, false}, Case{2000, 20000, false}}) {
    SCOPED_TRACE(c.entries);
    const std::vector<uint8_t> bytes = shared(c.entries, c.noOps);
    CKxfFontData data("");
    EXPECT_EQ(data.LoadImage(bytes), c.sound);
    EXPECT_EQ(data.index.size(), c.sound ? static_cast<size_t>(c.entries) : 0u);
    CKxfEditFont edit;
    EXPECT_EQ(edit.LoadImage(bytes.data(), bytes.size()), c.sound ? 1 : 0);
    EXPECT_EQ(edit.GetGlyphCount(), c.sound ? c.entries : 0);
  }
}

TEST_F(KxfFont, ValuesThatCannotBeDrawnAreRefused) {
  const double nan = std::nan("");
  std::vector<FontSpec> bad(7, SampleFont());
  bad[0].glyphs[2].commands[1].v[4] = 0;  // a control point of weight 0
  bad[1].glyphs[0].commands[1].v[0] = nan;
  bad[2].glyphs[0].xMax = HUGE_VAL;
  bad[3].kerning[0].value = nan;
  // Finite, but far beyond any glyph: scaled to font units or laid out, they overflow.
  bad[4].glyphs[0].commands[1].v[0] = 1e300;
  bad[5].glyphs[2].commands[1].v[4] = 1e-300;  // the control point (X/W, Y/W) at 2e300
  bad[6].kerning[0].value = -1e300;
  for (size_t i = 0; i < bad.size(); ++i) {
    CKxfFontData data("");
    EXPECT_FALSE(data.LoadImage(Build(bad[i]))) << i;
    EXPECT_TRUE(data.index.empty()) << i;
  }
}

TEST_F(KxfFont, ShippedHersheyFonts) {
  EXPECT_EQ(FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF"), 6);
  for (const char* name : {"Hershey Complex", "Hershey Duplex", "Hershey Script", "Hershey Script Complex",
                           "Hershey Simplex"}) {
    int notFound = 1;
    const int index = FontFindByName(name, &notFound);
    ASSERT_EQ(notFound, 0) << name;
    FontSelect(index);
    int first, last;
    FontCharRange(&first, &last);
    EXPECT_EQ(first, 32);
    EXPECT_EQ(last, 126);
    // "H" stands one font unit tall on the base line, and its box is centred on x = 0.
    CCourbe curve;
    FontGlyphOutline('H', nullptr, &curve);
    double minY = 1e9, maxY = -1e9, minX = 1e9, maxX = -1e9;
    for (const auto& c : Flatten(curve)) {
      EXPECT_FALSE(c.closed) << name;  // single-line strokes
      for (const auto& p : c.points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
      }
    }
    EXPECT_NEAR(minY, 0, 1e-9) << name;
    EXPECT_NEAR(maxY, 1, 1e-9) << name;
    EXPECT_NEAR(minX + maxX, 0, 1e-9) << name;
    double l, w, r;
    FontGlyphMetrics('H', &l, &w, &r);
    EXPECT_NEAR(w, maxX - minX, 1e-9);
    EXPECT_GE(l + w + r, w) << name;
    FontGlyphMetrics(' ', &l, &w, &r);
    EXPECT_GT(w, 0.2) << name;  // a blank has a real advance
    for (int code = 33; code <= 126; ++code) EXPECT_EQ(FontHasGlyph(code), 1) << name << " " << code;
  }
}

// A word set in each shipped font as the layout sets it (the pen moves by the left bearing and
// half the black box to the glyph's centre, then by the other half and the right bearing): every
// advance is positive, letters follow each other from left to right without running into one
// another, and the word is as wide as text in these fonts usually is.
TEST_F(KxfFont, ShippedHersheyFontsSetAWordEvenly) {
  ASSERT_EQ(FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF"), 6);
  const std::u16string word = u"Hamburgefonstiv";
  for (int font = 0; font < FontGetCount(); ++font) {
    const std::string name = FontGetName(font);
    if (name.rfind("Hershey", 0) != 0) continue;  // the Braille font draws cells, not letters
    FontSelect(font);
    double pen = 0, previousRight = -1e9;
    for (char16_t code : word) {
      double l, w, r;
      FontGlyphMetrics(code, &l, &w, &r);
      EXPECT_GT(l + w + r, 0.2) << name << " " << static_cast<char>(code);
      pen += l + w / 2;
      CCourbe curve;
      CGlyphTransform at(1, 0, pen, 0, 1, 0);
      FontGlyphOutline(code, &at, &curve);
      double minX = 1e9, maxX = -1e9;
      for (const auto& c : Flatten(curve))
        for (const auto& p : c.points) {
          minX = std::min(minX, p.x);
          maxX = std::max(maxX, p.x);
        }
      ASSERT_LT(minX, maxX) << name << " " << static_cast<char>(code);
      // Joined script letters touch, and the loop of a script "f" reaches back under the letter
      // before it; none reaches far into its neighbour.
      EXPECT_GT(minX, previousRight - 0.3) << name << " " << static_cast<char>(code);
      previousRight = maxX;
      pen += w / 2 + r;
    }
    const double perLetter = pen / static_cast<double>(word.size());
    EXPECT_GT(perLetter, 0.5) << name;
    EXPECT_LT(perLetter, 1.0) << name;
    // Every printable glyph is drawn with single strokes: open contours only, even where a stroke
    // comes back to where it began.
    for (int code = 33; code <= 126; ++code) {
      CCourbe curve;
      FontGlyphOutline(code, nullptr, &curve);
      const auto contours = Flatten(curve);
      EXPECT_FALSE(contours.empty()) << name << " " << code;
      for (const auto& c : contours) EXPECT_FALSE(c.closed) << name << " " << code;
    }
  }
}

}  // namespace

// The shipped Braille font: the 64 six-dot cells at their Unicode codes, each a closed circle per
// dot; a Braille text laid out in it shows the cells of its letters at the standard spacing
// (2.5 mm between dots, 6.0 mm from cell to cell at a character height of 10 mm).
TEST_F(KxfFont, ShippedBrailleFontSetsBrailleTexts) {
  ASSERT_EQ(FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF"), 6);
  int notFound = 1;
  const int font = FontFindByName("Standard Braille", &notFound);
  ASSERT_EQ(notFound, 0);
  FontSelect(font);
  for (int n = 0; n < 64; ++n) {
    ASSERT_EQ(FontHasGlyph(0x2800 + n), 1) << n;
    CCourbe curve;
    FontGlyphOutline(0x2800 + n, nullptr, &curve);
    const auto contours = Flatten(curve);
    EXPECT_EQ(contours.size(), size_t(std::popcount(unsigned(n)))) << n;
    for (const auto& c : contours) EXPECT_TRUE(c.closed) << n;
  }

  CObBraille braille;
  CTxtAttrStyle style;
  style.chr.font = font;
  style.chr.height = 0.01;
  braille.SetStyle(style);
  braille.SetMode(0);
  braille.SetFrame(0, 0.0);
  braille.SetPosition(CVect3D(0.05, 0.02, 0));
  CString text("ab");
  braille.SetText(text);
  ASSERT_EQ(braille.Regenerate(), 1);
  ASSERT_NE(braille.GetContents(), nullptr);
  // Each dot's centre and radius from points spread evenly over its four arcs.
  struct Dot {
    double x, y;
  };
  std::vector<Dot> dots;
  CZone* contents = braille.GetContents();
  for (int i = 0; i < contents->GetChildCount(); ++i) {
    auto* curve = dynamic_cast<CCourbe*>(contents->GetChild(i));
    ASSERT_NE(curve, nullptr);
    for (int k = 0; k < curve->GetChildCount(); ++k) {
      CContour* c = curve->GetContour(k);
      ASSERT_TRUE(c && c->IsClosed());
      ASSERT_EQ(c->GetNbSegments(), 4);
      std::vector<CVect3D> points;
      Dot centre{0, 0};
      for (int j = 0; j < 32; ++j) {
        CVect4D p;
        c->GetPointAt(j / 8.0, p);
        points.push_back(p.GetPoint3D());
        centre.x += points.back().x / 32;
        centre.y += points.back().y / 32;
      }
      for (const CVect3D& p : points) EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 0.00075, 1e-9);
      dots.push_back(centre);
    }
  }
  // "a" is dot 1; "b" dots 1 and 2, one cell to the right.
  ASSERT_EQ(dots.size(), 3u);
  std::sort(dots.begin(), dots.end(), [](const Dot& p, const Dot& q) { return p.x < q.x - 1e-6 || (std::fabs(p.x - q.x) <= 1e-6 && p.y > q.y); });
  EXPECT_NEAR(dots[1].x - dots[0].x, 0.006, 1e-9);
  EXPECT_NEAR(dots[1].y, dots[0].y, 1e-9);
  EXPECT_NEAR(dots[2].x, dots[1].x, 1e-9);
  EXPECT_NEAR(dots[1].y - dots[2].y, 0.0025, 1e-9);
}
