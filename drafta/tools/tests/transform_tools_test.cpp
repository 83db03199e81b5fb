// The transform command tools driven by pointer events: move, scale, rotation, stretch and the
// two alignments, each ending in one undo step and giving the canvas back to the tool before.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/transformdlgs.h"
#include "curves/contour.h"
#include "curves/ptctr4d.h"
#include "objects/repere.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/tooltransform_model.h"
#include <QtCore/QTemporaryDir>

#include "dialogdriving.h"
#include "shell/paramblock.h"
#include "shell/unitvalues.h"
#include "ui/modaltest.h"
#include "transform_fixture.h"

namespace {

constexpr double kPixel = 1.0 / 2000;  // more than the world size of one pixel here

class TransformCommandTest : public TransformToolTest {
 protected:
  // a wide on the left, b narrow on the right; the selection box is (0.05, 0.04)-(0.07, 0.06).
  void SetUp() override {
    TransformToolTest::SetUp();
    a = AddRect(0.05, 0.04, 0.06, 0.06);
    b = AddRect(0.065, 0.04, 0.07, 0.06);
    CObList both;
    both.AddTail(a);
    both.AddTail(b);
    doc->SelectList(both);
    Repaint();
  }
  void TearDown() override {
    TransformToolTest::TearDown();
  }
  // The layer's children as they are after the step (a and b are replaced by clones).
  CObDrafta* A() { return LayerChild(0); }
  CObDrafta* B() { return LayerChild(1); }
  // A 10 x 5 mm rectangle with its corner on the origin, the document's symbol to place.
  CZone* PendSymbol() {
    auto* symbol = new CZone;
    auto* curve = new CCourbe;
    curve->AddRectangle(0, 0, 0.01, 0.005, 0);
    symbol->AddChild(curve);
    symbol->RefreshBox();
    doc->SetSymbol(symbol);
    return symbol;
  }
  CZone* a = nullptr;
  CZone* b = nullptr;
};

TEST(TransformModelTest, CtrlRulesRoundAsTheUserExpects) {
  using namespace tooltransform;
  struct {
    double in, whole;
  } factors[] = {{0.3, 1}, {-0.2, -1}, {2.5, 3}, {-2.5, -2}, {0, 0}, {1.4, 1}, {-0.4, -1}};
  for (const auto& f : factors) EXPECT_EQ(WholeFactor(f.in), f.whole) << f.in;
  struct {
    double degrees, stepped;
  } angles[] = {{22, 15}, {23, 30}, {-8, -15}, {7.5, 15}, {0, 0}};
  for (const auto& a : angles) EXPECT_NEAR(StepAngle(a.degrees * M_PI / 180) * 180 / M_PI, a.stepped, 1e-9);
  struct {
    double x, y, z, lx, ly, lz;
  } locks[] = {{3, 3, 0, 3, 3, 0}, {3, 2, 1, 3, 0, 0}, {-1, 4, 2, 0, 4, 0}, {1, 1, -5, 0, 0, -5}, {2, -2, 1, 2, -2, 1}};
  for (const auto& l : locks) {
    double x = l.x, y = l.y, z = l.z;
    LockAxis(x, y, z);
    EXPECT_EQ(x, l.lx);
    EXPECT_EQ(y, l.ly);
    EXPECT_EQ(z, l.lz);
  }
}

TEST_F(TransformCommandTest, MoveByDragOrByTwoClicksGivesTheSameDisplacement) {
  struct {
    const char* what;
    bool drag;
    int keys;
    double ex, ey;  // expected displacement as a share of the pointer's (x, y)
  } cases[] = {{"drag", true, 0, 1, 1}, {"two clicks", false, 0, 1, 1}, {"Ctrl keeps x", true, MK_CONTROL, 1, 0}};
  for (const auto& c : cases) {
    const std::string before = Snapshot();
    const CCube3D box = BoxOf(A());
    doc->SetTemporaryTool(11);
    if (c.drag) {
      Drag(0.055, 0.05, 0.085, 0.06, c.keys);
    } else {
      Click(0.055, 0.05);
      Move(0.085, 0.06, 0);
      Click(0.085, 0.06);
    }
    const CVect3D d = At(0.085, 0.06) - At(0.055, 0.05);
    EXPECT_EQ(doc->GetTool(), 2) << c.what;
    EXPECT_EQ(UndoText(), ": Move selection") << c.what;
    EXPECT_NEAR(BoxOf(A()).GetMin().x - box.GetMin().x, c.ex * d.x, 1e-12) << c.what;
    EXPECT_NEAR(BoxOf(A()).GetMin().y - box.GetMin().y, c.ey * d.y, 1e-12) << c.what;
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(Snapshot() == before) << c.what;
    CObList both;
    both.AddTail(A());
    both.AddTail(B());
    doc->SelectList(both);
  }
}

TEST_F(TransformCommandTest, EscapeOrAClickWithoutMovingLeavesTheDrawing) {
  const std::string before = Snapshot();
  for (int tool : {11, 20, 21, 22, 26, 27}) {
    doc->SetTemporaryTool(tool);
    Click(0.08, 0.03);  // starts the gesture; moving less than 5 pixels does nothing
    Move(0.0801, 0.0301);
    Release(0.0801, 0.0301);
    EXPECT_EQ(doc->GetTool(), tool);
    Move(0.1, 0.05, 0);
    Escape();
    EXPECT_EQ(doc->GetTool(), 2) << tool;
    EXPECT_EQ(Canvas().GetRubberBand(), nullptr) << tool;
    EXPECT_TRUE(Snapshot() == before) << tool;
    EXPECT_EQ(Steps(), 0) << tool;
  }
}

TEST_F(TransformCommandTest, ScaleMirrorsThroughTheCentreAndCtrlTakesWholeFactors) {
  const CVect3D c(0.06, 0.05, 0);
  struct {
    const char* what;
    double gx, gy, cx, cy;  // grab and release points
    int keys;
    double factor;  // 0: the distance ratio of the points as the canvas sees them
  } cases[] = {
      {"away from the centre", 0.08, 0.05, 0.10, 0.05, 0, 0},
      {"through the centre: mirrored", 0.08, 0.05, 0.04, 0.05, 0, 0},
      {"at a right angle: not mirrored", 0.08, 0.05, 0.06, 0.07, 0, 0},
      {"Ctrl, ratio about 1.4", 0.08, 0.05, 0.088, 0.05, MK_CONTROL, 1},
      {"Ctrl, ratio about -0.4", 0.08, 0.05, 0.052, 0.05, MK_CONTROL, -1},
  };
  for (const auto& k : cases) {
    doc->SetTemporaryTool(20);
    Drag(k.gx, k.gy, k.cx, k.cy, k.keys);
    double f = k.factor;
    if (f == 0) {
      const CVect3D g = At(k.gx, k.gy), p = At(k.cx, k.cy);
      f = std::hypot(p.x - c.x, p.y - c.y) / std::hypot(g.x - c.x, g.y - c.y);
      if ((g.x - c.x) * (p.x - c.x) + (g.y - c.y) * (p.y - c.y) < 0) f = -f;
    }
    EXPECT_EQ(UndoText(), ": Scale") << k.what;
    // a's left side lies 0.01 left of the centre: it goes to c - 0.01 f.
    const CCube3D box = BoxOf(A());
    const double left = c.x - 0.01 * f;
    EXPECT_NEAR(f > 0 ? box.GetMin().x : box.GetMax().x, left, 1e-12) << k.what;
    doc->GetUndoStack()->Undo();
    CObList both;
    both.AddTail(A());
    both.AddTail(B());
    doc->SelectList(both);
  }
}

TEST_F(TransformCommandTest, TheCentreMarkerMovesAndEscapePutsItBackWithoutEndingTheTool) {
  doc->SetTemporaryTool(21);
  auto* band = dynamic_cast<CElasticBoxes*>(Canvas().GetRubberBand());
  ASSERT_NE(band, nullptr);
  EXPECT_POINT_NEAR(band->GetMarker(), 0.06, 0.05, 1e-12);
  Press(0.0605, 0.0505);  // within 10 pixels of the marker
  EXPECT_EQ(doc->GetToolStep(), 1);
  Move(0.09, 0.02);
  EXPECT_POINT_NEAR(band->GetMarker(), At(0.09, 0.02).x, At(0.09, 0.02).y, 1e-12);
  Escape();
  EXPECT_EQ(doc->GetTool(), 21);
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_POINT_NEAR(band->GetMarker(), 0.06, 0.05, 1e-12);

  // The marker dropped elsewhere becomes the centre of the rotation: a quarter turn about it.
  Press(0.0605, 0.0505);
  Move(0.04, 0.03);
  Release(0.04, 0.03);
  const CVect3D centre = At(0.04, 0.03);
  EXPECT_POINT_NEAR(*doc->GetStartPoint(), centre.x, centre.y, 1e-12);
  const double r = 0.02;
  Drag(centre.x + r, centre.y, centre.x, centre.y + r, MK_CONTROL);  // Ctrl: exactly 90 degrees
  EXPECT_EQ(UndoText(), ": Rotate selection");
  EXPECT_EQ(doc->GetTool(), 2);
  // a's box (0.05, 0.04)-(0.06, 0.06) turned a quarter about the centre.
  const CCube3D box = BoxOf(A());
  EXPECT_NEAR(box.GetMin().x, centre.x - (0.06 - centre.y), 1e-12);
  EXPECT_NEAR(box.GetMin().y, centre.y + (0.05 - centre.x), 1e-12);
}

TEST_F(TransformCommandTest, PreciseRotationRotatesAboutTheEnteredCentreAndCancelKeepsTheTool) {
  SetCurrentUnit(0);
  g_ParameterBlock.SetDefaults();
  double shownAngle = -1, shownX = -1;
  auto look = [&] {
    return std::make_unique<qv::ui::NextModal>([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      shownAngle = dialogdriving::Angle(w, 266) * 180 / M_PI;
      shownX = dialogdriving::Length(w, 1188);
      dialogdriving::Enter(w, 266, "45");  // typed, then cancelled: not kept
      dialogdriving::Click(w, IDCANCEL);
    });
  };
  doc->SetTemporaryTool(21);
  {
    auto answer = look();
    F2();
  }
  EXPECT_NEAR(shownAngle, 0.0, 1e-9);
  EXPECT_NEAR(shownX, 0.06, 1e-12);
  EXPECT_EQ(doc->GetTool(), 21);
  EXPECT_EQ(Steps(), 0);

  {
    qv::ui::NextModal answer([](QWidget* w) {
      ASSERT_NE(w, nullptr);
      dialogdriving::Type(w, 1188, "0 mm");
      dialogdriving::Type(w, 1189, "0 mm");
      dialogdriving::Type(w, 266, "180");
      dialogdriving::Click(w, IDOK);
    });
    F2();
  }
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(UndoText(), ": Rotate selection");
  const CCube3D box = BoxOf(A());
  EXPECT_NEAR(box.GetMin().x, -0.06, 1e-12);
  EXPECT_NEAR(box.GetMax().y, -0.04, 1e-12);

  // The entered angle is offered the next time, also in the next run of the program.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath("ZOV.DAT").toStdString();
  ASSERT_TRUE(WriteParameterBlock(file.c_str()));
  g_ParameterBlock.SetDefaults();
  ASSERT_TRUE(ReadParameterBlock(file.c_str()));
  doc->SetTemporaryTool(21);
  {
    auto answer = look();
    F2();
  }
  EXPECT_NEAR(shownAngle, 180.0, 1e-9);
  g_ParameterBlock.SetDefaults();
}

TEST_F(TransformCommandTest, StretchKeepsDegenerateAndLockedAxes) {
  // Points relative to the centre, which is first dragged onto a pixel so that the pointer can
  // land exactly on its lines.
  const CVect3D c = At(0.06, 0.05);
  struct {
    const char* what;
    double gx, gy, cx, cy;
    int keys;
    bool xStretched, yStretched;
  } cases[] = {
      {"both axes", 0.02, 0.02, 0.04, 0.04, 0, true, true},
      {"Ctrl, mostly along y: y alone", 0.02, 0.02, 0.025, 0.04, MK_CONTROL, false, true},
      {"release on the centre's x: that factor is 0, kept at 1", 0.02, 0.02, 0, 0.04, 0, false, true},
      {"grab on the centre's x: no x scale", 0, 0.02, 0.03, 0.04, 0, false, true},
  };
  for (const auto& k : cases) {
    doc->SetTemporaryTool(22);
    Press(0.0605, 0.0505);
    Move(c.x, c.y);
    Release(c.x, c.y);
    ASSERT_EQ(doc->GetToolStep(), 0) << k.what;
    const CVect3D g = At(c.x + k.gx, c.y + k.gy), p = At(c.x + k.cx, c.y + k.cy);
    Drag(g.x, g.y, p.x, p.y, k.keys);
    ASSERT_EQ(UndoText(), ": Scale selection") << k.what;
    const double fx = k.xStretched ? (p.x - c.x) / (g.x - c.x) : 1.0;
    const double fy = k.yStretched ? (p.y - c.y) / (g.y - c.y) : 1.0;
    const CCube3D box = BoxOf(A());
    EXPECT_NEAR(box.GetMin().x, c.x + (0.05 - c.x) * fx, 1e-12) << k.what;
    EXPECT_NEAR(box.GetMax().y, c.y + (0.06 - c.y) * fy, 1e-12) << k.what;
    doc->GetUndoStack()->Undo();
    CObList both;
    both.AddTail(A());
    both.AddTail(B());
    doc->SelectList(both);
  }
}

// The alignment tools turn the selection about the first point so that the drawn direction
// becomes horizontal (27) or vertical (26). The selection here is the drawn segment itself.
TEST_F(TransformCommandTest, AlignmentTurnsTheDrawnDirectionToTheNearerAxisDirection) {
  struct {
    int tool;
    double degrees;
    double ux, uy;  // where the segment points afterwards
  } cases[] = {
      {27, 100, -1, 0}, {27, 30, 1, 0}, {27, -120, -1, 0}, {26, 0, 0, -1}, {26, 60, 0, 1}, {26, 170, 0, 1},
  };
  for (const auto& k : cases) {
    const double t = k.degrees * M_PI / 180;
    const CVect3D p0 = At(0.1, 0.05);
    const CVect3D p1 = At(0.1 + 0.03 * std::cos(t), 0.05 + 0.03 * std::sin(t));
    auto* curve = new CCourbe;
    curve->AddLine(p0.x, p0.y, p1.x, p1.y, 0);
    auto* zone = new CZone;
    zone->AddChild(curve);
    layer->AddChild(zone);
    doc->Select(zone);
    doc->SetTemporaryTool(k.tool);
    Drag(p0.x, p0.y, p1.x, p1.y);
    EXPECT_EQ(UndoText(), ": Rotate selection") << k.tool << " " << k.degrees;
    auto* turned = static_cast<CCourbe*>(LayerChild(LayerCount() - 1)->GetChild(0));
    CContour* contour = turned->GetContour(0);
    const CVect3D s = contour->GetStartPoint()->GetPoint3D();
    const CVect3D e = contour->GetLastPoint()->GetPoint3D();
    const double len = std::hypot(p1.x - p0.x, p1.y - p0.y);
    EXPECT_POINT_NEAR(s, p0.x, p0.y, 1e-12) << k.tool << " " << k.degrees;
    EXPECT_POINT_NEAR(e, p0.x + k.ux * len, p0.y + k.uy * len, 1e-12) << k.tool << " " << k.degrees;
  }
}

TEST_F(TransformCommandTest, PreviewShowsTheMovedClonesAndTheFrameOtherwise) {
  for (int preview : {0, 1}) {
    doc->SetPreview(preview);
    doc->SetTemporaryTool(11);
    Press(0.055, 0.05);
    Move(0.075, 0.05);
    const double dx = At(0.075, 0.05).x - At(0.055, 0.05).x;
    auto* band = dynamic_cast<CElasticBoxes*>(Canvas().GetRubberBand());
    ASSERT_NE(band, nullptr);
    if (preview) {
      // The band holds clones of both selected groups, moved; the drawing is untouched.
      ASSERT_NE(band->GetObject(), nullptr);
      EXPECT_EQ(band->GetObject()->GetChildCount(), 2);
      EXPECT_NEAR(BoxOf(band->GetObject()).GetMin().x, 0.05 + dx, 1e-12);
    } else {
      EXPECT_EQ(band->GetObject(), nullptr);
      EXPECT_EQ(band->GetBoxCount(), 1);
      EXPECT_NEAR(band->GetBoxPoints()[0].x, 0.05 + dx, 1e-12);
    }
    EXPECT_NEAR(BoxOf(A()).GetMin().x, 0.05, 0);
    Escape();
  }
  doc->SetPreview(0);
}

TEST_F(TransformCommandTest, TheSymbolFollowsThePointerAndIsPlacedOnRelease) {
  CZone* symbol = PendSymbol();
  const int before = LayerCount();
  Move(0.01, 0.01, 0);
  doc->SetTemporaryTool(80);
  EXPECT_EQ(doc->GetToolStep(), 100);
  Press(0.1, 0.07);  // ignored
  Move(0.1, 0.07, 0);
  auto* band = dynamic_cast<CElasticBoxes*>(Canvas().GetRubberBand());
  ASSERT_NE(band, nullptr);
  const CVect3D p = At(0.1, 0.07);
  EXPECT_NEAR(band->GetBoxPoints()[2].x, p.x + 0.01, 1e-12);
  Release(0.1, 0.07);
  EXPECT_EQ(doc->GetTool(), 2);
  ASSERT_EQ(LayerCount(), before + 1);
  EXPECT_EQ(UndoText(), ": Insert symbol");
  EXPECT_POINT_NEAR(BoxOf(LayerChild(before)).GetMin(), p.x, p.y, 1e-12);
  // The symbol stays for the next placement.
  EXPECT_EQ(doc->GetSymbol(), symbol);
}

// With nothing else snapping, the placed symbol's frame sticks to a guide near its edge.
TEST_F(TransformCommandTest, ThePlacedSymbolSticksToNearbyGuides) {
  PendSymbol();
  doc->SetSnapMode(0);
  doc->AddGuide(kGuideHorizontal, 0.0764, CVect3D());
  const int before = LayerCount();
  Move(0.01, 0.01, 0);
  doc->SetTemporaryTool(80);
  Move(0.1, 0.07, 0);
  Release(0.1, 0.07);
  ASSERT_EQ(LayerCount(), before + 1);
  const CCube3D placed = BoxOf(LayerChild(before));
  EXPECT_NEAR(placed.GetMax().y, 0.0764, 1e-12) << "the top edge on the guide";
  EXPECT_NEAR(placed.GetMin().x, At(0.1, 0.07).x, 1e-12);
}

}  // namespace
