// The point tool (tool 3, point mode): a click on a curve makes it the edited curve; on the
// edited curve a click selects a control point (a drag of it hands over to tool 30) or picks a
// place on a segment, a rectangle selects points, Ctrl toggles points or combines another
// curve's contour into the edited curve, the arrow keys move or step through the points.
#include <algorithm>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/obbrep.h"
#include "objects/repere.h"
#include "objects/surface.h"
#include "objects/zone.h"
#include "shell/prefview.h"
#include "shell/selectionlist.h"
#include "text/paragraphe.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/toolselect_shared.h"
#include "view/draftaview.h"

namespace {

constexpr int kPointsCursor = 30985;
constexpr int kPointDragTool = 30;
// The hint sent to the views on each side of a change of the picked place.
constexpr int kHintMarks = 4;

// The press being followed and the point last clicked, collected or stepped to.
struct PointPress : SelectionPress {
  CPtCtr4D* current = nullptr;
};
PointPress g_point;

// Passed together with a null contour to mean that no place on a segment is picked.
const CVect3D kUndefinedPoint(1e101, 1e101, 1e101);

// The views are notified once while the old place is still stored and once after it is gone, so
// its mark is refreshed in both states. Activation passes false and only resets the value.
void ClearPickedPoint(CDraftaDoc& doc, bool refresh) {
  if (refresh) doc.UpdateAllViews(nullptr, kHintMarks, nullptr);
  doc.SetPickedPoint(kUndefinedPoint, 0, nullptr);
  if (refresh) doc.UpdateAllViews(nullptr, kHintMarks, nullptr);
}

// Calls f for each point of the curve's contours that has a mark: the start point of an open
// contour, then its control points.
template <class F>
void ForEachMarkedPoint(CObDrafta* curve, F&& f) {
  // A null curve gives a count of 0, so callers may pass the edited curve unchecked. Children that
  // are not contours are skipped.
  for (int c = 0, n = curve ? curve->GetChildCount() : 0; c < n; ++c) {
    auto* contour = dynamic_cast<CContour*>(curve->GetChild(c));
    if (!contour) continue;
    // Orientation 0 is the open contour. The start point is checked for null here but the control
    // points are not, so f has to accept a null pointer.
    if (contour->GetOrientation() == 0)
      if (CPtCtr4D* start = contour->GetStartPoint()) f(start);
    for (int i = 0, m = contour->GetNbControlPoints(); i < m; ++i) f(contour->GetControlPoint(i));
  }
}

}  // namespace

// The control point of the edited curve whose mark lies nearest to the device point within the
// pick distance (a later mark wins a tie); null when none.
static CPtCtr4D* PickEditedCurvePoint(CDrawCanvas& canvas, CObDrafta* edited, const POINT& device) {
  int tolerance = 7;
  if (CDraftaView* view = canvas.GetView()) tolerance = std::max(1, view->GetPreferences().DistanceProximite);
  CPtCtr4D* best = nullptr;
  // Distances are compared squared. With the fallback of 7 pixels the limit is 49: a mark 7 pixels
  // straight below the cursor is hit (49), one at 5 by 5 is missed (50).
  double bestDistance = double(tolerance) * tolerance;
  ForEachMarkedPoint(edited, [&](CPtCtr4D* p) {
    // A weight of 0 gives a homogeneous point no finite position, so there is no mark to measure.
    if (!p || p->w == 0.0) return;
    double x, y;
    canvas.GetDrawContext().WorldToDeviceExact(p->GetPoint3D(), x, y);
    const double d = (x - device.x) * (x - device.x) + (y - device.y) * (y - device.y);
    if (d <= bestDistance) {
      bestDistance = d;
      best = p;
    }
  });
  return best;
}

// A press is resolved in a fixed order: picture, guide, another curve, mark of the edited curve,
// segment of the edited curve, and last the rectangle. Each case leaves the switch, so later ones
// can rely on the earlier ones not applying.
void CDrawCanvas::PointTool(int event, int flags) {
  CDraftaDoc& doc = *m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  switch (event) {
    case kToolEventActivate:
      ClearPickedPoint(doc, false);
      doc.SetCursor(kPointsCursor);
      break;
    case kToolEventDeactivate: ClearPickedPoint(doc, true); break;

    case kToolEventPress: {
      if (doc.GetToolStep() != 0) break;
      ClearPickedPoint(doc, true);
      CObDrafta* o = nullptr;
      m_context.PickObject(cursor.device, &o);
      if (o && o->IsKindOf(RUNTIME_CLASS(CImage))) {
        CObDrafta* child = GetLayerChild(o);
        // The press ends here even when the picture is off the current layer or already selected;
        // no drag starts from a picture in this tool.
        if (IsOnCurrentLayer(*this, child) && !IsInSelection(doc, child)) doc.Select(child);
        break;
      }
      if (o && o->IsKindOf(RUNTIME_CLASS(CRepere))) {
        GrabGuide(doc, o);
        break;
      }
      CObDrafta* d = nullptr;
      // The second pick looks at displayed lines only. A control point delivered by it identifies
      // the contour that was hit, while a surface or CObBrep is taken as a whole.
      m_context.PickObjectOnLines(cursor.device, &d);
      auto* point = dynamic_cast<CPtCtr4D*>(reinterpret_cast<CObject*>(d));
      CObDrafta* e = nullptr;
      if (point) {
        e = GetCurveOfPoint(point);
        CObDrafta* parent = e ? e->GetParent() : nullptr;
        if (auto* paragraph = dynamic_cast<CParagraphe*>(parent);
            paragraph && static_cast<CObDrafta*>(paragraph->GetFrameCurve()) == e)
          e = nullptr;
      } else if (d && (d->IsKindOf(RUNTIME_CLASS(CSurface)) || d->IsKindOf(RUNTIME_CLASS(CObBrep)))) {
        e = d;
      }
      if (e && !IsOnCurrentLayer(*this, GetLayerChild(e))) e = nullptr;

      CObDrafta* edited = doc.GetEditedCurve();
      CPtCtr4D* mark = edited ? PickEditedCurvePoint(*this, edited, cursor.device) : nullptr;

      // A mark of the edited curve wins over another curve passing under it, so points stay
      // reachable where curves cross.
      if (e && e != edited && !mark) {
        doc.RefreshSelection();
        if (flags & kToolFlagCtrl) {
          if (!edited) break;
          CContour* contour = point ? point->GetContour() : nullptr;
          CObDrafta* parent = e->GetParent();
          // With Ctrl, a hit without a contour, or a curve whose parent is not a group, falls
          // through: the curve then becomes the edited one as in a plain click.
          if (contour && parent && parent->IsKindOf(RUNTIME_CLASS(CZone))) {
            doc.CombineContourIntoCurve(contour, dynamic_cast<CCourbe*>(edited));
            doc.RefreshSelection();
            break;
          }
        }
        doc.SetEditedCurve(e);
        // Points selected on the previous curve are dropped once the edited curve has changed.
        doc.SelectPoint(nullptr);
        doc.RefreshSelection();
        break;
      }
      if (!edited) break;
      if (mark) {
        g_point.current = mark;
        if (flags & kToolFlagCtrl) {
          doc.TogglePoint(mark);
          break;
        }
        // A mark already in the selection keeps the other selected points, so that they can be
        // dragged together.
        if (!doc.GetSelectedPoints()->Find(mark)) doc.SelectPoint(mark);
        // The drag starts from the point's own position, not the cursor: a press at (10.2, 9.9) on
        // a mark at (10, 10) starts at (10, 10), leaving out the small miss.
        g_point.dragStart = mark->GetPoint3D();
        g_point.dragPending = 1;
        doc.SetToolValue(0);
        StartSelectionBand(*this);
        break;
      }
      if (point && e) {
        // A click on a segment of the edited curve: the place where a point can be inserted.
        const double t = GetCurveParameterAt(point, cursor.device.x, cursor.device.y);
        // A negative parameter means that no place on the curve was found, and the press does
        // nothing more.
        if (t < 0) break;
        CVect4D at;
        point->GetContour()->GetPointAt(t, at);
        // Homogeneous coordinates are divided by the weight: (6, 4, 0) with w = 2 is the place (3,
        // 2, 0). A weight of 0 is not divided by; the coordinates are then taken as they are.
        const CVect3D p = at.w != 0.0 ? CVect3D(at.x / at.w, at.y / at.w, at.z / at.w) : CVect3D(at.x, at.y, at.z);
        doc.SelectPoint(nullptr);
        doc.UpdateAllViews(nullptr, kHintMarks, nullptr);
        doc.SetPickedPoint(p, t, point->GetContour());
        doc.UpdateAllViews(nullptr, kHintMarks, nullptr);
        break;
      }
      // Resets what an earlier press on a mark may have left, so the rectangle is not taken for a
      // drag.
      g_point.dragPending = 0;
      StartSelectionBand(*this);
      break;
    }

    case kToolEventRelease:
    case kToolEventMove: {
      CElasticShape* band = GetRubberBand();
      if (doc.GetToolStep() != kPressStep || !band) break;
      const int moved = band->HasMovedFrom(cursor.device);
      if (FollowPendingDrag(*this, g_point, event, moved, kPointDragTool)) break;
      // Done before the release is handled, since the final rectangle is read from the band's
      // current point.
      if (moved) band->MoveTo(cursor, nullptr);
      if (event != kToolEventRelease) break;
      if (!moved) {
        EndSelectionBand(*this);
        doc.SelectPoint(nullptr);
        break;
      }
      const RECT area = SpannedDeviceRect(band->GetStart().device, band->GetCurrent().device);
      band->End();
      CObList collected;
      ForEachMarkedPoint(doc.GetEditedCurve(), [&](CPtCtr4D* p) {
        if (!p) return;
        int x, y;
        m_context.WorldToDevice(p->GetPoint3D(), x, y);
        // Right and bottom edges are excluded, unlike in SelectEnclosedChildren: an area from 10
        // to 50 takes a mark at 10 but not one at 50.
        if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) {
          collected.AddTail(p);
          g_point.current = p;
        }
      });
      EndSelectionBand(*this);
      if (flags & kToolFlagCtrl) doc.TogglePointList(collected);
      else if (collected.IsEmpty()) doc.SelectPoint(nullptr);
      else doc.SelectPoints(collected);
      break;
    }

    case kToolEventDoubleClick: {
      CObDrafta* picked = nullptr;
      m_context.PickObjectOnLines(cursor.device, &picked);
      // Anything but a guide leads to the point attributes, including a double click that picked
      // nothing.
      if (!EditPickedGuide(doc, picked)) doc.EditPointAttributes();
      break;
    }

    case kToolEventKey: {
      CObList* selected = doc.GetSelectedPoints();
      if (selected->IsEmpty()) break;
      const int key = int(m_nLastKey);
      // Shift with left or right steps along the contour instead of moving points; Shift with any
      // other key does nothing.
      if (ToolKeyFlags() & kToolFlagShift) {
        if ((key != 37 && key != 39) || !doc.GetEditedCurve()) break;
        // Stepping starts from the first point in the list, and its neighbour becomes the sole
        // selection, however many points were selected.
        auto* first = dynamic_cast<CPtCtr4D*>(selected->GetHead());
        CContour* contour = first ? first->GetContour() : nullptr;
        if (!contour) break;
        g_point.current = first;
        const int index = contour->IndexOf(first);
        if (index < 0) break;
        CPtCtr4D* next = key == 37 ? contour->GetPrevPoint(index) : contour->GetNextPoint(index);
        // Without a neighbour on that side the selection stays as it is.
        if (!next) break;
        g_point.current = next;
        doc.SelectPoint(next);
        break;
      }
      if (!m_pView) break;
      const double s = m_pView->GetPreferences().DepArrow;
      switch (key) {
        case 37: doc.MoveSelectedPoints(-s, 0, 0); break;
        case 38: doc.MoveSelectedPoints(0, s, 0); break;
        case 39: doc.MoveSelectedPoints(s, 0, 0); break;
        case 40: doc.MoveSelectedPoints(0, -s, 0); break;
        default: break;
      }
      break;
    }
    default: break;
  }
}
