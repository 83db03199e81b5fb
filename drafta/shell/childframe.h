// CChildFrame: the document window of the drawing. It always fills the main frame's client area
// (maximised, without system menu or minimise box) and keeps what the status bar shows for its
// document: the cursor coordinates and their unit, the view direction's name and the current
// layer's name. The drawing view writes these values; the status panes read them through the
// update handlers below (or the main frame's).
#pragma once

#include "afx/cstring.h"
#include "ui/frame.h"

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)

 public:
  // View directions (0 custom 3D view, 1 XY, 2 XZ, 3 YZ, 4 isometric, 5 engraver's view).
  static constexpr int kViewDirections = 6;

  CChildFrame();
  ~CChildFrame() override;

  // Placed over the whole client area of the main frame, maximised.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The framework's creation, then the system-menu and minimise-box styles removed and the
  // texts of strings 144 and 146 to 151 loaded.
  int OnCreate(CCreateContext* context) override;
  // Maximised again whenever it is activated.
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;
  // False while the active view runs a print preview.
  BOOL IsFrameWnd() const override;
  // After the main frame set its indicators again: nothing to do.
  void OnStatusBarReset() {}

  // Written by the view.
  void SetViewDirection(int direction);
  int GetViewDirection() const { return m_nViewDirection; }
  void SetCoordinates(double x, double y, double z, int unit);
  void SetLayerName(const char* name) { m_strLayer = name ? name : ""; }

  // Texts of the panes.
  CString GetCoordinatesText() const;  // pane 145
  CString GetViewName() const;         // pane 146
  const CString& GetLayerName() const { return m_strLayer; }  // pane 273

  int m_nViewDirection = 0;
  int m_nUnit = 5;  // metres
  double m_dX = 0.0, m_dY = 0.0, m_dZ = 0.0;
  CString m_strLayer;
  char m_szFormat[80] = "X: %s  Y: %s  Z: %s";
  CString m_strViewNames[kViewDirections];
};
