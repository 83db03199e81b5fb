// Test-only bodies of what the canvas drawing calls in subsystems not built yet (cell tables,
// reliefs, dials, the relief shader). The tests script their answers here and read which routine
// was called.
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

// The generated contents answered for a dial (none by default).
void SetContents(CObDrafta* owner, CObDrafta* contents);

// Forgets every answer and call.
void Reset();

}  // namespace viewdraw_standins
