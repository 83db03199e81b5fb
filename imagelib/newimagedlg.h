// The "New Image" dialog of the image library (template 130): the size of a new picture in
// pixels and in length, its kind and whether it is a grey document. It only carries values: the
// caller fills the members, runs it modally and reads them back after OK.
//
// Declared here as the drawing document uses it; the body comes with the image library.
#pragma once

class CWnd;

class CNewImageDlg {
 public:
  static constexpr int IDD = 130;
  // Image types, in the order of the dialog's radio buttons.
  static constexpr int kTwoColours = 0;      // "2 colors"
  static constexpr int kGreyOrPalette = 1;   // "256 colors"
  static constexpr int kTrueColour = 2;      // "16 m colors"

  explicit CNewImageDlg(CWnd* parent = nullptr);
  ~CNewImageDlg();
  CNewImageDlg(const CNewImageDlg&) = delete;
  CNewImageDlg& operator=(const CNewImageDlg&) = delete;

  // IDOK (1) when the user confirmed the values.
  int DoModal();

  int m_nPixelWidth = 0;    // edit 1013
  int m_nPixelHeight = 0;   // edit 1014
  double m_dWidth = 0;      // "Width :" (edit 1015), metres
  double m_dHeight = 0;     // "Height:" (edit 1016), metres
  int m_bGrey = 0;          // "Gray document"
  int m_nType = kGreyOrPalette;
  int m_bKeepRatio = 1;     // "Keep ratio"

 private:
  CWnd* m_pParent;
};
