// The dial generator command.
#include "dialra/cadranparam.h"
#include "document/draftadoc.h"

void CDraftaDoc::MapDialCommands() {}
