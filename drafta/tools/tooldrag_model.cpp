// The shared model of the transform tools (see tooldrag_model.h).
#include "tools/tooldrag_model.h"

#include <cmath>
#include <numbers>

#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/draftalistdestr.h"
#include "shell/selectionlist.h"
#include "shell/unitvalues.h"
#include "tools/elastic.h"
#include "win/profile.h"

namespace {

// A grab closer than this to the pivot along an axis gives no ratio.
constexpr double kDegenerate = 1e-19;

// The band shows the clones of a preview list: they move into one scratch group the band owns.
void ShowClones(CElasticBoxes& band, const CCursorPoint& cursor, CDraftaListDestr* clones) {
  // Without clones the band still follows the cursor, with no shape to show.
  if (!clones) {
    band.MoveTo(cursor, nullptr);
    return;
  }
  auto* group = new CZone;
  while (!clones->IsEmpty()) group->AddChild(static_cast<CObDrafta*>(clones->RemoveTail()));
  // The loop has emptied the list, so this frees the list alone and the clones live on in the
  // group.
  delete clones;
  // Needed once all children are in, since the group's box has to cover them.
  group->RefreshBox();
  band.MoveTo(cursor, group);
}

// The previews transform this copy, never the frame itself. Each move therefore starts again from
// the frame taken at the start of the gesture, and steps do not add up.
void CopyCorners(const SelectionFrame& frame, CVect3D* out) {
  for (int i = 0; i < 4; ++i) out[i] = frame.corners[i];
}

// Falls back to unit 0 when the document has no root or the root has no support.
void SetUnitOfMaterial(CDraftaDoc& doc) {
  int unit = 0;
  if (CTravail* root = doc.GetTravail(); root && root->GetSupport()) unit = root->GetSupport()->GetUnit();
  SetCurrentUnit(unit);
}

}  // namespace

// With no selection the box keeps its default value, and the corners and centre follow from that.
// For a box from (0,0,0) to (40,20,10), corner 0 is (0,0,10), corner 2 is (40,20,10) and the
// centre is (20,10,5).
void TakeSelectionFrame(CDraftaDoc& doc, SelectionFrame& frame) {
  frame.box = CCube3D();
  if (CSelectionList* selection = doc.GetSelection(); selection && !selection->IsEmpty()) {
    selection->UpdateBox();
    selection->GetBox(frame.box);
  }
  const CVect3D& lo = frame.box.GetMin();
  const CVect3D& hi = frame.box.GetMax();
  // All four corners lie at the top z and go round the box in order, so 0 and 2 are opposite; the
  // drag tool relies on that pair when it snaps to guides.
  frame.corners[0] = CVect3D(lo.x, lo.y, hi.z);
  frame.corners[1] = CVect3D(lo.x, hi.y, hi.z);
  frame.corners[2] = CVect3D(hi.x, hi.y, hi.z);
  frame.corners[3] = CVect3D(hi.x, lo.y, hi.z);
  frame.centre = CVect3D((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
}

// Keeps the largest component only. The comparisons are strict, so a tie for the largest locks
// nothing: (5,3,0) becomes (5,0,0), but (5,-5,0) comes back unchanged.
CVect3D LockToMainAxis(const CVect3D& d) {
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  if (ax > ay && ax > az) return CVect3D(d.x, 0, 0);
  if (ay > ax && ay > az) return CVect3D(0, d.y, 0);
  if (az > ax && az > ay) return CVect3D(0, 0, d.z);
  return d;
}

// Rounds to a whole factor, halves upward: 2.5 gives 3 and -2.5 gives -2.
double WholeScaleFactor(double f) {
  if (f == 0.0) return 0.0;
  const double r = std::floor(f + 0.5);
  // A small factor must not flatten the selection to nothing, so it goes to 1 with its sign kept:
  // 0.3 gives 1 and -0.3 gives -1. Only an exact 0 stays 0.
  if (r == 0.0) return f > 0 ? 1.0 : -1.0;
  return r;
}

// Works in radians with steps of 15 degrees: 50 degrees is 3.33 steps, which rounds to 3, so 45.
double SnapAngleToStep(double angle) {
  const double step = std::numbers::pi / 12;
  return std::floor(angle / step + 0.5) * step;
}

// Angle in the XY plane, in radians; z plays no part. Coinciding points have no direction and give
// 0.
double DirectionAngle(const CVect3D& c, const CVect3D& p) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  if (dx == 0.0 && dy == 0.0) return 0.0;
  return std::atan2(dy, dx);
}

// With the pivot at 0 and the grab at 10, a cursor at 25 gives 2.5 and one at -10 gives -1, a
// mirror image. A grab on the pivot would divide by zero, so it gives 1, no change.
double AxisScaleFactor(double grab, double cursor, double pivot) {
  const double s = grab - pivot;
  if (std::fabs(s) < kDegenerate) return 1.0;
  return (cursor - pivot) / s;
}

// The axis with the larger factor in absolute value wins, sign included: pivot (0,0), grab (10,10)
// and cursor (30,-40) give 3 and -4, so the result is -4.
double UniformScaleFactor(const CVect3D& grab, const CVect3D& cursor, const CVect3D& pivot) {
  const bool useX = std::fabs(grab.x - pivot.x) >= kDegenerate;
  const bool useY = std::fabs(grab.y - pivot.y) >= kDegenerate;
  const double fx = AxisScaleFactor(grab.x, cursor.x, pivot.x);
  const double fy = AxisScaleFactor(grab.y, cursor.y, pivot.y);
  // An axis without a usable ratio has to be left out, because its stand-by factor of 1 would beat
  // a real 0.5 on the other axis.
  if (useX && useY) return std::fabs(fy) > std::fabs(fx) ? fy : fx;
  if (useX) return fx;
  if (useY) return fy;
  return 1.0;
}

// In preview mode the band shows transformed copies of the selection, otherwise just the moved
// frame. The selected objects are not moved here; the tool does that when the gesture is applied.
void ShowMovedSelection(CDraftaDoc& doc, CElasticBoxes& band, const CCursorPoint& cursor,
                        const SelectionFrame& frame, const CVect3D& d) {
  if (doc.IsPreview()) {
    ShowClones(band, cursor, doc.MakeMovedCopies(doc.GetSelection(), d.x, d.y, d.z));
    return;
  }
  CVect3D q[4];
  CopyCorners(frame, q);
  doc.MoveSelectionFrame(q, d.x, d.y, d.z);
  band.MoveToBoxes(cursor, q, 1);
}

void ShowScaledSelection(CDraftaDoc& doc, CElasticBoxes& band, const CCursorPoint& cursor,
                         const SelectionFrame& frame, double f, const CVect3D& c) {
  if (doc.IsPreview()) {
    ShowClones(band, cursor, doc.MakeScaledCopies(doc.GetSelection(), f, c));
    return;
  }
  CVect3D q[4];
  CopyCorners(frame, q);
  doc.ScaleSelectionFrame(q, f, c);
  band.MoveToBoxes(cursor, q, 1);
}

void ShowAxesScaledSelection(CDraftaDoc& doc, CElasticBoxes& band, const CCursorPoint& cursor,
                             const SelectionFrame& frame, double fx, double fy, double fz, const CVect3D& c) {
  if (doc.IsPreview()) {
    ShowClones(band, cursor, doc.MakeAxesScaledCopies(doc.GetSelection(), fx, fy, fz, c));
    return;
  }
  CVect3D q[4];
  CopyCorners(frame, q);
  doc.StretchSelectionFrame(q, fx, fy, fz, c);
  band.MoveToBoxes(cursor, q, 1);
}

// The angle is in radians and counts from the start of the gesture, not from the last move.
void ShowRotatedSelection(CDraftaDoc& doc, CElasticBoxes& band, const CCursorPoint& cursor,
                          const SelectionFrame& frame, double angle, const CVect3D& c) {
  if (doc.IsPreview()) {
    ShowClones(band, cursor, doc.MakeRotatedCopies(doc.GetSelection(), angle, c));
    return;
  }
  CVect3D q[4];
  CopyCorners(frame, q);
  doc.RotateSelectionFrame(q, angle, c);
  band.MoveToBoxes(cursor, q, 1);
}

void PromptMove(CDraftaDoc& doc, const CVect3D& d) {
  // Must come before the lengths are formatted, so that they are written in the material's unit.
  SetUnitOfMaterial(doc);
  CLengthValue x(d.x), y(d.y), z(d.z);
  CString text;
  text.Format("Move %s, %s, %s", static_cast<const char*>(x.Format()), static_cast<const char*>(y.Format()),
              static_cast<const char*>(z.Format()));
  doc.SetPrompt(text);
}

// The factor is a ratio shown as a percentage: axis "X " and 1.5 give "Scale X 150.000 %".
void PromptScale(CDraftaDoc& doc, const char* axis, double f) {
  CString text;
  text.Format("Scale %s%3.3f %%", axis, f * 100.0);
  doc.SetPrompt(text);
}

void PromptRotate(CDraftaDoc& doc, double angle) {
  CString text;
  text.Format("Rotate : %3.3f degree(s)", angle * 180.0 / std::numbers::pi);
  doc.SetPrompt(text);
}

// The profile setting picks the height: for a box from z 0 to 10, 1 gives 10, 2 gives 5, and any
// other value, like the default 3, gives 0.
double HandleReferenceZ(const CCube3D& box) {
  switch (int(qv::GetProfileInt("HOMOTETIE", "REFZ", 3))) {
    case 1: return box.GetMax().z;
    case 2: return (box.GetMin().z + box.GetMax().z) / 2;
    default: return box.GetMin().z;
  }
}
