// The selection tool of the CAM module: the toolpath windows open again with it, clicks and
// rectangles select, nothing is dragged, edited or nudged, and the toolpath creation window is
// told about the selection after each change, never after a click that changes nothing.
#include "camtools_fixture.h"
#include "cam/camwndcreate.h"
#include "docedit_standins.h"
#include "shell/mainframe.h"
#include "shell/tests/shelltestroot.h"
#include "shell/prefview.h"
#include "tools/elastic.h"

namespace {

class CamModeToolTest : public CamToolsTest {
 protected:
  void SetUp() override {
    CamToolsTest::SetUp();
    a = AddSquare(0.020, 0.020, 0.040, 0.040);
    b = AddSquare(0.080, 0.020, 0.100, 0.040);
    relief = AddRelief(0.120, 0.050, 0.160, 0.080);
    SetTestFrameExists(true);
    doc->SetMode(kModeCam);
    UseTool(7);
  }
  void TearDown() override {
    CMainFrame* main = GetMainFrame();
    delete main->m_pToolpathTypeWnd;
    main->m_pToolpathTypeWnd = nullptr;
    delete main->m_pToolpathListWnd;
    main->m_pToolpathListWnd = nullptr;
    CamToolsTest::TearDown();
  }
  CWCreateToolPath* CreateWindow() { return dynamic_cast<CWCreateToolPath*>(GetMainFrame()->m_pToolpathTypeWnd); }
  // The creation window is given counts no selection has, so that a refresh shows.
  void ForgetCounts() {
    if (CWCreateToolPath* w = CreateWindow()) w->ChgSelection(-1, -1, -1, -1, -1, false);
  }
  bool Refreshed() { return CreateWindow() && CreateWindow()->Census().markers != -1; }

  ShellTestRoot root_;  // the windows' profile keys, placement and type tree go there

  CZone* a = nullptr;
  CZone* b = nullptr;
  CVbitmap* relief = nullptr;
};

}  // namespace

// Each activation shows the windows the profile says and hands them the selection; so does the
// space bar's return from another tool.
TEST_F(CamModeToolTest, ActivationOpensTheWindowsAndRefreshes) {
  ASSERT_NE(CreateWindow(), nullptr);
  EXPECT_TRUE(CreateWindow()->IsWindowVisible());
  EXPECT_TRUE(Refreshed());
  EXPECT_TRUE(CursorIs(31037));
  UseTool(8);
  ForgetCounts();
  Key(32);
  EXPECT_EQ(doc->GetTool(), 7);
  EXPECT_TRUE(CreateWindow()->IsWindowVisible());
  EXPECT_TRUE(Refreshed());
}

// What each click does to the selection and whether the creation window hears of it.
TEST_F(CamModeToolTest, ClicksRefreshOnlyWhenTheSelectionChanges) {
  struct Case {
    const char* what;
    double x, y;
    int flags;
    int selected;  // count afterwards
    bool refresh;
  } const cases[] = {
      {"unselected object", 0.020, 0.030, 0, 1, true},
      {"the same, selected", 0.020, 0.030, 0, 1, false},
      {"Ctrl adds", 0.080, 0.030, MK_CONTROL, 2, true},
      {"a selected one of two", 0.080, 0.030, 0, 2, false},
      {"Ctrl removes", 0.020, 0.030, MK_CONTROL, 1, true},
      {"a relief replaces them", 0.120, 0.060, 0, 1, true},
      {"empty space clears", 0.060, 0.070, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetCounts();
    Click(c.x, c.y, c.flags);
    EXPECT_EQ(Selection().GetCount(), c.selected);
    EXPECT_EQ(Refreshed(), c.refresh);
    if (c.refresh) EXPECT_EQ(CreateWindow()->Census().noSelection, c.selected == 0);
    EXPECT_EQ(doc->GetToolStep(), 0);
  }
}

// A click inside a picture, off its outline, selects it for the toolpaths as a click on a curve
// does, and the creation window hears of it.
TEST_F(CamModeToolTest, AClickInsideAPictureSelectsIt) {
  CImage* image = AddImage(0.010, 0.050, 0.045, 0.095);
  ASSERT_EQ(PickedOnLines(0.020, 0.0575), nullptr);
  ForgetCounts();
  Click(0.020, 0.0575);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(image->GetParent()));
  EXPECT_TRUE(Refreshed());
}

// A rectangle selects what it wholly encloses (Ctrl toggles) on the current layer only; its band
// follows the cursor from the first pixel.
TEST_F(CamModeToolTest, RectanglesSelectAndTheBandFollowsAtOnce) {
  Press(0.010, 0.050);
  Move(0.011, 0.049);
  CElasticShape* band = Canvas().GetRubberBand();
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetCurrent().device.x, Dev(0.011, 0.049).x);
  Move(0.090, 0.010);
  ForgetCounts();
  Release(0.090, 0.010);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(a));
  EXPECT_TRUE(Refreshed());
  EXPECT_EQ(CreateWindow()->Census().closedContours, 1);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  EXPECT_EQ(doc->GetToolStep(), 0);

  Drag(0.010, 0.050, 0.110, 0.010, MK_CONTROL);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(b));

  auto* second = new CCalque;
  doc->GetTravail()->AddChild(second);
  CZone* far = AddSquare(0.150, 0.010, 0.170, 0.030, second);
  Drag(0.140, 0.040, 0.180, 0.005);
  EXPECT_FALSE(IsSelected(far));
  Click(0.150, 0.020);
  EXPECT_FALSE(IsSelected(far));
}

// Nothing is ever dragged, opened by a double click or nudged by the arrow keys; Escape during a
// rectangle drops it and keeps the selection. The drawing is never changed.
TEST_F(CamModeToolTest, NoDragNoEditNoNudgeAndEscapeChangesNothing) {
  view->GetPreferences().DepArrow = 0.001;
  CImage* image = AddImage(0.010, 0.060, 0.030, 0.080);
  int editor = 0, reliefTools = 0;
  CountCommand(32903, editor);
  CountCommand(33067, reliefTools);
  const std::string before = LayerBytes();

  Press(0.020, 0.030);
  Move(0.040, 0.050);
  Move(0.060, 0.070);
  EXPECT_EQ(doc->GetTool(), 7);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  Release(0.060, 0.070);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(a));

  for (int key : {37, 38, 39, 40}) Key(key);
  DoubleClick(0.010, 0.070);
  DoubleClick(0.120, 0.060);
  EXPECT_EQ(editor, 0);
  EXPECT_EQ(reliefTools, 0);
  EXPECT_EQ(doc->GetMode(), 6);

  doc->Select(a);
  Press(0.060, 0.090);
  Move(0.070, 0.095);
  Escape();
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  EXPECT_EQ(doc->GetToolStep(), 0);
  Release(0.110, 0.010);
  ASSERT_EQ(Selection().GetCount(), 1);
  EXPECT_TRUE(IsSelected(a));
  EXPECT_FALSE(IsSelected(image->GetParent()));
  EXPECT_EQ(doc->GetTool(), 7);
  EXPECT_TRUE(LayerBytes() == before);
}
