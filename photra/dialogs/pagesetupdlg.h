// "Page setup" of the editor's printing: the printed width and height, "Full size image",
// "Center image" and "Keep ratio", with a preview of the printer's page and the image on it.
// The page's measures come from the caller (the editor's printer); without them the preview
// says that no printer is available. FitRectKeepingAspect and PlaceImageOnPage are the placement
// rules that the printing shares.
#pragma once

#include "kxdialog.h"
#include "shell/unitvalues.h"

class Bmp;

// Integer rectangle, right and bottom exclusive.
struct PhotraRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const PhotraRect&) const = default;
};

// The content scaled into the container with its proportions, centred along the free axis. An
// empty content gives the container.
PhotraRect FitRectKeepingAspect(const PhotraRect& container, const PhotraRect& content);
// The image of iw x ih on the page: fitted (full size, which wins), centred, or at the top left.
PhotraRect PlaceImageOnPage(const PhotraRect& page, int iw, int ih, bool fullSize, bool centre);

// The printer's page: its size in millimetres and in pixels. All zero: no printer.
struct PhotraPrinterPage {
  double widthMm = 0, heightMm = 0;
  int widthPixels = 0, heightPixels = 0;
  bool IsValid() const { return widthMm > 0 && heightMm > 0 && widthPixels > 0 && heightPixels > 0; }
};

class CPageSetupDlg : public KxDialog {
 public:
  static constexpr int IDD = 132;
  static constexpr int IDC_HEIGHT = 1016;
  static constexpr int IDC_WIDTH = 1019;
  static constexpr int IDC_FULL_SIZE = 1018;
  static constexpr int IDC_CENTRE = 1025;
  static constexpr int IDC_KEEP_RATIO = 1026;
  static constexpr int IDC_PREVIEW = 1024;

  explicit CPageSetupDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The image's rectangle in the preview of a control of w x h pixels; false without a printer.
  bool PreviewRects(int w, int h, PhotraRect& page, PhotraRect& image) const;
  // The rules of leaving the width or height field.
  void AfterLeaving(int id);

  CLengthValue m_height;
  CLengthValue m_width;
  int m_fullSize = 0;
  int m_centre = 0;
  int m_keepRatio = 1;
  const Bmp* m_image = nullptr;
  PhotraPrinterPage m_printer;

 private:
  void Redraw();
};
