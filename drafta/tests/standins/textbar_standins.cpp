// TEST-ONLY stand-ins for the text bar's neighbours; see textbar_standins.h.
#include "textbar_standins.h"

#include "document/draftadoc.h"

TextCommandLog& TextCommands() {
  static TextCommandLog log;
  return log;
}

void ResetTextCommands() { TextCommands() = TextCommandLog(); }

void CDraftaDoc::ApplyCharacterAttributes(const CTxtAttrStyle& style) {
  TextCommands().applied.push_back({this, style});
}
