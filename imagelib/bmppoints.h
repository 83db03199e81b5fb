// Point tools of the image library: integer-point tests, rotation about a centre, point arrays
// with their bounding box and repeat test, a Bresenham line into a point array, the clipping of a
// colour-carrying polygon to the image rectangle, the growable lists of colour points and shaded
// vertices, and the reader of polylines written as plotter commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/bmpgeom.h"

// 1 when the points are equal or eight-neighbours.
int IsNeighbour(const BmpIntPoint& a, const BmpIntPoint& b);
int Equals(const BmpIntPoint& a, const BmpIntPoint& b);
// Euclidean distance, the squares taken in integers.
double Distance(const BmpIntPoint& a, const BmpIntPoint& b);
// The point turned by angle (radians) about the centre, coordinates truncated toward zero.
BmpIntPoint RotatePoint(const BmpIntPoint& point, double angle, const BmpIntPoint& centre);
// 1 when the turn from (x1, y1) over (x2, y2) to (x3, y3) is clockwise or straight.
int IsClockwiseTurn(int x1, int y1, int x2, int y2, int x3, int y3);
inline int SignOf(int a) { return a < 0 ? -1 : 1; }
