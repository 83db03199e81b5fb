// The "View point" dialog (template 105) of the 3D view command: the angles about X, Y and Z
// (degrees, -180 to 180) from which the drawing is seen, each with its edit and scroll bar, and
// four buttons for the standard directions ("2D &XY", "2D &YZ", "2D X&Z", "3D &Iso"). The dialog
// turns the canvas as the values change, so the user sees each direction at once; the opener keeps
// the canvas's direction and visible window and puts them back on Cancel.
#pragma once

class CDrawCanvas;
class CWnd;

class CViewPointDlg {
 public:
  explicit CViewPointDlg(CWnd* parent = nullptr);
  ~CViewPointDlg();
  CViewPointDlg(const CViewPointDlg&) = delete;
  CViewPointDlg& operator=(const CViewPointDlg&) = delete;

  // IDOK (1) when the user accepted the direction, else IDCANCEL.
  int DoModal();

  double m_angleX = 0, m_angleY = 0, m_angleZ = 0;  // degrees; read back on OK
  CDrawCanvas* m_canvas = nullptr;                   // the view's canvas, turned while open

 private:
  CWnd* m_parent;
};

// The 3D view command of a drawing view: the dialog on the view's canvas, the direction and the
// visible window put back on Cancel, the view drawn again in both cases.
void ChooseViewPoint(CDrawCanvas& canvas);
