// CVariablesWnd: the variables window (template 436), in which the user edits the drawing's
// variables table: the variables, their values row by row, and the row whose values the texts
// show. The document runs it modally.
//
// Declared here as the drawing document uses it; the body comes with the command dialogs.
#pragma once

class CDraftaDoc;
class CTravail;
class CVariable;
class CWnd;

class CVariablesWnd {
 public:
  static constexpr int IDD = 436;

  // The window works on `variables` (the work plate's table) and shows its values in the texts
  // under `plate` of `document`.
  CVariablesWnd(CDraftaDoc* document, CVariable* variables, CTravail* plate, CWnd* parent = nullptr);
  ~CVariablesWnd();
  CVariablesWnd(const CVariablesWnd&) = delete;
  CVariablesWnd& operator=(const CVariablesWnd&) = delete;

  // Runs the window modally; its result (IDOK, IDCANCEL).
  int DoModal();

 private:
  CDraftaDoc* m_pDocument;
  CVariable* m_pVariables;
  CTravail* m_pPlate;
  CWnd* m_pParent;
};
