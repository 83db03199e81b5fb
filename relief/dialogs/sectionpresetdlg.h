// The "Section" dialog (template 508) of the section command: the section profile as a quadratic
// curve from (0, Z min) on the outline to (width, Z max), shaped by the start and end angles or
// by dragging its control point in the preview, chosen among twelve named presets kept in
// "CONFIG\PresetGalbe.adz"; the combination mode of the merge ("Replace" ... "Middle", 0 to 5) and
// "Modifications only on previously defined area".
//
// The command presets m_mode and m_restrict; after OK it reads them and Profile(). The presets
// file is read on every opening and written on every OK (Cancel writes nothing); a missing or
// damaged file gives the default presets.
#pragma once

#include <memory>
#include <string>

#include "kxdialog.h"
#include "relief/dialogs/sectionpresets.h"
#include "shell/unitvalues.h"

class FieldLeaveWatch;
class SectionPreviewDrag;

class CSectionPresetDlg : public KxDialog {
 public:
  static constexpr int IDD = 508;
  static constexpr int IDC_PRESET = 1344;
  static constexpr int IDC_MODE_REPLACE = 631;  // the first of the six mode buttons, 631 to 636
  static constexpr int IDC_START_ANGLE = 1191;
  static constexpr int IDC_END_ANGLE = 1192;
  static constexpr int IDC_WIDTH = 1209;
  static constexpr int IDC_Z_MIN = 1223;
  static constexpr int IDC_Z_MAX = 1210;
  static constexpr int IDC_RESTRICT = 1387;
  static constexpr int IDC_PREVIEW = 1227;
  // The preview's size in pixels.
  static constexpr int kPreviewWidth = 240;
  static constexpr int kPreviewHeight = 120;

  explicit CSectionPresetDlg(CWnd* parent = nullptr);
  ~CSectionPresetDlg() override;

  int m_mode = -1;
  int m_restrict = 0;
  // Where the presets are kept; the installation's file unless the caller names another.
  std::string m_presetPath;

  // The profile as the dialog left it: Z min, Z max, width and the control point.
  const SectionProfile& Profile() const { return m_profile; }
  const SectionPresetTable& Presets() const { return m_table; }
  // The preview as last drawn.
  const QImage& Preview() const { return m_preview; }
  const SectionPreviewBox& PreviewBox() const { return m_box; }

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The preview's mouse: a press within 5 pixels of the control point starts a drag, moves
  // follow it, the release ends it (positions in the preview's pixels).
  void PreviewPress(int x, int y);
  void PreviewMove(int x, int y);
  void PreviewRelease(int x, int y);

 private:
  friend class SectionPreviewDrag;
  bool ReadFields();
  void ShowFields();
  void Left(int id);
  // The rule of a field on the profile just read; before is the profile the dialog last accepted.
  void ApplyRule(int id, const SectionProfile& before);
  void LoadPreset(int index);
  void StorePreset();
  void FillList();
  void DrawPreview();
  void DragTo(int x, int y);

  CAngleValue m_startAngle, m_endAngle;
  CLengthValue m_width, m_zMin, m_zMax;
  SectionProfile m_profile;
  SectionPresetTable m_table;
  SectionPreviewBox m_box;
  QImage m_preview;
  bool m_dragging = false;
  bool m_filling = false;
  std::unique_ptr<FieldLeaveWatch> m_watch;
  std::unique_ptr<SectionPreviewDrag> m_drag;
};
