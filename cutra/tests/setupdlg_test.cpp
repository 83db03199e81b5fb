// The machine setup dialogs, run offscreen: "Setup machine", "Setup more" and "Setup port".
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextEdit>

#include <cctype>
#include <functional>
#include <string>

#include "machlist.h"
#include "machlist_testroot.h"
#include "setupdlg.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

// Runs the setup dialogs in real modal loops, works their controls by id and compares the machine
// file before and after. The printer list and the tool launcher are replaced by functions on two
// globals, which SetUp resets, so a test can change the printers even while a dialog is open.
// RunModal's callback acts on the open dialog and has to close it with a button. A dialog that
// opens inside DoModal is reached through WhenModal, which must be queued beforehand.
QStringList g_printers;
QStringList TestPrinters() { return g_printers; }
QStringList g_launched;
// Starts nothing. It records the target and reports success, so a test can check both what was
// launched and how often.
bool TestLauncher(const QString& target) {
  g_launched << target;
  return true;
}

// Returns void because ASSERT_NE leaves the function with a plain return.
void SetEdit(CDialog& dlg, int id, const char* text) {
  auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id));
  ASSERT_NE(edit, nullptr) << id;
  edit->setText(QString::fromUtf8(text));
  // Has to follow setText, which clears the modified flag. Without the flag the field would look
  // like one the dialog filled itself.
  edit->setModified(true);  // as typed by the user
}

std::string EditText(CDialog& dlg, int id) {
  CString text;
  dlg.GetDlgItemText(id, text);
  return std::string(text);
}

void Click(CDialog& dlg, int id) {
  auto* button = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id));
  ASSERT_NE(button, nullptr) << id;
  // click() runs the connected handlers before it returns, so a test can check their effect on the
  // next line.
  button->click();
}

// Acts once the modal window of that title is the active one (polls briefly; never blocks).
void WhenModal(const char* title, std::function<void(QWidget*)> action, int tries = 200) {
  // The call returns at once and the timer fires inside the modal loop that starts later, which is
  // why title and action are captured by value. Each miss queues a new timer with one try less:
  // 201 looks, 5 ms apart, are about one second. After that it gives up silently and the action
  // does not run.
  QTimer::singleShot(5, [=] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->windowTitle() == QString::fromUtf8(title)) action(w);
    else if (tries > 0) WhenModal(title, action, tries - 1);
  });
}

class SetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    g_printers = {"Office", "Cutter"};
    g_launched.clear();
    SetPrinterSource(TestPrinters);
    SetPrinterToolLauncher(TestLauncher);
  }
  void TearDown() override {
    // The hooks outlive the fixture, so they are taken back after each test, a failed one
    // included.
    SetPrinterSource(nullptr);
    SetPrinterToolLauncher(nullptr);
  }
  MachineTestRoot root;
  CString path() const { return CString(root.file("CONFIG/MAC#0.MAH")); }
};

TEST_F(SetupDialogTest, OkWritesTheSetupKeysAndLeavesTheRestAlone) {
  const std::string fixture = MachineTestRoot::Fixture("engraver.mac");
  root.write("CONFIG/MAC#0.MAH", fixture);
  CMachineSetupDlg dlg;
  dlg.m_machineFile = path();
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(EditText(dlg, kIdcSetupName), "Test Engraver 3D");
    EXPECT_EQ(EditText(dlg, kIdcSetupDll), "drv_testcut.dll");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const std::string after = root.read("CONFIG/MAC#0.MAH");
  // Unchanged values are written back as the same text where the file already held it in that
  // form; every other line stays byte for byte.
  for (const char* kept : {"CMD_START=G90 G21\r\n", "GFxyI=2,1,0,1\r\n", "[PANEL]\r\nXyAutomatAxis=1\r\n",
                           "Parameters=%s.txt\r\n", "NomMachine=Test Engraver 3D\r\n", "PORT=2\r\n",
                           "ACCURATE=0.0005\r\n", "POSITION_CALAGE=4\r\n"})
    EXPECT_NE(after.find(kept), std::string::npos) << kept;
  // Minimum x, y, z and then maximum x, y, z in metres, with six decimals: a table of 0.6 by 0.4,
  // from 0.05 below zero to 0.1 above.
  EXPECT_NE(after.find("DIMMACHINE=0.000000,0.000000,-0.050000,0.600000,0.400000,0.100000\r\n"), std::string::npos);
  EXPECT_NE(after.find("STDPOINT_4=0.100000,0.050000,0.000000\r\n"), std::string::npos);
  // One key, whatever its case: the value is replaced where it stands.
  std::string lower = after;
  // tolower is undefined for negative values, and a char above 0x7F can be negative, hence the
  // cast through unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // First and last occurrence agree when the key stands there once, but also when it is absent
  // (npos twice). The read below excludes the second case, as its default 0 differs from the
  // expected 1.
  EXPECT_EQ(lower.find("typeaxe"), lower.rfind("typeaxe"));
  EXPECT_EQ(MacGetInt(path(), "TypeAxe", 0), 1);
}

// The driver is shown by the file this installation loads for the machine file's name; OK keeps
// the machine file's own name for it unless another is typed.
TEST_F(SetupDialogTest, TheDriverShowsItsInstalledFile) {
  // An empty file is enough: the name shown depends on the file being there, not on its content.
  root.write("bin/drv_isocode.so", "");
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=Iso\r\nDLL=drv_isocode.dll\r\n");
  // First pass: nothing typed, so the .dll name must survive OK although the field shows the .so.
  // Second pass: the typed name replaces it.
  for (const char* typed : {"", "drv_other.so"}) {
    CMachineSetupDlg dlg;
    dlg.m_machineFile = path();
    qv::ui::RunModal(dlg, [&] {
      EXPECT_EQ(EditText(dlg, kIdcSetupDll), "drv_isocode.so");
      if (*typed) SetEdit(dlg, kIdcSetupDll, typed);
      Click(dlg, IDOK);
    });
    const std::string after = root.read("CONFIG/MAC#0.MAH");
    EXPECT_NE(after.find(*typed ? "DLL=drv_other.so\r\n" : "DLL=drv_isocode.dll\r\n"), std::string::npos) << after;
    // OK may have changed the driver's name, so each pass leaves the original content behind for
    // the next.
    root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=Iso\r\nDLL=drv_isocode.dll\r\n");
  }
}

TEST_F(SetupDialogTest, CornersKeepTheirOwnPoints) {
  // Three unusual inputs at once: a stored choice of 9 where corners run from 1 to 5, points for
  // two corners only, and a DIMMACHINE with three of its six numbers, whose missing maximum reads
  // as 0.
  root.write("CONFIG/MAC#0.MAH",
             "[Principal]\r\nPOSITION_CALAGE=9\r\nSTDPOINT_4=0.01,0.02,0.03\r\nSTDPOINT_2=0.5,0.6,0\r\n"
             "DIMMACHINE=1,2,3\r\n");
  CMachineSetupDlg dlg;
  dlg.m_machineFile = path();
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.m_corner, 4);  // a stored choice outside the corners shows corner 4
    EXPECT_DOUBLE_EQ(dlg.m_minX, 1.0);
    EXPECT_DOUBLE_EQ(dlg.m_minZ, 3.0);
    EXPECT_DOUBLE_EQ(dlg.m_maxX, 0.0);
    EXPECT_DOUBLE_EQ(dlg.m_pointY, 0.02);
    // Lengths are held in metres, so a typed 70mm becomes 0.07.
    SetEdit(dlg, kIdcSetupPointX, "70mm");
    Click(dlg, kIdcSetupCorner[4]);  // "Bottom right": corner 2
    EXPECT_EQ(dlg.m_corner, 2);
    // The arrays count from 0, so corner 4 is at index 3. Switching corners must store the edit
    // fields before they are refilled, or the typed value would be lost.
    EXPECT_DOUBLE_EQ(dlg.m_x[3], 0.07);  // the typed X went to the corner shown before
    EXPECT_DOUBLE_EQ(dlg.m_pointX, 0.5);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // Only X was typed: Y and Z keep the values the file had.
  EXPECT_EQ(std::string(MacGetString(path(), "STDPOINT_4", "")), "0.070000,0.020000,0.030000");
  // Picking a corner replaces the stored 9. When no corner is picked, the 9 stays, as a test
  // further down checks.
  EXPECT_EQ(MacGetInt(path(), "POSITION_CALAGE", 0), 2);
}

// A new machine's standard points: the table's corners and centre where the file has none (a
// plate placed on them lies on the table); a point the file has stays.
TEST_F(SetupDialogTest, StandardPointsTheFileLacksAreTheTablesCorners) {
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nDIMMACHINE=0,0,-0.05,0.4,0.3,0.05\r\nSTDPOINT_2=0.5,0.6,0.01\r\n");
  CMachineSetupDlg dlg;
  dlg.m_machineFile = path();
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.m_corner, 4);
    EXPECT_DOUBLE_EQ(dlg.m_pointX, 0.0);
    EXPECT_DOUBLE_EQ(dlg.m_pointY, 0.3);  // corner 4, the upper left
    // The corner shown is the one selected.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg.IsDlgButtonChecked(kIdcSetupCorner[i]) != 0, i == 0) << i;
    Click(dlg, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // The table runs from 0 to 0.4 and 0 to 0.3, so corner 3 is (0.4, 0.3) and the centre, point 5,
  // is (0.2, 0.15). Z is 0, not the table's minimum of -0.05. Point 2 comes from the file and is
  // kept although it lies beyond the table.
  const struct {
    const char* key;
    const char* value;
  } points[] = {{"STDPOINT_1", "0.000000,0.000000,0.000000"}, {"STDPOINT_2", "0.500000,0.600000,0.010000"},
                {"STDPOINT_3", "0.400000,0.300000,0.000000"}, {"STDPOINT_4", "0.000000,0.300000,0.000000"},
                {"STDPOINT_5", "0.200000,0.150000,0.000000"}};
  for (const auto& p : points) EXPECT_EQ(std::string(MacGetString(path(), p.key, "")), p.value) << p.key;
}

TEST_F(SetupDialogTest, AReferenceChoiceOfTheMachiningDialogSurvivesOk) {
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nPOSITION_CALAGE=9\r\n");
  CMachineSetupDlg dlg;
  dlg.m_machineFile = path();
  EXPECT_EQ(qv::ui::RunModal(dlg, [&] { Click(dlg, IDOK); }), IDOK);
  // The dialog shows corner 4 for this value, but must not write what it merely shows: without a
  // click on a corner the 9 belongs to another dialog.
  EXPECT_EQ(MacGetInt(path(), "POSITION_CALAGE", 0), 9);
}

TEST_F(SetupDialogTest, AnUnparsableLengthKeepsTheDialogOpenAndCancelWritesNothing) {
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=A\r\n");
  const std::string before = root.read("CONFIG/MAC#0.MAH");
  // Must be in place before OK is clicked, as the refusal puts up a message box and the count is
  // checked straight afterwards.
  qv::ui::MessageBoxRecorder boxes;
  CMachineSetupDlg dlg;
  dlg.m_machineFile = path();
  const int result = qv::ui::RunModal(dlg, [&] {
    SetEdit(dlg, kIdcSetupMaxX, "abc");
    Click(dlg, IDOK);
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    EXPECT_EQ(boxes.Count(), 1u);
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(root.read("CONFIG/MAC#0.MAH"), before);
}

TEST_F(SetupDialogTest, PortFirstCancelEndsTheSetupWithoutWriting) {
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=A\r\n");
  const std::string before = root.read("CONFIG/MAC#0.MAH");
  CMachineSetupDlg dlg;
  dlg.m_machineFile = path();
  dlg.m_portFirst = 1;
  // Queued before DoModal, which blocks until the dialogs are closed. Nothing is queued for the
  // setup dialog, so cancelling the port has to end DoModal by itself.
  WhenModal("Setup port", [](QWidget* w) { qv::ui::FindButton(w, "Cancel")->click(); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(root.read("CONFIG/MAC#0.MAH"), before);
}

TEST_F(SetupDialogTest, PortFirstChoiceReachesTheFileWithOk) {
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=A\r\n");
  CMachineSetupDlg dlg;
  dlg.m_machineFile = path();
  dlg.m_portFirst = 1;
  WhenModal("Setup port", [](QWidget* w) {
    auto* list = w->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    // Two fixed rows, "Add ..." and a header, come before the printers, so Office is row 2 and
    // Cutter row 3.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), "        Cutter");
    list->setCurrentRow(3);
    qv::ui::FindButton(w, "OK")->click();
    // Queued after the port's OK, so its second of polling starts when the setup dialog is due.
    WhenModal("Setup machine", [](QWidget* setup) { qv::ui::FindButton(setup, "OK")->click(); });
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(MacGetInt(path(), "PORT", 0), 1);
  // The name is stored without the indentation the list shows it with.
  EXPECT_EQ(std::string(MacGetString(path(), "PORTDESCR", "")), "Cutter");
}

TEST_F(SetupDialogTest, PortDialogChoices) {
  CSetupPortDlg port;
  // Kind 1 is a printer named in m_portDescr, kind 2 a file whose path is kept there. Both are set
  // before the dialog opens, which then selects the printer's row.
  port.m_portKind = 1;
  port.m_portDescr = "Cutter";
  qv::ui::MessageBoxRecorder boxes;
  EXPECT_EQ(qv::ui::RunModal(port, [&] {
              auto* list = port.GetDialog()->findChild<QListWidget*>();
              EXPECT_EQ(list->currentRow(), 3);
              list->setCurrentRow(1);  // the header line: no printer chosen, OK keeps the dialog open
              Click(port, IDOK);
              EXPECT_TRUE(port.GetDialog()->isVisible());
              Click(port, 1084);  // "On a file"
              SetEdit(port, 338, "/tmp/out.plt");
              Click(port, IDOK);
            }),
            IDOK);
  EXPECT_EQ(port.m_portKind, 2);
  EXPECT_EQ(std::string(port.m_portDescr), "/tmp/out.plt");
}

// OK on the spooler without a printer to send to keeps the dialog open and says why.
TEST_F(SetupDialogTest, TheSpoolerWithoutAChosenPrinterSaysWhatItNeeds) {
  const struct {
    QStringList printers;
    const char* says;
  } cases[] = {{{}, "No printer is installed"}, {{"Office"}, "Choose the printer the spooler sends"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    // Replaces the list from SetUp before the dialog reads it. An empty list and a list with
    // nothing chosen must be told apart by the message.
    g_printers = c.printers;
    CSetupPortDlg port;
    port.m_portKind = 0;
    qv::ui::MessageBoxRecorder boxes;
    EXPECT_EQ(qv::ui::RunModal(port, [&] {
                Click(port, 1083);  // "Use the system's print spooler"
                Click(port, IDOK);
                EXPECT_TRUE(port.GetDialog()->isVisible());
                EXPECT_EQ(boxes.Count(), 1u);
                EXPECT_NE(boxes.Last().text.find(c.says), std::string::npos) << boxes.Last().text;
                Click(port, IDCANCEL);
              }),
              IDCANCEL);
  }
}

TEST_F(SetupDialogTest, TheWatchSelectsAPrinterAddedWhileTheDialogIsOpen) {
  CSetupPortDlg port;
  port.m_portKind = 0;
  EXPECT_EQ(qv::ui::RunModal(port, [&] {
              auto* list = port.GetDialog()->findChild<QListWidget*>();
              port.OnListDoubleClick(0);  // "Add ...": the print service's add-printer page
              ASSERT_EQ(g_launched.size(), 1);
              EXPECT_TRUE(port.m_watching);
              EXPECT_EQ(port.m_portKind, 1);
              // The tests call the timer handler directly, so nothing depends on elapsed time.
              // With the list unchanged, the watch must go on.
              port.OnWatchTimer();  // nothing new yet
              EXPECT_TRUE(port.m_watching);
              // The new printer is put in the middle, so it has to be found by comparing the lists
              // and not taken from the end: index 1 plus two fixed rows gives row 3.
              g_printers = {"Office", "Laser", "Cutter"};
              port.OnWatchTimer();
              EXPECT_FALSE(port.m_watching);
              EXPECT_EQ(list->count(), 5);
              EXPECT_EQ(list->currentRow(), 3);
              Click(port, IDOK);
            }),
            IDOK);
  EXPECT_EQ(std::string(port.m_portDescr), "Laser");
}

TEST_F(SetupDialogTest, OpenPrinterWindowOnlyForAKnownQueue) {
  EXPECT_EQ(OpenPrinterWindow("Office"), 1);
  EXPECT_EQ(OpenPrinterWindow("Nowhere"), 0);
  EXPECT_EQ(OpenPrinterWindow(""), 0);
  // Still one launch after three calls: the unknown and the empty name returned 0 without starting
  // anything.
  ASSERT_EQ(g_launched.size(), 1);
  EXPECT_TRUE(g_launched[0].endsWith("/printers/Office"));
}

TEST_F(SetupDialogTest, SetupMoreRewritesTheSameBytesAndKeepsLongFilesWhole) {
  // The literal is split because a hex escape takes in every hex digit that follows, and "e" is
  // one.
  std::string big = "[Principal]\nNomMachine=Gro\xDF" "e\n";  // Windows-1252, LF line ends
  for (int i = 0; big.size() < 40000; ++i) big += "KEY" + std::to_string(i) + "=value\n";
  root.write("CONFIG/MAC#0.MAH", big);
  CSetupMoreDlg more;
  more.m_machineFile = path();
  EXPECT_EQ(qv::ui::RunModal(more, [&] { Click(more, IDOK); }), IDOK);
  // An untouched text must give back the same bytes, though the dialog works on a converted copy:
  // UTF-8 with CR LF, as the check below shows for the same file.
  EXPECT_EQ(root.read("CONFIG/MAC#0.MAH"), big);

  CSetupMoreDlg edit;
  edit.m_machineFile = path();
  EXPECT_EQ(qv::ui::RunModal(edit, [&] {
              EXPECT_NE(edit.m_text.Utf8().find("NomMachine=Gro\xC3\x9F" "e\r\n"), std::string::npos);
              // Accepts either kind of Qt text widget, as neither class derives from the other.
              auto* text = edit.GetDialog()->findChild<QPlainTextEdit*>();
              auto* rich = edit.GetDialog()->findChild<QTextEdit*>();
              const QString changed = QString::fromUtf8("[Principal]\r\nNomMachine=Stra\xC3\x9F" "e\r\n");
              if (text) text->setPlainText(changed);
              else if (rich) rich->setPlainText(changed);
              Click(edit, IDOK);
            }),
            IDOK);
  // After an edit the file has CR LF line ends, and the sharp s is a single Windows-1252 byte
  // again. The reader below returns it as two bytes of UTF-8.
  EXPECT_EQ(root.read("CONFIG/MAC#0.MAH"), "[Principal]\r\nNomMachine=Stra\xDF" "e\r\n");
  EXPECT_EQ(std::string(MacGetString(path(), "NomMachine", "")), "Stra\xC3\x9F" "e");
}

TEST(SetupCorners, ButtonsAndCodes) {
  // Indexed by button: upper left, upper right, centre, lower left, lower right. The loop checks
  // that the two functions undo each other.
  const int codes[5] = {4, 3, 5, 1, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(SetupCornerOfButton(i), codes[i]);
    EXPECT_EQ(SetupButtonOfCorner(codes[i]), i);
  }
  // Input out of range is treated differently: an unknown button falls back to corner 4, while an
  // unknown corner gives -1, which is no button's index.
  EXPECT_EQ(SetupCornerOfButton(7), 4);
  EXPECT_EQ(SetupButtonOfCorner(9), -1);
}

}  // namespace
