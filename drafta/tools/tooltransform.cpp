// Transform command tools: move (11), scale (20), rotation (21), stretch (22), vertical and
// horizontal alignment (26, 27). They start idle and wait for a click; scale, rotation and
// stretch act about a centre marker that can be dragged first (step 1). Step 100 is the gesture
// from the first click to the apply. One gesture runs at a time, so its state is file-static.
#include <cmath>

#include "shell/paramblock.h"
#include "afx/cstring.h"
#include "commands/transformdlgs.h"
#include "document/draftadoc.h"
#include "shell/selectionlist.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/tooltransform_model.h"
#include "ui/msgbox.h"

using namespace tooltransform;

namespace {

// Turns pointer events into a move, scale, stretch, rotation or alignment of the selected objects.
// A handler reads the document's tool step to decide what an event means, and sends itself
// kToolEventApply both to open a gesture and to finish it. In between, moves build a Transform
// from the grab point and the pointer and pass it to ShowTransform, which leaves the objects as
// they are. The finishing apply works the values out again from the pointer, ends the band and the
// temporary tool, and only then changes the document. The file-static g carries the frame, centre
// and grab point from one event to the next.
constexpr int kStepIdle = 0;
constexpr int kStepMarker = 1;
constexpr int kStepGesture = 100;
constexpr int kMarkerCursor = 31009;
constexpr double kPi = 3.14159265358979323846;

// The frame is taken on activation by the centred and alignment tools, but by the move tool at its
// first click. StartValues fills only the reference fields of the running tool, so the others may
// hold values of an earlier gesture.
struct Gesture {
  SelectionFrame frame;
  CVect3D centre;  // tools 20 to 22
  CVect3D grab;    // the first click (tools 26 and 27: the point turned about)
  double startAngle = 0;
  double reference = 1;            // tool 20
  double refX = 1, refY = 1, refZ = 1;  // tool 22
};

Gesture g;

// The precise rotation's angle, kept in the parameter block (radians) from one use to the next
// and from one run to the next.
constexpr size_t kPreciseAngleOffset = 61216;

}  // namespace

// ---- tool 11, move

void CDrawCanvas::MoveTool(int event, int flags) {
  // HandleIdleStart deals with activation and presses, so the switch sees the rest. A release
  // before the pointer has left the first point is ignored and the gesture stays open, which lets
  // both a drag and two separate clicks finish a move.
  CDraftaDoc* doc = m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  if (HandleIdleStart(*this, event, flags, 31011)) return;
  switch (event) {
    case kToolEventMove:
    case kToolEventRelease: {
      if (!GestureMoved(*this)) break;
      if (event == kToolEventRelease) {
        DispatchToolEvent(kToolEventApply, flags);
        break;
      }
      // The default kind is kMove, so only the offsets need filling. They are measured from the
      // grab point and not from the previous event.
      Transform t;
      t.dx = cursor.world.x - g.grab.x;
      t.dy = cursor.world.y - g.grab.y;
      t.dz = cursor.world.z - g.grab.z;
      // An offset of (10, 3, 0) becomes (10, 0, 0). The apply step repeats this rule, so that what
      // is committed matches what was shown.
      if (flags & kToolFlagCtrl) LockAxis(t.dx, t.dy, t.dz);
      ShowTransform(*this, *doc, g.frame, t, cursor);
      PromptMove(*doc, t.dx, t.dy, t.dz);
      break;
    }
    case kToolEventApply:
      if (doc->GetToolStep() == kStepIdle) {
        CElasticBoxes* band = NewBoxes(*this, *doc);
        g.grab = cursor.world;
        band->Begin(cursor, nullptr);
        // The frame must be taken before the step becomes 100, because from then on moves draw it.
        TakeSelectionFrame(*doc, g.frame);
        doc->SetToolStep(kStepGesture);
      } else if (doc->GetToolStep() == kStepGesture) {
        EndElastic();
        double dx = cursor.world.x - g.grab.x, dy = cursor.world.y - g.grab.y, dz = cursor.world.z - g.grab.z;
        if (flags & kToolFlagCtrl) LockAxis(dx, dy, dz);
        doc->EndTemporaryTool();
        doc->MoveObjects(doc->GetSelection(), dx, dy, dz, 0);
      }
      break;
    default: break;
  }
}

// ---- tools 20, 21 and 22: the centre marker, the gesture and the transform of each

namespace {

// Builds the transform for pointer position p from g.centre and the values StartValues left in g.
// The feedback and the apply both come through here and so follow the same rules.
Transform TransformAt(int tool, const CVect3D& p, int flags) {
  Transform t;
  t.centre = g.centre;
  const double x = p.x - g.centre.x, y = p.y - g.centre.y, z = p.z - g.centre.z;
  if (tool == 20) {
    t.kind = Transform::kScale;
    // A grab on the centre gives no reference distance: no scale until another grab.
    double f = g.reference > 0 ? std::hypot(x, y) / g.reference : 1.0;
    // A negative dot product means that the pointer has crossed to the other side of the centre,
    // which makes the factor negative. With the centre at 0 and a grab at x = 10, a pointer at x =
    // 15 gives 1.5 and one at x = -5 gives -0.5.
    if ((g.grab.x - g.centre.x) * x + (g.grab.y - g.centre.y) * y < 0) f = -f;
    if (flags & kToolFlagCtrl) f = WholeFactor(f);
    t.fx = t.fy = t.fz = f;
  } else if (tool == 21) {
    t.kind = Transform::kRotate;
    // The difference is not wrapped: going from 170 to -170 degrees gives -340, which turns the
    // objects to the same place as 20 would.
    t.angle = Direction(x, y) - g.startAngle;
    if (flags & kToolFlagCtrl) t.angle = StepAngle(t.angle);
  } else {
    t.kind = Transform::kStretch;
    // Each axis has its own ratio. A grab at offset (10, 5, 0) and a pointer at (20, 5, 0) give 2,
    // 1 and 1; the last is 1 because Ratio does not divide by a reference near zero.
    t.fx = Ratio(x, g.refX, 1e-9);
    t.fy = Ratio(y, g.refY, 1e-9);
    t.fz = Ratio(z, g.refZ, 1e-9);
    if (flags & kToolFlagCtrl) {
      // Ctrl keeps the axis on which the pointer is farthest from the centre, judged by distance
      // and not by factor. On a tie for the greatest distance no branch is taken and all three
      // factors stay.
      const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
      if (ax > ay && ax > az) t.fy = t.fz = 1;
      else if (ay > ax && ay > az) t.fx = t.fz = 1;
      else if (az > ax && az > ay) t.fx = t.fy = 1;
    }
    // A pointer exactly level with the centre on an axis gives 0, which would flatten the objects,
    // so that axis is left unscaled.
    if (t.fx == 0) t.fx = 1;
    if (t.fy == 0) t.fy = 1;
    if (t.fz == 0) t.fz = 1;
  }
  return t;
}

// Factors are shown as percentages and radians as degrees, so 1.5 reads 150.000. A move returns
// early and leaves the prompt alone, since MoveTool writes its own through PromptMove.
void PromptTransform(CDraftaDoc& doc, const Transform& t) {
  CString text;
  switch (t.kind) {
    case Transform::kScale: text.Format("Scale %3.3f %%", t.fx * 100); break;
    case Transform::kRotate: text.Format("Rotate : %3.3f degree(s)", t.angle * 180 / kPi); break;
    case Transform::kStretch:
      text.Format("Scale W %3.3f %%, H %3.3f %%, D %3.3f %%", t.fx * 100, t.fy * 100, t.fz * 100);
      break;
    case Transform::kMove: return;
  }
  doc.SetPromptString(text);
}

// Uses the selection as it is at the moment of the apply. A uniform scale passes fx alone, and a
// move does nothing here because MoveTool calls MoveObjects itself.
void ApplyTransform(CDraftaDoc& doc, const Transform& t) {
  CObList* selection = doc.GetSelection();
  switch (t.kind) {
    case Transform::kScale: doc.ScaleObjects(selection, t.fx, t.centre); break;
    case Transform::kRotate: doc.RotateObjects(selection, t.angle, t.centre); break;
    case Transform::kStretch: doc.ScaleObjectsAxes(selection, t.fx, t.fy, t.fz, t.centre); break;
    case Transform::kMove: break;
  }
}

// The start values of the gesture from the grab point.
void StartValues(int tool) {
  // g.centre and g.grab must both be set before this runs.
  const double x = g.grab.x - g.centre.x, y = g.grab.y - g.centre.y, z = g.grab.z - g.centre.z;
  if (tool == 20) {
    g.reference = std::hypot(x, y);
    if (std::fabs(g.reference) < 1e-19) g.reference = 0;  // degenerate: see TransformAt
  } else if (tool == 21) {
    g.startAngle = Direction(x, y);
  } else {
    g.refX = x;
    g.refY = y;
    g.refZ = z;
  }
}

}  // namespace

// The common handler of tools 20, 21 and 22; `cursorId` is the tool's own cursor.
static void CentredTool(CDrawCanvas& canvas, int tool, int cursorId, int event, int flags) {
  CDraftaDoc* doc = canvas.GetDocument();
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  CElasticBoxes* band = Boxes(canvas);
  // The step is read once per call. A press that dispatches an apply enters the handler again, and
  // that inner call reads the step afresh.
  const int step = doc->GetToolStep();
  switch (event) {
    case kToolEventActivate:
      TakeSelectionFrame(*doc, g.frame);
      g.centre = g.frame.centre;
      doc->SetToolStep(kStepIdle);
      // NewBoxes ends the band fetched above, so the local pointer has to be replaced before it is
      // used again.
      band = NewBoxes(canvas, *doc);
      band->Begin(cursor, nullptr);
      band->SetMarker(g.centre);
      doc->SetStartPoint(g.centre);
      doc->SetCursor(cursorId);
      break;
    case kToolEventPress:
      if (step != kStepIdle) break;
      // A press on the marker starts dragging it; anywhere else it starts the gesture through the
      // apply case.
      if (band && band->IsOnMarker(cursor.device)) doc->SetToolStep(kStepMarker);
      else canvas.DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventMove:
    case kToolEventRelease:
      if (step == kStepIdle) {
        doc->SetCursor(band && band->IsOnMarker(cursor.device) ? kMarkerCursor : cursorId);
      } else if (step == kStepMarker) {
        if (band) band->SetMarker(cursor.world);
        if (event == kToolEventRelease) canvas.DispatchToolEvent(kToolEventApply, flags);
      } else if (step == kStepGesture && band && band->HasMovedFrom(cursor.device)) {
        if (event == kToolEventRelease) {
          canvas.DispatchToolEvent(kToolEventApply, flags);
          break;
        }
        const Transform t = TransformAt(tool, cursor.world, flags);
        ShowTransform(canvas, *doc, g.frame, t, cursor);
        PromptTransform(*doc, t);
      }
      break;
    case kToolEventApply:
      // Dropping the marker fixes the new centre and returns to idle, so the next press can begin
      // the gesture or pick the marker up again.
      if (step == kStepMarker) {
        g.centre = cursor.world;
        if (band) band->SetMarker(g.centre);
        doc->SetStartPoint(g.centre);
        doc->SetToolStep(kStepIdle);
      } else if (step == kStepIdle) {
        if (!band) band = NewBoxes(canvas, *doc);
        // StartValues measures from g.grab, so the grab is stored first.
        g.grab = cursor.world;
        band->Begin(cursor, nullptr);
        doc->SetToolStep(kStepGesture);
        StartValues(tool);
      } else if (step == kStepGesture) {
        canvas.EndElastic();
        const Transform t = TransformAt(tool, cursor.world, flags);
        doc->EndTemporaryTool();
        ApplyTransform(*doc, t);
      }
      break;
    case kToolEventCancel:
      // The drag moved only the band's marker and left g.centre unchanged, so the marker can be
      // put back from it. At other steps Escape is not claimed here.
      if (step == kStepMarker) {
        doc->SetToolStep(kStepIdle);
        if (band) band->SetMarker(g.centre);
        canvas.SetEscapeHandled();
      }
      break;
    default: break;
  }
}

void CDrawCanvas::ScaleTool(int event, int flags) { CentredTool(*this, 20, 31012, event, flags); }

void CDrawCanvas::StretchTool(int event, int flags) { CentredTool(*this, 22, 31010, event, flags); }

void CDrawCanvas::RotateTool(int event, int flags) {
  if (event != kToolEventTypePosition) {
    CentredTool(*this, 21, 229, event, flags);
    return;
  }
  ClaimF2();
  CDraftaDoc* doc = m_pDoc;
  CPreciseRotationDlg dlg;
  dlg.m_centreX = g.centre.x;
  dlg.m_centreY = g.centre.y;
  // The dialog works in degrees and the parameter block in radians, so 90 is stored as about
  // 1.5708. During a gesture the angle under the pointer replaces the remembered one.
  dlg.m_angle = g_ParameterBlock.GetDouble(kPreciseAngleOffset) * 180 / kPi;
  if (doc->GetToolStep() == kStepGesture)
    dlg.m_angle = TransformAt(21, GetCurrentPoint().world, flags).angle * 180 / kPi;
  // Cancelling leaves the stored angle, the centre and any running gesture as they were.
  if (dlg.DoModal() != IDOK) return;
  g_ParameterBlock.SetDouble(kPreciseAngleOffset, dlg.m_angle * kPi / 180);
  g.centre.x = dlg.m_centreX;
  g.centre.y = dlg.m_centreY;
  // Copied because g is shared and an activation of CentredTool rewrites g.centre. Its z is still
  // the earlier one, as the dialog supplies only x and y.
  const CVect3D centre = g.centre;
  EndElastic();
  doc->EndTemporaryTool();
  doc->RotateObjects(doc->GetSelection(), dlg.m_angle * kPi / 180, centre);
}

// ---- tools 26 and 27, alignment: the drawn direction turns to vertical or horizontal about its
// first point.

namespace {

// Returns the turn that brings direction t to the nearer end of the axis. For tool 27, 30 degrees
// gives -30 and 170 gives 10, ending at 180. For tool 26, 30 gives 60 and 120 gives -30, both
// ending at 90, while -30 gives -60 and ends at -90. A t of exactly 0 turns by -90.
double AlignTurn(int tool, double t) {
  if (tool == 27) return (t >= kPi / 2 || t <= -kPi / 2) ? kPi - t : -t;
  return t > 0 ? kPi / 2 - t : -t - kPi / 2;
}

}  // namespace

// There is no centre marker here: the first click is the pivot, and the line from it to the
// pointer supplies the direction to straighten.
static void AlignTool(CDrawCanvas& canvas, int tool, int event, int flags) {
  CDraftaDoc* doc = canvas.GetDocument();
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  const int step = doc->GetToolStep();
  switch (event) {
    case kToolEventActivate:
      TakeSelectionFrame(*doc, g.frame);
      doc->SetCursor(tool == 26 ? 31019 : 31018);
      doc->SetToolStep(kStepIdle);
      NewBoxes(canvas, *doc);
      break;
    case kToolEventPress:
      if (step == kStepIdle) canvas.DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventMove:
    case kToolEventRelease: {
      if (!GestureMoved(canvas)) break;
      if (event == kToolEventRelease) {
        canvas.DispatchToolEvent(kToolEventApply, flags);
        break;
      }
      Transform t;
      t.kind = Transform::kRotate;
      t.centre = g.grab;
      t.angle = AlignTurn(tool, Direction(cursor.world.x - g.grab.x, cursor.world.y - g.grab.y));
      ShowTransform(canvas, *doc, g.frame, t, cursor);
      break;
    }
    case kToolEventApply:
      if (step == kStepIdle) {
        CElasticBoxes* band = Boxes(canvas);
        // The band made on activation is reused if it is still there; otherwise a new one is
        // needed before Begin.
        if (!band) band = NewBoxes(canvas, *doc);
        g.grab = cursor.world;
        band->Begin(cursor, nullptr);
        doc->SetToolStep(kStepGesture);
      } else if (step == kStepGesture) {
        canvas.EndElastic();
        const double r = AlignTurn(tool, Direction(cursor.world.x - g.grab.x, cursor.world.y - g.grab.y));
        const CVect3D about = g.grab;
        doc->EndTemporaryTool();
        doc->RotateObjects(doc->GetSelection(), r, about);
      }
      break;
    default: break;
  }
}

void CDrawCanvas::VerticalAlignTool(int event, int flags) { AlignTool(*this, 26, event, flags); }

void CDrawCanvas::HorizontalAlignTool(int event, int flags) { AlignTool(*this, 27, event, flags); }

