// "Image deformation": resize, resample, horizontal or vertical skew, flip, mirror and rotation
// of a working copy of the document image. Operations accumulate on the copy; OK applies the
// chosen operation once when nothing was previewed, then copies the result into the document.
// The size fields are linked: a pixel count, a percentage and a length of each side, and a
// pixel offset and its percentage of each skew, follow one another when a field is left.
#pragma once

#include <memory>

#include "kxdialog.h"
#include "shell/unitvalues.h"

class Bmp;

class CImageDeformationDlg : public KxDialog {
 public:
  static constexpr int IDD = 105;
  static constexpr int IDC_PREVIEW_IMAGE = 1024;
  static constexpr int IDC_ANGLE = 1016;
  static constexpr int IDC_OFFSET_X = 1029;
  static constexpr int IDC_OFFSET_Y = 1039;
  static constexpr int IDC_EVOLUTION_X = 1031;
  static constexpr int IDC_EVOLUTION_Y = 1032;
  static constexpr int IDC_SIZE_X = 1036;
  static constexpr int IDC_SIZE_Y = 1038;
  static constexpr int IDC_PIXELS_X = 1033;
  static constexpr int IDC_PIXELS_Y = 1037;
  static constexpr int IDC_OFFSET_X_PERCENT = 1026;
  static constexpr int IDC_OFFSET_Y_PERCENT = 1028;
  static constexpr int IDC_RESIZE = 1007;  // the first of the seven operation buttons
  static constexpr int IDC_RESAMPLE = 1008;
  static constexpr int IDC_ROTATION = 1013;
  static constexpr int IDC_PREVIEW = 1030;
  static constexpr int IDC_OK = 1018;
  static constexpr int IDC_RESET = 1020;
  static constexpr int IDC_CANCEL = 1019;

  enum Operation { kResize, kResample, kSkewX, kSkewY, kFlip, kMirror, kRotation };

  explicit CImageDeformationDlg(CWnd* parent = nullptr);
  ~CImageDeformationDlg() override;

  void Setup(Bmp* document);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The present operation on the working image (sets previewed; a zero rotation does nothing).
  void ApplyOperation();
  // The linked fields after field `id` was left.
  void Convert(int id);
  // The values of a fresh start from the working image.
  void ResetValues();

  const Bmp* GetWorkingImage() const { return m_working.get(); }
  bool IsPreviewed() const { return m_previewed != 0; }

  CAngleValue m_angle;
  int m_offsetX = 0;
  int m_offsetY = 0;
  CPercentValue m_evolutionX;
  CPercentValue m_evolutionY;
  CLengthValue m_sizeX;
  CLengthValue m_sizeY;
  int m_pixelsX = 0;
  int m_pixelsY = 0;
  CPercentValue m_offsetXPercent;
  CPercentValue m_offsetYPercent;
  int m_operation = kResize;

 private:
  void EnableFields();
  void Redraw();

  std::unique_ptr<Bmp> m_working;
  Bmp* m_document = nullptr;
  int m_previewed = 0;
};
