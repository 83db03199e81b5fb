// What the 3D primitive and box tools' sources share.
#pragma once

class CDrawCanvas;
class CVect3D;

namespace solidtools {

struct AngleRange {
  double start;
  double end;
};
// kFullTurn: cylinder and cone (0 .. 2pi, the near half in the top view's preview); kHalfTurn:
// sphere and ellipsoid patch (0 .. pi, likewise); kFullTurnAlways: the tore (no top-view case).
enum RangeKind { kFullTurn, kHalfTurn, kFullTurnAlways };
// The angles of a mouse gesture: Shift the first half of the range, Ctrl the second half.
AngleRange GestureAngles(RangeKind kind, int flags, int preview, int viewDirection);
// The dialogs' angle mode of the F2 flags: 0 Shift, 1 Ctrl, 2 neither.
int AngleModeOfFlags(int flags);
// Side and up vectors of the axis from centre towards end in the plane (z ignored), and its
// length; 0 after the modeller's report when the axis has no length.
int AxisFrame(const CVect3D& centre, const CVect3D& end, CVect3D& side, CVect3D& up, double& length);
// A size above the zero tolerance.
int IsPositive(double size);
// A primitive of no size is not made: the user hears a beep.
void RefuseSize();
// What every primitive tool answers alike: activation shows its cursor, a press below the step
// pressSteps applies the point, a double click or a key is only read. 1 when the event was one
// of these.
int CommonPrimitiveEvent(CDrawCanvas& canvas, int event, int flags, int cursorId, int pressSteps = 1);
// F2 in a primitive tool: claims the key and places the point of the current step as a click
// would (the first at step 0; the second at step 1, the first raised to its height). The step.
int PlaceDialogPoint(CDrawCanvas& canvas, CVect3D* p);

}  // namespace solidtools

#include "document/draftadoc.h"
#include "tools/canvastool.h"

namespace solidtools {

// The gesture of the primitives placed with three points (steps 0, 1, 100), events 2, 3 and 11.
// A point is taken on a release after the band left its start by more than 5 pixels, or by a
// later click. firstPreview() gives the candidate once p[1] holds the cursor (p[0] raised to its
// height); lastPreview() once p[2] holds it; make() builds the primitive once p[2] holds the last
// point and the gesture has ended.
template <class First, class Last, class Make>
void ThreePointGesture(CDrawCanvas& canvas, int event, int flags, CVect3D* p, First firstPreview, Last lastPreview,
                       Make make) {
  CDraftaDoc* doc = canvas.GetDocument();
  const CVect3D& cursor = canvas.GetCursorWorldPoint();
  const int step = doc->GetToolStep();
  switch (event) {
    case kToolEventRelease:
    case kToolEventMove:
      if ((step != 1 && step != 100) || !canvas.PrimitiveBandMoved()) return;
      if (step == 1) {
        p[1] = cursor;
        p[0].z = p[1].z;
        canvas.ShowPrimitiveCandidate(firstPreview());
      } else {
        p[2] = cursor;
        canvas.ShowPrimitiveCandidate(lastPreview());
      }
      if (event == kToolEventRelease) canvas.DispatchToolEvent(kToolEventApply, flags);
      return;
    case kToolEventApply:
      if (step == 0) {
        doc->SetToolStep(1);
        p[0] = cursor;
        canvas.BeginPrimitiveBand();
      } else if (step == 1 && cursor != p[0]) {
        doc->SetToolStep(100);
        p[1] = cursor;
        p[0].z = p[1].z;
      } else if (step == 100) {
        p[2] = cursor;
        doc->EndTemporaryTool();
        make();
      }
      return;
    default: return;
  }
}

}  // namespace solidtools
