// Test-only bodies of what the canvas drawing calls in subsystems not built yet (reliefs, the
// relief shader). The tests read here which routine was called. A relief is drawn as its box
// outline, recorded as the relief's own drawing, so that the canvas tools can pick it.
#pragma once

#include <string>
#include <vector>

class CObDrafta;

namespace viewdraw_standins {

// One call of a later routine: its name ("DrawRelief") and the object.
struct LaterCall {
  std::string routine;
  CObDrafta* object;
  int record;
};
std::vector<LaterCall>& Calls();

// Forgets every call.
void Reset();

}  // namespace viewdraw_standins
