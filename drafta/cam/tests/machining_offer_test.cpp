// When "Machining..." can be chosen and what its menu item and button tell the user it will do:
// outside the CAM module it plots the selection, so the advice names the CAM module for every
// other kind (the Laser of a picture) and for the drawing's toolpaths.
#include <QtGui/QAction>

#include <string>

#include "camwnd_support.h"
#include "objects/image.h"
#include "objects/toolpath.h"
#include "shell/commandids.h"
#include "ui/actioncmdui.h"

namespace {

class MachiningOffer : public CamWindowsTest {
 protected:
  void TearDown() override {
    DocServices().isSimplifiedMode = nullptr;
    CamWindowsTest::TearDown();
  }
  // A picture in a group on the layer, as an imported photo lies.
  CZone* AddPicture() {
    auto* group = new CZone;
    group->AddChild(new CImage);
    layer->AddChild(group);
    return group;
  }
  void AddToolPath() {
    auto* toolpath = new CToolPath;
    toolpath->SetParams(CString(), CString("Laser"), BdOTool(), true, nullptr);
    doc->GetTravail()->GetToolPaths()->AddChild(toolpath);
  }
  // The container's children taken out and freed (the container's own removal only unlinks them).
  static void Empty(CObDraftaCtn* container) {
    while (container->GetChildCount() > 0) {
      CObDrafta* child = container->GetChild(0);
      container->RemoveChild(0);
      delete child;
    }
  }
  static bool& Dravenmark() {
    static bool on = false;
    return on;
  }
};

TEST_F(MachiningOffer, IsOfferedWhereItRunsAndSaysWhatToDoForWhatItDoesNot) {
  enum Selected { kNothing, kSquare, kPicture };
  struct Case {
    const char* what;
    DocMode mode;
    Selected selected;
    bool toolpath;
    bool dravenmark;
    bool enabled;
    const char* advice;  // a part of the tip; null: the command's own prompt
  } cases[] = {
      {"CAM module with a toolpath", kModeCam, kNothing, true, false, true, nullptr},
      {"CAM module, a picture selected", kModeCam, kPicture, true, false, true, nullptr},
      {"CAM module without a toolpath", kModeCam, kNothing, false, false, true, "Create toolpath window"},
      {"a picture selected", kModeObjects, kPicture, false, false, true, "compute its Laser toolpath there"},
      {"a picture selected beside toolpaths", kModeObjects, kPicture, true, false, true, "Laser toolpath"},
      {"a contour selected", kModeObjects, kSquare, false, false, true, "plots the selection. For another kind"},
      {"nothing selected, toolpaths computed", kModeObjects, kNothing, true, false, false,
       "open the CAM module (Toolpaths > CAM module) to machine the drawing's toolpaths"},
      {"nothing selected, nothing computed", kModeObjects, kNothing, false, false, false,
       "select the objects to plot"},
      {"points mode with toolpaths", kModePoints, kSquare, true, false, false, "machine the drawing's toolpaths"},
      {"Dravenmark, a picture selected", kModeObjects, kPicture, false, true, true, "Laser toolpath"},
      {"Dravenmark, nothing selected", kModeObjects, kNothing, false, true, true, "select the objects to plot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->SetMode(kModeObjects);
    doc->Select(nullptr);
    Empty(layer);
    Empty(doc->GetTravail()->GetToolPaths());
    Dravenmark() = c.dravenmark;
    DocServices().isSimplifiedMode = [] { return Dravenmark(); };
    if (c.toolpath) AddToolPath();
    if (c.selected == kSquare) doc->Select(AddSquare(0.01, 0.01, 0.02, 0.02));
    if (c.selected == kPicture) doc->Select(AddPicture());
    doc->SetMode(c.mode);

    const CCmdUI ui = Update(ID_MACHINING);
    EXPECT_EQ(ui.m_bEnabled != FALSE, c.enabled);
    ASSERT_TRUE(ui.m_bTipCalled) << "the item keeps the tip of an earlier state";
    const std::string tip = ui.m_strTip.Utf8();
    if (!c.advice) {
      EXPECT_EQ(tip, "");
    } else {
      EXPECT_NE(tip.find(c.advice), std::string::npos) << tip;
      EXPECT_EQ(tip.rfind("Run machining", 0), 0u) << tip;
    }
  }
}

// The menu item carries the advice as its status bar prompt, the button as its tool tip; back in a
// state that needs none, both are the command's own again.
TEST_F(MachiningOffer, TheItemShowsTheAdviceAndThenItsOwnPromptAgain) {
  QAction action("Machining...");
  const auto update = [&] {
    qv::ui::detail::ActionCmdUI ui(&action);
    ui.m_nID = ID_MACHINING;
    doc->OnCmdMsg(ID_MACHINING, &ui);
  };
  doc->SetMode(kModeObjects);
  doc->Select(AddPicture());
  update();
  EXPECT_TRUE(action.isEnabled());
  EXPECT_NE(action.statusTip().indexOf("Laser toolpath"), -1) << action.statusTip().toStdString();
  EXPECT_EQ(action.toolTip(), action.statusTip());

  AddToolPath();
  doc->SetMode(kModeCam);
  update();
  EXPECT_EQ(action.statusTip().toStdString(), "Run machining");
  EXPECT_EQ(action.toolTip().toStdString(), "Machining");
}

}  // namespace
