// The parameter dialogs of the shape tools and of the commands that select them. They only carry
// values: the caller fills the fields, runs the dialog modally (DoModal answers IDOK, 1, when the
// user accepted) and reads the fields back. Lengths are metres, angles radians; the length fields
// show themselves in the current display unit.
//
// Declared here for the canvas tools and the document; the bodies come with the command dialogs.
#pragma once

#include "shell/unitvalues.h"

class CWnd;

// Shared by every dialog below: modal run, no copies.
class CShapeDialog {
 public:
  explicit CShapeDialog(CWnd* parent = nullptr) : m_parent(parent) {}
  CShapeDialog(const CShapeDialog&) = delete;
  CShapeDialog& operator=(const CShapeDialog&) = delete;

 protected:
  CWnd* m_parent;
};

// ---- Dialogs of the commands that select the shape tools

// "Draw rounded rectangle": "&Radius" and the kind of corners, 0 "Rounded rectangle" (the choice
// it always opens on) or 1 "Chamfered rectangle".
class CRoundedRectangleDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  CLengthValue m_radius;
  int m_kind = 0;
};

// "Draw polygon": "&Sides:", accepted from 3 to 1000.
class CPolygonDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  int m_sides = 3;
};

// "Draw star": "&Vertices:", accepted from 3 to 1000.
class CStarDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  int m_vertices = 3;
};

// "Type of arrow": 0 "Arrow " (the choice it always opens on), 1 "Orthogonal arrow ",
// 2 "Filar arrow".
class CArrowTypeDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  int m_type = 0;
};

// "Simple/double line": simple or double line; the two lengths of the double line, its
// dimensions-and-links choice and its start-and-end choice (0 to 2 each).
class CLineDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  int m_simple = 0;
  CLengthValue m_length1;
  CLengthValue m_length2;
  int m_links = 0;
  int m_ends = 0;
};

// ---- Typed shapes (F2 of the shape tools)

// The anchor of the rectangle, ellipse and circle dialogs: which of the nine points of the shape's
// box X, Y designates, row by row from the top: 0 top-left, 1 top-centre ... 8 bottom-right.
inline constexpr int kAnchorTopLeft = 0, kAnchorCentre = 4, kAnchorBottomLeft = 6, kAnchorBottomRight = 8;

// "Rectangle / Rounded rectangle": a reference point X, Y, a signed size, Z, a corner radius and a
// mode (0 rectangle, 1 rounded, 2 chamfered). The dialog turns a negative size into a choice of
// reference corner (m_anchor); on OK it leaves the two corners it resolved in m_x0 ... m_y1.
// m_hideCornerTypes keeps the corner choice out of sight (a plain box is asked for).
class CRectangleDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  CLengthValue m_x, m_y, m_width, m_height, m_z, m_radius;
  int m_mode = 0;
  int m_anchor = kAnchorBottomLeft;
  int m_hideCornerTypes = 0;
  double m_x0 = 0.0, m_y0 = 0.0, m_x1 = 0.0, m_y1 = 0.0;
};

// "Ellipse": as the rectangle without mode and radius.
class CEllipseDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  CLengthValue m_x, m_y, m_width, m_height, m_z;
  int m_anchor = kAnchorBottomLeft;
  double m_x0 = 0.0, m_y0 = 0.0, m_x1 = 0.0, m_y1 = 0.0;
};

// "Circle": a reference point X, Y, the offset from the centre to a point of the circle (which
// the dialog shows as the radius, m_radius, anchored at the centre) and Z. On OK: the centre m_cx,
// m_cy and the x m_px of the point of the circle at the centre's height.
class CCircleDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  CLengthValue m_x, m_y, m_width, m_height, m_z, m_radius;
  int m_anchor = kAnchorCentre;
  double m_cx = 0.0, m_cy = 0.0, m_px = 0.0;
};

// "Polygon": centre, radius, angle of the first vertex and "&Side:".
class CPolygonParamDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  CLengthValue m_x, m_y, m_radius;
  CAngleValue m_angle;
  int m_sides = 3;
};

// "Star": centre, reference and auxiliary points, first and second radius, vertex, angle of the
// vertex, "Number of vertices" and Z.
class CStarParamDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  CLengthValue m_centreX, m_centreY, m_refX, m_refY, m_auxX, m_auxY;
  CLengthValue m_radius1, m_radius2, m_vertexX, m_vertexY, m_z;
  CAngleValue m_angle;
  int m_points = 3;
};

// "Circle with 3 points": "Point 1", "Point 2", "Point 3", x and y each.
class CCircle3PointsDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  CLengthValue m_x1, m_y1, m_x2, m_y2, m_x3, m_y3;
};

// "Arc": centre, radius, first and second angle and "ClockWise".
class CArcTwoPointsDlg : public CShapeDialog {
 public:
  using CShapeDialog::CShapeDialog;
  int DoModal();
  CLengthValue m_x, m_y, m_z, m_radius;
  CAngleValue m_angle1, m_angle2;
  int m_clockwise = 0;
};
