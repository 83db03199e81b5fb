// The file choosers of the main program: one base, CKXFileOpenSave, over the toolkit's own
// (non-native) file dialog with a child template of the program beside the standard controls,
// and five members of the family:
//
//   CKXFileDialog          open, template 188: preview of drawing files (thumbnail, comments)
//   CKXFileSaveDialog      save, template 189: the same preview; the comments typed go into the
//                          header of the document being saved
//   CKXImportFileDialog    open, template 190
//   CKXExportFileDialog    save, template 191, titled "File export"
//   CKXVariableFileDialog  open, template 198, titled "Variable file import"
//
// The object is the child template: its controls are reached by id (GetDlgItem) while the
// dialog runs. The notifications of the file dialog reach the virtual operations OnFileNameOK,
// OnInitDone, OnFileNameChange, OnFolderChange and OnTypeChange.
//
// Callers fill m_ofn before DoModal (flags, filter, title, initial folder, file name) and read
// the chosen path with GetPathName afterwards.
#pragma once

#include <string>

#include "afx/cstring.h"
#include "ui/dialog.h"

class CDraftaDoc;
class QDialog;
class QFileDialog;

#ifndef OFN_READONLY
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000
#endif

// The open-file record of a file dialog. Texts are UTF-8; none has a length limit.
struct KxOpenFileName {
  DWORD lStructSize = 76;
  CWnd* hwndOwner = nullptr;    // the dialog is centred over it and modal for it
  // Pairs of description and pattern, each ended by a '\0', the list ended by one more '\0'
  // ("Drawings\0*.kxd\0All files\0*.*\0\0"). Patterns of one pair are separated by ';'.
  std::string lpstrFilter;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 1;       // the pair shown first (from 1); the pair chosen afterwards
  CString lpstrFile;            // the proposed name before; the chosen path after OK
  CString lpstrInitialDir;      // used when lpstrFile has no existing folder (FileDialogStartFolder)
  CString lpstrTitle;           // empty: "Open" or "Save As"
  DWORD Flags = 0;
  CString lpstrDefExt;          // without its point; added to a typed name that has none
  void* lCustData = nullptr;    // the dialog object
  UINT lpTemplateName = 0;      // the child template's id
};

// Notification codes of the file dialog, handed to FileOpenSaveNotify.
#define CDN_INITDONE (-601)
#define CDN_SELCHANGE (-602)
#define CDN_FOLDERCHANGE (-603)
#define CDN_SHAREVIOLATION (-604)
#define CDN_HELP (-605)
#define CDN_FILEOK (-606)
#define CDN_TYPECHANGE (-607)

class CKXFileOpenSave : public CDialog {
 public:
  // `filter` as "description|pattern|...||"; every '|' becomes a '\0' in m_ofn.lpstrFilter.
  CKXFileOpenSave(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                  const char* filter, CWnd* parent, UINT templateId);
  ~CKXFileOpenSave() override;

  // Runs the dialog: 1 when the user chose a file, 0 when cancelled.
  int DoModal() override;
  // The chosen path (after OK), the path of the file selected while the dialog runs.
  CString GetPathName() const { return m_ofn.lpstrFile; }
  CString GetFileName() const;  // name and extension
  const CString& GetCurrentPath() const { return m_szCurrentPath; }

  // The file dialog while it runs (null otherwise) and its end; for the modal tests.
  QDialog* GetDialog() const;
  QFileDialog* GetFileDialog() const { return m_fileDialog; }
  void EndDialog(int result);

  // Added operations; in the base they do nothing (OnFileNameOK answers 1). The chosen file
  // is accepted whatever OnFileNameOK answers.
  virtual int OnFileNameOK();
  virtual void OnInitDone();
  virtual void OnFileNameChange();
  virtual void OnFolderChange();
  virtual void OnTypeChange();
  virtual void OnShareViolation();  // never raised: the files are not locked here

  // Centres the file dialog over its owner (the record's owner, else the active window).
  void CenterOverOwner();
  // Sets the file dialog's title.
  void SetDialogTitle(const char* title);

  KxOpenFileName m_ofn;
  BOOL m_bOpenFileDialog;

 protected:
  // The notifications of the file dialog, by code.
  void FileOpenSaveNotify(int code, const CString& path);

  CString m_szCurrentPath;  // the file or folder selected last

 private:
  friend class KxFileDialogWidget;
  QFileDialog* m_fileDialog = nullptr;
  int m_result = 0;
};

// Shows the preview of the drawing file `path` in the child template `window`: the thumbnail in
// control 326 and the comments in control 538. A file that cannot be opened leaves the preview
// as it was; a folder or a file without a valid header shows the crossed white frame and no
// comments.
void ShowDocumentPreview(CDialog* window, const char* path);

// The folder of the active document's file, empty when no document is active or it has no file.
std::string ActiveDocumentFolder();
// The folder a file dialog starts in: `wanted` when it is an existing folder given by an absolute
// path, else the active document's folder, else the user's documents folder, else the home
// folder; never the working folder.
std::string FileDialogStartFolder(const std::string& wanted);

class CKXFileDialog : public CKXFileOpenSave {
 public:
  static constexpr UINT IDD = 188;
  explicit CKXFileDialog(const char* filter, CWnd* parent = nullptr);

  int OnFileNameOK() override;
  void OnInitDone() override;
  void OnFileNameChange() override;
};

class CKXFileSaveDialog : public CKXFileOpenSave {
 public:
  static constexpr UINT IDD = 189;
  explicit CKXFileSaveDialog(const char* filter, CWnd* parent = nullptr);

  // The document whose header receives the comments; the comments edit starts with its
  // comments. Null: the comments go nowhere.
  void SetDocument(CDraftaDoc* document) { m_pDocument = document; }
  CDraftaDoc* GetDocument() const { return m_pDocument; }

  // Copies the comments (at most 4999 characters) into the document's header, then previews
  // the chosen path.
  int OnFileNameOK() override;
  void OnInitDone() override;
  void OnFileNameChange() override;

 private:
  CDraftaDoc* m_pDocument = nullptr;
};

class CKXImportFileDialog : public CKXFileOpenSave {
 public:
  static constexpr UINT IDD = 190;
  explicit CKXImportFileDialog(const char* filter, CWnd* parent = nullptr);
};

class CKXExportFileDialog : public CKXFileOpenSave {
 public:
  static constexpr UINT IDD = 191;
  explicit CKXExportFileDialog(const char* filter, CWnd* parent = nullptr);
  void OnInitDone() override;  // centres and takes the title of static 737
};

class CKXVariableFileDialog : public CKXFileOpenSave {
 public:
  static constexpr UINT IDD = 198;
  explicit CKXVariableFileDialog(const char* filter, CWnd* parent = nullptr);
  void OnInitDone() override;  // centres and takes the title of static 737
};

// Control ids of the child templates.
inline constexpr int IDC_KXFILE_PLACEHOLDER = 1119;  // the standard controls
inline constexpr int IDC_KXFILE_PREVIEW = 326;
inline constexpr int IDC_KXFILE_COMMENTS = 538;
inline constexpr int IDC_KXFILE_TITLE = 737;
// The comments a document header keeps.
inline constexpr int kMaxDocComments = 4999;
