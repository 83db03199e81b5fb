// What the font engines share to put a glyph on a device context or into a curve: device
// coordinates, conic pieces drawn as cubics from the pen position, the rectangle that stands for
// a glyph a font lacks, and contours placed from outlines an engine keeps in font units.
#pragma once

#include <cstdint>
#include <vector>

#include "text/fontengine.h"

class CCourbe;
class CCube3D;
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
// once, as ClosePath leaves it) with their point flags, and the contour's segments as
// GlyphShapeSpans finds them.
struct GlyphShapeContour {
  const double* xy;            // count (x, y) pairs, font units
  const unsigned char* flags;  // count point flags
  int count;
  bool closed;
  // The contour's orientation code in font units (1 counter-clockwise, 2 clockwise) when every
  // transform whose GlyphPlacing has a sense keeps it or swaps it; 0 when it must be measured on
  // the placed points (a contour with a repeated point, a cusp, or no net turn).
  int turning;
  // Its segments, spanCount triples (start, first, end) of element indices, -1 when the contour's
  // own box update is to be asked.
  const int32_t* spans;
  int spanCount;
};

// Appends the segments of a contour (each from its start to the next on-curve element: a line, a
// conic or a cubic) to spans as (start, first, end) triples of element indices plus base; returns
// their number, or -1 (nothing appended) for a segment of more than three points or a contour
// without a segment.
int GlyphShapeSpans(const unsigned char* flags, int count, bool closed, int base, std::vector<int32_t>& spans);
// A glyph's contours, element indices counted from xy.
struct GlyphShape {
  const GlyphShapeContour* contours;
  int count;
  const double* xy;
};

// What a transform allows for a glyph whose shortest edge is minEdge and whose points lie within
// extent of the origin (font units).
struct GlyphPlacing {
  // Every coefficient of t within 1e18: the placed values of outlines (below 1e10 font units) stay
  // finite and far below the box's initial bounds. Nothing below holds otherwise.
  bool tame = false;
  // 1: t keeps the turning of the contours, -1: it mirrors it; 0 when the placed points lie too
  // close together, or t is too far from a similarity, for the orientation to be known without
  // measuring it.
  int sense = 0;
};
// Filled in place rather than returned: a small struct handed back by value is written field by
// field and read whole, a store the processor cannot forward, at every glyph.
void GlyphPlacingFor(const CGlyphTransform& t, double minEdge, double extent, GlyphPlacing& placing);

// Appends the contours mapped through t (z = 0, weight 1) with the same points, orientation and
// box that MoveTo, the point appends, ClosePath and a box update would give them, the box and
// orientation already up to date (and the box of a curve that was empty, too). The contour objects
// and their points are taken from those GlyphEmptyCurve kept, when there are any.
void GlyphAppendContours(CCourbe* curve, const GlyphShapeContour* shapes, int count, const CGlyphTransform& t,
                         const GlyphPlacing& placing);

// The box a curve holding the glyph's contours placed through t has once brought up to date (the
// exact extent of every span of every contour). False when a contour's box is not computed here
// (the caller then places the contours and asks the curve).
bool GlyphShapeBox(const GlyphShape& glyph, const CGlyphTransform& t, const GlyphPlacing& placing, CCube3D& box);

// Empties the curve as DeleteAllContours does, keeping the contours GlyphAppendContours made (and
// their points) for the next glyphs of the same thread, a bounded number of them.
void GlyphEmptyCurve(CCourbe* curve);
// Deletes the contours the calling thread keeps.
void GlyphFreeKeptContours();
