// Group, ungroup, combine, uncombine and moving a contour into the edited curve: the pieces they
// make, that the original objects come back byte for byte, and that undo restores the drawing.
#include "docstructure_test.h"

#include <memory>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "objects/travail.h"
#include "text/infovyq.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/dc.h"

namespace {

using GroupTest = StructureTest;

// Takes the object as a plain CObDrafta and casts it without a check, so the caller must know it
// is a CCourbe. GetLineAttributes fills three values together; style and width are read here and
// dropped.
int CurveColour(CObDrafta* curve) {
  int style = 0, width = 0, colour = 0;
  static_cast<CCourbe*>(curve)->GetLineAttributes(&style, &width, &colour);
  return colour;
}

// Makes a flat unit square in the plane z = 0 whose lower left corner is (x, 0). Callers space the
// squares two units apart, so Patch(0) covers x 0..1 and Patch(2) covers x 2..3 and no edge is
// shared. The result is checked with EXPECT because ASSERT cannot be used in a function that
// returns a value.
CObBrep* Patch(double x) {
  CObBrep* solid = nullptr;
  EXPECT_EQ(BrepCreateBilinearSurface(GxVector3(x, 0, 0), GxVector3(x + 1, 0, 0), GxVector3(x, 1, 0),
                                      GxVector3(x + 1, 1, 0), &solid),
            1);
  return solid;
}

// Counts the surfaces of the solid's brep, which the solid tests use as the number of faces. The
// cast is unchecked, so the argument has to be a CObBrep.
int SurfaceCount(CObDrafta* object) {
  IwTA<IwSurface*> surfaces;
  static_cast<CObBrep*>(object)->GetBrep()->GetSurfaces(surfaces);
  return static_cast<int>(surfaces.GetSize());
}

TEST_F(GroupTest, GroupingThreeObjectsKeepsThemInSelectionOrderAndUndoBringsThemBack) {
  CZone* a = AddGroup("a", {MakeCurve(0)});
  CZone* b = AddGroup("b", {MakeMarker(5, 5, 0)});
  CZone* c = AddGroup("c", {MakeCurve(2), MakeCurve(4)});
  // The snapshot and the bytes of the three groups are taken before the command, so the checks
  // compare contents and do not depend on whether the new group holds the same objects or clones.
  const Bytes before = Snapshot();
  const Bytes ba = StoredBytes(a), bb = StoredBytes(b), bc = StoredBytes(c);
  // The selection order b, c, a differs from the layer order a, b, c, so the child checks below
  // can tell which of the two the command follows.
  SelectInOrder({b, c, a});  // b oldest

  doc->GroupSelection(*doc->GetSelection());

  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_EQ(group->GetChildCount(), 3);
  EXPECT_EQ(StoredBytes(group->GetChild(0)), bb);
  EXPECT_EQ(StoredBytes(group->GetChild(1)), bc);
  EXPECT_EQ(StoredBytes(group->GetChild(2)), ba);
  EXPECT_EQ(Selected(), std::vector<CObDrafta*>{group});
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Group selection");

  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
  // This compares addresses, not contents: undo has to put the very same three objects back, in
  // their old layer order. Pointers held from before the command are therefore valid again after
  // an undo.
  EXPECT_EQ(LayerChildren(), (std::vector<CObDrafta*>{a, b, c}));
  doc->GetUndoStack()->Redo();
  EXPECT_EQ(layer->GetChildCount(), 1);
}

TEST_F(GroupTest, GroupingOneObjectOnlyBeeps) {
  CZone* a = AddGroup("a", {MakeCurve(0)});
  SelectInOrder({a});
  // The beep counter keeps running across tests, so the count is read first and the check is for
  // one more.
  const int beeps = qv::ui::BeepCount();
  doc->GroupSelection(*doc->GetSelection());
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(LayerChildren(), std::vector<CObDrafta*>{a});
}

TEST_F(GroupTest, UngroupingGivesAPiecePerChildAndGroupThenUngroupRestoresTheObjects) {
  CZone* a = AddGroup("a", {MakeCurve(0), MakeCurve(1)});
  CZone* b = AddGroup("b", {MakeMarker(1, 2, 3)});
  const Bytes ba = StoredBytes(a), bb = StoredBytes(b);
  SelectInOrder({a, b});
  doc->GroupSelection(*doc->GetSelection());
  // Taken between the two commands, so that one undo after the ungrouping must lead back to the
  // grouped state and not to the two separate groups.
  const Bytes grouped = Snapshot();
  doc->UngroupSelection(*doc->GetSelection());

  // The two groups come back as they were stored.
  ASSERT_EQ(layer->GetChildCount(), 2);
  EXPECT_EQ(StoredBytes(layer->GetChild(0)), ba);
  EXPECT_EQ(StoredBytes(layer->GetChild(1)), bb);
  EXPECT_EQ(Selected(), (std::vector<CObDrafta*>{layer->GetChild(0), layer->GetChild(1)}));
  EXPECT_EQ(UndoText(), ": Ungroup selection");
  // After this undo the layer holds one child again, the grouped pair. The second half of the test
  // builds on that: with single and mixed added there are three children, and splitting mixed into
  // two makes four.
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), grouped);

  // Children that are not groups are each wrapped in a group of their own; an object of one
  // child is left alone.
  CZone* mixed = AddGroup("mixed", {MakeCurve(7), MakeMarker(9, 9, 0)});
  CZone* single = AddGroup("single", {MakeCurve(3)});
  SelectInOrder({single, mixed});
  doc->UngroupSelection(*doc->GetSelection());
  std::vector<CObDrafta*> children = LayerChildren();
  ASSERT_EQ(children.size(), 4u);  // the grouped pair, single, then the two pieces
  // An address check: the object with one child is not even replaced by a clone. It does drop out
  // of the selection, which is why just two objects are selected at the end.
  EXPECT_EQ(children[1], single);
  ASSERT_EQ(children[2]->GetChildCount(), 1);
  ASSERT_EQ(children[3]->GetChildCount(), 1);
  EXPECT_TRUE(children[2]->GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));
  EXPECT_TRUE(children[3]->GetChild(0)->IsKindOf(RUNTIME_CLASS(CMarker)));
  EXPECT_EQ(Selected().size(), 2u);  // only the pieces
}

TEST_F(GroupTest, CombiningMeltsCurvesIntoOneCurveWithTheFirstCurvesAttributes) {
  // The two curves get different colours so that the combined curve shows whose attributes it
  // took. The red one is selected first and has two contours, the blue one has one, hence three
  // contours afterwards.
  CCourbe* red = MakePolyline({{0, 0, 0}, {1, 0, 0}}, false, 0x0000FF);
  AddPolylineContour(red, {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}}, true);
  CCourbe* blue = MakePolyline({{5, 5, 0}, {6, 5, 0}}, false, 0xFF0000);
  CZone* a = AddGroup("red", {red});
  CZone* b = AddGroup("blue", {blue, MakeMarker(7, 7, 0)});
  const Bytes before = Snapshot();
  // Contours are compared by their stored bytes, taken before the command. Their order in the
  // result is the selection order of the curves and, within a curve, the order of its contours.
  const Bytes c0 = StoredBytes(red->GetContour(0)), c1 = StoredBytes(red->GetContour(1)),
              c2 = StoredBytes(blue->GetContour(0));
  SelectInOrder({a, b});

  doc->CombineSelection();

  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_EQ(group->GetChildCount(), 2);  // the combined curve, then the marker's clone
  auto* curve = static_cast<CCourbe*>(group->GetChild(0));
  EXPECT_EQ(CurveColour(curve), 0x0000FF);
  ASSERT_EQ(curve->GetChildCount(), 3);
  EXPECT_EQ(StoredBytes(curve->GetContour(0)), c0);
  EXPECT_EQ(StoredBytes(curve->GetContour(1)), c1);
  EXPECT_EQ(StoredBytes(curve->GetContour(2)), c2);
  EXPECT_TRUE(group->GetChild(1)->IsKindOf(RUNTIME_CLASS(CMarker)));
  EXPECT_EQ(Selected(), std::vector<CObDrafta*>{group});
  EXPECT_EQ(UndoText(), ": Combine selection");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

// All three curves share one colour on purpose. The combined curve keeps the attributes of the
// first curve, so with different colours the pieces made from b and c could not match their
// sources byte for byte.
TEST_F(GroupTest, CombineThenUncombineGivesBackGroupsOfOneContourEach) {
  CZone* a = AddGroup("a", {MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, 0x00FF00)});
  CZone* b = AddGroup("b", {MakePolyline({{2, 0, 0}, {3, 0, 0}}, false, 0x00FF00)});
  CZone* c = AddGroup("c", {MakePolyline({{4, 0, 0}, {4, 3, 0}}, false, 0x00FF00)});
  const Bytes ba = StoredBytes(a), bb = StoredBytes(b), bc = StoredBytes(c);
  SelectInOrder({a, b, c});
  doc->CombineSelection();
  const Bytes combined = Snapshot();

  // No new selection is made: combining leaves the resulting group selected, and the second
  // command works on that.
  doc->UncombineSelection();

  std::vector<CObDrafta*> pieces = LayerChildren();
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(StoredBytes(pieces[0]), ba);
  EXPECT_EQ(StoredBytes(pieces[1]), bb);
  EXPECT_EQ(StoredBytes(pieces[2]), bc);
  EXPECT_EQ(Selected().size(), 3u);
  EXPECT_EQ(UndoText(), ": Uncombine selection");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), combined);
  // An undone step still counts, as it can be redone: combine and uncombine make two, and the undo
  // above does not lower the number.
  EXPECT_EQ(Steps(), 2);
}

TEST_F(GroupTest, UncombiningSplitsEachContourFaceLineAndChild) {
  CCourbe* four = MakePolyline({{0, 0, 0}, {1, 0, 0}}, false, 0x123456);
  // Replaces the fill that MakePolyline sets. The fill colour differs from the line colour, so a
  // piece that mixed up the two would be noticed.
  four->SetFillAttributes(1, 2, 0x654321);
  // MakePolyline has already drawn the contour at y = 0; the loop adds those at y = 1, 2 and 3.
  // The height of a contour thus equals its index.
  for (int k = 1; k < 4; ++k) AddPolylineContour(four, {{0, double(k), 0}, {1, double(k), 0}});
  CZone* inner = new CZone;
  inner->AddChild(MakeCurve(9));
  CZone* source = AddGroup("source", {four, inner, MakeMarker(3, 3, 0)});
  SelectInOrder({source});
  doc->UncombineSelection();

  std::vector<CObDrafta*> pieces = LayerChildren();
  // Four contours, one inner group and one marker give six pieces, in the order of the source's
  // children.
  ASSERT_EQ(pieces.size(), 6u);
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(pieces[k]->GetChildCount(), 1);
    auto* curve = static_cast<CCourbe*>(pieces[k]->GetChild(0));
    ASSERT_EQ(curve->GetChildCount(), 1);
    // The y of the first point tells which contour the piece holds. Small whole numbers are exact
    // in a double, so plain equality is enough.
    EXPECT_EQ(OnCurvePoints(curve->GetContour(0))[0].y, double(k));
    int style = 0, hatch = 0, colour = 0;
    curve->GetFillAttributes(&style, &hatch, &colour);
    EXPECT_EQ(CurveColour(curve), 0x123456);
    // Folds two values into one check: style 1 and hatch 2 give 1 * 100 + 2 = 102.
    EXPECT_EQ(style * 100 + hatch, 102);
    EXPECT_EQ(colour, 0x654321);
  }
  // The test still reads inner although its parent has been replaced in the layer. That works
  // because the undo step keeps the replaced objects, which undo puts back by address.
  EXPECT_TRUE(SameTree(pieces[4], inner));  // a group child: its clone
  EXPECT_TRUE(pieces[5]->GetChild(0)->IsKindOf(RUNTIME_CLASS(CMarker)));
}

// Shows that solids are merged as curves are: the group ends up with one child of three surfaces,
// and splitting it gives one solid per surface. The combined group is still selected when the
// second command runs.
TEST_F(GroupTest, SolidsCombineIntoOneSolidAndUncombineIntoOnePerFace) {
  CZone* a = AddGroup("a", {Patch(0)});
  CZone* b = AddGroup("b", {Patch(2)});
  CZone* c = AddGroup("c", {Patch(4)});
  SelectInOrder({a, b, c});
  doc->CombineSelection();
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_EQ(group->GetChildCount(), 1);
  // Has to be an ASSERT, because SurfaceCount casts the child to CObBrep without checking its
  // class.
  ASSERT_TRUE(group->GetChild(0)->IsKindOf(RUNTIME_CLASS(CObBrep)));
  EXPECT_EQ(SurfaceCount(group->GetChild(0)), 3);

  doc->UncombineSelection();
  std::vector<CObDrafta*> pieces = LayerChildren();
  ASSERT_EQ(pieces.size(), 3u);
  for (CObDrafta* piece : pieces) {
    ASSERT_EQ(piece->GetChildCount(), 1);
    EXPECT_EQ(SurfaceCount(piece->GetChild(0)), 1);
  }
}

TEST_F(GroupTest, UncombiningATextOfThreeLinesGivesThreeTexts) {
  // The carriage returns separate the lines, so this is one paragraph object of three lines. The
  // mode is set before Recompute, so that the text is worked out in mode 2 before it is grouped.
  CParagraphe* text = MakeParagraph(u"one\rtwo\rsix");
  text->SetLayoutMode(2);
  text->Recompute();
  CZone* source = AddGroup("text", {text});
  const Bytes before = Snapshot();
  SelectInOrder({source});
  doc->UncombineSelection();

  std::vector<CObDrafta*> pieces = LayerChildren();
  ASSERT_EQ(pieces.size(), 3u);
  const char16_t* lines[] = {u"one", u"two", u"six"};
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(pieces[k]->GetChildCount(), 1);
    auto* line = dynamic_cast<CParagraphe*>(pieces[k]->GetChild(0));
    ASSERT_NE(line, nullptr);
    char16_t buffer[16] = {};
    // GetAllText is given no buffer size, so the length is checked first: fewer than 16 characters
    // leave room for the terminator. The buffer is zeroed above, so the string ends in any case.
    ASSERT_LT(line->GetLength(), 16);
    line->GetAllText(buffer);
    EXPECT_EQ(std::u16string(buffer), std::u16string(lines[k])) << k;
  }
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(GroupTest, UncombiningATextInTheAutomaticTextModeAsksToLeaveItFirst) {
  CParagraphe* text = MakeParagraph(u"a\rb");
  text->SetLayoutMode(2);
  text->Recompute();
  CZone* source = AddGroup("text", {text});
  // The question depends on both settings together: the workspace flag here and the automatic mode
  // on the next line.
  DocEditState().dravenmark = 1;
  doc->GetTravail()->GetInfoVyq()->SetAutomatic(1);
  SelectInOrder({source});
  // Taken after the switch to the automatic mode, so the comparison below covers nothing but the
  // declined command.
  const Bytes before = Snapshot();
  // Declined: the automatic mode stays and the command ends.
  boxes->Answer(IDNO);
  doc->UncombineSelection();
  ASSERT_EQ(boxes->Count(), 1u);
  // The whole text is compared character for character, so a change to the message has to be made
  // here as well.
  EXPECT_EQ(boxes->Last().text, "Enterring in manual mode. Margins will be set to 0.\nNo undo available.");
  EXPECT_EQ(boxes->Last().caption, "Brenvale");
  EXPECT_EQ(doc->GetVyqParagraph(), 1);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
  // Accepted: leaving the automatic mode uncombines the text itself, without undo, and empties
  // the selection; nothing is left to do.
  boxes->Answer(IDYES);
  doc->UncombineSelection();
  // The recorder adds up its boxes over the test: one for the refusal, a second for the
  // acceptance, and still two after the last command, which asks nothing.
  EXPECT_EQ(boxes->Count(), 2u);
  EXPECT_EQ(doc->GetVyqParagraph(), 0);
  EXPECT_EQ(LayerChildren().size(), 2u);
  EXPECT_EQ(doc->GetSelectionCount(), 0);
  EXPECT_EQ(Steps(), 0);
  // In the manual mode (or outside the Dravenmark workspace) the question is not asked.
  SelectInOrder({LayerChildren()[0]});
  doc->UncombineSelection();
  EXPECT_EQ(boxes->Count(), 2u);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(GroupTest, AContourMovedIntoTheEditedCurveTakesItsCurveAndGroupAlongWhenLeftEmpty) {
  CCourbe* edited = MakePolyline({{0, 0, 0}, {1, 0, 0}}, false, 0x0000FF);
  CZone* target = AddGroup("target", {edited});
  CCourbe* two = MakePolyline({{0, 5, 0}, {1, 5, 0}});
  // Kept as a pointer, because the check further down is that the remaining contour is the same
  // object and not a copy.
  CContour* kept = two->GetContour(0);
  CContour* moved = AddPolylineContour(two, {{0, 6, 0}, {1, 6, 0}});
  CZone* pair = AddGroup("pair", {two});
  CCourbe* lone = MakePolyline({{0, 9, 0}, {2, 9, 0}});
  CZone* alone = AddGroup("alone", {lone});
  const Bytes before = Snapshot();
  // The bytes of both contours are read while they are still in their own curves, since the
  // commands take them out.
  const Bytes movedBytes = StoredBytes(moved), loneBytes = StoredBytes(lone->GetContour(0));

  // A contour of a curve of two: the curve keeps the other.
  doc->CombineContourIntoCurve(moved, edited);
  // The curve is fetched from its group again after the move instead of going on with edited, so
  // the test does not assume that the command changes the curve in place. The next move is given
  // this fetched curve.
  auto* merged = static_cast<CCourbe*>(target->GetChild(0));
  ASSERT_EQ(merged->GetChildCount(), 2);
  EXPECT_EQ(StoredBytes(merged->GetContour(1)), movedBytes);
  EXPECT_EQ(CurveColour(merged), 0x0000FF);
  ASSERT_EQ(two->GetChildCount(), 1);
  EXPECT_EQ(two->GetContour(0), kept);
  EXPECT_EQ(UndoText(), ": Combine selection");
  // The method plays the sound itself; no command went through the command map here.
  EXPECT_EQ(Sounds(), std::vector<std::string>{"SndCombiner"});

  // The only contour of the only curve of a group: the group leaves the drawing.
  doc->CombineContourIntoCurve(lone->GetContour(0), merged);
  // The group pair stays because its curve still has one contour, while the group alone went with
  // its last one.
  EXPECT_EQ(LayerChildren(), (std::vector<CObDrafta*>{target, pair}));
  auto* again = static_cast<CCourbe*>(target->GetChild(0));
  ASSERT_EQ(again->GetChildCount(), 3);
  EXPECT_EQ(StoredBytes(again->GetContour(2)), loneBytes);
  EXPECT_NE(alone, nullptr);

  // A contour of the target itself is not doubled.
  doc->CombineContourIntoCurve(again->GetContour(0), again);
  // Each of the two moves made a step of its own and the refused third call made none, so two
  // undos lead back to the first snapshot.
  EXPECT_EQ(Steps(), 2);

  doc->GetUndoStack()->Undo();
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
