// Parallel projection: which projection the command starts from the selection, a curve and a
// marker lifted onto a relief (undo exact, Escape leaving the drawing), and a curve, a marker and
// a relief laid onto a horizontal plane from the top and from the bottom.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <cmath>

#include "commands/curveaccuracydlg.h"
#include "commands/relief/reliefprojection.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "dialogdriving.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "objects/marker.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "relief/dialogs/volumicprojectiondlg.h"
#include "relief/object/vbitmap.h"
#include "reliefmode_fixture.h"
#include "shell/undostack.h"
#include "ui/modaltest.h"

namespace {

// Runs command 33055 on sources picked together with a target at 10 mm, then reads the heights
// that result. The fixture builds the two targets, a relief and a plane, and pulls heights out of
// result groups. Each test picks its objects, sets up the answer to the modal dialog before Run,
// since Run is what opens it, and then looks the results up again by their place in the layer.
// Order matters in the picks too: a relief serves as target when it follows the curve.
class ReliefProjectionTest : public ReliefCommandTest {
 protected:
  void SetUp() override {
    ReliefCommandTest::SetUp();
    InstallReliefDeformServices();
  }
  // A flat relief at 10 mm over 0..20 mm.
  CZone* FlatRelief() { return AddRelief(21, 21, 0, 0, 0.02, 0.02, [](int, int) { return 0.01f; }); }
  // A horizontal plane at 10 mm over 0..20 mm.
  CZone* Plane() {
    // Stays null when no surface is built, and Plane() then returns null, so callers assert on it
    // before picking.
    CObBrep* made = nullptr;
    // The corners go row by row, not round the edge: the fourth is the one diagonal to the first.
    BrepCreateBilinearSurface(GxVector3(0, 0, 0.01), GxVector3(0.02, 0, 0.01), GxVector3(0, 0.02, 0.01),
                              GxVector3(0.02, 0.02, 0.01), &made);
    return made ? AddBrep(made) : nullptr;
  }
  // The heights of every point of the group's curve.
  static std::vector<double> CurveHeights(CObDrafta* group) {
    std::vector<double> out;
    auto* curve = dynamic_cast<CCourbe*>(group->GetChild(0));
    // A group whose first child is no curve gives an empty list, which the callers' size
    // assertions catch.
    if (!curve) return out;
    for (int c = 0; c < curve->GetChildCount(); ++c)
      if (CContour* contour = curve->GetContour(c)) {
        std::vector<CVect4D> points(static_cast<size_t>(contour->GetNbPoints()));
        const int n = contour->GetPoints(points.data());
        // Points are homogeneous, so the height is z / w; a zero w counts as 1 to avoid the
        // division.
        for (int i = 0; i < n; ++i) out.push_back(points[i].z / (points[i].w != 0 ? points[i].w : 1.0));
      }
    return out;
  }
  static double MarkerZ(CObDrafta* group) {
    double x, y, z;
    // The cast is unchecked: the group's first child must be a marker.
    static_cast<CMarker*>(group->GetChild(0))->GetPosition(x, y, z);
    return z;
  }
};

// Which dialog opens tells which projection the command starts.
TEST_F(ReliefProjectionTest, TheCommandChoosesItsTargetFromTheSelection) {
  CZone* relief = FlatRelief();
  CZone* plane = Plane();
  ASSERT_NE(plane, nullptr);
  CZone* curve = AddCurve({{0.005, 0.005, 0.002}, {0.015, 0.005, 0.002}});
  struct Case {
    const char* what;
    std::vector<CObDrafta*> picked;
    int dialogField;  // a field of the dialog that opens, 0 for none
    const char* message;
  } cases[] = {
      {"curve then relief: onto the relief", {curve, relief}, CVolumicProjectionDlg::IDC_TIP_RADIUS, ""},
      {"relief then curve", {relief, curve}, 0, "Invalide selection !"},
      {"a surface anywhere: onto the surfaces", {plane, curve, relief}, 1201, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the third case, which expects no message, would still see the second case's
    // refusal.
    boxes->Clear();
    Pick(c.picked);
    // Holds even for the relief picked first: that order is refused only when the command runs.
    EXPECT_TRUE(Enabled(33055));
    bool hasField = false;
    bool opened = false;
    qv::ui::NextModal answer([&](QWidget* w) {
      opened = w != nullptr;
      if (!w) return;
      hasField = dialogdriving::Control(w, c.dialogField) != nullptr;
      // Leaves by button 2, not by button 1 that starts the projection, because the next case
      // picks the same objects again.
      dialogdriving::Click(w, 2);
    });
    Run(33055);
    EXPECT_EQ(opened, c.dialogField != 0);
    if (c.dialogField) {
      EXPECT_TRUE(hasField);
    }
    EXPECT_EQ(LastMessage(), c.message);
  }
  Pick({curve});
  EXPECT_FALSE(Enabled(33055));
}

TEST_F(ReliefProjectionTest, ACurveAndAMarkerRiseByTheReliefUnderThem) {
  CZone* relief = FlatRelief();
  CZone* curve = AddCurve({{0.005, 0.005, 0.002}, {0.015, 0.005, 0.002}, {0.015, 0.012, 0.003}});
  CZone* marker = AddMarker({0.01, 0.01, 0.001});
  const Bytes drawing = Snapshot();
  Pick({curve, marker, relief});
  qv::ui::NextModal answer([](QWidget* w) {
    if (!w) return;
    // A click toggles the box, so it is clicked only when checked; the exact count of three points
    // below is for the box cleared.
    if (dialogdriving::Checked(w, CVolumicProjectionDlg::IDC_SEGMENT)) dialogdriving::Click(w, CVolumicProjectionDlg::IDC_SEGMENT);
    dialogdriving::Click(w, 1);
  });
  Run(33055);
  EXPECT_EQ(UndoText(), ": Parallel projection");
  // Results stand where their sources stood: relief 0, curve 1, marker 2.
  const std::vector<double> z = CurveHeights(Child(1));
  ASSERT_EQ(z.size(), 3u) << ::testing::PrintToString(z);
  // The relief's height is added to the point's own: 2 + 10 = 12 mm, 3 + 10 = 13 mm, and 1 + 10 =
  // 11 mm for the marker.
  EXPECT_NEAR(z[0], 0.012, 1e-7);
  EXPECT_NEAR(z[1], 0.012, 1e-7);
  EXPECT_NEAR(z[2], 0.013, 1e-7);
  EXPECT_NEAR(MarkerZ(Child(2)), 0.011, 1e-7);
  Undo();
  EXPECT_EQ(Snapshot(), drawing);
}

TEST_F(ReliefProjectionTest, EscapeWhileProjectingLeavesTheDrawingAsItWas) {
  CZone* relief = FlatRelief();
  CZone* curve = AddCurve({{0.005, 0.005, 0.002}, {0.015, 0.005, 0.002}});
  const Bytes drawing = Snapshot();
  Pick({curve, relief});
  qv::ui::NextModal answer([](QWidget* w) {
    if (!w) return;
    if (dialogdriving::Checked(w, CVolumicProjectionDlg::IDC_SEGMENT)) dialogdriving::Click(w, CVolumicProjectionDlg::IDC_SEGMENT);
    dialogdriving::Click(w, 1);
  });
  // The dialog is still accepted with button 1, so Escape meets the projection itself and not the
  // dialog.
  PressEscapeInProgress();
  Run(33055);
  EXPECT_EQ(Snapshot(), drawing);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// A curve at 2 mm onto the plane at 10 mm ends at 12 mm from the top, at 8 mm from the bottom; a
// marker and a relief likewise.
TEST_F(ReliefProjectionTest, OntoAPlaneFromTheTopAndFromTheBottom) {
  CZone* plane = Plane();
  ASSERT_NE(plane, nullptr);
  const struct {
    int radio;
    double want;
  } sides[] = {{1185, 0.012}, {1176, 0.008}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.radio);
    CZone* marker = AddMarker({0.01, 0.01, 0.002});
    // Lies within the plane's 0..20 mm, so all nine nodes have the plane over them.
    CZone* relief = AddRelief(3, 3, 0.005, 0.005, 0.01, 0.01, [](int, int) { return 0.002f; });
    Pick({marker, relief, plane});
    qv::ui::NextModal answer([&](QWidget* w) {
      if (!w) return;
      dialogdriving::Click(w, side.radio);
      dialogdriving::Click(w, 1);
    });
    Run(33055);
    EXPECT_EQ(UndoText(), ": Parallel projection");
    // Nothing is undone between passes, so the newest pair is counted from the end: children 1 and
    // 2 of three, then 3 and 4 of five.
    EXPECT_NEAR(MarkerZ(Child(LayerCount() - 2)), side.want, 1e-6);
    auto* lifted = static_cast<CVbitmap*>(Child(LayerCount() - 1)->GetChild(0));
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(lifted->GetZ(i, j), side.want, 1e-6) << i << "," << j;
  }
  CZone* curve = AddCurve({{0.005, 0.005, 0.002}, {0.015, 0.005, 0.002}});
  Pick({curve, plane});
  qv::ui::NextModal answer([](QWidget* w) {
    if (!w) return;
    dialogdriving::Click(w, 1185);
    dialogdriving::Click(w, 1);
  });
  Run(33055);
  const std::vector<double> z = CurveHeights(Child(LayerCount() - 1));
  // The number of points is left open here, but an empty list must not slip through the loop below
  // unchecked.
  ASSERT_GE(z.size(), 2u) << ::testing::PrintToString(z);
  for (double h : z) EXPECT_NEAR(h, 0.012, 1e-6);
}

}  // namespace
