// Drags of the selected control points of the edited curve (tool 30, and 31 to 33 with a state
// of their own). The point tool hands over with the cursor on the grabbed point; the moved curve
// follows the pointer, Ctrl holds the motion to one axis, a release past the 5-pixel threshold
// moves the points in one undo step and point mode comes back.
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/tooldrag_model.h"

namespace {

constexpr int kGestureStep = 100;

struct PointDrag {
  CVect3D start;    // the grabbed point
  CVect3D current;  // the cursor after the axis lock
};

// The displacement for the cursor, Ctrl locking the axis of the largest component.
CVect3D Displacement(PointDrag& drag, const CVect3D& cursor, int flags) {
  CVect3D d = cursor - drag.start;
  if (flags & kToolFlagCtrl) d = LockToMainAxis(d);
  drag.current = drag.start + d;
  return d;
}

void MovePoints(CDrawCanvas& canvas, PointDrag& drag, int event, int flags) {
  CDraftaDoc& doc = *canvas.GetDocument();
  switch (event) {
    case kToolEventActivate: {
      doc.SetToolStep(kGestureStep);
      canvas.EndElastic();
      auto* band = new CElasticNodes(&canvas, &doc);
      canvas.SetRubberBand(band);
      drag.start = drag.current = canvas.GetCursorWorldPoint();
      band->Begin(canvas.GetCurrentPoint(), nullptr);
      break;
    }
    case kToolEventRelease:
    case kToolEventMove: {
      CElasticShape* band = canvas.GetRubberBand();
      if (doc.GetToolStep() != kGestureStep || !band) break;
      if (!band->HasMovedFrom(canvas.GetCurrentPoint().device)) {
        if (event == kToolEventRelease) doc.EndTemporaryTool();
        break;
      }
      if (event == kToolEventRelease) {
        canvas.DispatchToolEvent(kToolEventApply, flags);
        break;
      }
      const CVect3D d = Displacement(drag, canvas.GetCursorWorldPoint(), flags);
      CObList moved;
      CCourbe* copy = doc.CopyWithMovedPoints(doc.GetEditedCurve(), *doc.GetSelectedPoints(), moved, d.x, d.y, d.z);
      band->MoveTo(canvas.GetCurrentPoint(), copy);
      PromptMove(doc, d);
      break;
    }
    case kToolEventApply: {
      if (doc.GetToolStep() != kGestureStep) break;
      canvas.EndElastic();
      const CVect3D d = Displacement(drag, canvas.GetCursorWorldPoint(), flags);
      doc.EndTemporaryTool();
      doc.MoveSelectedPoints(d.x, d.y, d.z);
      break;
    }
    default: break;
  }
}

PointDrag g_drag30;
PointDrag g_drag31;

}  // namespace

void CDrawCanvas::MovePointsTool(int event, int flags) { MovePoints(*this, g_drag30, event, flags); }

void CDrawCanvas::MovePointsTool2(int event, int flags) { MovePoints(*this, g_drag31, event, flags); }
