// "Boolean operation" (template 558): how the merge of surfaces combines them. Radio group 211
// "Union", 1383 "Intersection", 1384 "Difference", 1385 "Merge" (0 to 3); a value outside 0..3
// is shown as 3 when the dialog opens. It only carries the value: the caller fills it, runs the
// dialog modally and reads it back after OK.
//
// Declared here for the document's merge command; the body comes with the command dialogs.
#pragma once

class CWnd;

class CBooleanOperationDlg {
 public:
  static constexpr int IDD = 558;

  explicit CBooleanOperationDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CBooleanOperationDlg(const CBooleanOperationDlg&) = delete;
  CBooleanOperationDlg& operator=(const CBooleanOperationDlg&) = delete;

  // IDOK (1) when the user confirmed the value.
  int DoModal();

  int m_operation = 3;  // 0 union, 1 intersection, 2 difference, 3 merge

 private:
  CWnd* m_pParent;
};
