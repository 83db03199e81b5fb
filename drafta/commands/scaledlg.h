// The "Scale" dialog of the command dialogs: three factors "Scale X:", "Scale Y:", "Scale Z:"
// (fractions, shown as percentages) and the "Proportional" check box. The caller gives the sizes
// the factors apply to (the selection box's extents); "Width:", "Height:" and "Depth:" show those
// sizes times the factors. Editing a size sets its factor to the new size divided by the given
// size (0 when that is 0); editing a factor updates the sizes; with "Proportional" ticked a
// changed factor is copied to the other two.
//
// Declared here for the canvas tools; the body comes with the command dialogs.
#pragma once

class CWnd;

class CScaleDlg {
 public:
  explicit CScaleDlg(CWnd* parent = nullptr);
  ~CScaleDlg();
  CScaleDlg(const CScaleDlg&) = delete;
  CScaleDlg& operator=(const CScaleDlg&) = delete;

  // IDOK (1) when the user accepted the factors, else IDCANCEL.
  int DoModal();

  double m_scaleX = 1, m_scaleY = 1, m_scaleZ = 1;  // read back on OK
  int m_proportional = 1;                           // read back on OK
  double m_width = 0, m_height = 0, m_depth = 0;    // the sizes the factors apply to (metres)

 private:
  CWnd* m_parent;
};
