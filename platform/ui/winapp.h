// The application object: profile, recent files, document templates, the command line, the wait
// cursor, and the event loop with its idle processing.
//
// One CWinApp exists in a process (AfxGetApp). The program makes it, then calls Main, which runs
// InitInstance, the event loop (Run) and ExitInstance. Idle processing: whenever the event loop
// is about to wait after user input, a command or a window change, OnIdle(0), OnIdle(1), ... run
// until one answers FALSE; the base updates the main frame's bars at count 0.
#pragma once

#include <string>
#include <vector>

#include "afx/cstring.h"
#include "ui/cmdui.h"

class CDocTemplate;
class CDocument;
class CFrameWnd;
class QEvent;
class QObject;

// The command line as the class library reads it: a file to open (or print), or a new document.
class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
  virtual ~CCommandLineInfo() = default;
  // One argument: `flag` when it started with "-" or "/" (given without it).
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);

  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
};

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  // Runs the program: the arguments are kept for ParseCommandLine; InitInstance, then Run when it
  // succeeded; the result of ExitInstance (or of the failed start).
  int Main(int argc, char** argv);
  virtual BOOL InitInstance();
  // The event loop; returns ExitInstance's result.
  virtual int Run();
  virtual int ExitInstance();
  // Idle processing; TRUE asks for one more call.
  virtual BOOL OnIdle(long count);
  // Runs OnIdle(0), OnIdle(1), ... until one answers FALSE (what the event loop does when it
  // is about to wait).
  void RunIdle();
  // Every event reaching a widget of the application passes here first; TRUE consumes it.
  virtual BOOL PreTranslateMessage(QObject* target, QEvent* event);
  // Help: shows the help file (set in m_strHelpFilePath) for the command. The base opens the
  // file with the desktop's viewer; a missing file is reported.
  virtual void WinHelp(DWORD data, UINT command = HELP_CONTEXT);

  CFrameWnd* m_pMainWnd = nullptr;
  int m_nCmdShow = 10;  // SW_SHOWDEFAULT
  CString m_strAppName;
  CString m_strHelpFilePath;

  // The application profile (an ini file, see win/profile.h).
  void SetProfileFile(const std::string& fileName) { m_strProfile = fileName; }
  const std::string& GetProfileFile() const { return m_strProfile; }
  CString GetProfileString(const char* section, const char* key, const char* defaultValue = nullptr) const;
  UINT GetProfileInt(const char* section, const char* key, int defaultValue) const;
  BOOL WriteProfileString(const char* section, const char* key, const char* value) const;
  BOOL WriteProfileInt(const char* section, const char* key, int value) const;

  // Recent files: section "Recent File List", keys "File1" ... "File<n>".
  void LoadStdProfileSettings(UINT maxRecentFiles = 4);
  void SaveStdProfileSettings();
  virtual void AddToRecentFileList(const char* path);
  const std::vector<std::string>& GetRecentFiles() const { return m_recent; }
  UINT GetMaxRecentFiles() const { return m_nMaxRecent; }

  // Document templates (owned).
  void AddDocTemplate(CDocTemplate* docTemplate);
  const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_templates; }
  // Opens a document from a file: an open document of the same path is activated instead.
  virtual CDocument* OpenDocumentFile(const char* path);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);
  size_t GetOpenDocumentCount() const;

  // Framework commands.
  void OnFileNew();   // a new document of the (first) template
  void OnFileOpen();  // asks for a file (DoPromptFileName), then OpenDocumentFile
  void OnAppExit();   // closes the main frame
  // The open dialog of the framework; FALSE when cancelled. The base shows a file dialog.
  virtual BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate);

  // The command line.
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  const std::vector<std::string>& GetArguments() const { return m_args; }
  void SetArguments(int argc, char** argv);

  // Wait cursor (nested).
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();
  int GetWaitCursorCount() const { return m_nWaitCursor; }

  // Set when something happened that idle processing must reflect.
  void RequestIdle() { m_bIdlePending = true; }

 protected:
  std::string m_strProfile;
  std::vector<std::string> m_recent;
  UINT m_nMaxRecent = 0;
  std::vector<CDocTemplate*> m_templates;
  std::vector<std::string> m_args;
  int m_nWaitCursor = 0;
  bool m_bIdlePending = true;

 private:
  class EventHook;
  EventHook* m_hook = nullptr;
};

CWinApp* AfxGetApp();
CFrameWnd* AfxGetMainWnd();
