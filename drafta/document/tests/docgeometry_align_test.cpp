// Alignment, centring on the material, equal spacing and same size: exact coordinates, one undo
// step each, undo giving back the drawing byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "curves/courbe.h"
#include "docgeometry_fixture.h"
#include "draftacore.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "shell/draftaapp.h"
#include "shell/programsound.h"
#include "shell/undostack.h"
#include "shell/workspaceflags.h"
#include "ui/cmdui.h"
#include "win/profile.h"
#include "win/tempfile.h"

namespace {

std::vector<std::string> g_sounds;
bool RecordSound(const char* name, bool) {
  if (name) g_sounds.push_back(name);
  return true;
}

}  // namespace

class AlignTest : public GeometryTest {
 protected:
  // Three groups picked in the order a, b, c; a is the reference.
  void SetUp() override {
    GeometryTest::SetUp();
    a = AddRect("a", 1, 1, 2, 2);
    b = AddRect("b", 3, 0.5, 3.5, 1.5);
    c = AddRect("c", 4, 2, 6, 2.5);
    Pick({a, b, c});
    g_sounds.clear();
    SetProgramSoundHook(RecordSound);
  }
  void TearDown() override {
    SetProgramSoundHook(nullptr);
    GeometryTest::TearDown();
  }
  CZone* a = nullptr;
  CZone* b = nullptr;
  CZone* c = nullptr;
};

TEST_F(AlignTest, EachCommandGivesExactCoordinatesInOneStepThatUndoTakesBack) {
  struct Case {
    unsigned id;
    std::string label;
    std::vector<Box> boxes;
  } cases[] = {
      {32908, ": Align left", {{1, 1, 2, 2}, {1, 0.5, 1.5, 1.5}, {1, 2, 3, 2.5}}},
      {32909, ": Align right", {{1, 1, 2, 2}, {1.5, 0.5, 2, 1.5}, {0, 2, 2, 2.5}}},
      {32910, ": Align top", {{1, 1, 2, 2}, {3, 1, 3.5, 2}, {4, 1.5, 6, 2}}},
      {32911, ": Align bottom", {{1, 1, 2, 2}, {3, 1, 3.5, 2}, {4, 1, 6, 1.5}}},
      {32924, ": Center horizontally", {{1, 1, 2, 2}, {1.25, 0.5, 1.75, 1.5}, {0.5, 2, 2.5, 2.5}}},
      {32923, ": Center vertically", {{1, 1, 2, 2}, {3, 1, 3.5, 2}, {4, 1.25, 6, 1.75}}},
      // The selection (1, 0.5)-(6, 2.5) moved as one block to the working box's centre (4, 2).
      {32912, ": Center horizontally in material", {{1.5, 1, 2.5, 2}, {3.5, 0.5, 4, 1.5}, {4.5, 2, 6.5, 2.5}}},
      // Its centre y 1.5 moved to the working box's 2.
      {32913, ": Center vertically in material", {{1, 1.5, 2, 2.5}, {3, 1, 3.5, 2}, {4, 2.5, 6, 3}}},
      // Widths 1 + 0.5 + 2 in a selection 5 wide: gaps of 0.75, from x = 1.
      {32979, ": Horizontal spacing", {{1, 1, 2, 2}, {2.75, 0.5, 3.25, 1.5}, {4, 2, 6, 2.5}}},
      // Sorted by centre y: b (1), a (1.5), c (2.25); heights 1 + 1 + 0.5 in 2: gaps of -0.25.
      {32980, ": Vertical spacing", {{1, 1.25, 2, 2.25}, {3, 0.5, 3.5, 1.5}, {4, 2, 6, 2.5}}},
      // Same size as a (1 x 1), about each group's centre.
      {32978, ": Same size", {{1, 1, 2, 2}, {2.75, 0.5, 3.75, 1.5}, {4.5, 1.75, 5.5, 2.75}}},
      {32976, ": Same horizontal size", {{1, 1, 2, 2}, {2.75, 0.5, 3.75, 1.5}, {4.5, 2, 5.5, 2.5}}},
      {32977, ": Same vertical size", {{1, 1, 2, 2}, {3, 0.5, 3.5, 1.5}, {4, 1.75, 6, 2.75}}},
  };
  for (const Case& k : cases) {
    const Bytes before = Snapshot();
    CCmdUI ui;
    doc->OnCmdMsg(k.id, &ui);
    EXPECT_TRUE(ui.m_bEnabled) << k.label;
    Run(k.id);
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1) << k.label;
    EXPECT_EQ(UndoText(), k.label);
    ExpectBoxes(k.boxes, 0, k.label.c_str());
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(Snapshot() == before) << k.label << ": undo";
    doc->GetUndoStack()->Reset();
  }
}

TEST_F(AlignTest, SameSizeOnAGroupWithoutHeightKeepsItsHeightFactorAtOne) {
  CZone* line = AddGroup("line", {});
  {
    auto* curve = new CCourbe;
    curve->AddLine(2, 3, 6, 3, 0);
    curve->RefreshBox();
    line->AddChild(curve);
    line->RefreshBox();
  }
  Pick({a, line});
  Run(32978);
  const CCube3D box = BoxOf(3);
  EXPECT_EQ(box.GetMin().x, 3.5);
  EXPECT_EQ(box.GetMax().x, 4.5);
  EXPECT_EQ(box.GetMin().y, 3);
  EXPECT_EQ(box.GetMax().y, 3);
}

TEST_F(AlignTest, SpacingTwoGroupsSideBySideLeavesBothInPlace) {
  Pick({c, a});
  const Bytes before = Snapshot();
  Run(32979);
  ExpectBoxes({{1, 1, 2, 2}, {3, 0.5, 3.5, 1.5}, {4, 2, 6, 2.5}}, 0, "two");
  EXPECT_EQ(UndoText(), ": Horizontal spacing");
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Snapshot() == before);
}

TEST_F(AlignTest, SameSizePlaysItsSoundOnlyWithBothSwitchesOn) {
  // Without the application there is no sound switch: silent.
  ASSERT_EQ(GetDraftaApp(), nullptr);
  Run(32978);
  EXPECT_TRUE(g_sounds.empty());
  CDraftaApp application;
  CDraftaApp* app = GetDraftaApp();
  ASSERT_EQ(app, &application);
  // A profile of the test's own.
  const std::string profile = qv::TempFolder() + "/docgeometry-sound-" + std::to_string(::getpid()) + ".ini";
  DraftaSetProfileFile(profile);
  struct Case {
    int app;
    const char* profile;
    size_t sounds;
  } cases[] = {{1, "1", 1}, {0, "1", 0}, {1, "0", 0}};
  for (const Case& k : cases) {
    app->m_nSound = k.app;
    WritePrivateProfileString("SOUND", "SOUND", k.profile, profile.c_str());
    g_sounds.clear();
    Run(32976);
    EXPECT_EQ(g_sounds.size(), k.sounds) << k.app << k.profile;
    if (!g_sounds.empty()) {
      EXPECT_EQ(g_sounds[0], "SndMTaille");
    }
    // The alignment commands are silent.
    g_sounds.clear();
    Run(32908);
    EXPECT_TRUE(g_sounds.empty());
  }
  std::remove(profile.c_str());
}

TEST_F(AlignTest, CommandsNeedTwoGroupsOrOneForTheCentring) {
  Pick({a});
  for (unsigned id : {32908u, 32924u, 32979u, 32978u, 33077u}) {
    CCmdUI ui;
    doc->OnCmdMsg(id, &ui);
    EXPECT_FALSE(ui.m_bEnabled) << id;
  }
  for (unsigned id : {32912u, 32913u, 32975u, 33080u, 33082u}) {
    CCmdUI ui;
    doc->OnCmdMsg(id, &ui);
    EXPECT_TRUE(ui.m_bEnabled) << id;
  }
  // Run anyway, a command needing two groups does nothing.
  Run(32979);
  Run(32908);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
  // Outside the objects mode everything is disabled.
  Pick({a, b});
  EnterMode(2);
  CCmdUI ui;
  doc->OnCmdMsg(32912, &ui);
  EXPECT_FALSE(ui.m_bEnabled);
}
