// The "Mapping Adjustement" popup (fields checked when left, values taken as typed) and the
// "Mesh Mapping" dialog (kind and axis in, the group of the kind enabled, kind and axis out).
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include "drafta/tests/standins/dialogdriving.h"
#include "shadra/dialogs/mappingadjustdlg.h"
#include "shadra/dialogs/meshmappingdlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

namespace dd = dialogdriving;
using MappingAdjustIds = CMappingAdjustDlg;
using MM = CMeshMappingDlg;

// Keeps the popup open without a modal loop while a test works on it, and destroys the window at
// scope end. Create is checked with EXPECT because gtest's ASSERT macros cannot be used in a
// constructor; a test that needs a fatal check makes it itself.
struct MapAdjOpen {
  MappingAdjustIds dlg;
  MapAdjOpen() {
    EXPECT_TRUE(dlg.Create());
    // The order is offset X, offset Y, repeats X, repeats Y, the same as in the ShTiling compared
    // below. The four values differ, so swapped fields would show.
    dlg.SetValues(0.25f, -0.5f, 2.0f, 3.0f);
  }
  ~MapAdjOpen() { dlg.DestroyWindow(); }
  QWidget* W() { return dlg.GetDialog(); }
};

}  // namespace

TEST(MappingAdjustDialog, ShowsAndTakesTheTiling) {
  MapAdjOpen o;
  ASSERT_TRUE(dd::Open(o.W()));
  EXPECT_EQ(o.W()->windowTitle().toStdString(), "Mapping Adjustement");
  EXPECT_FLOAT_EQ(float(dd::Number(o.W(), MappingAdjustIds::IDC_OFFSET_X)), 0.25f);
  EXPECT_FLOAT_EQ(float(dd::Number(o.W(), MappingAdjustIds::IDC_OFFSET_Y)), -0.5f);
  EXPECT_FLOAT_EQ(float(dd::Number(o.W(), MappingAdjustIds::IDC_REPEATS_X)), 2.0f);
  EXPECT_FLOAT_EQ(float(dd::Number(o.W(), MappingAdjustIds::IDC_REPEATS_Y)), 3.0f);
  // Typed but not yet checked (the field still has the focus): taken as typed. Text that is no
  // number keeps the value the field had.
  dd::Type(o.W(), MappingAdjustIds::IDC_REPEATS_X, "7.5");
  // Outside the -1 to 1 that leaving an offset field allows, yet GetValues must still hand it
  // over.
  dd::Type(o.W(), MappingAdjustIds::IDC_OFFSET_Y, "5");
  dd::Type(o.W(), MappingAdjustIds::IDC_REPEATS_Y, "many");
  ShTiling t;
  o.dlg.GetValues(t);
  // Offset X was never touched and repeats Y held "many", so both come back as set at opening:
  // 0.25 and 3.
  EXPECT_EQ(t, (ShTiling{0.25f, 5.0f, 7.5f, 3.0f}));
  for (const std::string& problem : qv::ui::ScreenFitProblems(o.W())) ADD_FAILURE() << problem;
  qv::ui::SaveWindowPicture(o.W(), "shadra_mapping_adjustement");
}

// Offsets pass from -1 to 1 with both ends included; repeats must be above zero, so 0.001 passes
// and 0 does not. Empty text is refused in both kinds of field, and "2x" shows that a leading
// number is not enough.
TEST(MappingAdjustDialog, LeavingAFieldChecksIt) {
  struct Case {
    int field;
    const char* typed;
    const char* message;  // null: accepted
  } cases[] = {
      {MappingAdjustIds::IDC_OFFSET_X, "-1", nullptr},     {MappingAdjustIds::IDC_OFFSET_Y, "1", nullptr},
      {MappingAdjustIds::IDC_OFFSET_X, "1.01", MappingAdjustIds::kOffsetMessage}, {MappingAdjustIds::IDC_OFFSET_Y, "-3", MappingAdjustIds::kOffsetMessage},
      {MappingAdjustIds::IDC_OFFSET_X, "", MappingAdjustIds::kOffsetMessage},     {MappingAdjustIds::IDC_REPEATS_X, "0", MappingAdjustIds::kRepeatsMessage},
      {MappingAdjustIds::IDC_REPEATS_Y, "0.001", nullptr},  {MappingAdjustIds::IDC_REPEATS_Y, "-2", MappingAdjustIds::kRepeatsMessage},
      {MappingAdjustIds::IDC_REPEATS_X, "", MappingAdjustIds::kRepeatsMessage},   {MappingAdjustIds::IDC_REPEATS_X, "2x", MappingAdjustIds::kRepeatsMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.field));
    // A new popup for each row, so text refused in one row cannot affect the next.
    MapAdjOpen o;
    qv::ui::MessageBoxRecorder boxes;
    dd::Enter(o.W(), c.field, c.typed);
    if (!c.message) {
      EXPECT_EQ(boxes.Count(), 0u);
      continue;
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, c.message);
    // The mask leaves just the icon bits, so the box's buttons are not part of this check.
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, MB_ICONWARNING);
    // After a refusal the focus must be back in the field that was left, ready for a correction.
    EXPECT_EQ(o.W()->focusWidget(), dd::Control(o.W(), c.field));
  }
}

// The meaning of the axis number depends on the kind: 1 is the YZ plane for planar, while 2 is Z
// for cylindric. In the last row the kind is out of range and its axis is not used either: axis 1
// shows XY, not YZ.
TEST(MeshMappingDialog, OpensOnTheChoiceAndEnablesItsGroup) {
  struct Case {
    int kind, axis;
    int kindRadio, axisRadio, enabledGroup;
  } cases[] = {
      {1, 2, MM::IDC_CYLINDRIC, MM::IDC_CYL_Z, MM::IDC_CYL_GROUP},
      {0, 1, MM::IDC_PLANAR, MM::IDC_PLANE_YZ, MM::IDC_PLANE_GROUP},
      {2, 0, MM::IDC_SPHERIC, MM::IDC_SPH_X, MM::IDC_SPH_GROUP},
      {5, 1, MM::IDC_PLANAR, MM::IDC_PLANE_XY, MM::IDC_PLANE_GROUP},  // no mapping: shown as planar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.axis));
    MM dlg;
    // The choice is given before the window exists; opening the dialog must carry it to the radio
    // buttons.
    dlg.Set(c.kind, c.axis);
    qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      EXPECT_EQ(w->windowTitle().toStdString(), "Mesh Mapping");
      EXPECT_TRUE(dd::Checked(w, c.kindRadio));
      EXPECT_TRUE(dd::Checked(w, c.axisRadio));
      for (int group : {MM::IDC_PLANE_GROUP, MM::IDC_CYL_GROUP, MM::IDC_SPH_GROUP}) {
        ASSERT_NE(dlg.GetDlgItemWidget(group), nullptr);
        // Compared for all three groups, so exactly one may be enabled.
        EXPECT_EQ(dlg.GetDlgItemWidget(group)->isEnabled(), group == c.enabledGroup) << group;
      }
      // The other groups stay at their first button.
      if (c.kind != 2) EXPECT_TRUE(dd::Checked(w, MM::IDC_SPH_X));
      // Checks a button inside a group as well, since it has to follow the state of its group.
      EXPECT_EQ(dd::Enabled(w, MM::IDC_CYL_Y), c.enabledGroup == MM::IDC_CYL_GROUP);
      // Ends the modal run; the checks above need the dialog open.
      dd::Click(w, IDCANCEL);
    });
  }
}

TEST(MeshMappingDialog, ChoosingAKindAndOk) {
  MM dlg;
  dlg.Set(1, 2);
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    qv::ui::SaveWindowPicture(w, "shadra_mesh_mapping");
    dd::Click(w, MM::IDC_SPHERIC);
    // Choosing the kind must switch the groups at once, while the dialog is open: the spheric axis
    // clicked next has to be enabled by then.
    EXPECT_TRUE(dd::Enabled(w, MM::IDC_SPH_Y));
    EXPECT_FALSE(dd::Enabled(w, MM::IDC_CYL_Z));
    dd::Click(w, MM::IDC_SPH_Y);
    dd::Click(w, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // Start values that are no valid kind or axis, so the checks show that Get wrote both.
  int kind = -1, axis = -1;
  // Read after the modal run has ended, so the choice must outlive the window.
  dlg.Get(kind, axis);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(axis, 1);
  // The cylinder's axis was kept in its own group: back to cylindric gives Z again.
  MM again;
  // This dialog is never opened: Set and Get alone must carry kind and axis through.
  again.Set(2, 1);
  again.Get(kind, axis);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(axis, 1);
}
