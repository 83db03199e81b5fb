// What the font engines share to put a glyph on a device context or into a curve: device
// coordinates, conic pieces drawn as cubics from the pen position, the rectangle that stands for
// a glyph a font lacks, and contours placed from outlines an engine keeps in font units.
#pragma once

#include "text/fontengine.h"

class CCourbe;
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

// ---- contours placed from outlines kept in font units
//
// An engine that keeps its glyphs' outlines ready in font units hands each contour over as its
// elements in the order the curve stores them (a closed contour holds its start point last and
// once, as ClosePath leaves it) with their point flags.
struct GlyphShapeContour {
  const double* xy;            // count (x, y) pairs, font units
  const unsigned char* flags;  // count point flags
  int count;
  bool closed;
  // The contour's orientation code in font units (1 counter-clockwise, 2 clockwise) when every
  // transform that GlyphTurningSense accepts keeps it or swaps it; 0 when it must be measured on
  // the placed points (a contour with a repeated point, a cusp, or no net turn).
  int turning;
};

// What t does to the turning of a glyph's contours whose shortest edge is minEdge and whose
// points lie within extent of the origin (font units): 1 keeps it, -1 mirrors it, 0 when the
// placed points lie too close together, or t is too far from a similarity, for the orientation
// to be known without measuring it.
int GlyphTurningSense(const CGlyphTransform& t, double minEdge, double extent);

// Appends the contour mapped through t (z = 0, weight 1) with the same points, orientation and
// box that MoveTo, the point appends, ClosePath and a box update would give it, the box and
// orientation already up to date. sense is GlyphTurningSense for t. The contour object and its
// points are taken from those GlyphEmptyCurve kept, when there are any.
void GlyphAppendContour(CCourbe* curve, const GlyphShapeContour& shape, const CGlyphTransform& t, int sense);

// Empties the curve as DeleteAllContours does, keeping the contours GlyphAppendContour made (and
// their points) for the next glyphs of the same thread, a bounded number of them.
void GlyphEmptyCurve(CCourbe* curve);
// Deletes the contours the calling thread keeps.
void GlyphFreeKeptContours();
