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
class QWidget;

// Canvas events of the tool switch.
inline constexpr int kToolEventActivate = 50;
inline constexpr int kToolEventDeactivate = 51;

class CDrawCanvas {
 public:
  // Sends an event to the handler of the document's current tool.
  void DispatchToolEvent(int event, int flags);
  // Erases the pending feedback object and deletes it; nothing when there is none.
  void DropFeedback();
  // The canvas's window: the widget that takes the keyboard focus for its view and receives
  // the mouse; null while it has none.
  QWidget* GetWindow();
  // Sets the ignore-next-click flag: the canvas then ignores its next left-button press, and the
  // next left- or right-button release only clears the flag. The text bar asks for it when a
  // click on the canvas takes the focus away from the bar.
  void SetIgnoreNextClick();
  // Sets the input lock: left-button presses are then ignored, and the next button release only
  // clears the lock. The start-up window asks for it when a right click ended its wait.
  void LockInput();
};

// The canvas of a drawing view; null for a view that has none.
CDrawCanvas* GetViewCanvas(CView* view);
