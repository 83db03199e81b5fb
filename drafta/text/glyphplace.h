// Glyph placement along contours: each laid-out line (txtline.h) is walked character by
// character along its contour; each glyph is put at its arc length, turned to the contour's
// direction, raised by its offset, slanted and scaled, and its outline and cell corners go to a
// callback (drawing, picking, boxes, export). Underlines become bands along the same contour,
// refined to 0.1 mm.
//
// The glyph's upward direction is the left normal of the contour, so glyphs stand outside a
// clockwise circle and inside a counter-clockwise one.
#pragma once

class CContour;
class CCourbe;
class CCube3D;
class CGlyphTransform;
class CObList;
class CTxtAttrChar;
class CVect3D;

// Receives each glyph outline (kind 0) or underline band (kind 1) of a walk, with the four
// corners of the glyph's cell (kind 0) or four default points (kind 1), and the caller's user
// pointer. The curve belongs to the walk and is emptied after the call: a callback that keeps the
// outline copies it.
typedef void (*GlyphCallback)(CCourbe* curve, CVect3D* corners, int kind, void* user);

// Receives, for each glyph of a walk that wants the glyphs' boxes only, the box its outline curve
// would have (null when the outline is empty) and the four corners of its cell. Underline bands
// are not walked.
typedef void (*GlyphBoxCallback)(const CCube3D* box, const CVect3D* corners, void* user);

// The transform that maps a glyph in font units to its place: origin at p raised along the left
// normal of the chord p→q by (offset · height + normalOffset), turned to the chord's direction
// plus the character's rotation, slanted by its italic angle and scaled by its height and width
// factor. A degenerate chord gives direction 0.
void MakeGlyphTransform(const CVect3D& p, const CVect3D& q, double normalOffset, const CTxtAttrChar& c,
                        CGlyphTransform& out);

// The point at arc length s of the contour, moved by d along the left normal there (z of the
// contour point).
void PointAlongContour(const CContour* contour, double s, double d, CVect3D& out);

// Appends to target the points that follow the contour's offset curve (distance d) from arc
// length s0 (point a, not appended) to s1 (point b, appended), halving spans until the chord
// midpoint lies within 0.1 mm of the curve, at most 11 levels deep; a span shorter than 0.1 mm
// or one at the depth limit adds nothing.
void RefineAlongContour(const CContour* contour, CContour* target, double s0, double s1, double d, const CVect3D& a,
                        const CVect3D& b);

// Appends to the curve the band from arc length s0 to s1 of the contour, centred at normal
// distance d, of the given thickness (closed); a thickness of 0 gives an open polyline at d.
void BuildUnderlineBand(CCourbe* curve, const CContour* contour, double s0, double s1, double d, double thickness);

// Walks every line of a line list in order (CTxtLine::EnumGlyphs); nothing for a null list.
void EnumLinesGlyphs(CObList* lines, GlyphCallback callback, void* user, CCourbe* work);
