// The "Accurate positionning" dialog of the command dialogs: the exact place of a dragged
// selection. The caller gives the start position of the selection frame's first corner, its
// target position, the frame's width and height and the mode; nine radio buttons choose the
// anchor of the box (left, centre, right by top, middle, bottom). In "Move to" the X and Y fields
// show the anchor's target position and Z the target height; in "Relative move" they show target
// minus start. Every edit updates the target position, which the caller reads back on OK with the
// mode.
//
// Declared here for the canvas tools; the body comes with the command dialogs.
#pragma once

#include "geomclasses/vect.h"

class CWnd;

class CAccuratePositioningDlg {
 public:
  enum : int { kMoveTo = 0, kRelativeMove = 1 };

  explicit CAccuratePositioningDlg(CWnd* parent = nullptr);
  ~CAccuratePositioningDlg();
  CAccuratePositioningDlg(const CAccuratePositioningDlg&) = delete;
  CAccuratePositioningDlg& operator=(const CAccuratePositioningDlg&) = delete;

  // IDOK (1) when the user accepted the position, else IDCANCEL.
  int DoModal();

  CVect3D m_start;      // the frame's first corner where it is now (metres)
  CVect3D m_target;     // where that corner goes (metres); read back on OK
  double m_width = 0;   // the frame's extents (metres)
  double m_height = 0;
  int m_mode = kMoveTo;  // "Move to" or "Relative move"; read back on OK

 private:
  CWnd* m_parent;
};
