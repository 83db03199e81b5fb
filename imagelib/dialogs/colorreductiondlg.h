// Colour reduction: the "Color reduction" window (template 431) that brings a colour picture down
// to a few flat colours and lets the user choose the ones to trace, the "Configuration of color
// reduction" dialog (template 201) over the six settings of a reduction, and the layout of the
// colour swatch grid that the reduction window shows and hit-tests.
#pragma once
#include <memory>
#include <vector>

#include "imagelib/colorreduction.h"
#include "kxdialog.h"

class Bmp32;
class Bmp8;

// The modal "Color reduction" window over a colour picture. Each reduction starts again from a
// copy of the source, so reductions never accumulate; "Color fusion" works on the current result.
// On OK with a finished reduction of at most 256 colours: the indexed picture of the result and
// the palette indices of the chosen colours (all of them without a selection); otherwise neither.
class CColorReductionDlg : public KxDialog {
 public:
  static constexpr int IDD = 431;
  static constexpr int IDC_FUSION = 1000;
  static constexpr int IDC_RESET = 1003;
  static constexpr int IDC_SET_COLORS = 694;
  static constexpr int IDC_COLOR_COUNT = 1149;
  static constexpr int IDC_PARAMETERS = 1163;
  static constexpr int IDC_SWATCHES = 1177;
  static constexpr int IDC_PICTURE = 1173;
  static constexpr int IDC_PROGRESS = 1004;

  // The source is copied; it must outlive the dialog's run.
  explicit CColorReductionDlg(const Bmp32& source, CWnd* parent = nullptr);
  ~CColorReductionDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // A click on swatch `index` (-1: none); with the modifier (Shift or Ctrl) the swatch is added to
  // or taken out of the selection, else it becomes the selection alone.
  void ClickColour(int index, bool modifier);
  // The list position of the picture's colour under point (x, y) of the picture control, -1 when
  // none.
  int ColourAtPicture(int x, int y) const;

  const Bmp32& GetWorkingImage() const { return *m_working; }

  // What the opener may preset (the first reduction replaces them) and reads afterwards.
  BmpIntArray m_colours;
  BmpIntArray m_counts;
  BmpIntArray m_selection;
  int m_reduced = 0;
  ReductionSettings m_settings;
  int m_target = 0;
  // The result on OK.
  std::unique_ptr<Bmp8> m_result;
  std::vector<int> m_chosen;

 private:
  void Restart();
  void Refresh();
  void PaintSwatches(QWidget* window);
  void PaintPicture(QWidget* window);

  const Bmp32* m_source;
  std::unique_ptr<Bmp32> m_working;
};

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
