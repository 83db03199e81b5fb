// Symbol placement (tool 80): the document's pending symbol follows the pointer (its own origin
// on the cursor) and a release places a translated clone of it in the current layer.
#include <memory>

#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/obdrafta.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/tooltransform_model.h"

using namespace tooltransform;

namespace {

constexpr int kStepGesture = 100;

// The frame of the symbol at its own place.
CVect3D g_symbolFrame[4];

}  // namespace

// The cursor as the symbol is placed: with the snap mode 0, the symbol's frame moved to the
// cursor sticks to the guides.
static CCursorPoint PlacementCursor(CDrawCanvas& canvas, CDraftaDoc& doc) {
  CCursorPoint cursor = canvas.GetCurrentPoint();
  if (doc.GetSnapMode() == 0) {
    CVect3D moved[4] = {g_symbolFrame[0], g_symbolFrame[1], g_symbolFrame[2], g_symbolFrame[3]};
    doc.MoveSelectionFrame(moved, cursor.world.x, cursor.world.y, cursor.world.z);
    canvas.SnapDisplacementToGuides(cursor, moved[0], moved[2]);
  }
  return cursor;
}

void CDrawCanvas::SymbolTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  switch (event) {
    case kToolEventActivate: {
      doc->SetCursor(31016);
      doc->SetToolStep(0);
      CElasticBoxes* band = NewBoxes(*this, *doc);
      band->Begin(GetCurrentPoint(), nullptr);
      std::unique_ptr<CObDrafta> probe(doc->NewSymbolCopy(0, 0, 0));
      if (!probe) break;  // no symbol to place: the tool waits for Escape
      CCube3D box;
      probe->RefreshBox();
      TopFace(probe->GetBox(box), g_symbolFrame);
      doc->SetToolStep(kStepGesture);
      break;
    }
    case kToolEventMove:
    case kToolEventRelease: {
      CElasticBoxes* band = Boxes(*this);
      if (!band || !GestureMoved(*this)) break;
      if (event == kToolEventRelease) {
        DispatchToolEvent(kToolEventApply, flags);
        break;
      }
      const CCursorPoint cursor = PlacementCursor(*this, *doc);
      const CVect3D& d = cursor.world;
      if (doc->IsPreview()) {
        band->MoveTo(cursor, doc->NewSymbolCopy(d.x, d.y, d.z));
      } else {
        CVect3D moved[4] = {g_symbolFrame[0], g_symbolFrame[1], g_symbolFrame[2], g_symbolFrame[3]};
        doc->MoveSelectionFrame(moved, d.x, d.y, d.z);
        band->MoveToBoxes(cursor, moved, 1);
      }
      break;
    }
    case kToolEventApply: {
      if (doc->GetToolStep() != kStepGesture) break;
      const CVect3D d = PlacementCursor(*this, *doc).world;
      EndElastic();
      doc->EndTemporaryTool();
      doc->InsertSymbol(d.x, d.y, d.z);
      break;
    }
    default: break;
  }
}
