// A format module for the import library's tests. The file it is given holds one command a line:
//   collection P        a collection in container P (the first layer is 0)
//   segment x y x y     a segment (millimetres, z 0) in the active collection
//   marker x y          a marker
//   fail                the entry returns 0
//   report TEXT         appended to the report
//   message TEXT        shown in the build's message box
//   throw               the entry throws (memory running out)
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "apiimpkx.h"
#include "win/dynlib.h"

QV_EXPORT int Import(CWnd*, QvModule*, CApiImpKx* api) {
  std::ifstream in(api->GetFileName());
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "collection") {
      long parent = 0;
      words >> parent;
      api->NewCollection(parent);
    } else if (what == "segment") {
      StructureSegment s{};
      words >> s.start.x >> s.start.y >> s.end.x >> s.end.y;
      s.start.x /= 1000;
      s.start.y /= 1000;
      s.end.x /= 1000;
      s.end.y /= 1000;
      api->NewStructure(48, 0);
      api->StructureSetData(&s, sizeof s);
    } else if (what == "marker") {
      StructureMarker m{};
      words >> m.position.x >> m.position.y;
      api->NewStructure(2, 0);
      api->StructureSetData(&m, sizeof m);
    } else if (what == "throw") {
      throw std::bad_alloc();
    } else if (what == "fail") {
      return 0;
    } else if (what == "report") {
      std::string text;
      std::getline(words, text);
      api->EcritRapport(text.data());
    } else if (what == "message") {
      std::string text;
      std::getline(words >> std::ws, text);
      api->EcritMessage(text.data(), const_cast<char*>("Import"));
    }
  }
  return 1;
}
