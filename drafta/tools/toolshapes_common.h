// What the shape tools share (tools/toolshapes*.cpp).
#pragma once

#include "document/draftadoc.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"

namespace shapetools {

// What a shape gesture shares with the others. Stages: 0 idle (step 0), 1 after the first point
// (step 1), 2 after the point before the last (step 100).
struct GestureFrame {
  int cursor;          // resource shown at event 50
  int lastPressStage;  // a press at this stage or before places a point (event 11)
  int firstBandStage;  // moves and releases from this stage on follow the band
  int untestedStage;   // at this stage moves follow the band without the click-distance test (-1: none)
};

inline int StageOf(int step) { return step == 100 ? 2 : step; }

// Events 50, 1, 2 and 3 of a shape gesture: the cursor; a press that places a point; a move or
// release that, past the click distance from the band's start, hands the band and the cursor to
// follow (a release then places the point). True when the event was one of those.
template <class Follow>
bool HandleFrameEvent(CDrawCanvas& canvas, int event, int flags, const GestureFrame& frame, Follow follow);

// Event 50: the document's cursor becomes the resource and is shown at once.
void ShowToolCursor(CDrawCanvas& canvas, int cursorResource);
// A new object band, begun at the cursor with no object, becomes the canvas's rubber band (a band
// left over is ended first).
void BeginObjectBand(CDrawCanvas& canvas, const CCursorPoint& cursor);
// Event 11 before the last point: at step 0 the cursor becomes `first` and the step 1, at step 1
// it becomes `second` and the step 100; the band begins when the stage left is `bandStage`.
// False at any other step (the last point is the tool's own business).
bool PlaceNextPoint(CDrawCanvas& canvas, CVect3D& first, CVect3D& second, int bandStage);
// The display unit becomes the material's; answers the material's working-surface height (0
// without a material).
double UseMaterialUnit(CDrawCanvas& canvas);
// The plane distance between two points.
double PlaneDistance(double x0, double y0, double x1, double y1);

}  // namespace shapetools

namespace shapetools {

template <class Follow>
bool HandleFrameEvent(CDrawCanvas& canvas, int event, int flags, const GestureFrame& frame, Follow follow) {
  CDraftaDoc* doc = canvas.GetDocument();
  const int stage = StageOf(doc->GetToolStep());
  switch (event) {
    case kToolEventActivate: ShowToolCursor(canvas, frame.cursor); return true;
    case kToolEventPress:
      if (stage <= frame.lastPressStage) canvas.DispatchToolEvent(kToolEventApply, flags);
      return true;
    case kToolEventRelease:
    case kToolEventMove: {
      CElasticShape* band = canvas.GetRubberBand();
      const CCursorPoint& cursor = canvas.GetCurrentPoint();
      if (stage < frame.firstBandStage || stage > 2 || !band) return true;
      if (stage != frame.untestedStage && !band->HasMovedFrom(cursor.device)) return true;
      follow(*band, cursor, stage);
      if (event == kToolEventRelease) canvas.DispatchToolEvent(kToolEventApply, flags);
      return true;
    }
    default: return false;
  }
}

}  // namespace shapetools
