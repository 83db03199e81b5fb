// What the font engines share to put a glyph on a device context or into a curve: device
// coordinates, conic pieces drawn as cubics from the pen position, and the rectangle that stands
// for a glyph a font lacks.
#pragma once

#include "text/fontengine.h"

struct POINT;

// The current pen position of the device context, an integer device point.
POINT GetDCCurrentPosition(HDC dc);
// A mapped device coordinate truncated to an integer; values beyond the device range are held at
// its edge (±2^30) and a value that is not a number gives 0, so that no conversion overflows.
int GlyphDeviceCoord(double value);
// The font-unit point (x, y) mapped through t and truncated to a device point.
POINT GlyphDevicePoint(const CGlyphTransform& t, double x, double y);
// One conic piece (control point with its weight, end point) drawn as a cubic from the current
// position: the inner control points lie at the fraction (2/3)·sin(w·pi/2) of the way from each
// end toward the control point, pi taken in single precision (weight 1: the exact quadratic).
void GlyphConicTo(HDC dc, const POINT& control, double weight, const POINT& end);
// The rectangle of a missing glyph, (-0.4, 0) (-0.4, 0.8) (0.4, 0.8) (0.4, 0) (-0.4, 0), as one
// open contour of a start and four lines through t, into the curve and/or onto the device
// (either may be null).
void GlyphPlaceholder(const CGlyphTransform& t, CCourbe* curve, HDC dc);
