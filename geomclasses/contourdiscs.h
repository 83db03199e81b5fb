// Inscribed discs of closed contours: plane routines over a family of closed contours given as
// CBSplineC polylines (a contour of n poles has the n - 1 distinct vertices of poles 0 .. n - 2;
// pole n - 1 repeats pole 0) that place discs on the left of each edge. Disc centres come out
// as CVect4D (x, y, radius, 1). Only the cartesian x and y of the poles are read.
//
// Shared parameters: the start radius a disc shrinks from; the direction flag, which first
// divides it by the cosine between the disc's direction and the left normal of the arriving
// edge; the step, the largest gap between consecutive centres.
#pragma once

#include <vector>

#include "geomclasses/vect.h"

class CBSplineC;
class CDte2D;

// Largest disc touching P with its centre on P + r d that holds no contour vertex inside.
double MaxDiscRadius(const CVect2D& P, const CVect2D& Q, const CVect2D& d, double startRadius, int directionFlag,
                     int count, const CBSplineC* contours);
// 1 when a contour vertex lies strictly inside the circle.
int VertexInCircle(const CVect2D& centre, double radius, int count, const CBSplineC* contours);
// Largest empty circle centred on the line at t with radius t - e, bisected between low and high.
double BisectRadiusOnLine(double e, const CDte2D& line, int count, const CBSplineC* contours, double* low,
                          double* high);
// Centres around the corner A from C to D, appended until every gap is at most step.
void FillCornerCentres(const CVect2D& A, const CVect2D& Q, const CVect2D& C, const CVect2D& D, double startRadius,
                       int directionFlag, double step, int count, const CBSplineC* contours,
                       std::vector<CVect4D>& out);
// Centres of vertex a of contour k (a = 0 .. n - 1, the closing vertex included).
void VertexCentres(int a, double startRadius, int directionFlag, double step, int k, int count,
                   const CBSplineC* contours, std::vector<CVect4D>& out);
// The centre line of contour k as a degree-1 curve, centre i at parameter i, z = radius.
void ContourCentreLine(double startRadius, int directionFlag, double step, int k, int count,
                       const CBSplineC* contours, CBSplineC* out);
// Where the bisector line from vertex a of contour k meets the nearest competing bisector or
// edge; 1 when both bounds were found and lie within the tolerance.
int BisectorEvent(double tolerance, const CDte2D& line, int k, int a, int count, const CBSplineC* contours,
                  double* tMin, double* tMax);
