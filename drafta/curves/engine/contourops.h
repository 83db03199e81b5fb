// Booleans and offsets of the contour engine behind the contour sets (curves/contourset.h), on
// top of the clean-up passes, crossings and pieces of engine/contourengine.h. Every function
// works on the child contours of root T_stContour records; lengths are millimetres.
#pragma once

#include "engine/contourengine.h"

namespace kxset {

// Appends c as the root's last child given the current last child (null: found by a walk), and
// makes it the new last: appending n contours costs n steps, not n^2.
inline void contour_append_after_tail(T_stContour* root, T_stContour*& tail, T_stContour* c) {
  if (tail) contour_insert_after(tail, c);
  else contour_add_last_child(root, c);
  tail = c;
}

// ---------------------------------------------------------------------------------------------
// Booleans: union (0), intersection (1), subtraction (2: the first operand minus the following
// ones) and exclusive or (3), folded from left to right over the operands of a source set (runs
// of closed contours divided by separators).

enum { kBoolUnion = 0, kBoolIntersection = 1, kBoolSubtraction = 2, kBoolXor = 3 };

// Classes of a piece against the other operand.
enum { kPieceOutside = -1, kPieceSameBoundary = 0, kPieceInside = 1, kPieceOppositeBoundary = 2 };

// Folds the mode over the operands of the source into the result (emptied first). 0 when the
// source holds no contour, else 1 (also for an empty result). The source keeps only its open
// contours and separators (and the operands after a step that kept nothing).
int contour_set_boolean(T_stContour* result, T_stContour* source, int mode);
// Moves the next operand of the source into the destination: the run of closed contours after
// any leading open or empty ones, up to a contour made of a start element only. Prepared: nested
// with orientation and flattened one level; otherwise only the signed areas are computed. 0 when
// nothing was moved.
int boolean_take_operand(T_stContour* destination, T_stContour* source, int prepare);
// Adds A op B to the result; 1 when any piece was kept.
int boolean_pair(T_stContour* result, T_stContour* a, T_stContour* b, int mode);
// Collects the pieces of A and B that the mode keeps (0 union, 1 intersection, other values
// subtraction) into the result, joins, closes, nests (orientation kept) and flattens them; 1 when
// any piece was kept.
int boolean_collect(T_stContour* result, T_stContour* a, T_stContour* b, int mode);
// Class of the piece ending with `last` against the prepared operand `other`.
int boolean_classify_piece(const T_stElement* start, const T_stElement* last, T_stContour* other);
// The first element of the root that passes through the point (inside it, not at an end); null
// when none.
T_stElement* contour_set_element_at_point(double x, double y, T_stContour* root);
// Resolves closed contours that cross or touch each other (or themselves) into the region they
// cover (non-zero winding over the contours as they are oriented): cut at every crossing, the
// pieces with the region on one side only kept (once where several run along each other, turned
// so that the region lies on their left) and joined again. 1 when there was a crossing and the
// contours were replaced, 0 when nothing crossed (the contours are then unchanged but for flags).
// With `always`, contours are classified even when nothing crosses (a contour inside another
// region then goes). The result is not nested.
int contour_set_resolve_region(T_stContour* root, bool always = false);
// True when the contour has no elements or begins with a start element.
bool contour_is_open_or_empty(const T_stContour* c);
// True when the contour holds exactly one element and it is a start element.
bool contour_is_lone_start(const T_stContour* c);

// ---------------------------------------------------------------------------------------------
// Offset.

// Codes of offset_corner_kind.
enum { kCornerOverlap = 176, kCornerGap = 177, kCornerNone = -1 };

// Working values of one element's offset.
struct T_stOffsetRecord {
  double d;                 // the distance (positive)
  double nsx, nsy, psx, psy;  // normal and offset point at the element's start
  double nex, ney, pex, pey;  // normal and offset point at its end
  double cx, cy, radius;    // arcs: centre and offset radius
  double angle;             // turning angle towards the next element
};

// Offsets every contour of the source by d (positive: to the left, closed regions shrink) into the
// result, corners by arcs (a <= 0) or mitres cut at a from the vertex. 1 when the result holds a
// contour, else 0. The source is normalised in place and left reversed for a negative distance.
int contour_set_offset(T_stContour* result, T_stContour* source, double d, double a);
// The raw offset of one contour by d > 0.001 (not linked to any parent), or null.
T_stContour* offset_raw_contour(const T_stContour* k, double d, double a);
int offset_element_start(const T_stElement* e, T_stOffsetRecord* r);
void offset_element_end(const T_stElement* e, T_stOffsetRecord* r);
int offset_corner_kind(const T_stElement* e, T_stOffsetRecord* r);
void offset_emit_element(T_stContour* raw, const T_stOffsetRecord* r, const T_stElement* source);
void offset_mitre_corner(T_stContour* raw, const T_stOffsetRecord* r, const T_stElement* corner, double a);
bool contour_has_invalid_element(const T_stContour* c);
void contour_set_remove_invalid(T_stContour* root);
// The point at distance s along the element from its start (fromEnd false) or before its end; 1
// when the element is long enough, 0 when its middle or end point was used.
int element_point_at_distance(const T_stElement* e, double s, bool fromEnd, double* x, double* y);
// True when a probe point of the piece lies closer than `distance` to a contour of the root.
bool offset_piece_too_close(const T_stContour* piece, const T_stContour* root, double distance);
// Deletes every contour of the root for which offset_piece_too_close holds against `other`.
void offset_remove_close_pieces(T_stContour* root, const T_stContour* other, double distance);

}  // namespace kxset
