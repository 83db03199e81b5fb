// Reversing contours, converting into curves, the selection's colour, the envelope and the
// conversion into circles, ellipses and rectangles, on small drawings with exact coordinates.
#include "dialogdriving.h"
#include "docstructure_test.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "commands/curveconversiondlg.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "objects/cadran.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/tcolgr.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "tests/cadranblock.h"
#include "ui/msgbox.h"

namespace {

using ConvertTest = StructureTest;

// The cast is unchecked, so the caller must know that child i is a curve. The marker of a mixed
// group, for instance, must not be fetched this way.
CCourbe* CurveOf(CObDrafta* group, int i = 0) { return static_cast<CCourbe*>(group->GetChild(i)); }

// GetLineAttributes fills style, width and colour together; the first two are read only to reach
// the colour.
int PenColour(CCourbe* curve) {
  int style = 0, width = 0, colour = 0;
  curve->GetLineAttributes(&style, &width, &colour);
  return colour;
}

// Coordinates are compared with ==, not within a tolerance, so the drawings in these tests use
// values that a double holds exactly, such as 0.25 or 0.125. A failed size check leaves this
// helper only: the calling test carries on, and the label in what tells which call failed.
void ExpectPoints(const CContour* contour, std::vector<CVect3D> expected, const char* what) {
  std::vector<CVect3D> got = OnCurvePoints(contour);
  // The sizes must match before the loop, which indexes expected with got's range.
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].x, expected[i].x) << what << " point " << i;
    EXPECT_EQ(got[i].y, expected[i].y) << what << " point " << i;
    EXPECT_EQ(got[i].z, expected[i].z) << what << " point " << i;
  }
}

TEST_F(ConvertTest, ReversingTurnsEveryContourOfEveryCurveAndUndoTurnsThemBack) {
  // Each call makes one curve of three contours with 3, 2 and 3 points, shifted up by y. Contours
  // of different lengths and positions make a mix-up between contours visible, not just a missed
  // reversal.
  auto curve = [](double y) {
    CCourbe* c = MakePolyline({{0, y, 0}, {1, y, 0}, {2, y + 1, 0}});
    AddPolylineContour(c, {{5, y, 0}, {6, y, 0}});
    AddPolylineContour(c, {{8, y, 0}, {9, y, 0}, {9, y + 2, 0}});
    return c;
  };
  CZone* inner = new CZone;
  inner->AddChild(curve(10));
  CZone* group = AddGroup("g", {curve(0), curve(3), inner});
  const Bytes before = Snapshot();
  SelectInOrder({group});
  ASSERT_TRUE(Enabled(33053));

  doc->ReverseContours();

  CObDrafta* reversed = layer->GetChild(0);
  // The command puts a new object in the group's place, so the result has to be fetched from the
  // layer again; group still points to the object from before the command.
  ASSERT_NE(reversed, group);
  ExpectPoints(CurveOf(reversed, 0)->GetContour(0), {{2, 1, 0}, {1, 0, 0}, {0, 0, 0}}, "first");
  // Fifth counts through the whole group: three contours of the first curve, then the second
  // contour of the curve at y = 3. It was drawn from (5, 3) to (6, 3) and now runs from 6 to 5.
  ExpectPoints(CurveOf(reversed, 1)->GetContour(1), {{6, 3, 0}, {5, 3, 0}}, "fifth");
  ExpectPoints(CurveOf(reversed, 1)->GetContour(2), {{9, 5, 0}, {9, 3, 0}, {8, 3, 0}}, "sixth");
  ExpectPoints(CurveOf(reversed->GetChild(2))->GetContour(0), {{2, 11, 0}, {1, 10, 0}, {0, 10, 0}}, "nested");
  EXPECT_EQ(Selected(), std::vector<CObDrafta*>{reversed});
  EXPECT_EQ(UndoText(), ": Reverse contour");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);

  // Only groups of curves and groups are offered the command.
  CZone* withMarker = AddGroup("m", {MakeCurve(0), MakeMarker(0, 0, 0)});
  // The first group alone was accepted above, so it is the marker in the second one that turns the
  // command off for the whole selection. Using group again here relies on the undo having put the
  // original object back in the layer.
  SelectInOrder({group, withMarker});
  EXPECT_FALSE(Enabled(33053));
}

// Two groups go in and three come out. The nested one shrinks to a single level, while the mixed
// one is split so that its curve and its marker each get a group of their own, in their former
// order.
TEST_F(ConvertTest, ConvertingFlattensGroupsAndTurnsMarkersIntoStartPoints) {
  CZone* inner = new CZone;
  CZone* innermost = new CZone;
  innermost->AddChild(MakePolyline({{3, 3, 0}, {4, 4, 0}}, false, 0x00FF00));
  inner->AddChild(innermost);
  CZone* nested = AddGroup("nested", {inner});
  CZone* mixed = AddGroup("mixed", {MakePolyline({{0, 0, 0}, {1, 0, 0}}), MakeMarker(0.25, 0.5, 0.125)});
  const Bytes before = Snapshot();
  SelectInOrder({nested, mixed});

  doc->ConvertIntoCurves();

  std::vector<CObDrafta*> pieces = LayerChildren();
  ASSERT_EQ(pieces.size(), 3u);
  // The curve two groups down comes up as one group holding it.
  ASSERT_EQ(pieces[0]->GetChildCount(), 1);
  // The pen colour set two groups down must survive the flattening.
  EXPECT_EQ(PenColour(CurveOf(pieces[0])), 0x00FF00);
  ExpectPoints(CurveOf(pieces[0])->GetContour(0), {{3, 3, 0}, {4, 4, 0}}, "flattened");
  ExpectPoints(CurveOf(pieces[1])->GetContour(0), {{0, 0, 0}, {1, 0, 0}}, "curve");
  ASSERT_EQ(CurveOf(pieces[2])->GetChildCount(), 1);
  // A marker turns into a curve whose one contour has a single on-curve point at the marker's
  // position, with z kept.
  ExpectPoints(CurveOf(pieces[2])->GetContour(0), {{0.25, 0.5, 0.125}}, "marker");
  EXPECT_EQ(Selected(), pieces);
  EXPECT_EQ(UndoText(), ": Convert into curves");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"SndEnCourbe"});
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

// Unlike a plain group, whose children are split up, a dial yields one group that holds all five
// ticks as its curves, in the order in which the dial generated them.
TEST_F(ConvertTest, ConvertingADialTakesOverItsGeneratedTicksAsPlainCurves) {
  cadrantest::Block block;
  block.Straight(5, 0.04).Pattern("0");
  block.r.numberLabels = 0;  // ticks only: no font needed
  auto* dial = new CObCadran;
  dial->SetParams(&block.r);
  // The ticks exist only as generated contents, so they have to be built before they can be
  // counted and copied.
  dial->Regenerate();
  ASSERT_NE(dial->GetContents(), nullptr);
  const int ticks = dial->GetContents()->GetChildCount();
  ASSERT_EQ(ticks, 5);
  // The points are copied by value before the conversion, so the comparison does not depend on
  // what becomes of the dial afterwards.
  std::vector<std::vector<CVect3D>> expected;
  for (int i = 0; i < ticks; ++i)
    expected.push_back(OnCurvePoints(static_cast<CCourbe*>(dial->GetContents()->GetChild(i))->GetContour(0)));
  CZone* group = AddGroup("dial", {dial});
  const Bytes before = Snapshot();
  SelectInOrder({group});

  doc->ConvertIntoCurves();

  std::vector<CObDrafta*> pieces = LayerChildren();
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_FALSE(pieces[0]->IsKindOf(RUNTIME_CLASS(CObCadran)));
  ASSERT_EQ(pieces[0]->GetChildCount(), ticks);
  for (int i = 0; i < ticks; ++i) {
    CObDrafta* piece = pieces[0]->GetChild(i);
    ASSERT_TRUE(piece->IsKindOf(RUNTIME_CLASS(CCourbe))) << "tick " << i;
    ExpectPoints(static_cast<CCourbe*>(piece)->GetContour(0), expected[i], "tick");
  }
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ConvertTest, ConvertingATableTakesOverItsGeneratedRulesAsPlainCurves) {
  auto* table = new CObTColGR;
  // Rules are counted one more than the cells they frame: two columns take three column rules, and
  // one row takes two row rules.
  TColGRParam grid;  // one row of two cells framed by column and row rules
  grid.mode = 1;
  grid.nbCols = 2;
  grid.rowHeight = 1;
  grid.colWidths = {1, 2};
  grid.colRules = {1, 1, 1};
  grid.rowRules = {1, 1};
  ASSERT_TRUE(table->SetParam(grid));
  ASSERT_TRUE(table->BuildContents());
  ASSERT_NE(table->GetContents(), nullptr);
  CObDrafta* contents = table->GetContents();
  // Contents may hold other things than curves, so the same filter is applied here and to the
  // converted group. The two lists then match by position.
  std::vector<std::vector<CVect3D>> expected;
  for (int i = 0; i < contents->GetChildCount(); ++i)
    if (contents->GetChild(i)->IsKindOf(RUNTIME_CLASS(CCourbe)))
      expected.push_back(OnCurvePoints(static_cast<CCourbe*>(contents->GetChild(i))->GetContour(0)));
  // Without this check a table that generated no rules would pass, as two empty lists are equal.
  ASSERT_FALSE(expected.empty());
  CZone* group = AddGroup("table", {table});
  const Bytes before = Snapshot();
  SelectInOrder({group});

  doc->ConvertIntoCurves();

  std::vector<CObDrafta*> pieces = LayerChildren();
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_FALSE(pieces[0]->IsKindOf(RUNTIME_CLASS(CObTColGR)));
  std::vector<std::vector<CVect3D>> got;
  for (int i = 0; i < pieces[0]->GetChildCount(); ++i)
    if (pieces[0]->GetChild(i)->IsKindOf(RUNTIME_CLASS(CCourbe)))
      got.push_back(OnCurvePoints(static_cast<CCourbe*>(pieces[0]->GetChild(i))->GetContour(0)));
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), expected[i].size()) << "rule " << i;
    // The size check above keeps k within both lists. Rules are paired by index, so a change in
    // their order fails here as well.
    for (size_t k = 0; k < got[i].size(); ++k) EXPECT_EQ(got[i][k].x, expected[i][k].x) << "rule " << i;
  }
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ConvertTest, ConvertingATextGivesOneGroupPerGlyphOutline) {
  ASSERT_EQ(FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF"), 6);
  // The destructor calls FontsExit on every way out of the test from here on, including the early
  // return of a failed ASSERT.
  struct Fonts {
    ~Fonts() { FontsExit(); }
  } fonts;
  // The value -1 stands for not found and is caught by the check after the loop. With several
  // matching names the last one wins, since the loop does not stop at the first.
  int font = -1;
  for (int i = 0; i < FontGetCount(); ++i)
    if (strcasestr(FontGetName(i), "simplex")) font = i;
  ASSERT_GE(font, 0);
  // Two lines in a frame.
  auto* text = new CParagraphe;
  text->SetLayoutMode(2);
  CTxtAttrStyle style;
  style.chr.font = font;
  style.chr.height = 0.01;
  int index = 0;
  text->InsertText(u"IL\rT I", index, style);
  text->Recompute();
  CZone* source = AddGroup("text", {text});
  SelectInOrder({source});
  // The outlines the text hands back, spaces giving none.
  int outlines = 0;
  // The comparison adds 0 or 1, so this counts glyphs that have at least one contour, not the
  // contours themselves. The lambda captures nothing, and the counter reaches it through the void
  // pointer. The count is taken before the conversion replaces the text.
  text->EnumGlyphs([](CCourbe* c, CVect3D*, int, void* n) { *static_cast<int*>(n) += c->GetChildCount() > 0; },
                   &outlines);
  ASSERT_GT(outlines, 0) << "no font gave outlines";

  doc->ConvertIntoCurves();

  std::vector<CObDrafta*> pieces = LayerChildren();
  ASSERT_EQ(static_cast<int>(pieces.size()), outlines);
  for (CObDrafta* piece : pieces) {
    // A glyph drawn with several contours still gives one group with one curve; the contours stay
    // together inside that curve.
    ASSERT_EQ(piece->GetChildCount(), 1);
    EXPECT_TRUE(piece->GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));
    EXPECT_GT(piece->GetChild(0)->GetChildCount(), 0);
  }
  EXPECT_EQ(Selected(), pieces);
}

// One image is enough to stop both commands for the whole selection: the group that holds only a
// curve stays unconverted too.
TEST_F(ConvertTest, ASelectionWithAnImageIsLeftAlone) {
  CZone* curve = AddGroup("curve", {MakeCurve(0)});
  CZone* picture = AddGroup("picture", {MakeCurve(1), new CImage});
  SelectInOrder({curve, picture});
  const Bytes before = Snapshot();
  bool shown = false;
  {
    // If the dialog did open, this handler would note it and press OK, so the conversion would go
    // ahead and show up in the snapshot as well. The handler is in place only until the closing
    // brace.
    dialogdriving::Answer answer([&](QWidget* dlg) {
      shown = dlg != nullptr;
      dialogdriving::Click(dlg, IDOK);
    });
    doc->ConvertIntoCurves();
    doc->ConvertCurvesToShapes();
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
  EXPECT_FALSE(shown);  // the dialog was not even shown
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(ConvertTest, TheColourGoesToTheSelectedGroupsOrToTheGroupOfTheEditedText) {
  CZone* a = AddGroup("a", {MakeCurve(0)});
  CZone* b = AddGroup("b", {MakeCurve(2), MakeMarker(1, 1, 0)});
  SelectInOrder({a, b});
  doc->SetSelectionColor(0x0000FF);
  std::vector<CObDrafta*> recoloured = LayerChildren();
  ASSERT_EQ(recoloured.size(), 2u);
  EXPECT_EQ(PenColour(CurveOf(recoloured[0])), 0x0000FF);
  EXPECT_EQ(PenColour(CurveOf(recoloured[1])), 0x0000FF);
  CPtrList markerColours;
  recoloured[1]->GetChild(1)->CollectColors(markerColours);
  ASSERT_EQ(markerColours.GetCount(), 1);
  // The list stores the colour value itself in its pointer slot, so the pointer is turned back
  // into a number and never followed.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(markerColours.GetHead()), 0x0000FFu);
  EXPECT_EQ(UndoText(), ": Change color");
  EXPECT_EQ(Steps(), 1);

  // Text mode: the whole group holding the edited text.
  CParagraphe* text = MakeParagraph(u"ab");
  CZone* holder = AddGroup("holder", {MakeCurve(5), text});
  EnterMode(3);
  doc->SetEditedText(text);
  ASSERT_EQ(doc->GetEditedText(), text);
  // Taken after the first recolouring and after the text group was added, so the undo below must
  // return to this state and not to the empty start.
  const Bytes before = Snapshot();
  doc->SetSelectionColor(0x00FF00);
  // One step from the first recolouring plus one from this call: adding the group, entering text
  // mode and choosing the edited text record none.
  EXPECT_EQ(Steps(), 2);
  // The new group takes the old one's place in the layer, third after a and b.
  CObDrafta* replaced = layer->GetChild(2);
  ASSERT_NE(replaced, holder);
  EXPECT_EQ(PenColour(CurveOf(replaced)), 0x00FF00);
  auto* recolouredText = static_cast<CParagraphe*>(replaced->GetChild(1));
  EXPECT_EQ(recolouredText->GetColour(), 0x00FF00);
  EXPECT_EQ(doc->GetEditedText(), recolouredText);  // the edited text follows
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);

  // Relief mode records nothing (the undone step would have been dropped).
  EnterMode(4);
  doc->SetSelectionColor(0xFF0000);
  EXPECT_TRUE(doc->GetUndoStack()->CanRedo());
}

TEST_F(ConvertTest, TheEnvelopeMapsTheOtherObjectsFromTheirBoxIntoItsFourSides) {
  // The objects span the box (0, 0)-(1, 1); the envelope is the square (0, 0)-(2, 2) of four
  // sides: bottom, top, left, right.
  CZone* diagonal = AddGroup("diagonal", {MakePolyline({{0, 0, 0}, {0.5, 0.5, 0}, {1, 1, 0}})});
  CZone* marker = AddGroup("marker", {MakeMarker(1, 0, 0)});
  // Opposite sides run the same way: bottom and top from left to right, left and right upwards.
  // The unit box is therefore stretched evenly by two, without twist, and (0.5, 0.5) lands on (1,
  // 1).
  CCourbe* sides = MakePolyline({{0, 0, 0}, {2, 0, 0}});
  AddPolylineContour(sides, {{0, 2, 0}, {2, 2, 0}});
  AddPolylineContour(sides, {{0, 0, 0}, {0, 2, 0}});
  AddPolylineContour(sides, {{2, 0, 0}, {2, 2, 0}});
  CZone* envelope = AddGroup("envelope", {sides});
  // The envelope keeps its pointer, which alone would not reveal a change inside it, so its bytes
  // are compared too.
  const Bytes envelopeBytes = StoredBytes(envelope);
  const Bytes before = Snapshot();
  SelectInOrder({diagonal, marker, envelope});

  doc->Envelope();

  std::vector<CObDrafta*> children = LayerChildren();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_NE(children[0], diagonal);
  ExpectPoints(CurveOf(children[0])->GetContour(0), {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, "diagonal");
  CVect3D p;
  static_cast<CMarker*>(children[1]->GetChild(0))->GetPositionInto(p);
  // The marker sits on the lower right corner of the box, (1, 0), and so goes to the corner where
  // the bottom and right sides meet, (2, 0).
  EXPECT_EQ(p.x, 2.0);
  EXPECT_EQ(p.y, 0.0);
  // The envelope is unchanged and selected again, newest.
  EXPECT_EQ(children[2], envelope);
  EXPECT_EQ(StoredBytes(envelope), envelopeBytes);
  EXPECT_EQ(Selected(), (std::vector<CObDrafta*>{children[0], children[1], envelope}));
  EXPECT_EQ(UndoText(), ": Envelope");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ConvertTest, ContoursBecomeTheChosenShapeFittedToThem) {
  // A rectangle 4 x 2 centred on (2, 1).
  auto rectangle = [] { return MakePolyline({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, true); };
  CZone* group = AddGroup("g", {rectangle()});
  SelectInOrder({group});
  const Bytes before = Snapshot();
  // The choice buttons of the circle, the ellipse and the rectangle.
  const int kChoices[] = {1188, 1189, 1190};
  {
    dialogdriving::Answer answer([&](QWidget* dlg) {
      EXPECT_TRUE(dialogdriving::Checked(dlg, kChoices[0]));  // the first time
      // Another shape is picked before cancelling, so the unchanged drawing shows that a choice
      // without OK converts nothing.
      dialogdriving::Click(dlg, kChoices[2]);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    doc->ConvertCurvesToShapes();
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);

  // The shape indexes kChoices. The rows must stay in the order 0, 1, 2, because each pass expects
  // the dialog to open with the choice of the row before.
  struct Case {
    int shape;
    const char* undo;
    double rx, ry;  // radii of the circle or ellipse; 0 for the rectangle
  };
  // The half sides are 2 and 1, so the circle through the corners has radius sqrt(4 + 1). The
  // ellipse has the half sides times sqrt(2): for the corner (4, 2) the sum is 4/8 + 1/2 = 1.
  const double r = std::sqrt(5.0);
  const Case cases[] = {{0, ": Conversion in circle", r, r},
                        {1, ": Conversion in ellipse", 2 * std::sqrt(2.0), std::sqrt(2.0)},
                        {2, ": Conversion in rectangle", 0, 0}};
  for (const Case& c : cases) {
    int shown = -1;
    {
      dialogdriving::Answer answer([&](QWidget* dlg) {
        // The preset button has to be read before the click below changes it.
        for (int i = 0; i < 3; ++i)
          if (dialogdriving::Checked(dlg, kChoices[i])) shown = i;
        dialogdriving::Click(dlg, kChoices[c.shape]);
        dialogdriving::Click(dlg, IDOK);
      });
      doc->ConvertCurvesToShapes();
    }
    CCourbe* shape = CurveOf(layer->GetChild(0));
    ASSERT_EQ(shape->GetChildCount(), 1) << c.undo;
    std::vector<CVect3D> points = OnCurvePoints(shape->GetContour(0));
    // Zero radii mark the rectangle, which also keeps them out of the division below.
    if (c.rx > 0) {
      // Every point on the curve lies on the circle or ellipse about (2, 1).
      ASSERT_GE(points.size(), 3u) << c.undo;
      for (const CVect3D& p : points) {
        const double dx = (p.x - 2) / c.rx, dy = (p.y - 1) / c.ry;
        EXPECT_NEAR(dx * dx + dy * dy, 1.0, 1e-12) << c.undo << " at " << p.x << ", " << p.y;
      }
    } else {
      // The corners are compared in sequence, so the start and direction count as well: the result
      // begins at (4, 0) and runs clockwise with y up, while the source began at (0, 0) and ran
      // the other way.
      ExpectPoints(shape->GetContour(0), {{4, 0, 0}, {0, 0, 0}, {0, 2, 0}, {4, 2, 0}}, c.undo);
    }
    EXPECT_TRUE(shape->GetContour(0)->IsClosed()) << c.undo;
    EXPECT_EQ(UndoText(), c.undo);
    doc->GetUndoStack()->Undo();
    EXPECT_EQ(Snapshot(), before) << c.undo;
    if (c.shape > 0) {
      // The first pass has no accepted choice before it and is left out. The ellipse pass must
      // open on 0, the circle, and the rectangle pass on 1.
      EXPECT_EQ(shown, c.shape - 1) << "the last choice is shown";
    }
    // The next pass needs the source group selected again after the undo.
    SelectInOrder({group});
  }
}

}  // namespace
