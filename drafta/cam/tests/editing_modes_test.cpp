// The mode and tool bar commands of the document: the selection tool, a new text, point mode
// and leaving point editing, the ruler and dial buttons, and the bars of the real main frame.
#include <QtWidgets/QApplication>

#include "../../shell/tests/frametestsupport.h"
#include "editing_fixture.h"
#include "shell/palettetoolbar.h"
#include "tools/toolcamtools.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"

namespace {

class ModeCommandTest : public EditingTest {
 protected:
  void TearDown() override {
    g_nDravenmarkMode = 0;
    EditingTest::TearDown();
  }
};

// The real main frame over a private installation root, for the bar commands.
class BarCommandTest : public ModeCommandTest {
 protected:
  void SetUp() override {
    ModeCommandTest::SetUp();
    root_ = std::make_unique<ShellTestRoot>();
    frame_ = NewTestMainFrame(*root_);
    ASSERT_NE(frame_, nullptr);
    frame_->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    SetMainFrame(nullptr);
    if (frame_) frame_->DestroyWindow();
    delete frame_;
    QApplication::processEvents();
    root_.reset();
    ModeCommandTest::TearDown();
  }
  bool Visible(CMainFrame::Palette p) { return frame_->IsPaletteVisible(p) != 0; }
  bool Checked(UINT id) { return Update(id).m_nCheck == 1; }
  std::unique_ptr<ShellTestRoot> root_;
  CMainFrame* frame_ = nullptr;
};

}  // namespace

// The selection tool goes to objects mode with tool 2; its button is disabled while point editing
// is to return to a relief, and in the Dravenmark mode it is checked with tool 2 only.
TEST_F(ModeCommandTest, SelectionTool) {
  doc->SetMode(kModePoints);
  doc->SetTool(3);
  EXPECT_FALSE(Update(33098).m_nCheck);
  Command(33098);
  EXPECT_EQ(doc->GetMode(), 1);
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(Update(33098).m_nCheck, 1);
  doc->SetReturnToRelief(1);
  EXPECT_FALSE(Enabled(33098));
  g_nDravenmarkMode = 1;
  EXPECT_TRUE(Enabled(33098));
  doc->SetTool(11);
  EXPECT_EQ(Update(33098).m_nCheck, 0) << "objects mode, but another tool";
  doc->SetReturnToRelief(0);
}

// "Create new text" while a text is being edited ends that edit and starts a new text: text mode,
// no text edited, the text tool with both values 0.
TEST_F(ModeCommandTest, NewTextEndsTheEditedText) {
  EditText(u"ab");
  doc->SetToolValue(2);
  doc->SetToolValue2(5);
  Command(33099);
  EXPECT_EQ(doc->GetMode(), 3);
  EXPECT_EQ(doc->GetTool(), 4);
  EXPECT_EQ(doc->GetEditedText(), nullptr);
  EXPECT_EQ(doc->GetToolValue(), 0);
  EXPECT_EQ(doc->GetToolValue2(), 0);
  EXPECT_EQ(Update(33099).m_nCheck, 1);
  doc->SetMode(kModeObjects);
  EXPECT_EQ(Update(33099).m_nCheck, 0);
}

// Leaving point editing returns to the relief it came from (tool 5, nothing selected), else to
// objects mode from any mode but objects and relief; the bar click 32800 enters point mode from
// objects mode only.
TEST_F(ModeCommandTest, LeavePointEditingAndEnterIt) {
  const struct {
    int mode;
    bool pending;
    int wantMode, wantTool;
  } cases[] = {{2, true, 4, 5}, {2, false, 1, 2}, {3, false, 1, 2}, {6, false, 1, 2}, {4, false, 4, 9}, {1, false, 1, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    doc->SetMode(DocMode(c.mode));
    doc->SetTool(9);
    doc->SetReturnToRelief(c.pending ? 1 : 0);
    Command(32802);
    EXPECT_EQ(doc->GetMode(), c.wantMode);
    EXPECT_EQ(doc->GetTool(), c.wantTool);
    EXPECT_EQ(doc->IsReliefPending(), 0);
    EXPECT_EQ(g_reliefModeResuming, 0);
  }
  doc->SetMode(kModeText);
  Command(32800);
  EXPECT_EQ(doc->GetMode(), 3);
  doc->SetMode(kModeObjects);
  Command(32800);
  EXPECT_EQ(doc->GetMode(), 2);
  EXPECT_EQ(doc->GetTool(), 3);
}

// The ruler and dial buttons are enabled in objects mode on an editable layer only.
TEST_F(ModeCommandTest, RulerAndDialFollowModeAndLayer) {
  for (UINT id : {33101u, 33102u}) {
    doc->SetMode(kModeObjects);
    editable = 1;
    EXPECT_TRUE(Enabled(id));
    editable = 0;
    EXPECT_FALSE(Enabled(id));
    editable = 1;
    doc->SetMode(kModePoints);
    EXPECT_FALSE(Enabled(id));
  }
}

// Point mode shows the point bar and enters curve-point mode; pressed again it returns to
// objects mode and hides the bar. Entered from a relief, it returns to relief mode and the bar
// is hidden once.
TEST_F(BarCommandTest, PointModeFollowsTheBar) {
  ASSERT_FALSE(Visible(CMainFrame::kPointPalette));
  Command(33110);
  EXPECT_EQ(doc->GetMode(), 2);
  EXPECT_EQ(doc->GetTool(), 3);
  EXPECT_TRUE(Visible(CMainFrame::kPointPalette));
  EXPECT_TRUE(Checked(33110));
  Command(33110);
  EXPECT_EQ(doc->GetMode(), 1);
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_FALSE(Visible(CMainFrame::kPointPalette));
  EXPECT_FALSE(Checked(33110));

  Command(33110);
  ASSERT_TRUE(Visible(CMainFrame::kPointPalette));
  doc->SetReturnToRelief(1);
  Command(33110);
  EXPECT_EQ(doc->GetMode(), 4);
  EXPECT_EQ(doc->GetTool(), 5);
  EXPECT_FALSE(Visible(CMainFrame::kPointPalette));
  EXPECT_FALSE(doc->HasSelection());
}

// Each bar command shows its bar when hidden and hides it when shown, and its button is checked
// while the bar is visible (the measurement button only shows the state).
TEST_F(BarCommandTest, BarTogglesAndChecks) {
  const struct {
    UINT id;
    CMainFrame::Palette bar;
  } bars[] = {{32811, CMainFrame::kTextPalette},          {33105, CMainFrame::kShapesPalette},
              {33106, CMainFrame::kAlignmentPalette},     {33107, CMainFrame::kDuplicationPalette},
              {33108, CMainFrame::kTransformationPalette}, {33109, CMainFrame::kContourPalette},
              {33215, CMainFrame::kReliefEffectsPalette}, {33208, CMainFrame::kReliefViewerPalette},
              {33213, CMainFrame::kReliefToolFitPalette}, {32918, CMainFrame::kMeasurementPalette}};
  for (const auto& b : bars) {
    SCOPED_TRACE(b.id);
    const bool before = Visible(b.bar);
    EXPECT_EQ(Checked(b.id), before);
    Command(b.id);
    EXPECT_EQ(Visible(b.bar), !before);
    EXPECT_EQ(Checked(b.id), !before);
    Command(b.id);
    EXPECT_EQ(Visible(b.bar), before);
    EXPECT_EQ(Update(b.id).m_bEnableCalled, b.id != 32918);
  }
  // In relief mode the duplication and transformation buttons follow the relief bars.
  doc->SetMode(kModeRelief);
  frame_->ShowControlBar(frame_->GetPalette(CMainFrame::kReliefTexturePalette), TRUE, FALSE);
  frame_->ShowControlBar(frame_->GetPalette(CMainFrame::kReliefDiePalette), FALSE, FALSE);
  EXPECT_TRUE(Checked(33107));
  EXPECT_FALSE(Checked(33108));
}
