// "Dynamic edition" (505): the transfer curve from the relief's present heights (horizontal axis,
// input minimum to input maximum) to new heights (vertical axis, bottom to top); and
// EditReliefDynamic, which runs it and remaps a copy of the relief through the curve.
#pragma once

#include "relief/dialogs/lutcurvedlg.h"

class CVbitmap;

class CDynamicEditionDlg : public CLutCurveDlg {
 public:
  static constexpr int IDD = 505;
  static constexpr int IDC_TOP = 1326;
  static constexpr int IDC_BOTTOM = 1151;
  static constexpr int IDC_INPUT_MAX = 1153;
  static constexpr int IDC_INPUT_MIN = 1152;
  static constexpr int IDC_LINEAR = 1328;
  static constexpr int IDC_GRAPH = 1320;

  // The top, bottom, control point and linear choice start from the remembered ones.
  explicit CDynamicEditionDlg(CVbitmap* relief, CWnd* parent = nullptr);
  ~CDynamicEditionDlg() override;

  CLengthValue m_inputMax;  // highest height of the relief (shown only)
  CLengthValue m_inputMin;  // lowest height of the relief (shown only)
  CVbitmap* m_pRelief = nullptr;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

 protected:
  void AxisRange(double& low, double& high) const override {
    low = m_inputMin.GetValue();
    high = m_inputMax.GetValue();
  }
  void InputRange(double& low, double& high) const override { AxisRange(low, high); }
  void PaintBackground(QImage& canvas) override;

 private:
  void LeftField(int id) override;
};

// Runs the dialog on the relief; after OK a copy of the relief with every height mapped through
// the curve (the caller owns it), null after Cancel. The control point, top, bottom and the
// linear choice are remembered for the next time.
CVbitmap* EditReliefDynamic(CVbitmap* relief, CWnd* parent = nullptr);
