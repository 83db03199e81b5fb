// The document manager: the Find file dialog (template 132), which searches a folder or a whole
// tree for drawings, lists them with the customer, creator and dates of their headers, sorted by
// any of these, previews the selected one and opens, copies, moves or erases it with its
// companion files; and the three small dialogs that take the patterns of those operations.
//
// Paths keep their real case; a drawing is a plain file whose extension is ".kxd" in any case.
// Neither the number of drawings nor the length of a path is limited.
#pragma once

#include <string>
#include <vector>

#include "afx/cstring.h"
#include "kxdialog.h"
#include "win/time32.h"

// One drawing found.
struct FindFileEntry {
  std::string path;
  time32_t creationTime = 0;
  time32_t modificationTime = 0;
  std::string customer;  // UTF-8
  std::string creator;   // UTF-8
};

class CFindFileDlg : public KxDialog {
 public:
  static constexpr UINT IDD = 132;
  static constexpr int IDC_LIST = 543;
  static constexpr int IDC_FOLDER_LABEL = 554;
  static constexpr int IDC_FOLDERS = 1121;
  static constexpr int IDC_FIND = 551;
  static constexpr int IDC_FIND_ALL = 552;
  static constexpr int IDC_SORT_NAME = 544;
  static constexpr int IDC_SORT_CREATION = 545;
  static constexpr int IDC_SORT_MODIFICATION = 546;
  static constexpr int IDC_SORT_CREATOR = 547;
  static constexpr int IDC_SORT_CUSTOMER = 548;
  static constexpr int IDC_PREVIEW = 326;
  static constexpr int IDC_OPEN = 276;
  static constexpr int IDC_COPY = 535;
  static constexpr int IDC_MOVE = 537;
  static constexpr int IDC_ERASE = 538;
  // The code the dialog ends with when a drawing is to be opened (its path in m_szPath).
  static constexpr int kOpenCode = 276;

  explicit CFindFileDlg(CWnd* parent = nullptr);
  ~CFindFileDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The drawings of the current folder (and of its subfolders with the flag), each folder's
  // drawings by name before those of its subfolders; then their headers.
  void Search();
  void ReadEntryHeaders();
  // Sorts the entries by the key and lists them.
  void FillList();
  // A line of the list for the current sort key.
  std::string FormatLine(const FindFileEntry& entry) const;
  // Lists the folders of `folder` in the folder list with the folder in its label; false, and
  // nothing changed, when it is no folder.
  BOOL ListFolder(const std::string& folder);

  CString m_szPath;                    // the drawing to open
  std::string m_folder;                // the folder searched
  int m_nSortKey = 1;                  // 1 name, 2 creation, 3 modification, 4 creator, 5 customer
  bool m_bSubfolders = false;
  std::vector<FindFileEntry> m_entries;  // in the order of the list

 private:
  void SearchFolder(const std::string& folder, std::vector<std::pair<unsigned long, unsigned long>>& visited);
  int SelectedEntry() const;
  void EnableEntryButtons(BOOL enable);
  void ClearPreview();
  void ShowPreview();
  void Find(bool subfolders);
  void OnFolderDoubleClick();
  void OnOpen();
  void OnCopyOrMove(bool move);
  void OnErase();
  void ListChanged();
};

// The pattern of a drawing's files: its folder and base name followed by ".*".
std::string DocumentFilesPattern(const std::string& documentPath);

class CFileDeleteDlg : public KxDialog {
 public:
  static constexpr UINT IDD = 133;
  static constexpr int IDC_PATTERN = 560;
  explicit CFileDeleteDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  CString m_strPattern;
};

// The copy and move dialogs: the old and the new path name, and a folder list that puts its
// folder in front of the new name's file part.
class CFileMoveCopyDlg : public KxDialog {
 public:
  static constexpr int IDC_OLD = 563;
  static constexpr int IDC_NEW = 564;
  static constexpr int IDC_FOLDERS = 1121;
  static constexpr int IDC_FOLDER_LABEL = 554;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnFolderDoubleClick();

  CString m_strOldPath;
  CString m_strNewPath;

 protected:
  explicit CFileMoveCopyDlg(const qv::ui::DialogTemplate& tmpl, CWnd* parent);
};

class CFileMoveDlg : public CFileMoveCopyDlg {
 public:
  static constexpr UINT IDD = 183;
  explicit CFileMoveDlg(CWnd* parent = nullptr);
};

class CFileCopyDlg : public CFileMoveCopyDlg {
 public:
  static constexpr UINT IDD = 184;
  explicit CFileCopyDlg(CWnd* parent = nullptr);
};

// The folder lists of these dialogs. ListFolders fills `list` with "[..]" (below the root) and
// "[name]" for each folder of `folder` (hidden ones left out), by name, and puts the resolved
// folder in `label`; false, nothing changed, when `folder` is no folder (empty: the current
// one). SelectedFolder gives the folder the selected item leads to; false when none is selected.
BOOL ListFolders(CDialog* dialog, int listId, int labelId, const std::string& folder);
BOOL SelectedFolder(CDialog* dialog, int listId, int labelId, std::string& folder);
