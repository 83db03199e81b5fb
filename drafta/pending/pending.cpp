// Bodies, for the program only, of what the program calls in subsystems this version does not
// have yet. Each answers as the subsystem's absence calls for: no window, no module, nothing
// handed over, a load that meets the subsystem's data fails cleanly, and a user command that needs
// the subsystem says it is not available. Tests never link this library; each body goes when its
// subsystem lands.
#include <string>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "cam/colorsandparams.h"
#include "document/draftadoc.h"
#include "parampcr.h"
#include "shell/colorpalette.h"
#include "shell/mainframe.h"
#include "tools/canvastool.h"
#include "ui/msgbox.h"

namespace {
void NotAvailable(const char* what) {
  AfxMessageBox((std::string(what) + " is not available in this version of the program.").c_str(),
                MB_OK | MB_ICONINFORMATION);
}
}  // namespace

// ---- toolpath parameter records (CAM plug-in): none can exist here.

void SaveParamPcr(CParamPcr*, CArchive& ar) { ar << static_cast<int>(-1000); }

CParamPcr* LoadParamPcr(CArchive& ar) {
  int kind = 0;
  ar >> kind;
  if (kind == -1000) return nullptr;
  // A record needs the CAM plug-in to be read: the document cannot be loaded without it.
  AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
}

CParamPcr* CloneParamPcr(const CParamPcr*) { return nullptr; }
void DeleteParamPcr(CParamPcr*) {}
int PATHRAGetNumColoForToolPath() { return 0; }

// ---- colour machining presets (CAM bridge): always the empty collection.

CColorsAndParams::CColorsAndParams() = default;
CColorsAndParams::~CColorsAndParams() = default;

void CColorsAndParams::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int>(1) << static_cast<int>(0);  // version 1, no colour entry
    return;
  }
  int version = 0, count = 0;
  ar >> version >> count;
  // Entries hold parameter records, which only the CAM plug-in reads.
  if (count != 0) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
}

void CCamColorWnd::ShowColours(CPtrList&) {}
void CColorPalette::ShowColours(CPtrList&) {}

// ---- the document's CAM and text commands

void CDraftaDoc::UpdateUsedTools() {}  // no toolpaths without the CAM bridge

int CDraftaDoc::GetVyqParagraph() { return 0; }  // manual text mode

CParagraphe* CDraftaDoc::DiscardEmptyText(CParagraphe* paragraph) { return paragraph; }

void CDraftaDoc::OnAutomaticText() { NotAvailable("Text creation"); }
void CDraftaDoc::OnFreeText() { NotAvailable("Text creation"); }

// Reached only with an edited text, which this version cannot make.
void CDraftaDoc::ApplyCharacterAttributes(const CTxtAttrStyle&) {}
void CDraftaDoc::InsertCharacters(const char16_t*) {}

// ---- the drawing canvas and its tools: a view has no canvas yet.

CDrawCanvas* GetViewCanvas(CView*) { return nullptr; }
void CDrawCanvas::DispatchToolEvent(int, int) {}
void CDrawCanvas::DropFeedback() {}
QWidget* CDrawCanvas::GetWindow() { return nullptr; }
void CDrawCanvas::SetIgnoreNextClick() {}
