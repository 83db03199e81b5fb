// Test-only bodies of the canvas drawing's routines and services of later subsystems.
#include "viewdraw_standins.h"

#include <QImage>
#include <map>

#include "view/canvasdraw.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"

namespace viewdraw_standins {

namespace {
std::map<CObDrafta*, CObDrafta*>& Contents() {
  static std::map<CObDrafta*, CObDrafta*> contents;
  return contents;
}
}  // namespace

std::vector<LaterCall>& Calls() {
  static std::vector<LaterCall> calls;
  return calls;
}
void SetContents(CObDrafta* owner, CObDrafta* contents) { Contents()[owner] = contents; }
void Reset() {
  Calls().clear();
  Contents().clear();
}

}  // namespace viewdraw_standins

using namespace viewdraw_standins;

void DrawRelief(CanvasDrawTarget&, CVbitmap* relief, int record) {
  Calls().push_back({"DrawRelief", reinterpret_cast<CObDrafta*>(relief), record});
}
CObDrafta* GetDialContents(CObDrafta* dial) {
  auto it = Contents().find(dial);
  return it == Contents().end() ? nullptr : it->second;
}
bool ShadeReliefPicture(CVbitmap&, QImage&) { return false; }
