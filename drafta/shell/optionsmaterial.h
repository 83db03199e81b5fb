// The material pages of the options sheet: the default material (work plate) of new documents.
// The simplified page serves the Dravenmark workspace, the full page the other one. Each reads
// the stored default when it is first shown and stores its values as the new default at OK; the
// current document keeps its material.
#pragma once

#include <memory>

#include "kxdialog.h"
#include "shell/unitvalues.h"

class CSupport;
class FieldLeaveWatch;

enum : int {
  // Simplified page (template 301).
  IDC_MAT_AUTO_MARGINS = 1233,
  IDC_MAT_HEIGHT = 1002,
  IDC_MAT_WIDTH = 1001,
  IDC_MAT_BOTTOM = 1238,
  IDC_MAT_RIGHT = 1236,
  IDC_MAT_LEFT = 1235,
  IDC_MAT_TOP = 1237,
  IDC_MAT_SAME_MARGINS = 1234,
  IDC_MAT_THICKNESS = 335,
  // Full page (template 300) and the material dialog (template 103).
  IDC_MATF_WIDTH = 132,
  IDC_MATF_LEFT = 133,
  IDC_MATF_RIGHT = 134,
  IDC_MATF_HEIGHT = 135,
  IDC_MATF_BOTTOM = 136,
  IDC_MATF_TOP = 137,
  IDC_MATF_DEPTH = 138,
  IDC_MATF_DEPTH_TOP = 139,
  IDC_MATF_DEPTH_BOTTOM = 140,
  IDC_MATF_ZERO_Y = 145,
  IDC_MATF_ZERO_Z = 146,
  IDC_MATF_ZERO_X = 147,
};

// The ratios of the automatic margins: 15 % of the height at the bottom and top, 10 % of the
// width at the left and right.
inline constexpr double kAutoMarginHeightRatio = 0.15;
inline constexpr double kAutoMarginWidthRatio = 0.1;

// The twelve lengths of a material (metres), as the full page and the material dialog edit them.
struct MaterialLengths {
  CLengthValue width, height, depth;
  CLengthValue right, left, bottom, top;
  CLengthValue depthTop, depthBottom;  // the depth margins
  CLengthValue zeroX, zeroY, zeroZ;    // the zero point (the material's origin)

  // From and to a material object.
  void ReadFrom(CSupport& material);
  void WriteTo(CSupport& material) const;
};

class CWOptions98Material : public KxPropertyPage {
 public:
  CWOptions98Material();
  ~CWOptions98Material() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // Stores the material as the default (origin 0, 0, 0 and no depth margins) and forgets the
  // default model, so that new documents start from this material.
  void OnOK() override;

  int m_autoMargins = 0;
  int m_sameMargins = 0;
  // The page edits the width, height, thickness (depth) and the four margins; the origin and the
  // depth margins are stored as 0.
  MaterialLengths m_material;

 private:
  void OnFieldLeft(int id);
  void ApplyAutoMargins();
  void CopyLeftMargin();
  void EnableMargins();
  std::unique_ptr<FieldLeaveWatch> m_watch;
};

class CWOptions98MaterialFull : public KxPropertyPage {
 public:
  CWOptions98MaterialFull();
  ~CWOptions98MaterialFull() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Stores the material as the default of new documents.
  void OnOK() override;

  MaterialLengths m_material;

 private:
  std::unique_ptr<FieldLeaveWatch> m_watch;
};

// The data exchange of the material's twelve lengths with their range checks, shared by the full
// page and the material dialog: width, height and depth above 0, borders 0 or more, each at most
// 1e11 metres.
void ExchangeMaterialLengths(CDataExchange* pDX, MaterialLengths& m);
