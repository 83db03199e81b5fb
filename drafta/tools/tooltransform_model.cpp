// The shared pieces of the transform and duplication command tools.
#include "tools/tooltransform_model.h"
#include "tools/tooldrag_model.h"

#include <cmath>
#include <memory>

#include "afx/cstring.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/draftalistdestr.h"
#include "shell/selectionlist.h"
#include "shell/unitvalues.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"

namespace tooltransform {

namespace {
// Supplies the command tools with the selection's frame, the Ctrl rules, the common start of a
// gesture and the feedback drawn while it runs. A tool takes a SelectionFrame, then hands it with
// a Transform to ShowTransform on each move. That call draws either transformed clones or the
// transformed frame on the canvas's current band, which NewBoxes must have installed beforehand.
// The functions keep no state of their own: the step lives in the document and the band in the
// canvas.
constexpr double kPi = 3.14159265358979323846;
}

// The corners run round the rectangle, so neighbours share an edge and 0 and 2 are opposite. A box
// from (0, 0, 0) to (4, 3, 2) gives (0, 0, 2), (0, 3, 2), (4, 3, 2), (4, 0, 2).
void TopFace(const CCube3D& box, CVect3D corners[4]) {
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  corners[0] = CVect3D(lo.x, lo.y, hi.z);
  corners[1] = CVect3D(lo.x, hi.y, hi.z);
  corners[2] = CVect3D(hi.x, hi.y, hi.z);
  corners[3] = CVect3D(hi.x, lo.y, hi.z);
}

int TakeSelectionFrame(CDraftaDoc& doc, SelectionFrame& frame) {
  // Cleared first, so that an empty selection cannot leave the frame of an earlier gesture behind.
  frame = SelectionFrame();
  CSelectionList* selection = doc.GetSelection();
  if (!selection || selection->IsEmpty()) return 0;
  CCube3D box;
  selection->GetBox(box);
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  TopFace(box, frame.corners);
  // The centre lies at half the height, whereas the corners lie at the top.
  frame.centre = CVect3D((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
  frame.width = hi.x - lo.x;
  frame.height = hi.y - lo.y;
  frame.depth = hi.z - lo.z;
  return 1;
}

// The Ctrl rules are those of the selection's drags (tooldrag_model.h).
void LockAxis(double& dx, double& dy, double& dz) {
  const CVect3D locked = ::LockToMainAxis(CVect3D(dx, dy, dz));
  dx = locked.x;
  dy = locked.y;
  dz = locked.z;
}

double WholeFactor(double f) { return ::WholeScaleFactor(f); }

double StepAngle(double a) { return ::SnapAngleToStep(a); }

// Only x and y count, so a difference in height does not affect the angle.
double Direction(double dx, double dy) { return ::DirectionAngle(CVect3D(0, 0, 0), CVect3D(dx, dy, 0)); }

// The sign is kept: a distance of -5 against a reference of 10 gives -0.5, which mirrors that
// axis.
double Ratio(double distance, double reference, double tiny) {
  return std::fabs(reference) < tiny ? 1.0 : distance / reference;
}

bool HandleIdleStart(CDrawCanvas& canvas, int event, int flags, int cursorId) {
  CDraftaDoc* doc = canvas.GetDocument();
  if (event == kToolEventActivate) {
    doc->SetCursor(cursorId);
    canvas.OnSetCursor();
    doc->SetToolStep(0);
    return true;
  }
  // A press at a later step is also reported as handled, though nothing is done, so the calling
  // tool ignores it.
  if (event != kToolEventPress) return false;
  if (doc->GetToolStep() == 0) canvas.DispatchToolEvent(kToolEventApply, flags);
  return true;
}

bool GestureMoved(CDrawCanvas& canvas) {
  CElasticShape* band = canvas.GetRubberBand();
  return canvas.GetDocument()->GetToolStep() == 100 && band && band->HasMovedFrom(canvas.GetCurrentPoint().device);
}

// Null also when the current band is some other kind of shape, so callers test the result.
CElasticBoxes* Boxes(CDrawCanvas& canvas) { return dynamic_cast<CElasticBoxes*>(canvas.GetRubberBand()); }

CElasticBoxes* NewBoxes(CDrawCanvas& canvas, CDraftaDoc& doc) {
  // The old band is ended before the new one is installed; band pointers fetched earlier must not
  // be used after this call.
  canvas.EndElastic();
  auto* band = new CElasticBoxes(&canvas, &doc);
  canvas.SetRubberBand(band);
  return band;
}

void ShowCopies(CDrawCanvas& canvas, CDraftaListDestr* copies, const CCursorPoint& cursor) {
  // Ownership is taken before the early return, so the list is freed even when there is no band to
  // draw on.
  std::unique_ptr<CDraftaListDestr> owned(copies);
  CElasticShape* band = canvas.GetRubberBand();
  if (!band || !copies) return;
  auto group = std::make_unique<CZone>();
  while (!copies->IsEmpty()) group->AddChild(static_cast<CObDrafta*>(copies->RemoveHead()));
  // The box is refreshed once all the clones are in the group, and release() then passes the group
  // to the band.
  group->RefreshBox();
  band->MoveTo(cursor, group.release());
}

void ShowTransform(CDrawCanvas& canvas, CDraftaDoc& doc, const SelectionFrame& frame, const Transform& t,
                   const CCursorPoint& cursor) {
  CElasticBoxes* band = Boxes(canvas);
  if (!band) return;
  CObList* selection = doc.GetSelection();
  if (doc.IsPreview() && selection) {
    CDraftaListDestr* copies = nullptr;
    switch (t.kind) {
      case Transform::kMove: copies = doc.MakeMovedCopies(selection, t.dx, t.dy, t.dz); break;
      case Transform::kScale: copies = doc.MakeScaledCopies(selection, t.fx, t.centre); break;
      case Transform::kStretch: copies = doc.MakeAxesScaledCopies(selection, t.fx, t.fy, t.fz, t.centre); break;
      case Transform::kRotate: copies = doc.MakeRotatedCopies(selection, t.angle, t.centre); break;
    }
    ShowCopies(canvas, copies, cursor);
    return;
  }
  // The helpers change the corners in place, so they work on a copy. Offsets count from the grab
  // point: moves of 5 and then 8 must show the frame at 8, not at 13.
  CVect3D corners[4] = {frame.corners[0], frame.corners[1], frame.corners[2], frame.corners[3]};
  switch (t.kind) {
    case Transform::kMove: doc.MoveSelectionFrame(corners, t.dx, t.dy, t.dz); break;
    case Transform::kScale: doc.ScaleSelectionFrame(corners, t.fx, t.centre); break;
    case Transform::kStretch: doc.StretchSelectionFrame(corners, t.fx, t.fy, t.fz, t.centre); break;
    case Transform::kRotate: doc.RotateSelectionFrame(corners, t.angle, t.centre); break;
  }
  band->MoveToBoxes(cursor, corners, 1);
}

void PromptMove(CDraftaDoc& doc, double dx, double dy, double dz) { ::PromptMove(doc, CVect3D(dx, dy, dz)); }

}  // namespace tooltransform
