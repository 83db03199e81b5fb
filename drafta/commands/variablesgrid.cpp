/*
 * Lays a grid with header rows and columns over a QTableWidget and keeps its own record of the
 * current cell and the selection's second corner. Qt's signals carry the user's selection into
 * that record; the setters change the record and ShowSelection carries it to the table, with
 * m_showing keeping the signals from writing back. The clip methods work on the ordered rectangle
 * of the two corners. Cells without text may have no table item, so styling happens both when an
 * item is created and when the fixed counts change.
 */
#include "commands/variablesgrid.h"

#include <QtGui/QPalette>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <vector>

#include "ui/controls.h"

namespace {

const char* const kGridProperty = "qvVariablesGrid";

// The table owns the grid object: it goes with the widget.
class GridTable : public QTableWidget {
 public:
  // The base is built before the member, so the grid's constructor can already work on the table.
  explicit GridTable(QWidget* parent) : QTableWidget(parent), grid(this) {}
  CVariablesGrid grid;
};

QWidget* MakeGrid(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* table = new GridTable(parent);
  // This mark is what FromWidget trusts before its cast, so no other kind of widget may carry it.
  table->setProperty(kGridProperty, true);
  table->setMinimumSize(420, 300);
  table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return table;
}

}  // namespace

void CVariablesGrid::Register() {
  // The test lets Register be called repeatedly, at program start and again later.
  if (!qv::ui::IsControlClassRegistered(kClassName)) qv::ui::RegisterControlClass(kClassName, MakeGrid);
}

// GridTable declares no meta-object of its own, so qobject_cast could not tell it from a plain
// table; the property decides instead.
CVariablesGrid* CVariablesGrid::FromWidget(QWidget* widget) {
  if (!widget || !widget->property(kGridProperty).toBool()) return nullptr;
  return &static_cast<GridTable*>(widget)->grid;
}

CVariablesGrid::CVariablesGrid(QTableWidget* table) : m_table(table) {
  m_table->horizontalHeader()->hide();
  // Column 0 holds only the row numbers: narrower than the header view would allow.
  m_table->horizontalHeader()->setMinimumSectionSize(8);
  m_table->verticalHeader()->hide();
  // The window edits over a cell itself; the table never opens its own editor.
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // The smallest grid in which the initial state is valid: one fixed row and column, and the
  // current cell at 1, 1.
  m_table->setRowCount(2);
  m_table->setColumnCount(2);
  // The position is stored before the callback runs, so a handler can ask for the clicked cell.
  // The callback may be unset, and calling an empty std::function would throw.
  QObject::connect(m_table, &QTableWidget::cellClicked, m_table, [this](int r, int c) {
    m_mouseRow = r;
    m_mouseCol = c;
    if (onClick) onClick();
  });
  QObject::connect(m_table, &QTableWidget::cellDoubleClicked, m_table, [this](int r, int c) {
    m_mouseRow = r;
    m_mouseCol = c;
    if (onDblClick) onDblClick();
  });
  // What the user selects with the mouse or the arrows: the current cell and the far corner.
  QObject::connect(m_table, &QTableWidget::currentCellChanged, m_table, [this](int r, int c, int, int) {
    // A negative index means the table has no current cell, and the recorded one is kept.
    if (m_showing || r < 0 || c < 0) return;
    m_row = m_rowSel = r;
    m_col = m_colSel = c;
  });
  QObject::connect(m_table, &QTableWidget::itemSelectionChanged, m_table, [this] {
    if (m_showing) return;
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    if (ranges.isEmpty()) return;
    const QTableWidgetSelectionRange& s = ranges.front();
    // The second corner is the one opposite the current cell: with rows 2 to 5 selected, a current
    // row of 2 gives 5, and a current row of 5 gives 2.
    m_rowSel = m_row == s.topRow() ? s.bottomRow() : s.topRow();
    m_colSel = m_col == s.leftColumn() ? s.rightColumn() : s.leftColumn();
  });
  Restyle();
}

CVariablesGrid::~CVariablesGrid() = default;

int CVariablesGrid::GetRows() const { return m_table->rowCount(); }

// Shrinking pulls both corners inside: going from 10 rows to 4 moves a current row of 9 to 3.
void CVariablesGrid::SetRows(int rows) {
  m_table->setRowCount(std::max(rows, 1));
  m_row = std::min(m_row, GetRows() - 1);
  m_rowSel = std::min(m_rowSel, GetRows() - 1);
}

int CVariablesGrid::GetCols() const { return m_table->columnCount(); }

void CVariablesGrid::SetCols(int cols) {
  m_table->setColumnCount(std::max(cols, 1));
  m_col = std::min(m_col, GetCols() - 1);
  m_colSel = std::min(m_colSel, GetCols() - 1);
}

void CVariablesGrid::SetFixedRows(int n) {
  // At least one row stays free, so 3 fixed rows in a grid of 2 become 1. The row count therefore
  // has to be set before the fixed count; columns work the same way.
  m_fixedRows = std::clamp(n, 0, GetRows() - 1);
  Restyle();
}

void CVariablesGrid::SetFixedCols(int n) {
  m_fixedCols = std::clamp(n, 0, GetCols() - 1);
  Restyle();
}

// Collapses the selection in both directions, so the second corner must be set last: SetRow and
// SetCol first, then SetRowSel and SetColSel.
void CVariablesGrid::SetRow(int row) {
  m_row = m_rowSel = std::clamp(row, 0, GetRows() - 1);
  m_colSel = m_col;
  ShowSelection();
}

void CVariablesGrid::SetCol(int col) {
  m_col = m_colSel = std::clamp(col, 0, GetCols() - 1);
  m_rowSel = m_row;
  ShowSelection();
}

void CVariablesGrid::SetRowSel(int row) {
  m_rowSel = std::clamp(row, 0, GetRows() - 1);
  ShowSelection();
}

void CVariablesGrid::SetColSel(int col) {
  m_colSel = std::clamp(col, 0, GetCols() - 1);
  ShowSelection();
}

void CVariablesGrid::GetSelection(int& top, int& left, int& bottom, int& right) const {
  top = std::min(m_row, m_rowSel);
  bottom = std::max(m_row, m_rowSel);
  left = std::min(m_col, m_colSel);
  right = std::max(m_col, m_colSel);
}

void CVariablesGrid::ShowSelection() {
  // Without this flag the currentCellChanged handler would set the second corner to the current
  // cell, and the rectangle read afterwards would shrink to one cell.
  m_showing = true;
  m_table->clearSelection();
  // NoUpdate moves the current cell without selecting it; the range is selected separately below.
  m_table->setCurrentCell(m_row, m_col, QItemSelectionModel::NoUpdate);
  int top, left, bottom, right;
  GetSelection(top, left, bottom, right);
  m_table->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
  m_showing = false;
}

std::string CVariablesGrid::GetTextMatrix(int row, int col) const {
  const QTableWidgetItem* item = m_table->item(row, col);
  return item ? item->text().toStdString() : std::string();
}

void CVariablesGrid::SetTextMatrix(int row, int col, const std::string& text) {
  // Positions outside the grid are ignored, so callers may write past the edge.
  if (row < 0 || col < 0 || row >= GetRows() || col >= GetCols()) return;
  QTableWidgetItem* item = m_table->item(row, col);
  if (!item) {
    // An empty text creates no item, since a missing item already reads as empty. An existing item
    // is kept and its text cleared.
    if (text.empty()) return;
    item = new QTableWidgetItem;
    // A new item is styled here because Restyle passes over cells that have no item.
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (fixed) item->setBackground(m_table->palette().button());
    m_table->setItem(row, col, item);
  }
  item->setText(QString::fromStdString(text));
}

// Separators stand only between cells and rows: a 2 by 2 selection gives a, tab, b, carriage
// return, c, tab, d.
std::string CVariablesGrid::GetClip() const {
  int top, left, bottom, right;
  GetSelection(top, left, bottom, right);
  std::string clip;
  for (int r = top; r <= bottom; ++r) {
    if (r > top) clip += '\r';
    for (int c = left; c <= right; ++c) {
      if (c > left) clip += '\t';
      clip += GetTextMatrix(r, c);
    }
  }
  return clip;
}

void CVariablesGrid::SetClip(const std::string& text) {
  int top, left, bottom, right;
  GetSelection(top, left, bottom, right);
  int r = top, c = left;
  std::string cell;
  auto put = [&] {
    // Text beyond the selection is dropped and the selection does not grow; cells the text does
    // not reach keep their content.
    if (r <= bottom && c <= right) SetTextMatrix(r, c, cell);
    cell.clear();
  };
  for (char ch : text) {
    if (ch == '\t') {
      put();
      ++c;
    } else if (ch == '\r') {
      put();
      ++r;
      c = left;
    } else {
      cell += ch;
    }
  }
  // Writes a last cell that no separator closed. After a final carriage return the cell is empty
  // and c is back at left, so nothing is written and the next row is not blanked; after a final
  // tab, an empty cell is written.
  if (!cell.empty() || (r <= bottom && c > left)) put();
}

int CVariablesGrid::GetColWidth(int col) const { return m_table->columnWidth(col); }

void CVariablesGrid::SetColWidth(int col, int width) { m_table->setColumnWidth(col, width); }

bool CVariablesGrid::RowIsVisible(int row) const {
  const QRect cell = m_table->visualRect(m_table->model()->index(row, 0));
  return cell.isValid() && m_table->viewport()->rect().intersects(cell);
}

QRect CVariablesGrid::CellRect(int row, int col) const {
  QRect cell = m_table->visualRect(m_table->model()->index(row, col));
  // visualRect answers in viewport coordinates; adding the viewport's position gives those of the
  // whole widget, frame included.
  cell.translate(m_table->viewport()->pos());
  return cell;
}

int CVariablesGrid::ClientWidth() const { return m_table->viewport()->width(); }

void CVariablesGrid::Restyle() {
  const QBrush face = m_table->palette().button();
  for (int r = 0; r < GetRows(); ++r)
    for (int c = 0; c < GetCols(); ++c) {
      QTableWidgetItem* item = m_table->item(r, c);
      if (!item) continue;
      const bool fixed = r < m_fixedRows || c < m_fixedCols;
      item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      // The empty brush takes the header colour off cells that are no longer fixed.
      item->setBackground(fixed ? face : QBrush());
    }
}

namespace {
// Known from the start, so that every template naming the grid can be built (the window's own
// constructor registers it too).
const bool kGridRegistered = (CVariablesGrid::Register(), true);
}  // namespace
