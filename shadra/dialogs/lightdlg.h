// The "Light Editor": the lights of a rendering, one ambient entry that cannot be deleted and any
// number of point, directional and spot lights. The main rendering window creates it once,
// modeless, shows and hides it, and takes from it the light array and the scene file's light
// block. Edits reach a light's record when the selection changes, when the array is taken or
// when the block is written.
#pragma once

#include <QtGui/QColor>

#include <string>
#include <vector>

#include "kxdialog.h"
#include "lightrecord.h"

class CBallCtrl;
struct SceneLight;
class SpotCtrl;
class QListWidget;
class QSlider;

class CLightDlg : public KxDialog {
 public:
  static constexpr int IDD = 145;
  static constexpr int IDC_LIST = 1028;
  static constexpr int IDC_ADD = 1019;
  static constexpr int IDC_DELETE = 1020;
  static constexpr int IDC_COLOR = 1034;
  static constexpr int IDC_POINT = 1022;
  static constexpr int IDC_DIRECTIONAL = 1023;
  static constexpr int IDC_SPOT = 1024;
  static constexpr int IDC_AMBIENT = 1045;
  static constexpr int IDC_TYPE_GROUP = 1039;
  static constexpr int IDC_POINT_PICTURE = 1091;
  static constexpr int IDC_DIRECTIONAL_PICTURE = 1092;
  static constexpr int IDC_SPOT_PICTURE = 1093;
  static constexpr int IDC_AMBIENT_PICTURE = 1094;
  static constexpr int IDC_INTENSITY = 1009;
  static constexpr int IDC_INTENSITY_TEXT = 1079;
  static constexpr int IDC_FIELD = 1046;
  static constexpr int IDC_FIELD_TEXT = 1076;
  static constexpr int IDC_CUTOFF = 1047;
  static constexpr int IDC_CUTOFF_TEXT = 1077;
  static constexpr int IDC_DISTANCE = 1162;
  static constexpr int IDC_POSITION_BALL = 1159;
  static constexpr int IDC_DIRECTION_BALL = 1160;
  static constexpr int IDC_SPOT_CTRL = 1095;
  static constexpr int IDC_PARAMETERS = 1114;

  explicit CLightDlg(CWnd* parent = nullptr);
  ~CLightDlg() override;
  CLightDlg(const CLightDlg&) = delete;
  CLightDlg& operator=(const CLightDlg&) = delete;

  BOOL OnInitDialog() override;
  // The window's placement in the plug-in's profile, section "LightDlgPos": the owner restores it once
  // the window is made (hidden unless the saved placement says shown) and saves it when it closes.
  static constexpr const char* kPlacementSection = "LightDlgPos";
  bool RestorePlacement();
  bool SavePlacement();
  BOOL OnCommand(UINT id, UINT code) override;

  // Copies of every light in list order (the shown one's edits stored first).
  std::vector<LightRecord> Lights();
  const std::vector<NamedLight>& Entries() const { return m_lights; }
  int Shown() const { return m_shown; }

  bool WriteLightBlock(std::string& out);
  // Replaces the list by the block at pos; a malformed block leaves the list as it was.
  bool ReadLightBlock(const std::string& bytes, size_t& pos);
  // The same through the scene file's container.
  bool WriteScene(std::vector<SceneLight>& out);
  bool ReadScene(const std::vector<SceneLight>& in);

  // The colour the user picks with "Color"; false when the choice is cancelled. Tests replace it.
  virtual bool ChooseColour(QColor& chosen);

  // The edited values the controls show.
  int Type() const { return m_type; }
  float EditedColour(int channel) const { return m_colour[channel]; }

 private:
  QListWidget* List() const;
  QSlider* Slider(int id) const;
  CBallCtrl* Ball(int id) const;
  SpotCtrl* Spot() const;

  void Append(const std::string& name, const LightRecord& l);
  void ShowSelection();
  void StoreShown();
  void ReadControls();
  void WriteControls();
  void EnableForType();
  void WriteTexts();
  void PaintSwatch();
  void OnAdd();
  void OnDelete();
  void OnColour();
  void OnSlider(int id);

  std::vector<NamedLight> m_lights;
  int m_shown = -1;
  int m_nextNumber = 1;
  bool m_busy = false;
  // Edited values.
  float m_colour[3] = {0, 0, 0};
  int m_type = -1;
  int m_field = 20, m_cutOff = 40, m_factor = 7, m_intensity = 10;
};
