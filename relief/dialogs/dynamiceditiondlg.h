// "Dynamic edition" (505): the transfer curve from the relief's present heights (horizontal axis,
// input minimum to input maximum) to new heights (vertical axis, bottom to top), a quadratic
// Bezier curve P0, P1, P2 dragged on a graph or the straight line P0 - P2; and
// EditReliefDynamic, which runs it and remaps a copy of the relief through the curve.
#pragma once

#include "gx/gx.h"
#include "kxdialog.h"
#include "shell/unitvalues.h"

class CVbitmap;
class LutGraphWidget;

class CDynamicEditionDlg : public KxDialog {
 public:
  static constexpr int IDD = 505;
  static constexpr int IDC_TOP = 1326;
  static constexpr int IDC_BOTTOM = 1151;
  static constexpr int IDC_INPUT_MAX = 1153;
  static constexpr int IDC_INPUT_MIN = 1152;
  static constexpr int IDC_LINEAR = 1328;
  static constexpr int IDC_GRAPH = 1320;
  // A point is picked within this many pixels in x and in y.
  static constexpr int kPickDistance = 8;

  CDynamicEditionDlg(CVbitmap* relief, CWnd* parent = nullptr);
  ~CDynamicEditionDlg() override;
  CDynamicEditionDlg(const CDynamicEditionDlg&) = delete;
  CDynamicEditionDlg& operator=(const CDynamicEditionDlg&) = delete;

  CLengthValue m_top;       // highest output height
  CLengthValue m_bottom;    // lowest output height
  CLengthValue m_inputMax;  // highest height of the relief (shown only)
  CLengthValue m_inputMin;  // lowest height of the relief (shown only)
  int m_bLinear = 1;        // "Linear look up table"
  CVbitmap* m_pRelief = nullptr;
  GxVector2 m_points[3] = {{0, 0}, {-1, -1}, {0, 0}};  // P0, P1, P2
  int m_dragged = -1;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The graph's rectangle in the pixels of the graph control (left, top, right, bottom), and
  // the mapping between pixels and values.
  int m_left = 0, m_top_px = 0, m_right = 0, m_bottom_px = 0;
  GxVector2 ValueAt(int px, int py) const;
  void PixelOf(const GxVector2& value, int& px, int& py) const;

  // Mouse editing on the graph (pixels of the graph control).
  void ButtonDown(int px, int py);
  void MouseMove(int px, int py);
  void ButtonUp();
  // The graph control took a new size: the picture is drawn again.
  void GraphResized();

 private:
  void LeftField(int id);
  void DrawCurve();
  void Repaint();

  LutGraphWidget* m_graph = nullptr;
  double m_keptTop = 0.0, m_keptBottom = 0.0;
  bool m_inCheck = false;
};

// Runs the dialog on the relief; after OK a copy of the relief with every height mapped through
// the curve (the caller owns it), null after Cancel. The control point, top, bottom and the
// linear choice are remembered for the next time.
CVbitmap* EditReliefDynamic(CVbitmap* relief, CWnd* parent = nullptr);
