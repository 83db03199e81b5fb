// "Information on the image": a read-only text of the current image's name, its size in pixels
// and in the display's length unit, and its kind.
#pragma once

#include <string>

#include "kxdialog.h"

class Bmp;

class CImageInfoDlg : public KxDialog {
 public:
  static constexpr int IDD = 103;
  static constexpr int IDC_TEXT = 1004;
  static constexpr int IDC_OK = 1000;

  explicit CImageInfoDlg(CWnd* parent = nullptr);
  void Setup(const Bmp* image, const char* name);
  // The text the dialog shows, lines ended by "\r\n", the last without.
  static std::string Describe(const Bmp& image, const char* name);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  const Bmp* m_image = nullptr;
  std::string m_name;
};
