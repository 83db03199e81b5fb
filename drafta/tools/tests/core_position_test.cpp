// The F2 entry of the cursor's position: what the dialog is given, what OK and Cancel do, and the
// typed point reaching the current tool as an applied point.
#include <limits>
#include <vector>

#include "commands/positioningpointdlg.h"
#include "core_dialogs_standins.h"
#include "objects/grille.h"
#include "objects/marker.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/paramblock.h"
#include "shell/workspaceflags.h"
#include "core_fixture.h"
#include "tools/canvastool.h"
#include "ui/msgbox.h"

namespace {

struct Seen {
  int event;
  int flags;
  CVect3D world;
};
std::vector<Seen> g_seen;

void Record(CDrawCanvas* canvas, int event, int flags) {
  if (event == kToolEventApply) g_seen.push_back({event, flags, canvas->GetCurrentPoint().world});
}

class PositionTest : public CoreToolTest {
 protected:
  void SetUp() override {
    CoreToolTest::SetUp();
    ResetCoreDialogStandIns();
    g_seen.clear();
    savedRelative = g_ParameterBlock.GetInt(0);
    g_ParameterBlock.SetInt(0, 0);
    SetToolEventTrace(Record);
  }
  void TearDown() override {
    SetToolEventTrace(nullptr);
    ResetCoreDialogStandIns();
    g_ParameterBlock.SetInt(0, savedRelative);
    g_nMaterialLimit = 0;
    CoreToolTest::TearDown();
  }
  // The tool current, the cursor moved to (0.05, 0.04), the last applied position kReference and
  // the kept choice "relative"; returns the cursor.
  CVect3D Prepare(int tool) {
    UseTool(tool);
    Move(0.05, 0.04, 0);
    doc->SetReferencePoint(kReference);
    g_ParameterBlock.SetInt(0, 1);
    return Canvas().GetCurrentPoint().world;
  }
  const CVect3D kReference{0.01, 0.02, 0.003};
  int savedRelative = 0;
};

}  // namespace

// OK: the cursor moves to the typed point and the tool gets event 11 with the Shift and Ctrl
// state of the moment; the point becomes the last applied position.
TEST_F(PositionTest, TypedPointIsAppliedWithTheKeyState) {
  const CVect3D cursor = Prepare(9);
  CVect3D given, reference;
  int relative = -1;
  CoreDialogState().positioningPoint = [&](CPositioningPointDlg& d) {
    given = CVect3D(d.m_x.GetValue(), d.m_y.GetValue(), d.m_z.GetValue());
    reference = CVect3D(d.m_refX.GetValue(), d.m_refY.GetValue(), d.m_refZ.GetValue());
    relative = d.m_relative;
    d.m_x = 0.123;
    d.m_y = 0.045;
    d.m_z = 0.002;
    d.m_relative = 0;
    return IDOK;
  };
  for (int keys : {0, kToolFlagShift, kToolFlagCtrl, kToolFlagShift | kToolFlagCtrl}) {
    g_seen.clear();
    SetToolKeyFlagsOverride(keys);
    F2();
    ASSERT_EQ(g_seen.size(), 1u) << keys;
    EXPECT_EQ(g_seen[0].flags, keys);
    EXPECT_EQ(g_seen[0].world, CVect3D(0.123, 0.045, 0.002));
    if (keys == 0) {
      // The first opening: the cursor, the last applied position and the kept choice.
      EXPECT_EQ(given, cursor);
      EXPECT_EQ(reference, kReference);
      EXPECT_EQ(relative, 1);
    }
  }
  EXPECT_EQ(Canvas().GetCurrentPoint().world, CVect3D(0.123, 0.045, 0.002));
  EXPECT_EQ(*doc->GetReferencePoint(), CVect3D(0.123, 0.045, 0.002));
  EXPECT_EQ(g_ParameterBlock.GetInt(0), 0);  // the final choice is kept
}

// Cancel: the cursor, the drawing, the last position and the kept choice stay as they were.
TEST_F(PositionTest, CancelChangesNothing) {
  const CVect3D cursor = Prepare(62);
  const std::string before = DrawingBytes();
  int opened = 0;
  CoreDialogState().positioningPoint = [&](CPositioningPointDlg& d) {
    ++opened;
    d.m_x = 0.1;
    d.m_relative = 0;
    return IDCANCEL;
  };
  F2();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(Canvas().GetCurrentPoint().world, cursor);
  EXPECT_EQ(*doc->GetReferencePoint(), kReference);
  EXPECT_EQ(g_ParameterBlock.GetInt(0), 1);
  EXPECT_TRUE(DrawingBytes() == before);
}

// A typed point places a marker where a click would, exactly at the typed coordinates (no
// snapping); outside the material with the limit on, it is held on the material's border like a
// pointer position.
TEST_F(PositionTest, TypedPointsPlaceMarkersAndRespectTheMaterialLimit) {
  CSupport* support = doc->GetTravail()->GetSupport();
  support->SetDimensions(0, 0, 0, 0.15, 0.08, 0);
  support->SetMarginsX(0.01, 0.01);
  support->SetMarginsY(0.01, 0.01);
  support->SetMarginsZ(0, 0);
  CGrille* grid = doc->GetTravail()->GetGrid();
  ASSERT_EQ(grid->SetSteps(0.01, 0.01, 0.01), 1);
  grid->SetActive(1);
  doc->SetSnapMode(0);  // the grid would move a pointer; a typed point is taken as typed
  UseTool(62);
  CVect3D typed(0.0333, 0.0444, 0);
  CoreDialogState().positioningPoint = [&](CPositioningPointDlg& d) {
    d.m_x = typed.x;
    d.m_y = typed.y;
    d.m_z = typed.z;
    return IDOK;
  };
  F2();
  ASSERT_EQ(LayerCount(), 1);
  CVect3D at;
  static_cast<CMarker*>(LayerChild(0)->GetChild(0))->GetPositionInto(at);
  EXPECT_EQ(at, typed);

  g_nMaterialLimit = 1;
  typed = CVect3D(0.2, -0.01, 0);
  F2();
  ASSERT_EQ(LayerCount(), 2);
  static_cast<CMarker*>(LayerChild(1)->GetChild(0))->GetPositionInto(at);
  EXPECT_NEAR(at.x, 0.14, 1e-15);
  EXPECT_NEAR(at.y, 0.01, 1e-15);
  EXPECT_EQ(at.z, 0.0);
}

// A tool that claims F2 keeps the position dialog closed for that press only.
TEST_F(PositionTest, ClaimedF2OpensNoPositionDialog) {
  UseTool(9);
  int opened = 0;
  CoreDialogState().positioningPoint = [&](CPositioningPointDlg&) {
    ++opened;
    return IDCANCEL;
  };
  Canvas().ClaimF2();
  F2();
  EXPECT_EQ(opened, 0);
  F2();
  EXPECT_EQ(opened, 1);
}

// A typed value that is no number (infinite or not a number) applies nothing: no event, no
// object, the cursor where it was.
TEST_F(PositionTest, NonNumbersAreRefused) {
  UseTool(62);
  Move(0.05, 0.04, 0);
  const CVect3D cursor = Canvas().GetCurrentPoint().world;
  const double bad[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()};
  for (int axis = 0; axis < 3; ++axis)
    for (double value : bad) {
      CoreDialogState().positioningPoint = [&](CPositioningPointDlg& d) {
        d.m_x = 0.1;
        d.m_y = 0.05;
        d.m_z = 0.0;
        (axis == 0 ? d.m_x : axis == 1 ? d.m_y : d.m_z) = value;
        return IDOK;
      };
      F2();
    }
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(Canvas().GetCurrentPoint().world, cursor);
}

// The view's "cursor position" command opens the same entry as F2.
TEST_F(PositionTest, ViewCommandOpensTheEntry) {
  UseTool(9);
  CoreDialogState().positioningPoint = [&](CPositioningPointDlg& d) {
    d.m_x = 0.07;
    d.m_y = 0.03;
    d.m_z = 0.0;
    return IDOK;
  };
  view->OnCmdMsg(ID_VIEW_CURSORPOS, nullptr);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].world, CVect3D(0.07, 0.03, 0.0));
}
