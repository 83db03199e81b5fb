// The two smoothing settings dialogs: "Tangential smoothing" (lengths in the host's unit, a
// tolerance slider) and "Lissage tangent (2)" (every parameter as a plain number).
#pragma once
#include "kxdialog.h"
#include "liblisse.h"
#include "shell/unitvalues.h"

// Control ids.
inline constexpr int kIdcLengthMin = 1001;
inline constexpr int kIdcRadiusMin = 1002;
inline constexpr int kIdcErrorMax = 1003;
inline constexpr int kIdcEpsilon = 1004;
inline constexpr int kIdcWindowPrecision = 1005;
inline constexpr int kIdcSplinePrecision = 1006;
inline constexpr int kIdcStepMax = 1007;
inline constexpr int kIdcSegmentLengthMax = 1008;
inline constexpr int kIdcSegmentChordError = 1009;
inline constexpr int kIdcValidation = 1014;

// "Tangential smoothing" (template 130).
class CLisseDlg : public KxDialog {
 public:
  // Shows the record's values when it was set, else the defaults.
  CLisseDlg(const LibLisseParam& param, CWnd* parent = nullptr);
  ~CLisseDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The dialog's values into a record (the host's two subdivision values become 0).
  void Store(LibLisseParam& param, double& segmentLengthMax, double& segmentChordError) const;

  CLengthValue m_lengthMin, m_radiusMin, m_errorMax;  // metres
  int m_stepMax = 20;
  int m_validation = 0;
};

// "Lissage tangent (2)" (template 129).
class CLisseDlg2 : public KxDialog {
 public:
  CLisseDlg2(const LibLisseParam& param, double segmentLengthMax, double segmentChordError, CWnd* parent = nullptr);
  ~CLisseDlg2() override;

  void DoDataExchange(CDataExchange* pDX) override;
  // The dialog's values into a record; validation is left as it is.
  void Store(LibLisseParam& param, double& segmentLengthMax, double& segmentChordError) const;

  // The record as the dialog shows it (the defaults for a record that was never set); its
  // validation is not shown.
  LibLisseParam m_param{0.1, 0.35, 1.0, 0, 2147483647, 0.0001, 0, 20};
  double m_segmentLengthMax = 0.05, m_segmentChordError = 0.00015;
};

// The dialog entries behind "_DoDlgLibLisse@24" and "_DoDlgLibLisse2@24".
int32_t LisseSettingsDialog(LisseWindow parent, double* segmentLengthMax, double* segmentChordError,
                            LibLisseParam* param, int32_t unit);
int32_t LisseSettingsDialog2(LisseWindow parent, double* segmentLengthMax, double* segmentChordError,
                             LibLisseParam* param, int32_t unit);
