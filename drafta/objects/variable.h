// CVariable: the variables table of a document, a record of the work plate.
//
// Texts of a drawing name variables between two vertical bars; the drawing is then printed or
// engraved once per row of values, each time with the row's values in place of the names. Each
// variable is a string list whose entry 0 is the name and entries 1, 2, ... its values; row k is
// the k-th value of every variable. The table also remembers the row the drawing shows (0: the
// names themselves). Names compare exactly, byte for byte.
//
// The walks (ApplyRow, ApplyRowAndRelayout, CollectNames, AddMissing, IsUsed) visit layers,
// groups, tables of cells and paragraphs; the paragraph and table steps belong to the text and
// table classes and are reached through their hooks (objects/foreignobjects.h).
#pragma once

#include "afx/collections.h"
#include "afx/cstring.h"

class CVariable : public CObject {
  DECLARE_SERIAL(CVariable)

 public:
  CVariable();
  // Current row and every variable with all its strings, in the same order.
  CVariable(const CVariable& other);
  CVariable& operator=(const CVariable&) = delete;
  // Frees every variable's list; a table that is the current one stops being current.
  ~CVariable() override;

  int GetCurrentRow() const { return m_currentRow; }
  void SetCurrentRow(int row) { m_currentRow = row; }
  int GetNbVariables() const { return m_variables.GetCount(); }
  // The largest number of values over the variables; 0 when there is none.
  int GetNbRows() const;
  // The name of variable i (empty for an index outside the table); returns &out.
  CString* GetName(int i, CString& out) const;
  // Variable i whole (entry 0 the name), null outside the table: walking it once is linear where
  // GetValue for every row is quadratic.
  const CStringList* GetList(int i) const { return VariableAt(i); }
  // Value r + 1 of variable i (r from 0): 1, or 0 when there is no such value.
  int GetValue(int i, int r, CString& out) const;
  // Entry k of the first variable with that name (0: the name, k >= 1: value k): 1, or 0 when
  // no variable has the name or it has no entry k.
  int GetEntry(const CString& name, int k, CString& out) const;
  // Index of the last non-empty entry of variable i (the name being entry 0); 0 when no value
  // is filled or i is outside the table.
  int GetLastFilledRow(int i) const;
  // False when a variable has that name; else appends a variable without values.
  bool AddVariable(CString name);
  // Removes the first variable with that name; false when there is none.
  bool RemoveVariable(CString name);
  // False when newName is empty, already used, or no variable is named oldName. Otherwise the
  // variable named oldName is replaced, at its place, by one named newName without values.
  bool RenameVariable(const CString& oldName, CString newName);
  // Variable i keeps its name and takes copies of values as its values.
  void SetValues(int i, const CStringList& values);

  // Walks of a subtree (see the header comment).
  void ApplyRow(CObject* obj, int row);
  void ApplyRowAndRelayout(CObject* obj, int row);
  void CollectNames(CObject* obj, CStringList& names);
  // Appends a variable without values for every name used under obj that the table lacks, in
  // the order first used.
  void AddMissing(CObject* obj);
  // 1 when a text under obj uses the name, else 0.
  int IsUsed(CObject* obj, CString name);

  // The class library's object-list form of the variables (a count, then each variable as a
  // string-list object record), then the current row. Loading accepts only string lists made
  // by this very read and leaves the table as it was when the data is damaged.
  void Serialize(CArchive& ar) override;

  // The table through which texts substitute variables: the work plate makes its own table
  // current each time it is stored or loaded. Null when none.
  static CVariable* GetCurrent();
  static void SetCurrent(CVariable* table);

 private:
  enum class Walk { kApplyRow, kApplyRowAndRelayout, kCollectNames };
  void WalkSubtree(CObject* obj, Walk walk, int row, CStringList* names);
  CStringList* VariableAt(int i) const;
  CStringList* Find(const CString& name) const;
  void FreeAll();

  CObList m_variables;  // of CStringList, owned
  int m_currentRow;
};
