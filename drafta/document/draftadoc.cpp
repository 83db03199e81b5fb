#include "document/draftadoc.h"

#include "afx/carchive.h"

IMPLEMENT_DYNCREATE(CDraftaDoc, CDocument)

int LastDocumentMode = CDraftaDoc::kNoModeYet;
CDraftaDoc* ActiveTextDocument = nullptr;

namespace {
const CVect3D kUndefinedPoint(1e101, 1e101, 1e101);
}

CDraftaDoc::CDraftaDoc()
    : m_ptSnap1(kUndefinedPoint), m_ptSnap2(kUndefinedPoint), m_ptSnap3(kUndefinedPoint), m_ptPicked(kUndefinedPoint) {}

CDraftaDoc::~CDraftaDoc() { LastDocumentMode = m_nMode; }

void CDraftaDoc::DeleteContents() {}

void CDraftaDoc::SetModifiedFlag(BOOL modified) {
  m_bChangedSinceAutoSave = modified;
  CDocument::SetModifiedFlag(modified);
}

void CDraftaDoc::Serialize(CArchive&) {}
BOOL CDraftaDoc::OnNewDocument() { return CDocument::OnNewDocument(); }
BOOL CDraftaDoc::OnOpenDocument(const char* path) { return CDocument::OnOpenDocument(path); }
BOOL CDraftaDoc::OnSaveDocument(const char* path) { return CDocument::OnSaveDocument(path); }
BOOL CDraftaDoc::DoSave(const char* path, BOOL replace) { return CDocument::DoSave(path, replace); }
BOOL CDraftaDoc::DoFileSave() { return CDocument::DoFileSave(); }
