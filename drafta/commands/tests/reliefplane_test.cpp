// The relief's reference plane on worked grids (a flat relief raised by its height on the widened
// grid, a tilted relief laid flat, the refusals of the markers), undo exact and Escape leaving the
// drawing; and the Z positioning of the selection.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <cmath>
#include <cstring>

#include "commands/relief/reliefmode.h"
#include "commands/relief/reliefplane.h"
#include "dialogdriving.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "objects/marker.h"
#include "objects/zone.h"
#include "relief/dialogs/zalignmentdlgs.h"
#include "relief/object/vbitmap.h"
#include "reliefmode_fixture.h"
#include "shell/undostack.h"
#include "ui/modaltest.h"

namespace {

constexpr float kPlaneEmpty = CVbitmap::kEmpty;

class ReliefPlaneTest : public ReliefCommandTest {
 protected:
  static std::vector<float> MarkerHeights(const std::vector<CObDrafta*>& groups) {
    std::vector<float> out;
    for (CObDrafta* g : groups) {
      double x, y, z;
      static_cast<CMarker*>(g->GetChild(0))->GetPosition(x, y, z);
      out.push_back(float(z));
    }
    return out;
  }
};

// Flat at h = 1 mm over 5 x 5 nodes 1 mm apart: the plane's frame is the world's, every height
// becomes 2 mm, and the grid covers the defined nodes widened by 4/5 mm each side (5.6 mm, 7 nodes).
TEST_F(ReliefPlaneTest, AFlatReliefIsRaisedByItsHeightOnTheWidenedGrid) {
  CZone* relief = AddRelief(5, 5, 0, 0, 0.004, 0.004, [](int, int) { return 0.001f; });
  CZone* m1 = AddMarker({0.0005, 0.0005, 0});
  CZone* m2 = AddMarker({0.0035, 0.0005, 0});
  CZone* m3 = AddMarker({0.0005, 0.0035, 0});
  CZone* m4 = AddMarker({0.0045, 0.0045, 0});  // beyond the box: a fourth marker is not read
  EditRelief(relief);
  const std::vector<float> before = Heights(Edited());
  const Bytes drawing = Snapshot();
  Pick({m1, m2, m3, m4});
  Run(32921);
  EXPECT_EQ(LastMessage(), "");
  CVbitmap* made = Edited();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(UndoText(), ": Align plan 0");
  EXPECT_EQ(made->GetNbX(), 7);
  EXPECT_EQ(made->GetNbY(), 7);
  EXPECT_NEAR(made->GetNodeX(0), -0.0008, 1e-12);
  EXPECT_NEAR(made->GetNodeY(6), 0.0048, 1e-12);
  int defined = 0;
  for (float z : Heights(made))
    if (z != kPlaneEmpty) {
      ++defined;
      EXPECT_NEAR(z, 0.002, 1e-9);
    }
  EXPECT_GT(defined, 9);
  Undo();
  EXPECT_EQ(Heights(Edited()), before);
  EXPECT_EQ(Snapshot(), drawing);
}

// z = 0.2 x + 0.1 y: the markers on the slope define its plane, which comes out level.
TEST_F(ReliefPlaneTest, ATiltedReliefComesOutLevel) {
  CZone* relief = AddRelief(11, 11, 0, 0, 0.01, 0.01, [](int i, int j) { return float(0.2 * 0.001 * i + 0.1 * 0.001 * j); });
  CZone* m1 = AddMarker({0.0011, 0.0011, 0});
  CZone* m2 = AddMarker({0.0081, 0.0011, 0});
  CZone* m3 = AddMarker({0.0011, 0.0081, 0});
  EditRelief(relief);
  CVbitmap* old = Edited();
  Pick({m1, m2, m3});
  Run(32921);
  CVbitmap* made = Edited();
  ASSERT_NE(made, old);
  double lo = 1e30, hi = -1e30;
  for (float z : Heights(made))
    if (z != kPlaneEmpty) lo = std::min(lo, double(z)), hi = std::max(hi, double(z));
  EXPECT_LT(hi - lo, 1e-6);
}

TEST_F(ReliefPlaneTest, TheMarkersMustStandOverTheDefinedRelief) {
  CZone* relief = AddRelief(5, 5, 0, 0, 0.004, 0.004, [](int i, int j) { return i == 3 && j == 3 ? kPlaneEmpty : 0.001f; });
  CZone* m1 = AddMarker({0.0005, 0.0005, 0});
  CZone* m2 = AddMarker({0.0035, 0.0005, 0});
  CZone* overEmpty = AddMarker({0.0031, 0.0031, 0});
  CZone* outside = AddMarker({0.0045, 0.002, 0});
  EditRelief(relief);
  const Bytes drawing = Snapshot();
  struct Case {
    const char* what;
    std::vector<CObDrafta*> picked;
    const char* message;
  } cases[] = {
      {"two markers", {m1, m2}, "Invalide selection !"},
      {"one over an empty node", {m1, m2, overEmpty}, "The 3 markers must be over the defined zone of Relivo !!!"},
      {"one outside the box", {outside, m1, m2}, "The 3 markers must be over the defined zone of Relivo !!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes->Clear();
    Pick(c.picked);
    Run(32921);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(Snapshot(), drawing);
  }
  // Three markers in a line give no plane: nothing happens, silently.
  CZone* m3 = AddMarker({0.002, 0.0005, 0});
  const Bytes withLine = Snapshot();
  boxes->Clear();
  Pick({m1, m2, m3});
  Run(32921);
  EXPECT_EQ(LastMessage(), "");
  EXPECT_EQ(Snapshot(), withLine);
}

// Markers in a line seen from above but not in space span an upright plane, which has no height
// over x and y: the relief is left as it is (no infinite heights).
TEST_F(ReliefPlaneTest, AnUprightPlaneLeavesTheReliefAsItIs) {
  CZone* relief = AddRelief(5, 5, 0, 0, 0.004, 0.004, [](int i, int) { return float(0.0001 * i * i); });
  CZone* m1 = AddMarker({0.0001, 0.002, 0});
  CZone* m2 = AddMarker({0.0011, 0.002, 0});
  CZone* m3 = AddMarker({0.0031, 0.002, 0});
  EditRelief(relief);
  const Bytes drawing = Snapshot();
  Pick({m1, m2, m3});
  Run(32921);
  EXPECT_EQ(LastMessage(), "");
  EXPECT_EQ(Snapshot(), drawing);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(ReliefPlaneTest, EscapeWhileLevellingLeavesTheDrawingAsItWas) {
  CZone* relief = AddRelief(40, 40, 0, 0, 0.039, 0.039, [](int i, int) { return float(0.0001 * i); });
  CZone* m1 = AddMarker({0.001, 0.001, 0});
  CZone* m2 = AddMarker({0.03, 0.001, 0});
  CZone* m3 = AddMarker({0.001, 0.03, 0});
  EditRelief(relief);
  const Bytes drawing = Snapshot();
  Pick({m1, m2, m3});
  PressEscapeInProgress();
  Run(32921);
  EXPECT_EQ(Snapshot(), drawing);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(ReliefPlaneTest, ZPositioningBringsTheChosenLevelToTheTarget) {
  CZone* low = AddMarker({0, 0, 0.003});
  CZone* high = AddMarker({0.01, 0, 0.007});
  struct Case {
    int radio;
    std::vector<float> want;
  } cases[] = {{CZAlignmentDlg::IDC_BOTTOM, {0.0f, 0.004f}}, {CZAlignmentDlg::IDC_TOP, {-0.004f, 0.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    Pick({low, high});
    EXPECT_TRUE(Enabled(32997));
    qv::ui::NextModal answer([&](QWidget* w) {
      if (!w) return;
      dialogdriving::Click(w, c.radio);
      dialogdriving::Click(w, 1);
    });
    Run(32997);
    EXPECT_EQ(UndoText(), ": Z align");
    const std::vector<float> got = MarkerHeights({Child(0), Child(1)});
    EXPECT_NEAR(got[0], c.want[0], 1e-9);
    EXPECT_NEAR(got[1], c.want[1], 1e-9);
    Undo();
    EXPECT_EQ(MarkerHeights({Child(0), Child(1)}), (std::vector<float>{0.003f, 0.007f}));
    low = static_cast<CZone*>(Child(0));
    high = static_cast<CZone*>(Child(1));
  }
}

}  // namespace
