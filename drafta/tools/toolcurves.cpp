// The freehand tool (60): the trail of the pointer while the button is held becomes a smooth
// curve. The digitising tool (61): one point a click, each a smooth, corner (Ctrl) or tangent
// (Shift) point, finished by a double click, a second click on the last point, or a click on the
// first point, which closes the curve.

#include <cstdlib>

#include "document/draftadoc.h"
#include "shell/prefview.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/toolcurves.h"
#include "ui/dc.h"
#include "view/draftaview.h"

namespace {

// The digitised points and their kinds; the buffer outlives the gesture (its first point is the
// closing target of the next first click). One slot beyond the clicked points for the closing
// point, one for the cursor point that the rubber band shows.
struct SketchBuffer {
  CVect3D points[kSketchBufferSize];
  int kinds[kSketchBufferSize] = {};
  int count = 0;
};
SketchBuffer& Sketch() {
  static SketchBuffer buffer;
  return buffer;
}

int ViewSetting(CDrawCanvas& canvas, int CPrefDraftaView::*field) {
  CDraftaView* view = canvas.GetView();
  return view ? view->GetPreferences().*field : 0;
}

}  // namespace

int SketchPointKind(int flags) {
  if (flags & kToolFlagCtrl) return kSketchCorner;
  if (flags & kToolFlagShift) return kSketchTangent;
  return kSketchSmooth;
}

void SnapCursorToFirstPoint(CDrawCanvas& canvas, const CVect3D& first) {
  CD3toD2& context = canvas.GetDrawContext();
  int x = 0, y = 0;
  context.WorldToDevice(first, x, y);
  const POINT cursor = canvas.GetCurrentPoint().device;
  const int tolerance = ViewSetting(canvas, &CPrefDraftaView::DistanceProximite);
  if (std::abs(cursor.x - x) < tolerance && std::abs(cursor.y - y) < tolerance) context.SetCurrentPoint(first);
}

int HandleCommonPointEvent(CDrawCanvas& canvas, int event, int flags, int cursorId, const CVect3D* points, int count) {
  CDraftaDoc* doc = canvas.GetDocument();
  switch (event) {
    case kToolEventActivate:
      doc->SetCursor(cursorId);
      canvas.OnSetCursor();
      doc->SetPrompt("Ctrl : corner point, Shift : tangent point");
      return 1;
    case kToolEventPress:
      SnapCursorToFirstPoint(canvas, points[0]);
      canvas.DispatchToolEvent(kToolEventApply, flags);
      return 1;
    case kToolEventDoubleClick:
      if (doc->GetToolStep() == 100 && count >= 1) {
        canvas.GetDrawContext().SetCurrentPoint(points[count - 1]);
        canvas.DispatchToolEvent(kToolEventApply, flags);
      }
      return 1;
    default: return 0;
  }
}

void BeginPointByPoint(CDrawCanvas& canvas) {
  canvas.GetDocument()->SetToolStep(100);
  auto* band = new CElasticObject(canvas.GetDocument());
  band->Begin(canvas.GetCurrentPoint(), nullptr);
  canvas.SetRubberBand(band);
}

// ---- Freehand (tool 60)

void CDrawCanvas::SketchTool(int event, int) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  const int step = doc->GetToolStep();
  switch (event) {
    case kToolEventPress: {
      if (step != 0) return;
      doc->SetToolStep(100);
      auto* band = new CElasticSketch(this, ViewSetting(*this, &CPrefDraftaView::PrecMainLeve));
      band->Begin(GetCurrentPoint(), nullptr);
      SetRubberBand(band);
      return;
    }
    case kToolEventMove:
    case kToolEventRelease: {
      if (step != 100) return;
      auto* band = static_cast<CElasticSketch*>(GetRubberBand());
      if (!band) return;
      if (event == kToolEventMove) {
        band->MoveTo(GetCurrentPoint(), nullptr);
        // The trail holds a fixed number of points: rather than let the rest of the stroke go
        // unrecorded while the user goes on drawing, the curve is made of what is held now.
        if (!band->IsFull()) return;
        MessageBeep(48);
      }
      band->End();
      if (band->HasMoved() && band->GetCount() >= 2) doc->CreateInterpolatedCurve(band->GetCount(), band->GetPoints());
      doc->EndTemporaryTool();
      return;
    }
    default: return;
  }
}

// ---- Digitising (tool 61)

void CDrawCanvas::FreeCurveTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  SketchBuffer& sketch = Sketch();
  if (HandleCommonPointEvent(*this, event, flags, 30991, sketch.points, sketch.count)) return;
  const int step = doc->GetToolStep();
  switch (event) {
    case kToolEventApply: {
      const CVect3D cursor = GetCurrentPoint().world;
      if (step == 0) {
        BeginPointByPoint(*this);
        sketch.points[0] = cursor;
        sketch.kinds[0] = SketchPointKind(flags);
        sketch.count = 1;
        return;
      }
      if (step != 100 || sketch.count < 1) return;
      const int closing = cursor == sketch.points[0];
      if (closing || cursor == sketch.points[sketch.count - 1]) {
        if (sketch.count < 2) return;
        if (closing) {
          sketch.points[sketch.count] = cursor;
          sketch.kinds[sketch.count] = SketchPointKind(flags);
          ++sketch.count;
        }
        doc->EndTemporaryTool();
        doc->CreateSketchCurve(sketch.count, sketch.points, sketch.kinds);
        return;
      }
      if (sketch.count >= kSketchMaxClicks) {
        MessageBeep(48);
        return;
      }
      sketch.points[sketch.count] = cursor;
      sketch.kinds[sketch.count] = SketchPointKind(flags);
      ++sketch.count;
      return;
    }
    case kToolEventMove:
    case kToolEventRelease: {
      if (step != 100) return;
      if (sketch.count > 0 && GetCurrentPoint().world == sketch.points[sketch.count - 1]) return;
      SnapCursorToFirstPoint(*this, sketch.points[0]);
      sketch.points[sketch.count] = GetCurrentPoint().world;
      sketch.kinds[sketch.count] = SketchPointKind(flags);
      if (CElasticShape* band = GetRubberBand())
        band->MoveTo(GetCurrentPoint(), doc->NewSketchCurveZone(sketch.count + 1, sketch.points, sketch.kinds));
      return;
    }
    default: return;
  }
}
