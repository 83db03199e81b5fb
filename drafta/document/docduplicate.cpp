// Linear and circular duplication, multi copies, duplication on a curve and blend.
#include "document/draftadoc.h"

void CDraftaDoc::MapDuplicationCommands() {}
