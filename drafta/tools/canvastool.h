// The canvas tool dispatcher, as the document and the canvas use it.
//
// The canvas of a drawing view (CDrawCanvas, view/drawcanvas.h) sends every mouse and key event
// to the handler of the document's current tool through CDrawCanvas::DispatchToolEvent. The
// document tells the dispatcher when its current tool changes: event 50 when a tool becomes
// current, event 51 when it stops being current, and alongside event 51 the dispatcher's pending
// feedback object (a rubber band) is erased and deleted (CDrawCanvas::DropFeedback).
//
// The bodies of DispatchToolEvent and DropFeedback belong to the canvas tools (drafta/tools),
// which are not built yet.
#pragma once

#include "view/drawcanvas.h"

// Canvas events of the tool switch.
inline constexpr int kToolEventActivate = 50;
inline constexpr int kToolEventDeactivate = 51;

// A rubber band of a canvas tool: a figure drawn in exclusive-or on the canvas, so that drawing
// it twice removes it. The canvas draws its current rubber band before and after each paint.
class CElasticShape {
 public:
  virtual ~CElasticShape() = default;
  virtual void Draw(CDrawCanvas& canvas) = 0;
};
