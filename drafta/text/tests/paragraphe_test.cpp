// The paragraph object: editing, layout modes, frame, transforms, variables, split and join,
// owner data, character boxes. Laid out in a small font of boxes registered by the tests, so
// that every measure is known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/workspaceflags.h"
#include "ui/document.h"
#include "objects/calque.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "text/fontengine.h"
#include "paratestsupport.h"
#include "text/paracharbox.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "text/txtcontent.h"
#include "ui/dc.h"

using paratest::AllText;
using paratest::Insert;
using paratest::UseBoxFontOnly;
using paratest::UseTwoBoxFonts;

namespace {

// A straight contour from (x0, y) to (x1, y).
void AddLine(CCourbe* curve, double x0, double x1, double y) {
  // MoveTo opens a new contour, so each further call on the same curve adds a contour of its own.
  // Tests that call this three times get a base curve with room for three lines.
  curve->MoveTo(CVect3D(x0, y, 0));
  curve->LineTo(CVect3D(x1, y, 0), 0);
}

// The range is the single character i. GetStyle leaves its argument untouched for a negative
// index, so a wrong index here gives the default height of a fresh CTxtAttrStyle and not an error.
double HeightAt(CParagraphe& p, int i) {
  CTxtAttrStyle s;
  p.GetStyle(s, i, i);
  return s.chr.height;
}

// Flag bit 1 is set first so that RefreshBox measures the curve as it is now. The layer tests
// below read the same bit as clear once a box is up to date.
CCube3D BoxOf(CCourbe* curve) {
  curve->SetFlags(1);
  curve->RefreshBox();
  CCube3D box;
  curve->GetBox(box);
  return box;
}

// Each test starts with the box font alone and releases the fonts afterwards, so no font
// registered by one test can change the measures of the next.
class Paragraph : public ::testing::Test {
 protected:
  void SetUp() override { UseBoxFontOnly(); }
  void TearDown() override { FontsExit(); }
};

TEST_F(Paragraph, ANewParagraphIsAnEmptyTextInModeZero) {
  CParagraphe p;
  // The length counts the end marker: an empty text has length 1 and "abc" has length 4. AllText
  // leaves the marker out.
  EXPECT_EQ(p.GetLength(), 1);
  EXPECT_EQ(p.GetParaCount(), 1);
  EXPECT_EQ(p.GetLayoutMode(), 0);
  ASSERT_NE(p.GetFrameCurve(), nullptr);
  EXPECT_EQ(p.GetFrameCurve()->GetChildCount(), 0);
  ASSERT_NE(p.GetBaseCurve(), nullptr);
  EXPECT_EQ(p.GetBaseCurve()->GetParent(), &p);
  EXPECT_EQ(AllText(p), u"");
  // The end marker reads as 0 and so does an index past the end, so a zero from GetChar does not
  // tell the two apart.
  EXPECT_EQ(p.GetChar(0), 0);
  EXPECT_EQ(p.GetChar(7), 0);
  EXPECT_EQ(p.GetCharBox(0), nullptr);  // never laid out
}

TEST_F(Paragraph, AlongACurveTheTextHoldsNoMoreLinesThanContours) {
  struct Case {
    const char* name;
    int contours;
    std::u16string before, insert, after;
  };
  // The number of contours limits the lines, counting those already there. With three contours and
  // "x\ry" in place, one more break fits, so "a\rb\rc" is cut before its second break and "a\rb"
  // goes in at the end. With one contour no break fits and just "a" is kept.
  const Case cases[] = {
      {"three contours", 3, u"", u"a\rb\rc\rd", u"a\rb\rc"},
      {"one line left", 3, u"x\ry", u"a\rb\rc", u"x\rya\rb"},
      {"no line left after two", 2, u"x\ry", u"a\rb", u"x\rya"},
      {"no line left", 1, u"x", u"a\rb", u"xa"},
      {"fits", 3, u"", u"a\rb", u"a\rb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CParagraphe p;
    p.SetLayoutMode(1);
    // The contours must be there before the text, because the limit is applied during the
    // insertion. The result is read below without a Recompute.
    for (int i = 0; i < c.contours; ++i) AddLine(p.GetBaseCurve(), 0, 1, -0.1 * i);
    Insert(p, c.before);
    const std::u16string caller = c.insert;
    Insert(p, caller);
    EXPECT_EQ(AllText(p), c.after);
    EXPECT_EQ(caller, c.insert);  // the caller's text itself stays whole
  }
  // In the other modes nothing is cut.
  CParagraphe free;
  Insert(free, u"a\rb\rc\rd");
  EXPECT_EQ(free.GetParaCount(), 4);
}

TEST_F(Paragraph, AFrameTextDrawsItsRectangleTurnedByItsAngle) {
  CParagraphe p;
  p.SetLayoutMode(2);
  p.SetPoint(CVect3D(1, 2, 0.5));
  CTxtAttrStyle style;
  style.block.frameWidth = 0.05;
  style.block.frameHeight = 0.02;
  Insert(p, u"ab", style);
  // Insert gives the style to the new characters alone. This call covers the whole range, so the
  // end marker carries the frame size as well.
  p.SetStyle(style, 0, p.GetLength());
  p.Recompute();
  CCourbe* frame = p.GetFrameCurve();
  ASSERT_EQ(frame->GetChildCount(), 1);
  EXPECT_EQ(frame->IsClosed(), 1);
  EXPECT_EQ(frame->GetParent(), &p);
  // The point (1, 2) is the lower left corner. Adding 0.05 and 0.02 gives (1.05, 2.02), and the
  // box takes its z from the point.
  CCube3D box = BoxOf(frame);
  EXPECT_NEAR(box.GetMin().x, 1, 1e-12);
  EXPECT_NEAR(box.GetMin().y, 2, 1e-12);
  EXPECT_NEAR(box.GetMax().x, 1.05, 1e-12);
  EXPECT_NEAR(box.GetMax().y, 2.02, 1e-12);
  EXPECT_EQ(box.GetMin().z, 0.5);
  // One base line per text line, rebuilt from the point.
  EXPECT_EQ(p.GetBaseCurve()->GetChildCount(), 1);

  // A quarter turn about the point: the rectangle stands to the left of it.
  p.Rotate(std::numbers::pi / 2, CVect3D(1, 2, 0));
  // The curve is fetched again because Rotate has laid the text out anew without a Recompute call.
  // The width 0.05 now runs up from y = 2 to 2.05, and the height 0.02 runs left from x = 1 to
  // 0.98.
  box = BoxOf(p.GetFrameCurve());
  EXPECT_NEAR(box.GetMin().x, 0.98, 1e-12);
  EXPECT_NEAR(box.GetMax().x, 1, 1e-12);
  EXPECT_NEAR(box.GetMax().y, 2.05, 1e-12);

  // No height: the previous rectangle stays.
  CTxtAttrStyle noHeight;
  // SetUndefined must come before the assignment. It marks every attribute as not given, so
  // SetStyle then changes the frame height alone and keeps the frame width.
  noHeight.SetUndefined();
  noHeight.block.frameHeight = 0;
  p.SetStyle(noHeight, 0, p.GetLength());
  // The pointer is taken before the layout, so the comparison shows that the same curve object was
  // kept and not replaced by an equal one.
  CCourbe* before = p.GetFrameCurve();
  p.Recompute();
  EXPECT_EQ(p.GetFrameCurve(), before);
  EXPECT_EQ(p.GetFrameCurve()->GetChildCount(), 1);
}

TEST_F(Paragraph, RotationsAddUpAndAFullTurnComesBackToZeroExactly) {
  struct Case {
    const char* name;
    std::vector<double> turns;
    double angle;
  };
  const double half = std::numbers::pi / 2;
  // The angles are compared exactly. Four turns of pi/2 must give 0.0, neither two pi nor a small
  // rounding rest, so that code may test an angle against zero. Half a turn stays pi and does not
  // become minus pi.
  const Case cases[] = {
      {"four quarter turns", {half, half, half, half}, 0.0},
      {"one quarter turn", {half}, half},
      {"half a turn", {std::numbers::pi}, std::numbers::pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CParagraphe p;
    p.SetLayoutMode(2);
    Insert(p, u"a");
    for (double t : c.turns) p.Rotate(t, CVect3D());
    EXPECT_EQ(p.GetAngle(), c.angle);
  }
  // The point turns about the centre.
  CParagraphe p;
  p.SetPoint(CVect3D(2, 1, 0));
  // The point lies (1, 0) from the centre. A quarter turn makes that (0, 1), which puts the point
  // at (1, 2).
  p.Rotate(half, CVect3D(1, 1, 0));
  CVect3D at;
  p.GetPoint(at);
  EXPECT_NEAR(at.x, 1, 1e-12);
  EXPECT_NEAR(at.y, 2, 1e-12);
}

TEST_F(Paragraph, ATextInAFrameLaysOutOneBoxPerCharacter) {
  CParagraphe p;
  p.SetLayoutMode(2);
  Insert(p, u"ab c");
  p.Recompute();
  ASSERT_NE(p.GetCharBoxes(), nullptr);
  // Four characters and the end marker give five boxes. The blank and the marker have entries too,
  // so a box index is also a character index.
  EXPECT_EQ(p.GetCharBoxes()->GetCount(), p.GetLength());
  // Glyph boxes: the boxes of the two letters' outlines at height 0.01 (0.007 high).
  const CCube3D& glyphs = p.GetGlyphBox();
  EXPECT_NEAR(glyphs.GetMax().y - glyphs.GetMin().y, 0.007, 1e-9);
  // Each character's cell is its advance wide and ascent plus descent high.
  CVect3D corners[4];
  p.GetCharCorners(0, corners);
  // The corners run lower left, upper left, upper right, lower right. Corner 1 less corner 0 is
  // therefore the height, and corner 3 less corner 0 the width. At height 0.01 the advance is
  // 0.006.
  EXPECT_NEAR(corners[1].y - corners[0].y, 0.01, 1e-6);
  EXPECT_NEAR(corners[3].x - corners[0].x, 0.006, 1e-6);
  CVect3D second;
  p.GetCharCorner(second, 1, 0);
  EXPECT_GT(second.x, corners[0].x);
  // Out of range: no box, zero corners.
  EXPECT_EQ(p.GetCharBox(-1), nullptr);
  EXPECT_EQ(p.GetCharBox(p.GetLength()), nullptr);
  // It starts as (5, 5, 5) so that the test can tell zeros written by the call from a vector the
  // call did not touch.
  CVect3D none(5, 5, 5);
  p.GetCharCorner(none, 99, 0);
  EXPECT_EQ(none, CVect3D());
  // The box holds the glyphs.
  p.RefreshBox();
  CCube3D box;
  p.GetBox(box);
  EXPECT_LE(box.GetMin().x, glyphs.GetMin().x);
  EXPECT_GE(box.GetMax().y, glyphs.GetMax().y);
}

TEST_F(Paragraph, CharactersOfALineWithoutContourKeepEmptyBoxesAtTheirOwnIndex) {
  CParagraphe p;
  AddLine(p.GetBaseCurve(), 0, 1, 0);  // one contour, two lines
  Insert(p, u"ab\rcd");
  p.Recompute();
  ASSERT_EQ(p.GetCharBoxes()->GetCount(), 6);
  CVect3D c;
  for (int i = 0; i < 3; ++i) {
    p.GetCharCorner(c, i, 2);
    EXPECT_NE(c, CVect3D()) << i;
  }
  // In "ab\rcd" the indices 0 to 2 are a, b and the return, which lie on the one contour. Indices
  // 3 to 5 are c, d and the end marker, which have no contour. Their empty entries must still be
  // there, or the box count would fall short of the text.
  for (int i = 3; i < 6; ++i)
    for (int k = 0; k < 4; ++k) {
      p.GetCharCorner(c, i, k);
      EXPECT_EQ(c, CVect3D()) << i;
    }
}

TEST_F(Paragraph, ALayoutWithoutBaseCurveDoesNotFail) {
  CParagraphe p;
  Insert(p, u"ab");
  p.SetBaseCurve(nullptr);
  EXPECT_EQ(p.GetBaseCurve(), nullptr);
  p.Recompute();
  // The layout puts an empty curve in place of the missing one. The two letters and the end marker
  // get their boxes, but with no contour to stand on they give no outlines to count.
  ASSERT_NE(p.GetBaseCurve(), nullptr);
  EXPECT_EQ(p.GetCharBoxes()->GetCount(), 3);
  ContourCounts counts;
  p.CountContours(counts);
  EXPECT_EQ(counts.closed + counts.open, 0);
}

TEST_F(Paragraph, GlyphOutlinesAreCountedAsContours) {
  CParagraphe p;
  AddLine(p.GetBaseCurve(), 0, 1, 0);
  Insert(p, u"a b");
  ContourCounts counts;
  // No Recompute comes before this, so counting has to work straight after an insertion. The two
  // letters give one closed contour each and the blank gives none.
  p.CountContours(counts);
  EXPECT_EQ(counts.valid, 1);
  EXPECT_EQ(counts.closed, 2);
  EXPECT_EQ(counts.open, 0);
  int glyphs = 0;
  // The callback is a plain function pointer and cannot capture, so the counter travels through
  // the void pointer. Kind 0 is a glyph. The blank and the end marker are visited as well although
  // they draw nothing, hence 4 and not 2.
  p.EnumGlyphs([](CCourbe*, CVect3D*, int kind, void* n) { *static_cast<int*>(n) += kind == 0; }, &glyphs);
  EXPECT_EQ(glyphs, 4);  // a, space, b, end marker
}

// In the Dravenmark mode a frame text without frame width leaves its base lines out of its box.
// A frameless text is as large as its characters: its base line, which runs over the length the
// line may take (here up to 140 mm, as when the line may not leave the material), is no part of
// its box. An empty text keeps its base line (outside the Dravenmark mode), so that it has a place.
TEST_F(Paragraph, TheBaseLinesOfAFramelessTextAreLeftOutOfItsBox) {
  for (bool dravenmark : {false, true}) {
    SCOPED_TRACE(dravenmark);
    // The unary plus turns the lambda into a function pointer, which gives both arms of the
    // conditional a common type. A bare lambda and nullptr have none.
    DocServices().isSimplifiedMode = dravenmark ? +[] { return true; } : nullptr;
    for (double maxLength : {0.0, 0.14}) {
      SCOPED_TRACE(maxLength);
      CParagraphe p;
      p.SetLayoutMode(2);
      CTxtAttrStyle style;
      style.para.flags.alignment = 0;
      style.para.maxLength = maxLength;
      // At this moment the text is just its end marker. The paragraph attributes set on it must
      // still hold for the line inserted next, as the length check on the base line below shows.
      p.SetStyle(style, 0, 1);
      Insert(p, u" ab");
      p.Recompute();
      p.RefreshBox();
      CCube3D box;
      p.GetBox(box);
      const CCube3D base = BoxOf(p.GetBaseCurve());
      // The leading blank draws nothing, so the base line starts left of the first glyph. Without
      // this difference the two equalities that follow would pass even if the base line were
      // counted in the box.
      ASSERT_LT(base.GetMin().x, p.GetGlyphBox().GetMin().x);  // the line starts at the blank
      EXPECT_EQ(box.GetMin().x, p.GetGlyphBox().GetMin().x);
      EXPECT_EQ(box.GetMax().x, p.GetGlyphBox().GetMax().x);
      if (maxLength > 0) EXPECT_GT(base.GetMax().x - base.GetMin().x, 0.1);
    }
    CParagraphe empty;
    empty.SetLayoutMode(2);
    empty.SetPoint(CVect3D(0.02, 0.03, 0));
    empty.Recompute();
    empty.RefreshBox();
    CCube3D box;
    empty.GetBox(box);
    if (!dravenmark) EXPECT_EQ(box.GetMin().x, BoxOf(empty.GetBaseCurve()).GetMin().x);
  }
  DocServices().isSimplifiedMode = nullptr;
}

// DocServices takes a function pointer, so the lambda that returns the active view cannot capture
// it. The view is handed over through this global.
CView* g_view = nullptr;

// While the keep-inside-material switch is on, a moved frameless text keeps its base lines inside
// the material's working box; a text along a curve or with a frame is left as it is.
TEST_F(Paragraph, MovedFreeTextsStayInsideTheMaterial) {
  CDraftaDoc doc;
  CView view;
  doc.AddView(&view);
  g_view = &view;
  DocServices().activeView = [] { return g_view; };
  CCube3D work;
  // The right edge is read from the document's own support and all positions are set relative to
  // it, so the test does not depend on the default size of the material.
  doc.GetTravail()->GetSupport()->GetWorkBox(work);
  const double right = work.GetMax().x;
  struct Case {
    const char* name;
    int limit, mode;
    double frameWidth;
    bool clamped;
  };
  // The clamp needs three things together: the switch on, layout mode 2 and a frame width of zero.
  // Each of the last three cases breaks exactly one of them.
  const Case cases[] = {
      {"free text", 1, 2, 0.0, true},
      {"switch off", 0, 2, 0.0, false},
      {"text in a frame", 1, 2, 0.3, false},
      {"text along a curve", 1, 1, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_nMaterialLimit = c.limit;
    CCalque layer;
    auto* paragraph = new CParagraphe;
    // The layer owns the paragraph from here on and deletes it with itself, which is why the
    // paragraph is made with new and never deleted in the loop.
    layer.AddChild(paragraph);
    CParagraphe& p = *paragraph;
    p.SetLayoutMode(c.mode);
    // The contour starts 0.05 before the edge and ends 0.1 beyond it, so a clamp applied to this
    // mode by mistake would shorten it visibly.
    if (c.mode == 1) AddLine(p.GetBaseCurve(), right - 0.05, right + 0.1, work.GetMin().y + 0.01);
    p.SetPoint(CVect3D(right - 0.01, work.GetMin().y + 0.01, 0));
    CTxtAttrStyle style;
    style.block.frameWidth = c.frameWidth;
    style.para.flags.alignment = 0;
    Insert(p, u"a rather long line of text", style);
    p.SetStyle(style, 0, p.GetLength());
    p.Recompute();
    p.Translate(0.001, 0, 0);
    const CCube3D base = BoxOf(p.GetBaseCurve());
    // The glyphs, their boxes and the object's box follow the base lines at once.
    const CCube3D& glyphs = p.GetGlyphBox();
    CVect3D lastCorner;
    // The last index is the end marker, so length minus 2 is the last letter. Corner 2 is its
    // upper right corner, the farthest to the right.
    p.GetCharCorner(lastCorner, p.GetLength() - 2, 2);
    p.RefreshBox();
    CCube3D box;
    p.GetBox(box);
    // The layer holding the text takes its new box without being asked.
    EXPECT_EQ(layer.GetFlags() & 1, 0);
    CCube3D layerBox;
    layer.GetBox(layerBox);
    if (c.clamped) {
      EXPECT_LE(layerBox.GetMax().x, right + 1e-9);
      // The start was 0.01 before the edge and the move added 0.001, so the line runs from right -
      // 0.009 to right. The clamp shortens the line at its far end and does not push the text
      // back, and the glyphs have to fit into those 0.009.
      EXPECT_NEAR(base.GetMax().x, right, 1e-12);
      EXPECT_NEAR(base.GetMin().x, right - 0.009, 1e-12);
      EXPECT_LE(glyphs.GetMax().x, right + 1e-9);
      EXPECT_GE(glyphs.GetMin().x, right - 0.009 - 1e-9);
      EXPECT_LE(lastCorner.x, right + 1e-9);
      EXPECT_LE(box.GetMax().x, right + 1e-9);
    } else {
      EXPECT_GT(base.GetMax().x, right + 0.01);
      EXPECT_GT(glyphs.GetMax().x, right + 0.01);
      EXPECT_GT(lastCorner.x, right + 0.01);
    }
  }
  g_nMaterialLimit = 0;
  DocServices().activeView = nullptr;
  // The view is declared after the document and so is destroyed before it. It has to be taken out
  // here, or the document would hold a pointer to a dead view.
  doc.RemoveView(&view);
  g_view = nullptr;
}

// Each glyph outline goes out through the writer (a viewer job file: 17-byte records, type 0 a
// move); the writer's colour filter and its cancel flag are obeyed.
TEST_F(Paragraph, ExportHandsEveryGlyphOutlineToTheWriter) {
  struct Case {
    const char* name;
    int filter;  // -1 none
    int cancel;
    int moves;
  };
  // The outlines carry the colour set on the text, 7. A filter of 7 lets both letters through, and
  // a filter of 8 lets nothing through.
  const Case cases[] = {
      {"all glyphs", -1, 0, 2},
      {"their colour", 7, 0, 2},
      {"another colour", 8, 0, 0},
      {"cancelled", -1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CParagraphe p;
    AddLine(p.GetBaseCurve(), 0, 1, 0);
    Insert(p, u"a b");
    p.SetColor(7);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
      // The inner block ends the writer's life before the file is read back. The writer does not
      // close the file, which is still flushed, rewound and closed here.
      CExportWriter writer(100);
      writer.SetFile(file);
      int cancel = c.cancel;
      writer.SetCancelFlag(&cancel);
      if (c.filter >= 0) writer.SetColorFilter(c.filter);
      p.Export(writer);
    }
    std::fflush(file);
    std::rewind(file);
    unsigned char record[17];
    int moves = 0, records = 0;
    // With an item size of 1, fread returns the number of bytes read, so a record cut short at the
    // end of the file ends the loop and is not counted.
    while (std::fread(record, 1, sizeof record, file) == sizeof record) {
      ++records;
      moves += record[0] == 0;
    }
    std::fclose(file);
    EXPECT_EQ(moves, c.moves);
    // For "a b" the two letters give 2 moves and 10 records, and the blank adds nothing. Where
    // nothing may go out, the count must be 0, so no stray lines are written without their move.
    EXPECT_EQ(records, c.moves * 5);  // a box: a move and four lines
  }
}

TEST_F(Paragraph, RecomputeRefreshesAParentButLeavesAGroupAlone) {
  CCalque layer;
  auto* inLayer = new CParagraphe;
  inLayer->SetLayoutMode(2);
  Insert(*inLayer, u"abc");
  layer.AddChild(inLayer);
  layer.RefreshBox();
  inLayer->Recompute();
  EXPECT_EQ(layer.GetFlags() & 1, 0);
  CCube3D layerBox;
  layer.GetBox(layerBox);
  // The layer's box is read without a RefreshBox after the Recompute. It must already hold the
  // glyph height, 0.007 for letters of height 0.01.
  EXPECT_NEAR(layerBox.GetMax().y - layerBox.GetMin().y, 0.007, 1e-9);

  CZone group;
  auto* inGroup = new CParagraphe;
  inGroup->SetLayoutMode(2);
  Insert(*inGroup, u"abc");
  group.AddChild(inGroup);
  group.RefreshBox();
  CCube3D before;
  group.GetBox(before);
  inGroup->Recompute();
  CCube3D after;
  group.GetBox(after);
  EXPECT_EQ(before, after);  // the group brings its box up to date on its own
}

// ---- variables

struct VariableTable {
  // NAME is the first variable and so has index 0 in SetValues. Rows count from 1: row 1 is
  // "Value" and row 2 is "Zweite". Row 0 stands for the user's own text with its field names.
  VariableTable() {
    table.AddVariable("NAME");
    CStringList values;
    values.AddTail("Value");
    values.AddTail("Zweite");
    table.SetValues(0, values);
  }
  CVariable table;
};

TEST_F(Paragraph, AFieldShowsTheValueOfTheRowInTheStyleOfTheNamesFirstLetter) {
  VariableTable v;
  CParagraphe p;
  // Three insertions build "x|NAME|y" with N alone at height 0.02. After the replacement the five
  // letters of "Value" stand at 1 to 5 and all take 0.02, while the y at index 6 keeps 0.01.
  Insert(p, u"x|");
  CTxtAttrStyle big;
  big.chr.height = 0.02;
  Insert(p, u"N", big);
  Insert(p, u"AME|y");
  p.ApplyVariables(v.table, 1);
  EXPECT_EQ(AllText(p), u"xValuey");
  EXPECT_EQ(p.GetVariableRow(), 1);
  ASSERT_NE(p.GetSourceContent(), nullptr);
  EXPECT_EQ(HeightAt(p, 0), 0.01);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(HeightAt(p, i), 0.02) << i;
  EXPECT_EQ(HeightAt(p, 6), 0.01);
  // The shown text "xValuey" has no field left, so the second row has to be worked out from the
  // source content kept at the first call. Row 0 brings that source back and drops it.
  p.ApplyVariables(v.table, 2);
  EXPECT_EQ(AllText(p), u"xZweitey");
  p.ApplyVariables(v.table, 0);
  EXPECT_EQ(AllText(p), u"x|NAME|y");
  EXPECT_EQ(p.GetSourceContent(), nullptr);
  EXPECT_EQ(p.GetVariableRow(), 0);
}

TEST_F(Paragraph, FieldsWithoutValueAndUnclosedBars) {
  struct Case {
    const char* name;
    std::u16string text;
    int row;
    std::u16string shown;
    int beeps;
    std::vector<std::string> names;
  };
  // A field is what stands between a pair of bars. Without a value it vanishes from the shown
  // text, bars included, and beeps once. A bar without a partner stays as text: "|NAME| |x"
  // becomes "Value |x". Two bars side by side are a field with an empty name.
  const Case cases[] = {
      {"unknown names beep once per field", u"a|Nope|b|Nope|", 1, u"ab", 2, {"Nope", "Nope"}},
      {"a row the variable lacks", u"<|NAME|>", 3, u"<>", 1, {"NAME"}},
      {"a single bar", u"a|NAME", 1, u"a|NAME", 0, {}},
      {"a closed field then an open bar", u"|NAME| |x", 1, u"Value |x", 0, {"NAME"}},
      {"an empty name", u"a||b", 1, u"ab", 1, {""}},
      {"a name outside the code page", u"|N\u00e9\u6f22|", 1, u"", 1, {"N\xC3\xA9\xE6\xBC\xA2"}},
      {"a name past U+FFFF", u"|x\U0001F600|", 1, u"", 1, {"x\xF0\x9F\x98\x80"}},
      {"a lone surrogate in a name", u"|x\xD800|", 1, u"", 1, {"x\xEF\xBF\xBD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VariableTable v;
    CParagraphe p;
    Insert(p, c.text);
    CStringList names;
    p.CollectVariableNames(names);
    std::vector<std::string> got;
    // Names come out as UTF-8, so letters outside the old code page survive. A surrogate pair
    // becomes one four-byte sequence, and a lone surrogate becomes EF BF BD, the replacement
    // character U+FFFD.
    for (POSITION pos = names.GetHeadPosition(); pos;) got.emplace_back(static_cast<const char*>(names.GetNext(pos)));
    EXPECT_EQ(got, c.names);
    // The beep counter runs on through the whole test program, so only the difference from this
    // value belongs to the case.
    const int beeps = qv::ui::BeepCount();
    p.ApplyVariables(v.table, c.row);
    EXPECT_EQ(AllText(p), c.shown);
    EXPECT_EQ(qv::ui::BeepCount() - beeps, c.beeps);
    // The names still come from the user's text while values are shown.
    CStringList again;
    p.CollectVariableNames(again);
    EXPECT_EQ(again.GetCount(), static_cast<int>(c.names.size()));
  }
}

TEST_F(Paragraph, FreezingKeepsTheFieldsThatHaveNoValue) {
  VariableTable v;
  CParagraphe p;
  Insert(p, u"a|Nope|b|NAME|");
  p.ApplyVariables(v.table, 1);
  EXPECT_EQ(AllText(p), u"abValue");
  // Freezing starts from the source and not from the shown "abValue", where the bars of Nope are
  // already gone. The source is then dropped, so the NAME field cannot be brought back by row 0.
  EXPECT_EQ(p.FreezeVariables(v.table, 1), 1);
  EXPECT_EQ(AllText(p), u"a|Nope|bValue");
  EXPECT_EQ(p.GetVariableRow(), 0);
  EXPECT_EQ(p.GetSourceContent(), nullptr);
  // Row 0 keeps the names as the text.
  CParagraphe q;
  Insert(q, u"|NAME|");
  EXPECT_EQ(q.FreezeVariables(v.table, 0), 0);
  EXPECT_EQ(AllText(q), u"|NAME|");
}

// ---- split and join

TEST_F(Paragraph, UncombineGivesOneFrameParagraphPerLineWhereTheLineStood) {
  for (double angle : {0.0, std::numbers::pi / 2}) {
    SCOPED_TRACE(angle);
    CParagraphe p;
    p.SetLayoutMode(2);
    p.SetPoint(CVect3D(1, 2, 0));
    CTxtAttrStyle style;
    style.block.frameWidth = 0.2;
    style.block.frameHeight = 0.1;
    Insert(p, u"ab\rcd\ref", style);
    p.SetStyle(style, 0, p.GetLength());
    if (angle != 0.0) p.Rotate(angle, CVect3D(1, 2, 0));
    p.Recompute();
    // In "ab\rcd\ref" the returns stand at 2 and 5, so the lines begin at 0, 3 and 6.
    const int starts[3] = {0, 3, 6};
    double xPos[3], yPos[3];
    for (int i = 0; i < 3; ++i) {
      // The layout leaves each line's place in the style of its characters, measured from the
      // paragraph's point before the turn. It is read here because the expected points below are
      // worked out from it.
      CTxtAttrStyle s;
      p.GetStyle(s, starts[i], starts[i]);
      xPos[i] = s.para.xPos;
      yPos[i] = s.para.yPos;
    }
    // If all lines had the same place, the position checks below could not tell whether a line had
    // been moved at all.
    EXPECT_NE(yPos[0], yPos[1]);
    CObList* groups = p.Uncombine();
    ASSERT_EQ(groups->GetCount(), 3);
    const std::u16string texts[3] = {u"ab", u"cd", u"ef"};
    int i = 0;
    // GetNext moves pos on before the group is deleted. Deleting a group takes its paragraph
    // along, but the list does not own the groups, so both the groups and the list are deleted
    // here.
    for (POSITION pos = groups->GetHeadPosition(); pos; ++i) {
      auto* group = dynamic_cast<CZone*>(groups->GetNext(pos));
      ASSERT_NE(group, nullptr);
      ASSERT_EQ(group->GetChildCount(), 1);
      auto* line = dynamic_cast<CParagraphe*>(group->GetChild(0));
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->GetLayoutMode(), 2);
      EXPECT_EQ(AllText(*line), texts[i]);
      EXPECT_EQ(line->GetAngle(), p.GetAngle());
      CVect3D at;
      line->GetPoint(at);
      const double c = std::cos(angle), s = std::sin(angle);
      // The line's offset is turned by the paragraph's angle and added to its point. For a quarter
      // turn this gives x = 1 - yPos and y = 2 + xPos.
      EXPECT_NEAR(at.x, 1 + xPos[i] * c - yPos[i] * s, 1e-12);
      EXPECT_NEAR(at.y, 2 + xPos[i] * s + yPos[i] * c, 1e-12);
      CTxtAttrStyle ls;
      line->GetStyle(ls, 0, 0);
      // The line's place now lies in its own point. An offset left in the style would count a
      // second time at the next layout, and a frame size left there would draw the rectangle again
      // for every line.
      EXPECT_EQ(ls.block.frameWidth, 0);
      EXPECT_EQ(ls.block.frameHeight, 0);
      EXPECT_EQ(ls.para.xPos, 0);
      EXPECT_EQ(line->GetFrameCurve()->GetChildCount(), 0);
      delete group;
    }
    delete groups;
  }
}

TEST_F(Paragraph, UncombineOfATextOnACurveCopiesIt) {
  CParagraphe p;
  p.SetLayoutMode(1);
  AddLine(p.GetBaseCurve(), 0, 1, 0);
  Insert(p, u"abc");
  CObList* groups = p.Uncombine();
  // In mode 1 the text is not split by lines: one group comes back, holding a full copy with its
  // own base curve.
  ASSERT_EQ(groups->GetCount(), 1);
  auto* group = static_cast<CZone*>(groups->GetHead());
  auto* copy = dynamic_cast<CParagraphe*>(group->GetChild(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &p);
  EXPECT_EQ(AllText(*copy), u"abc");
  EXPECT_EQ(copy->GetBaseCurve()->GetChildCount(), 1);
  delete group;
  delete groups;
}

TEST_F(Paragraph, CombinePutsTheLastOfTheListFirst) {
  CParagraphe p;
  p.SetLayoutMode(2);
  Insert(p, u"t");
  CParagraphe a, b;
  Insert(a, u"a");
  CTxtAttrStyle tall;
  tall.chr.height = 0.03;
  Insert(b, u"b", tall);
  CObList list;
  list.AddTail(&a);
  list.AddTail(&b);
  // The texts end up as if each in turn were put in front with a return after it: "t", then
  // "a\rt", then "b\ra\rt". The empty list further down must add no stray return.
  p.Combine(list);
  EXPECT_EQ(AllText(p), u"b\ra\rt");
  EXPECT_EQ(HeightAt(p, 0), 0.03);  // each character keeps its own style
  EXPECT_EQ(HeightAt(p, 2), 0.01);
  CObList none;
  p.Combine(none);
  EXPECT_EQ(AllText(p), u"b\ra\rt");
  // A text on a curve takes nothing.
  CParagraphe curve;
  curve.SetLayoutMode(1);
  Insert(curve, u"t");
  curve.Combine(list);
  EXPECT_EQ(AllText(curve), u"t");
  // The list holds plain pointers to objects on the stack. RemoveAll forgets them without deleting
  // them.
  list.RemoveAll();
}

// ---- owner data, editing, copy, colours

TEST_F(Paragraph, OwnerDataIsCopiedNeverOverrun) {
  CParagraphe cell;
  cell.SetOwnerKind(14);
  const int rowColumn[2] = {3, 7};
  cell.SetOwnerData(8, rowColumn);
  // A count of 0 copies nothing and returns the stored size, so a caller can first ask how large a
  // buffer it needs. Otherwise the result is the number of bytes copied: 4 out of 8 for the short
  // buffer, 8 when 100 are asked for, 0 for a negative count.
  EXPECT_EQ(cell.GetOwnerData(0, nullptr), 8);
  unsigned char four[4] = {};
  EXPECT_EQ(cell.GetOwnerData(4, four), 4);
  EXPECT_EQ(four[0], 3);
  int both[2] = {};
  EXPECT_EQ(cell.GetOwnerData(100, both), 8);
  EXPECT_EQ(both[1], 7);
  EXPECT_EQ(cell.GetOwnerData(-5, both), 0);
  CParagraphe copy(cell);
  // Clearing the source after the copy shows that the copy has its own bytes and not a shared
  // pointer.
  cell.SetOwnerData(0, nullptr);
  EXPECT_EQ(cell.GetOwnerData(0, nullptr), 0);
  EXPECT_EQ(copy.GetOwnerData(0, nullptr), 8);
  EXPECT_EQ(copy.GetOwnerKind(), 14);
}

TEST_F(Paragraph, TheRectangleTextRecordIsFortyDefinedBytes) {
  RectTextOwnerData r;
  r.x = 0.01;
  r.y = -2.5;
  r.width = 0.3;
  r.height = 0.125;
  r.parameter = -7;
  unsigned char bytes[RectTextOwnerData::kSize];
  // The buffer is filled with 0xAB first so that any byte ToBytes leaves unwritten shows up. Four
  // doubles take bytes 0 to 31, the parameter 32 to 35, and the last four must be written as
  // zeros.
  std::memset(bytes, 0xAB, sizeof bytes);
  r.ToBytes(bytes);
  EXPECT_EQ(bytes[36] | bytes[37] | bytes[38] | bytes[39], 0);
  // As a 32-bit number -7 is FFFFFFF9, and its lowest byte comes first.
  EXPECT_EQ(bytes[32], 0xF9);
  RectTextOwnerData back;
  ASSERT_TRUE(back.FromBytes(bytes, 40));
  EXPECT_EQ(back.x, 0.01);
  EXPECT_EQ(back.y, -2.5);
  EXPECT_EQ(back.width, 0.3);
  EXPECT_EQ(back.height, 0.125);
  EXPECT_EQ(back.parameter, -7);
  // All the values lie within the first 36 bytes, yet a record of that length is refused: the full
  // 40 are required.
  EXPECT_FALSE(back.FromBytes(bytes, 36));
  EXPECT_FALSE(back.FromBytes(nullptr, 40));
}

TEST_F(Paragraph, ReplaceWordWorksInCharacterIndicesAndChecksTheWord) {
  CParagraphe p;
  Insert(p, u"\u6f22\u00e9 old tail");
  CTxtAttrStyle tall;
  tall.chr.height = 0.04;
  p.SetStyle(tall, 3, 4);
  // The index is the place just after the word: "old" stands at 3 to 5, so its end is 6. The two
  // leading letters count as one each, however many bytes they would take in UTF-8. The new word
  // takes the style of the first letter it replaces, so 3 to 7 all have height 0.04.
  EXPECT_EQ(p.ReplaceWord(6, u"old", u"newer"), 1);
  EXPECT_EQ(AllText(p), u"\u6f22\u00e9 newer tail");
  EXPECT_EQ(HeightAt(p, 3), 0.04);
  EXPECT_EQ(HeightAt(p, 7), 0.04);
  struct Bad {
    int end;
    const char16_t* word;
  };
  // After the first replacement the letters before index 6 are "new" and not "old". In the second
  // case the word is longer than the text before index 2, and in the third the end lies beyond the
  // text. Each returns 0 and changes nothing.
  for (const Bad& b : {Bad{6, u"old"}, Bad{2, u"long word"}, Bad{99, u"tail"}}) {
    EXPECT_EQ(p.ReplaceWord(b.end, b.word, u"x"), 0);
    EXPECT_EQ(AllText(p), u"\u6f22\u00e9 newer tail");
  }
}

TEST_F(Paragraph, GetStyleLeavesTheStyleAloneForBadIndices) {
  CParagraphe p;
  Insert(p, u"ab");
  // The value 42 shows whether the call wrote to the style. A last index of -1 is allowed, as the
  // final check shows, while -2 or a negative first index is refused.
  for (auto [first, last] : {std::pair{-1, 0}, std::pair{0, -2}}) {
    CTxtAttrStyle s;
    s.chr.height = 42;
    p.GetStyle(s, first, last);
    EXPECT_EQ(s.chr.height, 42);
  }
  CTxtAttrStyle s;
  p.GetStyle(s, 0, -1);
  EXPECT_EQ(s.chr.height, 0.01);
}

TEST_F(Paragraph, CopiesAreDeepAndTheBaseCurveIsTheOneChild) {
  CParagraphe p;
  p.SetLayoutMode(1);
  AddLine(p.GetBaseCurve(), 0, 1, 0);
  Insert(p, u"abc");
  p.Recompute();
  std::unique_ptr<CParagraphe> copy(static_cast<CParagraphe*>(p.Clone()));
  EXPECT_EQ(AllText(*copy), u"abc");
  EXPECT_NE(copy->GetBaseCurve(), p.GetBaseCurve());
  // The copied curves must name the copy as their parent, or a walk upwards from them would lead
  // to the source paragraph.
  EXPECT_EQ(copy->GetBaseCurve()->GetParent(), copy.get());
  EXPECT_EQ(copy->GetFrameCurve()->GetParent(), copy.get());
  EXPECT_NE(copy->GetCharBoxes(), p.GetCharBoxes());
  EXPECT_EQ(copy->GetCharBoxes()->GetCount(), 4);

  CObDrafta* container = nullptr;
  int index = 0;
  // The base curve is found under the special index -1, the same one that GetChild and SetChild
  // use. The frame curve belongs to the paragraph but is not one of its children, so it is not
  // found.
  EXPECT_EQ(p.FindChild(p.GetBaseCurve(), &container, &index), 1);
  EXPECT_EQ(container, &p);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(p.FindChild(p.GetFrameCurve(), &container, &index), 0);
  CObDrafta* twin = nullptr;
  EXPECT_EQ(p.FindCorresponding(p.GetBaseCurve(), copy.get(), &twin), 1);
  EXPECT_EQ(twin, copy->GetBaseCurve());
  EXPECT_EQ(p.GetChild(-1), p.GetBaseCurve());
  EXPECT_EQ(p.GetChild(0), nullptr);

  auto* other = new CCourbe;
  CCourbe* old = p.GetBaseCurve();
  // SetChild takes over the new curve and hands the old one back to the caller, who must have kept
  // its pointer.
  p.SetChild(-1, other);
  EXPECT_EQ(p.GetBaseCurve(), other);
  EXPECT_EQ(other->GetParent(), &p);
  delete old;  // not deleted by SetChild
  CZone notACurve;
  // A child that is not a curve is refused and the present base curve stays. Had the group been
  // taken over, the paragraph would own an object on the stack.
  p.SetChild(-1, &notACurve);
  EXPECT_EQ(p.GetBaseCurve(), other);
}

TEST_F(Paragraph, ColoursGoToEveryCharacterAndAreCollectedOnce) {
  CParagraphe p;
  Insert(p, u"abc");
  p.SetColor(5);
  EXPECT_EQ(p.GetColour(), 5);
  CTxtAttrStyle red;
  red.SetUndefined();
  red.chr.colour = 3;
  p.SetStyle(red, 1, 2);
  CPtrList colours;
  p.CollectColors(colours);
  ASSERT_EQ(colours.GetCount(), 2);
  // The list holds the colour numbers themselves in its pointers, not addresses. They come in the
  // order of their first appearance: 5 from the first letter, then 3.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(colours.GetHead()), 5u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(colours.GetTail()), 3u);
}

TEST_F(Paragraph, ScalingTurnedTextsKeepsTheirProportions) {
  CParagraphe p;
  p.SetLayoutMode(2);
  Insert(p, u"ab");
  p.Rotate(std::numbers::pi / 4, CVect3D());
  // The text stands at 45 degrees, so neither axis runs along it. An equal factor on both axes
  // must go into the height alone, 0.01 to 0.02. The width is a factor relative to the height and
  // stays 1.
  p.ScaleAxes(2, 2, 1, CVect3D());
  EXPECT_NEAR(HeightAt(p, 0), 0.02, 1e-12);
  CTxtAttrStyle s;
  p.GetStyle(s, 0, 0);
  EXPECT_NEAR(s.chr.width, 1.0, 1e-12);
  // Along the text: width only.
  CParagraphe q;
  q.SetLayoutMode(2);
  Insert(q, u"ab");
  q.ScaleAxes(3, 1, 1, CVect3D());
  q.GetStyle(s, 0, 0);
  EXPECT_NEAR(s.chr.height, 0.01, 1e-12);
  EXPECT_NEAR(s.chr.width, 3.0, 1e-12);
}

TEST_F(Paragraph, TransformsReachTheTextBehindShownValues) {
  VariableTable v;
  CParagraphe p;
  p.SetLayoutMode(2);
  p.SetPoint(CVect3D(1, 1, 0));
  Insert(p, u"|NAME|");
  p.ApplyVariables(v.table, 1);
  // While a value is shown there are two contents, the shown text and the source. Scaling and
  // colouring must change both, which shows only once row 0 brings the source back: height 0.02,
  // colour 9. The point moves from 1 to 2.
  p.Scale(2, CVect3D());
  p.SetColor(9);
  p.ApplyVariables(v.table, 0);
  EXPECT_EQ(AllText(p), u"|NAME|");
  EXPECT_NEAR(HeightAt(p, 0), 0.02, 1e-12);
  CTxtAttrStyle s;
  p.GetStyle(s, 0, 0);
  EXPECT_EQ(s.chr.colour, 9);
  CVect3D at;
  p.GetPoint(at);
  EXPECT_EQ(at.x, 2);
  p.Translate(1, 0, 0);
  p.GetPoint(at);
  EXPECT_EQ(at.x, 3);
}

// The group's transforms and the variables table's walks reach a paragraph below a layer and a
// group by its class alone, as they reach every text of a drawing.
TEST_F(Paragraph, GroupsAndTheVariablesTableReachParagraphsInsideThem) {
  VariableTable v;
  CCalque layer;
  auto* group = new CZone;
  auto* p = new CParagraphe;
  p->SetLayoutMode(2);
  p->SetPoint(CVect3D(1, 0, 0));
  Insert(*p, u"a|NAME|");
  p->Recompute();
  group->AddChild(p);
  layer.AddChild(group);

  CStringList names;
  // The table walks down from the layer through the group to the paragraph, first to collect names
  // and then to set the row.
  v.table.CollectNames(&layer, names);
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(std::string(static_cast<const char*>(names.GetHead())), "NAME");
  v.table.ApplyRow(&layer, 2);
  EXPECT_EQ(AllText(*p), u"aZweite");
  EXPECT_EQ(p->GetVariableRow(), 2);

  // The group passes the turn on to its child: the point (1, 0) goes to (0, 1) and the paragraph's
  // own angle becomes pi/2.
  group->Rotate(std::numbers::pi / 2, CVect3D());
  CVect3D at;
  p->GetPoint(at);
  EXPECT_NEAR(at.x, 0.0, 1e-12);
  EXPECT_NEAR(at.y, 1.0, 1e-12);
  EXPECT_NEAR(p->GetAngle(), std::numbers::pi / 2, 1e-12);
  // The base line was laid out again at the new angle: it runs up the y axis.
  const CCube3D base = BoxOf(p->GetBaseCurve());
  EXPECT_NEAR(base.GetMin().x, 0.0, 1e-12);
  EXPECT_GT(base.GetMax().y, 1.0 + 0.01);

  const double before = HeightAt(*p, 0);
  // The text now runs along y, so the factor 3 on y goes to its width while its height stays. The
  // point moves from y = 1 to y = 3.
  group->ScaleAxes(1.0, 3.0, 1.0, CVect3D());
  p->GetPoint(at);
  EXPECT_NEAR(at.y, 3.0, 1e-12);
  // Turned a quarter turn, the text's width runs along y and its height along x.
  CTxtAttrStyle s;
  p->GetStyle(s, 0, 0);
  EXPECT_NEAR(s.chr.height, before, 1e-12);
  EXPECT_NEAR(s.chr.width, 3.0, 1e-12);

  v.table.ApplyRow(&layer, 0);
  EXPECT_EQ(AllText(*p), u"a|NAME|");
}

// Attributes read from a damaged drawing (undefined, infinite, not a number, out of range) give a
// layout that ends: no crash, no endless refinement, every character still gets its box.
TEST_F(Paragraph, LayoutOfUnusableAttributesEnds) {
  // Besides overflow and values that are no numbers, the list holds 0 and 1e-300, which are
  // dangerous as divisors, and pi/2, where the tangent of a slant grows without bound.
  const double odd[] = {1e30, -1e30, std::numeric_limits<double>::infinity(), std::nan(""), 0.0, -0.01,
                        std::numbers::pi / 2, 1e-300};
  for (double v : odd) {
    for (int field = 0; field < 9; ++field) {
      SCOPED_TRACE(testing::Message() << "field " << field << " value " << v);
      CParagraphe p;
      // Even fields are laid out in a frame and odd ones along a bent curve, so that both ways of
      // placing characters meet unusable values.
      p.SetLayoutMode(field % 2 == 0 ? 2 : 1);
      if (field % 2 == 1) {
        p.GetBaseCurve()->MoveTo(CVect3D(0, 0, 0));
        p.GetBaseCurve()->CurveTo(CVect3D(0.02, 0.02, 0), CVect3D(0.04, -0.02, 0), CVect3D(0.06, 0, 0), 0);
      }
      CTxtAttrStyle style;
      // The underline is switched on for every field, so its band is laid out too. Otherwise the
      // underline position of case 6 would have nothing to act on.
      style.chr.flags.underline = 1;
      switch (field) {
        case 0: style.chr.height = v; break;
        case 1: style.chr.width = v; break;
        case 2: style.chr.italic = v; break;
        case 3: style.chr.spacing = v; break;
        case 4: style.chr.rotation = v; break;
        case 5: style.chr.offset = v; break;
        case 6: style.chr.underlinePos = v; break;
        case 7: style.para.lineSpacing = v; style.block.frameHeight = 0.01; break;
        case 8: style.block.frameWidth = v; style.para.maxLength = v; break;
      }
      Insert(p, u"ab\tc d\re", style);
      p.SetStyle(style, 0, p.GetLength());
      p.Recompute();
      ContourCounts counts;
      p.CountContours(counts);
      p.RefreshBox();
      EXPECT_EQ(p.GetCharBoxes()->GetCount(), p.GetLength());
    }
  }
}

}  // namespace
