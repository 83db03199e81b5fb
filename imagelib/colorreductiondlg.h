// Colour reduction: the "Configuration of color reduction" dialog (template 201) over the six
// settings of a reduction, and the layout of the colour swatch grid that the reduction dialog
// shows and hit-tests.
#pragma once
#include "kxdialog.h"

class CColorReductionConfigDlg : public KxDialog {
 public:
  static constexpr int IDD = 201;
  static constexpr int IDC_SENSITIVITY = 1156;
  static constexpr int IDC_CONTOUR_SENSITIVITY = 1157;
  static constexpr int IDC_FUSION_SENSITIVITY = 1158;
  static constexpr int IDC_ANTIALIASING = 1160;
  static constexpr int IDC_NOISE = 1161;
  static constexpr int IDC_CONTOUR_ERASING = 1162;
  static constexpr int IDC_DEFAULT_VALUES = 3;

  // The settings are read at initialisation and written back on OK only.
  CColorReductionConfigDlg(int* sensitivity, int* contourSensitivity, int* fusionSensitivity, int* contourErasing,
                           int* antialiasing, int* noise, CWnd* parent = nullptr);
  ~CColorReductionConfigDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  void SetPositions(int sensitivity, int contourSensitivity, int fusionSensitivity);
  void FollowContourErasing();

  int* m_sensitivity;
  int* m_contourSensitivity;
  int* m_fusionSensitivity;
  int* m_contourErasing;
  int* m_antialiasing;
  int* m_noise;
};

// The swatch grid of n colours in a window of client size w x h: k = floor(sqrt(n div 2)) + 1
// columns of 2k rows, colour i in column i div 2k and row i mod 2k.
int SwatchColumns(int n);
// The swatch of colour i, corners included: (left, top) to (right, bottom).
void SwatchRect(int i, int n, int w, int h, int& left, int& top, int& right, int& bottom);
// The colour under the point (x, y) of the window's client area, -1 when none. The bottom and
// right edges belong to the last row and column.
int SwatchAt(int x, int y, int n, int w, int h);
