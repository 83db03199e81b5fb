// The canvas tools' event protocol, as the document, the view and the tools use it.
//
// Every mouse and key event of a drawing canvas reaches the current tool through
// CDrawCanvas::DispatchToolEvent (tools/tooldispatch.cpp): the dispatcher snaps pointer events,
// calls the handler of the document's current tool (a CDrawCanvas member taking the event and
// its flags), then runs the follow-ups that belong to no tool (F2 position entry, Escape, space
// bar, keypad in point mode, status coordinates).
//
// Events: 1 left button pressed, 2 released, 3 pointer moved, 4 double click, 5 character,
// 6 key pressed, 10 cancel (Escape), 11 apply at the cursor, 12 validate (Enter), 13 type a
// position (F2), 50 tool activated, 51 tool deactivated. Flags of events 1 to 4: 1 left button,
// 2 right button, 4 Shift, 8 Ctrl, 16 middle button; of event 13: 4 Shift, 8 Ctrl.
//
// A tool finishes a gesture by sending event 11 to itself through the dispatcher. The rubber
// bands the tools show while a gesture runs are in tools/elastic.h.
#pragma once

#include "view/drawcanvas.h"

inline constexpr int kToolEventPress = 1;
inline constexpr int kToolEventRelease = 2;
inline constexpr int kToolEventMove = 3;
inline constexpr int kToolEventDoubleClick = 4;
inline constexpr int kToolEventChar = 5;
inline constexpr int kToolEventKey = 6;
inline constexpr int kToolEventCancel = 10;
inline constexpr int kToolEventApply = 11;
inline constexpr int kToolEventValidate = 12;
inline constexpr int kToolEventTypePosition = 13;
inline constexpr int kToolEventActivate = 50;
inline constexpr int kToolEventDeactivate = 51;

// Flags of the pointer events.
inline constexpr int kToolFlagShift = 4;
inline constexpr int kToolFlagCtrl = 8;

class CVect3D;

// Exchanges the two points (the shape tools order their corners with it).
void SwapPoints(CVect3D& a, CVect3D& b);

// The Shift and Ctrl bits (4 and 8) of the keyboard as it is now.
int ToolKeyFlags();
// Tests and scripted input set the keyboard state the tools read (-1: the real keyboard again).
void SetToolKeyFlagsOverride(int flags);

// An observer of the dispatcher (tests and scripted sessions): told every event before the
// current tool's handler sees it, and told event 0 when the rubber band is dropped with a tool
// switch. Null: none.
using ToolEventTrace = void (*)(CDrawCanvas* canvas, int event, int flags);
void SetToolEventTrace(ToolEventTrace trace);
