// The CAM commands of the document: the CAM module switch, the toolpath window toggles with their
// check marks, the colour machining window, the tool simulation (its dialog first every time) and
// the wire picture of the simulated tool.
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cam/camwindows.h"
#include "cam/camwndcommands.h"
#include "cam/toolsimdlg.h"
#include "camwnd_support.h"
#include "curves/contour.h"
#include "objects/marker.h"
#include "shell/draftaapp.h"
#include "toolra.h"
#include "ui/modaltest.h"

namespace {

class CamCommandsTest : public CamWindowsTest {
 protected:
  bool Enabled(UINT id) { return Update(id).m_bEnabled != FALSE; }
  int Checked(UINT id) { return Update(id).m_nCheck; }
};

BdOTool MakeTool(int shape, double diameter, double angle) {
  TOutil record;
  BdOInitToolDefault(&record);
  record.Type = shape;
  record.Diametre = diameter;
  record.Angle = angle;
  record.Troncature = 0;
  OutilRecalValUsinage(&record);
  return BdOTool("Wire", &record);
}

}  // namespace

namespace {

class ProfileToolTest : public CamCommandsTest {
 protected:
  CMarker* Marker(double x, double y) {
    auto* marker = new CMarker;
    marker->SetPosition(x, y, 0);
    marker->RefreshBox();
    layer->AddChild(marker);
    return marker;
  }
  CObDrafta* Polyline(std::initializer_list<CVect3D> points, bool closed = false) {
    auto* contour = new CContour;
    for (const CVect3D& p : points) contour->AddPoint(p, 13);
    if (closed) {
      contour->AddPoint(*points.begin(), 13);
      contour->ClosePath();
      EXPECT_TRUE(contour->IsClosed());
    }
    auto* curve = new CCourbe;
    curve->AddChild(contour);
    curve->RefreshBox();
    layer->AddChild(curve);
    return curve;
  }
};

}  // namespace

// The refusals, each with its message, and a profile drawn from top to bottom (a flat step
// included) that becomes a tool of 20 profile points around the markers' axis.
TEST_F(ProfileToolTest, SpecialToolFromADrawnProfile) {
  const std::initializer_list<CVect3D> good = {{0.0010, 0.0100, 0}, {0.0030, 0.0060, 0}, {0.0045, 0.0060, 0},
                                               {0.0052, 0.0000, 0}};
  struct Case {
    const char* what;
    double secondMarkerX;
    int markers;
    int shape;  // 0 good, 1 bottom to top, 2 closed, 3 too many nodes
    unsigned refusal;
  } const cases[] = {
      {"one marker", 0.0, 1, 0, 617},
      {"markers 0.0002 apart", 0.0002, 2, 0, 617},
      {"drawn bottom to top", 0.0, 2, 1, 664},
      {"closed", 0.0, 2, 2, 663},
      {"21 nodes", 0.0, 2, 3, 665},
      {"markers 0.0001 apart", 0.0001, 2, 0, 0},
      {"a good profile", 0.0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CObDrafta*> picked = {Marker(0.0, 0.0)};
    if (c.markers == 2) picked.push_back(Marker(c.secondMarkerX, 0.012));
    if (c.shape == 0) picked.push_back(Polyline(good));
    if (c.shape == 1) picked.push_back(Polyline({{0.0052, 0.0, 0}, {0.0030, 0.006, 0}, {0.0010, 0.010, 0}}));
    if (c.shape == 2) picked.push_back(Polyline(good, true));
    if (c.shape == 3) {
      auto* contour = new CContour;
      for (int i = 0; i <= 20; ++i) contour->AddPoint(CVect3D(0.001 + i * 0.0002, 0.010 - i * 0.0005, 0), 13);
      auto* curve = new CCourbe;
      curve->AddChild(contour);
      curve->RefreshBox();
      layer->AddChild(curve);
      picked.push_back(curve);
    }
    CObList list;
    for (CObDrafta* o : picked) list.AddTail(o);
    doc->SelectList(list);
    BdOTool tool;
    unsigned refusal = 1;
    const bool built = BuildProfileTool(*doc, tool, refusal);
    EXPECT_EQ(built, c.refusal == 0);
    EXPECT_EQ(refusal, c.refusal);
    if (built) {
      const TOutil* t = tool.GetToolData();
      const double axis = c.secondMarkerX / 2;
      EXPECT_EQ(t->Type, 5);
      EXPECT_EQ(t->NbValEchelle, 20);
      EXPECT_NEAR(t->Diametre, 2 * (0.0052 - axis), 1e-9);
      EXPECT_NEAR(t->Echelle[0].Z, 0.010, 1e-9);
      EXPECT_NEAR(t->Echelle[0].R, 0.0010 - axis, 1e-9);
      EXPECT_NEAR(t->Echelle[19].Z, 0.0, 1e-12);
      for (int p = 1; p < 20; ++p) EXPECT_LE(t->Echelle[p].Z, t->Echelle[p - 1].Z) << p;
    }
    doc->Select(nullptr);
    while (layer->GetChildCount()) {
      CObDrafta* o = layer->GetChild(0);
      layer->RemoveChild(0);
      delete o;
    }
  }
  // The command says why it refuses, and is offered in the CAM module with a selection only.
  qv::ui::MessageBoxRecorder boxes;
  doc->Select(Marker(0, 0));
  EXPECT_TRUE(Update(kProfileToolCommand).m_bEnabled);
  Command(kProfileToolCommand);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Invalide selection !");
  doc->SetMode(kModeObjects);
  EXPECT_FALSE(Update(kProfileToolCommand).m_bEnabled);
}

// 572 from objects or relief goes to the CAM module with its tool, from the CAM module always back
// to objects; 32803 only enters; the update follows the mode.
TEST_F(CamCommandsTest, CamModuleSwitch) {
  struct Case {
    int from;
    UINT command;
    int mode, tool;
    bool enabled;
    int checked;
  } const cases[] = {
      {1, kCamModuleCommand, 6, 7, true, 0},   {4, kCamModuleCommand, 6, 7, true, 0},
      {6, kCamModuleCommand, 1, 2, true, 1},   {2, kCamModuleCommand, 6, 7, false, 0},
      {1, kCamToolBarCommand, 6, 7, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.command));
    doc->SetMode(DocMode(c.from));
    EXPECT_EQ(Enabled(kCamModuleCommand), c.enabled);
    EXPECT_EQ(Checked(kCamModuleCommand), c.checked);
    Command(c.command);
    EXPECT_EQ(doc->GetMode(), c.mode);
    EXPECT_EQ(doc->GetTool(), c.tool);
  }
  doc->SetMode(kModeCam);
  doc->SetTool(8);
  Command(kCamToolBarCommand);
  EXPECT_EQ(doc->GetTool(), 8) << "already in the CAM module";
}

// 599 toggles the creation window; both toggles are enabled in the CAM module only and checked
// while their window is visible.
TEST_F(CamCommandsTest, WindowTogglesAndTheirMarks) {
  doc->SetMode(kModeObjects);
  EXPECT_FALSE(Enabled(kCreateToolPathCommand));
  EXPECT_FALSE(Enabled(kListToolPathCommand));
  doc->SetMode(kModeCam);
  EXPECT_TRUE(Enabled(kCreateToolPathCommand));
  EXPECT_TRUE(Enabled(kListToolPathCommand));
  EXPECT_EQ(Checked(kCreateToolPathCommand), 0);
  Command(kCreateToolPathCommand);
  EXPECT_TRUE(IsCreateWindowVisible());
  EXPECT_EQ(Checked(kCreateToolPathCommand), 1);
  Command(kCreateToolPathCommand);
  EXPECT_FALSE(IsCreateWindowVisible());
  EXPECT_NE(GetMainFrame()->m_pToolpathTypeWnd, nullptr);
  EXPECT_EQ(Checked(kCreateToolPathCommand), 0);
  EXPECT_EQ(Checked(kListToolPathCommand), 0);
}

// 33185 opens the colour window with the selection's colours and closes it the next time;
// it is offered in object mode only.
TEST_F(CamCommandsTest, ColourWindowOpensAndCloses) {
  doc->SetMode(kModeObjects);
  EXPECT_TRUE(Enabled(kCamColoursCommand));
  doc->Select(AddSquare(0, 0, 0.01, 0.01));
  Command(kCamColoursCommand);
  CCamColorWnd* window = GetMainFrame()->m_pCamColorWnd;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsWindowVisible());
  EXPECT_EQ(window->GetCollection(), doc->GetTravail()->GetColorsAndParams());
  ASSERT_EQ(window->GetSelectionColours().size(), 1u) << "the selection's one colour";
  Command(kCamColoursCommand);
  EXPECT_EQ(GetMainFrame()->m_pCamColorWnd, nullptr);
  QCoreApplication::sendPostedEvents();
  doc->SetMode(kModeCam);
  EXPECT_FALSE(Enabled(kCamColoursCommand));
}

// The window shows the presets of the drawing it was opened on: when another drawing replaces
// that one (a new or opened drawing, the document closed), it closes, rather than draw its lines
// from presets that are gone (the program ended in its painting under random input).
TEST_F(CamCommandsTest, TheColourWindowGoesWithTheDrawingWhosePresetsItShows) {
  doc->SetMode(kModeObjects);
  Command(kCamColoursCommand);
  ASSERT_NE(GetMainFrame()->m_pCamColorWnd, nullptr);
  doc->DeleteContents();
  EXPECT_EQ(GetMainFrame()->m_pCamColorWnd, nullptr);
  QCoreApplication::sendPostedEvents();
  // Opened on the new drawing, it shows that drawing's presets.
  doc->SetMode(kModeObjects);
  Command(kCamColoursCommand);
  ASSERT_NE(GetMainFrame()->m_pCamColorWnd, nullptr);
  EXPECT_EQ(GetMainFrame()->m_pCamColorWnd->GetCollection(), doc->GetTravail()->GetColorsAndParams());
  Command(kCamColoursCommand);
  QCoreApplication::sendPostedEvents();
}

// The dialog comes first every time: Cancel changes nothing; OK keeps its values and turns the
// simulation tool on, and off again the next time.
TEST_F(CamCommandsTest, ToolSimulationAsksFirstEveryTime) {
  doc->SetMode(kModeCam);
  doc->SetTool(7);
  KeptToolSimulation().tool = MakeTool(0, 0.003, std::numbers::pi / 12);
  KeptToolSimulation().depth = 0.0002;
  auto answer = [](const char* button, const char* depth) {
    return [=](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      if (depth)
        if (auto* edit = dlg->findChild<QLineEdit*>("430")) edit->setText(depth);
      qv::ui::FindButton(dlg, button)->click();
    };
  };
  {
    qv::ui::NextModal cancel(answer("Cancel", nullptr));
    Command(kToolSimulationCommand);
  }
  EXPECT_EQ(doc->GetTool(), 7);
  {
    qv::ui::NextModal ok(answer("OK", nullptr));
    Command(kToolSimulationCommand);
  }
  EXPECT_EQ(doc->GetTool(), kSimulationTool);
  EXPECT_EQ(KeptToolSimulation().tool.GetToolName().Utf8(), "Wire");
  EXPECT_NEAR(KeptToolSimulation().depth, 0.0002, 1e-12);
  {
    qv::ui::NextModal cancel(answer("Cancel", nullptr));
    Command(kToolSimulationCommand);
  }
  EXPECT_EQ(doc->GetTool(), kSimulationTool) << "Cancel leaves the tool as it is";
  {
    qv::ui::NextModal ok(answer("OK", nullptr));
    Command(kToolSimulationCommand);
  }
  EXPECT_EQ(doc->GetTool(), doc->GetDefaultTool());
  EXPECT_TRUE(Enabled(kToolSimulationCommand));
}

// Three circles at the tip, the depth and the cutting height, then five profiles of 21 points at
// the tool's radius for each height; a pointed tool's tip circle takes the radius a twentieth up.
TEST_F(CamCommandsTest, ToolWireModel) {
  const BdOTool tool = MakeTool(0, 0.004, std::numbers::pi / 6);
  const TOutil* data = tool.GetToolData();
  const double H = OutilGetH(data);
  ASSERT_GT(H, 0);
  ASSERT_EQ(OutilGetR(data, 0), 0.0);
  const CVect3D at(0.01, 0.02, 0.003);
  std::unique_ptr<CZone> group(BuildToolWireModel(tool, 0.0005, at));
  ASSERT_EQ(group->GetChildCount(), 6);
  auto* circles = dynamic_cast<CCourbe*>(group->GetChild(0));
  ASSERT_NE(circles, nullptr);
  EXPECT_EQ(circles->GetChildCount(), 3);
  const double tipRadius = OutilGetR(data, H / 20);
  const CCube3D& box = *circles->GetBoxPtr();
  EXPECT_NEAR(box.GetMin().z, at.z, 1e-12);
  EXPECT_NEAR(box.GetMax().z, at.z + H, 1e-12);
  EXPECT_NEAR(box.GetMax().x - at.x, std::max(tipRadius, OutilGetR(data, H)), 1e-9);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    auto* profile = dynamic_cast<CCourbe*>(group->GetChild(1 + k));
    ASSERT_NE(profile, nullptr);
    auto* contour = dynamic_cast<CContour*>(profile->GetChild(0));
    ASSERT_NE(contour, nullptr);
    ASSERT_EQ(contour->GetNbPoints(), 21);
    CVect4D points[21];
    ASSERT_EQ(contour->GetPoints(points), 21);
    const double a = k * 72.0 * std::numbers::pi / 180.0;
    for (int i : {0, 7, 20}) {
      const double h = i * H / 20;
      const CVect3D p(points[i].x / points[i].w, points[i].y / points[i].w, points[i].z / points[i].w);
      EXPECT_NEAR(p.x, at.x + OutilGetR(data, h) * std::cos(a), 1e-12);
      EXPECT_NEAR(p.y, at.y + OutilGetR(data, h) * std::sin(a), 1e-12);
      EXPECT_NEAR(p.z, at.z + h, 1e-12);
    }
  }
  EXPECT_NEAR(group->GetBoxPtr()->GetMax().z, at.z + H, 1e-12);
}

// The commands are on the bars that carry them: the CAM module switch on the main tool bar, the
// colours for CAM on the main tool palette, the toolpath windows and the special tool on the CAM
// palette, the tool simulation on the measurement palette.
TEST_F(CamCommandsTest, TheCommandsSitOnTheirToolBars) {
  RegisterShellResources();
  const auto has = [](UINT bar, UINT id) {
    const qv::ui::ToolBarTemplate* t = qv::ui::FindToolBarTemplate(bar);
    return t && std::find(t->buttons.begin(), t->buttons.end(), id) != t->buttons.end();
  };
  EXPECT_TRUE(has(128, kCamModuleCommand));
  EXPECT_TRUE(has(161, kCamColoursCommand));
  EXPECT_TRUE(has(183, kCreateToolPathCommand));
  EXPECT_TRUE(has(183, kListToolPathCommand));
  EXPECT_TRUE(has(183, kProfileToolCommand));
  EXPECT_TRUE(has(184, kToolSimulationCommand));
}
