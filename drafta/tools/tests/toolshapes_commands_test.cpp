// The commands of the shapes tool bar: the tool each selects, the toggle back to the default
// tool, the parameter dialogs and their remembered values, and the update handlers.
#include "document/docgeometry.h"
#include "document/docservices.h"
#include "document/shapecommands.h"
#include "dialogdriving.h"
#include "shell/paramblock.h"
#include "toolshapes_fixture.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/installroot.h"

namespace {

// The hooks below are free functions with no access to the fixture, so a test sets the held keys
// and the layer's editable state through these globals. SetUp resets both, which keeps a Shift
// left held by one test out of the next.
int g_keys = 0;
int HeldKeys() { return g_keys; }
int g_editable = 1;
int ShapeCommandsLayerEditable(CView*) { return g_editable; }

// Sends command ids to the document as a tool bar would, with the keyboard, the layer's state and
// the remembered parameters under the test's control.
class ShapeCommandTest : public ShapeToolTest {
 protected:
  void SetUp() override {
    ShapeToolTest::SetUp();
    // The mode comes first because the default tool belongs to the mode.
    doc->SetMode(kModeObjects);
    doc->SetTool(doc->GetDefaultTool());
    g_keys = 0;
    g_editable = 1;
    SetCommandKeyStateHook(HeldKeys);
    DocServices().isCurrentLayerEditable = ShapeCommandsLayerEditable;
    // The parameter block is global, so its image is kept before the defaults overwrite it and
    // TearDown puts it back. Values typed in one test, such as 7 polygon sides, therefore don't
    // become the offer in another.
    saved_.SetImage(g_ParameterBlock.Image());
    g_ParameterBlock.SetDefaults();
  }
  void TearDown() override {
    g_ParameterBlock.SetImage(saved_.Image());
    SetCommandKeyStateHook(nullptr);
    ShapeToolTest::TearDown();
  }
  void Command(UINT id) { doc->OnCmdMsg(id, nullptr); }
  // Uses the same route as Command, but the non-null CCmdUI makes it a state query: the handler
  // fills in the check mark and enabled flag and the tool stays as it was.
  CCmdUI Update(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    doc->OnCmdMsg(id, &ui);
    return ui;
  }
  ParameterBlock saved_;
};

// Each pass ends on the default tool, so the next command starts from a known state. Command 514
// fits this table only because no key is held; with Shift it would open its dialog.
TEST_F(ShapeCommandTest, EachCommandSelectsItsToolAndASecondPressLeavesIt) {
  const struct {
    UINT id;
    int tool;
  } commands[] = {{32852, 50}, {32854, 52}, {32855, 55}, {32970, 56}, {32972, 58},
                  {32973, 59}, {32858, 60}, {514, 67}};
  const int standard = doc->GetDefaultTool();
  for (const auto& c : commands) {
    SCOPED_TRACE(c.id);
    Command(c.id);
    EXPECT_EQ(doc->GetTool(), c.tool);
    EXPECT_EQ(Update(c.id).m_nCheck, 1);
    Command(c.id);
    EXPECT_EQ(doc->GetTool(), standard);
    EXPECT_EQ(Update(c.id).m_nCheck, 0);
  }
  // The sketching tool has no toggle.
  Command(32859);
  // A toggle would be back on the default tool after this second press; 61 shows that the tool
  // stayed.
  Command(32859);
  EXPECT_EQ(doc->GetTool(), 61);
}

TEST_F(ShapeCommandTest, EnabledOnAnEditableLayerInTheObjectsAndReliefModes) {
  EXPECT_TRUE(Update(32852).m_bEnabled);
  EXPECT_FALSE(Update(32971).m_bEnabled) << "the circle by two points has no gesture";
  g_editable = 0;
  EXPECT_FALSE(Update(32852).m_bEnabled);
  EXPECT_FALSE(Update(32858).m_bEnabled);
  // Made editable again so that the mode alone accounts for the next two results.
  g_editable = 1;
  doc->SetMode(kModeText);
  EXPECT_FALSE(Update(32852).m_bEnabled);
  EXPECT_TRUE(Update(32858).m_bEnabled) << "the freehand curve in any mode";
}

// An Answer has to exist before the command runs, since its callback works the dialog while
// Command is still in progress. Each one sits in its own block so that it is gone before the next
// dialog. The steps build on each other: the cancelled star must leave the polygon's tool 53
// current.
TEST_F(ShapeCommandTest, DialogsSetTheToolValuesAndAreRemembered) {
  using namespace shapecommands;
  using namespace dialogdriving;
  // Polygon: the remembered count is offered; OK hands the new one to the tool.
  std::string offered;
  {
    Answer answer([&](QWidget* dlg) {
      offered = Text(dlg, 204);
      Type(dlg, 204, "7");
      dialogdriving::Click(dlg, IDOK);
    });
    Command(32856);
  }
  // This is the count set by SetDefaults in SetUp, not a value left over from elsewhere.
  EXPECT_EQ(offered, "3");
  EXPECT_EQ(doc->GetTool(), 53);
  EXPECT_EQ(doc->GetToolValue(), 7);
  EXPECT_EQ(g_ParameterBlock.GetInt(kPolygonSidesOffset), 7);

  // Star, cancelled: nothing changes.
  {
    Answer answer([&](QWidget* dlg) {
      offered = Text(dlg, 208);
      Type(dlg, 208, "9");
      dialogdriving::Click(dlg, IDCANCEL);
    });
    Command(32865);
  }
  EXPECT_EQ(offered, "3");
  EXPECT_EQ(doc->GetTool(), 53);
  // The typed 9 was dropped on Cancel, so the stored count is still the default.
  EXPECT_EQ(g_ParameterBlock.GetInt(kStarPointsOffset), 3);

  // Rounded rectangle: radius and kind; the dialog always opens on rounded corners.
  g_ParameterBlock.SetDouble(kCornerRadiusOffset, 0.002);
  // The block holds metres and the dialog shows millimetres: 0.002 is offered as 2, and the typed
  // "3mm" comes back as 0.003 in both the tool value and the block.
  double radius = 0;
  bool rounded = false;
  {
    Answer answer([&](QWidget* dlg) {
      radius = Number(dlg, 137);
      rounded = Checked(dlg, 592);
      Type(dlg, 137, "3mm");
      dialogdriving::Click(dlg, 212);
      dialogdriving::Click(dlg, IDOK);
    });
    Command(32853);
  }
  EXPECT_NEAR(radius, 2, 1e-9) << "millimetres, the material's unit";
  EXPECT_TRUE(rounded);
  EXPECT_EQ(doc->GetTool(), 51);
  EXPECT_NEAR(doc->GetToolValue(), 0.003, 1e-12);
  EXPECT_EQ(doc->GetToolValue2(), 1);
  EXPECT_NEAR(g_ParameterBlock.GetDouble(kCornerRadiusOffset), 0.003, 1e-12);
  // Pressed again: the default tool, no dialog.
  {
    bool shown = false;
    // The callback can be handed null, so only a real dialog counts as shown.
    Answer answer([&](QWidget* dlg) { shown = dlg != nullptr; });
    Command(32853);
    EXPECT_FALSE(shown);
  }
  EXPECT_EQ(doc->GetTool(), doc->GetDefaultTool());

  // Arrow: the type becomes the tool value.
  {
    Answer answer([](QWidget* dlg) {
      dialogdriving::Click(dlg, 1178);
      dialogdriving::Click(dlg, IDOK);
    });
    Command(512);
  }
  EXPECT_EQ(doc->GetTool(), 66);
  EXPECT_EQ(doc->GetToolValue(), 2);
}

// Three presses of one command: without Shift it selects the tool silently, with Shift it asks
// even though the tool is already current, and without Shift again it toggles back to the default
// tool.
TEST_F(ShapeCommandTest, DoubleLineAsksWithShiftAndKeepsTheToolRunning) {
  using namespace shapecommands;
  using namespace dialogdriving;
  int asked = 0;
  auto answerWith = [&](QWidget* dlg) {
    // Returning on null keeps asked at 0 when no dialog opens, and keeps the lines below from
    // reading controls that don't exist.
    if (!dlg) return;
    ++asked;
    EXPECT_NEAR(Number(dlg, 1180), 3, 1e-9);
    EXPECT_TRUE(Checked(dlg, 1179)) << "the first use offers the double line";
    Type(dlg, 1180, "4mm");
    dialogdriving::Click(dlg, 1183);
    dialogdriving::Click(dlg, 1178);
    dialogdriving::Click(dlg, IDOK);
  };
  {
    Answer answer(answerWith);
    Command(514);
  }
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(doc->GetTool(), 67);
  g_keys = kKeyShift;
  {
    Answer answer(answerWith);
    Command(514);
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(doc->GetTool(), 67) << "new values, the tool stays";
  EXPECT_EQ(g_ParameterBlock.GetInt(kDoubleLineSimpleOffset), 1);
  EXPECT_NEAR(g_ParameterBlock.GetDouble(kDoubleLineLength1Offset), 0.004, 1e-12);
  EXPECT_EQ(g_ParameterBlock.GetInt(kDoubleLineLinksOffset), 2);
  // Shift has to be released first, otherwise this press would ask for values again instead of
  // leaving the tool.
  g_keys = 0;
  Command(514);
  EXPECT_EQ(doc->GetTool(), doc->GetDefaultTool());
}

}  // namespace

// The prompt and tip texts of the drawing tools' commands (the shapes palette, the marker and
// drilling commands, the 3D primitives).
TEST(DrawingToolCommandTexts, EachCommandHasItsText) {
  // Each text is compared whole: the prompt, a line break, then the tip.
  const struct {
    UINT id;
    const char* text;
  } texts[] = {
      {32852, "Create rectangle\nRectangle"},
      {32853, "Create rounded/chamfered rectangle\nRounded/chamfered rectangle"},
      {32854, "Create ellipse\nEllipse"},
      {32855, "Create circle\nCircle"},
      {32856, "Create polygon\nPolygon"},
      {32970, "Create circle by 3 points\nCircle (3 points)"},
      {32971, "Create circle by 2 points\nCircle"},
      {32972, "Create arc by 2 points\nArc"},
      {32973, "Create arc by 3 points\nArc (3 points)"},
      {32865, "Create stars\nStar"},
      {512, "Create an arrow\nArrow"},
      {32859, "Free drawing of curves\nSketching tool"},
      {514, "Create double-line\nDouble-line"},
      {33012, "Create marker(point)\nMarker"},
      {32841, "Create holes for fixation\nDrilling"},
      {32897, "Create a cylinder\nCylinder"},
      {32898, "Create a sphere\nSphere"},
      {32927, "Create a tore\nTore"},
      {32925, "Create a cone\nCone"},
      {1503, "Create ellipsoid patch.\nEllipsoid patch"},
      {32944, "Create bilinear surface with 4 markers. Select 4 markers.\nBilinear surface"},
      {34000, "Create a Box.\nBox"},
  };
  // The program's texts from the built installation.
  struct RootBack {
    // The install root is global. The old one is captured before the test root is set, and the
    // destructor restores it even when the ASSERT below returns early. The module scope is
    // declared later, so it ends first, while the test root is still in place.
    std::string root;
    ~RootBack() { qv::SetInstallRoot(root); }
  } rootBack{qv::InstallRoot()};
  qv::SetInstallRoot(QV_TEST_ROOT);
  ASSERT_TRUE(qv::ui::EnsureModuleStrings("DRAFTA"));
  qv::ui::ModuleScope module("DRAFTA");
  for (const auto& t : texts) {
    CString s;
    // EXPECT lets the loop go on after a failure, so one run reports each missing or differing
    // text with its id.
    EXPECT_TRUE(s.LoadString(t.id)) << t.id;
    EXPECT_EQ(s.Utf8(), t.text) << t.id;
  }
}
