// The drags of the selection (tools 10, 12 to 15) and the shared transform model.
#include <numbers>

#include <gtest/gtest.h>

#include "commands/accuratepositioningdlg.h"
#include <QtCore/QTemporaryDir>

#include "dialogdriving.h"
#include "shell/paramblock.h"
#include "ui/modaltest.h"
#include "commands/rotationdlg.h"
#include "commands/scaledlg.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "select_fixture.h"
#include "tools/elastic.h"
#include "tools/tooldrag_model.h"
#include "ui/msgbox.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

class DragToolTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    doc->SetMode(kModeObjects);
    UseTool(2);
    a = AddSquare(0.040, 0.020, 0.060, 0.040);
    doc->Select(a);
    Repaint();
  }
  // Hands the selection to a drag tool as the selection tool does: the cursor on the grab point,
  // the fixed point in the document, then the temporary tool.
  void Grab(int tool, const CVect3D& grab, const CVect3D& fixed) {
    Move(grab.x, grab.y, 0);
    Canvas().GetDrawContext().SetCurrentPoint(grab);
    doc->SetStartPoint(fixed);
    doc->SetTemporaryTool(tool);
    ASSERT_EQ(doc->GetTool(), tool);
  }
  // Moves in steps to the point and releases there.
  void DragTo(double x, double y, int flags = 0) {
    const CVect3D from = Canvas().GetCursorWorldPoint();
    for (int i = 1; i <= 3; ++i)
      Move(from.x + (x - from.x) * i / 3, from.y + (y - from.y) * i / 3, MK_LBUTTON | flags);
    Release(x, y, flags);
  }
  CCube3D Box() { return BoxOf(LayerChild(0)); }
  CZone* a = nullptr;
};

}  // namespace

// The Ctrl rules of the transform tools.
TEST(TransformModel, CtrlRules) {
  struct Factor {
    double in, out;
  } const factors[] = {{0.3, 1}, {-0.2, -1}, {2.5, 3}, {-2.5, -2}, {0, 0}, {1.49, 1}, {-0.7, -1}};
  for (const Factor& f : factors) EXPECT_EQ(WholeScaleFactor(f.in), f.out) << f.in;

  struct Angle {
    double in, out;
  } const angles[] = {{22, 15}, {23, 30}, {-8, -15}, {7.5, 15}, {0, 0}, {-7.4, 0}};
  for (const Angle& a : angles) EXPECT_NEAR(SnapAngleToStep(a.in * kDeg), a.out * kDeg, 1e-12) << a.in;

  struct Lock {
    CVect3D in, out;
  } const locks[] = {{{3, 3, 0}, {3, 3, 0}},   {{10, 3, 0}, {10, 0, 0}}, {{-2, 5, 1}, {0, 5, 0}},
                     {{1, -1, -4}, {0, 0, -4}}, {{0, 2, -2}, {0, 2, -2}}, {{0, 0, 0}, {0, 0, 0}}};
  for (const Lock& l : locks) {
    const CVect3D r = LockToMainAxis(l.in);
    EXPECT_EQ(r.x, l.out.x);
    EXPECT_EQ(r.y, l.out.y);
    EXPECT_EQ(r.z, l.out.z);
  }
}

// Factors of a drag about a pivot: a grab on the pivot scales by 1 (no ratio can be made), a
// degenerate axis does not vote, equal magnitudes take X.
TEST(TransformModel, ScaleFactorsAboutThePivot) {
  EXPECT_DOUBLE_EQ(AxisScaleFactor(2, 5, 1), 4);
  EXPECT_DOUBLE_EQ(AxisScaleFactor(1, 1.005, 1), 1) << "a grab on the pivot";
  const CVect3D p(0, 0, 0);
  EXPECT_DOUBLE_EQ(UniformScaleFactor({1, 1, 0}, {2, 3, 0}, p), 3);
  EXPECT_DOUBLE_EQ(UniformScaleFactor({1, 1, 0}, {2, -2, 0}, p), 2) << "a tie takes X";
  EXPECT_DOUBLE_EQ(UniformScaleFactor({0, 1, 0}, {5, 0.5, 0}, p), 0.5) << "X lies on the pivot";
  EXPECT_DOUBLE_EQ(UniformScaleFactor({0, 0, 0}, {5, 7, 0}, p), 1);
}

// Tool 10: Ctrl keeps only the main component of the drag (equal components: see CtrlRules).
TEST_F(DragToolTest, MoveWithCtrlLocksTheMainAxis) {
  struct Case {
    double dx, dy, ex, ey;
  } const cases[] = {{0.010, 0.003, 0.010, 0}, {-0.004, 0.012, 0, 0.012}, {0.006, -0.001, 0.006, 0}};
  for (const Case& c : cases) {
    const CCube3D old = Box();
    Grab(10, CVect3D(0.050, 0.030, 0), CVect3D());
    DragTo(0.050 + c.dx, 0.030 + c.dy, MK_CONTROL);
    EXPECT_EQ(doc->GetTool(), 2);
    const CCube3D now = Box();
    // The pointer lands on pixels (about 0.45 mm); a locked component is exactly 0.
    EXPECT_NEAR(now.GetMin().x - old.GetMin().x, c.ex, c.ex == 0 ? 1e-12 : 5e-4);
    EXPECT_NEAR(now.GetMin().y - old.GetMin().y, c.ey, c.ey == 0 ? 1e-12 : 5e-4);
  }
}

// Tool 10 released with Shift adds moved copies and leaves the originals.
TEST_F(DragToolTest, MoveWithShiftCopies) {
  Grab(10, CVect3D(0.050, 0.030, 0), CVect3D());
  DragTo(0.070, 0.030, MK_SHIFT);
  ASSERT_EQ(LayerCount(), 2);
  ExpectBox(BoxOf(LayerChild(0)), 0.040, 0.020, 0.060, 0.040, 1e-12);
  ExpectBox(BoxOf(LayerChild(1)), 0.060, 0.020, 0.080, 0.040, 5e-4);
}

// A release within 5 pixels of the grab point ends the move tool and changes nothing.
TEST_F(DragToolTest, ReleaseWithinThresholdChangesNothing) {
  for (int tool : {10, 12, 13, 14}) {
    SCOPED_TRACE(tool);
    const std::string before = DrawingBytes();
    Grab(tool, CVect3D(0.060, 0.040, 0), CVect3D(0.040, 0.020, 0));
    Move(0.0605, 0.0405);
    Release(0.0605, 0.0405);
    EXPECT_EQ(doc->GetTool(), 2);
    EXPECT_TRUE(DrawingBytes() == before);
  }
}

// Tool 12: the feedback frame is the frame of the result, also when the two axes disagree
// (X doubles while Y mirrors): the selection is not mirrored.
TEST_F(DragToolTest, ScaleFeedbackMatchesTheResult) {
  Grab(12, CVect3D(0.060, 0.040, 0), CVect3D(0.040, 0.020, 0));
  Move(0.070, 0.020);
  Move(0.080, -0.020);
  auto* band = dynamic_cast<CElasticBoxes*>(Canvas().GetRubberBand());
  ASSERT_NE(band, nullptr);
  ASSERT_EQ(band->GetBoxCount(), 1);
  CVect3D shown[4];
  for (int i = 0; i < 4; ++i) shown[i] = band->GetBoxPoints()[i];
  Release(0.080, -0.020);
  const CCube3D now = Box();
  EXPECT_NEAR(now.GetMax().x - now.GetMin().x, 0.040, 1e-3) << "scaled by about 2 either way";
  ExpectBox(now, std::min(shown[0].x, shown[2].x), std::min(shown[0].y, shown[2].y),
            std::max(shown[0].x, shown[2].x), std::max(shown[0].y, shown[2].y), 1e-9);
}

// Tool 12 through the pivot mirrors; with Shift the pivot is the box centre; with Ctrl the
// factor is whole.
TEST_F(DragToolTest, ScaleMirrorsShiftCentresCtrlRounds) {
  struct Case {
    double x, y;
    int flags;
    double x0, y0, x1, y1;
  } const cases[] = {
      {0.020, 0.000, 0, 0.020, 0.000, 0.040, 0.020},            // factor -1 about (0.040, 0.020)
      {0.070, 0.050, MK_SHIFT, 0.030, 0.010, 0.070, 0.050},     // factor 2 about the centre
      {0.0635, 0.0435, MK_CONTROL, 0.040, 0.020, 0.060, 0.040},  // 1.175 -> 1
      {0.072, 0.052, MK_CONTROL, 0.040, 0.020, 0.080, 0.060},   // 1.6 -> 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    doc->Select(LayerChild(0));
    Grab(12, CVect3D(0.060, 0.040, 0), CVect3D(0.040, 0.020, 0));
    DragTo(c.x, c.y, c.flags);
    ExpectBox(Box(), c.x0, c.y0, c.x1, c.y1, 1e-3);
    if (doc->GetUndoStack()->CanUndo()) doc->GetUndoStack()->Undo();
    ExpectBox(Box(), 0.040, 0.020, 0.060, 0.040, 1e-12);
  }
}

// A grab on the pivot never scales by the plain coordinate difference.
TEST_F(DragToolTest, StretchFromThePivotKeepsTheSize) {
  Grab(13, CVect3D(0.040, 0.030, 0), CVect3D(0.040, 0.030, 0));
  DragTo(0.050, 0.030);
  ExpectBox(Box(), 0.040, 0.020, 0.060, 0.040, 1e-9);
}

// Tools 13 and 14 stretch one axis only.
TEST_F(DragToolTest, StretchActsOnOneAxis) {
  Grab(13, CVect3D(0.060, 0.030, 0), CVect3D(0.040, 0.030, 0));
  DragTo(0.080, 0.050);
  ExpectBox(Box(), 0.040, 0.020, 0.080, 0.040, 1e-3);
  Grab(14, CVect3D(0.060, 0.040, 0), CVect3D(0.060, 0.020, 0));
  DragTo(0.090, 0.030);
  ExpectBox(Box(), 0.040, 0.020, 0.080, 0.030, 1e-3);
}

// Tool 15: the turn is the change of direction from the centre, Ctrl in 15-degree steps; a
// release without a move leaves the tool waiting, Escape then ends it without change.
TEST_F(DragToolTest, RotateTurnsByTheChangeOfDirection) {
  const std::string before = DrawingBytes();
  Grab(15, CVect3D(0.050, 0.030 - 0.004, 0), CVect3D(0.050, 0.030, 0));
  Release(0.050, 0.026);
  EXPECT_EQ(doc->GetTool(), 15);
  Escape();
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_TRUE(DrawingBytes() == before);

  // A 22-degree drag with Ctrl turns by 15 degrees.
  const double r = 0.030, a0 = -90 * kDeg, a1 = a0 + 22 * kDeg;
  Grab(15, CVect3D(0.050 + r * std::cos(a0), 0.030 + r * std::sin(a0), 0), CVect3D());
  DragTo(0.050 + r * std::cos(a1), 0.030 + r * std::sin(a1), MK_CONTROL);
  const double h = 0.010 * (std::cos(15 * kDeg) + std::sin(15 * kDeg));
  ExpectBox(Box(), 0.050 - h, 0.030 - h, 0.050 + h, 0.030 + h, 1e-9);

  // From straight below the centre to straight right of it: a quarter turn (within a pixel's
  // angle), which leaves the turned square's box as it was.
  Grab(15, CVect3D(0.050, 0.000, 0), CVect3D());
  DragTo(0.080, 0.030);
  ExpectBox(Box(), 0.050 - h, 0.030 - h, 0.050 + h, 0.030 + h, 3e-4);
}

// F2 in tool 12 opens the scale dialog with the factor; Cancel keeps the gesture; OK with the
// proportional box cleared applies three separate factors about the pivot.
TEST_F(DragToolTest, ScaleDialogOnF2) {
  Grab(12, CVect3D(0.060, 0.040, 0), CVect3D(0.040, 0.020, 0));
  Move(0.070, 0.050);
  double seen = 0, width = 0;
  bool proportional = false;
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      seen = dialogdriving::Percent(w, 280);
      proportional = dialogdriving::Checked(w, 336);
      // The width shown is the selection's times the factor.
      width = dialogdriving::Length(w, 331);
      dialogdriving::Click(w, IDCANCEL);
    });
    F2();
  }
  EXPECT_NEAR(seen, 1.5, 0.02);
  EXPECT_NEAR(width, 0.020 * seen, 1e-6);
  EXPECT_TRUE(proportional);
  EXPECT_EQ(doc->GetTool(), 12);
  EXPECT_NE(Canvas().GetRubberBand(), nullptr);

  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      dialogdriving::Click(w, 336);  // proportional cleared
      dialogdriving::Enter(w, 280, "200");
      dialogdriving::Enter(w, 281, "50");
      dialogdriving::Enter(w, 282, "100");
      dialogdriving::Click(w, IDOK);
    });
    F2();
  }
  EXPECT_EQ(doc->GetTool(), 2);
  ExpectBox(Box(), 0.040, 0.020, 0.080, 0.030, 1e-9);
}

// F2 in tool 10: the positioning dialog gets the frame's corner and its target; OK moves the
// selection so that the corner lands on the target the dialog answers; the mode is kept.
TEST_F(DragToolTest, PositioningDialogOnF2) {
  Grab(10, CVect3D(0.050, 0.030, 0), CVect3D());
  Move(0.060, 0.030);
  g_ParameterBlock.SetDefaults();
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      // "Relative move" the first time: the fields show the displacement.
      EXPECT_TRUE(dialogdriving::Checked(w, 1215));
      EXPECT_NEAR(dialogdriving::Length(w, 1188), 0.010, 1e-3);
      EXPECT_NEAR(dialogdriving::Length(w, 1189), 0.0, 1e-3);
      // "Move to" with the bottom-left corner as the point: the fields show the corner's target.
      dialogdriving::Click(w, 211);
      EXPECT_TRUE(dialogdriving::Checked(w, 1222));
      EXPECT_NEAR(dialogdriving::Length(w, 1188), 0.050, 1e-3);
      EXPECT_NEAR(dialogdriving::Length(w, 1189), 0.020, 1e-3);
      // The centre of the 20 x 20 mm box at (110, 60) puts its corner at (100, 50).
      dialogdriving::Click(w, 1220);
      dialogdriving::Enter(w, 1188, "110 mm");
      dialogdriving::Enter(w, 1189, "60 mm");
      dialogdriving::Click(w, 1215);  // "Relative move": the displacement
      EXPECT_NEAR(dialogdriving::Length(w, 1188), 0.060, 1e-9);
      EXPECT_NEAR(dialogdriving::Length(w, 1189), 0.030, 1e-9);
      dialogdriving::Click(w, 211);  // "Move to", kept for the next time
      dialogdriving::Click(w, IDOK);
    });
    F2();
  }
  EXPECT_EQ(doc->GetTool(), 2);
  ExpectBox(Box(), 0.100, 0.050, 0.120, 0.070, 1e-9);

  // The mode chosen last comes back, also in the next run of the program.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath("ZOV.DAT").toStdString();
  ASSERT_TRUE(WriteParameterBlock(file.c_str()));
  g_ParameterBlock.SetDefaults();
  ASSERT_TRUE(ReadParameterBlock(file.c_str()));
  int mode = -1;
  Grab(10, CVect3D(0.110, 0.060, 0), CVect3D());
  Move(0.120, 0.060);
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      mode = dialogdriving::Checked(w, 1215) ? CAccuratePositioningDlg::kRelativeMove : CAccuratePositioningDlg::kMoveTo;
      dialogdriving::Click(w, IDCANCEL);
    });
    F2();
  }
  EXPECT_EQ(mode, CAccuratePositioningDlg::kMoveTo);
  EXPECT_EQ(doc->GetTool(), 10);
  g_ParameterBlock.SetDefaults();
  Escape();
}

// F2 in tool 15 turns by the angle typed in the rotation dialog.
TEST_F(DragToolTest, RotationDialogOnF2) {
  Grab(15, CVect3D(0.050, 0.000, 0), CVect3D());
  Move(0.080, 0.030);
  double seen = 0;
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      seen = dialogdriving::Angle(w, 266);
      dialogdriving::Type(w, 266, "15");
      dialogdriving::Click(w, IDOK);
    });
    F2();
  }
  EXPECT_NEAR(seen, 90 * kDeg, 0.05);
  const double h = 0.010 * (std::cos(15 * kDeg) + std::sin(15 * kDeg));
  ExpectBox(Box(), 0.050 - h, 0.030 - h, 0.050 + h, 0.030 + h, 1e-6);
}

// In preview mode the band shows the moved clones; the drawing is left alone until the apply.
TEST_F(DragToolTest, PreviewShowsClonesAndLeavesTheDrawing) {
  doc->SetPreview(1);
  const std::string before = DrawingBytes();
  Grab(10, CVect3D(0.050, 0.030, 0), CVect3D());
  Move(0.060, 0.030);
  Move(0.070, 0.030);
  CElasticShape* band = Canvas().GetRubberBand();
  ASSERT_NE(band, nullptr);
  ASSERT_NE(band->GetObject(), nullptr);
  CCube3D shown;
  band->GetObject()->RefreshBox();
  band->GetObject()->GetBox(shown);
  ExpectBox(shown, 0.060, 0.020, 0.080, 0.040, 1e-3);
  EXPECT_TRUE(DrawingBytes() == before);
  Release(0.070, 0.030);
  ExpectBox(Box(), 0.060, 0.020, 0.080, 0.040, 1e-3);
}

// Tool 10 with nothing else snapping: the edges of the moved selection stick to a guide near
// them, the whole move shifted by the correction (top view only).
TEST_F(DragToolTest, MoveSticksTheEdgesToNearbyGuides) {
  doc->SetSnapMode(0);
  auto* guide = new CRepere;
  guide->SetGuide(kGuideVertical, 0.0715, CVect3D());
  doc->GetTravail()->GetGuides()->AddChild(guide);
  Grab(10, CVect3D(0.050, 0.030, 0), CVect3D());
  Move(0.055, 0.030);
  Move(0.060, 0.030);
  auto* band = dynamic_cast<CElasticBoxes*>(Canvas().GetRubberBand());
  ASSERT_NE(band, nullptr);
  EXPECT_NEAR(band->GetBoxPoints()[2].x, 0.0715, 1e-12) << "the feedback sticks too";
  Release(0.060, 0.030);
  EXPECT_NEAR(Box().GetMin().x, 0.0515, 1e-12);
  EXPECT_NEAR(Box().GetMax().x, 0.0715, 1e-12);
  EXPECT_NEAR(Box().GetMin().y, 0.020, 5e-4);
}
