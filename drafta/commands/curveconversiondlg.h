// The "Conversion of curves" dialog of the command dialogs (template 441): three picture
// buttons (1188 circle, 1189 ellipse, 1190 rectangle) of which one is chosen. It only carries the
// choice: the caller sets the one to show selected, runs it modally and reads it back after OK.
//
// Declared here as the drawing document uses it; the body comes with the command dialogs.
#pragma once

class CWnd;

class CCurveConversionDlg {
 public:
  static constexpr int IDD = 441;
  static constexpr int kCircle = 0;
  static constexpr int kEllipse = 1;
  static constexpr int kRectangle = 2;

  explicit CCurveConversionDlg(CWnd* parent = nullptr) : m_pParent(parent) {}
  CCurveConversionDlg(const CCurveConversionDlg&) = delete;
  CCurveConversionDlg& operator=(const CCurveConversionDlg&) = delete;

  // IDOK (1) when the user chose a shape.
  int DoModal();

  int m_shape = kCircle;  // 0 to 2

 private:
  CWnd* m_pParent;
};
