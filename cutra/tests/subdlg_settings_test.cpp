// The machining parameters dialog, the Vinyl, Specifications and Multi Z dialogs, the toolpath
// selection, File, Collate and the Test window, driven offscreen as the user would.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>

#include <unistd.h>

#include <QtCore/QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "job.h"
#include "machparamdlg.h"
#include "pcrseldlg.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "vinyldlg.h"

namespace {

// The helpers find a control by its number and cast it to the expected widget class, so a wrong
// number or a control of another kind shows up as a failed check instead of a null access.
// SelectionDialogs and FileDialog build on them.
class SettingDialogs : public ::testing::Test {
 protected:
  // GoogleTest runs this once ahead of the tests of each suite, derived fixtures included. The
  // application must exist before a dialog creates widgets. With unit 0 a stored 0.001 is shown as
  // 1, which the number checks below count on.
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
  }
  // QLineEdit::setText clears the modified flag, so the flag is set afterwards to make the text
  // count as typed by the user. A failed ASSERT leaves only this helper; the test goes on.
  static void Type(CDialog& dlg, int id, const char* text) {
    auto* e = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id));
    ASSERT_NE(e, nullptr) << id;
    e->setText(QString::fromUtf8(text));
    e->setModified(true);
  }
  static std::string Text(CDialog& dlg, int id) {
    auto* e = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id));
    return e ? e->text().toStdString() : std::string("<none>");
  }
  static void Press(CDialog& dlg, int id) {
    auto* r = qobject_cast<QRadioButton*>(dlg.GetDlgItemWidget(id));
    ASSERT_NE(r, nullptr) << id;
    r->setChecked(true);
  }
  // False means either unchecked or not found, so an EXPECT_FALSE on this alone does not prove
  // that the button exists.
  static bool On(CDialog& dlg, int id) {
    auto* r = qobject_cast<QRadioButton*>(dlg.GetDlgItemWidget(id));
    return r && r->isChecked();
  }
};

// Each of the fourteen values goes to its own control and back: a mix-up of two X or two Z
// edits would show here.
TEST_F(SettingDialogs, MachiningParametersExchangeEachValueWithItsControl) {
  CMachParamsDlg dlg;
  // The table points straight at the dialog's members, so the same rows serve to set the values,
  // to check the controls and to read the results back.
  struct Field {
    int id;
    CLengthValue* value;
  } fields[] = {{295, &dlg.m_xyzTch[0]}, {296, &dlg.m_xyzTch[1]}, {297, &dlg.m_xyzTch[2]},
                {1090, &dlg.m_xyzUp[0]}, {1091, &dlg.m_xyzUp[1]}, {1092, &dlg.m_xyzUp[2]},
                {1093, &dlg.m_xyzIni[0]}, {1094, &dlg.m_xyzIni[1]}, {1095, &dlg.m_xyzIni[2]},
                {299, &dlg.m_zg}, {298, &dlg.m_zp}, {1101, &dlg.m_zf}, {1100, &dlg.m_zd}};
  // Every row gets a different value, 1 mm in the first up to 13 mm in the last, so that two
  // swapped controls cannot go unnoticed.
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i].value = 0.001 * double(i + 1);
  dlg.m_vta = 1;
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.IsDlgButtonChecked(1089), static_cast<UINT>(BST_CHECKED));
    for (size_t i = 0; i < std::size(fields); ++i) {
      // std::stod stops behind the number, so a unit shown after it does not disturb the
      // comparison.
      const std::string shown = Text(dlg, fields[i].id);
      EXPECT_EQ(std::stod(shown), double(i + 1)) << fields[i].id << " shows " << shown;
      // The new value is ten times the old one: the third row starts at 3 mm, gets "30 mm" and
      // must end as 0.03. A value that was never read back would still be 0.003.
      Type(dlg, fields[i].id, (std::to_string(10 * (i + 1)) + " mm").c_str());
    }
    dlg.CheckDlgButton(1089, BST_UNCHECKED);
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  for (size_t i = 0; i < std::size(fields); ++i)
    EXPECT_NEAR(double(*fields[i].value), 0.01 * double(i + 1), 1e-12) << fields[i].id;
  EXPECT_EQ(dlg.m_vta, 0);
}

TEST_F(SettingDialogs, MachiningParametersRefuseTextThatIsNoLengthAndCancelKeepsTheValues) {
  CMachParamsDlg dlg;
  dlg.m_zp = 0.005;
  // The recorder has to exist before the dialog runs, because the refusal comes up from inside
  // OnOK.
  qv::ui::MessageBoxRecorder boxes;
  const int result = qv::ui::RunModal(dlg, [&] {
    Type(dlg, 298, "deep");
    dlg.OnOK();
    // Still visible after OnOK means that the bad text kept the dialog open. OnCancel then ends
    // the run, which is why the result is IDCANCEL.
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    dlg.OnCancel();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_GE(boxes.Count(), 1u);
  EXPECT_DOUBLE_EQ(double(dlg.m_zp), 0.005);
}

TEST_F(SettingDialogs, VinylExchangesOriginFeedAndPlainPressure) {
  CVinylDlg dlg;
  dlg.m_newOrigine = 1;
  dlg.m_pageFeed = 0.5;
  dlg.m_press = 7.0;
  qv::ui::RunModal(dlg, [&] {
    // Control numbers hold per dialog only: 1093 is a check box here but a length edit in the
    // machining parameters.
    EXPECT_EQ(dlg.IsDlgButtonChecked(1093), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(std::stod(Text(dlg, 1060)), 7.0);
    Type(dlg, 1095, "250 mm");
    // The pressure is a plain double and is typed without a unit, while the feed above is a
    // length, so 250 mm comes back as 0.25.
    Type(dlg, 1060, "12.5");
    dlg.CheckDlgButton(1093, BST_UNCHECKED);
    dlg.OnOK();
  });
  EXPECT_EQ(dlg.m_newOrigine, 0);
  EXPECT_DOUBLE_EQ(double(dlg.m_pageFeed), 0.25);
  EXPECT_DOUBLE_EQ(dlg.m_press, 12.5);
}

TEST_F(SettingDialogs, SpecificationsGroupsAreIndependentRadioLevels) {
  CSpecificationsDlg fresh;
  // -1 stands for a group in which no radio is chosen; a new dialog starts that way.
  EXPECT_EQ(fresh.m_contMode, -1);
  EXPECT_EQ(fresh.m_cutPress, -1);

  CSpecificationsDlg dlg;
  // Each member holds the position of the checked radio in its group, counted from 0. Pressure 2
  // is button 1129 and pressure 7 is 1134, five further on.
  dlg.m_contMode = 0;
  dlg.m_cutPress = 2;
  dlg.m_cutLength = 0;
  dlg.m_cutSpeed = 9;
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_TRUE(On(dlg, 1147));
    EXPECT_TRUE(On(dlg, 1129));
    EXPECT_TRUE(On(dlg, 1137));
    EXPECT_TRUE(On(dlg, 1158));
    Press(dlg, 1134);  // pressure 7
    Press(dlg, 1140);  // length 3
    Press(dlg, 1148);  // continuous
    // A press in one group leaves the others as they were.
    EXPECT_TRUE(On(dlg, 1158));
    EXPECT_FALSE(On(dlg, 1129));
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_cutPress, 7);
  EXPECT_EQ(dlg.m_cutLength, 3);
  EXPECT_EQ(dlg.m_contMode, 1);
  // No speed button was pressed, so this group must return the 9 it was given.
  EXPECT_EQ(dlg.m_cutSpeed, 9);
}

// The radio order is the template's: "Manual" (1106) is the third button although its id is
// between the other two.
TEST_F(SettingDialogs, MultiZFollowsTheTemplateOrderOfItsRadios) {
  CMultiZDlg dlg;
  EXPECT_EQ(dlg.m_tyZp, -1);
  dlg.m_tyZp = 1;
  qv::ui::RunModal(dlg, [&] {
    EXPECT_TRUE(On(dlg, 1107));
    EXPECT_FALSE(On(dlg, 1106));
    Press(dlg, 1106);
    Type(dlg, 1102, "0.5 mm");
    dlg.OnOK();
  });
  EXPECT_EQ(dlg.m_tyZp, 2);
  // Half a millimetre typed is 0.0005 in the stored unit.
  EXPECT_DOUBLE_EQ(double(dlg.m_zi), 0.0005);
}

}  // namespace

namespace {

class SelectionDialogs : public SettingDialogs {
 protected:
  // Two layers: three toolpaths, then two; the flags as given.
  static void Fill(Job& job, const int (&selected)[5]) {
    static const char* const kNames[] = {"Outline", "Pocket", "Text", "Holes", "Border"};
    // AddPcr is not told a layer; the order of the calls decides which toolpaths belong to the
    // first layer and which to the second.
    job.AddLay();
    for (int i = 0; i < 3; ++i) job.AddPcr("", kNames[i], selected[i]);
    job.AddLay();
    for (int i = 3; i < 5; ++i) job.AddPcr("", kNames[i], selected[i]);
  }
  static QListWidget* List(CDialog& dlg) { return qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(1032)); }
  // The index runs through all layers, so the flags come out in the order in which Fill added the
  // toolpaths.
  static std::vector<int> Flags(const Job& job) {
    std::vector<int> flags;
    for (int i = 0; i < job.GetPcrTotal(); ++i) flags.push_back(job.GetPcrAt(i)->IsSelected());
    return flags;
  }
};

TEST_F(SelectionDialogs, ToolpathSelectionListsEveryToolpathAndSetsTheFlags) {
  Job job;
  Fill(job, {0, 1, 0, 1, 0});
  CToolpathSelDlg dlg;
  dlg.m_pJob = &job;
  const int result = qv::ui::RunModal(dlg, [&] {
    QListWidget* list = List(dlg);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);
    // Row 3 is the first toolpath of the second layer: the list runs on across layers without a
    // heading row in between.
    EXPECT_EQ(list->item(3)->text().toStdString(), "Holes");
    EXPECT_FALSE(list->item(0)->isSelected());
    EXPECT_TRUE(list->item(1)->isSelected());
    // Row 1 is switched off and row 4 on, while row 3 keeps its earlier selection, which gives 0,
    // 0, 0, 1, 1.
    list->item(1)->setSelected(false);
    list->item(4)->setSelected(true);
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Flags(job), (std::vector<int>{0, 0, 0, 1, 1}));
}

// Two toolpaths of one kind are told apart by the number of their file, as the CAM windows list them.
TEST_F(SelectionDialogs, ToolpathsOfOneKindAreListedWithTheirNumbers) {
  Job job;
  job.AddLay();
  job.AddPcr("/work/plates/PLATE.000", "Cutting 2D", 1);
  job.AddPcr("/work/plates/PLATE.001", "Cutting 2D", 0);
  CToolpathSelDlg dlg;
  dlg.m_pJob = &job;
  qv::ui::RunModal(dlg, [&] {
    QListWidget* list = List(dlg);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), "Cutting 2D [000]");
    EXPECT_EQ(list->item(1)->text().toStdString(), "Cutting 2D [001]");
    dlg.OnCancel();
  });
  // Only digits at the end of the file name's extension count. "PLATE.KXV007" gives 007, the dot
  // in "/a.b/PLATE" belongs to the folder, and "P.7" stays 7 without padding. With no such digits
  // the name is shown bare.
  struct Case {
    const char* file;
    const char* shown;
  };
  for (const Case& c : {Case{"PLATE.012", "V-carve [012]"}, Case{"/a.b/PLATE.KXV007", "V-carve [007]"},
                        Case{"/a.b/PLATE", "V-carve"}, Case{"PLATE.", "V-carve"}, Case{"", "V-carve"},
                        Case{"P.7", "V-carve [7]"}})
    EXPECT_EQ(ToolpathListName("V-carve", c.file), c.shown) << c.file;
}

TEST_F(SelectionDialogs, SelectAllUnselectAllAndNothingChosenMachinesTheFirst) {
  Job job;
  Fill(job, {0, 0, 1, 0, 0});
  CToolpathSelDlg all;
  all.m_pJob = &job;
  qv::ui::RunModal(all, [&] {
    // OnCommand with BN_CLICKED takes the same path as a click on the button, here the one that
    // selects all rows.
    all.OnCommand(1086, BN_CLICKED);
    all.OnOK();
  });
  EXPECT_EQ(Flags(job), (std::vector<int>{1, 1, 1, 1, 1}));

  CToolpathSelDlg none;
  none.m_pJob = &job;
  qv::ui::RunModal(none, [&] {
    // This clears every row. OK with nothing selected then flags the first toolpath, so the job is
    // never left without one.
    none.OnCommand(1087, BN_CLICKED);
    none.OnOK();
  });
  EXPECT_EQ(Flags(job), (std::vector<int>{1, 0, 0, 0, 0}));

  // Cancel leaves the flags alone; a dialog without a job shows an empty list.
  CToolpathSelDlg cancel;
  cancel.m_pJob = &job;
  qv::ui::RunModal(cancel, [&] {
    cancel.OnCommand(1086, BN_CLICKED);
    cancel.OnCancel();
  });
  EXPECT_EQ(Flags(job), (std::vector<int>{1, 0, 0, 0, 0}));
  CToolpathSelDlg empty;
  EXPECT_EQ(qv::ui::RunModal(empty, [&] { empty.OnOK(); }), IDOK);
}

TEST_F(SelectionDialogs, CollateTakesTheGroupingFromItsRadios) {
  CCollateDlg fresh;
  EXPECT_EQ(fresh.m_tyUs, -1);
  CCollateDlg dlg;
  // Position 2 is radio 213 and position 1 is radio 212.
  dlg.m_tyUs = 2;
  qv::ui::RunModal(dlg, [&] {
    EXPECT_TRUE(On(dlg, 213));
    Press(dlg, 212);
    dlg.OnOK();
  });
  EXPECT_EQ(dlg.m_tyUs, 1);
}

}  // namespace

namespace {

class FileDialog : public SettingDialogs {
 protected:
  void SetUp() override {
    // The process number keeps test programs running side by side out of each other's folders.
    base = std::filesystem::temp_directory_path() / ("qv_outfile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "jobs" / "Plates");
    std::filesystem::create_directories(base / "jobs" / "Signs");
    // A plain file beside the two folders, there to prove that files are left out of the list.
    std::ofstream(base / "jobs" / "note.txt") << "x";
    // canonical() needs an existing path, so it comes after the folders are made. It resolves
    // links in the temporary path, which would otherwise upset the text comparisons.
    base = std::filesystem::canonical(base);
  }
  void TearDown() override { std::filesystem::remove_all(base); }
  static QListWidget* List(CDialog& dlg) { return qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(1121)); }
  std::filesystem::path base;
};

TEST_F(FileDialog, ListsFoldersOnlyAndOpensThemKeepingTheNameTyped) {
  COutputFileDlg dlg;
  const std::string jobs = (base / "jobs").string() + "/";
  dlg.m_folder = jobs.c_str();
  dlg.m_start = 4;
  dlg.m_name = "SIGN";
  dlg.m_extension = ".U??";
  const int result = qv::ui::RunModal(dlg, [&] {
    QListWidget* list = List(dlg);
    ASSERT_NE(list, nullptr);
    // The way up and the two folders make three rows; note.txt would have made a fourth.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text().toStdString(), "[..]");
    EXPECT_EQ(list->item(1)->text().toStdString(), "[Plates]");
    EXPECT_EQ(list->item(2)->text().toStdString(), "[Signs]");
    CString shown;
    dlg.GetDlgItemText(554, shown);
    EXPECT_EQ(shown.Utf8(), jobs);
    dlg.OpenEntry(2);
    EXPECT_EQ(Text(dlg, 1048), jobs + "Signs/");
    EXPECT_EQ(List(dlg)->count(), 1);  // only the way back up
    // Row 0 leads back up, and the path must return to exactly the text it began with, closing
    // slash included.
    dlg.OpenEntry(0);
    EXPECT_EQ(Text(dlg, 1048), jobs);
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_folder.Utf8(), jobs);
  EXPECT_EQ(dlg.m_start, 4u);
  EXPECT_EQ(dlg.m_name.Utf8(), "SIGN");
}

TEST_F(FileDialog, StartNumberAbove99IsRefusedAndTheRootHasNoWayUp) {
  COutputFileDlg dlg;
  dlg.m_folder = "/";
  qv::ui::MessageBoxRecorder boxes;
  const int result = qv::ui::RunModal(dlg, [&] {
    ASSERT_NE(List(dlg), nullptr);
    // What the root folder holds depends on the machine, so only the first row is looked at, and
    // only if there is one.
    if (List(dlg)->count() > 0) {
      EXPECT_NE(List(dlg)->item(0)->text().toStdString(), "[..]");
    }
    Type(dlg, 1049, "100");
    dlg.OnOK();
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    Type(dlg, 1049, "99");
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  // Exactly one box: 100 is refused with a message and 99, the highest number allowed, passes
  // without one.
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(dlg.m_start, 99u);
}

TEST_F(FileDialog, TestWindowCloseAndEscapeOnlyMarkItClosed) {
  for (bool escape : {false, true}) {
    CTestOutputDlg window;
    ASSERT_TRUE(window.Create(nullptr));
    CEdit* edit = window.GetOutputEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(window.m_closed, 0);
    // The timer fires only when WaitUntilClosed handles events, so the window is closed during the
    // wait. The captured references stay valid because the wait ends within the same pass of the
    // loop.
    QTimer::singleShot(0, [&] {
      if (escape)
        window.OnCancel();
      else
        qv::ui::FindButton(window.GetDialog(), "Close")->click();
    });
    window.WaitUntilClosed();
    EXPECT_EQ(window.m_closed, 1);
    EXPECT_TRUE(window.GetDialog()->isVisible());  // the run destroys it
    // Closing only set m_closed, so the window has to be destroyed here before the next pass.
    window.DestroyWindow();
  }
}

}  // namespace
