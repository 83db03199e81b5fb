// "Correction of colors": a sheet of three pages (percentages of red, green and blue; of hue,
// saturation and value; brightness and contrast) with a preview of the working image at the
// right of the pages. The sheet works on a copy of the image that its setup call makes; the
// caller copies it back into the document on OK and deletes it in every case.
//
// The sheet's Apply button is its "Preview": it applies the values of the page in front to the
// working image and sets them back to zero, so that corrections accumulate. OK applies the page
// in front once more when the Preview button is still enabled; values typed on a page that is
// not in front and never previewed are not applied.
#pragma once

#include "kxdialog.h"
#include "ui/propsheet.h"

class Bmp;
class CCorrecCoul;

class CPageRGB : public KxPropertyPage {
 public:
  static constexpr int IDD = 118;
  static constexpr int IDC_RED = 1097;
  static constexpr int IDC_GREEN = 1098;
  static constexpr int IDC_BLUE = 1099;
  explicit CPageRGB(CCorrecCoul* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // The fields shown again from the values without counting as a change.
  void ShowValues();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  BOOL OnApply() override;
  int m_red = 0, m_green = 0, m_blue = 0;

 private:
  CCorrecCoul* m_owner;
  bool m_quiet = true;
};

class CPageHSV : public KxPropertyPage {
 public:
  static constexpr int IDD = 120;
  static constexpr int IDC_HUE = 1108;
  static constexpr int IDC_SATURATION = 1099;
  static constexpr int IDC_VALUE = 1100;
  explicit CPageHSV(CCorrecCoul* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // The fields shown again from the values without counting as a change.
  void ShowValues();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  BOOL OnApply() override;
  int m_hue = 0, m_saturation = 0, m_value = 0;

 private:
  CCorrecCoul* m_owner;
  bool m_quiet = true;
};

class CPageLumCont : public KxPropertyPage {
 public:
  static constexpr int IDD = 119;
  static constexpr int IDC_BRIGHTNESS = 1114;
  static constexpr int IDC_CONTRAST = 1079;
  explicit CPageLumCont(CCorrecCoul* sheet);
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  // The two slider positions (-255 ... 255); 0 before the page is shown.
  int GetBrightness() const;
  int GetContrast() const;
  void SetPositions(int brightness, int contrast);

 private:
  CCorrecCoul* m_owner;
};

class CCorrecCoul : public CPropertySheet {
 public:
  static constexpr int IDC_PREVIEW = 4096;
  explicit CCorrecCoul(CWnd* parent = nullptr);
  ~CCorrecCoul() override;
  CCorrecCoul(const CCorrecCoul&) = delete;
  CCorrecCoul& operator=(const CCorrecCoul&) = delete;

  // A copy of the source (kind, size, physical size, palette and pixels) that the corrections
  // change; the caller deletes it after the run.
  Bmp* Setup(const Bmp* source);
  Bmp* GetWorkingImage() const { return m_working; }

  // The page in front applied to the working image, its fields back to zero, the preview redrawn.
  void ApplyActivePage();
  // The preview's size: 300 along the image's longer side, the other in proportion.
  static void PreviewSize(int width, int height, int& previewWidth, int& previewHeight);

  CPageRGB m_rgb;
  CPageHSV m_hsv;
  CPageLumCont m_lumCont;

 private:
  friend class CPageRGB;
  friend class CPageHSV;
  friend class CPageLumCont;
  // Once per run, when the first page is built: the title, the Preview button and the preview.
  void DecorateWindow();
  bool AnyPageModified() const;
  void RefreshPreview();

  Bmp* m_working = nullptr;
  // Whether the Preview button was enabled when the present Preview or OK began.
  bool m_previewPending = false;
};
