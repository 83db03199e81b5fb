// The "Mapping Adjustement" popup: offset and repeats of one map's tiling, along x and y. It has
// no OK or Cancel: the Material Editor creates it once, modeless and without owner, loads a
// tiling, shows it at the cursor and takes the values back when another tiling is chosen or the
// editor's values are taken. Each field is checked when it loses the focus.
#pragma once

#include "kxdialog.h"
#include "materialrecord.h"

class CMappingAdjustDlg : public KxDialog {
 public:
  static constexpr int IDD = 1039;
  static constexpr int IDC_OFFSET_X = 1121;
  static constexpr int IDC_REPEATS_X = 1122;
  static constexpr int IDC_OFFSET_Y = 1123;
  static constexpr int IDC_REPEATS_Y = 1124;

  static constexpr const char* kOffsetMessage = "Tiling Offset must be between -1 and 1.";
  static constexpr const char* kRepeatsMessage = "Tiling Scale must be higher than 0.";

  CMappingAdjustDlg();
  ~CMappingAdjustDlg() override;
  CMappingAdjustDlg(const CMappingAdjustDlg&) = delete;
  CMappingAdjustDlg& operator=(const CMappingAdjustDlg&) = delete;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  void SetValues(float offsetX, float offsetY, float repeatsX, float repeatsY);
  // The fields as typed, checked or not; a field holding no number keeps its last value.
  void GetValues(ShTiling& out);

  // Whether a field's text is a value the field takes (empty text is not).
  static bool Acceptable(int id, const char* text);

 private:
  void AfterLeaving(int id);

  float m_offsetX = 0, m_offsetY = 0, m_repeatsX = 0, m_repeatsY = 0;
  bool m_inCheck = false;
};
