// The "Material definition" dialog (template 103): the material's size, borders and zero point.
// It only carries values: the document's material command fills it and applies the result in
// one undo step, scaling the drawing to the new material when "Adjust composition" is checked.
#pragma once

#include <memory>

#include "kxdialog.h"
#include "shell/optionsmaterial.h"

class FieldLeaveWatch;

enum : int {
  IDC_MATDLG_UNIT = 141,
  IDC_MATDLG_UNIT_LABEL = 143,
  IDC_MATDLG_DEFAULT = 142,
  IDC_MATDLG_ADJUST = 750,
  IDC_MATDLG_KEEP_RATIO = 751,
};

class CMaterialDlg : public KxDialog {
 public:
  explicit CMaterialDlg(CWnd* parent = nullptr);
  ~CMaterialDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // A material larger than the default machine's table asks whether to fit it to the table
  // (the dialog then stays open); otherwise the two switches are stored and the dialog closes.
  void OnOK() override;

  MaterialLengths m_material;
  int m_unitIndex = -1;
  int m_adjustComposition = 0;
  int m_keepRatio = 0;
  double m_machineX = 0.0, m_machineY = 0.0, m_machineZ = 0.0;
  double m_ratioHeight = 0.15;  // borders at the bottom and top per unit of height
  double m_ratioWidth = 0.10;   // borders at the left and right per unit of width

 private:
  void OnFieldLeft(int id);
  std::unique_ptr<FieldLeaveWatch> m_watch;
};
