// The surface commands from curves and on surfaces: the surface each builds (checked on its
// geometry), which selected curve plays which part, the messages of wrong selections and failed
// modelling steps, and one undo step that restores the drawing exactly.
#include <algorithm>
#include <cmath>

#include "dialogdriving.h"
#include "curves/contour.h"
#include "document/docgeometry.h"
#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "objects/calque.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "relief/dialogs/extendsurfacedlg.h"
#include "relief/dialogs/revolutionsurfacedlg.h"
#include "commands/booleanoperationdlg.h"
#include "shell/undostack.h"
#include "surface_testsupport.h"

namespace {

constexpr unsigned kSkinOneRail = 34001, kSkinTwoRails = 34002, kSkin = 32950, kSwept = 32949, kCoons = 33058,
                   kRuled = 32941, kRevolution = 33057, kExtend = 32948, kMerge = 34003, kSwap = 33201;
const char* const kWrongCount = "Number of curve is not correct ! ";
const char* const kUnable = "Unable to perform this operation";

// The span buttons of the revolution's dialog, in the order of the spans.
constexpr int kSpanButtons[6] = {CRevolutionSurfaceDlg::IDC_SPAN, 1324, 1325, 1326, 595, 594};

// The span the dialog shows chosen, -1 for none.
int ShownSpan(QWidget* dlg) {
  for (int span = 0; span < 6; ++span)
    if (dialogdriving::Checked(dlg, kSpanButtons[span])) return span;
  return -1;
}

class SurfaceCommands : public SurfaceCommandTest {
 protected:
  // A section drawn in the plane: the line (0, 0) -> (1, h).
  CZone* Section(double h) { return AddCurve({{0, 0, 0}, {1, h, 0}}); }
  // A guide along x at y, from x = 0 to x = length.
  CZone* Guide(double y, double length = 2) { return AddCurve({{0, y, 0}, {length, y, 0}}); }
  // The surface passes through the segment from a to b.
  void ExpectThrough(CObBrep* made, const CVect3D& a, const CVect3D& b, double tolerance) {
    for (int k = 0; k <= 10; ++k) {
      const CVect3D p = a + (b - a) * (k / 10.0);
      EXPECT_LT(DistanceToSurface(made, p), tolerance) << p.x << " " << p.y << " " << p.z;
    }
  }
  // Every grid point of the surface lies on the plane z = x * slope, within x in [0, xMax].
  void ExpectOnSlope(CObBrep* made, double slope, double xMax) {
    for (const CVect3D& p : SurfaceGrid(made, 8)) {
      EXPECT_NEAR(p.z, p.x * slope, 1e-6);
      EXPECT_GT(p.x, -1e-6);
      EXPECT_LT(p.x, xMax + 1e-6);
    }
  }
};

}  // namespace

// Three sections on three guides (selected guides first, then sections, newest last): each section
// stands upright on its guide, stretched to its length; the surface passes through all three.
// The curves go in the same step, and one undo brings them back exactly.
TEST_F(SurfaceCommands, SkinWithoutRailPassesThroughItsPlacedSections) {
  const double heights[3] = {0.2, 0.6, 0.3};
  std::vector<CObDrafta*> picks;
  for (int i = 2; i >= 0; --i) picks.push_back(Guide(i));
  for (int i = 2; i >= 0; --i) picks.push_back(Section(heights[i]));
  Pick(picks);
  const Bytes before = Snapshot();
  EXPECT_TRUE(Enabled(kSkin));
  Run(kSkin);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  ASSERT_EQ(LayerCount(), 1);
  CObBrep* made = BrepAt(0);
  ASSERT_NE(made, nullptr);
  for (int i = 0; i < 3; ++i) ExpectThrough(made, {0, double(i), 0}, {2, double(i), heights[i]}, 1e-6);
  EXPECT_EQ(UndoText(), ": Surface");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

// Ctrl keeps each section's own width; Shift keeps the curves in the drawing.
TEST_F(SurfaceCommands, CtrlKeepsTheSectionWidthAndShiftTheCurves) {
  std::vector<CObDrafta*> picks;
  for (int i = 2; i >= 0; --i) picks.push_back(Guide(i));
  for (int i = 2; i >= 0; --i) picks.push_back(Section(0.5));
  Pick(picks);
  HoldKeys(kKeyShift | kKeyControl);
  Run(kSkin);
  ASSERT_EQ(LayerCount(), 7);
  CObBrep* made = BrepAt(6);
  ASSERT_NE(made, nullptr);
  ExpectOnSlope(made, 0.5, 1.0);
}

// The rails are the curves selected last (one rail: the last; two rails: the last two, rail 1 the
// very last); the sections meet the rails at their ends and where their guides start.
TEST_F(SurfaceCommands, SkinWithRailsTakesTheRailsSelectedLast) {
  for (int rails : {1, 2}) {
    SCOPED_TRACE(rails);
    std::vector<CObDrafta*> picks;
    for (int i = 3; i >= 0; --i) picks.push_back(Guide(i));
    for (int i = 3; i >= 0; --i) picks.push_back(Section(0.5));
    if (rails == 2) picks.push_back(AddCurve({{2, 0, 0.5}, {2, 3, 0.5}}));  // through the sections' ends
    picks.push_back(AddCurve({{0, 0, 0}, {0, 3, 0}}));
    Pick(picks);
    const unsigned id = rails == 1 ? kSkinOneRail : kSkinTwoRails;
    EXPECT_TRUE(Enabled(id));
    const int before = LayerCount();
    Run(id);
    EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
    ASSERT_EQ(LayerCount(), before - static_cast<int>(picks.size()) + 1);
    CObBrep* made = BrepAt(LayerCount() - 1);
    ASSERT_NE(made, nullptr);
    for (int i = 0; i < 4; ++i) ExpectThrough(made, {0, double(i), 0}, {2, double(i), 0.5}, 1e-5);
    ExpectOnSlope(made, 0.25, 2.0);
  }
}

// Two rails that the sections meet in different orders (the middle guides cross, so along rail 2
// the second and third sections come the other way round) cannot be brought to common parameters:
// "Unable to perform this operation", never a surface that misses its sections.
TEST_F(SurfaceCommands, RailsThatCannotBeSynchronisedAreUnable) {
  const double ends[4] = {0, 2, 1, 3};
  std::vector<CObDrafta*> picks;
  for (int i = 3; i >= 0; --i) picks.push_back(AddCurve({{0, double(i), 0}, {2, ends[i], 0}}));
  for (int i = 3; i >= 0; --i) picks.push_back(Section(0.5));
  picks.push_back(AddCurve({{2, 0, 0.5}, {2, 3, 0.5}}));
  picks.push_back(AddCurve({{0, 0, 0}, {0, 3, 0}}));
  Pick(picks);
  const Bytes before = Snapshot();
  Run(kSkinTwoRails);
  EXPECT_EQ(LastMessage(), kUnable);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// Wrong counts are told and change nothing; so are mixed sections and a guide without length.
TEST_F(SurfaceCommands, WrongSelectionsAreToldAndChangeNothing) {
  const struct {
    unsigned id;
    int curves;
    const char* message;
  } cases[] = {
      {kSkinOneRail, 10, kWrongCount}, {kSkinTwoRails, 9, kWrongCount}, {kSkin, 4, kWrongCount},
      {kSwept, 4, kWrongCount},        {kCoons, 3, kWrongCount},        {kRuled, 5, kWrongCount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<CObDrafta*> picks;
    for (int i = 0; i < c.curves; ++i) picks.push_back(Guide(i));
    Pick(picks);
    const Bytes before = Snapshot();
    boxes->Clear();
    Run(c.id);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// A closed guide: its start is its last point, so no section can be placed on it.
TEST_F(SurfaceCommands, AClosedGuideIsUnable) {
  CZone* guide = AddCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
  CZone* section = Section(0.5);
  CZone* trajectory = AddCurve({{0, 0, 0}, {0, 2, 0}});
  Pick({guide, section, trajectory});
  const Bytes before = Snapshot();
  Run(kSwept);
  EXPECT_EQ(LastMessage(), kUnable);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// One rail, four sections of which one is closed: "Unable to perform this operation".
TEST_F(SurfaceCommands, OneClosedSectionAmongOpenOnesIsUnable) {
  std::vector<CObDrafta*> picks;
  for (int i = 3; i >= 0; --i) picks.push_back(Guide(i));
  picks.push_back(AddCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true));
  for (int i = 2; i >= 0; --i) picks.push_back(Section(0.5));
  picks.push_back(AddCurve({{0, 0, 0}, {0, 3, 0}}));
  Pick(picks);
  const Bytes before = Snapshot();
  Run(kSkinOneRail);
  EXPECT_EQ(LastMessage(), kUnable);
  EXPECT_EQ(Snapshot(), before);
}

// The swept surface: the section placed on its guide, moved along the trajectory.
TEST_F(SurfaceCommands, SweptSurfaceMovesTheSectionAlongTheTrajectory) {
  CZone* guide = Guide(0);
  CZone* section = Section(0.5);
  CZone* trajectory = AddCurve({{0, 0, 0}, {0, 3, 0}});
  Pick({guide, section, trajectory});
  Run(kSwept);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  ASSERT_EQ(LayerCount(), 1);
  CObBrep* made = BrepAt(0);
  ASSERT_NE(made, nullptr);
  ExpectOnSlope(made, 0.25, 2.0);
  EXPECT_NEAR(SurfaceArea(made), 3 * std::hypot(2.0, 0.5), 1e-3);
}

// Coons: boundaries P(u,0), P(u,1), P(0,v), P(1,v) by position (newest first): the unit square.
TEST_F(SurfaceCommands, CoonsSurfaceFillsItsFourBoundaries) {
  CZone* u0 = AddCurve({{0, 0, 0}, {1, 0, 0}});
  CZone* u1 = AddCurve({{0, 1, 0}, {1, 1, 0}});
  CZone* v0 = AddCurve({{0, 0, 0}, {0, 1, 0}});
  CZone* v1 = AddCurve({{1, 0, 0}, {1, 1, 0}});
  Pick({v1, v0, u1, u0});
  Run(kCoons);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  ASSERT_EQ(LayerCount(), 1);
  EXPECT_NEAR(SurfaceArea(BrepAt(0)), 1.0, 1e-6);
  for (const CVect3D& p : SurfaceGrid(BrepAt(0), 6)) EXPECT_NEAR(p.z, 0, 1e-9);
}

// Ruled: two curves, each placed on its guide, joined by straight lines.
TEST_F(SurfaceCommands, RuledSurfaceJoinsTwoPlacedCurves) {
  CZone* g1 = Guide(1);
  CZone* g0 = Guide(0);
  CZone* c1 = Section(0.5);
  CZone* c0 = Section(0.5);
  Pick({g1, g0, c1, c0});
  Run(kRuled);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  ASSERT_EQ(LayerCount(), 1);
  ExpectOnSlope(BrepAt(0), 0.25, 2.0);
  EXPECT_NEAR(SurfaceArea(BrepAt(0)), std::hypot(2.0, 0.5), 1e-4);
}

// Revolution about the axis from the first selected marker through the second: a complete turn
// of a straight profile is a cylinder; three profiles give three surfaces in one step.
TEST_F(SurfaceCommands, RevolutionTurnsEveryProfileAboutTheMarkersAxis) {
  CZone* a = AddMarker({0, 0, 0});
  CZone* b = AddMarker({0, 0, 1});
  std::vector<CObDrafta*> picks = {a, b};
  for (double r : {0.5, 1.0, 1.5}) picks.push_back(AddCurve({{r, 0, 0}, {r, 0, 1}}));
  Pick(picks);
  EXPECT_TRUE(Enabled(kRevolution));
  int shown = -1;
  dialogdriving::AnswerEveryModal user([&](QWidget* dlg) {
    shown = ShownSpan(dlg);
    dialogdriving::Click(dlg, kSpanButtons[4]);  // complete revolution
    dialogdriving::Click(dlg, IDOK);
  });
  const Bytes before = Snapshot();
  Run(kRevolution);
  EXPECT_EQ(shown, 1);  // the start choice
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  ASSERT_EQ(LayerCount(), 3);
  std::vector<double> radii;
  for (int i = 0; i < 3; ++i) {
    const double r = std::hypot(SurfacePointAt(BrepAt(i), 0.3, 0.3).x, SurfacePointAt(BrepAt(i), 0.3, 0.3).y);
    for (const CVect3D& p : SurfaceGrid(BrepAt(i), 6)) EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-6);
    EXPECT_NEAR(SurfaceArea(BrepAt(i)), 2 * kPi * r, 1e-3 * r);
    radii.push_back(r);
  }
  std::sort(radii.begin(), radii.end());
  EXPECT_NEAR(radii[0], 0.5, 1e-6);
  EXPECT_NEAR(radii[1], 1.0, 1e-6);
  EXPECT_NEAR(radii[2], 1.5, 1e-6);
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
  // The choice is remembered for the next time.
  Pick(picks);
  Run(kRevolution);
  EXPECT_EQ(shown, 4);
}

// Half turns: "0 To 180 deg." starts at the profile, "180 To 0 deg." at the opposite side.
TEST_F(SurfaceCommands, RevolutionSpansTurnTheProfileFirst) {
  for (int span : {0, 1, 5}) {
    SCOPED_TRACE(span);
    CZone* a = AddMarker({0, 0, 0});
    CZone* b = AddMarker({0, 0, 1});
    CZone* profile = AddCurve({{1, 0, 0}, {1, 0, 1}});
    Pick({a, b, profile});
    dialogdriving::AnswerEveryModal user([span](QWidget* dlg) {
      dialogdriving::Click(dlg, kSpanButtons[span]);
      dialogdriving::TypeDegrees(dlg, CRevolutionSurfaceDlg::IDC_START, -90);
      dialogdriving::TypeDegrees(dlg, CRevolutionSurfaceDlg::IDC_END, 90);
      dialogdriving::Click(dlg, IDOK);
    });
    Run(kRevolution);
    EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
    CObBrep* made = BrepAt(LayerCount() - 1);  // the markers and the profile went
    ASSERT_NE(made, nullptr);
    double minY = 1e9, maxY = -1e9;
    for (const CVect3D& p : SurfaceGrid(made, 8)) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    // Spans 0 and 1 cover one side of the xz plane each; span 5 from -90 to 90 degrees covers x >= 0.
    if (span == 0) {
      EXPECT_GT(minY, -1e-6);
    }
    if (span == 1) {
      EXPECT_LT(maxY, 1e-6);
    }
    if (span == 5) {
      EXPECT_NEAR(minY, -1, 1e-6);
      EXPECT_NEAR(maxY, 1, 1e-6);
      for (const CVect3D& p : SurfaceGrid(made, 8)) EXPECT_GT(p.x, -1e-6);
    }
  }
}

// Equal partial angles, markers at one place, and a Cancel: nothing changes.
TEST_F(SurfaceCommands, RevolutionRefusesWhatGivesNoSurface) {
  CZone* a = AddMarker({0, 0, 0});
  CZone* b = AddMarker({0, 0, 1});
  CZone* same = AddMarker({0, 0, 0});
  CZone* profile = AddCurve({{1, 0, 0}, {1, 0, 1}});
  const Bytes before = Snapshot();
  bool cancel = false;
  dialogdriving::AnswerEveryModal user([&cancel](QWidget* dlg) {
    dialogdriving::Click(dlg, kSpanButtons[5]);
    dialogdriving::TypeDegrees(dlg, CRevolutionSurfaceDlg::IDC_START, 17);
    dialogdriving::TypeDegrees(dlg, CRevolutionSurfaceDlg::IDC_END, 17);
    dialogdriving::Click(dlg, cancel ? IDCANCEL : IDOK);
  }, "Surface of revolution");
  Pick({a, b, profile});
  Run(kRevolution);
  EXPECT_EQ(LastMessage(), kUnable);
  boxes->Clear();
  Pick({a, same, profile});
  Run(kRevolution);
  EXPECT_EQ(LastMessage(), kUnable);
  boxes->Clear();
  cancel = true;
  Pick({a, b, profile});
  Run(kRevolution);
  EXPECT_EQ(boxes->Count(), 0u);
  Pick({a, profile});
  Run(kRevolution);
  EXPECT_EQ(LastMessage(), kWrongCount);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

namespace {
CObBrep* Bilinear(double x0, double x1) {
  CObBrep* made = nullptr;
  BrepCreateBilinearSurface(GxVector3(x0, 0, 0), GxVector3(x1, 0, 0), GxVector3(x0, 1, 0), GxVector3(x1, 1, 0),
                            &made);
  return made;
}
CObBrep* Box(double x0, double x1) {
  CObBrep* made = nullptr;
  BrepCreateBox(GxVector3(x0, 1, 0), GxVector3(x1, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 1, &made);
  return made;
}
}  // namespace

// The extension replaces the surface by its extended copy; a surface that cannot be extended is
// told, not passed over in silence.
TEST_F(SurfaceCommands, ExtendSurfaceGrowsTheChosenEdgeOrTellsItCannot) {
  CObBrep* square = Bilinear(0, 1);
  ASSERT_NE(square, nullptr);
  CZone* group = AddBrep(square);
  Pick({group});
  EXPECT_TRUE(Enabled(kExtend));
  dialogdriving::AnswerEveryModal user([](QWidget* dlg) {
    dialogdriving::TypeMetres(dlg, CExtendSurfaceDlg::IDC_DISTANCE, 0.5);
    dialogdriving::Click(dlg, CExtendSurfaceDlg::IDC_U);
    dialogdriving::Click(dlg, CExtendSurfaceDlg::IDC_END_EDGE);
    dialogdriving::Click(dlg, IDOK);
  });
  const Bytes before = Snapshot();
  Run(kExtend);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  CObBrep* extended = BrepAt(0);
  ASSERT_NE(extended, nullptr);
  EXPECT_NE(extended, square);
  EXPECT_NEAR(SurfaceArea(extended), 1.5, 1e-6);
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);

  // A whole torus is closed both ways: it has no edge to extend.
  CObBrep* torus = nullptr;
  ASSERT_TRUE(BrepCreateTorus(GxVector3(0, 0, 0), GxVector3(0, 0, 1), GxVector3(2, 0, 0), 0.5, 0, 2 * kPi, 2 * kPi,
                              2, 2, &torus));
  CZone* ring = AddBrep(torus);
  Pick({ring});
  const Bytes withTorus = Snapshot();
  Run(kExtend);
  EXPECT_EQ(LastMessage(), kUnable);
  EXPECT_EQ(Snapshot(), withTorus);
}

// Merge: the newest selected surface is the first operand, so a difference takes the others from
// it. Without Ctrl the remembered operation is used without asking.
TEST_F(SurfaceCommands, MergeDifferenceTakesTheOthersFromTheLastSelected) {
  CZone* left = AddBrep(Box(0, 1));
  CZone* right = AddBrep(Box(2, 3));
  CZone* whole = AddBrep(Box(0, 3));
  Pick({left, right, whole});
  EXPECT_TRUE(Enabled(kMerge));
  using namespace dialogdriving;
  bool mergeShown = false;
  int dialogs = 0;
  auto user = [&](QWidget* dlg) {
    if (!dlg) return;
    ++dialogs;
    mergeShown = Checked(dlg, 1385);
    dialogdriving::Click(dlg, 1384);
    dialogdriving::Click(dlg, IDOK);
  };
  HoldKeys(kKeyControl);
  const Bytes before = Snapshot();
  {
    Answer answer(user);
    Run(kMerge);
  }
  EXPECT_TRUE(mergeShown);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  ASSERT_EQ(LayerCount(), 1);
  CCube3D box;
  BrepAt(0)->UpdateBox();
  BrepAt(0)->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 1, 1e-6);
  EXPECT_NEAR(box.GetMax().x, 2, 1e-6);
  EXPECT_EQ(UndoText(), ": Merge");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);

  // Ctrl up: the remembered difference, no dialog.
  HoldKeys(0);
  Pick({left, right, whole});
  {
    Answer answer(user);
    Run(kMerge);
  }
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(LayerCount(), 1);
}

// Swap uv: the surface keeps its place, its parameters run the other way.
TEST_F(SurfaceCommands, SwapUVExchangesTheParameters) {
  CObBrep* sheet = nullptr;
  ASSERT_TRUE(BrepCreateBilinearSurface(GxVector3(0, 0, 0), GxVector3(2, 0, 0), GxVector3(0, 1, 0),
                                        GxVector3(2, 1, 1), &sheet));
  CZone* group = AddBrep(sheet);
  const CVect3D at = SurfacePointAt(sheet, 0.25, 0.75);
  Pick({group});
  EXPECT_TRUE(Enabled(kSwap));
  Run(kSwap);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  CObBrep* swapped = BrepAt(0);
  ASSERT_NE(swapped, nullptr);
  EXPECT_NE(swapped, sheet);
  const CVect3D now = SurfacePointAt(swapped, 0.75, 0.25);
  EXPECT_NEAR((now - at).Norm(), 0, 1e-9);
  // Curves are not surfaces.
  CZone* curve = Guide(0);
  Pick({curve});
  EXPECT_FALSE(Enabled(kSwap));
  Run(kSwap);
  EXPECT_EQ(LastMessage(), kWrongCount);
}

// Of two surfaces, one that cannot be swapped (a B-rep object without a solid) stays as it is and
// the other is replaced by its swapped copy, in one step.
TEST_F(SurfaceCommands, SwapUVReplacesWhatItCouldSwapAndKeepsTheRest) {
  CObBrep* sheet = Bilinear(0, 1);
  ASSERT_NE(sheet, nullptr);
  CZone* good = AddBrep(sheet);
  auto* hollow = new CObBrep;
  CZone* bad = AddBrep(hollow);
  Pick({good, bad});
  Run(kSwap);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  ASSERT_EQ(LayerCount(), 2);
  EXPECT_NE(BrepAt(0), sheet);
  EXPECT_EQ(BrepAt(1), hollow);
  EXPECT_EQ(UndoText(), ": Surface");
  // Nothing that can be swapped: told, nothing recorded.
  doc->GetUndoStack()->Undo();
  Pick({bad});
  Run(kSwap);
  EXPECT_EQ(LastMessage(), kUnable);
}

// The enable rules of the curve commands count the selected objects and want curves.
TEST_F(SurfaceCommands, UpdateHandlersCountTheSelectedCurves) {
  std::vector<CObDrafta*> curves;
  for (int i = 0; i < 10; ++i) curves.push_back(Guide(i));
  const struct {
    unsigned id;
    int count;
    bool enabled;
  } cases[] = {{kSkinOneRail, 9, true},  {kSkinOneRail, 10, false}, {kSkinTwoRails, 10, true},
               {kSkinTwoRails, 9, false}, {kSkin, 6, true},         {kSkin, 5, false},
               {kSwept, 3, true},         {kSwept, 4, false},       {kCoons, 4, true},
               {kRuled, 3, false},        {kMerge, 2, false},       {kRevolution, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " with " << c.count);
    Pick(std::vector<CObDrafta*>(curves.begin(), curves.begin() + c.count));
    EXPECT_EQ(Enabled(c.id), c.enabled);
  }
  // Outside objects mode nothing is enabled.
  Pick(std::vector<CObDrafta*>(curves.begin(), curves.begin() + 6));
  doc->SetMode(kModePoints);
  EXPECT_FALSE(Enabled(kSkin));
}
