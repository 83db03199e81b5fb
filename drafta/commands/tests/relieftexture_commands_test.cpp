// The relief work commands on a document in relief mode: worked grids, undo exact, a stop
// (Escape in the waiting dialog) or a refusal leaving the drawing as it was.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <string>

#include "commands/relief/reliefmode.h"
#include "dialogdriving.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "imagelib/bmp.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/zone.h"
#include "relief/dialogs/fillareadlg.h"
#include "relief/dialogs/lightdirectiondlg.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "commands/relief/relieftexture_support.h"
#include "relieftexture_fixture.h"
#include "reliefrender_standins.h"
#include "objects/modelbrep/boxsolid.h"
#include "shell/undostack.h"

namespace {

// Stands for a node without a height. It is a fixed marker and not a measured value, so the tests
// compare against it exactly, while computed heights mostly get a tolerance.
constexpr float kWorkNone = CVbitmap::kEmpty;

// ---- enabling

TEST_F(ReliefWorkTest, CommandsAreEnabledInReliefModeOnly) {
  const unsigned always[] = {16123, 33182, 33181, 33191, 33073, 32938, 33178};
  // These ids need a selection besides the edited relief, so each is checked twice in relief mode:
  // with nothing picked and with a curve picked.
  const unsigned withSelection[] = {32933, 32920, 32998, 33004, 32935, 16122, 32931};
  for (unsigned id : always) EXPECT_FALSE(Enabled(id)) << id;
  MakeEdited(0, 0, 0.1, 5, 5, 0.0f);
  for (unsigned id : always) EXPECT_TRUE(Enabled(id)) << id;
  for (unsigned id : withSelection) EXPECT_FALSE(Enabled(id)) << id;
  // One open curve is enough to enable the commands, even those that then refuse it: 32933 run on
  // such a selection and 33004 run on a single curve both end in a message. Enabling is a coarser
  // test than the checks the commands make when run.
  Pick({AddCurve({{0, 0, 0}, {1, 1, 0}})});
  for (unsigned id : withSelection) EXPECT_TRUE(Enabled(id)) << id;
}

// ---- facet

TEST_F(ReliefWorkTest, FacetThroughThreeMarkersInsideACurveAndItsUndo) {
  MakeEdited(0, 0, 0.1, 11, 11, 0.0f);
  const std::vector<float> before = Heights();
  // Nodes lie at multiples of 0.1, so the square spans columns and rows 2 to 7. The heights are
  // read well inside it or well outside, which keeps the result independent of how nodes on the
  // outline itself are treated.
  CZone* square = AddCurve({{0.2, 0.2, 0}, {0.7, 0.2, 0}, {0.7, 0.7, 0}, {0.2, 0.7, 0}, {0.2, 0.2, 0}}, true);
  // The plane z = 0.1 + 0.5 x.
  Pick({square, AddMarker({0, 0, 0.1}), AddMarker({1, 0, 0.6}), AddMarker({0, 1, 0.1})});
  {
    ReliefDialogScript script({ClickOk()});
    Run(32998);
    EXPECT_EQ(script.Answered(), 1);
  }
  // The plane gives 0.1 + 0.5 * 0.4 = 0.3 here and 0.1 + 0.5 * 0.5 = 0.35 at the next point, whose
  // different y must not matter. The height is stored as a float, hence the tolerance.
  EXPECT_NEAR(HeightAt(0.4, 0.4), 0.3f, 1e-6);
  EXPECT_NEAR(HeightAt(0.5, 0.3), 0.35f, 1e-6);
  EXPECT_EQ(HeightAt(0.9, 0.9), 0.0f);  // outside the curve: kept
  EXPECT_EQ(HeightAt(0.1, 0.4), 0.0f);
  EXPECT_EQ(UndoText(), ": Creating plan");
  const std::vector<float> after = Heights();
  Undo();
  // The whole grid is compared without a tolerance: undo has to bring back the very same floats,
  // and redo the very same result, not values computed afresh that are merely close.
  EXPECT_EQ(Heights(), before);
  Redo();
  EXPECT_EQ(Heights(), after);
}

TEST_F(ReliefWorkTest, FacetRefusalsAndCancelLeaveTheDrawingAsItWas) {
  MakeEdited(0, 0, 0.1, 11, 11, 0.0f);
  CZone* square = AddCurve({{0.2, 0.2, 0}, {0.7, 0.2, 0}, {0.7, 0.7, 0}, {0.2, 0.7, 0}, {0.2, 0.2, 0}}, true);
  // Three markers in a line seen from above: the plane stands on edge.
  Pick({square, AddMarker({0, 0, 0}), AddMarker({1, 0, 0}), AddMarker({2, 0, 1})});
  // Taken after the curve and markers are added and picked, so the snapshot already holds them and
  // a difference can come from the command alone.
  const Bytes before = Snapshot();
  {
    // The number of answers is not checked in this block; the message and the unchanged drawing
    // are what count for the refusal.
    ReliefDialogScript script({ClickOk()});
    Run(32998);
  }
  EXPECT_EQ(LastMessage(), "Invalide selection !");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  // The combination mode cancelled.
  {
    // A null entry closes the window without accepting it. The selection is still the one with the
    // plane on edge, so the single answer also shows that the mode is asked before the plane is
    // judged.
    ReliefDialogScript script({nullptr});
    Run(32998);
    EXPECT_EQ(script.Answered(), 1);
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(ReliefWorkTest, FacetWithFourMarkersChangesNoHeightButRecordsAStep) {
  MakeEdited(0, 0, 0.1, 6, 6, 0.25f);
  const std::vector<float> before = Heights();
  // The four markers lie on no common plane: the first three give z = 1 + y, which is 2 at (1, 1),
  // where the fourth stands at 3.
  Pick({AddCurve({{0, 0, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0, 0}}, true), AddMarker({0, 0, 1}),
        AddMarker({1, 0, 1}), AddMarker({0, 1, 2}), AddMarker({1, 1, 3})});
  ReliefDialogScript script({ClickOk()});
  Run(32998);
  // Heights and undo label are checked together because they differ in kind here: the grid keeps
  // each float, yet a step with the usual label is recorded. A change that drops such empty steps
  // would show in the second check.
  EXPECT_EQ(Heights(), before);
  EXPECT_EQ(UndoText(), ": Creating plan");
}

TEST_F(ReliefWorkTest, FacetLevelAtOneMarkerAndTheReplaceSwitchOfTheDefinedArea) {
  // The left half of the relief is empty.
  CZone* group = AddReliefAt(0, 0, 0.1, 11, 11, [](double x, double) { return x < 0.45 ? kWorkNone : 0.0f; });
  EditGroup(group);
  CZone* square = AddCurve({{0.15, 0.15, 0}, {0.85, 0.15, 0}, {0.85, 0.85, 0}, {0.15, 0.85, 0}, {0.15, 0.15, 0}}, true);
  // Both passes run on the same grid, so the Undo at the end of the body matters: without it the
  // first pass would leave the left half filled, and the second would no longer find empty nodes
  // there.
  for (bool definedOnly : {false, true}) {
    Pick({square, AddMarker({0.5, 0.5, 0.4})});
    reliefcmd::SetDefinedAreaOnly(definedOnly);
    ReliefDialogScript script({ClickOk()});
    Run(32998);
    // Column 7 had a height before, so the level of the one marker, 0.4, replaces it whichever way
    // the switch stands.
    EXPECT_FLOAT_EQ(HeightAt(0.7, 0.5), 0.4f) << definedOnly;
    // Column 3 lies inside the curve but was empty. With the switch off it is filled to 0.4; with
    // it on, nodes without a height are left without one.
    EXPECT_EQ(HeightAt(0.3, 0.5), definedOnly ? kWorkNone : 0.4f) << definedOnly;
    Undo();
  }
}

// ---- texturing

TEST_F(ReliefWorkTest, LinearTexturingCopiesTheSelectedReliefsAlongThePitch) {
  // The relief covers 3.0 by 1.0. The texture spans 0.2 to 0.8, so of the three copies at offsets
  // 0, 2 and 4 the last starts at 4.2, past the relief's end, and has nothing to fill.
  MakeEdited(0, 0, 0.1, 31, 11, 0.0f);
  const std::vector<float> before = Heights();
  Pick({AddReliefAt(0.2, 0.2, 0.1, 7, 7, [](double, double) { return 1.0f; })});
  doc->ApplyLinearTexturing(2.0, 2.0, 1, 3);
  EXPECT_EQ(HeightAt(0.5, 0.5), 1.0f);
  EXPECT_EQ(HeightAt(2.5, 0.5), 1.0f);
  // Between the first copy, which ends at 0.8, and the second, which starts at 2.2, the edited
  // relief keeps its own height.
  EXPECT_EQ(HeightAt(1.5, 0.5), 0.0f);
  EXPECT_EQ(UndoText(), ": Texturing");
  Undo();
  EXPECT_EQ(Heights(), before);
  // Counts below 1 do nothing.
  doc->ApplyLinearTexturing(1.0, 1.0, 0, 3);
  EXPECT_EQ(Heights(), before);
}

TEST_F(ReliefWorkTest, LinearTexturingAsksThenHandsTheCountsToItsTool) {
  MakeEdited(0, 0, 0.1, 11, 11, 0.0f);
  Pick({AddReliefAt(0.2, 0.2, 0.1, 3, 3, [](double, double) { return 1.0f; })});
  {
    // Two windows are answered in order: the first just with OK, the second with 4 and 3 typed
    // into its two fields. The script must list them in the order the command opens them.
    ReliefDialogScript script({ClickOk(), TypeThenOk({{265, "4"}, {266, "3"}})});
    Run(32933);
    EXPECT_EQ(script.Answered(), 2);
  }
  // After the windows the command does not texture at once: it leaves a tool active and passes the
  // typed counts along as the tool's two values, read back here as doubles.
  EXPECT_EQ(doc->GetTool(), 700);
  EXPECT_EQ(doc->GetToolValue(), 4.0);
  EXPECT_EQ(doc->GetToolValue2(), 3.0);
  // Chosen again, the command leaves its tool.
  Run(32933);
  EXPECT_NE(doc->GetTool(), 700);
  // Without a relief in the selection, nothing is asked.
  Pick({AddCurve({{0, 0, 0}, {1, 1, 0}})});
  // With an empty list of answers, a count of 0 afterwards shows that the selection is checked
  // before a window is opened.
  ReliefDialogScript none({});
  Run(32933);
  EXPECT_EQ(none.Answered(), 0);
  EXPECT_EQ(LastMessage(), "Invalide selection !");
}

TEST_F(ReliefWorkTest, CircularTexturingInsideTheSelectedCurveOnly) {
  MakeEdited(-1.5, -1.5, 0.1, 31, 31, 0.0f);
  // The height grows with x, so the value found at a copied point tells which point of the ramp it
  // came from. A flat texture could not show whether the copy was turned.
  CZone* ramp = AddReliefAt(0.8, -0.2, 0.1, 5, 5, [](double x, double) { return static_cast<float>(x - 0.8); });
  // The mask covers the left half only: the texture itself lies outside it.
  CZone* left = AddCurve({{-1.4, -1.4, 0}, {-0.1, -1.4, 0}, {-0.1, 1.4, 0}, {-1.4, 1.4, 0}, {-1.4, -1.4, 0}}, true);
  Pick({ramp, left});
  doc->ApplyCircularTexturing(CVect3D(0, 0, 0), CVect3D(1, 0, 0), 2, 1);
  // The second of two copies is turned by 180 degrees, so (-0.9, 0) comes from (0.9, 0), where the
  // ramp is 0.9 - 0.8 = 0.1. A copy moved without turning would give 0.3 instead.
  EXPECT_NEAR(HeightAt(-0.9, 0.0), 0.1f, 1e-5);
  // The ramp itself has height 0.1 at this point, but the point is outside the curve, so the
  // edited relief stays at 0.
  EXPECT_EQ(HeightAt(0.9, 0.0), 0.0f);
  EXPECT_EQ(UndoText(), ": Circular texturing");
}

TEST_F(ReliefWorkTest, EscapeDuringTexturingLeavesTheDrawingAsItWas) {
  MakeEdited(0, 0, 0.01, 101, 101, 0.0f);
  // Enough triangles for the progress to be shown a few times.
  Pick({AddReliefAt(0.1, 0.1, 0.01, 60, 60, [](double, double) { return 1.0f; })});
  const Bytes before = Snapshot();
  // Has to be set up before the call, since the texturing runs to its end or its stop inside
  // ApplyLinearTexturing and leaves the test no moment to press a key in between.
  PressEscapeInProgress();
  // Two by two copies of 59 x 59 cells make 13924 cells to work through. The stop may come when
  // part of them is done, and none of that partial work may reach the drawing or the undo stack.
  doc->ApplyLinearTexturing(0.2, 0.2, 2, 2);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(ReliefWorkTest, ProceduralTexturingKeepsTheSelectionAndHasALabelOfItsOwn) {
  MakeEdited(0, 0, 0.001, 41, 41, 0.0f);
  CZone* curve = AddCurve({{0.005, 0.005, 0}, {0.035, 0.005, 0}, {0.035, 0.035, 0}, {0.005, 0.035, 0}, {0.005, 0.005, 0}},
                          true);
  Pick({curve});
  const std::vector<float> before = Heights();
  {
    ReliefDialogScript script({ClickOk(), ClickOk()});
    Run(16123);
    EXPECT_EQ(script.Answered(), 2);
  }
  // Checks just that something changed, not what the pattern looks like, so the default settings
  // of the window can change without breaking this test.
  EXPECT_NE(Heights(), before);
  // Outside the curve the relief keeps its heights.
  EXPECT_EQ(HeightAt(0.001, 0.001), 0.0f);
  EXPECT_EQ(UndoText(), ": Procedural texturing");
  EXPECT_EQ(doc->GetSelectionCount(), 1);
  Undo();
  EXPECT_EQ(Heights(), before);
}

// ---- perling

TEST_F(ReliefWorkTest, PerlingAFixedNumberOfBeadsAlongACurve) {
  MakeEdited(0, 0, 0.05, 41, 21, 0.0f);
  // A pearl 0.1 wide whose middle stands 1 above its rim, far from the relief.
  CZone* pearl = AddReliefAt(5.0, 5.0, 0.05, 3, 3, [](double x, double y) {
    return (std::fabs(x - 5.05) < 1e-9 && std::fabs(y - 5.05) < 1e-9) ? 2.0f : 1.0f;
  });
  // The path is 1.6 long and open, so three beads stand 1.6 / 2 = 0.8 apart, with the first and
  // the last on its ends.
  CZone* path = AddCurve({{0.2, 0.5, 0}, {1.8, 0.5, 0}});
  Pick({path, pearl});
  const std::vector<float> before = Heights();
  {
    ReliefDialogScript script({ClickOk(), [](QWidget* w) {
                                 dialogdriving::Click(w, 1298);
                                 dialogdriving::Enter(w, 1300, "3");
                                 dialogdriving::Click(w, IDOK);
                               }});
    Run(32931);
    EXPECT_EQ(script.Answered(), 2);
  }
  // Beads at 0.2, 1.0 and 1.8: the pearl's middle lands on each, 1 above the path.
  for (double x : {0.2, 1.0, 1.8}) EXPECT_NEAR(HeightAt(x, 0.5), 1.0f, 1e-6) << x;
  // Halfway between two beads. A bead reaches 0.05 to each side of its position, so the relief is
  // untouched here.
  EXPECT_EQ(HeightAt(0.6, 0.5), 0.0f);
  EXPECT_EQ(UndoText(), ": Duplication of a Relivo along a curve");
  Undo();
  EXPECT_EQ(Heights(), before);
}

TEST_F(ReliefWorkTest, PerlingNeedsOneOrTwoCurvesAndExactlyOneRelief) {
  MakeEdited(0, 0, 0.05, 21, 21, 0.0f);
  CZone* a = AddReliefAt(5.0, 5.0, 0.05, 3, 3, [](double, double) { return 1.0f; });
  CZone* b = AddReliefAt(6.0, 5.0, 0.05, 3, 3, [](double, double) { return 1.0f; });
  CZone* path = AddCurve({{0.2, 0.5, 0}, {0.8, 0.5, 0}});
  // One snapshot serves both rounds although the selection differs between them, so it has to be
  // independent of what is picked.
  const Bytes before = Snapshot();
  // The first pick has a relief but no curve, the second a curve but two reliefs. Each breaks one
  // half of the condition while meeting the other.
  for (const std::vector<CObDrafta*>& pick : {std::vector<CObDrafta*>{a}, std::vector<CObDrafta*>{path, a, b}}) {
    Pick(pick);
    ReliefDialogScript script({});
    // Both rounds expect the same message. Without clearing, the text left by the first round
    // would satisfy the check of the second even if no message came.
    boxes->Clear();
    Run(32931);
    EXPECT_EQ(script.Answered(), 0);
    EXPECT_EQ(LastMessage(), "Invalide selection !");
    EXPECT_EQ(Snapshot(), before);
  }
}

// ---- slices and cut

TEST_F(ReliefWorkTest, ASliceAtTheTopTracesTheHighestCellsAtTheirHeight) {
  // A square plateau at 0.004 over a floor at 0.001.
  CZone* group = AddReliefAt(0, 0, 0.001, 41, 41, [](double x, double y) {
    return (x > 0.01 && x < 0.03 && y > 0.01 && y < 0.03) ? 0.004f : 0.001f;
  });
  EditGroup(group);
  const int layerCount = LayerCount();
  {
    ReliefDialogScript script({ClickOk()});
    Run(33181);
    EXPECT_EQ(script.Answered(), 1);
  }
  // Stops the test on failure, because the next line takes the new child by its index and would
  // otherwise go on with something that is not there.
  ASSERT_EQ(LayerCount(), layerCount + 1);
  CObDrafta* slice = layer->GetChild(layerCount);
  CCube3D box;
  slice->UpdateBox();
  slice->GetBox(box);
  // Lowest and highest z agree, so the slice is a flat outline at the plateau's height and follows
  // neither the floor nor the step between the two.
  EXPECT_NEAR(box.GetMin().z, 0.004, 1e-7);
  EXPECT_NEAR(box.GetMax().z, 0.004, 1e-7);
  // The tolerance is one and a half cells: the outline may run through the last nodes of the
  // plateau or between them and the floor.
  EXPECT_NEAR(box.GetMin().x, 0.01, 0.0015);
  EXPECT_NEAR(box.GetMax().x, 0.03, 0.0015);
  EXPECT_EQ(UndoText(), ": Make slices on Relivo");
  Undo();
  EXPECT_EQ(LayerCount(), layerCount);
}

TEST_F(ReliefWorkTest, CutCopiesTheInsideOfTheCurvesIntoANewRelief) {
  CZone* group = AddReliefAt(0, 0, 0.1, 11, 11, [](double x, double y) { return static_cast<float>(x + y); });
  EditGroup(group);
  const std::vector<float> before = Heights();
  // The outline runs halfway between nodes, so no node lies on it: inside are x = 0.3 to 0.7 and y
  // = 0.3 to 0.5.
  Pick({AddCurve({{0.25, 0.25, 0}, {0.75, 0.25, 0}, {0.75, 0.55, 0}, {0.25, 0.55, 0}, {0.25, 0.25, 0}}, true)});
  const int layerCount = LayerCount();
  Run(32935);
  ASSERT_EQ(LayerCount(), layerCount + 1);
  // The command adds a group to the layer, and the relief is the group's first child. The cast
  // fails if that child is of another type, and the check after it then ends the test before the
  // pointer is used.
  auto* cut = dynamic_cast<CVbitmap*>(layer->GetChild(layerCount)->GetChild(0));
  ASSERT_TRUE(cut);
  EXPECT_EQ(Heights(), before);  // the edited relief is not changed
  EXPECT_NEAR(cut->GetNodeX(1) - cut->GetNodeX(0), 0.1, 1e-9);
  float z = 0;
  ASSERT_TRUE(cut->NearestCol(0.5) >= 0);
  z = cut->GetZ(cut->NearestCol(0.5), cut->NearestRow(0.4));
  // The heights are x + y, so the node at (0.5, 0.4) must carry 0.9. A copy shifted by one node
  // would be off by 0.1.
  EXPECT_NEAR(z, 0.9f, 1e-6);
  EXPECT_EQ(UndoText(), ": Cut a Relivo");
}

// ---- pattern fill

// A pattern file of nx x ny heights over [0, sx] x [0, sy].
std::string WriteWorkPattern(const std::string& name, int nx, int ny, double sx, double sy,
                         const std::function<float(int, int)>& z) {
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
  std::ofstream out(path, std::ios::binary);
  // Writes raw bytes in the machine's own byte order and type sizes, so the file is meant for a
  // reader on the same platform, as in this test.
  auto put = [&](const void* p, size_t n) { out.write(static_cast<const char*>(p), static_cast<std::streamsize>(n)); };
  const int32_t signature = 230967;
  put(&signature, 4);
  // Starts with the bounds the wrong way round so that the first height replaces both. The range
  // stands before the heights in the file, hence one pass to find it and a second to write.
  float lo = 1e30f, hi = -1e30f;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      lo = std::min(lo, z(i, j));
      hi = std::max(hi, z(i, j));
    }
  const double header[6] = {0, sx, 0, sy, lo, hi};
  put(header, sizeof header);
  put(&nx, 4);
  put(&ny, 4);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float v = z(i, j);
      put(&v, 4);
    }
  return path;
}

TEST_F(ReliefWorkTest, PatternFillTilesTheModelAndIsOneStep) {
  MakeEdited(0, 0, 0.05, 41, 11, 0.0f);
  const std::vector<float> before = Heights();
  // A 0.5 x 0.5 ramp rising from 0 to 1 along x.
  FillSettings& s = GetFillSettings();
  const FillSettings saved = s;
  // Five nodes from 0 to 1 in steps of 0.25. The z range written to the file is therefore 0 to 1,
  // which zMax then stretches to 2.
  const std::string model = WriteWorkPattern("ramp.kxa", 5, 5, 0.5, 0.5, [](int i, int) { return i / 4.0f; });
  s.lastModelPath = model;
  s.width = 0.5;
  s.height = 0.5;
  s.zMax = 2.0;
  // A gap of 0.5 after a tile 0.5 wide repeats the pattern each 1.0 along x.
  s.offsetX = 0.5;
  s.position = 1;
  s.fit = 0;
  // Ctrl: the remembered combination mode, no question.
  HoldKeys(kKeyControl);
  ReliefDialogScript script({});
  doc->FillWithPattern();
  EXPECT_EQ(script.Answered(), 0);
  // The origin is the middle of the relief (1, 0.25): the tile from x = 1 to 1.5, a gap to 2.
  EXPECT_NEAR(HeightAt(1.25, 0.25), 1.0f, 1e-5);
  // One period to the left, the tile runs from 0 to 0.5 and 0.25 is its middle: 0.5 on the ramp,
  // doubled by zMax to 1.0. The pattern thus spreads to both sides of its origin.
  EXPECT_NEAR(HeightAt(0.25, 0.25), 1.0f, 1e-5);
  EXPECT_EQ(HeightAt(1.75, 0.25), 0.0f);  // in a gap: kept
  EXPECT_EQ(UndoText(), ": Pattern fill");
  // The settings of the fill are kept for the next run's window.
  s = FillSettings();
  // The settings were just reset to their defaults, so the values checked next can come from
  // nowhere but what the fill stored.
  reliefwork::RestorePatternSettings();
  EXPECT_DOUBLE_EQ(s.width, 0.5);
  EXPECT_DOUBLE_EQ(s.zMax, 2.0);
  EXPECT_DOUBLE_EQ(s.offsetX, 0.5);
  EXPECT_EQ(s.position, 1);
  s.lastModelPath = model;
  Undo();
  EXPECT_EQ(Heights(), before);
  // Without a readable model nothing happens.
  s.lastModelPath = "/nonexistent/model.kxa";
  doc->FillWithPattern();
  EXPECT_EQ(Heights(), before);
  // GetFillSettings hands out a reference to shared settings, so the values found at the start are
  // put back for whatever runs next.
  s = saved;
}

// ---- rendering, light, tool test

TEST_F(ReliefWorkTest, RenderingHandsTheReliefOverAndAddsAKeptPictureAtTheOrigin) {
  MakeEdited(3.0, 2.0, 0.1, 7, 5, 0.0f);
  RenderRelivoCall& call = RenderRelivoStandIn();
  call = RenderRelivoCall();
  const int layerCount = LayerCount();
  Run(33073);
  EXPECT_EQ(call.count, 1);
  EXPECT_TRUE(call.hadPreview);
  EXPECT_EQ(call.reliefImageWidth, 7);
  EXPECT_EQ(call.reliefImageHeight, 5);
  EXPECT_EQ(call.imageCount, 0);
  EXPECT_EQ(call.mapCount, 0);
  EXPECT_FALSE(call.hadMesh);
  EXPECT_EQ(LayerCount(), layerCount);  // not kept: nothing added
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());

  call.keep = true;
  Run(33073);
  ASSERT_EQ(LayerCount(), layerCount + 1);
  auto* image = dynamic_cast<CImage*>(layer->GetChild(layerCount)->GetChild(0));
  ASSERT_TRUE(image);
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  // The relief starts at (3, 2), yet the picture lies with its corner at (0, 0). The minimum and
  // maximum are taken because the test relies on no order of the two corners.
  EXPECT_DOUBLE_EQ(std::min(x1, x2), 0.0);
  EXPECT_DOUBLE_EQ(std::min(y1, y2), 0.0);
  EXPECT_DOUBLE_EQ(std::max(x1, x2), call.physicalWidth);
  EXPECT_DOUBLE_EQ(std::max(y1, y2), call.physicalHeight);
  EXPECT_EQ(UndoText(), ": Edit bitmap");
  call = RenderRelivoCall();
}

TEST_F(ReliefWorkTest, RenderingPassesTheSelectedGreyPicturesAndReliefs) {
  MakeEdited(0, 0, 0.1, 5, 5, 0.0f);
  CZone* picture = AddImage(4, 3, 0, 0, 0.04, 0.03, [](int x, int y) { return 40 * x + y; });
  CZone* other = AddReliefAt(2.0, 0.0, 0.1, 3, 3, [](double, double) { return 1.0f; });
  Pick({picture, other});
  RenderRelivoCall& call = RenderRelivoStandIn();
  call = RenderRelivoCall();
  Run(33073);
  EXPECT_EQ(call.count, 1);
  EXPECT_EQ(call.imageCount, 1);
  EXPECT_EQ(call.imageTypes, std::vector<int>{1});  // an 8-bit picture goes as a grey image
  // The count is 1 although two reliefs are in the drawing: the selected one goes as a map, while
  // the edited one is not counted among the maps.
  EXPECT_EQ(call.mapCount, 1);
  call = RenderRelivoCall();
}

// A selected solid reaches the renderer as a mesh of its faces with its edges and middle curves
// drawn over them, all within the box.
TEST_F(ReliefWorkTest, RenderingPassesTheSelectedSolidsMeshAndCurves) {
  MakeEdited(0, 0, 0.1, 5, 5, 0.0f);
  CObBrep* box = nullptr;
  ASSERT_EQ(BrepCreateBox(GxVector3(0, 1, 0), GxVector3(2, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 0.5, &box),
            1);
  CZone* solid = AddBrep(box);
  Pick({solid});
  RenderRelivoCall& call = RenderRelivoStandIn();
  call = RenderRelivoCall();
  // Adding and picking the solid must not have ended the editing, or the command would be disabled
  // and the checks below would fail for the wrong reason.
  ASSERT_NE(doc->GetEditedRelief(), nullptr);
  EXPECT_TRUE(Enabled(33073));
  Run(33073);
  EXPECT_EQ(call.count, 1) << LastMessage();
  EXPECT_TRUE(call.hadMesh);
  EXPECT_GE(call.meshFaces, 12);  // six faces, two triangles at least each
  // Twelve edges and, per face, one curve each way through its middle.
  EXPECT_GE(call.polylineCount, 12 + 6 * 2);
  // The curves reach from the bottom to the top of a box 0.5 high and not beyond, so they lie on
  // the solid and are not flattened or shifted in z.
  EXPECT_NEAR(call.polylineZMin, 0.0, 1e-9);
  EXPECT_NEAR(call.polylineZMax, 0.5, 1e-9);
  call = RenderRelivoCall();
}

TEST_F(ReliefWorkTest, LightDirectionCancelledKeepsTheLightAndToolTestChangesNothing) {
  MakeEdited(0, 0, 0.1, 5, 5, 0.5f);
  // Puts the stored direction into the shared shader first, so that the comparison starts from a
  // known state and not from what another test left there.
  ApplyStoredLightDirection();
  double x0, y0, z0;
  theReliefShader.GetLightDirection(x0, y0, z0);
  {
    ReliefDialogScript script({nullptr});
    Run(32938);
    EXPECT_EQ(script.Answered(), 1);
  }
  double x, y, z;
  theReliefShader.GetLightDirection(x, y, z);
  EXPECT_DOUBLE_EQ(x, x0);
  EXPECT_DOUBLE_EQ(y, y0);
  EXPECT_DOUBLE_EQ(z, z0);
  const Bytes before = Snapshot();
  {
    ReliefDialogScript script({nullptr});
    Run(33178);
    EXPECT_EQ(script.Answered(), 1);
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// ---- sweeping and flat skin

TEST_F(ReliefWorkTest, SweepingCountsTheCurvesFirstAndFlatSkinAddsABand) {
  MakeEdited(0, 0, 0.01, 41, 41, kWorkNone);
  Pick({AddCurve({{0.1, 0.1, 0}, {0.3, 0.1, 0}})});
  const Bytes before = Snapshot();
  ReliefDialogScript none({});
  Run(33004);
  // The missing second curve is noticed before the options window opens, unlike the checks of the
  // curves' shape, which come after it.
  EXPECT_EQ(none.Answered(), 0);
  EXPECT_EQ(LastMessage(), "Number of curve is not correct ! ");
  EXPECT_EQ(Snapshot(), before);

  // A plateau in the middle; the skin reaches 0.05 beyond its outline at its height.
  CZone* group = AddReliefAt(0, 0, 0.01, 41, 41, [](double x, double y) {
    // The limits lie half a cell beside the nodes, so columns and rows 15 to 25 are the plateau
    // whatever the rounding of the coordinates.
    return (x > 0.145 && x < 0.255 && y > 0.145 && y < 0.255) ? 0.002f : kWorkNone;
  });
  EditGroup(group);
  const std::vector<float> plateau = Heights();
  {
    ReliefDialogScript script({[](QWidget* w) {
      dialogdriving::TypeMetres(w, 1331, 0.05);
      dialogdriving::Click(w, IDOK);
    }});
    Run(33182);
    EXPECT_EQ(script.Answered(), 1);
  }
  EXPECT_FLOAT_EQ(HeightAt(0.2, 0.2), 0.002f);
  // The outline is near x = 0.15. This point is 0.03 away and so within the 0.05 typed into the
  // window, while the next one, at 0.02, is 0.13 away.
  EXPECT_NEAR(HeightAt(0.12, 0.2), 0.002f, 1e-6);  // in the band
  EXPECT_EQ(HeightAt(0.02, 0.2), kWorkNone);           // beyond it
  EXPECT_EQ(UndoText(), ": Flat skin");
  Undo();
  EXPECT_EQ(Heights(), plateau);
}

TEST_F(ReliefWorkTest, BasicSweepingLaysTheProfileAlongThePathAndUndoesExactly) {
  MakeEdited(0, 0, 0.001, 61, 41, kWorkNone);
  const std::vector<float> before = Heights();
  // The path along y = 0.02, the profile a roof 0.004 wide and 0.002 high.
  Pick({AddCurve({{0.01, 0.02, 0}, {0.05, 0.02, 0}}), AddCurve({{0, 0, 0}, {0.002, 0.002, 0}, {0.004, 0, 0}})});
  {
    ReliefDialogScript script({ClickOk()});
    Run(33004);
    EXPECT_EQ(script.Answered(), 1);
  }
  EXPECT_EQ(UndoText(), ": Sweeping");
  int defined = 0;
  float highest = 0;
  // Nodes without a height are left out, as the marker for them is not a height and must not enter
  // the maximum.
  for (float z : Heights())
    if (z != kWorkNone) {
      ++defined;
      highest = std::max(highest, z);
    }
  // The path is 40 cells long, so more than 40 nodes means the profile was laid with some width
  // and not as a single row.
  EXPECT_GT(defined, 40);
  // The tolerance is a tenth of the roof's height, because the nodes sample the surface and need
  // not meet the ridge exactly.
  EXPECT_NEAR(highest, 0.002f, 2e-4);
  EXPECT_EQ(HeightAt(0.03, 0.035), kWorkNone);  // far from the path
  Undo();
  EXPECT_EQ(Heights(), before);
}

TEST_F(ReliefWorkTest, TheColourMapHasOnePixelANodeAndLiesBesideTheRelief) {
  MakeEdited(0.01, 0.02, 0.001, 31, 21, 0.0f);
  Pick({AddCurve({{0.015, 0.025, 0}, {0.035, 0.035, 0}})});
  const int layerCount = LayerCount();
  Run(16122);
  ASSERT_EQ(LayerCount(), layerCount + 1);
  auto* image = dynamic_cast<CImage*>(layer->GetChild(layerCount)->GetChild(0));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetPixelWidth(), 31);
  EXPECT_EQ(image->GetPixelHeight(), 21);
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  // A gap of a tenth of the relief's width: from 0.01 + 0.033 to 0.04 + 0.033.
  EXPECT_NEAR(std::min(x1, x2), 0.043, 1e-12);
  EXPECT_NEAR(std::max(x1, x2), 0.073, 1e-12);
  EXPECT_NEAR(std::min(y1, y2), 0.02, 1e-12);
  EXPECT_NEAR(std::max(y1, y2), 0.04, 1e-12);
  // The curve's start (0.015, 0.025) is node (5, 5) of the relief: the map is drawn over the relief's
  // extent, not over the curve's box.
  EXPECT_NE(image->GetPixel(5, 5) & 0xFFFFFFu, 0xFFFFFFu);
  // The mask drops the top byte, so just the three colour bytes are compared. This corner is far
  // from the curve and must have stayed white.
  EXPECT_EQ(image->GetPixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(UndoText(), ": New Image for rendering");
}

TEST_F(ReliefWorkTest, SweepingChecksItsCurvesBeforeAnythingChanges) {
  MakeEdited(0, 0, 0.001, 41, 41, 0.0f);
  auto closed = [&](double x0) {
    return AddCurve({{x0, 0.01, 0}, {x0 + 0.005, 0.01, 0}, {x0 + 0.005, 0.02, 0}, {x0, 0.01, 0}}, true);
  };
  auto open = [&](double x0) { return AddCurve({{x0, 0.01, 0}, {x0 + 0.005, 0.02, 0}}); };
  struct Case {
    const char* what;
    int type, compression;
    std::vector<CObDrafta*> pick;
    const char* message;
  };
  CZone* marker = AddMarker({0.02, 0.02, 0});
  // Its x falls from 0.03 to 0.02, which is what the last case needs to be refused.
  CZone* backward = AddCurve({{0.03, 0.0, 0}, {0.02, 0.01, 0}});
  const Case cases[] = {
      {"fit with an open top view", 3, 0, {open(0.0), closed(0.01), open(0.02), marker},
       "Curve for top view is not close !"},
      {"fit without a marker", 3, 0, {closed(0.0), closed(0.01), open(0.02)}, "Fit function needs one marker !"},
      {"fit with an open lateral view", 3, 0, {closed(0.0), open(0.01), open(0.02), marker},
       "Curve for left view isn't close !"},
      {"one curve more than needed, not closed", 0, 0, {open(0.0), open(0.01), open(0.02)},
       "Mask is not a closed curve !!!"},
      {"a compression curve going back", 0, 1, {open(0.0), open(0.01), backward},
       "Invalide compression curve . It must be a left to right curve !!!"},
  };
  // The position in the pick gives each curve its part. For type 3 the first is the top view and
  // the second the left view; for type 0 a third curve is taken as the mask, or with compression
  // as the compression curve.
  for (const Case& c : cases) {
    // Starts from the stored options and changes two of them. The command reads what is stored, so
    // they have to be saved before it runs.
    reliefwork::Options o = reliefwork::LoadOptions();
    o.sweepType = c.type;
    o.sweepCompression = c.compression;
    reliefwork::SaveOptions(o);
    Pick(c.pick);
    const Bytes before = Snapshot();
    // Removes the message of the previous case, so a case that shows none cannot pass on an old
    // text.
    boxes->Clear();
    ReliefDialogScript script({ClickOk()});
    Run(33004);
    EXPECT_EQ(LastMessage(), c.message) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
    EXPECT_FALSE(doc->GetUndoStack()->CanUndo()) << c.what;
  }
}

TEST_F(ReliefWorkTest, EscapeDuringPerlingLeavesTheDrawingAsItWas) {
  MakeEdited(0, 0, 0.001, 101, 101, 0.0f);
  CZone* pearl = AddReliefAt(1.0, 1.0, 0.0005, 40, 40, [](double, double) { return 1.0f; });
  Pick({AddCurve({{0.01, 0.05, 0}, {0.09, 0.05, 0}}), pearl});
  const Bytes before = Snapshot();
  PressEscapeInProgress();
  ReliefDialogScript script({ClickOk(), ClickOk()});
  Run(32931);
  // Both windows were answered, so the Escape took effect in the work that follows them and did
  // not merely cancel one of the questions.
  EXPECT_EQ(script.Answered(), 2);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

}  // namespace
