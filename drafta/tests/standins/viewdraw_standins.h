// Test-only bodies of what the canvas drawing calls in subsystems not built yet (cell tables,
// reliefs, surfaces, B-rep solids, dials, the relief shader). The tests script their answers here
// and read which routine was called.
#pragma once

#include <string>
#include <vector>

class CObBrep;
class CObDrafta;
class CVect4D;

namespace viewdraw_standins {

// One call of a later routine: its name ("DrawTable", "DrawRelief", "DrawSurface",
// "DrawEditedBrep") and the object.
struct LaterCall {
  std::string routine;
  CObDrafta* object;
  int record;
};
std::vector<LaterCall>& Calls();

// The generated contents answered for a dial or a table (none by default).
void SetContents(CObDrafta* owner, CObDrafta* contents);

// A display curve of a solid, handed out by CObBrep::DrawWire.
struct WireCurve {
  int degree;
  std::vector<double> knots;
  std::vector<CVect4D> poles;
};
void SetWire(CObBrep* solid, std::vector<WireCurve> curves);
// The densities and edge flag of the last DrawWire call.
struct WireRequest {
  int densityU = -1, densityV = -1, edges = -1;
};
WireRequest& LastWireRequest();

// Forgets every answer and call.
void Reset();

}  // namespace viewdraw_standins
