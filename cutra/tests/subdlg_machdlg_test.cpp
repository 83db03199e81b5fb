// The machining dialog's buttons opening the sub-dialogs: values in, the user's answer, values
// back.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <functional>
#include <string>

#include "machdlg.h"
#include "machdlg_testsupport.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

using machdlgtest::Request;
using machdlgtest::Root;

using machdlgtest::EachShowing;

namespace {

const char kTable[] = "DIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n";

// The edit showing a text that starts with `shown`.
QLineEdit* EditShowing(QWidget* w, const char* shown) {
  // The match is on the start of the text, so a caller can leave out the unit that follows the
  // number. The first match wins, so a value must be unique among the edits of the dialog when the
  // search runs.
  for (QLineEdit* e : w->findChildren<QLineEdit*>())
    if (e->text().startsWith(QString::fromUtf8(shown))) return e;
  return nullptr;
}

class SubDialogButtons : public ::testing::Test {
 protected:
  // The tests type and look up text in millimetres while the dialog members hold metres, so the
  // unit has to be set before a dialog shows a value. A Zd of 0.0021 then appears as text starting
  // with "2.1".
  void SetUp() override {
    qv::ui::EnsureApplication();
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
  }
  Root root;
  qv::ui::ModuleScope module{"CUTRA"};
};

// A failed Z check shows its message and the dialog again with what was typed; a cancel then keeps
// the values of the last OK.
TEST_F(SubDialogButtons, ParametersAreShownAgainUntilTheZLevelsAgree) {
  root.machines({{"Alpha", kTable}});
  Request request;
  CMachiningDlg dlg;
  request.give(dlg, root);
  // The recorder has to exist before the dialog runs, because the message of the failed check
  // comes up inside OnParameters and is counted only afterwards.
  qv::ui::MessageBoxRecorder boxes;
  std::string secondShowing;
  qv::ui::RunModal(dlg, [&] {
    dlg.m_mac.WithCtrlZlevel = 0;
    // The starting levels agree, 2.1 mm being above 1.3 mm, so it is the typed 0.5 mm that breaks
    // the rule.
    dlg.m_mac.Zd = 0.0021;
    dlg.m_mac.Zf = 0.0013;
    dlg.m_mac.Zg = 0.0;
    for (int i = 0; i < 3; ++i) dlg.m_mac.XyzIni[i] = dlg.m_mac.XyzUp[i] = dlg.m_mac.XyzTch[i] = 0.05;
    // OnParameters does not return until the last showing is answered, so the answers are set up
    // before the call. Showings are numbered from 1: the first types a bad value and presses OK,
    // the next one cancels.
    EachShowing params("Machining parameters", [&](QWidget* w, int showing) {
      if (showing == 1) {
        QLineEdit* zd = EditShowing(w, "2.1");
        ASSERT_NE(zd, nullptr);
        zd->setText("0.5 mm");  // below Z end milling
        // QLineEdit::setText clears the modified flag, so the flag is set after the text to make
        // the edit look typed by a user.
        zd->setModified(true);
        qv::ui::FindButton(w, "OK")->click();
      } else {
        // The field is now looked up by the typed value. If the dialog had gone back to 2.1,
        // nothing would match and the result would read "typed value lost".
        QLineEdit* zd = EditShowing(w, "0.5");
        secondShowing = zd ? "typed value kept" : "typed value lost";
        qv::ui::FindButton(w, "Cancel")->click();
      }
    });
    dlg.OnParameters();
    EXPECT_EQ(params.Showings(), 2);
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(boxes.Count(), 1u);
  // With position 0, rfind succeeds just at the start of the text, so this compares the beginning
  // of the message and leaves open what follows the blank line.
  EXPECT_EQ(boxes.Last().text.rfind("Z for start milling must be greater than Z for end milling\r\n\r\n", 0), 0u)
      << boxes.Last().text;
  EXPECT_EQ(secondShowing, "typed value kept");
  // The first OK had already handed 0.5 mm over as 0.0005 before the check refused it. The cancel
  // of the second showing does not bring back 0.0021.
  EXPECT_DOUBLE_EQ(dlg.m_mac.Zd, 0.0005);
  EXPECT_DOUBLE_EQ(dlg.m_mac.Zf, 0.0013);
}

TEST_F(SubDialogButtons, VinylOpensOnlyForAVinylCutterOrAnAutomatPanel) {
  root.machines({{"Alpha", kTable}});
  Request request;
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    // One watcher spans both calls, so its count adds up: still 0 after the refused call, then 1.
    EachShowing vinyl("Vinyl", [&](QWidget* w, int) {
      QLineEdit* press = EditShowing(w, "7");
      ASSERT_NE(press, nullptr);
      press->setText("9");
      press->setModified(true);
      qv::ui::FindButton(w, "OK")->click();
    });
    dlg.m_mac.TyDri = 0;
    dlg.m_mac.Panel.XyAutomatAxis = -1;
    dlg.OnVinyl();
    EXPECT_EQ(vinyl.Showings(), 0);
    // The axis stays at -1, so the change of TyDri from 0 to 2 is what lets the dialog open.
    dlg.m_mac.TyDri = 2;
    // This value is also the search key: the callback finds the pressure field by its text "7".
    dlg.m_mac.VinylPressure = 7.0;
    dlg.OnVinyl();
    EXPECT_EQ(vinyl.Showings(), 1);
    dlg.EndDialog(IDCANCEL);
  });
  // The OK of the vinyl dialog wrote into m_mac directly, so cancelling the machining dialog
  // afterwards does not undo it.
  EXPECT_DOUBLE_EQ(dlg.m_mac.VinylPressure, 9.0);
}

TEST_F(SubDialogButtons, SpecificationsMultiZAndCollateHandTheirValuesBack) {
  root.machines({{"Alpha", kTable}});
  Request request;
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    // OK is pressed with nothing edited, so each value must survive the way into its control and
    // back. A control that dropped or clipped one would show up in the comparisons at the end.
    auto okAll = [](QWidget* w, int) { qv::ui::FindButton(w, "OK")->click(); };
    dlg.m_mac.PressureLevel = 7;
    dlg.m_mac.CutLength = 3;
    dlg.m_mac.ContMode = 1;
    dlg.m_mac.CutSpeed = 9;
    dlg.m_mac.TyZp = 2;
    dlg.m_mac.Zi = 0.0005;
    dlg.m_mac.TyUs = 1;
    {
      // Each watcher lives in its own block, so it is gone before the next dialog opens and counts
      // just its own.
      EachShowing spec("Specifications", okAll);
      dlg.OnSpecifications();
      EXPECT_EQ(spec.Showings(), 1);
    }
    {
      EachShowing multiZ("Multi Z", okAll);
      dlg.OnMultiZ();
      EXPECT_EQ(multiZ.Showings(), 1);
    }
    {
      EachShowing collate("Collate", okAll);
      dlg.OnCollate();
      EXPECT_EQ(collate.Showings(), 1);
    }
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.m_mac.PressureLevel, 7);
  EXPECT_EQ(dlg.m_mac.CutLength, 3);
  EXPECT_EQ(dlg.m_mac.ContMode, 1);
  EXPECT_EQ(dlg.m_mac.CutSpeed, 9);
  EXPECT_EQ(dlg.m_mac.TyZp, 2);
  EXPECT_DOUBLE_EQ(dlg.m_mac.Zi, 0.0005);
  EXPECT_EQ(dlg.m_mac.TyUs, 1);
}

// A run to the test window: the driver's output shows in the window, and the run waits until the
// user closes it; the machining dialog's controls are disabled meanwhile.
TEST_F(SubDialogButtons, TestRunShowsTheOutputUntilTheWindowIsClosed) {
  // The machine entry gives the driver as a bare file name, so the bin directory of the test tree
  // is linked into this temporary root. This overload throws if the link cannot be made, which
  // fails the test here.
  std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/bin", root.file("bin"));
  root.machines({{"Test", "DLL=CutraTestDriver.dll\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\nSENDTO=0\r\n"}});
  Request request;
  const double box[6] = {0.02, 0.03, 0.003, 0.05, 0.06, 0.005};
  request.add(root, box, 0);
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  std::string shown, title;
  bool ownerDisabled = false;
  // The click on Run does not return while the test window is open, so a timer has to find and
  // close that window from within the event loop.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // The run waits for the window once the driver has returned: the machining dialog's controls
    // are then disabled.
    QWidget* runButton = dlg.GetDlgItemWidget(machdlg::kIdRun);
    // An enabled Run button means the run has not reached its waiting stage yet; the next tick
    // looks again.
    if (!runButton || runButton->isEnabled()) return;
    // (While the driver runs, the progress keeps the test window disabled too.)
    QWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top != dlg.GetDialog() && qv::ui::FindButton(top, "Close")) w = top;
    if (!w || !qv::ui::FindButton(w, "Close")->isEnabled()) return;
    // Stopping first makes the rest happen once. Getting this far also proves that Run was
    // disabled while the window stood open, which is what ownerDisabled records.
    watch.stop();
    ownerDisabled = true;
    title = w->windowTitle().toStdString();
    // The output is copied before the click, since closing the window ends the run and may take
    // the text with it.
    if (auto* edit = w->findChild<QPlainTextEdit*>()) shown = edit->toPlainText().toStdString();
    qv::ui::FindButton(w, "Close")->click();
  });
  qv::ui::RunModal(dlg, [&] {
    // An interval of 0 fires whenever the event loop is idle. The timer must be started before the
    // click, which blocks.
    watch.start(0);
    auto* run = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(machdlg::kIdRun));
    ASSERT_NE(run, nullptr);
    run->click();
    // By now the window is closed and the run is over, so the button must be usable again.
    EXPECT_TRUE(run->isEnabled());
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(title, "Test");
  EXPECT_NE(shown.find("L0 panel 0"), std::string::npos) << shown;
  EXPECT_TRUE(ownerDisabled);
}

}  // namespace
