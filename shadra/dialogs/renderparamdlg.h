// The "Renderer Parameters" dialog: where the finished picture goes, its size in pixels (kept in
// the profile), reflection levels, shadows and the post-processing effects. The main rendering
// window creates it once, modeless, sets its size when the picture area changes and reads it when
// a rendering is prepared; the values travel in scene files as an eleven-number block.
#pragma once

#include <string>

#include "kxdialog.h"

// What the main rendering window tells the dialog: the picture size that fits its picture area.
class ShRenderSizeSource {
 public:
  virtual ~ShRenderSizeSource() = default;
  virtual void FittingSize(int& width, int& height) = 0;
};

struct ShRenderParams {
  int computeShadow = 0;
  int reflectionLevels = 3;
  int antialiasing = 0;
  int softShadows = 0;
  int fieldEffect = 0;
  int photoEffect = 0;
  int output = 0;  // 0 back to the host program, 1 a BMP file
  int sizeX = 640;
  int sizeY = 480;
  int keepRatio = 1;
  int displayFit = 0;
  bool operator==(const ShRenderParams&) const = default;
};

constexpr int kShRenderSizeMax = 16384;
constexpr int kShReflectionLevelsMax = 1000;

// The scene file's block: eleven little-endian int32 in the order of the record above. Read
// refuses (out and pos untouched) a cut block, sizes outside 1..16384 and reflection levels
// outside 1..1000, which no dialog writes and a renderer must not be given.
void ShWriteRenderParams(const ShRenderParams& p, std::string& out);
// The checks of the read on values already in memory: false for what the read refuses; soft
// shadows are cleared without shadows.
bool ShCheckRenderParams(ShRenderParams& p);
bool ShReadRenderParams(const std::string& bytes, size_t& pos, ShRenderParams& out);

struct SceneRendererBlock;

class CRenderParamDlg : public KxDialog {
 public:
  static constexpr int IDD = 103;
  static constexpr int IDC_SIZE_X = 1002;
  static constexpr int IDC_SIZE_Y = 1003;
  static constexpr int IDC_HOST = 1009;
  static constexpr int IDC_BMP = 1010;
  static constexpr int IDC_ANTIALIASING = 1011;
  static constexpr int IDC_SOFT_SHADOWS = 1012;
  static constexpr int IDC_KEEP_RATIO = 1037;
  static constexpr int IDC_REFLECTIONS = 1050;
  static constexpr int IDC_DISPLAY_FIT = 1053;
  static constexpr int IDC_PHOTO = 1117;
  static constexpr int IDC_FIELD = 1118;
  static constexpr int IDC_SHADOW = 1122;

  static constexpr const char* kEmptyMessage = "Please enter a value.";
  static constexpr const char* kLevelsMessage = "Reflections levels must be higher than 0.";
  static constexpr const char* kSizeMessage = "The picture size must be between 1 and 16384 pixels.";

  // The profile (Shadra.ini) keeps the picture size; an empty path keeps nothing.
  CRenderParamDlg(ShRenderSizeSource* mainWindow, const std::string& profilePath, CWnd* parent = nullptr);
  ~CRenderParamDlg() override;
  CRenderParamDlg(const CRenderParamDlg&) = delete;
  CRenderParamDlg& operator=(const CRenderParamDlg&) = delete;

  BOOL OnInitDialog() override;
  // The window's placement in the plug-in's profile, section "ParamDlgPos": the owner restores it once
  // the window is made (hidden unless the saved placement says shown) and saves it when it closes.
  static constexpr const char* kPlacementSection = "ParamDlgPos";
  bool RestorePlacement();
  bool SavePlacement();
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  void SetSize(int x, int y);
  int GetSizeX();
  int GetSizeY();
  const ShRenderParams& Values() const { return m_p; }
  double Ratio() const { return m_ratio; }

  void WriteBlock(std::string& out);
  bool ReadBlock(const std::string& bytes, size_t& pos);
  // The same through the scene file's container.
  void WriteScene(SceneRendererBlock& out);
  bool ReadScene(const SceneRendererBlock& in);

 private:
  void AfterLeaving(int id);
  void Refocus(int id, const char* message);
  void TakeControls();
  void ShowFit();

  ShRenderSizeSource* m_main;
  std::string m_profile;
  ShRenderParams m_p;
  double m_ratio = 640.0 / 480.0;
  bool m_inCheck = false;
};
