// TEST-ONLY stand-ins for what the text bar calls in subsystems not built yet:
//
// - the document's text commands CDraftaDoc::ApplyCharacterAttributes and
//   CDraftaDoc::InsertCharacters (document/draftadoc.h): each call is recorded with its document
//   and its argument (the style, the UTF-16 text).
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
  struct Inserted {
    CDraftaDoc* document;
    std::u16string text;
  };
  std::vector<Applied> applied;
  std::vector<Inserted> inserted;
};
TextCommandLog& TextCommands();
void ResetTextCommands();
