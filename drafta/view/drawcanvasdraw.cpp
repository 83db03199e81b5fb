#include "view/drawcanvasdraw.h"

#include "curves/courbe.h"
#include "document/docservices.h"
#include "shell/draftaapp.h"
#include "view/canvasdraw.h"
#include "view/draftaview.h"
#include "view/drawcanvas.h"
#include "shell/selectionlist.h"

namespace {
BOOL CanvasInputPending() {
  CDraftaApp* app = GetDraftaApp();
  return app && app->IsInputPending();
}

void InvalidateCanvas(void* owner) {
  auto* canvas = static_cast<CDrawCanvas*>(owner);
  canvas->SetDirty();
  canvas->Invalidate();
}

// What the canvas drawing reads of the canvas; false for a canvas without a view (no
// preferences to draw with).
bool StateOf(CDrawCanvas& canvas, CanvasDrawState& s) {
  if (!canvas.GetView()) return false;
  s.dc = &canvas.GetDrawContext();
  s.prefs = &canvas.GetView()->GetPreferences();
  s.document = canvas.GetDocument();
  s.root = canvas.GetRoot();
  s.owner = &canvas;
  s.drawSymbolFile = &DrawSymbolFile;
  s.inputPending = &CanvasInputPending;
  s.invalidate = &InvalidateCanvas;
  s.currentLayer = canvas.GetCurrentLayer();
  s.currentLayerOnly = canvas.GetCurrentLayerOnly();
  return true;
}

// Toolpaths play themselves back from their files through the active view's canvas.
bool ActiveCanvasTarget(CanvasDrawTarget& out) {
  CView* view = DocServices().activeView ? DocServices().activeView() : nullptr;
  CDrawCanvas* canvas = view ? GetViewCanvas(view) : nullptr;
  CanvasDrawState s;
  if (!canvas || !StateOf(*canvas, s)) return false;
  out = s;
  return true;
}
}  // namespace

void CanvasDrawWorkPlate(CDrawCanvas& canvas, CTravail* root) {
  static const bool installed = (SetActiveCanvasTargetSource(&ActiveCanvasTarget), true);
  (void)installed;
  CanvasDrawState s;
  if (!root || !StateOf(canvas, s)) {
    canvas.GetDrawContext().Clear();
    return;
  }
  DrawWorkPlate(s, root);
}

void CanvasDrawObject(CDrawCanvas& canvas, CObDrafta* object) {
  CanvasDrawState s;
  if (object && StateOf(canvas, s)) DrawDocumentObject(s, object);
}

void CanvasDrawEditedCurve(CDrawCanvas& canvas, CObDrafta* object) {
  CanvasDrawState s;
  auto* curve = dynamic_cast<CCourbe*>(object);
  if (curve && StateOf(canvas, s)) DrawEditedCurve(s, curve, 1);
}


namespace {
// While a page is drawn, the toolpaths it holds play back onto the page, not into the view.
const CanvasDrawTarget* g_printTarget = nullptr;
bool PrintTarget(CanvasDrawTarget& out) {
  if (!g_printTarget) return false;
  out = *g_printTarget;
  return true;
}
}  // namespace

void PrintDrawDrawing(CD3toD2& context, CDC& device, const CPrefDraftaView& preferences, CDraftaDoc* document,
                      CTravail* root, CCalque* currentLayer, int currentLayerOnly, CSelectionList* selection) {
  CanvasDrawState s;
  s.dc = &context;
  s.prefs = &preferences;
  s.document = document;
  s.root = root;
  s.drawSymbolFile = &DrawSymbolFile;
  s.currentLayer = currentLayer;
  s.currentLayerOnly = currentLayerOnly;
  const CanvasDrawTarget* outer = g_printTarget;
  g_printTarget = &s;
  const ActiveCanvasTargetSource viewSource = SetActiveCanvasTargetSource(&PrintTarget);
  context.AttachDC(&device);
  if (selection) {
    context.Clear();
    for (POSITION pos = selection->GetTailPosition(); pos;) DrawDocumentObject(s, selection->GetPrev(pos));
  } else {
    DrawWorkPlate(s, root);
  }
  // A context that does not draw at once plays its records back here.
  context.DetachDC();
  SetActiveCanvasTargetSource(viewSource);
  g_printTarget = outer;
}
