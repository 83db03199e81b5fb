// "Create Relivo object" (447): the rectangle and the grid of a new relief. The rectangle is
// placed by one of nine anchor points (radio group 1216: top left, top middle, top right, middle
// left, centre, middle right, bottom left, bottom middle, bottom right; 0 to 8) given by X (1188)
// and Y (1189), with its width (208) and height (260); the grid by its resolution, the distance
// wanted between nodes ("Resolution:" 1227), or by the node counts ("Nb X:" 291, "Nb Y:" 292), the
// one derived from the other as the user leaves a field. On OK the rectangle's extents are
// computed. The resolution must be more than 0, and the counts at least 2 and within what a relief
// grid can hold; OK refuses anything else.
//
// The command sets the width, X, Y, height and resolution and runs it modally; after OK it reads
// the counts and the extents.
#pragma once

#include "shell/unitvalues.h"

class CVbitmap;
class CWnd;

class CCreateReliefDlg {
 public:
  static constexpr int IDD = 447;
  enum : int { IDC_NB_X = 291, IDC_NB_Y = 292, IDC_ANCHOR = 1216, IDC_WIDTH = 208, IDC_X = 1188, IDC_Y = 1189,
               IDC_HEIGHT = 260, IDC_RESOLUTION = 1227 };
  enum : int { kBottomLeft = 6 };

  explicit CCreateReliefDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CCreateReliefDlg(const CCreateReliefDlg&) = delete;
  CCreateReliefDlg& operator=(const CCreateReliefDlg&) = delete;
  int DoModal();

  // The four extents from X, Y, the size and the anchor; an anchor outside 0 to 8 leaves them.
  void ComputeExtents();

  int m_nbX = 0;
  int m_nbY = 0;
  int m_anchor = kBottomLeft;
  CLengthValue m_width;
  CLengthValue m_x;
  CLengthValue m_y;
  CLengthValue m_height;
  CLengthValue m_resolution;
  double m_xmin = 0, m_xmax = 0, m_ymin = 0, m_ymax = 0;

 private:
  CWnd* m_pParent;
};

// Whether a relief grid of nx x ny nodes can be made: at least 2 each way, within the height map's
// limits.
bool IsReliefNodeCountAllowed(long long nx, long long ny);

// The new, empty relief of the creating command over a rectangle: the box of the selection (xmin,
// ymin, width, height), or none. Without a selection, for a grid of more than 250,000 nodes, or
// with `ask` (Shift held), the dialog is run over the rectangle (0, 0, 0.05, 0.05 without a
// selection) and `resolution` takes the one confirmed; otherwise the relief covers the box
// enlarged by twice the resolution on every side. False, with the relief unchanged, on Cancel or
// when the grid cannot be made.
bool SetUpNewRelief(CVbitmap& relief, bool hasSelection, double xmin, double ymin, double width, double height,
                    bool ask, double& resolution, CWnd* parent = nullptr);
