// Bodies, for the program only, of what the document's general commands call in the relief
// subsystem, which this version does not have yet.
#include "vbitmap.h"

// ---- the relief's picture for the bitmap editor (no relief holds cells in this version).

void CVbitmap::RenderToImage(CImage*) {}
void CVbitmap::SetFromImage(CImage*, double, double) {}
