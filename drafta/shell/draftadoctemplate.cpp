#include "shell/draftadoctemplate.h"

#include <string>

#include "document/draftadoc.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"

IMPLEMENT_DYNAMIC(CDraftaDocTemplate, CMultiDocTemplate)

template <class Fill>
CDocument* CDraftaDocTemplate::OpenInNewFrame(Fill fill) {
  CFrameWnd* frame = nullptr;
  CDocument* doc = CreateDocumentWithFrame(&frame);
  if (!doc) return nullptr;
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  auto* drafta = dynamic_cast<CDraftaDoc*>(doc);
  const BOOL ok = drafta && fill(*drafta);
  if (app) app->EndWaitCursor();
  if (!ok) {
    frame->DestroyWindow();  // the document goes with its frame
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, TRUE);
  return doc;
}

CDocument* CDraftaDocTemplate::OpenModel(const char* path) {
  // A model becomes an untitled drawing ("<name> MODEL", no path): the document's open does so
  // for model files; any other file opened as a model is made so here.
  return OpenInNewFrame([path](CDraftaDoc& doc) {
    if (!doc.OnOpenDocument(path)) return FALSE;
    if (!doc.GetPathName().IsEmpty()) {
      std::string name = path ? path : "";
      if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
      if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
      doc.SetModelTitle(name.c_str());
    }
    return TRUE;
  });
}

CDocument* CDraftaDocTemplate::NewFromModel() {
  return OpenInNewFrame([this](CDraftaDoc& doc) {
    SetDefaultTitle(&doc);
    return doc.NewFromCrashCopy();
  });
}
