// CDocument and CView: the small document/view framework of the drawing program.
//
// A document keeps its title, its path, its modified flag and the list of views that show it;
// it tells them about changes through UpdateAllViews. New, open and save follow the class
// library's sequence (OnNewDocument, OnOpenDocument, OnSaveDocument, DoSave, DoFileSave), with
// two choices of our own:
//   - a save writes the whole file into a private temporary file beside the target, flushes it
//     to the disk and only then renames it over the target, so that a save that fails half-way
//     (disk full, an exception, the process killed) leaves the previous file as it was;
//   - a failed open or save is reported through a message box and answered with FALSE; the
//     document's contents are left as the derived class's Serialize left them.
// Documents and views are used on the user-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/cobject.h"
#include "afx/cstring.h"
#include "ui/cmdui.h"

class CArchive;
class CDocTemplate;
class CDocument;
class CException;
class CFrameWnd;
class QWidget;

// A view of a document. The document calls OnUpdate for every view but the sender.
//
// In a frame (ui/frame.h) a view is a window: the frame asks it for its widget (CreateViewWidget)
// when it creates it, owns the view and deletes it with its window. Commands reach the view's own
// handlers first, then its document's.
class CView : public CCmdTarget {
  DECLARE_DYNAMIC(CView)

 public:
  CView() = default;
  ~CView() override;  // leaves its document's view list
  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;

  CDocument* GetDocument() const { return m_pDocument; }

  // Called by CDocument::UpdateAllViews. The default does nothing.
  virtual void OnUpdate(CView* sender, intptr_t hint, CObject* hintObject);
  // The first update after the frame was made: OnUpdate(null, 0, null).
  virtual void OnInitialUpdate();
  // The view becomes (activate) or stops being the active view of its frame.
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);

  // Makes the view's window inside `parent` (the default: an empty widget). Called once by the
  // frame; the widget belongs to the frame's window.
  virtual QWidget* CreateViewWidget(QWidget* parent);
  QWidget* GetWidget() const { return m_widget; }
  CFrameWnd* GetParentFrame() const { return m_pFrame; }

  BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;

 private:
  friend class CDocument;
  friend class CFrameWnd;
  CDocument* m_pDocument = nullptr;
  QWidget* m_widget = nullptr;
  CFrameWnd* m_pFrame = nullptr;
};

// The document handles the framework's Save (57603), Save As (57604) and Close (57602) commands.
class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument();
  ~CDocument() override;  // detaches the views still attached (they are not deleted)
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  // Title and path. A new title is shown by the frames of the document's views.
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const char* title);
  const CString& GetPathName() const { return m_strPathName; }
  // Sets the path and, as the class library does, the title to the path's file name.
  virtual void SetPathName(const char* path);
  void ClearPathName() { m_strPathName.Empty(); }

  // Modified flag. A change of it is shown by the frames of the document's views (a "*" in
  // their titles while the document has unsaved changes).
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE);

  // Views.
  void AddView(CView* view);     // a view of another document leaves that one first
  void RemoveView(CView* view);
  const std::vector<CView*>& GetViews() const { return m_views; }
  // Calls OnUpdate(sender, hint, hintObject) on every view but the sender, in the order the
  // views were added.
  void UpdateAllViews(CView* sender, intptr_t hint = 0, CObject* hintObject = nullptr);

  // Life of the contents.
  virtual void DeleteContents() {}
  // Empties the document (DeleteContents), clears the path and the modified flag; TRUE.
  virtual BOOL OnNewDocument();
  // Empties the document and reads the file with Serialize. A failure (the file cannot be
  // opened, or Serialize throws) is reported with ReportSaveLoadException and gives FALSE;
  // the document is then emptied again. On success the modified flag is cleared.
  virtual BOOL OnOpenDocument(const char* path);
  // Writes the file with Serialize through a private temporary file beside `path`, then calls
  // BeforeReplace(path) and renames the temporary file over `path`. On success the modified
  // flag is cleared. On failure the temporary file is removed, the file at `path` is left as
  // it was, the failure is reported with ReportSaveLoadException and the answer is FALSE.
  virtual BOOL OnSaveDocument(const char* path);
  // Closes the document: DeleteContents and detaching of every view. A document held by a
  // template also has its frames destroyed, leaves the template and, with m_bAutoDelete, is
  // deleted (the caller must not use it afterwards); another's owner deletes it.
  virtual void OnCloseDocument();
  BOOL IsClosing() const { return m_bClosing; }
  // Saves to `path`, or asks for a name with PromptFileName when `path` is null or empty.
  // With `replace` the document takes the new path and title.
  virtual BOOL DoSave(const char* path, BOOL replace = TRUE);
  // Save command: DoSave with the document's path (a name is asked for when it has none).
  virtual BOOL DoFileSave();
  // Before the document is closed: nothing to do when it is not modified; otherwise asks
  // whether to save (Yes saves with DoFileSave, No discards, Cancel answers FALSE).
  virtual BOOL SaveModified();

  // The template that made the document (null for a document made without one) and whether
  // closing the document deletes it.
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  BOOL m_bAutoDelete = TRUE;
  // Before a frame of the document closes: TRUE when another frame still shows the document,
  // else SaveModified.
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  // Close command: SaveModified, then the document's windows are destroyed and the document
  // closed (and deleted, with m_bAutoDelete, when a template holds it).
  virtual void OnFileClose();

  // Asks the user for a file name to save under (null `proposed`: none). The default has no
  // dialog of its own and answers FALSE (cancelled); the application gives it one.
  virtual BOOL PromptFileName(CString& fileName, const char* proposed, BOOL replace);

  // Message box for a failed open or save of `path`. `e` may be null (an unknown failure); the
  // exception is not deleted here.
  virtual void ReportSaveLoadException(const char* path, CException* e, BOOL saving);

 protected:
  // Called by OnSaveDocument when the new file is complete on disk and just before it
  // replaces `path`. The default does nothing; a failure here does not stop the save.
  virtual void BeforeReplace(const char* path);

  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;

 private:
  friend class CDocTemplate;
  // The title and modified marker shown again by the frames of the views.
  void UpdateFrameTitles();
  std::vector<CView*> m_views;
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bClosing = FALSE;
};
