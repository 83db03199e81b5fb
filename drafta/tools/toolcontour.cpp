// Contour tools of the curve point mode: cutting curves along a drawn line (34), deleting the
// contour clicked on (35) and moving one contour of a curve by dragging it (37). Each change is
// one undo step that replaces the object by an edited copy. Step 0 is idle, 100 a gesture.
#include <cstdlib>
#include <memory>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "geomclasses/dte.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "text/caractere.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/tooltransform_model.h"

using tooltransform::GestureMoved;
using tooltransform::HandleIdleStart;

namespace {

constexpr int kStepIdle = 0;
constexpr int kStepGesture = 100;
constexpr UINT kLabelDeleteContour = 16241;  // ": Delete contour"
constexpr UINT kLabelMoveContour = 16242;    // ": Move contour"

// The display list records a contour's segments under their control points.
CPtCtr4D* AsControlPoint(CObDrafta* recorded) {
  // The reinterpret_cast adjusts no address, so the recorded pointer must be that of the object's
  // CObject part. The dynamic_cast then gives null for any object that is not a control point.
  return recorded ? dynamic_cast<CPtCtr4D*>(reinterpret_cast<CObject*>(recorded)) : nullptr;
}

// The curve that holds the control point's contour, when it is one the tools may change (a
// text character's outline never is).
CCourbe* EditableCurveOf(const CPtCtr4D* point) {
  // Null is accepted at each link of the chain (no point, no contour, a parent that is not a
  // curve), so callers can pass the result of AsControlPoint unchecked.
  CContour* contour = point ? point->GetContour() : nullptr;
  auto* curve = contour ? dynamic_cast<CCourbe*>(contour->GetParent()) : nullptr;
  return curve && !dynamic_cast<CCaractere*>(curve) ? curve : nullptr;
}

// The contour under a device point of the canvas, with its curve; null when none.
CContour* PickContour(CDrawCanvas& canvas, const POINT& device, CCourbe** curve) {
  CObDrafta* picked = nullptr;
  canvas.GetDrawContext().PickObject(device, &picked);
  CPtCtr4D* point = AsControlPoint(picked);
  *curve = EditableCurveOf(point);
  // A curve is found only through a non-null point, so the point needs no test of its own here.
  return *curve ? point->GetContour() : nullptr;
}

// ---- cut tool state
struct CutLine {
  CVect3D start, end;
  POINT startDevice = {0, 0};
  // 1 when Shift was down at the last move or release that counted as movement; the apply step
  // reads it from here, not from its own flags.
  int closePieces = 0;
};
CutLine g_cut;

// ---- move contour tool state
struct HeldContour {
  // Borrowed from the document, never freed here. It is cleared before each pick and again when
  // the move is committed.
  CContour* contour = nullptr;
  CVect3D start;
  CVect3D corners[4];
  // The box as it was at the grab. It is not updated during the drag, because the displacement is
  // also counted from the grab point.
  CCube3D box;
};
HeldContour g_held;

}  // namespace

// ---- tool 34, cut

void CDrawCanvas::CutTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  if (HandleIdleStart(*this, event, flags, 31021)) return;
  switch (event) {
    case kToolEventMove:
    case kToolEventRelease: {
      // Without movement a release does not apply, so the gesture stays at step 100 and a later
      // event can place the end of the line.
      if (!GestureMoved(*this)) break;
      CElasticShape* band = GetRubberBand();
      g_cut.end = cursor.world;
      g_cut.closePieces = (flags & kToolFlagShift) ? 1 : 0;
      band->MoveTo(cursor, doc->NewSegmentZone(g_cut.start.x, g_cut.start.y, g_cut.start.z, g_cut.end.x,
                                               g_cut.end.y, g_cut.end.z));
      // The step is 100 by now, so this apply event takes the second branch below and makes the
      // cut.
      if (event == kToolEventRelease) DispatchToolEvent(kToolEventApply, flags);
      break;
    }
    case kToolEventApply:
      // The same event serves twice: at step 0 it anchors the line, at step 100 it cuts along it.
      if (doc->GetToolStep() == kStepIdle) {
        doc->SetToolStep(kStepGesture);
        g_cut.start = cursor.world;
        g_cut.startDevice = cursor.device;
        EndElastic();
        auto* band = new CElasticObject(doc);
        SetRubberBand(band);
        band->Begin(cursor, nullptr);
      } else if (doc->GetToolStep() == kStepGesture) {
        g_cut.end = cursor.world;
        // `cursor` refers to the canvas's current point, so the end is copied before the tool is
        // ended.
        const POINT endDevice = cursor.device;
        doc->EndTemporaryTool();
        // The cut is computed on the screen, as an origin and a direction rather than two end
        // points: from (100, 50) to (160, 90) the second vector is (60, 40).
        const CDte2D line(CVect2D(g_cut.startDevice.x, g_cut.startDevice.y),
                          CVect2D(endDevice.x - g_cut.startDevice.x, endDevice.y - g_cut.startDevice.y), true);
        CObArray crossings, objects;
        if (!GetDrawContext().IntersectSegment(line, crossings, objects)) break;
        CPtrArray points, params;
        // The two arrays run in parallel: objects[i] is what the line crosses at crossings[i].
        for (int i = 0; i < crossings.GetSize(); ++i) {
          auto* at = static_cast<CVect2D*>(crossings[i]);
          CPtCtr4D* point = AsControlPoint(static_cast<CObDrafta*>(objects[i]));
          if (EditableCurveOf(point)) {
            const double u = GetCurveParameterAt(point, at->x, at->y);
            // A negative parameter means that the crossing gives no place to cut, so it is
            // dropped.
            if (u >= 0) {
              auto* block = static_cast<double*>(std::malloc(sizeof(double)));
              if (block) {
                *block = u;
                // Point and parameter are added together, once the block exists, so that both
                // arrays keep the same length and order. The blocks are not freed in this
                // function; they go to the document with the array.
                points.Add(point);
                params.Add(block);
              }
            }
          }
          // The crossing positions are owned here and are deleted whether or not the crossing was
          // kept.
          delete at;
        }
        doc->CutCurvesAtPoints(points, params, g_cut.closePieces);
      }
      break;
    default: break;
  }
}

// ---- tool 35, delete contour

void CDrawCanvas::DeleteContourTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  if (HandleIdleStart(*this, event, flags, 31022)) return;
  switch (event) {
    case kToolEventApply: {
      // This tool has no drag: a single apply event at step 0 does the whole job.
      if (doc->GetToolStep() != kStepIdle) break;
      doc->EndTemporaryTool();
      CCourbe* curve = nullptr;
      CContour* contour = PickContour(*this, GetCurrentPoint().device, &curve);
      if (!contour) break;
      doc->SetEditedCurve(nullptr);
      // The copy is made of the object that lies in the layer (the curve itself when it lies
      // there directly), so the replacement has a container to happen in.
      CObDrafta* holder = GetLayerChild(curve);
      if (!holder) holder = curve;
      CObDrafta* container = holder->GetParent();
      if (!container) break;
      // The edit is made on a clone, so the original stays intact for the undo step. Until it is
      // released, the clone is freed by each early exit.
      std::unique_ptr<CObDrafta> copy(holder->Clone());
      CObDrafta* twin = nullptr;
      // The picked contour belongs to the original; its counterpart in the copy is the one to
      // delete.
      if (!holder->FindCorresponding(contour, copy.get(), &twin) || !twin) break;
      auto* twinCurve = dynamic_cast<CCourbe*>(twin->GetParent());
      if (!twinCurve) break;
      twinCurve->DeleteContour(static_cast<CContour*>(twin));
      CUndoStack* undo = doc->GetUndoStack();
      undo->BeginStep(kLabelDeleteContour);
      // A negative result turns the replacement into a plain removal, and the copy is then freed
      // here. Otherwise release() hands the copy to the undo stack.
      if (copy->RefreshAndPrune() < 0) undo->AddRemove(container, holder);
      else undo->AddReplace(container, holder, copy.release());
      undo->EndStep(0);
      break;
    }
    default: break;
  }
}

// ---- tool 37, move contour

void CDrawCanvas::MoveContourTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  // The displacement from the grab point, limited to the material like every move.
  auto displacement = [&](double& dx, double& dy, double& dz) {
    // Counting from the grab point, not from the previous move, keeps repeated events from adding
    // up: grabbed at x = 0.10 with the cursor at 0.13, dx is 0.03 each time, before the limit is
    // applied.
    dx = cursor.world.x - g_held.start.x;
    dy = cursor.world.y - g_held.start.y;
    dz = cursor.world.z - g_held.start.z;
    doc->ClampMoveToMaterial(g_held.box, dx, dy, dz);
  };
  if (HandleIdleStart(*this, event, flags, 31024)) return;
  switch (event) {
    case kToolEventMove:
    case kToolEventRelease: {
      CElasticBoxes* band = dynamic_cast<CElasticBoxes*>(GetRubberBand());
      if (!band || !GestureMoved(*this)) break;
      if (event == kToolEventRelease) {
        DispatchToolEvent(kToolEventApply, flags);
        break;
      }
      double dx, dy, dz;
      displacement(dx, dy, dz);
      // The preview shows a moved clone inside a temporary curve; the document's contour does not
      // change until the apply step.
      if (doc->IsPreview() && g_held.contour) {
        auto curve = std::make_unique<CCourbe>();
        std::unique_ptr<CObDrafta> moved(g_held.contour->Clone());
        moved->Translate(dx, dy, dz);
        moved->RefreshBox();
        curve->AddContourCopy(static_cast<CContour*>(moved.get()));
        curve->RefreshBox();
        band->MoveTo(cursor, curve.release());
      } else {
        // The frame is moved in a fresh copy, since shifting the stored corners would add each
        // displacement to the one before.
        CVect3D corners[4] = {g_held.corners[0], g_held.corners[1], g_held.corners[2], g_held.corners[3]};
        doc->MoveSelectionFrame(corners, dx, dy, dz);
        band->MoveToBoxes(cursor, corners, 1);
      }
      break;
    }
    case kToolEventApply:
      if (doc->GetToolStep() == kStepIdle) {
        // Cleared first, so that a click that hits nothing leaves no contour from an earlier
        // gesture.
        g_held.contour = nullptr;
        CCourbe* curve = nullptr;
        CContour* contour = PickContour(*this, cursor.device, &curve);
        if (!contour) break;
        g_held.contour = contour;
        doc->SetEditedCurve(curve);
        EndElastic();
        auto* band = new CElasticBoxes(this, doc);
        SetRubberBand(band);
        g_held.start = cursor.world;
        band->Begin(cursor, nullptr);
        // The box is refreshed before it is read, because both the limit and the frame corners
        // come from it.
        contour->RefreshBox();
        contour->GetBox(g_held.box);
        tooltransform::TopFace(g_held.box, g_held.corners);
        doc->SetToolStep(kStepGesture);
        // Sent last, as the move case reads the band, the grab point, the box and the corners set
        // above.
        DispatchToolEvent(kToolEventMove, flags);
      } else if (doc->GetToolStep() == kStepGesture) {
        EndElastic();
        double dx, dy, dz;
        displacement(dx, dy, dz);
        CContour* contour = g_held.contour;
        // The held contour and the step are reset before the checks below, so each early exit
        // leaves the tool idle.
        g_held.contour = nullptr;
        doc->SetToolStep(kStepIdle);
        CObDrafta* curve = contour ? contour->GetParent() : nullptr;
        // Here the curve itself is replaced in its direct parent, whereas the delete tool replaces
        // the whole object lying in the layer.
        CObDrafta* container = curve ? curve->GetParent() : nullptr;
        if (!container) break;
        std::unique_ptr<CObDrafta> copy(curve->Clone());
        CObDrafta* twin = nullptr;
        if (!curve->FindCorresponding(contour, copy.get(), &twin) || !twin) break;
        // Only the counterpart of the held contour moves; the curve's other contours keep their
        // place in the copy.
        twin->Translate(dx, dy, dz);
        copy->RefreshBox();
        CUndoStack* undo = doc->GetUndoStack();
        undo->BeginStep(kLabelMoveContour);
        undo->AddReplace(container, curve, copy.release());
        undo->EndStep(0);
      }
      break;
    default: break;
  }
}
