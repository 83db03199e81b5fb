// The document the exported programming interface works on, and the working box recorded before
// an import. Kept apart from shell/draftaapi.h so that the document core includes only this.
#pragma once

class CDraftaDoc;

// Stores the current document (null: none) and returns it. The document core calls it whenever
// it arms its automatic save; the relief command when it opens the relief editor.
CDraftaDoc* SetCurrentDocument(CDraftaDoc* document);
// The current document, null when there is none.
CDraftaDoc* GetCurrentDocument();
// Called by a document that is being destroyed: when it is the current document, there is no
// current document any more. Every export then answers as without a document.
void ForgetCurrentDocument(const CDraftaDoc* document);

// The working box of the material (inside its margins) recorded before an import; handed out by
// TravailGetCooMarge. Zero until the first import.
void RecordWorkBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
