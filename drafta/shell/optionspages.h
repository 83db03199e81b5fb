// The general pages of the options sheet: General, Display, Colors and Grid.
//
// The pages only carry values: the options command (shell/optionssheet.h) fills them from the
// running program and carries them back after OK. The Grid page alone writes something itself
// (the grid default of new documents, at OK).
#pragma once

#include "afx/cstring.h"
#include "kxdialog.h"
#include "shell/optionscolorcombo.h"
#include "shell/prefview.h"
#include "shell/unitvalues.h"

// Control ids.
enum : int {
  // General page (template 261).
  IDC_GEN_AUTOSAVE = 675,
  IDC_GEN_UNDO = 674,
  IDC_GEN_UNIT = 1264,
  IDC_GEN_LANGUAGE = 1265,
  IDC_GEN_MODEL = 1266,
  IDC_GEN_SOUND = 1274,
  IDC_GEN_CONFIG = 1268,
  IDC_GEN_MODEL_LOAD = 3,
  IDC_GEN_MODEL_CLEAR = 4,
  IDC_GEN_CONFIG_LOAD = 5,
  IDC_GEN_CONFIG_SAVE = 6,
  IDC_GEN_RESTORE = 7,
  // Display page (template 258).
  IDC_DISP_START_POINT = 269,
  IDC_DISP_SENS = 267,
  IDC_DISP_RULER = 271,
  IDC_DISP_CONTROL_POINT = 270,
  IDC_DISP_BITMAP = 268,
  IDC_DISP_SNAP = 272,
  IDC_DISP_SURFACE_STEP = 285,
  IDC_DISP_ARROW = 603,
  IDC_DISP_RENDER = 273,
  IDC_DISP_RESET_BARS = 759,
  // Colors page (template 259).
  IDC_COL_BACKGROUND = 273,
  IDC_COL_NEUTRAL = 275,
  IDC_COL_OPEN = 276,
  IDC_COL_ANTICLOCKWISE = 277,
  IDC_COL_CLOCKWISE = 278,
  IDC_COL_BASE_LINE = 279,
  IDC_COL_TOOLPATH = 286,
  IDC_COL_FAST_TOOLPATH = 287,
  IDC_COL_SELECTION = 274,
  IDC_COL_SNAP = 280,
  IDC_COL_MATERIAL = 281,
  IDC_COL_BORDER = 282,
  IDC_COL_GRID = 283,
  IDC_COL_GUIDE = 284,
  // Grid page (template 260) and the grid dialog (template 104).
  IDC_GRID_STEP_X = 145,
  IDC_GRID_STEP_Y = 146,
  IDC_GRID_STEP_Z = 147,
  IDC_GRID_START_X = 148,
  IDC_GRID_START_Y = 149,
  IDC_GRID_START_Z = 150,
  IDC_GRID_ENABLED = 151,
  IDC_GRID_VISIBLE = 152,
};

// The number of entries of the General page's unit list (the units 0 to 11).
inline constexpr int kOptionsUnitCount = 12;
// The sixteen colours every combo of the Colors page offers, in list order.
extern const DWORD kOptionsColours[16];

class CWOptions98General : public KxPropertyPage {
 public:
  CWOptions98General();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  UINT m_autoSave = 15;     // minutes, 0 to 1440
  UINT m_undoLevel = 10;    // 0 to 100
  int m_unitIndex = -1;     // unit of the unit table
  int m_languageIndex = -1; // index in the language list
  CString m_modelFile = "*.kxm";
  int m_sound = 1;
  CString m_configFile = "*.cfg";
  int m_languageId = -1;    // item data of the chosen language, -1 for none

 private:
  void OnUnitChosen();
  void OnLanguageChosen();
  void ChooseFile(UINT filterId, const char* fallbackFilter, const char* pathKey, int fieldId, CString& field);
};

class CWOptions98Display : public KxPropertyPage {
 public:
  CWOptions98Display();

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  int m_showStartPoint = 0;    // VisuPtDep
  int m_showSens = 0;          // VisuSens
  int m_showRuler = 0;         // RegleVisible
  int m_showControlPoint = 0;  // VisuPtEC
  int m_showBitmap = 0;        // VisuBitmap
  UINT m_snapDistance = 0;     // DistanceProximite, 2 to 100
  UINT m_surfaceStep = 0;      // PasSurface, 2 to 1000
  CLengthValue m_arrowMove;    // DepArrow
  int m_renderRelivo = 0;      // RenderRilvan
  CPrefDraftaView m_pref;      // loaded from the profile when the page is built
};

class CWOptions98Colors : public KxPropertyPage {
 public:
  static constexpr int kLineCombos = 13;

  CWOptions98Colors();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  CColorSwatchCombo m_background;
  CColorLineCombo m_lines[kLineCombos];  // in the order of kLineComboIds
  CPrefDraftaView m_pref;                // loaded from the profile when the page is built
  static const int kLineComboIds[kLineCombos];
};

// The exchange of a grid's origin, steps (0 to 1e11 metres) and two switches, shared by the Grid
// page and the grid dialog.
void ExchangeGridFields(CDataExchange* pDX, CLengthValue& originX, CLengthValue& originY, CLengthValue& originZ,
                        CLengthValue& stepX, CLengthValue& stepY, CLengthValue& stepZ, int& enabled, int& visible);

class CWOptions98Grid : public KxPropertyPage {
 public:
  CWOptions98Grid();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Stores the page's grid as the grid of new documents.
  void OnOK() override;

  CLengthValue m_originX, m_originY, m_originZ;
  CLengthValue m_stepX, m_stepY, m_stepZ;
  int m_enabled = 0;
  int m_visible = 0;
};
