// "Relief from grey levels" (504): the transfer curve from the grey levels of a photograph, "0 (Black)" to
// "255 (White)" along the horizontal axis, to heights (bottom to top), with the combination mode
// of the result; and the two ways of making relief through it: a new relief lying on the
// photograph, or the grid of an existing relief filled inside a mask.
#pragma once

#include "relief/dialogs/lutcurvedlg.h"

class CImage;
class CVbitmap;

class CTonavelCurveDlg : public CLutCurveDlg {
 public:
  static constexpr int IDD = 504;
  static constexpr int IDC_TOP = 1326;
  static constexpr int IDC_BOTTOM = 1151;
  static constexpr int IDC_LINEAR = 1328;
  static constexpr int IDC_GRAPH = 1320;
  static constexpr int IDC_MODE_FIRST = 631;  // "Replace", "Add", "Subtract", "Max", "Min", "Middle"

  // The top, bottom, control point, linear choice and mode start from the remembered ones.
  explicit CTonavelCurveDlg(CImage* photograph, CWnd* parent = nullptr);
  ~CTonavelCurveDlg() override;

  int m_nMode = 0;  // combination mode, 0 replace to 5 middle
  CImage* m_pPhotograph = nullptr;
  // Lowest and highest grey level present in the photograph.
  int m_lowestGrey = 0, m_highestGrey = 255;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The grey level of a pixel of the picture (column x, stored row y).
  static int GreyAt(const CImage& image, int x, int y);

 protected:
  void AxisRange(double& low, double& high) const override {
    low = 0.0;
    high = 255.0;
  }
  void InputRange(double& low, double& high) const override {
    low = m_lowestGrey;
    high = m_highestGrey;
  }
  void PaintBackground(QImage& canvas) override;
  void LeadEnds(int& left, int& right) const override;

 private:
  void LeftField(int id) override;
  int BandX(int grey) const;
};

// Runs the dialog on the photograph; after OK a new relief over the photograph's rectangle, one
// node per pixel, with the heights of the grey levels through the curve (the caller owns it);
// null after Cancel or for a photograph without picture.
CVbitmap* TonavelCreateRelief(CImage* photograph, CWnd* parent = nullptr);
// The same into a copy of the relief's grid, every cell emptied first and the cells where the
// mask is empty left empty; null after Cancel.
CVbitmap* TonavelFillRelief(CVbitmap* relief, CImage* photograph, CVbitmap* mask, CWnd* parent = nullptr);
// The combination mode chosen the last time the dialog was confirmed (0 replace .. 5 middle).
int TonavelCombinationMode();
// The height the dialog gives to white (its Top), as last confirmed.
double TonavelTopHeight();
