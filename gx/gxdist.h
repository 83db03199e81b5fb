// Squared distances and closest points between primitives of 3D space.
//
// Primitives: a line is two points a, b (a + t(b - a)); a ray an origin o and a direction d of any
// length (o + t d, t >= 0); a segment two end points; a plane a normal n and a point q, in that
// order (only GxDist2MinSegPlan takes the point first), the normal used without normalisation; a
// triangle three vertices; a box a GxBBox3. The GxDist2Min members write dist2 and, when the
// pointers are not null, the closest point on the first primitive (cp1) and on the second (cp2).
#pragma once

#include "gx.h"

// ---------------------------------------------------------------- elementary constructions

// True when |a - b|^2 <= GxGetPrec2(tolerance).
bool GxIsPtEqual(const GxVector3& a, const GxVector3& b, double tolerance);
// Plane through three points: point = b, unit normal (b - a) x (c - a). False, outputs untouched,
// when two of the points coincide (collinear distinct points give true and a normal of no number).
bool GxGetPlan(const GxVector3& a, const GxVector3& b, const GxVector3& c, GxVector3& normal, GxVector3& point,
               double tolerance);
// Parameter of the foot of p on the line a-b; exactly 0 or 1 when p coincides with a or b. Not clamped.
void GxProjPtOnSeg(const GxVector3& p, const GxVector3& a, const GxVector3& b, double& t, double tolerance);
// Coordinates of the foot of p in the triangle's plane: foot = a + u(b - a) + v(c - a). Not clamped.
void GxProjPtOnTri(const GxVector3& p, const GxVector3& a, const GxVector3& b, const GxVector3& c, double& u,
                   double& v, double tolerance);
// Foot of p on the line a-b (parameter 0.5 for a null line); each output written when not null.
void GxD2MinPtLine(const GxVector3& p, const GxVector3& a, const GxVector3& b, double* dist2, GxVector3* foot,
                   double* t);
// s = (p - q).n, foot = p - s n.
void GxD2MinPtPlan(const GxVector3& p, const GxVector3& n, const GxVector3& q, double* dist2, GxVector3* foot,
                   double* s);
// Closest points of two lines; false, nothing written, when they are parallel.
bool GxD2MinLineLine(const GxVector3& a1, const GxVector3& b1, const GxVector3& a2, const GxVector3& b2,
                     double* dist2, GxVector3* p1, GxVector3* p2, double* t1, double* t2);

// ---------------------------------------------------------------- the GxDist2Min family

using GxV3 = const GxVector3&;

void GxDist2MinPtPt(GxV3 a, GxV3 b, double& dist2, GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);
void GxDist2MinPtLine(GxV3 p, GxV3 a, GxV3 b, double& dist2, GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);
void GxDist2MinPtRay(GxV3 p, GxV3 o, GxV3 d, double& dist2, GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);
void GxDist2MinPtSeg(GxV3 p, GxV3 s0, GxV3 s1, double& dist2, GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);
void GxDist2MinPtPlan(GxV3 p, GxV3 n, GxV3 q, double& dist2, GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);
void GxDist2MinPtTri(GxV3 p, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                     GxVector3* cp2 = nullptr);

void GxDist2MinLineLine(GxV3 a1, GxV3 b1, GxV3 a2, GxV3 b2, double& dist2, GxVector3* cp1 = nullptr,
                        GxVector3* cp2 = nullptr);
void GxDist2MinLineRay(GxV3 a, GxV3 b, GxV3 o, GxV3 d, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinLineSeg(GxV3 a, GxV3 b, GxV3 s0, GxV3 s1, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinLinePlan(GxV3 a, GxV3 b, GxV3 n, GxV3 q, double& dist2, GxVector3* cp1 = nullptr,
                        GxVector3* cp2 = nullptr);
void GxDist2MinLineTri(GxV3 a, GxV3 b, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);

void GxDist2MinRayRay(GxV3 o1, GxV3 d1, GxV3 o2, GxV3 d2, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);
void GxDist2MinRaySeg(GxV3 o, GxV3 d, GxV3 s0, GxV3 s1, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);
void GxDist2MinRayPlan(GxV3 o, GxV3 d, GxV3 n, GxV3 q, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinRayTri(GxV3 o, GxV3 d, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);

void GxDist2MinSegSeg(GxV3 s0, GxV3 s1, GxV3 r0, GxV3 r1, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);
// The plane is given as point q, then normal n.
void GxDist2MinSegPlan(GxV3 s0, GxV3 s1, GxV3 q, GxV3 n, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinSegTri(GxV3 s0, GxV3 s1, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                      GxVector3* cp2 = nullptr);

// These three compute nothing and write none of their outputs.
void GxDist2MinPlanPlan(GxV3 n1, GxV3 q1, GxV3 n2, GxV3 q2, double& dist2, GxVector3* cp1 = nullptr,
                        GxVector3* cp2 = nullptr);
void GxDist2MinPlanTri(GxV3 n, GxV3 q, GxV3 t0, GxV3 t1, GxV3 t2, double& dist2, GxVector3* cp1 = nullptr,
                       GxVector3* cp2 = nullptr);
void GxDist2MinTriTri(GxV3 a0, GxV3 a1, GxV3 a2, GxV3 b0, GxV3 b1, GxV3 b2, double& dist2,
                      GxVector3* cp1 = nullptr, GxVector3* cp2 = nullptr);

// Distances between the spheres circumscribing the boxes: a lower bound for pruning, 0 when the
// spheres meet.
void GxDist2MinPtBox(GxV3 p, const GxBBox3& box, double& dist2);
void GxDist2MinBoxBox(const GxBBox3& b1, const GxBBox3& b2, double& dist2);
