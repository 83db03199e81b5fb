// The document's text commands in its command map.
#include "document/draftadoc.h"

void CDraftaDoc::MapTextCommands() {}
