// Booleans and offset, material, grid and guides, transforms of the selection and alignment.
#include "document/draftadoc.h"

void CDraftaDoc::MapGeometryCommands() {}
