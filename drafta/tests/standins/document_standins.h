// TEST-ONLY stand-in of the document's neighbour (see document_standins.cpp):
// CDraftaDoc::UpdateUsedTools counts its calls.
#pragma once

#include <string>
#include <vector>

struct DocumentStandIns {
  int usedToolsHandOvers = 0;
};
DocumentStandIns& DocStandIns();
