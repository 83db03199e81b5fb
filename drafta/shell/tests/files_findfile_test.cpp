// The document manager: the search, the list and its sorts, and copy, move and erase of a
// drawing with its companion files, driven through the dialogs; the file operations beneath.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <filesystem>

#include "files_testsupport.h"
#include "shell/docinfodlg.h"
#include "shell/findfiledlg.h"
#include "shell/findfiledlgshell.h"
#include "shelltestroot.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace fs = std::filesystem;
using filestest::TempFolder;

namespace {

// Reads the texts out of the list widget itself, so it works only once the dialog has built its
// controls. If the control is missing or is no list, the result is empty.
std::vector<std::string> Lines(CFindFileDlg& dlg) {
  std::vector<std::string> lines;
  auto* list = qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(CFindFileDlg::IDC_LIST));
  for (int i = 0; list && i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
  return lines;
}

// Takes the paths from the dialog's entries and not from the widget, so it also serves the tests
// that call Search() without running the dialog.
std::vector<std::string> Paths(const CFindFileDlg& dlg) {
  std::vector<std::string> paths;
  for (const FindFileEntry& e : dlg.m_entries) paths.push_back(e.path);
  return paths;
}

// Needs a running dialog, since the cast is not checked for null. Row -1, which RowOf gives for an
// unknown path, leaves the list without a current row.
void Select(CFindFileDlg& dlg, int row) {
  qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(CFindFileDlg::IDC_LIST))->setCurrentRow(row);
}

// Gives an index into m_entries that the tests also use as the row in the list, so it relies on
// both having the same order. The comparison is exact: a path spelled another way gives -1. Look
// the row up again after any sort, copy or move.
int RowOf(const CFindFileDlg& dlg, const std::string& path) {
  for (size_t i = 0; i < dlg.m_entries.size(); ++i)
    if (dlg.m_entries[i].path == path) return static_cast<int>(i);
  return -1;
}

// Qt ignores click() on a disabled button, so the selection that enables a button has to come
// first. The call returns only when the handler is done, including any dialog the handler runs.
void Click(CDialog& dlg, int id) { qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id))->click(); }

// Answers the copy or move dialog: the new path name, then OK.
void AnswerNewPath(QWidget* window, const std::string& newPath) {
  ASSERT_TRUE(window);
  // The fields are told apart by their order among the window's children alone. The count is
  // checked first, so that a changed dialog fails here instead of getting the path in the wrong
  // field.
  const auto edits = window->findChildren<QLineEdit*>();
  ASSERT_EQ(edits.size(), 2);  // old path name, new path name
  edits[1]->setText(QString::fromStdString(newPath));
  qv::ui::FindButton(window, "OK")->click();
}

// A folder A with drawings and companions, a subfolder, a hidden folder and a link back up.
class FindFile : public ::testing::Test {
 protected:
  // Each file stands for one case of the search or of the companion rules, and the counts and
  // orders expected in the tests follow from this set. Another drawing added here changes most of
  // them.
  void SetUp() override {
    qv::ui::EnsureApplication();
    a_ = tmp_.file("A");
    fs::create_directories(a_ + "/sub");
    fs::create_directories(a_ + "/.hidden");
    fs::create_directories(tmp_.file("B"));
    // The values are customer, creator, comments, creation time and last save time. PLATE.KXD was
    // created after dial.kxd (3000 against 1000) but saved before it (3100 against 5000), so the
    // two time sorts give different orders.
    filestest::WriteDrawingFile(a_ + "/PLATE.KXD", {"ACME", "Bob", "Plate", 3000, 3100});
    filestest::WriteText(a_ + "/PLATE.BAK", "backup");
    // Must stay out of two things: the search, because it ends in .txt, and the pattern PLATE.*,
    // because a 2 follows PLATE where the dot should be.
    filestest::WriteText(a_ + "/PLATE2.KXD.txt", "not a drawing");
    filestest::WriteDrawingFile(a_ + "/dial.kxd", {"Zeta", "Ann", "Dial", 1000, 5000});
    // Has the extension of a drawing in mixed case but no header, so it is listed with empty
    // fields and times of 0.
    filestest::WriteText(a_ + "/FOREIGN.Kxd", std::string(50, 'x'));
    filestest::WriteDrawingFile(a_ + "/sub/DEEP.KXD", {"Deep", "Bob", "", 2000, 2000});
    filestest::WriteDrawingFile(a_ + "/.hidden/SECRET.KXD", {"", "", "", 0, 0});
    // Points from the subfolder back to A. A search that followed it would find the same drawings
    // again under ever longer paths.
    fs::create_directory_symlink(a_, a_ + "/sub/loop");
    // The program's profile, which the dialog reads.
    qv::ProfileWriteString(root_.file("CONFIG/DRAFTA.INI").c_str(), "Path", "Doc", a_.c_str());
  }

  ShellTestRoot root_;
  TempFolder tmp_{true};
  std::string a_;
};

}  // namespace

TEST_F(FindFile, SearchListsDrawingsOfAnyCaseThenThoseOfTheSubfolders) {
  CFindFileDlg dlg;
  dlg.m_folder = a_;
  dlg.Search();
  // The order is by bytes, with capitals before small letters: F, P, then d.
  EXPECT_EQ(Paths(dlg), (std::vector<std::string>{a_ + "/FOREIGN.Kxd", a_ + "/PLATE.KXD", a_ + "/dial.kxd"}));
  dlg.m_bSubfolders = true;
  // A second search replaces the entries of the first. If it added to them, there would be seven
  // here instead of four.
  dlg.Search();
  // Hidden folders are skipped and the link back up is not followed.
  EXPECT_EQ(Paths(dlg), (std::vector<std::string>{a_ + "/FOREIGN.Kxd", a_ + "/PLATE.KXD", a_ + "/dial.kxd",
                                                  a_ + "/sub/DEEP.KXD"}));
  // A folder given with its separator is joined without a second one.
  dlg.m_bSubfolders = false;
  dlg.m_folder = a_ + "/";
  dlg.Search();
  EXPECT_EQ(dlg.m_entries.front().path, a_ + "/FOREIGN.Kxd");
  // For a file directly under the root, the folder part is the slash alone, and it must be kept.
  EXPECT_EQ(DocumentFilesPattern("/PLATE.KXD"), "/PLATE.*");
  EXPECT_EQ(DocumentFilesPattern(a_ + "/PLATE.KXD"), a_ + "/PLATE.*");
}

TEST_F(FindFile, LinesFollowTheSortKeyAndAForeignFileHasEmptyFields) {
  CFindFileDlg dlg;
  dlg.m_folder = a_;
  dlg.Search();
  // This reference and the one to plate below point into m_entries, so no search or sort may run
  // while they are in use.
  const FindFileEntry& foreign = dlg.m_entries[0];
  EXPECT_EQ(foreign.customer, "");
  EXPECT_EQ(foreign.creator, "");
  EXPECT_EQ(foreign.creationTime, 0);
  const FindFileEntry& plate = dlg.m_entries[1];
  const std::string c = FormatHeaderTime(3000).Utf8(), m = FormatHeaderTime(3100).Utf8(), p = plate.path;
  // Each row is the row before it with its own key pulled to the front. Key 2 moves the creation
  // time ahead of the path, key 3 then moves the modification time ahead of that, and so on to the
  // customer for key 5.
  const std::string expected[5] = {
      p + ",  ACME,  Bob,  " + c + ",  " + m,
      c + ",  " + p + ",  ACME,  Bob,  " + m,
      m + ",  " + c + ",  " + p + ",  ACME,  Bob",
      "Bob,  " + m + ",  " + c + ",  " + p + ",  ACME",
      "ACME,  Bob,  " + m + ",  " + c + ",  " + p,
  };
  for (int key = 1; key <= 5; ++key) {
    dlg.m_nSortKey = key;
    EXPECT_EQ(dlg.FormatLine(plate), expected[key - 1]) << key;
  }
  dlg.m_nSortKey = 1;
  const std::string epoch = FormatHeaderTime(0).Utf8();
  // Empty texts keep their separators, so the columns stay countable. A time of 0 is written out
  // as a date and not left blank.
  EXPECT_EQ(dlg.FormatLine(foreign), a_ + "/FOREIGN.Kxd,  ,  ,  " + epoch + ",  " + epoch);
}

TEST_F(FindFile, DialogListsTheProfileFolderSortsAndOpensTheChosenDrawing) {
  CFindFileDlg dlg;
  std::vector<std::string> byName, byModification, byCreatorTwice[2];
  std::string label;
  bool openEnabledAtFirst = true, openEnabledAfterSelection = false, previewShown = false;
  // The callback runs while the dialog is open. It only collects results, which are checked after
  // the dialog has closed.
  const int r = qv::ui::RunModal(dlg, [&] {
    CString text;
    dlg.GetDlgItemText(CFindFileDlg::IDC_FOLDER_LABEL, text);
    label = text.Utf8();
    byName = Lines(dlg);
    openEnabledAtFirst = dlg.GetDlgItemWidget(CFindFileDlg::IDC_OPEN)->isEnabled();
    // The sorts work in place on the entries, so the order can be read directly after the click.
    Click(dlg, CFindFileDlg::IDC_SORT_MODIFICATION);
    byModification = Paths(dlg);
    Click(dlg, CFindFileDlg::IDC_SORT_CREATOR);
    byCreatorTwice[0] = Paths(dlg);
    // A second click on the same key must not reverse the order.
    Click(dlg, CFindFileDlg::IDC_SORT_CREATOR);
    byCreatorTwice[1] = Paths(dlg);
    // The row is looked up only now, because the sorts have moved the drawing.
    Select(dlg, RowOf(dlg, a_ + "/dial.kxd"));
    openEnabledAfterSelection = dlg.GetDlgItemWidget(CFindFileDlg::IDC_OPEN)->isEnabled();
    previewShown = !qobject_cast<QLabel*>(dlg.GetDlgItemWidget(CFindFileDlg::IDC_PREVIEW))->pixmap().isNull();
    // Ends the dialog, so it has to be the last step. The chosen path is then read from m_szPath.
    Click(dlg, CFindFileDlg::IDC_OPEN);
  });
  EXPECT_EQ(r, CFindFileDlg::kOpenCode);
  EXPECT_EQ(dlg.m_szPath.Utf8(), a_ + "/dial.kxd");
  EXPECT_EQ(label, fs::canonical(a_).string());
  ASSERT_EQ(byName.size(), 3u);
  // The 17 characters after the folder are the 10 of "/PLATE.KXD" and the 7 of ",  ACME".
  EXPECT_EQ(byName[1].substr(0, a_.size() + 17), a_ + "/PLATE.KXD,  ACME");
  EXPECT_FALSE(openEnabledAtFirst);
  EXPECT_TRUE(openEnabledAfterSelection);
  EXPECT_TRUE(previewShown);
  // Ascending by last save: 0, 3100, 5000. By creation time, dial.kxd would come before PLATE.KXD.
  EXPECT_EQ(byModification, (std::vector<std::string>{a_ + "/FOREIGN.Kxd", a_ + "/PLATE.KXD", a_ + "/dial.kxd"}));
  // The file without a creator comes first, then Ann, then Bob.
  EXPECT_EQ(byCreatorTwice[0], (std::vector<std::string>{a_ + "/FOREIGN.Kxd", a_ + "/dial.kxd", a_ + "/PLATE.KXD"}));
  EXPECT_EQ(byCreatorTwice[1], byCreatorTwice[0]);
}

TEST_F(FindFile, FolderListLeadsIntoASubfolderAndFindsAllBelow) {
  CFindFileDlg dlg;
  std::vector<std::string> inSub, all;
  qv::ui::RunModal(dlg, [&] {
    auto* folders = qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(CFindFileDlg::IDC_FOLDERS));
    const auto items = folders->findItems("[sub]", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    folders->setCurrentItem(items.front());
    // The signal is emitted by hand in place of a real double click. The item is made current
    // first, as a mouse click would do.
    emit folders->itemDoubleClicked(items.front());
    inSub = Paths(dlg);
    // The list now shows another folder, so the item has to be searched afresh; the earlier items
    // are not used again.
    const auto up = folders->findItems("[..]", Qt::MatchExactly);
    ASSERT_EQ(up.size(), 1);
    folders->setCurrentItem(up.front());
    emit folders->itemDoubleClicked(up.front());
    Click(dlg, CFindFileDlg::IDC_FIND_ALL);
    all = Paths(dlg);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(inSub, (std::vector<std::string>{fs::canonical(a_).string() + "/sub/DEEP.KXD"}));
  // The three drawings in A and the one in sub. The hidden folder and the link add nothing.
  EXPECT_EQ(all.size(), 4u);
}

TEST_F(FindFile, CopyTakesTheCompanionsAndListsTheCopyWithItsHeader) {
  CFindFileDlg dlg;
  const std::string b = fs::canonical(tmp_.file("B")).string();
  const std::string plate = fs::canonical(a_).string() + "/PLATE.KXD";
  qv::ui::RunModal(dlg, [&] {
    Select(dlg, RowOf(dlg, plate));
    // Has to be set up before the click, because the click does not return until the copy dialog
    // has been answered.
    qv::ui::NextModal copy([&](QWidget* w) { AnswerNewPath(w, b + "/PLATE.*"); });
    Click(dlg, CFindFileDlg::IDC_COPY);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_TRUE(fs::exists(b + "/PLATE.KXD"));
  EXPECT_EQ(filestest::ReadText(b + "/PLATE.BAK"), "backup");
  EXPECT_TRUE(fs::exists(plate));
  // The copy is listed although it lies in B and the dialog shows A.
  const int row = RowOf(dlg, b + "/PLATE.KXD");
  // Stops the test at -1, which would become a huge index in the casts below.
  ASSERT_GE(row, 0);
  EXPECT_EQ(dlg.m_entries[static_cast<size_t>(row)].customer, "ACME");
  EXPECT_EQ(dlg.m_entries[static_cast<size_t>(row)].creationTime, 3000);
}

TEST_F(FindFile, CopyOntoItselfGivesTheCompanionsOneNewName) {
  CFindFileDlg dlg;
  const std::string a = fs::canonical(a_).string();
  qv::ui::RunModal(dlg, [&] {
    Select(dlg, RowOf(dlg, a + "/PLATE.KXD"));
    // The new path name is the old one, as the dialog proposes it.
    qv::ui::NextModal copy([&](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });
    Click(dlg, CFindFileDlg::IDC_COPY);
    dlg.EndDialog(IDCANCEL);
  });
  // Both files get the same number, so the copied backup still matches "PLATE (2).*" and remains a
  // companion of the copied drawing.
  EXPECT_TRUE(fs::exists(a + "/PLATE (2).KXD"));
  EXPECT_TRUE(fs::exists(a + "/PLATE (2).BAK"));
  EXPECT_GE(RowOf(dlg, a + "/PLATE (2).KXD"), 0);
  EXPECT_GE(RowOf(dlg, a + "/PLATE.KXD"), 0);
}

TEST_F(FindFile, MoveRenamesTheLineAndAFailedMoveChangesNothing) {
  CFindFileDlg dlg;
  const std::string a = fs::canonical(a_).string();
  const std::string b = fs::canonical(tmp_.file("B")).string();
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    Select(dlg, RowOf(dlg, a + "/dial.kxd"));
    {
      // The inner block ends this handler before the next one is set up. The target folder was
      // never created, so this move must fail.
      qv::ui::NextModal move([&](QWidget* w) { AnswerNewPath(w, tmp_.file("nowhere") + "/dial.*"); });
      Click(dlg, CFindFileDlg::IDC_MOVE);
    }
    // The failed move must have left the line under its old path, or this finds no row and the
    // second move cannot start.
    Select(dlg, RowOf(dlg, a + "/dial.kxd"));
    qv::ui::NextModal move([&](QWidget* w) { AnswerNewPath(w, b + "/DIAL2.*"); });
    Click(dlg, CFindFileDlg::IDC_MOVE);
    dlg.EndDialog(IDCANCEL);
  });
  // The one box comes from the failed move; the successful one shows none.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("does not exist"), std::string::npos);
  EXPECT_FALSE(fs::exists(a + "/dial.kxd"));
  // The mask gives the new stem, and the * takes the extension from the old name, in small letters
  // as it was.
  EXPECT_TRUE(fs::exists(b + "/DIAL2.kxd"));
  EXPECT_GE(RowOf(dlg, b + "/DIAL2.kxd"), 0);
  EXPECT_EQ(RowOf(dlg, a + "/dial.kxd"), -1);
  // The moved drawing keeps its line under the new path, so the count stays at three.
  EXPECT_EQ(dlg.m_entries.size(), 3u);
}

TEST_F(FindFile, AMoveUnderAnotherKindOfNameTakesTheLineAwayAndOneNameForTwoFilesIsRefused) {
  CFindFileDlg dlg;
  const std::string a = fs::canonical(a_).string();
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::RunModal(dlg, [&] {
    Select(dlg, RowOf(dlg, a + "/PLATE.KXD"));
    {
      // PLATE.KXD and PLATE.BAK cannot both become PLATE.OLD.
      qv::ui::NextModal move([&](QWidget* w) { AnswerNewPath(w, a + "/PLATE.OLD"); });
      Click(dlg, CFindFileDlg::IDC_MOVE);
    }
    Select(dlg, RowOf(dlg, a + "/dial.kxd"));
    qv::ui::NextModal move([&](QWidget* w) {
      const auto edits = w->findChildren<QLineEdit*>();
      // Narrows the old path name to the one file, so that a new name without wildcards has a
      // single source.
      edits[0]->setText(QString::fromStdString(a + "/dial.kxd"));
      AnswerNewPath(w, a + "/dial.old");
    });
    Click(dlg, CFindFileDlg::IDC_MOVE);
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("could not be moved"), std::string::npos);
  EXPECT_TRUE(fs::exists(a + "/PLATE.KXD"));
  EXPECT_TRUE(fs::exists(a + "/PLATE.BAK"));
  EXPECT_TRUE(fs::exists(a + "/dial.old"));
  EXPECT_EQ(RowOf(dlg, a + "/dial.kxd"), -1);
  // dial.old no longer has the extension of a drawing, so its line goes, while the refused move
  // leaves PLATE.KXD listed.
  EXPECT_EQ(dlg.m_entries.size(), 2u);
}

TEST_F(FindFile, EraseSendsTheDrawingAndItsCompanionsToTheTrash) {
  CFindFileDlg dlg;
  const std::string a = fs::canonical(a_).string();
  qv::ui::MessageBoxRecorder boxes;
  // The answer is stored beforehand, for the question that follows OK in the erase dialog.
  boxes.Answer(IDYES);
  std::vector<std::string> before, after;
  qv::ui::RunModal(dlg, [&] {
    before = Lines(dlg);
    Select(dlg, RowOf(dlg, a + "/PLATE.KXD"));
    qv::ui::NextModal erase([&](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });
    Click(dlg, CFindFileDlg::IDC_ERASE);
    after = Lines(dlg);
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("these 2 files"), std::string::npos);
  EXPECT_FALSE(fs::exists(a + "/PLATE.KXD"));
  EXPECT_FALSE(fs::exists(a + "/PLATE.BAK"));
  EXPECT_TRUE(fs::exists(tmp_.trash() + "/PLATE.KXD"));
  EXPECT_TRUE(fs::exists(tmp_.trash() + "/PLATE.BAK"));
  EXPECT_TRUE(fs::exists(a + "/PLATE2.KXD.txt"));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[2]);
}

TEST_F(FindFile, EraseRefusesOtherFilesAndKeepsADeclinedDrawing) {
  CFindFileDlg dlg;
  const std::string a = fs::canonical(a_).string();
  qv::ui::MessageBoxRecorder boxes;
  // The answers are used in this order: OK closes the refusal, No declines the question of the
  // second attempt.
  boxes.Answer(IDOK);
  boxes.Answer(IDNO);
  qv::ui::RunModal(dlg, [&] {
    Select(dlg, RowOf(dlg, a + "/PLATE.KXD"));
    {
      // A pattern that no longer keeps the drawing's name is refused.
      qv::ui::NextModal erase([&](QWidget* w) {
        // This pattern would also take in dial.kxd and the other files of the folder.
        w->findChild<QLineEdit*>()->setText(QString::fromStdString(a + "/*.*"));
        qv::ui::FindButton(w, "OK")->click();
      });
      Click(dlg, CFindFileDlg::IDC_ERASE);
    }
    Select(dlg, RowOf(dlg, a + "/PLATE.KXD"));
    qv::ui::NextModal erase([&](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });
    Click(dlg, CFindFileDlg::IDC_ERASE);
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_NE(boxes.Calls()[0].text.find("can be erased here"), std::string::npos);
  EXPECT_TRUE(fs::exists(a + "/PLATE.KXD"));
  EXPECT_TRUE(fs::exists(a + "/dial.kxd"));
  EXPECT_GE(RowOf(dlg, a + "/PLATE.KXD"), 0);
  // Neither attempt may get as far as creating the trash folder.
  EXPECT_FALSE(fs::exists(tmp_.trash()));
}

// ---- The file operations --------------------------------------------------------------------

TEST(FilesShellMasks, MatchAndMapLikeTheShell) {
  // The mask must cover the whole name, and case counts. A mask ending in .* also accepts a name
  // without a dot, and square brackets stand for themselves.
  struct Match {
    const char* name;
    const char* mask;
    bool matches;
  } matches[] = {
      {"PLATE.KXD", "PLATE.*", true}, {"PLATE", "PLATE.*", true},     {"PLATE2.KXD", "PLATE.*", false},
      {"plate.kxd", "PLATE.*", false}, {"a[1].kxd", "a[1].*", true},  {"PLATE.KXD", "P?ATE.K*", true},
      {"x.tar.gz", "*.gz", true},      {"x.tar.gz", "*.tar", false},  {"anything", "*", true},
  };
  for (const Match& m : matches) EXPECT_EQ(MatchFileMask(m.name, m.mask), m.matches) << m.name << " " << m.mask;
  struct Map {
    const char* name;
    const char* mask;
    const char* result;
  } maps[] = {
      {"PLATE.KXD", "PLATE.*", "PLATE.KXD"}, {"PLATE.BAK", "NEW.*", "NEW.BAK"}, {"PLATE.KXD", "*.*", "PLATE.KXD"},
      {"PLATE.KXD", "*", "PLATE.KXD"},       {"PLATE", "NEW.*", "NEW"},       {"PLATE.KXD", "??X.*", "PLX.KXD"},
      {"PLATE.KXD", "COPY.KXD", "COPY.KXD"},
  };
  for (const Map& m : maps) EXPECT_EQ(MapFileMask(m.name, m.mask), m.result) << m.name << " " << m.mask;
}

TEST(FilesShellOps, NoMatchAndDeclinedTrashChangeNothing) {
  TempFolder tmp(true);
  filestest::WriteText(tmp.file("K.KXD"), "k");
  qv::ui::MessageBoxRecorder boxes;
  // OK is for the box saying that nothing matches, No for the question before K.KXD goes to the
  // trash.
  boxes.Answer(IDOK);
  boxes.Answer(IDNO);
  ShellFileOutcome outcome;
  EXPECT_EQ(ShellDeleteFiles(tmp.file("NONE.*").c_str(), &outcome), kShellNoMatch);
  EXPECT_EQ(ShellDeleteFiles(tmp.file("K.*").c_str(), &outcome), kShellCancelled);
  // A declined question counts as aborted, and the list of files done stays empty.
  EXPECT_TRUE(outcome.aborted);
  EXPECT_TRUE(outcome.done.empty());
  EXPECT_TRUE(fs::exists(tmp.file("K.KXD")));
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_NE(boxes.Calls()[0].text.find("No file matches"), std::string::npos);
  // Wildcards name files only in the last part of a pattern.
  EXPECT_EQ(ShellCopyFiles(tmp.file("K.*").c_str(), (tmp.path() + "/*/K.*").c_str(), &outcome), kShellBadDestination);
}
