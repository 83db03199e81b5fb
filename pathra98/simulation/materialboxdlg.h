// Dialog 193 "Material definition": the block of material the NC simulation cuts, as its two
// corners and its three sizes, kept consistent field by field as the user leaves each one.
#pragma once

#include <memory>

#include "kxdialog.h"
#include "shell/unitvalues.h"
#include "simulation/ncsimentry.h"

class FieldLeaveWatch;

class CMaterialBoxDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 193;
  enum : int {
    IDC_HEIGHT = 1200,
    IDC_ZMIN = 1201,
    IDC_ZMAX = 1202,
    IDC_XMIN = 1203,
    IDC_LENGTH = 1204,
    IDC_XMAX = 1205,
    IDC_YMAX = 1206,
    IDC_WIDTH = 1207,
    IDC_YMIN = 1208,
    IDC_PICTURE = 1034,
    IDC_BOX_OF_PATHS = 1176,
    IDC_CLIP_TO_ZERO = 1177,
  };
  static constexpr UINT kPictureId = 194;

  explicit CMaterialBoxDlg(CWnd* parent = nullptr);
  ~CMaterialBoxDlg() override;

  // The block (millimetres) filled by the caller and read back after "OK"; the toolpaths' box is what
  // "Box of pathes" puts in.
  NcSimBox m_box;
  NcSimBox m_paths;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  // What leaving field `id` does once every field has been read: its rule, or the value it had
  // before the edit when the rule refuses it.
  void OnFieldLeft(int id);
  void OnBoxOfPaths();
  void OnClipToZero();

 private:
  void RecomputeSizes();
  void Show();
  double& Coordinate(int axis, bool maximum) { return (maximum ? m_box.max : m_box.min)[axis]; }

  CLengthValue m_fields[9];  // metres: x min, x max, length, y min, y max, width, z min, z max, height
  NcSimBox m_shownBox;       // the values as last shown, restored when an edit is refused
  double m_shownSizes[3] = {0, 0, 0};
  std::unique_ptr<FieldLeaveWatch> m_leave;
};
