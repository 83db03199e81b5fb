// An IGES plug-in for the exchange tests, copied into a test installation's bin folder under the
// IGES plug-in's name, for the one thing the real plug-in never does: hand back a list that
// names an object twice, or a group and then its own curve. The file it is asked to read says
// what to do: "shared N" lists N new curves twice each, then a group followed by its own curve,
// and succeeds; "shared-fail N" lists the same and fails. The drawing classes are the test
// program's own (it exports them).
#include <cstdint>
#include <fstream>
#include <string>

#include "cam/exchange.h"
#include "curves/courbe.h"
#include "objects/zone.h"
#include "win/dynlib.h"

class CWnd;

QV_EXPORT int Import(CWnd*, const char* path, CObList* objects, const exchange::IgesHostCallbacks*, int32_t,
                     exchange::IgesImportOptions* options) {
  if (!options || options->mode != 0) return 0;
  std::ifstream in(path);
  std::string what;
  int count = 0;
  in >> what >> count;
  if (what != "shared" && what != "shared-fail") return 0;
  for (int i = 0; i < count; ++i) {
    auto* curve = new CCourbe;
    curve->AddRectangle(0.01 * i, 0, 0.01 * i + 0.005, 0.005, 0);
    curve->RefreshBox();
    objects->AddTail(curve);
    objects->AddTail(curve);
  }
  auto* group = new CZone;
  auto* own = new CCourbe;
  own->AddRectangle(0, 0, 0.005, 0.005, 0);
  own->RefreshBox();
  group->AddChild(own);
  objects->AddTail(group);
  objects->AddTail(own);
  return what == "shared" ? 1 : 0;
}
