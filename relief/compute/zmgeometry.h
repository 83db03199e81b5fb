// Free-standing relief computations on height maps: polyline length and resampling, warping a
// relief into a quadrilateral bounded by four curves, remapping heights through a look-up table,
// placing a turned and moved copy of one relief into another, and two vector helpers. Arrays
// returned here are allocated with new[] and released by the caller with delete[].
#pragma once

#include "gx/gx.h"

class ZmVectoriel;

// Progress of a long computation: an int (always 0) and the fraction done, 0 to 1.
using ZmGeometryProgress = void (*)(int, double);

// Sum of the segment lengths; 0 for fewer than two points.
double ZmPolylineLength(const GxVector3* points, int n);
// m points (at least 2) equally spaced along the polyline by arc length, the first and the last
// point included; room for m + 10 points. A polyline of no length gives m copies of its first
// point (the origin when it has none).
GxVector3* ZmResamplePolyline(int n, const GxVector3* points, int m);

// Redraws the source inside the quadrilateral of four curves: curve 0 along the side where the
// source's rows start, curve 1 along the opposite side (both in the direction of growing
// columns), curves 2 and 3 along the sides where the columns start and end (in the direction of
// growing rows). a and b are the node counts of the warped grid along curves 0/1 and 2/3. The
// destination is sized and emptied by the caller; only triangles are added. Nothing is drawn
// for a or b below 2, for a curve without length or for curves 0 or 1 whose ends coincide.
void ZmWarpByCurves(ZmVectoriel* destination, const ZmVectoriel* source, int count0, const GxVector3* curve0,
                    int count1, const GxVector3* curve1, int count2, const GxVector3* curve2, int count3,
                    const GxVector3* curve3, int a, int b, ZmGeometryProgress progress);
// Maps every defined triangle of the source through the warped grid (a x b nodes, node (j, s)
// at s * a + j) into the destination.
void ZmWarpTriangles(ZmVectoriel* destination, const ZmVectoriel* source, int a, int b, const GxVector3* grid,
                     ZmGeometryProgress progress);
// The point of the warped grid over the source point, the source height added on top; points on
// the last column or row map into the last cell.
GxVector3 ZmWarpPoint(const ZmVectoriel* source, const GxVector3& point, int a, int b, const GxVector3* grid);

// Maps every defined height through the table of n + 1 entries: zmin to table[0], zmax to
// table[n], linear between entries except in the last interval. A map without defined cells or
// with all its heights equal is left unchanged.
void ZmApplyLookUpTable(ZmVectoriel* map, int n, const double* table);

// Draws the source turned by angle (degrees, counter-clockwise) about centre and then moved by
// (tx, ty, tz) into the destination, keeping the higher height where they overlap.
void ZmPlaceRelief(ZmVectoriel* destination, const ZmVectoriel* source, double tx, double ty, double tz,
                   double angle, const GxVector3& centre, ZmGeometryProgress progress);

// dot(p, q)^2 / (|p|^2 |q|^2), 0 when the dot product is within the zero tolerance.
double ZmSquaredCosine(const GxVector3& p, const GxVector3& q);
// The sine of the angle from p to q, positive when the turn is counter-clockwise about the axis;
// +1 when p or q is the zero vector.
double ZmSignedSine(const GxVector3& p, const GxVector3& q, const GxVector3& axis);
