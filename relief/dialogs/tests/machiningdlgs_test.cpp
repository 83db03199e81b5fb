// The theoretical machining dialogs acted out on their real windows: the tool chosen, OK, and
// what the relief then holds.
#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <functional>

#include "relief/compute/zmfootprint.h"
#include "relief/compute/zmmorphology.h"
#include "relief/dialogs/modifyfortooldlg.h"
#include "relief/dialogs/toolmachining.h"
#include "relief/grid/zmvectoriel.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "ui/app.h"
#include "ui/modaltest.h"

namespace {

const double kMachiningPi = 3.14159265358979323846;

BdOTool MachiningTool(const char* name, int kind, double diameter, double angle, double tipWidth, double corner) {
  TOutil record{};
  BdOInitToolDefault(&record);
  record.Type = kind;
  record.Diametre = diameter;
  record.Angle = angle;
  record.Troncature = tipWidth;
  record.RayonConge = corner;
  return BdOTool(name, &record);
}

// 30 x 20 nodes at 0.2 mm; a flat plateau 2 mm high, empty over its first three columns.
ZmVectoriel FlatRelief() {
  ZmVectoriel map;
  map.Init(30, 20, 0.0058, 0.0038, 0.0, 0.0, 0.0);
  for (int j = 0; j < 20; ++j)
    for (int i = 3; i < 30; ++i) map.m_grid.SetZ(i, j, 0.002f);
  return map;
}

ZmVectoriel EmptyLike(const ZmVectoriel& map) {
  ZmVectoriel result;
  result.Copy(map);
  result.Clear();
  return result;
}


}  // namespace

class MachiningDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    SetCurrentUnit(0);
  }
  int Run(CDialog& dlg, std::function<void(QWidget*)> act) {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      act(w);
    });
    return dlg.DoModal();
  }
};


TEST(ToolMachiningShape, TakesHalfTheTipWidthAsTheFlatRadius) {
  const BdOTool v = MachiningTool("V", 4, 0.006, 30 * kMachiningPi / 180, 0.0004, 0.0001);
  const CToolShape shape = ToolMachiningShape(v);
  EXPECT_EQ(shape.m_name, "V");
  EXPECT_DOUBLE_EQ(shape.m_radius, 0.003);
  EXPECT_DOUBLE_EQ(shape.m_flatRadius, 0.0002);
  EXPECT_DOUBLE_EQ(shape.m_halfAngle, 30 * kMachiningPi / 180);
  EXPECT_DOUBLE_EQ(shape.m_cornerRadius, 0.0001);
  // A 0.4 mm tip at a 0.1 mm pitch: the cells 0.2 mm from the axis lie on the flat, the next ones
  // on the rounded corner above it.
  const ZmStamp f = ZmToolFootprintOf(shape, 0.0001, 0.0001);
  const int c = f.GetColumns() / 2;
  EXPECT_EQ(f.GetZ(c + 2, c), 0.0f);
  EXPECT_GT(f.GetZ(c + 3, c), 0.0f);
}

TEST_F(MachiningDialogs, ModifyForToolOpensWithOkDisabledAndKeepsAFlatRelief) {
  const ZmVectoriel source = FlatRelief();
  for (int onlyDilatation : {0, 1}) {
    SCOPED_TRACE(onlyDilatation);
    ZmVectoriel result = EmptyLike(source);
    CModifyForToolDlg dlg(source, result);
    dlg.m_toolName = "Remembered";
    dlg.m_onlyDilatation = onlyDilatation;
    const int answer = Run(dlg, [&](QWidget* w) {
      EXPECT_EQ(w->windowTitle().toStdString(), "Theorical Relivo and machining ");
      QPushButton* ok = qv::ui::FindButton(w, "OK");
      ASSERT_NE(ok, nullptr);
      EXPECT_FALSE(ok->isEnabled()) << "a remembered name alone does not enable OK";
      ok->click();  // does nothing yet
      dlg.tool = MachiningTool("V 60", 4, 0.002, 30 * kMachiningPi / 180, 0.0002, 0.0);
      dlg.ToolChosen();
      EXPECT_TRUE(ok->isEnabled());
      auto* name = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CModifyForToolDlg::IDC_TOOL_NAME));
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->text().toStdString(), "V 60");
      ok->click();
    });
    ASSERT_EQ(answer, IDOK);
    for (int j = 0; j < 20; ++j)
      for (int i = 0; i < 30; ++i) {
        if (i < 3)
          EXPECT_EQ(result.m_grid.GetZ(i, j), 1e30f);
        else
          EXPECT_FLOAT_EQ(result.m_grid.GetZ(i, j), 0.002f) << i << "," << j;
      }
  }
}

TEST_F(MachiningDialogs, ModifyForToolWithABallGivesTheFootprintDilation) {
  // Bumps narrower than the ball: its lowest point follows the full-window dilation less the
  // footprint's height range, computed here from the tool's footprint at the map's pitch.
  ZmVectoriel source;
  source.Init(50, 40, 0.0098, 0.0078, 0.0, 0.0, 0.0);
  for (int j = 0; j < 40; ++j)
    for (int i = 0; i < 50; ++i)
      source.m_grid.SetZ(i, j, static_cast<float>(0.001 * (1 + std::sin(i * 0.9) * std::cos(j * 0.7))));
  ZmVectoriel result = EmptyLike(source);
  CModifyForToolDlg dlg(source, result);
  dlg.m_onlyDilatation = 1;
  ASSERT_EQ(Run(dlg,
                [&](QWidget* w) {
                  dlg.tool = MachiningTool("Ball 2", 2, 0.002, 0.0, 0.0, 0.001);
                  dlg.ToolChosen();
                  qv::ui::FindButton(w, "OK")->click();
                }),
            IDOK);
  const ZmStamp ball = ZmToolFootprint(0.001, 0.0, 0.0, 0.001, 0.0, 0.0002, 0.0002);
  ZmGrid want;
  want.Alloc(50, 40);
  ZmDilate(source.m_grid, want, ball);
  const float zrange = static_cast<float>(ball.GetZRange());
  for (int k = 0; k < 50 * 40; ++k) EXPECT_EQ(result.m_grid.m_cells[k], want.m_cells[k] - zrange) << k;
}

TEST_F(MachiningDialogs, CancelledToolChoiceAndCancelChangeNothing) {
  const ZmVectoriel source = FlatRelief();
  ZmVectoriel result = EmptyLike(source);
  CModifyForToolDlg dlg(source, result);
  dlg.m_toolName = "Remembered";
  const int answer = Run(dlg, [&](QWidget* w) {
    {
      // The tool database's choice opens over the dialog and is closed without a choice.
      qv::ui::NextModal closeChoice([](QWidget*) {});
      qv::ui::FindButton(w, "Choose...")->click();
    }
    EXPECT_FALSE(qv::ui::FindButton(w, "OK")->isEnabled());
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CModifyForToolDlg::IDC_TOOL_NAME))->text().toStdString(),
              "Remembered");
    qv::ui::FindButton(w, "Cancel")->click();
  });
  EXPECT_EQ(answer, IDCANCEL);
  for (int k = 0; k < 30 * 20; ++k) EXPECT_EQ(result.m_grid.m_cells[k], 1e30f);
}
