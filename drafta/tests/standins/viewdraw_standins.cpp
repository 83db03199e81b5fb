// Test-only bodies of the canvas drawing's routines and services of later subsystems.
#include "viewdraw_standins.h"

#include <QImage>

#include "view/canvasdraw.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"
#include "relief/vbitmap.h"

namespace viewdraw_standins {

std::vector<LaterCall>& Calls() {
  static std::vector<LaterCall> calls;
  return calls;
}
void Reset() {
  Calls().clear();
}

}  // namespace viewdraw_standins

using namespace viewdraw_standins;

// Draws the relief's box outline, so that the canvas tools can pick it.
void DrawRelief(CanvasDrawTarget& t, CVbitmap* relief, int record) {
  CObDrafta* object = relief;
  Calls().push_back({"DrawRelief", object, record});
  CD3toD2& dc = *t.dc;
  if (record) dc.BeginObject(object->GetParent(), object, 1);
  if (!object->GetBoxPtr()->IsEmptyXY()) {
    dc.SetPen(PS_SOLID, 0, RGB(0, 0, 0));
    dc.SetBrush(BS_HOLLOW, 0, 0);
    dc.BeginShape();
    DrawBoxOutline(dc, *object->GetBoxPtr());
    dc.EndShapeOutline();
  }
  if (record) {
    dc.PushObject(object);
    dc.EndObject(object->GetParent(), object);
  }
}
bool ShadeReliefPicture(CVbitmap&, QImage&) { return false; }
