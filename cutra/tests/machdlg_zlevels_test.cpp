// The machining dialog's Z levels as a new user meets them: the shipped machine models place a
// job drawn on the plate inside the table and pass every check with Z values that cut below the
// plate's surface; a failed check says where to change the values it names; leaving "Z between
// contours" for Cancel, OK or Run asks nothing; the range it shows is one a value can meet; a
// machine file without Z keys or standard points takes the drivers' levels and the table's corners;
// a final depth above every toolpath is warned of before a run.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "job.h"
#include "machdlg.h"
#include "machdlg_testsupport.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using machdlgtest::Request;
using machdlgtest::Root;
using machdlgtest::ShippedModel;

namespace {

class MachDlgZLevels : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
  // One machine, the text of its file as given, in slot 0.
  void install(const std::string& text) {
    root.write("CONFIG/MAC#0.MAH", text);
    root.write("CONFIG/CUTRA.INI", "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
  }
  Root root;
  qv::ui::ModuleScope module{"CUTRA"};
};


// An engraving 0.3 mm deep on a plate of 200 x 150 mm whose surface is at 0: the plate as a new
// drawing has it (origin at its lower left corner), the toolpath inside it.
Request EngravingOnThePlate(const Root& root) {
  Request request;
  const double plate[6] = {0, 0, 0, 0.2, 0.15, 0.005};
  std::copy(plate, plate + 6, request.material);
  const double box[6] = {0.03, 0.02, -0.0003, 0.17, 0.12, -0.0003};
  request.add(root, box, 0);
  return request;
}

QLineEdit* Edit(CMachiningDlg& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)); }

// Every model the installation ships.
std::vector<std::string> ShippedModelNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::string(QV_TEST_DATA) + "/../../../data/root/POSTPRO")) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".mac") == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(MachDlgZLevels, ShippedModelsPlaceTheJobOnTheTableAndCutBelowTheSurface) {
  const std::vector<std::string> models = ShippedModelNames();
  ASSERT_GE(models.size(), 20u);
  for (const std::string& name : models) {
    const char* model = name.c_str();
    SCOPED_TRACE(model);
    const std::string text = ShippedModel(model);
    ASSERT_FALSE(text.empty());
    install(text);
    Request request = EngravingOnThePlate(root);
    CMachiningDlg dlg;
    request.give(dlg, root);
    qv::ui::MessageBoxRecorder boxes;
    int overflows = 0;
    qv::ui::RunModal(dlg, [&] {
      // An overflow would open its dialog: going back counts it.
      qv::ui::NextModal answer([&](QWidget* overflow) {
        ++overflows;
        if (QPushButton* back = overflow ? qv::ui::FindButton(overflow, "Go back for correction") : nullptr) back->click();
      });
      // The plate and the job on the machine's table, the plate's surface at the table's zero.
      EXPECT_EQ(dlg.CheckMachiningOnTable(), 1);
      EXPECT_EQ(dlg.CheckMachiningOnPlate(), 1);
      EXPECT_EQ(dlg.CheckPlateOnTable(), 1);
      EXPECT_NEAR(dlg.m_machineMaterialBox.max[2], 0.0, 1e-12);
      EXPECT_GE(dlg.m_machineMaterialBox.min[0], dlg.m_plate.min[0]);
      EXPECT_GE(dlg.m_machineMaterialBox.min[1], dlg.m_plate.min[1]);
      EXPECT_NEAR(double(dlg.m_extent[5]), -0.0003, 1e-12);
      // Cutting starts at the surface and may go below the toolpath's depth; the tool moves
      // between contours and parks above the surface.
      EXPECT_EQ(dlg.CheckZLevels(), 1);
      EXPECT_EQ(dlg.CheckFinalDepth(), 1);
      EXPECT_NEAR(dlg.m_mac.Zd, 0.0, 1e-12);
      EXPECT_LT(dlg.m_mac.Zf, -0.0003);
      EXPECT_GT(dlg.m_mac.Zp, 0.0);
      for (const double* position : {dlg.m_mac.XyzIni, dlg.m_mac.XyzUp, dlg.m_mac.XyzTch})
        EXPECT_GT(position[2], dlg.m_mac.Zp);
      dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    EXPECT_EQ(overflows, 0);
  }
}

// A machine file with neither Z keys nor standard points (a machine set up by hand).
TEST_F(MachDlgZLevels, AFileWithoutZKeysTakesTheDriversLevelsAndWritesThemBack) {
  for (const char* dialect : {"", "TyDri=2\r\n"}) {
    SCOPED_TRACE(dialect);
    install(std::string("[Principal]\r\nNomMachine=Bare\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\nPOSITION_CALAGE=4\r\n") +
            dialect);
    Request request = EngravingOnThePlate(root);
    CMachiningDlg dlg;
    request.give(dlg, root);
    qv::ui::MessageBoxRecorder boxes;
    qv::ui::RunModal(dlg, [&] {
      EXPECT_DOUBLE_EQ(dlg.m_mac.Zd, 0.0);
      EXPECT_DOUBLE_EQ(dlg.m_mac.Zf, -0.1);
      EXPECT_DOUBLE_EQ(dlg.m_mac.Zp, 0.002);
      EXPECT_DOUBLE_EQ(dlg.m_mac.Zg, 0.001);
      const double z0 = *dialect ? 0.01 : 0.02;
      EXPECT_DOUBLE_EQ(dlg.m_mac.XyzIni[2], z0);
      EXPECT_DOUBLE_EQ(dlg.m_mac.XyzUp[2], z0);
      EXPECT_DOUBLE_EQ(dlg.m_mac.XyzTch[2], z0);
      // Without standard points the plate's upper left corner goes onto the table's.
      EXPECT_DOUBLE_EQ(dlg.m_machineMaterialBox.min[0], 0.0);
      EXPECT_DOUBLE_EQ(dlg.m_machineMaterialBox.max[1], 0.4);
      EXPECT_EQ(dlg.Run(0), 1);  // OK: saved, every check passed
      dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    const std::string mac = root.read("CONFIG/MAC#0.MAH");
    EXPECT_NE(mac.find("Zp=0.002000"), std::string::npos) << mac;
    EXPECT_NE(mac.find("Zf=-0.100000"), std::string::npos) << mac;
  }
}

// The machine of the old shipped model: every Z level at 5 mm and the positions at 0.
constexpr char kAllAtFive[] =
    "[Principal]\r\nNomMachine=Five\r\nDIMMACHINE=0,0,-0.05,0.4,0.3,0.05\r\nZd=0.005\r\nZf=0.005\r\nZp=0.005\r\n"
    "Zg=0.001\r\nXyzIni=0,0,0\r\nXyzUp=0,0,0\r\nXyzTch=0,0,0\r\n";

TEST_F(MachDlgZLevels, AFailedCheckSaysWhereToChangeTheValue) {
  struct Case {
    const char* layout;
    const char* where;
  } cases[] = {
      {"", "Change \"Z between contours\", or the Z of \"Initial position\" with \"Parameters...\"."},
      {"Menu2D=1\r\n", "Change \"Z between contours\", or the machine file's key \"XyzIni\" (Setup machines, More...)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    install(std::string(kAllAtFive) + c.layout);
    Request request = EngravingOnThePlate(root);
    CMachiningDlg dlg;
    request.give(dlg, root);
    qv::ui::MessageBoxRecorder boxes;
    qv::ui::RunModal(dlg, [&] {
      EXPECT_EQ(dlg.Run(1), 0);
      dlg.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text,
              std::string("Z for initial position must be greater than Z between ctr.\r\n\r\n") + c.where);
  }
}

TEST_F(MachDlgZLevels, LeavingZBetweenContoursForCancelOkOrRunAsksNothing) {
  install(std::string(kAllAtFive) + "Menu2D=1\r\n");
  Request request = EngravingOnThePlate(root);
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  std::vector<std::string> shown;
  qv::ui::RunModal(dlg, [&] {
    QLineEdit* zp = Edit(dlg, 1177);
    ASSERT_NE(zp, nullptr);
    QWidget* machine = dlg.GetDlgItemWidget(machdlg::kIdMachineCombo);
    ASSERT_NE(machine, nullptr);
    dlg.GetDialog()->activateWindow();
    QApplication::processEvents();
    for (int button : {IDCANCEL, IDOK, machdlg::kIdRun}) {
      SCOPED_TRACE(button);
      zp->setFocus(Qt::MouseFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), zp);
      zp->setText("6 mm");
      zp->setModified(true);
      QWidget* b = dlg.GetDlgItemWidget(button);
      ASSERT_NE(b, nullptr);
      b->setFocus(Qt::MouseFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), b);
      EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    }
    // Elsewhere the value is checked. The positions lie at the milling levels, so no value above
    // them is allowed: the message names the position to raise, not a range of one value.
    zp->setFocus(Qt::MouseFocusReason);
    zp->setText("6 mm");
    zp->setModified(true);
    machine->setFocus(Qt::MouseFocusReason);
    for (const auto& call : boxes.Calls()) shown.push_back(call.text);
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Z for initial position must be greater than Z between ctr.", 0), 0u) << shown[0];
}

TEST_F(MachDlgZLevels, TheRangeOfZBetweenContoursIsOneAValueMeets) {
  // Positions at 20 mm, milling from 1 mm: the range is 1 to 20 mm. Positions below the milling
  // levels are raised to them and leave no range: the position is named instead.
  struct Case {
    const char* positions;
    const char* zp;
    bool range;  // the range message, else the initial position's
  } cases[] = {
      {"XyzIni=0,0,0.02\r\nXyzUp=0,0,0.02\r\nXyzTch=0,0,0.02\r\n", "30 mm", true},
      {"XyzIni=0,0,0.02\r\nXyzUp=0,0,0.02\r\nXyzTch=0,0,0.02\r\n", "0.5 mm", true},
      {"XyzIni=0,0,0\r\nXyzUp=0,0,0.02\r\nXyzTch=0,0,0.02\r\n", "3 mm", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.positions) + c.zp);
    install(std::string("[Principal]\r\nNomMachine=M\r\nDIMMACHINE=0,0,-0.05,0.4,0.3,0.05\r\nZd=0.001\r\nZf=0\r\n") +
            c.positions);
    Request request = EngravingOnThePlate(root);
    CMachiningDlg dlg;
    request.give(dlg, root);
    qv::ui::MessageBoxRecorder boxes;
    qv::ui::RunModal(dlg, [&] {
      QLineEdit* zp = Edit(dlg, 1177);
      ASSERT_NE(zp, nullptr);
      zp->setText(c.zp);
      zp->setModified(true);
      dlg.OnKillFocusZp();
      dlg.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string text = boxes.Last().text;
    if (c.range) {
      double low = 0, high = 0;
      ASSERT_EQ(std::sscanf(text.c_str(), "Z between ctr must be greater than %lf and less than %lf", &low, &high), 2)
          << text;
      EXPECT_LT(low, high);
    } else {
      EXPECT_EQ(text.rfind("Z for initial position must be greater than Z between ctr.", 0), 0u) << text;
    }
  }
}

TEST_F(MachDlgZLevels, AFinalDepthAboveEveryToolpathIsWarnedOfBeforeARun) {
  // Toolpaths 0.3 and 0.05 mm deep. A final depth at the surface cuts both in the air: the run
  // is warned of and "No" stops it. At 0.1 mm below the surface the shallow one still reaches its
  // depth: no word.
  struct Case {
    const char* zf;
    bool warned;
  } cases[] = {{"0", true}, {"-0.0001", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zf);
    install(std::string("[Principal]\r\nNomMachine=M\r\nDIMMACHINE=0,0,-0.05,0.4,0.3,0.05\r\nZd=0\r\nZf=") + c.zf +
            "\r\nZp=0.005\r\nXyzIni=0,0,0.02\r\nXyzUp=0,0,0.02\r\nXyzTch=0,0,0.02\r\n");
    Request request = EngravingOnThePlate(root);
    const double shallow[6] = {0.03, 0.02, -0.00005, 0.17, 0.12, -0.00005};
    request.add(root, shallow, 0);
    CMachiningDlg dlg;
    request.give(dlg, root);
    qv::ui::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    qv::ui::RunModal(dlg, [&] {
      EXPECT_EQ(dlg.CheckFinalDepth(), c.warned ? 0 : 1);
      dlg.EndDialog(IDCANCEL);
    });
    if (!c.warned) {
      EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
    } else {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_NE(boxes.Last().text.find("lies above the depth of every toolpath"), std::string::npos);
      EXPECT_EQ(boxes.Last().type & MB_YESNO, static_cast<unsigned>(MB_YESNO));
    }
  }
}

}  // namespace

namespace {

// The text of the overflow window's message.
std::string OverflowMessage(QWidget* overflow) {
  for (QPlainTextEdit* e : overflow->findChildren<QPlainTextEdit*>()) return e->toPlainText().toStdString();
  for (QTextEdit* e : overflow->findChildren<QTextEdit*>()) return e->toPlainText().toStdString();
  return std::string();
}

// A 50 mm picture in the middle of a plate of 600 x 900 mm, on the shipped laser marker whose
// table is 300 x 300 mm. With the plate's centre on the table's centre the marks fit: the plate's
// own overflow stops nothing, and the run's log says that only the plate overflows. With the
// plate's upper left corner on the table's (the model's choice) the marks overflow, by the
// figures of that placement.
TEST_F(MachDlgZLevels, APlateLargerThanTheTableStopsNoJobWhoseToolpathsFit) {
  install(ShippedModel("FOBALASER.mac"));
  Request request;
  const double plate[6] = {0, 0, 0, 0.6, 0.9, 0.005};
  std::copy(plate, plate + 6, request.material);
  const double picture[6] = {0.275, 0.425, 0, 0.325, 0.475, 0};
  request.add(root, picture, 0);
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  std::vector<std::string> overflows;
  qv::ui::RunModal(dlg, [&] {
    {
      qv::ui::NextModal answer([&](QWidget* overflow) {
        overflows.push_back(overflow ? OverflowMessage(overflow) : "?");
        if (QPushButton* back = overflow ? qv::ui::FindButton(overflow, "Go back for correction") : nullptr) back->click();
      });
      EXPECT_EQ(dlg.CheckMachiningOnTable(), 0);
    }
    dlg.OnReference(5);
    EXPECT_NEAR(double(dlg.m_extent[3]), 0.125, 1e-9);
    EXPECT_NEAR(double(dlg.m_extent[0]), 0.175, 1e-9);
    EXPECT_EQ(dlg.CheckMachiningOnTable(), 1);
    EXPECT_EQ(dlg.CheckMachiningOnPlate(), 1);
    EXPECT_EQ(dlg.CheckPlateOnTable(), 1);
    EXPECT_EQ(dlg.m_plateNote,
              "Plate overflow on : X+ (150.000 mm) and X- (150.000 mm) and Y+ (300.000 mm) and Y- (300.000 mm). Only "
              "the plate overflows the machine's table: its toolpaths fit on the table and are machined.");
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(overflows.size(), 1u) << "only the overflowing placement opens the overflow window";
  EXPECT_EQ(overflows[0], "Machining overflow on :  X+ (25.000 mm) and Y- (175.000 mm)");
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
