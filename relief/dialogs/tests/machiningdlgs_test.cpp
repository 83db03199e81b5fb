// The theoretical machining dialogs acted out on their real windows: the tool chosen, OK, and
// what the relief then holds.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "relief/compute/zmfootprint.h"
#include "relief/compute/zmmorphology.h"
#include "imagelib/bmp.h"
#include "relief/dialogs/modifyfortooldlg.h"
#include "relief/dialogs/testfortooldlg.h"
#include "relief/dialogs/toolmachining.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

// Runs the two theoretical machining dialogs modally on small computed reliefs and checks the
// heights, pictures and labels they produce. Run installs a callback that acts on the window while
// DoModal blocks; the callback assigns the dialog's tool member, calls ToolChosen as a choice from
// the database would need, and closes the window. Several expected results are recomputed with the
// footprint, dilation and machining routines and compared bit for bit, so both sides must use the
// same pitch and float arithmetic. Lengths are in metres and angles in radians.
const double kMachiningPi = 3.14159265358979323846;

BdOTool MachiningTool(const char* name, int kind, double diameter, double angle, double tipWidth, double corner) {
  TOutil record{};
  // The defaults must be filled in before the five fields are set, or they would overwrite them.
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
  // Extents cover the intervals between nodes: 29 * 0.2 mm = 5.8 mm and 19 * 0.2 mm = 3.8 mm. The
  // columns the loop skips keep what Init left, which the tests expect to be the empty value.
  map.Init(30, 20, 0.0058, 0.0038, 0.0, 0.0, 0.0);
  for (int j = 0; j < 20; ++j)
    for (int i = 3; i < 30; ++i) map.m_grid.SetZ(i, j, 0.002f);
  return map;
}

// Gives a result map with the source's size and extents but no heights, so a cell that a dialog
// never wrote still reads 1e30f.
ZmVectoriel EmptyLike(const ZmVectoriel& map) {
  ZmVectoriel result;
  result.Copy(map);
  result.Clear();
  return result;
}


}  // namespace

class MachiningDialogs : public ::testing::Test {
 protected:
  // Widgets need the application object to exist first. The unit is fixed because label texts are
  // compared with formatted lengths, which depend on it.
  void SetUp() override {
    qv::ui::EnsureApplication();
    SetCurrentUnit(0);
  }
  // The callback is installed before DoModal, which does not return until the window is closed, so
  // act has to end by closing it. The return value is the dialog's answer.
  int Run(CDialog& dlg, std::function<void(QWidget*)> act) {
    qv::ui::NextModal answer([&](QWidget* w) {
      // A fatal assertion leaves only this lambda, not the test that called Run.
      ASSERT_NE(w, nullptr);
      act(w);
    });
    return dlg.DoModal();
  }
};


TEST(ToolMachiningShape, TakesHalfTheTipWidthAsTheFlatRadius) {
  // The 6 mm diameter becomes a 3 mm radius and the 0.4 mm tip a 0.2 mm flat radius, while the
  // angle passes through unchanged as the half angle.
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
  // The middle cell is the tool's axis. Both pitches are equal, so the same index serves for the
  // column and the row.
  const int c = f.GetColumns() / 2;
  EXPECT_EQ(f.GetZ(c + 2, c), 0.0f);
  EXPECT_GT(f.GetZ(c + 3, c), 0.0f);
}

TEST_F(MachiningDialogs, ModifyForToolOpensWithOkDisabledAndKeepsAFlatRelief) {
  const ZmVectoriel source = FlatRelief();
  // A flat plateau must come out the same in both modes, since the tool can rest on it everywhere.
  for (int onlyDilatation : {0, 1}) {
    SCOPED_TRACE(onlyDilatation);
    ZmVectoriel result = EmptyLike(source);
    CModifyForToolDlg dlg(source, result);
    dlg.m_toolName = "Remembered";
    dlg.m_onlyDilatation = onlyDilatation;
    const int answer = Run(dlg, [&](QWidget* w) {
      EXPECT_EQ(w->windowTitle().toStdString(), "Theoretical Relivo and machining ");
      QPushButton* ok = qv::ui::FindButton(w, "OK");
      ASSERT_NE(ok, nullptr);
      EXPECT_FALSE(ok->isEnabled()) << "a remembered name alone does not enable OK";
      // Qt ignores click() on a disabled button, so the dialog stays open and the steps below
      // still run.
      ok->click();  // does nothing yet
      // The tool is assigned directly and ToolChosen then updates the name and the OK button,
      // which avoids going through the tool database.
      dlg.tool = MachiningTool("V 60", 4, 0.002, 30 * kMachiningPi / 180, 0.0002, 0.0);
      dlg.ToolChosen();
      EXPECT_TRUE(ok->isEnabled());
      auto* name = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CModifyForToolDlg::IDC_TOOL_NAME));
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->text().toStdString(), "V 60");
      qv::ui::SaveWindowPicture(w, "modify_for_tool");
      ok->click();
    });
    ASSERT_EQ(answer, IDOK);
    for (int j = 0; j < 20; ++j)
      for (int i = 0; i < 30; ++i) {
        // The empty value is a marker, so it is compared exactly, while the plateau may differ by
        // float rounding.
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
  // Heights range from 0 to 2 mm. A wave repeats about every 7 nodes in x and 9 in y, or 1.4 and
  // 1.8 mm, both less than the ball's 2 mm diameter.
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
  // The footprint needs the map's own pitch, 0.0098 / 49 = 0.0002, or its cells would not line up
  // with those the dialog used.
  const ZmStamp ball = ZmToolFootprint(0.001, 0.0, 0.0, 0.001, 0.0, 0.0002, 0.0002);
  ZmGrid want;
  want.Alloc(50, 40);
  ZmDilate(source.m_grid, want, ball);
  // Narrowed to float before the subtraction, so that the expected cells round as the dialog's do
  // and can be compared for equality.
  const float zrange = static_cast<float>(ball.GetZRange());
  for (int k = 0; k < 50 * 40; ++k) EXPECT_EQ(result.m_grid.m_cells[k], want.m_cells[k] - zrange) << k;
}

TEST_F(MachiningDialogs, CancelledToolChoiceAndCancelChangeNothing) {
  const ZmVectoriel source = FlatRelief();
  ZmVectoriel result = EmptyLike(source);
  CModifyForToolDlg dlg(source, result);
  dlg.m_toolName = "Remembered";
  // A second modal answer is installed inside the first one's callback, and its block ends before
  // Cancel is clicked on the outer dialog.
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
  // The result still holds the empty cells it was given, so cancelling wrote nothing into it.
  for (int k = 0; k < 30 * 20; ++k) EXPECT_EQ(result.m_grid.m_cells[k], 1e30f);
}

// ---- test for a tool

TEST(CTestForToolDlgColours, RampScaleAndBarFollowTheLogarithmOfTheShare) {
  // At these samples the middle byte equals the index, the low byte is twice the index up to 255,
  // and the high byte starts rising only past 128: index 127 gives 7F and FE, index 255 gives FE,
  // FF and FF.
  EXPECT_EQ(CTestForToolDlg::RampColour(0), 0x000000);
  EXPECT_EQ(CTestForToolDlg::RampColour(127), 0x007FFE);
  EXPECT_EQ(CTestForToolDlg::RampColour(128), 0x0080FF);
  EXPECT_EQ(CTestForToolDlg::RampColour(255), 0xFEFFFF);
  // The scale covers two decades below the maximum: a share of 0.01 gives 0, 0.1 gives half of 255
  // cut to 127, and 1 gives 255. Zero and negative values have no logarithm and take index 0;
  // larger shares stop at 255.
  const struct {
    double v;
    int index;
  } material[] = {{0.0, 0}, {-0.001, 0}, {0.01, 0}, {0.0100001, 0}, {0.1, 127}, {1.0, 255}, {2.0, 255}};
  for (const auto& m : material) EXPECT_EQ(CTestForToolDlg::MaterialIndex(m.v, 1.0), m.index) << m.v;
  EXPECT_EQ(CTestForToolDlg::BarIndex(0, 101), 255);
  // Row 0 is the top of the bar and row 100 the bottom, so row 90 stands for a share of 1 - 90 /
  // 100 = 0.1, the same index as above.
  EXPECT_EQ(CTestForToolDlg::BarIndex(90, 101), 127);  // 10 % of the scale
  EXPECT_EQ(CTestForToolDlg::BarIndex(100, 101), 0);
}

TEST_F(MachiningDialogs, TestForToolShowsNoMaterialWhereTheToolReproducesTheRelief) {
  const ZmVectoriel source = FlatRelief();
  CTestForToolDlg dlg(source);
  dlg.m_toolName = "kept from before";
  Run(dlg, [&](QWidget* w) {
    // Unlike the modify dialog, this one opens with an empty name even though m_toolName was set.
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CTestForToolDlg::IDC_TOOL_NAME))->text().toStdString(), "");
    EXPECT_FALSE(dlg.GetDlgItemWidget(CTestForToolDlg::IDC_MACHINED_VIEW)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItemWidget(CTestForToolDlg::IDC_MATERIAL_VIEW)->isEnabled());
    // isHidden tells whether the label itself was hidden, regardless of its parent window's state.
    EXPECT_TRUE(dlg.GetDlgItemWidget(CTestForToolDlg::IDC_LOWEST)->isHidden());
    dlg.tool = MachiningTool("Flat 1", 1, 0.001, 0.0, 0.0, 0.0);
    // Choosing the tool already computes the result here, so the views and labels become available
    // before OK.
    dlg.ToolChosen();
    EXPECT_TRUE(dlg.GetDlgItemWidget(CTestForToolDlg::IDC_MATERIAL_VIEW)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItemWidget(CTestForToolDlg::IDC_LOWEST)->isHidden());
    qv::ui::FindButton(w, "OK")->click();
  });
  EXPECT_EQ(dlg.GetLowest(), 0.0);
  // With no material left the top of the scale is 1e-6 rather than 0, so a share of it can still
  // be formed.
  EXPECT_EQ(dlg.GetHighest(), 1e-6);
  const Bmp32* material = dlg.GetMaterialPicture();
  ASSERT_NE(material, nullptr);
  // The first three columns are skipped because they are empty and have no material height.
  for (int j = 0; j < 20; ++j)
    for (int i = 3; i < 30; ++i) {
      EXPECT_EQ(dlg.GetResult().m_grid.GetZ(i, j), 0.0f);
      EXPECT_EQ(material->GetPixel(i, j), CTestForToolDlg::RampColour(0));
    }
  ASSERT_NE(dlg.GetMachinedPicture(), nullptr);
  SetCurrentUnit(0);
  EXPECT_EQ(std::string(CLengthValue(0.0).Format()), std::string(CLengthValue(dlg.GetLowest()).Format()));
}

TEST_F(MachiningDialogs, TestForToolLabelsAndReadOut) {
  // A groove 0.4 mm wide and 1 mm deep that a 2 mm flat tool cannot enter; the empty columns
  // 0 to 2 stay empty.
  ZmVectoriel source = FlatRelief();
  // Two columns at 0.2 mm make the 0.4 mm groove. Its floor lies 1 mm below the plateau, so that
  // much material remains where the tool cannot reach.
  for (int j = 0; j < 20; ++j)
    for (int i = 14; i <= 15; ++i) source.m_grid.SetZ(i, j, 0.001f);
  CTestForToolDlg dlg(source);
  Run(dlg, [&](QWidget* w) {
    dlg.tool = MachiningTool("Flat 2", 1, 0.002, 0.0, 0.0, 0.0);
    dlg.ToolChosen();
    auto* lowest = qobject_cast<QLabel*>(dlg.GetDlgItemWidget(CTestForToolDlg::IDC_LOWEST));
    auto* highest = qobject_cast<QLabel*>(dlg.GetDlgItemWidget(CTestForToolDlg::IDC_HIGHEST));
    ASSERT_NE(lowest, nullptr);
    ASSERT_NE(highest, nullptr);
    EXPECT_EQ(lowest->text().toStdString(), std::string(CLengthValue(0.0).Format()));
    EXPECT_EQ(highest->text().toStdString(), std::string(CLengthValue(dlg.GetHighest()).Format()));
    EXPECT_NEAR(dlg.GetHighest(), 0.001, 1e-9);

    QWidget* readout = dlg.GetDlgItemWidget(CTestForToolDlg::IDC_READOUT);
    const QRect r = dlg.GetPreviewRect();
    // The relief is 5.8 x 3.8 mm: the picture fills the frame's width.
    EXPECT_EQ(r.width(), CTestForToolDlg::kPreviewWidth);
    // For a 360 x 280 frame this is 360 * 3.8 / 5.8 = 235.86, cut to 235 pixels.
    EXPECT_EQ(r.height(), static_cast<int>(CTestForToolDlg::kPreviewHeight * (0.0038 / 280) / (0.0058 / 360)));
    // Gives a point inside the wanted cell. Relief rows count upwards and pixels downwards, hence
    // the 1 - in y. Column 14 gives 14.5 / 29, the middle of the picture.
    auto at = [&](int col, int row) {
      return QPoint(r.left() + static_cast<int>((col + 0.5) / 29 * r.width()),
                    r.top() + static_cast<int>((1 - (row + 0.5) / 19) * r.height()));
    };
    dlg.ShowValueAt(at(15, 10));  // view 0: no read-out
    EXPECT_TRUE(readout->isHidden());
    auto* materialView = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(CTestForToolDlg::IDC_MATERIAL_VIEW));
    ASSERT_NE(materialView, nullptr);
    materialView->click();
    // The read-out works on the material view, so the checks below mean nothing unless the click
    // switched to it.
    ASSERT_EQ(dlg.m_view, 2);
    dlg.ShowValueAt(at(14, 10));
    EXPECT_FALSE(readout->isHidden());
    EXPECT_EQ(qobject_cast<QLabel*>(readout)->text().toStdString(), std::string(CLengthValue(0.001).Format()));
    dlg.ShowValueAt(at(25, 10));  // left as it was: a value below 1e-6 reads 0
    EXPECT_EQ(qobject_cast<QLabel*>(readout)->text().toStdString(), std::string(CLengthValue(0.0).Format()));
    qv::ui::SaveWindowPicture(w, "test_for_tool");
    dlg.ShowValueAt(at(1, 10));  // an empty cell
    EXPECT_TRUE(readout->isHidden());
    qv::ui::FindButton(w, "OK")->click();
  });
}

TEST_F(MachiningDialogs, TestForToolRecomputesFromTheSourceForEveryTool) {
  ZmVectoriel source;
  source.Init(40, 30, 0.0078, 0.0058, 0.0, 0.0, 0.0);
  for (int j = 0; j < 30; ++j)
    for (int i = 0; i < 40; ++i) source.m_grid.SetZ(i, j, static_cast<float>(0.001 * std::sin(i * 0.8 + j * 0.5)));
  const BdOTool ball = MachiningTool("Ball 2", 2, 0.002, 0.0, 0.0, 0.001);
  const BdOTool v = MachiningTool("V 90", 0, 0.002, 45 * kMachiningPi / 180, 0.0, 0.0);
  ZmGrid once;
  {
    CTestForToolDlg only(source);
    Run(only, [&](QWidget* w) {
      only.tool = v;
      only.ToolChosen();
      qv::ui::FindButton(w, "OK")->click();
    });
    // The grid is taken out here because its dialog is destroyed at the end of this block.
    once = only.GetResult().m_grid;
  }
  CTestForToolDlg dlg(source);
  Run(dlg, [&](QWidget* w) {
    // The ball comes first on purpose: if the V tool were applied to the ball's result instead of
    // the source, the grid would differ from the one computed with the V tool alone.
    dlg.tool = ball;
    dlg.ToolChosen();
    dlg.tool = v;
    dlg.ToolChosen();
    qv::ui::FindButton(w, "OK")->click();
  });
  EXPECT_TRUE(std::memcmp(dlg.GetResult().m_grid.m_cells, once.m_cells, sizeof(float) * 40 * 30) == 0);
  // The material left by the V tool matches the machining computed here.
  ZmVectoriel cut;
  cut.Copy(source);
  cut.Clear();
  // The pitch is 0.0078 / 39 = 0.0002, the same in y. The source must remain unchanged, as it is
  // subtracted from the machined heights below.
  ZmMachineWithTool(source, cut, ZmToolFootprintOf(ToolMachiningShape(v), 0.0002, 0.0002), false, nullptr);
  for (int k = 0; k < 40 * 30; ++k) EXPECT_EQ(once.m_cells[k], cut.m_grid.m_cells[k] - source.m_grid.m_cells[k]) << k;
  // The machined picture is the shader's picture of the machined relief.
  theReliefShader.SetHeightMap(&cut);
  const std::unique_ptr<Bmp8> shaded(theReliefShader.Shade());
  // The shader is shared and holds the address of a local map, so it has to be released before
  // that map goes out of scope.
  theReliefShader.SetHeightMap(nullptr);
  const Bmp8* machined = dlg.GetMachinedPicture();
  ASSERT_NE(machined, nullptr);
  ASSERT_EQ(machined->GetWidth(), 40);
  for (int j = 0; j < 30; ++j)
    for (int i = 0; i < 40; ++i) EXPECT_EQ(machined->GetPixel(i, j), shaded->GetPixel(i, j)) << i << "," << j;
}

TEST_F(MachiningDialogs, ToolTooLargeForTheResolutionIsRefusedWithAMessage) {
  // A 200 m tool over cells of 0.2 mm: no footprint can hold it.
  const ZmVectoriel source = FlatRelief();
  const BdOTool huge = MachiningTool("Huge", 1, 200.0, 0.0, 0.0, 0.0);
  // Installed before either dialog runs, so one recorder catches the messages of both and the
  // count at the end covers the whole test.
  qv::ui::MessageBoxRecorder boxes;
  ZmVectoriel result = EmptyLike(source);
  CModifyForToolDlg modify(source, result);
  EXPECT_EQ(Run(modify,
                [&](QWidget* w) {
                  modify.tool = huge;
                  modify.ToolChosen();
                  qv::ui::FindButton(w, "OK")->click();
                  EXPECT_TRUE(w->isVisible()) << "the dialog stays open";
                  // OK was refused and the dialog is still running, so it must be cancelled for
                  // DoModal to return.
                  qv::ui::FindButton(w, "Cancel")->click();
                }),
            IDCANCEL);
  for (int k = 0; k < 30 * 20; ++k) EXPECT_EQ(result.m_grid.m_cells[k], 1e30f);

  CTestForToolDlg test(source);
  Run(test, [&](QWidget* w) {
    test.tool = huge;
    test.ToolChosen();
    // This dialog computes as soon as a tool is chosen, so a refusal leaves its views disabled,
    // with no picture to show.
    EXPECT_FALSE(test.GetDlgItemWidget(CTestForToolDlg::IDC_MATERIAL_VIEW)->isEnabled());
    qv::ui::FindButton(w, "OK")->click();
  });
  // One message from each dialog.
  ASSERT_EQ(boxes.Count(), 2u);
}

TEST_F(MachiningDialogs, TestForToolPictureKeepsTheReliefsProportions) {
  const int w = CTestForToolDlg::kPreviewWidth, h = CTestForToolDlg::kPreviewHeight;
  // For a 360 x 280 frame the first relief gives a height of 235 and a top of (280 - 235) / 2 =
  // 22; the second gives a width of 96 and a left edge of 132. The expected values repeat the
  // order of the divisions because the result is cut to an integer.
  const struct {
    double sx, sy;
    QRect rect;
  } cases[] = {
      // Wider than the frame: the full width, centred vertically.
      {0.0058, 0.0038, QRect(0, (h - static_cast<int>(h * (0.0038 / h) / (0.0058 / w))) / 2, w,
                             static_cast<int>(h * (0.0038 / h) / (0.0058 / w)))},
      // Taller: the full height, centred horizontally.
      {0.0020, 0.0058, QRect((w - static_cast<int>(w * (0.0020 / w) / (0.0058 / h))) / 2, 0,
                             static_cast<int>(w * (0.0020 / w) / (0.0058 / h)), h)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sx);
    ZmVectoriel source;
    // Both cases use 12 x 12 nodes, so the proportions can only come from the extents, not from
    // the node counts.
    source.Init(12, 12, c.sx, c.sy, 0.0, 0.0, 0.0);
    CTestForToolDlg dlg(source);
    // No tool is chosen, so the rectangle must be set from the source alone, and it is read after
    // the window has closed.
    Run(dlg, [&](QWidget* win) { qv::ui::FindButton(win, "Cancel")->click(); });
    EXPECT_EQ(dlg.GetPreviewRect(), c.rect);
  }
}
