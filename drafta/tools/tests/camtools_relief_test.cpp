// The selection tool of relief mode: the first activation zooms onto the edited relief, the
// edited relief is never grabbed, a double click changes the edited relief, and clicks,
// rectangles, drags and arrow keys work as the selection tool's.
#include "camtools_fixture.h"
#include "shell/prefview.h"
#include "tools/toolcamtools.h"

namespace {

class ReliefToolTest : public CamToolsTest {
 protected:
  void SetUp() override {
    CamToolsTest::SetUp();
    a = AddSquare(0.020, 0.020, 0.040, 0.040);
    b = AddSquare(0.080, 0.020, 0.100, 0.040);
    edited = AddRelief(0.120, 0.050, 0.160, 0.080);
    other = AddRelief(0.050, 0.060, 0.070, 0.080);
    EnterReliefMode();
    zoomedAtEntry = ZoomedOnEdited();
    ZoomBack();
  }
  void EnterReliefMode() {
    doc->SetMode(kModeRelief);
    doc->SetEditedRelief(edited);
    UseTool(5);
    Repaint();
  }
  void LeaveReliefMode() {
    doc->SetMode(kModeObjects);
    UseTool(2);
  }
  struct Zoom {
    double x0, y0, x1, y1;
  };
  Zoom ZoomRect() {
    Zoom z;
    Canvas().GetZoomRect(z.x0, z.y0, z.x1, z.y1);
    return z;
  }
  bool ZoomedOnEdited() {
    const Zoom z = ZoomRect();
    return std::abs((z.x0 + z.x1) / 2 - 0.140) < 1e-3 && std::abs((z.y0 + z.y1) / 2 - 0.065) < 1e-3 &&
           z.x1 - z.x0 < 0.05;
  }
  void ZoomBack() {
    Canvas().ZoomTo(0.0, 0.0, 0.2, 0.1);
    Repaint();
  }

  CZone* a = nullptr;
  CZone* b = nullptr;
  CVbitmap* edited = nullptr;
  CVbitmap* other = nullptr;
  bool zoomedAtEntry = false;
};

}  // namespace

// Relief mode zooms onto the edited relief when it is entered, not when the tool comes back
// within the mode, again after the mode was left, and never while point editing hands back to
// relief mode.
TEST_F(ReliefToolTest, EntryZoomsOntoTheEditedReliefOnce) {
  EXPECT_TRUE(zoomedAtEntry);
  EXPECT_TRUE(CursorIs(222));

  UseTool(8);  // another tool in between, still relief mode
  UseTool(5);
  EXPECT_FALSE(ZoomedOnEdited());

  LeaveReliefMode();
  ZoomBack();
  EnterReliefMode();
  EXPECT_TRUE(ZoomedOnEdited());

  LeaveReliefMode();
  ZoomBack();
  g_reliefModeResuming = 1;
  EnterReliefMode();
  g_reliefModeResuming = 0;
  EXPECT_FALSE(ZoomedOnEdited());
  UseTool(8);
  UseTool(5);
  EXPECT_FALSE(ZoomedOnEdited()) << "the mode was entered already";
}

// A press on the edited relief spans a selection rectangle; another relief, or a curve of the
// layer, is grabbed.
TEST_F(ReliefToolTest, TheEditedReliefIsNeverGrabbed) {
  Press(0.120, 0.065);
  EXPECT_EQ(doc->GetToolStep(), 100);
  EXPECT_EQ(Selection().GetCount(), 0);
  Release(0.120, 0.065);
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(Selection().GetCount(), 0);

  Click(0.050, 0.070);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(other->GetParent()));
  Click(0.020, 0.030);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(a));
  EXPECT_TRUE(CursorIs(222));
}

// Clicks, Ctrl and rectangles choose as the selection tool does; objects of another layer are
// never chosen.
TEST_F(ReliefToolTest, ClicksCtrlAndRectanglesSelect) {
  Click(0.020, 0.030);
  Click(0.080, 0.030, MK_CONTROL);
  EXPECT_EQ(Selection().GetCount(), 2);
  Click(0.020, 0.030, MK_CONTROL);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(b));

  Drag(0.010, 0.050, 0.090, 0.010);  // encloses a, cuts through b
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(a));
  Drag(0.010, 0.050, 0.110, 0.010, MK_CONTROL);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(b));
  Click(0.060, 0.045);
  EXPECT_EQ(Selection().GetCount(), 0);

  auto* second = new CCalque;
  doc->GetTravail()->AddChild(second);
  CZone* far = AddSquare(0.150, 0.010, 0.170, 0.030, second);
  Click(0.150, 0.020);
  Drag(0.140, 0.040, 0.180, 0.005);
  EXPECT_FALSE(IsSelected(far));
}

// A drag past 5 pixels moves the selection through the drag tool and comes back to the relief
// tool; there are no box handles, so a press on the selection's corner drags as well. Escape
// during a drag leaves the drawing as it was.
TEST_F(ReliefToolTest, DragsMoveTheSelectionAndEscapeChangesNothing) {
  doc->Select(a);
  Repaint();
  const int steps = UndoCount();
  Press(0.040, 0.040);  // the corner of the selection box
  EXPECT_EQ(doc->GetTool(), 5);
  Move(0.041, 0.040);
  EXPECT_EQ(doc->GetTool(), 5);
  Move(0.050, 0.050);
  EXPECT_EQ(doc->GetTool(), 10);
  Move(0.060, 0.050);
  Release(0.060, 0.050);
  EXPECT_EQ(doc->GetTool(), 5);
  EXPECT_EQ(UndoCount(), steps + 1);
  ExpectBox(BoxOf(LayerChild(0)), 0.040, 0.030, 0.060, 0.050);

  const std::string before = LayerBytes();
  Press(0.090, 0.020);
  Move(0.100, 0.030);
  Move(0.120, 0.040);
  ASSERT_EQ(doc->GetTool(), 10);
  Escape();
  EXPECT_EQ(doc->GetTool(), 5);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  Release(0.120, 0.040);
  EXPECT_TRUE(LayerBytes() == before);
}

// A double click on another relief of the current layer makes it the edited relief and clears
// the selection; one on a relief of another layer does nothing; one on a picture selects its
// group and opens the bitmap editor.
TEST_F(ReliefToolTest, DoubleClickChangesTheEditedReliefOrEditsAPicture) {
  auto* second = new CCalque;
  doc->GetTravail()->AddChild(second);
  CVbitmap* elsewhere = AddRelief(0.150, 0.010, 0.170, 0.030, second);
  CImage* image = AddImage(0.010, 0.060, 0.030, 0.080);
  int editor = 0;
  CountCommand(32903, editor);

  doc->Select(a);
  DoubleClick(0.150, 0.020);
  EXPECT_EQ(doc->GetEditedRelief(), edited);
  EXPECT_TRUE(IsSelected(a));

  DoubleClick(0.050, 0.070);
  EXPECT_EQ(doc->GetEditedRelief(), other);
  EXPECT_EQ(Selection().GetCount(), 0);
  EXPECT_NE(doc->GetEditedRelief(), elsewhere);
  EXPECT_EQ(editor, 0);

  DoubleClick(0.010, 0.070);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(image->GetParent()));
  EXPECT_EQ(editor, 1);
  EXPECT_EQ(doc->GetEditedRelief(), other);
}

// A picture shows its whole area: a double click inside it, off its outline, opens the editor
// on it as well.
TEST_F(ReliefToolTest, DoubleClickInsideAPictureEditsIt) {
  CImage* image = AddImage(0.010, 0.050, 0.045, 0.095);
  int editor = 0;
  CountCommand(32903, editor);
  ASSERT_EQ(PickedOnLines(0.020, 0.0575), nullptr);
  DoubleClick(0.020, 0.0575);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(image->GetParent()));
  EXPECT_EQ(editor, 1);
  EXPECT_EQ(doc->GetEditedRelief(), edited);
}

// A click inside a picture, off its outline, selects it as a click on a curve does.
TEST_F(ReliefToolTest, AClickInsideAPictureSelectsIt) {
  CImage* image = AddImage(0.010, 0.050, 0.045, 0.095);
  ASSERT_EQ(PickedOnLines(0.020, 0.0575), nullptr);
  Click(0.020, 0.0575);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(image->GetParent()));
  EXPECT_EQ(doc->GetEditedRelief(), edited);
}

// The arrow keys reach the selection tool's nudge: nothing without a selection.
TEST_F(ReliefToolTest, ArrowKeysNudgeTheSelection) {
  view->GetPreferences().DepArrow = 0.001;
  const std::string before = LayerBytes();
  Key(37);
  EXPECT_TRUE(LayerBytes() == before);
  doc->Select(b);
  const CCube3D old = BoxOf(LayerChild(1));
  Key(38);
  const CCube3D now = BoxOf(LayerChild(1));
  EXPECT_NEAR(now.GetMin().x - old.GetMin().x, 0.0, 1e-12);
  EXPECT_NEAR(now.GetMin().y - old.GetMin().y, 0.001, 1e-12);
}
