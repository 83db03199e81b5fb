// The contour engine behind the contour sets (curves/contourset.h): clean-up passes and region
// preparation, crossings, split points and pieces. Everything works in place on the child
// contours of a root T_stContour record of the toolpath kernel (pathra98/engine/kxcontour.h).
//
// Conventions on top of the kernel's records:
// - a contour's kind is its `parity` field: -1 closed, 0 open, 57 operand separator; after
//   nesting 0 outer and 1 hole. Its signed area is `area` (positive counter-clockwise), the area
//   of its container `sourceArea`, its tag `tag`.
// - a contour is open when its ring begins with a start element, closed otherwise.
// - lengths are millimetres; point and box tests use kx_epsilon (1e-10).
#pragma once

#include "engine/kxcontour.h"

namespace kxset {

constexpr double kx_epsilon = 1e-10;

// Contour kinds.
constexpr int kKindClosed = -1;
constexpr int kKindOpen = 0;
constexpr int kKindHole = 1;
constexpr int kKindSeparator = 57;

// Element flags used by the crossings, the booleans and the offset.
constexpr uint32_t kFlagValid = 1u << 0;       // cleared by the offset on elements that must not survive
constexpr uint32_t kFlagJoin = 1u << 4;        // connector added by the offset between two offset elements
constexpr uint32_t kFlagCornerArc = 1u << 8;   // arc added by the offset around a corner
constexpr uint32_t kFlagSplit = 1u << 11;      // the element's end point is a crossing or a cut point
constexpr uint32_t kFlagCandidate = 1u << 12;  // the element still has to be tested for crossings

// ---------------------------------------------------------------------------------------------
// Contour-set slots (the table behind the handles of curves/contourset.h).

constexpr int kContourSetSlots = 10;
// The root of a set in use, for an operation that is going to change it (free, move or reorder
// its contours); null for a handle outside 0-9 or a free slot. The set's current contour is
// cleared (a line or arc then needs a new ContourSetMoveTo) and a reading of the set in progress
// ends, so that neither can reach a record the operation frees.
T_stContour* contour_set_root(int handle);
// The root of a set in use for looking only (nothing is reset); null as above.
const T_stContour* contour_set_view(int handle);
// Clears the set's current contour and ends a reading of it (what contour_set_root does).
void contour_set_forget_cursor(int handle);

// ---------------------------------------------------------------------------------------------
// Clean-up passes and region preparation.

// Removes elements whose extents on x and y are both at most t and turns arcs flatter than t/2
// into lines; separators are left alone. 0 when the root has no contours, else 1.
int contour_set_remove_small(T_stContour* root, double t);
// Closes open contours whose last point lies within t of their start (plane distance) and sets
// every kind to -1 (closed) or 0 (open); separators are left alone. 0 when the root has no
// contours, else 1.
int contour_set_close(T_stContour* root, double t);
// Joins open contours end to start: join gap g, snap gap s (ends within s meet at their midpoint),
// closing limit c (negative: none). A contour is joined only with contours that follow it.
void contour_set_join(T_stContour* root, double g, double s, double c);
// Both elements' end points become their midpoint (x, y and z).
void point_pair_average(T_stElement* a, T_stElement* b);
// Removes every open contour; 1 when contours remain, else 0.
int contour_set_remove_open(T_stContour* root);
// Removes every separator (kind 57); 1 when contours remain, else 0.
int contour_set_remove_separators(T_stContour* root);
// Moves every contour of kind 0 from the source to the end of the destination's list, in order.
void contour_set_take_open(T_stContour* destination, T_stContour* source);
// Nests and orients the closed contours (outer counter-clockwise, holes clockwise), flattens them
// back into the root's list, each outer contour followed by its holes, and puts the open contours
// behind them; *firstOpen (when given) receives the first open contour or null. Returns 1.
int contour_set_prepare_region(T_stContour* root, T_stContour** firstOpen);
// Every top-level contour's children are inserted right after it; all parents become the root.
void contour_set_flatten_children(T_stContour* root);
// Area of the region bounded by the closed contours (holes subtract); 0 when unusable. The set
// is left prepared (separators removed, cleaned, closed, nested, oriented, flattened).
double contour_set_area(T_stContour* root);

// ---------------------------------------------------------------------------------------------
// Crossings, split points and pieces.

// Where a point lies on an element (kx_epsilon): 3 beyond the end (lines), 2 at the end, 0 at the
// start, -1 before the start or outside the arc's sweep, 1 inside (position: distance from the
// start along the element), -1000 a start element elsewhere than the point (position 1e300).
int element_locate_point(const T_stElement* e, double x, double y, double* position);
// Signed distance of the point from the element's carrier (line: positive on the left; arc:
// distance from the centre minus the radius; start element: distance to its point): 1 within
// +-kx_epsilon, 10 above, -10 below. `distance` may be null.
int element_offset_from_point(const T_stElement* e, double x, double y, double* distance);

// One entry of the crossing table.
struct T_stCrossingEntry {
  double ownPosition;   // distance along the element under test
  int ownCode;          // element_locate_point code on it: 1 inside, 2 at its end
  T_stElement* other;   // the element crossed
  double otherPosition;
  int otherCode;
  double x, y;          // the crossing (z is 0)
  int pending;          // working mark while the other elements are split
};
// The crossing table of the current search. It grows as needed: every crossing of a search is
// kept (the first 100 are those the search meets first, as before).
int crossing_table_count();
T_stCrossingEntry* crossing_table_entries();
void crossing_table_clear();

// Candidate flag := valid flag, split flag cleared, on every element; an open contour's start
// element gets both cleared. 0 when the root has no contours, or holds an open contour while
// open contours are not allowed; else 1.
int contour_set_mark_candidates(T_stContour* root, int openAllowed);
// Closing pass with kx_epsilon, candidates marked (open allowed), then every candidate element
// cut at its crossings with every other element of the root. 0 when a pass fails, else 1.
int contour_set_split_self_crossings(T_stContour* root);
// Candidates marked on both (open contours refused: 0), then every element of A cut at its
// crossings with B's elements (and those of B at the same points). 1 on success.
int contour_sets_split_crossings(T_stContour* a, T_stContour* b);
// Finds the element's crossings with the root and splits at them; returns 1.
int crossing_split_element(T_stElement* e, T_stContour* root);
// Adds the element's crossings with the root's contours (candidate elements, not itself) to the
// table; the number added.
int crossing_element_set(T_stElement* e, T_stContour* root);
int crossing_element_contour(T_stElement* e, T_stContour* c);
int crossing_element_pair(T_stElement* e, T_stElement* other);
// Splits the element at the table's first n entries and the elements it crosses at theirs.
void element_split_at_crossings(T_stElement* e, int n);
// Inserts before the element a new element of its code ending at (x, y); the new one takes the
// owner, source, valid and corner-arc flags. Returns the new element.
T_stElement* element_split_at_point(T_stElement* e, double x, double y);
// Cuts the contour into open contours at its split points (new records linked right after it).
void contour_split_at_marks(T_stContour* c);
void contour_set_split_at_marks(T_stContour* root);
// Pieces: runs of elements between split points, given by the element whose end point starts
// the piece and the piece's last element. 0 when there is no (further) piece.
int contour_first_piece(T_stContour* c, T_stElement** start, T_stElement** last);
int contour_next_piece(T_stContour* c, T_stElement** start, T_stElement** last);
// Appends the piece to the destination as an open contour (start element, then copies).
void contour_copy_piece(T_stContour* destination, const T_stElement* start, const T_stElement* last);
// End point, box, length, tangent, corner values and (arcs) the whole arc data; not the code,
// flags or links.
void element_copy_geometry(T_stElement* destination, const T_stElement* source);

}  // namespace kxset
