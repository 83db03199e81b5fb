// The F2 entry of the cursor's position: what the dialog is given, what OK and Cancel do, and the
// typed point reaching the current tool as an applied point.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "commands/positioningpointdlg.h"
#include "dialogdriving.h"
#include "objects/grille.h"
#include "objects/marker.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/paramblock.h"
#include "shell/workspaceflags.h"
#include "core_fixture.h"
#include "tools/canvastool.h"
#include "shell/unitvalues.h"
#include "ui/modaltest.h"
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
    g_seen.clear();
    savedRelative = g_ParameterBlock.GetInt(0);
    g_ParameterBlock.SetInt(0, 0);
    SetToolEventTrace(Record);
  }
  void TearDown() override {
    SetToolEventTrace(nullptr);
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

// The position dialog's ids: polar R and angle, the relative box, Cartesian X, Y, Z.
enum : int { kR = 137, kAngle = 266, kRelative = 210, kX = 163, kY = 133, kZ = 134 };

// Drives the next position dialog; the driver types and presses a button.
std::unique_ptr<qv::ui::NextModal> AnswerNext(std::function<void(QWidget*)> act) {
  return std::make_unique<qv::ui::NextModal>([act = std::move(act)](QWidget* w) {
    ASSERT_NE(w, nullptr);
    act(w);
  });
}

void ExpectNear(const CVect3D& a, const CVect3D& b, double within = 1e-12) {
  EXPECT_NEAR(a.x, b.x, within);
  EXPECT_NEAR(a.y, b.y, within);
  EXPECT_NEAR(a.z, b.z, within);
}

// The dialog shows lengths to the thousandth of a millimetre.
constexpr double kShown = 1e-6;

// OK: the cursor moves to the typed point and the tool gets event 11 with the Shift and Ctrl
// state of the moment; the point becomes the last applied position.
TEST_F(PositionTest, TypedPointIsAppliedWithTheKeyState) {
  SetCurrentUnit(0);
  const CVect3D cursor = Prepare(9);
  CVect3D shown;
  bool relative = false;
  for (int keys : {0, kToolFlagShift, kToolFlagCtrl, kToolFlagShift | kToolFlagCtrl}) {
    g_seen.clear();
    SetToolKeyFlagsOverride(keys);
    auto answer = AnswerNext([&](QWidget* w) {
      shown = CVect3D(dialogdriving::Length(w, kX), dialogdriving::Length(w, kY), dialogdriving::Length(w, kZ));
      relative = dialogdriving::Checked(w, kRelative);
      if (relative) dialogdriving::Click(w, kRelative);
      dialogdriving::Enter(w, kX, "123 mm");
      dialogdriving::Enter(w, kY, "45 mm");
      dialogdriving::Enter(w, kZ, "2 mm");
      dialogdriving::Click(w, IDOK);
    });
    F2();
    ASSERT_EQ(g_seen.size(), 1u) << keys;
    EXPECT_EQ(g_seen[0].flags, keys);
    ExpectNear(g_seen[0].world, CVect3D(0.123, 0.045, 0.002));
    if (keys == 0) {
      // The first opening: the kept choice "relative", so the cursor less the last applied
      // position.
      EXPECT_TRUE(relative);
      ExpectNear(shown, cursor - kReference, kShown);
    }
  }
  ExpectNear(Canvas().GetCurrentPoint().world, CVect3D(0.123, 0.045, 0.002));
  ExpectNear(*doc->GetReferencePoint(), CVect3D(0.123, 0.045, 0.002));
  EXPECT_EQ(g_ParameterBlock.GetInt(0), 0);  // the final choice is kept
}

// The dialog's own rules: relative values against the reference, the polar form of X and Y, and
// the point returned absolute whatever the box says.
TEST_F(PositionTest, TheDialogShowsThePointRelativeAndPolarAndReturnsItAbsolute) {
  SetCurrentUnit(0);
  // The reference is given from the cursor, which lands on a pixel.
  struct Case {
    CVect3D cursorLessReference;
    int relative;
    std::vector<std::pair<int, const char*>> typed;  // fields left in this order
    double shownX, shownY, radius, degrees;          // what the dialog shows at the end, mm
    bool fromReference;                              // the result is relative to the reference
    CVect3D result;                                  // metres
  } cases[] = {
      // Relative to a reference 5 mm to its left the cursor reads 5, 0 and 5 at 0 degrees; OK
      // gives the cursor back.
      {{0.005, 0, 0}, 1, {}, 5, 0, 5, 0, true, {0.005, 0, 0}},
      // The reference itself has no direction: radius 0, angle 0.
      {{0, 0, 0}, 1, {}, 0, 0, 0, 0, true, {0, 0, 0}},
      // Below the X axis the angle is negative.
      {{0, 0, 0}, 0, {{kX, "3 mm"}, {kY, "-4 mm"}}, 3, -4, 5, -53.130102354155978, false, {0.003, -0.004, 0}},
      // Radius and angle give X and Y, relative ones too.
      {{0, 0, 0}, 1, {{kR, "2 mm"}, {kAngle, "90"}}, 0, 2, 2, 90, true, {0, 0.002, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shownX << " " << c.shownY);
    UseTool(9);
    Move(0.05, 0.04, 0);
    const CVect3D reference = Canvas().GetCurrentPoint().world - c.cursorLessReference;
    doc->SetReferencePoint(reference);
    g_ParameterBlock.SetInt(0, c.relative);
    g_seen.clear();
    double x = -1, y = -1, r = -1, a = -1;
    auto answer = AnswerNext([&](QWidget* w) {
      for (const auto& [id, text] : c.typed) dialogdriving::Enter(w, id, text);
      x = dialogdriving::Length(w, kX) * 1000;
      y = dialogdriving::Length(w, kY) * 1000;
      r = dialogdriving::Length(w, kR) * 1000;
      a = dialogdriving::Angle(w, kAngle) * 180 / M_PI;
      dialogdriving::Click(w, IDOK);
    });
    F2();
    EXPECT_NEAR(x, c.shownX, 1e-3);
    EXPECT_NEAR(y, c.shownY, 1e-3);
    EXPECT_NEAR(r, c.radius, 1e-3);
    EXPECT_NEAR(a, c.degrees, 1e-3);
    ASSERT_EQ(g_seen.size(), 1u);
    const CVect3D want = c.fromReference ? reference + c.result : c.result;
    EXPECT_NEAR(g_seen[0].world.x, want.x, kShown);
    EXPECT_NEAR(g_seen[0].world.y, want.y, kShown);
  }

  // Ticking the box shows the same point relative; clearing it, absolute again.
  const CVect3D cursor = Prepare(9);
  g_ParameterBlock.SetInt(0, 0);
  std::vector<double> xs;
  auto answer = AnswerNext([&](QWidget* w) {
    xs.push_back(dialogdriving::Length(w, kX));
    dialogdriving::Click(w, kRelative);
    xs.push_back(dialogdriving::Length(w, kX));
    dialogdriving::Click(w, kRelative);
    xs.push_back(dialogdriving::Length(w, kX));
    dialogdriving::Click(w, IDCANCEL);
  });
  F2();
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_NEAR(xs[0], cursor.x, kShown);
  EXPECT_NEAR(xs[1], cursor.x - kReference.x, kShown);
  EXPECT_NEAR(xs[2], cursor.x, kShown);
}

// Cancel: the cursor, the drawing, the last position and the kept choice stay as they were.
TEST_F(PositionTest, CancelChangesNothing) {
  const CVect3D cursor = Prepare(62);
  const std::string before = DrawingBytes();
  int opened = 0;
  auto answer = AnswerNext([&](QWidget* w) {
    ++opened;
    dialogdriving::Click(w, kRelative);
    dialogdriving::Enter(w, kX, "100 mm");
    dialogdriving::Click(w, IDCANCEL);
  });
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
  SetCurrentUnit(0);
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
  const char* typed[3] = {"33.3 mm", "44.4 mm", "0 mm"};
  auto type = [&] {
    return AnswerNext([&](QWidget* w) {
      dialogdriving::Enter(w, kX, typed[0]);
      dialogdriving::Enter(w, kY, typed[1]);
      dialogdriving::Enter(w, kZ, typed[2]);
      dialogdriving::Click(w, IDOK);
    });
  };
  {
    auto answer = type();
    F2();
  }
  ASSERT_EQ(LayerCount(), 1);
  CVect3D at;
  static_cast<CMarker*>(LayerChild(0)->GetChild(0))->GetPositionInto(at);
  ExpectNear(at, CVect3D(0.0333, 0.0444, 0));

  g_nMaterialLimit = 1;
  typed[0] = "200 mm";
  typed[1] = "-10 mm";
  {
    auto answer = type();
    F2();
  }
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
  auto count = [&] {
    return std::make_unique<qv::ui::NextModal>([&](QWidget* w) {
      if (!w) return;
      ++opened;
      dialogdriving::Click(w, IDCANCEL);
    });
  };
  Canvas().ClaimF2();
  {
    auto answer = count();
    F2();
  }
  EXPECT_EQ(opened, 0);
  {
    auto answer = count();
    F2();
  }
  EXPECT_EQ(opened, 1);
}

// A typed value that is no number (infinite or not a number) is refused by the dialog, which
// stays open: no event, no object, the cursor where it was.
TEST_F(PositionTest, NonNumbersAreRefused) {
  qv::ui::MessageBoxRecorder boxes;
  UseTool(62);
  Move(0.05, 0.04, 0);
  const CVect3D cursor = Canvas().GetCurrentPoint().world;
  for (int field : {kX, kY, kZ, kR, kAngle})
    for (const char* value : {"inf", "-inf", "nan", ""}) {
      SCOPED_TRACE(testing::Message() << field << " " << value);
      auto answer = AnswerNext([&](QWidget* w) {
        dialogdriving::Type(w, field, value);
        const size_t said = boxes.Count();
        dialogdriving::Click(w, IDOK);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(boxes.Count(), said + 1);
        dialogdriving::Click(w, IDCANCEL);
      });
      F2();
    }
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(Canvas().GetCurrentPoint().world, cursor);
}

// The view's "cursor position" command opens the same entry as F2.
TEST_F(PositionTest, ViewCommandOpensTheEntry) {
  SetCurrentUnit(0);
  UseTool(9);
  auto answer = AnswerNext([&](QWidget* w) {
    dialogdriving::Enter(w, kX, "70 mm");
    dialogdriving::Enter(w, kY, "30 mm");
    dialogdriving::Enter(w, kZ, "0 mm");
    dialogdriving::Click(w, IDOK);
  });
  view->OnCmdMsg(ID_VIEW_CURSORPOS, nullptr);
  ASSERT_EQ(g_seen.size(), 1u);
  ExpectNear(g_seen[0].world, CVect3D(0.07, 0.03, 0.0));
}
