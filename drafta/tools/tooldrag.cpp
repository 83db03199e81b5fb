// Drags of the selection and of its handles: tool 10 moves (or copies) the selection dragged by
// its body, 12 scales it from a corner handle, 13 and 14 stretch it from a side handle, 15 turns
// it from the centre mark. The selection tool hands over with the button still down, so each
// starts its gesture at activation; a release past the 5-pixel threshold (counted from the press,
// even where the cursor was put on a handle) applies, Escape (left to the dispatcher) ends without
// change, F2 opens the tool's dialog.
#include "shell/paramblock.h"
#include "commands/accuratepositioningdlg.h"
#include "commands/rotationdlg.h"
#include "commands/scaledlg.h"
#include "document/draftadoc.h"
#include "shell/selectionlist.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/tooldrag_model.h"
#include "ui/msgbox.h"

namespace {

constexpr int kGestureStep = 100;
constexpr int kMoveCursor = 30997;

// One gesture at a time in the whole program.
struct DragGesture {
  CVect3D grab;       // the cursor's world point when the gesture began
  CVect3D reference;  // the fixed point the selection tool chose (scale and stretch)
  double startAngle = 0;
  SelectionFrame frame;
};
DragGesture g_drag;
// Where the pointer went down when a handle hands over (see HandOverFromHandle); null otherwise.
const POINT* g_handlePress = nullptr;
// The mode of the accurate positioning dialog, kept in the parameter block from one use to the
// next and from one run to the next ("Relative move" at first).
constexpr size_t kPositioningModeOffset = 61224;

CElasticBoxes* Band(CDrawCanvas& canvas) { return dynamic_cast<CElasticBoxes*>(canvas.GetRubberBand()); }

void BeginDrag(CDrawCanvas& canvas) {
  CDraftaDoc& doc = *canvas.GetDocument();
  doc.SetToolStep(kGestureStep);
  canvas.EndElastic();
  auto* band = new CElasticBoxes(&canvas, &doc);
  canvas.SetRubberBand(band);
  g_drag.grab = canvas.GetCursorWorldPoint();
  // The grab is the cursor, but the 5-pixel test counts from where the pointer is.
  CCursorPoint start = canvas.GetCurrentPoint();
  if (g_handlePress) start.device = *g_handlePress;
  band->Begin(start, nullptr);
  TakeSelectionFrame(doc, g_drag.frame);
  g_drag.reference = *doc.GetStartPoint();
  g_drag.startAngle = DirectionAngle(g_drag.frame.centre, g_drag.grab);
}

// Events 2 and 3 of a gesture: true when the pointer has left the 5-pixel square, so that a move
// shows the feedback. A release past it applies (event 11); a release within it ends the tool
// when endEarly, else is ignored.
bool PastThreshold(CDrawCanvas& canvas, int event, int flags, bool endEarly) {
  CDraftaDoc& doc = *canvas.GetDocument();
  CElasticBoxes* band = Band(canvas);
  if (!band || doc.GetToolStep() != kGestureStep) return false;
  if (!band->HasMovedFrom(canvas.GetCurrentPoint().device)) {
    if (event == kToolEventRelease && endEarly) doc.EndTemporaryTool();
    return false;
  }
  if (event == kToolEventRelease) {
    canvas.DispatchToolEvent(kToolEventApply, flags);
    return false;
  }
  return true;
}

// Ends the band and the tool before the document's change.
void EndGesture(CDrawCanvas& canvas) {
  canvas.EndElastic();
  canvas.GetDocument()->EndTemporaryTool();
}

// The pivot of a scale or stretch: the box centre while Shift is down, else the fixed point.
CVect3D Pivot(int flags) { return (flags & kToolFlagShift) ? g_drag.frame.centre : g_drag.reference; }

double ScaleFactor(const CVect3D& cursor, int flags) {
  double f = UniformScaleFactor(g_drag.grab, cursor, Pivot(flags));
  if (flags & kToolFlagCtrl) f = WholeScaleFactor(f);
  return f;
}

double StretchFactor(int axis, const CVect3D& cursor, int flags) {
  const CVect3D p = Pivot(flags);
  double f = axis == 0 ? AxisScaleFactor(g_drag.grab.x, cursor.x, p.x) : AxisScaleFactor(g_drag.grab.y, cursor.y, p.y);
  if (flags & kToolFlagCtrl) f = WholeScaleFactor(f);
  return f;
}

double RotationAngle(const CVect3D& cursor, int flags) {
  double a = DirectionAngle(g_drag.frame.centre, cursor) - g_drag.startAngle;
  if (flags & kToolFlagCtrl) a = SnapAngleToStep(a);
  return a;
}

// The scale dialog of F2 with the factors given; on OK the gesture ends and the document scales.
void ScaleByDialog(CDrawCanvas& canvas, double fx, double fy, int proportional, const CVect3D& pivot) {
  CDraftaDoc& doc = *canvas.GetDocument();
  CScaleDlg dlg;
  dlg.m_scaleX = fx;
  dlg.m_scaleY = fy;
  dlg.m_scaleZ = proportional ? fx : 1.0;
  dlg.m_proportional = proportional;
  const CCube3D& box = g_drag.frame.box;
  dlg.m_width = box.GetMax().x - box.GetMin().x;
  dlg.m_height = box.GetMax().y - box.GetMin().y;
  dlg.m_depth = box.GetMax().z - box.GetMin().z;
  if (dlg.DoModal() != IDOK) return;
  EndGesture(canvas);
  if (dlg.m_proportional) doc.ScaleObjects(doc.GetSelection(), dlg.m_scaleX, pivot);
  else doc.ScaleObjectsAxes(doc.GetSelection(), dlg.m_scaleX, dlg.m_scaleY, dlg.m_scaleZ, pivot);
}

// Tools 13 (axis 0) and 14 (axis 1).
void StretchSelectionTool(CDrawCanvas& canvas, int axis, int event, int flags) {
  CDraftaDoc& doc = *canvas.GetDocument();
  const CVect3D& cursor = canvas.GetCursorWorldPoint();
  switch (event) {
    case kToolEventActivate: BeginDrag(canvas); break;
    case kToolEventRelease:
    case kToolEventMove:
      if (PastThreshold(canvas, event, flags, true)) {
        const double f = StretchFactor(axis, cursor, flags);
        const double fx = axis == 0 ? f : 1.0, fy = axis == 0 ? 1.0 : f;
        ShowAxesScaledSelection(doc, *Band(canvas), canvas.GetCurrentPoint(), g_drag.frame, fx, fy, 1.0, Pivot(flags));
        PromptScale(doc, axis == 0 ? "X " : "Y ", f);
      }
      break;
    case kToolEventApply:
      if (doc.GetToolStep() == kGestureStep) {
        const double f = StretchFactor(axis, cursor, flags);
        const CVect3D p = Pivot(flags);
        EndGesture(canvas);
        doc.ScaleObjectsAxes(doc.GetSelection(), axis == 0 ? f : 1.0, axis == 0 ? 1.0 : f, 1.0, p);
      }
      break;
    case kToolEventTypePosition:
      if (doc.GetToolStep() == kGestureStep) {
        canvas.ClaimF2();
        const double f = StretchFactor(axis, cursor, flags);
        ScaleByDialog(canvas, axis == 0 ? f : 1.0, axis == 0 ? 1.0 : f, 0, Pivot(flags));
      }
      break;
    default: break;
  }
}

}  // namespace

void HandOverFromHandle(CDraftaDoc& doc, int tool, const POINT& pressed) {
  g_handlePress = &pressed;
  doc.SetTemporaryTool(tool);
  g_handlePress = nullptr;
}

// The displacement of tool 10 for the cursor: the edges of the moved frame stick to the guides
// when nothing else snaps (the cursor is shifted by the correction), then Ctrl locks one axis.
static CVect3D DragDisplacement(CDrawCanvas& canvas, int flags) {
  CDraftaDoc& doc = *canvas.GetDocument();
  if (doc.GetSnapMode() == 0) {
    CCursorPoint cursor = canvas.GetCurrentPoint();
    const CVect3D d = cursor.world - g_drag.grab;
    CVect3D q[4] = {g_drag.frame.corners[0], g_drag.frame.corners[1], g_drag.frame.corners[2],
                    g_drag.frame.corners[3]};
    doc.MoveSelectionFrame(q, d.x, d.y, d.z);
    canvas.SnapDisplacementToGuides(cursor, q[0], q[2]);
    if (cursor.world.x != canvas.GetCursorWorldPoint().x || cursor.world.y != canvas.GetCursorWorldPoint().y ||
        cursor.world.z != canvas.GetCursorWorldPoint().z)
      canvas.GetDrawContext().SetCurrentPoint(cursor.world);
  }
  CVect3D d = canvas.GetCursorWorldPoint() - g_drag.grab;
  if (flags & kToolFlagCtrl) d = LockToMainAxis(d);
  return d;
}

void CDrawCanvas::DragMoveTool(int event, int flags) {
  CDraftaDoc& doc = *m_pDoc;
  switch (event) {
    case kToolEventActivate: BeginDrag(*this); break;
    case kToolEventRelease:
    case kToolEventMove:
      if (PastThreshold(*this, event, flags, true)) {
        doc.SetCursor(kMoveCursor);
        const CVect3D d = DragDisplacement(*this, flags);
        ShowMovedSelection(doc, *Band(*this), GetCurrentPoint(), g_drag.frame, d);
        PromptMove(doc, d);
      }
      break;
    case kToolEventApply:
      if (doc.GetToolStep() == kGestureStep) {
        const CVect3D d = DragDisplacement(*this, flags);
        EndGesture(*this);
        doc.MoveObjects(doc.GetSelection(), d.x, d.y, d.z, (flags & kToolFlagShift) ? 1 : 0);
      }
      break;
    case kToolEventTypePosition:
      if (doc.GetToolStep() == kGestureStep) {
        ClaimF2();
        const CVect3D d = DragDisplacement(*this, flags);
        CAccuratePositioningDlg dlg;
        dlg.m_start = g_drag.frame.corners[0];
        dlg.m_target = dlg.m_start + d;
        dlg.m_width = g_drag.frame.box.GetMax().x - g_drag.frame.box.GetMin().x;
        dlg.m_height = g_drag.frame.box.GetMax().y - g_drag.frame.box.GetMin().y;
        dlg.m_mode = g_ParameterBlock.GetInt(kPositioningModeOffset);
        if (dlg.DoModal() != IDOK) break;
        g_ParameterBlock.SetInt(kPositioningModeOffset, dlg.m_mode);
        const CVect3D moved = dlg.m_target - dlg.m_start;
        EndGesture(*this);
        doc.MoveObjects(doc.GetSelection(), moved.x, moved.y, moved.z, (flags & kToolFlagShift) ? 1 : 0);
      }
      break;
    default: break;
  }
}

void CDrawCanvas::HandleScaleTool(int event, int flags) {
  CDraftaDoc& doc = *m_pDoc;
  const CVect3D& cursor = GetCursorWorldPoint();
  switch (event) {
    case kToolEventActivate: BeginDrag(*this); break;
    case kToolEventRelease:
    case kToolEventMove:
      if (PastThreshold(*this, event, flags, true)) {
        const double f = ScaleFactor(cursor, flags);
        ShowScaledSelection(doc, *Band(*this), GetCurrentPoint(), g_drag.frame, f, Pivot(flags));
        PromptScale(doc, "", f);
      }
      break;
    case kToolEventApply:
      if (doc.GetToolStep() == kGestureStep) {
        const double f = ScaleFactor(cursor, flags);
        const CVect3D p = Pivot(flags);
        EndGesture(*this);
        doc.ScaleObjects(doc.GetSelection(), f, p);
      }
      break;
    case kToolEventTypePosition:
      if (doc.GetToolStep() == kGestureStep) {
        ClaimF2();
        const double f = ScaleFactor(cursor, flags);
        ScaleByDialog(*this, f, f, 1, Pivot(flags));
      }
      break;
    default: break;
  }
}

void CDrawCanvas::HandleStretchXTool(int event, int flags) { StretchSelectionTool(*this, 0, event, flags); }

void CDrawCanvas::HandleStretchYTool(int event, int flags) { StretchSelectionTool(*this, 1, event, flags); }

void CDrawCanvas::HandleRotateTool(int event, int flags) {
  CDraftaDoc& doc = *m_pDoc;
  const CVect3D& cursor = GetCursorWorldPoint();
  switch (event) {
    case kToolEventActivate: BeginDrag(*this); break;
    case kToolEventRelease:
    case kToolEventMove:
      // A release before the pointer has really moved leaves the tool waiting for the next one.
      if (PastThreshold(*this, event, flags, false)) {
        const double a = RotationAngle(cursor, flags);
        ShowRotatedSelection(doc, *Band(*this), GetCurrentPoint(), g_drag.frame, a, g_drag.frame.centre);
        PromptRotate(doc, a);
      }
      break;
    case kToolEventApply:
      if (doc.GetToolStep() == kGestureStep) {
        const double a = RotationAngle(cursor, flags);
        EndGesture(*this);
        doc.RotateObjects(doc.GetSelection(), a, g_drag.frame.centre);
      }
      break;
    case kToolEventTypePosition:
      if (doc.GetToolStep() == kGestureStep) {
        ClaimF2();
        CRotationDlg dlg;
        dlg.m_angle = RotationAngle(cursor, flags);
        if (dlg.DoModal() != IDOK) break;
        EndGesture(*this);
        doc.RotateObjects(doc.GetSelection(), dlg.m_angle, g_drag.frame.centre);
      }
      break;
    default: break;
  }
}
