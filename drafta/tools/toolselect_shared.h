// What the selection tool and the point tool share (toolselect.cpp).
#pragma once

#include "view/drawcanvas.h"

// The index of a guide in its container, found from the work plate; -1 when it is not there.
int GuideIndexInPlate(CDraftaDoc& doc, CObDrafta* guide);
// The guide tool's option for a grabbed guide: its index in the guide container plus one (0, a
// new guide, when it is not there).
inline int GuideToolOption(CDraftaDoc& doc, CObDrafta* guide) { return GuideIndexInPlate(doc, guide) + 1; }
// Step 100 and a new selection rectangle band begun at the cursor (the old band ended).
void StartSelectionBand(CDrawCanvas& canvas);
// Ends the rectangle band and the press (step 0); the tool stays current.
void EndSelectionBand(CDrawCanvas& canvas);
// The device rectangle spanned by two device points.
RECT SpannedDeviceRect(const POINT& a, const POINT& b);
