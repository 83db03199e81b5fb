// Contour tools and the document's cut: cutting curves at places (pieces open or closed), the
// segment of the cut tool's band, deleting a contour by a click and moving one contour by a drag.
#include <gtest/gtest.h>

#include <QtGui/QCursor>

#include <cstdlib>

#include "commands/positioningpointdlg.h"
#include "dialogdriving.h"
#include "shell/unitvalues.h"
#include "ui/modaltest.h"
#include "curves/contour.h"
#include "curves/ptctr4d.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/selectionlist.h"
#include "shell/workspaceflags.h"
#include "text/caractere.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "transform_fixture.h"

namespace {

class ContourToolTest : public TransformToolTest {
 protected:
  // A curve of two contours in a group: an outer square (0.02, 0.02)-(0.06, 0.06) and an inner
  // one (0.035, 0.035)-(0.045, 0.045).
  CZone* AddFrame() {
    CZone* zone = AddRect(0.02, 0.02, 0.06, 0.06);
    Curve(zone)->AddRectangle(0.035, 0.035, 0.045, 0.045, 0.0);
    zone->RefreshBox();
    return zone;
  }
  static CCourbe* Curve(CObDrafta* zone) { return static_cast<CCourbe*>(zone->GetChild(0)); }
  static double* Param(double u) {
    auto* block = static_cast<double*>(std::malloc(sizeof(double)));
    *block = u;
    return block;
  }
  // Cuts the contour at the curve parameters as the cut tool hands them over.
  void Cut(CContour* contour, std::initializer_list<double> params, int close) {
    CPtrArray points, blocks;
    for (double u : params) {
      points.Add(contour->GetStartPoint());
      blocks.Add(Param(u));
    }
    doc->CutCurvesAtPoints(points, blocks, close);
    EXPECT_EQ(points.GetSize(), 0);
    EXPECT_EQ(blocks.GetSize(), 0);
  }
  // Open (0) or closed (1) state of each contour of a curve.
  static std::vector<int> Closure(CCourbe* curve) {
    std::vector<int> out;
    for (int i = 0; i < curve->GetChildCount(); ++i) out.push_back(curve->GetContour(i)->IsClosed() ? 1 : 0);
    return out;
  }
};

TEST_F(ContourToolTest, CuttingASquareGivesOpenOrClosedPiecesByTheCountOfCuts) {
  struct {
    const char* what;
    std::initializer_list<double> params;
    int close;
    std::vector<int> pieces;
  } cases[] = {
      {"two cuts", {0.5, 2.5}, 0, {0, 0}},
      {"two cuts, pieces closed", {0.5, 2.5}, 1, {1, 1}},
      {"three cuts: closing dropped", {0.5, 1.5, 2.5}, 1, {0, 0, 0}},
      {"one cut opens the square", {1.5}, 0, {0}},
  };
  for (const auto& c : cases) {
    CZone* zone = AddRect(0.02, 0.02, 0.06, 0.06);
    const std::string before = Snapshot();
    Cut(Curve(zone)->GetContour(0), c.params, c.close);
    EXPECT_EQ(UndoText(), ": Insert point") << c.what;
    EXPECT_EQ(Closure(Curve(zone)), c.pieces) << c.what;
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(Snapshot() == before) << c.what;
    layer->RemoveChild(0);
    delete zone;
  }
}

TEST_F(ContourToolTest, CutsOfSeveralCurvesMakeOneStepAndCharactersStayWhole) {
  CZone* first = AddRect(0.02, 0.02, 0.04, 0.04);
  CZone* second = AddRect(0.05, 0.02, 0.07, 0.04);
  auto* character = new CCaractere;
  character->AddRectangle(0.08, 0.02, 0.09, 0.04, 0);
  auto* text = new CZone;
  text->AddChild(character);
  layer->AddChild(text);
  const std::string before = Snapshot();
  CPtrArray points, params;
  CContour* contours[] = {Curve(first)->GetContour(0), character->GetContour(0), Curve(second)->GetContour(0),
                          Curve(first)->GetContour(0)};
  const double at[] = {0.5, 0.5, 1.5, 2.5};
  for (int i = 0; i < 4; ++i) {
    points.Add(contours[i]->GetStartPoint());
    params.Add(Param(at[i]));
  }
  params.Add(Param(3.5));  // no point goes with it: freed, not used
  doc->CutCurvesAtPoints(points, params, 0);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(Closure(Curve(first)), std::vector<int>({0, 0}));
  EXPECT_EQ(Closure(Curve(second)), std::vector<int>({0}));
  EXPECT_EQ(Closure(static_cast<CCourbe*>(text->GetChild(0))), std::vector<int>({1}));
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Snapshot() == before);

  // Only characters, or nothing at all: no step (the undone one can still be redone).
  const int steps = Steps();
  points.Add(character->GetContour(0)->GetStartPoint());
  params.Add(Param(0.5));
  doc->CutCurvesAtPoints(points, params, 1);
  CPtrArray none, noParams;
  doc->CutCurvesAtPoints(none, noParams, 0);
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(doc->GetUndoStack()->CanRedo());
  EXPECT_TRUE(Snapshot() == before);
}

TEST_F(ContourToolTest, TheSegmentOfTheBandIsOneStraightSegmentOutsideTheDrawing) {
  std::unique_ptr<CZone> zone(doc->NewSegmentZone(0.01, 0.02, 0.003, 0.04, 0.05, 0.003));
  ASSERT_EQ(zone->GetChildCount(), 1);
  CContour* contour = Curve(zone.get())->GetContour(0);
  EXPECT_FALSE(contour->IsClosed());
  EXPECT_EQ(contour->GetNbPoints(), 2);
  const CCube3D box = BoxOf(zone.get());
  EXPECT_POINT_NEAR(box.GetMin(), 0.01, 0.02, 1e-15);
  EXPECT_POINT_NEAR(box.GetMax(), 0.04, 0.05, 1e-15);
  EXPECT_EQ(LayerCount(), 0);
}

TEST_F(ContourToolTest, DeletingAContourRemovesEmptiedCurvesAndGroupsInOneUndoableStep) {
  CZone* frame = AddFrame();
  CZone* lone = AddRect(0.1, 0.02, 0.12, 0.04);
  auto* bare = new CCourbe;  // a curve lying in the layer without a group
  bare->AddRectangle(0.14, 0.02, 0.16, 0.04, 0);
  bare->AddRectangle(0.145, 0.025, 0.155, 0.035, 0);
  layer->AddChild(bare);
  Repaint();
  const std::string before = Snapshot();
  doc->SetTool(35);

  Click(0.035, 0.04);  // the inner square's left side
  EXPECT_EQ(UndoText(), ": Delete contour");
  ASSERT_EQ(LayerCount(), 3);
  EXPECT_EQ(Curve(LayerChild(0))->GetChildCount(), 1);
  EXPECT_NE(LayerChild(0), frame);
  Repaint();

  Click(0.1, 0.03);  // the lone square: curve and group go
  EXPECT_EQ(LayerCount(), 2);
  EXPECT_EQ(LayerChild(1), bare);
  Repaint();

  Click(0.14, 0.03);  // the bare curve's outer square
  ASSERT_EQ(LayerCount(), 2);
  EXPECT_EQ(static_cast<CCourbe*>(LayerChild(1))->GetChildCount(), 1);
  Repaint();

  Click(0.09, 0.09);  // beside everything
  EXPECT_EQ(Steps(), 3);
  EXPECT_EQ(doc->GetTool(), 35);
  for (int i = 0; i < 3; ++i) doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Snapshot() == before);
  (void)lone;
}

TEST_F(ContourToolTest, ACharacterOutlineIsNeverDeleted) {
  auto* character = new CCaractere;
  character->AddRectangle(0.02, 0.02, 0.04, 0.04, 0);
  auto* text = new CZone;
  text->AddChild(character);
  layer->AddChild(text);
  Repaint();
  const std::string before = Snapshot();
  doc->SetTool(35);
  Click(0.02, 0.03);
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(Snapshot() == before);
}

TEST_F(ContourToolTest, DraggingAContourMovesItAloneInOneUndoableStep) {
  AddFrame();
  Repaint();
  const std::string before = Snapshot();
  doc->SetTool(37);
  Drag(0.045, 0.04, 0.065, 0.05);  // grabs the inner square by its right side
  const CVect3D d = At(0.065, 0.05) - At(0.045, 0.04);
  EXPECT_EQ(UndoText(), ": Move contour");
  CCourbe* curve = Curve(LayerChild(0));
  ASSERT_EQ(curve->GetChildCount(), 2);
  const CCube3D outer = BoxOf(curve->GetContour(0)), inner = BoxOf(curve->GetContour(1));
  EXPECT_POINT_NEAR(outer.GetMin(), 0.02, 0.02, 1e-15);
  EXPECT_POINT_NEAR(inner.GetMin(), 0.035 + d.x, 0.035 + d.y, 1e-12);
  EXPECT_EQ(doc->GetTool(), 37);
  EXPECT_EQ(doc->GetToolStep(), 0);
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Snapshot() == before);
}

TEST_F(ContourToolTest, AShortDragKeepsTheContourHeldAndTheNextReleaseDropsIt) {
  AddFrame();
  Repaint();
  doc->SetTool(37);
  Press(0.045, 0.04);
  Release(0.0452, 0.0402);
  EXPECT_EQ(doc->GetToolStep(), 100);
  EXPECT_EQ(Steps(), 0);
  Move(0.055, 0.04, 0);
  Click(0.055, 0.04);
  EXPECT_EQ(Steps(), 1);
  const CVect3D d = At(0.055, 0.04) - At(0.045, 0.04);
  EXPECT_NEAR(BoxOf(Curve(LayerChild(0))->GetContour(1)).GetMin().x, 0.035 + d.x, 1e-12);
}

TEST_F(ContourToolTest, TheMaterialHoldsBackTheDropAsItHoldsBackTheFeedback) {
  AddFrame();
  Repaint();
  const int saved = g_nMaterialLimit;
  g_nMaterialLimit = 1;
  CSupport* support = doc->GetTravail()->GetSupport();
  support->SetDimensions(0, 0, -0.01, 0.1, 0.1, 0.01);
  support->SetMarginsX(0, 0);
  support->SetMarginsY(0, 0);
  CCube3D work;
  support->GetWorkBox(work);
  doc->SetTool(37);
  // Far beyond the working box's right side.
  Press(0.045, 0.04);
  Move(0.19, 0.04);
  auto* band = dynamic_cast<CElasticBoxes*>(Canvas().GetRubberBand());
  ASSERT_NE(band, nullptr);
  const double shownRight = band->GetBoxPoints()[2].x;
  EXPECT_LT(shownRight, 0.045 + (At(0.19, 0.04).x - At(0.045, 0.04).x) - 1e-6);  // held back
  Release(0.19, 0.04);
  g_nMaterialLimit = saved;
  const CCube3D inner = BoxOf(Curve(LayerChild(0))->GetContour(1));
  EXPECT_NEAR(inner.GetMax().x, shownRight, 1e-12);
  EXPECT_LE(inner.GetMax().x, work.GetMax().x + 1e-12);
}

TEST_F(ContourToolTest, TheCuttingLineCutsEveryCurveItCrosses) {
  CZone* square = AddRect(0.02, 0.02, 0.06, 0.06);
  CZone* other = AddRect(0.1, 0.02, 0.12, 0.06);
  Repaint();
  // The parameter of a crossing comes from the snapping's curve parameter service.
  const POINT mid = Dev(0.02, 0.04);
  if (Canvas().GetCurveParameterAt(Curve(square)->GetContour(0)->GetStartPoint(), mid.x, mid.y) < 0)
    GTEST_SKIP() << "no curve parameters on the canvas yet";
  const std::string before = Snapshot();
  doc->SetTool(34);
  SetToolKeyFlagsOverride(0);
  Drag(0.01, 0.04, 0.07, 0.04, MK_SHIFT);  // across the square's two sides, Shift: closed pieces
  EXPECT_EQ(doc->GetTool(), 34);
  EXPECT_EQ(UndoText(), ": Insert point");
  EXPECT_EQ(Closure(Curve(LayerChild(0))), std::vector<int>({1, 1}));
  EXPECT_EQ(Curve(LayerChild(1)), Curve(other));
  Repaint();
  Drag(0.09, 0.05, 0.13, 0.05);  // the other square, no Shift: open pieces
  EXPECT_EQ(Closure(Curve(LayerChild(1))), std::vector<int>({0, 0}));
  Drag(0.08, 0.09, 0.09, 0.09);  // crosses nothing
  EXPECT_EQ(Steps(), 2);
  doc->GetUndoStack()->Undo();
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Snapshot() == before);
}

// In preview mode the band shows the held contour itself, moved, as a curve of its own; the
// drawing is untouched until the drop.
TEST_F(ContourToolTest, PreviewShowsTheMovedContourAlone) {
  AddFrame();
  Repaint();
  const std::string before = Snapshot();
  doc->SetPreview(1);
  doc->SetTool(37);
  Press(0.045, 0.04);
  Move(0.05, 0.045);
  Move(0.055, 0.05);
  const CVect3D d = At(0.055, 0.05) - At(0.045, 0.04);
  auto* band = dynamic_cast<CElasticBoxes*>(Canvas().GetRubberBand());
  ASSERT_NE(band, nullptr);
  auto* shown = dynamic_cast<CCourbe*>(band->GetObject());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->GetChildCount(), 1);
  EXPECT_POINT_NEAR(BoxOf(shown->GetContour(0)).GetMin(), 0.035 + d.x, 0.035 + d.y, 1e-12);
  EXPECT_TRUE(Snapshot() == before);
  Release(0.055, 0.05);
  doc->SetPreview(0);
  EXPECT_POINT_NEAR(BoxOf(Curve(LayerChild(0))->GetContour(1)).GetMin(), 0.035 + d.x, 0.035 + d.y, 1e-12);
}

// A position typed with F2 during the drag drops the contour so that the grab point lands on it.
TEST_F(ContourToolTest, ATypedPositionDropsTheHeldContourThere) {
  AddFrame();
  Repaint();
  SetCurrentUnit(0);
  doc->SetTool(37);
  Press(0.045, 0.04);  // the inner square by its right side
  const CVect3D grab = Canvas().GetCurrentPoint().world;
  Move(0.05, 0.045);
  {
    qv::ui::NextModal answer([](QWidget* w) {
      ASSERT_NE(w, nullptr);
      if (dialogdriving::Checked(w, 210)) dialogdriving::Click(w, 210);
      dialogdriving::Enter(w, 163, "80 mm");
      dialogdriving::Enter(w, 133, "70 mm");
      dialogdriving::Enter(w, 134, "0 mm");
      dialogdriving::Click(w, IDOK);
    });
    F2();
  }
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(Steps(), 1);
  const CCube3D inner = BoxOf(Curve(LayerChild(0))->GetContour(1));
  EXPECT_POINT_NEAR(inner.GetMin(), 0.035 + 0.08 - grab.x, 0.035 + 0.07 - grab.y, 1e-12);
  EXPECT_POINT_NEAR(BoxOf(Curve(LayerChild(0))->GetContour(0)).GetMin(), 0.02, 0.02, 1e-15);
}

// The commands of the contour tools carry their texts (prompt and tip), and each tool shows its
// cursor on the canvas as soon as it is chosen, without waiting for the pointer to come back.
TEST_F(ContourToolTest, ContourToolsHaveTheirCommandTextsAndShowTheirCursorAtOnce) {
  const struct {
    UINT id;
    int tool;
    const char* text;
  } commands[] = {{32792, 34, "Cut object\nCut"},
                  {32794, 35, "Delete object\nDelete"},
                  {32797, 37, "Move selected contour\nMove contour"}};
  QWidget* surface = Canvas().GetSurface();
  ASSERT_NE(surface, nullptr);
  for (const auto& c : commands) {
    SCOPED_TRACE(c.id);
    CString text;
    ASSERT_TRUE(text.LoadString(c.id));
    EXPECT_EQ(std::string(text), c.text);
    doc->SetMode(kModePoints);
    doc->SetModeCursor();  // point mode's cross
    Canvas().OnSetCursor();
    ASSERT_EQ(surface->cursor().shape(), Qt::CrossCursor);
    doc->OnCmdMsg(c.id, nullptr);
    ASSERT_EQ(doc->GetTool(), c.tool);
    EXPECT_EQ(surface->cursor().shape(), static_cast<const QCursor*>(doc->GetCursor())->shape());
    EXPECT_NE(surface->cursor().shape(), Qt::CrossCursor);
    doc->OnCmdMsg(c.id, nullptr);  // back to point mode's tool
  }
}

}  // namespace
