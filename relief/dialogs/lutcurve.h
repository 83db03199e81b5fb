// The transfer curve of the look-up-table editors: a quadratic Bezier curve P0, P1, P2 drawn on
// a graph (x in input units, y in heights), or the straight line P0 - P2, and the tables built
// from it: the depth table of the relief dynamics (100,001 heights over the relief's height
// range) and the grey-level table of the reliefs made from photographs (256 heights).
#pragma once

#include "gx/gx.h"

// The entries of the depth table less one: entry j is the new height of the input height
// input minimum + j / n x (input maximum - input minimum).
inline constexpr int kLutDepthSteps = 100000;

// The point at t of the curve (de Casteljau).
GxVector2 LutCurvePoint(const GxVector2& p0, const GxVector2& p1, const GxVector2& p2, double t);

// Keeps point i inside the input range and the height range, and the three x in order: a point
// does not pass its neighbour (P0 and P2 are neighbours when linear), and in linear mode P1.x
// lies between P0.x and P2.x.
void LutConstrainPoint(GxVector2 points[3], int i, bool linear, double inLow, double inHigh, double bottom,
                       double top);

// kLutDepthSteps + 1 heights (room for 10 more), new[]: the caller releases them. inMax must lie
// above inMin.
double* LutDepthTable(const GxVector2 points[3], bool linear, double inMin, double inMax, double bottom, double top);

// 256 heights of the grey levels 0 .. 255 (room for 9 more), new[]. With P0 and P2 on one level
// (a photograph of a single grey) the linear table is bottom below that level and top from it.
float* LutGreyTable(const GxVector2 points[3], bool linear, double bottom, double top);
