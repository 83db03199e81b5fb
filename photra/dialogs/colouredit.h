// "Color edition": one true colour edited as red, green and blue (0 to 255) or as hue (0 to
// 359), saturation and value (0 to 255), or picked on a colour disc (hue round it, saturation
// out from the centre) and a value bar. Both groups of fields stay in step; OK writes red, green
// and blue back to the caller's integers, Cancel leaves them.
#pragma once

#include "imagelib/bmp.h"
#include "kxdialog.h"

class QWidget;

class CColourEditDlg : public KxDialog {
 public:
  static constexpr int IDD = 158;
  static constexpr int IDC_RED = 1185;
  static constexpr int IDC_GREEN = 1197;
  static constexpr int IDC_BLUE = 1200;
  static constexpr int IDC_HUE = 1203;
  static constexpr int IDC_SATURATION = 1206;
  static constexpr int IDC_VALUE = 1209;
  static constexpr int IDC_DISC = 1192;
  static constexpr int IDC_VALUE_BAR = 1193;
  static constexpr int IDC_PREVIOUS = 1195;
  static constexpr int IDC_CURRENT = 1194;
  // The disc control's side; the disc's radius is (side - 16) / 2.
  static constexpr int kDiscSide = 216;

  explicit CColourEditDlg(CWnd* parent = nullptr);
  void Setup(int* red, int* green, int* blue);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The colour editor of the editor's swatches, painting context and spray dialog: the dialog
  // run on the three components; true when the user accepted.
  static bool EditColour(QWidget* parent, int& red, int& green, int& blue);

  // Red, green and blue from hue, saturation and value, and the other way.
  void FromHsv();
  void FromRgb();
  // A click at (x, y) of the disc control's client area: inside the disc it sets the hue and the
  // saturation. A click at x of the value bar, of client width w, sets the value.
  bool ClickDisc(int x, int y);
  void ClickBar(int x, int w);
  // Where the hue and saturation marker lies on the disc control.
  void MarkerPoint(int& x, int& y) const;
  int Radius() const { return (kDiscSide - 16) / 2; }
  // The disc image (2r x 2r), built at the first paint.
  const Bmp32& Disc();
  int CurrentColour() const { return static_cast<int>((m_red << 16) | (m_green << 8) | m_blue); }
  int PreviousColour() const;

  unsigned m_red = 0, m_green = 0, m_blue = 0;
  unsigned m_hue = 0, m_saturation = 0, m_value = 0;

 private:
  void Show();
  int* m_results[3] = {nullptr, nullptr, nullptr};
  bool m_busy = true;
  bool m_discBuilt = false;
  Bmp32 m_disc;
};
