// Monochrome drawing: objects drawn in black and white into a drawing context, for the masks of
// the relief commands (a one-bit picture of a relief grid's size tells which cells lie inside
// the shapes). The objects' own colours play no part: pass 1 fills the closed contours of each
// curve in black (one filled polygon set per curve, so an inner contour leaves a hole; texts
// through DrawObject, in their own attributes); pass 2 draws the open contours in white over
// them. The caller sets up the context (top view over the grid's world box, white background,
// device context on the picture) and reads the picture back. No begin-object records are made.
//
// Source: monodraw.cpp.
#pragma once

class CD3toD2;
class CObject;
class CObList;

// Pass 1 over the list from its last element to its first, then pass 2 in the same order.
void DrawObjectListMonochrome(CObList& list, CD3toD2& dc);
// Pass 1 only, on one object.
void DrawSingleObjectMonochrome(CObject* object, CD3toD2& dc);
// Pass 1: closed contours filled black; recursive.
void DrawObjectMonochrome(CObject* object, CD3toD2& dc);
// Pass 2: open contours in white; recursive.
void DrawObjectMonochromeOutlines(CObject* object, CD3toD2& dc);
