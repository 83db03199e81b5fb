// The table of host functions handed to the IGES import plug-in, which does not link against
// the main program: 28 pairs (identifier, function), looked up by identifier. Identifiers are
// grouped by hundreds per object kind: 1xx solids, 2xx curves, 3xx markers, 4xx contours,
// 5xx groups. Objects cross as opaque pointers to drawing objects; solids, vectors and arrays
// are the outside kernel's types.
//
// Every function does nothing, or answers 0 or null, for a null object and for an object of
// another kind than it works on (a contour function given a marker, say).
//
// Signatures, by identifier (obj: void*, a drawing object):
//   100 IwBrep* (obj)              the solid held by a solid object
//   101 int (obj)                  1 for a solid object (CObBrep)
//   102 int (obj)                  1 when every face of its solid has its natural boundary
//   103 void* ()                   a new empty solid object
//   104 void (obj, const IwBrep*)  gives it a copy of the solid
//   105 void (obj, unsigned long)  sets the object's colour
//   106 void (obj, double tolerance, int all)
//   200 int (obj)                  number of contours of a curve
//   201 void* (obj, int i)         contour i of a curve (null outside 0 .. count - 1)
//   202 int (obj)                  1 for a curve (CCourbe)
//   203 void (obj, unsigned long)  sets the object's colour
//   204 void* ()                   a new empty curve
//   205 void (obj, int degree, int flags, int unused, const double* knots, int n,
//             const double* x, const double* y, const double* z, const double* w)
//                                  appends a NURBS curve to the curve's last contour
//   300 IwVector3d (obj)           a marker's position; DBL_MAX in each coordinate without one
//   301 int (obj)                  1 for a marker (CMarker)
//   302 void* ()                   a new marker
//   303 void (obj, double x, double y, double z)
//   304 void (obj, int look)
//   305 void (obj, unsigned long)  sets the object's colour
//   400 CBSplineC* (obj)           a new B-spline equal to the contour, owned by the caller
//   401 int (obj)                  the degree of the contour's B-spline
//   402 int (obj)                  its flags word (1 closed)
//   403 int (obj, IwTA<IwVector3d>& poles, IwTA<double>& weights)
//                                  cartesian poles and weights; 0 (arrays unchanged) without poles
//   404 int (obj, IwTA<double>& knots)   1
//   405 int (obj, int* degree, int* flags, IwTA<IwVector3d>& poles, IwTA<double>& weights,
//            IwTA<double>& knots)  403 and 404 at once; 1
//   406 int (obj)                  1 for a contour (CContour)
//   500 void* ()                   a new empty group
//   501 void (group, obj)          appends the object to the group when both are given
#pragma once

struct IgesHostEntry {
  int id;
  void* function;
};

inline constexpr int kIgesHostTableSize = 28;

// The constant table, in identifier order; valid for the life of the program.
extern const IgesHostEntry IgesHostTable[kIgesHostTableSize];

// The entry of an identifier, null when there is none.
void* FindIgesHostFunction(int id);
