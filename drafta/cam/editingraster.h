// What the document's scanner, vectoriser and photo commands use of the raster image library:
// the scanner source choice and acquisition, the vectoriser with its parameters and progress
// window, and the photo dialogs.
//
// Declared here for the document; the bodies come with the raster image library.
#pragma once

#include <vector>

#include "shell/unitvalues.h"

class CDraftaDoc;
class CImage;
class CObList;
class CWnd;
class CZone;

// The scanner source choice.
void TwainSelectSource(CWnd* window);
// Acquires a picture into `dib` (a packed device-independent bitmap) with the rectangle it
// covers, which the scanner's dialog may change: 1 on success, 0 on failure or cancel (the
// library shows its own messages).
int TwainAcquire(CWnd* window, double& left, double& top, double& right, double& bottom,
                 std::vector<unsigned char>& dib);
// Whether the scanner library loads and lists a device; reports nothing.
bool ScannerPresent();

// The vectoriser's parameters: two modes, two accuracies (lengths) and filter values, at these
// places (the others are kept as they are); the program's values start as kVectorizeDefaults.
inline constexpr int kVectorizeParameterCount = 13;
enum VectorizeParameter {
  kVecOnBlack, kVecCenterLine, kVecThinningMax, kVecSpotFiltering, kVecNoiseFiltering, kVecAllowance,
  kVecSmoothing, kVecFast
};
inline constexpr double kVectorizeDefaults[kVectorizeParameterCount] = {1, 0, 0.005, 0.005, 1.0, 1.5, 0.0, 0};
void VectorizeSetParameters(const double values[kVectorizeParameterCount]);

// The modeless "Vectorization in progress" window (dialog 143) that the vectoriser reports to.
class CVectorizeProgressDlg {
 public:
  explicit CVectorizeProgressDlg(CWnd* parent = nullptr);
  ~CVectorizeProgressDlg();
  CVectorizeProgressDlg(const CVectorizeProgressDlg&) = delete;
  CVectorizeProgressDlg& operator=(const CVectorizeProgressDlg&) = delete;
  // Creates and shows the window, centred over its parent; 0 when it could not be made.
  int Create();
  void Destroy();

  // The contour number shown at once; the bars are drawn only when their percentage changes.
  void SetContourNumber(int number);
  void SetGlobalPercent(int percent);
  void SetLocalPercent(int percent);
  int GetContourNumber() const { return m_contour; }
  // 1 once the user pressed Cancel; it stays set.
  int IsAborted() const { return m_abort; }
  void OnCancel();
  // The window while it exists (for whoever drives it), else null.
  CWnd* GetWindow() const;

 private:
  CWnd* m_parent;
  void* m_window = nullptr;
  int m_contour = 0;
  int m_lastGlobal = 0;
  int m_lastLocal = 0;
  int m_abort = 0;
};

// Traces the picture and adds the curves found to the group; returns the number added.
int VectorizeImage(CImage* picture, CDraftaDoc* document, CZone* group, CVectorizeProgressDlg* progress);

// The "Vectorize" parameters dialog (dialog 127) on the values given; IDOK or IDCANCEL.
class CVectorizeParamDlg {
 public:
  explicit CVectorizeParamDlg(CWnd* parent = nullptr);
  ~CVectorizeParamDlg();
  CVectorizeParamDlg(const CVectorizeParamDlg&) = delete;
  CVectorizeParamDlg& operator=(const CVectorizeParamDlg&) = delete;
  int DoModal();
  double m_values[kVectorizeParameterCount] = {};

 private:
  CWnd* m_parent;
};

// The wizard that offers a picture source when the photo command finds none (dialog 475):
// IDOK or IDCANCEL, and the choice made: 1 "Use the scanner to get a bitmap for Photo", 2 "Load
// a bitmap"; 0 after Cancel.
class CPhotoWizardDlg {
 public:
  explicit CPhotoWizardDlg(CWnd* parent = nullptr);
  ~CPhotoWizardDlg();
  CPhotoWizardDlg(const CPhotoWizardDlg&) = delete;
  CPhotoWizardDlg& operator=(const CPhotoWizardDlg&) = delete;
  int DoModal();
  int m_choice = 1;

 private:
  CWnd* m_parent;
};

// The "Photo" dialog (dialog 203): engraving size and halftone of a photograph made from the
// first of the pictures given; the mask objects (curves selected with it) limit the engraved
// surface to their closed shapes. -1 without a picture; on IDOK the result picture (a packed
// device-independent bitmap) and the engraving width and height (metres).
class CPhotoDlg {
 public:
  CPhotoDlg(CWnd* parent, CObList& pictures);
  ~CPhotoDlg();
  CPhotoDlg(const CPhotoDlg&) = delete;
  CPhotoDlg& operator=(const CPhotoDlg&) = delete;
  int DoModal();

  CObList* m_maskObjects = nullptr;  // not owned; null or empty: no mask
  CLengthValue m_size;  // the engraving's maximum depth, the length kept from one photo to the next
  std::vector<unsigned char> m_result;
  double m_width = 0;
  double m_height = 0;

 private:
  CWnd* m_parent;
  CObList* m_pictures;
};
