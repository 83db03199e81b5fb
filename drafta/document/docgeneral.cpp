// Options, general document commands, measurement, information and plug-in launches.
#include "document/draftadoc.h"

void CDraftaDoc::MapGeneralCommands() {}
