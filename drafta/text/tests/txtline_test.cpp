// Line layout: measuring a line, fitting it to a length, the frame stacking and the clamping of
// straight base lines, against the deterministic test font (layouttestfont.h).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "geomclasses/vect.h"
#include "text/tests/layouttestfont.h"
#include "text/txtcontent.h"
#include "text/txtline.h"

namespace {

using layouttest::AddText;
using layouttest::Char;
using layouttest::LayoutFontTest;

// Lengths in these tests are in metres, so this admits rounding noise and nothing more. Where a
// ratio has been multiplied into a contour length and divided out again, the tests allow 1e-9
// instead.
constexpr double kEps = 1e-12;

// The characters of the text in the style of proto, then an end marker.
void Fill(CTxtLine& line, const std::u16string& text, const CTxtAttrChar& proto = Char(0)) {
  AddText(line, text, proto);
  // The marker copies proto because it is measured for its heights too. A marker of another height
  // could raise maxHeight and hide the value that the visible characters give.
  CTxtAttrChar end = proto;
  end.code = 0;
  line.AddChar(end);
}

// Adds the half advances on both sides of each character, the end marker included. After Fit the
// sum has to agree with lineWidth, which shows that the stored width and the character positions
// were changed together.
double SumAdvances(const CTxtLine& line) {
  double s = 0.0;
  for (int i = 0; i < line.GetCharCount(); ++i) s += line.before[i] + line.after[i];
  return s;
}

// A curve of straight open contours, one per length, along +x at y = -i.
CCourbe* StraightCurve(std::initializer_list<double> lengths) {
  // The caller owns the curve; the tests hold it in a unique_ptr.
  auto* curve = new CCourbe;
  double y = 0.0;
  for (double l : lengths) {
    // Each MoveTo opens a new contour, so contour i has the i-th length of the list. {0.1} gives
    // one contour from (0, 0) to (0.1, 0).
    curve->MoveTo(CVect3D(0, y, 0));
    curve->LineTo(CVect3D(l, y, 0), 0);
    y -= 1.0;
  }
  return curve;
}

// ------------------------------------------------------------------------------------- measuring

TEST_F(LayoutFontTest, ComputeMeasuresAdvancesExtentsAndHeights) {
  CTxtLine line;
  Fill(line, u"AB");
  line.Compute();
  // Half black boxes of 3 mm, bearings of 1 mm between the two letters only.
  ASSERT_EQ(line.GetCharCount(), 3);
  EXPECT_NEAR(line.before[0], 0.003, kEps);
  EXPECT_NEAR(line.after[0], 0.004, kEps);
  EXPECT_NEAR(line.before[1], 0.004, kEps);
  EXPECT_NEAR(line.after[1], 0.003, kEps);
  // The end marker has no width of its own, so its two halves are compared exactly, without a
  // tolerance.
  EXPECT_EQ(line.before[2], 0.0);
  EXPECT_EQ(line.after[2], 0.0);
  // The sum of the halves above: 3 + 4 + 4 + 3 = 14 mm. The outer sides of the line get no
  // bearing.
  EXPECT_NEAR(line.lineWidth, 0.014, kEps);
  EXPECT_NEAR(line.ascent, 0.009, kEps);
  EXPECT_NEAR(line.maxHeight, 0.01, kEps);
  EXPECT_NEAR(line.descent, -0.0025, kEps);
  EXPECT_NEAR(line.descentWithGap, -0.004, kEps);
  for (int i = 0; i < 3; ++i) {  // the end marker is measured for its heights too
    EXPECT_NEAR(line.top[i], 0.009, kEps);
    EXPECT_NEAR(line.capTop[i], 0.01, kEps);
    EXPECT_NEAR(line.bottom[i], -0.0025, kEps);
  }
}

TEST_F(LayoutFontTest, KerningAppliesOnlyBetweenLikeCharactersOfAKerningMode) {
  struct Case {
    const char* name;
    // Read from the two spacing tables of these tests: 0 is proportional and 2 black box, both
    // with kerning; 3 and 4 are the same two without kerning; 1 is fixed pitch.
    int modeA, modeB;
    double heightB;
    int fontB;
    double spacing;
    // The pair kerns by -0.2 of the height, -2 mm at 10 mm. With spacing 2 the half cell 0.4
    // becomes 0.8 and the kerning becomes 0.4, which leaves 0.4 of the height or 4 mm. That equals
    // the unkerned value at spacing 1, but without kerning spacing 2 would give 8 mm.
    double expectedBeforeV;  // 1 mm bearings + 3 mm half box + kerning
  };
  const Case cases[] = {
      {"proportional", 0, 0, 0.01, 0, 1.0, 0.004 - 0.002},
      {"proportional, spacing 2", 0, 0, 0.01, 0, 2.0, (0.4 * 2 - 0.3 - 0.4) * 0.01 + 0.003},
      {"without kerning", 3, 3, 0.01, 0, 1.0, 0.004},
      {"modes differ", 3, 0, 0.01, 0, 1.0, 0.004},
      {"heights differ", 0, 0, 0.02, 0, 1.0, 0.002 + 0.006},
      {"fonts differ", 0, 0, 0.01, 1, 1.0, 0.004},
      {"black box", 2, 2, 0.01, 0, 1.0, 0.003 - 0.002},
      {"black box without kerning", 4, 4, 0.01, 0, 1.0, 0.003},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTxtLine line;
    CTxtAttrChar a = Char('A'), v = Char('V', k.heightB);
    a.flags.spacingMode = k.modeA;
    // The mode, the height and the font are set on "V" apart from "A", so that each row can break
    // the likeness of the pair in one attribute.
    v.flags.spacingMode = k.modeB;
    v.font = k.fontB;
    a.spacing = v.spacing = k.spacing;
    line.AddChar(a);
    line.AddChar(v);
    line.AddChar(Char(0));
    line.Compute();
    // Kerning is looked for in the advance before the second character of the pair.
    EXPECT_NEAR(line.before[1], k.expectedBeforeV, kEps);
  }
}

TEST_F(LayoutFontTest, SpacingModesMeasureTheCell) {
  struct Case {
    const char* name;
    int mode;
    double spacing;
    int code;
    // In fixed pitch the half cell is 0.05 + 0.45 = 0.5 of the height: 5 mm, or 7.5 mm at spacing
    // 1.5, although the half box of "i" is just 0.1. In black box mode the same "i" takes 1 mm,
    // and 2 mm at spacing 2.
    double before1, after0;  // of the second and the first of two like characters
  };
  const Case cases[] = {
      // Fixed pitch: the cell of "M" (0.05, 0.9, 0.05) whatever the character.
      {"fixed pitch", 1, 1.0, 'i', (0.05 + 0.45) * 0.01, (0.45 + 0.05) * 0.01},
      {"fixed pitch, spacing 1.5", 1, 1.5, 'i', ((0.45 + 0.05) * 1.5 - 0.45 + 0.45) * 0.01,
       ((0.45 + 0.05) * 1.5 - 0.45 + 0.45) * 0.01},
      // Black box: no bearings; the spacing factor scales the box.
      {"black box", 4, 1.0, 'i', 0.001, 0.001},
      {"black box, spacing 2", 4, 2.0, 'i', (0.1 + 0.1) * 0.01, (0.1 + 0.1) * 0.01},
      {"proportional", 3, 1.0, 'i', 0.002, 0.002},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTxtLine line;
    CTxtAttrChar c = Char(k.code);
    c.flags.spacingMode = k.mode;
    c.spacing = k.spacing;
    // Two like characters are needed because bearings count between visible neighbours. The sides
    // that face each other, after[0] and before[1], are the ones that show the whole half cell.
    Fill(line, std::u16string(2, static_cast<char16_t>(k.code)), c);
    line.Compute();
    EXPECT_NEAR(line.before[1], k.before1, kEps);
    EXPECT_NEAR(line.after[0], k.after0, kEps);
  }
}

TEST_F(LayoutFontTest, SpaceWidthAndRightSpacing) {
  CTxtLine line;
  CTxtAttrChar c = Char('a');
  c.spaceWidth = 2.0;
  c.rightSpacing = 0.5;
  Fill(line, u"a a", c);
  line.Compute();
  // The space's half advances (0.2 each) are doubled; right spacing adds half a height after
  // each character that another visible one follows.
  EXPECT_NEAR(line.before[1], 0.4 * 0.01, kEps);
  EXPECT_NEAR(line.after[1], (0.4 + 0.0 + 0.5) * 0.01, kEps);
  // Half box 0.3, bearing 0.1 and right spacing 0.5 make 0.9 of the height, 9 mm. The space counts
  // as a visible neighbour, so "a" gets both its bearing and the right spacing.
  EXPECT_NEAR(line.after[0], (0.3 + 0.1 + 0.5) * 0.01, kEps);
  EXPECT_NEAR(line.after[2], 0.003, kEps);  // the end marker follows: no bearing, no spacing
}

TEST_F(LayoutFontTest, SlantWidensTheLineOnTheSideItLeans) {
  {
    // The shift is the tangent of the slant times the height of the cap line: tan 45° times 10 mm
    // is 10 mm. It is added once for the whole line, so the width is 3 + 3 + 10 = 16 mm whichever
    // way the text leans.
    CTxtLine line;
    CTxtAttrChar c = Char('a');
    c.italic = std::numbers::pi / 4;  // the cap line moves right by one height
    Fill(line, u"a", c);
    line.Compute();
    EXPECT_NEAR(line.before[0], 0.003, kEps);
    EXPECT_NEAR(line.after[0], 0.003, kEps);
    EXPECT_NEAR(line.after[1], 0.01, kEps);  // the last character (the end marker) makes room
    EXPECT_NEAR(line.lineWidth, 0.016, kEps);
  }
  {
    CTxtLine line;
    CTxtAttrChar c = Char('a');
    c.italic = -std::numbers::pi / 4;  // leaning left: the line starts later
    Fill(line, u"a", c);
    line.Compute();
    // Leaning left, the room is made before the first character. Without it the top of the slanted
    // letter would reach past the start of the line.
    EXPECT_NEAR(line.before[0], 0.003 + 0.01, kEps);
    EXPECT_NEAR(line.after[0], 0.003, kEps);
    EXPECT_NEAR(line.lineWidth, 0.016, kEps);
  }
}

// Script 2 raises a character and script 1 lowers it; both halve its height. Compute writes the
// result into the character itself, so the test reads the changed height and offset back from
// line.chars.
TEST_F(LayoutFontTest, ExponentAndIndexAreMeasuredAtReducedSize) {
  CTxtLine line;
  CTxtAttrChar sup = Char('a'), sub = Char('b');
  sup.flags.script = 2;
  sub.flags.script = 1;
  line.AddChar(sup);
  line.AddChar(sub);
  line.AddChar(Char(0));
  line.Compute();
  const CTxtAttrChar& a = line.chars[0];
  const CTxtAttrChar& b = line.chars[1];
  // The flag is cleared once the reduction is stored in height and offset, so the character no
  // longer asks for a reduction already made.
  EXPECT_EQ(a.flags.script, 0u);
  EXPECT_NEAR(a.height, 0.005, kEps);
  // Raised by half the height it had before.
  EXPECT_NEAR(a.offset * a.height, 0.005, kEps);
  // offset is counted in the character's own height, so the 5 mm shift is an offset of 1.0 at the
  // reduced height of 5 mm. The top is then 5 + 0.9 * 5 = 9.5 mm.
  EXPECT_NEAR(line.top[0], 0.005 + 0.9 * 0.005, kEps);
  EXPECT_NEAR(line.capTop[0], 0.01, kEps);
  EXPECT_NEAR(line.before[0], 0.3 * 0.005, kEps);
  EXPECT_NEAR(b.height, 0.005, kEps);
  // The index is lowered by a quarter of its former height: -0.5 times 5 mm is -2.5 mm.
  EXPECT_NEAR(b.offset * b.height, -0.0025, kEps);
  EXPECT_NEAR(line.maxHeight, 0.01, kEps);  // the end marker keeps its full height
}

TEST_F(LayoutFontTest, CaseModes) {
  CTxtLine line;
  CTxtAttrChar c = Char('x');
  // Mode 2 makes small capitals: the first letter of a word becomes a full-size capital, the rest
  // capitals of 0.8 of the height. So "c" after the space stays 10 mm high, while "b", "d" and the
  // space itself drop to 8 mm.
  c.flags.caseMode = 2;
  c.offset = 0.4;
  Fill(line, u"Ab cd", c);
  CTxtAttrChar upper = Char('q'), lower = Char('Q');
  // Mode 1 turns a character into its capital and mode 3 into its small letter. Both leave the
  // height alone, unlike mode 2.
  upper.flags.caseMode = 1;
  lower.flags.caseMode = 3;
  // Inserted in front of the last element, because the end marker has to stay last in the line.
  line.chars.insert(line.chars.end() - 1, upper);
  line.chars.insert(line.chars.end() - 1, lower);
  line.Compute();
  const std::u16string expected = u"AB CDQq";
  const double heights[] = {0.01, 0.008, 0.008, 0.01, 0.008, 0.01, 0.01};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(line.chars[i].code, expected[i]);
    EXPECT_NEAR(line.chars[i].height, heights[i], kEps);
  }
  // A small capital keeps the shift of its full-size neighbours.
  EXPECT_NEAR(line.chars[1].offset * line.chars[1].height, 0.004, kEps);
}

TEST_F(LayoutFontTest, QuarterTurnedCharacterIsSpacedByItsOutlineHeight) {
  // "T" reaches from -0.1 to 1.0; turned a quarter turn left its top leads, turned right its
  // foot leads. Half the mean extent is added on each side between characters.
  struct Case {
    // In heights of the character. The outline of "T" is 1.1 high, so the gap share on each side
    // is 1.1 / 4 = 0.275. For the left turn that gives before[0] = 10 mm, after[0] = 1 + 2.75 =
    // 3.75 mm and before[1] = 2.75 + 10 = 12.75 mm.
    double rotation, before0, after0;
  };
  const Case cases[] = {{std::numbers::pi / 2, 1.0, 0.1}, {-std::numbers::pi / 2, 0.1, 1.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rotation);
    CTxtLine line;
    CTxtAttrChar c = Char('T');
    c.rotation = k.rotation;
    Fill(line, u"TT", c);
    line.Compute();
    // The start of the line gets the bare extent; the gap share is added between characters.
    EXPECT_NEAR(line.before[0], k.before0 * 0.01, kEps);
    EXPECT_NEAR(line.after[0], (k.after0 + 0.275) * 0.01, kEps);
    EXPECT_NEAR(line.before[1], (0.275 + k.before0) * 0.01, kEps);
  }
}

TEST_F(LayoutFontTest, HangingLineDropsByItsTallestCharacter) {
  CTxtLine line;
  // With this base line position the text hangs below the line. All characters are lowered by the
  // same 20 mm, the largest height in the line, so they keep a common base line among themselves.
  line.para.flags.baseLinePos = 1;
  line.AddChar(Char('a', 0.01));
  line.AddChar(Char('b', 0.02));
  line.AddChar(Char(0, 0.01));
  line.Compute();
  EXPECT_NEAR(line.maxHeight, 0.02, kEps);
  EXPECT_NEAR(line.capTop[1], 0.0, kEps);  // the tallest character touches the base line
  EXPECT_NEAR(line.capTop[0], -0.01, kEps);
  // The common drop of 20 mm is stored in each character's own height: -20 / 10 = -2 for the small
  // one and -20 / 20 = -1 for the tall one.
  EXPECT_NEAR(line.chars[0].offset, -2.0, kEps);
  EXPECT_NEAR(line.chars[1].offset, -1.0, kEps);
  // Ascent and descents move down with the characters, so the ascent becomes negative: 18 - 20 =
  // -2 mm.
  EXPECT_NEAR(line.ascent, 0.018 - 0.02, kEps);
  EXPECT_NEAR(line.descent, -0.005 - 0.02, kEps);
  EXPECT_NEAR(line.descentWithGap, -0.008 - 0.02, kEps);
}

TEST(TextLine, VisibleAndPrintingCharacters) {
  struct Case {
    int code;
    bool visible, printing;
  };
  // A space is visible but does not print: it takes up width and bearings without leaving a mark.
  // Tab, carriage return and the end marker are neither, which is why no bearing is added towards
  // them.
  const Case cases[] = {{0, false, false}, {9, false, false}, {13, false, false},
                        {32, true, false}, {'a', true, true}, {0x2028, true, true}};
  for (const Case& k : cases) {
    CTxtAttrChar c;
    c.code = k.code;
    EXPECT_EQ(IsVisibleChar(&c), k.visible) << k.code;
    EXPECT_EQ(IsPrintingChar(&c), k.printing) << k.code;
  }
  // A null pointer is accepted by both functions and gives false.
  EXPECT_FALSE(IsVisibleChar(nullptr));
  EXPECT_FALSE(IsPrintingChar(nullptr));
}

TEST(TextLine, CaseMappingOfOneUnit) {
  struct Case {
    int code, upper, lower;
  };
  // The mapping goes from one 16-bit unit to one unit. A code with no single-unit counterpart
  // comes back unchanged, so the number of characters in a line cannot change with the case.
  const Case cases[] = {
      {'a', 'A', 'a'},       {'Z', 'Z', 'z'},       {'5', '5', '5'},       {0xE9, 0xC9, 0xE9},
      {0xC9, 0xC9, 0xE9},    {0x3C9, 0x3A9, 0x3C9}, {0x152, 0x152, 0x153},
      {0xDF, 0xDF, 0xDF},      // sharp s: its capital form is two letters, so it stays
      {0xD800, 0xD800, 0xD800},  // half a surrogate pair
      {0xFFFF, 0xFFFF, 0xFFFF},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CharToUpper(k.code), k.upper) << k.code;
    EXPECT_EQ(CharToLower(k.code), k.lower) << k.code;
  }
}

// --------------------------------------------------------------------------------------- fitting

TEST(TextLine, FitRatioKeepsAMarginBelowTheTarget) {
  struct Case {
    double width, target, ratio;
  };
  // A line that already fits gives exactly 1. For 120 mm on 100 mm the ratio is 0.8333 - 0.001 =
  // 0.8323, and the fitted line is 99.88 mm long. In the last row taking off 0.001 would make the
  // ratio negative, so 0.0005 is used as it is.
  const Case cases[] = {
      {0.120, 0.100, 0.100 / 0.120 - 0.001},
      {0.100, 0.100, 1.0},
      {0.050, 0.100, 1.0},
      {1.0, 0.0005, 0.0005},  // too small for the margin
  };
  for (const Case& k : cases) {
    CTxtLine line;
    // GetFitRatio needs just the measured width and the target, so both are set by hand and no
    // font or Compute is involved.
    line.lineWidth = k.width;
    line.para.maxLength = k.target;
    EXPECT_NEAR(line.GetFitRatio(), k.ratio, kEps) << k.width << " " << k.target;
  }
}

TEST_F(LayoutFontTest, CompressionNarrowsOrScalesTheCharacters) {
  // Kind 0 narrows the characters by their width factor and keeps their height. Kind 1 reduces the
  // height, and with it the extents of the line, and leaves the width factor at 1.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    CTxtLine line;
    line.para.compressionKind = kind;
    line.para.flags.alignment = 0;
    Fill(line, u"ab");
    line.Compute();
    line.para.maxLength = 0.0105;
    // Compute has to come first, since the ratio is taken from lineWidth: 10.5 / 14 - 0.001 =
    // 0.749.
    const double ratio = line.GetFitRatio();
    line.Fit(ratio);
    EXPECT_NEAR(line.lineWidth, 0.014 * ratio, kEps);
    EXPECT_NEAR(SumAdvances(line), 0.014 * ratio, kEps);
    // Strictly below the target because of the margin: 14 * 0.749 = 10.486 mm.
    EXPECT_LT(line.lineWidth, 0.0105);
    EXPECT_NEAR(line.chars[0].width, kind == 0 ? ratio : 1.0, kEps);
    EXPECT_NEAR(line.chars[0].height, kind == 0 ? 0.01 : 0.01 * ratio, kEps);
    EXPECT_NEAR(line.maxHeight, kind == 0 ? 0.01 : 0.01 * ratio, kEps);
    EXPECT_NEAR(line.top[0], kind == 0 ? 0.009 : 0.009 * ratio, kEps);
  }
}

TEST_F(LayoutFontTest, JustifiedLineEndsFlushAtTheTarget) {
  CTxtLine line;
  line.para.flags.justify = 1;
  line.para.flags.alignment = 0;
  Fill(line, u"ab c");
  line.Compute();
  const double natural = line.lineWidth;
  // Despite its name this holds the after halves, as they were before the fitting.
  const double before[] = {line.after[0], line.after[1], line.after[2], line.after[3]};
  line.para.maxLength = 0.05;
  line.Fit(1.0);
  // Split into four shares. With 24 mm free, "a" and "b" would get 6 mm each and the space 12 mm.
  const double free = 0.05 - natural;
  // Shares: a, b one each, the space two; the last letter nothing.
  EXPECT_NEAR(line.after[0] - before[0], free / 4, kEps);
  EXPECT_NEAR(line.after[1] - before[1], free / 4, kEps);
  EXPECT_NEAR(line.after[2] - before[2], free / 2, kEps);
  // An addition here would lie behind the last letter: the width would still come to 50 mm, but
  // the letter would stop short of the edge.
  EXPECT_NEAR(line.after[3] - before[3], 0.0, kEps);
  EXPECT_NEAR(line.lineWidth, 0.05, kEps);
  EXPECT_NEAR(SumAdvances(line), 0.05, kEps);
}

TEST_F(LayoutFontTest, TabTakesAllTheFreeSpaceEvenWhenJustified) {
  CTxtLine line;
  line.para.flags.justify = 1;
  line.para.flags.alignment = 0;
  Fill(line, u"a\tb");
  line.Compute();
  const double natural = line.lineWidth;
  line.para.maxLength = 0.05;
  line.Fit(1.0);
  // The free length is split evenly over the two halves of the tab. Nothing is left for the
  // justification, so the letters keep their natural advances.
  EXPECT_NEAR(line.before[1], (0.05 - natural) / 2, kEps);
  EXPECT_NEAR(line.after[1], (0.05 - natural) / 2, kEps);
  EXPECT_NEAR(line.after[0], 0.003, kEps);  // no bearing towards an invisible tab
  EXPECT_NEAR(line.lineWidth, 0.05, kEps);
}

TEST_F(LayoutFontTest, AlignmentMovesTheFirstCharacter) {
  struct Case {
    unsigned alignment;
    double shift;
  };
  // 0 is left, 1 right, 2 centred. Of the 50 mm, 36 are free: right alignment puts all of them
  // before the first character, centring 18.
  const Case cases[] = {{0, 0.0}, {1, 0.05 - 0.014}, {2, (0.05 - 0.014) / 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.alignment);
    CTxtLine line;
    line.para.flags.alignment = k.alignment;
    Fill(line, u"ab");
    line.Compute();
    line.para.maxLength = 0.05;
    line.Fit(1.0);
    EXPECT_NEAR(line.before[0], 0.003 + k.shift, kEps);
    // The shift goes into before[0] but not into lineWidth, which still means the length of the
    // text itself. After an aligned Fit the sum of the advances can therefore be greater than
    // lineWidth.
    EXPECT_NEAR(line.lineWidth, 0.014, kEps);
  }
}

TEST(TextLine, FitLineInFrameKeepsTheLineInsideTheFrame) {
  struct Case {
    const char* name;
    unsigned alignment;
    double width, x, frame, recordMax;
    double left, right, x2, max2;
  };
  // An anchor inside the frame stays where it is and the line is cut: left at 80 mm in a 100 mm
  // frame leaves 20 mm of 30. An anchor outside is moved until the line fits: left at 150 mm goes
  // to 70. A centred line keeps equal halves, so at 10 mm it gets 2 * 10 = 20 mm. Frame 0 means no
  // limits.
  const Case cases[] = {
      {"centred at 10 mm", 2, 0.060, 0.010, 0.100, 0.060, 0.0, 0.020, 0.010, 0.020},
      {"centred, no length set", 2, 0.060, 0.010, 0.100, 0.0, 0.0, 0.020, 0.010, 0.0},
      {"centred fits", 2, 0.060, 0.050, 0.100, 0.060, 0.020, 0.080, 0.050, 0.060},
      {"centred beyond the frame", 2, 0.060, 0.150, 0.100, 0.060, 0.100, 0.100, 0.100, 0.0},
      {"left before the frame", 0, 0.030, -0.010, 0.100, 0.030, 0.0, 0.030, 0.0, 0.030},
      {"left beyond the frame", 0, 0.030, 0.150, 0.100, 0.030, 0.070, 0.100, 0.070, 0.030},
      {"left cut at the edge", 0, 0.030, 0.080, 0.100, 0.030, 0.080, 0.100, 0.080, 0.020},
      {"left wider than the frame", 0, 0.300, 0.0, 0.100, 0.300, 0.0, 0.100, 0.0, 0.100},
      {"right before the frame", 1, 0.030, -0.010, 0.100, 0.030, 0.0, 0.030, 0.030, 0.030},
      {"right beyond the frame", 1, 0.030, 0.150, 0.100, 0.030, 0.070, 0.100, 0.100, 0.030},
      {"right cut at the edge", 1, 0.030, 0.020, 0.100, 0.030, 0.0, 0.020, 0.020, 0.020},
      {"no frame, right", 1, 0.030, 0.050, 0.0, 0.030, 0.020, 0.050, 0.050, 0.030},
      {"no frame, centred", 2, 0.030, -0.050, 0.0, 0.030, -0.065, -0.035, -0.050, 0.030},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTxtLine line;
    line.para.flags.alignment = k.alignment;
    line.para.maxLength = k.recordMax;
    line.lineWidth = k.width;
    line.para.xPos = k.x;
    // A separate copy, because the function updates both: the line's own paragraph and the stored
    // record must end with the same anchor.
    CTxtAttrPara record = line.para;
    // No row expects -1, so an output that was not written fails the test.
    double a = -1, b = -1;
    FitLineInFrame(line, record, k.frame, a, b);
    EXPECT_NEAR(a, k.left, kEps);
    EXPECT_NEAR(b, k.right, kEps);
    EXPECT_NEAR(record.xPos, k.x2, kEps);
    EXPECT_NEAR(line.para.xPos, k.x2, kEps);
    // The line takes the length it was given in the frame, while a record whose length was 0, that
    // is not set, keeps 0. The second row tells the two apart.
    EXPECT_NEAR(line.para.maxLength, b - a, kEps);
    EXPECT_NEAR(record.maxLength, k.max2, kEps);
  }
}

// ------------------------------------------------------------------------- the content's lines

// The lists of a content built by hand: paragraph records and characters in text order.
struct Lists {
  // The lists hold bare pointers and the struct owns what they point to, so objects added to them
  // must come from new and must not be deleted by a test.
  CObList paragraphs, characters;
  CObList* lines = nullptr;
  ~Lists() {
    // Also reached with lines null, when a test has already freed them.
    FreeTxtLines(lines);
    // GetNext moves p on before the object it returns is deleted, so the loop does not depend on
    // the deleted object.
    for (POSITION p = paragraphs.GetHeadPosition(); p;) delete paragraphs.GetNext(p);
    for (POSITION p = characters.GetHeadPosition(); p;) delete characters.GetNext(p);
  }
  CTxtAttrPara* AddParagraph(unsigned alignment = 0) {
    auto* p = new CTxtAttrPara;
    p->flags.alignment = alignment;
    paragraphs.AddTail(p);
    return p;
  }
  CTxtAttrChar* AddChar(int code, double height = 0.01) {
    auto* c = new CTxtAttrChar(Char(code, height));
    characters.AddTail(c);
    return c;
  }
  // i counts from 0 and must exist in the list; the result of FindIndex is used unchecked.
  CTxtLine* Line(int i) { return static_cast<CTxtLine*>(lines->GetAt(lines->FindIndex(i))); }
  CTxtAttrPara* Para(int i) { return static_cast<CTxtAttrPara*>(paragraphs.GetAt(paragraphs.FindIndex(i))); }
  CTxtAttrChar* Chr(int i) { return static_cast<CTxtAttrChar*>(characters.GetAt(characters.FindIndex(i))); }
};

TEST_F(LayoutFontTest, BuildLinesMakesOneLinePerParagraph) {
  Lists t;
  t.AddParagraph();
  t.AddParagraph();
  // Given twice the height of the carriage return that follows, so that the copied attributes can
  // be seen.
  t.AddChar('a', 0.02);
  CTxtAttrChar* cr = t.AddChar(13, 0.01);
  cr->colour = 5;
  t.AddChar('b');
  CTxtAttrChar* end = t.AddChar('z');  // a damaged end marker is set right
  t.lines = BuildTxtLines(t.paragraphs, t.characters);
  ASSERT_EQ(t.lines->GetCount(), 2);
  EXPECT_EQ(end->code, 0);
  // The carriage return takes over the attributes of the character before it, code kept.
  EXPECT_EQ(cr->code, 13);
  EXPECT_NEAR(cr->height, 0.02, kEps);
  EXPECT_EQ(cr->colour, 0);
  CTxtLine* first = t.Line(0);
  CTxtLine* second = t.Line(1);
  // The carriage return belongs to the line it ends, so the first line holds "a" and the return,
  // the second "b" and the end marker.
  ASSERT_EQ(first->GetCharCount(), 2);
  ASSERT_EQ(second->GetCharCount(), 2);
  EXPECT_EQ(first->chars[1].code, 13);
  EXPECT_NEAR(first->maxHeight, 0.02, kEps);
  EXPECT_EQ(second->chars[1].code, 0);
  EXPECT_NEAR(t.Para(0)->lengthUsed, first->lineWidth, kEps);
  // Building also measures, and writes the width to the paragraph record: two half boxes of 0.3 *
  // 20 mm make 12 mm, and the return adds nothing.
  EXPECT_NEAR(t.Para(0)->lengthUsed, 0.012, kEps);
  EXPECT_NEAR(t.Para(1)->lengthUsed, 0.006, kEps);
  FreeTxtLines(t.lines);
  // The pointer itself is reset, so the destructor of Lists can call FreeTxtLines again without
  // freeing the lines twice.
  EXPECT_EQ(t.lines, nullptr);
}

TEST_F(LayoutFontTest, FitToContoursGivesLineIItsContour) {
  Lists t;
  t.AddParagraph();
  t.AddParagraph();
  t.AddChar('a');
  t.AddChar(13);
  t.AddChar('b');
  t.AddChar(0);
  t.lines = BuildTxtLines(t.paragraphs, t.characters);
  std::unique_ptr<CCourbe> curve(StraightCurve({0.1}));
  // The last argument asks for the contour lengths to be stored as the paragraphs' maxLength. The
  // compression test passes 0 and expects the records to keep 0.
  FitLinesToContours(*t.lines, t.paragraphs, curve.get(), 1);
  EXPECT_EQ(t.Line(0)->contour, curve->GetContour(0));
  // There are two lines and one contour, so the second line is left without one and its stored
  // length is 0.
  EXPECT_EQ(t.Line(1)->contour, nullptr);
  EXPECT_NEAR(t.Para(0)->maxLength, 0.1, kEps);
  EXPECT_NEAR(t.Para(1)->maxLength, 0.0, kEps);
  EXPECT_EQ(t.Para(0)->compressionApplied, 1.0);
}

TEST_F(LayoutFontTest, CompressionByParagraphSharesTheSmallestRatio) {
  // Natural widths 0.014 (two letters) on contours making ratios 0.8 and 0.9 (plus the margin).
  for (unsigned mode : {0u, 1u, 2u}) {
    SCOPED_TRACE(mode);
    Lists t;
    t.AddParagraph()->flags.compressionMode = mode;
    t.AddParagraph()->flags.compressionMode = mode;
    t.AddParagraph()->flags.compressionMode = mode;
    for (int k = 0; k < 3; ++k) {
      t.AddChar('a');
      t.AddChar('b');
      t.AddChar(k < 2 ? 13 : 0);
    }
    t.lines = BuildTxtLines(t.paragraphs, t.characters);
    const double w = t.Line(0)->lineWidth;
    ASSERT_NEAR(w, 0.014, kEps);
    // The 0.001 added to each factor cancels the margin that GetFitRatio takes off, so the ratios
    // come out as 0.8 and 0.9.
    std::unique_ptr<CCourbe> curve(StraightCurve({w * (0.8 + 0.001), w * (0.9 + 0.001)}));
    FitLinesToContours(*t.lines, t.paragraphs, curve.get(), 0);
    const double r1 = 0.8;
    // In mode 1 the paragraphs share the smallest ratio, so the second line takes 0.8 although 0.9
    // would fit. Modes 0 and 2 let it keep its own.
    const double r2 = mode == 1 ? 0.8 : 0.9;
    EXPECT_NEAR(t.Para(0)->compressionApplied, r1, 1e-9);
    EXPECT_NEAR(t.Para(1)->compressionApplied, r2, 1e-9);
    // The third line has no contour: it keeps the ratio of the line before it.
    EXPECT_NEAR(t.Para(2)->compressionApplied, r2, 1e-9);
    EXPECT_NEAR(t.Line(1)->lineWidth, w * r2, 1e-9);
    EXPECT_NEAR(t.Para(0)->maxLength, 0.0, kEps);  // not stored without the flag
  }
}

TEST_F(LayoutFontTest, FrameStacksTheLines) {
  // Three lines of fixed spacing 10 mm, the first 8 mm high.
  struct Case {
    const char* name;
    unsigned align;
    double frameHeight;
    // The three lines take 8 + 2 * 10 = 28 mm. Centred in 50 mm, the first base line is 25 + 14 -
    // 8 = 31 mm above y0. A 20 mm frame leaves 20 - 8 = 12 mm for 20 mm of spacing, hence the
    // compression of 0.6. A 4 mm frame leaves less than nothing, and the factor stops at 0.
    double firstBase, compression;
  };
  // Not zero, like the x and z passed below, so that an origin left out of the result would show.
  const double y0 = 0.5;
  const Case cases[] = {
      {"centred, roomy frame", 2, 0.050, y0 + 0.025 + 0.006, 1.0},
      {"centred, low frame", 2, 0.020, y0 + 0.010 + (0.020 * 0.6 - 0.008) / 2, 0.6},
      {"first line at its place", 0, 0.050, y0 + 0.003, 1.0},
      {"last line at its place", 1, 0.050, y0 + 0.020 + 0.004, 1.0},
      {"hanging from the point", 3, 0.050, y0 - 0.008, 1.0},
      {"standing on the point", 4, 0.050, y0 + 0.020 + 0.012 * 0.25, 1.0},
      {"unknown", 5, 0.050, y0, 1.0},
      // Lower than the first line alone: every line on the first base line, never upwards.
      {"frame lower than a line", 0, 0.004, y0 + 0.003, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Lists t;
    // All different, so a mix-up of the first line's height, which sets the top of the block, with
    // the last line's, which sets its foot, changes the result.
    const double heights[] = {0.008, 0.01, 0.012};
    for (int i = 0; i < 3; ++i) {
      CTxtAttrPara* p = t.AddParagraph(2);
      p->lineSpacing = 0.01;
      p->xPos = 0.05;
      // The first and the last line get different places because alignment 0 reads the one and
      // alignment 1 the other.
      p->yPos = i == 0 ? 0.003 : (i == 2 ? 0.004 : 0.0);
      t.AddChar('a', heights[i]);
      // The closing character has the height of its line; at the default 10 mm it would make the 8
      // mm line taller.
      t.AddChar(i < 2 ? 13 : 0, heights[i]);
    }
    t.lines = BuildTxtLines(t.paragraphs, t.characters);
    CTxtAttrBlock block;
    block.flags.verticalAlign = k.align;
    block.frameHeight = k.frameHeight;
    block.frameWidth = 0.1;
    CCourbe curve;
    LayoutLinesInFrame(*t.lines, t.paragraphs, block, &curve, 1.0, y0, 0.25);
    EXPECT_NEAR(block.verticalCompression, k.compression, 1e-12);
    ASSERT_EQ(curve.GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      CContour* c = curve.GetContour(i);
      ASSERT_NE(c, nullptr);
      CVect3D a, b;
      c->GetStartPoint3D(a);
      c->GetLastPoint3D(b);
      // The compression acts on the distances between base lines, not on the characters. At 0 all
      // three lines fall on the first base line.
      const double y = k.firstBase - i * 0.01 * k.compression;
      EXPECT_NEAR(a.y, y, 1e-12);
      EXPECT_NEAR(b.y, y, 1e-12);
      EXPECT_EQ(a.z, 0.25);
      // Centred lines of their natural width about the anchor at 50 mm.
      const double w = t.Line(i)->lineWidth;
      EXPECT_NEAR(a.x, 1.0 + 0.05 - w / 2, 1e-12);
      EXPECT_NEAR(b.x, 1.0 + 0.05 + w / 2, 1e-12);
      // The layout writes the final position back to the record, relative to y0, and so replaces
      // the places set above.
      EXPECT_NEAR(t.Para(i)->yPos, y - y0, 1e-12);
    }
  }
}

TEST_F(LayoutFontTest, FrameLineSpacingModes) {
  // Two lines: 10 mm and 20 mm high.
  struct Case {
    unsigned mode;
    double spacing, distance;
  };
  // In proportional mode the distance is 2.5 + 5 + 20 = 27.5 mm, in typographic mode 6 + 18 = 24
  // mm. The lines differ in height so that exchanging the upper and the lower one gives another
  // number.
  const Case cases[] = {
      {0, 0.015, 0.015},
      // proportional: half of each height times the next line's factor, plus the next height.
      {1, 0.5, 0.005 * 0.5 + 0.01 * 0.5 + 0.02},
      // typographic: the descent with gap times the factor, plus the next line's ascent.
      {2, 1.5, 1.5 * 0.004 + 0.018},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    Lists t;
    for (int i = 0; i < 2; ++i) {
      CTxtAttrPara* p = t.AddParagraph(0);
      p->flags.lineSpacingMode = k.mode;
      p->lineSpacing = k.spacing;
      t.AddChar('a', i == 0 ? 0.01 : 0.02);
      t.AddChar(i == 0 ? 13 : 0, i == 0 ? 0.01 : 0.02);
    }
    t.lines = BuildTxtLines(t.paragraphs, t.characters);
    CTxtAttrBlock block;
    // Hanging from the point puts the first base line one line height below it, at -10 mm,
    // whatever the spacing mode.
    block.flags.verticalAlign = 3;
    CCourbe curve;
    LayoutLinesInFrame(*t.lines, t.paragraphs, block, &curve, 0, 0, 0);
    ASSERT_EQ(curve.GetChildCount(), 2);
    CVect3D a0, a1;
    curve.GetContour(0)->GetStartPoint3D(a0);
    curve.GetContour(1)->GetStartPoint3D(a1);
    EXPECT_NEAR(a0.y, -0.01, 1e-12);
    EXPECT_NEAR(a0.y - a1.y, k.distance, 1e-12);
  }
}

TEST_F(LayoutFontTest, OneLineFrameLowerThanItsLineIsNotCompressed) {
  Lists t;
  t.AddParagraph();
  t.AddChar('a', 0.02);
  t.AddChar(0, 0.02);
  t.lines = BuildTxtLines(t.paragraphs, t.characters);
  CTxtAttrBlock block;
  block.frameHeight = 0.005;
  // A value left over from before. One line has no distance to compress, so the layout must set
  // the factor back to 1 instead of keeping 0.3 or working one out from the 5 mm frame.
  block.verticalCompression = 0.3;
  CCourbe curve;
  LayoutLinesInFrame(*t.lines, t.paragraphs, block, &curve, 0, 0, 0);
  EXPECT_EQ(block.verticalCompression, 1.0);
  EXPECT_EQ(curve.GetChildCount(), 1);
}

// ------------------------------------------------------------------------------ clamping to a box

TEST(TextLine, ClampToBoxShortensStraightBaseLines) {
  const double deg = std::numbers::pi / 180;
  struct Case {
    const char* name;
    double angle;
    unsigned alignment;
    CVect3D start, end;
    // The anchor about which a centred line stays symmetric. From -0.5 to 0.9 about 0.2, the box
    // leaves 0.2 on one side and 0.7 on the other; the smaller half counts for both, which gives 0
    // to 0.4.
    CVect3D point;
    CVect3D start2, end2;
    double maxLength;
  };
  // Box from (0, 0) to (1, 1).
  const Case cases[] = {
      {"0°, left", 0, 0, CVect3D(-0.5, 0.2, 0), CVect3D(0.7, 0.2, 0), CVect3D(-0.5, 0.2, 0), CVect3D(0, 0.2, 0),
       CVect3D(0.7, 0.2, 0), 0.7},
      {"180°, left: not reversed", 180 * deg, 0, CVect3D(1.5, 0.2, 0), CVect3D(0.3, 0.2, 0), CVect3D(1.5, 0.2, 0),
       CVect3D(1, 0.2, 0), CVect3D(0.3, 0.2, 0), 0.7},
      {"90°, right: not reversed", 90 * deg, 1, CVect3D(0.2, -0.5, 0), CVect3D(0.2, 0.7, 0), CVect3D(0.2, 0.7, 0),
       CVect3D(0.2, 0, 0), CVect3D(0.2, 0.7, 0), 0.7},
      {"-90°, left", -90 * deg, 0, CVect3D(0.2, 1.5, 0), CVect3D(0.2, 0.3, 0), CVect3D(0.2, 1.5, 0),
       CVect3D(0.2, 1, 0), CVect3D(0.2, 0.3, 0), 0.7},
      {"0°, centred", 0, 2, CVect3D(-0.5, 0.2, 0), CVect3D(0.9, 0.2, 0), CVect3D(0.2, 0.2, 0), CVect3D(0, 0.2, 0),
       CVect3D(0.4, 0.2, 0), 0.4},
      {"180°, centred keeps its direction", 180 * deg, 2, CVect3D(0.9, 0.2, 0), CVect3D(-0.5, 0.2, 0),
       CVect3D(0.7, 0.2, 0), CVect3D(0.9, 0.2, 0), CVect3D(0.5, 0.2, 0), 0.4},
      {"inside: unchanged", 0, 0, CVect3D(0.1, 0.2, 0), CVect3D(0.7, 0.2, 0), CVect3D(0.1, 0.2, 0),
       CVect3D(0.1, 0.2, 0), CVect3D(0.7, 0.2, 0), 0.6},
      {"30°: nothing", 30 * deg, 0, CVect3D(-0.5, 0.2, 0), CVect3D(0.7, 0.2, 0), CVect3D(-0.5, 0.2, 0),
       CVect3D(-0.5, 0.2, 0), CVect3D(0.7, 0.2, 0), 0.123},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CObList paragraphs;
    CTxtAttrPara para;
    para.flags.alignment = k.alignment;
    // A value no clamping would produce. At 30° it has to survive, which shows that a slanted line
    // leaves the record alone as well as the curve.
    para.maxLength = 0.123;
    paragraphs.AddTail(&para);
    CCourbe curve;
    curve.MoveTo(k.start);
    curve.LineTo(k.end, 0);
    ClampLinesToBox(paragraphs, CCube3D(0, 0, 0, 1, 1, 1), k.point, k.angle, &curve);
    CVect3D a, b;
    curve.GetContour(0)->GetStartPoint3D(a);
    curve.GetContour(0)->GetLastPoint3D(b);
    EXPECT_NEAR(a.x, k.start2.x, kEps);
    EXPECT_NEAR(a.y, k.start2.y, kEps);
    EXPECT_NEAR(b.x, k.end2.x, kEps);
    EXPECT_NEAR(b.y, k.end2.y, kEps);
    EXPECT_NEAR(para.maxLength, k.maxLength, kEps);
    // The list points to a local variable, so it is emptied and its element is not deleted.
    paragraphs.RemoveAll();
  }
}

}  // namespace
