// TEST-ONLY stand-ins for what the text bar calls in subsystems not built yet:
//
// - the document's text command CDraftaDoc::ApplyCharacterAttributes (document/draftadoc.h):
//   each call is recorded with its document and its style.
#pragma once

#include <string>
#include <vector>

#include "text/txtattrstyle.h"

class CDraftaDoc;

struct TextCommandLog {
  struct Applied {
    CDraftaDoc* document;
    CTxtAttrStyle style;
  };
  std::vector<Applied> applied;
};
TextCommandLog& TextCommands();
void ResetTextCommands();
