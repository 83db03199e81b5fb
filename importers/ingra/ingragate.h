// The gate of the import library: a build its caller opens, fills through CApiImpKx while its own
// dialog is up and closes by putting what lies in the layers on the clipboard as "ScrivaneZone"
// (the font table, then the object list), from where the program pastes it. Used to build the
// ticks and marks of a dial scale.
#pragma once

#include "apiimpkx.h"
#include "ui/dc.h"

// The gate's CApiImpKx (layer 0 made and active), or null when a gate is open already.
INGRA_EXPORT void* InitGate(CWnd* window);
// 1 when the layers' children went to the clipboard and the gate closed; 0 without a gate or when
// nothing could be put there (the gate stays open).
INGRA_EXPORT int CloseGate(void* unused);
// The preview of the build in the rectangle of the caller's device context: the work's 2D box
// widened by 5 % on every side, fitted keeping its proportions, the curves in their line colour
// and the markers of looks 0 to 9 as point marks, clipped to the rectangle. The work's material is
// set to the box of the drawing first (thickness 0.01). Nothing without a build.
INGRA_EXPORT void DrawPAPI(CDC* dc, RECT rect);

// The look (0 to 9 are drawn) of the marker made last: 1, or -1 when the active structure is not
// a marker given its data.
INGRA_EXPORT long SetPoint3dLook(int look);
// Tick points along the first contour of a curve structure (segment, B-spline, circles, plane
// arc): for i = 0..n the point at arc length i·L/n, then its companion at distance d along the
// normal; 2(n + 1) points into `out`, which holds `capacity`. The count; -1 without a gate, for
// another structure, n < 1 or too small a capacity; 0 for a structure without a collection.
INGRA_EXPORT long MakeCadranLight(long n, long index, double d, tag_Point3D* out, long capacity);
