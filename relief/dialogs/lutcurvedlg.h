// The frame the two look-up-table editors share: a graph on which the transfer curve P0, P1, P2
// (a quadratic Bezier curve, or the straight line P0 - P2 with "Linear look up table") is
// dragged, drawn with the exclusive-or operation so that drawing it twice takes it away; the
// top and bottom heights of the vertical axis.
#pragma once

#include "gx/gx.h"
#include "kxdialog.h"
#include "shell/unitvalues.h"

class LutGraphWidget;
class QImage;

// The window class of the graph control in the editors' templates; registered by
// RegisterLutGraphControl, which the templates call before they are built.
inline constexpr char kLutGraphClass[] = "ReliefLutGraphKX";
void RegisterLutGraphControl();

class CLutCurveDlg : public KxDialog {
 public:
  // A point is picked within this many pixels in x and in y.
  static constexpr int kPickDistance = 8;

  CLutCurveDlg(const qv::ui::DialogTemplate& tmpl, CWnd* parent);
  ~CLutCurveDlg() override;
  CLutCurveDlg(const CLutCurveDlg&) = delete;
  CLutCurveDlg& operator=(const CLutCurveDlg&) = delete;

  CLengthValue m_top;     // highest output height
  CLengthValue m_bottom;  // lowest output height
  int m_bLinear = 1;      // "Linear look up table"
  GxVector2 m_points[3] = {{0, 0}, {-1, -1}, {0, 0}};  // P0, P1, P2
  int m_dragged = -1;
  // The graph's rectangle in the pixels of the graph control.
  int m_left = 0, m_topPx = 0, m_right = 0, m_bottomPx = 0;

  // Between pixels of the graph and values (x along the axis, y a height).
  GxVector2 ValueAt(int px, int py) const;
  void PixelOf(const GxVector2& value, int& px, int& py) const;

  // Mouse editing on the graph (pixels of the graph control).
  void ButtonDown(int px, int py);
  void MouseMove(int px, int py);
  void ButtonUp();
  // The graph control took a new size: the picture is drawn again.
  void GraphResized() { Repaint(); }

 protected:
  // The two ends of the horizontal axis, and the range the points may take on it.
  virtual void AxisRange(double& low, double& high) const = 0;
  virtual void InputRange(double& low, double& high) const = 0;
  // Paints the background and the guide lines, after setting the graph rectangle.
  virtual void PaintBackground(QImage& canvas) = 0;
  // Where the lead lines to P0 start and from P2 end.
  virtual void LeadEnds(int& left, int& right) const {
    left = m_left;
    right = m_right;
  }

  // P0 and P2 on the ends of the input range at the bottom and the top, P1 the remembered point
  // (the upper left corner when it is (-1, -1), else brought into the ranges).
  void PlacePoints();
  // Finds the graph control and draws it.
  void AttachGraph(int id);
  void Repaint();
  void DrawCurve();
  void ConstrainAll();
  // The editors' start: the points in place, the heights shown kept, the two height fields
  // watched (LeftField when the focus leaves one), the graph drawn.
  void StartEditing(int topId, int bottomId, int graphId);
  // A height field was left: a top below the bottom (or at it, when strict) goes back to the kept
  // value of the field that was left; the heights shown are then the kept ones.
  void CheckHeights(int id, bool strict);
  virtual void LeftField(int id) = 0;

  double m_keptTop = 0.0, m_keptBottom = 0.0;
  bool m_inCheck = false;
  int m_topId = 0, m_bottomId = 0;

 private:
  LutGraphWidget* m_graph = nullptr;
};
