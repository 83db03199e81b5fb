// The "Material Editor": one material record at a time, with a small rendered preview of it on a
// ball or a cube, optionally standing on a floor. The Materials Affectation dialog owns it
// (modeless, created once), fills it from the current material and takes its values back. The
// preview is rendered by the material preview thread that the editor starts when it is made;
// each map's tiling is edited in the Mapping Adjustement popup.
#pragma once

#include <QtGui/QColor>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "kxdialog.h"
#include "materialrecord.h"
#include "shadra/resourcedb.h"

class CImageButton;
class CMappingAdjustDlg;
class ImgTrueColor;
class QObject;
class ShadraPreviewThread;
struct ShadraResourceBases;

class CMaterialEditorDlg : public KxDialog {
 public:
  static constexpr int IDD = 157;
  static constexpr int IDC_COLOUR = 1135;
  static constexpr int IDC_COLOUR_MAP_ON = 1088;
  static constexpr int IDC_MIX_LABEL = 1105;
  static constexpr int IDC_MIX = 1106;
  static constexpr int IDC_MIX_SPIN = 1142;
  static constexpr int IDC_MIX_SEPARATOR = 1150;
  static constexpr int IDC_DIFFUSE = 1108;
  static constexpr int IDC_DIFFUSE_MAP_ON = 1089;
  static constexpr int IDC_SPECULAR = 1110;
  static constexpr int IDC_SPECULAR_MAP_ON = 1090;
  static constexpr int IDC_EXPONENT = 1111;
  static constexpr int IDC_TRANSPARENCY = 1113;
  static constexpr int IDC_TRANSPARENCY_MAP_ON = 1091;
  static constexpr int IDC_REFRACTION = 1114;
  static constexpr int IDC_REFLECTION = 1116;
  static constexpr int IDC_REFLECTION_MAP_ON = 1092;
  static constexpr int IDC_BUMP_MAP_ON = 1093;
  static constexpr int IDC_ENV_MAP_ON = 1094;
  static constexpr int IDC_ENV_COEF = 1122;
  static constexpr int IDC_GROUND = 1118;
  static constexpr int IDC_SPHERE = 1119;
  static constexpr int IDC_BOX = 1120;
  static constexpr int IDC_PREVIEW_AREA = 1125;
  static constexpr int IDC_PREVIEW = 1056;
  static constexpr const char* kPlacementSection = "MaterialsDlgPos";

  // The seven maps, in the order of the record's entry names.
  enum Channel { Colour, Diffuse, Specular, Transparency, Reflection, Bump, Environment, ChannelCount };
  // Thumbnail, map switch and tiling button of each channel (the environment map has no tiling).
  static constexpr std::array<int, ChannelCount> kThumbnail{1166, 1168, 1169, 1170, 1171, 1172, 1179};
  static constexpr std::array<int, ChannelCount> kSwitch{1088, 1089, 1090, 1091, 1092, 1093, 1094};
  static constexpr std::array<int, ChannelCount> kTilingButton{1174, 1173, 1177, 1175, 1178, 1176, 1180};

  // The databases the maps come from (not owned; they outlive the editor). `onClose` is what the
  // owner does when the editor is closed (it takes the values into its current material).
  explicit CMaterialEditorDlg(ShadraResourceBases& bases, CWnd* owner = nullptr);
  ~CMaterialEditorDlg() override;
  CMaterialEditorDlg(const CMaterialEditorDlg&) = delete;
  CMaterialEditorDlg& operator=(const CMaterialEditorDlg&) = delete;
  void SetOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override {}
  // Close: the owner takes the values, the popup is hidden, the window is hidden (not destroyed).
  void OnCancel() override;

  // The owner's exchanges with the current material.
  void FillFromRecord(const MaterialRecord& m);
  void TakeIntoRecord(MaterialRecord& m);
  bool SavePlacement();
  // Hides the window and saves its placement.
  void HideAndSavePlacement();

  // The map shown for a channel (empty when none); Choose lets the user pick one from its
  // database, tests set one directly.
  const ShResourceHandle& Map(Channel c) const { return m_maps[c]; }
  void SetMap(Channel c, ShResourceHandle resource);
  // The image button that shows the map and chooses it.
  CImageButton* Thumbnail(Channel c) const;
  bool MapOn(Channel c) const { return m_switch[c] != 0; }

  // Preview (button 1056): one request at a time; the button stays disabled until its picture is in.
  void RequestPreview();
  bool Busy() const { return m_busy; }
  const ImgTrueColor* PreviewPicture() const { return m_picture.get(); }
  int PreviewRequests() const { return m_requests; }
  // The picture the preview thread hands in (the editor owns it from then on).
  void OnPreviewPicture(ImgTrueColor* picture);

  // The tiling the popup edits (-1 when none), and the popup.
  int EditedTiling() const { return m_editedTiling; }
  CMappingAdjustDlg* Popup() const { return m_popup.get(); }
  const MaterialRecord& Values() const { return m_values; }

  // The colour the user picks with the swatch; false when the choice is cancelled. Tests replace it.
  virtual bool ChooseColour(QColor& chosen);

  // Whether a field's text is a value the field takes (empty text is not), and its message.
  static bool Acceptable(int id, const char* text);
  static const char* MessageOf(int id);

 private:
  void Refresh();
  void EnableChannels();
  void OpenTiling(Channel c);
  void StoreEditedTiling();
  ShTiling* TilingOf(int channel);
  void PaintPreview();
  void ShowThumbnail(Channel c);
  void AfterLeaving(int id);

  ShadraResourceBases& m_bases;
  std::function<void()> m_onClose;
  MaterialRecord m_values;  // scalars and tilings as edited; map names live in m_maps
  std::array<int, ChannelCount> m_switch{};
  std::array<ShResourceHandle, ChannelCount> m_maps;
  int m_ground = 0, m_shape = 1;
  std::unique_ptr<CMappingAdjustDlg> m_popup;
  int m_editedTiling = -1;
  bool m_busy = false, m_inCheck = false;
  int m_requests = 0;
  std::unique_ptr<ImgTrueColor> m_picture;
  std::string m_caption;
  std::unique_ptr<QObject> m_sink;  // pictures of the thread arrive through it; gone with the editor
  std::unique_ptr<ShadraPreviewThread> m_thread;
};
