// The document's surface commands in its command map.
#include "document/draftadoc.h"

void CDraftaDoc::MapSurfaceCommands() {}
