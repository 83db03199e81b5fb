// CDraftaDocTemplate: the program's one document template (drawing document, child frame,
// drawing view), with two more ways of opening a document in a new frame: a new untitled
// document made from a model file, and a document made by the document's own new-from-model
// routine.
#pragma once

#include "ui/doctemplate.h"

class CDraftaDoc;

class CDraftaDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CDraftaDocTemplate)

 public:
  using CMultiDocTemplate::CMultiDocTemplate;

  // A new untitled document made from the model file, shown in a new frame; null when the
  // document, its frame or the reading fails (nothing is left behind). The model file is not
  // added to the recent files.
  CDocument* OpenModel(const char* path);
  // A new document made by the document's new-from-model routine, in a new frame; null on failure.
  CDocument* NewFromModel();

 private:
  template <class Fill>
  CDocument* OpenInNewFrame(Fill fill);
};
