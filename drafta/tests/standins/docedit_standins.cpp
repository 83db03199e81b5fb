// TEST-ONLY stand-ins for the document's editing state; see docedit_standins.h.
#include "docedit_standins.h"

#include <map>
#include <memory>

#include "afx/carchive.h"
#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "text/paragraphe.h"
#include "text/textbar.h"
#include "text/txtattrstyle.h"
#include "tools/canvastool.h"
#include "ui/document.h"

DocEditStandIns& DocEditState() {
  static DocEditStandIns state;
  return state;
}

void ResetDocEditStandIns() { DocEditState() = DocEditStandIns(); }

void DocEditLog(const std::string& line) { DocEditState().log.push_back(line); }

// ---- canvas

namespace {
std::map<CView*, std::unique_ptr<CDrawCanvas>>& Canvases() {
  static std::map<CView*, std::unique_ptr<CDrawCanvas>> canvases;
  return canvases;
}

CView* ViewOf(const CDrawCanvas* canvas) {
  for (auto& [view, c] : Canvases())
    if (c.get() == canvas) return view;
  return nullptr;
}
}  // namespace

CDrawCanvas* GetViewCanvas(CView* view) {
  if (!DocEditState().viewsHaveCanvas || !view) return nullptr;
  auto& slot = Canvases()[view];
  if (!slot) slot = std::make_unique<CDrawCanvas>();
  return slot.get();
}

void CDrawCanvas::DispatchToolEvent(int event, int flags) {
  CView* view = ViewOf(this);
  auto* doc = view ? dynamic_cast<CDraftaDoc*>(view->GetDocument()) : nullptr;
  std::string name = event == kToolEventActivate     ? "activate"
                     : event == kToolEventDeactivate ? "deactivate"
                                                     : "event " + std::to_string(event);
  DocEditLog(name + " " + (doc ? std::to_string(doc->GetTool()) : "?") + (flags ? " flags" : ""));
  if (DocEditState().onToolEvent && doc) DocEditState().onToolEvent(event, doc->GetTool());
}

void CDrawCanvas::DropFeedback() { DocEditLog("drop"); }

// ---- paragraph

namespace {
struct ParagraphData {
  std::u16string text;
  double angle = 0.0;
};
std::map<const CParagraphe*, ParagraphData>& Paragraphs() {
  static std::map<const CParagraphe*, ParagraphData> data;
  return data;
}
}  // namespace

// The run-time class without the registration by name: other test programs register stand-ins
// of their own under "CParagraphe", and the first registered would hide theirs. A test program
// that needs this one found by name registers it (RegisterParagraphStandIn).
CObject* CParagraphe::CreateObject() { return new CParagraphe; }
QV_IMPLEMENT_RUNTIMECLASS(CParagraphe, CObDraftaFin, 5 | VERSIONABLE_SCHEMA, CParagraphe::CreateObject)

void RegisterParagraphStandIn() { static const qv::ClassRegistration registration(RUNTIME_CLASS(CParagraphe)); }

CParagraphe::CParagraphe()
    : m_layoutMode(0), m_text(nullptr), m_baseCurve(nullptr), m_frameCurve(nullptr), m_angle(0.0),
      m_variableRow(0), m_sourceText(nullptr), m_colour(0), m_ownerKind(0), m_ownerLength(0),
      m_ownerData(nullptr), m_charBoxes(nullptr) {
  Paragraphs()[this];
}
CParagraphe::CParagraphe(const CParagraphe& other) : CParagraphe() { Paragraphs()[this] = Paragraphs()[&other]; }
CParagraphe::~CParagraphe() { Paragraphs().erase(this); }

CObDrafta* CParagraphe::Clone() { return new CParagraphe(*this); }

int CParagraphe::GetLength() { return static_cast<int>(Paragraphs()[this].text.size()) + 1; }

WORD CParagraphe::GetChar(int index) {
  const std::u16string& text = Paragraphs()[this].text;
  return index >= 0 && index < static_cast<int>(text.size()) ? text[static_cast<size_t>(index)] : 0;
}

void CParagraphe::GetStyle(CTxtAttrStyle& out, int first, int last) {
  DocEditLog("style " + std::to_string(first) + " " + std::to_string(last));
  out = CTxtAttrStyle();
  out.chr.code = GetChar(first);
  out.chr.height = (first + 1) / 1000.0;
}

void CParagraphe::Recompute() { DocEditLog("recompute"); }

// The rest of the class does nothing here.
void CParagraphe::Serialize(CArchive& ar) { CObDraftaFin::Serialize(ar); }
void CParagraphe::Translate(double, double, double) {}
void CParagraphe::Scale(double, const CVect3D&) {}
int CParagraphe::FindChild(CObDrafta*, CObDrafta**, int*) { return 0; }
int CParagraphe::FindCorresponding(CObDrafta*, CObDrafta*, CObDrafta**) { return 0; }
CObDrafta* CParagraphe::GetChild(int) { return nullptr; }
void CParagraphe::SetChild(int, CObDrafta*) {}
ContourCounts& CParagraphe::CountContours(ContourCounts& out) { return out; }
void CParagraphe::CollectColors(CPtrList&) {}
void CParagraphe::SetColor(COLORREF) {}
void CParagraphe::Export(CExportWriter&) {}
void CParagraphe::UpdateBox() { m_flags = 0; }
void CParagraphe::ResetLoadSchema() {}
void CParagraphe::SetLayoutMode(int mode) { m_layoutMode = mode; }
void CParagraphe::SetBaseCurve(CCourbe*) {}
void CParagraphe::SetPoint(const CVect3D& point) { m_point = point; }
void CParagraphe::Rotate(double angle, const CVect3D&) { m_angle += angle; }
void CParagraphe::ScaleAxes(double, double, double, const CVect3D&) {}
void CParagraphe::EnumGlyphs(GlyphSink, void*) {}
void CParagraphe::FitToWorkBox() {}
int CParagraphe::GetParaCount() { return 1; }
int CParagraphe::GetText(int, int, char16_t* out) { return out ? (*out = 0) : 0; }
int CParagraphe::GetAllText(char16_t* out) { return GetText(0, 0, out); }
void CParagraphe::SetStyle(const CTxtAttrStyle&, int, int) {}
void CParagraphe::InsertText(const char16_t*, int&, CTxtAttrStyle) {}
void CParagraphe::InsertTextRtl(const char16_t*, int&, CTxtAttrStyle) {}
void CParagraphe::Delete(int& first, int& last) { last = first; }
int CParagraphe::ReplaceWord(int, const char16_t*, const char16_t*) { return 0; }
void CParagraphe::MarkUsedFonts() {}
uneBoite* CParagraphe::GetCharBox(int) { return nullptr; }
void CParagraphe::GetCharCorners(int, CVect3D*) {}
void CParagraphe::GetCharCorner(CVect3D&, int, int) {}
void CParagraphe::ApplyVariables(CVariable&, int) {}
int CParagraphe::FreezeVariables(CVariable&, int) { return 0; }
void CParagraphe::CollectVariableNames(CStringList&) {}
void CParagraphe::SetOwnerData(int, const void*) {}
int CParagraphe::GetOwnerData(int, void*) const { return 0; }
CObList* CParagraphe::Uncombine() { return nullptr; }
void CParagraphe::Combine(CObList&) {}

CParagraphe* MakeParagraph(const std::u16string& text, double angle) {
  auto* p = new CParagraphe;
  Paragraphs()[p] = ParagraphData{text, angle};
  p->Rotate(angle, CVect3D());
  return p;
}

// ---- text bar, main frame, colour windows, application

namespace {
// The text bar of the stand-in main frame is a real bar with one page that logs what it is
// shown: "bar refresh" for the document's current text style (RefreshFromCurrentStyle shows
// SelectionStyle), "bar refreshAll" for any other style.
const qv::ui::DialogTemplate kLoggingPageTemplate{0, nullptr, {}};
class LoggingTextBarPage : public CTextBarPage {
 public:
  LoggingTextBarPage() : CTextBarPage(kLoggingPageTemplate) {}
  void ShowStyle(const CTxtAttrStyle& style) override {
    DocEditLog(&style == &SelectionStyle ? "bar refresh" : "bar refreshAll");
  }
};
}  // namespace

void CColorPalette::ShowColours(CPtrList& colours) { DocEditLog("palette colours " + std::to_string(colours.GetCount())); }
void CCamColorWnd::ShowColours(CPtrList& colours) { DocEditLog("cam colours " + std::to_string(colours.GetCount())); }

namespace {
CMainFrame g_frame;
CCamColorWnd g_camColours;
CColorPalette g_palette;
}  // namespace

CMainFrame* GetMainFrame() { return DocEditState().frameExists ? &g_frame : nullptr; }

BOOL CMainFrame::IsPointBarVisible() { return DocEditState().pointBarVisible; }

void CMainFrame::TogglePointBar() {
  DocEditLog("frame togglePointBar");
  DocEditState().pointBarVisible = !DocEditState().pointBarVisible;
}

void CMainFrame::ShowPointReadBar(BOOL show) { DocEditLog("frame pointReadBar " + std::to_string(show ? 1 : 0)); }

void CMainFrame::SwitchWorkspace(int oldMode, int newMode) {
  DocEditLog("frame switch " + std::to_string(oldMode) + " " + std::to_string(newMode));
}

CTextBar* CMainFrame::GetTextBar() {
  // Made once and kept to the end of the process, so that no window outlives the application.
  static CTextBar* bar = [] {
    auto* b = new CTextBar;
    b->AddPage(new LoggingTextBarPage);
    return b;
  }();
  return DocEditState().textBarExists ? bar : nullptr;
}
CCamColorWnd* CMainFrame::GetCamColorWindow() { return DocEditState().camColoursOpen ? &g_camColours : nullptr; }

int IsAppStarted() { return DocEditState().appStarted; }
CColorPalette* GetColorPalette() { return DocEditState().paletteOpen ? &g_palette : nullptr; }
void CloseReliefViewer() { DocEditLog("relief viewer closed"); }

void* LoadResourceCursor(int resourceId) {
  DocEditLog("cursor " + std::to_string(resourceId));
  return reinterpret_cast<void*>(static_cast<intptr_t>(resourceId));
}

void* LoadSystemCursor(const char* name) {
  DocEditLog(std::string("system cursor ") + (name ? name : ""));
  static int handle;
  return &handle;
}

// ---- the document's text commands

int CDraftaDoc::GetVyqParagraph() { return DocEditState().autoText; }

CParagraphe* CDraftaDoc::DiscardEmptyText(CParagraphe* paragraph) {
  const int length = paragraph ? paragraph->GetLength() : 0;
  DocEditLog("discard " + std::to_string(length));
  return length <= 1 ? nullptr : paragraph;
}

void CDraftaDoc::OnAutomaticText() { DocEditLog("command 33103"); }
void CDraftaDoc::OnFreeText() { DocEditLog("command 33161"); }

