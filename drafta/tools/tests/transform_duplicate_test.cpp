// The duplication tools driven by pointer events: repeated copies until a double click, the
// matrix in serpentine order, the circle of copies, the F2 sheet and the limit on the count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/transformdlgs.h"
#include "document/docduplicate.h"
#include "shell/selectionlist.h"
#include "tools/canvastool.h"
#include <QtWidgets/QTabWidget>

#include "dialogdriving.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/unitvalues.h"
#include "ui/modaltest.h"
#include "transform_fixture.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace {

class DuplicateToolTest : public TransformToolTest {
 protected:
  // One selected square, (0.02, 0.02)-(0.03, 0.03).
  void SetUp() override {
    TransformToolTest::SetUp();
    square = AddRect(0.02, 0.02, 0.03, 0.03);
    doc->Select(square);
    Repaint();
  }
  void TearDown() override {
    DuplicationMemory() = {};
    TransformToolTest::TearDown();
  }
  // Where the layer's child i lies relative to the square (its lower-left corner's offset).
  CVect3D Offset(int i) { return BoxOf(LayerChild(i)).GetMin() - CVect3D(0.02, 0.02, 0); }
  // Whether one of the children 1 to n - 1 of the layer has its centre within 1e-12 of (x, y).
  bool HasCopyCentredAt(double x, double y) {
    for (int i = 1; i < LayerCount(); ++i)
      if (PointNear(Centre(LayerChild(i)), x, y, 1e-12)) return true;
    return false;
  }
  CZone* square = nullptr;
};

TEST_F(DuplicateToolTest, EachReleaseAddsACopyFromTheOriginalsUntilTheDoubleClick) {
  doc->SetTemporaryTool(23);
  Drag(0.025, 0.025, 0.035, 0.025);
  Move(0.045, 0.03, 0);
  Click(0.045, 0.03);
  Move(0.055, 0.025, 0);
  Click(0.055, 0.025);
  DoubleClick(0.055, 0.025);
  Release(0.055, 0.025);
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  ASSERT_EQ(LayerCount(), 4);
  EXPECT_EQ(Steps(), 3);
  EXPECT_EQ(UndoText(), ": Copy of selection");
  const CVect3D p = At(0.025, 0.025);
  const double to[3][2] = {{0.035, 0.025}, {0.045, 0.03}, {0.055, 0.025}};
  for (int i = 0; i < 3; ++i) {
    const CVect3D d = At(to[i][0], to[i][1]) - p;
    EXPECT_POINT_NEAR(Offset(i + 1), d.x, d.y, 1e-12) << i;
  }
  EXPECT_POINT_NEAR(Offset(0), 0, 0, 0);
  EXPECT_EQ(doc->GetSelection()->GetHead(), square);
}

TEST_F(DuplicateToolTest, CtrlKeepsTheGreaterComponent) {
  doc->SetTemporaryTool(23);
  Drag(0.025, 0.025, 0.035, 0.029, MK_CONTROL);
  Escape();
  ASSERT_EQ(LayerCount(), 2);
  EXPECT_POINT_NEAR(Offset(1), (At(0.035, 0.029) - At(0.025, 0.025)).x, 0, 1e-12);
}

TEST_F(DuplicateToolTest, MatrixCopiesGoRowByRowInSerpentineOrder) {
  doc->SetToolValue(3);
  doc->SetToolValue2(2);
  doc->SetTemporaryTool(24);
  Drag(0.025, 0.025, 0.03, 0.032);
  const CVect3D d = At(0.03, 0.032) - At(0.025, 0.025);
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(UndoText(), ": Linear duplication");
  // The cells (1, 0), (2, 0), (2, 1), (1, 1), (0, 1); the originals' cell has none.
  const int cells[5][2] = {{1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
  ASSERT_EQ(LayerCount(), 6);
  for (const auto& cell : cells)
    EXPECT_TRUE(HasCopyCentredAt(0.025 + cell[0] * d.x, 0.025 + cell[1] * d.y)) << cell[0] << ", " << cell[1];
  EXPECT_EQ(doc->GetSelectionCount(), 6);
}

TEST_F(DuplicateToolTest, OneByOneMatrixAddsNothing) {
  doc->SetToolValue(1);
  doc->SetToolValue2(1);
  doc->SetTemporaryTool(24);
  Drag(0.025, 0.025, 0.03, 0.032);
  EXPECT_EQ(LayerCount(), 1);
  EXPECT_EQ(doc->GetSelectionCount(), 1);
  EXPECT_EQ(doc->GetSelection()->GetHead(), square);
}

TEST_F(DuplicateToolTest, TheSheetBeforeAnyPressOffersEdgeToEdge) {
  doc->SetToolValue(2);
  doc->SetToolValue2(1);
  doc->SetTemporaryTool(24);
  SetCurrentUnit(0);
  double stepX = -1, gapX = -1;
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      dialogdriving::Type(w, 265, "3");
      auto* tabs = w->findChild<QTabWidget*>();
      ASSERT_NE(tabs, nullptr);
      tabs->setCurrentIndex(1);
      gapX = dialogdriving::Length(tabs->currentWidget(), 1183);
      tabs->setCurrentIndex(2);
      stepX = dialogdriving::Length(tabs->currentWidget(), 1183);
      dialogdriving::Click(w, IDOK);
    });
    F2();
  }
  EXPECT_NEAR(stepX, 0.01, 1e-12);
  EXPECT_NEAR(gapX, 0, 1e-12);
  EXPECT_EQ(doc->GetTool(), 2);
  ASSERT_EQ(LayerCount(), 3);
  EXPECT_TRUE(HasCopyCentredAt(0.035, 0.025));
  EXPECT_TRUE(HasCopyCentredAt(0.045, 0.025));
  EXPECT_EQ(DuplicationMemory().linearColumns, 3);
}

TEST_F(DuplicateToolTest, TheSheetShowsTheSpacingInTheMaterialsUnit) {
  SetCurrentUnit(0);
  doc->GetTravail()->GetSupport()->SetUnit(1);  // inches
  doc->SetToolValue(2);
  doc->SetToolValue2(1);
  doc->SetTemporaryTool(24);
  std::string step;
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      auto* tabs = w->findChild<QTabWidget*>();
      ASSERT_NE(tabs, nullptr);
      tabs->setCurrentIndex(2);
      step = dialogdriving::Text(tabs->currentWidget(), 1183);
      dialogdriving::Click(w, IDCANCEL);
    });
    F2();
  }
  CLengthValue width(0.01);
  EXPECT_EQ(step, std::string(width.Format()));  // the square's 10 mm, in inches
  EXPECT_NE(step.find("in"), std::string::npos) << step;
  doc->GetTravail()->GetSupport()->SetUnit(0);
  SetCurrentUnit(0);
}

TEST_F(DuplicateToolTest, AMatrixBeyondTheLimitIsRefusedWithAMessage) {
  doc->SetToolValue(10000);
  doc->SetToolValue2(10000);
  doc->SetTemporaryTool(24);
  qv::ui::MessageBoxRecorder boxes;
  Drag(0.025, 0.025, 0.03, 0.032);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(LayerCount(), 1);
  EXPECT_EQ(Steps(), 0);
  Escape();
  EXPECT_EQ(doc->GetTool(), 2);
}

TEST_F(DuplicateToolTest, CircularCopiesTurnAroundTheReleasePoint) {
  doc->SetToolValue(4);
  doc->SetToolValue2(1);
  doc->SetTemporaryTool(25);
  const CVect3D p = At(0.025, 0.025), q = At(0.045, 0.025);
  Drag(p.x, p.y, q.x, q.y);
  EXPECT_EQ(UndoText(), ": Circular duplication");
  ASSERT_EQ(LayerCount(), 4);
  // The point p goes round q at 90, 180 and 270 degrees, each copy turned about p by the same
  // angle first.
  const double r = std::hypot(p.x - q.x, p.y - q.y), phi = std::atan2(p.y - q.y, p.x - q.x);
  for (int i = 1; i <= 3; ++i) {
    const double t = (4 - i) * M_PI / 2, ct = std::cos(t), st = std::sin(t);
    const double ox = 0.025 - p.x, oy = 0.025 - p.y;  // the square's centre seen from p
    const double ex = q.x + r * std::cos(phi + t) + ox * ct - oy * st;
    const double ey = q.y + r * std::sin(phi + t) + ox * st + oy * ct;
    EXPECT_TRUE(HasCopyCentredAt(ex, ey)) << i;
  }
}

// The picture follows the drawing from one change to the next: a group that a step takes out
// of the layer leaves the display list at once, before the step that holds it is trimmed away
// and deletes it; a pick where it lay then meets only what the drawing holds.
TEST_F(DuplicateToolTest, AGroupTakenOutOfTheDrawingLeavesThePictureBeforeItsStepDeletesIt) {
  doc->GetUndoStack()->SetUndoLevel(1);
  std::vector<CObDrafta*> recorded;
  Context().GetRecordedObjects(recorded);
  ASSERT_TRUE(std::binary_search(recorded.begin(), recorded.end(), static_cast<CObDrafta*>(square)));

  CObDrafta* moved = square->Clone();
  moved->Translate(0.001, 0.0, 0.0);
  moved->RefreshBox();
  CUndoStack& undo = *doc->GetUndoStack();
  undo.BeginStep(0);
  undo.AddReplace(layer, square, moved);
  undo.EndStep();
  ASSERT_EQ(LayerChild(0), moved);
  Context().GetRecordedObjects(recorded);
  EXPECT_FALSE(std::binary_search(recorded.begin(), recorded.end(), static_cast<CObDrafta*>(square)));
  EXPECT_TRUE(std::binary_search(recorded.begin(), recorded.end(), moved));

  // The circle of copies is the step that pushes the replacement (and the square) out of the
  // history of one step.
  doc->Select(moved);
  doc->SetToolValue(2);
  doc->SetToolValue2(0);
  doc->SetTemporaryTool(25);
  Drag(0.025, 0.025, 0.06, 0.025);
  ASSERT_EQ(LayerCount(), 2);
  Context().GetRecordedObjects(recorded);
  for (int i = 0; i < LayerCount(); ++i)
    EXPECT_TRUE(std::binary_search(recorded.begin(), recorded.end(), LayerChild(i))) << i;

  UseTool(2);
  Click(0.02, 0.025);
  CSelectionList& selection = *doc->GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CObDrafta* picked = static_cast<CObDrafta*>(selection.GetNext(pos));
    EXPECT_TRUE(picked == LayerChild(0) || picked == LayerChild(1));
  }
}

}  // namespace
