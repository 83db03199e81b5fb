// What the selection tools share (toolselect.cpp): the selection tool (2), the point tool (3)
// and the selection tools of relief mode (5) and of the CAM module (7).
#pragma once

#include <span>

#include "geomclasses/vect.h"
#include "view/drawcanvas.h"

struct CRuntimeClass;

// The index of a guide in its container, found from the work plate; -1 when it is not there.
int GuideIndexInPlate(CDraftaDoc& doc, CObDrafta* guide);
// The guide tool's option for a grabbed guide: its index in the guide container plus one (0, a
// new guide, when it is not there).
inline int GuideToolOption(CDraftaDoc& doc, CObDrafta* guide) { return GuideIndexInPlate(doc, guide) + 1; }
// Step 100 and a new selection rectangle band begun at the cursor (the old band ended).
void StartSelectionBand(CDrawCanvas& canvas);
// Ends the rectangle band and the press (step 0); the tool stays current.
void EndSelectionBand(CDrawCanvas& canvas);
// The device rectangle spanned by two device points.
RECT SpannedDeviceRect(const POINT& a, const POINT& b);

// The tool step of a press being followed, from StartSelectionBand to its release.
inline constexpr int kPressStep = 100;

// A press followed by a selection tool that drags (tools 2, 3 and 5 keep one each, for the run).
struct SelectionPress {
  CVect3D dragStart;
  int dragPending = 0;
};

// The object directly under the layer that a press on `picked` grabs when its class is one of
// `classes` (a control point stands for that object of its contour); null for other classes.
CObDrafta* GrabbedLayerChild(CObDrafta* picked, std::span<const CRuntimeClass* const> classes);
// What a press at the device point grabs on the current layer: `grabbed` (the layer child of the
// picked object) when it lies there, else the child holding the topmost picture under the point
// (a picture shows its whole area: a click inside it is meant for it), `picked` then cleared;
// null when neither.
CObDrafta* GrabbedOrPictureUnder(CDrawCanvas& canvas, CObDrafta* grabbed, CObDrafta*& picked, const POINT& point);
// Whether the object lies directly on the canvas's current layer.
bool IsOnCurrentLayer(CDrawCanvas& canvas, CObDrafta* object);
bool IsInSelection(CDraftaDoc& doc, CObDrafta* object);
// The press on a guide: it becomes the guide tool's data and option, and the guide tool (1000)
// runs as a temporary tool.
void GrabGuide(CDraftaDoc& doc, CObDrafta* guide);
// The press on a grabbed object without Ctrl: it replaces the selection unless it is in it, the
// cursor is remembered as the drag start and a band follows the press (step 100).
void BeginSelectionDrag(CDrawCanvas& canvas, SelectionPress& press, CObDrafta* grabbed);
// The press on nothing grabbable: a selection rectangle (step 100).
void BeginSelectionRectangle(CDrawCanvas& canvas, SelectionPress& press);
// Events 2 and 3 at step 100 of the tools that drag: past 5 pixels a pending drag goes to tool
// 10 from the drag start, a rectangle follows the cursor and selects on release; a release
// without a move ends a drag or clears the selection.
void FollowSelectionPress(CDrawCanvas& canvas, SelectionPress& press, int event, int flags);
// The pending-drag part of that: with a drag pending, a move (`moved`) goes to `dragTool` from the
// drag start and a release without one ends the band. False when no drag is pending.
bool FollowPendingDrag(CDrawCanvas& canvas, SelectionPress& press, int event, int moved, int dragTool);
// Ends the rectangle band and selects the children of the current layer whose device box lies
// wholly inside it: Ctrl toggles them, none clears the selection, else they replace it.
void SelectEnclosedChildren(CDrawCanvas& canvas, int flags);
// The double click on a guide opens its dialog; false when `picked` is no guide.
bool EditPickedGuide(CDraftaDoc& doc, CObDrafta* picked);
// The layer child of a picked object when it is a group on the current layer; else null.
CObDrafta* GroupOnCurrentLayer(CDrawCanvas& canvas, CObDrafta* picked);
// The double click off every displayed line: the group of the current layer holding alone a
// picture under the device point (the topmost one) is selected alone and the bitmap editor opened
// on it; false when there is none. A picture is picked on its outline like any object, but it
// shows its whole area: a double click anywhere on it is meant for it.
bool EditPictureUnder(CDrawCanvas& canvas, const POINT& point);
// The double click of the selecting tools: the object picked on a displayed line under the device
// point. Off every line the picture under the point is edited (EditPictureUnder), and a guide
// opens its dialog (EditPickedGuide): null then, the click is handled.
CObDrafta* PickDoubleClicked(CDrawCanvas& canvas, const POINT& point);
// The arrow keys (37 to 40) move a non-empty selection by the view's arrow step.
void NudgeSelection(CDrawCanvas& canvas);
