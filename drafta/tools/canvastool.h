// The canvas tool dispatcher, as the document uses it.
//
// The canvas of a drawing view sends every mouse and key event to the handler of the document's
// current tool. The document tells the dispatcher when its current tool changes: event 50 when
// a tool becomes current, event 51 when it stops being current, and alongside event 51 the
// dispatcher's pending feedback object (a rubber band) is erased and deleted.
//
// The bodies belong to the canvas tools (drafta/tools) and to the drawing view that builds the
// canvas; neither is built yet.
#pragma once

class CView;

// Canvas events of the tool switch.
inline constexpr int kToolEventActivate = 50;
inline constexpr int kToolEventDeactivate = 51;

class CDrawCanvas {
 public:
  // Sends an event to the handler of the document's current tool.
  void DispatchToolEvent(int event, int flags);
  // Erases the pending feedback object and deletes it; nothing when there is none.
  void DropFeedback();
};

// The canvas of a drawing view; null for a view that has none.
CDrawCanvas* GetViewCanvas(CView* view);
