// The "New Image" dialog of the image library (template 130): the size of a new picture in
// pixels and in length, its kind and whether it is a grey document. The caller fills the
// members, runs it modally and reads them back after OK.
//
// Leaving a pixel count keeps it between 1 and the largest side of a picture (a message says so
// when it was larger), leaving a length keeps it at least 0.1 mm; with "Keep ratio" set, leaving a
// length makes the other one follow so that the pixel is square. OK refuses, with a message, a
// size the chosen kind cannot hold.
#pragma once
#include "kxdialog.h"
#include "shell/unitvalues.h"

class CNewImageDlg : public KxDialog {
 public:
  static constexpr int IDD = 130;
  // Image types, in the order of the dialog's radio buttons.
  static constexpr int kTwoColours = 0;      // "2 colors"
  static constexpr int kGreyOrPalette = 1;   // "256 colors"
  static constexpr int kTrueColour = 2;      // "16 m colors"

  // Controls.
  static constexpr int IDC_PIXEL_WIDTH = 1013;
  static constexpr int IDC_PIXEL_HEIGHT = 1014;
  static constexpr int IDC_WIDTH = 1015;
  static constexpr int IDC_HEIGHT = 1016;
  static constexpr int IDC_TWO_COLOURS = 1009;
  static constexpr int IDC_256_COLOURS = 1005;
  static constexpr int IDC_TRUE_COLOUR = 1006;
  static constexpr int IDC_TYPE_GROUP = 1010;
  static constexpr int IDC_GREY = 1007;
  static constexpr int IDC_KEEP_RATIO = 1226;
  static constexpr int IDC_SAMPLE = 1214;
  static constexpr UINT kSampleBitmap = 456;
  // The smallest length a side may have, in metres.
  static constexpr double kMinimumLength = 0.0001;

  explicit CNewImageDlg(CWnd* parent = nullptr);
  ~CNewImageDlg() override;
  CNewImageDlg(const CNewImageDlg&) = delete;
  CNewImageDlg& operator=(const CNewImageDlg&) = delete;

  int m_nPixelWidth = 0;    // edit 1013
  int m_nPixelHeight = 0;   // edit 1014
  CLengthValue m_dWidth;    // "Width :" (edit 1015), metres
  CLengthValue m_dHeight;   // "Height:" (edit 1016), metres
  int m_bGrey = 0;          // "Gray document"
  int m_nType = kGreyOrPalette;
  int m_bKeepRatio = 0;     // "Keep ratio"

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  // Leaving field `id`: takes the fields' values, applies its rule and shows the values; nothing
  // when the window is not shown or an exchange message is already moving the focus.
  void AfterLeaving(int id);
  // True when a pixel count was above the largest side (it is now that side): the user is told.
  bool ApplyRule(int id);
  void SayTooLarge();
  void ShowSample();

  bool m_inCheck = false;
};
