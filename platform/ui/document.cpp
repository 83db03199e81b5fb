/*
 * Keeps a document and its views linked in both directions, and carries the document through
 * loading, saving and closing. Commands arrive at the view first and pass on to the document,
 * whose save path runs from DoFileSave through DoSave to OnSaveDocument. Failures of opening and
 * saving end in ReportSaveLoadException and a FALSE answer, which SaveModified hands on so that a
 * close is called off. Closing destroys the frames before it empties the document, and may end by
 * deleting the document itself.
 */
#include "ui/document.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "ui/doctemplate.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "win/filepaths.h"
#include "win/tempfile.h"

#include <QtWidgets/QWidget>

IMPLEMENT_DYNAMIC(CView, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CView::~CView() {
  // RemoveView and the document's destructor each clear the other side's pointer, so view and
  // document may be destroyed in either order.
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView*, intptr_t, CObject*) {}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnActivateView(BOOL, CView*, CView*) {}

QWidget* CView::CreateViewWidget(QWidget* parent) { return new QWidget(parent); }

BOOL CView::OnCmdMsg(UINT id, CCmdUI* ui) {
  if (DispatchOwn(id, ui)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(id, ui);
}

CDocument::CDocument() {
  // The handlers capture this, which holds because a document cannot be copied. They call virtual
  // methods, so a derived class's override is what runs.
  MapCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
  MapCommand(ID_FILE_SAVE_AS, [this] { DoSave(nullptr, TRUE); });
  MapCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

CDocument::~CDocument() {
  for (CView* v : m_views) v->m_pDocument = nullptr;
}

void CDocument::SetTitle(const char* title) {
  m_strTitle = title ? title : "";
  UpdateFrameTitles();
}

void CDocument::SetModifiedFlag(BOOL modified) {
  // Compares truth values, not numbers, so going from 1 to 2 is no change. Repeated calls during
  // editing then do not redraw the titles.
  const bool changed = (m_bModified != FALSE) != (modified != FALSE);
  m_bModified = modified;
  if (changed) UpdateFrameTitles();
}

void CDocument::UpdateFrameTitles() {
  for (CView* v : m_views)
    if (CFrameWnd* frame = v->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  // With two frames open, closing the first asks nothing; closing the second reaches SaveModified.
  // Views without a frame do not count.
  for (CView* v : m_views)
    if (v->GetParentFrame() && v->GetParentFrame() != frame) return TRUE;
  return SaveModified();
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // Must stay the last statement, as the document may no longer exist when it returns.
  OnCloseDocument();
}

void CDocument::SetPathName(const char* path) {
  m_strPathName = path ? path : "";
  const std::string& p = m_strPathName.Utf8();
  // Both kinds of slash end the folder part: "/home/plan.kxd" gives the title "plan.kxd", and a
  // name without a slash is used whole.
  size_t slash = p.find_last_of("/\\");
  SetTitle(slash == std::string::npos ? p.c_str() : p.c_str() + slash + 1);
}

void CDocument::AddView(CView* view) {
  if (!view || view->m_pDocument == this) return;
  // A view holds one document pointer, so it must leave the old list first, or two documents would
  // list it.
  if (view->m_pDocument) view->m_pDocument->RemoveView(view);
  m_views.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  // A view of another document is ignored, and its pointer is left intact.
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, intptr_t hint, CObject* hintObject) {
  // A view may leave the list while it updates: walk a copy, skipping views that left.
  std::vector<CView*> views = m_views;
  for (CView* v : views) {
    if (v == sender) continue;
    // Compares the pointer only, without following it, so it also works for a view deleted by an
    // earlier update. Views added meanwhile are not called.
    if (std::find(m_views.begin(), m_views.end(), v) == m_views.end()) continue;
    v->OnUpdate(sender, hint, hintObject);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* path) {
  CFileException fe(CFileException::none, -1, path);
  // The exception lives on the stack, so it must not be freed by a Delete call.
  fe.m_bAutoDelete = FALSE;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(path, &fe, FALSE);
    return FALSE;
  }
  // Comes only after the file has opened: a file that cannot be opened leaves the present contents
  // untouched, while a failed read leaves the document empty.
  DeleteContents();
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_strFileName = path;
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // Abort closes the file without throwing, so the report that follows is still reached.
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(path, e, FALSE);
    e->Delete();
    return FALSE;
  } catch (const std::exception&) {
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(path, nullptr, FALSE);
    return FALSE;
  }
  file.Close();
  SetModifiedFlag(FALSE);
  return TRUE;
}

namespace {

std::string FolderOf(const std::string& path) {
  const std::string_view folder = qv::PathFolder(path);
  // A bare name such as "plan.kxd" has no folder part and means the current folder.
  return folder.empty() ? std::string(".") : std::string(folder);
}

std::string NameOf(const std::string& path) { return std::string(qv::PathName(path)); }

[[noreturn]] void ThrowErrno(int err, const std::string& path) {
  AfxThrowFileException(CFileException::OsErrorToException(err), err, path.c_str());
}

}  // namespace

BOOL CDocument::OnSaveDocument(const char* path) {
  std::string target = path ? path : "";
  // Saving through a link replaces the file it points to, not the link.
  struct stat lst;
  // lstat looks at the link itself, where stat would follow it and never report one.
  if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  // Taken after the link is resolved: rename cannot cross file systems, so the temporary file must
  // lie beside the real target.
  const std::string folder = FolderOf(target);
  // ".<name>." keeps the work file hidden beside the target; the random part makes it private.
  std::string prefix = ".";
  prefix += NameOf(target);
  prefix += '.';
  int fd = -1;
  std::string temp = qv::CreatePrivateTempFileIn(folder, prefix.c_str(), ".tmp", &fd);
  if (temp.empty()) {
    CFileException fe(CFileException::OsErrorToException(errno), errno, path);
    fe.m_bAutoDelete = FALSE;
    ReportSaveLoadException(path, &fe, TRUE);
    return FALSE;
  }
  // Held until it is renamed, so that a program cleaning up after a save killed half-way never
  // takes a temporary file still being written.
  ::flock(fd, LOCK_EX | LOCK_NB);
  // A flock lock belongs to the open file, which both descriptors share. The duplicate keeps it
  // held when fd is closed before the rename. If dup fails, the save goes on and the lock ends
  // with fd.
  const int held = ::dup(fd);
  try {
    {
      CFile file(fd);
      file.SetFilePath(target.c_str());
      CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
      ar.m_strFileName = target.c_str();
      Serialize(ar);
      // Writes out what is still buffered while inside the try, so a full disk is caught before
      // anything is replaced.
      ar.Close();
    }
    // The new file takes the mode of the one it replaces, or the usual mode of a new file;
    // set before the flush, so that the mode reaches the disk with the contents.
    struct stat st;
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a
      // new file gets 0666 & ~022 = 0644.
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    if (::fsync(fd) != 0) ThrowErrno(errno, target);
    if (::close(fd) != 0) {
      // The descriptor counts as gone even when close reports an error; a second close in the
      // handler could hit a descriptor opened elsewhere since.
      fd = -1;
      ThrowErrno(errno, target);
    }
    fd = -1;
    // The old file is still in place here, and the path passed is the one with links resolved. An
    // exception thrown from it lands in the handlers below and ends the save.
    BeforeReplace(target.c_str());
    // The replacement happens in one step: another program opening the target sees the whole old
    // file or the whole new one.
    if (::rename(temp.c_str(), target.c_str()) != 0) ThrowErrno(errno, target);
  } catch (CException* e) {
    if (held >= 0) ::close(held);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    ReportSaveLoadException(path, e, TRUE);
    e->Delete();
    return FALSE;
  } catch (const std::exception&) {
    if (held >= 0) ::close(held);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    ReportSaveLoadException(path, nullptr, TRUE);
    return FALSE;
  }
  if (held >= 0) ::close(held);
  // The rename changes the folder, which the fsync of the file does not cover.
  qv::SyncFolder(folder);
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::BeforeReplace(const char*) {}

void CDocument::OnCloseDocument() {
  // Destroying the frames can lead back here; the inner call must return, or the document could be
  // deleted while the outer call still uses it.
  if (m_bClosing) return;
  m_bClosing = TRUE;
  // The frames go first (each deletes its views, which leave the document).
  std::vector<CFrameWnd*> frames;
  // Frames are collected first, because destroying them changes m_views. A frame with two views is
  // listed once, so it is not destroyed twice.
  for (CView* v : m_views)
    if (CFrameWnd* f = v->GetParentFrame(); f && std::find(frames.begin(), frames.end(), f) == frames.end())
      frames.push_back(f);
  for (CFrameWnd* f : frames) f->DestroyWindow();
  std::vector<CView*> views = m_views;
  for (CView* v : views) RemoveView(v);
  DeleteContents();
  // Cleared before the deletion below, after which no member may be touched. A document that is
  // not deleted can be closed again.
  m_bClosing = FALSE;
  if (CDocTemplate* t = m_pDocTemplate) {
    t->RemoveDocument(this);
    if (m_bAutoDelete) delete this;
  }
}

BOOL CDocument::DoSave(const char* path, BOOL replace) {
  CString name = path ? path : "";
  if (name.IsEmpty()) {
    CString proposed = m_strPathName;
    if (!PromptFileName(name, proposed.IsEmpty() ? nullptr : static_cast<const char*>(proposed), replace)) return FALSE;
  }
  if (!OnSaveDocument(name)) return FALSE;
  // Only a successful save changes the path. It takes the name as given, so a document saved
  // through a link keeps the link's path.
  if (replace) SetPathName(name);
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  // Saving by rename needs no write permission on the file itself, so this check is what keeps a
  // read-only file from being replaced. A file that has since vanished also leads to the name
  // prompt.
  if (!m_strPathName.IsEmpty() && ::access(static_cast<const char*>(m_strPathName), W_OK) == 0)
    return DoSave(m_strPathName, TRUE);
  return DoSave(nullptr, TRUE);
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  std::string prompt = "Save changes to " + (m_strTitle.IsEmpty() ? std::string("Untitled") : m_strTitle.Utf8()) + "?";
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      // A failed save or a cancelled name prompt answers FALSE like Cancel, so unsaved changes are
      // not lost by closing.
      return DoFileSave();
    default:
      return TRUE;
  }
}

BOOL CDocument::PromptFileName(CString&, const char*, BOOL) { return FALSE; }

void CDocument::ReportSaveLoadException(const char* path, CException* e, BOOL saving) {
  std::string file = path ? path : "";
  std::string text;
  if (e && e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
    auto* ae = static_cast<CArchiveException*>(e);
    if (!saving && (ae->m_cause == CArchiveException::badIndex || ae->m_cause == CArchiveException::badClass ||
                    ae->m_cause == CArchiveException::badSchema || ae->m_cause == CArchiveException::endOfFile)) {
      text = "Unexpected file format.";
    } else if (ae->m_cause == CArchiveException::generic && ae->m_strFileName.IsEmpty() && !saving) {
      // To give up a load silently, Serialize throws a generic CArchiveException with an empty
      // file name; with a name set, the usual message appears.
      return;  // the load was abandoned on purpose, after the user was asked
    }
  }
  if (text.empty()) {
    // Starts empty, so a null exception, or one without a message, adds no detail line.
    char detail[512] = "";
    if (e) e->GetErrorMessage(detail, sizeof detail);
    text = saving ? "Failed to save document " : "Failed to open document ";
    text += file;
    text += '.';
    if (*detail) {
      text += '\n';
      text += detail;
    }
    if (saving) text += "\nThe file on disk was left as it was.";
  }
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
