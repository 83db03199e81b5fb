// The document's point commands in its command map.
#include "document/draftadoc.h"

void CDraftaDoc::MapPointCommands() {}
