// Test-only bodies of the canvas drawing's routines and services of later subsystems.
#include "viewdraw_standins.h"

#include <QImage>
#include <map>

#include "geomclasses/vect.h"
#include "objects/obbrep.h"
#include "view/canvasdraw.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"

namespace viewdraw_standins {

namespace {
std::map<CObDrafta*, CObDrafta*>& Contents() {
  static std::map<CObDrafta*, CObDrafta*> contents;
  return contents;
}
std::map<CObBrep*, std::vector<WireCurve>>& Wires() {
  static std::map<CObBrep*, std::vector<WireCurve>> wires;
  return wires;
}
}  // namespace

std::vector<LaterCall>& Calls() {
  static std::vector<LaterCall> calls;
  return calls;
}
void SetContents(CObDrafta* owner, CObDrafta* contents) { Contents()[owner] = contents; }
void SetWire(CObBrep* solid, std::vector<WireCurve> curves) { Wires()[solid] = std::move(curves); }
WireRequest& LastWireRequest() {
  static WireRequest request;
  return request;
}
void Reset() {
  Calls().clear();
  Contents().clear();
  Wires().clear();
  LastWireRequest() = WireRequest{};
}

}  // namespace viewdraw_standins

using namespace viewdraw_standins;

void DrawTable(CanvasDrawTarget&, CObDrafta* table, int record) { Calls().push_back({"DrawTable", table, record}); }
void DrawRelief(CanvasDrawTarget&, CVbitmap* relief, int record) {
  Calls().push_back({"DrawRelief", reinterpret_cast<CObDrafta*>(relief), record});
}
void DrawSurface(CanvasDrawTarget&, CSurface* surface, int record) {
  Calls().push_back({"DrawSurface", reinterpret_cast<CObDrafta*>(surface), record});
}
void DrawEditedBrep(CanvasDrawTarget&, CObBrep* brep) {
  Calls().push_back({"DrawEditedBrep", reinterpret_cast<CObDrafta*>(brep), 1});
}
CObDrafta* GetDialContents(CObDrafta* dial) {
  auto it = Contents().find(dial);
  return it == Contents().end() ? nullptr : it->second;
}
CObDrafta* GetTableContents(CObDrafta* table) { return GetDialContents(table); }
bool ShadeReliefPicture(CVbitmap&, QImage&) { return false; }

void CObBrep::DrawWire(int densityU, int densityV, BrepWireCallback callback, void* user, int edges) {
  LastWireRequest() = WireRequest{densityU, densityV, edges};
  auto it = Wires().find(this);
  if (it == Wires().end() || !callback) return;
  for (const WireCurve& c : it->second)
    callback(user, c.degree, static_cast<int>(c.poles.size()), c.knots.data(), c.poles.data());
}
