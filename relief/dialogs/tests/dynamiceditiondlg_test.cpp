// "Dynamic edition": the input range and the default control point on opening, the top and
// bottom rules, dragging the points on the graph, and the relief remapped after OK.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <memory>

#include "drafta/tests/standins/dialogdriving.h"
#include "relief/dialogs/dynamiceditiondlg.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"
#include "shell/paramblock.h"
#include "shell/unitvalues.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;
using DynDlg = CDynamicEditionDlg;

class DynamicEditionDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
    g_ParameterBlock.SetDefaults();
    // Heights 2, 3, 4 and 6 mm.
    const float cells[] = {0.002f, 0.003f, 0.004f, 0.006f};
    relief.Set(0.0, 0.0, 0.01, 0.01, 2, 2, cells);
  }
  CVbitmap relief;
};

TEST_F(DynamicEditionDialog, OpensOnTheReliefsHeightsWithTheControlPointAtTheUpperLeft) {
  DynDlg dlg(&relief);
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    EXPECT_EQ(w->windowTitle().toStdString(), "Dynamic edition");
    EXPECT_NEAR(dd::Metres(w, DynDlg::IDC_INPUT_MIN), 0.002, 1e-7);
    EXPECT_NEAR(dd::Metres(w, DynDlg::IDC_INPUT_MAX), 0.006, 1e-7);
    EXPECT_NEAR(dd::Metres(w, DynDlg::IDC_TOP), 0.005, 1e-9);
    EXPECT_TRUE(dd::Checked(w, DynDlg::IDC_LINEAR));
    EXPECT_NEAR(dlg.m_points[1][0], 0.002, 1e-7);
    EXPECT_NEAR(dlg.m_points[1][1], 0.005, 1e-12);
    EXPECT_TRUE(qv::ui::ScreenFitProblems(w).empty());
    qv::ui::SaveWindowPicture(w, "dynamic_edition");
    dd::Click(w, IDCANCEL);
  });
}

TEST_F(DynamicEditionDialog, ATopBelowTheBottomIsTakenBack) {
  DynDlg dlg(&relief);
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    dd::Type(w, DynDlg::IDC_BOTTOM, "2");
    dd::Leave(w, DynDlg::IDC_BOTTOM);
    dd::Type(w, DynDlg::IDC_TOP, "1");
    dd::Leave(w, DynDlg::IDC_TOP);
    EXPECT_NEAR(dd::Metres(w, DynDlg::IDC_TOP), 0.005, 1e-9);
    // Equal to the bottom is accepted here.
    dd::Type(w, DynDlg::IDC_TOP, "2");
    dd::Leave(w, DynDlg::IDC_TOP);
    EXPECT_NEAR(dd::Metres(w, DynDlg::IDC_TOP), 0.002, 1e-9);
    dd::Type(w, DynDlg::IDC_BOTTOM, "3");
    dd::Leave(w, DynDlg::IDC_BOTTOM);
    EXPECT_NEAR(dd::Metres(w, DynDlg::IDC_BOTTOM), 0.002, 1e-9);
    dd::Click(w, IDCANCEL);
  });
}

TEST_F(DynamicEditionDialog, DraggedPointsStopAtTheirNeighbours) {
  DynDlg dlg(&relief);
  dlg.m_bLinear = 0;
  qv::ui::RunModal(dlg, [&] {
    int x0, y0, x1, y1, x2, y2;
    dlg.PixelOf(dlg.m_points[0], x0, y0);
    dlg.PixelOf(dlg.m_points[1], x1, y1);
    dlg.PixelOf(dlg.m_points[2], x2, y2);
    // P1 dragged past P2 stays on P2's x.
    dlg.ButtonDown(x1 + 3, y1 + 3);
    EXPECT_EQ(dlg.m_dragged, 1);
    dlg.MouseMove(x2 + 40, (y1 + y2) / 2);
    dlg.ButtonUp();
    EXPECT_DOUBLE_EQ(dlg.m_points[1][0], dlg.m_points[2][0]);
    // P0 dragged past P1 stays on P1's x; below the graph it stays at the bottom.
    dlg.ButtonDown(x0, y0);
    EXPECT_EQ(dlg.m_dragged, 0);
    dlg.MouseMove(x2 + 100, y0 + 50);
    dlg.ButtonUp();
    EXPECT_DOUBLE_EQ(dlg.m_points[0][0], dlg.m_points[1][0]);
    EXPECT_DOUBLE_EQ(dlg.m_points[0][1], 0.0);
    // Far from every point nothing is picked.
    dlg.ButtonDown((x0 + x2) / 2 - 60, (y0 + y2) / 2 + 30);
    EXPECT_EQ(dlg.m_dragged, -1);
    dlg.ButtonUp();
    dd::Click(dlg.GetDialog(), IDCANCEL);
  });
}

TEST_F(DynamicEditionDialog, InLinearModeTheControlPointCannotBePicked) {
  DynDlg dlg(&relief);
  qv::ui::RunModal(dlg, [&] {
    int x1, y1;
    dlg.PixelOf(dlg.m_points[1], x1, y1);
    dlg.ButtonDown(x1, y1);
    // P1 sits on P0's x at the top; no other point lies near it.
    EXPECT_NE(dlg.m_dragged, 1);
    dlg.ButtonUp();
    dd::Click(dlg.GetDialog(), IDCANCEL);
  });
}

TEST_F(DynamicEditionDialog, OkRemapsACopyAndRemembersTheCurve) {
  qv::ui::NextModal answer([](QWidget* w) {
    dd::Type(w, DynDlg::IDC_BOTTOM, "1");
    dd::Leave(w, DynDlg::IDC_BOTTOM);
    dd::Type(w, DynDlg::IDC_TOP, "4");
    dd::Leave(w, DynDlg::IDC_TOP);
    dd::Click(w, IDOK);
  });
  std::unique_ptr<CVbitmap> copy(EditReliefDynamic(&relief));
  ASSERT_TRUE(copy);
  // P0 and P2 were placed with the bottom and top of the opening (0 and 5 mm): the linear table
  // runs between the edited bottom and top, 1 to 4 mm, over the input range.
  const float* cells = copy->GetZMap().GetCells();
  EXPECT_NEAR(cells[0], 0.001, 1e-7);
  EXPECT_NEAR(cells[1], 0.00175, 1e-7);
  EXPECT_NEAR(cells[3], 0.004, 1e-7);
  // The relief itself is untouched.
  EXPECT_FLOAT_EQ(relief.GetZMap().GetCells()[1], 0.003f);
  // Next time the dialog opens on the remembered top and bottom.
  DynDlg again(&relief);
  qv::ui::RunModal(again, [&] {
    EXPECT_NEAR(dd::Metres(again.GetDialog(), DynDlg::IDC_TOP), 0.004, 1e-9);
    EXPECT_NEAR(dd::Metres(again.GetDialog(), DynDlg::IDC_BOTTOM), 0.001, 1e-9);
    dd::Click(again.GetDialog(), IDCANCEL);
  });
}

TEST_F(DynamicEditionDialog, CancelGivesNothingAndAFlatReliefIsLeftAsItIs) {
  {
    qv::ui::NextModal answer([](QWidget* w) { dd::Click(w, IDCANCEL); });
    EXPECT_EQ(EditReliefDynamic(&relief), nullptr);
  }
  const float flat[] = {0.003f, 0.003f, ZmGrid::kEmpty, 0.003f};
  CVbitmap level;
  level.Set(0.0, 0.0, 0.01, 0.01, 2, 2, flat);
  qv::ui::NextModal answer([](QWidget* w) { dd::Click(w, IDOK); });
  std::unique_ptr<CVbitmap> copy(EditReliefDynamic(&level));
  ASSERT_TRUE(copy);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->GetZMap().GetCells()[i], flat[i]);
}

}  // namespace
