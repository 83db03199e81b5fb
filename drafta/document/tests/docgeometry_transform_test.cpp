// Transforms of the selection: exact coordinates on a small drawing, one undo step each, and
// undo giving back the drawing byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "docgeometry_fixture.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "shell/draftalistdestr.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/workspaceflags.h"
#include "ui/cmdui.h"

// Starts the tests from two selected groups whose joint box is (1, 1)-(3.5, 2); many of the
// numbers below derive from it. The members point at the groups as first added: once a command has
// replaced them, Child(i) gives the current ones.
class TransformTest : public GeometryTest {
 protected:
  // Two groups picked in the order a, b: a = (1, 1)-(2, 1.5), b = (3, 1)-(3.5, 2).
  void SetUp() override {
    GeometryTest::SetUp();
    a = AddRect("a", 1, 1, 2, 1.5);
    b = AddRect("b", 3, 1, 3.5, 2);
    Pick({a, b});
  }
  CZone* a = nullptr;
  CZone* b = nullptr;
};

TEST_F(TransformTest, EachTransformGivesExactCoordinatesInOneStepThatUndoTakesBack) {
  struct Case {
    const char* what;
    int keys;
    std::function<void(CDraftaDoc&, CSelectionList*)> run;
    std::string label;
    // In the layer's child order, not the selection's; in the copying rows the sources come first
    // and the copies after them.
    std::vector<Box> boxes;
    // 0 where the results are exact in binary; the quarter turn needs a little, since the cosine
    // of M_PI / 2 is not exactly zero.
    double tolerance;
  } cases[] = {
      {"move", 0, [](CDraftaDoc& d, CSelectionList* s) { d.MoveObjects(s, 0.5, 0.25, 0, 0); }, ": Move selection",
       {{1.5, 1.25, 2.5, 1.75}, {3.5, 1.25, 4, 2.25}}, 0},
      {"move and copy", 0, [](CDraftaDoc& d, CSelectionList* s) { d.MoveObjects(s, 0.5, 0, 0, 1); },
       ": Move and copy selection", {{1, 1, 2, 1.5}, {3, 1, 3.5, 2}, {1.5, 1, 2.5, 1.5}, {3.5, 1, 4, 2}}, 0},
      {"copy", 0, [](CDraftaDoc& d, CSelectionList* s) { d.CopyMovedObjects(s, 0, -1, 0); }, ": Copy of selection",
       {{1, 1, 2, 1.5}, {3, 1, 3.5, 2}, {1, 0, 2, 0.5}, {3, 0, 3.5, 1}}, 0},
      {"scale", 0, [](CDraftaDoc& d, CSelectionList* s) { d.ScaleObjects(s, 2, CVect3D(1, 1, 0)); }, ": Scale",
       {{1, 1, 3, 2}, {5, 1, 6, 3}}, 0},
      {"rotate a quarter turn", 0,
       [](CDraftaDoc& d, CSelectionList* s) { d.RotateObjects(s, M_PI / 2, CVect3D(0, 0, 0)); }, ": Rotate selection",
       {{-1.5, 1, -1, 2}, {-2, 3, -1, 3.5}}, 1e-15},
      {"stretch", 0,
       [](CDraftaDoc& d, CSelectionList* s) { d.ScaleObjectsAxes(s, 2, 0.5, 1, CVect3D(1, 1, 0)); },
       ": Scale selection", {{1, 1, 3, 1.25}, {5, 1, 6, 1.5}}, 0},
      {"vertical mirror about the centre", 0, [](CDraftaDoc& d, CSelectionList*) { d.OnCmdMsg(32954, nullptr); },
       ": Vertical mirror", {{2.5, 1, 3.5, 1.5}, {1, 1, 1.5, 2}}, 0},
      {"vertical mirror with Ctrl: beside, on the right", kKeyControl,
       [](CDraftaDoc& d, CSelectionList*) { d.OnCmdMsg(32954, nullptr); }, ": Vertical mirror",
       {{5, 1, 6, 1.5}, {3.5, 1, 4, 2}}, 0},
      {"vertical mirror with Shift and Ctrl: a copy beside", kKeyShift | kKeyControl,
       [](CDraftaDoc& d, CSelectionList*) { d.OnCmdMsg(32954, nullptr); }, ": Vertical mirror",
       {{1, 1, 2, 1.5}, {3, 1, 3.5, 2}, {5, 1, 6, 1.5}, {3.5, 1, 4, 2}}, 0},
      {"horizontal mirror about the centre", 0, [](CDraftaDoc& d, CSelectionList*) { d.OnCmdMsg(32955, nullptr); },
       ": Horizontal mirror", {{1, 1.5, 2, 2}, {3, 1, 3.5, 2}}, 0},
      {"horizontal mirror with Ctrl: below", kKeyControl,
       [](CDraftaDoc& d, CSelectionList*) { d.OnCmdMsg(32955, nullptr); }, ": Horizontal mirror",
       {{1, 0.5, 2, 1}, {3, 0, 3.5, 1}}, 0},
  };
  for (const Case& c : cases) {
    HoldKeys(c.keys);
    const Bytes before = Snapshot();
    c.run(*doc, doc->GetSelection());
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1) << c.what;
    EXPECT_EQ(UndoText(), c.label) << c.what;
    ExpectBoxes(c.boxes, c.tolerance, c.what);
    const Bytes after = Snapshot();
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(Snapshot() == before) << c.what << ": undo";
    doc->GetUndoStack()->Redo();
    EXPECT_TRUE(Snapshot() == after) << c.what << ": redo";
    // Undone a second time, so that the next row starts from the untouched drawing with the
    // sources selected.
    doc->GetUndoStack()->Undo();
    // The selection followed the replacements back to the sources.
    ASSERT_EQ(SelectionNames(), (std::vector<std::string>{"b", "a"})) << c.what;
    // Empties the history, so the next row's step count starts from nothing.
    doc->GetUndoStack()->Reset();
  }
}

TEST_F(TransformTest, ReplacedGroupsStayWhereTheyWereInTheLayerAndStaySelected) {
  doc->MoveObjects(doc->GetSelection(), 1, 0, 0, 0);
  // The move put copies in place of the sources, so the pointers from SetUp no longer name
  // children of the layer; the slots and the selection order are what persist.
  EXPECT_NE(Child(0), a);
  EXPECT_NE(Child(1), b);
  CSelectionList* selection = doc->GetSelection();
  ASSERT_EQ(selection->GetCount(), 2);
  EXPECT_EQ(selection->GetTail(), Child(0));  // the first selected is still the reference
  EXPECT_EQ(selection->GetHead(), Child(1));
}

// One flip takes (x, y, z) to (z, x, y), a cycle of length three: the corner (2, 1.5, 0) goes to
// (0, 2, 1.5), then to (1.5, 0, 2), then back. The exact comparisons demand that coordinates
// change places without rounding.
TEST_F(TransformTest, FlipPlanPermutesTheAxesAndThreeFlipsGiveTheDrawingBack) {
  const std::vector<CVect3D> start = PointsOf(0);
  const Bytes before = Snapshot();
  Run(33082);
  EXPECT_EQ(UndoText(), ": Flip plan");
  const std::vector<CVect3D> once = PointsOf(0);
  ASSERT_EQ(once.size(), start.size());
  for (size_t i = 0; i < start.size(); ++i) {
    EXPECT_EQ(once[i].x, start[i].z);
    EXPECT_EQ(once[i].y, start[i].x);
    EXPECT_EQ(once[i].z, start[i].y);
  }
  Run(33082);
  Run(33082);
  const std::vector<CVect3D> thrice = PointsOf(0);
  for (size_t i = 0; i < start.size(); ++i) {
    EXPECT_EQ(thrice[i].x, start[i].x);
    EXPECT_EQ(thrice[i].y, start[i].y);
    EXPECT_EQ(thrice[i].z, start[i].z);
  }
  // Each flip is its own step, so three undos are needed even though the coordinates are already
  // back.
  for (int i = 0; i < 3; ++i) doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Snapshot() == before);
}

TEST_F(TransformTest, KeepInsideShortensAMoveAndMovesEveryGroupByTheSameVector) {
  g_nMaterialLimit = 1;
  // b's right side would reach 8.5: the move is shortened by 1, for both groups.
  doc->MoveObjects(doc->GetSelection(), 5, 0, 0, 0);
  // The joint box ends at 3.5, so 7.5 - 3.5 = 4 of the requested 5 is left. Clamping the groups
  // one by one would change the gap between them.
  ExpectBoxes({{5, 1, 6, 1.5}, {7, 1, 7.5, 2}}, 0, "move");
  g_nMaterialLimit = 0;
  doc->MoveObjects(doc->GetSelection(), 5, 0, 0, 0);
  ExpectBoxes({{10, 1, 11, 1.5}, {12, 1, 12.5, 2}}, 0, "move, switch off");
}

TEST_F(TransformTest, KeepInsideReducesAScaleByTheSmallerFactorAndMovesItInside) {
  g_nMaterialLimit = 1;
  // Scaled by 3 about (1, 1) the selection is (1, 1)-(8.5, 4): 7.5 wide for 7. The scale is
  // reduced by 7 / 7.5 in both axes, then the selection is moved inside: (0.5, 0.7)-(7.5, 3.5).
  doc->ScaleObjects(doc->GetSelection(), 3, CVect3D(1, 1, 0));
  // 3 * 7 / 7.5 = 2.8. The joint box of 2.5 x 1 becomes 7 x 2.8, so its bottom is 3.5 - 2.8 = 0.7;
  // b begins 2 to the right of a's left side, hence at 0.5 + 2 * 2.8 = 6.1.
  const double k = 3 * 7 / 7.5;
  ExpectBoxes({{0.5, 0.7, 0.5 + k, 0.7 + 0.5 * k}, {0.5 + 2 * k, 0.7, 0.5 + 2.5 * k, 0.7 + k}}, 1e-12, "scale");
  EXPECT_NEAR(BoxOf(1).GetMax().x, 7.5, 1e-12);
  EXPECT_NEAR(BoxOf(1).GetMax().y, 3.5, 1e-12);
}

TEST_F(TransformTest, KeepInsideReducesAMirrorThatLeavesTheMaterial) {
  g_nMaterialLimit = 1;
  // Mirrored beside its right edge the selection would span 3.5 to 6: inside, unchanged.
  HoldKeys(kKeyControl);
  Run(32954);
  ExpectBoxes({{5, 1, 6, 1.5}, {3.5, 1, 4, 2}}, 0, "inside");
  doc->GetUndoStack()->Undo();
  // Mirrored beside its right edge, a group that then leaves the material is moved back in.
  CZone* half = AddRect("half", 0.5, 0.5, 5, 1);
  Pick({half});
  // Ctrl is still held: 0.5 to 5 reflected about 5 is 5 to 9.5, and 2 to the left gives 3 to 7.5.
  // The width of 4.5 fits, so nothing is reduced.
  Run(32954);
  ExpectBoxes({{1, 1, 2, 1.5}, {3, 1, 3.5, 2}, {3, 0.5, 7.5, 1}}, 0, "moved back");
  // A group wider than the working box: the mirror's factor -1 is not 1, so x is reduced; y
  // is never touched.
  HoldKeys(0);
  CZone* wide = AddRect("wide", 0, 2, 8, 3);
  Pick({wide});
  // About its centre 4 the group covers 0 to 8 again: 8 wide for 7, so x shrinks by 7 / 8 to 0.5
  // to 7.5, while the height of 1 stays.
  Run(32954);
  ExpectBoxes({{1, 1, 2, 1.5}, {3, 1, 3.5, 2}, {3, 0.5, 7.5, 1}, {0.5, 2, 7.5, 3}}, 0, "reduced");
}

TEST_F(TransformTest, MirrorAlongTwoMarkersReflectsAcrossTheirLineAndLeavesTheMarkers) {
  CZone* m1 = AddMarker("m1", CVect3D(0, 0, 0));
  CZone* m2 = AddMarker("m2", CVect3D(1, 1, 0));
  // A square centred on (2, 0), off the line through the markers, so that its reflection lands
  // elsewhere. It becomes child 4, after a, b and the two markers.
  CZone* c = AddRect("c", 1.75, -0.25, 2.25, 0.25);
  Pick({m1, c, m2});
  CCmdUI ui;
  doc->OnCmdMsg(548, &ui);
  EXPECT_TRUE(ui.m_bEnabled);
  const Bytes before = Snapshot();
  Run(548);
  EXPECT_EQ(UndoText(), ":Mirror along axe");
  // Across y = x, (2, 0) goes to (0, 2).
  const CCube3D box = BoxOf(4);
  EXPECT_NEAR(box.GetMin().x, -0.25, 1e-12);
  EXPECT_NEAR(box.GetMax().x, 0.25, 1e-12);
  EXPECT_NEAR(box.GetMin().y, 1.75, 1e-12);
  EXPECT_NEAR(box.GetMax().y, 2.25, 1e-12);
  for (int i : {2, 3}) {
    const std::vector<CVect3D> p = PointsOf(i);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0].x, i == 2 ? 0 : 1, 1e-12);
    EXPECT_NEAR(p[0].y, i == 2 ? 0 : 1, 1e-12);
  }
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Snapshot() == before);

  // With Shift the mirrored copies are added, the markers' own copies left out.
  HoldKeys(kKeyShift);
  // Undo gave the selection back its sources, so no new pick is needed. Five children plus one
  // copy of c make six, the copy at index 5.
  Run(548);
  ASSERT_EQ(layer->GetChildCount(), 6);
  EXPECT_NEAR(BoxOf(5).GetMin().y, 1.75, 1e-12);
  EXPECT_EQ(BoxOf(4).GetMin().y, -0.25);  // c is still there
}

TEST_F(TransformTest, MirrorAlongAxisNeedsMoreThanTwoGroupsAndExactlyTwoMarkerGroups) {
  CZone* m1 = AddMarker("m1", CVect3D(0, 0, 0));
  CZone* m2 = AddMarker("m2", CVect3D(1, 1, 0));
  CZone* m3 = AddMarker("m3", CVect3D(2, 0, 0));
  struct Case {
    std::vector<CObDrafta*> picked;
    bool enabled;
  } cases[] = {
      {{m1, m2}, false},           // two groups only
      {{m1, a, m2}, true},         // three, two of them markers
      {{m1, a, b}, false},         // one marker
      {{m1, a, m2, m3}, false},    // three markers
  };
  for (const Case& c : cases) {
    // SetUp left a and b selected; cleared so that each row counts just its own groups. Pick takes
    // a braced list, not a vector, hence the loop.
    doc->Select(nullptr);
    for (CObDrafta* g : c.picked) doc->ToggleSelect(g);
    CCmdUI ui;
    doc->OnCmdMsg(548, &ui);
    EXPECT_EQ(ui.m_bEnabled != 0, c.enabled) << c.picked.size();
  }
}

TEST_F(TransformTest, CopyBuildersKeepTheListsOrderAndLeaveTheSourcesAlone) {
  const Bytes before = Snapshot();
  CDraftaListDestr* copies = doc->MakeMovedCopies(doc->GetSelection(), 1, 0, 0);
  ASSERT_EQ(copies->GetCount(), 2);
  CCube3D box;
  // The list is b, a (head to tail); so are the copies.
  static_cast<CObDrafta*>(copies->GetHead())->GetBox(box);
  EXPECT_EQ(box.GetMin().x, 4);
  static_cast<CObDrafta*>(copies->GetTail())->GetBox(box);
  EXPECT_EQ(box.GetMin().x, 2);
  delete copies;  // still owns them
  EXPECT_TRUE(Snapshot() == before);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
}

TEST_F(TransformTest, AToolpathGroupIsAppendedAsOneCopyStep) {
  // A descriptor that reads nothing gives no group.
  EXPECT_EQ(doc->AppendToolpathGroup(-1), 0);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
  // A toolpath file of one square (1, 1)-(2, 3), as the export writer makes it.
  const std::string path = ::testing::TempDir() + "/append_group.kxv";
  {
    CCourbe square;
    square.AddRectangle(1, 1, 2, 3, 0);
    square.RefreshBox();
    CExportWriter writer(10);
    writer.SetPrecision(1e-5);
    writer.Open(path.c_str(), 1, 1, 0, 2, 3, 0);
    square.Export(writer);
    // Checked here so that a failed write is not mistaken for a failed append.
    ASSERT_EQ(writer.Close(), 1);
  }
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(doc->AppendToolpathGroup(fd), 1);
  ::close(fd);
  ::unlink(path.c_str());
  ASSERT_EQ(layer->GetChildCount(), 3);
  EXPECT_EQ(UndoText(), ": Copy of selection");
  CCube3D box;
  layer->GetChild(2)->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 1, 1e-9);
  EXPECT_NEAR(box.GetMin().y, 1, 1e-9);
  EXPECT_NEAR(box.GetMax().x, 2, 1e-9);
  EXPECT_NEAR(box.GetMax().y, 3, 1e-9);
}

TEST_F(TransformTest, ToolCommandsStartTheirToolAndCheckTheirButton) {
  const struct {
    unsigned id;
    int tool;
  } tools[] = {{32834, 11}, {32917, 20}, {32919, 21}, {32996, 22}, {32975, 27}, {32974, 26}};
  // A tool that no row uses, so that the row's button is unchecked again once the temporary tool
  // ends.
  doc->SetTool(2);
  for (const auto& t : tools) {
    Run(t.id);
    EXPECT_EQ(doc->GetTool(), t.tool) << t.id;
    CCmdUI ui;
    doc->OnCmdMsg(t.id, &ui);
    EXPECT_TRUE(ui.m_bEnabled) << t.id;
    EXPECT_EQ(ui.m_nCheck, 1) << t.id;
    doc->EndTemporaryTool();
    CCmdUI after;
    doc->OnCmdMsg(t.id, &after);
    EXPECT_EQ(after.m_nCheck, 0) << t.id;
  }
  // Nothing selected: disabled.
  doc->Select(nullptr);
  CCmdUI ui;
  doc->OnCmdMsg(32834, &ui);
  EXPECT_FALSE(ui.m_bEnabled);
}
