// The selection tool (tool 2, objects mode): click and rectangle selection on the current layer,
// Ctrl toggles, a drag of a selected object hands over to tool 10, the handles of the selection
// box to tools 12 to 15, a double click opens the editor of the object, the arrow keys nudge.
#include <algorithm>
#include <cstdlib>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "objects/cadran.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/matrix.h"
#include "objects/obbrep.h"
#include "objects/obdraftareedit.h"
#include "objects/pcroutil.h"
#include "objects/repere.h"
#include "objects/surface.h"
#include "objects/tcolgr.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/commandids.h"
#include "shell/prefview.h"
#include "shell/selectionlist.h"
#include "text/paragraphe.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/toolselect_shared.h"
#include "tools/tooldrag_model.h"
#include "view/draftaview.h"

namespace {

// The last two entries of kHandleCursor repeat this id, so hovering inside the selection box but
// off its handles (code 9) shows the same cursor as activating the tool.
constexpr int kObjectsCursor = 30984;
constexpr int kGuideTool = 1000;
constexpr int kDragTool = 10;

// The press being followed.
SelectionPress g_select;

// Hover cursor of each handle code 0 to 10.
constexpr int kHandleCursor[11] = {30998, 31001, 31001, 30998, 30999, 30999, 31000, 31000, 31002, 30984, 30984};
// The temporary tool of each handle code 0 to 8.
constexpr int kHandleTool[9] = {12, 12, 12, 12, 13, 13, 14, 14, 15};

// What a press of the selection tool grabs (besides control points).
const CRuntimeClass* const kGrabbed[] = {
    RUNTIME_CLASS(CMarker), RUNTIME_CLASS(CParagraphe), RUNTIME_CLASS(CObCadran), RUNTIME_CLASS(CObTColGR),
    RUNTIME_CLASS(CVbitmap), RUNTIME_CLASS(CImage), RUNTIME_CLASS(CPcrOutil), RUNTIME_CLASS(CSurface),
    RUNTIME_CLASS(CObMatrix), RUNTIME_CLASS(CObDraftareedit), RUNTIME_CLASS(CObBrep)};

// Shared edges count as enclosed: an inner box of 40 to 120 fits an outer one of 40 to 120, while
// one starting at 39 does not. Both rectangles must be ordered, left <= right and top <= bottom,
// as SpannedDeviceRect returns them.
bool Encloses(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

int GuideIndexInPlate(CDraftaDoc& doc, CObDrafta* guide) {
  CObDrafta* container = nullptr;
  // Stays -1 when there is no work plate; GuideToolOption adds one to the result, so -1 has to
  // remain the only "not found" value.
  int index = -1;
  CTravail* root = doc.GetTravail();
  if (!root || !root->FindChild(guide, &container, &index)) return -1;
  return index;
}

// Any earlier band is ended before the new one is set, and the new band goes to the canvas through
// SetRubberBand; nothing here deletes it. Step 100 together with a band is what the move and
// release handlers check before they follow a press.
void StartSelectionBand(CDrawCanvas& canvas) {
  canvas.GetDocument()->SetToolStep(kPressStep);
  canvas.EndElastic();
  auto* band = new CElasticRect(&canvas);
  canvas.SetRubberBand(band);
  band->Begin(canvas.GetCurrentPoint(), nullptr);
}

// Back at step 0 the tool accepts a press again; SelectionTool and PointTool ignore presses at any
// other step.
void EndSelectionBand(CDrawCanvas& canvas) {
  canvas.EndElastic();
  canvas.GetDocument()->SetToolStep(0);
}

// The points may come in any order, since a band can be dragged in any direction: (120, 80) and
// (40, 200) give left 40, top 80, right 120, bottom 200.
RECT SpannedDeviceRect(const POINT& a, const POINT& b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

CObDrafta* GrabbedLayerChild(CObDrafta* picked, std::span<const CRuntimeClass* const> classes) {
  if (!picked) return nullptr;
  // A pick can deliver a control point through the CObDrafta pointer, so that case is sorted out
  // before the class list is consulted; a point reaches its layer child through its contour.
  if (auto* point = dynamic_cast<CPtCtr4D*>(reinterpret_cast<CObject*>(picked)))
    return CDrawCanvas::GetLayerChildOfPoint(point);
  for (const CRuntimeClass* cls : classes)
    if (picked->IsKindOf(cls)) return CDrawCanvas::GetLayerChild(picked);
  return nullptr;
}

bool IsOnCurrentLayer(CDrawCanvas& canvas, CObDrafta* object) {
  return object && object->GetParent() == static_cast<CObDrafta*>(canvas.GetCurrentLayer());
}

bool IsInSelection(CDraftaDoc& doc, CObDrafta* object) {
  CSelectionList* selection = doc.GetSelection();
  return selection && selection->Find(object) != nullptr;
}

// Data and option are stored before the tool is started, so that they are in place when the guide
// tool begins to run.
void GrabGuide(CDraftaDoc& doc, CObDrafta* guide) {
  doc.SetToolData(guide, 0);
  doc.SetToolOption(GuideToolOption(doc, guide));
  doc.SetTemporaryTool(kGuideTool);
}

void BeginSelectionDrag(CDrawCanvas& canvas, SelectionPress& press, CObDrafta* grabbed) {
  CDraftaDoc& doc = *canvas.GetDocument();
  // An object that is already selected leaves the selection alone, so pressing one of five
  // selected objects keeps all five for the drag; any other object becomes the sole selection.
  if (!IsInSelection(doc, grabbed)) doc.Select(grabbed);
  press.dragStart = canvas.GetCursorWorldPoint();
  press.dragPending = 1;
  doc.SetToolValue(0);
  StartSelectionBand(canvas);
}

void BeginSelectionRectangle(CDrawCanvas& canvas, SelectionPress& press) {
  // The press record outlives each press, so the flag is reset here; left at 1, it would make
  // FollowPendingDrag treat this rectangle as an object drag.
  press.dragPending = 0;
  StartSelectionBand(canvas);
}

void SelectEnclosedChildren(CDrawCanvas& canvas, int flags) {
  CElasticShape* band = canvas.GetRubberBand();
  CDraftaDoc& doc = *canvas.GetDocument();
  CObList enclosed;
  if (band) {
    // The rectangle is read before the band is ended, because both of its points come from the
    // band.
    const RECT area = SpannedDeviceRect(band->GetStart().device, band->GetCurrent().device);
    band->End();
    if (CObDrafta* layer = canvas.GetCurrentLayer()) {
      for (int i = 0, n = layer->GetChildCount(); i < n; ++i) {
        CObDrafta* child = layer->GetChild(i);
        if (!child) continue;
        // The box is refreshed first, so that the test uses the child's present extent and not one
        // stored earlier.
        child->RefreshBox();
        CCube3D box;
        RECT r;
        canvas.GetDrawContext().GetDeviceRect(child->GetBox(box), r);
        if (Encloses(area, r)) enclosed.AddTail(child);
      }
    }
  }
  // The band and the step are cleared before the selection changes. Without a band the list stays
  // empty, which without Ctrl clears the selection.
  EndSelectionBand(canvas);
  if (flags & kToolFlagCtrl) doc.ToggleSelectList(enclosed);
  else if (enclosed.IsEmpty()) doc.Select(nullptr);
  else doc.SelectList(enclosed);
}

// Handles moves and releases alike. A pending drag is offered the event first and consumes it;
// only a rectangle press goes on to the code below. Without step 100 or a band the event is
// ignored.
void FollowSelectionPress(CDrawCanvas& canvas, SelectionPress& press, int event, int flags) {
  CDraftaDoc& doc = *canvas.GetDocument();
  CElasticShape* band = canvas.GetRubberBand();
  if (doc.GetToolStep() != kPressStep || !band) return;
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  const int moved = band->HasMovedFrom(cursor.device);
  if (FollowPendingDrag(canvas, press, event, moved, kDragTool)) return;
  // The band is moved before the release is examined, because SelectEnclosedChildren takes its
  // rectangle from the band's current point; a release at a new place must therefore count as the
  // last move.
  if (moved) band->MoveTo(cursor, nullptr);
  if (event != kToolEventRelease) return;
  if (!moved) {
    EndSelectionBand(canvas);
    // A click on nothing clears the selection even with Ctrl held, as the flags are only looked at
    // for a real rectangle.
    doc.Select(nullptr);
    return;
  }
  SelectEnclosedChildren(canvas, flags);
}

bool FollowPendingDrag(CDrawCanvas& canvas, SelectionPress& press, int event, int moved, int dragTool) {
  if (!press.dragPending) return false;
  CDraftaDoc& doc = *canvas.GetDocument();
  if (moved) {
    // The cursor goes back to where the press happened before the drag tool starts, so the
    // distance covered while deciding that this is a drag is not lost. The running temporary tool
    // is ended before the next one is set.
    canvas.GetDrawContext().SetCurrentPoint(press.dragStart);
    doc.EndTemporaryTool();
    press.dragPending = 0;
    doc.SetTemporaryTool(dragTool);
  } else if (event == kToolEventRelease) {
    // A release without a move leaves the selection as BeginSelectionDrag made it: a plain click
    // on an object simply selects it.
    EndSelectionBand(canvas);
    press.dragPending = 0;
  }
  return true;
}

bool EditPickedGuide(CDraftaDoc& doc, CObDrafta* picked) {
  if (!picked || !picked->IsKindOf(RUNTIME_CLASS(CRepere))) return false;
  const int index = GuideIndexInPlate(doc, picked);
  // A guide that has no index in the plate opens no dialog, yet the result is still true, so
  // callers treat the double click as used up.
  if (index >= 0) doc.EditGuides(index);
  return true;
}

CObDrafta* GroupOnCurrentLayer(CDrawCanvas& canvas, CObDrafta* picked) {
  CObDrafta* child = CDrawCanvas::GetLayerChild(picked);
  // A picked object nested deep in a group yields the outermost group, the one directly under the
  // layer. An object lying on the layer without a group gives null.
  return child && child->IsKindOf(RUNTIME_CLASS(CZone)) && IsOnCurrentLayer(canvas, child) ? child : nullptr;
}

// True when the picture's device box holds the point.
static bool PictureHolds(CDrawCanvas& canvas, CObDrafta* picture, const POINT& point) {
  // Refreshed for the same reason as in SelectEnclosedChildren. The edges belong to the picture
  // here, all four of them.
  picture->RefreshBox();
  CCube3D box;
  RECT r;
  canvas.GetDrawContext().GetDeviceRect(picture->GetBox(box), r);
  return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

// The group holding alone the topmost picture of the current layer under the point; else null.
static CObDrafta* PictureGroupUnder(CDrawCanvas& canvas, const POINT& point) {
  CObDrafta* layer = canvas.GetCurrentLayer();
  if (!layer) return nullptr;
  // Children are walked from last to first, so the first match is the topmost. A group with two or
  // more children is passed over, even if one of them is a picture, and the search goes on below
  // it.
  for (int i = layer->GetChildCount() - 1; i >= 0; --i) {
    CObDrafta* group = layer->GetChild(i);
    if (!group || !group->IsKindOf(RUNTIME_CLASS(CZone)) || group->GetChildCount() != 1) continue;
    CObDrafta* picture = group->GetChild(0);
    if (picture && picture->IsKindOf(RUNTIME_CLASS(CImage)) && PictureHolds(canvas, picture, point)) return group;
  }
  return nullptr;
}

// The topmost picture at any depth of `object` whose device box holds the point; else null.
static CObDrafta* PictureUnder(CDrawCanvas& canvas, CObDrafta* object, const POINT& point) {
  if (!object) return nullptr;
  // A picture ends the recursion whether or not it holds the point; its own children are not
  // searched.
  if (object->IsKindOf(RUNTIME_CLASS(CImage))) return PictureHolds(canvas, object, point) ? object : nullptr;
  for (int i = object->GetChildCount() - 1; i >= 0; --i)
    if (CObDrafta* found = PictureUnder(canvas, object->GetChild(i), point)) return found;
  return nullptr;
}

CObDrafta* GrabbedOrPictureUnder(CDrawCanvas& canvas, CObDrafta* grabbed, CObDrafta*& picked, const POINT& point) {
  if (grabbed && IsOnCurrentLayer(canvas, grabbed)) return grabbed;
  // Cleared because the object picked is not the one grabbed: SelectionTool later tests the class
  // of `picked`, and a CObMatrix on another layer must not stop the drag of a picture on this one.
  picked = nullptr;
  CObDrafta* layer = canvas.GetCurrentLayer();
  // A missing layer starts the index at -1, so the loop does not run. PictureUnder serves only as
  // a test here: the layer's child is returned, not the picture nested inside it.
  for (int i = layer ? layer->GetChildCount() - 1 : -1; i >= 0; --i)
    if (PictureUnder(canvas, layer->GetChild(i), point)) return layer->GetChild(i);
  return nullptr;
}

bool EditPictureUnder(CDrawCanvas& canvas, const POINT& point) {
  CObDrafta* group = PictureGroupUnder(canvas, point);
  if (!group) return false;
  CDraftaDoc& doc = *canvas.GetDocument();
  // The group is selected first because the command sent next works on the selection.
  doc.Select(group);
  doc.OnCmdMsg(ID_BITMAP_EDITOR, nullptr);  // "Edit selected bitmap"
  return true;
}

CObDrafta* PickDoubleClicked(CDrawCanvas& canvas, const POINT& point) {
  CObDrafta* picked = nullptr;
  canvas.GetDrawContext().PickObjectOnLines(point, &picked);
  if (!picked) {
    // The result is not needed: with or without a picture there is no object left for the caller
    // to handle, so null is returned either way.
    EditPictureUnder(canvas, point);
    return nullptr;
  }
  return EditPickedGuide(*canvas.GetDocument(), picked) ? nullptr : picked;
}

void NudgeSelection(CDrawCanvas& canvas) {
  CDraftaDoc& doc = *canvas.GetDocument();
  CDraftaView* view = canvas.GetView();
  if (!doc.HasSelection() || !view) return;
  const double s = view->GetPreferences().DepArrow;
  double dx = 0, dy = 0;
  // Windows virtual key codes for left, up, right and down. World y grows upwards, so with a step
  // of 0.5 the up arrow (38) moves by +0.5 in y. Other keys return before MoveObjects is called.
  switch (canvas.GetLastKey()) {
    case 37: dx = -s; break;
    case 38: dy = s; break;
    case 39: dx = s; break;
    case 40: dy = -s; break;
    default: return;
  }
  doc.MoveObjects(doc.GetSelection(), dx, dy, 0, 0);
}

// Climbs from point to contour to parent, and a null or an object of another class at any stage
// gives null. The parent must be a CCourbe; contours owned by something else have no curve in this
// sense.
CObDrafta* CDrawCanvas::GetCurveOfPoint(CObject* point) {
  auto* p = dynamic_cast<CPtCtr4D*>(point);
  CContour* contour = p ? p->GetContour() : nullptr;
  CObDrafta* curve = contour ? contour->GetParent() : nullptr;
  return curve && curve->IsKindOf(RUNTIME_CLASS(CCourbe)) ? curve : nullptr;
}

int CDrawCanvas::HitSelectionHandle(const POINT& point) {
  CSelectionList* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
  if (!selection || selection->IsEmpty()) return kNoHandle;
  // Handles are tested before the box, since a handle overlapping the box interior would otherwise
  // be reported as 9. The box excludes its right and bottom edges: for 10 to 50, a point at 50 is
  // outside.
  const int handle = HitTestHandles(point);
  if (handle != kNoHandle) return handle;
  RECT r;
  m_context.GetDeviceRect(selection->GetBoxRef(), r);
  if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return 9;
  return kNoHandle;
}

void CDrawCanvas::SelectionTool(int event, int flags) {
  CDraftaDoc& doc = *m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  switch (event) {
    case kToolEventActivate: doc.SetCursor(kObjectsCursor); break;

    case kToolEventPress: {
      // A second press while one is being followed is ignored, which protects the band and the
      // drag start of the first.
      if (doc.GetToolStep() != 0) break;
      const int handle = HitSelectionHandle(cursor.device);
      // Code 9, the inside of the box, is not a handle: the press goes on to normal picking, so
      // objects within the selection can still be grabbed one by one.
      if (handle >= 0 && handle <= 8) {
        const POINT pressed = cursor.device;  // the cursor record moves to the handle below
        CCube3D box;
        doc.GetSelection()->GetBox(box);
        const double z = HandleReferenceZ(box);
        const double x0 = box.GetMin().x, x1 = box.GetMax().x, xm = (x0 + x1) / 2;
        const double y0 = box.GetMin().y, y1 = box.GetMax().y, ym = (y0 + y1) / 2;
        // Where the cursor goes (the handle) and the fixed point opposite it.
        const double place[8][4] = {{x0, y0, x1, y1}, {x1, y0, x0, y1}, {x0, y1, x1, y0}, {x1, y1, x0, y0},
                                    {x1, ym, x0, ym}, {x0, ym, x1, ym}, {xm, y1, xm, y0}, {xm, y0, xm, y1}};
        // With a box from (0, 0) to (100, 40), handle 3 puts the cursor at (100, 40) and the fixed
        // point at (0, 0); handle 4 puts them at (100, 20) and (0, 20). Handle 8 leaves the cursor
        // where it is and uses the centre (50, 20) as start point.
        if (handle < 8) {
          m_context.SetCurrentPoint(place[handle][0], place[handle][1], z);
          doc.SetStartPoint(CVect3D(place[handle][2], place[handle][3], z));
        } else {
          doc.SetStartPoint(CVect3D(xm, ym, z));
        }
        HandOverFromHandle(doc, kHandleTool[handle], pressed);
        break;
      }
      CObDrafta* picked = nullptr;
      m_context.PickObject(cursor.device, &picked);
      // Guides are tested before the grab because their class is not in kGrabbed; further down,
      // the press would start a picture grab or a rectangle.
      if (picked && picked->IsKindOf(RUNTIME_CLASS(CRepere))) {
        GrabGuide(doc, picked);
        break;
      }
      CObDrafta* grabbed = GrabbedOrPictureUnder(*this, GrabbedLayerChild(picked, kGrabbed), picked, cursor.device);
      if (grabbed) {
        // Ctrl changes only the selection: the step stays 0 and no band starts, so the release
        // that follows is handled as plain hovering.
        if (flags & kToolFlagCtrl) {
          doc.ToggleSelect(grabbed);
          break;
        }
        // `picked` can be null although something was grabbed, when GrabbedOrPictureUnder fell
        // back to a picture.
        if (picked && picked->IsKindOf(RUNTIME_CLASS(CObMatrix))) {  // selected, never dragged
          if (!IsInSelection(doc, grabbed)) doc.Select(grabbed);
          break;
        }
        BeginSelectionDrag(*this, g_select, grabbed);
        break;
      }
      BeginSelectionRectangle(*this, g_select);
      break;
    }

    case kToolEventRelease:
    case kToolEventMove:
      // At step 0 no press is being followed, so the event only updates the hover cursor, and
      // OnSetCursor applies it at once.
      if (doc.GetToolStep() == 0) {
        doc.SetCursor(kHandleCursor[HitSelectionHandle(cursor.device)]);
        OnSetCursor();
        break;
      }
      FollowSelectionPress(*this, g_select, event, flags);
      break;

    case kToolEventDoubleClick: {
      CObDrafta* picked = PickDoubleClicked(*this, cursor.device);
      if (!picked) break;
      CObDrafta* group = GroupOnCurrentLayer(*this, picked);
      if (picked->IsKindOf(RUNTIME_CLASS(CParagraphe))) {
        CObDrafta* parent = picked->GetParent();
        // A paragraph directly inside a CObTColGR is left alone, as is one whose layer child is
        // not a group on the current layer.
        if ((parent && parent->IsKindOf(RUNTIME_CLASS(CObTColGR))) || !group) break;
        doc.Select(group);
        bool holdsParagraph = false;
        // The picked paragraph may sit deeper in the group. Text mode is entered only if a direct
        // child is a paragraph; otherwise the group is just selected.
        for (int i = 0, n = group->GetChildCount(); i < n && !holdsParagraph; ++i)
          holdsParagraph = group->GetChild(i) && group->GetChild(i)->IsKindOf(RUNTIME_CLASS(CParagraphe));
        if (holdsParagraph && doc.GetMode() != kModeText) doc.EnterTextMode();
        break;
      }
      // Every branch below selects the group before it sends its command or opens its editor, so
      // an object outside a group on the current layer gets no reaction.
      if (!group) break;
      if (picked->IsKindOf(RUNTIME_CLASS(CObCadran))) {
        doc.Select(group);
        doc.OnCmdMsg(ID_RULER_DIALER, nullptr);  // "Ruler\Dialer"
      } else if (picked->IsKindOf(RUNTIME_CLASS(CObMatrix))) {
        doc.Select(group);
        doc.EditMultiCopy();
      } else if (picked->IsKindOf(RUNTIME_CLASS(CObDraftareedit))) {
        doc.Select(group);
      } else if (picked->IsKindOf(RUNTIME_CLASS(CVbitmap))) {
        doc.Select(group);
        doc.OnCmdMsg(ID_RELIEF_TOOLS, nullptr);  // the relief tools
      } else if (picked->IsKindOf(RUNTIME_CLASS(CImage))) {
        doc.Select(group);
        doc.OnCmdMsg(ID_BITMAP_EDITOR, nullptr);  // "Edit selected bitmap"
      }
      break;
    }

    case kToolEventKey: NudgeSelection(*this); break;
    default: break;
  }
}
