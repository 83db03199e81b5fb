// Long plates in the machining dialog: a job longer than the table is cut into bands, and a job
// on a machine with an automatic panel axis into the panels drawn in "Long plate definition".
#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

#include <string>

#include "canvas_testsupport.h"
#include "job.h"
#include "machdlg.h"
#include "machdlg_testsupport.h"
#include "tracebutton.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using machdlgtest::EachShowing;
using machdlgtest::Request;
using machdlgtest::Root;

namespace {

class MachDlgLongPlate : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }

  // Opens the dialog; `plate` acts on each showing of the long-plate window, `check` on the
  // machining window once it runs.
  void Open(CMachiningDlg& dlg, const std::function<void(QWidget*)>& plate, const std::function<void()>& check) {
    request.give(dlg, root);
    EachShowing editor("Long plate definition", [&](QWidget* w, int) {
      ++editorShowings;
      plate(w);
    });
    EachShowing machining("Machining", [&](QWidget*, int) { check(); });
    dlg.DoModal();
  }
  static std::string NameOf(Job* job, int layer, int k) { return job->GetLay(layer)->GetPcrAll(k)->GetName(); }

  Root root;
  qv::ui::ModuleScope module{"CUTRA"};
  Request request;
  qv::ui::MessageBoxRecorder boxes;
  int editorShowings = 0;
};

// A toolpath box of 600 x 900 on a table of 1000 x 500: no turning; one cut line at the table's
// height gives two bands, the lower one shifted by 900 - 0 - 500 onto the table.
TEST_F(MachDlgLongPlate, AJobLongerThanTheTableIsCutIntoBands) {
  const double box[6] = {0, 0, -0.002, 0.6, 0.9, 0};
  request.add(root, box, 0);
  request.material[3] = 0.6;
  request.material[4] = 0.9;
  root.machines({{"Long", "DIMMACHINE=0,0,-0.1,1.0,0.5,0.1\r\n"}});
  CMachiningDlg dlg;
  int layers = 0, axis0 = -1, axis1 = -1;  // a layer without shift reports axis 0
  double offset0 = -1, offset1 = -1;
  std::string first, second;
  Open(
      dlg, [](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); },
      [&] {
        Job* job = dlg.GetJob();
        layers = job->GetNbLay();
        if (layers != 2) return;
        first = NameOf(job, 0, 0);
        second = NameOf(job, 1, 0);
        job->GetLay(0)->GetOffset(&axis0, &offset0);
        job->GetLay(1)->GetOffset(&axis1, &offset1);
      });
  EXPECT_EQ(editorShowings, 1);
  ASSERT_EQ(layers, 2);
  EXPECT_EQ(first, "path 1 Pan 1");
  EXPECT_EQ(second, "path 1 Pan 2");
  EXPECT_EQ(axis0, 1);
  EXPECT_NEAR(offset0, 0.4, 1e-9);
  EXPECT_EQ(offset1, 0.0);
  EXPECT_EQ(dlg.m_jobSplit, 1);
  ASSERT_EQ(dlg.m_cutLines.count, 1);
  EXPECT_EQ(dlg.m_cutLines.lines[0].points[0].y, 0.5);
}

TEST_F(MachDlgLongPlate, CancelInTheBandEditorLeavesTheJobWhole) {
  const double box[6] = {0, 0, -0.002, 0.6, 0.9, 0};
  request.add(root, box, 0);
  root.machines({{"Long", "DIMMACHINE=0,0,-0.1,1.0,0.5,0.1\r\n"}});
  CMachiningDlg dlg;
  int layers = 0;
  std::string name;
  Open(
      dlg, [](QWidget* w) { qv::ui::FindButton(w, "Cancel")->click(); },
      [&] {
        layers = dlg.GetJob()->GetNbLay();
        name = NameOf(dlg.GetJob(), 0, 0);
      });
  EXPECT_EQ(layers, 1);
  EXPECT_EQ(name, "path 1");
  EXPECT_EQ(dlg.m_jobSplit, 0);
}

// Panels of at most 60 x 60 mm over a material of 100 x 100 mm: the panel drawn around the
// toolpath becomes a layer of its own, named with " P1"; the first layer's toolpath is unselected.
TEST_F(MachDlgLongPlate, APanelDrawnAroundTheToolpathBecomesALayer) {
  const double box[6] = {0.02, 0.03, 0.003, 0.05, 0.06, 0.005};
  request.add(root, box, 0);
  root.machines({{"Panels", "DIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n[PANEL]\r\nXyAutomatAxis=1\r\nWinX=0.06\r\n"
                            "WinY=0.06\r\n"}});
  CMachiningDlg dlg;
  int layers = 0, firstSelected = -1;
  std::string name;
  Open(
      dlg,
      [](QWidget* w) {
        CTraceButton* canvas = nullptr;  // no meta-object of its own: found by its C++ type
        for (QWidget* child : w->findChildren<QWidget*>())
          if (!canvas) canvas = dynamic_cast<CTraceButton*>(child);
        ASSERT_NE(canvas, nullptr);
        canvas->SetDeviceSize(480, 360);
        canvas->DrawItem();
        const double corners[4][2] = {{0.01, 0.02}, {0.06, 0.02}, {0.06, 0.07}, {0.01, 0.07}};
        for (int i = 0; i < 4; ++i) {
          int x, y;
          canvas->WorldToDevice(CVect3D(corners[i][0], corners[i][1], 0), x, y);
          canvastest::Mouse(canvas, QEvent::MouseMove, x, y);
          if (i < 3) canvastest::Click(canvas, x, y);
          else canvastest::DoubleClick(canvas, x, y);
        }
        qv::ui::FindButton(w, "OK")->click();
      },
      [&] {
        Job* job = dlg.GetJob();
        layers = job->GetNbLay();
        firstSelected = job->GetLay(0)->GetPcrAll(0)->IsSelected();
        if (layers == 2) name = NameOf(job, 1, 0);
      });
  EXPECT_EQ(editorShowings, 1);
  ASSERT_EQ(layers, 2);
  EXPECT_EQ(name, "path 1 P1");
  EXPECT_EQ(firstSelected, 0);
  EXPECT_EQ(dlg.m_jobSplit, 1);
  ASSERT_EQ(dlg.m_cutLines.count, 1);
  EXPECT_EQ(dlg.m_cutLines.lines[0].count, 4);
}

}  // namespace
