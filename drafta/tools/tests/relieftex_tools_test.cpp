// The relief texturing tools driven by pointer events: the drag gives the pitch of the matrix of
// copies (Ctrl: the copies side by side) or the reference point and the centre of the circle of
// copies, and the release textures the edited relief.
#include <vector>

#include "camtools_fixture.h"
#include "shell/undostack.h"

namespace {

class ReliefTexturingToolTest : public CamToolsTest {
 protected:
  void SetUp() override {
    CamToolsTest::SetUp();
    // The edited relief: 101 x 51 nodes over (0, 0)-(0.1, 0.05) at height 0.
    edited = new CVbitmap;
    const std::vector<float> zero(101 * 51, 0.0f);
    edited->Set(0.0, 0.0, 0.1, 0.05, 101, 51, zero.data());
    edited->RefreshBox();
    AddInGroup(edited, nullptr);
    // The texture: a plateau at 0.001 over (0.01, 0.01)-(0.02, 0.02).
    texture = AddRelief(0.010, 0.010, 0.020, 0.020);
    doc->SetMode(kModeRelief);
    doc->SetEditedRelief(edited);
    UseTool(5);
    doc->Select(texture->GetParent());
    Repaint();
  }
  float At(double x, double y) {
    CVbitmap* r = doc->GetEditedRelief();
    return r->GetZ(r->NearestCol(x), r->NearestRow(y));
  }
  std::string Undo() {
    CString text;
    doc->GetUndoStack()->GetUndoText(text);
    return static_cast<const char*>(text);
  }
  CVbitmap* edited = nullptr;
  CVbitmap* texture = nullptr;
};

TEST_F(ReliefTexturingToolTest, TheDragIsThePitchOfTheCopies) {
  doc->SetToolValue(2);   // columns
  doc->SetToolValue2(1);  // rows
  doc->SetTemporaryTool(700);
  Drag(0.015, 0.015, 0.055, 0.015);
  EXPECT_EQ(doc->GetTool(), 5);
  EXPECT_EQ(Undo(), ": Texturing");
  EXPECT_FLOAT_EQ(At(0.015, 0.015), 0.001f);
  EXPECT_FLOAT_EQ(At(0.055, 0.015), 0.001f);
  EXPECT_FLOAT_EQ(At(0.035, 0.015), 0.0f);
}

TEST_F(ReliefTexturingToolTest, WithCtrlTheCopiesAbutWhateverTheDrag) {
  doc->SetToolValue(3);
  doc->SetToolValue2(1);
  doc->SetTemporaryTool(700);
  Drag(0.015, 0.015, 0.075, 0.035, MK_LBUTTON | MK_CONTROL);
  // Pitch 0.01: copies over 0.01 to 0.04.
  for (double x : {0.015, 0.025, 0.035}) EXPECT_FLOAT_EQ(At(x, 0.015), 0.001f) << x;
  EXPECT_FLOAT_EQ(At(0.045, 0.015), 0.0f);
  EXPECT_FLOAT_EQ(At(0.075, 0.035), 0.0f);
}

TEST_F(ReliefTexturingToolTest, TheCircleRunsFromTheReferencePointToTheCentre) {
  doc->SetToolValue(2);   // copies
  doc->SetToolValue2(1);  // rotate
  doc->SetTemporaryTool(701);
  Drag(0.015, 0.015, 0.050, 0.015);
  EXPECT_EQ(Undo(), ": Circular texturing");
  // The half turn about (0.05, 0.015) lays the plateau over (0.08, 0.01)-(0.09, 0.02).
  EXPECT_FLOAT_EQ(At(0.085, 0.015), 0.001f);
  EXPECT_FLOAT_EQ(At(0.015, 0.015), 0.001f);
  EXPECT_FLOAT_EQ(At(0.050, 0.015), 0.0f);
}

TEST_F(ReliefTexturingToolTest, APressWithoutMovingKeepsTheGestureOpen) {
  doc->SetToolValue(2);
  doc->SetToolValue2(1);
  doc->SetTemporaryTool(700);
  Press(0.015, 0.015);
  Release(0.015, 0.015);
  EXPECT_EQ(doc->GetTool(), 700);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  Move(0.035, 0.015, 0);
  Click(0.035, 0.015);
  EXPECT_EQ(doc->GetTool(), 5);
  EXPECT_FLOAT_EQ(At(0.035, 0.015), 0.001f);
}

}  // namespace
