/*
 * Makes documents together with the frames that show them, and keeps the list of those documents
 * until they close. OpenDocumentFile is the main path: CreateDocumentWithFrame makes document and
 * frame, the document then starts empty or loads the file, and the views get their first update
 * last. Closing goes the other way: CloseDocument only asks the document to close, and the
 * document calls RemoveDocument itself. The list m_docs can therefore shrink during a loop over
 * it.
 */
#include "ui/doctemplate.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ui/document.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "ui/winapp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

// m_docs is still alive here, as closing documents take themselves out of it. The call to
// CloseDocument inside reaches this class's version, since derived parts are already gone.
CDocTemplate::~CDocTemplate() { CloseAllDocuments(TRUE); }

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
  // Strings given with SetDocStrings win; the string table is asked only when there are none.
  std::string strings = m_strDocStrings.Utf8();
  if (strings.empty()) qv::ui::FindString(m_nIDResource, strings);
  // Skips one newline per part: with "A\nB\nC" and index 1, start moves to 2, the next newline is
  // at 3, and the text is "B". A part that is present but empty also answers FALSE, so callers
  // need only one test for their fallback.
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const size_t nl = strings.find('\n', start);
    if (nl == std::string::npos) {
      text.Empty();
      return FALSE;
    }
    start = nl + 1;
  }
  const size_t end = strings.find('\n', start);
  text = strings.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str();
  return !text.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CObject* object = m_pDocClass->CreateObject();
  auto* doc = dynamic_cast<CDocument*>(object);
  if (!doc) {
    // An object of another class is of no use here and is deleted; when CreateObject gave null,
    // the delete does nothing.
    delete object;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
  if (!m_pFrameClass) return nullptr;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CFrameWnd*>(object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = document;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CWinApp* app = AfxGetApp();
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, app ? app->m_pMainWnd : nullptr,
                        &context)) {
    delete frame;  // a failed frame is left to its maker
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
  if (frame) frame->InitialUpdateFrame(document, makeVisible);
}

namespace {
// The name of a new document: the template's document name, else the untitled name.
std::string DefaultDocName(const CDocTemplate& t) {
  CString name;
  // Falls back in three steps: the template's own name, the framework string, then a fixed word,
  // so a title is found even without a string table.
  if (t.GetDocString(name, CDocTemplate::docName)) return name.Utf8();
  std::string untitled;
  return qv::ui::FindString(AFX_IDS_UNTITLED, untitled) ? untitled : "Untitled";
}
}  // namespace

void CDocTemplate::SetDefaultTitle(CDocument* document) { document->SetTitle(DefaultDocName(*this).c_str()); }

void CMultiDocTemplate::SetDefaultTitle(CDocument* document) {
  // Counted up before use, so the first document gets 1: "Drawing" becomes "Drawing1". A number is
  // used up even if the new document then fails, and closing a document does not give it back.
  ++m_nUntitledCount;
  document->SetTitle((DefaultDocName(*this) + std::to_string(m_nUntitledCount)).c_str());
}

CDocument* CDocTemplate::CreateDocumentWithFrame(CFrameWnd** frame) {
  *frame = nullptr;
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  // The flag is put back whether or not the frame was made, so the document must outlive
  // CreateNewFrame; the failure branch then deletes it exactly once.
  const BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // a frame that fails must not take the document with it
  *frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!*frame) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  return doc;
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  CFrameWnd* frame = nullptr;
  CDocument* doc = CreateDocumentWithFrame(&frame);
  if (!doc) return nullptr;
  CWinApp* app = AfxGetApp();
  if (!path || !*path) {
    // The title comes before OnNewDocument, so an override can replace it; the base version leaves
    // the title alone.
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      frame->DestroyWindow();  // the document goes with its last frame
      return nullptr;
    }
  } else {
    if (app) app->BeginWaitCursor();
    const BOOL opened = doc->OnOpenDocument(path);
    if (app) app->EndWaitCursor();
    if (!opened) {
      frame->DestroyWindow();
      return nullptr;
    }
    // A document that took no path of its own (a model opened as a new drawing) keeps its title.
    if (!doc->GetPathName().IsEmpty() || doc->GetTitle().IsEmpty()) doc->SetPathName(path);
  }
  // Runs only once the contents are in place, so the views' first update sees the finished
  // document. The frame itself was made earlier, while the document was still empty.
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* path, CDocument*& match) {
  match = nullptr;
  if (!path) return noAttempt;
  for (CDocument* d : m_docs)
    if (d->GetPathName() == CString(path)) {
      match = d;
      return yesAlreadyOpen;
    }
  // The ending is compared without regard to case: for "a/PLAN.KXD" and ".kxd" the comparison
  // starts at 10 - 4 = 6 and matches. A path shorter than the extension is ruled out first, as the
  // subtraction would wrap around.
  CString ext;
  if (GetDocString(ext, filterExt)) {
    const std::string p = path;
    const std::string e = ext.Utf8();
    if (p.size() >= e.size() && strcasecmp(p.c_str() + p.size() - e.size(), e.c_str()) == 0) return yesAttemptNative;
  }
  return yesAttemptForeign;
}

void CDocTemplate::AddDocument(CDocument* document) {
  if (!document) return;
  // Adding a document twice keeps a single entry, so closing meets it once.
  if (std::find(m_docs.begin(), m_docs.end(), document) == m_docs.end()) m_docs.push_back(document);
  document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
  m_docs.erase(std::remove(m_docs.begin(), m_docs.end(), document), m_docs.end());
  // The back pointer is cleared only if it still names this template; a document since added to
  // another one keeps its new owner.
  if (document && document->m_pDocTemplate == this) document->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::SaveAllModified() {
  // FALSE comes from a failed save as well as from Cancel. Documents saved before that point stay
  // saved.
  for (CDocument* d : std::vector<CDocument*>(m_docs))
    if (!d->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Each close shrinks m_docs and may delete documents, so the loop walks a copy and looks each
  // pointer up in the live list before using it.
  const std::vector<CDocument*> docs = m_docs;
  for (CDocument* d : docs)
    if (std::find(m_docs.begin(), m_docs.end(), d) != m_docs.end()) CloseDocument(d);
}

void CDocTemplate::CloseDocument(CDocument* document) {
  // Leaves the template; with m_bAutoDelete the document no longer exists afterwards.
  if (document) document->OnCloseDocument();
}
