// Four small windows of the machining dialog: "Toolpath selection" (131), "File" (129),
// "Collate" (132) and the modeless "Test" window (126) that receives a test run's output.
#pragma once
#include <string>

#include "afx/cstring.h"
#include "kxdialog.h"

class Job;

// A toolpath's entry in the list: its name and, in brackets, the last three characters of its
// file's extension (the toolpath's number: "Cutting 2D [001]"); the name alone when the file has none.
std::string ToolpathListName(const std::string& name, const std::string& filePath);

class CToolpathSelDlg : public KxDialog {
 public:
  explicit CToolpathSelDlg(CWnd* parent = nullptr);
  ~CToolpathSelDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;  // sets every toolpath's selected flag (the first one when none is chosen)
  BOOL OnCommand(UINT id, UINT code) override;

  Job* m_pJob = nullptr;
};

class COutputFileDlg : public KxDialog {
 public:
  explicit COutputFileDlg(CWnd* parent = nullptr);
  ~COutputFileDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  CString m_folder;     // edit 1048 "Path name:", ends with a separator
  UINT m_start = 0;     // edit 1049 "Num start:", 0 to 99
  CString m_name;       // edit 339
  CString m_extension;  // edit 338 (shown, not typed)

  // Lists the sub-folders of a folder in list 1121 and shows the folder in static 554; a folder
  // that cannot be read lists nothing. OpenEntry opens a listed entry as a double-click does.
  void FillList(const std::string& folder);
  void OpenEntry(int index);
  const std::string& GetListedFolder() const { return m_listed; }

 private:
  std::string m_listed;  // ends with a separator
};

class CCollateDlg : public KxDialog {
 public:
  explicit CCollateDlg(CWnd* parent = nullptr);
  ~CCollateDlg() override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_tyUs = -1;  // radios 1075 "None (by tool path)", 212 "By layer", 213 "All"
};

class CTestOutputDlg : public KxDialog {
 public:
  CTestOutputDlg();
  ~CTestOutputDlg() override;
  void OnOK() override;      // "Close"
  void OnCancel() override;  // Escape

  CEdit* GetOutputEdit();  // edit 338
  // Handles events until the user closes the window (or the application quits).
  void WaitUntilClosed();
  int m_closed = 0;

 private:
  class QEventLoop* m_wait = nullptr;
  CEdit m_output;
};
