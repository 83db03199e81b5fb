// The choice of a mask shape: a square, a circle and an octagon drawn in the dialog (double
// click one), or the symbol library.
#pragma once

#include "kxdialog.h"

class CMaskShapeDlg : public KxDialog {
 public:
  enum { IDD = 137, IDC_LIBRARY = 1068, IDC_SHAPES = 1069 };
  explicit CMaskShapeDlg(CWnd* parent = nullptr);
  // The chosen code: 2 rectangle, 3 ellipse, 10 regular polygon, 11 fourth cell, 1 symbol library.
  void SetResult(int* code) { m_result = code; }
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  // Mouse over the shapes at a frame point, and a double click.
  void MoveOver(int x, int y);
  void DoubleClick();
  int GetSelection() const { return m_selection; }
  int GetHighlightLeft() const { return m_highlightLeft; }

 private:
  int m_highlightLeft = -1, m_highlightTop = -1;
  int m_selection = -1;
  int* m_result = nullptr;
};
