// Document templates: what binds a document class to the frame and view classes that show it,
// and the document strings of its resource id.
//
// The string of the resource id holds seven parts separated by "\n": window title, document name,
// new-file name, filter name ("Drawings (*.kxd)"), filter extension (".kxd"), file type id and
// file type name. A multiple-document template keeps the open documents it made; closing the
// last frame of a document closes the document (and deletes it).
#pragma once

#include <vector>

#include "afx/cstring.h"
#include "ui/cmdui.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

  CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
  ~CDocTemplate() override;  // closes and deletes the documents it still holds

  UINT GetResourceId() const { return m_nIDResource; }
  // Part `index` of the document strings; FALSE (empty text) when it is empty or missing.
  virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
  // The document strings when the string table has none for the resource id (tests, programs
  // without a table).
  void SetDocStrings(const char* strings) { m_strDocStrings = strings ? strings : ""; }

  // A new document of the template's class, added to the template; null when the class cannot
  // be made.
  virtual CDocument* CreateNewDocument();
  // A new frame for the document, with its view; null on failure (nothing is left behind).
  virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
  // Opens the file in a new document and frame, or a new untitled document with a null path.
  // Failures are reported (the document's own messages, or string 61700 when no document or
  // frame can be made) and answered null, with nothing left behind.
  virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
  virtual void SetDefaultTitle(CDocument* document);
  // How well the template fits a file; an open document of that path is given back in `match`.
  virtual Confidence MatchDocType(const char* path, CDocument*& match);

  void AddDocument(CDocument* document);
  void RemoveDocument(CDocument* document);
  const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
  // Asks each document to save its changes; FALSE as soon as one answers Cancel.
  BOOL SaveAllModified();
  // Closes every document (windows destroyed, documents deleted).
  void CloseAllDocuments(BOOL endSession);
  // Destroys the document's frames (and views), closes the document, takes it out of the
  // template and deletes it when it is auto-deleted.
  virtual void CloseDocument(CDocument* document);

 protected:
  // A new document with its new frame (the frame made while the document cannot go with it);
  // null, with string 61700 shown and nothing left behind, when either cannot be made.
  CDocument* CreateDocumentWithFrame(CFrameWnd** frame);

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  std::vector<CDocument*> m_docs;
  UINT m_nUntitledCount = 0;
};

// The template of the multiple-document interface: each document in a child frame of the
// main frame, untitled documents numbered ("Drawing1", "Drawing2", ...).
class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)

 public:
  using CDocTemplate::CDocTemplate;
  void SetDefaultTitle(CDocument* document) override;
};

// Framework strings (ids of the class library).
#define AFX_IDS_OPENFILE 61440
#define AFX_IDS_SAVEFILE 61441
#define AFX_IDS_ALLFILTER 61442
#define AFX_IDS_UNTITLED 61443
#define AFX_IDP_FAILED_TO_CREATE_DOC 61700
