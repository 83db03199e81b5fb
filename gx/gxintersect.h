// Incidence and intersection tests between primitives of 3D space, within a tolerance.
//
// A tolerance is a length; GxGetPrec makes 0 (or anything below dGxZero) mean dGxZero. Most tests
// are thresholds on the squared distances of gxdist.h.
#pragma once

#include "gx.h"

bool GxIsIntersectPtSeg(const GxVector3& p, const GxVector3& s0, const GxVector3& s1, double tolerance);
bool GxIsIntersectPtRay(const GxVector3& p, const GxVector3& o, const GxVector3& d, double tolerance);
bool GxIsIntersectPtTri(const GxVector3& p, const GxVector3& t0, const GxVector3& t1, const GxVector3& t2,
                        double tolerance);
bool GxIsIntersectRaySeg(const GxVector3& o, const GxVector3& d, const GxVector3& s0, const GxVector3& s1,
                         double tolerance);
bool GxIsIntersectRayTri(const GxVector3& o, const GxVector3& d, const GxVector3& t0, const GxVector3& t1,
                         const GxVector3& t2, double tolerance);
// Against the sphere circumscribing the box, not the box itself.
bool GxIsIntersectPtBox(const GxVector3& p, const GxBBox3& box, double tolerance);
// The boxes overlap, or are apart by at most the tolerance, on each axis.
bool GxIsIntersectBoxBox(const GxBBox3& b1, const GxBBox3& b2, double tolerance);
// Slab test against the box enlarged by the tolerance. On success t receives the entry parameter
// (0 from inside), entry the entry point and exit the exit point; each may be null. After false
// the outputs are not meaningful.
bool GxIsIntersectRayBox(const GxVector3& o, const GxVector3& d, const GxBBox3& box, double tolerance, double* t,
                         GxVector3* entry, GxVector3* exit);
bool GxIsPtOnLine(const GxVector3& p, const GxVector3& a, const GxVector3& b, double tolerance);
// |(p - q).n| <= GxGetPrec(tolerance): the point lies on the plane within the tolerance, on either
// side (a true distance for a unit normal).
bool GxIsPtOnPlan(const GxVector3& p, const GxVector3& n, const GxVector3& q, double tolerance);
