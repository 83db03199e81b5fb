/*
 * Shows a CVariable table as a grid and writes what the user changes there back to it. Column 0
 * holds row numbers or run counts, and variable i sits in column i + 1 with its name in row 0. An
 * event filter hands keys, right clicks, focus losses and resizes to the window, whose operations
 * change grid cells, store columns with StoreColumn or StoreAll, and then redraw from the table.
 * That order matters, because the redraw reads the table and not the grid. The compress flag
 * selects between two readings of the same cells: one row per state, or one row per run of equal
 * states with its count. storedRows tells how many grid rows count as states in the full view, and
 * rowCount how many rows the grid has been given.
 */
#include "commands/variableswnd.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "commands/seriesdlg.h"
#include "commands/variableimportdlg.h"
#include "commands/variablesgrid.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "shell/kxfileopensave.h"
#include "shell/paramblock.h"
#include "ui/controls.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kControls[] = {
    {CVariablesWnd::IDC_IMPORT, Ctl::Button, "Import...", nullptr, nullptr, 0, nullptr,
     "Import the values of a text file at the current cell"},
    {CVariablesWnd::IDC_SERIES, Ctl::Button, "Series...", nullptr, nullptr, 0, nullptr,
     "Count a series of values down the current column"},
    {CVariablesWnd::IDC_STATE, Ctl::DropList, "Show state:"},
    {CVariablesWnd::IDC_COMPRESS, Ctl::Check, "Compress"},
    {CVariablesWnd::IDC_TIPS, Ctl::Static,
     "Tips : Use right button to get context menu. It allows you to execute a special command."},
    {CVariablesWnd::IDC_GRID, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, CVariablesGrid::kClassName},
    {IDOK, Ctl::Button, "End", nullptr, nullptr, qv::ui::kDefault, nullptr, "Close the window; every edit is kept"},
};
const qv::ui::DialogTemplate kTemplate{CVariablesWnd::IDD, "Variables", kControls};

const char* const kPlacementSection = "POSVARIABLE";
const char* const kImportSection = "ImportVar";

// The values of variable i in state order (the name left out).
std::vector<std::string> ValuesOf(const CVariable& table, int i) {
  std::vector<std::string> values;
  const CStringList* list = table.GetList(i);
  if (!list) return values;
  values.reserve(static_cast<size_t>(list->GetCount()));
  POSITION pos = list->GetHeadPosition();
  // The list's head is the name, so it is stepped over; a list holding a name alone gives an empty
  // vector.
  if (pos) list->GetNext(pos);
  while (pos) values.push_back(list->GetNext(pos).Utf8());
  return values;
}

bool IsCopyKey(int key) { return key == Qt::Key_C || key == 99; }
bool IsPasteKey(int key) { return key == Qt::Key_V || key == 118; }
bool IsCutKey(int key) { return key == Qt::Key_X || key == 120; }

}  // namespace

// Keys, the edit's loss of focus, the right button and the window's size reach the window
// through this filter before the dialog or the grid handle them.
class VariablesWndWatch : public QObject {
 public:
  explicit VariablesWndWatch(CVariablesWnd* window) : m_window(window) {}
  // Returning true consumes the event, so for keys OnKey's answer decides whether the grid, the
  // edit or the dialog still gets them.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        return m_window->OnKey(key->key(), event->type() == QEvent::KeyPress, mods & Qt::ShiftModifier,
                               mods & Qt::ControlModifier, key->text().toStdString());
      }
      case QEvent::FocusOut:
        // The filter also sits on the table and the dialog, hence the test for the edit. The event
        // is passed on, as the edit must still do its own focus handling.
        if (watched == m_window->GetCellEdit()) m_window->EndEdit();
        return false;
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
          ShowMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
          return true;
        }
        return false;
      case QEvent::Resize:
        // The table, its viewport and the edit send resize events through here too; only the
        // dialog's own may save a placement.
        if (watched == m_window->GetDialog()) m_window->OnResize();
        return false;
      default:
        return false;
    }
  }

 private:
  // The chosen command runs once the menu has closed and given the focus back, so that an edit
  // it opens (a new variable's name) keeps the focus.
  void ShowMenu(const QPoint& at) {
    QMenu menu(m_window->GetDialog());
    auto item = [&](int id, const char* text) { menu.addAction(QString::fromUtf8(text))->setData(id); };
    item(CVariablesWnd::ID_COPY, "&Copy\tCtrl + C");
    item(CVariablesWnd::ID_CUT, "C&ut\tCtrl + X");
    item(CVariablesWnd::ID_DELETE, "&Delete");
    item(CVariablesWnd::ID_PASTE, "&Paste\tCtrl + V");
    menu.addSeparator();
    item(CVariablesWnd::ID_IMPORT, "Import ...");
    item(CVariablesWnd::ID_SERIES, "Serie ...");
    menu.addSeparator();
    item(CVariablesWnd::ID_ADD_VARIABLE, "&Add a variable");
    item(CVariablesWnd::ID_RENAME_VARIABLE, "&Edit name of variable");
    item(CVariablesWnd::ID_DELETE_VARIABLE, "Delete a variable");
    // Stays null when the menu is dismissed without a choice, and then no command runs. The
    // actions belong to the menu, which lives until the end of this method, so the id can still be
    // read after exec returns.
    QPointer<QAction> chosen;
    QObject::connect(&menu, &QMenu::triggered, &menu, [&](QAction* a) { chosen = a; });
    menu.exec(at);
    if (chosen) m_window->OnCommand(static_cast<UINT>(chosen->data().toInt()), BN_CLICKED);
  }
  CVariablesWnd* m_window;
};

// The comma expression runs CVariablesGrid::Register() before the base constructor receives the
// template, whose IDC_GRID entry refers to the grid by its class name.
CVariablesWnd::CVariablesWnd(CDraftaDoc* doc, CVariable* table, CTravail* plate, CWnd* parent)
    : KxDialog((CVariablesGrid::Register(), kTemplate), parent),
      variables(table),
      document(doc),
      root(plate),
      m_pParent(parent) {}

// The watch is created without a QObject parent, so the window has to delete it; deleting it also
// takes it off the widgets it filters.
CVariablesWnd::~CVariablesWnd() { delete m_watch; }

// A missing table counts as zero variables, so loops over the columns simply do nothing.
int CVariablesWnd::VariableCount() const { return variables ? variables->GetNbVariables() : 0; }

void CVariablesWnd::MarkModified() {
  if (document) document->SetModifiedFlag(TRUE);
}

BOOL CVariablesWnd::OnInitDialog() {
  KxDialog::OnInitDialog();
  m_grid = CVariablesGrid::FromWidget(GetDlgItemWidget(IDC_GRID));
  // Without a grid widget or a table there is nothing to edit: the dialog ends as cancelled before
  // any filter or callback is set up.
  if (!m_grid || !variables) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  if (!m_watch) m_watch = new VariablesWndWatch(this);
  QTableWidget* table = m_grid->Table();
  // The edit is a child of the table, which therefore owns it and in whose coordinates BeginEdit
  // places it.
  m_edit = new QLineEdit(table);
  m_edit->hide();
  m_edit->installEventFilter(m_watch);
  table->installEventFilter(m_watch);
  // Qt delivers mouse presses over the cells to the viewport and not to the table itself, so the
  // right button is only seen with a filter here.
  table->viewport()->installEventFilter(m_watch);
  GetDialog()->installEventFilter(m_watch);
  m_grid->onClick = [this] { OnGridClick(); };
  m_grid->onDblClick = [this] { OnGridDblClick(); };

  // The window works with at least one variable: Series clamps its column to the range 1 to
  // VariableCount(), which needs that count to be 1 or more. DeleteVariable keeps the same rule by
  // refusing to remove the last one.
  if (VariableCount() == 0) NewVariable();
  WriteHeader();
  compress = 0;
  CheckDlgButton(IDC_COMPRESS, 0);
  ClearCells();
  Refresh();
  // The placement comes before SetWidths, because the column widths are shares of the grid's
  // client width.
  RestorePlacement();
  SetWidths();
  WriteRowNumbers();
  m_grid->SetRow(1);
  m_grid->SetCol(1);
  return TRUE;
}

// Shares the client width among the columns within 48 to 256 pixels. With 4 columns in 600 pixels,
// columns 1 to 3 get 150 each; with 20 columns the share of 30 is raised to 48. Column 0 keeps its
// narrow 24.
void CVariablesWnd::SetWidths() {
  m_grid->SetColWidth(0, 24);
  const int cols = std::max(m_grid->GetCols(), 1);
  const int width = std::clamp(m_grid->ClientWidth() / cols, 48, 256);
  for (int c = 1; c < m_grid->GetCols(); ++c) m_grid->SetColWidth(c, width);
}

// Sets the column count from the table, so it has to run after a variable is added or removed and
// before cells of a new column are written.
void CVariablesWnd::WriteHeader() {
  const int v = VariableCount();
  m_grid->SetCols(v + 1);
  m_grid->SetTextMatrix(0, 0, "");
  for (int i = 0; i < v; ++i) {
    CString name;
    variables->GetName(i, name);
    m_grid->SetTextMatrix(0, i + 1, name.Utf8());
  }
  m_grid->SetFixedRows(1);
}

// Empties the rows below the header, column 0 included, so callers write the row numbers or counts
// again afterwards. takeItem hands the item over to the caller, which is why it is deleted here;
// an empty cell gives null, which delete accepts.
void CVariablesWnd::ClearCells() {
  QTableWidget* table = m_grid->Table();
  for (int r = 1; r < m_grid->GetRows(); ++r)
    for (int c = 0; c < m_grid->GetCols(); ++c) delete table->takeItem(r, c);
}

void CVariablesWnd::Refresh() {
  rowCount = kLeastRows;
  storedRows = 0;
  const int states = variables->GetNbRows();
  // One row more than the states, for the header: 30 states need 31 rows, while 5 states still get
  // the least number, 18.
  if (rowCount < states + 1) rowCount = states + 1;
  m_grid->SetRows(rowCount);
  WriteHeader();
  if (VariableCount() > 0) {
    if (compress) {
      BuildGroups();
      ShowGroups();
    } else {
      FillAll();
    }
  }
  RefreshStateList();
}

// Writes down to storedRows and not just to the end of this variable's values, so that a shorter
// column is blanked to the common length. With storedRows 5 and 3 values, rows 4 and 5 become
// empty.
void CVariablesWnd::FillColumn(int col) {
  storedRows = std::max(storedRows, variables->GetNbRows());
  const std::vector<std::string> values = ValuesOf(*variables, col - 1);
  for (int r = 1; r <= storedRows; ++r)
    m_grid->SetTextMatrix(r, col, static_cast<size_t>(r) <= values.size() ? values[static_cast<size_t>(r - 1)] : "");
}

void CVariablesWnd::FillAll() {
  for (int c = 1; c <= VariableCount(); ++c) FillColumn(c);
}

// In the compress view column 0 holds the counts, which numbers would overwrite, so nothing is
// done there. In the full view the column is made fixed again, which keeps BeginEdit out of it.
void CVariablesWnd::WriteRowNumbers() {
  if (compress) return;
  m_grid->SetFixedCols(1);
  for (int r = 1; r < m_grid->GetRows(); ++r) m_grid->SetTextMatrix(r, 0, std::to_string(r));
  m_grid->SetTextMatrix(0, 0, "");
}

// Tries names until the table accepts one: with two variables it starts at VAR3 and goes on to
// VAR4 if that is refused. It moves the current cell to the new header, so a caller that needs the
// old position must read it first.
void CVariablesWnd::NewVariable() {
  for (int n = VariableCount() + 1;; ++n)
    if (variables->AddVariable(CString(qv::FormatC("VAR%d", n)))) break;
  WriteHeader();
  m_grid->SetRow(0);
  m_grid->SetCol(VariableCount());
}

// Rebuilds one variable's whole value list from the grid. The full view takes rows 1 to
// storedRows, blanks included; the compress view repeats each row's text as often as its count
// says. A column outside the variables is ignored.
void CVariablesWnd::StoreColumn(int col, bool refreshList) {
  if (col < 1 || col > VariableCount()) return;
  CStringList values;
  if (!compress) {
    for (int r = 1; r <= storedRows; ++r) values.AddTail(CString(m_grid->GetTextMatrix(r, col)));
  } else {
    const int last = LastFilledRow();
    int total = 0;
    bool capped = false;
    for (int r = 1; r <= last; ++r) {
      const std::string count = m_grid->GetTextMatrix(r, 0);
      int n = std::atoi(count.c_str());
      // A count of exactly "0" drops the row's states; an empty, negative or non-numeric count is
      // taken as 1, so that the row's values are not lost.
      if (n < 1) n = count == "0" ? 0 : 1;
      // A count typed by mistake (ten million) must not fill the memory.
      if (n > kMostStates - total) {
        n = kMostStates - total;
        capped = true;
      }
      const CString text(m_grid->GetTextMatrix(r, col));
      for (int k = 0; k < n; ++k) values.AddTail(text);
      total += n;
    }
    // Every column is expanded with the same counts, so the message is tied to the first one and
    // StoreAll shows it once.
    if (capped && col == 1)
      AfxMessageBox(qv::FormatC("A variable holds at most %d values: the counts were cut there.", kMostStates));
  }
  variables->SetValues(col - 1, values);
  MarkModified();
  if (refreshList) RefreshStateList();
}

// Stores the columns without touching the state list, which is then rebuilt once at the end
// instead of once per column.
void CVariablesWnd::StoreAll() {
  for (int c = 1; c <= VariableCount(); ++c) StoreColumn(c, false);
  RefreshStateList();
}

// Searches upwards from the bottom and skips column 0, so that row numbers and counts do not make
// a row look filled. Blank rows above the result are part of the range; 0 means that no variable
// has a value in the grid.
int CVariablesWnd::LastFilledRow() const {
  for (int r = m_grid->GetRows() - 1; r >= 1; --r)
    for (int c = 1; c <= VariableCount() && c < m_grid->GetCols(); ++c)
      if (!m_grid->GetTextMatrix(r, c).empty()) return r;
  return 0;
}

bool CVariablesWnd::AnyValue() const { return LastFilledRow() > 0; }

// Counts runs of neighbouring states in which all the variables agree. The states A, A, B, A give
// the counts 2, 1, 1: equal states that are not adjacent stay apart. It reads the table, so grid
// edits must be stored first.
void CVariablesWnd::BuildGroups() {
  // With no fixed column the counts in column 0 can be edited like values.
  m_grid->SetFixedCols(0);
  groupCounts.clear();
  const int states = variables->GetNbRows();
  if (states == 0) {
    // The vector holds at least one group after this method, even for a table without states.
    groupCounts.push_back(1);
    return;
  }
  const int v = VariableCount();
  std::vector<std::vector<std::string>> columns;
  for (int i = 0; i < v; ++i) columns.push_back(ValuesOf(*variables, i));
  // Static, because the lambda returns a reference to it; a variable shorter than the others
  // compares as empty in the missing states.
  static const std::string kNone;
  auto value = [&](int i, int s) -> const std::string& {
    const auto& c = columns[static_cast<size_t>(i)];
    return static_cast<size_t>(s) < c.size() ? c[static_cast<size_t>(s)] : kNone;
  };
  for (int s = 0; s < states; ++s) {
    // The first state is never equal to a predecessor, so it opens a group and back() has an
    // element to count up.
    bool same = s > 0;
    for (int i = 0; same && i < v; ++i) same = value(i, s) == value(i, s - 1);
    if (same) ++groupCounts.back();
    else groupCounts.push_back(1);
  }
}

// Needs the groupCounts of a BuildGroups run on the same table content. It does not blank rows
// left from a longer display, so callers run ClearCells before it.
void CVariablesWnd::ShowGroups() {
  if (storedRows < 1) return;
  if (m_grid->GetRows() < static_cast<int>(groupCounts.size()) + 1) m_grid->SetRows(static_cast<int>(groupCounts.size()) + 1);
  std::vector<std::vector<std::string>> columns;
  for (int i = 0; i < VariableCount(); ++i) columns.push_back(ValuesOf(*variables, i));
  // The state at which the current group begins; its values stand for the whole run. Counts of 2,
  // 1, 1 make it 0, 2 and 3 for grid rows 1, 2 and 3.
  size_t first = 0;
  for (size_t g = 0; g < groupCounts.size(); ++g) {
    const int row = static_cast<int>(g) + 1;
    for (int c = 1; c <= VariableCount(); ++c) {
      const auto& values = columns[static_cast<size_t>(c - 1)];
      m_grid->SetTextMatrix(row, c, first < values.size() ? values[first] : "");
    }
    m_grid->SetTextMatrix(row, 0, std::to_string(groupCounts[g]));
    first += static_cast<size_t>(groupCounts[g]);
  }
}

// Redraws the cells from the table in the current view. Cells that were not stored beforehand are
// lost.
void CVariablesWnd::RefillAfterChange() {
  if (compress) {
    BuildGroups();
    ClearCells();
    ShowGroups();
  } else {
    ClearCells();
    FillAll();
    WriteRowNumbers();
  }
}

// Offers the states 0 to last, with last taken from what the grid shows: the last filled row, or
// the sum of the counts in the compress view.
void CVariablesWnd::RefreshStateList() {
  auto* list = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_STATE));
  if (!list || !m_grid) return;
  int last = 0;
  if (!compress) {
    last = LastFilledRow();
  } else {
    for (int r = 1; r < m_grid->GetRows(); ++r) {
      const int n = std::atoi(m_grid->GetTextMatrix(r, 0).c_str());
      // The groups are contiguous from row 1, so the first row without a positive count ends them.
      // Counts 2, 3 and then a blank give last = 5 and six items.
      if (n <= 0) break;
      last = std::min(last + n, kMostStates);
    }
  }
  // Thousands of states: the items go in at once.
  QStringList items;
  items.reserve(last + 1);
  for (int k = 0; k <= last; ++k) items.push_back(QString::number(k));
  list->clear();
  list->addItems(items);
  // A current state beyond the end of the list leaves the box without a selection.
  list->setCurrentIndex(variables->GetCurrentRow() <= last ? variables->GetCurrentRow() : -1);
}

void CVariablesWnd::OnStatePicked() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_STATE));
  if (!list) return;
  const int k = list->GetCurSel();
  // An empty selection, or picking the state already shown, skips the relayout and the redraw of
  // the views.
  if (k >= 0 && k != variables->GetCurrentRow()) {
    variables->ApplyRowAndRelayout(root, k);
    variables->SetCurrentRow(k);
    if (document) document->UpdateAllViews(nullptr, 0, nullptr);
  }
  SavePlacement();
}

// ---- editing over a cell

void CVariablesWnd::BeginEdit(int row, int col, const std::string& text, int key) {
  // An edit still open (a double click on another cell) ends first, so that its text is kept.
  if (editing) EndEdit();
  // Row 0 is fixed, so a name can only be edited when one of these flags is set before the call;
  // they also tell EndEdit to rename instead of storing a cell.
  const bool header = addingVariable || renamingVariable;
  if (!header && (row < m_grid->GetFixedRows() || col < m_grid->GetFixedCols() || col > VariableCount())) return;
  const QRect cell = m_grid->CellRect(row, col);
  m_edit->setGeometry(cell);
  m_edit->setText(QString::fromStdString(text));
  m_edit->selectAll();
  editing = 1;
  editRow = row;
  editCol = col;
  m_edit->show();
  m_edit->raise();
  m_edit->setFocus(Qt::OtherFocusReason);
  // The whole text was selected above, so Delete empties the edit and a typed character, left in
  // editText by OnKey, replaces the old text.
  if (key == Qt::Key_Delete) m_edit->del();
  else if (key != 0) m_edit->insert(QString::fromStdString(editText));
}

// Closes the edit and carries its text to the grid and then to the table. It works on editRow and
// editCol, so the current cell may already have moved elsewhere.
void CVariablesWnd::EndEdit() {
  if (!m_edit) return;
  m_edit->hide();
  editText = m_edit->text().toStdString();
  // Hiding an edit that has the focus makes Qt send FocusOut, which leads back here through the
  // filter. Whichever call still finds editing set clears it and does the storing; the other
  // returns, so one edit is stored once.
  if (!editing) return;
  editing = 0;
  if (addingVariable || renamingVariable) {
    addingVariable = renamingVariable = 0;
    const std::string old = m_grid->GetTextMatrix(0, editCol);
    // The header changes only if the table accepts the new name; a refused one leaves the old name
    // in both places.
    if (variables->RenameVariable(CString(old), CString(editText))) m_grid->SetTextMatrix(0, editCol, editText);
    // Leaves the header row, so that the next key acts on a value and not on the name.
    m_grid->SetRow(1);
  } else {
    m_grid->SetTextMatrix(editRow, editCol, editText);
    // An edit below the last state extends the table: with 3 states, a value typed in row 7 makes
    // 7, with rows 4 to 6 stored as empty.
    storedRows = std::max(storedRows, editRow);
  }
  if (!compress) {
    StoreColumn(editCol);
  } else {
    if (m_grid->GetTextMatrix(editRow, 0).empty()) m_grid->SetTextMatrix(editRow, 0, "1");
    // An edited count changes the length of every variable, so all the columns are stored. The
    // groups are then rebuilt, because the new value may split a run or join it to a neighbour.
    StoreAll();
    BuildGroups();
    ClearCells();
    ShowGroups();
  }
  editRow = editCol = 0;
  m_grid->SetRow(m_grid->GetRow());
}

void CVariablesWnd::OnGridClick() {
  const int r = m_grid->GetMouseRow(), c = m_grid->GetMouseCol();
  if (r != 0 && c != 0 && r >= 0 && c >= 0) {
    m_grid->SetRowSel(r);
    m_grid->SetColSel(c);
  }
}

// The fixed column is refused in the full view, but in the compress view no column is fixed, so a
// double click on a count opens it for editing.
void CVariablesWnd::OnGridDblClick() {
  const int r = m_grid->GetMouseRow(), c = m_grid->GetMouseCol();
  if (r < m_grid->GetFixedRows() || c < m_grid->GetFixedCols() || c > VariableCount() || r < 0 || c < 0) {
    QApplication::beep();
    return;
  }
  m_grid->SetRow(r);
  m_grid->SetCol(c);
  BeginEdit(r, c, m_grid->GetTextMatrix(r, c));
}

// Growing comes before the move, because the target is clamped to the existing rows. In a grid of
// 18 rows, Enter on row 17 adds row 18 and lands there; without growth it would stay on 17. Column
// 0 can be reached only in the compress view.
void CVariablesWnd::MoveCurrent(int dRow, int dCol, bool growOnLast) {
  int row = m_grid->GetRow(), col = m_grid->GetCol();
  if (growOnLast && row == m_grid->GetRows() - 1) {
    rowCount = m_grid->GetRows() + 1;
    m_grid->SetRows(rowCount);
    WriteRowNumbers();
  }
  row += dRow;
  col += dCol;
  col = std::clamp(col, compress ? 0 : 1, m_grid->GetCols() - 1);
  row = std::clamp(row, 1, m_grid->GetRows() - 1);
  m_grid->SetRow(row);
  m_grid->SetCol(col);
}

// Works in two modes. With an edit open, keys that leave the cell store it and the rest go to the
// edit; otherwise keys move, run clipboard commands or start an edit.
bool CVariablesWnd::OnKey(int key, bool down, bool shift, bool ctrl, const std::string& text) {
  if (!m_grid) return false;
  if (!down) {
    if (key == Qt::Key_Shift) shiftDown = 0;
    if (key == Qt::Key_Control) ctrlDown = 0;
    return false;
  }
  shiftDown = shift || key == Qt::Key_Shift;
  ctrlDown = ctrl || key == Qt::Key_Control;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (editing) {
    // Escape stores the text just as Tab does; it does not bring back the old value.
    if (key == Qt::Key_Escape || key == Qt::Key_Tab) {
      m_grid->Table()->setFocus(Qt::OtherFocusReason);
      EndEdit();
      return true;
    }
    const int dRow = enter || key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
    const int dCol = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    // Left and Right also leave the cell instead of moving the cursor in the text. Moving before
    // EndEdit is harmless to the storing, which uses the remembered edit cell.
    if (dRow != 0 || dCol != 0) {
      MoveCurrent(dRow, dCol, enter);
      m_grid->Table()->setFocus(Qt::OtherFocusReason);
      EndEdit();
      return true;
    }
    return false;
  }
  // Enter is consumed here, since the End button is the dialog's default and must not be pressed
  // by it.
  if (enter) {
    MoveCurrent(1, 0, true);
    return true;
  }
  if (ctrlDown && IsCopyKey(key)) {
    Copy();
    return true;
  }
  if (ctrlDown && IsPasteKey(key)) {
    Paste();
    return true;
  }
  if (ctrlDown && IsCutKey(key)) {
    Copy();
    Clear();
    return true;
  }
  int top, left, bottom, right;
  m_grid->GetSelection(top, left, bottom, right);
  const bool single = top == bottom && left == right;
  switch (key) {
    case Qt::Key_Insert:
      if (ctrlDown) Copy();
      else if (shiftDown) Paste();
      return true;
    case Qt::Key_Down:
      // Only adds the row; false is returned so that the grid makes the move itself.
      if (m_grid->GetRow() == m_grid->GetRows() - 1) {
        rowCount = m_grid->GetRows() + 1;
        m_grid->SetRows(rowCount);
        WriteRowNumbers();
      }
      return false;
    case Qt::Key_Delete:
      // Shift+Delete cuts: the cells are copied before they are cleared.
      if (shiftDown) {
        Copy();
        Clear();
      } else if (ctrlDown || !single) {
        Clear();
      } else {
        // A single cell is not cleared at once: the edit opens over it already emptied, and the
        // blank is stored when the edit ends.
        BeginEdit(m_grid->GetRow(), m_grid->GetCol(), m_grid->GetTextMatrix(m_grid->GetRow(), m_grid->GetCol()),
                  Qt::Key_Delete);
      }
      return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
      return false;
    default:
      break;
  }
  // Keys that type nothing (function keys, paging) stay the grid's.
  if (text.empty() || static_cast<unsigned char>(text[0]) < 0x20) return false;
  editText = text;
  BeginEdit(m_grid->GetRow(), m_grid->GetCol(), m_grid->GetTextMatrix(m_grid->GetRow(), m_grid->GetCol()), key);
  return true;
}

// ---- blocks of cells

void CVariablesWnd::Copy() {
  const std::string clip = m_grid->GetClip();
  // An empty clip leaves the clipboard's present content alone.
  if (clip.empty()) return;
  QGuiApplication::clipboard()->setText(QString::fromStdString(clip));
}

// Blanks the selected cells without removing states: in the full view storedRows is not lowered,
// so the cleared rows are stored as empty values.
void CVariablesWnd::Clear() {
  int top, left, bottom, right;
  m_grid->GetSelection(top, left, bottom, right);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) m_grid->SetTextMatrix(r, c, "");
  StoreAll();
  RefillAfterChange();
}

void CVariablesWnd::Paste() {
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  PasteText(text.toStdString());
}

// Measures the block, makes room for it, lets the grid distribute the text, and stores all the
// columns. The size test comes before the first change, so a refused block leaves no half-made
// columns.
bool CVariablesWnd::PasteText(std::string text) {
  if (m_grid->GetCol() > VariableCount()) return false;
  // Done before counting, so that a line ending of carriage return and line feed counts as one
  // row.
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  int columns = 1, lines = 0, tabs = 0;
  for (char ch : text) {
    if (ch == '\t') {
      // The widest line decides: one line with 1 tab and another with 2 tabs give 3 columns.
      columns = std::max(columns, ++tabs + 1);
    } else if (ch == '\r') {
      ++lines;
      tabs = 0;
    }
  }
  // A final carriage return ends the last line and does not start another: three values give 3
  // lines with or without it.
  if (text.empty() || text.back() != '\r') ++lines;
  // Read before the loop that adds variables, since NewVariable moves the current cell to the new
  // header.
  const int startCol = std::max(m_grid->GetCol(), 1), startRow = std::max(m_grid->GetRow(), 1);
  if (startRow + lines > kMostStates || startCol + columns > kMostStates) {
    AfxMessageBox(qv::FormatC("The block holds more than %d rows or columns: nothing was pasted.", kMostStates));
    return false;
  }
  while (startCol + columns - 1 > VariableCount()) NewVariable();
  WriteHeader();
  // Keeps a spare row below the block: 20 lines from row 1 need row index 21, hence 22 rows.
  if (startRow + lines + 1 > rowCount) {
    rowCount = startRow + lines + 1;
    m_grid->SetRows(rowCount);
  }
  m_grid->SetRow(startRow);
  m_grid->SetCol(startCol);
  // The selection must span the block before SetClip is called: 3 lines from row 2 end at 2 + 3 -
  // 1 = 4.
  m_grid->SetRowSel(startRow + lines - 1);
  m_grid->SetColSel(startCol + columns - 1);
  m_grid->SetClip(text);
  m_grid->SetRow(startRow);
  m_grid->SetCol(startCol);
  // The states end at the last filled row: no empty state is stored after the block.
  if (const int last = LastFilledRow(); last > 0) storedRows = std::min(last, m_grid->GetRows() - 1);
  // Stored before the refill, which clears the pasted cells and draws them again from the table.
  StoreAll();
  RefillAfterChange();
  RefreshStateList();
  return true;
}

// ---- import and series

void CVariablesWnd::Import() {
  // Pasting writes one state per grid row, which would not match the rows of the compress view, so
  // import and series work in the full view.
  if (compress) return;
  CKXVariableFileDialog chooser(DocString(178, "Ascii (*.txt) |*.txt|All files (*.*)|*.*||"), this);
  chooser.m_ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  chooser.m_ofn.lpstrInitialDir = qv::GetProfileString(kImportSection, "Path", "");
  chooser.m_ofn.nFilterIndex = 0;
  if (chooser.DoModal() != IDOK) {
    WriteRowNumbers();
    return;
  }
  const std::string path = chooser.GetPathName().Utf8();
  const size_t slash = path.find_last_of("/\\");
  // The folder is kept as soon as a file is chosen, whether or not the import then succeeds. A
  // path without a separator stores an empty folder.
  qv::WriteProfileString(kImportSection, "Path", slash == std::string::npos ? "" : path.substr(0, slash).c_str());
  ImportFile(path);
}

void CVariablesWnd::ImportFile(const std::string& path) {
  if (compress) return;
  CImportVariablesDlg dialog;
  std::string error;
  if (!ReadVariableFile(path, dialog.fileText, error)) {
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  int first = 0;
  const int kind = dialog.DetectFormat(first);
  if (kind != CImportVariablesDlg::kNoFormat) {
    std::string question =
        kind == CImportVariablesDlg::kCommaSeparated
            ? DocString(435, "Your file seems to be a classical format with \",\" as separator. The datas begin at line")
            : DocString(436, "Your file seems to be a classical format with \"tabulation\"  as separator. The data "
                             "begins at line");
    question += qv::FormatC("%d . \r", first);
    question += DocString(437, "Do you want an automatic extraction ?");
    // Cancel here declines only the automatic extraction; the import goes on with the dialog
    // below, where the user sets the separators.
    if (AfxMessageBox(question, MB_OKCANCEL) == IDOK) {
      dialog.AutoExtract();
      PasteText(dialog.result);
      WriteRowNumbers();
      return;
    }
  }
  dialog.columnSeparatorIndex = g_ParameterBlock.GetInt(kImportColumnSeparatorOffset);
  dialog.lineSeparatorIndex = g_ParameterBlock.GetInt(kImportLineSeparatorOffset);
  if (dialog.DoModal() != IDOK) return;
  PasteText(dialog.result);
  // The separators are remembered only after OK, so a cancelled dialog leaves the previous choice.
  g_ParameterBlock.SetInt(kImportColumnSeparatorOffset, dialog.columnSeparatorIndex);
  g_ParameterBlock.SetInt(kImportLineSeparatorOffset, dialog.lineSeparatorIndex);
}

void CVariablesWnd::Series() {
  if (compress) return;
  CSeriesDlg dialog;
  // Proposes as many values as there are selected rows: rows 3 to 7 give 5. The absolute value
  // covers a selection made upwards.
  dialog.number = std::abs(m_grid->GetRowSel() - m_grid->GetRow()) + 1;
  if (dialog.DoModal() == IDOK && !dialog.values.empty()) {
    const int count = static_cast<int>(dialog.values.size());
    const int startRow = std::max(m_grid->GetRow(), 1);
    const int col = std::clamp(m_grid->GetCol(), 1, VariableCount());
    // Twelve values from row 10 fill rows 10 to 21, so fewer than 22 rows are too few; when the
    // grid grows it gets 23, one of them spare.
    if (rowCount < count + startRow) {
      rowCount = count + startRow + 1;
      m_grid->SetRows(rowCount);
    }
    for (int i = 0; i < count; ++i) m_grid->SetTextMatrix(startRow + i, col, dialog.values[static_cast<size_t>(i)]);
    // The last value's row is the last state: no empty state after the series.
    storedRows = std::max(storedRows, count + startRow - 1);
    StoreColumn(col);
  }
  dialog.values.clear();
  WriteRowNumbers();
}

// ---- variables

void CVariablesWnd::AddVariable() {
  // An open edit must end before the flag is set. Otherwise BeginEdit would end it with
  // addingVariable already on, and EndEdit would take the cell's text for a variable name.
  if (editing) EndEdit();
  NewVariable();
  addingVariable = 1;
  // The variable is already in the table under its VAR name, which it keeps if the typed name is
  // refused.
  BeginEdit(0, VariableCount(), "");
}

// A name that is in use under root cannot be changed here. The open edit ends first for the same
// reason as in AddVariable.
void CVariablesWnd::EditNameOfVariable() {
  if (editing) EndEdit();
  const int col = m_grid->GetCol();
  const std::string name = m_grid->GetTextMatrix(0, col);
  if (variables->IsUsed(root, CString(name))) {
    AfxMessageBox(DocString(432, "You can't edit a name of a variable that is already in use in text mode."));
    return;
  }
  if (col < 1 || col > VariableCount()) return;
  renamingVariable = 1;
  BeginEdit(0, col, name);
}

void CVariablesWnd::DeleteVariable() {
  const std::string name = m_grid->GetTextMatrix(0, m_grid->GetCol());
  if (variables->IsUsed(root, CString(name))) {
    AfxMessageBox(DocString(433, "You can't destroy a variable that is already in use in text mode."));
  } else if (VariableCount() < 2) {
    AfxMessageBox(DocString(434, "You can't destroy the last variable."));
  } else if (variables->RemoveVariable(CString(name))) {
    MarkModified();
    m_grid->SetCols(VariableCount() + 1);
    WriteHeader();
    RefillAfterChange();
    RefreshStateList();
  }
}

// Switches the view without changing any value. The new flag is set before the redraw, because
// WriteRowNumbers and RefreshStateList act according to it.
void CVariablesWnd::OnCompress() {
  const int before = compress;
  compress = IsDlgButtonChecked(IDC_COMPRESS) ? 1 : 0;
  // A grid without values has no runs to show, so the tick is taken back.
  if (compress && !AnyValue()) {
    compress = 0;
    CheckDlgButton(IDC_COMPRESS, 0);
  }
  if (compress == before || VariableCount() < 1 || !AnyValue()) return;
  if (compress) {
    BuildGroups();
    ClearCells();
    ShowGroups();
  } else {
    const int states = variables->GetNbRows();
    // Header, states and one spare row: 20 states need 22 rows.
    if (m_grid->GetRows() < states + 2) {
      rowCount = states + 2;
      m_grid->SetRows(rowCount);
    }
    ClearCells();
    FillAll();
    WriteRowNumbers();
  }
  RefreshStateList();
}

// ---- the window

void CVariablesWnd::OnResize() {
  if (!m_grid) return;
  for (int c = 1; c < m_grid->GetCols(); ++c)
    m_grid->SetColWidth(c, std::clamp(m_grid->GetColWidth(c), 48, 256));
  // When the whole grid fits in the window, each resize adds one row at the bottom, which
  // WriteRowNumbers then numbers in the full view.
  if (m_grid->RowIsVisible(0) && m_grid->RowIsVisible(m_grid->GetRows() - 1)) {
    rowCount = m_grid->GetRows() + 1;
    m_grid->SetRows(rowCount);
  }
  WriteRowNumbers();
  SavePlacement();
}

void CVariablesWnd::SavePlacement() {
  QWidget* window = GetDialog();
  if (!window) return;
  const bool maximised = window->isMaximized();
  // For a maximised window the normal geometry is saved, so that the next opening gets a usable
  // size and not the full screen.
  const QRect r = maximised ? window->normalGeometry() : window->geometry();
  // The last four numbers are edges, with right as left + width; QRect::right() would be one less.
  // RestorePlacement subtracts them again: 100 and 740 give back 640.
  const std::string placement = qv::FormatC("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", maximised ? 2u : 0u, maximised ? 3u : 1u,
                                            -1, -1, -1, -1, r.left(), r.top(), r.left() + r.width(),
                                            r.top() + r.height());
  qv::WriteProfileString(kPlacementSection, "WindowPos", placement.c_str());
  qv::WriteProfileInt(kPlacementSection, "MaxLigne", rowCount);
}

void CVariablesWnd::RestorePlacement() {
  const std::string text = qv::GetProfileString(kPlacementSection, "WindowPos", "");
  unsigned flags = 0, show = 0;
  int minX, minY, maxX, maxY, left, top, right, bottom;
  char rest = 0;
  // The extra %c catches anything after the tenth number. Exactly ten conversions are accepted, so
  // an empty, short or overlong text leaves the window where it is.
  if (std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &flags, &show, &minX, &minY, &maxX, &maxY, &left,
                  &top, &right, &bottom, &rest) != 10)
    return;
  // A placement from a larger screen is not taken: the window must stay whole on this one.
  const QSize largest = qv::ui::LargestDialogSize(GetDialog());
  if (right - left < 100 || bottom - top < 100 || right - left > largest.width() || bottom - top > largest.height() ||
      left < 0 || top < 0)
    return;
  GetDialog()->setGeometry(left, top, right - left, bottom - top);
}

// The window closes with its placement saved and an open edit kept.
void CVariablesWnd::OnOK() {
  // Comes first, so that the open edit's text is in the table before the window closes.
  EndEdit();
  groupCounts.clear();
  SavePlacement();
  KxDialog::OnOK();
}

// Closes in the same way as OnOK apart from the result: edits already made, and one still open,
// are kept.
void CVariablesWnd::OnCancel() {
  EndEdit();
  groupCounts.clear();
  SavePlacement();
  KxDialog::OnCancel();
}

// Buttons and menu items with the same effect share a branch. The check box and the state list act
// on one notification each, and their other codes are consumed without effect; unknown ids, IDOK
// among them, go to the base class.
BOOL CVariablesWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_IMPORT:
    case ID_IMPORT: Import(); return TRUE;
    case IDC_SERIES:
    case ID_SERIES: Series(); return TRUE;
    case ID_COPY: Copy(); return TRUE;
    case ID_CUT:
      Copy();
      Clear();
      return TRUE;
    case ID_DELETE: Clear(); return TRUE;
    case ID_PASTE: Paste(); return TRUE;
    case ID_ADD_VARIABLE: AddVariable(); return TRUE;
    case ID_RENAME_VARIABLE: EditNameOfVariable(); return TRUE;
    case ID_DELETE_VARIABLE: DeleteVariable(); return TRUE;
    case IDC_COMPRESS:
      if (code == BN_CLICKED) OnCompress();
      return TRUE;
    case IDC_STATE:
      if (code == CBN_SELCHANGE) OnStatePicked();
      return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}
