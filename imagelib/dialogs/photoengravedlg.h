// The "Photo" dialog (template 203): the engraving size and dot step of a photograph, its
// brightness, contrast, smoothing, sharpening, negative and halftone type, with a preview. The
// caller gives the picture (a packed DIB and the size of its rectangle), optionally a mask drawer
// and the maximum depth; after OK it reads the result (an 8-bit black and white image of one pixel
// per step, physical size width x height) and the maximum depth.
//
// Leaving "Width :" or "Height :" with "Keep scaling " set makes the other length follow the
// picture's proportions; ticking "Keep scaling " applies the width's rule at once. The three step
// presets set the step and lock its field; "Customize step" unlocks it.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "kxdialog.h"
#include "shell/unitvalues.h"

class Bmp;
class Bmp1;
class QProgressBar;

class CPhotoEngraveDlg : public KxDialog {
 public:
  static constexpr int IDD = 203;
  // Controls.
  static constexpr int IDC_WIDTH = 1001;
  static constexpr int IDC_HEIGHT = 1002;
  static constexpr int IDC_STEP = 1003;
  static constexpr int IDC_KEEP_SCALING = 1037;
  static constexpr int IDC_FAST = 1039;
  static constexpr int IDC_STANDARD = 1016;
  static constexpr int IDC_THIN = 1040;
  static constexpr int IDC_CUSTOM_STEP = 1041;
  static constexpr int IDC_NEGATIVE = 1172;
  static constexpr int IDC_HALFTONE = 1173;
  static constexpr int IDC_PREVIEW_PANE = 1175;
  static constexpr int IDC_EDGE_ENHANCE = 1179;
  static constexpr int IDC_SMOOTHING = 1180;
  static constexpr int IDC_CONTRAST = 1182;
  static constexpr int IDC_BRIGHTNESS = 1183;
  static constexpr int IDC_MAX_DEPTH = 1188;
  static constexpr int IDC_PROGRESS = 1193;
  static constexpr int IDC_PREVIEW = 1170;
  static constexpr int IDC_TIP = 1196;
  // Step presets in metres: "Fast", "Standard", "Thin".
  static constexpr double kStepFast = 0.000254;
  static constexpr double kStepStandard = 0.0002;
  static constexpr double kStepThin = 0.000127;

  explicit CPhotoEngraveDlg(CWnd* parent = nullptr);
  ~CPhotoEngraveDlg() override;
  CPhotoEngraveDlg(const CPhotoEngraveDlg&) = delete;
  CPhotoEngraveDlg& operator=(const CPhotoEngraveDlg&) = delete;

  // The picture to engrave (copied when the dialog opens) and its rectangle's size in metres.
  void SetPicture(const void* dib, int size, double width, double height);
  // Draws the mask at w x h pixels over the picture's rectangle: a new one-bit image whose set
  // bits (white) lie outside the mask's shapes, or null. Without one the whole halftone stays.
  void SetMaskDrawer(std::function<Bmp1*(int w, int h)> drawer);

  // -1 at once, showing nothing, without a picture the library reads.
  int DoModal() override;

  CLengthValue m_maxDepth;   // "Maximum depth " (edit 1188), set by the caller
  CLengthValue m_height;     // edit 1002
  CLengthValue m_width;      // edit 1001
  CLengthValue m_step;       // edit 1003, one pixel of the result
  int m_edgeEnhance = 0;     // 1179
  int m_keepScaling = 1;     // 1037
  int m_negative = 0;        // 1172
  int m_smoothing = 0;       // 1180
  int m_stepChoice = 0;      // 0 "Fast", 1 "Standard", 2 "Thin", 3 "Customize step"
  int m_halftone = 0;        // combo 1173: table screen, error diffusion, ordered pattern
  int m_brightness = 0;      // slider 1183, -127 to 127
  int m_contrast = 0;        // slider 1182, -127 to 127

  // The image of the last preview, after OK the final image; null before. Owned by the dialog.
  const Bmp* GetResult() const { return m_result.get(); }
  const Bmp* GetSource() const { return m_source.get(); }
  bool IsPreviewShown() const { return m_previewShown; }
  int GetPreviewWidth() const { return m_previewWidth; }
  int GetPreviewHeight() const { return m_previewHeight; }

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  void AfterLeaving(int id);
  // Runs the treatment at the pane's size (preview) or at one pixel per step; false when the
  // size cannot be made, `tooLarge` then telling whether it was too large for a picture or for
  // the memory.
  bool Compute(bool atSteps, bool& tooLarge);
  bool Compute(bool atSteps) {
    bool tooLarge = false;
    return Compute(atSteps, tooLarge);
  }
  // Compute's work, an allocation failure left to Compute to catch.
  bool Treat(bool atSteps, bool& tooLarge, QProgressBar* bar);
  void ShowStepLock();

  std::vector<unsigned char> m_dib;
  double m_pictureWidth = 0, m_pictureHeight = 0;
  std::function<Bmp1*(int, int)> m_maskDrawer;
  std::unique_ptr<Bmp> m_source;
  std::unique_ptr<Bmp> m_result;
  std::unique_ptr<Bmp1> m_mask;
  bool m_previewShown = false;
  int m_previewWidth = 0, m_previewHeight = 0;
  bool m_inCheck = false;
};
