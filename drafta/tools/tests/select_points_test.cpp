// Point mode: choosing the edited curve, selecting and dragging its points (tools 3 and 30),
// and the document's point moves.
#include <algorithm>

#include "curves/ptctr4d.h"
#include "docedit_standins.h"
#include "dialogdriving.h"
#include "select_fixture.h"
#include "shell/prefview.h"
#include "shell/draftalistdestr.h"

namespace {

class PointToolTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    a = AddPolyline({{0.020, 0.020, 0}, {0.060, 0.020, 0}, {0.060, 0.060, 0}});
    b = AddSquare(0.100, 0.020, 0.140, 0.060);
    doc->SetMode(kModePoints);
    UseTool(3);
    Repaint();
  }
  CCourbe* Edited() { return dynamic_cast<CCourbe*>(doc->GetEditedCurve()); }
  // Element i of contour c of the edited curve.
  CPtCtr4D* Point(int i, int c = 0) { return Edited()->GetContour(c)->GetPointArray().GetAt(i); }
  CVect3D Where(int i, int c = 0) { return Point(i, c)->GetPoint3D(); }
  int SelectedCount() { return doc->GetSelectedPoints()->GetCount(); }
  CZone* a = nullptr;
  CZone* b = nullptr;
};

void ExpectAt(const CVect3D& p, double x, double y, double tol) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

}  // namespace

// A click on a curve makes it the edited curve with no point selected.
TEST_F(PointToolTest, ClickChoosesTheEditedCurve) {
  Click(0.040, 0.020);
  ASSERT_NE(Edited(), nullptr);
  EXPECT_EQ(Edited(), CurveOf(a));
  EXPECT_EQ(SelectedCount(), 0);
  Click(0.120, 0.020);
  EXPECT_EQ(Edited(), CurveOf(b));
}

// Dragging a point moves the selected points once past 5 pixels, as one undo step that one undo
// takes back; Ctrl holds the move to the main axis.
TEST_F(PointToolTest, DragMovesPointsAndUndoPutsThemBack) {
  Click(0.040, 0.020);
  ASSERT_NE(Edited(), nullptr);
  const int steps = UndoCount();
  Press(0.060, 0.020);
  ASSERT_EQ(SelectedCount(), 1);
  Move(0.061, 0.020);
  EXPECT_EQ(doc->GetTool(), 3);
  Move(0.065, 0.023);
  EXPECT_EQ(doc->GetTool(), 30);
  Move(0.070, 0.023, MK_LBUTTON | MK_CONTROL);
  Release(0.070, 0.023, MK_CONTROL);
  EXPECT_EQ(doc->GetTool(), 3);
  EXPECT_EQ(UndoCount(), steps + 1);
  ASSERT_NE(Edited(), nullptr);
  ExpectAt(Where(1), 0.070, 0.020, 5e-4);
  EXPECT_EQ(Where(1).y, 0.020) << "Ctrl keeps y";
  ExpectAt(Where(0), 0.020, 0.020, 1e-12);
  ASSERT_EQ(SelectedCount(), 1);
  EXPECT_EQ(doc->GetSelectedPoints()->GetHead(), Point(1)) << "the moved point stays selected";
  doc->GetUndoStack()->Undo();
  ExpectAt(CurveOf(LayerChild(0))->GetContour(0)->GetPointArray().GetAt(1)->GetPoint3D(), 0.060, 0.020, 1e-15);
}

// A press on a point and a release without moving changes nothing; Escape during a drag too.
TEST_F(PointToolTest, NoMoveOrEscapeChangesNothing) {
  Click(0.040, 0.020);
  const std::string before = DrawingBytes();
  Click(0.060, 0.020);
  EXPECT_EQ(doc->GetTool(), 3);
  EXPECT_EQ(SelectedCount(), 1);
  Press(0.060, 0.020);
  Move(0.070, 0.030);
  Move(0.080, 0.040);
  ASSERT_EQ(doc->GetTool(), 30);
  Escape();
  Release(0.080, 0.040);
  EXPECT_EQ(doc->GetTool(), 3);
  EXPECT_TRUE(DrawingBytes() == before);
}

// A rectangle selects the points it holds, the start point of an open contour included; Ctrl
// toggles; a click on empty space clears.
TEST_F(PointToolTest, RectangleSelectsPoints) {
  Click(0.040, 0.020);
  Drag(0.010, 0.030, 0.030, 0.010);
  ASSERT_EQ(SelectedCount(), 1);
  EXPECT_EQ(doc->GetSelectedPoints()->GetHead(), Point(0));
  Drag(0.010, 0.030, 0.070, 0.010, MK_CONTROL);
  ASSERT_EQ(SelectedCount(), 1);
  EXPECT_EQ(doc->GetSelectedPoints()->GetHead(), Point(1));
  Drag(0.010, 0.070, 0.070, 0.010);
  EXPECT_EQ(SelectedCount(), 3);
  Click(0.090, 0.080);
  EXPECT_EQ(SelectedCount(), 0);
}

// Shift with the arrows steps through the contour (cyclic); the plain arrows move the selected
// points by the arrow step; nothing without selected points.
TEST_F(PointToolTest, ArrowKeysStepAndMove) {
  view->GetPreferences().DepArrow = 0.002;
  Click(0.040, 0.020);
  const std::string before = DrawingBytes();
  Key(39);
  SetToolKeyFlagsOverride(kToolFlagShift);
  Key(39);
  SetToolKeyFlagsOverride(0);
  EXPECT_TRUE(DrawingBytes() == before);
  EXPECT_EQ(SelectedCount(), 0);

  doc->SelectPoint(Point(2));
  SetToolKeyFlagsOverride(kToolFlagShift);
  Key(39);
  ASSERT_EQ(SelectedCount(), 1);
  EXPECT_EQ(doc->GetSelectedPoints()->GetHead(), Point(0)) << "the last point wraps to the first";
  Key(37);
  EXPECT_EQ(doc->GetSelectedPoints()->GetHead(), Point(2));
  SetToolKeyFlagsOverride(0);

  Key(38);
  ExpectAt(Where(2), 0.060, 0.062, 1e-12);
  Key(37);
  ExpectAt(Where(2), 0.058, 0.062, 1e-12);
  EXPECT_EQ(doc->GetSelectedPoints()->GetHead(), Point(2));
}

// Ctrl-click on another curve of a group while editing combines its contour into the edited
// curve; with no edited curve Ctrl-click does nothing.
TEST_F(PointToolTest, CtrlClickCombinesAnotherContour) {
  const std::string before = DrawingBytes();
  Click(0.120, 0.020, MK_CONTROL);
  EXPECT_EQ(Edited(), nullptr);
  EXPECT_TRUE(DrawingBytes() == before);

  Click(0.040, 0.020);
  Click(0.120, 0.020, MK_CONTROL);
  ASSERT_NE(Edited(), nullptr);
  EXPECT_EQ(Edited()->GetChildCount(), 2);
  EXPECT_EQ(LayerCount(), 1) << "the emptied group goes";
}

// The moved copy: listed points move by the displacement with their weight kept; points of
// another curve are passed over; the source is left alone.
TEST_F(PointToolTest, CopyWithMovedPointsKeepsWeights) {
  CCourbe* curve = CurveOf(a);
  CContour* contour = curve->GetContour(0);
  CPtCtr4D* p = contour->GetPointArray().GetAt(1);
  p->Set(CVect3D(0.060, 0.020, 0), 0.5, p->GetFlags());
  CObList points;
  points.AddTail(p);
  points.AddTail(CurveOf(b)->GetContour(0)->GetPointArray().GetAt(0));
  CObList moved;
  std::unique_ptr<CCourbe> copy(doc->CopyWithMovedPoints(curve, points, moved, 0.001, -0.002, 0.003));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(moved.GetCount(), 1);
  auto* q = static_cast<CPtCtr4D*>(moved.GetHead());
  EXPECT_EQ(q, copy->GetContour(0)->GetPointArray().GetAt(1));
  EXPECT_DOUBLE_EQ(q->w, 0.5);
  const CVect3D at = q->GetPoint3D();
  EXPECT_NEAR(at.x, 0.061, 1e-15);
  EXPECT_NEAR(at.y, 0.018, 1e-15);
  EXPECT_NEAR(at.z, 0.003, 1e-15);
  ExpectAt(p->GetPoint3D(), 0.060, 0.020, 1e-15);
  EXPECT_EQ(doc->CopyWithMovedPoints(a, points, moved, 1, 1, 1), nullptr) << "a group is not a curve";
}

// Moving the selected points without an edited curve or without selected points records nothing.
TEST_F(PointToolTest, MoveSelectedPointsNeedsACurveAndPoints) {
  const int steps = UndoCount();
  doc->MoveSelectedPoints(0.001, 0, 0);
  Click(0.040, 0.020);
  doc->MoveSelectedPoints(0.001, 0, 0);
  EXPECT_EQ(UndoCount(), steps);
}

// A double click on the edited curve hands its selected points to the "Point attribute" dialog
// of the document's point commands.
TEST_F(PointToolTest, DoubleClickEditsThePointAttributes) {
  Click(0.040, 0.020);
  Click(0.060, 0.020);
  ASSERT_EQ(SelectedCount(), 1);
  dialogdriving::AnswerEveryModal answer([](QWidget* w) { dialogdriving::Click(w, IDCANCEL); }, "Point attribute");
  DoubleClick(0.060, 0.020);
  EXPECT_EQ(answer.Answered(), 1);
}
