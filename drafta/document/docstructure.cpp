// Group, ungroup, combine and uncombine; contour and text conversions; segmentation and surfaces.
#include "document/draftadoc.h"

void CDraftaDoc::MapStructureCommands() {}
