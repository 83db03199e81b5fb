// Curve fitting through points: a curve replaced by a NURBS curve within a tolerance of its
// points (the curve simplification command), fitting with a given number of control points or
// with a second list of vectors, re-approximation through the kernel, and the splitting of a
// NURBS-library curve into the control points of a contour.
//
// Each returns 1 with a new contour in out (owned by the caller), or 0 after a BrepError report
// with out untouched and the input unchanged.
#pragma once

template <class T>
class IwTA;
class CContour;
class CObDrafta;
class IwVector3d;
struct curve;

// The curve object (a drawing object whose clone is a contour) subdivided at tolerance, its
// points (weighted coordinates) fitted within tolerance (NuNmFitPointsTolerance). flag on asks
// the library for its first end mode, off for its second.
int NuNmApproximateContour(CObDrafta* object, int flag, int option1, double tolerance, short option2,
                           CContour** out);
// The curve within tolerance of points[0..count − 1]; option1 >= 1.
int NuNmFitPointsTolerance(const IwVector3d* points, int count, int flag, int option1, double tolerance,
                           short option2, CContour** out);
// The least-squares curve of controlCount control points; refused when option < 1 or
// controlCount exceeds the point count.
int NuNmFitPointsCount(const IwVector3d* points, int count, int option, int controlCount, CContour** out);
// The curve within tolerance of the points with the second list of vectors (one per point).
int NuNmFitPointsWithVectors(const IwVector3d* points, int count, const IwVector3d* vectors, int option,
                             double tolerance, CContour** out);
// The contour re-approximated by the kernel within tolerance, through its break points.
int NuNmApproximateCurve(CContour* contour, CContour** out, double tolerance);
// Replaces the target's points by the curve's Bezier pieces: on-curve ends carrying the piece's
// degree, inner control points unless the piece is straight within tolerance; closed when the
// curve is.
int AppendNuCurvePieces(CContour* target, curve* nuCurve, double tolerance);
// Appends value unless an exactly equal one is in the list: 1 appended, 0 already there.
int AddUniqueParameter(IwTA<double>& list, double value);
// 1 with the index of the first exactly equal entry, else 0.
int FindParameter(const IwTA<double>& list, double value, int* index);
