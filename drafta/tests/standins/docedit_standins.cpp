// TEST-ONLY stand-ins for the document's editing state; see docedit_standins.h.
#include "docedit_standins.h"

#include "afx/carchive.h"
#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "cbfont.h"
#include "shell/colorpalette.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/palettetoolbar.h"
#include "text/charlistdlg.h"
#include "text/fontengine.h"
#include "ui/app.h"
#include "text/paragraphe.h"
#include "text/textbar.h"
#include "text/txtattrstyle.h"
#include "tools/canvastool.h"
#include "ui/document.h"
#include "view/draftaview.h"

namespace {
void TraceToLog(const char* line);
}  // namespace
void SetTestFrameExists(bool exists);
void ShowTestPointBar(bool show);
void OpenTestColourWindows(bool open);

DocEditStandIns& DocEditState() {
  static DocEditStandIns state;
  return state;
}

void TraceToolEvent(CDrawCanvas* canvas, int event, int flags);

void ResetDocEditStandIns() {
  DocEditState() = DocEditStandIns();
  SetToolEventTrace(TraceToolEvent);
  SetShellTrace(TraceToLog);
  SetAppStarted(1);
  SetTestFrameExists(true);
  ShowTestPointBar(false);
  OpenTestColourWindows(false);
}

void DocEditLog(const std::string& line) { DocEditState().log.push_back(line); }

// ---- canvas tools

// The dispatcher's observer: tool events and dropped feedback go to the log.
void TraceToolEvent(CDrawCanvas* canvas, int event, int flags) {
  if (event == 0) {
    DocEditLog("drop");
    return;
  }
  CDraftaView* view = canvas->GetView();
  auto* doc = view ? dynamic_cast<CDraftaDoc*>(view->GetDocument()) : nullptr;
  std::string name = event == kToolEventActivate     ? "activate"
                     : event == kToolEventDeactivate ? "deactivate"
                                                     : "event " + std::to_string(event);
  DocEditLog(name + " " + (doc ? std::to_string(doc->GetTool()) : "?") + (flags ? " flags" : ""));
  if (DocEditState().onToolEvent && doc) DocEditState().onToolEvent(event, doc->GetTool());
}

// ---- paragraph

CParagraphe* MakeParagraph(const std::u16string& text, double angle) {
  auto* p = new CParagraphe;
  CTxtAttrStyle style;
  for (size_t i = 0; i < text.size(); ++i) {
    style.chr.height = static_cast<double>(i + 1) / 1000.0;
    const char16_t unit[2] = {text[i], 0};
    int index = static_cast<int>(i);
    p->InsertText(unit, index, style);
  }
  style.chr.height = static_cast<double>(text.size() + 1) / 1000.0;
  const int end = static_cast<int>(text.size());
  p->SetStyle(style, end, end);
  if (angle != 0.0) p->Rotate(angle, CVect3D());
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

namespace {
// The main frame of the tests: the real frame, made once with its bars and kept to the end of
// the process (no window outlives the application), with a logging page added to its text bar.
CMainFrame* TestMainFrame() {
  static CMainFrame* frame = [] {
    qv::ui::EnsureApplication();
    RegisterShellResources();
    FONTFN fonts[7] = {AsFontFn(&FontGetCount), AsFontFn(&FontGetKind), AsFontFn(&FontFindByName), nullptr,
                       AsFontFn(&FontGetName),  AsFontFn(&FontCallbackDrawText), AsFontFn(&FontCallbackAddFontFile)};
    CCbFont::SetFpfn(fonts, 7);
    auto* f = new CMainFrame;
    f->m_bAutoDelete = FALSE;
    f->LoadFrame(128);
    if (CTextBar* bar = f->GetTextBar()) bar->AddPage(new LoggingTextBarPage);
    return f;
  }();
  return frame;
}

void TraceToLog(const char* line) { DocEditLog(line); }
}  // namespace

void SetTestFrameExists(bool exists) { SetMainFrame(exists ? TestMainFrame() : nullptr); }

void ShowTestPointBar(bool show) {
  CMainFrame* f = TestMainFrame();
  if (CPaletteToolBar* bar = f->GetPalette(CMainFrame::kPointPalette)) f->ShowControlBar(bar, show, FALSE);
}

void OpenTestColourWindows(bool open) {
  CMainFrame* f = TestMainFrame();
  delete f->m_pCamColorWnd;
  f->m_pCamColorWnd = open ? new CCamColorWnd : nullptr;
  // The real colour palette window, made in the application's slot; closing destroys it.
  CColorPalette*& slot = ColorPaletteSlot();
  if (open && !slot) OpenColorPalette(slot, nullptr);
  if (!open && slot) slot->Destroy();
}

