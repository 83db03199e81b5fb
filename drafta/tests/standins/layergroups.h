// Drawing fixtures the drafta tests share: geometry put straight onto a layer, not recorded as an
// undo step.
#pragma once

#include "curves/courbe.h"
#include "objects/calque.h"
#include "objects/zone.h"

namespace testdrawing {

// A new group holding the curve, appended to the layer; boxes made.
inline CZone* AppendCurveGroup(CCalque* layer, CCourbe* curve) {
  curve->RefreshBox();
  auto* group = new CZone;
  group->AddChild(curve);
  group->RefreshBox();
  layer->AddChild(group);
  layer->RefreshBox();
  return group;
}

// A new group holding one closed square curve, appended to the layer.
inline CZone* AppendSquareGroup(CCalque* layer, double x0, double y0, double x1, double y1) {
  auto* curve = new CCourbe;
  curve->AddRectangle(x0, y0, x1, y1, 0);
  return AppendCurveGroup(layer, curve);
}

}  // namespace testdrawing
