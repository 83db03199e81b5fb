// The tool parametring dialog: a working copy of the engraving tool that reaches the tool only
// on OK, the footprint edited cell by cell, the sections and the linked metres fields.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "photra/dialogs/toolparamdlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;
using ToolDlg = CToolParamDlg;

int ToolParamCells(const Bmp1& f) {
  int n = 0;
  for (int y = 0; y < f.GetHeight(); ++y)
    for (int x = 0; x < f.GetWidth(); ++x) n += f.GetPixel(x, y) ? 1 : 0;
  return n;
}

TEST(ToolParamDialog, EditsReachTheToolOnlyOnOk) {
  CEngravingTool tool;
  tool.SetUp(0.0004f, 0.0004f, 32);
  const int discCells = ToolParamCells(tool.GetFootprint());
  for (bool accept : {false, true}) {
    ToolDlg dlg;
    dlg.SetTool(&tool, 0.001f);
    qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
      if (accept) qv::ui::SaveWindowPicture(w, "photra-tool-parametring");
      EXPECT_EQ(dd::Number(w, ToolDlg::IDC_DIAMETER_METRES), 0.0) << "filled on the first change only";
      EXPECT_EQ(dd::Text(w, ToolDlg::IDC_BASE), "3") << "the tool's base 0 shown within the field's range";
      EXPECT_TRUE(dd::Edit(w, ToolDlg::IDC_BASE)->isReadOnly()) << "rounded profile";
      dd::Leave(w, ToolDlg::IDC_DIAMETER);
      EXPECT_NEAR(dd::Number(w, ToolDlg::IDC_DIAMETER_METRES), 0.032, 1e-6);
      // The free section starts empty; two cells set by clicks, one of them clicked twice.
      dlg.ClickSection(4 * 30 + 5, 150);
      EXPECT_EQ(ToolParamCells(dlg.GetWorkingCopy().GetFootprint()), 0);
      dlg.ClickFootprint(0, 0, 192, 192);
      dlg.ClickFootprint(100, 100, 192, 192);
      dlg.ClickFootprint(100, 100, 192, 192);
      dlg.ClickFootprint(191, 191, 192, 192);
      EXPECT_EQ(ToolParamCells(dlg.GetWorkingCopy().GetFootprint()), 2);
      dlg.ClickSection(150, 150);  // on the right edge: nothing
      EXPECT_EQ(dlg.GetWorkingCopy().GetSection(), CEngravingTool::kFree);
      dd::Click(w, ToolDlg::IDC_CONICAL);
      EXPECT_FALSE(dd::Edit(w, ToolDlg::IDC_BASE)->isReadOnly());
      dd::Enter(w, ToolDlg::IDC_BASE, "8");
      EXPECT_NEAR(dd::Number(w, ToolDlg::IDC_BASE_METRES), 0.008, 1e-6);
      dd::Click(w, ToolDlg::IDC_ADD);
      dd::Click(w, accept ? IDOK : IDCANCEL);
    });
    if (!accept) {
      EXPECT_EQ(ToolParamCells(tool.GetFootprint()), discCells) << "Cancel";
      EXPECT_EQ(tool.GetProfileKind(), 1);
      EXPECT_EQ(tool.GetMachiningMode(), 0);
    }
  }
  EXPECT_EQ(ToolParamCells(tool.GetFootprint()), 2);
  EXPECT_TRUE(tool.GetFootprint().GetPixel(0, 0));
  EXPECT_TRUE(tool.GetFootprint().GetPixel(31, 31));
  EXPECT_EQ(tool.GetProfileKind(), 0);
  EXPECT_EQ(tool.GetBase(), 8);
  EXPECT_EQ(tool.GetMachiningMode(), 1);
  // The conical profile of base 8: the flat top (m = 0) stands at h / (h - base / 2) ToolDlg.
  EXPECT_FLOAT_EQ(tool.GetProfile().GetValue(16, 16), 16.0f * 0.0004f / 12.0f);
}

TEST(ToolParamDialog, DiameterChangesRebuildTheFootprintAndAreChecked) {
  CEngravingTool tool;
  tool.SetUp(0.0004f, 0.0004f, 5);
  ToolDlg dlg;
  dlg.SetTool(&tool, 0.002f);
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    dlg.ClickFootprint(0, 0, 192, 192);  // a corner cell added to the disc
    EXPECT_EQ(ToolParamCells(dlg.GetWorkingCopy().GetFootprint()), 14);
    dd::Type(w, ToolDlg::IDC_DIAMETER, "3");
    EXPECT_EQ(dlg.GetWorkingCopy().GetDiameter(), 3);
    EXPECT_EQ(ToolParamCells(dlg.GetWorkingCopy().GetFootprint()), 5) << "the cell edit is gone";
    EXPECT_NEAR(dd::Number(w, ToolDlg::IDC_DIAMETER_METRES), 0.006, 1e-6);
    qv::ui::NextModal range([](QWidget* box) {
      if (box) box->close();
    });
    dd::Type(w, ToolDlg::IDC_DIAMETER, "70");
    EXPECT_EQ(dlg.GetWorkingCopy().GetDiameter(), 3) << "70 is past 64";
    dd::Click(w, IDCANCEL);
  });
  EXPECT_EQ(tool.GetDiameter(), 5);
}

}  // namespace
