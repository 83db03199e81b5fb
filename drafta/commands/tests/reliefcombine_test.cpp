// Relief combining, laying and warping on worked grids: a relief resampled onto the edited grid
// and combined, limited to the defined area; laying a bump by contact; warping a relief into the
// rectangle of four curves, and the refusals of the warp; undo exact, Escape leaving the drawing.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <cmath>
#include <cstring>
#include <memory>

#include "commands/relief/reliefcombine.h"
#include "commands/relief/reliefmode.h"
#include "dialogdriving.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "reliefmode_fixture.h"
#include "shell/undostack.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

constexpr float kCombineEmpty = CVbitmap::kEmpty;

bool CombineSameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class ReliefCombineTest : public ReliefCommandTest {
 protected:
  CZone* edited = nullptr;
  // The edited relief: 9 x 9 nodes a millimetre apart from the origin, height 0.5 mm, with the
  // node (6, 6) empty.
  void SetUp() override {
    ReliefCommandTest::SetUp();
    edited = AddRelief(9, 9, 0, 0, 0.008, 0.008, [](int i, int j) { return i == 6 && j == 6 ? kCombineEmpty : 0.0005f; });
    EditRelief(edited);
  }
  // Runs the command; each dialog that opens in turn is answered by OK.
  void RunAnsweringOk(unsigned id, int dialogs) {
    std::vector<std::unique_ptr<qv::ui::NextModal>> answers;
    std::function<void(int)> arm = [&](int left) {
      if (left == 0) return;
      answers.push_back(std::make_unique<qv::ui::NextModal>([&, left](QWidget* w) {
        if (!w) return;
        arm(left - 1);
        dialogdriving::Click(w, 1);
      }));
    };
    arm(dialogs);
    Run(id);
  }
};

// The source z = x + y over 2..6 mm is linear, so its triangles give it exactly at the nodes.
TEST_F(ReliefCombineTest, AReliefResampledOntoTheGridIsCombinedInTheRememberedMode) {
  CZone* source = AddRelief(3, 3, 0.002, 0.002, 0.004, 0.004, [](int i, int j) {
    return float(0.002 + 0.002 * i + 0.002 + 0.002 * j);
  });
  const std::vector<float> before = Heights(Edited());
  const Bytes drawing = Snapshot();
  reliefcmd::SetCombinationMode(1);  // Add
  Pick({source});
  RunAnsweringOk(32914, 1);
  EXPECT_EQ(UndoText(), ": Surface mapping");
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) {
      const bool over = i >= 2 && i <= 6 && j >= 2 && j <= 6;
      const float was = before[i + j * 9];
      float want = was;
      if (over) want = was == kCombineEmpty ? float(0.001 * (i + j)) : was + float(0.001 * (i + j));
      if (want == kCombineEmpty) {
        EXPECT_EQ(Edited()->GetZ(i, j), want) << i << "," << j;
      } else {
        EXPECT_NEAR(Edited()->GetZ(i, j), want, 1e-7) << i << "," << j;
      }
    }
  Undo();
  EXPECT_TRUE(CombineSameBits(Heights(Edited()), before));
  EXPECT_EQ(Snapshot(), drawing);
}

// A plane surface at 3 mm over 2..6 mm, through its mesh: the nodes over it take 3 mm under Max;
// undo gives the relief back bit for bit.
TEST_F(ReliefCombineTest, ASurfaceResampledThroughItsMesh) {
  CObBrep* made = nullptr;
  BrepCreateBilinearSurface(GxVector3(0.002, 0.002, 0.003), GxVector3(0.006, 0.002, 0.003),
                            GxVector3(0.002, 0.006, 0.003), GxVector3(0.006, 0.006, 0.003), &made);
  ASSERT_NE(made, nullptr);
  CZone* plane = AddBrep(made);
  const std::vector<float> before = Heights(Edited());
  reliefcmd::SetCombinationMode(3);  // Max
  Pick({plane});
  RunAnsweringOk(32914, 1);
  EXPECT_EQ(UndoText(), ": Surface mapping");
  for (int j = 3; j <= 5; ++j)
    for (int i = 3; i <= 5; ++i) EXPECT_NEAR(Edited()->GetZ(i, j), 0.003, 1e-7) << i << "," << j;
  EXPECT_EQ(Edited()->GetZ(0, 0), 0.0005f);
  EXPECT_EQ(Edited()->GetZ(8, 8), 0.0005f);
  Undo();
  EXPECT_TRUE(CombineSameBits(Heights(Edited()), before));
}

TEST_F(ReliefCombineTest, OnlyThePreviouslyDefinedAreaChangesWhenAsked) {
  CZone* source = AddRelief(3, 3, 0.002, 0.002, 0.004, 0.004, [](int, int) { return 0.003f; });
  reliefcmd::SetCombinationMode(0);
  reliefcmd::SetDefinedAreaOnly(true);
  Pick({source});
  RunAnsweringOk(32914, 1);
  EXPECT_EQ(Edited()->GetZ(6, 6), kCombineEmpty);
  EXPECT_EQ(Edited()->GetZ(4, 4), 0.003f);
  EXPECT_EQ(Edited()->GetZ(1, 1), 0.0005f);
  reliefcmd::SetDefinedAreaOnly(false);
}

TEST_F(ReliefCombineTest, EscapeWhileCombiningLeavesTheDrawingAsItWas) {
  CZone* source = AddRelief(3, 3, 0.002, 0.002, 0.004, 0.004, [](int, int) { return 0.003f; });
  const Bytes drawing = Snapshot();
  Pick({source});
  PressEscapeInProgress();
  RunAnsweringOk(32914, 1);
  EXPECT_EQ(Snapshot(), drawing);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// A bump of 2 mm on a 5 mm base comes down until its base touches the 0.5 mm plane: its top ends
// at 2.5 mm, the rest of the plane keeps the higher surface, its own.
TEST_F(ReliefCombineTest, LayingByContact) {
  CZone* bump = AddRelief(3, 3, 0.003, 0.003, 0.002, 0.002, [](int i, int j) { return i == 1 && j == 1 ? 0.007f : 0.005f; });
  Pick({bump});
  EXPECT_TRUE(Enabled(33179));
  RunAnsweringOk(33179, 1);  // "According to z-min and z-max"
  EXPECT_EQ(UndoText(), ": Lay");
  EXPECT_NEAR(Edited()->GetZ(4, 4), 0.0025, 1e-7);
  EXPECT_NEAR(Edited()->GetZ(3, 3), 0.0005, 1e-7);
  EXPECT_NEAR(Edited()->GetZ(0, 0), 0.0005, 1e-7);
  Undo();
  EXPECT_EQ(Edited(), edited->GetChild(0));
  EXPECT_EQ(Edited()->GetZ(4, 4), 0.0005f);
}

TEST_F(ReliefCombineTest, LayingThatCannotRestRecordsNothing) {
  CZone* apart = AddRelief(3, 3, 0.05, 0.05, 0.002, 0.002, [](int, int) { return 0.001f; });
  const Bytes drawing = Snapshot();
  Pick({apart});
  qv::ui::NextModal answer([](QWidget* w) {
    if (!w) return;
    dialogdriving::Click(w, 1377);  // "According to base plane and z-max"
    dialogdriving::Click(w, 1);
  });
  Run(33179);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  EXPECT_EQ(Snapshot(), drawing);
  // Lay needs reliefs alone.
  CZone* curve = AddCurve({{0, 0, 0}, {0.001, 0.001, 0}});
  Pick({apart, curve});
  EXPECT_FALSE(Enabled(33179));
}

// A flat relief of 2 mm warped into the rectangle 2..6 mm of four curves: the rectangle is
// covered at 2 mm, the rest keeps its heights.
TEST_F(ReliefCombineTest, AReliefWarpedIntoTheRectangleOfFourCurves) {
  CZone* source = AddRelief(4, 4, 0.02, 0.02, 0.003, 0.003, [](int, int) { return 0.002f; });
  CZone* bottom = AddCurve({{0.002, 0.002, 0}, {0.006, 0.002, 0}});
  CZone* top = AddCurve({{0.002, 0.006, 0}, {0.006, 0.006, 0}});
  CZone* left = AddCurve({{0.002, 0.002, 0}, {0.002, 0.006, 0}});
  CZone* right = AddCurve({{0.006, 0.002, 0}, {0.006, 0.006, 0}});
  const std::vector<float> before = Heights(Edited());
  reliefcmd::SetCombinationMode(0);
  Pick({source, bottom, top, left, right});
  RunAnsweringOk(32936, 2);
  EXPECT_EQ(UndoText(), ": Warp Relivo");
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) {
      // The nodes on the curves themselves may fall either side of the warped area's edge.
      const bool inside = i >= 3 && i <= 5 && j >= 3 && j <= 5;
      const bool outside = i <= 1 || i >= 7 || j <= 1 || j >= 7;
      if (inside) {
        EXPECT_NEAR(Edited()->GetZ(i, j), 0.002, 1e-7) << i << "," << j;
      } else if (outside) {
        EXPECT_EQ(Edited()->GetZ(i, j), before[i + j * 9]) << i << "," << j;
      }
    }
  Undo();
  EXPECT_TRUE(CombineSameBits(Heights(Edited()), before));
}

TEST_F(ReliefCombineTest, TheWarpRefusesWithItsMessages) {
  CZone* source = AddRelief(4, 4, 0.02, 0.02, 0.003, 0.003, [](int, int) { return 0.002f; });
  CZone* a = AddCurve({{0.002, 0.002, 0}, {0.006, 0.002, 0}});
  CZone* b = AddCurve({{0.002, 0.006, 0}, {0.006, 0.006, 0}});
  CZone* c = AddCurve({{0.002, 0.002, 0}, {0.002, 0.006, 0}});
  CZone* ring = AddCurve({{0.006, 0.002, 0}, {0.007, 0.004, 0}, {0.006, 0.006, 0}}, true);
  struct Case {
    const char* what;
    std::vector<CObDrafta*> picked;
    const char* message;
    int dialogs;
  } cases[] = {
      {"no relief", {a, b, c, ring}, "No Relivo selected !", 0},
      {"three curves", {source, a, b, c}, "Not the good number of curves !!", 2},
      {"a closed curve among the four", {source, a, b, c, ring}, "Beginning and end of curves must be different !", 2},
  };
  const Bytes drawing = Snapshot();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    boxes->Clear();
    Pick(k.picked);
    RunAnsweringOk(32936, k.dialogs);
    EXPECT_EQ(LastMessage(), k.message);
    EXPECT_EQ(Snapshot(), drawing);
  }
}

TEST(ReliefWarpCounts, TheCountsStayWithinWhatTheWarpCanMap) {
  const int cases[][2] = {{0, 2}, {1, 2}, {2, 2}, {50, 50}, {4000, 4000}, {100000, 4000}, {-3, 2}};
  for (const auto& c : cases) EXPECT_EQ(reliefcmd::WarpCount(c[0]), c[1]) << c[0];
}

}  // namespace
