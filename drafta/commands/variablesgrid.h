// CVariablesGrid: the cell grid of the variables window, a table of texts with fixed (header)
// rows and columns at the top and left, a current cell and a selection running from the current
// cell to a second corner, and the selection's text in clip form: cells separated by a tab, rows
// by a carriage return. Assigning clip text spreads it over the selection from its top left cell.
//
// The grid is a registered control class of the dialog templates ("VariablesGridKX"); the
// window reaches the object through the widget (FromWidget).
#pragma once

#include <functional>
#include <string>

class QRect;
class QTableWidget;
class QWidget;

class CVariablesGrid {
 public:
  static constexpr const char* kClassName = "VariablesGridKX";
  // Registers the control class once.
  static void Register();
  // The grid of a widget made by the control class; null for any other widget.
  static CVariablesGrid* FromWidget(QWidget* widget);

  explicit CVariablesGrid(QTableWidget* table);
  ~CVariablesGrid();
  CVariablesGrid(const CVariablesGrid&) = delete;
  CVariablesGrid& operator=(const CVariablesGrid&) = delete;

  QTableWidget* Table() const { return m_table; }

  int GetRows() const;
  void SetRows(int rows);  // at least 1; cells of new rows are empty
  int GetCols() const;
  void SetCols(int cols);
  int GetFixedRows() const { return m_fixedRows; }
  void SetFixedRows(int n);
  int GetFixedCols() const { return m_fixedCols; }
  void SetFixedCols(int n);

  // The current cell; setting it collapses the selection to it.
  int GetRow() const { return m_row; }
  int GetCol() const { return m_col; }
  void SetRow(int row);
  void SetCol(int col);
  // The selection's second corner.
  int GetRowSel() const { return m_rowSel; }
  int GetColSel() const { return m_colSel; }
  void SetRowSel(int row);
  void SetColSel(int col);
  // Ordered corners of the selection.
  void GetSelection(int& top, int& left, int& bottom, int& right) const;

  std::string GetTextMatrix(int row, int col) const;  // empty outside the grid
  void SetTextMatrix(int row, int col, const std::string& text);

  std::string GetClip() const;
  void SetClip(const std::string& text);

  int GetColWidth(int col) const;  // pixels
  void SetColWidth(int col, int width);
  bool RowIsVisible(int row) const;
  // The cell's rectangle in the coordinates of the grid widget.
  QRect CellRect(int row, int col) const;
  // The cell under the mouse at the last click or double click.
  int GetMouseRow() const { return m_mouseRow; }
  int GetMouseCol() const { return m_mouseCol; }
  // The width left for the columns.
  int ClientWidth() const;

  // Events of the grid: a click and a double click on a cell.
  std::function<void()> onClick, onDblClick;

  // Cells to the table: the fixed ones look like headers and take no selection.
  void Restyle();

 private:
  void ShowSelection();
  QTableWidget* m_table;
  int m_fixedRows = 1, m_fixedCols = 1;
  int m_row = 1, m_col = 1, m_rowSel = 1, m_colSel = 1;
  int m_mouseRow = -1, m_mouseCol = -1;
  bool m_showing = false;
};
