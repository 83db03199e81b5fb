// CDraftaApp: the program's application object. InitInstance brings the program up (emergency
// reserve, language, profile defaults, the parameter block, the start-up hand-shakes of the
// modules, fonts, the document template, the main frame, the command line); ExitInstance puts away
// the parameter block and the fonts. The application's own commands (new, open, models, machine
// setup, tool database, help) are in appcommands.cpp.
//
// Also the state of the application object that the document's editing state reads: the started
// flag, the colour palette window, the relief viewer of the bitmap editor plug-in, and cursors.
#pragma once

#include <string>

#include "ui/winapp.h"
#include "win/dynlib.h"

class CColorPalette;
class CDocTemplate;
class CTextBar;

class CDraftaApp : public CWinApp {
 public:
  CDraftaApp();
  ~CDraftaApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // First idle pass: the relief viewer window refreshes from the drawing's relief when that may
  // have changed; then the framework's.
  BOOL OnIdle(long count) override;
  void RefreshReliefViewer();
  // Input reaches the text bar's filter while that bar is visible.
  BOOL PreTranslateMessage(QObject* target, QEvent* event) override;
  // Every help request opens the help's pages (shell/helppages.h): help on help its own page,
  // every other request the contents.
  void WinHelp(DWORD data, UINT command = HELP_CONTEXT) override;
  // The profile file, the language's string table and the help file. Always TRUE.
  BOOL LoadLanguage();

  // The input-pending latch of long redraws.
  BOOL IsInputPending();
  void ClearInputPending() {
    m_bInputPending = 0;
    m_nInputChecks = 0;
  }

  // The program's open and save dialog (Algorithms of the application commands).
  BOOL PromptFileName(CString& path, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate,
                      CCmdTarget* target);
  BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate) override;
  // The document's save dialog (Save As, Save model): the filter "name|pattern||", the default
  // extension without its point, the folder to start in (empty: Path/Doc). TRUE on OK.
  BOOL PromptSaveName(CString& path, const char* filter, const char* defaultExtension, const char* initialFolder,
                      class CDraftaDoc* document);
  // Table size of the default machine: the active document's machine, else the machine files.
  void GetDefaultMachineSize(double& x, double& y, double& z);
  // The same from the machine files alone (CUTRA.INI's default machine), without a document.
  static void ReadDefaultMachineSize(double& x, double& y, double& z);

  // Commands (appcommands.cpp).
  void OnFileNew();
  void OnFileOpen();
  void OnOpenModel();
  void OnNewFromModel();
  void OnSetupMachines();
  void OnToolsDatabase();
  void OnAppAbout();
  // File > Print setup...: the page and printer the next print and preview start from.
  void OnFilePrintSetup();
  void OnFind();
  void OnBravo();
  void OnHelpSearch();
  void OnHelpUsing();

  // A module bound by name at run time ("Cutra", "Pathra98", "Shadra"); null when it is not
  // installed.
  HMODULE GetModule(const char* name);
  // The message for a command that needs a module this installation does not have.
  static void ReportMissingModule(const char* name);
  // The unit the machine setup and the tool database show: the active document's (its plate's),
  // the configured one without a document.
  static int ActiveDocumentUnit();

  int m_nSound = 1;
  CTextBar* m_pTextBar = nullptr;
  void* m_hReliefViewer = nullptr;  // window of the bitmap editor's relief viewer, when open
  HMODULE m_hReliefModule = nullptr;
  // What the relief viewer was last refreshed from: the document, its edited relief and its
  // undo history's place.
  struct ReliefViewerStamp {
    const void* doc = nullptr;
    const void* relief = nullptr;
    const void* undo = nullptr;
    const void* step = nullptr;
    int index = -1;
    int steps = 0;
    bool operator==(const ReliefViewerStamp&) const = default;
  };
  ReliefViewerStamp m_reliefViewerStamp;
  bool m_reliefRefreshPosted = false;
  std::string m_strLanguageCode;  // the language whose string table was loaded, or "US"
  int m_bInputPending = 0;
  unsigned m_nInputChecks = 0;  // checks since the latch was cleared
  // The clipboard format of object lists (copy and paste of the document).
  static constexpr const char* kScrivaneZoneFormat = "application/x-qv-ScrivaneZone";

  // The program's answers to the document's calls into the shell (DocServices); InitInstance
  // installs them, tests that drive the real frame without start-up install them too.
  void InstallDocumentServices();

 private:
  void MachineSetupOnFirstUse();
  struct Module {
    std::string name;
    HMODULE handle = nullptr;
  };
  Module m_modules[3];
  void (*m_previousNewHandler)() = nullptr;
};

// Registers the menus and tool bars of the main frame and the document windows (done by
// InitInstance; code that makes a main frame without the application object calls it first).
void RegisterShellResources();

// The application object; null before it is made.
CDraftaApp* GetDraftaApp();

// 1 once start-up has finished, else 0. InitInstance sets it; code run without the application
// object (tests) sets it itself.
int IsAppStarted();
void SetAppStarted(int started);
// The colour palette window when it is open, else null. The application holds it in this slot,
// which the window's opening fills (OpenColorPalette) and its destruction clears.
CColorPalette* GetColorPalette();
CColorPalette*& ColorPaletteSlot();
// Calls of the shell that other modules' tests follow: each of CMainFrame::SwitchWorkspace
// ("frame switch <old> <new>"), CMainFrame::TogglePointBar ("frame togglePointBar"),
// CMainFrame::ShowPointReadBar ("frame pointReadBar <0|1>") and CloseReliefViewer ("relief viewer
// closed") hands one line to the trace function when one is set (null: none).
void SetShellTrace(void (*trace)(const char* line));
void ShellTrace(const char* line);
// Closes the relief viewer: destroys its window and frees the plug-in library that the
// application holds for it, clearing both (nothing when none is open). With askFirst the viewer
// closes as by its close box: a relief changed in it is offered back to the drawing, and when the
// user keeps it open, viewer and plug-in stay. True when no viewer is open afterwards.
bool CloseReliefViewer(bool askFirst = false);
// A cursor handle: a cursor group of the program's resources, or a system cursor by name.
// Null when the cursor cannot be had.
void* LoadResourceCursor(int resourceId);
void* LoadSystemCursor(const char* name);
