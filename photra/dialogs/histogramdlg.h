// "Histogram correction" of an 8-bit grey image: equalisation, matching of the
// histogram of a reference image read from a BMP file, or stretching of the occupied levels.
// Every Apply works on the result of the previous one; Reset goes back to the image given;
// OK writes the working image into it.
#pragma once

#include <memory>
#include <string>

#include "imagelib/bmp.h"
#include "kxdialog.h"

class CHistogramDlg : public KxDialog {
 public:
  static constexpr int IDD = 141;
  static constexpr int IDC_OK = 1072;
  static constexpr int IDC_RESET = 1071;
  static constexpr int IDC_CANCEL = 1022;
  static constexpr int IDC_APPLY = 1073;
  static constexpr int IDC_IMAGE = 1082;
  static constexpr int IDC_HISTOGRAM = 1079;
  static constexpr int IDC_EQUALIZATION = 1074;
  static constexpr int IDC_MATCHING = 1075;
  static constexpr int IDC_STRETCHING = 1076;
  static constexpr int IDC_CLASSIC = 1080;
  static constexpr int IDC_CUMULATED = 1081;
  // The largest image frame; the frame takes the image's proportions inside it.
  static constexpr int kPreviewLimitWidth = 420;
  static constexpr int kPreviewLimitHeight = 320;

  explicit CHistogramDlg(CWnd* parent = nullptr);
  ~CHistogramDlg() override;

  void Setup(Bmp8* image);
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The preview of a w x h image fitted into the limit, width first (integer arithmetic).
  static void FitPreview(int w, int h, int limitWidth, int limitHeight, int& previewWidth, int& previewHeight);
  // The correction of the chosen method; for matching, the reference file's path. Returns
  // an empty text, or the message to show (the working image then stays).
  std::string Apply(int method, const char* referencePath = nullptr);
  void Reset();
  // The bars of the histogram drawn in a frame whose bottom is `bottom` and height `height`:
  // for every level drawn, its top y (the bar runs from bottom - 3 up to it). -1 where the
  // classic view draws nothing.
  void BarTops(bool cumulated, int bottom, int height, int tops[256]) const;

  const Bmp8& GetWorkingImage() const { return *m_working; }
  int m_method = 0;
  int m_view = 1;

 private:
  void Recount();
  void Redraw();

  std::unique_ptr<Bmp8> m_working;
  Bmp8* m_source = nullptr;
  unsigned m_histogram[256] = {};
};
