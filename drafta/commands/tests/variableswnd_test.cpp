// The variables window over a document: the columns of the names the texts use, pasting and
// clearing blocks of cells, the variables' names, the compress view, the "Show state" list that
// sets what the texts show, the keys, the series and the import of a file, and the placement
// kept in the profile.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "commands/seriesdlg.h"
#include "commands/variableimportdlg.h"
#include "commands/variablesgrid.h"
#include "commands/variableswnd.h"
#include "draftacore.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "shell/paramblock.h"
#include "text/paragraphe.h"
#include "text_fixture.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;
using Column = std::vector<std::string>;

// Each test gets its own folder and its own profile file inside it, so saved placements and import
// folders cannot leak between tests. Expectations are mostly read from the document's table after
// the window has closed, which shows that an edit reached the data and not just the grid.
class VariablesWindow : public TextCommandsTest {
 protected:
  void SetUp() override {
    TextCommandsTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be tested
    // here before doc is used below.
    if (HasFatalFailure()) return;
    // The running test's name is part of the path, so two tests of this fixture do not share
    // files. Leftovers of an earlier run are removed before the folder is created.
    folder_ = fs::path(::testing::TempDir()) /
              ("variableswnd_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The profile is redirected before a window is opened, because the window reads and writes its
    // placement there. TearDown undoes the redirection before it deletes the folder.
    DraftaSetProfileFile(Profile());
    table = doc->GetTravail()->GetVariables();
  }
  void TearDown() override {
    DraftaSetProfileFile("");
    fs::remove_all(folder_);
    TextCommandsTest::TearDown();
  }

  // Runs the window over the document's table with the driver acting as the user, then "End".
  void Open(const std::function<void(CVariablesWnd&)>& driver) {
    // A new window is built on every call, so whatever a second Open still shows, such as the
    // picked state, was kept in the table or the profile and not in the window object. A failed
    // ASSERT inside the driver leaves just the driver: "End" is still clicked, and the test goes
    // on after Open.
    CVariablesWnd window(doc.get(), table, doc->GetTravail());
    qv::ui::RunModal(window, [&] {
      driver(window);
      if (QPushButton* end = qv::ui::FindButton(window.GetDialog(), "End")) end->click();
    });
  }
  // Fills the table directly, without the window. Values go to index GetNbVariables() - 1, which
  // relies on AddVariable appending. An empty list gives a variable without states.
  void Define(std::initializer_list<std::pair<const char*, Column>> variables) {
    for (const auto& [name, values] : variables) {
      table->AddVariable(CString(name));
      CStringList list;
      for (const std::string& v : values) list.AddTail(CString(v));
      table->SetValues(table->GetNbVariables() - 1, list);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < table->GetNbVariables(); ++i) {
      CString name;
      names.push_back(table->GetName(i, name)->Utf8());
    }
    return names;
  }
  // Reads states until GetValue returns false, so the length of the result counts as well: an
  // empty cell inside the table comes back as "" and is not skipped. A paste that starts at row 3
  // therefore reads as {"", "", "x", "y"}.
  Column Values(int i) const {
    Column values;
    CString v;
    for (int s = 0; table->GetValue(i, s, v); ++s) values.push_back(v.Utf8());
    return values;
  }
  static std::vector<std::string> StateItems(CVariablesWnd& w) {
    auto* list = qobject_cast<QComboBox*>(w.GetDlgItemWidget(CVariablesWnd::IDC_STATE));
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
    return items;
  }
  // Sets the current cell first and then the opposite corner. Both corners belong to the block:
  // (1, 1, 2, 2) covers four cells.
  static void Select(CVariablesWnd& w, int row, int col, int rowSel, int colSel) {
    w.GetGrid()->SetRow(row);
    w.GetGrid()->SetCol(col);
    w.GetGrid()->SetRowSel(rowSel);
    w.GetGrid()->SetColSel(colSel);
  }
  // Sends the press and the release straight to the target, without the event queue, so their
  // effect is complete on return. The target has to outlive the press, since the release goes to
  // the same widget even when the press ended an edit. A key that types a character needs its text
  // passed too; the key code alone carries none. The result tells whether the press was accepted.
  static bool Key(CVariablesWnd& w, QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
    return press.isAccepted();
  }
  // The program's profile while the test runs, and a value of it.
  std::string Profile() const { return (folder_ / "DRAFTA.INI").string(); }
  std::string ProfileValue(const char* section, const char* key) const {
    return qv::ProfileGetString(Profile().c_str(), section, key, "");
  }
  // Binary mode keeps "\r\n", lone "\n" and damaged bytes exactly as given. The temporary stream
  // is closed at the end of its statement, so the file is complete before its path is returned.
  std::string WriteFile(const char* name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  fs::path folder_;
  // Belongs to the document's CTravail, so the fixture does not delete it. It is null until SetUp
  // has run through.
  CVariable* table = nullptr;
};

// The command opens the window over the names the texts use; the grid has one column per
// variable and at least 18 rows numbered from 1.
TEST_F(VariablesWindow, CommandShowsAColumnForEveryNameTheTextsUse) {
  // The names stand between bars in the text. Nothing is defined in the table beforehand, so the
  // columns A and B must come from running the command.
  AddText(u"No |A| for |B|", hershey);
  std::vector<std::string> header;
  int rows = 0;
  // firstValue starts as "?" so that a driver that never ran cannot pass for the empty cell
  // expected below.
  std::string lastNumber, firstValue = "?";
  std::vector<std::string> problems;
  std::vector<int> widths;
  {
    // The hook is set before the command because OnCmdMsg does not return until the dialog is
    // closed. What the checks need is copied into locals while the dialog still exists.
    qv::ui::NextModal window([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      problems = qv::ui::ScreenFitProblems(dlg);
      CVariablesGrid* grid = CVariablesGrid::FromWidget(dlg->findChild<QTableWidget*>());
      ASSERT_NE(grid, nullptr);
      for (int c = 0; c < grid->GetCols(); ++c) header.push_back(grid->GetTextMatrix(0, c));
      rows = grid->GetRows();
      lastNumber = grid->GetTextMatrix(rows - 1, 0);
      firstValue = grid->GetTextMatrix(1, 1);
      widths = {grid->GetColWidth(0), grid->GetColWidth(1), grid->GetColWidth(2)};
      qv::ui::FindButton(dlg, "End")->click();
    });
    doc->OnCmdMsg(33000, nullptr);
  }
  EXPECT_EQ(header, (std::vector<std::string>{"", "A", "B"}));
  // The header row is included in the 18, so the last row has index 17 and carries the number 17.
  EXPECT_EQ(rows, 18);
  EXPECT_EQ(lastNumber, "17");
  EXPECT_EQ(firstValue, "");
  // The driver may have returned early on a failed ASSERT, leaving widths empty; this stops the
  // test before the indexing below.
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_EQ(widths[0], 24);
  for (int w : {widths[1], widths[2]}) {
    EXPECT_GE(w, 48);
    EXPECT_LE(w, 256);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// The search for a name starts after the number of variables, not at the lowest gap: with VAR1 and
// VAR3 present it tries VAR3, finds it taken and settles on VAR4, although VAR2 is free.
TEST_F(VariablesWindow, NewVariablesTakeTheFirstFreeNameAndRenamesAreChecked) {
  Define({{"VAR1", {"x", "y"}}, {"VAR3", {}}});
  Open([&](CVariablesWnd& w) {
    w.AddVariable();  // VAR4: VAR3 is taken
    ASSERT_TRUE(w.IsEditing());
    w.EndEdit();      // left empty: the generated name stays
    EXPECT_EQ(w.GetGrid()->GetTextMatrix(0, 3), "VAR4");
    // The cases build on each other: a name already in use and an empty one are both dropped in
    // favour of VAR4, and then "Serial" replaces VAR4.
    struct Case {
      const char* typed;
      const char* kept;
    } cases[] = {{"VAR1", "VAR4"}, {"", "VAR4"}, {"Serial", "Serial"}};
    for (const Case& c : cases) {
      w.GetGrid()->SetCol(3);
      w.EditNameOfVariable();
      ASSERT_TRUE(w.IsEditing());
      w.GetCellEdit()->setText(c.typed);
      w.EndEdit();
      EXPECT_EQ(w.GetGrid()->GetTextMatrix(0, 3), c.kept) << c.typed;
    }
    // A variable renamed keeps its values.
    w.GetGrid()->SetCol(1);
    w.EditNameOfVariable();
    w.GetCellEdit()->setText("First");
    w.EndEdit();
  });
  EXPECT_EQ(Names(), (std::vector<std::string>{"First", "VAR3", "Serial"}));
  EXPECT_EQ(Values(0), (Column{"x", "y"}));
}

// Tabs separate columns, and "\r\n" or a lone "\r" ends a row; a line end after the last row adds
// no further row. In the second case three cells pasted at column 2 need columns 2 to 4, so two
// variables are added. Pasting at row 2 also gives every column two states, the untouched ones
// empty.
TEST_F(VariablesWindow, PastedBlocksAddTheVariablesTheyNeed) {
  struct Case {
    const char* what;
    int variables, row, col;
    const char* clip;
    std::vector<std::string> names;
    std::vector<Column> values;
  } cases[] = {
      {"two lines of two cells", 1, 1, 1, "a\tb\r\nc\td\r\n", {"VAR1", "VAR2"}, {{"a", "c"}, {"b", "d"}}},
      {"three columns into the last", 2, 2, 2, "1\t2\t3", {"VAR1", "VAR2", "VAR3", "VAR4"},
       {{"", ""}, {"", "1"}, {"", "2"}, {"", "3"}}},
      {"from the third row", 1, 3, 1, "x\ry\r", {"VAR1"}, {{"", "", "x", "y"}}},
  };
  for (const Case& c : cases) {
    // The table outlives each window, so it is emptied between cases. Index 0 is removed each time
    // because the remaining variables move down.
    while (table->GetNbVariables() > 0) {
      CString name;
      table->RemoveVariable(*table->GetName(0, name));
    }
    for (int i = 0; i < c.variables; ++i) table->AddVariable(CString("VAR" + std::to_string(i + 1)));
    Open([&](CVariablesWnd& w) {
      w.GetGrid()->SetRow(c.row);
      w.GetGrid()->SetCol(c.col);
      // The text is handed over directly, so this test does not depend on the clipboard.
      w.PasteText(c.clip);
    });
    EXPECT_EQ(Names(), c.names) << c.what;
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(Values(static_cast<int>(i)), c.values[i]) << c.what;
  }
}

// The right button opens the window's menu; its commands are the window's.
TEST_F(VariablesWindow, RightButtonOpensTheCommandMenu) {
  Define({{"N", {"1"}}});
  std::vector<std::string> items;
  Open([&](CVariablesWnd& w) {
    // The press below does not return while the menu is open, so the menu has to be driven from a
    // timer set beforehand, which fires inside the menu's own event loop. Triggering an action
    // from code does not close the menu, hence the explicit close().
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      QAction* add = nullptr;
      for (QAction* a : menu->actions()) {
        items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        if (a->text() == "&Add a variable") add = a;
      }
      ASSERT_NE(add, nullptr);
      add->trigger();
      menu->close();
    });
    // A table view receives its mouse events through its viewport, not through the table widget
    // itself.
    QWidget* viewport = w.GetGrid()->Table()->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    EXPECT_TRUE(w.IsEditing());  // the new variable's name is being typed
  });
  EXPECT_EQ(items, (std::vector<std::string>{"&Copy\tCtrl + C", "C&ut\tCtrl + X", "&Delete", "&Paste\tCtrl + V", "-",
                                             "Import ...", "Serie ...", "-", "&Add a variable",
                                             "&Edit name of variable", "Delete a variable"}));
  // One variable exists already, so the generated name is VAR2. Closing the window with the name
  // still being edited keeps it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"N", "VAR2"}));
}

TEST_F(VariablesWindow, CopyCutAndClearWorkOnTheSelection) {
  Define({{"N", {"1", "2", "3"}}, {"W", {"a", "b", "c"}}});
  Open([&](CVariablesWnd& w) {
    QWidget* grid = w.GetGrid()->Table();
    Select(w, 1, 1, 2, 2);
    Key(w, grid, Qt::Key_C, Qt::ControlModifier);
    // Copied cells are joined by a tab and rows by a lone "\r", with nothing after the last row.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1\ta\r2\tb");
    Key(w, grid, Qt::Key_Delete);  // more than one cell: cleared
    // Clearing empties cells without removing states, so the column keeps its length of three.
    EXPECT_EQ(Values(0), (Column{"", "", "3"}));
    Select(w, 3, 2, 3, 2);
    Key(w, grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "c");
    // "a" and "b" went with the block cleared above, and the cut has now taken "c".
    EXPECT_EQ(Values(1), (Column{"", "", ""}));
    Select(w, 1, 2, 1, 2);
    Key(w, grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Values(1), (Column{"c", "", ""}));
    // Ctrl+Insert copies, Shift+Insert pastes.
    Select(w, 3, 1, 3, 1);
    Key(w, grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "3");
    Select(w, 2, 2, 2, 2);
    Key(w, grid, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Values(1), (Column{"c", "3", ""}));
  });
}

TEST_F(VariablesWindow, KeysEditCellsAndGrowTheGrid) {
  Define({{"N", {"1"}}});
  Open([&](CVariablesWnd& w) {
    CVariablesGrid* grid = w.GetGrid();
    // Hides the fixture's table inside this lambda: here it is the grid's widget, the target of
    // the keys, while Values() still reads the document's variables.
    QWidget* table = grid->Table();
    // A typed key opens the edit with that key as its first character.
    grid->SetRow(2);
    grid->SetCol(1);
    Key(w, table, Qt::Key_7, Qt::NoModifier, "7");
    ASSERT_TRUE(w.IsEditing());
    EXPECT_EQ(w.GetCellEdit()->text().toStdString(), "7");
    w.GetCellEdit()->insert("5");
    Key(w, w.GetCellEdit(), Qt::Key_Escape);  // ends the edit and keeps the text
    EXPECT_FALSE(w.IsEditing());
    EXPECT_EQ(grid->GetTextMatrix(2, 1), "75");
    EXPECT_EQ(Values(0), (Column{"1", "75"}));
    // Enter in the edit moves down; on the last row it adds a row first.
    grid->SetRow(grid->GetRows() - 1);
    grid->SetCol(1);
    // The count includes the header, so the last row is rows - 1. With 18 rows the cursor leaves
    // row 17 for a new row with index and number 18, and the count becomes 19. The key goes to the
    // grid itself, with no edit open.
    const int rows = grid->GetRows();
    Key(w, table, Qt::Key_Return);
    EXPECT_EQ(grid->GetRows(), rows + 1);
    EXPECT_EQ(grid->GetRow(), rows);
    EXPECT_EQ(grid->GetTextMatrix(rows, 0), std::to_string(rows));
    // Down on the last row adds a row too.
    grid->SetRow(grid->GetRows() - 1);
    Key(w, table, Qt::Key_Down);
    EXPECT_EQ(grid->GetRows(), rows + 2);
    // A single cell: Delete opens the edit emptied.
    grid->SetRow(1);
    grid->SetCol(1);
    Key(w, table, Qt::Key_Delete);
    ASSERT_TRUE(w.IsEditing());
    EXPECT_EQ(w.GetCellEdit()->text().toStdString(), "");
    // Down inside the edit stores its text, here empty, and moves the cursor to the row below. The
    // emptied state remains as "", so "75" keeps its place.
    Key(w, w.GetCellEdit(), Qt::Key_Down);
    EXPECT_EQ(Values(0), (Column{"", "75"}));
    EXPECT_EQ(grid->GetRow(), 2);
    // A double click edits the cell under the mouse; a second one elsewhere keeps the first
    // edit's text; one on a header cell edits nothing.
    emit grid->Table()->cellDoubleClicked(1, 1);
    ASSERT_TRUE(w.IsEditing());
    w.GetCellEdit()->setText("first");
    // The signal is emitted directly, so no mouse position is involved. Opening the second edit
    // must first store "first" in row 1; the edit then holds the text of row 2.
    emit grid->Table()->cellDoubleClicked(2, 1);
    EXPECT_EQ(w.GetCellEdit()->text().toStdString(), "75");
    w.EndEdit();
    EXPECT_EQ(Values(0), (Column{"first", "75"}));
    emit grid->Table()->cellDoubleClicked(0, 1);
    EXPECT_FALSE(w.IsEditing());
    // A header cell and a cell past the last variable cannot be edited.
    grid->SetRow(0);
    Key(w, table, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_FALSE(w.IsEditing());
  });
}

TEST_F(VariablesWindow, VariablesUsedByTextsOrTheLastOneAreKept) {
  AddText(u"|N|", hershey);
  Define({{"N", {"1"}}, {"M", {"2"}}});
  // Records the message boxes while it is in scope, so the refusals can be counted and compared
  // afterwards. Deleting M adds no box.
  qv::ui::MessageBoxRecorder boxes;
  Open([&](CVariablesWnd& w) {
    w.GetGrid()->SetCol(1);
    w.EditNameOfVariable();
    EXPECT_FALSE(w.IsEditing());
    w.DeleteVariable();
    w.GetGrid()->SetCol(2);
    w.DeleteVariable();  // M goes
    w.GetGrid()->SetCol(1);
    // Added through the table while the window is open, so that a second variable remains beside N
    // after M is gone.
    table->AddVariable(CString("Free"));
    w.GetGrid()->SetCol(1);
  });
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Calls()[0].text, "You can't edit a name of a variable that is already in use in text mode.");
  EXPECT_EQ(boxes.Calls()[1].text, "You can't destroy a variable that is already in use in text mode.");
  EXPECT_EQ(Names(), (std::vector<std::string>{"N", "Free"}));
  // Removed directly from the table, because the window refuses while a text uses N. Free is used
  // by no text, so the next refusal can have one reason: it is the last variable.
  table->RemoveVariable(CString("N"));
  boxes.Clear();
  Open([&](CVariablesWnd& w) {
    w.GetGrid()->SetCol(1);
    w.DeleteVariable();
  });
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "You can't destroy the last variable.");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Free"}));
}

TEST_F(VariablesWindow, CompressViewShowsRunsOfEqualStatesWithTheirCounts) {
  // Rows 4 and 5 hold "a","bc" and "ab","c", which are equal when joined. They must stay two rows,
  // so states have to be compared cell by cell. Row 4 also has the "a" of rows 1 and 2 but is not
  // counted with them, since a run covers neighbouring states.
  Define({{"P", {"a", "a", "b", "a", "ab"}}, {"Q", {"x", "x", "y", "bc", "c"}}});
  Open([&](CVariablesWnd& w) {
    CVariablesGrid* grid = w.GetGrid();
    qobject_cast<QCheckBox*>(w.GetDlgItemWidget(CVariablesWnd::IDC_COMPRESS))->click();
    ASSERT_EQ(w.compress, 1);
    struct Row {
      const char *count, *p, *q;
    } rows[] = {{"2", "a", "x"}, {"1", "b", "y"}, {"1", "a", "bc"}, {"1", "ab", "c"}};
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(grid->GetTextMatrix(r + 1, 0), rows[r].count) << r;
      EXPECT_EQ(grid->GetTextMatrix(r + 1, 1), rows[r].p) << r;
      EXPECT_EQ(grid->GetTextMatrix(r + 1, 2), rows[r].q) << r;
    }
    // The list keeps counting the real states, five here, and not the four rows of the compressed
    // view.
    EXPECT_EQ(StateItems(w), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    // The count 2 made 3: one more state; a count of "0" drops its row's states, a word is 1.
    struct Edit {
      int row;
      const char* count;
      Column p;
    } edits[] = {
        {1, "3", {"a", "a", "a", "b", "a", "ab"}},
        {2, "0", {"a", "a", "a", "a", "ab"}},
        {1, "many", {"a", "a", "ab"}},
    };
    for (const Edit& e : edits) {
      w.BeginEdit(e.row, 0, grid->GetTextMatrix(e.row, 0));
      w.GetCellEdit()->setText(e.count);
      w.EndEdit();
      EXPECT_EQ(Values(0), e.p) << e.count;
    }
    // Import and series do nothing in this view.
    w.Series();
    w.ImportFile(WriteFile("v.txt", "1,2\n3,4\n"));
    EXPECT_EQ(Values(0), (Column{"a", "a", "ab"}));
    qobject_cast<QCheckBox*>(w.GetDlgItemWidget(CVariablesWnd::IDC_COMPRESS))->click();
    EXPECT_EQ(w.compress, 0);
    // In the full view column 0 holds the row number again: the third state is "ab" and its number
    // is 3.
    EXPECT_EQ(grid->GetTextMatrix(3, 1), "ab");
    EXPECT_EQ(grid->GetTextMatrix(3, 0), "3");
  });
}

TEST_F(VariablesWindow, ACompressCountTooLargeIsCut) {
  Define({{"P", {"a"}}});
  qv::ui::MessageBoxRecorder boxes;
  Open([&](CVariablesWnd& w) {
    qobject_cast<QCheckBox*>(w.GetDlgItemWidget(CVariablesWnd::IDC_COMPRESS))->click();
    w.BeginEdit(1, 0, "1");
    w.GetCellEdit()->setText("10000000");
    w.EndEdit();
  });
  // The table is filled up to the limit and the user is told once; the edit is not rejected as a
  // whole. The typed count must stay above kMostStates for this test to mean anything.
  EXPECT_EQ(table->GetNbRows(), CVariablesWnd::kMostStates);
  EXPECT_EQ(boxes.Count(), 1u);
}

// "Show state" offers 0 to the last filled row; a pick makes the texts show that state.
TEST_F(VariablesWindow, PickedStateIsWhatTheTextsShow) {
  CParagraphe* text = AddText(u"Plate |N|", hershey);
  Define({{"N", {"0001", "0002", "0003"}}});
  Open([&](CVariablesWnd& w) {
    EXPECT_EQ(StateItems(w), (std::vector<std::string>{"0", "1", "2", "3"}));
    auto* list = qobject_cast<QComboBox*>(w.GetDlgItemWidget(CVariablesWnd::IDC_STATE));
    EXPECT_EQ(list->currentIndex(), 0);
    // Qt does not emit activated when the index is set from code, so the signal that a user's pick
    // would cause is emitted by hand.
    list->setCurrentIndex(2);
    emit list->activated(2);
  });
  // States count from 1, so 2 shows the second value, "0002". State 0 stands for no value: the
  // text then shows the name between its bars again, as the end of the test checks.
  EXPECT_EQ(table->GetCurrentRow(), 2);
  EXPECT_EQ(Characters(text), u"Plate 0002");
  Open([&](CVariablesWnd& w) {
    auto* list = qobject_cast<QComboBox*>(w.GetDlgItemWidget(CVariablesWnd::IDC_STATE));
    EXPECT_EQ(list->currentIndex(), 2);
    list->setCurrentIndex(0);
    emit list->activated(0);
  });
  EXPECT_EQ(Characters(text), u"Plate |N|");
}

TEST_F(VariablesWindow, SeriesFillsTheCurrentColumnFromTheCurrentRow) {
  Define({{"N", {}}, {"Code", {"x"}}});
  // Both cases work on the same table. The second starts at row 2 of Code, so "x" in row 1 stays
  // and 8, 9, 10 make the column four states long.
  struct Case {
    int row, col;
    const char *start, *end;
    Column values;
  } cases[] = {
      {1, 1, "1", "3", {"1", "2", "3"}},
      {2, 2, "8", "10", {"x", "8", "9", "10"}},  // from the current row, the rows above kept
  };
  for (const Case& c : cases) {
    Open([&](CVariablesWnd& w) {
      w.GetGrid()->SetRow(c.row);
      w.GetGrid()->SetCol(c.col);
      qv::ui::NextModal series([&](QWidget* dlg) {
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle().toStdString(), "Series");
        // The fields are told apart by their qvSeriesField property. The cast on the last return
        // gives both returns the same type, which the lambda's deduced return type requires.
        auto edit = [&](int id) {
          for (QLineEdit* e : dlg->findChildren<QLineEdit*>())
            if (e->property("qvSeriesField").toInt() == id) return e;
          return static_cast<QLineEdit*>(nullptr);
        };
        edit(CSeriesDlg::IDC_START)->setText(c.start);
        edit(CSeriesDlg::IDC_STEP)->setText("1");
        edit(CSeriesDlg::IDC_END)->setText(c.end);
        qv::ui::FindButton(dlg, "OK")->click();
      });
      qv::ui::FindButton(w.GetDialog(), "Series...")->click();
    });
    // Column 0 of the grid holds the row numbers, so grid column c belongs to variable c - 1.
    EXPECT_EQ(Values(c.col - 1), c.values);
  }
}

// Import through the file dialog: a plain comma file is recognised and, on the user's OK,
// extracted at once; its folder is remembered.
TEST_F(VariablesWindow, ImportedCommaFileFillsTheGridFromTheCurrentCell) {
  const std::string path = WriteFile("plates.txt", "Plate,Customer\r\n0001,Ann\r\n0002,Bob\r\n");
  qv::ui::MessageBoxRecorder boxes;
  // Answers the question about the recognised format with OK, which lets the import go ahead
  // without the import dialog.
  boxes.Answer(IDOK);
  Open([&](CVariablesWnd& w) {
    qv::ui::NextModal chooser([&](QWidget* dlg) {
      auto* files = qobject_cast<QFileDialog*>(dlg);
      ASSERT_NE(files, nullptr);
      files->selectFile(QString::fromStdString(path));
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own accept still runs.
      static_cast<QDialog*>(files)->accept();
    });
    qv::ui::FindButton(w.GetDialog(), "Import...")->click();
  });
  ASSERT_EQ(boxes.Count(), 1u);
  // rfind with position 0 can match at the start alone, so this tests for a prefix.
  EXPECT_EQ(boxes.Last().text.rfind("Your file seems to be a classical format with \",\" as separator.", 0), 0u);
  EXPECT_NE(boxes.Last().text.find("0 . \r"), std::string::npos);
  EXPECT_EQ(Names(), (std::vector<std::string>{"VAR1", "VAR2"}));
  // The first line of the file is taken as an ordinary state, not as names: the variables get
  // generated names and "Plate" becomes the first value.
  EXPECT_EQ(Values(0), (Column{"Plate", "0001", "0002"}));
  EXPECT_EQ(Values(1), (Column{"Customer", "Ann", "Bob"}));
  EXPECT_EQ(ProfileValue("ImportVar", "Path"), folder_.string());
}

// A file with a line that is no text is refused whole, the line named; nothing changes.
TEST_F(VariablesWindow, ImportOfADamagedFileChangesNothing) {
  Define({{"N", {"1", "2"}}});
  qv::ui::MessageBoxRecorder boxes;
  Open([&](CVariablesWnd& w) {
    w.GetGrid()->SetRow(1);
    w.GetGrid()->SetCol(1);
    w.ImportFile(WriteFile("bad.txt", std::string("7,8\n9,\x02\n", 8)));
    w.ImportFile((folder_ / "absent.txt").string());
  });
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Calls()[0].text, "Line 2 of the file is not text: nothing was imported.");
  EXPECT_NE(boxes.Calls()[1].text.find("cannot be opened"), std::string::npos);
  EXPECT_EQ(Names(), (std::vector<std::string>{"N"}));
  EXPECT_EQ(Values(0), (Column{"1", "2"}));
}

// Every truncation and random byte flips of a variables file imported through the window: a
// file refused leaves the table as it was, one taken leaves text in every value.
TEST_F(VariablesWindow, DamagedFilesImportWholeOrNotAtAll) {
  Define({{"N", {"1", "2"}}});
  // The letter with two bytes, C3 BC, matters here: a cut between them, or a changed bit in
  // either, gives broken UTF-8.
  const std::string fixture = "Plates\r\n0001,D\xC3\xBCrr\r\n0002,Smith\r\n";
  std::vector<std::string> files;
  // The bound is inclusive, so the empty file and the undamaged one are tried as well: 33 files
  // for 32 bytes.
  for (size_t n = 0; n <= fixture.size(); ++n) files.push_back(fixture.substr(0, n));
  // A fixed seed makes every run try the same files. Each of the 120 copies has one bit changed in
  // one byte.
  std::mt19937 random(44);
  for (int k = 0; k < 120; ++k) {
    std::string bytes = fixture;
    bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
    files.push_back(bytes);
  }
  int refused = 0, taken = 0;
  Open([&](CVariablesWnd& w) {
    for (const std::string& bytes : files) {
      // The table is not reset between files, and an accepted one may change it, so the state to
      // compare with is taken anew each time.
      const std::vector<std::string> names = Names();
      std::vector<Column> before;
      for (int i = 0; i < table->GetNbVariables(); ++i) before.push_back(Values(i));
      // A new recorder for each file, so that Calls()[0] is this file's first message.
      qv::ui::MessageBoxRecorder boxes;
      boxes.Answer(IDCANCEL);  // no automatic extraction: the dialog, cancelled
      qv::ui::NextModal cancel([](QWidget* dlg) {
        if (QPushButton* b = qv::ui::FindButton(dlg, "Cancel")) b->click();
      });
      w.GetGrid()->SetRow(1);
      w.GetGrid()->SetCol(1);
      w.ImportFile(WriteFile("damaged.txt", bytes));
      // A refusal is known by a message that begins with "Line ". Everything else counts as taken,
      // including a file whose import dialog was cancelled.
      if (boxes.Count() > 0 && boxes.Calls()[0].text.rfind("Line ", 0) == 0) {
        ++refused;
        EXPECT_EQ(Names(), names);
        for (int i = 0; i < table->GetNbVariables(); ++i) EXPECT_EQ(Values(i), before[static_cast<size_t>(i)]);
      } else {
        ++taken;
      }
      for (int i = 0; i < table->GetNbVariables(); ++i)
        for (const std::string& v : Values(i)) EXPECT_TRUE(qv::IsValidUtf8(v));
    }
  });
  // Both outcomes must occur, otherwise one half of the checks above would never have been
  // exercised.
  EXPECT_GT(refused, 0);
  EXPECT_GT(taken, 0);
}

// A file that is not recognised opens the import dialog with the remembered separators; the
// user's choices are remembered again, also across a restart (ZOV.DAT).
TEST_F(VariablesWindow, ImportDialogRemembersItsSeparators) {
  // The parameter block is global to the program, so its two separators are saved here and put
  // back at the end for the tests that follow.
  const int column = g_ParameterBlock.GetInt(kImportColumnSeparatorOffset);
  const int line = g_ParameterBlock.GetInt(kImportLineSeparatorOffset);
  // The defaults are checked on a separate block, which leaves the global one untouched.
  ParameterBlock fresh;
  fresh.SetDefaults();
  EXPECT_EQ(fresh.GetInt(kImportColumnSeparatorOffset), 1);
  EXPECT_EQ(fresh.GetInt(kImportLineSeparatorOffset), 1);
  g_ParameterBlock.SetInt(kImportColumnSeparatorOffset, 1);
  g_ParameterBlock.SetInt(kImportLineSeparatorOffset, 1);
  const std::string path = WriteFile("list.txt", "10;Ann\n11;Bob\n");
  // -1 matches no list entry expected below, so a dialog that never appeared is noticed.
  int shownColumn = -1, shownLine = -1;
  Open([&](CVariablesWnd& w) {
    qv::ui::NextModal import([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      QList<QComboBox*> lists = dlg->findChildren<QComboBox*>();
      ASSERT_EQ(lists.size(), 2);
      shownColumn = lists[0]->currentIndex();
      shownLine = lists[1]->currentIndex();
      // As with the state list, setting the index does not emit activated; the signal has to
      // follow it.
      lists[0]->setCurrentIndex(3);  // ";"
      emit lists[0]->activated(3);
      lists[1]->setCurrentIndex(0);  // line feed
      emit lists[1]->activated(0);
      qv::ui::FindButton(dlg, "OK")->click();
    });
    w.ImportFile(path);
  });
  EXPECT_EQ(shownColumn, 1);
  EXPECT_EQ(shownLine, 1);
  // The chosen separators apply to this import at once: ";" splits the columns and the line feed
  // splits the rows.
  EXPECT_EQ(Values(0), (Column{"10", "11"}));
  EXPECT_EQ(Values(1), (Column{"Ann", "Bob"}));
  const std::string zov = (folder_ / "ZOV.DAT").string();
  ASSERT_TRUE(WriteParameterBlock(zov.c_str()));
  // This block starts from the defaults, 1 and 1, so the 3 and 0 read below can have come from the
  // file alone.
  ParameterBlock restarted;
  restarted.SetDefaults();
  ASSERT_TRUE(ReadParameterBlock(zov.c_str(), restarted));
  EXPECT_EQ(restarted.GetInt(kImportColumnSeparatorOffset), 3);
  EXPECT_EQ(restarted.GetInt(kImportLineSeparatorOffset), 0);
  g_ParameterBlock.SetInt(kImportColumnSeparatorOffset, column);
  g_ParameterBlock.SetInt(kImportLineSeparatorOffset, line);
}

TEST_F(VariablesWindow, PlacementIsKeptInTheProfile) {
  Define({{"N", {"1"}}});
  QRect closed;
  Open([&](CVariablesWnd& w) {
    w.GetDialog()->setGeometry(40, 50, 1100, 600);
    closed = w.GetDialog()->geometry();
  });
  EXPECT_EQ(closed.size(), QSize(1100, 600));
  const std::string saved = ProfileValue("POSVARIABLE", "WindowPos");
  // Where the window sits is the desktop's business; its size is the user's.
  unsigned flags = 9, show = 9;
  int n[8] = {};
  ASSERT_EQ(std::sscanf(saved.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &show, &n[0], &n[1], &n[2], &n[3],
                        &n[4], &n[5], &n[6], &n[7]),
            10)
      << saved;
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(show, 1u);
  // The last four numbers are left, top, right and bottom, so the size comes from differences:
  // right - left is the width and bottom - top the height.
  EXPECT_EQ(n[6] - n[4], 1100);
  EXPECT_EQ(n[7] - n[5], 600);
  EXPECT_EQ(ProfileValue("POSVARIABLE", "MaxLigne"), "18");
  // The first placement gives 1160 - 60 = 1100 by 690 - 70 = 620. The height differs from the 600
  // saved above, so a window that merely kept the earlier size does not count as having taken it.
  struct Case {
    const char* placement;
    bool taken;
  } cases[] = {{"0,1,-1,-1,-1,-1,60,70,1160,690", true},
               {"0,1,-1,-1,-1,-1,60,70,1160", false},               // nine numbers
               {"0,1,-1,-1,-1,-1,0,0,5000,4000", false}};           // larger than the screen
  for (const Case& c : cases) {
    // Written anew before each Open, because closing the window stores its own placement over the
    // previous entry.
    qv::ProfileWriteString(Profile().c_str(), "POSVARIABLE", "WindowPos", c.placement);
    QRect at;
    Open([&](CVariablesWnd& w) { at = w.GetDialog()->geometry(); });
    EXPECT_EQ(at.size() == QSize(1100, 620), c.taken) << c.placement;
  }
}

}  // namespace
