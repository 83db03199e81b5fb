// Test-only bodies of the canvas drawing's routines and services of later subsystems.
#include "viewdraw_standins.h"

#include <QImage>

#include "view/canvasdraw.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"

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

void DrawRelief(CanvasDrawTarget&, CVbitmap* relief, int record) {
  Calls().push_back({"DrawRelief", reinterpret_cast<CObDrafta*>(relief), record});
}
bool ShadeReliefPicture(CVbitmap&, QImage&) { return false; }
