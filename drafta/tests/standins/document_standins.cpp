// TEST-ONLY body of what the document calls in a subsystem not built yet: the hand-over of the
// used tools of the CAM bridge. It records what it was asked; see document_standins.h.
#include "document_standins.h"

#include "document/draftadoc.h"

DocumentStandIns& DocStandIns() {
  static DocumentStandIns s;
  return s;
}

void CDraftaDoc::UpdateUsedTools() { ++DocStandIns().usedToolsHandOvers; }
