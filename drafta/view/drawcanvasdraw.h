// Where the canvas meets the canvas drawing of the document (view/canvasdraw.h): the three
// drawings the canvas asks for. Kept apart so that the canvas's own code does not depend on the
// per-class drawing routines.
#pragma once

class CDrawCanvas;
class CObDrafta;
class CTravail;

// Clears the display list and records the whole work plate (nothing more without one).
void CanvasDrawWorkPlate(CDrawCanvas& canvas, CTravail* root);
// Records one object by its class, in its place among its parent's records.
void CanvasDrawObject(CDrawCanvas& canvas, CObDrafta* object);
// Draws the object as the edited curve (its control polygon and marks).
void CanvasDrawEditedCurve(CDrawCanvas& canvas, CObDrafta* object);

class CD3toD2;
class CPrefDraftaView;

class CDraftaDoc;
class CCalque;
class CSelectionList;
// The drawing as the canvas draws it, into a drawing context of its own (printing): the work
// plate with the layers the view shows (the current layer last, or it alone), its material,
// guides, grid and toolpaths; with a selection, the selected objects instead, the last selected
// first; the toolpaths of a CAM drawing play back onto the page, not into the view. The context
// draws onto `device` (attached for the call, and played back onto it when it does not draw at
// once).
class CDC;
void PrintDrawDrawing(CD3toD2& context, CDC& device, const CPrefDraftaView& preferences, CDraftaDoc* document,
                      CTravail* root, CCalque* currentLayer, int currentLayerOnly, CSelectionList* selection);
