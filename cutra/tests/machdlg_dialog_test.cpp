// The machining dialog offscreen: the job it builds, the machine it chooses, the output choice,
// the placement, the checks before a run and the colour tool parameters.
#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include "job.h"
#include "machdlg.h"
#include "machdlg_testsupport.h"
#include "shell/draftaapi.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

using machdlgtest::Request;
using machdlgtest::Root;

namespace {

const double kSmallBox[6] = {0.02, 0.03, 0.003, 0.05, 0.06, 0.005};

class MachDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
  // One small toolpath on layer 0, given to the dialog.
  void GiveSmallJob(CMachiningDlg& dlg) {
    Request request;
    request.add(root, kSmallBox, 0);
    request.give(dlg, root);
  }
  Root root;
  qv::ui::ModuleScope module{"CUTRA"};
};

void Click(CMachiningDlg& dlg, int id) {
  auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id));
  ASSERT_NE(b, nullptr) << id;
  b->click();
}

bool Visible(CMachiningDlg& dlg, int id) {
  QWidget* w = dlg.GetDlgItemWidget(id);
  return w && !w->isHidden();
}

// The title of the machine box's group.
std::string MachineLabel(CMachiningDlg& dlg) {
  QWidget* combo = dlg.GetDlgItemWidget(machdlg::kIdMachineCombo);
  auto* group = combo ? qobject_cast<QGroupBox*>(combo->parentWidget()) : nullptr;
  return group ? group->title().toStdString() : "<no group>";
}

const char kTable[] = "DIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n";

TEST_F(MachDlgTest, OneLayerPerRunOfEqualLayerNumbers) {
  root.machines({{"Alpha", kTable}});
  Request request;
  for (int layer : {0, 0, 1, 0}) request.add(root, kSmallBox, layer);
  CMachiningDlg dlg;
  request.give(dlg, root);
  Job* job = dlg.GetJob();
  ASSERT_NE(job, nullptr);
  ASSERT_EQ(job->GetNbLay(), 3);
  EXPECT_EQ(job->GetLay(0)->GetNbPcrAll(), 2);
  EXPECT_EQ(job->GetLay(1)->GetNbPcrAll(), 1);
  EXPECT_EQ(job->GetLay(2)->GetPcrAll(0)->GetName(), "path 4");
  // A second build replaces the job; its toolpaths are all selected again.
  job->GetLay(0)->GetPcrAll(0)->SetSelected(0);
  dlg.BuildJob();
  EXPECT_EQ(dlg.GetJob()->GetPcrTotal(), 4);
  EXPECT_EQ(dlg.GetJob()->GetLay(0)->GetNbPcrSel(), 2);

  CMachiningDlg empty;
  Request none;
  none.give(empty, root);
  EXPECT_EQ(empty.GetJob()->GetNbLay(), 0);
  EXPECT_DOUBLE_EQ(empty.GetJob()->GetMaterial()[3], 0.1);
  CMachiningDlg never;  // destroyed without a job
}

TEST_F(MachDlgTest, DrawingMachineNotInstalledProposesTheDefaultMachine) {
  root.machines({{"Alpha", kTable}, {"Beta", kTable}}, 1);
  MacSetMacName("Ghost");
  CMachiningDlg dlg;
  GiveSmallJob(dlg);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(machdlg::kIdMachineCombo));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "I can't find [Ghost] so I propose [Beta] instead.");
  EXPECT_NE(dlg.m_machineFile.find("MAC#1.MAH"), std::string::npos) << dlg.m_machineFile;
  EXPECT_EQ(std::string(dlg.m_mac.NomMachine), "Beta");
}

TEST_F(MachDlgTest, DefaultMachineBeyondTheListSelectsTheFirstEntry) {
  root.machines({{"Alpha", kTable}, {"Beta", kTable}, {"Gamma", kTable}}, 5);
  CMachiningDlg dlg;
  GiveSmallJob(dlg);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] { dlg.EndDialog(IDCANCEL); });
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(std::string(dlg.m_mac.NomMachine), "Alpha");
}

TEST_F(MachDlgTest, OutputChoiceFollowsTheMachine) {
  root.machines({{"NoPort", std::string(kTable) + "PORT=0\r\nSENDTO=1\r\n"},
                 {"TwoD", std::string(kTable) + "PORT=1\r\nSENDTO=2\r\nMenu2D=1\r\n"},
                 {"Files", std::string(kTable) + "PORT=1\r\nSENDTO=2\r\nNUMSTART=7\r\n"}});
  CMachiningDlg dlg;
  GiveSmallJob(dlg);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.m_mac.SENDTO, 0);  // port chosen on a machine without port
    EXPECT_TRUE(dlg.IsDlgButtonChecked(machdlg::kIdTest));
    EXPECT_FALSE(dlg.GetDlgItem(machdlg::kIdPort)->IsWindowEnabled());
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(machdlg::kIdMachineCombo));
    combo->SetCurSel(1);
    dlg.OnSelchangeMachine();
    EXPECT_EQ(dlg.m_mac.SENDTO, 0);  // no file output on a 2D machine
    EXPECT_FALSE(Visible(dlg, machdlg::kIdFile));
    EXPECT_FALSE(Visible(dlg, machdlg::kIdOutputFile));
    combo->SetCurSel(2);
    dlg.OnSelchangeMachine();
    EXPECT_EQ(dlg.m_mac.SENDTO, 2);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(machdlg::kIdFile));
    EXPECT_TRUE(dlg.GetDlgItem(machdlg::kIdOutputFile)->IsWindowEnabled());
    EXPECT_EQ(std::string(dlg.m_outputFile), root.file("PLATE.U07"));
    Click(dlg, machdlg::kIdTest);
    EXPECT_EQ(dlg.m_mac.SENDTO, 0);
    EXPECT_FALSE(dlg.GetDlgItem(machdlg::kIdOutputFile)->IsWindowEnabled());
    dlg.EndDialog(IDCANCEL);
  });
}

// The output and the placement the user chose outlive a change of machine (where the machine
// offers them); the field names the file the run writes: the port's for Port, also on a machine
// without the File choice, the first numbered file for File.
TEST_F(MachDlgTest, TheUsersOutputAndPlacementOutliveAChangeOfMachine) {
  const std::string port = root.file("marker.bia");
  const std::string points = "STDPOINT_4=0,0.3,0\r\nSTDPOINT_5=0.3,0.2,0\r\nPOSITION_CALAGE=4\r\n";
  root.machines({{"Alpha", std::string(kTable) + points + "PORT=2\r\nPORTDESCR=" + port + "\r\nSENDTO=2\r\n"},
                 {"Beta", std::string(kTable) + points + "PORT=2\r\nPORTDESCR=" + port + "\r\nSENDTO=0\r\nMenu2D=1\r\n"},
                 {"Gamma", std::string(kTable) + points + "PORT=0\r\nSENDTO=0\r\n"}});
  CMachiningDlg dlg;
  GiveSmallJob(dlg);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    auto field = [&] {
      auto* e = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(machdlg::kIdOutputFile));
      return e && !e->isHidden() ? e->text().toStdString() : std::string("<hidden>");
    };
    EXPECT_EQ(field(), root.file("PLATE.U00")) << "File: the first numbered file";
    Click(dlg, machdlg::kIdPort);
    EXPECT_EQ(field(), port) << "Port: the port's file";
    Click(dlg, 1276);  // the centre of the material onto standard point 5
    Click(dlg, 1255);  // a quarter turn
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(machdlg::kIdMachineCombo));
    combo->SetCurSel(1);
    dlg.OnSelchangeMachine();
    EXPECT_EQ(std::string(dlg.m_mac.NomMachine), "Beta");
    EXPECT_EQ(dlg.m_mac.SENDTO, 1);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(machdlg::kIdPort));
    EXPECT_EQ(field(), port) << "a machine without File still names its port's file";
    EXPECT_EQ(dlg.m_mac.PositionCalage, 5);
    EXPECT_EQ(dlg.m_mac.Orientation, 4);
    EXPECT_NEAR((dlg.m_machineMaterialBox.max[0] + dlg.m_machineMaterialBox.min[0]) / 2, 0.3, 1e-12);
    // A machine without a port cannot take the choice: its test window.
    combo->SetCurSel(2);
    dlg.OnSelchangeMachine();
    EXPECT_EQ(dlg.m_mac.SENDTO, 0);
    EXPECT_EQ(dlg.m_mac.PositionCalage, 5);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
}

TEST_F(MachDlgTest, PlacementOnTheStandardPointAndTheReferenceButtons) {
  root.machines({{"Alpha", std::string(kTable) +
                               "STDPOINT_4=0,0.3,0\r\nSTDPOINT_5=0.3,0.2,0\r\nPOSITION_CALAGE=4\r\n"}});
  Request request;
  const double material[6] = {0.01, 0.02, 0.005, 0.1, 0.05, 0.003};
  std::copy(material, material + 6, request.material);
  request.add(root, kSmallBox, 0);
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    const CutraMatrix& m = dlg.GetJob()->GetMatrix();
    EXPECT_NEAR(m.m[3], -0.01, 1e-12);
    EXPECT_NEAR(m.m[7], 0.23, 1e-12);
    EXPECT_NEAR(m.m[11], -0.005, 1e-12);
    EXPECT_NEAR(dlg.m_machineMaterialBox.min[1], 0.25, 1e-12);
    EXPECT_NEAR(dlg.m_machineMaterialBox.max[0], 0.1, 1e-12);
    EXPECT_NEAR(double(dlg.m_extent[0]), 0.04, 1e-12);  // maximum x of the toolpaths on the machine
    EXPECT_NEAR(double(dlg.m_extent[4]), 0.26, 1e-12);  // minimum y
    // The centre of the material onto standard point 5.
    Click(dlg, 1276);
    EXPECT_EQ(dlg.m_mac.PositionCalage, 5);
    EXPECT_NEAR(dlg.GetJob()->GetMatrix().m[3], 0.3 - 0.06, 1e-12);
    EXPECT_NEAR(dlg.GetJob()->GetMatrix().m[7], 0.2 - 0.045, 1e-12);
    // A quarter turn keeps the centre where it is.
    Click(dlg, 1255);
    EXPECT_EQ(dlg.m_mac.Orientation, 4);
    EXPECT_NEAR(dlg.m_machineMaterialBox.max[0] - dlg.m_machineMaterialBox.min[0], 0.05, 1e-12);
    EXPECT_NEAR((dlg.m_machineMaterialBox.max[1] + dlg.m_machineMaterialBox.min[1]) / 2, 0.2, 1e-12);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(MachDlgTest, OkSavesTheMachineFileChecksZLevelsAndStaysOpen) {
  root.machines({{"Alpha", kTable}, {"Beta", std::string(kTable) + "PORT=1\r\nZd=0.001\r\nZf=0.002\r\n"}});
  CMachiningDlg dlg;
  GiveSmallJob(dlg);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(machdlg::kIdMachineCombo));
    combo->SetCurSel(1);
    dlg.OnSelchangeMachine();
    Click(dlg, machdlg::kIdFile);
    Click(dlg, IDOK);
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Z for start milling must be greater than Z for end milling\r\n\r\nChange \"Z security start milling\" or "
            "\"Z security end milling\" with \"Parameters...\".");
  const std::string mac = root.read("CONFIG/MAC#1.MAH");
  EXPECT_NE(mac.find("SENDTO=2"), std::string::npos) << mac;
  const std::string ini = root.read("CONFIG/CUTRA.INI");
  EXPECT_NE(ini.find("DEFMACHINE=0"), std::string::npos) << "the default machine stays the user's: " << ini;
  // The drawing keeps the settings and the machine's name.
  EXPECT_EQ(std::string(MacGetMacName()), "Beta");
  EXPECT_EQ(MacGetData(0, nullptr), kMacDataRecordSize);
}

TEST_F(MachDlgTest, OverflowsAreReportedInOrderAndGoingBackStopsTheRun) {
  // A table 0.06 m wide: the toolpaths end 0.002 m beyond it in x and start 0.001 m below it in y.
  root.machines({{"Narrow", "DIMMACHINE=0,0,-0.1,0.06,0.4,0.1\r\n"}});
  Request request;
  const double box[6] = {0.01, -0.001, 0.0, 0.062, 0.03, 0.001};
  request.add(root, box, 0);
  const double material[6] = {0.0, 0.0, 0.001, 0.05, 0.05, 0.001};
  std::copy(material, material + 6, request.material);
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  std::string text;
  int overflowDialogs = 0;
  qv::ui::RunModal(dlg, [&] {
    // The overflow dialog shows the message; "Go back for correction" stops the run.
    qv::ui::NextModal answer([&](QWidget* overflow) {
      ASSERT_NE(overflow, nullptr);
      ++overflowDialogs;
      if (auto* edit = overflow->findChild<QPlainTextEdit*>()) text = edit->toPlainText().toStdString();
      if (QPushButton* back = qv::ui::FindButton(overflow, "Go back for correction")) back->click();
    });
    EXPECT_EQ(dlg.CheckMachiningOnTable(), 0);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_EQ(overflowDialogs, 1);
  EXPECT_EQ(text.rfind("Machining overflow on :  X+ (", 0), 0u) << text;
  EXPECT_NE(text.find(") and Y- ("), std::string::npos) << text;
  EXPECT_EQ(text.find("Z"), std::string::npos) << text;
}

TEST_F(MachDlgTest, JobWithoutToolpathsShowsAnEmptyExtentAndChecksNoToolpath) {
  root.machines({{"Alpha", kTable}});
  Request request;  // no toolpath: the job's box would stay at +-1e100
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(double(dlg.m_extent[0]), 0.0);
    EXPECT_EQ(double(dlg.m_extent[3]), 0.0);
    EXPECT_EQ(dlg.CheckMachiningOnTable(), 1);
    EXPECT_EQ(dlg.CheckMachiningOnPlate(), 1);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(MachDlgTest, ColourToolParametersOfTheSelectedColour) {
  root.machines({{"TwoD", std::string(kTable) + "Menu2D=1\r\n"}});
  ColorToolSetRefColor(3, 0x0000FF);
  ColorToolSetRefColor(5, 0x0000FF);  // same reference colour as 3: one entry
  ColorToolSetRefColor(6, 0x00FF00);
  std::vector<unsigned char> record(584 + 48, 0);
  machdlg::PutI32(&record[0], 1);
  machdlg::PutI32(&record[4], 1);
  machdlg::PutI32(&record[16], 1);
  machdlg::PutI32(&record[476], 2);
  machdlg::PutF64(&record[480], 0.6);
  machdlg::PutF64(&record[488], 0.9);
  machdlg::PutF64(&record[496], 1.2);
  machdlg::PutF64(&record[584], 0.0005);
  ColorToolSetData(3, static_cast<long>(record.size()), record.data());
  Request request;
  request.add(root, kSmallBox, 0, "COLOR3");
  request.add(root, kSmallBox, 0, "COLOR5");
  request.add(root, kSmallBox, 0, "COLOR6");
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    ASSERT_EQ(dlg.m_colourList.GetEntryCount(), 2);
    EXPECT_EQ(dlg.m_colourList.GetValue(0), 3);
    EXPECT_EQ(dlg.m_colourList.GetValue(1), 6);
    EXPECT_EQ(dlg.m_colour.sliceCount, 2);
    EXPECT_DOUBLE_EQ(dlg.m_colour.xyFeed[1], 0.015);
    EXPECT_TRUE(Visible(dlg, 1286));   // slice 2 shown
    EXPECT_FALSE(Visible(dlg, 1292));  // slice 3 hidden
    const int first = dlg.m_colour.xyChoice[0];
    for (int i = 0; i < 3; ++i) Click(dlg, 1268);
    EXPECT_EQ(dlg.m_colour.xyChoice[0], first);
    Click(dlg, 1265);  // NP3
    EXPECT_EQ(dlg.m_colour.sliceCount, 3);
    // Selecting the other colour stores the first one.
    dlg.m_colourList.SetCurSel(1);
    dlg.OnSelchangeColourList();
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(ColorToolGetData(3, 0, nullptr), 584 + 72);
}

}  // namespace

namespace {

// A request that comes with a choice machines only the chosen toolpaths, says so, keeps the choice
// when the job is built again (another machine), and "All toolpaths" takes every one in one step.
TEST_F(MachDlgTest, AChoiceOfToolpathsIsNamedKeptAndWidenedInOneStep) {
  root.machines({{"Alpha", kTable}, {"Beta", kTable}});
  Request request;
  for (int layer : {0, 0, 1}) request.add(root, kSmallBox, layer);
  std::vector<char*> f, n;
  for (auto& s : request.files) f.push_back(s.data());
  for (auto& s : request.names) n.push_back(s.data());
  int selected[3] = {0, 1, 0};
  const std::string job = root.file("PLATE.KXD");
  CMachiningDlg dlg;
  dlg.SetRequest(job.c_str(), 3, f.data(), n.data(), request.layers.data(), 0, 0, 0.005, 0.1, 0.1, 0.005, selected);
  dlg.BuildJob();
  qv::ui::MessageBoxRecorder boxes;
  auto text = [&] {
    CString t;
    dlg.GetDlgItem(machdlg::kIdToolpathNames)->GetWindowText(t);
    return std::string(t.Utf8());
  };
  auto chosen = [&] {
    std::vector<int> s;
    for (int k = 0; k < dlg.GetJob()->GetPcrTotal(); ++k) s.push_back(dlg.GetJob()->GetPcrAt(k)->IsSelected());
    return s;
  };
  qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(text(), "Toolpaths: path 2 (1 of 3)");
    EXPECT_EQ(chosen(), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(dlg.GetDlgItemWidget(machdlg::kIdAllToolpaths)->isEnabled());
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(machdlg::kIdMachineCombo));
    combo->SetCurSel(1);
    dlg.OnSelchangeMachine();
    EXPECT_EQ(chosen(), (std::vector<int>{0, 1, 0})) << "a rebuilt job keeps the choice";
    Click(dlg, machdlg::kIdAllToolpaths);
    EXPECT_EQ(text(), "All toolpaths: path 1, path 2, path 3");
    EXPECT_EQ(chosen(), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(dlg.GetDlgItemWidget(machdlg::kIdAllToolpaths)->isEnabled());
    dlg.EndDialog(IDCANCEL);
  });
}

// The machine a drawing opens on: the one the drawing names, else the default machine, never the
// machine the last run went to; the machine box says which it is.
TEST_F(MachDlgTest, ADrawingOpensOnItsOwnMachineOrTheDefaultNeverOnTheLastUsed) {
  root.machines({{"Alpha", kTable}, {"Beta", kTable}, {"Gamma", kTable}}, 0);
  Request request;
  request.add(root, kSmallBox, 0);
  qv::ui::MessageBoxRecorder boxes;
  auto opened = [&](std::string* label) {
    CMachiningDlg dlg;
    request.give(dlg, root);
    std::string name;
    qv::ui::RunModal(dlg, [&] {
      name = std::string(dlg.m_mac.NomMachine);
      auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(machdlg::kIdMachineCombo));
      EXPECT_EQ(combo ? combo->currentText().toStdString() : std::string(), name);
      *label = MachineLabel(dlg);
      dlg.EndDialog(IDCANCEL);
    });
    return name;
  };
  // A run on Beta: the drawing now names Beta.
  {
    CMachiningDlg dlg;
    request.give(dlg, root);
    qv::ui::RunModal(dlg, [&] {
      auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(machdlg::kIdMachineCombo));
      combo->SetCurSel(1);
      dlg.OnSelchangeMachine();
      EXPECT_EQ(MachineLabel(dlg), "Machine") << "the user's own choice";
      Click(dlg, IDOK);
      dlg.EndDialog(IDCANCEL);
    });
  }
  EXPECT_EQ(std::string(MacGetMacName()), "Beta");
  std::string label;
  EXPECT_EQ(opened(&label), "Beta");
  EXPECT_EQ(label, "Machine: the drawing's");
  // Another drawing, which names none: the default machine, not the one the run went to.
  MacSetMacName("");
  EXPECT_EQ(opened(&label), "Alpha");
  EXPECT_EQ(label, "Machine: the default");
  MacSetMacName("Gamma");
  EXPECT_EQ(opened(&label), "Gamma");
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
}

// Free placement shows the fields the position is typed in, also on machines whose layout hides
// the extent; another choice hides them again there.
TEST_F(MachDlgTest, FreePlacementShowsTheFieldsToTypeThePositionIn) {
  root.machines({{"TwoD", std::string(kTable) + "Menu2D=1\r\nMenu2DGlobal=1\r\nPOSITION_CALAGE=4\r\n"},
                 {"ThreeD", std::string(kTable) + "POSITION_CALAGE=4\r\n"}});
  CMachiningDlg dlg;
  GiveSmallJob(dlg);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    const int typed[] = {288, 289, 1053, 286, 290, 291};  // maximum, minimum and middle of x and y
    EXPECT_FALSE(Visible(dlg, 288));
    Click(dlg, 1277);  // free placement
    EXPECT_EQ(dlg.m_mac.PositionCalage, 6);
    for (int id : typed) {
      EXPECT_TRUE(Visible(dlg, id)) << id;
      EXPECT_TRUE(dlg.GetDlgItemWidget(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(dlg.GetDlgItemWidget(1056)->isEnabled()) << "the sizes follow, never typed";
    // Typed: the toolpaths move by what was typed.
    auto* maxX = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(288));
    ASSERT_NE(maxX, nullptr);
    const double before = dlg.GetJob()->GetMatrix().m[3];
    maxX->setText(QString::fromStdString(CLengthValue(double(dlg.m_extent[0]) + 0.01).Format().Utf8()));
    maxX->setModified(true);  // as typed
    dlg.OnKillFocusExtent(288);
    EXPECT_NEAR(dlg.GetJob()->GetMatrix().m[3] - before, 0.01, 1e-9);
    Click(dlg, 1275);  // the upper left corner
    EXPECT_FALSE(Visible(dlg, 288));
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(machdlg::kIdMachineCombo));
    combo->SetCurSel(1);
    dlg.OnSelchangeMachine();
    EXPECT_TRUE(Visible(dlg, 288)) << "shown by the machine's own layout";
    EXPECT_FALSE(dlg.GetDlgItemWidget(288)->isEnabled());
    dlg.EndDialog(IDCANCEL);
  });
}

}  // namespace
