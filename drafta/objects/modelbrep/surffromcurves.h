// Free-form surfaces built from NURBS-library curves or from grids of points, each handed back
// as a new B-rep object holding a one-face solid on the surface; and the extension of an edge of
// the single surface of a B-rep object.
//
// Every construction works on a NURBS-library work stack of its own, closed on every way out;
// one that also takes the caller's stack hands it to the library beside its own. Curve arrays
// are arrays of pointers to curve records; counts passed in are plain counts. Each returns 1
// with a new object in out (owned by the caller), or 0 after a BrepError report with nothing
// made.
#pragma once

#include <vector>

class CContour;
class CObBrep;
class GxVector3;
struct curve;
struct knotvector;
struct stacks;

// Skinning of count sections along one or two rails (rails: an array of two curves, either
// entry may be null; null rails or two null entries: no rail). With a rail, parameters must hold
// one value per section: the parameters at which the sections meet the rails; the knot vector of
// the cross direction is averaged from them (BuildAveragedKnots). p is the rails' degree.
int BuildRailSkinSurface(curve** sections, int count, int flag, short k, double t, curve** rails, short p,
                         const std::vector<double>* parameters, stacks* stack, CObBrep** out);
// Skinning of count sections; d1 is lowered to d2 when greater.
int BuildSkinSurface(curve** sections, int count, int flagA, int flagB, short d1, short d2, double t1, double t2,
                     short k, stacks* stack, CObBrep** out);
// The section swept along the trajectory.
int BuildSweptSurface(curve* trajectory, curve* section, CObBrep** out);
// The Coons patch of the four boundaries P(u,0), P(u,1), P(0,v), P(1,v).
int BuildCoonsSurface(curve* c1, curve* c2, curve* c3, curve* c4, stacks* stack, CObBrep** out);
// The surface through two families of contours at the given parameters (one per contour; null
// contours are skipped).
int BuildCurveNetworkSurface(const std::vector<CContour*>& familyA, const std::vector<double>& parametersA,
                             const std::vector<CContour*>& familyB, const std::vector<double>& parametersB, short s1,
                             short s2, short s3, short s4, int flag, CObBrep** out);
// The surface within tolerance of the grid rows[i][j], i < rowCount, j < columnCount.
int FitSurfaceToTolerance(const GxVector3* const* rows, int rowCount, int columnCount, short a, short b, short c,
                          short d, double tolerance, short e, short f, CObBrep** out);
// The least-squares surface of nU x nV control points of degrees du, dv through the grid;
// refused unless nU <= rowCount, nV <= columnCount, du <= nU and dv <= nV.
int FitSurfaceToGrid(const GxVector3* const* rows, int rowCount, int columnCount, int nU, int nV, short du,
                     short dv, short g, CObBrep** out);
// Extends an edge of the single, untrimmed B-spline surface of the object's solid by distance
// (a, b, c: which edge and how, passed to the library). 1 when the object now holds the
// extended surface (with its former solid tolerance); 0 leaves the object as it was.
int ExtendSurfaceEdge(CObBrep* object, double distance, short a, short b, short c);

// Knots of a curve of n + 1 control points through the parameters t[0..n] (non-decreasing), of
// degree p: n + p + 2 knots, p + 1 equal ends, inner knots the averages of p parameters, moved to
// the nearer parameter when they lie in the first or last third of their parameter interval,
// and to the interval's middle when they would make a knot of multiplicity 3 or more with the
// two before. knots needs room for n + p + 2 values. 0 when n < p or p < 1 (nothing written).
int BuildAveragedKnots(const double* t, long n, int p, double* knots);
// The same into a NURBS-library knot vector (its last index becomes n + p + 1); 0 when it has
// not the room.
int BuildAveragedKnots(const double* t, long n, short p, knotvector* knots);
