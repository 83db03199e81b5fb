// The programming interface's builders: text paragraphs from one-byte and wide texts and font
// records, images, surfaces, the display unit, and relief grids filled and read by plug-ins.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "geomclasses/bsplines.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/surface.h"
#include "objects/travail.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"
#include "shell/draftaapifont.h"
#include "shell/installservices.h"
#include "shell/paramblock.h"
#include "shelltestroot.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "text/ttfont.h"
#include "text/txtattrstyle.h"

namespace {

// The buffer is one element longer than GetLength() and zero-filled, so the string built from its
// pointer ends at the first null whether or not GetAllText writes one.
std::u16string TextOf(CParagraphe& p) {
  std::vector<char16_t> out(static_cast<size_t>(p.GetLength()) + 1);
  p.GetAllText(out.data());
  return std::u16string(out.data());
}

// The record is zero-filled first, and the copy of the face relies on it: std::copy brings no
// terminator, so the name must be shorter than lfFaceName for a null to remain behind it.
EMREXTCREATEFONTINDIRECTW FontRecord(const char16_t* face, int32_t height) {
  EMREXTCREATEFONTINDIRECTW r{};
  r.elfw.elfLogFont.lfHeight = height;
  std::u16string f(face);
  std::copy(f.begin(), f.end(), r.elfw.elfLogFont.lfFaceName);
  return r;
}

class ApiBuildTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so a document that a test made current is not
  // carried into the next test while the installation goes away.
  void TearDown() override { SetCurrentDocument(nullptr); }
  ShellTestRoot installation;
};

// ---- paragraphs

TEST_F(ApiBuildTest, OneByteTextOfAnyLengthIsInsertedWhole) {
  // Longer than any fixed conversion buffer: imported texts can be.
  std::string text(3000, 'a');
  text[0] = '\x80';  // the euro sign of the ANSI code page
  // Distinct characters at both ends of the 3000 show that neither end is lost on the way through
  // the conversion.
  text[2999] = 'z';
  std::unique_ptr<CParagraphe> p(ParagrapheNew());
  ParagrapheSetChaineA(p.get(), text.c_str(), 0.01, 0.02, 0.2, 0.1, 0);
  const std::u16string inserted = TextOf(*p);
  // The size counts 16-bit units. The euro byte becomes the single unit U+20AC, so 3000 bytes give
  // 3000 units.
  ASSERT_EQ(inserted.size(), 3000u);
  EXPECT_EQ(inserted[0], u'\u20AC');
  EXPECT_EQ(inserted[2999], u'z');
  EXPECT_EQ(p->GetLayoutMode(), 2);
}

TEST_F(ApiBuildTest, PositionZeroAppendsAfterTheLastCharacterOtherPositionsInsertBefore) {
  std::unique_ptr<CParagraphe> p(ParagrapheNew());
  ParagrapheSetChaineW(p.get(), u"abc", 0, 0, 0.1, 0.05, 0);
  // The wide text is already in place and position 0 puts the one-byte text behind it, "abcXY" and
  // not "XYabc". Position 0 therefore cannot be used to insert in front of the first character.
  ParagrapheSetChaineA(p.get(), "XY", 0, 0, 0.1, 0.05, 0);
  EXPECT_EQ(TextOf(*p), u"abcXY");
  // Positions count from 0: position 1 is the place before 'b', so "a" + "-" + "bcXY".
  ParagrapheSetChaineA(p.get(), "-", 0, 0, 0.1, 0.05, 1);
  EXPECT_EQ(TextOf(*p), u"a-bcXY");
  ParagrapheSetChaineW(p.get(), u"!", 0, 0, 0.1, 0.05, 999);  // past the end: at the end
  EXPECT_EQ(TextOf(*p), u"a-bcXY!");
}

TEST_F(ApiBuildTest, FramedStyleTakesTheBoxAndClearsTheBaseLineAndAlignmentBits) {
  // A reference into the global parameter block, not a copy: what is written here is what the
  // interface sees as the current style. The saved copy goes back at the end of the test.
  CTxtAttrStyle& current = g_ParameterBlock.textStyles[2];
  const CTxtAttrStyle saved = current;
  current.SetUndefined();
  // These two fields start non-zero so that the zeros expected further down must come from the
  // call itself.
  current.para.flags.baseLinePos = 1;
  current.block.flags.verticalAlign = 3;
  // The three possible heights differ, 0.007 from the current style, 0.012 from the argument and
  // 30 from the font record, so the value read back tells which source was used.
  current.chr.height = 0.007;

  std::unique_ptr<CParagraphe> p(ParagrapheNew());
  // The last argument is 0, so the height of 0.012 wins over the record's -30.
  ParagrapheSetChaineA(p.get(), "Plate", 0.03, 0.04, 0.2, 0.05, 0.012, FontRecord(u"Arial", -30), 0);
  CTxtAttrStyle style;
  p->GetStyle(style, 0, 0);
  EXPECT_EQ(style.chr.height, 0.012);
  EXPECT_EQ(style.para.xPos, 0.03);
  EXPECT_EQ(style.para.yPos, 0.04);
  EXPECT_EQ(style.block.frameWidth, 0.2);
  EXPECT_EQ(style.block.frameHeight, 0.05);
  EXPECT_EQ(style.para.flags.baseLinePos, 0u);
  EXPECT_EQ(style.block.flags.verticalAlign, 0u);

  // The record's logical height replaces the height when asked; the current style's height
  // when none is given.
  std::unique_ptr<CParagraphe> q(ParagrapheNew());
  // With 1 as last argument the record's height is taken: -30 gives 30.0, the sign dropped and no
  // unit applied.
  ParagrapheSetChaineA(q.get(), "A", 0, 0, 0.1, 0.1, 0.012, FontRecord(u"Arial", -30), 1);
  q->GetStyle(style, 0, 0);
  EXPECT_EQ(style.chr.height, 30.0);
  std::unique_ptr<CParagraphe> r(ParagrapheNew());
  // This overload has no height argument, and with 0 at the end the record's height is not asked
  // for either, which leaves the 0.007 of the current style.
  ParagrapheSetChaineA(r.get(), "A", 0, 0, 0.1, 0.1, FontRecord(u"Arial", -30), 0);
  r->GetStyle(style, 0, 0);
  EXPECT_EQ(style.chr.height, 0.007);
  // The parameter block outlives the test, so later tests would otherwise build their paragraphs
  // with this style.
  current = saved;
}

TEST_F(ApiBuildTest, NullParagraphsAndTextsAreIgnored) {
  // These five calls have no result to compare; the check is that each returns with a null
  // paragraph.
  ParagrapheSetChaineA(nullptr, "x", 0, 0, 1, 1, 0);
  ParagrapheSetChaineW(nullptr, u"x", 0, 0, 1, 1, 0);
  ParagrapheSetPoint(nullptr, 0, 0, 0);
  ParagrapheSetCorps(nullptr, 1);
  ParagrapheSetStyle(nullptr, CTxtAttrStyle(), 0, 0);
  std::unique_ptr<CParagraphe> p(ParagrapheNew());
  // Here the paragraph is real and the text null, for both the one-byte and the wide overload.
  ParagrapheSetChaineA(p.get(), nullptr, 0, 0, 1, 1, 0);
  ParagrapheSetChaineW(p.get(), nullptr, 0, 0, 1, 1, 0);
  EXPECT_EQ(p->GetLength(), 1);  // the end marker alone
}

TEST_F(ApiBuildTest, HeightOfMFollowsTheLogicalHeightOfATrueTypeFont) {
  // The numbers below belong to this one font, so the test is skipped on a host without the file
  // instead of failing there.
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "DejaVu Sans is not installed";
  // Any font table already open is closed first, so that the lookup by name works on the freshly
  // loaded TrueType fonts.
  FontsExit();
  FontsInitTrueType();
  int missing = 0;
  const int dejavu = FontFindByName("DejaVu Sans", &missing);
  ASSERT_EQ(missing, 0);
  FontSelect(dejavu);
  // The record comes back as a base type; the cast gives null if the font is held by another kind
  // of engine, and the em size could not be asked for.
  auto* engine = dynamic_cast<CGdiFontEngine*>(FontGetRecord(dejavu));
  ASSERT_TRUE(engine);
  // DejaVu Sans: em 2048, M 1493 high.
  ASSERT_EQ(engine->GetEmSize(), 2048);
  double height = 0;
  // A negative logical height gives the height of the em. At 2048, equal to the font's own em, the
  // scale is 2048 / 2048 = 1 and the 1493 units of the M come out unchanged. No paragraph is
  // needed for the calculation.
  ParagrapheCalculHauteurPoliceW(nullptr, FontRecord(u"DejaVu Sans", -2048), height);
  EXPECT_NEAR(height, 1493, 1e-6);
  // The variable still holds 1493, so the 0 read afterwards shows that the result is written for a
  // zero height too.
  ParagrapheCalculHauteurPoliceW(nullptr, FontRecord(u"DejaVu Sans", 0), height);
  EXPECT_EQ(height, 0.0);

  // The font by its face name, the height of its M, both on the paragraph's first character.
  std::unique_ptr<CParagraphe> p(ParagrapheNew());
  LOGFONTA font{};
  font.lfHeight = -2048;
  std::strcpy(font.lfFaceName, "DejaVu Sans");
  ParagrapheSetFont(p.get(), font, nullptr);
  CTxtAttrStyle style;
  p->GetStyle(style, 0, 0);
  EXPECT_EQ(style.chr.font, dejavu);
  EXPECT_NEAR(style.chr.height, 1493, 1e-6);
  // Changes the height alone: the font set just before must still be there afterwards.
  ParagrapheSetCorps(p.get(), 0.02);
  p->GetStyle(style, 0, 0);
  EXPECT_EQ(style.chr.font, dejavu);
  EXPECT_EQ(style.chr.height, 0.02);
  // Reading a style: the interface's style first, the paragraph's over it.
  CTxtAttrStyle read;
  // Starting from an undefined style, the font and height read below must have been filled in by
  // ParagrapheGetStyle.
  read.SetUndefined();
  ParagrapheGetStyle(p.get(), read, 0, 0);
  EXPECT_EQ(read.chr.font, dejavu);
  EXPECT_EQ(read.chr.height, 0.02);
  // Closes the TrueType fonts so that the following tests do not run with them.
  FontsExit();
}

// ---- images and surfaces

TEST_F(ApiBuildTest, ImageTakesASoundDibAndRefusesADamagedOne) {
  // A 2 x 1 picture of 8 bits with a two-entry palette.
  std::vector<unsigned char> dib(40 + 8 + 4, 0);
  // Writes the low byte first on any host. The cast to unsigned keeps the shifts well defined for
  // a negative value.
  auto put32 = [&](size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
  };
  // A standard bitmap header: its own size at 0, width at 4, height at 8, planes at 12, bits per
  // pixel at 14, palette entries used at 32. The block is 40 bytes of header, 2 * 4 of palette and
  // one row of 2 pixels padded to 4 bytes, 52 in all.
  put32(0, 40);
  put32(4, 2);
  put32(8, 1);
  dib[12] = 1;
  dib[14] = 8;
  put32(32, 2);
  std::unique_ptr<CImage> image(ImageNew());
  EXPECT_EQ(ImageSetDIB(image.get(), dib.data(), static_cast<long>(dib.size()), 0, 0, 0.02, 0.01, 0), 1);
  EXPECT_EQ(image->GetPixelWidth(), 2);
  // 30 bytes do not even cover the 40-byte header. The refusal leaves the picture set before, so
  // the width is still 2.
  EXPECT_EQ(ImageSetDIB(image.get(), dib.data(), 30, 0, 0, 1, 1, 0), 0);  // cut short
  EXPECT_EQ(image->GetPixelWidth(), 2);
  // 52 is the true size of the block, so these two refusals come from the null pointers.
  EXPECT_EQ(ImageSetDIB(nullptr, dib.data(), 52, 0, 0, 1, 1, 0), 0);
  EXPECT_EQ(ImageSetDIB(image.get(), nullptr, 52, 0, 0, 1, 1, 0), 0);
}

// A bilinear patch of 2 x 2 poles, knots 0 0 1 1 in both directions.
struct Patch {
  // Four numbers per pole, x y z and the weight, with the U index running fastest: (0,0,0),
  // (1,0,0), (0,1,0), (1,1,1). On this patch x = u, y = v and z = u * v, which gives the expected
  // values below.
  double poles[16] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1};
  // Two poles of degree 1 need 2 + 1 + 1 = 4 knots.
  double knots[4] = {0, 0, 1, 1};
};

TEST_F(ApiBuildTest, SurfaceKeptWholeWhenTheRangeCoversItsKnotsAndCutOtherwise) {
  Patch patch;
  std::unique_ptr<CSurface> whole(SurfaceNew());
  SurfaceSet(whole.get(), 1, 1, 0, 0, 0, 1, 0, 1, 2, 2, patch.poles, patch.knots, patch.knots);
  CBSplineS* s = whole->GetBrep();
  ASSERT_EQ(s->GetNbPointsU(), 2);
  // Pole (1, 1) is the last of the four and the one with a height, so an exchanged or shifted
  // index would show as 0.
  EXPECT_EQ(s->GetControlPoint(1, 1).z, 1.0);
  EXPECT_EQ(whole->GetFlags() & 1, 1);
  // A wider range than the knots also keeps it whole.
  SurfaceSet(whole.get(), 1, 1, 0, 0, -1, 2, -1, 2, 2, 2, patch.poles, patch.knots, patch.knots);
  // The ends remain those of the knots, 0 and 1, and not the -1 and 2 that were asked for.
  EXPECT_EQ(whole->GetBrep()->GetUStart(), 0.0);
  EXPECT_EQ(whole->GetBrep()->GetUEnd(), 1.0);
  EXPECT_EQ(whole->GetBrep()->GetControlPoint(1, 0).x, 1.0);

  std::unique_ptr<CSurface> part(SurfaceNew());
  // U stops at 0.5, inside the knots, so the patch has to be cut there; V keeps its full range.
  SurfaceSet(part.get(), 1, 1, 0, 0, 0, 0.5, 0, 1, 2, 2, patch.poles, patch.knots, patch.knots);
  CVect4D p;
  // Evaluated at the end the piece itself reports, so the check holds whatever parameters the cut
  // piece carries.
  part->GetBrep()->Evaluate(part->GetBrep()->GetUEnd(), part->GetBrep()->GetVStart(), &p);
  // The point is homogeneous and has to be divided by its weight. With x = u the cut edge lies at
  // 0.5.
  EXPECT_NEAR(p.x / p.w, 0.5, 1e-12);
}

TEST_F(ApiBuildTest, SurfaceWithCountsThatMakeNoNetIsRefused) {
  Patch patch;
  std::unique_ptr<CSurface> s(SurfaceNew());
  // A sound surface goes in first, so that each refused call has something to leave untouched.
  SurfaceSet(s.get(), 1, 1, 0, 0, 0, 1, 0, 1, 2, 2, patch.poles, patch.knots, patch.knots);
  struct Case {
    int pu, pv, nu, nv;
  };
  // In turn: degree 0, a single pole in U, degree 3 with 2 poles where at least 4 are needed, and
  // a negative count.
  for (const Case& c : {Case{0, 1, 2, 2}, Case{1, 1, 1, 2}, Case{3, 1, 2, 2}, Case{1, 1, -2, 2}}) {
    SurfaceSet(s.get(), c.pu, c.pv, 0, 0, 0, 1, 0, 1, c.nu, c.nv, patch.poles, patch.knots, patch.knots);
    EXPECT_EQ(s->GetBrep()->GetNbPointsU(), 2);
  }
  // The counts are sound here; the null poles, then the null surface, must be turned away by
  // themselves.
  SurfaceSet(s.get(), 1, 1, 0, 0, 0, 1, 0, 1, 2, 2, nullptr, patch.knots, patch.knots);
  SurfaceSet(nullptr, 1, 1, 0, 0, 0, 1, 0, 1, 2, 2, patch.poles, patch.knots, patch.knots);
}

// ---- display unit

TEST_F(ApiBuildTest, DisplayUnitOfTheActiveDocumentElseTheInstallations) {
  // The installation's unit is 2 and the document's will be 5, so the answer shows where it came
  // from.
  SetGlobalUnit(2);
  EXPECT_EQ(GetDraftaUnit(), 2);
  // Static because the hook below is a lambda without captures, which could not reach a local
  // variable.
  static CDraftaDoc* active = nullptr;
  CDraftaDoc doc;
  doc.GetTravail()->GetSupport()->SetUnit(5);
  active = &doc;
  const DocumentServices saved = DocServices();
  DocServices().firstDocument = []() -> CDocument* { return active; };
  EXPECT_EQ(GetDraftaUnit(), 5);
  // The hook must be taken back before doc goes out of scope, or it would hand out a pointer to a
  // destroyed document.
  DocServices() = saved;
  EXPECT_EQ(GetDraftaUnit(), 2);
}

// ---- relief grids

class ApiReliefTest : public ApiBuildTest {
 protected:
  void SetUp() override {
    relief.reset(VbitmapNew());
    // Origin (1, 2), size 4 x 2, 5 columns and 3 rows: the steps are 4 / (5 - 1) = 1 and 2 / (3 -
    // 1) = 1. The null data leaves the cells empty, which reads as 1e30f.
    VbitmapSet(relief.get(), 1.0, 2.0, 123.0, 4.0, 2.0, 5, 3, nullptr);
  }
  std::unique_ptr<CVbitmap> relief;
};

TEST_F(ApiReliefTest, GridWithoutDataIsEmptyAndColumnsSpanTheSize) {
  ASSERT_EQ(VbitmapGetNbX(relief.get()), 5);
  ASSERT_EQ(VbitmapGetNbY(relief.get()), 3);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(VbitmapGetPixel(relief.get(), i, j), 1e30f);
  EXPECT_EQ(VbitmapGetXi(relief.get(), 0), 1.0);
  // There are n - 1 steps between n columns, so the last one lies on the far edge: 1 + 4 * 1 = 5.
  EXPECT_EQ(VbitmapGetXi(relief.get(), 4), 5.0);
  EXPECT_EQ(VbitmapGetYi(relief.get(), 2), 4.0);
  EXPECT_EQ(VbitmapGetData(relief.get()), VbitmapGetData(relief.get(), 0, 0));
  // Cell (1, 1) is at 1 * 5 + 1 = 6 floats from the start.
  EXPECT_EQ(VbitmapGetData(relief.get(), 1, 1) - VbitmapGetData(relief.get()), 6);  // row by row
}

TEST_F(ApiReliefTest, CellsAreWrittenAndReadWithinTheGridOnly) {
  VbitmapSetPixel(relief.get(), 2, 1, 0.5);
  EXPECT_EQ(VbitmapGetPixel(relief.get(), 2, 1), 0.5);
  struct Cell {
    int i, j;
  };
  // Each index has to be checked by itself before an offset is made: (5, 0) gives offset 5, which
  // is inside the data but is cell (0, 1), and 1 << 30 in both directions overflows an int.
  for (const Cell& c : {Cell{-1, 0}, Cell{5, 0}, Cell{0, 3}, Cell{0, -1}, Cell{1 << 30, 1 << 30}, Cell{-5, 7}}) {
    SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
    VbitmapSetPixel(relief.get(), c.i, c.j, 9.0);
    EXPECT_EQ(VbitmapGetPixel(relief.get(), c.i, c.j), 1e30f);
    EXPECT_EQ(VbitmapGetData(relief.get(), c.i, c.j), nullptr);
  }
  // Counts the defined cells over the whole grid, so a refused write that landed in some other
  // cell would be noticed. The one left is (2, 1).
  int written = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) written += VbitmapGetPixel(relief.get(), i, j) != 1e30f;
  EXPECT_EQ(written, 1);
}

TEST_F(ApiReliefTest, TriangleWithCornersFarOutsideFillsTheGridOnly) {
  // The triangle raises what lies below it and leaves empty cells empty.
  VbitmapTriangleGouraud(relief.get(), -1000000, -1000000, 1.0, 2000000, -1000000, 1.0, 0, 2000000, 1.0);
  EXPECT_EQ(VbitmapGetPixel(relief.get(), 2, 1), 1e30f);
  // Zeros make the cells defined and lower than the triangle, so the same call as before now has
  // something to raise.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) VbitmapSetPixel(relief.get(), i, j, 0.0);
  VbitmapTriangleGouraud(relief.get(), -1000000, -1000000, 1.0, 2000000, -1000000, 1.0, 0, 2000000, 1.0);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(VbitmapGetPixel(relief.get(), i, j), 1.0);
  EXPECT_EQ(relief->GetFlags() & 1, 1);
  // Corners near the int limits: still the grid only.
  VbitmapTriangleGouraud(relief.get(), INT_MIN, INT_MIN, 2.0, INT_MAX, INT_MIN, 2.0, 0, INT_MAX, 2.0);
  // The span from INT_MIN to INT_MAX does not fit an int, so the edges need wider arithmetic.
  // Height 2.0 lies above the 1.0 left before, which shows that this call wrote.
  EXPECT_EQ(VbitmapGetPixel(relief.get(), 4, 2), 2.0);
}

// A line whose ends lie absurdly far away (or are no numbers) writes only the grid's cells it
// crosses, and marks the box for the plug-in's next size query.
TEST_F(ApiReliefTest, LineWithEndsFarOutsideWritesTheGridOnly) {
  // Brings the box up to date first, so that the bit checked after the line was set by the line.
  relief->RefreshBox();
  // Row 1 of the relief lies at y = 3 (rows 2, 3, 4 over 1.0 .. 5.0 x 2.0 .. 4.0).
  VbitmapLine(relief.get(), -1e300, 3.0, 0.5, 1e300, 3.0, 0.5);
  // y = 3 is row (3 - 2) / 1 = 1. Unlike the triangle, the line defines cells that were empty.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(VbitmapGetPixel(relief.get(), i, 1), 0.5) << i;
  EXPECT_EQ(VbitmapGetPixel(relief.get(), 2, 0), 1e30f);
  EXPECT_EQ(relief->GetFlags() & 1, 1);
  VbitmapLine(relief.get(), std::nan(""), 3.0, 0.5, std::nan(""), 2.0, 0.5);
  double b[6];
  VbitmapGetSize(relief.get(), b[0], b[1], b[2], b[3], b[4], b[5]);
  EXPECT_EQ(b[5], 0.5);
}

TEST_F(ApiReliefTest, SizeIsTheBoxOfTheDefinedCells) {
  VbitmapSetPixel(relief.get(), 0, 0, 0.25);
  // Arguments of type double select the overload for world points: column (5 - 1) / 1 = 4, row (4
  // - 2) / 1 = 2.
  VbitmapSetPixel(relief.get(), 5.0, 4.0, -0.5);  // world point: the last column, last row
  double b[6];
  VbitmapGetSize(relief.get(), b[0], b[1], b[2], b[3], b[4], b[5]);
  // Order: the three minima, then the three maxima. The two cells set lie in opposite corners, so
  // x and y span the grid, and the heights are theirs.
  const double expected[6] = {1, 2, -0.5, 5, 4, 0.25};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], expected[i]) << i;
}

TEST_F(ApiReliefTest, DataIsCopiedAndGridsOfOneColumnMapToTheOrigin) {
  const float data[3] = {1.f, 2.f, 3.f};
  // One column leaves no step in x, as 1 - 1 = 0 cannot divide the width; column 0 is put at the
  // origin, 7. The rows still step by 6 / (3 - 1) = 3, so row 1 lies at 8 + 3 = 11.
  VbitmapSet(relief.get(), 7.0, 8.0, 0, 3.0, 6.0, 1, 3, data);
  EXPECT_EQ(VbitmapGetPixel(relief.get(), 0, 2), 3.0);
  EXPECT_EQ(VbitmapGetXi(relief.get(), 0), 7.0);
  EXPECT_EQ(VbitmapGetYi(relief.get(), 1), 11.0);
  // Grids that cannot be made leave the relief as it was.
  VbitmapSet(relief.get(), 0, 0, 0, 1, 1, 0, 3, nullptr);
  // 70000 * 70000 is 4.9e9 cells, more than 32 bits can count.
  VbitmapSet(relief.get(), 0, 0, 0, 1, 1, 70000, 70000, nullptr);
  EXPECT_EQ(VbitmapGetNbX(relief.get()), 1);
}

TEST_F(ApiReliefTest, NullAndEmptyReliefsAnswerCleanly) {
  std::unique_ptr<CVbitmap> empty(VbitmapNew());
  // A null relief and one that was never given a grid must give the same answers.
  for (CVbitmap* r : {static_cast<CVbitmap*>(nullptr), empty.get()}) {
    VbitmapSetPixel(r, 0, 0, 1.0);
    VbitmapSetPixel(r, 0.0, 0.0, 1.0);
    VbitmapLine(r, 0, 0, 0, 1, 1, 1);
    VbitmapTriangleGouraud(r, 0, 0, 1, 1, 0, 1, 0, 1, 1);
    EXPECT_EQ(VbitmapGetPixel(r, 0, 0), 1e30f);
    EXPECT_EQ(VbitmapGetData(r), nullptr);
    EXPECT_EQ(VbitmapGetXi(r, 3), 0.0);
    EXPECT_EQ(VbitmapGetNbX(r), 0);
  }
}

TEST_F(ApiReliefTest, CurrentReliefOfTheDocumentInReliefMode) {
  CRilvanExt record{};
  // No grid has -7 columns, so finding it again proves that the record was not written.
  record.nx = -7;
  VbitmapGetCur(&record);  // no current document
  EXPECT_EQ(record.nx, -7);

  CDraftaDoc doc;
  SetCurrentDocument(&doc);
  VbitmapGetCur(&record);  // no relief edited
  EXPECT_EQ(record.nx, -7);

  VbitmapSetPixel(relief.get(), 1, 1, 0.75);
  doc.SetMode(kModeRelief);
  // The document gets a plain pointer; the fixture's unique_ptr still owns the relief.
  doc.SetEditedRelief(relief.get());
  VbitmapGetCur(&record);
  EXPECT_EQ(record.nx, 5);
  EXPECT_EQ(record.ny, 3);
  // The record points at the relief's own cells and not at a copy, so it is of use no longer than
  // that grid exists.
  EXPECT_EQ(record.cells, VbitmapGetData(relief.get()));
  EXPECT_EQ(record.xmin, 1.0);  // the box spans the relief's whole rectangle
  EXPECT_EQ(record.xmax, 5.0);
  EXPECT_EQ(record.zmax, 0.75);
  VbitmapGetCur(nullptr);
  doc.SetMode(kModeObjects);
}

}  // namespace
