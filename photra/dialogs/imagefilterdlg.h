// "Image Filtering": eight 3 x 3 neighbourhood filters of the image library applied to a working
// copy of the document image. Each "Apply" filters the result of the previous one, so filters
// chain; "Reset" starts again from the document; OK copies the working image into it.
#pragma once

#include <memory>

#include "kxdialog.h"

class Bmp;

class CImageFilterDlg : public KxDialog {
 public:
  static constexpr int IDD = 145;
  static constexpr int IDC_FILTER = 1135;
  static constexpr int IDC_PREVIEW = 1132;
  static constexpr int IDC_APPLY = 1131;
  static constexpr int IDC_OK = 1130;
  static constexpr int IDC_RESET = 1129;
  static constexpr int IDC_CANCEL = 1128;
  static constexpr int kFilterCount = 8;

  explicit CImageFilterDlg(CWnd* parent = nullptr);
  ~CImageFilterDlg() override;

  void Setup(Bmp* document);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The entry's filter run on the working image, which its result replaces.
  void ApplyFilter(int filter);
  void Reset();
  // The drawn rectangle (left, top, width, height) of the preview in a w x h control: the
  // image's physical proportions, centred, inside a one-pixel frame.
  static void PreviewRect(int w, int h, double physicalWidth, double physicalHeight, int& left, int& top, int& width,
                          int& height);
  static const char* FilterName(int filter);

  const Bmp* GetWorkingImage() const { return m_working.get(); }
  int m_filter = 0;

 private:
  std::unique_ptr<Bmp> m_working;
  Bmp* m_document = nullptr;
};
