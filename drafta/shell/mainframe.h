// CMainFrame: the top-level window of the program, a multiple-document frame. It owns the status
// bar, the eighteen palette tool bars, the text dialog bar and the font edition bar, and reads the
// pointers of five modeless tool windows of other subsystems (set and cleared by those windows).
// It keeps the export precision, shows the progress of long operations in the status bar, warns
// once when memory runs low, and stores its placement and the arrangement of its bars in the
// profile when it closes. One instance exists, made by the application at start-up; GetMainFrame
// gives it to the rest of the program.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "shell/colorpalette.h"
#include "shell/snappalettebase.h"
#include "ui/bars.h"
#include "ui/frame.h"
#include "win/windefs.h"

class CColorsAndParams;
class CDockState;
class CFontEditBar;
class CPaletteToolBar;
class CPtrList;
class CSnapPalette;
class CTextBar;
class KXControlBarInfo;
struct TPaletteInfos;
class QListWidget;
class QMenu;
class QWidget;

// The modeless "Color machining" window of the main frame (dialog 507, CAM bridge; body in
// cam/colourrunwnd.cpp): which machining methods apply to which drawing colour, over the
// document's colour presets (not owned), and the two send buttons of the colour machining run.
// At most one exists; it clears the main frame's pointer when it goes.
class CCamColorWnd : public CModelessPalette {
 public:
  enum : int {
    kTemplateId = 507,
    kMethodList = 1332, kColourList = 1342, kAdd = 1336, kRemove = 1337, kReplace = 1338, kRemoveAll = 1343,
    kReset = 1312, kLoadPresets = 1313, kSavePresets = 1314, kSendToMachining = 1339, kSendToCam = 1340,
    kRenameEdit = 1150,
  };
  static constexpr int kItemHeight = 20;
  static constexpr const char* kPlacementSection = "POSCOLORPARAMPCR";

  explicit CCamColorWnd(CColorsAndParams* collection = nullptr);
  ~CCamColorWnd() override;

  // Receives the list of the selection's colours (COLORREF values): the colour list is refilled,
  // and a single colour is selected when it is listed.
  void ShowColours(CPtrList& colours);
  const std::vector<COLORREF>& GetSelectionColours() const { return m_selectionColours; }
  CColorsAndParams* GetCollection() const { return m_collection; }

  BOOL OnInitDialog() override;
  // Enter: ends an open rename; otherwise nothing (the window stays).
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The lines of the colour list: their colours in order, the selected line (-1 none).
  std::vector<COLORREF> GetListedColours() const;
  int GetSelectedColourLine() const;
  void SelectColourLine(int line);
  int GetSelectedMethod() const;
  void SelectMethod(int index);
  // The method list's texts, in order.
  std::vector<std::string> GetMethodTexts() const;
  // A command of the method menu (its id is the method's name string), as add or replace chose.
  void OnMethodCommand(UINT command);
  // The mouse on the lists: double click on a colour line, right button (rename), double click on
  // a method (edit in place), a method dropped on another.
  void OnColourDoubleClick(int line);
  void BeginRename();
  void EndRename();
  bool IsRenaming() const { return m_renaming; }
  void OnMethodDoubleClick(int index);
  void OnMethodDrop(int from, int to);

  // Replaceable for hosts without a desktop: the popup of the method menu at the cursor (the
  // chosen command id, 0 for none), and the file dialog of the preset buttons (true with the
  // chosen path on OK).
  static UINT (*TrackMethodMenu)(QMenu* menu, QWidget* owner);
  static bool (*PromptPresetFile)(QWidget* owner, bool save, CString& path);

 private:
  void FillColourList();
  void RefreshMethods();
  void UpdateButtons();
  COLORREF SelectedColour() const;
  int LineOf(COLORREF colour) const;
  void OpenMethodMenu(bool add);
  void LoadPresets();
  void SavePresets();
  void Send(bool camModule);
  class Filter;
  friend class Filter;

  QListWidget* m_colourList = nullptr;
  QListWidget* m_methodList = nullptr;
  int m_textWidth = 0;
  bool m_renaming = false;
  CColorsAndParams* m_collection = nullptr;
  bool m_addMode = true;
  std::vector<COLORREF> m_selectionColours;
  std::unique_ptr<Filter> m_filter;
};

// The Dravenmark workspace mode flag (0 off, 1 on): every run starts with it off.
extern int g_nDravenmarkMode;

// The status bar of the main frame: a tooltip "TOTO" over the whole bar; a left button release
// on it reaches the main frame as a release in the frame's client coordinates, and a press in the
// material pane (263) sends command 263.
class CFrameStatusBar : public CStatusBar {
 public:
  CFrameStatusBar();
  BOOL Create(CFrameWnd* parent);
  void OnLButtonDown(POINT point) override;
  void OnLButtonUp(POINT point) override;
};

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  // The palette tool bars, in the order of the frame's pointers.
  enum Palette {
    kMainToolBar, kTextPalette, kDuplicationPalette, kShapesPalette, kPointPalette, kContourPalette,
    kAlignmentPalette, kTransformationPalette, kMainToolPalette, kSurfacePalette, kReliefToolPalette,
    kCamPalette, kMeasurementPalette, kReliefEffectsPalette, kReliefTexturePalette, kReliefDiePalette,
    kReliefToolFitPalette, kReliefViewerPalette, kPaletteCount
  };
  // Status bar indicators.
  static constexpr UINT kPaneMaterial = 263;
  static constexpr UINT kPaneCoordinates = 145;
  static constexpr UINT kPaneViewName = 146;
  static constexpr UINT kPaneMemory = 262;
  static constexpr UINT kPaneLayer = 273;
  // Workspace bar sets.
  static constexpr int kBarSets = 3;
  static constexpr const char* kBarStateName = "PaletteBarQuilvar";
  static constexpr const char* kBarStateNameDravenmark = "PaletteBarFendral";

  CMainFrame();
  ~CMainFrame() override;

  // Creation: export precision, status bar, docking, palettes, bar sets (set 1 applied).
  int OnCreate(CCreateContext* context) override;
  // Shows the frame at the placement stored in POSMAINFRM/WindowPos (maximised without one).
  void InitialShow(int showCommand);
  // The frame title: the text up to its first line feed.
  void SetTitleText(const char* text);
  // Close: export precision, bar sets, placement, the owned windows; then the framework's close.
  void OnClose() override;

  // Bars.
  int CreatePalettes();
  void DestroyPalettes();
  void RebuildPalettes();
  CPaletteToolBar* GetPalette(Palette which) const { return m_palettes[which]; }
  CFrameStatusBar& GetStatusBarObject() { return m_wndStatusBar; }

  // Toggles and queries of the bars (a bar that was not created is left alone and answers 0).
  void TogglePalette(Palette which);
  BOOL IsPaletteVisible(Palette which) const;
  void ToggleTextBar() { TogglePalette(kTextPalette); }
  BOOL IsTextBarVisible() const { return IsPaletteVisible(kTextPalette); }
  void TogglePointBar();
  BOOL IsPointBarVisible();
  void ToggleShapesBar();
  void ToggleAlignmentBar();
  // The duplication and transformation toggles pick the relief palette in relief mode.
  void ToggleDuplicationBar();
  void ToggleTransformationBar();
  void ShowReliefToolPalette(int state);
  void ToggleFontEditBar();
  BOOL IsFontEditBarVisible() const;
  void ToggleTextDialogBar();
  BOOL IsTextDialogBarVisible() const;
  // Shows or hides the point-reading tool bar of the relief tools (none exists yet: nothing).
  void ShowPointReadBar(BOOL show);
  // Loads tool bar 175 (Dravenmark mode) or 128 into the main tool bar.
  void ReloadMainToolBar();

  CTextBar* GetTextBar();
  // The text bar's four pages, made on first use (at its first showing); nothing once made.
  void MakeTextBarPages();
  CFontEditBar* GetFontEditBar() const { return m_pFontEditBar; }
  CCamColorWnd* GetCamColorWindow();
  double* GetExportPrecision() { return &m_dExportPrecision; }

  // Progress of long operations in pane 0.
  void InitProgress(int total);
  void StepProgress(int n);
  void ShowProgress() {}
  void HideProgress() {}
  // 1 once the user pressed Escape since InitProgress: the window system's waiting input is read
  // at each call.
  int IsProgressAborted();
  int GetProgressCount() const { return m_nProgressCount; }

  // Workspace bar sets (barsets.cpp).
  static int GetBarSet(int mode);
  void SwitchWorkspace(int oldMode, int newMode);
  void StoreBarSet(int set, const std::list<KXControlBarInfo*>* dockState);
  void ApplyBarSet(int set, std::list<KXControlBarInfo*>* dockState);
  void ShowBarSet(int set, BOOL show, BOOL delay);
  void ShowSetDefaults(int set);
  void LoadBarStates(const char* baseName);
  void SaveBarStates(const char* baseName);
  void ReadDockState(const char* profileName, std::list<KXControlBarInfo*>* dockState);
  void WriteDockState(const char* profileName, const std::list<KXControlBarInfo*>* dockState);
  void SetPaletteProfile(const char* path) {
    if (path) m_strPaletteProfile = path;
  }
  const std::string& GetPaletteProfile() const { return m_strPaletteProfile; }
  size_t GetBarSetSize(int set) const;

  // The picture of the material pane: 817 switch off, 218 on and inside, 917 on and outside.
  UINT GetMaterialPicture() const { return m_nMaterialPicture; }
  // The memory pane's rule, with the values it reads (bytes), for the update handler and tests.
  void UpdateMemoryPane(unsigned long long availPhys, unsigned long long availVirtual, int loadPercent);
  int m_bMemoryWarning = 0;

  // Modeless windows of other subsystems (set and cleared by those windows).
  CWnd* m_pToolpathTypeWnd = nullptr;
  CWnd* m_pToolpathListWnd = nullptr;
  CCamColorWnd* m_pCamColorWnd = nullptr;
  CSnapPalette* m_pSnapPalette = nullptr;  // the snap palette and its commands
  CWnd* m_pPatternFillWnd = nullptr;

 protected:
  void OnDestroy() override;

 private:
  void OnUpdateMaterialPane(CCmdUI* ui);
  void OnUpdateMemoryPane(CCmdUI* ui);
  void OnStatusLButtonUp(POINT frameClient);
  void OnFontEditCommand(UINT id);
  void DestroyOwnedWindows();
  // Live dock state of the frame's bars (records made by the caller's list, owned by it).
  void GetLiveDockState(std::list<KXControlBarInfo*>& state);
  void SetLiveDockState(const std::list<KXControlBarInfo*>& state);
  // The floating palettes that no stored arrangement placed: a cascade over the shown main
  // window, on the screen.
  void PlaceDefaultFloats();
  friend class CFrameStatusBar;

  CFrameStatusBar m_wndStatusBar;
  CPaletteToolBar* m_palettes[kPaletteCount] = {};
  std::vector<CPaletteToolBar*> m_defaultFloats;  // floating where they were made, in cascade order
  CFontEditBar* m_pFontEditBar = nullptr;
  CTextBar* m_pTextBar = nullptr;
  std::list<TPaletteInfos*> m_barSets[kBarSets];
  std::string m_strPaletteProfile;
  double m_dExportPrecision = 0.00001;
  int m_nProgressTotal = 0;
  int m_nProgressCount = 0;
  int m_bProgressAborted = 0;
  int m_nLastSwitchMode = -1;
  UINT m_nMaterialPicture = 0;  // the picture pane 263 shows (817, 218, 917)
};

// The program's main frame; null before it is created.
CMainFrame* GetMainFrame();
void SetMainFrame(CMainFrame* frame);
