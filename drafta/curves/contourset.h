// Contour sets: ten numbered sets of contours in the contour engine, the drawing's way into the
// engine's booleans, offsets, areas and laser / Prc toolpath preparation.
//
// A command takes a set (ContourSetNew), fills it with the outlines of its objects
// (ContourSetMoveTo, then ContourSetLineTo / ContourSetArcCW / ContourSetArcCCW per outline,
// ContourSetBegin between two operands), asks for an operation that answers a new set, reads the
// result back (ContourSetGetElement, then ContourSetGetNext until 0) and frees both sets.
//
// Coordinates and distances are millimetres (the drawing's metres x 1000). Every function checks
// its handle: a handle outside 0-9 or of a free set is refused (0, or -1 for the functions that
// answer a handle). Nothing here throws: running out of memory fails the call (0 / -1) and leaves
// the set freeable.
#pragma once

// Element codes read back by ContourSetGetElement / ContourSetGetNext.
enum {
  CONTOURSET_START = 0,   // a new contour begins at (x, y)
  CONTOURSET_LINE = 1,    // a line to (x, y)
  CONTOURSET_ARC_CW = 2,  // a clockwise arc to (x, y) around (cx, cy)
  CONTOURSET_ARC_CCW = 3  // a counter-clockwise arc to (x, y) around (cx, cy)
};

// The lowest free set (0-9); -1 when all ten are in use or memory ran out.
int ContourSetNew();
// Frees the set with all its contours: 1 (also for a set already free), 0 for a handle outside 0-9.
int ContourSetFree(int handle);

// Filling. Each answers 1, or 0 for a bad handle, for a line or arc without a current contour (no
// ContourSetMoveTo / ContourSetBegin before) or when memory ran out.
// Ends the current operand: appends a separator and makes it the current contour.
int ContourSetBegin(int handle);
// Starts a new open contour at (x, y).
int ContourSetMoveTo(int handle, double x, double y);
int ContourSetLineTo(int handle, double x, double y);
// Arcs to (x, y) around the centre (cx, cy); the radius is the distance from (x, y) to the centre.
int ContourSetArcCW(int handle, double x, double y, double cx, double cy);
int ContourSetArcCCW(int handle, double x, double y, double cx, double cy);

// Reading. One reading cursor for the whole program: one set is read at a time.
// ContourSetGetElement starts reading the set and gives its first element: 1, or 0 for a bad
// handle or a set without elements. ContourSetGetNext gives the next one: 1 while there is one,
// 0 at the end of the set. `type` is one of the CONTOURSET_ codes; the centre is set for arcs;
// both reserved outputs are 0. Any output pointer may be null.
int ContourSetGetElement(int handle, int* type, double* x, double* y, double* cx, double* cy, int* reservedInt,
                         double* reservedDouble);
int ContourSetGetNext(int handle, int* type, double* x, double* y, double* cx, double* cy, int* reservedInt,
                      double* reservedDouble);

// Operations. Each boolean folds over the source's operands from left to right and answers the
// handle of a new set holding the result, or -1 (no free set, a bad source handle, or failure; the
// new set is then freed again). The source keeps only its open contours and separators afterwards.
int ContourSetUnion(int handle);
int ContourSetIntersection(int handle);
int ContourSetSubtraction(int handle);  // the first operand minus the following ones
int ContourSetXor(int handle);
// Offset by `distance` (positive: to the left of each contour, so closed regions shrink) with
// outward corners as arcs (cornerLimit <= 0) or mitres cut at cornerLimit from the vertex. The
// source is normalised in place. A new handle, or -1.
int ContourSetOffset(int handle, double distance, double cornerLimit);
// Area of the region bounded by the set's closed contours (holes subtract); 0 for an unusable set
// or a bad handle. The set is left prepared (closed contours nested and oriented).
double ContourSetArea(int handle);

// Parameters of the laser and Prc toolpath modules, passed on unchanged; their meaning belongs to
// those modules.
struct ContourSetLaserParams {
  int i0;
  double d0[6];
  int i1;
  double d1;
  int i2[14];
};
struct ContourSetPrcParams {
  int i0;
  double d0[2];
  int i1[4];
  double d1;
  int i2[9];
};
// Toolpath file at `path` computed from the set by the module; 0 without computing when the set
// holds nothing besides separators (or a bad handle), else the module's result (0 when the module
// is not installed). The set is empty afterwards.
int ContourSetLaserPath(const char* path, int handle, const ContourSetLaserParams* params);
int ContourSetPrcPath(const char* path, int handle, const ContourSetPrcParams* params);
