// CVariablesWnd: the variables window (template 436, "Variables"), in which the user edits the
// drawing's variables table as a grid: one column per variable (its name in the header row), one
// row per state. Edits go to the table at once; there is no cancel. From the window the user
// imports values from a text file (CImportVariablesDlg), counts series (CSeriesDlg), copies and
// pastes blocks of cells, adds, renames and deletes variables, and picks the state the texts of
// the drawing show. The compress view shows runs of equal states as one row with their count.
//
// The document runs it modally over the work plate's table.
#pragma once

#include <string>
#include <vector>

#include "afx/cstring.h"
#include "kxdialog.h"

class CDraftaDoc;
class CTravail;
class CVariable;
class CVariablesGrid;
class QLineEdit;
class QObject;

class CVariablesWnd : public KxDialog {
 public:
  static constexpr int IDD = 436;
  enum : int {
    IDC_IMPORT = 500, IDC_SERIES = 505, IDC_STATE = 294, IDC_EDIT = 1150, IDC_COMPRESS = 1239,
    IDC_TIPS = 1247, IDC_GRID = 1149,
    // the context menu
    ID_COPY = 1240, ID_CUT = 1244, ID_DELETE = 1242, ID_PASTE = 1241, ID_IMPORT = 1243, ID_SERIES = 1245,
    ID_ADD_VARIABLE = 1248, ID_RENAME_VARIABLE = 1246, ID_DELETE_VARIABLE = 1249,
  };
  static constexpr int kLeastRows = 18;
  // The most states a count of the compress view or a paste may make.
  static constexpr int kMostStates = 10000;

  // The window works on `variables` (the work plate's table) and shows its values in the texts
  // under `plate` of `document`.
  CVariablesWnd(CDraftaDoc* document, CVariable* variables, CTravail* plate, CWnd* parent = nullptr);
  ~CVariablesWnd() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;
  void OnCancel() override;

  CVariablesGrid* GetGrid() const { return m_grid; }
  // The in-place edit over a cell (null before the window is built).
  QLineEdit* GetCellEdit() const { return m_edit; }
  bool IsEditing() const { return editing != 0; }

  // The operations of the window's buttons, menu and keys.
  void Copy();
  void Clear();
  // Pastes clip text (cells separated by tabs, rows by carriage returns) at the current cell;
  // line feeds are dropped. False, with nothing changed, when the block would pass kMostStates.
  bool PasteText(std::string text);
  void Paste();  // the clipboard's text
  void Import();
  // The import of a file already chosen: nothing changes unless the whole file reads as text.
  void ImportFile(const std::string& path);
  void Series();
  void AddVariable();
  void EditNameOfVariable();
  void DeleteVariable();
  void OnCompress();
  void OnStatePicked();
  // Opens the in-place edit over the cell; `key` is a key typed to start it (0 none).
  void BeginEdit(int row, int col, const std::string& text, int key = 0);
  // The edit lost the focus: its text goes to the cell and the table.
  void EndEdit();
  // A key as the window sees it before the dialog; true when consumed.
  bool OnKey(int key, bool down, bool shift, bool ctrl, const std::string& text);
  void OnGridClick();
  void OnGridDblClick();
  void OnResize();
  void SavePlacement();

  // Fields of the window.
  CVariable* variables;
  CDraftaDoc* document;
  CTravail* root;
  std::string editText;
  int compress = 0;
  int rowCount = kLeastRows;
  int storedRows = 0;
  int editing = 0;
  int editRow = 0, editCol = 0;
  int shiftDown = 0, ctrlDown = 0;
  unsigned char addingVariable = 0;
  unsigned char renamingVariable = 0;
  std::vector<int> groupCounts;

 private:
  int VariableCount() const;
  void WriteHeader();
  void Refresh();
  void ClearCells();
  void FillColumn(int col);
  void FillAll();
  void WriteRowNumbers();
  void NewVariable();
  void StoreColumn(int col, bool refreshList = true);
  void StoreAll();
  void BuildGroups();
  void ShowGroups();
  void RefillAfterChange();
  void RefreshStateList();
  int LastFilledRow() const;
  bool AnyValue() const;
  void MoveCurrent(int dRow, int dCol, bool growOnLast);
  void RestorePlacement();
  void SetWidths();
  void MarkModified();

  CVariablesGrid* m_grid = nullptr;
  QLineEdit* m_edit = nullptr;
  QObject* m_watch = nullptr;
  CWnd* m_pParent;
};
