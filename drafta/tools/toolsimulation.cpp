// The tool simulation (tool 600): the wire picture of the simulation tool, standing at its depth
// where the pointer is, follows the pointer; the tool makes nothing. The tool and the depth are
// those the command kept (cam/camwndcommands.h).
#include "cam/camwndcommands.h"
#include "document/draftadoc.h"
#include "objects/zone.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"

namespace {

constexpr int kToolSimulationCursor = 31042;

// Nothing is shown before a tool was chosen.
CZone* ToolSimulationPicture(const CVect3D& at) {
  const ToolSimulationValues& kept = KeptToolSimulation();
  return kept.tool.IsToolActive() ? BuildToolWireModel(kept.tool, kept.depth, at) : nullptr;
}

}  // namespace

void CDrawCanvas::ToolSimulationTool(int event, int) {
  CDraftaDoc* doc = m_pDoc;
  if (!doc) return;
  switch (event) {
    case kToolEventActivate:
    case kToolEventMove: {
      if (event == kToolEventActivate) {
        doc->SetCursor(kToolSimulationCursor);
        EndElastic();
      }
      if (!GetRubberBand()) SetRubberBand(new CElasticObject(doc));
      // Removes the old picture and draws the new one, standing at the pointer's world point.
      GetRubberBand()->MoveTo(GetCurrentPoint(), ToolSimulationPicture(GetCursorWorldPoint()));
      break;
    }
    case kToolEventTypePosition:
      ClaimF2();  // no position to type: the picture only follows the pointer
      break;
    case kToolEventDeactivate:
      if (GetRubberBand()) EndElastic();
      break;
    default: break;
  }
}
