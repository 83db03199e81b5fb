// The machining framework's dialogs on a 1366 x 768 screen: the machining dialog for machines of
// both layouts, the machine setup, and every other template of the module; no button shows a
// resource name or goes without a picture and a tooltip.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

#include "machdlg.h"
#include "machdlg_testsupport.h"
#include "machdlgpictures.h"
#include "machlist_testroot.h"
#include "setupdlg.h"
#include "setuptree.h"
#include "tracebutton.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

using machdlgtest::Request;
using machdlgtest::Root;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

class CutraDialogsFit : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
};

const double kBox[6] = {0.02, 0.03, 0.003, 0.05, 0.06, 0.005};
const char kTable[] = "DIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n";

TEST_F(CutraDialogsFit, MachiningDialogFitsForEveryLayout) {
  Root root;
  qv::ui::ModuleScope module{"CUTRA"};
  root.machines({{"Mill", std::string(kTable) + "PORT=1\r\nSENDTO=2\r\n"},
                 {"TwoD", std::string(kTable) + "Menu2D=1\r\nMenu2DGlobal=1\r\nVyqWithTch=1\r\n"},
                 {"Panel", std::string(kTable) + "TyDri=2\r\nTypeAxe=2\r\n"}});
  Request request;
  request.add(root, kBox, 0);
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  std::vector<std::string> problems;
  int checkedPictures = 0;
  qv::ui::RunModal(dlg, [&] {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(machdlg::kIdMachineCombo));
    ASSERT_EQ(combo->GetCount(), 3);
    for (int machine = 0; machine < 3; ++machine) {
      combo->SetCurSel(machine);
      dlg.OnSelchangeMachine();
      dlg.GetDialog()->adjustSize();
      for (const std::string& p : qv::ui::ScreenFitProblems(dlg.GetDialog()))
        problems.push_back("machine " + std::to_string(machine) + ": " + p);
      qv::ui::SaveWindowPicture(dlg.GetDialog(), ("machining-" + std::to_string(machine)).c_str());
    }
    // Every picture button shows a drawn picture and says what it means; none has a caption.
    int count = 0;
    const int* ids = machdlg::DrawnPictureIds(&count);
    for (int k = 0; k < count; ++k) {
      auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(ids[k]));
      ASSERT_NE(b, nullptr) << ids[k];
      EXPECT_TRUE(b->text().isEmpty()) << ids[k] << " " << b->text().toStdString();
      EXPECT_FALSE(b->icon().pixmap(QSize(28, 28)).isNull()) << ids[k];
      EXPECT_EQ(b->toolTip(), machdlg::PictureTip(ids[k])) << ids[k];
      EXPECT_FALSE(b->toolTip().isEmpty()) << ids[k];
      ++checkedPictures;
    }
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  EXPECT_EQ(checkedPictures, 39);
}

// The shipped plotter and laser models, as a new user meets them with a drawing of many toolpaths.
TEST_F(CutraDialogsFit, MachiningDialogFitsForTheShippedPlotterAndMarker) {
  for (const char* model : {"HPGLPLOTTER.mac", "FOBALASER.mac", "LASERPLOT.mac"}) {
    SCOPED_TRACE(model);
    Root root;
    qv::ui::ModuleScope module{"CUTRA"};
    root.write("CONFIG/MAC#0.MAH", machdlgtest::ShippedModel(model));
    root.write("CONFIG/CUTRA.INI", "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
    // A drawing of many toolpaths on several layers.
    Request request;
    for (int k = 0; k < 24; ++k) request.add(root, kBox, k / 6, "a toolpath with a long name of its own");
    CMachiningDlg dlg;
    request.give(dlg, root);
    qv::ui::MessageBoxRecorder boxes;
    std::vector<std::string> problems;
    qv::ui::RunModal(dlg, [&] {
      problems = qv::ui::ScreenFitProblems(dlg.GetDialog());
      qv::ui::SaveWindowPicture(dlg.GetDialog(), (std::string("machining-") + model).c_str());
      dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  }
}

TEST_F(CutraDialogsFit, DrawnPicturesDifferAndStatesStayOnTheButtons) {
  // The twelve reference points and eight orientations are told apart by their pictures.
  std::vector<QImage> seen;
  for (int id = 1271; id <= 1282; ++id) seen.push_back(machdlg::DrawnPicture(id).pixmap(QSize(32, 32)).toImage());
  for (int id = 1251; id <= 1258; ++id) seen.push_back(machdlg::DrawnPicture(id).pixmap(QSize(32, 32)).toImage());
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
  EXPECT_TRUE(machdlg::DrawnPicture(1108).isNull());  // "Run" is a caption, not a picture
  EXPECT_TRUE(machdlg::PictureTip(1108).isEmpty());
}

TEST_F(CutraDialogsFit, MachineSetupFits) {
  MachineTestRoot root;
  root.write("CONFIG/MAC#0.MAH", MachineTestRoot::Fixture("engraver.mac"));
  SetPrinterSource([] { return QStringList(); });
  CMachineSetupDlg dlg;
  dlg.m_machineFile = CString(root.file("CONFIG/MAC#0.MAH"));
  std::vector<std::string> problems;
  qv::ui::RunModal(dlg, [&] {
    problems = qv::ui::ScreenFitProblems(dlg.GetDialog());
    qv::ui::SaveWindowPicture(dlg.GetDialog(), "machine-setup");
    dlg.EndDialog(IDCANCEL);
  });
  SetPrinterSource(nullptr);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(CutraDialogsFit, MachineListFits) {
  MachineTestRoot root;
  root.write("POSTPRO/ENGRAVE.MAC", "[Principal]\r\nNomMachine=Engraver\r\nTypeMachine=2\r\n");
  root.write("CONFIG/CUTRA.INI", "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=Slot0\r\n");
  SetPrinterSource([] { return QStringList(); });
  CMachineTreeDlg dlg;
  std::vector<std::string> problems;
  qv::ui::RunModal(dlg, [&] {
    problems = qv::ui::ScreenFitProblems(dlg.GetDialog());
    qv::ui::SaveWindowPicture(dlg.GetDialog(), "machine-list");
    dlg.EndDialog(IDCANCEL);
  });
  SetPrinterSource(nullptr);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Every other dialog of the module, built from its template. The machining dialog (121) draws its
// picture buttons itself and is opened through its class above.
TEST_F(CutraDialogsFit, EveryTemplateFits) {
  RegisterCanvasScrollBar();
  { CMachineTreeDlg registersItsTree; }
  int opened = 0;
  for (const qv::ui::TemplateCheck& c : qv::ui::CheckAllTemplates()) {
    if (c.id == 121) continue;
    if (!c.skipped.empty()) {
      std::printf("skipped %u \"%s\": %s\n", c.id, c.caption.c_str(), c.skipped.c_str());
      continue;
    }
    ++opened;
    EXPECT_TRUE(c.problems.empty()) << c.id << " " << c.caption << ":\n" << Joined(c.problems);
  }
  EXPECT_GT(opened, 15);
}

}  // namespace
