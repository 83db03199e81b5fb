// Marker and hole placement tools: every click (or typed position) puts one new marker, or one
// new fixation hole, in a group of its own on the current layer, one undo step each.
#include "document/draftadoc.h"
#include "tools/canvastool.h"

namespace {

constexpr int kReady = 100;  // the tools' only step: ready to place
constexpr int kMarkerCursor = 31020;
constexpr int kHoleCursor = 31027;

// The presets, read from the document's tool values when the tool is armed.
int g_markerLook = 0;
double g_holeRadius = 0.0;
double g_holeDepth = 0.0;

struct PlacementKind {
  int cursor;
  void (*readPresets)(const CDraftaDoc& doc);
  void (*place)(CDraftaDoc& doc, const CVect3D& p);
};

const PlacementKind kMarker = {
    kMarkerCursor, [](const CDraftaDoc& doc) { g_markerLook = static_cast<int>(doc.GetToolValue()); },
    [](CDraftaDoc& doc, const CVect3D& p) { doc.CreateMarker(p.x, p.y, p.z, g_markerLook); }};

const PlacementKind kHole = {kHoleCursor,
                             [](const CDraftaDoc& doc) {
                               g_holeRadius = doc.GetToolValue();
                               g_holeDepth = doc.GetToolValue2();
                             },
                             [](CDraftaDoc& doc, const CVect3D& p) {
                               doc.CreateHole(p.x, p.y, p.z, g_holeRadius, g_holeDepth);
                             }};

// The two tools share their protocol: armed on activation, a press applies at the (snapped)
// cursor, every apply places one object and the tool stays ready. Escape lets the dispatcher
// reset the step; the next press or typed position arms the tool again with the presets, so the
// tool never goes dead while it stays current.
void PlacementTool(CDrawCanvas& canvas, const PlacementKind& kind, int event, int flags) {
  CDraftaDoc* doc = canvas.GetDocument();
  if (!doc) return;
  switch (event) {
    case kToolEventActivate:
      doc->SetCursor(kind.cursor);
      canvas.OnSetCursor();
      kind.readPresets(*doc);
      doc->SetToolStep(kReady);
      break;
    case kToolEventPress:
    case kToolEventApply:
      if (doc->GetToolStep() != kReady) {
        kind.readPresets(*doc);
        doc->SetToolStep(kReady);
      }
      if (event == kToolEventPress)
        canvas.DispatchToolEvent(kToolEventApply, flags);
      else
        kind.place(*doc, canvas.GetCurrentPoint().world);
      break;
    default: break;
  }
}

}  // namespace

void CDrawCanvas::MarkerTool(int event, int flags) { PlacementTool(*this, kMarker, event, flags); }
void CDrawCanvas::HoleTool(int event, int flags) { PlacementTool(*this, kHole, event, flags); }
