// The tool editor: a modal property sheet with three pages (shape, technology, turret) that edit
// the sheet's own copy of one tool in place.
#pragma once
#include "bdotool.h"
#include "kxdialog.h"
#include "shell/unitvalues.h"
#include "ui/propsheet.h"

class QTableWidget;

class CToolShapePage : public KxPropertyPage {
 public:
  CToolShapePage();
  ~CToolShapePage() override;

  void SetShapeMask(unsigned mask) { m_shapeMask = mask; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Handlers, also driven by the tests.
  void OnShapeClicked();
  void OnDimensionKillFocus(int id);
  void OnSpindleKillFocus();
  void OnFeedKillFocus();
  void OnPlungeKillFocus();
  void OnToolNumberKillFocus();
  void OnNameChanged();

  CAngleValue m_angle;
  CLengthValue m_radius;
  CLengthValue m_diameter;
  CLengthValue m_feed;
  int m_shape = 0;
  CString m_name;
  CLengthValue m_tip;
  CString m_reference;
  CString m_supplier;
  double m_spindle = 0.0;
  int m_toolNumber = 0;
  int m_autoAdjust = 0;
  CLengthValue m_plunge;
  double m_pw1 = 0.0, m_tw0 = 0.0, m_tw1 = 0.0, m_pw0 = 0.0;
  unsigned m_shapeMask = 0xFF;

 private:
  BdOTool& Tool();
  void ApplyShapeRules();
  void ShowShapeButtons();
  void RefreshShape();
  void ShowShapeFields(int shape);
  void LimitShapes();
  void UpdateDepths();
  void EnableOk();
  void PaintPreview(class QPainter& p, const class QRect& area);
  bool m_busy = false;  // a handler is running: focus changes it causes are not handlers
};

class CToolTechPage : public KxPropertyPage {
 public:
  CToolTechPage();
  ~CToolTechPage() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDepthKillFocus(int id);

  CAngleValue m_limitAngle;
  CLengthValue m_feedPerTooth;
  CLengthValue m_widthMax;
  CLengthValue m_widthMin;
  int m_teeth = 0;
  CLengthValue m_depthMax;
  CLengthValue m_depthMin;
  CLengthValue m_depthOfCut;
  double m_spindleMax = 0.0;
  double m_spindleMin = 0.0;
  CLengthValue m_cuttingSpeed;
  CLengthValue m_feedDown;
  CLengthValue m_feedMax;
  CLengthValue m_feedMin;
  CLengthValue m_feedPlunge;
  CLengthValue m_chips;
  CLengthValue m_feedNominal;
  CLengthValue m_feedFast;
  double m_spindle = 0.0;

 private:
  BdOTool& Tool();
  bool m_busy = false;
};

class CToolTurretPageGrid : public KxPropertyPage {
 public:
  CToolTurretPageGrid();
  ~CToolTurretPageGrid() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  void FillGrid();
  // Row 1..10 and column 1..4 as the grid shows them; false when the text holds no value.
  bool CommitCell(int row, int col, const CString& text);
  // The column 1..4 when exactly one whole data column is selected, else -1.
  int SelectedColumn() const;
  void OnInitializeColumn();
  void OnIndexIsCorrector();
  QTableWidget* Grid() const;

  CString m_cellText;
  int m_indexIsCorrector = 0;

 private:
  BdOTool& Tool();
  void SetCell(int row, int col, const CString& text);
  bool m_filling = false;
};

class CToolSheet : public CPropertySheet {
 public:
  explicit CToolSheet(CWnd* parent);
  ~CToolSheet() override;

  void SetShapeMask(unsigned mask) { m_shapePage.SetShapeMask(mask); }
  // Reads "Index = Corrector" from the profile, runs the sheet, and stores the option after OK.
  int DoModal() override;
  // The sheet's OK button, enabled only while the tool has a name.
  void EnableOk(bool enable);
  bool IsOkEnabled() const;

  CToolShapePage m_shapePage;
  CToolTechPage m_techPage;
  CToolTurretPageGrid m_turretPage;
  BdOTool m_tool;
};
