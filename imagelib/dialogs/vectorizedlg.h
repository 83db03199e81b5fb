// The vectoriser's windows: the "Vectorize" parameters dialog (template 127) and the functions
// through which the vectoriser reports its progress to the "Vectorization in progress" window
// (template 143, CVectorizeProgressDlg of cam/editingraster.h) and learns of a cancellation.
#pragma once
#include "kxdialog.h"
#include "shell/unitvalues.h"

class CVectorizeProgressDlg;

class CVectorizeDlg : public KxDialog {
 public:
  static constexpr int IDD = 127;
  static constexpr int IDC_ALLOWANCE = 362;
  static constexpr int IDC_SMOOTHING = 363;
  static constexpr int IDC_CENTER_LINE = 364;
  static constexpr int IDC_FAST = 365;
  static constexpr int IDC_SPOT_FILTERING = 366;
  static constexpr int IDC_ORIGINAL_VALUES = 367;
  static constexpr int IDC_ALLOWANCE_LOW = 605;
  static constexpr int IDC_ALLOWANCE_BAR = 606;
  static constexpr int IDC_ALLOWANCE_HIGH = 607;
  static constexpr int IDC_NOISE_LOW = 608;
  static constexpr int IDC_NOISE_HIGH = 609;
  static constexpr int IDC_SMOOTHING_LOW = 610;
  static constexpr int IDC_SMOOTHING_HIGH = 611;
  static constexpr int IDC_ON_BLACK = 612;
  static constexpr int IDC_NOISE = 613;
  static constexpr int IDC_NOISE_BAR = 614;
  static constexpr int IDC_SMOOTHING_BAR = 615;
  static constexpr int IDC_THINNING_MAX = 616;

  // Scroll codes of a horizontal bar.
  enum ScrollCode { kLineLeft = 0, kLineRight = 1, kPageLeft = 2, kPageRight = 3, kThumbPosition = 4,
                    kThumbTrack = 5, kLeft = 6, kRight = 7, kEndScroll = 8 };

  explicit CVectorizeDlg(CWnd* parent = nullptr);
  ~CVectorizeDlg() override;

  int centerLine = 0;
  double allowance = 1.5;
  double smoothing = 0.0;
  double noise = 1.0;
  int onBlack = 1;
  int allowancePos = 15;
  int noisePos = 1;
  int smoothingPos = 0;
  int fast = 0;
  CLengthValue thinningMax = 0.005;
  CLengthValue spotFiltering = 0.005;
  int initialised = 0;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // A horizontal scroll of bar `id` (606, 614 or 615) with its code and, for the thumb codes, the
  // position.
  void OnHScroll(int id, int code, int position);
  // "&Original values": the defaults, "Fast" as it is.
  void OnOriginalValues();

 private:
  void AfterLeaving(int id);
  void PositionsFromValues();

  bool m_busy = false;
};

// The "Vectorization" dialog (template 524) of the conversion into lines and arcs: one chordal
// error, in metres. Leaving the field never keeps an error below 1e-6: the previous value comes
// back, or 1e-6 when that is below too.
class CCordalErrorDlg : public KxDialog {
 public:
  static constexpr int IDD = 524;
  static constexpr int IDC_ERROR = 1364;
  static constexpr int IDC_PICTURE = 1320;
  static constexpr UINT kPictureBitmap = 542;
  static constexpr double kSmallest = 1e-6;

  explicit CCordalErrorDlg(CWnd* parent = nullptr);
  ~CCordalErrorDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  CLengthValue m_error;

 private:
  void OnLeaveError();
  bool m_busy = false;
};

// Progress of the running vectorisation, shown in the window VecSetProgressDialog names (none:
// nothing is shown and nothing is ever cancelled).
void VecSetProgressDialog(CVectorizeProgressDlg* dialog);
CVectorizeProgressDlg* VecGetProgressDialog();
void VecNextContour();
void VecSetGlobalProgress(double fraction);
void VecSetLocalProgress(double fraction);
// Handles the events waiting (the window's Cancel among them); then whether the user cancelled.
int VecPumpMessages();
